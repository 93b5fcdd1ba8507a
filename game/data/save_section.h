// The save writer's record and the save reader's cursor that every save section uses. Writers
// append little-endian words to the open file and raise the header's running length by every
// byte written, so that it always equals the file position; the map and role writers also fill
// their fields of the summary that the slot list shows. Readers take a bounded cursor into the
// save held in memory: a section never reads past the end of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
// The 88 bytes at offset 0 of every save and ending file.
struct SaveFileHeader {
  char szID[40];             // ID text, NUL-terminated, rest zero
  char szVersion[40];        // "1.0.0.5"
  std::int32_t nOne;         // always 1; no reader checks it
  std::int32_t nLength;      // running length: bytes written so far, the file size at the end
};

// The summary's party preview: up to nine members as the slot list shows them.
constexpr int kSavePreviewCount = 9;

// One party member as the slot list shows it.
struct SaveRoleEntry {
  std::int32_t nManID;       // 0 when the role is not a fighting member
  char szName[20];           // Big5
  std::int32_t nLevel, nHP, nMP, nMaxHP, nMaxMP;
};

// The 536 bytes at offset 88 of slot and autosave files.
struct SaveFileSummary {
  char szMapName[40];        // Big5; empty marks an empty slot in the list
  std::int32_t nPlayHours;
  std::int32_t nPlayMinutes;
  std::int32_t nRoleCount;   // 0..9
  std::int32_t nMoney;
  SaveRoleEntry Roles[kSavePreviewCount];
  std::int32_t nMapID;       // 0 none; picks the slot's map thumbnail
  std::int32_t nEdition;     // 0 base, 1 expansion
  BYTE Reserved[76];
};
#pragma pack(pop)

static_assert(sizeof(SaveFileHeader) == 88, "the save header is 88 bytes");
static_assert(offsetof(SaveFileHeader, nLength) == 84);
static_assert(sizeof(SaveRoleEntry) == 44, "a summary role entry is 44 bytes");
static_assert(sizeof(SaveFileSummary) == 536, "the save summary is 536 bytes");
static_assert(offsetof(SaveFileSummary, Roles) == 56);
static_assert(offsetof(SaveFileSummary, nMapID) == 452);
static_assert(offsetof(SaveFileSummary, nEdition) == 456);

constexpr int kSaveHeaderSize = sizeof(SaveFileHeader);

// Lives on the writer's stack for one write.
struct SaveFileDataStruct {
  FILE* pFile = nullptr;
  SaveFileHeader Header = {};
  SaveFileSummary Summary = {};  // written at offset 88 of slot files; ending files have none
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

// The check markers the field writes between its sections, in file order.
constexpr double kSaveCheckKeys[5] = {1111111.111, 1111122.112, 1111133.113, 1111144.114, 1111155.115};
// Writes a marker as an 8-byte double; a short write ends the game through the fatal exit
// report ("Save File Check Key Error").
void SaveWriteCheckKey(SaveFileDataStruct* pSave, double dKey);
// 1 and the cursor past the marker when the next 8 bytes hold it; 0, cursor unchanged, when
// they do not (a load refuses the file; it never ends the game over a marker).
int SaveSkipCheckKey(SaveReadCursor* pCursor, double dKey);
