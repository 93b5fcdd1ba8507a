// The map-jump control record of the field (the jump-base areas of the current map, the panel
// that presents them, with its text style) and the words the role markers keep in the lead
// role's data: the warding light, the twelve healing markers and the detection marks. The
// field object makes the record with itself; its map entry, load, walking frame, treasure
// window and interface drawing call the PeopleClass members in role_markers.cpp.
#pragma once

#include <cstdint>

constexpr int kJumpBaseMax = 64;
constexpr int kJumpTextStyleWords = 21;

// The control record (1132 bytes), zeroed at creation.
struct JumpControlStruct {
  std::int32_t nBrowseState;   // 0 idle, 1..4 browsing (nothing in the game enters them)
  std::int32_t nUnderArea;     // the jump-base area under the lead, -1 none
  std::int32_t nSavedViewX, nSavedViewY;
  std::int32_t nSelected;      // -1 none
  std::int32_t nCount;         // at most 64
  std::int32_t Areas[kJumpBaseMax][4];  // left, top, right, bottom in map pixels
  std::int32_t TextStyle[kJumpTextStyleWords];
};
static_assert(sizeof(JumpControlStruct) == 1132, "the map-jump control record is 1132 bytes");

struct MapEventRecordStruct;

// The jump-base list from a map's event areas: every area whose flag A is nFlag, in order, at
// most 64; the record's browse state, area under the lead, selection and count start again.
void CollectJumpBases(const MapEventRecordStruct* pEvents, int nEvents, int nFlag, JumpControlStruct* pControl);

// Words of a healing marker in the lead's role data.
enum HealMarkerWord { kHealMap = 0, kHealX, kHealY, kHealTicks, kHealPercent, kHealMan };

// Marker men: the warding light and the healing markers' pictures and flags.
constexpr int kWardLightImage = 303;
constexpr int kHealMarkerImage = 304;
constexpr unsigned kWardLightKinds = 0x2900;
constexpr unsigned kHealMarkerKinds = 0x2880;
// The area round a healing marker (the lead must stand strictly inside) and the light's lift.
constexpr int kHealAreaHalf = 50;
constexpr int kWardLightLift = 50;
// Upkeep: a tick every 1000 ms; every third tick heals.
constexpr unsigned kMarkerTickMs = 1000;
constexpr int kHealEveryTicks = 3;
