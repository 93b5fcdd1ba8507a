// Feeds arbitrary bytes to the start-up readers as their files: the design table, Game3D.cfg,
// the system configuration and JoyStick.cfg, served from memory in a folder of its own. A
// system configuration the game wrote back (to the disk) must read back to the same settings.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/core/joystick_config.h"
#include "game/core/shell_options.h"
#include "game/shell/system_config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetExitGameThrows(true);
  HoldFuzzFile("Cfg_ZV/AllDesignFile.ini", data, size);
  try {
    LoadDesignTable();
  } catch (const ExitGameException&) {
    // a missing key or a key line without "=" ends the game: an expected outcome
  }

  HoldFuzzFile("Game3D.cfg", data, size);
  HoldFuzzFile("JoyStick.cfg", data, size);
  HoldFuzzFile("System.cfg", data, size);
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
  DropFuzzFile("System.cfg");  // the written file is read back from the disk
  g_GameState = GameStateStruct{};
  LoadSystemConfig();
  if (std::memcmp(&loaded, &g_GameState, sizeof loaded) != 0 || g_MemoryCheck != bMemoryCheck)
    std::abort();
  return 0;
}
