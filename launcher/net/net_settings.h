// Settings of the launcher's network client: every wait, retry count, size limit and port that
// the socket, the FTP and HTTP downloads and the download list use, with their usual values,
// One process-wide instance; tests shorten the waits.
// Also the log-safe form of an address (its password replaced by "***").
#pragma once

#include <cstdint>
#include <string>

struct hNetSettings {
  // hSocket::WaitEvent gives up after this long without a network event.
  int nWaitTimeoutMs = 120000;
  // Longest wait between two calls of the user-close callback while a socket waits.
  int nCallbackPassMs = 100;
  // How long hSocket::Recv waits for bytes when none are there yet.
  int nRecvLimitMs = 5000;
  // Bytes read by one receive call.
  int nRecvBlockBytes = 262144;
  // Bytes handed to one send call of the HTTP request.
  int nSendMaxBytes = 50000;
  // Attempts of one FTP exchange, of one HTTP download, and waits of one data connection.
  int nFtpTries = 3;
  int nHttpTries = 3;
  int nDataTries = 3;
  // Attempts of one item of the download list.
  int nListAttempts = 100;
  // Random ports tried for an active-mode data connection, from nPortBase upward.
  int nPortBindTries = 2;
  int nPortBase = 5000;
  int nPortSpan = 10000;
  // The port of every HTTP server (addresses carry no port for HTTP).
  int nHttpPort = 80;
  // Largest file a server may announce (SIZE, Content-Length, the sum of chunks).
  std::int64_t nMaxFileSize = 1073741824;
  // Largest HTTP reply header that is collected before the body begins.
  int nMaxHttpHeaderBytes = 65536;
  // Longest FTP reply line or HTTP header line; a server that sends more without a line end
  // is refused.
  int nMaxReplyLineBytes = 4096;
  // Time from an FTP command (or the connection) to its answer, and from an HTTP request to
  // the end of its reply header. A server that keeps sending without answering runs into it
  // as a silent one runs into nWaitTimeoutMs.
  int nReplyTimeoutMs = 60000;
};

extern hNetSettings g_NetSettings;

// Puts every setting back to its usual value.
void ResetNetSettings();

// The address with the password between "user:" and "@" replaced by "***", for logs.
std::string SafeUrlText(const char* url);

// text with every "user:password@" of url's credentials written as "user:***@", for logs of
// texts that carry the address (such as an HTTP request).
std::string SafeTextForUrl(const std::string& text, const char* url);
