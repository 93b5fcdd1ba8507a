// Chunk headers, the bounded payload cursor, the payload builder and the contained-path rule.
#include "engine/core/ks_chunk_io.h"

#include <cstring>

#include "engine/core/ks_world.h"
#include "platform/win32/win_path.h"

// Reads and writes files as a run of chunks, each a 12-byte header followed by its payload. A
// reader takes the header, then either loads the payload or seeks over it, and both first compare
// the announced size with what the stream still holds. Loaded bytes go through a cursor whose
// first failure sticks, so one Ok() after the last field covers them all. Writers collect the
// payload in memory because the header, which comes first, needs the final size.
long KSStreamRemaining(FILE* file) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file);
  std::fseek(file, here, SEEK_SET);
  return end > here ? end - here : 0;
}

bool KSReadChunkHeader(FILE* file, KsChunkHeader* header) {
  BYTE raw[12];
  if (!file || std::fread(raw, 1, sizeof raw, file) != sizeof raw) return false;
  KsChunkCursor cursor(raw, 12);
  header->Type = cursor.U32();
  header->Index = cursor.U32();
  header->Size = cursor.U32();
  return true;
}

bool KSReadChunkPayload(FILE* file, const KsChunkHeader& header, std::vector<BYTE>* payload) {
  // Tested before the resize, so a damaged size field cannot ask for up to 4 GB. The wider type
  // keeps sizes from 0x80000000 up from turning negative.
  if (static_cast<long long>(header.Size) > KSStreamRemaining(file)) return false;
  payload->resize(header.Size);
  return header.Size == 0 || std::fread(payload->data(), 1, header.Size, file) == header.Size;
}

bool KSSkipChunkPayload(FILE* file, const KsChunkHeader& header) {
  if (header.Size == 0) return true;
  if (static_cast<long long>(header.Size) > KSStreamRemaining(file)) return false;
  return std::fseek(file, static_cast<long>(header.Size), SEEK_CUR) == 0;
}

void KSWriteChunkHeader(FILE* file, DWORD type, DWORD index, DWORD size) {
  const DWORD words[3] = {type, index, size};
  BYTE raw[12];
  for (int w = 0; w < 3; ++w)
    for (int i = 0; i < 4; ++i) raw[w * 4 + i] = static_cast<BYTE>(words[w] >> (8 * i));
  std::fwrite(raw, 1, sizeof raw, file);
}

const BYTE* KsChunkCursor::Take(long long n) {
  // Compares with the bytes left instead of adding n to the offset, which could overflow. With
  // size 10 and offset 8, Take(4) fails, and so does a later Take(2) that would have fitted.
  if (!m_bOk || n < 0 || n > m_nSize - m_nOffset) {
    m_bOk = false;
    return nullptr;
  }
  const BYTE* p = m_pData + m_nOffset;
  m_nOffset += static_cast<int>(n);
  return p;
}

DWORD KsChunkCursor::U32() {
  const BYTE* p = Take(4);
  if (!p) return 0;
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

float KsChunkCursor::F32() {
  const DWORD v = U32();
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

WORD KsChunkCursor::U16() {
  const BYTE* p = Take(2);
  return p ? static_cast<WORD>(p[0] | p[1] << 8) : 0;
}

bool KsChunkCursor::Floats(float* out, long long n) {
  // The byte count is formed as long long and Take refuses a negative one, so out stays untouched
  // on failure.
  const BYTE* p = Take(n * 4);
  if (!p) return false;
  for (long long i = 0; i < n; ++i) {
    const DWORD v = static_cast<DWORD>(p[4 * i]) | static_cast<DWORD>(p[4 * i + 1]) << 8 |
                    static_cast<DWORD>(p[4 * i + 2]) << 16 | static_cast<DWORD>(p[4 * i + 3]) << 24;
    std::memcpy(out + i, &v, 4);
  }
  return true;
}

bool KsChunkCursor::Name(char (&out)[256], const char* empty) {
  const DWORD length = U32();
  // Bounded by the array before any byte is taken: 256 is the longest that fits, terminator
  // included.
  const BYTE* p = length <= sizeof out ? Take(length) : nullptr;
  if (!p) {
    m_bOk = false;
    out[0] = 0;
    return false;
  }
  if (length == 0) {
    std::snprintf(out, sizeof out, "%s", empty ? empty : "");
    return true;
  }
  std::memcpy(out, p, length);
  out[length - 1] = 0;  // the stored terminator, whatever the file holds there
  return true;
}

void KsChunkWriter::U32(DWORD v) {
  for (int i = 0; i < 4; ++i) m_Bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void KsChunkWriter::F32(float f) {
  DWORD v;
  std::memcpy(&v, &f, 4);
  U32(v);
}

void KsChunkWriter::U16(WORD v) {
  m_Bytes.push_back(static_cast<BYTE>(v));
  m_Bytes.push_back(static_cast<BYTE>(v >> 8));
}

void KsChunkWriter::Bytes(const void* data, size_t n) {
  const auto* p = static_cast<const BYTE*>(data);
  m_Bytes.insert(m_Bytes.end(), p, p + n);
}

void KsChunkWriter::Name(const char* text) {
  const size_t n = std::strlen(text) + 1;
  U32(static_cast<DWORD>(n));
  Bytes(text, n);
}

void KsChunkWriter::Write(FILE* file, DWORD type, DWORD index) const {
  KSWriteChunkHeader(file, type, index, static_cast<DWORD>(m_Bytes.size()));
  if (!m_Bytes.empty()) std::fwrite(m_Bytes.data(), 1, m_Bytes.size(), file);
}

bool KSIsContainedPath(const char* path) {
  if (!path) return false;
  if (path[0] == '\\' || path[0] == '/') return false;
  // Setting bit 0x20 folds the letter to lower case, so C: and c: are both refused.
  if (((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':') return false;
  int depth = 0;
  const char* p = path;
  while (*p) {
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    const size_t n = static_cast<size_t>(end - p);
    if (n == 2 && p[0] == '.' && p[1] == '.') {
      // Depth may return to 0 but not fall below it: a\..\b goes 1, 0, 1 and is accepted,
      // a\..\..\b goes 1, 0, -1 and is refused at once.
      if (--depth < 0) return false;
    } else if (n > 0 && !(n == 1 && p[0] == '.')) {
      // Empty parts from doubled separators and single dots add no depth, or they would pay for a
      // later climb.
      ++depth;
    }
    p = *end ? end + 1 : end;
  }
  return true;
}

FILE* KSCreateModelFile(const KsWorld* world, const char* name) {
  char path[KS_PATH_LENGTH];
  if (!std::strchr(name, '\\') && world) std::snprintf(path, sizeof path, "%s\\%s", world->GetModelPath(), name);
  else std::snprintf(path, sizeof path, "%s", name);
  return Win32Fopen(path, "wb");
}
