/*
 * Runs a download as a loop over socket events: a connect sends the request, and read events go to
 * readHeader until the header has ended and to writeBody after that. The lambdas share the
 * attempt, the progress record and the open file by reference, and report back with a Step. A
 * retry reconnects and starts a fresh Attempt, but the file stays open across attempts and is
 * emptied once a new header has been accepted. Success is set in one place, when a Step of DONE
 * arrives.
 */
#include "launcher/net/http_download.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/net/download_list.h"
#include "launcher/net/http_packet.h"
#include "launcher/net/net_settings.h"
#include "launcher/util/launcher_log.h"
#include "launcher/util/text_util.h"

namespace {

// One attempt's state: the header collected so far, then the body as it streams to the file.
struct Attempt {
  bool headerDone = false;
  std::string header;
  bool chunked = false;
  hChunkDecoder chunks;
  // The Content-Length, or for a chunked body the sum of the chunk sizes announced so far, which
  // grows while the body arrives.
  std::int64_t total = 0;
  std::int64_t received = 0;
};

// FAILED ends the whole download, while RETRY uses up one try and reconnects.
enum class Step { MORE, DONE, FAILED, RETRY };

using Clock = std::chrono::steady_clock;

}  // namespace

bool hSocketGetHttpFile(hSocket& sk, const char* url, const char* localFile) {
  const char* built = BuildHttpGetRequest(url, 0);
  const std::string safeUrl = SafeUrlText(url);
  if (built == nullptr) {
    SocketLog("hSocketGetHttpFile() : not an http address, %s\r\n", safeUrl.c_str());
    return false;
  }
  // The builder returns a pointer into a buffer it reuses, so the text is copied before anything
  // else can build a request.
  const std::string request = built;
  const std::string safeRequest = SafeTextForUrl(request, url);
  // The socket is set up before the file is opened for writing, so a failure here leaves an
  // existing local file as it was.
  if (!hSocketReTrySet(sk, url)) return false;
  FILE* file = OpenWithFolders(localFile, "wb");
  if (file == nullptr) {
    SocketLog("hSocketGetHttpFile() : open file %s error, %s\r\n", localFile, safeUrl.c_str());
    return false;
  }
  hHttpProgress progress{};
  progress.nKind = PROGRESS_HTTP;
  std::snprintf(progress.szPath, sizeof progress.szPath, "%s", localFile);
  std::snprintf(progress.szUrl, sizeof progress.szUrl, "%s", url);
  // The receive queue gets a pointer to the local progress record. It is set again after every
  // reconnect and must be cleared before this function returns.
  auto attach = [&] {
    sk.GetRecvQueue().m_nProgressKind = PROGRESS_HTTP;
    sk.GetRecvQueue().m_pProgress = &progress;
  };
  attach();
  Attempt attempt;
  const auto replyTime = std::chrono::milliseconds(g_NetSettings.nReplyTimeoutMs);
  auto headerDeadline = Clock::now() + replyTime;
  // Replaces the attempt as a whole, so no header bytes or chunk state of the old connection reach
  // the new one. Counting the try is left to the caller.
  auto retry = [&] {
    hSocketReTrySet(sk, url);
    attach();
    attempt = Attempt{};
    progress.nTotal = progress.nReceived = 0;
    headerDeadline = Clock::now() + replyTime;
  };

  // Writes body bytes (decoding chunks) and says whether the file is complete.
  auto writeBody = [&](const char* bytes, int n) -> Step {
    std::string decoded;
    const char* data = bytes;
    int count = n;
    hChunkDecoder::Result chunkResult = hChunkDecoder::MORE;
    if (attempt.chunked) {
      chunkResult = attempt.chunks.Feed(bytes, n, g_NetSettings.nMaxFileSize, decoded);
      if (chunkResult == hChunkDecoder::BAD) {
        SocketLog("hSocketGetHttpFile() : bad chunked body, %s\r\n", safeUrl.c_str());
        return Step::FAILED;
      }
      data = decoded.data();
      count = static_cast<int>(decoded.size());
      attempt.total = attempt.chunks.GetAnnounced();
      progress.nTotal = ProgressBytes(attempt.total);
    }
    // A block may hold nothing but chunk framing; then count is 0 and there is nothing to write.
    if (count > 0 && std::fwrite(data, 1, static_cast<size_t>(count), file) != static_cast<size_t>(count)) {
      SocketLog("hSocketGetHttpFile() : write file %s error, %s\r\n", localFile, safeUrl.c_str());
      return Step::FAILED;
    }
    attempt.received += count;
    progress.nReceived = ProgressBytes(attempt.received);
    // A chunked body ends when the decoder has seen the last chunk. Comparing the byte counts
    // would end it too early, since they are equal after each complete chunk.
    if (attempt.chunked) return chunkResult == hChunkDecoder::DONE ? Step::DONE : Step::MORE;
    // With a total of 1000, blocks of 600 and 400 bytes finish the file; 600 and 500 make 1100 and
    // fail it.
    if (attempt.received == attempt.total) return Step::DONE;
    if (attempt.received > attempt.total) {
      SocketLog("hSocketGetHttpFile() error : hSocket_EVENTS_READ, recv size %d > file size %d : \r\n",
                ProgressBytes(attempt.received), ProgressBytes(attempt.total));
      return Step::FAILED;
    }
    return Step::MORE;
  };

  // The first bytes of an attempt: collects the header, then starts the body.
  auto readHeader = [&](const char* bytes, int n) -> Step {
    // The header may be cut anywhere between two blocks, so the collected bytes are parsed again
    // from the start each time.
    attempt.header.append(bytes, static_cast<size_t>(n));
    hHttpPacket packet;
    packet.SetPacketBuf(attempt.header.data(), static_cast<int>(attempt.header.size()));
    // Header lines have a bounded length: a server that never ends its line is refused.
    const size_t bodyBytes = packet.HasHeaderEnd() ? static_cast<size_t>(packet.GetBodyLength()) : 0;
    const auto lineLimit = static_cast<size_t>(g_NetSettings.nMaxReplyLineBytes);
    if (HasLineLongerThan(attempt.header.data(), attempt.header.size() - bodyBytes, lineLimit)) {
      SocketLog("hSocketGetHttpFile() : reply header line too long, %s\r\n", safeUrl.c_str());
      return Step::FAILED;
    }
    // Tested before the header is known to be complete: an error status such as 404 fails the
    // download as soon as its status line can be read.
    if (packet.HasError()) {
      SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_READ, Get File Size error! \r\n");
      SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_READ, Http Send code : \r\n");
      SocketLog("%s\r\n", safeRequest.c_str());
      SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_READ, Http error code : %d\r\n", packet.GetStatus());
      return Step::FAILED;
    }
    if (!packet.HasHeaderEnd()) {
      if (attempt.header.size() <= static_cast<size_t>(g_NetSettings.nMaxHttpHeaderBytes)) return Step::MORE;
      SocketLog("hSocketGetHttpFile() : reply header too long, %s\r\n", safeUrl.c_str());
      return Step::FAILED;
    }
    attempt.headerDone = true;
    attempt.chunked = packet.IsChunked();
    if (!packet.HasContentLength() && !attempt.chunked) {
      // Neither a length nor chunks: the size cannot be known, so this attempt is lost.
      SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_READ, Get File Size error! \r\n");
      return Step::RETRY;
    }
    // This is 0 for a chunked reply; writeBody raises the total as chunk sizes become known.
    attempt.total = packet.GetContentLength();
    if (attempt.total < 0 || attempt.total > g_NetSettings.nMaxFileSize) {
      SocketLog("hSocketGetHttpFile() : file size %lld refused (limit %lld), %s\r\n",
                static_cast<long long>(attempt.total), static_cast<long long>(g_NetSettings.nMaxFileSize),
                safeUrl.c_str());
      return Step::FAILED;
    }
    progress.nTotal = ProgressBytes(attempt.total);
    // Each attempt writes the file from its start.
    std::rewind(file);
    // Rewinding first flushes what stdio still holds, so the cut removes those bytes too. Without
    // the cut, a shorter second reply would keep the tail of the first one.
    if (::ftruncate(fileno(file), 0) != 0) return Step::FAILED;
    attempt.received = 0;
    progress.nReceived = 0;
    // The block that completed the header may already hold the start of the body.
    const Step step = writeBody(packet.GetBody(), packet.GetBodyLength());
    // An empty body (Content-Length: 0) is complete at once.
    if (step == Step::MORE && !attempt.chunked && attempt.total == 0) return Step::DONE;
    return step;
  };

  std::vector<char> block;
  bool result = false;
  bool finished = false;
  // Tries go down on a failed send, a timeout or a lost attempt, not on each event, so a long body
  // may take any number of reads.
  for (int tries = g_NetSettings.nHttpTries; tries > 0 && !finished;) {
    int event = sk.WaitEvent();
    // A server that keeps sending its header without ending it is treated as a silent one.
    if (event == hSocket_EVENTS_READ && !attempt.headerDone && Clock::now() > headerDeadline) {
      SocketLog("hSocketGetHttpFile() : no reply header in time, %s\r\n", safeUrl.c_str());
      // Changing the event sends this case through the timeout branch below, with its retry and
      // its count.
      event = hSocket_EVENTS_TIMEOUT;
    }
    switch (event) {
      case hSocket_EVENTS_ERROR:
        SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_ERROR ~ %s\r\n", safeUrl.c_str());
        finished = true;
        break;
      case hSocket_EVENTS_CONNECT:
        sk.GetSendQueue().AddBuffer(static_cast<int>(request.size()), request.data());
        if (!sk.Send(g_NetSettings.nSendMaxBytes)) {
          SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_CONNECT error, %s\r\n", safeUrl.c_str());
          SocketLog("hSocketGetHttpFile() : Send Code : \r\n%s\r\n", safeRequest.c_str());
          retry();
          --tries;
        }
        break;
      case hSocket_EVENTS_CLOSE:
        SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_CLOSE ~ %s\r\n", safeUrl.c_str());
        // Closing before the body is complete ends the download without another try; result is
        // still false here.
        finished = true;
        break;
      case hSocket_EVENTS_READ: {
        sk.Recv(g_NetSettings.nRecvLimitMs);
        hBufStream& queue = sk.GetRecvQueue();
        const int n = queue.GetSize();
        block.resize(static_cast<size_t>(n));
        queue.GetBuffer(n, block.data());
        // The queue is emptied at each read, so the next one starts with new bytes.
        queue.DelBuffer(n);
        const Step step = attempt.headerDone ? writeBody(block.data(), n) : readHeader(block.data(), n);
        if (step == Step::DONE) {
          result = true;
          finished = true;
        } else if (step == Step::FAILED) {
          finished = true;
        } else if (step == Step::RETRY) {
          retry();
          --tries;
        }
        break;
      }
      case hSocket_EVENTS_TIMEOUT:
        SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_TIMEOUT ~ %s\r\n", safeUrl.c_str());
        retry();
        --tries;
        break;
      case hSocket_EVENTS_USER_CLOSE:
        SocketLog("hSocketGetHttpFile() : hSocket_EVENTS_USER_CLOSE ~ %s\r\n", safeUrl.c_str());
        finished = true;
        break;
      default:
        break;
    }
  }
  // progress is about to go out of scope, so the queue must stop pointing at it.
  sk.GetRecvQueue().m_nProgressKind = PROGRESS_NONE;
  sk.GetRecvQueue().m_pProgress = nullptr;
  // Closing writes out the last buffered bytes. An error there means the file is incomplete, even
  // if the whole body was received.
  if (std::fclose(file) != 0) result = false;
  return result;
}
