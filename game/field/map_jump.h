// The map jump table (g_pMapJump): 8-byte records {kind, story flag} for jumps 1..count, made
// by the shell's create-all list and freed by its release-all list.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
struct MapJumpRecordStruct {
  std::uint32_t dwKind;  // 0: a conditional jump
  std::uint32_t dwFlag;  // its story flag
};
#pragma pack(pop)
static_assert(sizeof(MapJumpRecordStruct) == 8);

// Owns the file data. A missing file, a wrong ID or a count that does not fit the file ends
// the program through the fatal exit report "%s file format error" with the file name.
class MapJump {
 public:
  MapJump();
  virtual ~MapJump();
  MapJump(const MapJump&) = delete;
  MapJump& operator=(const MapJump&) = delete;

  int GetCount() const { return m_pData ? m_nCount : 0; }
  MapJumpRecordStruct* GetRecords() const { return m_pRecords; }
  // Jump n (1..count), or null.
  MapJumpRecordStruct* GetRecord(int n) const;
  // 1 under debug flag 0x40; else 0 without a record or for a kind other than 0; else 1 while
  // its story flag is clear.
  int IsJumpOpen(int n) const;

 private:
  BYTE* m_pData = nullptr;
  MapJumpRecordStruct* m_pRecords = nullptr;
  int m_nCount = 0;
};

extern MapJump* g_pMapJump;
