// Shared fixture of the field map tests: a temporary data folder (GameDataTest) with builders of
// the small-map link table, the map event table and the map data files, a story-flag table,
// and a map object made on them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/map_data_writer.h"
#include "apps/sampledata/map_picture_writer.h"
#include "base/gfx/screen_layer.h"
#include "game/data/event_class.h"
#include "game/field/map_class.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {

inline constexpr const char* kTestLinkFile = "Data\\SmallMapLink.dat";
inline constexpr const char* kTestEventFile = "Data\\MapEvent.dat";

// A map record with its file name "MapNNN.bin" and name text.
inline MapRecordStruct TestMapRecord(int nMapId, const char* pszName = "Map") {
  MapRecordStruct r{};
  std::snprintf(r.szFileName, sizeof r.szFileName, "Map%03d.bin", nMapId);
  std::snprintf(r.szName, sizeof r.szName, "%s", pszName);
  return r;
}
inline void AddLink(MapRecordStruct& r, int nTarget, int l, int t, int rr, int b, int nFlagA = 0, int nFlagB = 0) {
  r.Links[r.nLinkCount++] = MapLinkStruct{nTarget, nFlagA, nFlagB, l, t, rr, b};
}

inline std::string MapLinkTableBytes(const std::vector<MapRecordStruct>& records) {
  LeWriter body;
  for (const MapRecordStruct& r : records) body.Bytes(std::string_view(reinterpret_cast<const char*>(&r), sizeof r));
  return TableFile("LinkId", static_cast<std::int32_t>(records.size()), body);
}

// Event records of maps 1..n; the index entries point past the index.
inline std::string MapEventTableBytes(const std::vector<std::vector<MapEventRecordStruct>>& maps) {
  LeWriter index, records;
  std::uint32_t dwOffset = 44 + 12 * static_cast<std::uint32_t>(maps.size());
  for (const auto& events : maps) {
    index.I32(static_cast<std::int32_t>(events.size())).U32(dwOffset).U32(0);
    for (const MapEventRecordStruct& e : events)
      records.Bytes(std::string_view(reinterpret_cast<const char*>(&e), sizeof e));
    dwOffset += static_cast<std::uint32_t>(36 * events.size());
  }
  index.Bytes(records.str());
  return TableFile("EventId", static_cast<std::int32_t>(maps.size()), index);
}

// Writes an event table without maps under kTestEventFile in the folder and names it in the
// design table, so that a map object can be made where no map is loaded.
template <class Folder>
void PutEmptyMapEventTable(Folder& folder) {
  std::strcpy(MapEventFileName, kTestEventFile);
  std::strcpy(MapEventFileIdStr, "EventId");
  folder.Write("Data/MapEvent.dat", MapEventTableBytes({}));
}

// Writes both merged image files without images, so that a map object can be made.
template <class Folder>
void PutEmptyMapImageFiles(Folder& folder) {
  folder.Write("MergeImage/BottomLayer.Img", sampledata::MergedMapImageBytes("WQ7MapBottomLayer", {}));
  folder.Write("MergeImage/PreviewMap.Img", sampledata::MergedMapImageBytes("WQ7PreviewMap", {}));
}

// A map's picture file in one colour (the blocks of the data's block size).
inline std::string PlainMapPictureBytes(const sampledata::SampleMapData& data, std::uint8_t r = 90, std::uint8_t g = 120,
                                        std::uint8_t b = 60) {
  return sampledata::MapPictureBytes(sampledata::SamplePicture::Filled(data.nWidth, data.nHeight, r, g, b),
                                     data.nBlockWidth, data.nBlockHeight, 50);
}

class MapTest : public GameDataTest {
 protected:
  MapTest() {
    SetScreenSize(800, 600);
    g_pGameEvent = new EventClass(9999);
    PutEmptyMapImageFiles(m_Dir);
  }
  ~MapTest() override {
    m_pMap.reset();
    delete g_pMapLink, g_pMapLink = nullptr;
    delete g_pGameEvent, g_pGameEvent = nullptr;
    g_iMapCentreMode = g_iMapOffsetX = g_iMapOffsetY = 0;
    ResetScreenState();
  }

  void PutLinks(const std::vector<MapRecordStruct>& records) {
    PutTable(SmallMapLinkFileName, SmallMapLinkFileIdStr, kTestLinkFile, "LinkId", MapLinkTableBytes(records));
  }
  void PutEvents(const std::vector<std::vector<MapEventRecordStruct>>& maps) {
    PutTable(MapEventFileName, MapEventFileIdStr, kTestEventFile, "EventId", MapEventTableBytes(maps));
  }
  void PutMapData(int nMapId, const sampledata::SampleMapData& data) {
    char szName[32];
    std::snprintf(szName, sizeof szName, "Map\\Map%03d.bin", nMapId);
    PutFile(szName, sampledata::PackZipLibBlock(sampledata::MapDataBytes(data)));
    std::snprintf(szName, sizeof szName, "Map\\Map%03d.img", nMapId);
    PutFile(szName, PlainMapPictureBytes(data));
  }
  // The tables for these maps (every map without events unless given), then the map object.
  void MakeMap(const std::vector<MapRecordStruct>& records, std::vector<std::vector<MapEventRecordStruct>> events = {}) {
    events.resize(records.size());
    PutLinks(records);
    PutEvents(events);
    g_pMapLink = new MapLinkTable;
    m_pMap = std::make_unique<MapClass>(g_pMapLink, 0);
  }
  // One map of this data, loaded.
  MapClass& LoadOne(const sampledata::SampleMapData& data, MapRecordStruct record = TestMapRecord(1)) {
    MakeMap({record});
    PutMapData(1, data);
    EXPECT_EQ(m_pMap->LoadMap(1), 1);
    return *m_pMap;
  }

  std::unique_ptr<MapClass> m_pMap;
};

}  // namespace wq7::test
