// game_start_probe FOLDER: in FOLDER, on the display, does what the launcher's start button does
// once the game is up to date: starts the game program through StartGame, with the display mode
// file and the width that the screen chooses, and ends. Exit status: 0 started, 1 bad folder,
// 2 no display.
#include <unistd.h>

#include "launcher/ui/game_start.h"
#include "launcher/ui/prelude_wnd.h"
#include "platform/appframe/app_loop.h"

int main(int argc, char** argv) {
  if (argc != 2 || ::chdir(argv[1]) != 0) return 1;
  if (!AppInit()) return 2;
  StartGame(kGameProgram);
  return 0;
}
