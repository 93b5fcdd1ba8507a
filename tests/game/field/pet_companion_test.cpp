// The pet companion on the started game (sample set, map 2): the flag model and conversions,
// the call key's choice between mounting, dismounting and nothing, the mount and dismount
// sequences of game mode 13 with their smoke, and the riding lead's jump steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/field/pet_companion.h"
#include "game/gui/windows/map_toolbar.h"
#include "game/gui/windows/menu_select.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

int PetTestFlag(int nDatum) { return g_pGameEvent->GetEventFlag(g_pDefaultData->GetDefaultData(nDatum)) ? 1 : 0; }
void PetTestSetFlag(int nDatum) { g_pGameEvent->SetEventFlag(g_pDefaultData->GetDefaultData(nDatum)); }

TEST(PetJumpTest, FifteenTruncatedStepsThenTheTarget) {
  struct Case {
    int tx, frame;
    int moved, x;
  };
  // From (300, 200): 90 pixels left is 6 a frame; 150 right is 10; 100 right truncates to 6.
  const Case cases[] = {{210, 0, 0, 0},    {210, 1, 1, 294}, {210, 14, 1, 216}, {210, 15, 0, 0}, {210, 16, 1, 210},
                        {210, 40, 1, 210}, {450, 1, 1, 310}, {450, 14, 1, 440}, {400, 14, 1, 384}};
  for (const Case& c : cases) {
    int x = 0, y = 0;
    EXPECT_EQ(GetPetJumpPosition(300, 200, c.tx, 200, c.frame, &x, &y), c.moved) << c.tx << " " << c.frame;
    if (!c.moved) continue;
    EXPECT_EQ(x, c.x) << c.tx << " " << c.frame;
    EXPECT_EQ(y, 200);
  }
}

class PetCompanionTest : public GameFixture {
 protected:
  PetCompanionTest() { SetTestClock(500000); }
  ~PetCompanionTest() override { ClearTestClock(); }
  static RoleManClass* Lead() { return g_pRoleManGroupControl->GetNowRoleManGroup()->GetNowRoleMan(); }
  static int LeadImage() {
    const ManInfoStruct* p = Lead()->GetManInfo();
    return p->NowImageID ? p->NowImageID : p->DefaultImageID;
  }
  // The picture of the toolbar's change-companion button ("" without one).
  static std::string CompanionButtonPicture() {
    MapToolBarWnd& bar = g_pMenuSelect->GetToolBar();
    for (int i = 0; i < bar.GetButtonCount(); ++i)
      if (bar.GetButtonKind(i) == MapToolBarWnd::kChangePet) return bar.GetPicture(i);
    return "";
  }
  // Frames of mode 13 until the sequence gives the field back (at most n).
  static int RunPetFrames(int n) {
    int i = 0;
    for (; i < n && g_GameState.GameMode == 13; ++i) {
      AdvanceTestClock(40);
      Frame();
    }
    return i;
  }
};

TEST_F(PetCompanionTest, FlagsConversionsAndTheCallKeysMountAndDismount) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  PeopleClass& field = *g_pPeople;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_EQ(Lead()->GetManID(), g_pDefaultData->GetDefaultData(394)) << "hero A leads";

  // Conversions.
  struct Pair {
    int in, out;
  };
  for (const Pair p : {Pair{21, 1}, Pair{23, 2}, Pair{29, 5}, Pair{22, 0}, Pair{20, 0}, Pair{31, 0}})
    EXPECT_EQ(PetIdToIndex(p.in), p.out) << p.in;
  for (const Pair p : {Pair{21, 0}, Pair{27, 0}, Pair{28, -1}, Pair{31, -1}}) EXPECT_EQ(IsBasePetId(p.in), p.out) << p.in;
  for (const Pair p : {Pair{1, 0}, Pair{5, 0}, Pair{0, -1}, Pair{6, -1}}) EXPECT_EQ(IsPetIndex(p.in), p.out) << p.in;
  struct Id {
    int index, form, id;
  };
  for (const Id c : {Id{1, 0, 21}, Id{5, 0, 29}, Id{3, 1, 26}, Id{0, 0, 0}, Id{6, 0, 0}, Id{2, 2, 0}})
    EXPECT_EQ(PetIndexToId(c.index, c.form), c.id) << c.index << " " << c.form;

  // The flag model: state flags in their order, follow flags, joined pairs.
  ClearPetState();
  EXPECT_EQ(GetPetState(), -1);
  PetTestSetFlag(380);
  PetTestSetFlag(379);
  EXPECT_EQ(GetPetState(), 1) << "379 is tested first";
  SetPetState(3);
  EXPECT_EQ(PetTestFlag(382), 1);
  EXPECT_EQ(PetTestFlag(379) + PetTestFlag(380) + PetTestFlag(381), 0);
  EXPECT_EQ(GetPetState(), 3);
  SetPetFollowEvent(3);
  EXPECT_EQ(GetFollowPetId(), 25);
  SetPetFollowEvent(1);
  EXPECT_EQ(GetFollowPetId(), 21) << "one follow flag at a time";
  PetTestSetFlag(403);
  SetPetJoined(4, 0);
  EXPECT_EQ(PetTestFlag(402), 1);
  EXPECT_EQ(PetTestFlag(403), 0);
  SetPetJoined(3, 1);
  EXPECT_EQ(PetTestFlag(400), 0);
  EXPECT_EQ(PetTestFlag(401), 1);
  SetPetJoined(3, 5);
  EXPECT_EQ(PetTestFlag(400) + PetTestFlag(401), 0);
  SetPetJoined(6, 0);  // no pair: nothing
  // A pet joining the party sets its form-0 flag through the party's link; leaving clears it.
  ASSERT_EQ(pGroup->JoinPetMan(21, 0), 1);
  EXPECT_EQ(PetTestFlag(396), 1);
  EXPECT_EQ(GetPetRideImage(1), g_pDefaultData->GetDefaultData(387));
  EXPECT_EQ(GetPetRideImage(4), -1);

  // The call key by pet state and riding word.
  struct Call {
    int nState, bRiding, nMount, nDismount;
  };
  for (const Call c : {Call{-1, 0, 1, 0}, Call{2, 1, 0, 1}, Call{2, 0, 1, 0}, Call{0, 0, 0, 0}, Call{1, 1, 0, 0},
                       Call{3, 0, 0, 0}}) {
    if (c.nState < 0)
      ClearPetState();
    else
      SetPetState(c.nState);
    field.m_FollowPet[kFollowPetRiding] = c.bRiding;
    field.m_FollowPet[kFollowPetMountSeq] = field.m_FollowPet[kFollowPetDismountSeq] = 0;
    g_GameState.GameMode = 2;
    field.PetCall();
    EXPECT_EQ(field.m_FollowPet[kFollowPetMountSeq], c.nMount) << c.nState << " " << c.bRiding;
    EXPECT_EQ(field.m_FollowPet[kFollowPetDismountSeq], c.nDismount) << c.nState << " " << c.bRiding;
    EXPECT_EQ(g_GameState.GameMode, c.nMount || c.nDismount ? 13 : 2) << c.nState << " " << c.bRiding;
  }

  // Mounting: the smoke rises over the lead, the lead takes its ride image, the field is back.
  ClearPetState();
  field.m_FollowPet[kFollowPetRiding] = 0;
  field.m_FollowPet[kFollowPetMountSeq] = field.m_FollowPet[kFollowPetDismountSeq] = 0;
  g_GameState.GameMode = 2;
  const int nOwnImage = LeadImage();
  const int nExtraBefore = field.m_iExtraCount;
  UINT w = 0;
  const std::vector<DWORD> before = ReadScreen("pet_before_mount.png", &w);
  ASSERT_EQ(field.PetCall(), 1);
  AdvanceTestClock(40);
  Frame();
  EXPECT_EQ(field.m_bFieldInput, 0) << "no walking while the smoke rises";
  // The smoke at its third frame, when the lead takes the ride image.
  auto SmokeFrame = [&] {
    const ManClass* pSmoke = field.m_iPetSmokeMan ? field.GetExtraMan(field.m_iPetSmokeMan) : nullptr;
    return pSmoke ? static_cast<int>(pSmoke->m_3DFrame) : -1;
  };
  int nSmokeFrames = 0;
  for (; nSmokeFrames < 20 && SmokeFrame() < 3 && g_GameState.GameMode == 13; ++nSmokeFrames) {
    AdvanceTestClock(40);
    Frame();
  }
  ASSERT_EQ(SmokeFrame(), 3);
  const std::vector<DWORD> smoke = ReadScreen("pet_mount_smoke.png", &w);
  // The flame of the smoke (the sample's torch) shows by the lead, where nothing was orange before.
  int vx = 0, vy = 0;
  g_pMapData->GetViewOrigin(&vx, &vy);
  const int lx = Lead()->m_PosX - vx + g_iMapOffsetX, ly = Lead()->m_PosY - vy + g_iMapOffsetY;
  auto Orange = [&](const std::vector<DWORD>& frame) {
    int n = 0;
    for (int y = std::max(0, ly - 120); y < ly + 20; ++y)
      for (int x = std::max(0, lx - 60); x < lx + 60; ++x) {
        const DWORD c = frame[static_cast<size_t>(y) * w + x];
        n += (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 90 && (c & 0xFF) < 140;
      }
    return n;
  };
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(smoke.empty());
  EXPECT_EQ(Orange(before), 0);
  EXPECT_GT(Orange(smoke), 30) << "the smoke over the lead (pet_mount_smoke.png)";
  EXPECT_EQ(LeadImage(), g_pDefaultData->GetDefaultData(387)) << "the ride image from the smoke's third frame";
  EXPECT_LT(RunPetFrames(200), 200);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(field.m_FollowPet[kFollowPetRiding], 1);
  // The toolbar shows the riding companion's button as the sequence ends, before its next drawing.
  EXPECT_NE(CompanionButtonPicture().find("TL_ChgPet003"), std::string::npos) << CompanionButtonPicture();
  EXPECT_EQ(GetPetState(), 2);
  EXPECT_EQ(LeadImage(), g_pDefaultData->GetDefaultData(387));
  EXPECT_EQ(GetLeadPetForm(Lead()), 1);
  EXPECT_EQ(field.m_bFieldInput, 1);
  EXPECT_GT(field.m_iExtraCount, nExtraBefore) << "the smoke was made";
  for (int i = nExtraBefore; i < field.m_iExtraCount; ++i) EXPECT_EQ(field.m_pExtraMan[i], nullptr) << "and removed";

  // Dismounting: the lead's own image again, the state flags cleared.
  ASSERT_EQ(field.PetCall(), 1);
  EXPECT_EQ(field.m_FollowPet[kFollowPetDismountSeq], 1);
  EXPECT_LT(RunPetFrames(200), 200);
  EXPECT_EQ(field.m_FollowPet[kFollowPetRiding], 0);
  EXPECT_NE(CompanionButtonPicture().find("TL_ChgPet001"), std::string::npos) << CompanionButtonPicture();
  EXPECT_EQ(GetPetState(), -1);
  EXPECT_EQ(LeadImage(), nOwnImage);
  EXPECT_EQ(GetLeadPetForm(Lead()), 0);

  // A pet man replaces the first follower of the people list.
  const int nSlot = field.CreatePetNpc(21, 0);
  ASSERT_GT(nSlot, 0);
  EXPECT_EQ(field.CreatePetNpc(22, 0), nSlot);
  EXPECT_EQ(field.m_pNpcMan[nSlot - 1]->GetManID(), 22);

  // A follow index outside 1..5 ends the game (last: the report takes the game down).
  EXPECT_THROW(SetPetFollowEvent(6), ExitGameException);
}

}  // namespace
}  // namespace wq7::test
