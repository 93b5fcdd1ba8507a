// The HTTP request bytes, the reading of a reply header, and the decoding of chunked bodies.
#include "launcher/net/http_packet.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/launcher/net/net_test_servers.h"

namespace wq7::test {
namespace {

class HttpPacketTest : public NetTest {};

hHttpPacket ParseHttp(const std::string& block) {
  hHttpPacket packet;
  packet.SetPacketBuf(block.data(), static_cast<int>(block.size()));
  return packet;
}

TEST_F(HttpPacketTest, RequestBytesAreExact) {
  EXPECT_STREQ(BuildHttpGetRequest("http://patch.example/wq7 zv/new file.bin", 0),
               "GET /wq7%20zv/new%20file.bin HTTP/1.1\r\n"
               "Host: patch.example\r\n"
               "Referer: http://patch.example/wq7 zv/\r\n"
               "Accept: */*\r\n"
               "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\n"
               "Pragma: no-cache\r\n"
               "Cache-Control: no-cache\r\n"
               "Connection: close\r\n\r\n");
  EXPECT_STREQ(BuildHttpGetRequest("http://h/a.bin", 100),
               "GET /a.bin HTTP/1.1\r\nHost: h\r\nReferer: http://h/\r\nAccept: */*\r\n"
               "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\nRange: bytes=100-\r\n"
               "Pragma: no-cache\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(BuildHttpGetRequest("ftp://h/a.bin", 0), nullptr);
  EXPECT_EQ(BuildHttpGetRequest("http://h/a.bin HTTP/1.1\r\nX-Evil: 1\r\n", 0), nullptr);
}

TEST_F(HttpPacketTest, ReplyHeaders) {
  struct Case {
    const char* block;
    int status;
    long long length;
    const char* body;
    bool error, noLength, headerEnd, partial;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, 5, "hello", false, false, true, false},
      {"HTTP/1.0 200 OK\r\nServer: x\r\ncontent-length: 12\r\nX: y\r\n\r\nab", 200, 12, "ab", false, false, true, false},
      {"HTTP/1.1 206 Partial\r\nContent-Length: 3\r\n\r\n", 206, 3, "", false, false, true, true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200, 0, "", false, false, true, false},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", 200, 5, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", false, false, false, false},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello", 200, 0, "5\r\nhello", false, true, true, false},
      // Only a whole field name counts: a longer name ending in it is another field.
      {"HTTP/1.1 200 OK\r\nX-Original-Content-Length: 2\r\nContent-Length: 5\r\n\r\nhello", 200, 5, "hello", false, false,
       true, false},
      {"HTTP/1.1 200 OK\r\nX-Content-Length: 2\r\n\r\nhello", 200, 0, "hello", false, true, true, false},
      {"HTTP/1.1 404 Not Found\r\n\r\n", 404, 0, "HTTP/1.1 404 Not Found\r\n\r\n", true, false, false, false},
      {"HTTP/1.1 403 Forbidden\r\n", 403, 0, "HTTP/1.1 403 Forbidden\r\n", true, false, false, false},
      {"HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", 302, 0, "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", true, false, false, false},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\n", 200, 0, "HTTP/1.1 200 OK\r\nContent-Length: 5x\r\n\r\n", true, false, false, false},
      {"plain bytes", 0, 0, "plain bytes", false, false, false, false},
  };
  for (const Case& c : cases) {
    const hHttpPacket p = ParseHttp(c.block);
    EXPECT_EQ(p.GetStatus(), c.status) << c.block;
    EXPECT_EQ(p.GetContentLength(), c.length) << c.block;
    EXPECT_EQ(std::string(p.GetBody(), static_cast<size_t>(p.GetBodyLength())), c.body) << c.block;
    EXPECT_EQ(p.HasError(), c.error) << c.block;
    EXPECT_EQ(p.HasNoLength(), c.noLength) << c.block;
    EXPECT_EQ(p.HasHeaderEnd(), c.headerEnd) << c.block;
    EXPECT_EQ(p.IsPartial(), c.partial) << c.block;
  }
  EXPECT_NE(SocketLogText().find("hHttpPacket::SetPacketBuf() error! : Msg No Define.\r\r\n302"), std::string::npos);
}

TEST_F(HttpPacketTest, ChunkedBodiesDecodeInAnyPieces) {
  const std::string stream = "5\r\nhello\r\n1a;ext=1\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\nTrailer: x\r\n\r\n";
  for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, stream.size()}) {
    hChunkDecoder decoder;
    std::string out;
    hChunkDecoder::Result result = hChunkDecoder::MORE;
    for (size_t at = 0; at < stream.size() && result == hChunkDecoder::MORE; at += piece) {
      const size_t n = std::min(piece, stream.size() - at);
      result = decoder.Feed(stream.data() + at, static_cast<int>(n), 1000, out);
    }
    EXPECT_EQ(result, hChunkDecoder::DONE) << piece;
    EXPECT_EQ(out, "helloabcdefghijklmnopqrstuvwxyz") << piece;
    EXPECT_EQ(decoder.GetAnnounced(), 31) << piece;
  }
}

TEST_F(HttpPacketTest, BadChunkedBodiesFail) {
  for (const std::string stream : {"zz\r\n", "5\r\nhelloXX", "\r\n", "ffffffffffffffffff\r\n", "20\r\n"}) {
    hChunkDecoder decoder;
    std::string out;
    EXPECT_EQ(decoder.Feed(stream.data(), static_cast<int>(stream.size()), 16, out), hChunkDecoder::BAD) << stream;
  }
  hChunkDecoder empty;
  std::string out;
  EXPECT_EQ(empty.Feed("0\r\n\r\n", 5, 16, out), hChunkDecoder::DONE);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace wq7::test
