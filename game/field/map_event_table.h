// The map event table: trigger rectangles of the small maps that set and clear story flags
// when a man overlaps them. The map object owns it, selects the current map's events on every
// load (SetMap), and the field asks it each frame for the lead role and the map's people.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

class CQKSurface;

#pragma pack(push, 1)
// One event: rectangle, the man that triggers it (0: the controlled role), the condition's
// story flags A and B, the flag it sets and the flag it clears.
struct MapEventRecordStruct {
  std::int32_t nLeft, nTop, nRight, nBottom;
  std::int32_t nManId;
  std::int32_t nFlagA, nFlagB;
  std::int32_t nSetFlag, nClearFlag;
};
// The index entry of a small map.
struct MapEventIndexStruct {
  std::int32_t nCount;
  std::uint32_t dwOffset;
  std::uint32_t dwUnused;
};
#pragma pack(pop)
static_assert(sizeof(MapEventRecordStruct) == 36);
static_assert(sizeof(MapEventIndexStruct) == 12);

// Why an event file's index does not fit the file.
enum class MapEventFault { kNone = 0, kShortFile, kBadMapCount, kBadEvents };
// Checks the map count and every map's events against the file.
MapEventFault CheckMapEventFile(const BYTE* pData, DWORD dwSize);

// Loads the file named by the design key at once and keeps it for the run. A missing file
// ends the program ("%s file open failed"), a wrong ID or an index that does not fit the file
// with "%s file format error", a map id outside the table with "Map Event Map id error".
class MapEventTable {
 public:
  MapEventTable();
  virtual ~MapEventTable();
  MapEventTable(const MapEventTable&) = delete;
  MapEventTable& operator=(const MapEventTable&) = delete;

  // Frees the old data and loads the named file (null: the design key's name).
  void InitMapEventData(const char* pszFileName);
  void Release();
  void SetMap(int nMapId);
  // Runs every event of the current map that the man triggers, in order, each frame the
  // condition holds (touching edges overlap).
  void Trigger(int nManId, const RECT& rcMan);
  // Outlines the events (minus the view origin) on the surface, with their numbers.
  void DrawOutlines(int nViewX, int nViewY, CQKSurface* pSurface);
  int GetEventCount() const { return m_nEventCount; }
  const MapEventRecordStruct* GetEvents() const { return m_pEvents; }
  int GetMapCount() const;

 private:
  BYTE* m_pData = nullptr;
  int m_nEventCount = 0;
  const MapEventRecordStruct* m_pEvents = nullptr;
};
