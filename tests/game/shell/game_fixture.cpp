/*
 * Brings the game shell up for a test and puts it back afterwards: state is reset, message boxes
 * and fatal exits are diverted, and the real InitGame runs in the sample data folder. Without a
 * suite game the fixture's constructor and destructor do this around each test. With one,
 * g_bSuiteGame makes both leave the game alone, and StartSuiteGame and EndSuiteGame do the work
 * once. Ending destroys the window before the shell is reset, because the reset also destroys the
 * engine heaps.
 */
#include "tests/game/shell/game_fixture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/device_hooks.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_window.h"
#include "game/core/all_design_file.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/core/joystick_config.h"
#include "game/core/play_time.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/devtools/debug_keys.h"
#include "game/field/field_workshop.h"
#include "game/field/people_class.h"
#include "game/field/route_finder.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/shell/command_line.h"
#include "game/shell/frame_capture.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_init.h"
#include "game/shell/game_managers.h"
#include "game/shell/game_window.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_adapter_script.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/datalib/source_data_file.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/support/game_start.h"
#include "tests/support/sample_data.h"

namespace wq7::test {

namespace {
bool g_bTraceSteps = false;
// The suite's game: its working folder and the start's answer while it runs.
std::unique_ptr<ScopedCurrentDir> g_pSuiteDir;
bool g_bSuiteGame = false;
int g_nSuiteStart = 0;
std::string g_SuiteCommandLine;
void (*g_pfnSuiteBeforeStart)() = nullptr;

// The engine's registries live in the heaps; a finished run leaves them as a new process would
// find them.
void ResetEngineState() {
  // The ID tables can be reset only while the heap that holds them exists. After a full shut-down
  // the heap is gone and OnShutdownStep has already reset them.
  if (KSMemGetHeap(KS_HEAP_STATIC).IsCreated()) {
    KSResetAllIDTables();
    KSMemDestroyAllHeaps();
  }
  KSResetWindowLayer();
  KSResetDeviceGlobals();
  KSResetWorldSwitches();
  SetResetMainWorldDeviceHook(nullptr);
  SetDrawGlobalFontTextHook(nullptr);
  SetGraphicsTraceHook(nullptr);
  D3D9SetAdapterScript(nullptr);
}

void OnShutdownStep(const char* pszStep) {
  if (g_bTraceSteps) GameFixture::Steps().push_back(pszStep);
  // The shut-down destroys the heaps next: the registries in them go first.
  if (std::strcmp(pszStep, "KSMemDestroyAllHeaps") == 0) KSResetAllIDTables();
}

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
  g_bTraceSteps = false;
  // Stays installed even without tracing, since OnShutdownStep also has to reset the ID tables;
  // g_bTraceSteps only decides whether the step names are recorded.
  SetShutdownTraceHook(OnShutdownStep);
  SetManagerCreateFailure(nullptr);
  g_bRouteGridFails = false;
  g_pfnMakeWorkingHouse = nullptr;
  ResetFrameServiceTimers();
  SetLocalClockHook(nullptr);
  ClearTestClock();
  SetExitGameWindowHook(nullptr);
  SetFileErrorMessage(FILE_ERROR_CLEAR, "");
  g_MemoryCheck = 0;
  ResetMemoryTracker();
  // The developer overlay's frame-rate window and message list, and the pointer's show count,
  // keys and capture: a test that ran frames before leaves them otherwise.
  ResetDevtoolsState();
  win32_detail::ResetInput();
  ResetEngineState();
}
}  // namespace

const std::filesystem::path& SampleDataFolder() {
  static std::unique_ptr<TempDir> folder;
  if (!folder) {
    folder = std::make_unique<TempDir>();
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, folder->path());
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
  if (g_bSuiteGame) {
    Boxes().clear();
    Steps().clear();
    return;
  }
  PrepareShell();
}

GameFixture::~GameFixture() {
  if (g_bSuiteGame) return;
  EndGame();
  CloseShell();
}

void GameFixture::PrepareShell() {
  ResetShellState();
  Boxes().clear();
  Steps().clear();
  // Answers OK at once, so no test waits for a click.
  SetMessageBoxPresenter([](HWND, const char* text, const char* caption, UINT) {
    Boxes().push_back(std::string(caption) + ": " + text);
    return IDOK;
  });
  SetExitGameThrows(true);
  PrepareGameStart();
}

void GameFixture::CloseShell() {
  SetExitGameThrows(false);
  SetMessageBoxPresenter(nullptr);
  ResetShellState();
}

void GameFixture::StartSuiteGame(const char* pszCommandLine, void (*pfnBeforeStart)()) {
  EndSuiteGame();
  g_SuiteCommandLine = pszCommandLine;
  g_pfnSuiteBeforeStart = pfnBeforeStart;
  g_pSuiteDir = std::make_unique<ScopedCurrentDir>(SampleDataFolder());
  PrepareShell();
  if (pfnBeforeStart) pfnBeforeStart();
  // Set even if the start then fails, so that EndSuiteGame still puts the shell and the working
  // folder back.
  g_bSuiteGame = true;
  g_nSuiteStart = StartGame(g_SuiteCommandLine.c_str());
}

void GameFixture::EndSuiteGame() {
  if (!g_bSuiteGame) return;
  g_bSuiteGame = false;
  g_nSuiteStart = 0;
  EndGame();
  CloseShell();
  // The working folder goes back last, so the shut-down still runs inside the sample data.
  g_pSuiteDir.reset();
}

bool GameFixture::InSuiteGame() { return g_bSuiteGame; }

bool GameFixture::SuiteGameRunning() {
  if (!g_bSuiteGame) return false;
  // A missing window means a test ended the game, so the same start is repeated. The copied string
  // keeps the argument apart from g_SuiteCommandLine, which StartSuiteGame assigns to.
  if (!g_hMainWnd) StartSuiteGame(std::string(g_SuiteCommandLine).c_str(), g_pfnSuiteBeforeStart);
  return g_nSuiteStart == 1 && g_hMainWnd != nullptr;
}

void GameFixture::RegisterWindowClass() { RegisterGameWindowClass(); }

int GameFixture::StartGame(const char* pszCommandLine) {
  // Set at each start, so a choice left by StartGameWithMenuLater does not carry over.
  SetMainMenuBuildByFrames(false);
  return InitGame(g_hInstance, pszCommandLine);
}

int GameFixture::StartGameWithMenuLater(const char* pszCommandLine) {
  SetMainMenuBuildByFrames(true);
  return InitGame(g_hInstance, pszCommandLine);
}

void GameFixture::EndGame() {
  // The window may already be gone after a fatal report; then the shut-down has run and nothing is
  // left to do.
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
}

void GameFixture::TraceSteps() {
  // The manager trace needs its hook set here, while the shut-down hook is already in place and
  // waits for the flag. ResetShellState undoes both.
  SetManagerTraceHook([](const char* pszStep) { Steps().push_back(pszStep); });
  g_bTraceSteps = true;
}

void GameFixture::Frame() { RunGameFrame(); }

std::vector<DWORD> GameFixture::ReadScreen(const char* pngName, UINT* pWidth) {
  std::string png;
  // An empty variable counts as unset; the pixels are read either way, just without a PNG.
  if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder) png = std::string(folder) + "/" + pngName;
  return ReadBackBuffer(pWidth, nullptr, png.empty() ? nullptr : png.c_str());
}

}  // namespace wq7::test
