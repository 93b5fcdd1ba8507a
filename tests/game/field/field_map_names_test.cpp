// The names the field shows over its map as a player sees them: the map's name stays in its
// panel through a talk (the villager's, the smith's), and the name tag of a person under the
// pointer holds its name inside its plate, for people in the middle of the screen and for the
// workshop's door at the screen's top edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/game/field/village_play_fixture.h"
#include "tests/game/gui/reference_image.h"

namespace wq7::test {
namespace {

constexpr int kNamesVillager = 37, kNamesSmith = 38, kNamesTownsman = 33, kNamesDoor = 36;

class FieldMapNamesTest : public VillagePlayFixture {
 protected:
  void SetUp() override {
    VillagePlayFixture::SetUp();
    g_GameState.DisplaySwitch = 1;  // the settings' default, which the game main reads
  }
  // A rectangle of the screen, as 0xRRGGBB rows.
  static std::vector<DWORD> Crop(const std::vector<DWORD>& screen, UINT w, const RECT& rc) {
    std::vector<DWORD> out;
    for (LONG y = rc.top; y < rc.bottom; ++y)
      for (LONG x = rc.left; x < rc.right; ++x) out.push_back(screen[static_cast<size_t>(y) * w + x] & 0xFFFFFF);
    return out;
  }
  // The lead set down left of the man and the view centred on the lead.
  static void StandBeside(const ManClass* pMan, int dx, int dy) {
    Lead()->SetPosition(pMan->m_PosX + dx, pMan->m_PosY + dy);
    Lead()->CenterMapOnMan();
    Frames(5);
  }
};

// The name panel under the preview map (its text "村莊", the village): the same pixels while the
// talk runs as on the walking field before it.
TEST_F(FieldMapNamesTest, TheMapsNameStaysInItsPanelThroughATalk) {
  const RECT panel{12, 142, 164, 166};  // inside the frame: no man walks over it
  for (int nId : {kNamesVillager, kNamesSmith}) {
    SCOPED_TRACE(nId);
    ManClass* pMan = FindMan(nId);
    ASSERT_NE(pMan, nullptr);
    StandBeside(pMan, -70, 0);
    UINT w = 0;
    const std::vector<DWORD> walking = Crop(ReadScreen("field_names_walking.png", &w), w, panel);
    const POINT c = ScreenCentre(pMan);
    ClickAt(c.x, c.y);
    ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 5; }, 3000));
    Frames(20);
    const std::vector<DWORD> talking = Crop(ReadScreen("field_names_talk.png", &w), w, panel);
    EXPECT_LT(CountDifferentPixels(talking, walking, 8), 10) << "the panel and its name as before the talk";
    // Enter through the talk (and the giver's gift) back to the walking field, or on to the
    // smith's shop (mode 47), the last case.
    ASSERT_TRUE(FramesUntil(
        [] {
          if (g_GameState.GameMode == 2 || g_GameState.GameMode == 47) return true;
          FramesFor(200);
          Key(VK_RETURN);
          return false;
        },
        20000));
  }
}

// The map's name panel under the preview map, at the top-left corner and, once the pointer has
// been on the preview, at the top-right: whole on the screen, in the same place under the
// preview's frame in both corners, with the same frame and name.
TEST_F(FieldMapNamesTest, TheNamePanelLiesInsideTheScreenInBothCorners) {
  ManClass* pMan = FindMan(kNamesVillager);
  ASSERT_NE(pMan, nullptr);
  StandBeside(pMan, -70, 0);
  // The box of the gold borders in a band of rows of a corner: the preview's frame above row
  // 137, the name panel below it.
  auto goldIn = [](const std::vector<DWORD>& screen, UINT w, int x0, int x1, int y0, int y1) {
    RECT box{x1, y1, x0, y0};
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if ((screen[static_cast<size_t>(y) * w + x] & 0xFFFFFF) == 0xE8C878)
          box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                 std::max<LONG>(box.bottom, y + 1)};
    return box;
  };
  UINT w = 0;
  ASSERT_EQ(P().m_iPreviewSide, 1) << "the preview starts at the top-left corner";
  const std::vector<DWORD> atLeft = ReadScreen("field_name_panel_left.png", &w);
  PointAt(20, 20);
  const POINT lead = ScreenCentre(Lead());
  PointAt(lead.x, lead.y);
  ASSERT_EQ(P().m_iPreviewSide, 0) << "the pointer on the preview moved it to the top-right corner";
  const std::vector<DWORD> atRight = ReadScreen("field_name_panel_right.png", &w);
  const int nRightCorner = static_cast<int>(w) - 200;
  const RECT frameLeft = goldIn(atLeft, w, 0, 200, 0, 137), panelLeft = goldIn(atLeft, w, 0, 200, 137, 200);
  const RECT frameRight = goldIn(atRight, w, nRightCorner, static_cast<int>(w), 0, 137);
  const RECT panelRight = goldIn(atRight, w, nRightCorner, static_cast<int>(w), 137, 200);
  ASSERT_LT(panelLeft.left, panelLeft.right) << "the panel is drawn";
  EXPECT_EQ(panelRight.right - panelRight.left, panelLeft.right - panelLeft.left) << "the whole panel at the right";
  EXPECT_LE(panelRight.right, static_cast<LONG>(w));
  EXPECT_EQ(panelRight.left - frameRight.left, panelLeft.left - frameLeft.left) << "under the preview as at the left";
  EXPECT_EQ(panelRight.top, panelLeft.top);
  EXPECT_LT(CountDifferentPixels(Crop(atRight, w, panelRight), Crop(atLeft, w, panelLeft), 8), 10)
      << "the same frame and name";
}

// The tag of the man under the pointer: its plate is the box of the gold of its end pieces, and
// every pixel of its name's light colour lies within the plate's rows.
struct NameTagCase {
  const char* what;
  int nId;
  int dx, dy;  // the lead's place from the man's, which places the view
};

TEST_F(FieldMapNamesTest, ANameTagsNameLiesInsideItsPlate) {
  const NameTagCase cases[] = {
      {"the villager, mid-screen", kNamesVillager, -150, 100},
      {"the townsman, mid-screen", kNamesTownsman, -150, 100},
      {"the workshop's door, at the screen's top edge", kNamesDoor, -150, 400},
  };
  for (const NameTagCase& c : cases) {
    SCOPED_TRACE(c.what);
    ManClass* pMan = FindMan(c.nId);
    ASSERT_NE(pMan, nullptr);
    StandBeside(pMan, c.dx, c.dy);
    const POINT centre = ScreenCentre(pMan);
    PointAt(centre.x, centre.y);
    Frames(3);
    UINT w = 0;
    const std::vector<DWORD> screen = ReadScreen("field_names_tag.png", &w);
    ASSERT_FALSE(screen.empty());
    const int h = static_cast<int>(screen.size() / w);
    // The search box: the man's head and what stands above it, up to the screen's top.
    const int x0 = std::max(0, static_cast<int>(centre.x) - 80), x1 = std::min(static_cast<int>(w), static_cast<int>(centre.x) + 80);
    const int y1 = std::min(h, static_cast<int>(centre.y) + 40);
    auto at = [&](int x, int y) { return screen[static_cast<size_t>(y) * w + x] & 0xFFFFFF; };
    RECT plate{x1, y1, x0, 0};
    for (int y = 0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (at(x, y) == 0xE8C878)  // the end pieces' gold
          plate = {std::min<LONG>(plate.left, x), std::min<LONG>(plate.top, y), std::max<LONG>(plate.right, x + 1),
                   std::max<LONG>(plate.bottom, y + 1)};
    ASSERT_LT(plate.left, plate.right) << "the tag is shown";
    EXPECT_GE(plate.top, 0);
    int nInside = 0, nOutside = 0;
    for (int y = 0; y < y1; ++y)
      for (int x = plate.left; x < plate.right; ++x) {
        const DWORD p = at(x, y);
        const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r < 150 || g < 140 || b < 130) continue;  // the name's light strokes (the gold's blue is 120)
        (y >= plate.top && y < plate.bottom ? nInside : nOutside) += 1;
      }
    EXPECT_GT(nInside, 20) << "the name is written on the plate";
    EXPECT_EQ(nOutside, 0) << "no stroke of the name hangs out of the plate " << plate.top << ".." << plate.bottom;
  }
}

}  // namespace
}  // namespace wq7::test
