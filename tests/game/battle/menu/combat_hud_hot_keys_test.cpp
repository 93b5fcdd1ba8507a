// The hot-key bar on a started battle: digits and the number pad choose keys (9 and 0 are taken
// and do nothing), keys the role cannot use now are marked and do nothing, a usable item key
// composes its action, and hovering over a key scales the prompt by its caption.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/gfx/screen_layer.h"
#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "platform/win32/win_input.h"
#include "tests/game/battle/menu/combat_hud_fixture.h"

namespace wq7::test {
namespace {

class CombatHudHotKeyTest : public CombatHudFixture {
 protected:
  // An art of the battle (flag 16) costing nCost MP; its id. Call before the battle starts.
  int AddHotKeyArt(int nCost) {
    MartialArtLevelStruct a = RulesArt(static_cast<int>(m_Tables.arts.size()) + 1, 0);
    a.nFlags = 0x10;
    a.nMPCost = nCost;
    m_Tables.arts.push_back({a});
    return a.nMartialArtId;
  }
  // An item used on its user (pattern 0); its id.
  int AddHotKeyItem() {
    ItemDataStruct item{};
    std::snprintf(item.szName, sizeof item.szName, "drug");
    item.nType = 12;
    item.nUsePlace = 1;
    item.nEffectKind = 1;
    return AddItem(item);
  }
  // Starts one player (MP 20, knowing the art) with the keys given, acting.
  void StartWithKeys(std::vector<int> keys, int nArt) {
    StartParty({1});
    Player(1).pRoleData->nMP = Player(1).pRoleData->nMaxMP = 20;
    Player(1).pRoleData->MartialArts[nArt - 1].nLearned = 1;
    Player(1).pRoleData->MartialArts[nArt - 1].nLevel = 1;
    // The team's bag is the party group's, as in the game.
    m_Roster.GetPlayerTeam()->pItemBag = Bag();
    HotKeyStruct* hot = Menu().m_pRoleManGroup->GetHotKeyData(1);
    ASSERT_NE(hot, nullptr);
    for (size_t k = 0; k < keys.size(); ++k) hot->nSlot[k] = keys[k];
    Menu().m_NowRole = 1, Menu().m_NowSide = 0;
    Player(1).nState = 1;
    Menu().ShowHotKeys(1, 0);
  }
  ItemBagStruct* Bag() { return Menu().m_pRoleManGroup->GetPlayerGroupItem(); }
  int Press(int nCode) {
    Menu().m_KeyCode = nCode;
    return Menu().ProcessHotKeys();
  }
};

TEST_F(CombatHudHotKeyTest, DigitsAndTheNumberPadChooseKeys) {
  const int art = AddHotKeyArt(5);
  StartWithKeys({}, art);
  struct Case {
    int nCode, nKey;
  } cases[] = {{2, 1}, {8, 7}, {71, 7}, {79, 1}, {10, 9}, {11, 10}, {82, 10}, {73, 9}};
  for (const Case& c : cases) {
    Menu().m_HotKeyNow = 0;
    int key = 0, clicked = 0;
    Menu().m_KeyCode = c.nCode;
    Menu().ReadHotKeyKey(&key, &clicked);
    EXPECT_EQ(Menu().m_HotKeyNow, c.nKey) << c.nCode;
    EXPECT_EQ(key, 1);
  }
  Menu().m_HotKeyNow = 0;
  int key = 0, clicked = 0;
  Menu().m_KeyCode = 30;  // 'A' is no hot key
  Menu().ReadHotKeyKey(&key, &clicked);
  EXPECT_EQ(Menu().m_HotKeyNow, 0);
  EXPECT_EQ(key, 0);
}

TEST_F(CombatHudHotKeyTest, KeysTheRoleCannotUseDoNothingAndAUsableOneActs) {
  const int dear = AddHotKeyArt(50), cheap = AddHotKeyArt(5);
  const int none = AddHotKeyItem(), drug = AddHotKeyItem();
  StartWithKeys({dear, 1000 + none, cheap, 0, 0, 0, 1000 + drug}, dear);
  Player(1).pRoleData->MartialArts[cheap - 1].nLearned = 1;
  Player(1).pRoleData->MartialArts[cheap - 1].nLevel = 1;
  ItemStackStruct s{};
  s.nItemId = drug, s.nCount = 3;
  ItemBagAddItem(Bag(), &s);
  Menu().ShowHotKeys(1, 0);
  const int usable[8] = {0, 0, 1, 0, 0, 0, 1, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Menu().m_HotKeyRole.Usable[k], usable[k]) << "key " << k + 1;

  EXPECT_EQ(Press(2), 1);  // the art above the MP: taken, nothing composed
  EXPECT_EQ(Menu().m_ActionKind, 0);
  EXPECT_EQ(Press(3), 1);  // the item with none left
  EXPECT_EQ(Menu().m_ActionItemID, 0);
  EXPECT_EQ(Press(11), 1);  // key 10: a role has eight
  EXPECT_EQ(Menu().m_ActionKind, 0);
  EXPECT_EQ(Press(4), 1);  // key 3: the art within the MP
  EXPECT_EQ(Menu().m_ActionKind, 1);
  EXPECT_EQ(Menu().m_ActionID, cheap);
  // The drug last: an item without a target pattern is submitted at once.
  EXPECT_EQ(Press(8), 1);  // key 7: the drug
  EXPECT_EQ(Menu().m_ActionItemID, drug);
  EXPECT_EQ(Menu().m_HotKeyNow, 0);
  EXPECT_EQ(Press(-1), 0);
}

TEST_F(CombatHudHotKeyTest, HoverShowsTheCaptionAndScalesThePromptByItsLength) {
  const int art = AddHotKeyArt(5);
  StartWithKeys({0, 0, art}, art);
  std::snprintf(Menu().m_HotKeyRecord[0].Captions[2], kCombatHotKeyCaption, "%s", "01234567890123456789");
  const int h = GetScreenHeight(), y0 = 768;  // the fixture's panel 0 stands at y 768
  SetCursorPos(181 + 31 * 2 + 5, h - y0 + 650);
  int clicked = 0;
  Menu().PickHotKeyByMouse(&clicked);
  EXPECT_EQ(Menu().m_HotKeyNow, 3);
  EXPECT_STREQ(Menu().m_HotKeyPrompt.Text, "01234567890123456789");
  EXPECT_FLOAT_EQ(Menu().m_fHotKeyPromptScale, 1.9f);
  EXPECT_EQ(clicked, 0);
  // Over an empty key: no prompt.
  Menu().m_HotKeyNow = 0;
  SetCursorPos(181 + 5, h - y0 + 650);
  Menu().PickHotKeyByMouse(&clicked);
  EXPECT_EQ(Menu().m_HotKeyNow, 0);
  EXPECT_STREQ(Menu().m_HotKeyPrompt.Text, "");
}

}  // namespace
}  // namespace wq7::test
