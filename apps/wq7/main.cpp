// WQ7Zv: the game. Joins the arguments into the game's command line, takes the run settings
// from the environment (WQ7_FRAME_LIMIT, WQ7_DEBUG_ACCESS_CODE and the title prompts' codes
// WQ7_DEBUG_LEVEL_CODE, WQ7_DEBUG_DEVELOPER_CODE), lets Ctrl+C and SIGTERM end the game as the
// player's quit does, gives the engine the game's main function and window
// procedure and enters the engine's entry, which runs the game main.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine/render/ks_window.h"
#include "game/core/shell_services.h"
#include "game/devtools/debug_keys.h"
#include "game/shell/command_line.h"
#include "game/shell/game_main.h"
#include "game/shell/game_window.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  if (const char* limit = std::getenv("WQ7_FRAME_LIMIT")) {
    errno = 0;
    const long n = std::strtol(limit, nullptr, 10);
    if (errno == 0 && n > 0 && n <= INT_MAX) g_nFrameLimit = static_cast<int>(n);
  }
  if (const char* code = std::getenv("WQ7_DEBUG_ACCESS_CODE")) SetDebugAccessCode(code);
  SetDebugPromptCodes(std::getenv("WQ7_DEBUG_LEVEL_CODE"), std::getenv("WQ7_DEBUG_DEVELOPER_CODE"));
  // Handled in the message loop: the logs are written and the status is the quit's, 0.
  SetStopRequestHandler([](int) { ExitGameByPlayer(); });
  static int instance;  // the program's one module
  KSSetGameEntry(GameMain, GameWndProc);
  WinMain(reinterpret_cast<HINSTANCE>(&instance), nullptr, commandLine.data(), SW_SHOWNORMAL);
  return GameExitStatus();
}
