// Prelude, the launcher: keeps the game's data up to date and starts the game.
#include <cstdio>

#include "launcher/ui/prelude_app.h"
#include "platform/appframe/app_loop.h"

int main() {
  if (!AppInit()) {
    std::fprintf(stderr, "Prelude: no display to show the launcher on\n");
    return 1;
  }
  CPreludeApp app;
  const int code = app.InitInstance() ? app.Run() : 0;
  app.ExitInstance();
  return code;
}
