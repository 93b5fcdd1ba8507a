// Text drawing of the framework: Big5 text laid out with pango on a cairo context, the way a
// window's device context draws with its default font and colour (black, no wrapping; line
// feeds start new lines), clipped to its rectangle.
#pragma once

#include <cairo.h>

#include "platform/win32/win_types.h"

// Draws the Big5 text from the rectangle's top-left corner, clipped to the rectangle, on a
// transparent background. An empty text or rectangle draws nothing.
void AppDrawText(cairo_t* cr, const char* big5, const RECT& rect);
