// Win32 text calls: wsprintfA/wvsprintfA with Windows' format rules and 1024-byte limit,
// OutputDebugStringA, and the Big5 (code page 950) to UTF-8 conversion used wherever game
// text leaves the program (debug output, message boxes, window titles).
//
// Formats: %[-][#][0][width][.precision][l|h]type with type c d i u x X s and "%%". "l" and
// "h" change nothing: every integer argument is 32-bit, as DWORD and LONG are. No floating
// point: an unknown type character (%f, %p ...) is copied as it stands and takes no argument.
// A null %s prints "(null)". Output stops at 1023 characters plus the terminator (never in
// the middle of a Big5 character); the return value is the number of characters stored.
// The destination must hold the result, as on Windows.
#pragma once

#include "platform/win32/win_types.h"

#include <cstdarg>
#include <string>
#include <string_view>

constexpr int kWsprintfLimit = 1024;  // bytes, with the terminator

// Not marked as printf-like: "%lu" with a DWORD is right here though not for printf.
int wsprintfA(LPSTR buffer, LPCSTR format, ...);
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);

// Writes the text to stderr, Big5 converted to UTF-8 (no line feed is added).
void OutputDebugStringA(LPCSTR text);

// Big5 (CP950) bytes to UTF-8; a byte sequence that is not Big5 becomes U+FFFD.
std::string Win32Big5ToUtf8(std::string_view big5);
