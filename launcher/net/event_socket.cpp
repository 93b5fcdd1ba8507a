#include "launcher/net/event_socket.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "launcher/net/net_settings.h"
#include "launcher/util/cls_url.h"
#include "launcher/util/launcher_log.h"

namespace ws = winsock;

namespace {

using Clock = std::chrono::steady_clock;

long long MsUntil(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

void CopyAddress(char (&out)[32], const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) text[0] = '\0';
  std::snprintf(out, sizeof out, "%s", text);
}

}  // namespace

void hSocketStartup() {
  ws::WSADATA data;
  ws::WSAStartup(0x0002, &data);  // its result is not looked at
}

void hSocketCleanup() { ws::WSACleanup(); }

hSocket::hSocket() { InitSocket(); }

hSocket::~hSocket() { Close(); }

void hSocket::CloseHandles() {
  if (m_hEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_hEvent);
  m_hEvent = ws::WSA_INVALID_EVENT;
  if (m_skSocket != ws::INVALID_SOCKET) ws::closesocket(m_skSocket);
  m_skSocket = ws::INVALID_SOCKET;
}

bool hSocket::InitSocket() {
  CloseHandles();
  m_skSocket = ws::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (m_skSocket == ws::INVALID_SOCKET) {
    SocketLog("hSocket::InitSocket() : socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) error!\r\n");
    return false;
  }
  ws::u_long on = 1;
  if (ws::ioctlsocket(m_skSocket, ws::FIONBIO_CMD, &on) != 0) {
    ws::closesocket(m_skSocket);
    m_skSocket = ws::INVALID_SOCKET;
    SocketLog("hSocket::InitSocket() : ioctlsocket(m_skSocket, FIONBIO, (u_long FAR *)&ulArg) error!\r\n");
    return false;
  }
  m_RecvBuf.Reset();
  m_SendBuf.Reset();
  return true;
}

bool hSocket::Connect(const char* host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (!ws::ResolveIPv4(host, &address.sin_addr)) return false;
  int on = 1;
  ws::setsockopt(m_skSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  if (ws::connect(m_skSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  const int error = ws::WSAGetLastError();
  if (error == ws::WSAEWOULDBLOCK) return true;
  if (error == ws::WSAENOTSOCK) {
    SocketLog("hSocket::Connect() Error!: Socket No Init...\r\n");
  } else if (error == ws::WSAETIMEDOUT) {
    SocketLog("hSocket::Connect() TimeOut: Connect To : %s:%d\r\n", host, port);
  } else {
    SocketLog("hSocket::Connect() Error!: WSAGetLastError() = %d\r\n", error);
  }
  Close();
  return false;
}

bool hSocket::SetAsyncEvent() {
  if (m_hEvent != ws::WSA_INVALID_EVENT) ws::WSACloseEvent(m_hEvent);
  m_hEvent = ws::WSACreateEvent();
  if (m_hEvent == ws::WSA_INVALID_EVENT ||
      ws::WSAEventSelect(m_skSocket, m_hEvent, ws::FD_READ | ws::FD_ACCEPT | ws::FD_CONNECT | ws::FD_CLOSE) != 0) {
    // Close does nothing on a closed socket; the new event object must go in any case, or a
    // wait would take it for a selection and sit out its whole time-out.
    Close();
    CloseHandles();
    return false;
  }
  return true;
}

bool hSocket::UserClosed() {
  if (m_pfnUserClose == nullptr) return false;
  m_pfnUserClose(hSocket_CALLBACK_USER_CLOSE, 0, &m_RecvBuf);
  return m_RecvBuf.m_bStop;
}

int hSocket::PassMs(long long leftMs) const {
  if (m_pfnUserClose == nullptr) return static_cast<int>(leftMs);
  return static_cast<int>(std::min<long long>(leftMs, std::max(1, g_NetSettings.nCallbackPassMs)));
}

int hSocket::WaitEvent() {
  if (m_hEvent == ws::WSA_INVALID_EVENT) return hSocket_EVENTS_ERROR;
  if (UserClosed()) return hSocket_EVENTS_USER_CLOSE;
  const auto deadline = Clock::now() + std::chrono::milliseconds(g_NetSettings.nWaitTimeoutMs);
  for (;;) {
    const long long left = MsUntil(deadline);
    if (left < 0) return hSocket_EVENTS_TIMEOUT;
    if (UserClosed()) return hSocket_EVENTS_USER_CLOSE;
    // Without a callback nothing needs a pass: wait for the event or the deadline at once.
    const long long waitMs = PassMs(left);
    const DWORD r = ws::WSAWaitForMultipleEvents(1, &m_hEvent, FALSE, static_cast<DWORD>(waitMs) + 1, FALSE);
    if (r == ws::WSA_WAIT_FAILED) {
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMs + 1));
      continue;
    }
    if (r != ws::WSA_WAIT_EVENT_0) continue;
    if (ws::WSAEnumNetworkEvents(m_skSocket, m_hEvent, &m_NetEvents) != 0) continue;
    const long events = m_NetEvents.lNetworkEvents;
    if (events & ws::FD_CONNECT) {
      switch (m_NetEvents.iErrorCode[ws::FD_CONNECT_BIT]) {
        case ws::WSAEAFNOSUPPORT:
        case ws::WSAENETUNREACH:
        case ws::WSAENOBUFS:
        case ws::WSAETIMEDOUT:
        case ws::WSAECONNREFUSED:
          return hSocket_EVENTS_CONNECT_ERROR;
        default:
          return hSocket_EVENTS_CONNECT;
      }
    }
    if (events & ws::FD_ACCEPT) return hSocket_EVENTS_ACCEPT;
    if (events & ws::FD_READ) return hSocket_EVENTS_READ;
    if (events & ws::FD_CLOSE) return hSocket_EVENTS_CLOSE;
  }
}

bool hSocket::Recv(int limitMs) {
  const int blockBytes = std::max(1, g_NetSettings.nRecvBlockBytes);
  thread_local std::vector<char> buffer;
  if (buffer.size() != static_cast<size_t>(blockBytes)) buffer.assign(static_cast<size_t>(blockBytes), 0);
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, limitMs));
  for (;;) {
    const int n = ws::recv(m_skSocket, buffer.data(), blockBytes, 0);
    if (n >= 0) {
      m_RecvBuf.AddBuffer(n, buffer.data());
      return true;
    }
    // A broken connection will not heal within the limit: only "nothing yet" is waited for.
    if (ws::WSAGetLastError() != ws::WSAEWOULDBLOCK) return false;
    const long long left = MsUntil(deadline);
    // A stop request ends this wait too (the next WaitEvent then reports it).
    if (left <= 0 || UserClosed()) return false;
    pollfd fd{m_skSocket, POLLIN, 0};
    ::poll(&fd, 1, PassMs(left));
  }
}

bool hSocket::Send(int maxBytes) {
  int n = m_SendBuf.GetSize();
  if (n <= 0) return false;
  n = std::min(n, maxBytes);
  if (n <= 0) return false;
  std::vector<char> bytes;
  try {
    bytes.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    SocketLog("hSocket::Send(%d) error : memory not enough!\r\n", n);
    return false;
  }
  if (!m_SendBuf.GetBuffer(n, bytes.data())) {
    SocketLog("hSocket::Send(%d) : Get send buffer error!\r\n", n);
    return false;
  }
  const int sent = ws::send(m_skSocket, bytes.data(), n, 0);
  if (sent == n) {
    m_SendBuf.DelBuffer(n);
    return true;
  }
  if (sent > 0) {
    m_SendBuf.DelBuffer(sent);
    return false;
  }
  if (ws::WSAGetLastError() != ws::WSAEWOULDBLOCK) SocketLog("hSocket::Send(%d) : socket send data error!\r\n", n);
  return false;
}

void hSocket::Close() {
  if (m_skSocket == ws::INVALID_SOCKET) return;
  CloseHandles();
  m_RecvBuf.Reset();
  m_SendBuf.Reset();
}

bool hSocket::Bind(int port, const char* address) {
  // A fresh socket replaces the one held, which is closed rather than leaked.
  CloseHandles();
  m_skSocket = ws::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (m_skSocket == ws::INVALID_SOCKET) return false;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(port));
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  if (address != nullptr && ::inet_pton(AF_INET, address, &local.sin_addr) != 1) {
    Close();
    return false;
  }
  if (ws::bind(m_skSocket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    Close();
    return false;
  }
  return true;
}

bool hSocket::Listen() { return ws::listen(m_skSocket, 32) == 0; }

bool hSocket::Accept(hSocket& other) {
  const ws::SOCKET accepted = ws::accept(m_skSocket, nullptr, nullptr);
  if (accepted == ws::INVALID_SOCKET) {
    SocketLog("hSocket::Accept() accept(...) error!: WSAGetLastError() = %d\r\n", ws::WSAGetLastError());
    return false;
  }
  other.CloseHandles();
  other.m_skSocket = accepted;
  return true;
}

const char* hSocket::GetLocalAddress() {
  sockaddr_in address{};
  int length = sizeof address;
  m_szLocalAddress[0] = '\0';
  if (ws::getsockname(m_skSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0) CopyAddress(m_szLocalAddress, address);
  return m_szLocalAddress;
}

const char* hSocket::GetPeerAddress() {
  sockaddr_in address{};
  int length = sizeof address;
  m_szPeerAddress[0] = '\0';
  if (ws::getpeername(m_skSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0) CopyAddress(m_szPeerAddress, address);
  return m_szPeerAddress;
}

const char* hSocket::GetHostName() {
  if (ws::gethostname(m_szHostName, sizeof m_szHostName) != 0) m_szHostName[0] = '\0';
  m_szHostName[sizeof m_szHostName - 1] = '\0';
  return m_szHostName;
}

void hSocket::SetCallback(int kind, int /*reserved*/, hSocketCallback callback) {
  if (kind != hSocket_CALLBACK_USER_CLOSE) return;
  m_nCallbackKind = kind;
  m_pfnUserClose = callback;
}

hSocketCallback hSocket::GetCallback(int kind) const {
  return kind == hSocket_CALLBACK_USER_CLOSE ? m_pfnUserClose : nullptr;
}

bool hSocketReTrySet(hSocket& sk, const char* url) {
  hClsUrl parts(url);
  const std::string safeUrl = SafeUrlText(url);
  hSocketCallback callback = sk.GetCallback(hSocket_CALLBACK_USER_CLOSE);
  sk.Close();
  if (!sk.InitSocket()) {
    SocketLog("hSocketReTrySet() : Init Socket error! ~ %s \r\n", safeUrl.c_str());
    return false;
  }
  const int port = parts.IsHttp() ? g_NetSettings.nHttpPort : parts.GetPort();
  if (!sk.Connect(parts.GetHost(), port)) {
    SocketLog("hSocketReTrySet() : sk.Connect To %s error\r\n", safeUrl.c_str());
    return false;
  }
  if (!sk.SetAsyncEvent()) {
    SocketLog("hSocketReTrySet() : sk.SetAsyncEvent error, %s\r\n", safeUrl.c_str());
    return false;
  }
  sk.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, callback);
  return true;
}

bool HasLineLongerThan(const char* text, size_t length, size_t limit) {
  const char* end = text + length;
  while (text < end) {
    const auto* feed = static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(end - text)));
    const char* lineEnd = feed ? feed : end;
    if (static_cast<size_t>(lineEnd - text) > limit) return true;
    text = lineEnd + 1;
  }
  return false;
}
