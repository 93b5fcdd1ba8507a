#include "launcher/util/cls_url.h"

#include <strings.h>

#include <cstring>

#include "launcher/util/launcher_log.h"

namespace {

bool SchemeIs(const char* text, const char* scheme) {
  if (text == nullptr) return false;
  const char* colon = std::strchr(text, ':');
  if (colon == nullptr) return false;
  const size_t length = static_cast<size_t>(colon - text);
  return length == std::strlen(scheme) && strncasecmp(text, scheme, length) == 0;
}

// The leading decimal digits as a number, 0 when there are none; stops growing at the
// 32-bit limit instead of overflowing.
std::int32_t LeadingNumber(const char* text) {
  std::int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    if (value > 0x7fffffff) return 0x7fffffff;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

void hClsUrl::Clear() {
  m_Host.reset();
  m_Url.reset();
  m_Scheme.reset();
  m_User.reset();
  m_Password.reset();
  m_Path.reset();
  m_nPort = 0;
}

void hClsUrl::SetUrl(const char* url) {
  Clear();
  if (url == nullptr) return;
  m_Url = url;

  const char* colon = std::strchr(url, ':');
  if (colon == nullptr) {
    SocketLog("hClsUrl::SetUrl(%s) error!\r\n", url);
    return;
  }
  m_Scheme = std::string(url, colon);
  if (colon[1] != '/' || colon[2] != '/') return;

  const char* rest = colon + 3;
  if (const char* at = std::strchr(rest, '@')) {
    std::string credentials(rest, at);
    const size_t split = credentials.find(':');
    if (split == std::string::npos) {
      m_User = "anonymous";
      m_Password = "anonymous";
    } else {
      m_User = credentials.substr(0, split);
      m_Password = credentials.substr(split + 1);
    }
    rest = at + 1;
  } else {
    m_User = "anonymous";
    m_Password = "anonymous";
  }

  const char* slash;
  if (const char* portColon = std::strchr(rest, ':')) {
    if (strcasecmp(m_Scheme->c_str(), "ftp") != 0) {
      SocketLog("hClsUrl::SetUrl() : Set Port, but No FTP Standard URL!\r\n");
      return;
    }
    m_Host = std::string(rest, portColon);
    m_nPort = LeadingNumber(portColon + 1);
    slash = std::strchr(portColon + 1, '/');
    if (slash == nullptr) return;
  } else {
    if (strcasecmp(m_Scheme->c_str(), "ftp") == 0) m_nPort = 21;
    else if (strcasecmp(m_Scheme->c_str(), "http") == 0) m_nPort = 80;
    slash = std::strchr(rest, '/');
    if (slash == nullptr) {
      m_Host = rest;
      return;
    }
    m_Host = std::string(rest, slash);
  }
  m_Path = std::string(slash);
}

bool hClsUrl::IsHttp() const { return m_Scheme && strcasecmp(m_Scheme->c_str(), "http") == 0; }
bool hClsUrl::IsFtp() const { return m_Scheme && strcasecmp(m_Scheme->c_str(), "ftp") == 0; }

bool IsHttpUrl(const char* text) { return SchemeIs(text, "http"); }
bool IsFtpUrl(const char* text) { return SchemeIs(text, "ftp"); }
