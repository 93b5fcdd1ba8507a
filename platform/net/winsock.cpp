// WinSock 2 stand-in on POSIX sockets and poll. A small registry remembers, per socket, what
// the WinSock event model needs and POSIX does not keep: an outstanding non-blocking connect
// (reported once as FD_CONNECT), a listening socket (FD_ACCEPT), and whether the end of the
// connection has been reported (FD_CLOSE once; nothing is waited for after it).
#include "platform/net/winsock.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace winsock {

struct WsaEventObject {
  SOCKET s = INVALID_SOCKET;
  long mask = 0;
  // Events found by a wait and not yet collected by WSAEnumNetworkEvents.
  long pending = 0;
  int errors[FD_MAX_EVENTS] = {};
};

namespace {

struct SocketState {
  bool connectPending = false;
  bool connected = false;
  bool listening = false;
  // The end of the connection (or a failed connect) has been seen: nothing more to report.
  bool finished = false;
};

std::mutex g_Lock;
std::unordered_map<SOCKET, SocketState> g_Sockets;
thread_local int t_nLastError = 0;

int MapErrno(int e) {
  switch (e) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case ENOTSOCK: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: case EINPROGRESS: return WSAEWOULDBLOCK;
    case EALREADY: return WSAEALREADY;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case EPIPE: case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// Sets the thread's last error from errno and returns SOCKET_ERROR.
int Fail() {
  t_nLastError = MapErrno(errno);
  return SOCKET_ERROR;
}

// What poll must watch for so that the next reportable event of the socket wakes it.
short Interest(SOCKET s) {
  auto it = g_Sockets.find(s);
  if (it == g_Sockets.end()) return 0;
  const SocketState& st = it->second;
  if (st.connectPending) return POLLOUT;
  if (st.listening) return POLLIN;
  if (st.connected && !st.finished) return POLLIN;
  return 0;
}

// Turns what poll saw into network events on the event object (caller holds g_Lock).
void Evaluate(WsaEventObject* ev, short revents) {
  auto it = g_Sockets.find(ev->s);
  if (it == g_Sockets.end()) return;
  SocketState& st = it->second;
  if (st.connectPending) {
    if (!(revents & (POLLOUT | POLLERR | POLLHUP))) return;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(ev->s, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    st.connectPending = false;
    if (error == 0) {
      st.connected = true;
    } else {
      st.finished = true;
    }
    if (ev->mask & FD_CONNECT) {
      ev->pending |= FD_CONNECT;
      ev->errors[FD_CONNECT_BIT] = MapErrno(error);
    }
    if (!st.connected) return;
    // Bytes may already wait behind the completed connect.
    pollfd again{ev->s, POLLIN, 0};
    if (::poll(&again, 1, 0) <= 0) return;
    revents = again.revents;
  }
  if (st.listening) {
    if ((revents & POLLIN) && (ev->mask & FD_ACCEPT)) {
      ev->pending |= FD_ACCEPT;
      ev->errors[FD_ACCEPT_BIT] = 0;
    }
    return;
  }
  if (!st.connected || st.finished || !(revents & (POLLIN | POLLHUP | POLLERR))) return;
  char probe;
  ssize_t n = ::recv(ev->s, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    if (ev->mask & FD_READ) {
      ev->pending |= FD_READ;
      ev->errors[FD_READ_BIT] = 0;
    }
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  st.finished = true;
  if (ev->mask & FD_CLOSE) {
    ev->pending |= FD_CLOSE;
    ev->errors[FD_CLOSE_BIT] = n == 0 ? 0 : MapErrno(errno);
  }
}

bool SetNonBlocking(SOCKET s, bool on) {
  int flags = ::fcntl(s, F_GETFL, 0);
  if (flags < 0) return false;
  flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return ::fcntl(s, F_SETFL, flags) == 0;
}

}  // namespace

int WSAStartup(WORD version, WSADATA* data) {
  if (data) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = version;
    data->wHighVersion = 0x0202;
    std::strcpy(data->szDescription, "POSIX sockets");
    std::strcpy(data->szSystemStatus, "Running");
  }
  return 0;
}

int WSACleanup() { return 0; }

int WSAGetLastError() { return t_nLastError; }
void WSASetLastError(int error) { t_nLastError = error; }

SOCKET socket(int af, int type, int protocol) {
  SOCKET s = ::socket(af, type | SOCK_CLOEXEC, protocol);
  if (s < 0) {
    Fail();
    return INVALID_SOCKET;
  }
  std::lock_guard<std::mutex> lock(g_Lock);
  g_Sockets[s] = SocketState{};
  return s;
}

int closesocket(SOCKET s) {
  {
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Sockets.erase(s);
  }
  if (::close(s) != 0) return Fail();
  return 0;
}

int ioctlsocket(SOCKET s, long cmd, u_long* arg) {
  if (cmd != FIONBIO_CMD || arg == nullptr) {
    t_nLastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  if (!SetNonBlocking(s, *arg != 0)) return Fail();
  return 0;
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length) {
  if (::setsockopt(s, level, name, value, static_cast<socklen_t>(length)) != 0) return Fail();
  return 0;
}

int connect(SOCKET s, const sockaddr* address, int length) {
  int r = ::connect(s, address, static_cast<socklen_t>(length));
  int saved = errno;
  if (r == 0 || saved == EINPROGRESS) {
    std::lock_guard<std::mutex> lock(g_Lock);
    auto it = g_Sockets.find(s);
    if (it != g_Sockets.end()) it->second.connectPending = true;
  }
  if (r == 0) return 0;
  errno = saved;
  return Fail();
}

int bind(SOCKET s, const sockaddr* address, int length) {
  if (::bind(s, address, static_cast<socklen_t>(length)) != 0) return Fail();
  return 0;
}

int listen(SOCKET s, int backlog) {
  if (::listen(s, backlog) != 0) return Fail();
  std::lock_guard<std::mutex> lock(g_Lock);
  auto it = g_Sockets.find(s);
  if (it != g_Sockets.end()) it->second.listening = true;
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* length) {
  socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
  SOCKET a = ::accept4(s, address, length ? &size : nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (a < 0) {
    Fail();
    return INVALID_SOCKET;
  }
  if (length) *length = static_cast<int>(size);
  std::lock_guard<std::mutex> lock(g_Lock);
  SocketState st;
  st.connected = true;
  g_Sockets[a] = st;
  return a;
}

int send(SOCKET s, const char* bytes, int length, int flags) {
  ssize_t n = ::send(s, bytes, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  if (n < 0) return Fail();
  return static_cast<int>(n);
}

int recv(SOCKET s, char* bytes, int length, int flags) {
  ssize_t n = ::recv(s, bytes, static_cast<size_t>(length), flags);
  if (n < 0) return Fail();
  return static_cast<int>(n);
}

int getsockname(SOCKET s, sockaddr* address, int* length) {
  socklen_t size = static_cast<socklen_t>(*length);
  if (::getsockname(s, address, &size) != 0) return Fail();
  *length = static_cast<int>(size);
  return 0;
}

int getpeername(SOCKET s, sockaddr* address, int* length) {
  socklen_t size = static_cast<socklen_t>(*length);
  if (::getpeername(s, address, &size) != 0) return Fail();
  *length = static_cast<int>(size);
  return 0;
}

int gethostname(char* name, int length) {
  if (::gethostname(name, static_cast<size_t>(length)) != 0) return Fail();
  return 0;
}

bool ResolveIPv4(const char* host, in_addr* address) {
  if (host == nullptr || address == nullptr) return false;
  if (::inet_pton(AF_INET, host, address) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return true;
}

WSAEVENT WSACreateEvent() { return new WsaEventObject; }

BOOL WSACloseEvent(WSAEVENT event) {
  if (event == nullptr) return FALSE;
  delete event;
  return TRUE;
}

int WSAEventSelect(SOCKET s, WSAEVENT event, long events) {
  if (event == nullptr) {
    t_nLastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  {
    std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Sockets.find(s) == g_Sockets.end()) {
      t_nLastError = WSAENOTSOCK;
      return SOCKET_ERROR;
    }
  }
  if (!SetNonBlocking(s, true)) return Fail();
  event->s = s;
  event->mask = events;
  event->pending = 0;
  return 0;
}

DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL /*waitAll*/, DWORD timeoutMs,
                               BOOL /*alertable*/) {
  if (count == 0 || count > 64 || events == nullptr) {
    t_nLastError = WSAEINVAL;
    return WSA_WAIT_FAILED;
  }
  using Clock = std::chrono::steady_clock;
  const bool forever = timeoutMs == WSA_INFINITE;
  const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  pollfd fds[64];
  for (;;) {
    int waitMs = -1;
    if (!forever) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      waitMs = left > 0 ? static_cast<int>(left) : 0;
    }
    DWORD watched = 0;
    {
      std::lock_guard<std::mutex> lock(g_Lock);
      for (DWORD i = 0; i < count; ++i) {
        if (events[i] == nullptr) {
          t_nLastError = WSAEINVAL;
          return WSA_WAIT_FAILED;
        }
        if (events[i]->pending) return WSA_WAIT_EVENT_0 + i;
        fds[i] = pollfd{events[i]->s, Interest(events[i]->s), 0};
        if (fds[i].events == 0) fds[i].fd = -1;  // poll skips it
        else ++watched;
      }
    }
    int r = watched ? ::poll(fds, count, waitMs) : ::poll(nullptr, 0, waitMs);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail();
      return WSA_WAIT_FAILED;
    }
    if (r == 0) {
      if (!forever && Clock::now() >= deadline) return WSA_WAIT_TIMEOUT;
      continue;
    }
    std::lock_guard<std::mutex> lock(g_Lock);
    for (DWORD i = 0; i < count; ++i) {
      if (fds[i].fd >= 0 && fds[i].revents) Evaluate(events[i], fds[i].revents);
      if (events[i]->pending) return WSA_WAIT_EVENT_0 + i;
    }
    if (!forever && Clock::now() >= deadline) return WSA_WAIT_TIMEOUT;
  }
}

int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, WSANETWORKEVENTS* events) {
  if (events == nullptr || event == nullptr || event->s != s) {
    t_nLastError = WSAEINVAL;
    return SOCKET_ERROR;
  }
  std::lock_guard<std::mutex> lock(g_Lock);
  if (!event->pending) {
    short interest = Interest(s);
    if (interest) {
      pollfd fd{s, interest, 0};
      if (::poll(&fd, 1, 0) > 0) Evaluate(event, fd.revents);
    }
  }
  events->lNetworkEvents = event->pending;
  std::memcpy(events->iErrorCode, event->errors, sizeof events->iErrorCode);
  event->pending = 0;
  std::memset(event->errors, 0, sizeof event->errors);
  return 0;
}

}  // namespace winsock
