/*
 * Walks the format text once and checks each directive against the argument list before the C
 * library sees it. Plain characters go straight to the output, while a directive is taken apart,
 * rebuilt as a small spec of its own and run through snprintf for a single argument. Everything
 * reaches the buffer through the same bounded put.
 */
#include "base/text/message_format.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

int FormatMessageText(char* buffer, size_t size, const char* format, const MsgArg* args, size_t count) {
  if (!buffer || size == 0) return 0;
  size_t out = 0, next = 0;
  auto put = [&](const char* s, size_t n) {
    // out stops at size - 1, which keeps a place for the closing NUL: with size 8 at most 7
    // characters are stored.
    for (size_t i = 0; i < n && out + 1 < size; ++i) buffer[out++] = s[i];
  };
  if (!format) format = "";
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      put(p++, 1);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      put(p++, 1);
      continue;
    }
    char flags[4] = {};
    int nf = 0;
    while ((*p == '-' || *p == '0' || *p == '#') && nf < 3) flags[nf++] = *p++;
    // Digits stop counting once the value has reached 1000, so a long row of digits cannot
    // overflow; 9999 is the largest result.
    int width = 0;
    while (*p >= '0' && *p <= '9') width = width < 1000 ? width * 10 + (*p++ - '0') : (p++, width);
    int precision = -1;
    if (*p == '.') {
      ++p;
      precision = 0;
      while (*p >= '0' && *p <= '9') precision = precision < 1000 ? precision * 10 + (*p++ - '0') : (p++, precision);
    }
    bool isLong = false;
    if (*p == 'l' || *p == 'h') isLong = (*p++ == 'l');
    (void)isLong;
    char type = *p;
    if (type) ++p;
    bool numeric = type == 'd' || type == 'i' || type == 'u' || type == 'x' || type == 'X' || type == 'c';
    bool string = type == 's';
    const MsgArg* a = next < count ? &args[next] : nullptr;
    if ((!numeric && !string) || !a || (numeric && a->nKind != MsgArg::Number) ||
        (string && a->nKind != MsgArg::String)) {
      // No fitting argument: the directive is written as it stands.
      put(start, static_cast<size_t>(p - start));
      continue;
    }
    // Only a filled directive uses up an argument: "%s %d" with the single number 7 gives "%s 7".
    ++next;
    // Widths and precisions are bounded so that one directive cannot flood the output.
    if (width > 1024) width = 1024;
    if (precision > 1024) precision = 1024;
    char spec[32];
    char piece[2100];
    std::snprintf(spec, sizeof(spec), "%%%s%d%s%s", flags, width,
                  precision >= 0 ? ("." + std::to_string(precision)).c_str() : "", "");
    int n = 0;
    std::string f = spec;
    if (string) {
      f += 's';
      n = std::snprintf(piece, sizeof(piece), f.c_str(), a->pText ? a->pText : "(null)");
    } else if (type == 'c') {
      f += 'c';
      n = std::snprintf(piece, sizeof(piece), f.c_str(), static_cast<int>(static_cast<unsigned char>(a->nValue)));
    } else if (type == 'd' || type == 'i') {
      f += 'd';
      n = std::snprintf(piece, sizeof(piece), f.c_str(), static_cast<int>(a->nValue));
    } else {
      f += type;
      n = std::snprintf(piece, sizeof(piece), f.c_str(), static_cast<unsigned>(a->nValue));
    }
    // snprintf returns the length it wanted, not the length it stored, so the count is limited to
    // the 2099 characters that piece can hold.
    if (n > 0) put(piece, std::min(static_cast<size_t>(n), sizeof(piece) - 1));
  }
  buffer[out] = 0;
  return static_cast<int>(out);
}
