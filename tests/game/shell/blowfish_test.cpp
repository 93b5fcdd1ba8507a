/*
 * Checks the Blowfish tables, key setup, encryption, decryption and round function against known
 * values. Most vectors go through Encrypt, which sets up a fresh context for its key, splits the
 * 64-bit block into a high and a low half and joins the results again. The decryption and round
 * function tests hold a context of their own, since they need to reuse it or fill its boxes by
 * hand.
 */
#include "game/shell/blowfish.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::uint32_t BigEndianWord(const std::uint8_t* p) {
  // The first byte is widened to unsigned before the shift, as a value of 0x80 or more shifted by
  // 24 would not fit a signed int.
  return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

std::uint64_t Encrypt(const std::string& key, std::uint64_t block) {
  BlowfishContext context;
  BlowfishInit(&context, reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
  std::uint32_t l = static_cast<std::uint32_t>(block >> 32), r = static_cast<std::uint32_t>(block);
  BlowfishEncrypt(&context, &l, &r);
  return (std::uint64_t{l} << 32) | r;
}

// Highest byte first: 0x0123456789ABCDEF gives 01, 23 and so on to EF. Zero bytes are kept, so the
// length is always 8.
std::string KeyBytes(std::uint64_t key) {
  std::string bytes;
  for (int i = 7; i >= 0; --i) bytes += static_cast<char>((key >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(BlowfishTest, InitialTablesAreTheDigitsOfPi) {
  EXPECT_EQ(kBlowfishInitP[0], 0x243F6A88u);
  EXPECT_EQ(kBlowfishInitP[17], 0x8979FB1Bu);
  EXPECT_EQ(kBlowfishInitS[0][0], 0xD1310BA6u);
  EXPECT_EQ(kBlowfishInitS[3][255], 0x3AC372E6u);
}

// Published test vectors (key, plaintext, ciphertext; bytes big-endian into the halves).
TEST(BlowfishTest, PublishedTestVectors) {
  const struct {
    std::uint64_t key, plain, cipher;
  } cases[] = {
      {0x0000000000000000, 0x0000000000000000, 0x4EF997456198DD78},
      {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
      {0x3000000000000000, 0x1000000000000001, 0x7D856F9A613063F2},
      {0x1111111111111111, 0x1111111111111111, 0x2466DD878B963C9D},
      {0x0123456789ABCDEF, 0x1111111111111111, 0x61F9C3802281B096},
      {0xFEDCBA9876543210, 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
  };
  for (const auto& c : cases) EXPECT_EQ(Encrypt(KeyBytes(c.key), c.plain), c.cipher) << std::hex << c.key;
}

TEST(BlowfishTest, TextKeyVector) {
  const std::uint8_t plain[] = {'B', 'L', 'O', 'W', 'F', 'I', 'S', 'H'};
  const std::uint64_t block = (std::uint64_t{BigEndianWord(plain)} << 32) | BigEndianWord(plain + 4);
  // Keys of 26 and 17 bytes aren't whole 32-bit words, so these two also cover the key wrapping
  // round inside a word.
  EXPECT_EQ(Encrypt("abcdefghijklmnopqrstuvwxyz", block), 0x324ED0FEF413A203u);
  EXPECT_EQ(Encrypt("Who is John Galt?", 0xFEDCBA9876543210), 0xCC91732B8022F684u);
}

TEST(BlowfishTest, DecryptUndoesEncrypt) {
  BlowfishContext context;
  const std::uint8_t key[] = {7};  // one byte, used cyclically
  BlowfishInit(&context, key, sizeof key);
  for (std::uint32_t seed : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    std::uint32_t l = seed, r = ~seed * 2654435761u;
    const std::uint32_t l0 = l, r0 = r;
    BlowfishEncrypt(&context, &l, &r);
    EXPECT_FALSE(l == l0 && r == r0);
    BlowfishDecrypt(&context, &l, &r);
    EXPECT_EQ(l, l0);
    EXPECT_EQ(r, r0);
  }
}

TEST(BlowfishTest, RoundFunctionCombinesTheFourBoxes) {
  // All other entries are zero, so a byte sent to the wrong box changes the sum. Here 5 + 7 = 12,
  // 12 xor 15 = 3, and 3 + 100 = 103.
  BlowfishContext context{};
  context.S[0][0x12] = 5;
  context.S[1][0x34] = 7;
  context.S[2][0x56] = 0xF;
  context.S[3][0x78] = 100;
  EXPECT_EQ(BlowfishF(&context, 0x12345678), ((5u + 7u) ^ 0xFu) + 100u);
}

}  // namespace
