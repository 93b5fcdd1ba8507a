// The MD5 message digest (RFC 1321) as free functions of the shell, with a lower-case
// hexadecimal text form of the digest.
#pragma once

#include <cstddef>
#include <cstdint>

// Bit count (low word first), state A B C D, input buffer, in this order.
struct Md5Context {
  std::uint32_t nBits[2];
  std::uint32_t nState[4];
  std::uint8_t Buffer[64];
};
static_assert(sizeof(Md5Context) == 88);

void Md5Init(Md5Context* pContext);
void Md5Update(Md5Context* pContext, const std::uint8_t* pData, std::size_t nLength);
// Pads, appends the bit length and writes the four state words, each low byte first. The
// context is not cleared; a new digest starts with Md5Init.
void Md5Final(Md5Context* pContext, std::uint8_t digest[16]);
// Md5Final, then the digest as 32 lower-case hexadecimal characters and a zero (33 bytes).
void Md5HexDigest(Md5Context* pContext, char* pszText);
