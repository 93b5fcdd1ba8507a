// The small maps of the sample data set: the data files of map 1 (larger than the screen, with
// walls, two cover zones, a lit and a shaded patch with a light mask) and map 2 (smaller than
// the screen, with enemy appear cells and a sight-blocking wall), the small-map link table
// (1 and 2 linked both ways, a third link of map 1 closed until story flag 302; map 1 has top
// layer image 1), the map event
// table (an area of map 1 that sets story flag 301 once; three marked areas of map 2 and the
// corner that wakes its sure encounter zone), the world-map link table and the map
// jump table.
#include <cstdint>
#include <cstring>
#include <string>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/map_data_writer.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

using sampledata::SampleMapData;

// Attribute, second-layer and coarse bits of the map data files.
constexpr std::uint8_t kWalk = 0x01, kCover = 0x02, kLight = 0x04, kShade = 0x08;
constexpr std::uint8_t kCover1 = 0x10, kZone1 = 0x20, kCover2 = 0x40, kZone2 = 0x80;
constexpr std::uint8_t kSight = 0x01, kAppear = 0x02;

constexpr std::int32_t kEventFlag = 301;       // set by the event of map 1
constexpr std::int32_t kClosedLinkFlag = 302;  // opens the third link of map 1
constexpr std::int32_t kJumpFlag = 303;
constexpr std::int32_t kMarkerEventFlag = 304;  // set by the marked events of map 2
constexpr std::int32_t kStoryEventFlag = 305;   // set by the story event of map 1 (the child appears)
constexpr std::int32_t kSureZoneFlag = 3900;    // set in map 2's south-west corner: its sure encounter zone wakes

std::string Header(const char* id, std::int32_t count) {
  std::string out(40, '\0');
  std::memcpy(out.data(), id, std::strlen(id));
  PutLe32(out, static_cast<std::uint32_t>(count));
  return out;
}

void PutWords(std::string& out, std::initializer_list<std::int32_t> words) {
  for (std::int32_t w : words) PutLe32(out, static_cast<std::uint32_t>(w));
}

void PutText(std::string& out, const char* text, std::size_t width) {
  std::string field(width, '\0');
  std::memcpy(field.data(), text, std::strlen(text));
  out += field;
}

SampleMapData MapOne() {
  SampleMapData m = SampleMapData::Blank(1280, 960);
  m.bLineOfSight = 1;
  m.SetAttributes(32, 32, 1248, 928, kWalk);
  m.ClearAttributes(560, 360, 720, 600, kWalk);  // a house in the middle
  m.SetCoarse(560, 360, 720, 600, kSight);
  // Behind the house's roof a man is drawn in cover layer 1; a tree's crown is cover layer 2.
  m.SetAttributes(560, 300, 720, 360, kZone1);
  m.SetAttributes(560, 300, 720, 330, kCover1 | kCover);
  m.SetAttributes(900, 600, 980, 680, kZone2);
  m.SetAttributes(900, 600, 980, 630, kCover2 | kCover);
  // A lit clearing with its light colour, and a shaded wood.
  m.SetAttributes(200, 640, 360, 800, kLight);
  m.SetLight(200, 640, 360, 800, 250, 230, 160);
  m.SetAttributes(960, 160, 1120, 320, kShade);
  return m;
}

SampleMapData MapTwo() {
  SampleMapData m = SampleMapData::Blank(640, 480);
  m.bLineOfSight = 1;
  m.SetAttributes(16, 16, 624, 464, kWalk);
  m.ClearAttributes(300, 100, 340, 380, kWalk);  // a wall across the room
  m.SetCoarse(300, 100, 340, 380, kSight);
  m.SetCoarse(400, 160, 560, 320, kAppear);  // where enemies appear
  return m;
}

std::string Record(const char* file, const char* name, std::int32_t music,
                   std::initializer_list<std::initializer_list<std::int32_t>> links, std::int32_t nTopLayer = 0) {
  std::string r;
  PutText(r, file, 16);
  PutText(r, name, 40);
  PutWords(r, {1, 0, 1, 0, music, static_cast<std::int32_t>(links.size())});
  for (const auto& link : links) PutWords(r, link);
  r.append(28 * (40 - links.size()), '\0');
  PutWords(r, {0, 0, 0, 0, 0, 0, 0});  // no world exit
  PutWords(r, {0, 0, 0, 0, nTopLayer});  // words 307..311: the top layer's image
  r.append(1268 - r.size(), '\0');
  return r;
}

std::string SmallMapLinkFile() {
  std::string out = Header("WQ7 SmallMapLink", 2);
  // Map 1 "village", map 2 "hall" (Big5).
  out += Record("Map001.bin", "\xA7\xF8\xB2\xF8", 1,
                {{2, 0, 0, 1200, 440, 1240, 520}, {2, 0, 0, 1260, 700, 1280, 760},
                 {2, kClosedLinkFlag, 0, 600, 40, 680, 80}},
                /*nTopLayer=*/1);
  out += Record("Map002.bin", "\xA4\x6A\xC6\x55", 2, {{1, 0, 0, 40, 200, 80, 280}});
  return out;
}

std::string MapEventFile() {
  std::string out = Header("WQ7 MapEvent", 2);
  const std::uint32_t dwFirst = 44 + 2 * 12;
  PutWords(out, {2, static_cast<std::int32_t>(dwFirst), 0, 4, static_cast<std::int32_t>(dwFirst + 2 * 36), 0});
  // Walking onto the square path of map 1 sets its event flag once; a corner away from the
  // paths, the story's flag (the child appears and runs its story).
  PutWords(out, {300, 300, 400, 400, 0, 0, kEventFlag, kEventFlag, 0});
  PutWords(out, {700, 100, 760, 160, 0, 0, kStoryEventFlag, kStoryEventFlag, 0});
  // Three areas of map 2 for heroes 1, 2 and 3 (the marker kinds): entering the map shows their
  // markers; the hero's walk-in sets a story flag once.
  for (std::int32_t k = 1; k <= 3; ++k)
    PutWords(out, {40 + 60 * k, 420, 80 + 60 * k, 460, k, 0, kMarkerEventFlag, kMarkerEventFlag, 0});
  // A strip along map 2's west wall, south of the door, away from the guard, the chest, the map
  // enemy's cells and the heroes' marked areas:
  // the controlled role's walk-in wakes the sure encounter zone (the enemy area table's fourth).
  PutWords(out, {16, 330, 24, 464, 0, 0, kSureZoneFlag, kSureZoneFlag, 0});
  return out;
}

std::string WorldMapLinkFile() {
  std::string out = Header("WQ7 BigMapLink", 2);
  for (std::int32_t map : {1, 2}) {
    std::string r;
    PutWords(r, {100 * map, 100, 100 * map + 40, 140});
    PutText(r, map == 1 ? "\xA7\xF8\xB2\xF8" : "\xA4\x6A\xC6\x55", 40);
    PutWords(r, {map});
    r.append(108 - r.size(), '\0');
    out += r;
  }
  return out;
}

std::string MapJumpFile() {
  std::string out = Header("WQ7 MapJump", 2);
  PutWords(out, {0, kJumpFlag, 1, 0});
  return out;
}

}  // namespace

SampleMapData SampleSmallMapData(int nMapId) { return nMapId == 1 ? MapOne() : MapTwo(); }

void WriteMapDataFiles(SampleDataSet& set) {
  set.WriteFile("Map\\Map001.bin", sampledata::PackZipLibBlock(sampledata::MapDataBytes(MapOne())));
  set.WriteFile("Map\\Map002.bin", sampledata::PackZipLibBlock(sampledata::MapDataBytes(MapTwo())));
  for (const char* prefix : {"", "ZV\\"}) {
    set.WriteFile(std::string(prefix) + "Data\\SmallMapLink.dat", SmallMapLinkFile());
    set.WriteFile(std::string(prefix) + "Data\\MapEvent.dat", MapEventFile());
  }
  set.WriteFile("Data\\BigMapLink.dat", WorldMapLinkFile());
  set.WriteFile("Data\\MapJump.dat", MapJumpFile());
}
