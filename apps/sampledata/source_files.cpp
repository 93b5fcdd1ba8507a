// The data library's files of both editions ("Cfg_ZV\Source.txt", "ZV\Cfg\Source.txt", in
// the format described in platform/datalib/source_data_file.h): every default datum, default
// message and mission that the game's callers name, with values that fit one small game.
// Story flags that the data library names are taken from 2000 on, clear of the flags the
// story files use; heroes are man ids 1 and 2; items 1 to 11 are the sample item table's.

#include <cstdio>
#include <string>
#include <vector>

#include "apps/sampledata/sample_data_set.h"

namespace {

struct DataRow {
  int nIndex;
  int nBase;
  int nZV;
};

// Default data, by index.
std::vector<DataRow> DefaultDataRows() {
  std::vector<DataRow> rows = {
      {0, 1, 2},        // music track of the title screen and the collection book
      {2, 1, 1},        // new-game start map (both editions start on map 1)
      {3, 400, 400},    // lead role x on the start map
      {4, 300, 300},    // lead role y
      {5, 400, 400},    // map point the view is centred on, x
      {6, 300, 300},    // ... y
      {26, 30, 30},     // extra keyboard walking delay, ms
      {32, 5, 5},       // lowest hit chance, percent
      {34, 30, 30},     // steal skill needed to take back a stolen item
      {53, 2053, 2053}, // story flag of the expansion start; story selection flag 1
      {54, 2054, 2054}, // story selection flag 2
      {65, 10000, 10000},  // idle-action delay, ms
      {66, 20000, 20000},  // second idle-action delay, ms
      {67, 64, 64},     // x distance for drawing kind-bit-3 characters near the lead
      {68, 48, 48},     // y distance
      {88, 10, 10},     // weight of a martial-art record in the enemy AI
      {90, 1, 1},       // battle dialog file number
      {91, 999, 999},   // the map without a mini map, and the automatic dialog file of videos
      {208, 2100, 2100},   // first of the 100 per-role arrival flags (2100..2199)
      {266, 12, 12},    // lead images that forbid the idle action: the riding forms
      {267, 13, 13},
      {268, 22, 22},
      {271, 2271, 2271},   // party-control story flag
      {273, 2273, 2273},   // second-layer test flag
      {282, 2282, 2282},   // difficulty flags 0, 1, 2
      {283, 2283, 2283},
      {284, 2284, 2284},
      {344, 3, 3},      // number of starting items
      {345, 1, 1},      // starting item 0: item 1, three of them
      {346, 3, 3},
      {347, 2, 2},      // starting item 1: item 2, one
      {348, 1, 1},
      {349, 11, 11},    // starting item 2: five luck balls for the workshop's charms
      {350, 5, 5},
      {383, 1, 1},      // map-event marker kinds
      {384, 2, 2},
      {385, 3, 3},
      {386, 10, 10},    // hero A images: form 3, form 1, form 2, form 2 when riding kind 2
      {387, 11, 11},
      {388, 12, 12},
      {389, 13, 13},
      {390, 20, 20},    // hero B images, likewise
      {391, 21, 21},
      {392, 22, 22},
      {393, 23, 23},
      {394, 1, 1},      // man id of hero A, the lead at the start
      {395, 2, 2},      // man id of hero B
      {409, 9, 9},      // item id of the red stone
      {410, 10, 10},    // item id of the red sand
      {411, 11, 11},    // item id of the luck ball
      {412, 80, 80},    // percentage of HP lost by the player team at difficulty 0, 1, 2
      {413, 100, 100},
      {414, 120, 120},
  };
  // Two 6 x 6 tables of the battle's data-process object, neutral percentages.
  for (int i = 92; i <= 163; ++i) rows.push_back({i, 100, 100});
  // Experience percentage by level difference: 164 (8 levels above the area) to 180.
  for (int i = 164; i <= 180; ++i) rows.push_back({i, 100 + (i - 172) * 10, 100 + (i - 172) * 10});
  // Combo window (ms) and the combo percentages for 1 to 15 and more hits.
  rows.push_back({240, 1500, 1500});
  for (int i = 241; i <= 255; ++i) rows.push_back({i, 100 + (i - 240) * 10, 100 + (i - 240) * 10});
  // Item-count commands: flags of codes 520 and 521 and the counted item ids.
  for (int i = 328; i <= 343; ++i) rows.push_back({i, 2000 + i, 2000 + i});  // flags, also cleared by a new game
  for (int i = 349; i <= 359; ++i) rows.push_back({i, i % 2 ? 3 + (i - 349) / 2 : 0, i % 2 ? 3 + (i - 349) / 2 : 0});
  // Pet follow flags (373..377), a spare flag, pet-state flags (379..382), joined flags (396..405).
  for (int i = 373; i <= 382; ++i) rows.push_back({i, 2000 + i, 2000 + i});
  for (int i = 396; i <= 405; ++i) rows.push_back({i, 2000 + i, 2000 + i});
  return rows;
}

struct TextRow {
  int nIndex;
  const char* pszText;  // Big5
};

// Default messages.
const TextRow kMessages[] = {
    {0, "\xB4\xA3\xA5\xDC"},  // tip
    {2, "\xAB\xF6\xB6\x73"},  // button
    {4, "\xAB\xF6\xB6\x73"},  // button
    {6, "\xAB\xF6\xB6\x73"},  // button
    {50, "%s\xB0\xBD\xA8\xFA\xA6\xA8\xA5\x5C"},  // %s stole it
    {51, "\xBE\xD4\xA7\x51\xAB\x7E\xA4\x77\xA9\xF1\xA4\x4A\xAD\x49\xA5\x5D"},  // the spoils went into the bag
    {52, "\xB6\xC7\xB0\x65\xC2\x49"},  // jump point
    {53, "\xBD\x54\xA9\x77\xB6\xC7\xB0\x65\xA1\x48"},  // jump there?
    {54, "\xA8\xFA\xAE\xF8"},  // cancel
    {841, "\xA4\xD6\xA6\x7E\xBC\x43\xAB\xC8\xA1\x41\xA9\xCA\xAE\xE6\xB2\x6E\xAE\xD4\xA1\x43"},  // a young swordsman, cheerful
    {842, "\xC1\x6F\xBC\x7A\xAA\xBA\xA4\xD6\xA4\x6B\xA1\x41\xBA\xEB\xB3\x71\xC2\xE5\xB3\x4E\xA1\x43"},  // a clever girl, skilled in medicine
    {980, "\xA5\xCD\xA9\x52"},  // life
    {981, "\xA4\xBA\xA4\x4F"},  // inner strength
    {982, "\xA7\xF0\xC0\xBB"},  // attack
    {983, "\xA8\xBE\xBF\x6D"},  // defence
    {984, "\xB3\x74\xAB\xD7"},  // speed
    {985, "\xA9\x52\xA4\xA4"},  // hit
    {986, "\xB0\x7B\xC1\xD7"},  // dodge
    {987, "\xBC\xC9\xC0\xBB"},  // critical hit
    {988, "\xAB\xF9\xC4\xF2"},  // duration
    {989, "\xAE\xC4\xAA\x47"},  // effect
    {990, "\xC2\x49"},  // points
    {991, "\xA6\x5E\xB4\x5F"},  // recovery
    {1006, "\xA6\x50\xA6\xF1"},  // companions
    {1008, "\xB6\x7D\xB1\xD2\xA6\x61\xB9\xCF"},  // show map
    {1011, "\xAE\x69\xB6\x7D"},  // unfold
    {1014, "\xA7\xF3\xB4\xAB\xA6\x50\xA6\xF1"},  // change companion
    {1019, "\xC3\xF6\xB3\xAC\xA6\x61\xB9\xCF"},  // hide map
    {1021, "\xA7\xF3\xB4\xAB\xA7\xA4\xC3\x4D"},  // change mount
    {1022, "\xA6\xAC\xB0\x5F"},  // fold
    {1024, "\xA4\x75\xA7\x7B"},  // workshop
    {1025, "\xC2\xF7\xB6\x7D\xA4\x75\xA7\x7B"},  // leave workshop
    {1026, "\xB4\xA3\xA5\xDC\xB6\x7D\xC3\xF6"},  // tips on/off
    {1027, "\xB0\x7D\xA7\xCE"},  // formation
    {1031, "\xB6\x7D\xA9\x6C\xB9\x43\xC0\xB8"},  // start game
};

// Mission texts, by text index.
const TextRow kMissionTexts[] = {
    {1, "\xAB\x65\xA9\xB9\xA6\xCB\xAA\x4C\xA7\xF8\xB4\x4D\xA7\xE4\xAE\x76\xA4\xF7"},  // go to the bamboo village to find the master
    {2, "\xB4\xC0\xC3\xC4\xBE\x51\xB1\xC4\xB6\xB0\xAF\xF3\xC3\xC4"},  // gather herbs for the apothecary
    {3, "\xC5\x40\xB0\x65\xB0\xD3\xB6\xA4\xA8\xEC\xB4\xE7\xA4\x66"},  // escort the caravan to the ferry
    {4, "\xA7\xE4\xA6\x5E\xBF\xF2\xA5\xA2\xAA\xBA\xAB\x48"},  // bring back the lost letter
};

struct MissionRow {
  int nKind, nTextIndex, nStartFlag, nFinishFlag, nRoleId;
};

// Kind 1 main line, 2 side line; listed while the start flag is set, finished with the other.
const MissionRow kMissions[] = {
    {1, 1, 2500, 2501, 1},
    {2, 2, 2502, 2503, 1},
    {1, 3, 2504, 2505, 2},
    // A side line whose finish flag can be set without its start flag: listed in neither view.
    {2, 4, 2506, 2507, 1},
};

std::string SourceFileText(bool bZV) {
  std::string text = bZV ? "# WQ7 data library file, expansion edition\n" : "# WQ7 data library file, base edition\n";
  char line[64];
  for (const DataRow& row : DefaultDataRows()) {
    std::snprintf(line, sizeof line, "DATA %d %d\n", row.nIndex, bZV ? row.nZV : row.nBase);
    text += line;
  }
  for (const TextRow& row : kMessages) text += "MESSAGE " + std::to_string(row.nIndex) + " " + row.pszText + "\n";
  for (const MissionRow& row : kMissions) {
    std::snprintf(line, sizeof line, "MISSION %d %d %d %d %d\n", row.nKind, row.nTextIndex, row.nStartFlag,
                  row.nFinishFlag, row.nRoleId);
    text += line;
  }
  for (const TextRow& row : kMissionTexts)
    text += "MISSIONTEXT " + std::to_string(row.nIndex) + " " + row.pszText + "\n";
  return text;
}

}  // namespace

void WriteSourceFiles(SampleDataSet& set) {
  set.WriteFile("Cfg_ZV\\Source.txt", SourceFileText(false));
  set.WriteFile("ZV\\Cfg\\Source.txt", SourceFileText(true));
}
