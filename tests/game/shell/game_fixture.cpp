#include "tests/game/shell/game_fixture.h"

#include <cstdlib>
#include <memory>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/shell/all_design_file.h"
#include "game/shell/command_line.h"
#include "game/shell/game3d_config.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_init.h"
#include "game/shell/game_managers.h"
#include "game/shell/game_state.h"
#include "game/shell/game_window.h"
#include "game/shell/joystick_config.h"
#include "game/shell/ks_window_standin.h"
#include "game/shell/shell_globals.h"
#include "game/shell/shell_options.h"
#include "game/shell/standins/field_standin.h"
#include "platform/datalib/source_data_file.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_time.h"

namespace wq7::test {

namespace {
int g_nInstance;

void ResetShellState() {
  ResetShellGlobals();
  ClearShellOptions();
  g_GameState = GameStateStruct{};
  g_Game3DConfig = Game3DConfigStruct{};
  ResetSourceLibrary();
  ReleaseJoystickMappings();
  ClearDesignTable();
  ResetDebugAccessCode();
  SetManagerTraceHook(nullptr);
  SetShutdownTraceHook(nullptr);
  SetManagerCreateFailure(nullptr);
  g_bRouteGridFails = false;
  g_bStartOnMapFails = false;
  g_bKSDeviceWasReset = 0;
  ResetFrameServiceTimers();
  SetLocalClockHook(nullptr);
  ClearTestClock();
  SetExitGameWindowHook(nullptr);
  SetFileErrorMessage(FILE_ERROR_CLEAR, "");
  g_MemoryCheck = 0;
  ResetMemoryTracker();
}
}  // namespace

const std::filesystem::path& SampleDataFolder() {
  static std::unique_ptr<TempDir> folder;
  if (!folder) {
    folder = std::make_unique<TempDir>();
    const std::string command =
        std::string("'") + WQ7_SAMPLEDATA_EXE + "' '" + folder->path().string() + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  return folder->path();
}

std::vector<std::string>& GameFixture::Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

std::vector<std::string>& GameFixture::Steps() {
  static std::vector<std::string> steps;
  return steps;
}

GameFixture::GameFixture() : m_Dir(SampleDataFolder()) {
  ResetShellState();
  Boxes().clear();
  Steps().clear();
  SetMessageBoxPresenter([](HWND, const char* text, const char* caption, UINT) {
    Boxes().push_back(std::string(caption) + ": " + text);
    return IDOK;
  });
  SetExitGameThrows(true);
  LoadDesignTable();
  KSRegisterGameWindowClass(reinterpret_cast<HINSTANCE>(&g_nInstance));
  g_hInstance = reinterpret_cast<HINSTANCE>(&g_nInstance);
  InstallExitGameWindowHook();
}

GameFixture::~GameFixture() {
  EndGame();
  SetExitGameThrows(false);
  SetMessageBoxPresenter(nullptr);
  ResetShellState();
}

int GameFixture::StartGame(const char* pszCommandLine) { return InitGame(g_hInstance, pszCommandLine); }

void GameFixture::EndGame() {
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
}

void GameFixture::TraceSteps() {
  SetManagerTraceHook([](const char* pszStep) { Steps().push_back(pszStep); });
  SetShutdownTraceHook([](const char* pszStep) { Steps().push_back(pszStep); });
}

}  // namespace wq7::test
