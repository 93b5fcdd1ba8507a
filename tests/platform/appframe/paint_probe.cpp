// appframe_paint_probe OUT.png: opens a framework window on the display at (10, 20), paints
// four coloured quadrants with cairo, takes the window's pixels back from the screen and saves
// them as PNG. Exit status: 0 saved, 2 no display, 3 never painted, 4 no pixels.
#include <gtk/gtk.h>

#include "platform/appframe/app_loop.h"
#include "platform/appframe/app_window.h"

namespace {

class ProbeWnd : public CAppWnd {
 public:
  int m_nPaints = 0;

 protected:
  void OnPaint(cairo_t* cr, const RECT&) override {
    ++m_nPaints;
    const double colours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int q = 0; q < 4; ++q) {
      cairo_set_source_rgb(cr, colours[q][0], colours[q][1], colours[q][2]);
      cairo_rectangle(cr, (q % 2) * 32, (q / 2) * 24, 32, 24);
      cairo_fill(cr);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  if (!AppInit()) return 2;
  ProbeWnd wnd;
  if (!wnd.Create("probe", 10, 20, 64, 48)) return 1;
  wnd.ShowWindow();
  if (!AppRunUntil([&] { return wnd.m_nPaints > 0; }, 5000)) return 3;
  AppRunUntil([] { return false; }, 100);
  GdkPixbuf* pixels = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 10, 20, 64, 48);
  if (pixels == nullptr) return 4;
  const bool saved = gdk_pixbuf_save(pixels, argv[1], "png", nullptr, nullptr);
  g_object_unref(pixels);
  wnd.DestroyWindow();
  return saved ? 0 : 4;
}
