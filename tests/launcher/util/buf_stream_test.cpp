#include "launcher/util/buf_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Front(const hBufStream& stream, int length) {
  std::string out(static_cast<size_t>(length), '\0');
  if (!stream.GetBuffer(length, out.data())) return "<fail>";
  return out;
}

TEST(BufStream, GetBufferCopiesAcrossBlocks) {
  hBufStream stream;
  stream.AddBuffer(3, "abc");
  stream.AddBuffer(0, nullptr);
  stream.AddBuffer(4, "defg");
  EXPECT_EQ(stream.GetSize(), 7);
  EXPECT_EQ(Front(stream, 5), "abcde");
  EXPECT_EQ(Front(stream, 7), "abcdefg");
  EXPECT_EQ(Front(stream, 8), "<fail>");
}

TEST(BufStream, DelBufferKeepsTheTailOfAPartlyConsumedBlock) {
  hBufStream stream;
  stream.AddBuffer(3, "abc");
  stream.AddBuffer(4, "defg");
  ASSERT_TRUE(stream.DelBuffer(1));
  EXPECT_EQ(stream.GetSize(), 6);
  EXPECT_EQ(Front(stream, 6), "bcdefg");
  ASSERT_TRUE(stream.DelBuffer(4));
  EXPECT_EQ(Front(stream, 2), "fg");
}

TEST(BufStream, DelBufferOfMoreThanHeldRemovesNothing) {
  hBufStream stream;
  stream.AddBuffer(3, "abc");
  EXPECT_FALSE(stream.DelBuffer(4));
  EXPECT_EQ(Front(stream, 3), "abc");
}

TEST(BufStream, ResetDropsBlocksStopFlagAndProgress) {
  hBufStream stream;
  hHttpProgress progress{};
  stream.AddBuffer(3, "abc");
  stream.m_bStop = true;
  stream.m_nProgressKind = PROGRESS_HTTP;
  stream.m_pProgress = &progress;
  stream.Reset();
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_FALSE(stream.m_bStop);
  EXPECT_EQ(stream.m_nProgressKind, PROGRESS_NONE);
  EXPECT_EQ(stream.m_pProgress, nullptr);
}

}  // namespace
