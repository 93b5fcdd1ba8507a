// WinSock 2 stand-in for the launcher's network client: TCP sockets, the WinSock error
// numbers, and the event-object model (WSAEventSelect, WSAWaitForMultipleEvents,
// WSAEnumNetworkEvents) rebuilt on POSIX sockets and poll. Used by launcher/net (hSocket).
// Everything lives in namespace winsock so that it never collides with the POSIX calls it wraps.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "platform/win32/win_types.h"

namespace winsock {

using SOCKET = int;
using u_long = unsigned long;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

// WinSock error numbers, as WSAGetLastError reports them.
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTDOWN = 10064;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSANOTINITIALISED = 10093;

// ioctlsocket command that switches non-blocking mode (argument 1 on, 0 off).
inline constexpr long FIONBIO_CMD = static_cast<long>(0x8004667EL);

// Network event bits and their positions in WSANETWORKEVENTS::iErrorCode.
inline constexpr long FD_READ = 1 << 0;
inline constexpr long FD_WRITE = 1 << 1;
inline constexpr long FD_OOB = 1 << 2;
inline constexpr long FD_ACCEPT = 1 << 3;
inline constexpr long FD_CONNECT = 1 << 4;
inline constexpr long FD_CLOSE = 1 << 5;
inline constexpr int FD_READ_BIT = 0;
inline constexpr int FD_WRITE_BIT = 1;
inline constexpr int FD_OOB_BIT = 2;
inline constexpr int FD_ACCEPT_BIT = 3;
inline constexpr int FD_CONNECT_BIT = 4;
inline constexpr int FD_CLOSE_BIT = 5;
inline constexpr int FD_MAX_EVENTS = 10;

struct WSANETWORKEVENTS {
  long lNetworkEvents;
  int iErrorCode[FD_MAX_EVENTS];
};

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
};

// An event object: signalled while a network event selected on its socket is waiting.
struct WsaEventObject;
using WSAEVENT = WsaEventObject*;
inline constexpr WSAEVENT WSA_INVALID_EVENT = nullptr;
inline constexpr DWORD WSA_WAIT_EVENT_0 = 0;
inline constexpr DWORD WSA_WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WSA_WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD WSA_INFINITE = 0xFFFFFFFF;

// The library needs no start-up on Linux; these keep the call pattern and report success.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();

// The WinSock error number of the last failed call on this thread.
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
// Only FIONBIO_CMD is known: *arg != 0 makes the socket non-blocking.
int ioctlsocket(SOCKET s, long cmd, u_long* arg);
int setsockopt(SOCKET s, int level, int name, const char* value, int length);
// A non-blocking connect that has not completed fails with WSAEWOULDBLOCK; its completion is
// reported once as FD_CONNECT (with the error code of the attempt).
int connect(SOCKET s, const sockaddr* address, int length);
int bind(SOCKET s, const sockaddr* address, int length);
int listen(SOCKET s, int backlog);
// The accepted socket is non-blocking, as one accepted from an event-selected socket is.
SOCKET accept(SOCKET s, sockaddr* address, int* length);
// send never raises SIGPIPE; a broken connection fails with WSAECONNRESET or WSAESHUTDOWN.
int send(SOCKET s, const char* bytes, int length, int flags);
int recv(SOCKET s, char* bytes, int length, int flags);
int getsockname(SOCKET s, sockaddr* address, int* length);
int getpeername(SOCKET s, sockaddr* address, int* length);
int gethostname(char* name, int length);
// The first IPv4 address of a host name or dotted address; false when it has none.
bool ResolveIPv4(const char* host, in_addr* address);

WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT event);
// Selects the FD_ events of s on event (replacing an earlier selection) and makes s
// non-blocking. Events are level-triggered except FD_CONNECT and FD_CLOSE, which are
// reported once each.
int WSAEventSelect(SOCKET s, WSAEVENT event, long events);
// Blocks (poll) until one of the events is signalled or timeoutMs has passed; returns
// WSA_WAIT_EVENT_0 + index, WSA_WAIT_TIMEOUT or WSA_WAIT_FAILED. waitAll is not supported.
DWORD WSAWaitForMultipleEvents(DWORD count, const WSAEVENT* events, BOOL waitAll, DWORD timeoutMs,
                               BOOL alertable);
// Reports and resets the network events waiting on event for s.
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, WSANETWORKEVENTS* events);

}  // namespace winsock
