/*
 * Draws a Big5 string into a rectangle of a cairo context, converting it to UTF-8 first because
 * pango takes nothing else.
 */
#include "platform/appframe/app_text.h"

#include <pango/pangocairo.h>

#include <string>

#include "platform/win32/win_text.h"

void AppDrawText(cairo_t* cr, const char* big5, const RECT& rect) {
  if (big5 == nullptr || *big5 == '\0' || rect.right <= rect.left || rect.bottom <= rect.top) return;
  const std::string utf8 = Win32Big5ToUtf8(big5);
  // The save and restore pair keeps the clip, colour and current point set here from reaching the
  // caller's later drawing.
  cairo_save(cr);
  cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans 9");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  cairo_move_to(cr, rect.left, rect.top);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  cairo_restore(cr);
}
