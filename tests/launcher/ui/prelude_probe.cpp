// prelude_probe FOLDER OUT.png [MS]: starts the launcher's main window in FOLDER on the display
// with the folder's settings file, lets it run and paint for MS milliseconds (700 by default),
// takes its pixels back from the screen and saves them as PNG. Exit status: 0 saved, 2 no
// display, 3 no window, 4 no pixels.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>

#include "launcher/ui/launcher_settings.h"
#include "launcher/ui/prelude_wnd.h"
#include "platform/appframe/app_loop.h"

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 4) || ::chdir(argv[1]) != 0) return 1;
  if (!AppInit()) return 2;
  LoadLauncherSettings(kLauncherSettingsFile);
  CPreludeWnd wnd;
  if (!wnd.Create("QkPrelude", 0, 0, 300, 200)) return 3;
  wnd.ShowWindow();
  AppRunUntil([] { return false; }, argc == 4 ? std::atoi(argv[3]) : 700);
  const POINT at = wnd.GetPosition();
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), at.x, at.y, wnd.GetClientWidth(),
                                                 wnd.GetClientHeight());
  if (pixels == nullptr) return 4;
  const bool saved = gdk_pixbuf_save(pixels, argv[2], "png", nullptr, nullptr);
  g_object_unref(pixels);
  return saved ? 0 : 4;
}
