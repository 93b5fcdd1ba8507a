// The chunk framing shared by the binary model, character and scene files: 12-byte headers
// {type, index, payload size}, a bounded cursor over one chunk's payload, a little-endian
// payload builder, and the path rule for file names that data files carry.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

struct KsChunkHeader {
  DWORD Type;
  DWORD Index;
  DWORD Size;
};

// Bytes left in the stream from its position to its end (a pack member ends at its own end).
long KSStreamRemaining(FILE* file);
// The next header, or false at the end of the stream (a short header is the end too).
bool KSReadChunkHeader(FILE* file, KsChunkHeader* header);
// The payload into the buffer; false when the stream holds fewer bytes than announced.
bool KSReadChunkPayload(FILE* file, const KsChunkHeader& header, std::vector<BYTE>* payload);
// Seeks over the payload; false when it runs past the stream's end.
bool KSSkipChunkPayload(FILE* file, const KsChunkHeader& header);
void KSWriteChunkHeader(FILE* file, DWORD type, DWORD index, DWORD size);

// Reads fields of one payload in order; every read past the payload fails and leaves the
// cursor failed, so a chunk can be read field by field and refused once at the end.
class KsChunkCursor {
 public:
  KsChunkCursor(const BYTE* data, int size) : m_pData(data), m_nSize(size) {}
  explicit KsChunkCursor(const std::vector<BYTE>& payload)
      : m_pData(payload.data()), m_nSize(static_cast<int>(payload.size())) {}
  // n bytes (n >= 0), or null.
  const BYTE* Take(long long n);
  DWORD U32();
  int I32() { return static_cast<int>(U32()); }
  float F32();
  WORD U16();
  // n floats into out.
  bool Floats(float* out, long long n);
  // A name field: u32 length with the terminator, then the bytes. Length 0 gives `empty`
  // (null: "" and true); a length above 256 (a name over 255 characters) fails.
  bool Name(char (&out)[256], const char* empty = nullptr);
  bool Ok() const { return m_bOk; }
  int Left() const { return m_bOk ? m_nSize - m_nOffset : 0; }

 private:
  const BYTE* m_pData;
  int m_nSize;
  int m_nOffset = 0;
  bool m_bOk = true;
};

// A little-endian payload built in memory, then written with its header.
class KsChunkWriter {
 public:
  void U32(DWORD v);
  void F32(float f);
  void U16(WORD v);
  void Bytes(const void* data, size_t n);
  // u32 length with the terminator, then the text and its zero.
  void Name(const char* text);
  void Write(FILE* file, DWORD type, DWORD index) const;
  size_t Size() const { return m_Bytes.size(); }

 private:
  std::vector<BYTE> m_Bytes;
};

// True for a path that stays inside the game folder: not absolute, no drive letter, and no
// ".." component that climbs above the folder it starts in. "\" and "/" both separate.
bool KSIsContainedPath(const char* path);

class KsWorld;
// Creates the file a model or character is written to: a name without a folder goes to the
// world's model folder (when there is a world); null when it cannot be created.
FILE* KSCreateModelFile(const KsWorld* world, const char* name);
