/*
 * Builds and applies two lookup tables that translate double-byte text between encodings in place.
 * The order is BuildCodeTableBuffers, which asks iconv about the codes, then LoadCodeTables, which
 * copies the buffers into static arrays, then ConvertCodes, which needs only array reads. Until a
 * load the arrays hold zeros, so converting earlier would turn double-byte characters into NUL
 * bytes.
 */
#include "base/file/big5_gb_tables.h"

#include <iconv.h>

#include <cstring>

#include "base/core/memory_tracker.h"

namespace {

WORD g_CodeTableA[65536];
WORD g_CodeTableB[65536];

// Fills 65536 entries converting every double-byte code from one iconv code to another.
bool BuildTable(const char* from, const char* to, WORD fallback, WORD* table) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  for (unsigned index = 0; index < 65536; ++index) {
    // The index holds the first byte low: Big5 A4 40 is index 0x40A4, and its GBK form D2 BB is
    // stored as 0xBBD2.
    const unsigned lead = index & 0xFF, trail = index >> 8;
    if (lead < 0x80) {
      table[index] = 0;  // never looked up: such a byte is a single-byte character
      continue;
    }
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[8] = {};
    char* src = in;
    size_t srcLeft = 2;
    char* dst = reinterpret_cast<char*>(out);
    size_t dstLeft = sizeof out;
    // Resets the descriptor's conversion state, so a code that failed leaves nothing behind for
    // the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    const size_t written = sizeof out - dstLeft;
    // Two written bytes alone could be two single-byte characters, so the first must also be 0x80
    // or more.
    if (result != static_cast<size_t>(-1) && srcLeft == 0 && written == 2 && out[0] >= 0x80)
      table[index] = static_cast<WORD>(out[0] | out[1] << 8);
    else
      table[index] = fallback;
  }
  iconv_close(cd);
  return true;
}

}  // namespace

void LoadCodeTables(WORD* bufferA, WORD* bufferB) {
  // With either pointer null nothing is copied or freed, and the caller still owns the other
  // buffer.
  if (!bufferA || !bufferB) return;
  std::memcpy(g_CodeTableA, bufferA, sizeof g_CodeTableA);
  std::memcpy(g_CodeTableB, bufferB, sizeof g_CodeTableB);
  FreeMemory(bufferA);
  FreeMemory(bufferB);
}

void ReleaseCodeTables() {}

int ConvertCodes(int from, int to, char* text, int length) {
  if (!text || length <= 0 || from == to) return 0;
  auto* bytes = reinterpret_cast<unsigned char*>(text);
  // Stopping at length - 1 keeps bytes[i + 1] inside the text; a lead byte in the last position
  // stays as it is.
  for (int i = 0; i < length - 1;) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const unsigned index = bytes[i] | bytes[i + 1] << 8;
    WORD value;
    if (to == 0) value = g_CodeTableA[index];
    else if (to == 1) value = g_CodeTableB[index];
    else value = static_cast<WORD>(index);
    bytes[i] = static_cast<unsigned char>(value & 0xFF);
    bytes[i + 1] = static_cast<unsigned char>(value >> 8);
    i += 2;
  }
  return 0;
}

char* ConvertCodesA(char* text, int length) {
  ConvertCodes(1, 0, text, length);
  return text;
}

char* ConvertCodesB(char* text, int length) {
  ConvertCodes(0, 1, text, length);
  return text;
}

int BuildCodeTableBuffers(WORD** bufferA, WORD** bufferB) {
  *bufferA = static_cast<WORD*>(AllocateMemory(65536, sizeof(WORD), ".\\Src\\LibSrc\\_qkfonts", __LINE__));
  *bufferB = static_cast<WORD*>(AllocateMemory(65536, sizeof(WORD), ".\\Src\\LibSrc\\_qkfonts", __LINE__));
  // Full-width question marks: GB A3 BF, Big5 A1 48.
  const bool built = *bufferA && *bufferB && BuildTable("CP950", "GBK", 0xBFA3, *bufferA) &&
                     BuildTable("GBK", "CP950", 0x48A1, *bufferB);
  // One table may be complete when the other fails; both are dropped, so the caller gets a pair or
  // nothing.
  if (!built) {
    FreeMemory(*bufferA);
    FreeMemory(*bufferB);
    *bufferA = *bufferB = nullptr;
    return 0;
  }
  return 1;
}

void ClearCodeTables() {
  std::memset(g_CodeTableA, 0, sizeof g_CodeTableA);
  std::memset(g_CodeTableB, 0, sizeof g_CodeTableB);
}
