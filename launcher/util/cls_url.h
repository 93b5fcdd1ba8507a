// hClsUrl splits a download address "scheme://[user[:password]@]host[:port]/path" into the
// parts the FTP and HTTP downloads need. Nothing is decoded and no query or fragment is split
// off; a port is accepted only for FTP. Every download item of the download list is one.
// Failures leave parts absent (null); two of them write a line to the socket log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class hClsUrl {
 public:
  hClsUrl() = default;
  explicit hClsUrl(const char* url) { SetUrl(url); }

  // Parses url; a null url leaves every part absent.
  void SetUrl(const char* url);

  // The parts as stored; null when absent. The path always begins with "/".
  const char* GetHost() const { return Text(m_Host); }
  const char* GetUrl() const { return Text(m_Url); }
  const char* GetScheme() const { return Text(m_Scheme); }
  const char* GetUser() const { return Text(m_User); }
  const char* GetPassword() const { return Text(m_Password); }
  const char* GetPath() const { return Text(m_Path); }
  // 21 or 80 by default for FTP or HTTP, 0 when not set.
  std::int32_t GetPort() const { return m_nPort; }

  // The scheme is "http" / "ftp", ignoring case.
  bool IsHttp() const;
  bool IsFtp() const;

 private:
  void Clear();
  static const char* Text(const std::optional<std::string>& part) { return part ? part->c_str() : nullptr; }

  std::optional<std::string> m_Host, m_Url, m_Scheme, m_User, m_Password, m_Path;
  std::int32_t m_nPort = 0;
};

// The text before the first ":" of a raw address is "http" / "ftp", ignoring case; false for
// a null text or one without ":". The download list chooses the protocol with these.
bool IsHttpUrl(const char* text);
bool IsFtpUrl(const char* text);
