// The save writer's record and the save reader's cursor that every save section of the game
// data uses. Writers append little-endian words to the open file and raise the header's
// running length (word 84 of the 88-byte header) by every byte written, so that it always
// equals the file position. Readers take a bounded cursor into the save held in memory: a
// section never reads past the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/win32/win_types.h"

constexpr int kSaveHeaderSize = 88;
constexpr int kSaveHeaderLengthOffset = 84;

struct SaveFileDataStruct {
  FILE* pFile = nullptr;
  BYTE Header[kSaveHeaderSize] = {};  // word 84: running byte count of the file
};

DWORD GetSaveLength(const SaveFileDataStruct* pSave);
void AddSaveLength(SaveFileDataStruct* pSave, DWORD dwBytes);
// Writes the words little-endian at the file position; 1 when every byte was written. The
// running length is the caller's to raise (sections raise it in their own steps).
int SaveWriteInts(SaveFileDataStruct* pSave, const std::int32_t* pValues, std::size_t nCount);

// A read position in a save file held whole in memory, and the end of that file.
struct SaveReadCursor {
  const BYTE* pPos = nullptr;
  const BYTE* pEnd = nullptr;
};

// Bytes left after the position (0 for an empty cursor).
std::size_t SaveBytesLeft(const SaveReadCursor* pCursor);
// Reads one little-endian word and advances; 0 (cursor unchanged) when fewer than 4 bytes are left.
int SaveReadInt(SaveReadCursor* pCursor, std::int32_t* pValue);
