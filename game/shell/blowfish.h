// The Blowfish block cipher (key schedule, one-block encryption and decryption) as free
// functions of the shell. A block is two 32-bit halves in the machine's byte order; turning
// bytes into halves (big-endian in Blowfish's reference order) is the caller's work.
#pragma once

#include <cstddef>
#include <cstdint>

// P-array of 18 words, then four S-boxes of 256 words (1042 words, in this order).
struct BlowfishContext {
  std::uint32_t P[18];
  std::uint32_t S[4][256];
};
static_assert(sizeof(BlowfishContext) == 1042 * 4);

extern const std::uint32_t kBlowfishInitP[18];
extern const std::uint32_t kBlowfishInitS[4][256];

// The published key schedule; the key bytes (at least one) are used cyclically, so lengths
// outside Blowfish's 4 to 56 bytes are taken as they are.
void BlowfishInit(BlowfishContext* pContext, const std::uint8_t* pKey, std::size_t nKeyLength);
// Encrypts or decrypts one block in place (16 rounds).
void BlowfishEncrypt(const BlowfishContext* pContext, std::uint32_t* pLeft, std::uint32_t* pRight);
void BlowfishDecrypt(const BlowfishContext* pContext, std::uint32_t* pLeft, std::uint32_t* pRight);
// The round function: ((S1[a] + S2[b]) ^ S3[c]) + S4[d], a the most significant byte.
std::uint32_t BlowfishF(const BlowfishContext* pContext, std::uint32_t x);
