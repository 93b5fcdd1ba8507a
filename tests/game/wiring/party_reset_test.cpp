// The party and the field's look after a return to the title or a load, in the real game: the
// field is torn down by the main menu's leave-to-title, and the next new game starts with the
// start party only (members, money, items, spirit, hot keys) and without the last scene's
// tint; a loaded save brings back the party it holds, not the one gathered since.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/data/item_bag.h"
#include "game/data/role_man.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "tests/game/wiring/wired_game.h"

namespace wq7::test {
namespace {

constexpr int kHerb = 7;
constexpr int kSepiaAndDark = 0x1 | 0x4;


struct PartyState {
  int nMembers = 0, nMoney = 0, nSpirit = 0, nHerbs = 0, nStacks = 0, nHotKey = 0;
  bool bSecondHero = false;
};

PartyState Party() {
  PartyState s;
  RoleManGroupClass& g = WiredGroup();
  s.nMembers = g.GetTeamManCount();
  s.nMoney = g.GetPlayerMoney();
  s.nSpirit = g.GetSpiritValue();
  s.nHerbs = ItemBagGetItemCount(g.GetPlayerGroupItem(), kHerb);
  s.nStacks = g.GetPlayerGroupItem()->nCount;
  s.nHotKey = g.GetHotKeyData(kLeadHero)->nSlot[0];
  s.bSecondHero = g.GetRoleManPtr(kSecondHero) != nullptr;
  return s;
}

// The main menu's System tab, its Save or Load button and the first slot's row, by clicks; true
// once the menu is closed again and the field runs.
bool FirstSlotByMenu(bool bSave) {
  WiredKey(VK_ESCAPE);
  WiredFrames(40);
  WiredClick(496, 40);
  WiredFrames(30);
  WiredClick(bSave ? 84 : 195, 82);
  WiredFrames(30);
  WiredClick(500, 235);
  WiredFrames(60);
  if (bSave) {
    WiredKey(VK_ESCAPE);
    WiredFrames(30);
    WiredKey(VK_ESCAPE);
  }
  return WiredFramesUntil([] { return g_GameState.GameMode == 2; }, 300);
}

class PartyResetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWiredGame()); }
  void TearDown() override { EndWiredGame(); }
};

TEST_F(PartyResetTest, ANewGameAfterLeavingToTheTitleStartsWithTheStartPartyOnlyAndUntinted) {
  const PartyState start = Party();
  ASSERT_FALSE(start.bSecondHero);
  // What the first game gathered: a member, money, herbs, spirit, a hot key, a sepia and dark scene.
  ASSERT_NE(WiredGroup().InsertRoleData(kSecondHero, true, false, false), nullptr);
  WiredGroup().SetRoleManGetMoney(700);
  ItemStackStruct herbs{};
  herbs.nItemId = kHerb;
  herbs.nCount = 5;
  ItemBagAddItem(WiredGroup().GetPlayerGroupItem(), &herbs);
  WiredGroup().AddSpiritValue(40);
  WiredGroup().GetHotKeyData(kLeadHero)->nSlot[0] = 1000 + kHerb;
  g_GameState.FieldFlags |= kSepiaAndDark;
  ASSERT_TRUE(Party().bSecondHero);

  ASSERT_TRUE(LeaveToTitleByMenu());
  ASSERT_TRUE(NewGameFromTitle());
  const PartyState again = Party();
  EXPECT_FALSE(again.bSecondHero);
  EXPECT_EQ(again.nMembers, start.nMembers);
  EXPECT_EQ(again.nMoney, start.nMoney);
  EXPECT_EQ(again.nSpirit, start.nSpirit);
  EXPECT_EQ(again.nHerbs, start.nHerbs);
  EXPECT_EQ(again.nStacks, start.nStacks);
  EXPECT_EQ(again.nHotKey, start.nHotKey);
  EXPECT_EQ(g_GameState.FieldFlags & kSepiaAndDark, 0);
  ASSERT_NE(g_pPeople->GetLeadRole(), nullptr);
  EXPECT_EQ(g_pPeople->GetLeadRole()->GetManID(), kLeadHero);
}

TEST_F(PartyResetTest, LoadingAnOlderSaveBringsBackItsPartyWithoutTheMembersAndMoneyGatheredSince) {
  // The slot starts empty, so the save asks no overwrite question and the file is this one.
  std::filesystem::remove("Save/ZV/Qk_ZVWQ01.sav");
  WiredGroup().SetRoleManGetMoney(300);
  const PartyState saved = Party();
  ASSERT_FALSE(saved.bSecondHero);
  ASSERT_TRUE(FirstSlotByMenu(true));
  ASSERT_TRUE(std::filesystem::exists("Save/ZV/Qk_ZVWQ01.sav"));

  ASSERT_NE(WiredGroup().InsertRoleData(kSecondHero, true, false, false), nullptr);
  WiredGroup().SetRoleManGetMoney(900);
  ASSERT_TRUE(Party().bSecondHero);

  const bool bLoaded = FirstSlotByMenu(false);
  std::filesystem::remove("Save/ZV/Qk_ZVWQ01.sav");
  ASSERT_TRUE(bLoaded);
  const PartyState loaded = Party();
  EXPECT_FALSE(loaded.bSecondHero);
  EXPECT_EQ(loaded.nMembers, saved.nMembers);
  EXPECT_EQ(loaded.nMoney, saved.nMoney);
  EXPECT_EQ(loaded.nStacks, saved.nStacks);
  ASSERT_NE(g_pPeople->GetLeadRole(), nullptr);
  EXPECT_EQ(g_pPeople->GetLeadRole()->GetManID(), kLeadHero);
}

}  // namespace
}  // namespace wq7::test
