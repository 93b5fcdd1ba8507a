/*
 * Hands web addresses to the desktop's opener and tests whether a server can be reached. The two
 * page functions pass an address from g_LauncherSettings to OpenWebPage, which checks the scheme
 * before starting a process. InternetCheckConnection takes host and port from SplitHostPort,
 * resolves the name, then makes a non-blocking connect whose result arrives through an event.
 */
#include "launcher/ui/web_page.h"

#include <cstring>

#include "launcher/ui/launcher_settings.h"
#include "platform/appframe/app_process.h"
#include "platform/net/winsock.h"

bool OpenWebPage(const char* url) {
  // The scheme test also keeps a text starting with "-" from reaching xdg-open as an option.
  if (url == nullptr || (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0)) return false;
  return AppStartProcess({"xdg-open", url});
}

bool OpenHomePage() { return OpenWebPage(g_LauncherSettings.strHomePage.c_str()); }
bool OpenJobPage() { return OpenWebPage(g_LauncherSettings.strJobPage.c_str()); }

bool SplitHostPort(const char* url, std::string& host, int& port) {
  if (url == nullptr) return false;
  const std::string text = url;
  const size_t slashes = text.find("://");
  if (slashes == std::string::npos) return false;
  const std::string scheme = text.substr(0, slashes);
  std::string authority = text.substr(slashes + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Credentials go first, so the colon in "u:p@host:8080" that remains is the port's: host "host",
  // port 8080.
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority.erase(0, at + 1);
  port = strcasecmp(scheme.c_str(), "https") == 0 ? 443 : strcasecmp(scheme.c_str(), "ftp") == 0 ? 21 : 80;
  const size_t colon = authority.rfind(':');
  if (colon != std::string::npos) {
    const std::string digits = authority.substr(colon + 1);
    // Five digits at most keep std::stoi from overflowing; 70000 passes here and fails the range
    // test at the end.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(digits);
    authority.resize(colon);
  }
  host = authority;
  return !host.empty() && port >= 1 && port <= 65535;
}

bool InternetCheckConnection(const char* url, int timeoutMs) {
  std::string host;
  int port = 0;
  in_addr address{};
  if (!SplitHostPort(url, host, port) || !winsock::ResolveIPv4(host.c_str(), &address)) return false;
  const winsock::SOCKET s = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == winsock::INVALID_SOCKET) return false;
  winsock::WSAEVENT event = winsock::WSACreateEvent();
  bool connected = false;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(port));
  peer.sin_addr = address;
  // WSAEventSelect also makes the socket non-blocking, so connect normally reports WSAEWOULDBLOCK
  // and the wait below applies the time limit.
  if (event != winsock::WSA_INVALID_EVENT && winsock::WSAEventSelect(s, event, winsock::FD_CONNECT) == 0) {
    if (winsock::connect(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) {
      connected = true;
    } else if (winsock::WSAGetLastError() == winsock::WSAEWOULDBLOCK &&
               winsock::WSAWaitForMultipleEvents(1, &event, FALSE, static_cast<DWORD>(timeoutMs), FALSE) ==
                   winsock::WSA_WAIT_EVENT_0) {
      // The event is signalled for a refused connection too; only a zero error code for FD_CONNECT
      // means success.
      winsock::WSANETWORKEVENTS events{};
      connected = winsock::WSAEnumNetworkEvents(s, event, &events) == 0 && (events.lNetworkEvents & winsock::FD_CONNECT) &&
                  events.iErrorCode[winsock::FD_CONNECT_BIT] == 0;
    }
  }
  if (event != winsock::WSA_INVALID_EVENT) winsock::WSACloseEvent(event);
  winsock::closesocket(s);
  return connected;
}
