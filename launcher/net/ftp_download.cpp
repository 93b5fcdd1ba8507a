/*
 * Downloads one FTP file by letting the server's reply codes drive a state machine: each
 * recognised reply on the control connection triggers the next command, until the data phase runs
 * inside the handling of a 227 or 150 reply. Both transfer modes end in the same receive loop,
 * which counts bytes against the size learned beforehand from SIZE. That size must therefore be
 * known before a transfer starts. While data flows, control replies wait unread and are handled
 * afterwards. A user stop seen on a data or listening socket is copied to the control socket's
 * receive queue, which ends the outer loop too.
 */
#include "launcher/net/ftp_download.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "launcher/net/download_list.h"
#include "launcher/net/ftp_packet.h"
#include "launcher/net/net_settings.h"
#include "launcher/util/cls_url.h"
#include "launcher/util/launcher_log.h"
#include "launcher/util/text_util.h"

bool g_bFtpPassiveMode = true;

namespace {

using Clock = std::chrono::steady_clock;
// Longest address whose parts always fit a command text.
constexpr size_t kMaxUrl = 900;

// Formats a command, sends it in one call on the control connection (the result is not looked
// at) and records it in the debug ring. A password is never recorded: PASS goes there bare.
void SendCommand(hSocket& sk, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The length returned by vsnprintf is that of the full text, so a command of 1023 characters still
// goes out and one of 1024 is dropped whole. A dropped command gets no reply; the caller notices
// this through its reply deadline or a wait time-out.
void SendCommand(hSocket& sk, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A command cut short would lose its line end and leave the server waiting.
  if (length < 0 || length >= static_cast<int>(sizeof text)) {
    SocketLog("FTP command too long, not sent\r\n");
    return;
  }
  winsock::send(sk.GetSocket(), text, static_cast<int>(std::strlen(text)), 0);
  if (std::strncmp(text, "PASS ", 5) == 0) {
    DebugLog(false, "PASS\r\n");
  } else {
    DebugLog(false, "%s", text);
  }
}

// A null text becomes an empty string, and a longer one is cut to 255 characters plus the
// terminator, so the progress record holds a terminated string in either case.
void CopyText(char (&out)[256], const char* text) { std::snprintf(out, sizeof out, "%s", text ? text : ""); }

// The data phase shared by both modes: moves every received byte of d into file until size
// bytes have arrived. names holds the log texts of the mode.
struct DataTexts {
  const char* error;
  const char* close;
  // Used directly as a format with the local file name as its one argument, so it may hold at most
  // one %s. A text without a conversion just ignores the argument.
  const char* recvError;
  // Also used as a format: it needs exactly two %d conversions, first the received count and then
  // the expected size. The remaining texts are printed through "%s" and need no such care.
  const char* sizeError;
  const char* timeout;
  const char* userClose;
  const char* connectError;
  // True where this end makes the connection: the connect event then leads straight to a Recv,
  // which waits for the first byte itself. An accepted socket is already connected, so active mode
  // waits for a read event.
  bool readOnConnect;
};

// Success is decided by the byte count, not by the peer closing. With size 1000, blocks of 600 and
// 400 return true at once, while 600 and 500 make 1100 and fail, although the excess is already in
// the file. The caller keeps ownership of file and closes it on either result.
bool ReceiveData(hSocket& sk, hSocket& d, hFtpDataProgress& progress, std::int64_t size, FILE* file,
                 const char* localFile, const DataTexts& texts) {
  std::int64_t received = 0;
  std::vector<char> block;
  // Time-outs alone use up tries, and arriving data does not renew them, so nDataTries bounds the
  // silent waits over the whole file rather than in a row.
  for (int tries = g_NetSettings.nDataTries; tries > 0;) {
    const int event = d.WaitEvent();
    if (event == hSocket_EVENTS_ERROR) {
      SocketLog("%s", texts.error);
      return false;
    }
    if (event == hSocket_EVENTS_READ || (texts.readOnConnect && event == hSocket_EVENTS_CONNECT)) {
      if (!d.Recv(g_NetSettings.nRecvLimitMs)) {
        SocketLog(texts.recvError, localFile);
        return false;
      }
      hBufStream& queue = d.GetRecvQueue();
      const int n = queue.GetSize();
      block.resize(static_cast<size_t>(n));
      queue.GetBuffer(n, block.data());
      // GetBuffer leaves the bytes queued, so they must be deleted here; otherwise the next pass
      // would write them to the file a second time and count them twice.
      queue.DelBuffer(n);
      if (n > 0 && std::fwrite(block.data(), 1, static_cast<size_t>(n), file) != static_cast<size_t>(n)) {
        SocketLog("FTP data : write file error! : %s\r\n", localFile);
        return false;
      }
      received += n;
      progress.nReceived = ProgressBytes(received);
      if (received == size) return true;
      if (received > size) {
        SocketLog(texts.sizeError, ProgressBytes(received), ProgressBytes(size));
        return false;
      }
    } else if (event == hSocket_EVENTS_CLOSE) {
      // An empty file is complete when its data connection closes without a byte.
      if (received == size) return true;
      SocketLog("%s", texts.close);
      return false;
    } else if (event == hSocket_EVENTS_CONNECT_ERROR) {
      // A refused or unreachable data port never signals again: waiting would only run into
      // every time-out before the same failure.
      SocketLog("%s", texts.connectError);
      return false;
    } else if (event == hSocket_EVENTS_TIMEOUT) {
      SocketLog("%s", texts.timeout);
      --tries;
    } else if (event == hSocket_EVENTS_USER_CLOSE) {
      SocketLog("%s", texts.userClose);
      // The stop was seen on the data socket, but the command loop waits on sk. Setting the flag
      // there makes its next WaitEvent report a user close, and lets the final caller tell a stop
      // from a plain failure.
      sk.GetRecvQueue().m_bStop = true;
      return false;
    }
  }
  return false;
}

void CloseFile(FILE* file, const char* localFile) {
  if (std::fclose(file) != 0) SocketLog("close file error! : %s\r\n", localFile);
}

}  // namespace

// Runs the whole passive transfer before returning. Events are selected before Connect because a
// pending connect reports its outcome through WaitEvent. The local file is opened after Connect,
// so an address that fails at once leaves an existing file untouched, while a refusal reported
// later finds it already emptied.
bool FtpPasvMode(hSocket& sk, const char* address, int port, std::int64_t size, const char* localFile) {
  hSocket d;
  if (!d.InitSocket()) {
    SocketLog("FtpPasvMode() : pasv_socket.InitSocket() error!\r\n");
    return false;
  }
  if (!d.SetAsyncEvent()) {
    SocketLog("FtpPasvMode() : pasv_socket.SetAsyncEvent() error!\r\n");
    return false;
  }
  if (!d.Connect(address, port)) {
    SocketLog("FtpPasvMode() pasv_socket.Connect() error! : %s : %d\r\n", address ? address : "", port);
    return false;
  }
  // During the transfer the wait is on d and not on sk, so without this callback the user could
  // not stop until the data phase ended.
  d.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, sk.GetCallback(hSocket_CALLBACK_USER_CLOSE));
  FILE* file = OpenWithFolders(localFile, "wb");
  if (file == nullptr) {
    SocketLog("FtpPasvMode() open file error! : %s \r\n", localFile);
    return false;
  }
  hFtpDataProgress progress{};
  progress.nKind = PROGRESS_FTP_PASSIVE_DATA;
  CopyText(progress.szPath, localFile);
  progress.nTotal = ProgressBytes(size);
  d.GetRecvQueue().m_nProgressKind = PROGRESS_FTP_PASSIVE_DATA;
  d.GetRecvQueue().m_pProgress = &progress;
  static const DataTexts texts{
      "FtpPasvMode() : hSocket_EVENTS_ERROR\r\n",
      "FtpPasvMode() : hSocket_EVENTS_CLOSE\r\n",
      "FtpPasvMode() : pasv_socket.Recv() error!\r\n",
      "FtpPasvMode() File Size error! : Recv Size %d > File Size %d\r\n",
      "FtpPasvMode() : TimeOut!\r\n",
      "FtpPasvMode() : hSocket_EVENTS_USER_CLOSE\r\n",
      "FtpPasvMode() : hSocket_EVENTS_CONNECT_ERROR\r\n",
      true,
  };
  const bool ok = ReceiveData(sk, d, progress, size, file, localFile, texts);
  CloseFile(file, localFile);
  d.Close();
  return ok;
}

// Leaves listener bound, listening and with events selected when it returns true. The caller must
// then wait for the server's 200 reply to PORT before sending RETR.
bool InitFtpPortSocket(hSocket& sk, hSocket& listener, std::string& portCommand) {
  listener.InitSocket();
  // Listen on the address the server already talks to, never on every local address.
  std::string local = sk.GetLocalAddress();
  std::minstd_rand random(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
  // At least 1, since the span is the divisor below. Ports tried run from nPortBase to nPortBase +
  // span - 1; a base of 5000 and a span of 100 give 5000 to 5099. The same port can be drawn
  // twice.
  const int span = std::max(1, g_NetSettings.nPortSpan);
  int port = 0;
  bool bound = false;
  for (int i = 0; i < g_NetSettings.nPortBindTries && !bound; ++i) {
    port = static_cast<int>(random() % static_cast<unsigned>(span)) + g_NetSettings.nPortBase;
    bound = listener.Bind(port, local.c_str());
  }
  if (!bound || !listener.Listen()) {
    SocketLog("InitFtpPortSocket() error!\r\n");
    return false;
  }
  std::replace(local.begin(), local.end(), '.', ',');
  char command[128];
  // PORT carries the address and port as decimal bytes separated by commas, the high byte of the
  // port first. Port 5001 is sent as 19,137, because 19 * 256 + 137 = 5001.
  std::snprintf(command, sizeof command, "PORT %s,%d,%d\r\n", local.c_str(), port / 256, port % 256);
  portCommand = command;
  SendCommand(sk, "%s", command);
  if (!listener.SetAsyncEvent()) {
    SocketLog("InitFtpPortSocket() : port_socket.SetAsyncEvent() error!\r\n");
    return false;
  }
  return true;
}

// Expects a listener prepared by InitFtpPortSocket and a RETR already sent. It first waits for the
// server to connect, then hands the accepted socket to ReceiveData. Once the file is open, every
// outcome passes through the common end, so the file and both sockets are closed on failure as
// well.
bool FtpPortMode(hSocket& sk, hSocket& listener, std::int64_t size, const char* localFile) {
  FILE* file = OpenWithFolders(localFile, "wb");
  if (file == nullptr) {
    SocketLog("FtpPortMode() open file error! : %s \r\n", localFile);
    return false;
  }
  hSocket d;
  hSocketCallback callback = sk.GetCallback(hSocket_CALLBACK_USER_CLOSE);
  d.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, callback);
  // The listener needs the callback as much as d does: the wait for the server's connection can be
  // long, and the user must be able to stop there too.
  listener.SetCallback(hSocket_CALLBACK_USER_CLOSE, 0, callback);
  hFtpDataProgress progress{};
  progress.nKind = PROGRESS_FTP_ACTIVE_DATA;
  CopyText(progress.szPath, localFile);
  progress.nTotal = ProgressBytes(size);
  for (hSocket* s : {&d, &listener}) {
    s->GetRecvQueue().m_nProgressKind = PROGRESS_FTP_ACTIVE_DATA;
    s->GetRecvQueue().m_pProgress = &progress;
  }
  const std::string server = sk.GetPeerAddress();
  bool accepted = false;
  int tries = g_NetSettings.nDataTries;
  while (tries > 0 && !accepted) {
    const int event = listener.WaitEvent();
    if (event == hSocket_EVENTS_USER_CLOSE) {
      SocketLog("FtpPortMode() : hSocket_EVENTS_USER_CLOSE\r\n");
      sk.GetRecvQueue().m_bStop = true;
      break;
    }
    if (event != hSocket_EVENTS_ACCEPT) {
      // Any event other than an accept or a user stop costs a try, as does a connection from a
      // foreign address further down, so strangers connecting repeatedly cannot keep this loop
      // running for ever.
      --tries;
      continue;
    }
    if (!listener.Accept(d)) {
      tries = 0;
      break;
    }
    // Only the server may deliver the file; anyone else who connects is turned away.
    if (server != d.GetPeerAddress()) {
      SocketLog("FtpPortMode() : data connection from %s refused\r\n", d.GetPeerAddress());
      d.Close();
      --tries;
      continue;
    }
    accepted = true;
    tries = g_NetSettings.nDataTries;
  }
  bool ok = false;
  if (!accepted || tries == 0 || !d.SetAsyncEvent()) {
    SocketLog("FtpPortMode() : ftp_server_socket.SetAsyncEvent() error!\r\n");
  } else {
    // The accepted socket came without the queue contents set above: attach the record again.
    d.GetRecvQueue().m_nProgressKind = PROGRESS_FTP_ACTIVE_DATA;
    d.GetRecvQueue().m_pProgress = &progress;
    static const DataTexts texts{
        "FtpPortMode() : hSocket_EVENTS_ERROR\r\n",
        "FtpPortMode() : hSocket_EVENTS_CLOSE\r\n",
        "FtpPortMode() : ftp_server_socket.Recv() error!, %s = \r\n",
        "FtpPortMode() File Size error! : Recv Size %d > File Size %d\r\n",
        "FtpPortMode() : TimeOut!\r\n",
        "FtpPortMode() : hSocket_EVENTS_USER_CLOSE\r\n",
        "FtpPortMode() : hSocket_EVENTS_CONNECT_ERROR\r\n",
        false,
    };
    ok = ReceiveData(sk, d, progress, size, file, localFile, texts);
  }
  CloseFile(file, localFile);
  listener.Close();
  d.Close();
  return ok;
}

// Returns true only when a data phase received exactly the announced size. On success sk stays
// connected for the next file; on failure it is closed. In passive mode the usual course is 220,
// 331, 230, 200, 213, 200, 227, 150, 226.
bool hSocketGetFtpFile(hSocket& sk, const char* url, const char* localFile) {
  hClsUrl parts(url);
  const std::string safeUrl = SafeUrlText(url);
  const char* path = parts.GetPath() ? parts.GetPath() : "";
  bool success = false;
  int attempts = g_NetSettings.nFtpTries;
  // The size from SIZE, and whether it is known yet (an empty file has size 0 and is known).
  std::int64_t size = 0;
  bool sizeKnown = false;
  int pasvPort = 0;
  bool portOpened = false;
  hSocket listener;
  std::string pasvAddress;
  // A passive port serves one data connection: once a transfer was tried on it, a later 150
  // does not connect again (that cannot succeed and would empty the partly written file).
  bool pasvTried = false;

  // Path, user and password go into commands: a line break in them would add commands, and
  // every command must fit its 1024-character text whole.
  if (url == nullptr || std::strpbrk(url, "\r\n") != nullptr || std::strlen(url) > kMaxUrl) {
    SocketLog("hSocketGetFtpFile() : line break or length of url refused, url = %s\r\n", safeUrl.c_str());
    return false;
  }
  const char* host = parts.GetHost();
  // The peer address is in dotted form, so the open connection is reused only when the address
  // names its host that way; a host name leads to a reconnect. On reuse the login is skipped, and
  // the 200 reply to TYPE A enters the dialogue at the SIZE step.
  if (host != nullptr && strcasecmp(sk.GetPeerAddress(), host) == 0) {
    SendCommand(sk, "TYPE A\r\n");
  } else if (!hSocketReTrySet(sk, url)) {
    SocketLog("hSocketGetFtpFile() : hSocketReTrySet error! url = %s\r\n", safeUrl.c_str());
    return false;
  }
  hFtpControlProgress progress{};
  progress.nKind = PROGRESS_FTP_CONTROL;
  CopyText(progress.szUrl, url);
  // Must run after a reconnect, not before it, because opening a fresh socket resets the receive
  // queue that carries this record.
  auto attach = [&] {
    sk.GetRecvQueue().m_nProgressKind = PROGRESS_FTP_CONTROL;
    sk.GetRecvQueue().m_pProgress = &progress;
  };
  attach();

  hFtpPacket packet;
  std::vector<char> block;
  const auto replyTime = std::chrono::milliseconds(g_NetSettings.nReplyTimeoutMs);
  auto replyDeadline = Clock::now() + replyTime;
  while (attempts > 0) {
    int event = sk.WaitEvent();
    // A server that keeps talking without answering is treated as a silent one.
    if ((event == hSocket_EVENTS_READ || event == hSocket_EVENTS_CONNECT) && Clock::now() > replyDeadline) {
      SocketLog("hSocketGetFtpFile() : no answer in time, url = %s\r\n", safeUrl.c_str());
      event = hSocket_EVENTS_TIMEOUT;
    }
    switch (event) {
      case hSocket_EVENTS_ERROR:
        attempts = 0;
        SocketLog("hSocketGetFtpFile() : hSocket_EVENTS_ERROR, url = %s\r\n", safeUrl.c_str());
        break;
      case hSocket_EVENTS_CONNECT:
      case hSocket_EVENTS_READ: {
        // The result is not needed: if nothing arrived, the queue holds at most an unfinished line
        // from before, no whole line is found, and the loop waits again.
        sk.Recv(g_NetSettings.nRecvLimitMs);
        hBufStream& queue = sk.GetRecvQueue();
        const int n = queue.GetSize();
        block.resize(static_cast<size_t>(n));
        queue.GetBuffer(n, block.data());
        // A reply line has a bounded length: a server that never ends its line is refused.
        const auto lineLimit = static_cast<size_t>(g_NetSettings.nMaxReplyLineBytes);
        if (HasLineLongerThan(block.data(), static_cast<size_t>(n), lineLimit)) {
          SocketLog("hSocketGetFtpFile() : reply line too long, url = %s\r\n", safeUrl.c_str());
          attempts = 0;
          break;
        }
        // Only whole lines are taken; a reply cut by the network waits for its line end.
        int take = n;
        while (take > 0 && block[static_cast<size_t>(take - 1)] != '\n') --take;
        if (take == 0) break;
        // Removes the whole lines and leaves the tail queued. From "220 ready\r\n33", 13 bytes,
        // take is 11, and the "33" stays to be joined by the rest of its line on the next read.
        queue.DelBuffer(take);
        packet.SetPacketBuf(block.data(), take);
        DebugLog(false, "%s", packet.GetText());
        // One read can bring several replies, for example 150 and 226 together after a passive
        // transfer, and they are handled in order. The test of attempts drops whatever follows a
        // reply that ended the download.
        for (int i = 0; i < packet.GetCodeCount() && attempts > 0; ++i) {
          const int code = packet.GetCode(i);
          progress.nLastReply = code;
          switch (code) {
            case 220:
              SendCommand(sk, "USER %s\r\n", parts.GetUser() ? parts.GetUser() : "anonymous");
              break;
            case 331:
              SendCommand(sk, "PASS %s\r\n", parts.GetPassword() ? parts.GetPassword() : "anonymous");
              break;
            case 230:
              SendCommand(sk, sizeKnown ? "TYPE I\r\n" : "TYPE A\r\n");
              break;
            case 200:
              if (!sizeKnown) {
                SendCommand(sk, "SIZE %s\r\n", path);
              } else if (g_bFtpPassiveMode) {
                SendCommand(sk, "PASV\r\n");
              } else if (!portOpened) {
                std::string portCommand;
                if (InitFtpPortSocket(sk, listener, portCommand)) {
                  portOpened = true;
                  DebugLog(false, "%s", portCommand.c_str());
                } else {
                  SocketLog("client open port mode error!\r\n");
                  attempts = 0;
                }
              } else {
                SendCommand(sk, "RETR %s\r\n", path);
              }
              break;
            case 213:
              size = packet.GetFileSize();
              if (size < 0 || size > g_NetSettings.nMaxFileSize) {
                SocketLog("hSocketGetFtpFile() : file size %lld refused (limit %lld), url = %s\r\n",
                          static_cast<long long>(size), static_cast<long long>(g_NetSettings.nMaxFileSize),
                          safeUrl.c_str());
                attempts = 0;
                break;
              }
              sizeKnown = true;
              progress.nFileSize = ProgressBytes(size);
              SendCommand(sk, "TYPE I\r\n");
              break;
            case 227: {
              const char* retr = "RETR ";
              char command[1024];
              std::snprintf(command, sizeof command, "%s%s\r\n", retr, path);
              // RETR goes out before the data connection is opened. The server's 150 and 226 then
              // queue up on the control connection while FtpPasvMode runs; afterwards the 150 is
              // skipped and the 226 ends the loop.
              winsock::send(sk.GetSocket(), command, static_cast<int>(std::strlen(command)), 0);
              // The data connection goes to the server of the control connection; of the 227
              // reply only the port is used, whatever address it names.
              pasvAddress = sk.GetPeerAddress();
              pasvPort = packet.GetPasvPort();
              pasvTried = true;
              success = sizeKnown && pasvPort > 0 &&
                        FtpPasvMode(sk, pasvAddress.c_str(), pasvPort, size, localFile);
              DebugLog(false, success ? "227 FtpPasvMode() ok.\r\n" : "227 FtpPasvMode() error!\r\n");
              break;
            }
            case 125:
            case 150:
              if (success || !sizeKnown) break;
              if (g_bFtpPassiveMode) {
                if (pasvTried) break;
                pasvTried = true;
                success = pasvPort > 0 && FtpPasvMode(sk, pasvAddress.c_str(), pasvPort, size, localFile);
              } else {
                // Active mode does its transfer here, since the 150 shows that the server has
                // accepted the RETR and is opening its connection to the listener.
                success = FtpPortMode(sk, listener, size, localFile);
              }
              break;
            // These replies end the loop but do not decide the result: a 226 after a data phase
            // that failed on this side still returns false.
            case 226:
            case 221:
            case 426:
              attempts = 0;
              break;
            case 425:
              SocketLog("hSocketGetFtpFile() : 425 data connect error!\r\n");
              SendCommand(sk, "TYPE I\r\n");
              g_bFtpPassiveMode = !g_bFtpPassiveMode;
              --attempts;
              break;
            case 550:
              // A 550 is passed to the caller as a stop, through the same flag as a user's stop,
              // and not as an ordinary failure.
              sk.GetRecvQueue().m_bStop = true;
              attempts = 0;
              break;
            default:
              continue;  // not an answer: the deadline stands
          }
          replyDeadline = Clock::now() + replyTime;
        }
        break;
      }
      case hSocket_EVENTS_CLOSE:
        attempts = 0;
        SocketLog("hSocketGetFtpFile() : hSocket_EVENTS_CLOSE, url = %s\r\n", safeUrl.c_str());
        break;
      case hSocket_EVENTS_TIMEOUT:
        // The new connection starts without login, size or data port, so all that was learned on
        // the old one is cleared and the dialogue begins again at 220. The deadline must be
        // renewed as well, or the first reply would already count as late.
        attempts = std::max(0, attempts - 1);
        hSocketReTrySet(sk, url);
        attach();
        replyDeadline = Clock::now() + replyTime;
        size = 0;
        sizeKnown = false;
        portOpened = false;
        pasvTried = false;
        listener.Close();
        g_bFtpPassiveMode = true;
        SocketLog("hSocketGetFtpFile() : hSocket_EVENTS_TIMEOUT, url = %s\r\n", safeUrl.c_str());
        break;
      case hSocket_EVENTS_USER_CLOSE:
        attempts = 0;
        SocketLog("hSocketGetFtpFile() : hSocket_EVENTS_USER_CLOSE, url = %s\r\n", safeUrl.c_str());
        break;
      case hSocket_EVENTS_CONNECT_ERROR:
        attempts = 0;
        SocketLog("hSocketGetFtpFile() : hSocket_EVENTS_CONNECT_ERROR, url = %s\r\n", safeUrl.c_str());
        break;
      default:
        break;
    }
  }
  // The record is a local of this function while sk belongs to the caller, so the pointer has to
  // be taken out before returning; a later callback would otherwise read a dead object.
  sk.GetRecvQueue().m_nProgressKind = PROGRESS_NONE;
  sk.GetRecvQueue().m_pProgress = nullptr;
  if (!success) {
    DebugLog(false, "%s error\r\n", safeUrl.c_str());
    // The stop flag outlives the close, so that the caller sees a stop.
    const bool stop = sk.GetRecvQueue().m_bStop;
    sk.Close();
    sk.GetRecvQueue().m_bStop = stop;
  }
  return success;
}
