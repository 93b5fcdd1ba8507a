/*
 * Formats the whole text in memory, then writes it byte by byte so that a CR can go before each
 * "\n".
 */
#include "platform/win32/text_mode_file.h"

#include <cstdarg>
#include <string>

void TextModePrintf(FILE* file, const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  // The measuring pass uses up its list, so the second pass needs its own.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  text.pop_back();
  for (char c : text) {
    if (c == '\n') std::fputc('\r', file);
    std::fputc(c, file);
  }
}
