// The map-jump control and the role markers: the jump-base list keeps the first 64 flagged
// event areas; on the started game (sample set, map 2) the light and healing markers' men are
// made, the light goes at the tick after its last, markers count down on any map and heal the
// party every third tick only with the lead strictly inside their 100 x 100 area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/core/clock.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_event_table.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/field/role_markers.h"
#include "platform/win32/win_time.h"
#include "engine/render/kestrel_dx.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

TEST(JumpBaseListTest, KeepsTheFirst64FlaggedAreasInOrderAndStartsBrowsingAgain) {
  std::vector<MapEventRecordStruct> events;
  for (int i = 0; i < 70; ++i) {
    // Every tenth area is not a jump base: 63 of the 70 are.
    const int nFlag = i % 10 == 9 ? 4 : 3;
    events.push_back({i, 10 * i, i + 5, 10 * i + 5, 0, nFlag, 0, 0, 0});
  }
  JumpControlStruct c = {};
  c.nBrowseState = 2;
  c.nSelected = 5;
  c.nCount = 9;
  CollectJumpBases(events.data(), 70, 3, &c);
  EXPECT_EQ(c.nCount, 63);
  EXPECT_EQ(c.nBrowseState, 0);
  EXPECT_EQ(c.nSelected, -1);
  EXPECT_EQ(c.nUnderArea, -1);
  EXPECT_EQ(c.Areas[9][0], 10) << "area 9 is not a base: the tenth base is area 10";
  EXPECT_EQ(c.Areas[9][3], 105);
  // 66 flagged areas keep 64.
  for (MapEventRecordStruct& e : events) e.nFlagA = 3;
  CollectJumpBases(events.data(), 66, 3, &c);
  EXPECT_EQ(c.nCount, 64);
  EXPECT_EQ(c.Areas[63][0], 63);
  CollectJumpBases(nullptr, 5, 3, &c);
  EXPECT_EQ(c.nCount, 0);
}

class RoleMarkersTest : public GameFixture {
 protected:
  // The fixed random seed keeps the map's wandering enemy where the panel's reference saw him.
  RoleMarkersTest() {
    SetTestClock(500000);
    FixRandomSeed(83);
  }
  ~RoleMarkersTest() override {
    ClearFixedRandomSeed();
    ClearTestClock();
  }
};

TEST_F(RoleMarkersTest, TheLightGoesAfterItsLastTickAndMarkersHealEveryThirdTickInsideTheirArea) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  PeopleClass& field = *g_pPeople;
  ASSERT_NE(field.GetJumpControl(), nullptr);
  EXPECT_EQ(field.GetJumpControl()->TextStyle[0], 8);
  EXPECT_EQ(field.GetJumpControl()->TextStyle[2], 255);
  EXPECT_EQ(field.GetJumpControl()->TextStyle[17], 4);
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  RoleManClass* pLead = pGroup->GetNowRoleMan();
  RoleDataStruct& d = *pLead->GetRoleData();
  int x = 0, y = 0;
  pLead->GetPosition(&x, &y);

  // The light with one tick left, a marker here 50 pixels east (on the area's edge), one 49
  // pixels south, one on map 1.
  d.nMapMarkerFlag = 1;
  d.nFieldWord38716 = 1;
  const std::int32_t kHere[6] = {2, x + 50, y, 10, 10, 0};
  const std::int32_t kInside[6] = {2, x, y + 49, 10, 20, 0};
  const std::int32_t kOther[6] = {1, x, y, 2, 50, 0};
  std::memcpy(d.MapMarkers[0].nWords, kHere, sizeof kHere);
  std::memcpy(d.MapMarkers[1].nWords, kInside, sizeof kInside);
  std::memcpy(d.MapMarkers[2].nWords, kOther, sizeof kOther);
  field.ClearRoleMarkerMen();
  field.PlaceRoleMarkerMen();
  ASSERT_GT(d.nMarkerHandle, 0) << "the light's man (image 303)";
  const int nLightId = d.nMarkerHandle;
  ManClass* pLight = field.GetExtraMan(nLightId);
  ASSERT_NE(pLight, nullptr);
  EXPECT_EQ(pLight->GetManID(), kWardLightImage);
  EXPECT_GT(d.MapMarkers[0].nWords[kHealMan], 0);
  EXPECT_GT(d.MapMarkers[1].nWords[kHealMan], 0);
  EXPECT_EQ(d.MapMarkers[2].nWords[kHealMan], 0) << "a marker of another map has no man here";
  // The jump panel over a base area of map 2 (browsing, as a loaded record may hold it), the light
  // and the two healing markers in one frame (saved with WQ7_SAVE_FRAMES_DIR).
  JumpControlStruct& jump = *const_cast<JumpControlStruct*>(field.GetJumpControl());
  const JumpControlStruct ownJump = jump;
  const std::int32_t kBase[4] = {420, 260, 500, 340};
  std::memcpy(jump.Areas[0], kBase, sizeof kBase);
  jump.nCount = 1, jump.nSelected = 0, jump.nBrowseState = 1;
  Frame();
  UINT w = 0;
  const std::vector<DWORD> screen = ReadScreen("role_markers_jump_panel.png", &w);
  jump = ownJump;
  ASSERT_FALSE(screen.empty());
  // The panel's red texts stand over the area on the centred map (its top 32 + 180 pixels above
  // the area's centre), not where the map's own pixels would put them.
  auto RedIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int py = std::max(0, y0); py < y1; ++py)
      for (int px = std::max(0, x0); px < x1; ++px) {
        const DWORD c = screen[static_cast<size_t>(py) * w + px];
        n += (c >> 16 & 0xFF) > 150 && (c >> 8 & 0xFF) < 80 && (c & 0xFF) < 80;
      }
    return n;
  };
  const int cx = 460 + g_iMapOffsetX, top = 300 - 32 - 180 + g_iMapOffsetY;
  EXPECT_GT(RedIn(cx - 64, top, cx + 64, top + 64), 20);
  EXPECT_EQ(RedIn(460 - 64, 300 - 32 - 180, 460 + 64, 300 - 32 - 180 + 64), 0);
#ifdef WQ7_FIELD_REFERENCE_DIR
  // The panel's picture with its texts, 4 pixels of the map round it.
  std::vector<DWORD> panel;
  for (int py = top - 4; py < top + 68; ++py)
    for (int px = cx - 68; px < cx + 68; ++px) panel.push_back(screen[static_cast<size_t>(py) * w + px] | 0xFF000000u);
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), panel, WQ7_FIELD_REFERENCE_DIR "/role_markers_jump_panel.png",
                         std::filesystem::current_path(), 136, 72);
#endif

  // Party HP low: the heal shows who was healed and when.
  d.nMaxHP = 200;
  d.nHP = 50;
  field.UpdateRoleMarkers();  // starts the clock
  AdvanceTestClock(1000);
  field.UpdateRoleMarkers();
  EXPECT_EQ(d.nMapMarkerFlag, 1) << "1000 ms is not yet a tick";
  int lx = 0, ly = 0;
  pLight->GetPosition(&lx, &ly);
  EXPECT_EQ(ly, y - kWardLightLift) << "the light floats over the lead";
  AdvanceTestClock(1);
  field.UpdateRoleMarkers();  // tick 1: the light's last
  EXPECT_EQ(d.nMapMarkerFlag, 0);
  EXPECT_EQ(d.nMarkerHandle, 0);
  EXPECT_EQ(field.GetExtraMan(nLightId), nullptr) << "the light's man removed";
  EXPECT_EQ(d.nHP, 50);
  AdvanceTestClock(1001);
  field.UpdateRoleMarkers();  // tick 2: the other map's marker has run out
  EXPECT_EQ(d.MapMarkers[2].nWords[kHealMap], 0);
  EXPECT_EQ(d.nHP, 50);
  AdvanceTestClock(1001);
  field.UpdateRoleMarkers();  // tick 3: only the marker 49 pixels away heals, 20 % of 200
  EXPECT_EQ(d.nHP, 90);
  EXPECT_EQ(d.MapMarkers[0].nWords[kHealTicks], 7);
  AdvanceTestClock(1001);
  field.UpdateRoleMarkers();
  EXPECT_EQ(d.nHP, 90) << "tick 4 does not heal";
  // Healing stops at the maximum.
  d.nHP = 195;
  AdvanceTestClock(1001);
  field.UpdateRoleMarkers();
  AdvanceTestClock(1001);
  field.UpdateRoleMarkers();  // tick 6
  EXPECT_EQ(d.nHP, 200);
}

}  // namespace
}  // namespace wq7::test
