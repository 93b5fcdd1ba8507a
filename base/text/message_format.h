// The bounded, validating formatter of message texts. A message text is data from a file, so
// it may not choose what the program reads: each directive takes the next argument the caller
// actually passed, and only when that argument has the directive's kind (a number for
// %d %i %u %x %X %c, a string for %s). A directive without a fitting argument is written as
// it stands. Directives are those of wvsprintfA (flags "-" "0" "#", width, precision, "l"/"h",
// no floating point); the output is cut to the buffer and always NUL-terminated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

struct MsgArg {
  enum Kind { Number, String } nKind;
  int64_t nValue;
  const char* pText;
  template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
  MsgArg(T v) : nKind(Number), nValue(static_cast<int64_t>(v)), pText(nullptr) {}
  MsgArg(const char* s) : nKind(String), nValue(0), pText(s) {}
  MsgArg(char* s) : nKind(String), nValue(0), pText(s) {}
};

// Formats into buffer (size bytes, > 0); returns the length written.
int FormatMessageText(char* buffer, size_t size, const char* format, const MsgArg* args, size_t count);
inline int FormatMessageText(char* buffer, size_t size, const char* format, std::initializer_list<MsgArg> args) {
  return FormatMessageText(buffer, size, format, args.begin(), args.size());
}
