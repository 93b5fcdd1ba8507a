/*
 * Splits the command line at blanks and applies each token as it is met. ReadCommandLine cuts the
 * tokens, and ReadToken matches each against a chain of patterns, storing the result in the
 * caller's options or in shell globals. Unknown tokens are ignored, and a later token overrides an
 * earlier one that sets the same value.
 */
#include "game/shell/command_line.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "game/core/all_design_file.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"

char g_DebugAccessCode[kDebugAccessCodeSize] = "TinCanWest5";

void SetDebugAccessCode(const char* pszCode) {
  // Clearing the whole buffer first leaves the last byte zero, which strncpy alone would not
  // ensure for a long code. Null leaves the code empty, and ReadToken then skips that comparison.
  std::memset(g_DebugAccessCode, 0, sizeof g_DebugAccessCode);
  if (pszCode) std::strncpy(g_DebugAccessCode, pszCode, sizeof g_DebugAccessCode - 1);
}

void ResetDebugAccessCode() { SetDebugAccessCode("TinCanWest5"); }

namespace {

// Case-insensitive comparison of the first n characters (a shorter token does not match).
bool PrefixNoCase(const std::string& token, const char* pszPrefix, std::size_t n) {
  if (token.size() < n || std::strlen(pszPrefix) < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(token[i])) != std::tolower(static_cast<unsigned char>(pszPrefix[i])))
      return false;
  return true;
}

// The "%d" read after an exact (case-sensitive) pattern: leading white space, a sign, digits.
// Values beyond int saturate (the C library's reading of them is undefined).
bool ReadNumberAfter(const std::string& token, const char* pszPattern, int* pnValue) {
  const std::size_t n = std::strlen(pszPattern);
  if (token.compare(0, n, pszPattern) != 0) return false;
  std::size_t i = n;
  while (i < token.size() && std::isspace(static_cast<unsigned char>(token[i]))) ++i;
  bool negative = false;
  // The sign is consumed even when it is '+', so "MAP=+5" and "MAP=5" both give 5.
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  // At least one digit is required; without one the caller's value stays untouched. Text after the
  // digits is ignored, so "MAP=12x" gives 12.
  if (i >= token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return false;
  long long value = 0;
  // The cap is one above INT_MAX so that INT_MIN stays reachable: "-2147483648" stops at
  // 2147483648 and negates exactly. A positive value that reaches the cap is cut to INT_MAX below.
  for (; i < token.size() && std::isdigit(static_cast<unsigned char>(token[i])); ++i)
    value = std::min<long long>(value * 10 + (token[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  value = negative ? -value : value;
  *pnValue = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
  return true;
}

void ReadToken(const std::string& token, CommandLineOptions* pOptions) {
  int n = 0;
  // The first match wins and most tests look only at a prefix, so the longer "/M64" to "/M256"
  // must come before the plain "/M", which would take them all. "/M512" falls through to it and
  // sets tier 0.
  if (PrefixNoCase(token, "/W", 2)) {
    pOptions->nFullScreen = 0;
  } else if (g_DebugAccessCode[0] && PrefixNoCase(token, g_DebugAccessCode, 11)) {
    g_DebugFlags |= kDebugLevelOne | kDebugDeveloper;
  } else if (ReadNumberAfter(token, "MAP=", &n)) {
    pOptions->nStartMap = n;
  } else if (ReadNumberAfter(token, "ROLE=", &n)) {
    pOptions->nStartRole = n;
  } else if (PrefixNoCase(token, "/M64", 4)) {
    g_MemoryTier = 1;
  } else if (PrefixNoCase(token, "/M96", 4)) {
    g_MemoryTier = 2;
  } else if (PrefixNoCase(token, "/M128", 5)) {
    g_MemoryTier = 3;
  } else if (PrefixNoCase(token, "/M256", 5)) {
    g_MemoryTier = 4;
  } else if (PrefixNoCase(token, "/M", 2)) {
    g_MemoryTier = 0;
  } else if (PrefixNoCase(token, "/NINPUT", 7)) {
    g_OptionFlags |= kOptionNoDirectInput;
  } else if (PrefixNoCase(token, "/NBS", 4)) {
    g_NoBinkSound = 1;
  } else if (PrefixNoCase(token, "/NAUDIO", 7)) {
    g_OptionFlags |= kOptionNoCDAudio;
  } else if (PrefixNoCase(token, "/NSOUND", 7)) {
    g_OptionFlags |= kOptionNoSound;
  } else if (PrefixNoCase(token, "/Cantonese", 9)) {
    g_OptionFlags |= kOptionCantonese;
  } else if (token.compare(0, 8, "/sWidth=") == 0) {
    // Without a readable number the screen width keeps its current value.
    if (ReadNumberAfter(token, "/sWidth=", &n)) g_ScreenWidth = n;
  } else if (token.compare(0, 8, "/sHeight") == 0) {
    if (ReadNumberAfter(token, "/sHeight=", &n)) g_ScreenHeight = n;
  } else if (PrefixNoCase(token, "/ZV", 3)) {
    // A handler in the options replaces ChangeEdition, which is called only when that pointer is
    // null.
    if (ReadNumberAfter(token, "/ZV=", &n)) (pOptions->pfnChangeEdition ? pOptions->pfnChangeEdition : ChangeEdition)(n, 0);
  }
}

}  // namespace

void ReadCommandLine(const char* pszCommandLine, CommandLineOptions* pOptions) {
  if (!pszCommandLine) return;
  const char* p = pszCommandLine;
  // Quotes and tabs do not separate or group anything. "MAP= 5" becomes the tokens "MAP=" and "5",
  // and neither sets a map.
  while (*p) {
    while (*p == ' ') ++p;  // only the blank separates
    const char* start = p;
    while (*p && *p != ' ') ++p;
    // Trailing blanks leave start equal to p, and no empty token is passed on.
    if (p > start) ReadToken(std::string(start, p), pOptions);
  }
}
