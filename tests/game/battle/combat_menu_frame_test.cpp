// The battle menu in the running game: a test battle on the sample data set, headless, until the
// first role is ready; the command panel is drawn over the stage with "Attack" focused, clear of
// the hot-key bar, the panel's corner of the frame matches the reference picture, and the
// formation panel shows both formations' names. F then opens the role's arts with
// the dearer ones greyed, and Esc brings the panel back with "Martial" focused. While the
// panel shows, the party stays in view and the actor is drawn in his portrait; a quick click or
// Enter on Auto switches auto battle on. WQ7_SAVE_FRAMES_DIR=<folder> saves
// the frame; WQ7_UPDATE_REFERENCES=1 rewrites the reference (look at it before checking it in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/objects/ks_sprite.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/input_script.h"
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

class CombatMenuFrameTest : public BattleFrameFixture {
 protected:
  // The battle's draws (the first ready role among them) come from a fixed seed.
  CombatMenuFrameTest() : BattleFrameFixture(kCombatMenuFrameSeed) {}
  static constexpr DWORD kCombatMenuFrameSeed = 2;

  // Reads the screen and compares the rectangle (in 1024 x 768 units) with the reference.
  void CombatMenuFrameMatch(const char* pszPng, UINT x, UINT y, UINT w, UINT h) {
    UINT width = 0;
    const std::vector<DWORD> frame = ReadScreen(pszPng, &width);
    ASSERT_FALSE(frame.empty());
    const UINT height = static_cast<UINT>(frame.size() / width);
    const UINT cropX = x * width / 1024, cropY = y * height / 768, cropW = w * width / 1024, cropH = h * height / 768;
    std::vector<DWORD> crop;
    for (UINT row = cropY; row < cropY + cropH; ++row)
      for (UINT col = cropX; col < cropX + cropW; ++col) crop.push_back(frame[row * width + col] | 0xFF000000u);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, (std::string(WQ7_BATTLE_REFERENCE_DIR "/") + pszPng).c_str(),
                           std::filesystem::current_path(), cropW, cropH);
  }
  // The party's pixels in a rectangle (1024 x 768 units): those that differ between a render of the
  // view as it stands and one with every player character hidden; and how many of them the frame
  // just shown lacks.
  struct PartyPixels {
    int nParty = 0, nMissing = 0;
  };
  static PartyPixels CountPartyPixels(const std::function<void()>& render, RECT area) {
    UINT width = 0;
    const std::vector<DWORD> shown = ReadScreen("combat_party_shown.png", &width);
    render();
    const std::vector<DWORD> whole = ReadScreen("combat_party_whole.png", &width);
    CombatCharacterControl* pCharacters = g_pCombat->GetCharacterControl();
    pCharacters->ShowOthers(1, 0);
    render();
    pCharacters->ShowOthers(0, 0);
    const std::vector<DWORD> none = ReadScreen("combat_party_none.png", &width);
    const UINT height = width ? static_cast<UINT>(shown.size() / width) : 0;
    PartyPixels n;
    for (UINT y = area.top * height / 768; y < area.bottom * height / 768; ++y)
      for (UINT x = area.left * width / 1024; x < area.right * width / 1024; ++x) {
        const size_t i = y * width + x;
        if (((whole[i] ^ none[i]) & 0xFFFFFFu) == 0) continue;
        ++n.nParty;
        n.nMissing += ((whole[i] ^ shown[i]) & 0xFFFFFFu) != 0;
      }
    return n;
  }
  // Near-white pixels of the screen in the rectangle (in 1024 x 768 units).
  static int CombatMenuFrameWhitePixels(UINT x, UINT y, UINT w, UINT h) {
    UINT width = 0;
    const std::vector<DWORD> frame = ReadScreen("combat_formation_names.png", &width);
    if (frame.empty()) return -1;
    const UINT height = static_cast<UINT>(frame.size() / width);
    int n = 0;
    for (UINT row = y * height / 768; row < (y + h) * height / 768; ++row)
      for (UINT col = x * width / 1024; col < (x + w) * width / 1024; ++col) {
        const DWORD c = frame[row * width + col];
        n += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
      }
    return n;
  }
};

// The hot-key bar's sprite stands where the game places it; no shown control of the menu (the
// command panel, its buttons, the role panels) may lie over any point of it.
void ExpectNoControlOverTheHotKeyBar() {
  const auto* pBase = static_cast<const KsSprite*>(KsGetObject(g_pCombatMenu->m_HotKeyBase));
  ASSERT_NE(pBase, nullptr);
  int x = 0, y = 0, depth = 0, w = 0, h = 0;
  pBase->GetPosition(&x, &y, &depth);
  pBase->GetSize(&w, &h);
  ASSERT_GT(w, 0);
  // The sprite hangs from its top-left corner; its y counts upwards from the screen's bottom.
  const int top = GetScreenHeight() - y;
  static const char* const kControls[] = {"ControlPannel", "Attack", "Martial", "Auto", "Escape", "Item",
                                          "Role_01",       "Role_02", "Role_03", "Role_04", "Role_05", "Role_06"};
  MenuGUI& gui = *g_pCombatMenu->GetMenuGUI();
  for (const char* pszName : kControls) {
    MenuGUIControl* pControl = gui.FindControl(pszName, MENU_CONTROL_ANY);
    ASSERT_NE(pControl, nullptr) << pszName;
    if (!pControl->GetVisible()) continue;
    const RECT& rc = pControl->GetBoundingBox();
    ASSERT_LT(rc.left, rc.right) << pszName;
    const bool bOver = rc.left < x + w && x < rc.right && rc.top < top + h && top < rc.bottom;
    EXPECT_FALSE(bOver) << pszName << " (" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom
                        << ") lies over the hot-key bar (" << x << ", " << top << ", " << x + w << ", " << top + h << ")";
  }
}

std::string CombatMenuFrameFocus() {
  MenuGUI* gui = g_pCombatMenu ? g_pCombatMenu->GetMenuGUI() : nullptr;
  MenuGUIControl* p = gui ? gui->GetFocusControl() : nullptr;
  return p ? p->GetName() : "";
}

TEST_F(CombatMenuFrameTest, TheFirstReadyRoleGetsThePanelWithAttackFocused) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle());
  // After the opening camera move the first player's gauge is full; the menu takes it.
  FightManStruct& first = g_pCombat->GetPlayerTeam()->Man[0];
  first.nGauge = 10000, first.nState = 1;
  for (int i = 0; i < 10 && g_pCombatMenu->GetNowRole() == 0; ++i) Frame();
  ASSERT_NE(g_pCombatMenu->GetNowRole(), 0) << "a role became ready";
  // The panel's background blends in over a few frames.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nMenuStep, kPageCommand);
  EXPECT_EQ(CombatMenuFrameFocus(), "Attack");
  MenuGUIControl* pPanel = g_pCombatMenu->GetMenuGUI()->FindControl("ControlPannel", MENU_CONTROL_STATIC);
  ASSERT_NE(pPanel, nullptr);
  EXPECT_TRUE(pPanel->GetVisible());
  ExpectNoControlOverTheHotKeyBar();

  // The command cross in the bottom left corner, the hot-key bar below it.
  CombatMenuFrameMatch("combat_menu_panel.png", 680, 470, 344, 140);
  // The formation panel in the top right corner names both sides' formations in white inside its
  // light frame: the enemies' centred on (865, 30), the party's on (992, 110).
  CombatMenuFrameMatch("combat_formation_panel.png", 830, 20, 194, 110);
  EXPECT_GT(CombatMenuFrameWhitePixels(842, 28, 50, 16), 20) << "the enemies' formation name";
  EXPECT_GT(CombatMenuFrameWhitePixels(962, 106, 50, 16), 20) << "the party's formation name";

  // F opens the role's arts; with the MP at the cheapest cost the dearer arts are greyed.
  CCombatMenu& menu = *g_pCombatMenu;
  RoleDataStruct* role = g_pCombat->GetPlayerTeam()->Man[menu.GetNowRole() - 1].pRoleData;
  // The role also knows a cheap sword art (id 2).
  role->MartialArts[1].nLearned = 1;
  role->MartialArts[1].nLevel = 1;
  menu.MakeMartialArtList();
  const CombatMenuList& arts = menu.GetMartialArtList();
  ASSERT_GE(arts.Count, 2);
  const int nCheapest = *std::min_element(arts.Value, arts.Value + arts.Count);
  const int nDearest = *std::max_element(arts.Value, arts.Value + arts.Count);
  role->nMP = nCheapest < nDearest ? nCheapest : nCheapest - 1;
  PostMessageA(g_hMainWnd, WM_CHAR, 'f', 0);
  Frame();
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(g_pCombat->GetCombatInfo()->nMenuStep, kPageMartial);
  EXPECT_EQ(CombatMenuFrameFocus(), "CombatList");
  int nGreyed = 0;
  for (int r = 0; r < arts.Count; ++r) nGreyed += arts.Usable[r] == 0;
  EXPECT_GE(nGreyed, 1) << "an art above the MP is greyed";
  // The list with its help line, whose panel reaches x 740.
  CombatMenuFrameMatch("combat_menu_art_list.png", 330, 230, 420, 320);

  // Esc closes the list; the panel comes back with "Martial" focused.
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  Frame();
  PostMessageA(g_hMainWnd, WM_KEYUP, VK_ESCAPE, 0);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nMenuStep, kPageCommand);
  EXPECT_EQ(CombatMenuFrameFocus(), "Martial");
  CombatMenuFrameMatch("combat_menu_panel_martial.png", 680, 470, 344, 140);
}

// While the command panel shows, the battle view keeps the whole party: at the opening, before
// any role acts, and on a role's turn. The menu draws the acting role alone only into the
// portrait beside the panel, through the camera that his turn put on him; before any role acts
// there is no portrait.
TEST_F(CombatMenuFrameTest, WhileThePanelShowsThePartyStaysInViewAndTheActorFillsThePortrait) {
  CombatKestrel3D* pStage = nullptr;
  int nOpeningChecked = 0;
  auto expectPartyShown = [&](const char* pszWhen) {
    // Above the panels: the party's heads and bodies stand there.
    const PartyPixels party = CountPartyPixels([&] { pStage->Render(); }, RECT{0, 100, 560, 500});
    EXPECT_GT(party.nParty, 200) << pszWhen << ": the party stands in view";
    EXPECT_EQ(party.nMissing, 0) << pszWhen << ": party pixels the frame did not show";
  };
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle([&] {
    Frame();
    pStage = g_pCombat->GetCombatControl()->GetKestrel3D();
    if (nOpeningChecked == 0 && g_pCombatMenu->ShowsCommandPanel() && g_pCombatMenu->GetNowRole() == 0) {
      ++nOpeningChecked;
      EXPECT_EQ(g_pCombatMenu->DrawsPortrait(), 0) << "no portrait of nobody";
      expectPartyShown("the opening");
    }
  }));
  EXPECT_EQ(nOpeningChecked, 1) << "the opening shows the panel before any role acts";

  FightManStruct& first = g_pCombat->GetPlayerTeam()->Man[0];
  first.nGauge = 10000, first.nState = 1;
  for (int i = 0; i < 20 && !g_pCombatMenu->DrawsPortrait(); ++i) Frame();
  ASSERT_EQ(g_pCombatMenu->DrawsPortrait(), 1);
  expectPartyShown("a role's turn");

  // The portrait: the actor alone, drawn where the frame shows it.
  Frame();
  // Each portrait drawn after the view, as the game draws them.
  const PartyPixels actor = CountPartyPixels(
      [&] {
        pStage->Render();
        g_pCombatMenu->DrawActorAlone([&] { pStage->RenderPortrait(); });
      },
      RECT{6, 768 - 260, 6 + 113, 768 - 260 + 114});
  EXPECT_GT(actor.nParty, 500) << "the acting role fills his portrait";
  EXPECT_EQ(actor.nMissing, 0) << "portrait pixels the frame did not show";
}

// The Auto command switches auto battle on by a click on its button and by Enter on it, also
// when the press and the release reach the game in one frame (a quick click at a high frame
// rate): the press that chose it does not count as the confirm that switches it off again.
TEST_F(CombatMenuFrameTest, AutoBattleSwitchesOnByAClickOrEnterWithinOneFrame) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle());
  FightManStruct& first = g_pCombat->GetPlayerTeam()->Man[0];
  first.nGauge = 10000, first.nState = 1;
  for (int i = 0; i < 20 && !g_pCombatMenu->DrawsPortrait(); ++i) Frame();
  ASSERT_EQ(g_pCombatMenu->DrawsPortrait(), 1);
  MenuGUI* pGui = g_pCombatMenu->GetMenuGUI();
  MenuGUIControl* pAuto = pGui->FindControl("Auto", MENU_CONTROL_BUTTON);
  ASSERT_NE(pAuto, nullptr);
  POINT dialog;
  pGui->GetLocation(dialog);
  POINT at{dialog.x + pAuto->m_x + pAuto->m_width / 2, dialog.y + pAuto->m_y + pAuto->m_height / 2};
  ClientToScreen(g_hMainWnd, &at);
  ScriptMouseMove(at.x, at.y);
  Frame();
  Frame();
  ASSERT_EQ(g_pCombat->GetCombatInfo()->nMenuWord, 0);
  ScriptMouseButton(0, true);
  ScriptMouseButton(0, false);
  Frame();
  Frame();
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nMenuWord, 1) << "a click on Auto";

  // Off again by the key, then on by Enter on the focused button, down and up in one frame.
  g_pCombat->GetCombatInfo()->nMenuWord = 0;
  for (int i = 0; i < 20 && !g_pCombatMenu->DrawsPortrait(); ++i) Frame();
  ASSERT_EQ(g_pCombatMenu->DrawsPortrait(), 1);
  pGui->SetFocus("Auto", MENU_CONTROL_BUTTON);
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageA(g_hMainWnd, WM_KEYUP, VK_RETURN, 0);
  Frame();
  Frame();
  EXPECT_EQ(g_pCombat->GetCombatInfo()->nMenuWord, 1) << "Enter on Auto";
}

}  // namespace
}  // namespace wq7::test
#endif
