/*
 * Implements Blowfish on pairs of 32-bit halves. BlowfishInit must fill a context first;
 * encryption and decryption then only read it, and both use BlowfishF as their round function.
 */
#include "game/shell/blowfish.h"

#include <cstring>
#include <utility>

std::uint32_t BlowfishF(const BlowfishContext* pContext, std::uint32_t x) {
  const std::uint32_t a = x >> 24, b = (x >> 16) & 0xFF, c = (x >> 8) & 0xFF, d = x & 0xFF;
  return ((pContext->S[0][a] + pContext->S[1][b]) ^ pContext->S[2][c]) + pContext->S[3][d];
}

void BlowfishEncrypt(const BlowfishContext* pContext, std::uint32_t* pLeft, std::uint32_t* pRight) {
  std::uint32_t l = *pLeft, r = *pRight;
  for (int i = 0; i < 16; ++i) {
    l ^= pContext->P[i];
    r ^= BlowfishF(pContext, l);
    std::swap(l, r);
  }
  // Undoes the last round's swap, since the final two subkeys expect the halves unswapped.
  std::swap(l, r);
  r ^= pContext->P[16];
  l ^= pContext->P[17];
  *pLeft = l;
  *pRight = r;
}

void BlowfishDecrypt(const BlowfishContext* pContext, std::uint32_t* pLeft, std::uint32_t* pRight) {
  std::uint32_t l = *pLeft, r = *pRight;
  // Same rounds with the subkeys reversed: P[17] down to P[2], then P[1] and P[0].
  for (int i = 17; i > 1; --i) {
    l ^= pContext->P[i];
    r ^= BlowfishF(pContext, l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= pContext->P[1];
  l ^= pContext->P[0];
  *pLeft = l;
  *pRight = r;
}

void BlowfishInit(BlowfishContext* pContext, const std::uint8_t* pKey, std::size_t nKeyLength) {
  std::memcpy(pContext->S, kBlowfishInitS, sizeof pContext->S);
  std::size_t k = 0;
  for (int i = 0; i < 18; ++i) {
    std::uint32_t word = 0;
    for (int j = 0; j < 4; ++j) {
      if (nKeyLength == 0) continue;  // no key bytes: the published P values stay
      // A 3-byte key gives P[0] bytes 0, 1, 2, 0, and P[1] goes on from byte 1.
      word = (word << 8) | pKey[k];
      k = (k + 1) % nKeyLength;
    }
    pContext->P[i] = kBlowfishInitP[i] ^ word;
  }
  // Each result is the next input and goes into the tables at once, so later encryptions depend on
  // it and the order is fixed.
  std::uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    BlowfishEncrypt(pContext, &l, &r);
    pContext->P[i] = l;
    pContext->P[i + 1] = r;
  }
  for (auto& box : pContext->S) {
    for (int i = 0; i < 256; i += 2) {
      BlowfishEncrypt(pContext, &l, &r);
      box[i] = l;
      box[i + 1] = r;
    }
  }
}
