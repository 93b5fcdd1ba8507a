// The small-map link table (g_pMapLink): one 1268-byte record a small map with its data file
// name, display name, music, flags, link areas, world exit, layers and video; and the world-map
// link table (108-byte records, loaded only on request). Made by the shell's create-all list;
// the map object (MapClass) reads every record through it.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
// One link area: {target map id, story flags A and B, left, top, right, bottom} (map pixels).
struct MapLinkStruct {
  std::int32_t nTargetMap;
  std::int32_t nFlagA, nFlagB;
  std::int32_t nLeft, nTop, nRight, nBottom;
};
static_assert(sizeof(MapLinkStruct) == 28);

constexpr int kMapLinkMax = 40;

// The record of a small map (317 words).
struct MapRecordStruct {
  char szFileName[16];  // the map data file; the picture is it with ".img"
  char szName[40];      // display name (Big5)
  std::int32_t bScroll;       // word 14
  std::int32_t bHalfSpeed;    // word 15
  std::int32_t bPetMove;      // word 16
  std::int32_t nWord17;
  std::int32_t nMusic;        // word 18
  std::int32_t nLinkCount;    // word 19: 0..40
  MapLinkStruct Links[kMapLinkMax];
  std::int32_t bWorldExit;    // word 300
  std::int32_t nWorldFlagA, nWorldFlagB;
  std::int32_t nWorldLeft, nWorldTop, nWorldRight, nWorldBottom;
  std::int32_t nWord307, nWord308;
  std::int32_t nBinkId;          // word 309
  std::int32_t nBottomLayer;     // word 310
  std::int32_t nTopLayer;        // word 311
  std::int32_t nFullScreenFx;    // word 312
  std::int32_t bBinkBackground;  // word 313
  std::int32_t nWords314[3];
};
static_assert(sizeof(MapRecordStruct) == 1268);

// A world-map point (27 words); word 14 names the small map the point stands for.
struct WorldMapRecordStruct {
  std::int32_t nLeft, nTop, nRight, nBottom;
  char szName[40];
  std::int32_t nSmallMap;  // word 14
  std::int32_t nWords15[12];
};
static_assert(sizeof(WorldMapRecordStruct) == 108);
#pragma pack(pop)

// Why a link table's counts do not fit its file.
enum class MapLinkFault { kNone = 0, kShortFile, kBadCount, kBadLinkCount };
// Checks the small table's count and every record's link count against the file.
MapLinkFault CheckSmallMapLinkTable(const BYTE* pData, DWORD dwSize);
// Checks the world table's count against the file.
MapLinkFault CheckWorldMapLinkTable(const BYTE* pData, DWORD dwSize);

// Owns both tables' file data. Names are cut to their fields when a table loads (the last
// byte of each text field becomes 0), so a record's texts always end inside it. Lookups
// outside 1..count answer null or 0. A missing file or a wrong ID ends the program through the
// fatal exit report ("InitSmallMapLinkTable"; "%s file format error" for a wrong ID or counts
// that do not fit the file).
class MapLinkTable {
 public:
  MapLinkTable();
  virtual ~MapLinkTable();
  MapLinkTable(const MapLinkTable&) = delete;
  MapLinkTable& operator=(const MapLinkTable&) = delete;

  int GetMapCount() const { return m_nMapCount; }
  MapRecordStruct* GetRecords() const { return m_pRecords; }
  MapRecordStruct* GetMapRecord(int nMapId) const;
  // Word 16, 17, 307 or 309 of the record; 0 outside 1..count or for another word.
  int GetRecordWord(int nMapId, int nWord) const;

  void LoadWorldLinkTable();
  void ReleaseWorldLinkTable();
  WorldMapRecordStruct* GetWorldRecords() const { return m_pWorldRecords; }
  int GetWorldCount() const { return m_nWorldCount; }
  WorldMapRecordStruct* GetWorldRecord(int nPointId) const;
  // The first world record whose word 14 is the key, or null (also while not loaded).
  WorldMapRecordStruct* FindWorldRecord(int nKey) const;

 private:
  void InitSmallMapLinkTable();

  BYTE* m_pSmallData = nullptr;
  MapRecordStruct* m_pRecords = nullptr;
  BYTE* m_pWorldData = nullptr;
  WorldMapRecordStruct* m_pWorldRecords = nullptr;
  int m_nMapCount = 0;
  int m_nWorldCount = 0;
};

extern MapLinkTable* g_pMapLink;
