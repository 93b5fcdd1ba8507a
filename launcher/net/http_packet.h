// The HTTP side of a download: BuildHttpGetRequest writes the GET request bytes, hHttpPacket
// parses a reply's status line and header (status, Content-Length, where the body begins), and
// hChunkDecoder turns a chunked body into its data. Used by the HTTP download.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The GET request for url; start > 0 adds a range request (the downloader passes 0). Null for
// a non-HTTP address or one holding a line break. The text lives until the next call.
const char* BuildHttpGetRequest(const char* url, int start);

class hHttpPacket {
 public:
  // Parses a reply's first bytes (status line and header, possibly followed by body bytes).
  void SetPacketBuf(const char* bytes, int length);

  int GetStatus() const { return m_nStatus; }
  // Content-Length, 0 when not found (see HasContentLength); 64-bit so that a huge value is
  // refused rather than wrapped.
  std::int64_t GetContentLength() const { return m_nContentLength; }
  const char* GetBody() const { return m_pBuf.data() + m_nBodyOffset; }
  int GetBodyLength() const { return m_nBodyLength; }
  bool IsPartial() const { return m_bPartial; }
  // No Content-Length: the body is chunked (its raw chunk stream begins at GetBody).
  bool HasNoLength() const { return m_bNoLength; }
  bool HasError() const { return m_bError; }
  // A Content-Length header was present (also one of 0).
  bool HasContentLength() const { return m_bHasLength; }
  // The header ended inside the block (the empty line was found).
  bool HasHeaderEnd() const { return m_bHeaderEnd; }
  // The header named "Transfer-Encoding: chunked".
  bool IsChunked() const { return m_bChunked; }

 private:
  std::vector<char> m_pBuf = std::vector<char>(1, '\0');
  int m_nStatus = 0;
  std::int64_t m_nContentLength = 0;
  int m_nBodyOffset = 0;
  int m_nBodyLength = 0;
  bool m_bPartial = false;
  bool m_bNoLength = false;
  bool m_bError = false;
  bool m_bHasLength = false;
  bool m_bHeaderEnd = false;
  bool m_bChunked = false;
};

// Decodes a chunked body fed in pieces: hex size line (extensions ignored), data, CRLF, ...
// up to the chunk of size 0. Trailers after it are not read.
class hChunkDecoder {
 public:
  enum Result { MORE, DONE, BAD };
  // Appends the data bytes of bytes[0, length) to out; DONE after the last chunk, BAD for a
  // malformed stream or a chunk that takes the body past maxTotal.
  Result Feed(const char* bytes, int length, std::int64_t maxTotal, std::string& out);
  // Data bytes announced by the chunk-size lines read so far.
  std::int64_t GetAnnounced() const { return m_nAnnounced; }

 private:
  enum State { SIZE_LINE, DATA, DATA_END, FINISHED };
  State m_State = SIZE_LINE;
  std::string m_Line;
  std::int64_t m_nLeft = 0;
  std::int64_t m_nAnnounced = 0;
  int m_nEndSeen = 0;
};
