/*
 * Scans decimal fields with a private copy of the cursor, so a field that fails leaves the
 * caller's position where it was.
 */
#include "game/core/config_scan.h"

#include <cctype>
#include <cstdint>
#include <cstring>

bool ScanConfigInt(const char*& p, int& value) {
  const char* q = p;
  while (std::isspace(static_cast<unsigned char>(*q))) ++q;
  bool bNegative = false;
  if (*q == '+' || *q == '-') bNegative = *q++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
  // Accumulated as a magnitude; stops being representable once past 2^31.
  std::int64_t nMagnitude = 0;
  for (; std::isdigit(static_cast<unsigned char>(*q)); ++q) {
    nMagnitude = nMagnitude * 10 + (*q - '0');
    // Tested after each digit, so the 64-bit sum cannot overflow however long the digit run is.
    // 2147483648 passes here because it is valid with a minus sign; 2147483649 fails.
    if (nMagnitude > std::int64_t{INT32_MAX} + 1) return false;
  }
  if (!bNegative && nMagnitude > INT32_MAX) return false;
  value = static_cast<int>(bNegative ? -nMagnitude : nMagnitude);
  p = q;
  return true;
}

int ScanConfigInts(const char* pszLine, const char* pszPrefix, char cSeparator, int* pValues,
                   int nMax, const char** ppEnd) {
  const std::size_t nPrefix = std::strlen(pszPrefix);
  // On this path ppEnd is not written.
  if (std::strncmp(pszLine, pszPrefix, nPrefix) != 0) return 0;
  const char* p = pszLine + nPrefix;
  int nRead = 0;
  while (nRead < nMax) {
    const char* q = p;
    // Only q steps over the separator: for "5,x" the second field fails and p still points at the
    // comma.
    if (nRead > 0 && *q++ != cSeparator) break;
    if (!ScanConfigInt(q, pValues[nRead])) break;
    p = q;
    ++nRead;
  }
  if (ppEnd) *ppEnd = p;
  return nRead;
}
