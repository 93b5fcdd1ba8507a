/*
 * Serves a byte range of an open archive, or a text held in memory, as an ordinary FILE through
 * fopencookie. Each stream owns a heap cookie with its own position, which the read and seek
 * callbacks move. The close callback, reached through fclose, frees the cookie, so a caller
 * handles these streams like any other FILE.
 */
#include "base/file/member_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct MemberCookie {
  FILE* pArchive;
  off64_t nStart;
  off64_t nSize;
  off64_t nPos;
};

struct TextCookie {
  std::string text;
  off64_t nPos;
};

// The new position for a seek inside [0, size], or -1.
off64_t SeekTarget(off64_t pos, off64_t size, off64_t offset, int whence) {
  off64_t target = offset;
  if (whence == SEEK_CUR) target = pos + offset;
  else if (whence == SEEK_END) target = size + offset;
  else if (whence != SEEK_SET) return -1;
  // A target equal to size is allowed and the next read gives 0 bytes. With size 100 and pos 90,
  // an offset of 20 from SEEK_CUR gives 110 and is refused.
  return target < 0 || target > size ? -1 : target;
}

ssize_t MemberRead(void* cookie, char* buffer, size_t count) {
  auto* c = static_cast<MemberCookie*>(cookie);
  const off64_t left = c->nSize - c->nPos;
  if (left <= 0) return 0;
  if (static_cast<off64_t>(count) > left) count = static_cast<size_t>(left);
  // pread takes an absolute offset, so neither the archive's file position nor its stdio buffer
  // matters here.
  const ssize_t got = pread(fileno(c->pArchive), buffer, count, c->nStart + c->nPos);
  if (got > 0) c->nPos += got;
  return got;
}

int MemberSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<MemberCookie*>(cookie);
  const off64_t target = SeekTarget(c->nPos, c->nSize, *offset, whence);
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  c->nPos = *offset = target;
  return 0;
}

int MemberClose(void* cookie) {
  auto* c = static_cast<MemberCookie*>(cookie);
  // The member stream owns the archive stream, so closing one closes both.
  const int result = std::fclose(c->pArchive);
  delete c;
  return result;
}

ssize_t TextRead(void* cookie, char* buffer, size_t count) {
  auto* c = static_cast<TextCookie*>(cookie);
  const off64_t left = static_cast<off64_t>(c->text.size()) - c->nPos;
  if (left <= 0) return 0;
  if (static_cast<off64_t>(count) > left) count = static_cast<size_t>(left);
  std::memcpy(buffer, c->text.data() + c->nPos, count);
  c->nPos += static_cast<off64_t>(count);
  return static_cast<ssize_t>(count);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
  auto* c = static_cast<TextCookie*>(cookie);
  const off64_t target = SeekTarget(c->nPos, static_cast<off64_t>(c->text.size()), *offset, whence);
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  c->nPos = *offset = target;
  return 0;
}

int TextClose(void* cookie) {
  delete static_cast<TextCookie*>(cookie);
  return 0;
}

}  // namespace

FILE* OpenMemberStream(FILE* archive, DWORD start, DWORD size) {
  if (!archive) return nullptr;
  auto* cookie = new MemberCookie{archive, start, size, 0};
  FILE* stream = fopencookie(cookie, "rb", cookie_io_functions_t{MemberRead, nullptr, MemberSeek, MemberClose});
  if (!stream) {
    // MemberClose never runs for a stream that was not created, so the archive and the cookie are
    // released by hand.
    std::fclose(archive);
    delete cookie;
  }
  return stream;
}

FILE* OpenTextModeStream(FILE* source) {
  if (!source) return nullptr;
  std::string raw;
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, source)) > 0;) raw.append(buffer, got);
  std::fclose(source);
  auto* cookie = new TextCookie{{}, 0};
  cookie->text.reserve(raw.size());
  // Converting up front makes seek offsets count converted bytes: "a\r\nb" shrinks from 4 to 3. A
  // lone '\r' stays, also as the last byte.
  for (size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) cookie->text.push_back(raw[i]);
  FILE* stream = fopencookie(cookie, "rb", cookie_io_functions_t{TextRead, nullptr, TextSeek, TextClose});
  if (!stream) delete cookie;
  return stream;
}
