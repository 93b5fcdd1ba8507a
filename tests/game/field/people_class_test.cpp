// The field object on the started game (sample set, map 1 loaded with its schedule): its lists
// and ids, the searches by id, box and point, the answers it gives the link table, and the
// field's picture (draw groups, cover copies, the name tag) saved as PNG frames.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "platform/d3d9/d3d9_adapter_script.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/field_name_tag.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/field3d/ks_people_manager.h"
#include "game/field3d/ks_person.h"
#include "game/core/game_links.h"
#include "game/core/shell_globals.h"
#include "game/gui/windows/menu_select.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// Sample objects: a townsman, chest 40 and herb 43 of map 1.
constexpr int kPeopleTownsman = 33;
constexpr int kPeopleChest = 40;

class FieldPeopleTest : public GameFixture {
 protected:
  void SetUp() override { StartOnMap1("MAP=1 ROLE=1 /w /sWidth=1024 /sHeight=768"); }
  void StartOnMap1(const char* pszCommandLine) {
    ASSERT_EQ(StartGame(pszCommandLine), 1);
    ASSERT_NE(g_pPeople, nullptr);
    // The direct start placed map 1's people; the tests make their own from empty lists.
    People().ReleaseAllMen();
    ASSERT_EQ(g_pMapData->LoadMap(1), 1);
    // The lead stands where a man is made (the tests' boxes keep clear of it).
    if (ManClass* pLead = People().GetLeadRole()) pLead->SetPosition(400, 300);
    People().GetSchedule()->LoadMapSchedule(1);
    // Five people and objects, the workshop door, then the giver, the second hero and the smith.
    ASSERT_EQ(People().GetSchedule()->GetEntryCount(0), 9);
  }
  static PeopleClass& People() { return *g_pPeople; }
  // A record of the id and kind bits with one step at (x, y).
  ScheduleDataStruct& Record(int nId, std::int32_t nKind, int x = 300, int y = 300) {
    m_Steps.push_back(std::make_unique<ScheduleStepStruct>());
    ScheduleStepStruct& step = *m_Steps.back();
    std::memset(&step, 0, sizeof step);
    step.Words[1] = x, step.Words[2] = y;
    m_Records.push_back(std::make_unique<ScheduleDataStruct>(ScheduleDataStruct{nId, 0, 0, 0, 1, nKind, &step}));
    return *m_Records.back();
  }
  std::vector<std::unique_ptr<ScheduleStepStruct>> m_Steps;
  std::vector<std::unique_ptr<ScheduleDataStruct>> m_Records;
};

// The lists: where schedule records go and what the schedule is told, the full object list,
// and the ids of run-time people.
TEST_F(FieldPeopleTest, ListsKeepTheirPositionsAndIds) {
  ScheduleClass& schedule = *People().GetSchedule();
  struct Case {
    int nIndex;  // entry of group 0
    int nExpectedKind;
    int* pnCount;
  };
  const Case cases[] = {
      {1, kScheduleListPeople, &People().m_iNpcCount},      // the townsman
      {2, kScheduleListObjects, &People().m_iObjectCount},  // chest 40
      {3, kScheduleListObjects, &People().m_iObjectCount},  // herb 43, its image through the variant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nIndex);
    const int nBefore = *c.pnCount;
    const int nPosition = People().AddScheduleMan(0, schedule.GetEntry(0, c.nIndex), c.nIndex, nullptr);
    EXPECT_EQ(nPosition, nBefore + 1);
    int nSlot = 0, nKind = 0;
    schedule.GetEntrySlot(0, c.nIndex, &nSlot, &nKind);
    EXPECT_EQ(nSlot, nPosition);
    EXPECT_EQ(nKind, c.nExpectedKind);
    EXPECT_EQ(schedule.GetEntryPresent(0, c.nIndex), 1);
  }
  ManClass* pTownsman = People().m_pNpcMan[0];
  EXPECT_EQ(pTownsman->GetManID(), kPeopleTownsman);
  EXPECT_EQ(pTownsman->m_CommandContext, 0);  // the man's map slot
  EXPECT_EQ(pTownsman->m_pSchedule, schedule.GetEntry(0, 1));
  // A person to talk to, whom the box search in front of the lead finds (Space).
  EXPECT_EQ(pTownsman->GetKindFlag(), static_cast<DWORD>(kScheduleKindPerson | 0x1) | kManKindActive);
  // A record of no list kind and a missing record make nothing.
  EXPECT_EQ(People().AddScheduleMan(0, &Record(kPeopleTownsman, 0x4), 1, nullptr), 0);
  EXPECT_EQ(People().AddScheduleMan(0, nullptr, 1, nullptr), 0);

  // The 41st object gets position 0 and its entry stays as it was.
  const ScheduleDataStruct& chest = Record(kPeopleChest, kScheduleKindObject);
  for (int i = People().m_iObjectCount + 1; i <= kFieldObjectMax; ++i)
    ASSERT_EQ(People().AddScheduleMan(0, &chest, 3, nullptr), i);
  schedule.SetEntrySlot(0, 2, 0, 0);
  schedule.SetEntryPresent(0, 2, 0);
  EXPECT_EQ(People().AddScheduleMan(0, schedule.GetEntry(0, 2), 2, nullptr), 0);
  EXPECT_EQ(People().m_iObjectCount, kFieldObjectMax);
  int nSlot = -1, nKind = -1;
  schedule.GetEntrySlot(0, 2, &nSlot, &nKind);
  EXPECT_EQ(nSlot, 0);
  EXPECT_EQ(nKind, 0);
  EXPECT_EQ(schedule.GetEntryPresent(0, 2), 0);

  // Removing run-time person 2 of three keeps ids 1 and 3; the next gets 4.
  for (int nId = 1; nId <= 3; ++nId) ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 100 * nId, 400, 0, 0x80), nId);
  ManClass* pFirst = People().GetExtraMan(1);
  ManClass* pThird = People().GetExtraMan(3);
  EXPECT_TRUE(People().RemoveExtraMan(2));
  EXPECT_EQ(People().GetExtraMan(1), pFirst);
  EXPECT_EQ(People().GetExtraMan(2), nullptr);
  EXPECT_EQ(People().GetExtraMan(3), pThird);
  EXPECT_EQ(People().m_iExtraCount, 3);
  EXPECT_EQ(People().AddExtraMan(kPeopleTownsman, 500, 400, 0, 0x80), 4);
  int x = 0, y = 0;
  People().GetExtraMan(4)->GetPosition(&x, &y);
  EXPECT_EQ(x, 500);
  EXPECT_EQ(People().GetExtraMan(4)->m_CommandContext, -1);
  for (int nId : {2, 0, 101, -1}) EXPECT_FALSE(People().RemoveExtraMan(nId)) << nId;
  // Once the count has reached 100 no further person is added, emptied slots or not.
  for (int nId = 5; nId <= kFieldExtraMax; ++nId) ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 300, 300, 0, 0), nId);
  ASSERT_TRUE(People().RemoveExtraMan(50));
  EXPECT_EQ(People().AddExtraMan(kPeopleTownsman, 300, 300, 0, 0), 0);

  // Releasing every man empties the lists and the draw groups.
  g_pMapData->SetViewOrigin(0, 0);
  People().BuildDrawGroups();
  ASSERT_GT(People().GetDrawGroup(0).nCount, 0);
  People().ReleaseAllMen();
  EXPECT_EQ(People().m_iNpcCount + People().m_iObjectCount + People().m_iExtraCount, 0);
  for (int g = 0; g < kDrawGroupCount; ++g) EXPECT_EQ(People().GetDrawGroup(g).nCount, 0);
  EXPECT_EQ(People().AddExtraMan(kPeopleTownsman, 300, 300, 0, 0x80), 1);
}

// The searches by id, box and point, and the answers the field gives the link table.
TEST_F(FieldPeopleTest, SearchesAndTheLinkTable) {
  RoleManClass* pLead = People().GetLeadRole();
  ASSERT_NE(pLead, nullptr);
  const int nLeadId = pLead->GetManID();
  // A party role wins over a map man of its id.
  ASSERT_EQ(People().AddScheduleMan(0, &Record(nLeadId, kScheduleKindPerson, 900, 800), 1, pLead), 1);
  EXPECT_EQ(People().FindFieldMan(nLeadId), People().m_pNpcMan[0]);
  EXPECT_EQ(People().GetManData(nLeadId, 1), pLead);
  // A disabled man is never found; a second enabled man of the id later in the lists is.
  ASSERT_EQ(People().AddScheduleMan(0, &Record(kPeopleTownsman, kScheduleKindPerson, 400, 400), 1, nullptr), 2);
  ManClass* pMan = People().m_pNpcMan[1];
  EXPECT_EQ(People().GetManData(kPeopleTownsman, 1), pMan);
  for (DWORD dwOff : {kManStatusHidden, kManStatusRemoved, kManStatusDisabled}) {
    pMan->AddStatusFlag(dwOff);
    EXPECT_EQ(People().GetManData(kPeopleTownsman, 1), nullptr) << dwOff;
    pMan->ClearStatusFlag(dwOff);
  }
  ASSERT_EQ(People().AddScheduleMan(0, &Record(kPeopleTownsman, kScheduleKindGround, 1000, 800), 1, nullptr), 1);
  pMan->AddStatusFlag(kManStatusDisabled);
  EXPECT_EQ(People().FindFieldMan(kPeopleTownsman), People().m_pGroundMan[0]);
  pMan->ClearStatusFlag(kManStatusDisabled);

  // Collisions skip the mover; the area test is their negation.
  pLead->SetPosition(100, 100);
  RECT rc{};
  pMan->GetRect(&rc);
  ManClass* pOther = nullptr;
  EXPECT_TRUE(People().CheckManCollision(nullptr, rc.left, rc.top, rc.right, rc.bottom, &pOther));
  EXPECT_EQ(pOther, pMan);
  EXPECT_FALSE(People().CheckManCollision(pMan, rc.left, rc.top, rc.right, rc.bottom, &pOther));
  EXPECT_EQ(pOther, nullptr);
  EXPECT_EQ(g_GameDataHooks.pfnPeopleIsAreaFree(g_pPeople, rc.left, rc.top, rc.right, rc.bottom), 0);
  EXPECT_EQ(g_GameDataHooks.pfnPeopleIsAreaFree(g_pPeople, 1200, 900, 1210, 910), 1);

  // The point search goes through the draw groups and never answers the lead role.
  pLead->SetPosition(400, 400);
  pMan->SetKindFlag(pMan->GetKindFlag() | kManKindActive | 0x4);
  g_pMapData->SetViewOrigin(0, 0);
  People().BuildDrawGroups();
  const int px = 400 + pMan->m_FrameOffsetX + pMan->m_FrameWidth / 2;
  const int py = 400 + pMan->m_FrameOffsetY + pMan->m_FrameHeight / 2;
  DWORD dwKinds = 0;
  EXPECT_EQ(People().FindManAtPoint(px, py, &dwKinds), pMan);
  EXPECT_NE(dwKinds, 0u);
  pMan->AddStatusFlag(kManStatusRemoved);  // off the map: only the lead role stands there
  People().BuildDrawGroups();
  EXPECT_EQ(People().FindManAtPoint(px, py, &dwKinds), nullptr);

  // The link table's answers.
  People().m_iFieldState = 7;
  EXPECT_EQ(g_GameDataHooks.pfnGetHoldFlag(g_pPeople), 7);
  EXPECT_EQ(g_GameDataHooks.pfnIsMapStarted(g_pPeople), 1);
  g_GameDataHooks.pfnRequestFieldRedraw(g_pPeople);
  EXPECT_EQ(People().m_Redraw, 1);
  EXPECT_EQ(g_GameDataHooks.Movement.pfnGetMapID(g_pPeople), 1);
  // A touched chest goes to the chest opening.
  ASSERT_EQ(People().AddScheduleMan(0, People().GetSchedule()->GetEntry(0, 2), 2, nullptr), 1);
  g_GameDataHooks.Movement.pfnTouchMan(g_pPeople, People().m_pObjectMan[0]);
  EXPECT_EQ(People().m_pTreasureMan, People().m_pObjectMan[0]);
  {
    // A second field object made and destroyed leaves the answers of the first in place.
    PeopleClass other;
    EXPECT_EQ(g_pPeopleSelf, &other);
  }
  EXPECT_NE(g_GameDataHooks.pfnGetHoldFlag, nullptr);
}

// ---- Drawing ----

// The sample lantern, a 2D picture (16 x 24, its foot 4 pixels above the bottom).
constexpr int kPeopleLantern = 5001;

// The field drawn on a 5-5-5 screen (full screen on a display that offers only that 16-bit
// format) and on the 5-6-5 window of the other tests.
class FieldDrawTest : public FieldPeopleTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    if (Is555()) {
      D3D9ScriptedAdapter adapter;
      adapter.Desktop = {1024, 768, 60, D3DFMT_X1R5G5B5};
      adapter.Modes = {{1024, 768, 60, D3DFMT_X1R5G5B5}};
      m_Display.Adapters = {adapter};
      D3D9SetAdapterScript(&m_Display);
      StartOnMap1("MAP=1 ROLE=1 /sWidth=1024 /sHeight=768");
    } else {
      StartOnMap1("MAP=1 ROLE=1 /w /sWidth=1024 /sHeight=768");
    }
    if (HasFatalFailure()) return;
    ASSERT_EQ(GetScreenBitDepth(), 16);
    ASSERT_EQ(GetDisplayPixelMode(), Is555() ? PIXEL_MODE_555 : PIXEL_MODE_565);
  }
  static bool Is555() { return GetParam() == 555; }
  static std::string Png(const char* pszName) { return std::string(pszName) + (Is555() ? "_555.png" : "_565.png"); }
  // The back buffer's pixel (x, y) as a word of the screen's 16-bit layout.
  static WORD ScreenWord(const std::vector<DWORD>& screen, UINT w, int x, int y) {
    const DWORD c = screen[static_cast<size_t>(y) * w + x];
    const DWORD r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return Is555() ? static_cast<WORD>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))
                   : static_cast<WORD>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  }
  // Over the man's frame on the screen: the pixels of a cover layer (attribute bit nCoverBit)
  // that show the map picture, and those that do not; also the frame's other pixels that differ
  // from the map (the man drawn).
  struct CoverCount {
    int nCoverShown = 0, nCoverHidden = 0, nManShown = 0;
  };
  static CoverCount CountOverMan(const std::vector<DWORD>& screen, UINT w, ManClass* pMan, BYTE nCoverBit) {
    CoverCount n;
    int vx = 0, vy = 0;
    g_pMapData->GetViewOrigin(&vx, &vy);
    const WORD* pPicture = g_pMapData->GetDrawPicture();
    const BYTE* pAttr = g_pMapData->GetAttributeGrid();
    const int mw = g_pMapData->GetWidth();
    const int left = pMan->m_PosX + pMan->m_FrameOffsetX, top = pMan->m_PosY + pMan->m_FrameOffsetY;
    for (int y = top; y < top + pMan->m_FrameHeight; ++y)
      for (int x = left; x < left + pMan->m_FrameWidth; ++x) {
        const int sx = x - vx, sy = y - vy;
        if (sx < 0 || sy < 0 || sx >= GetScreenWidth() || sy >= GetScreenHeight()) continue;
        const size_t cell = static_cast<size_t>(y) * mw + x;
        const bool bSame = ScreenWord(screen, w, sx, sy) == pPicture[cell];
        if (pAttr[cell] & nCoverBit)
          bSame ? ++n.nCoverShown : ++n.nCoverHidden;
        else if (!bSame)
          ++n.nManShown;
      }
    return n;
  }
  void Render(const char* pszName, std::vector<DWORD>* pScreen, UINT* pWidth) {
    People().RenderSmallMap(1);
    *pScreen = ReadScreen(Png(pszName).c_str(), pWidth);
  }
  D3D9AdapterScript m_Display;
};

INSTANTIATE_TEST_SUITE_P(PixelModes, FieldDrawTest, ::testing::Values(555, 565));

// Equal y draws left first; a man near one behind a cover layer joins its group and is hidden
// by the same cover pixels (a 3D person and a 2D picture alike), 61 pixels off he stays in the
// main layer; nothing is copied while the view lies outside the map.
TEST_P(FieldDrawTest, DrawGroupsAndCoverCopies) {
  ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 330, 420, 0, 0x80), 1);
  ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 300, 420, 0, 0x80), 2);
  ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 315, 400, 0, 0x80), 3);
  g_pMapData->SetViewOrigin(0, 0);
  std::vector<DWORD> screen;
  UINT w = 0;
  Render("field_equal_y", &screen, &w);
  {
    const DrawGroupStruct& main = People().GetDrawGroup(0);
    std::vector<ManClass*> extras;
    for (int i = 0; i < main.nCount; ++i)
      for (int nId : {1, 2, 3})
        if (main.pMen[i] == People().GetExtraMan(nId)) extras.push_back(main.pMen[i]);
    EXPECT_EQ(extras, (std::vector<ManClass*>{People().GetExtraMan(3), People().GetExtraMan(2), People().GetExtraMan(1)}));
  }
  People().ReleaseAllMen();

  struct Case {
    const char* pszPng;
    int nImage;             // of the man beside the zone (a townsman in another picture)
    int nZoneX, nZoneY;     // a man inside the layer's zone
    int nNearX, nNearY;     // the man beside it, outside the zone
    int nGroup;
    BYTE nCoverBit;
  };
  const Case cases[] = {
      // The house's roof: zone 1 is y 300..360, its cover pixels y 300..330 (x 560..720).
      {"field_cover_3d", kPeopleTownsman, 620, 350, 660, 390, 1, 0x10},
      // The tree's crown: zone 2 is y 600..680, its cover pixels y 600..630 (x 900..980).
      {"field_cover_2d", kPeopleLantern, 905, 640, 950, 598, 2, 0x40},
  };
  g_pMapData->SetViewOrigin(256, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszPng);
    People().ReleaseAllMen();
    ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, c.nZoneX, c.nZoneY, 0, 0x80), 1);
    ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, c.nNearX, c.nNearY, 0, 0x80), 2);
    ManClass* pNear = People().GetExtraMan(2);
    pNear->SetDefaultImage(c.nImage);
    ASSERT_EQ(pNear->GetImageMode(), c.nImage == kPeopleLantern ? kManImage2D : kManImage3D);
    Render(c.pszPng, &screen, &w);
    EXPECT_EQ(People().GetDrawGroup(c.nGroup).nCount, 2);
    const CoverCount near = CountOverMan(screen, w, pNear, c.nCoverBit);
    ASSERT_GT(near.nCoverShown, 0) << "the man's frame must reach the cover pixels";
    EXPECT_EQ(near.nCoverHidden, 0);
    EXPECT_GT(near.nManShown, 0);
  }

  // 61 pixels off he stays in the main layer (drawn before the cover layers).
  People().ReleaseAllMen();
  ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 620, 350, 0, 0x80), 1);
  ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 620 + 61, 390, 0, 0x80), 2);
  ManClass* pNear = People().GetExtraMan(2);
  People().BuildDrawGroups();
  EXPECT_EQ(People().GetDrawGroup(1).nCount, 1);
  EXPECT_EQ(People().GetDrawGroup(0).pMen[People().GetDrawGroup(0).nCount - 1], pNear);

  pNear->SetPosition(660, 390);
  g_pMapData->m_iViewX = 300;  // past the last view origin that keeps the screen on the map
  Render("field_cover_outside", &screen, &w);
  ASSERT_EQ(People().GetDrawGroup(1).nCount, 2);
  EXPECT_GT(CountOverMan(screen, w, pNear, 0x10).nCoverHidden, 0);
}

// A 3D person's depth clear reaches only its screen box, so everything it draws must lie in that
// box: each sample figure, facing several ways, in the middle, at the edges and near the top (a
// smaller scale) changes no pixel outside it. A later person over an earlier one shows whole.
TEST_P(FieldDrawTest, ThreeDPeopleDrawOnlyInsideTheirClearBoxes) {
  g_pMapData->SetViewOrigin(256, 100);
  if (ManClass* pLead = People().GetLeadRole()) pLead->SetPosition(20, 20);  // off the view
  std::vector<DWORD> base, screen;
  UINT w = 0;
  Render("field_box_base", &base, &w);
  struct Case {
    int nId, nX, nY, nFaceX, nFaceY;  // the figure, its place, a point it faces
  };
  const Case cases[] = {
      {30, 700, 500, 0, 500},    {31, 700, 500, 700, 2000}, {32, 300, 160, 2000, 2000},
      {33, 1240, 840, 0, 0},     {34, 560, 130, 700, 0},    {35, 900, 700, 2000, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nId);
    People().ReleaseAllMen();
    ASSERT_EQ(People().AddExtraMan(c.nId, c.nX, c.nY, 0, 0x80), 1);
    ManClass* pMan = People().GetExtraMan(1);
    ASSERT_EQ(pMan->GetImageMode(), kManImage3D);
    pMan->FacePoint(c.nFaceX, c.nFaceY);
    Render("field_box_person", &screen, &w);
    const KsPerson* pPerson = g_pKsPeopleManager->GetPerson(pMan->Get3DHandle());
    ASSERT_NE(pPerson, nullptr);
    int box[4] = {};
    ASSERT_TRUE(pPerson->ScreenBox(box));
    int nInside = 0, nOutside = 0;
    for (int y = 0; y < GetScreenHeight(); ++y)
      for (int x = 0; x < GetScreenWidth(); ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (screen[i] == base[i]) continue;
        ++(x >= box[0] && x < box[2] && y >= box[1] && y < box[3] ? nInside : nOutside);
      }
    EXPECT_GT(nInside, 200) << "the figure must be drawn";
    EXPECT_EQ(nOutside, 0) << "box " << box[0] << " " << box[1] << " " << box[2] << " " << box[3];
  }

  // Two figures 20 pixels apart: the nearer (drawn later) is not cut by the other's depth.
  People().ReleaseAllMen();
  ASSERT_EQ(People().AddExtraMan(33, 640, 520, 0, 0x80), 1);
  Render("field_box_alone", &screen, &w);
  std::vector<DWORD> alone = screen;
  ASSERT_EQ(People().AddExtraMan(30, 630, 500, 0, 0x80), 2);
  Render("field_box_pair", &screen, &w);
  int nSame = 0, nCut = 0;
  const KsPerson* pNear = g_pKsPeopleManager->GetPerson(People().GetExtraMan(1)->Get3DHandle());
  int box[4] = {};
  ASSERT_TRUE(pNear && pNear->ScreenBox(box));
  for (int y = std::max(0, box[1]); y < std::min(GetScreenHeight(), box[3]); ++y)
    for (int x = std::max(0, box[0]); x < std::min(GetScreenWidth(), box[2]); ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (alone[i] == base[i]) continue;  // not the nearer figure's pixel
      ++(screen[i] == alone[i] ? nSame : nCut);
    }
  EXPECT_GT(nSame, 200);
  EXPECT_LT(nCut, nSame / 20) << "only edge pixels blended over the other figure may differ";
}

// The screen is read back for a lock only after a 3D draw: 2D pictures cost a field frame no
// read-back of their own (their locks find the CPU copy current), a 3D figure drawn before them
// does, and a 3D figure drawn after them does not add any to theirs.
TEST_P(FieldDrawTest, OnlyThreeDDrawsMakeTheFieldReadTheScreenBack) {
  g_pMapData->SetViewOrigin(256, 100);
  if (ManClass* pLead = People().GetLeadRole()) pLead->SetPosition(20, 20);  // off the view
  auto readBacks = [] {
    D3D9GlCounters c;
    EXPECT_TRUE(D3D9GetGlCounters(GetWQGraphics()->GetDevice(), &c));
    return c.TargetReadBacks;
  };
  // The second of two frames, so that it follows a frame like itself.
  auto frame = [&] {
    People().RenderSmallMap(1);
    FlipScreen();
    const unsigned long n = readBacks();
    People().RenderSmallMap(1);
    FlipScreen();
    return readBacks() - n;
  };
  const unsigned long nBare = frame();
  EXPECT_LE(nBare, 1u) << "only the frame's first lock may read back";
  for (int i = 0; i < 3; ++i) {
    const int nId = People().AddExtraMan(kPeopleTownsman, 400 + 60 * i, 420, 0, 0x80);
    ASSERT_GT(nId, 0);
    People().GetExtraMan(nId)->SetDefaultImage(kPeopleLantern);
  }
  EXPECT_EQ(frame(), nBare) << "three 2D pictures";
  // Behind them (drawn after): only the cover copy after the figure may read back.
  ASSERT_GT(People().AddExtraMan(kPeopleTownsman, 520, 470, 0, 0x80), 0);
  EXPECT_LE(frame(), nBare + 1) << "a 3D figure after the pictures";
  // In front of them (drawn before): each picture's lock must see the figure.
  ASSERT_GT(People().AddExtraMan(kPeopleTownsman, 460, 380, 0, 0x80), 0);
  EXPECT_GE(frame(), nBare + 3) << "a 3D figure before the pictures";
}

// A name tag near the top is drawn at the top and cleared after the drawing; the flash step
// gives a flash, a pause of one frame and two flashes, and a set bit 0 skips one step.
TEST_P(FieldDrawTest, NameTagAndFlashes) {
  ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 400, 60, 0, 0x80), 1);
  g_pMapData->SetViewOrigin(0, 0);
  People().m_bShowNameTag = 1;
  People().m_pNameTagMan = People().GetExtraMan(1);
  std::vector<DWORD> screen;
  UINT w = 0;
  Render("field_name_tag", &screen, &w);
  EXPECT_EQ(People().m_pNameTagMan, nullptr);
  EXPECT_EQ(People().m_bShowNameTag, 0);

  People().m_dwFieldFlags = kFieldFlashStep1 | kFieldSkipFlash;
  std::vector<bool> flashed;
  for (int i = 0; i < 6; ++i) {
    Render("field_flash", &screen, &w);
    flashed.push_back(screen[100 * w + 100] == 0xFFFFFF);
  }
  EXPECT_EQ(flashed, (std::vector<bool>{false, true, false, true, true, false}));
  EXPECT_EQ(People().m_dwFieldFlags, 0u);
}

// The developer step runs after the main layer was drawn, only with debug flag 0x200 and a
// main layer to draw; the interface draws the map toolbar in its corner; a redrawn team notice
// skips the next flash step.
std::vector<int> g_FieldDebugStepGroups;
TEST_F(FieldPeopleTest, TheDeveloperStepTheToolbarAndTheTeamNotice) {
  const auto pfnOwnStep = g_GameLinks.pfnFieldDebugStep;
  g_GameLinks.pfnFieldDebugStep = [] { g_FieldDebugStepGroups.push_back(g_pPeople->GetDrawGroup(0).nCount); };
  g_FieldDebugStepGroups.clear();
  RoleManClass* pLead = People().GetLeadRole();
  ASSERT_NE(pLead, nullptr);
  pLead->SetPosition(620, 350);  // behind the roof: cover group 1
  g_pMapData->SetViewOrigin(256, 100);
  People().RenderSmallMap(1);  // the flag is off
  g_DebugFlags |= 0x200;
  People().RenderSmallMap(1);  // no man in the main layer
  ASSERT_EQ(People().GetDrawGroup(0).nCount, 0);
  ASSERT_EQ(People().AddExtraMan(kPeopleTownsman, 400, 420, 0, 0x80), 1);
  People().RenderSmallMap(1);
  g_DebugFlags &= ~0x200u;
  g_GameLinks.pfnFieldDebugStep = pfnOwnStep;
  EXPECT_EQ(g_FieldDebugStepGroups, std::vector<int>{1});

  ASSERT_NE(g_pMenuSelect, nullptr);
  const MapToolBarWnd& bar = g_pMenuSelect->GetToolBar();
  People().RenderSmallMap(1);
  UINT w = 0;
  const std::vector<DWORD> with = ReadScreen("field_toolbar.png", &w);
  ASSERT_GT(bar.GetButtonCount(), 0);
  MenuSelect* pOwnSelect = g_pMenuSelect;
  g_pMenuSelect = nullptr;
  People().RenderSmallMap(1);
  g_pMenuSelect = pOwnSelect;
  const std::vector<DWORD> without = ReadScreen("field_no_toolbar.png");
  int nInside = 0, nOutside = 0;
  for (int y = 0; y < GetScreenHeight(); ++y)
    for (int x = 0; x < GetScreenWidth(); ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (with[i] == without[i]) continue;
      const bool bInBar = x >= bar.GetX() && x < bar.GetX() + bar.GetWidth() + 8 && y >= bar.GetY() &&
                          y < bar.GetY() + MapToolBarWnd::kButtonSize + 8;
      ++(bInBar ? nInside : nOutside);
    }
  EXPECT_GT(nInside, 100);
  EXPECT_EQ(nOutside, 0);

  // The kept reward notice drawn again over the field: the field's next flash step is skipped.
  People().m_dwFieldFlags = 0;
  ASSERT_EQ(People().ShowTeamNotice(), 1);
  EXPECT_EQ(People().m_dwFieldFlags, kFieldSkipFlash);
  People().m_dwFieldFlags |= kFieldFlashStep1;
  People().RenderSmallMap(1);
  EXPECT_NE(ReadScreen("field_notice_skip.png", &w)[100 * w + 100], 0xFFFFFFu);
  People().RenderSmallMap(1);
  EXPECT_EQ(ReadScreen("field_notice_flash.png", &w)[100 * w + 100], 0xFFFFFFu);
}

TEST(FieldNameTagTest, TheFrameStaysOnTheScreen) {
  struct Case {
    int nManX, nManY;
    int nExpectedX, nExpectedY;
  };
  // Pieces 10 + 2 x 20 + 10 wide, 24 high; a 60-pixel man; 3 characters of 14 pixels.
  const Case cases[] = {
      {500, 300, 500 - 60, 300 - 60 - 24 + 20},  // inside: left = x - 20 x 3, top = y - h - 24 + h / 3
      {500, 30, 440, 0},                          // near the top: y 0
      {10, 300, 0, 236},                          // near the left: x 0
      {1040, 300, 1024 - 60, 236},                // near the right: ends at the edge
      {500, 850, 440, 768 - 24},                  // near the bottom: ends at the edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nManY);
    NameTagInputStruct in{};
    in.nManX = c.nManX, in.nManY = c.nManY, in.nImageHeight = 60;
    in.nChars = 3, in.nCharWidth = 14;
    in.nLeftWidth = 10, in.nMiddleWidth = 20, in.nMiddleHeight = 24, in.nRightWidth = 10;
    in.nScreenWidth = 1024, in.nScreenHeight = 768;
    const NameTagFrameStruct f = ComputeNameTagFrame(in);
    EXPECT_EQ(f.nRepeat, 2);  // 3 x 14 / 20
    EXPECT_EQ(f.x, c.nExpectedX);
    EXPECT_EQ(f.y, c.nExpectedY);
  }
}

}  // namespace
}  // namespace wq7::test
