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

// One entry of the save summary's party preview (the save menu shows it for the slot).
struct SavePartyPreviewStruct {
  std::int32_t nManId;  // a fighting party role's man id, else 0
  char szName[20];      // Big5, NUL-terminated
  std::int32_t nLevel;
  std::int32_t nHP;
  std::int32_t nMP;
  std::int32_t nMaxHP;
  std::int32_t nMaxMP;
};
static_assert(sizeof(SavePartyPreviewStruct) == 44, "preview entry is 44 bytes");
constexpr int kSavePreviewCount = 9;

// The summary's party fields: the current team's money and the preview of the team.
struct SaveSummaryPartyStruct {
  std::int32_t nMoney;
  std::int32_t nPreviewCount;
  SavePartyPreviewStruct Preview[kSavePreviewCount];
};

struct SaveFileDataStruct {
  FILE* pFile = nullptr;
  BYTE Header[kSaveHeaderSize] = {};  // word 84: running byte count of the file
  SaveSummaryPartyStruct Summary = {};  // filled by the party's section writer
};

DWORD GetSaveLength(const SaveFileDataStruct* pSave);
void AddSaveLength(SaveFileDataStruct* pSave, DWORD dwBytes);
// Writes the words little-endian at the file position; 1 when every byte was written. The
// running length is the caller's to raise (sections raise it in their own steps).
int SaveWriteInts(SaveFileDataStruct* pSave, const std::int32_t* pValues, std::size_t nCount);
// Writes the words and raises the running length by them; 1 when every byte was written.
int SaveWriteCounted(SaveFileDataStruct* pSave, const std::int32_t* pValues, std::size_t nCount);
int SaveWriteCountedBytes(SaveFileDataStruct* pSave, const void* pBytes, std::size_t nSize);

// A read position in a save file held whole in memory, and the end of that file.
struct SaveReadCursor {
  const BYTE* pPos = nullptr;
  const BYTE* pEnd = nullptr;
};

// Bytes left after the position (0 for an empty cursor).
std::size_t SaveBytesLeft(const SaveReadCursor* pCursor);
// Reads one little-endian word and advances; 0 (cursor unchanged) when fewer than 4 bytes are left.
int SaveReadInt(SaveReadCursor* pCursor, std::int32_t* pValue);
