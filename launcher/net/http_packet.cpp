/*
 * Covers both directions of an HTTP exchange: building the GET text, reading the reply header, and
 * unpacking a chunked body. hHttpPacket is stateless between calls and can be given a growing
 * header again and again; an incomplete one returns without the error flag and without the
 * header-end flag, so a caller can tell "not yet" from "bad". hChunkDecoder works the other way,
 * keeping its place in members so that each piece of the stream is fed exactly once.
 */
#include "launcher/net/http_packet.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "launcher/util/cls_url.h"
#include "launcher/util/launcher_log.h"

namespace {

// Finds needle in [begin, end) (the bytes may hold zeros); null when absent.
const char* Find(const char* begin, const char* end, const char* needle, bool ignoreCase = false) {
  const size_t n = std::strlen(needle);
  // Comparing the remaining length first keeps the comparison inside the range, also when the
  // needle is longer than the text.
  for (const char* p = begin; end - p >= static_cast<std::ptrdiff_t>(n); ++p) {
    if (ignoreCase ? strncasecmp(p, needle, n) == 0 : std::memcmp(p, needle, n) == 0) return p;
  }
  return nullptr;
}

const char* FindChar(const char* begin, const char* end, char c) {
  return static_cast<const char*>(std::memchr(begin, c, static_cast<size_t>(end - begin)));
}

// Finds the header field name (with its ":") at the start of a header line in [begin, end),
// ignoring case; a longer name that merely ends in it ("X-Content-Length:") is not the field.
const char* FindField(const char* begin, const char* end, const char* name) {
  for (const char* p = begin; (p = Find(p, end, name, true)) != nullptr; ++p) {
    // The match must follow a line feed, so a field at the very start is not found; that place
    // belongs to the status line.
    if (p > begin && p[-1] == '\n') return p;
  }
  return nullptr;
}

}  // namespace

const char* BuildHttpGetRequest(const char* url, int start) {
  static std::string request;
  if (url == nullptr || IsFtpUrl(url)) return nullptr;
  // A line break in the address would add lines of its own to the request.
  if (std::strpbrk(url, "\r\n") != nullptr) return nullptr;
  hClsUrl parts(url);
  if (!parts.IsHttp()) return nullptr;
  std::string path = parts.GetPath() ? parts.GetPath() : "/";
  std::string escaped;
  // Blanks would split the request line, so "/a b.zip" is sent as "/a%20b.zip". Other characters
  // pass unchanged.
  for (char c : path) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
  std::string whole = url;
  const size_t lastSeparator = whole.find_last_of("/\\");
  // The referer is the address up to and including its last separator, which is the folder of the
  // requested file.
  const std::string referer = lastSeparator == std::string::npos ? whole : whole.substr(0, lastSeparator + 1);
  request = "GET " + escaped + " HTTP/1.1\r\n";
  request += "Host: " + std::string(parts.GetHost() ? parts.GetHost() : "");
  request += "\r\nReferer: " + referer;
  request += "\r\nAccept: */*";
  request += "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)";
  if (start != 0) request += "\r\nRange: bytes=" + std::to_string(start) + "-";
  request += "\r\nPragma: no-cache";
  request += "\r\nCache-Control: no-cache";
  request += "\r\nConnection: close\r\n\r\n";
  return request.c_str();
}

void hHttpPacket::SetPacketBuf(const char* bytes, int length) {
  if (bytes == nullptr || length < 0) length = 0;
  m_pBuf.assign(bytes, bytes + length);
  m_pBuf.push_back('\0');
  m_nStatus = 0;
  m_nContentLength = 0;
  m_nBodyOffset = 0;
  // Until the header end is found the whole block counts as body, so GetBody and GetBodyLength
  // have meaning only once HasHeaderEnd is true.
  m_nBodyLength = length;
  m_bPartial = m_bNoLength = m_bError = m_bHasLength = m_bHeaderEnd = m_bChunked = false;

  const char* text = m_pBuf.data();
  const char* end = text + length;
  if (!Find(text, end, "HTTP/1.1 ") && !Find(text, end, "HTTP/1.0 ")) return;
  const char* blank = FindChar(text, end, ' ');
  // The blank and three digits must be there. "HTTP/1.1 20" returns as incomplete and not as an
  // error.
  if (blank == nullptr || end - blank < 4) return;
  for (int i = 1; i <= 3; ++i) {
    if (blank[i] < '0' || blank[i] > '9') {
      m_bError = true;
      return;
    }
    m_nStatus = m_nStatus * 10 + (blank[i] - '0');
  }
  if (m_nStatus == 400 || m_nStatus == 403 || m_nStatus == 404) {
    m_bError = true;
    return;
  }
  if (m_nStatus == 206) {
    m_bPartial = true;
  } else if (m_nStatus != 200) {
    m_bError = true;
    SocketLog("hHttpPacket::SetPacketBuf() error! : Msg No Define.\r\n%d\r\n", m_nStatus);
    return;
  }

  // The header ends at the first line feed followed by carriage return and line feed.
  const char* headerEnd = Find(text, end, "\n\r\n");
  // Keeps the field search out of the body, where file data could contain the same words.
  const char* headerLimit = headerEnd ? headerEnd : end;
  // Header names compare without regard to case, as HTTP has them.
  const char* lengthField = FindField(text, headerLimit, "Content-Length:");
  if (lengthField != nullptr) {
    // Searches up to end because the line feed of the last header line is the one at headerEnd,
    // just outside headerLimit.
    const char* lineEnd = FindChar(lengthField, end, '\n');
    const char* valueBlank = FindChar(lengthField, lineEnd ? lineEnd : end, ' ');
    if (lineEnd == nullptr) {
      // The line is not complete yet; the caller collects more of the header.
      if (headerEnd == nullptr) return;
      m_bError = true;
      SocketLog("hHttpPacket::SetPacketBuf() : Get File Length error!\r\n");
      return;
    }
    // 15 is the length of "Content-Length:", for a line that has no blank after the colon.
    const char* digits = valueBlank ? valueBlank : lengthField + 15;
    while (digits < lineEnd && *digits == ' ') ++digits;
    std::int64_t value = 0;
    int count = 0;
    for (; digits < lineEnd && *digits >= '0' && *digits <= '9'; ++digits, ++count) {
      // A 19th digit stops the loop before the line end, which the check below turns into an
      // error, so value cannot overflow.
      if (count >= 18) break;
      value = value * 10 + (*digits - '0');
    }
    while (digits < lineEnd && (*digits == ' ' || *digits == '\r')) ++digits;
    // Something other than blanks and a carriage return after the number, as in "12ab", refuses
    // the whole reply.
    if (count == 0 || digits != lineEnd) {
      m_bError = true;
      SocketLog("hHttpPacket::SetPacketBuf() : Get File Length error!\r\n");
      return;
    }
    m_nContentLength = value;
    m_bHasLength = true;
  }
  // The length may already be set here although the header is still open.
  if (headerEnd == nullptr) return;
  m_bHeaderEnd = true;
  const char* body = headerEnd + 3;
  if (!m_bHasLength) {
    m_bNoLength = true;
    const char* encoding = FindField(text, headerEnd, "Transfer-Encoding:");
    if (encoding != nullptr) {
      // The range is one longer than the header because headerEnd itself is the line feed that
      // closes the last field.
      const char* lineEnd = FindChar(encoding, headerEnd + 1, '\n');
      m_bChunked = lineEnd && Find(encoding, lineEnd, "chunked", true) != nullptr;
    }
  }
  m_nBodyOffset = static_cast<int>(body - text);
  // With headerEnd at 200 in a block of 300 bytes, the body starts at 203 and 97 bytes of it are
  // present.
  m_nBodyLength = length - m_nBodyOffset;
}

hChunkDecoder::Result hChunkDecoder::Feed(const char* bytes, int length, std::int64_t maxTotal, std::string& out) {
  const char* p = bytes;
  const char* end = bytes + std::max(0, length);
  while (p < end) {
    switch (m_State) {
      case FINISHED:
        // Bytes after the last chunk are ignored.
        return DONE;
      case SIZE_LINE: {
        const char* feed = FindChar(p, end, '\n');
        // A size line cut between two calls is gathered in m_Line; the length limit stops one that
        // never ends.
        m_Line.append(p, feed ? feed : end);
        if (m_Line.size() > 1024) return BAD;
        if (feed == nullptr) return MORE;
        p = feed + 1;
        std::int64_t size = 0;
        size_t i = 0;
        for (; i < m_Line.size(); ++i) {
          const char c = m_Line[i];
          int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
          if (digit < 0) break;
          // Checked before multiplying, so size stays far below the 64-bit limit. "1A;x" reads as
          // 1, then 1 * 16 + 10 = 26, and stops at the semicolon.
          if (size > (std::int64_t{1} << 40)) return BAD;
          size = size * 16 + digit;
        }
        if (i == 0 || (i < m_Line.size() && m_Line[i] != ';' && m_Line[i] != '\r' && m_Line[i] != ' ')) return BAD;
        m_Line.clear();
        if (size == 0) {
          m_State = FINISHED;
          return DONE;
        }
        m_nAnnounced += size;
        // Tested when a chunk is announced, before its data is accepted.
        if (m_nAnnounced > maxTotal) return BAD;
        m_nLeft = size;
        m_State = DATA;
        break;
      }
      case DATA: {
        // With 10 bytes left in the chunk and 4 in the block, 4 are taken and the state stays DATA
        // with 6 to go.
        const std::int64_t take = std::min<std::int64_t>(m_nLeft, end - p);
        out.append(p, static_cast<size_t>(take));
        p += take;
        m_nLeft -= take;
        if (m_nLeft == 0) {
          m_State = DATA_END;
          m_nEndSeen = 0;
        }
        break;
      }
      case DATA_END:
        // Each chunk's data ends with CRLF.
        if (*p == '\r' && m_nEndSeen == 0) {
          m_nEndSeen = 1;
        } else if (*p == '\n') {
          m_State = SIZE_LINE;
        } else {
          return BAD;
        }
        ++p;
        break;
    }
  }
  return m_State == FINISHED ? DONE : MORE;
}
