/*
 * Holds the shared settings object and masks passwords in text meant for the log. Both masking
 * functions rely on FindPassword for the password's position and return the text unchanged when
 * there is none.
 */
#include "launcher/net/net_settings.h"

#include <cstring>

hNetSettings g_NetSettings;

void ResetNetSettings() { g_NetSettings = hNetSettings{}; }

namespace {

// The credentials of url as hClsUrl cuts them: from after "//" to the first "@"; false when
// there is no password in them.
bool FindPassword(const char* url, size_t& begin, size_t& end) {
  if (url == nullptr) return false;
  const char* colon = std::strchr(url, ':');
  if (colon == nullptr || colon[1] != '/' || colon[2] != '/') return false;
  const char* rest = colon + 3;
  const char* at = std::strchr(rest, '@');
  if (at == nullptr) return false;
  const void* split = std::memchr(rest, ':', static_cast<size_t>(at - rest));
  if (split == nullptr) return false;
  begin = static_cast<size_t>(static_cast<const char*>(split) + 1 - url);
  end = static_cast<size_t>(at - url);
  return true;
}

}  // namespace

std::string SafeUrlText(const char* url) {
  if (url == nullptr) return std::string("(null)");
  std::string text(url);
  size_t begin = 0, end = 0;
  if (FindPassword(url, begin, end)) text.replace(begin, end - begin, "***");
  return text;
}

std::string SafeTextForUrl(const std::string& text, const char* url) {
  size_t begin = 0, end = 0;
  if (!FindPassword(url, begin, end)) return text;
  // The credentials from the user on, e.g. "user:secret@".
  const char* rest = std::strstr(url, "//") + 2;
  const std::string credentials(rest, url + end + 1);
  const std::string masked = credentials.substr(0, begin - static_cast<size_t>(rest - url)) + "***@";
  std::string out = text;
  // The search goes on behind the inserted text. With a password of "***" the replacement equals
  // the credentials, and searching from the same place would never end.
  for (size_t at = out.find(credentials); at != std::string::npos; at = out.find(credentials, at + masked.size()))
    out.replace(at, credentials.size(), masked);
  return out;
}
