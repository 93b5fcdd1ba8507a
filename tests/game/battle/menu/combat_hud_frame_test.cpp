// The battle HUD in the running game: a test battle on the sample data set, headless, until the
// first role is ready, with the enemy team's reinforcement box and a count-down of 61 s on, and
// hot keys (a learned art, an item held, an item the bag lacks) given to every fighter as the
// hot-key page would (the sample's new game has none). The role panels, the formation map, the reinforcement
// box, the count-down and the hot-key bar are cut out of the frame, stacked, and compared with
// one reference picture (tolerance 2). WQ7_SAVE_FRAMES_DIR=<folder> saves the frame;
// WQ7_UPDATE_REFERENCES=1 rewrites the reference (look at it before checking it in). The acting
// role's hot-key icons are then checked for half opacity where a key cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_object_handle.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/battle/combat_class.h"
#include "game/battle/martial_art_cost.h"
#include "game/battle/menu/combat_menu.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "game/gui/windows/window_services.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/battle/battle_fixture.h"
#include "tests/game/shell/game_fixture.h"

#ifdef WQ7_BATTLE_REFERENCE_DIR
namespace wq7::test {
namespace {

class CombatHudFrameTest : public BattleFrameFixture {
 protected:
  CombatHudFrameTest() : BattleFrameFixture(2) {}
};

// A learned art of the battle (flag 16) that costs MP, of the role; 0 when none.
int CombatHudFrameArt(RoleManClass* role) {
  RoleDataStruct* d = role->GetRoleData();
  for (int v = 1; v <= kRoleMartialArtCount; ++v) {
    const MartialArtLevelStruct* ma = d->MartialArts[v - 1].nLevel > 0
                                          ? g_pMartialArtTableClass->GetMartialArtData(v, d->MartialArts[v - 1].nLevel)
                                          : nullptr;
    if (ma && GetMartialArtUseMP(role, ma) > 0 && g_pMartialArtTableClass->TestMartialArtFlag(v, 1, 0x10)) return v;
  }
  return 0;
}

// Rectangles of a 1024 x 768 frame, in client pixels.
struct CombatHudCrop {
  int x, y, w, h;
};

TEST_F(CombatHudFrameTest, PanelsAndBoxMatchTheReference) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle());
  // Hot keys for every fighter, as the hot-key page would set them: the bar's records are
  // built again with them (the battle start built them empty).
  CCombatMenu& menu = *g_pCombatMenu;
  ItemBagStruct* bag = menu.m_pRoleManGroup->GetPlayerGroupItem();
  int held = 0, none = 0;
  for (int id = 1; id < g_pItemClass->GetItemCount() && (!held || !none); ++id) {
    if (!g_pItemClass->GetItemName(id)) continue;
    if (ItemBagGetItemCount(bag, id) > 0) {
      if (!held) held = id;
    } else if (!none) {
      none = id;
    }
  }
  ASSERT_NE(held, 0);
  ASSERT_NE(none, 0);
  int keyed = 0;
  for (int i = 1; i <= g_pCombat->GetPlayerTeam()->nCount; ++i) {
    RoleManClass* role = menu.m_pFightManData->GetPlayerMan(i);
    if (!role) continue;
    HotKeyStruct* hot = menu.m_pRoleManGroup->GetHotKeyData(role->m_ManInfo.ManID);
    ASSERT_NE(hot, nullptr);
    const int art = CombatHudFrameArt(role);
    *hot = HotKeyStruct{};
    hot->nSlot[0] = art, hot->nSlot[1] = 1000 + held, hot->nSlot[2] = 1000 + none;
    menu.BuildHotKeyRecord(&menu.m_HotKeyRecord[i - 1], role);
    keyed += art != 0;
  }
  ASSERT_NE(keyed, 0) << "a sample fighter knows an art that costs MP";
  EnemyTeamStruct* enemies = g_pCombat->GetEnemyTeam();
  enemies->bRespawn = 1, enemies->nRespawnCount = 3;
  FightManStruct& first = g_pCombat->GetPlayerTeam()->Man[0];
  first.nGauge = 10000, first.nState = 1;
  for (int i = 0; i < 10 && g_pCombatMenu->GetNowRole() == 0; ++i) Frame();
  ASSERT_NE(g_pCombatMenu->GetNowRole(), 0) << "a role became ready";
  // The box slides in over 32 frames and counts once in; the panels blend in. The count-down
  // (which the battle counts down each second) is set for the last frame. The pointer rests on
  // the first hot key (the band of rows 641 .. 672 above a 768-high screen's bottom), whose
  // prompt then shows over the bar.
  POINT key1{181 + 13, GetScreenHeight() - 768 + 655};
  ClientToScreen(KSGetWorldWindow(g_WorldID), &key1);
  SetCursorPos(key1.x, key1.y);
  for (int i = 0; i < 39; ++i) Frame();
  CombatInfoStruct* info = g_pCombat->GetCombatInfo();
  info->bCountDown = 1, info->nCountDown = 61;
  Frame();
  ASSERT_EQ(info->nCountDown, 61);
  ASSERT_NE(g_pCombatMenu->m_HotKeyScene, 0u);

  UINT width = 0;
  const std::vector<DWORD> frame = ReadScreen("combat_hud.png", &width);
  ASSERT_FALSE(frame.empty());
  const UINT height = static_cast<UINT>(frame.size() / width);
  ASSERT_EQ(width, 1024u);
  const int h = static_cast<int>(height);
  const CombatHudCrop crops[] = {
      {440, 600, 400, 150},  // role panels
      {837, 25, 182, 101},   // formation map
      {0, 60, 256, 128},     // reinforcement box
      {453, 14, 118, 36},    // count-down
      {170, 590, 300, 115},  // hot-key bar, its prompt over it
  };
  // The crops stacked, 400 pixels wide, black where a crop is narrower or off the frame.
  constexpr UINT kStackW = 400;
  std::vector<DWORD> stack;
  for (const CombatHudCrop& c : crops)
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + static_cast<int>(kStackW); ++x) {
        const bool inside = x < c.x + c.w && x >= 0 && y >= 0 && x < static_cast<int>(width) && y < h;
        stack.push_back(inside ? frame[static_cast<size_t>(y) * width + static_cast<size_t>(x)] | 0xFF000000u
                               : 0xFF000000u);
      }
  const UINT stackH = static_cast<UINT>(stack.size() / kStackW);
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  ExpectMatchesReference(device, stack, WQ7_BATTLE_REFERENCE_DIR "/combat_hud.png", std::filesystem::current_path(),
                         kStackW, stackH);

  // The icons are drawn inside the band the mouse picks them in: their green borders lie in
  // rows H - 768 + 641 .. + 672 (the sample's panel 0 counts as 768 high), and a pointer on the
  // first icon's middle picks key 1.
  RECT drawn{static_cast<LONG>(width), h, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < static_cast<int>(width); ++x)
      if ((frame[static_cast<size_t>(y) * width + static_cast<size_t>(x)] & 0xFFFFFFu) == 0x00FC00u) {
        drawn.left = std::min<LONG>(drawn.left, x), drawn.top = std::min<LONG>(drawn.top, y);
        drawn.right = std::max<LONG>(drawn.right, x + 1), drawn.bottom = std::max<LONG>(drawn.bottom, y + 1);
      }
  ASSERT_LT(drawn.left, drawn.right) << "the icons show";
  EXPECT_GE(drawn.top, h - 768 + 641);
  EXPECT_LE(drawn.bottom, h - 768 + 672 + 1);
  EXPECT_EQ(drawn.left, 181);
  menu.m_HotKeyNow = 0;
  POINT middle{drawn.left + 13, (drawn.top + drawn.bottom) / 2};
  ClientToScreen(KSGetWorldWindow(g_WorldID), &middle);
  SetCursorPos(middle.x, middle.y);
  int clicked = 0;
  menu.PickHotKeyByMouse(&clicked);
  EXPECT_EQ(menu.m_HotKeyNow, 1);

  // The acting role's hot keys: a learned art within the MP and an item in the bag draw at full
  // opacity; the art once the MP falls below its cost, and an item with none left, at half.
  RoleManClass* role = menu.m_pFightManData->GetPlayerMan(1);
  ASSERT_NE(role, nullptr);
  RoleDataStruct* d = role->GetRoleData();
  const int art = CombatHudFrameArt(role);
  ASSERT_NE(art, 0) << "the sample role knows an art that costs MP";
  HotKeyStruct* hot = menu.m_pRoleManGroup->GetHotKeyData(role->m_ManInfo.ManID);
  ASSERT_NE(hot, nullptr);
  ASSERT_EQ(hot->nSlot[0], art);
  ASSERT_EQ(hot->nSlot[2], 1000 + none);
  menu.BuildHotKeyRecord(&menu.m_HotKeyRecord[0], role);
  const DWORD* icons = menu.m_HotKeyRecord[0].Icons;
  for (int k = 0; k < 3; ++k) ASSERT_NE(icons[k], 0u) << "key " << k + 1;
  auto opacity = [&](int k) {
    KsObjectHandle h;
    h.SetID(icons[k]);
    return h.GetOpacity();
  };
  d->nMP = d->nMaxMP;
  menu.ShowHotKeys(1, 0);
  EXPECT_FLOAT_EQ(opacity(0), 1.0f);
  EXPECT_FLOAT_EQ(opacity(1), 1.0f);
  EXPECT_FLOAT_EQ(opacity(2), 0.5f);
  d->nMP = 0;
  menu.ShowHotKeys(1, 0);
  EXPECT_FLOAT_EQ(opacity(0), 0.5f);
  EXPECT_FLOAT_EQ(opacity(1), 1.0f);
  *hot = HotKeyStruct{};
}

}  // namespace
}  // namespace wq7::test
#endif
