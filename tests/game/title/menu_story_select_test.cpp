// The story selection on the running game (headless, sample data set, test clock): both sample
// layouts hold what the screen binds, it opens on story 2, the arrows switch, the portraits'
// scales and motions step as timed, confirming plays the doll's action and then starts the story
// (a new game from the title, or back to the field's mode), the back keys return to the title,
// a doll that cannot play starts the story at once, and a frame of it looks right.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apps/sampledata/sample_layouts.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/default_value.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "game/field3d/avatar.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/gui/input/game_message.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/shell/game_frame.h"
#include "game/title/menu_story_select.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/menu3d_fixture.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace wq7::test {
namespace {

constexpr const char* kStoryDoll1 = "Data\\Characters\\lead_npc\\r0001RUZIRO\\combat\\r0001_combat.BWC";
constexpr const char* kStoryDoll2 = "Data\\Characters\\lead_npc\\r0002zezur\\combat\\r0002_combat.BWC";

class StorySelectTest : public GameFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartGame(), 1);
    const KsWorldHandle world = MenuHandle<KsWorldHandle>(g_WorldID);
    world.SetCharacterPath("Character");
    // The dolls load from their files through the game's own resource manager.
    m_pSavedRc = g_pKsRcManager;
    ASSERT_NE(m_pSavedRc, nullptr);
    m_pSavedAvatar = g_pAvatar;
    // No avatar is made, as with the game's avatar builder: the doll shows its own skin.
    m_Avatar.refuse = true;
    g_pAvatar = &m_Avatar;
    SetTestClock(500000);
    ASSERT_NE(g_pMenuStorySelect, nullptr);
    m_pStory = g_pMenuStorySelect;
  }
  void TearDown() override {
    // The screen's dolls go while the resource manager that made them is still in place.
    if (m_pStory && m_pStory->GetDialog())
      if (MenuGUIControl* doll = Doll()) doll->ReleaseDoll(-1);
    g_pKsRcManager = m_pSavedRc;
    g_pAvatar = m_pSavedAvatar;
    ClearTestClock();
    EndGame();
  }


 public:  // the case tables' actions take the fixture
  // The title's new game: mode 64 and the open with default data 53 and 54.
  void OpenFromTitle() {
    g_GameState.GameMode = GAME_MODE_STORY_SELECT;
    m_pStory->OpenForNewGame(DefaultData(53), DefaultData(54), 1, m_szName);
  }
  MenuGUIControl* Find(const char* pszName) { return m_pStory->GetDialog()->FindControl(pszName, MENU_CONTROL_ANY); }
  MenuGUIControl* Doll() { return Find("PaperDollPannel"); }
  const MenuGUIDoll& DollSlot() { return Doll()->GetView().Dolls[0]; }
  int Frame(MenuGUIControl* control, const char* pszElement) { return control->GetElement(pszElement)->m_nFrameShown; }

  // A key pressed and released through the game's message dispatch.
  static void Key(WPARAM vk) {
    DispatchGameMessage(g_hMainWnd, WM_KEYDOWN, vk, 0);
    DispatchGameMessage(g_hMainWnd, WM_KEYUP, vk, 0);
  }
  static void ClickAt(MenuGUIControl* control) {
    const LPARAM at = MAKELPARAM(control->m_x + control->m_width / 2, control->m_y + control->m_height / 2);
    DispatchGameMessage(g_hMainWnd, WM_MOUSEMOVE, 0, at);
    DispatchGameMessage(g_hMainWnd, WM_LBUTTONDOWN, 0, at);
    DispatchGameMessage(g_hMainWnd, WM_LBUTTONUP, 0, at);
  }
  // Game frames `ms` apart while the mode stays 64, at most `limit`; the frames run.
  static int RunFrames(int limit, DWORD ms = 30) {
    int n = 0;
    while (n < limit && g_GameState.GameMode == GAME_MODE_STORY_SELECT) {
      AdvanceTestClock(ms);
      ProcessGameFrame();
      ++n;
    }
    return n;
  }

  MenuStorySelect* m_pStory = nullptr;
  // The doll the resource manager has cached under that name (its use count, -1 when none).
  static int DollUses(const char* pszName) {
    const KsRcCacheEntry* entry = g_pKsRcManager->GetCache(CKsRcManager::kCharacterCache).Find(pszName);
    return entry ? entry->nUseCount : -1;
  }
  MenuRecordingAvatar m_Avatar;
  char m_szName[32] = "Hero";

  CKsRcManager* m_pSavedRc = nullptr;  // the game's own

 private:
  Avatar* m_pSavedAvatar = nullptr;
};

// ---- The layouts ----

TEST_F(StorySelectTest, BothLayoutsHoldEveryControlAndElementTheScreenBinds) {
  const struct {
    const char* control;
    UINT type;
    const char* element;  // null: the control alone
  } kBound[] = {
      {"Name", MENU_CONTROL_BUTTON, "Name"},      {"LeftArrow", MENU_CONTROL_BUTTON, nullptr},
      {"RightArrow", MENU_CONTROL_BUTTON, nullptr}, {"CLOSE", MENU_CONTROL_BUTTON, nullptr},
      {"RuZiro", MENU_CONTROL_STATIC, "Role"},    {"ZeZur", MENU_CONTROL_STATIC, "Role"},
      {"RuZiro_Small", MENU_CONTROL_STATIC, "Role"}, {"ZeZur_Small", MENU_CONTROL_STATIC, "Role"},
      {"Title", MENU_CONTROL_STATIC, "Title"},    {"PaperDollPannel", MENU_CONTROL_STATIC, nullptr},
  };
  for (std::string_view file : {sampledata::kStorySelectLayoutFile, sampledata::kStorySelectLayoutFile1280}) {
    SCOPED_TRACE(file);
    MenuGUI* dialog = ReadDialogLayout(g_pMenuKestrel3D, {std::string(file).c_str(), std::string(file).c_str()},
                                       __FILE__, __LINE__);
    ASSERT_NE(dialog, nullptr);
    for (const auto& bound : kBound) {
      SCOPED_TRACE(bound.control);
      MenuGUIControl* control = dialog->FindControl(bound.control, bound.type);
      ASSERT_NE(control, nullptr);
      if (bound.element) EXPECT_NE(control->GetElement(bound.element), nullptr);
    }
    EXPECT_NE(dialog->FindControl("PaperDollPannel", MENU_CONTROL_STATIC)->GetView().dwSceneID, 0u) << "a 3D view";
    GUIDelete(dialog);
  }
}

// ---- Opening and switching ----

TEST_F(StorySelectTest, OpensOnStory2WithItsPortraitsTitleNameAndDoll) {
  OpenFromTitle();
  EXPECT_EQ(m_pStory->GetStory(), 2);
  EXPECT_TRUE(m_pStory->GetDialog()->IsVisible());
  EXPECT_EQ(m_pStory->GetDialog()->GetFocusControl(), Find("Name"));
  EXPECT_TRUE(Find("ZeZur")->GetVisible());
  EXPECT_TRUE(Find("RuZiro_Small")->GetVisible());
  EXPECT_FALSE(Find("RuZiro")->GetVisible());
  EXPECT_FALSE(Find("ZeZur_Small")->GetVisible());
  EXPECT_EQ(Frame(Find("Name"), "Name"), 2);
  EXPECT_EQ(Frame(Find("Title"), "Title"), 2);
  EXPECT_EQ(DollUses(kStoryDoll2), 2);
  EXPECT_EQ(DollUses(kStoryDoll1), -1);
  EXPECT_NE(DollSlot().dwCharacterID, 0u);
  EXPECT_EQ(DollSlot().nCurrentPose, 11);
  ASSERT_FALSE(m_Avatar.weapons.empty());
  EXPECT_EQ(m_Avatar.weapons.back().second, 1000);
}

TEST_F(StorySelectTest, EitherArrowKeySwitchesBetweenTheTwoStories) {
  for (WPARAM vk : {VK_LEFT, VK_RIGHT}) {
    SCOPED_TRACE(vk);
    OpenFromTitle();
    Key(vk);
    EXPECT_EQ(m_pStory->GetStory(), 1);
    EXPECT_TRUE(Find("RuZiro")->GetVisible());
    EXPECT_TRUE(Find("ZeZur_Small")->GetVisible());
    EXPECT_EQ(Frame(Find("Name"), "Name"), 1);
    EXPECT_EQ(Frame(Find("Title"), "Title"), 1);
    EXPECT_GE(DollUses(kStoryDoll1), 2);
    EXPECT_EQ(DollSlot().nCurrentPose, 11);
    Key(vk);
    EXPECT_EQ(m_pStory->GetStory(), 2);
    EXPECT_GE(DollUses(kStoryDoll2), 3);
  }
}

TEST_F(StorySelectTest, ClickingAnArrowSwitchesTooAndItsOppositeKeyGoesBackToTheName) {
  OpenFromTitle();
  ClickAt(Find("LeftArrow"));
  EXPECT_EQ(m_pStory->GetStory(), 1);
  ClickAt(Find("RightArrow"));
  EXPECT_EQ(m_pStory->GetStory(), 2);
  m_pStory->GetDialog()->SetFocusControl(Find("LeftArrow"));
  Key(VK_RIGHT);
  EXPECT_EQ(m_pStory->GetDialog()->GetFocusControl(), Find("Name"));
  EXPECT_EQ(m_pStory->GetStory(), 2);
}

// ---- Scales and motions ----

TEST_F(StorySelectTest, PortraitScalesStepEvery15MsUntilTheMotionsEnd) {
  OpenFromTitle();
  RunFrames(40, 20);  // story 2's motions are over
  Key(VK_LEFT);        // story 1 at the current time
  EXPECT_EQ(m_pStory->GetBigShownScale(), 220.0f);
  EXPECT_EQ(m_pStory->GetSmallShownScale(), 340.0f);
  EXPECT_EQ(m_pStory->GetBigHiddenScale(), 100.0f);
  EXPECT_EQ(m_pStory->GetSmallHiddenScale(), 100.0f);
  // Frames 16 ms apart: every frame is a step. The big portrait waits 75 ms; the fade-outs end
  // at 300 ms (the hidden scales stop at 220 and 340), the fade-ins at 400 ms.
  const struct {
    int frame;
    float bigShown, smallShown, bigHidden, smallHidden;
  } kSteps[] = {
      {1, 220, 320, 124, 120}, {4, 220, 260, 196, 180}, {5, 196, 240, 220, 200},
      {6, 172, 220, 220, 220}, {9, 100, 160, 220, 280}, {30, 100, 100, 220, 340},
  };
  int frame = 0;
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.frame);
    for (; frame < step.frame; ++frame) {
      AdvanceTestClock(16);
      m_pStory->Process();
    }
    EXPECT_EQ(m_pStory->GetBigShownScale(), step.bigShown);
    EXPECT_EQ(m_pStory->GetSmallShownScale(), step.smallShown);
    EXPECT_EQ(m_pStory->GetBigHiddenScale(), step.bigHidden);
    EXPECT_EQ(m_pStory->GetSmallHiddenScale(), step.smallHidden);
  }
  EXPECT_FALSE(Find("ZeZur")->GetVisible()) << "faded out";
  EXPECT_FALSE(Find("RuZiro_Small")->GetVisible());
  EXPECT_TRUE(Find("RuZiro")->IsFadeInDone());
  EXPECT_TRUE(Find("RuZiro")->GetVisible());
}

TEST_F(StorySelectTest, NoStepRunsWithin15MsOfTheLast) {
  OpenFromTitle();
  RunFrames(40, 20);
  Key(VK_LEFT);
  for (int i = 0; i < 3; ++i) {
    AdvanceTestClock(5);
    m_pStory->Process();
  }
  EXPECT_EQ(m_pStory->GetSmallShownScale(), 340.0f) << "15 ms since the change";
  AdvanceTestClock(1);
  m_pStory->Process();
  EXPECT_EQ(m_pStory->GetSmallShownScale(), 320.0f);
}

// ---- Confirming and starting ----

TEST_F(StorySelectTest, EnterPlaysTheDollsActionThenStartsStory1AsANewGame) {
  g_GameState.PlayHours = 7;
  OpenFromTitle();
  Key(VK_LEFT);
  Key(VK_RETURN);
  EXPECT_TRUE(m_pStory->IsConfirmed());
  EXPECT_EQ(DollSlot().nCurrentPose, 26);
  // Further input is taken no more: neither a second confirm nor a switch.
  Key(VK_RETURN);
  Key(VK_LEFT);
  EXPECT_EQ(m_pStory->GetStory(), 1);
  EXPECT_EQ(DollSlot().nCurrentPose, 26);
  const int frames = RunFrames(400);
  EXPECT_GT(frames, 10) << "the action plays before the story starts";
  EXPECT_LT(frames, 400) << "the action ends";
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_FIELD);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(DefaultData(53)), 1);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(DefaultData(54)), 0);
  EXPECT_EQ(g_GameState.PlayHours, 0);
  EXPECT_EQ(g_GameState.StartTime, static_cast<int>(timeGetTime()));
  EXPECT_FALSE(m_pStory->GetDialog()->IsVisible());
  // Story 1's lead role (default datum 395) leads the new party, with the start items (item
  // 345 times 346, item 347 times 348) in its bag.
  EXPECT_EQ(g_pRoleManGroupControl->GetNowRoleIndex(), DefaultData(395));
  EXPECT_TRUE(g_pRoleManGroupControl->IsRoleManInParty(DefaultData(395)));
  RoleManGroupClass* group = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_GE(ItemBagGetItemCount(group->GetPlayerGroupItem(), DefaultData(345)), DefaultData(346));
  EXPECT_GE(ItemBagGetItemCount(group->GetPlayerGroupItem(), DefaultData(347)), DefaultData(348));
}

TEST_F(StorySelectTest, FromTheFieldTheChosenFlagIsSetAndPlayReturnsToItsMode) {
  g_GameState.PlayHours = 7;
  g_GameState.GameMode = GAME_MODE_STORY_SELECT;
  m_pStory->OpenFromField(3001, 3002, 7);
  Key(VK_ESCAPE);  // no way back from the field
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_STORY_SELECT);
  Key(VK_RETURN);
  RunFrames(400);
  EXPECT_EQ(g_GameState.GameMode, 7);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(3002), 1);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(3001), 0);
  EXPECT_EQ(g_GameState.PlayHours, 7) << "the game goes on";
}

TEST_F(StorySelectTest, BackInputsFromTheTitleReturnToIt) {
  const struct {
    const char* what;
    void (*act)(StorySelectTest*);
  } kBacks[] = {
      {"Esc", [](StorySelectTest*) { Key(VK_ESCAPE); }},
      {"CLOSE clicked", [](StorySelectTest* t) { ClickAt(t->Find("CLOSE")); }},
      {"right button", [](StorySelectTest* t) {
         const MenuGUIControl* name = t->Find("Name");
         const LPARAM at = MAKELPARAM(name->m_x + 4, name->m_y + 4);
         DispatchGameMessage(g_hMainWnd, WM_RBUTTONDOWN, 0, at);
         DispatchGameMessage(g_hMainWnd, WM_RBUTTONUP, 0, at);
       }},
  };
  for (const auto& back : kBacks) {
    SCOPED_TRACE(back.what);
    OpenFromTitle();
    back.act(this);
    EXPECT_EQ(g_GameState.GameMode, GAME_MODE_TITLE);
    EXPECT_FALSE(m_pStory->GetDialog()->IsVisible());
    EXPECT_EQ(g_pGameEvent->GetEventFlag(DefaultData(54)), 0);
  }
}

// A doll that cannot play the action would leave the screen waiting for ever: the story starts
// at the next frame instead.
TEST_F(StorySelectTest, WithoutADollThatCanPlayTheStoryStartsAtTheNextFrame) {
  const struct {
    const char* what;
    void (*arrange)(StorySelectTest*);  // after the screen opened
  } kCases[] = {
      // Without the resource manager no doll loads.
      {"no character", [](StorySelectTest* t) {
         t->Doll()->ReleaseDoll(-1);
         g_pKsRcManager = nullptr;
       }},
      // The sample figure has no action 26.
      {"no action 26", [](StorySelectTest* t) {
         MenuGUIView& view = t->Doll()->GetView();
         view.Dolls[0].dwCharacterID = MenuHandle<KsSceneHandle>(view.dwSceneID).LoadCharacter("figure4", 0);
         ASSERT_NE(view.Dolls[0].dwCharacterID, 0u);
       }},
      {"no doll view", [](StorySelectTest* t) {
         MenuGUI* dialog = t->m_pStory->GetDialog();
         for (int i = 0; i < dialog->GetControlCount(); ++i)
           if (dialog->GetControl(i) == t->Doll()) {
             MenuGUIControl* doll = t->Doll();
             dialog->RemoveControlAt(i);
             GUIDelete(doll);
           }
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    OpenFromTitle();
    c.arrange(this);
    Key(VK_RETURN);
    EXPECT_EQ(RunFrames(5), 1);
    EXPECT_EQ(g_GameState.GameMode, GAME_MODE_FIELD);
    EXPECT_EQ(g_pGameEvent->GetEventFlag(DefaultData(54)), 1);
    g_pGameEvent->ClearEventFlag(DefaultData(54));
    g_pKsRcManager = m_pSavedRc;
  }
}

// ---- The picture ----

TEST_F(StorySelectTest, AFrameShowsStory2WithItsPortraitsTitleAndDoll) {
  OpenFromTitle();
  RunFrames(30, 20);
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
    D3DXSaveSurfaceToFileA((std::string(folder) + "/story_select.png").c_str(), D3DXIFF_PNG,
                           KSGetWorldBackBuffer(g_WorldID), nullptr, nullptr);
  const std::vector<DWORD> px = ReadPixels(device);
  ASSERT_EQ(px.size(), 1024u * 768u);
  auto at = [&px](int x, int y) { return px[static_cast<size_t>(y) * 1024 + x]; };
  auto teal = [](DWORD c) { return Green(c) > Red(c) + 60 && Blue(c) > Red(c) + 60; };
  auto crimson = [](DWORD c) { return Red(c) > Green(c) + 60 && Red(c) > Blue(c) + 60; };
  EXPECT_TRUE(teal(at(100, 130))) << std::hex << at(100, 130) << " story 2's big portrait";
  EXPECT_TRUE(crimson(at(870, 410))) << std::hex << at(870, 410) << " story 1's hero, small";
  EXPECT_TRUE(teal(at(340, 40))) << std::hex << at(340, 40) << " the title's frame 2";
  EXPECT_TRUE(teal(at(420, 650))) << std::hex << at(420, 650) << " the name's frame 2";
  const DWORD backdrop = at(700, 300);
  int doll = 0;
  for (int y = 125; y < 580; y += 2)
    for (int x = 426; x < 672; x += 2) doll += (at(x, y) & 0xFFFFFF) != (backdrop & 0xFFFFFF);
  EXPECT_GT(doll, 200) << "the paper doll stands in its view";
}

}  // namespace
}  // namespace wq7::test
