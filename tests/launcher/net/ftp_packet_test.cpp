// Reply blocks of an FTP server: which codes are acted on, the SIZE value and the PASV port.
#include "launcher/net/ftp_packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/launcher/net/net_test_servers.h"

namespace wq7::test {
namespace {

class FtpPacketTest : public NetTest {};

hFtpPacket ParseFtp(const std::string& block) {
  hFtpPacket packet;
  packet.SetPacketBuf(block.data(), static_cast<int>(block.size()));
  return packet;
}

std::vector<int> Codes(const hFtpPacket& packet) {
  std::vector<int> codes;
  for (int i = 0; i < packet.GetCodeCount(); ++i) codes.push_back(packet.GetCode(i));
  return codes;
}

TEST_F(FtpPacketTest, CodesInOrderOfFirstAppearance) {
  struct Case {
    const char* block;
    std::vector<int> codes;
  } cases[] = {
      // The scan stops at a line without digits; 220 is listed once.
      {"220-Welcome\r\nto the server\r\n220 ready\r\n", {220}},
      {"150 Opening\r\n226 Transfer complete\r\n", {150, 226}},
      {"331 Password\r\n331 again\r\n230 ok\r\n", {331, 230}},
      {"200 ok", {200}},
      {"", {}},
      {"12 short\r\n", {}},
      {"abc\r\n220 hidden\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(ParseFtp(c.block)), c.codes) << c.block;
}

TEST_F(FtpPacketTest, AtMostTenCodes) {
  std::string block;
  for (int code = 200; code <= 210; ++code) block += std::to_string(code) + " x\r\n";
  const hFtpPacket packet = ParseFtp(block);
  ASSERT_EQ(packet.GetCodeCount(), 10);
  EXPECT_EQ(packet.GetCode(9), 209);
  EXPECT_EQ(packet.GetCode(10), 0);
}

TEST_F(FtpPacketTest, SizeFromA213Reply) {
  EXPECT_EQ(ParseFtp("213 1048576\r\n").GetFileSize(), 1048576);
  EXPECT_EQ(ParseFtp("213 0\r\n").GetFileSize(), 0);
  EXPECT_EQ(ParseFtp("213 99999999999\r\n").GetFileSize(), 99999999999LL);
  EXPECT_EQ(ParseFtp("213 -5\r\n").GetFileSize(), -1);
  EXPECT_EQ(ParseFtp("213\r\n").GetFileSize(), -1);
  EXPECT_NE(SocketLogText().find("Get File Size error! : strchr(m_packet_buf, ' ')"), std::string::npos);
  // Only a block that starts with 213 carries a size.
  EXPECT_EQ(ParseFtp("200 ok\r\n213 77\r\n").GetFileSize(), -1);
}

TEST_F(FtpPacketTest, PasvAddressAndPort) {
  const hFtpPacket packet = ParseFtp("227 Entering Passive Mode (192,168,1,2,19,137).\r\n");
  EXPECT_STREQ(packet.GetPasvAddress(), "192.168.1.2");
  EXPECT_EQ(packet.GetPasvPort(), 5001);
}

TEST_F(FtpPacketTest, BadPasvRepliesGiveNoPort) {
  struct Case {
    const char* block;
    const char* logged;
  } cases[] = {
      {"227 Entering Passive Mode 1,2,3,4,5,6\r\n", "strchr(m_packet_buf, '(')"},
      {"227 Entering Passive Mode (1,2,3,4,5,6\r\n", "strchr(m_packet_buf, ')')"},
      {"227 Entering Passive Mode (1,2,3)\r\n", "Trans(3) ','  To '.' error! : 1.2.3"},
      {"227 Entering Passive Mode (1,2,3,4,5)\r\n", "Get Pasv Mode Port error!"},
      {"227 Entering Passive Mode (1,2,3,4,300,6)\r\n", "Get Pasv Mode Port error!"},
  };
  for (const Case& c : cases) {
    const hFtpPacket packet = ParseFtp(c.block);
    EXPECT_EQ(packet.GetPasvPort(), 0) << c.block;
    EXPECT_STREQ(packet.GetPasvAddress(), "") << c.block;
    EXPECT_NE(SocketLogText().find(c.logged), std::string::npos) << c.block;
  }
}

}  // namespace
}  // namespace wq7::test
