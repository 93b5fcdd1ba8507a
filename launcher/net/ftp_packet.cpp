/*
 * Copies one received block, ends it with a zero for the string functions, and reads it line by
 * line into reply codes. The first code then decides whether a size or a passive-mode address is
 * looked for. SetPacketBuf resets the results before parsing, so the getters describe the latest
 * block, and a value that cannot be parsed stays at its reset value.
 */
#include "launcher/net/ftp_packet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/util/launcher_log.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at most 18 digits at text; -1 when there is none.
std::int64_t DecimalAt(const char* text) {
  std::int64_t value = 0;
  int digits = 0;
  for (; IsDigit(*text) && digits < 18; ++text, ++digits) value = value * 10 + (*text - '0');
  // A 19th digit gives -1 instead of a cut number; 18 digits always fit in 64 bits. Text after the
  // number is allowed, so "1048576\r\n" gives 1048576.
  if (digits == 0 || IsDigit(*text)) return -1;
  return value;
}

}  // namespace

void hFtpPacket::SetPacketBuf(const char* bytes, int length) {
  if (length < 0 || bytes == nullptr) length = 0;
  m_packet_buf.assign(bytes, bytes + length);
  m_packet_buf.push_back('\0');
  std::memset(m_nCodes, 0, sizeof m_nCodes);
  m_nCodeCount = 0;
  m_szPasvAddress[0] = '\0';
  m_nPasvPort = 0;
  m_nFileSize = -1;

  const char* text = m_packet_buf.data();
  const char* end = text + length;
  // Stops at the first line without three leading digits: "150 Open\r\n226 Done\r\n" gives 150 and
  // 226, while free text inside a multi-line reply ends the list.
  for (const char* line = text; end - line >= 3 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]);) {
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    bool known = false;
    for (int i = 0; i < m_nCodeCount; ++i) known = known || m_nCodes[i] == code;
    if (!known && m_nCodeCount < kMaxCodes) m_nCodes[m_nCodeCount++] = code;
    const char* feed = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    if (feed == nullptr) break;
    line = feed + 1;
  }
  if (m_nCodeCount == 0) return;

  if (m_nCodes[0] == 213) {
    const char* blank = std::strchr(text, ' ');
    if (blank == nullptr) {
      SocketLog("hFtpPacket::SetPacketBuf() Get File Size error! : strchr(m_packet_buf, ' ')\r\n");
    } else {
      m_nFileSize = DecimalAt(blank + 1);
    }
  }
  if (m_nCodes[0] == 227) ParsePasv();
}

void hFtpPacket::ParsePasv() {
  const char* text = m_packet_buf.data();
  const char* open = std::strchr(text, '(');
  if (open == nullptr) {
    SocketLog("hFtpPacket::SetPacketBuf() Get Pasv Mode Info error! : strchr(m_packet_buf, '(')\r\n");
    return;
  }
  const char* close = std::strchr(text, ')');
  if (close == nullptr) {
    SocketLog("hFtpPacket::SetPacketBuf() Get Pasv Mode Info error! : strchr(m_packet_buf, ')')\r\n");
    return;
  }
  std::string inside = close > open ? std::string(open + 1, close) : std::string();
  size_t comma = 0;
  // The first four commas become dots, so "a,b,c,d,19,137" turns into "a.b.c.d.19,137". The fourth
  // is where address and port part, which is why comma must keep its position after the loop.
  for (int n = 1; n <= 4; ++n) {
    comma = inside.find(',', n == 1 ? 0 : comma + 1);
    if (comma == std::string::npos) {
      SocketLog("hFtpPacket::SetPacketBuf() Trans(%d) ','  To '.' error! : %s\r\n", n, inside.c_str());
      return;
    }
    inside[comma] = '.';
  }
  const std::string address = inside.substr(0, comma);
  const std::string ports = inside.substr(comma + 1);
  const size_t split = ports.find(',');
  if (split == std::string::npos) {
    SocketLog("hFtpPacket::SetPacketBuf() Get Pasv Mode Port error! : %s \r\n", inside.c_str());
    return;
  }
  // Each port number is one byte; anything else is not a port.
  const std::int64_t high = DecimalAt(ports.c_str() + ports.find_first_not_of(' '));
  const size_t lowAt = ports.find_first_not_of(' ', split + 1);
  const std::int64_t low = lowAt == std::string::npos ? -1 : DecimalAt(ports.c_str() + lowAt);
  if (high < 0 || high > 255 || low < 0 || low > 255 || address.size() >= sizeof m_szPasvAddress) {
    SocketLog("hFtpPacket::SetPacketBuf() Get Pasv Mode Port error! : %s \r\n", inside.c_str());
    return;
  }
  std::snprintf(m_szPasvAddress, sizeof m_szPasvAddress, "%s", address.c_str());
  // 19 and 137 give 19 * 256 + 137 = 5001. Address and port are set together after all checks, so
  // a refused reply leaves both at their reset values.
  m_nPasvPort = static_cast<int>(high * 256 + low);
}
