/*
 * Computes the MD5 digest of data that may arrive in pieces. Md5Init comes first, then Md5Update
 * any number of times, then Md5Final or Md5HexDigest once. Finishing feeds padding through the
 * same context, so it needs Md5Init before it is used again.
 */
#include "game/shell/md5.h"

#include <cstdio>
#include <cstring>

namespace {

// The constants that MD5 defines for its 64 steps; one changed value makes every digest disagree
// with other implementations.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// n must lie in 1..31, since a shift by 32 is undefined; kShift stays within 4..23.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Md5Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
  std::uint32_t m[16];
  // Words are read low byte first on any machine. The cast keeps the top byte from being shifted
  // into an int's sign bit.
  for (int i = 0; i < 16; ++i)
    m[i] = block[i * 4] | (block[i * 4 + 1] << 8) | (block[i * 4 + 2] << 16) |
           (static_cast<std::uint32_t>(block[i * 4 + 3]) << 24);
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each round visits the 16 words in another order: i = 16, 17, 18 reads words 1, 6, 11.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const std::uint32_t next = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
    a = next;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void Md5Init(Md5Context* pContext) {
  pContext->nBits[0] = pContext->nBits[1] = 0;
  pContext->nState[0] = 0x67452301;
  pContext->nState[1] = 0xefcdab89;
  pContext->nState[2] = 0x98badcfe;
  pContext->nState[3] = 0x10325476;
}

void Md5Update(Md5Context* pContext, const std::uint8_t* pData, std::size_t nLength) {
  // Bytes waiting in the buffer: after 70 bytes the count is 560 bits, so 560 / 8 = 70, and 70 &
  // 63 = 6.
  std::size_t nUsed = (pContext->nBits[0] >> 3) & 63;
  const std::uint64_t nBits = (static_cast<std::uint64_t>(pContext->nBits[1]) << 32 | pContext->nBits[0]) +
                              (static_cast<std::uint64_t>(nLength) << 3);
  pContext->nBits[0] = static_cast<std::uint32_t>(nBits);
  pContext->nBits[1] = static_cast<std::uint32_t>(nBits >> 32);
  while (nLength > 0) {
    const std::size_t nTake = nLength < 64 - nUsed ? nLength : 64 - nUsed;
    std::memcpy(pContext->Buffer + nUsed, pData, nTake);
    nUsed += nTake;
    pData += nTake;
    nLength -= nTake;
    if (nUsed == 64) {
      Md5Transform(pContext->nState, pContext->Buffer);
      nUsed = 0;
    }
  }
}

void Md5Final(Md5Context* pContext, std::uint8_t digest[16]) {
  std::uint8_t length[8];
  // Saved before the padding, because Md5Update adds the padding to the bit count.
  for (int i = 0; i < 8; ++i)
    length[i] = static_cast<std::uint8_t>(pContext->nBits[i / 4] >> (8 * (i % 4)));
  const std::size_t nUsed = (pContext->nBits[0] >> 3) & 63;
  static const std::uint8_t kPadding[64] = {0x80};
  // Pads to 8 bytes short of a full block: 3 used bytes take 53, while 60 take 60 and spill into
  // another block. The most needed is 64, at 56 used, which is kPadding's size.
  Md5Update(pContext, kPadding, nUsed < 56 ? 56 - nUsed : 120 - nUsed);
  Md5Update(pContext, length, 8);
  for (int i = 0; i < 16; ++i)
    digest[i] = static_cast<std::uint8_t>(pContext->nState[i / 4] >> (8 * (i % 4)));
}

// pszText needs 33 bytes: each step writes two digits and a terminator that the next step
// overwrites.
void Md5HexDigest(Md5Context* pContext, char* pszText) {
  std::uint8_t digest[16];
  Md5Final(pContext, digest);
  for (int i = 0; i < 16; ++i) std::snprintf(pszText + i * 2, 3, "%02x", digest[i]);
}
