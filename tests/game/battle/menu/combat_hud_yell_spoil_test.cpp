// Yells and spoiled equipment on a started battle: a yell's text waits for its five-frame bubble
// and then shows for 1200 ms, slots run out at 50; spoils are rolled in entry, slot,
// item-before-socket order up to 32, and applying one frees covered sockets, puts its spoiled
// form into the bag, and leaves the item worn when the bag is full.
#include <gtest/gtest.h>

#include <string>

#include "base/gfx/screen_layer.h"
#include "engine/core/ks_extension_handles.h"
#include "game/battle/stage/combat_yell_link.h"
#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "tests/game/battle/menu/combat_hud_fixture.h"

namespace wq7::test {
namespace {

// A one-colour 32-bit TGA of w x h.
std::string CombatHudTga(int w, int h) {
  std::string out(18, '\0');
  out[2] = 2;
  out[12] = static_cast<char>(w), out[13] = static_cast<char>(w >> 8);
  out[14] = static_cast<char>(h), out[15] = static_cast<char>(h >> 8);
  out[16] = 32;
  out[17] = 0x28;
  for (int i = 0; i < w * h; ++i) out += std::string("\x20\x80\xF0\xFF", 4);
  return out;
}

class CombatHudYellTest : public CombatHudFixture {
 protected:
  CombatHudYellTest() {
    UseFighterModels();
    for (int f = 0; f < 5; ++f) m_Dir.Write("UI/Combat/Yell000" + std::to_string(f) + ".tga", CombatHudTga(8, 8));
  }
};

TEST_F(CombatHudYellTest, TheTextShowsAfterTheFiveFramesForTwelveHundredMs) {
  StartParty({1});
  ASSERT_NE(Menu().m_YellSceneID, 0u);
  const int slot = Menu().AddYell("Thunder", 300, 200);
  ASSERT_EQ(slot, 0);
  const YellRecord& y = Menu().m_Yell[slot];
  KsSpriteExHandle sprite;
  sprite.SetID(y.SpriteID);
  int sx = 0, sy = 0;
  sprite.GetPosition(&sx, &sy, nullptr);
  EXPECT_EQ(sx, 300 - 64);  // centred on (300, 200)
  EXPECT_EQ(sy, GetScreenHeight() - (200 - 32));
  int frames = 0;
  while (y.EndTime == 0 && frames < 10) {
    AdvanceTestClock(60);
    EXPECT_EQ(Menu().UpdateYell(slot), 1);
    EXPECT_EQ(y.EndTime, 0u) << "60 ms is not yet a frame";
    AdvanceTestClock(1);
    EXPECT_EQ(Menu().UpdateYell(slot), 1);
    ++frames;
  }
  EXPECT_EQ(frames, 5);
  EXPECT_TRUE(sprite.IsVisible());
  AdvanceTestClock(1200);
  EXPECT_EQ(Menu().UpdateYell(slot), 1);
  AdvanceTestClock(1);
  EXPECT_EQ(Menu().UpdateYell(slot), 0);
  Menu().RemoveYell(slot);
  EXPECT_EQ(Menu().m_YellCount, 0);
  EXPECT_FALSE(sprite.IsVisible());
}

TEST_F(CombatHudYellTest, SlotsRunOutAtFiftyAndAnEmptyTextIsRefused) {
  StartParty({1});
  EXPECT_EQ(Menu().AddYell("", 0, 0), -1);
  EXPECT_EQ(Menu().AddYell(nullptr, 0, 0), -1);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Menu().AddYell("a", 10, 10), i);
  EXPECT_EQ(Menu().AddYell("a", 10, 10), -1);
  EXPECT_EQ(Menu().UpdateYell(-1), 0);
  Menu().RemoveYell(7);
  EXPECT_EQ(Menu().m_YellCount, 50);
  EXPECT_EQ(Menu().AddYell(std::string(80, 'x').c_str(), 0, 0), 7);
  EXPECT_EQ(std::string(Menu().m_Yell[7].Text), std::string(63, 'x'));
  Menu().ReleaseCombat();
  EXPECT_EQ(Menu().m_YellCount, 0);
}

TEST_F(CombatHudYellTest, ThePerformanceReachesTheYellsThroughItsLink) {
  StartParty({1});
  EXPECT_EQ(CombatYellAdd("Name", 100, 100), 0);
  EXPECT_EQ(Menu().m_Yell[0].Used, 1);
  CombatYellRemove(0);
  EXPECT_EQ(Menu().m_Yell[0].Used, 0);
}

// ---- Spoils ----

class CombatHudSpoilTest : public CombatHudFixture {
 protected:
  // An item with a spoil chance (per cent) and a spoiled form; cells of its mask.
  int AddSpoilItem(int nChance, int nForm, int nCellMask = 0) {
    ItemDataStruct item{};
    std::snprintf(item.szName, sizeof item.szName, "armour");
    item.nType = 7;
    item.nWeaponWord = nChance;
    item.nWeaponKind = nForm;
    item.nCellMask = nCellMask;
    return AddItem(item);
  }
  RoleDataStruct& Role(int n) { return *Player(n).pRoleData; }
  // A present member of the menu's party group for entry n, wearing what the entry wears.
  void PresentInGroup(int n) {
    RoleManGroupClass& g = *Menu().m_pRoleManGroup;
    RoleManClass* r = g.CreateRoleObject();
    r->m_ManInfo.ManID = Player(n).pManInfo->ManID;
    r->m_ManInfo.State = kManStateRole;
    g.PlaceRoleObject(r->m_ManInfo.ManID, r);
    for (int s = 0; s < kRoleEquipSlots; ++s) r->GetRoleData()->Equipment[s] = Role(n).Equipment[s];
  }
  ItemBagStruct& Bag() { return *Menu().m_pRoleManGroup->GetPlayerGroupItem(); }
};

TEST_F(CombatHudSpoilTest, SpoilsRollInEntrySlotItemBeforeSocketOrderUpToThirtyTwo) {
  const int sure = AddSpoilItem(100, 0, 0xFF), never = AddSpoilItem(0, 0, 0xFF), gem = AddSpoilItem(100, 0, 1);
  StartParty({1, 2, 3, 4, 5, 6});
  Role(1).Equipment[1].nItemId = never;
  Role(1).Equipment[1].nSocket[0] = gem;
  Role(1).Equipment[3].nItemId = sure;
  for (int n = 2; n <= 6; ++n)
    for (int s = 0; s < kRoleEquipSlots; ++s) {
      Role(n).Equipment[s].nItemId = sure;
      Role(n).Equipment[s].nSocket[0] = gem;
    }
  for (int n = 1; n <= 6; ++n) PresentInGroup(n);
  Menu().RollSpoils();
  ASSERT_EQ(Menu().m_SpoilCount, 32);
  const SpoilRecord first[] = {{0, gem, 1, 1}, {0, sure, 0, 3}, {1, sure, 0, 0}, {1, gem, 1, 0}, {1, sure, 0, 1}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Menu().m_Spoil[i].Role, first[i].Role);
    EXPECT_EQ(Menu().m_Spoil[i].ItemID, first[i].ItemID);
    EXPECT_EQ(Menu().m_Spoil[i].Kind, first[i].Kind);
    EXPECT_EQ(Menu().m_Spoil[i].Slot, first[i].Slot);
  }
  // 2 of entry 1, then 10 each of entries 2 to 4: the 32nd is entry 4's last gem; entries 5
  // and 6 roll nothing.
  EXPECT_EQ(Menu().m_Spoil[31].Role, 3);
  EXPECT_EQ(Menu().m_Spoil[31].Slot, 4);
  EXPECT_EQ(Menu().m_Spoil[31].Kind, 1);
}

TEST_F(CombatHudSpoilTest, ASocketedItemFreesTheSocketsItCovers) {
  const int ring = AddSpoilItem(100, 0, 0xFF), gem = AddSpoilItem(100, 0, 0x7);
  StartParty({1});
  Role(1).Equipment[2].nItemId = ring;
  const int sockets[8] = {9, gem, -2, -2, 9, 0, 0, 0};
  std::copy(std::begin(sockets), std::end(sockets), Role(1).Equipment[2].nSocket);
  Menu().m_Spoil[0] = {0, gem, 1, 2};
  Menu().m_SpoilCount = 1;
  EXPECT_EQ(Menu().ApplySpoil(0), 0);  // no spoiled form
  const int after[8] = {9, 0, 0, 0, 9, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(after), std::end(after), Role(1).Equipment[2].nSocket));
  EXPECT_EQ(Role(1).Equipment[2].nItemId, ring);
}

TEST_F(CombatHudSpoilTest, TheSpoiledFormGoesIntoTheBagAndAFullBagKeepsTheItemWorn) {
  const int rusty = AddSpoilItem(0, 0), armour = AddSpoilItem(100, rusty), plain = AddSpoilItem(100, 0);
  StartParty({1});
  Role(1).Equipment[2].nItemId = armour;
  Role(1).Equipment[3].nItemId = plain;
  Menu().m_Spoil[0] = {0, armour, 0, 2};
  Menu().m_Spoil[1] = {0, plain, 0, 3};
  Menu().m_SpoilCount = 2;
  EXPECT_EQ(Menu().ApplySpoil(5), 0);  // beyond the count
  // A full bag: the armour stays worn and nothing is lost.
  ItemBagStruct saved = Bag();
  Bag().nCount = kItemBagMaxStacks;
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    Bag().Stacks[i] = ItemStackStruct{};
    Bag().Stacks[i].nItemId = plain;
    Bag().Stacks[i].nCount = kItemStackMaxCount;
  }
  EXPECT_EQ(Menu().ApplySpoil(0), 0);
  EXPECT_EQ(Role(1).Equipment[2].nItemId, armour);
  Bag() = saved;
  EXPECT_EQ(Menu().ApplySpoil(0), rusty);
  EXPECT_EQ(Role(1).Equipment[2].nItemId, 0);
  EXPECT_EQ(ItemBagGetItemCount(&Bag(), rusty), 1);
  // A form of 0: taken off, nothing enters the bag.
  const int before = Bag().nCount;
  EXPECT_EQ(Menu().ApplySpoil(1), 0);
  EXPECT_EQ(Role(1).Equipment[3].nItemId, 0);
  EXPECT_EQ(Bag().nCount, before);
}

}  // namespace
}  // namespace wq7::test
