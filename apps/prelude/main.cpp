// Prelude, the launcher: keeps the game's data up to date and starts the game.
#include "launcher/ui/prelude_app.h"

int main() {
  CPreludeApp app;
  const int code = app.InitInstance() ? app.Run() : 0;
  app.ExitInstance();
  return code;
}
