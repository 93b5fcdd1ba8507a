// Feeds arbitrary bytes to the start-up readers as their files: the design table, Game3D.cfg,
// the system configuration and JoyStick.cfg, in a folder of its own. A system configuration
// the game wrote back must read back to the same settings.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/core/joystick_config.h"
#include "game/core/shell_options.h"
#include "game/shell/system_config.h"

namespace {

std::string g_strFolder;

void WriteFile(const char* pszName, const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen(pszName, "wb");
  if (file == nullptr) std::abort();
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/shell-config-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::abort();
  g_strFolder = folder;
  std::filesystem::create_directory("Cfg_ZV");
  std::atexit([] { std::filesystem::remove_all(g_strFolder); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetExitGameThrows(true);
  WriteFile("Cfg_ZV/AllDesignFile.ini", data, size);
  try {
    LoadDesignTable();
  } catch (const ExitGameException&) {
    // a missing key or a key line without "=" ends the game: an expected outcome
  }

  WriteFile("Game3D.cfg", data, size);
  WriteFile("JoyStick.cfg", data, size);
  WriteFile("System.cfg", data, size);
  std::strcpy(GameConfigFileName, "System.cfg");
  g_Game3DConfig = Game3DConfigStruct{};
  LoadGame3DConfig();
  ReleaseJoystickMappings();
  LoadJoystickConfig();
  for (int nSet = 1; nSet <= 4; ++nSet) {
    int numbers[kJoyMaxNumbers] = {};
    ReadJoystickMapping(numbers, nSet);
  }
  ReleaseJoystickMappings();

  g_GameState = GameStateStruct{};
  g_MemoryCheck = 0;
  LoadSystemConfig();
  g_GameState.EffectsShown = g_GameState.EffectsSetting;  // the setup writes both together
  const GameStateStruct loaded = g_GameState;
  const int bMemoryCheck = g_MemoryCheck;
  if (SaveSystemConfig() != 1) std::abort();
  g_GameState = GameStateStruct{};
  LoadSystemConfig();
  if (std::memcmp(&loaded, &g_GameState, sizeof loaded) != 0 || g_MemoryCheck != bMemoryCheck)
    std::abort();
  return 0;
}
