// hFtpPacket parses one received block of FTP server replies: the distinct three-digit reply
// codes in order of appearance (at most 10), the file size of a 213 reply and the address
// and port of a 227 reply. Used by the FTP download, whose every step is driven by these codes.
#pragma once

#include <cstdint>
#include <vector>

class hFtpPacket {
 public:
  static constexpr int kMaxCodes = 10;

  // Parses length bytes; the results of the previous block are dropped first.
  void SetPacketBuf(const char* bytes, int length);

  int GetCodeCount() const { return m_nCodeCount; }
  // The i-th code; 0 for a place that was not filled.
  int GetCode(int i) const { return i >= 0 && i < kMaxCodes ? m_nCodes[i] : 0; }
  // From a 227 reply: the dotted address it names ("" when none) and its port (0 when none).
  const char* GetPasvAddress() const { return m_szPasvAddress; }
  int GetPasvPort() const { return m_nPasvPort; }
  // From a 213 reply: the decimal number after the first blank (-1 when there is none); kept
  // 64-bit so that a size beyond the 32-bit range is seen and refused rather than wrapped.
  std::int64_t GetFileSize() const { return m_nFileSize; }
  // The block with a terminating zero.
  const char* GetText() const { return m_packet_buf.data(); }

 private:
  void ParsePasv();

  std::vector<char> m_packet_buf = std::vector<char>(1, '\0');
  int m_nCodes[kMaxCodes] = {};
  int m_nCodeCount = 0;
  char m_szPasvAddress[32] = {};
  int m_nPasvPort = 0;
  std::int64_t m_nFileSize = -1;
};
