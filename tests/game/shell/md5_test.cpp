/*
 * Checks the MD5 digest against known answers. A helper feeds a message to one context in pieces
 * between initialisation and hex output, and the tests vary message length and piece size.
 */
#include "game/shell/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string HexDigest(const std::string& message, std::size_t nChunk) {
  Md5Context context;
  Md5Init(&context);
  // The piece size must be above zero or the loop never ends. An empty message makes no update
  // call.
  for (std::size_t i = 0; i < message.size(); i += nChunk)
    Md5Update(&context, reinterpret_cast<const std::uint8_t*>(message.data()) + i,
              std::min(nChunk, message.size() - i));
  // 32 hex digits and the terminating null.
  char text[33];
  Md5HexDigest(&context, text);
  return text;
}

// The test suite of RFC 1321, fed whole and in uneven pieces.
TEST(Md5Test, Rfc1321TestSuite) {
  const struct {
    const char* message;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexDigest(c.message, 1000), c.digest) << c.message;
    // Pieces of 7 do not divide 64, so in the 80-byte message one piece, bytes 63 to 69, straddles
    // the block boundary.
    EXPECT_EQ(HexDigest(c.message, 7), c.digest) << c.message;
  }
}

TEST(Md5Test, EmptyMessageRightAfterInit) {
  Md5Context context;
  Md5Init(&context);
  char text[33];
  Md5HexDigest(&context, text);
  EXPECT_STREQ(text, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Test, MessagesAroundTheBlockBoundaryPadCorrectly) {
  // 55, 56 and 64 bytes need one, two and two padding blocks.
  EXPECT_EQ(HexDigest(std::string(55, 'a'), 64), "ef1772b6dff9a122358552954ad0df65");
  // Padding adds one marker byte and an 8-byte length: 55 + 9 = 64 just fits, 56 + 9 = 65 spills
  // over.
  EXPECT_EQ(HexDigest(std::string(56, 'a'), 64), "3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(HexDigest(std::string(64, 'a'), 64), "014842d480b571495a4a0363793f7367");
}

}  // namespace
