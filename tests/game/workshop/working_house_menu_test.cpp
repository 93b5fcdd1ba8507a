// The workshop's four station menus on the headless game (sample data set): the LevelUp columns
// and the level-up, the Immortal charms, the shared item panel, get dialog and count input, the
// Compound list and making, the Recycle list and recycling, and each menu's frame against its
// reference picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_camera.h"
#include "game/workshop/working_house_data.h"
#include "game/workshop/working_house_menu.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/layout_label_checks.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

using namespace std::string_literals;

// Sample items: healing salve 1, herb 7, red stone 9, red sand 10, luck ball 11, sword 12 (recycle
// value 7), blade 13, armour 25, jade 6, soul stone 37, breath pill 48, charms 400..402.
constexpr int kWHMHerb = 7, kWHMRedStone = 9, kWHMRedSand = 10, kWHMLuckBall = 11, kWHMSword = 12, kWHMBlade = 13;
constexpr int kWHMJade = 6, kWHMSoul = 37, kWHMPill = 48, kWHMArmour = 25, kWHMStone = 36;
constexpr int kWHMPeace = 400, kWHMStrength = 401, kWHMWind = 402;

class WorkingHouseMenuFixture : public GameFixture {
 protected:
  void SetUp() override {
    if (InSuiteGame()) {
      ASSERT_TRUE(SuiteGameRunning());
    } else {
      ASSERT_EQ(StartGame(), 1);
      SetTestClock(1000000);
    }
    ASSERT_NE(g_pPeople, nullptr);
    m_pHouse = static_cast<CWorkingHouse*>(g_pPeople->GetWorkingHouse());
    ASSERT_NE(m_pHouse, nullptr);
    if (InSuiteGame()) ASSERT_NO_FATAL_FAILURE(TakeOrCheckSnapshot());
    g_GameLinks.pfnFullScreenFadeIn = [](int) {};
    g_GameState.GameMode = 2;
    m_pHouse->EnterWorkingHouse(0);
    Run();
    ASSERT_EQ(m_pHouse->GetState(), WHS_IDLE);
    ASSERT_NE(Menu(), nullptr);
    ASSERT_NE(Group(), nullptr);
    // The lead (role 1) in the party and in the fighting formation; the bag empty.
    if (!Group()->GetRoleMan(1, true)) Group()->JoinRoleMan(1, 0);
    ASSERT_NE(Group()->GetRoleMan(1, true), nullptr);
    Group()->GetRoleMan(1, true)->ClearReserveFlag();
    ItemBagClear(Bag());
  }
  void TearDown() override {
    if (InSuiteGame()) {
      LeaveAndRestore();
      return;
    }
    EndGame();
  }

  // One game for a suite (the test clock set before its start): each test leaves the house as
  // the player's leaving does (scene, menus and dialogs released, so the next entry opens them
  // anew), and the item table, the event flags and the workshop's save block are put back as
  // the start left them.
  static void StartSuiteHouse() {
    Shared() = {};
    StartSuiteGame("MAP=0 /w", [] { SetTestClock(1000000); });
  }
  static void EndSuiteHouse() {
    EndSuiteGame();
    Shared() = {};
  }

  void Run(int n = 1) {
    for (int i = 0; i < n; ++i) {
      AdvanceTestClock(40);
      m_pHouse->ProcessWorkingHouse();
    }
  }
  void Key(WPARAM vk) {
    m_pHouse->MsgProc(WM_KEYDOWN, vk, 0);
    m_pHouse->MsgProc(WM_KEYUP, vk, 0);
  }
  // The key pressed, a frame, the key released (the workshop's own keys act in the frame).
  void Press(WPARAM vk) {
    m_pHouse->MsgProc(WM_KEYDOWN, vk, 0);
    Run();
    m_pHouse->MsgProc(WM_KEYUP, vk, 0);
  }
  // From the idle state through the station's opening state.
  void Open(WPARAM vk, int state) {
    Key(vk);
    Run(2);
    ASSERT_EQ(m_pHouse->GetState(), state);
  }
  // From a closing state back to idle, the camera move cut short (the fades run on the clock).
  void BackToIdle() {
    for (int i = 0; i < 6 && m_pHouse->GetState() != WHS_IDLE; ++i) {
      if (m_pHouse->GetCameraCtrl()) m_pHouse->GetCameraCtrl()->SetMoveRequest(0);
      AdvanceTestClock(400);
      Run();
    }
    ASSERT_EQ(m_pHouse->GetState(), WHS_IDLE);
  }
  CWorkingHouseMenu* Menu() const { return m_pHouse->GetMenu(); }
  MenuGUI* Dialog(const char* name) const { return m_pHouse->GetLayoutDialog(name); }
  static RoleManGroupClass* Group() { return g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static ItemBagStruct* Bag() { return Group()->GetPlayerGroupItem(); }
  WorkingHouseSaveBlock& Block() { return m_pHouse->GetSaveBlock(); }
  // A stack written straight into the bag (so that more than 99 of an id can be held).
  static void PutStack(int id, int count) {
    ItemBagStruct* b = Bag();
    ASSERT_LT(b->nCount, kItemBagMaxStacks);
    b->Stacks[b->nCount] = ItemStackStruct{};
    b->Stacks[b->nCount].nItemId = id;
    b->Stacks[b->nCount].nCount = count;
    ++b->nCount;
  }
  static int Count(int id) { return ItemBagGetItemCount(Bag(), id); }
  static MenuGUIElement* Element(MenuGUI* d, const char* control, UINT type, const char* element) {
    return d ? d->GetElement(control, type, element) : nullptr;
  }
  static std::string Text(MenuGUI* d, const char* control, UINT type, const char* element) {
    MenuGUIElement* e = Element(d, control, type, element);
    return e ? e->m_szText : "<none>";
  }
  static bool Shown(MenuGUI* d, const char* control, UINT type, const char* element) {
    MenuGUIElement* e = Element(d, control, type, element);
    return e && e->GetVisible();
  }
  static MenuGUIListBox* List(MenuGUI* d) {
    return static_cast<MenuGUIListBox*>(d->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  }
  // The pointer over row k of a dialog's list, through the workshop's messages.
  void PointAtRow(MenuGUI* d, int k) {
    MenuGUIListBox* list = List(d);
    const MenuGUIControl* row = list->GetRowControl();
    POINT origin;
    d->GetLocation(origin);
    m_pHouse->MsgProc(WM_MOUSEMOVE, 0,
                      MAKELPARAM(origin.x + list->m_x + row->m_x + row->m_width / 2,
                                 origin.y + list->m_y + row->m_y + k * row->m_height + row->m_height / 2));
  }
  // The list's row texts of an element, in order.
  static std::vector<std::string> Rows(MenuGUI* d, const char* element) {
    std::vector<std::string> out;
    MenuGUIListBox* list = List(d);
    for (int i = 0; list && i < list->GetSize(); ++i) {
      MenuGUIElement* e = list->GetItem(i) && list->GetItem(i)->pControl ? list->GetItem(i)->pControl->GetElement(element)
                                                                       : nullptr;
      out.push_back(e ? e->m_szText : "");
    }
    return out;
  }
  static std::string ItemName(int id) { return g_pItemClass->GetItemName(id); }
  static ItemDataStruct* Record(int id) { return const_cast<ItemDataStruct*>(g_pItemClass->GetItemData(id)); }
  // A WM_LBUTTONUP's lParam over the centre of a control of the dialog.
  static LPARAM Over(MenuGUI* d, const char* control, UINT type) {
    MenuGUIControl* c = d->FindControl(control, type);
    POINT origin;
    d->GetLocation(origin);
    return MAKELPARAM(origin.x + c->m_x + c->m_width / 2, origin.y + c->m_y + c->m_height / 2);
  }

  // Draws the workshop with its open menus (fades run out first) and compares the rectangle
  // with the reference picture.
  void ExpectFrame(const char* name, int x, int y, int w, int h) {
    AdvanceTestClock(400);  // the fades run out
    Run(2);
    ASSERT_EQ(m_pHouse->RenderScene(), 1);
    UINT width = 0;
    const std::vector<DWORD> screen = ReadScreen(name, &width);
    ASSERT_GE(width, static_cast<UINT>(x + w));
    std::vector<DWORD> crop;
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) crop.push_back(screen[static_cast<size_t>(r) * width + c] | 0xFF000000);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, (WQ7_WORKSHOP_REFERENCE_DIR "/"s + name).c_str(),
                           std::filesystem::current_path(), static_cast<UINT>(w), static_cast<UINT>(h));
  }

  CWorkingHouse* m_pHouse = nullptr;

 private:
  struct SharedState {
    bool bTaken = false;
    std::vector<ItemDataStruct> items;
    std::vector<DWORD> flags;
    WorkingHouseSaveBlock block{};
    int nGameMode = 0;
  };
  static SharedState& Shared() {
    static SharedState s;
    return s;
  }
  // Taken at the first test, before the house is entered; a later test finds the game as the reset left it.
  void TakeOrCheckSnapshot() {
    SharedState& s = Shared();
    ASSERT_EQ(m_pHouse->GetSaveBlock().nSceneLoaded, 0);
    if (s.bTaken) return;
    s.nGameMode = g_GameState.GameMode;
    for (int id = 1; id <= g_pItemClass->GetItemCount(); ++id) s.items.push_back(*g_pItemClass->GetItemData(id));
    for (int n = 1; n <= g_pGameEvent->GetEventCount(); ++n) {
      s.flags.push_back(g_pGameEvent->GetEventFlag(n));
      ASSERT_LE(s.flags.back(), 1u) << "flag " << n;  // put back through Set/Clear
    }
    s.block = m_pHouse->GetSaveBlock();
    s.bTaken = true;
  }
 protected:
  // What a test of a shared game leaves behind is put back (TearDown's reset).
  void LeaveAndRestore() {
    if (!g_hMainWnd || !g_pPeople || !m_pHouse) return;
    if (m_pHouse->GetSaveBlock().nSceneLoaded) {
      // An open station (and any dialog over it) is closed as its Esc closes it, then the
      // house is left from where the player leaves it.
      for (const char* name : kWorkingHouseDialogNames)
        if (MenuGUI* d = Dialog(name)) {
          d->HideAll();
          d->SetVisible(false);  // at once, not at the end of the fade
        }
      if (Menu()) Menu()->SetDialog(nullptr);
      m_pHouse->SetState(WHS_LEAVE);
      for (int i = 0; i < 4 && m_pHouse->GetState() != WHS_ENTER; ++i) Run();
      EXPECT_EQ(m_pHouse->GetState(), WHS_ENTER);
    }
    const SharedState& s = Shared();
    if (!s.bTaken) return;
    g_GameState.GameMode = s.nGameMode;
    for (size_t i = 0; i < s.items.size(); ++i) *Record(static_cast<int>(i) + 1) = s.items[i];
    for (size_t i = 0; i < s.flags.size(); ++i) {
      if (s.flags[i]) g_pGameEvent->SetEventFlag(static_cast<int>(i) + 1);
      else g_pGameEvent->ClearEventFlag(static_cast<int>(i) + 1);
    }
    m_pHouse->GetSaveBlock() = s.block;
  }
};

// ---- LevelUp ----

// One game for the suite.
class WorkingHouseLevelUpTest : public WorkingHouseMenuFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteHouse(); }
  static void TearDownTestSuite() { EndSuiteHouse(); }
};

TEST_F(WorkingHouseLevelUpTest, PointsAndMaterialsRaiseTheLevelExactly) {
  Open(VK_RIGHT, WHS_LEVELUP);
  CWorkingHouseMenu* m = Menu();
  // Level 6 of both tables: 100 points and one herb.
  const struct {
    const char* name;
    int kind, points, herbs;
    bool rises;
  } cases[] = {{"recycle, exact", 0, 100, 1, true},   {"recycle, a point short", 0, 99, 1, false},
               {"recycle, no herb", 0, 100, 0, false}, {"compound, exact", 1, 100, 1, true},
               {"compound, short", 1, 99, 5, false}};
  for (const auto& c : cases) {
    ItemBagClear(Bag());
    Block().nRecycleLevel = Block().nCompoundLevel = 6;
    Block().nActivePoints = c.points;
    if (c.herbs) PutStack(kWHMHerb, c.herbs);
    m->LevelUpFunction(c.kind);
    const int level = c.kind == 0 ? Block().nRecycleLevel : Block().nCompoundLevel;
    EXPECT_EQ(level, c.rises ? 7 : 6) << c.name;
    EXPECT_EQ(Block().nActivePoints, c.rises ? 0 : c.points) << c.name;
    EXPECT_EQ(Count(kWHMHerb), c.rises ? 0 : c.herbs) << c.name;
    EXPECT_EQ(Block().nRecycleLevel + Block().nCompoundLevel, c.rises ? 13 : 12) << c.name;
  }
  // "ActivePoint" shows what the last level-up left; the columns show the new levels.
  EXPECT_EQ(Text(Dialog("LevelUp"), "Pannel", MENU_CONTROL_STATIC, "ActivePoint"), "0");
  EXPECT_EQ(Text(Dialog("LevelUp"), "CompoundPannel", MENU_CONTROL_STATIC, "Level"), "7");
}

TEST_F(WorkingHouseLevelUpTest, TopLevelShowsMaxLevelAloneAndSecondMaterialMovesUp) {
  Block().nRecycleLevel = 9;   // the top record: no points, no materials
  Block().nCompoundLevel = 8;  // needs only its second material: two soul stones
  Block().nActivePoints = 5000;
  PutStack(kWHMStone, 1);
  Open(VK_RIGHT, WHS_LEVELUP);
  MenuGUI* d = Dialog("LevelUp");
  EXPECT_TRUE(Shown(d, "RecyclePannel", MENU_CONTROL_STATIC, "MaxLevel"));
  for (const char* e : {"Level", "ItemNeed", "FuncHelp"}) EXPECT_FALSE(Shown(d, "RecyclePannel", MENU_CONTROL_STATIC, e)) << e;
  EXPECT_FALSE(Shown(d, "RecycleNeedActivePoint", MENU_CONTROL_STATIC, "ActivePt_V"));
  EXPECT_FALSE(d->FindControl("RecycleLVUP", MENU_CONTROL_BUTTON)->GetVisible());
  EXPECT_FALSE(d->FindControl("RecycleLVUP", MENU_CONTROL_BUTTON)->GetEnabled());
  // Neither the function, a click nor Enter raises it.
  Menu()->LevelUpFunction(0);
  Menu()->m_nTypeTab = 0;
  CWorkingHouseMenu::LevelUpButtonCallback(WM_KEYUP, 13, 0, Menu());
  EXPECT_EQ(Block().nRecycleLevel, 9);
  EXPECT_EQ(Block().nActivePoints, 5000);

  // Level 8 of the compound table: the stone alone, shown in slot 1, greyed for one short.
  EXPECT_FALSE(Shown(d, "CompoundPannel", MENU_CONTROL_STATIC, "MaxLevel"));
  EXPECT_EQ(Text(d, "CompoundNeedItem1", MENU_CONTROL_STATIC, "ItemNeed_Name"), ItemName(kWHMStone));
  EXPECT_EQ(Text(d, "CompoundNeedItem1", MENU_CONTROL_STATIC, "ItemNeed_Count"), "\xA3\x41" "2");
  EXPECT_FALSE(d->FindControl("CompoundNeedItem1", MENU_CONTROL_STATIC)->GetEnabled());
  EXPECT_EQ(Text(d, "CompoundNeedActivePoint", MENU_CONTROL_STATIC, "ActivePt_V"), "900");
  EXPECT_TRUE(d->FindControl("CompoundNeedActivePoint", MENU_CONTROL_STATIC)->GetEnabled());
}

TEST_F(WorkingHouseLevelUpTest, AClickRaisesAndStaysEnterRaisesAndClosesArrowsWrap) {
  Block().nActivePoints = 1000;
  PutStack(kWHMHerb, 10);
  PutStack(kWHMStone, 10);
  Open(VK_RIGHT, WHS_LEVELUP);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("LevelUp");
  // The recycle column's next bonus: level 7 gives 20 percent.
  EXPECT_NE(Text(d, "RecyclePannel", MENU_CONTROL_STATIC, "FuncHelp").find("20"), std::string::npos);
  EXPECT_EQ(m->m_nTypeTab, 0);
  CWorkingHouseMenu::LevelUpButtonCallback(WM_KEYUP, 37, 0, m);
  EXPECT_EQ(m->m_nTypeTab, 1);
  CWorkingHouseMenu::LevelUpButtonCallback(WM_KEYUP, 39, 0, m);
  EXPECT_EQ(m->m_nTypeTab, 0);
  CWorkingHouseMenu::LevelUpButtonCallback(WM_KEYUP, 39, 0, m);
  EXPECT_EQ(m->m_nTypeTab, 1);
  // A click on the recycle button takes that column and stays open.
  CWorkingHouseMenu::LevelUpButtonCallback(WM_LBUTTONUP, 0, Over(d, "RecycleLVUP", MENU_CONTROL_BUTTON), m);
  EXPECT_EQ(m->m_nTypeTab, 0);
  EXPECT_EQ(Block().nRecycleLevel, 7);
  EXPECT_EQ(Block().nActivePoints, 900);
  EXPECT_EQ(m_pHouse->GetState(), WHS_LEVELUP);
  // Enter raises the current column again and closes.
  CWorkingHouseMenu::LevelUpButtonCallback(WM_KEYUP, 13, 0, m);
  EXPECT_EQ(Block().nRecycleLevel, 8);
  EXPECT_EQ(Block().nActivePoints, 600);
  EXPECT_EQ(m_pHouse->GetState(), WHS_LEVELUP_CLOSE);
  CWorkingHouseMenu::LevelUpButtonCallback(WM_KEYUP, 13, 0, nullptr);  // no frame: nothing
}

// ---- Immortal ----

class WorkingHouseImmortalTest : public WorkingHouseMenuFixture {
 protected:
  void JoinFighters(int n) {
    for (int id = 2; id <= n; ++id) Group()->JoinRoleMan(id, 0);
    for (int id = 1; id <= n; ++id)
      if (RoleManClass* p = Group()->GetRoleMan(id, true)) p->ClearReserveFlag();
  }
  static std::vector<std::string> CharmRows(MenuGUI* d) { return Rows(d, "ItemTitle"); }
};

TEST_F(WorkingHouseImmortalTest, FiveFightersShowFourAndLeftWraps) {
  JoinFighters(5);
  Open(VK_DOWN, WHS_IMMORTAL);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("Immortal");
  EXPECT_EQ(m->m_nPartyRoleCount, 5);
  EXPECT_EQ(m->m_nShownRoleCount, 4);
  for (int n = 1; n <= 4; ++n) {
    const std::string b = "Role" + std::to_string(n);
    EXPECT_TRUE(d->FindControl(b.c_str(), MENU_CONTROL_BUTTON)->GetVisible()) << b;
  }
  EXPECT_EQ(m->m_nSelectedRole, 0);
  EXPECT_TRUE(d->FindControl("Role1", MENU_CONTROL_BUTTON)->GetLock());
  CWorkingHouseMenu::RoleButtonCallback(WM_KEYUP, 37, 0, m);
  EXPECT_EQ(m->m_nSelectedRole, 3);
  EXPECT_TRUE(d->FindControl("Role4", MENU_CONTROL_BUTTON)->GetLock());
  EXPECT_FALSE(d->FindControl("Role1", MENU_CONTROL_BUTTON)->GetLock());
  CWorkingHouseMenu::CharmListCallback(WM_KEYUP, 39, 0, m);
  EXPECT_EQ(m->m_nSelectedRole, 0);
  // The role's doll is the sample figure of its role.
  EXPECT_NE(d->FindControl("PaperDollPannel", MENU_CONTROL_STATIC)->GetView().Dolls[0].dwCharacterID, 0u);
}

TEST_F(WorkingHouseImmortalTest, UnlockFlagsCostsAndLocks) {
  g_pGameEvent->ClearEventFlag(3020);
  PutStack(kWHMLuckBall, 4);
  Open(VK_DOWN, WHS_IMMORTAL);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("Immortal");
  // The first row takes a charm off; the wind charm's flag is clear: it is not listed.
  std::vector<std::string> rows = CharmRows(d);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(m->m_nImmortalRowItem[0], -1);
  EXPECT_EQ(m->m_nImmortalRowItem[1], kWHMPeace);
  EXPECT_EQ(m->m_nImmortalRowItem[2], kWHMStrength);
  for (int r = 0; r < m->m_nRecycleRowCount; ++r) EXPECT_NE(m->m_nImmortalRowItem[r], kWHMWind) << r;
  // Four luck balls: the peace charm (2) is free to choose, the strength charm (5) locked.
  EXPECT_EQ(m->m_nRowLocked[1], 0);
  EXPECT_EQ(m->m_nRowLocked[2], 1);
  EXPECT_FALSE(List(d)->GetItem(2)->pControl->GetEnabled());
  EXPECT_EQ(Text(d, "Pannel", MENU_CONTROL_STATIC, "LuckBallCount"), "4");
  g_pGameEvent->SetEventFlag(3020);
  m->FillCharmList();
  EXPECT_EQ(m->m_nImmortalRowItem[3], kWHMWind);
  EXPECT_EQ(m->m_nRowLocked[3], 0);  // 3 of 4
  // Paying 2 for the peace charm leaves 2: the wind charm (3) grows too dear.
  List(d)->SelectItem(1);
  CWorkingHouseMenu::CharmListCallback(WM_KEYUP, 13, 0, m);
  EXPECT_EQ(Count(kWHMLuckBall), 2);
  EXPECT_EQ(m->m_nRowLocked[3], 1);
  EXPECT_EQ(Text(d, "Pannel", MENU_CONTROL_STATIC, "LuckBallCount"), "2");
  // A locked row takes nothing.
  List(d)->SelectItem(3);
  m->ApplyCharm();
  EXPECT_EQ(Count(kWHMLuckBall), 2);
  g_pGameEvent->ClearEventFlag(3020);
}

// The pointer over a charm describes it: its help beside its icon; and the role's own charm
// is described in the box below once it wears one.
TEST_F(WorkingHouseImmortalTest, TheCharmUnderThePointerAndTheRolesCharmAreDescribed) {
  PutStack(kWHMLuckBall, 5);
  Open(VK_DOWN, WHS_IMMORTAL);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("Immortal");
  ASSERT_EQ(m->m_nImmortalRowItem[1], kWHMPeace);
  const std::string help = g_pItemClass->GetItemHelp(kWHMPeace) ? g_pItemClass->GetItemHelp(kWHMPeace) : "<none>";
  PointAtRow(d, 1);
  EXPECT_TRUE(Shown(d, "Pannel", MENU_CONTROL_STATIC, "Help"));
  EXPECT_EQ(Text(d, "Pannel", MENU_CONTROL_STATIC, "Help"), help);
  // Enter gives it to the selected role: the box below names and describes it.
  Key(VK_RETURN);
  EXPECT_TRUE(Shown(d, "EquipHelp", MENU_CONTROL_STATIC, "YouBorrow"));
  EXPECT_EQ(Text(d, "EquipHelp", MENU_CONTROL_STATIC, "YouBorrow"), ItemName(kWHMPeace));
  EXPECT_TRUE(Shown(d, "EquipHelp", MENU_CONTROL_STATIC, "ItemHelp"));
  EXPECT_EQ(Text(d, "EquipHelp", MENU_CONTROL_STATIC, "ItemHelp"), help);
}

TEST_F(WorkingHouseImmortalTest, ChargingAndRemovingCharmsMovesTheirBonuses) {
  PutStack(kWHMLuckBall, 20);
  Open(VK_DOWN, WHS_IMMORTAL);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("Immortal");
  ASSERT_GE(m->m_nShownRoleCount, 1);
  RoleManClass* role = m->m_pShownRoles[0];
  RoleDataStruct& data = *role->GetRoleData();
  const int maxHP = data.nMaxHP, power = data.nAttr[0] + data.nBaseAttr[0] + data.nEquipBonus[2];
  auto powerNow = [&] { return data.nAttr[0] + data.nBaseAttr[0] + data.nEquipBonus[2]; };
  // The first row on a role without a charm changes nothing and costs nothing.
  List(d)->SelectItem(0);
  m->ApplyCharm();
  EXPECT_EQ(data.nSoulItemId, 0);
  EXPECT_EQ(Count(kWHMLuckBall), 20);
  // The peace charm (+50 max HP) for 2 balls.
  List(d)->SelectItem(1);
  m->ApplyCharm();
  EXPECT_EQ(data.nSoulItemId, kWHMPeace);
  EXPECT_GT(data.nMaxHP, maxHP);
  EXPECT_EQ(Count(kWHMLuckBall), 18);
  EXPECT_EQ(Text(d, "EquipHelp", MENU_CONTROL_STATIC, "YouBorrow"), ItemName(kWHMPeace));
  // The strength charm replaces it: the old bonuses go, nothing comes back for it.
  List(d)->SelectItem(2);
  m->ApplyCharm();
  EXPECT_EQ(data.nSoulItemId, kWHMStrength);
  EXPECT_EQ(data.nMaxHP, maxHP);
  EXPECT_GT(powerNow(), power);
  EXPECT_EQ(Count(kWHMLuckBall), 13);
  // The first row takes it off, free.
  List(d)->SelectItem(0);
  m->ApplyCharm();
  EXPECT_EQ(data.nSoulItemId, 0);
  EXPECT_EQ(powerNow(), power);
  EXPECT_EQ(data.nMaxHP, maxHP);
  EXPECT_EQ(Count(kWHMLuckBall), 13);
  EXPECT_FALSE(Shown(d, "EquipHelp", MENU_CONTROL_STATIC, "YouBorrow"));
}

// ---- Item panel, get dialog, count input ----

// One game for the suite.
class WorkingHouseItemPanelTest : public WorkingHouseMenuFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteHouse(); }
  static void TearDownTestSuite() { EndSuiteHouse(); }
};

TEST_F(WorkingHouseItemPanelTest, BonusLinesFormatsBrokenRateAndCells) {
  Open(VK_LEFT, WHS_COMPOUND);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("Compound");
  // A dark item (type 13) with max HP -20: shown as 20 through 927, packed on line 1.
  ItemDataStruct* dark = Record(50);
  dark->nType = 13;
  dark->nMaxHP = -20;
  dark->nSpeed = 3;
  dark->nEffectKind = 0;
  dark->nWeaponWord = 0;
  m->ShowItemInfo("NewItem", "NewItemSoul", 50);
  EXPECT_TRUE(d->FindControl("NewItem", MENU_CONTROL_STATIC)->GetVisible());
  EXPECT_EQ(Text(d, "NewItem", MENU_CONTROL_STATIC, "Eff01_Value"), "+20");
  EXPECT_EQ(Element(d, "NewItem", MENU_CONTROL_STATIC, "Eff01_Value")->m_nTextID[0], 927);
  EXPECT_EQ(Element(d, "NewItem", MENU_CONTROL_STATIC, "Eff02_Value")->m_nTextID[0], 927);  // speed 3
  EXPECT_EQ(Text(d, "NewItem", MENU_CONTROL_STATIC, "Eff02_Value"), "+3");
  for (const char* e : {"Eff03_Title", "Eff03_Value", "Eff07_Value"}) EXPECT_FALSE(Shown(d, "NewItem", MENU_CONTROL_STATIC, e)) << e;
  EXPECT_FALSE(Shown(d, "NewItem", MENU_CONTROL_STATIC, "BrokenRate"));
  EXPECT_FALSE(d->FindControl("NewItemSoul", MENU_CONTROL_STATIC)->GetVisible());  // not equipment
  // Effect kind 53: the text "20" and a full-width percent sign through 929; speed stays a number.
  dark->nEffectKind = 53;
  dark->nWeaponWord = 15;
  m->ShowItemInfo("NewItem", "NewItemSoul", 50);
  EXPECT_EQ(Text(d, "NewItem", MENU_CONTROL_STATIC, "Eff01_Value"), "+20\xA2\x48");
  EXPECT_EQ(Element(d, "NewItem", MENU_CONTROL_STATIC, "Eff01_Value")->m_nTextID[0], 929);
  // The text id follows the effect kind on every line; only lines 1 and 2 take the percent text.
  EXPECT_EQ(Element(d, "NewItem", MENU_CONTROL_STATIC, "Eff02_Value")->m_nTextID[0], 929);
  EXPECT_TRUE(Shown(d, "NewItem", MENU_CONTROL_STATIC, "BrokenRate"));
  EXPECT_EQ(Text(d, "NewItem", MENU_CONTROL_STATIC, "BrokenRate"), "15");
  // A loss: 928 (930 with kind 53).
  dark->nType = 12;
  m->ShowItemInfo("NewItem", "NewItemSoul", 50);
  EXPECT_EQ(Element(d, "NewItem", MENU_CONTROL_STATIC, "Eff01_Value")->m_nTextID[0], 930);
  EXPECT_EQ(Text(d, "NewItem", MENU_CONTROL_STATIC, "Eff01_Value"), "-20\xA2\x48");

  // Equipment with cell mask 0: all eight cells dimmed to 128.
  ItemDataStruct* sword = Record(kWHMSword);
  sword->nCellMask = 0;
  m->ShowItemInfo("NewItem", "NewItemSoul", kWHMSword);
  ASSERT_TRUE(d->FindControl("NewItemSoul", MENU_CONTROL_STATIC)->GetVisible());
  for (int i = 1; i <= 8; ++i) {
    const std::string cell = "Image" + std::to_string(i);
    MenuGUIElement* e = Element(d, "NewItemSoul", MENU_CONTROL_STATIC, cell.c_str());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_ImageColor.States[0], 0x80808080u) << cell;
  }
  sword->nCellMask = 0x05;
  m->ShowItemInfo("NewItem", "NewItemSoul", kWHMSword);
  EXPECT_EQ(Element(d, "NewItemSoul", MENU_CONTROL_STATIC, "Image1")->m_ImageColor.States[0], 0xFFFFFFFFu);
  EXPECT_EQ(Element(d, "NewItemSoul", MENU_CONTROL_STATIC, "Image2")->m_ImageColor.States[0], 0x80808080u);
  EXPECT_EQ(Element(d, "NewItemSoul", MENU_CONTROL_STATIC, "Image3")->m_ImageColor.States[0], 0xFFFFFFFFu);
  // A soul stone: its shape's cells only; with mask 0 the cell panel hides.
  m->ShowItemInfo("NewItem", "NewItemSoul", 41);  // mask 0x03
  EXPECT_TRUE(d->FindControl("NewItemSoul", MENU_CONTROL_STATIC)->GetVisible());
  EXPECT_TRUE(Element(d, "NewItemSoul", MENU_CONTROL_STATIC, "Image2")->GetVisible());
  EXPECT_FALSE(Element(d, "NewItemSoul", MENU_CONTROL_STATIC, "Image3")->GetVisible());
  Record(41)->nCellMask = 0;
  m->ShowItemInfo("NewItem", "NewItemSoul", 41);
  EXPECT_FALSE(d->FindControl("NewItemSoul", MENU_CONTROL_STATIC)->GetVisible());
  // Item 0 hides both panels.
  m->ShowItemInfo("NewItem", "NewItemSoul", 0);
  EXPECT_FALSE(d->FindControl("NewItem", MENU_CONTROL_STATIC)->GetVisible());
}

TEST_F(WorkingHouseItemPanelTest, GetDialogRowsAndTheCountScheme) {
  Open(VK_LEFT, WHS_COMPOUND);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* get = Dialog("GetDialog");
  MenuGUI* station = Dialog("Compound");
  auto rows = [&] {
    std::vector<MenuGUIControl*> out;
    for (int i = 0; i < get->GetControlCount(); ++i)
      if (MenuGUIControl* c = get->GetControl(i); c->IsClone() && c->GetVisible()) out.push_back(c);
    return out;
  };
  const int counts[6] = {3, 0, 0, 4, 0, 0};
  for (int i = 0; i < 6; ++i) m->m_nResultItemID[i] = 1 + i, m->m_nResultCount[i] = counts[i];
  m->OpenGetDialog();
  EXPECT_TRUE(get->IsVisible());
  EXPECT_FALSE(station->IsKeyboardInputEnabled());
  std::vector<MenuGUIControl*> got = rows();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1]->m_y - got[0]->m_y, got[0]->m_height);
  EXPECT_STREQ(got[0]->GetElement("ItemName")->m_szText, ItemName(1).c_str());
  EXPECT_STREQ(got[1]->GetElement("ItemName")->m_szText, ItemName(4).c_str());
  EXPECT_NE(std::string(got[1]->GetElement("ItemCount")->m_szText).find('4'), std::string::npos);
  // Its button closes it on Enter; the next opening starts from no rows.
  CWorkingHouseMenu::GetDialogCallback(WM_KEYUP, 13, 0, m);
  EXPECT_FALSE(get->IsVisible());
  EXPECT_TRUE(station->IsKeyboardInputEnabled());
  for (int i = 0; i < 6; ++i) m->m_nResultCount[i] = i == 5 ? 1 : 0;
  m->OpenGetDialog();
  EXPECT_EQ(rows().size(), 1u);
  m->CloseGetDialog();

  // The count scheme: steps, clamps and answers.
  const struct {
    const char* name;
    int button;
    UINT msg;
    WPARAM key;
    int from, max, to;
    CWorkingHouseMenu::InputAnswer answer;
  } steps[] = {
      {"Down at 7", 1, WM_KEYUP, 40, 7, 20, 0, CWorkingHouseMenu::kInputStepped},
      {"Up near the top", 0, WM_KEYUP, 38, 15, 20, 20, CWorkingHouseMenu::kInputStepped},
      {"Up from 1", 2, WM_CHAR, 38, 1, 99, 11, CWorkingHouseMenu::kInputStepped},
      {"Right", 3, WM_SYSKEYUP, 39, 1, 2, 2, CWorkingHouseMenu::kInputStepped},
      {"Left at 0", 0, WM_KEYUP, 37, 0, 5, 0, CWorkingHouseMenu::kInputStepped},
      {"Plus clicked", 0, WM_LBUTTONUP, 0, 4, 5, 5, CWorkingHouseMenu::kInputStepped},
      {"Plus at the top", 0, WM_LBUTTONUP, 0, 5, 5, 5, CWorkingHouseMenu::kInputStepped},
      {"Minus clicked", 1, WM_LBUTTONUP, 0, 4, 5, 3, CWorkingHouseMenu::kInputStepped},
      {"Sure clicked", 2, WM_LBUTTONUP, 0, 4, 5, 4, CWorkingHouseMenu::kInputConfirm},
      {"Cancel clicked", 3, WM_LBUTTONUP, 0, 4, 5, 4, CWorkingHouseMenu::kInputCancel},
      {"right click", 2, WM_RBUTTONUP, 0, 4, 5, 4, CWorkingHouseMenu::kInputCancel},
      {"Enter", 0, WM_KEYUP, 13, 4, 5, 4, CWorkingHouseMenu::kInputConfirm},
      {"Space", 1, WM_KEYUP, 32, 4, 5, 4, CWorkingHouseMenu::kInputConfirm},
      {"Esc", 2, WM_KEYUP, 27, 4, 5, 4, CWorkingHouseMenu::kInputCancel},
      {"a key-down", 0, WM_KEYDOWN, 38, 4, 50, 4, CWorkingHouseMenu::kInputNone},
  };
  for (const auto& s : steps) {
    int n = s.from;
    EXPECT_EQ(CWorkingHouseMenu::StepInputCount(s.button, s.msg, s.key, &n, s.max), s.answer) << s.name;
    EXPECT_EQ(n, s.to) << s.name;
  }
}

// ---- Compound ----

// One game for the suite.
class WorkingHouseCompoundTest : public WorkingHouseMenuFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteHouse(); }
  static void TearDownTestSuite() { EndSuiteHouse(); }
  // The recipe ids of the list's rows.
  std::vector<int> Listed() const {
    std::vector<int> out;
    for (int r = 0; r < Menu()->m_nCompoundRowCount; ++r) out.push_back(Menu()->m_nCompoundRowRecipe[r] + 1);
    return out;
  }
  int RowOf(int recipe) const {
    const std::vector<int> ids = Listed();
    for (size_t i = 0; i < ids.size(); ++i)
      if (ids[i] == recipe) return static_cast<int>(i);
    return -1;
  }
  // Shows the tab and selects the recipe's row.
  void Choose(int tab, int recipe) {
    Menu()->m_nTypeTab = tab;
    Menu()->BuildCompoundList(tab);
    const int row = RowOf(recipe);
    ASSERT_GE(row, 0) << "recipe " << recipe;
    List(Dialog("Compound"))->SelectItem(row);
  }
};

TEST_F(WorkingHouseCompoundTest, ListingRulesByTab) {
  Open(VK_LEFT, WHS_COMPOUND);
  CWorkingHouseMenu* m = Menu();
  // The lead wears something in every slot (an empty slot would count for a recipe's unused
  // material on tabs 4 and 6).
  RoleManClass* lead = Group()->GetRoleMan(1, true);
  ASSERT_NE(lead, nullptr);
  const int worn[5] = {kWHMBlade, 24, 29, 26, 31};
  for (int i = 0; i < 5; ++i) lead->GetRoleData()->Equipment[i].nItemId = worn[i];
  PutStack(kWHMRedStone, 50);
  // Tab 0: recipe 3 needs only red stone: never listed, however many are held.
  m->BuildCompoundList(0);
  EXPECT_EQ(RowOf(3), -1);
  // Tab 4: its twin (recipe 4) is listed once one red stone is held, selectable with 10 points.
  Block().nActivePoints = 10;
  m->BuildCompoundList(4);
  ASSERT_GE(RowOf(4), 0);
  EXPECT_EQ(m->m_nRowLocked[RowOf(4)], 0);
  ItemBagClear(Bag());
  m->BuildCompoundList(4);
  EXPECT_EQ(RowOf(4), -1);
  // An empty slot matches the recipe's unused materials (id 0): listed, locked.
  lead->GetRoleData()->Equipment[4].nItemId = 0;
  m->BuildCompoundList(4);
  ASSERT_GE(RowOf(4), 0);
  EXPECT_EQ(m->m_nRowLocked[RowOf(4)], 1);
  // Tab 2: a material only worn lists its recipe, locked.
  lead->GetRoleData()->Equipment[2].nItemId = kWHMArmour;
  m->BuildCompoundList(2);
  ASSERT_GE(RowOf(5), 0);
  EXPECT_EQ(m->m_nRowLocked[RowOf(5)], 1);
  EXPECT_FALSE(List(Dialog("Compound"))->GetItem(RowOf(5))->pControl->GetEnabled());
  // The tab's button is locked, the others not.
  EXPECT_TRUE(Dialog("Compound")->FindControl("Type_Armor", MENU_CONTROL_BUTTON)->GetLock());
  EXPECT_FALSE(Dialog("Compound")->FindControl("Type_Weapon", MENU_CONTROL_BUTTON)->GetLock());
  // The saved recipe states follow: recipe 1 (two herbs, 50 points, level 6).
  PutStack(kWHMHerb, 1);
  Block().nActivePoints = 50;
  m->BuildCompoundList(0);
  EXPECT_EQ(Block().Recipes[0].dwAvailable, 1u);
  EXPECT_EQ(Block().Recipes[0].dwMakeable, 0u) << "one herb of two";
  PutStack(kWHMHerb, 1);
  m->BuildCompoundList(0);
  EXPECT_EQ(Block().Recipes[0].dwMakeable, 1u);
  Block().nActivePoints = 49;
  m->BuildCompoundList(0);
  EXPECT_EQ(Block().Recipes[0].dwMakeable, 0u);
  // Recipe 7 hides behind flag 3021.
  g_pGameEvent->ClearEventFlag(3021);
  m->BuildCompoundList(3);
  EXPECT_EQ(RowOf(7), -1);
  EXPECT_EQ(Block().Recipes[6].dwAvailable, 0u);
}

// What a player reads on the sample layout: the labels of every framed box inside its frame
// (the item panels' help, the popups' titles) and the captions in Big5 (the received list's
// button).
TEST_F(WorkingHouseCompoundTest, TheLayoutKeepsItsLabelsInsideTheFramesAndInBig5) {
  MenuGUI* pFirst = Dialog("Recycle");
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(LabelsOnFrames(pFirst), std::vector<std::string>{});
  EXPECT_EQ(EnglishLabels(pFirst), std::vector<std::string>{});
}

// Each need the chosen recipe shows (points, level, red stones held) stands on a row with its
// label, left of the value and in line with it.
TEST_F(WorkingHouseCompoundTest, EveryNeedShownHasItsLabelOnItsRow) {
  PutStack(kWHMHerb, 3);
  Open(VK_LEFT, WHS_COMPOUND);
  MenuGUI* d = Dialog("Compound");
  // Esc from the list to the tabs, Left to "other", Enter lists its recipes (the breath pill).
  Key(VK_ESCAPE);
  Key(VK_LEFT);
  Key(VK_RETURN);
  ASSERT_EQ(Menu()->m_nTypeTab, 6);
  ASSERT_GT(List(d)->GetSize(), 0);
  PointAtRow(d, 0);
  for (const char* pszNeed : {"NeedActivePoint", "NeedLevel", "NeedRedStone"}) {
    SCOPED_TRACE(pszNeed);
    MenuGUIControl* pNeed = d->FindControl(pszNeed, MENU_CONTROL_STATIC);
    ASSERT_NE(pNeed, nullptr);
    const MenuGUIElement* pValue = pNeed->GetElement("Value");
    ASSERT_TRUE(pValue && pValue->GetVisible() && pValue->m_szText[0]);
    const float x = static_cast<float>(pNeed->m_x) + pValue->m_fOffsetX[0];
    const float y = static_cast<float>(pNeed->m_y) + pValue->m_fOffsetY[0];
    int labels = 0;
    for (int c = 0; c < d->GetControlCount(); ++c) {
      MenuGUIControl* p = d->GetControl(c);
      for (int i = 0; p->GetVisible() && i < p->GetMenuElementCount(); ++i) {
        const MenuGUIElement* e = p->GetMenuElement(i);
        const float ex = static_cast<float>(p->m_x) + e->m_fOffsetX[0];
        const float ey = static_cast<float>(p->m_y) + e->m_fOffsetY[0];
        // An element draws its text when it holds one (a title's record alone draws nothing).
        const bool bDrawnText = e->GetVisible() && e->m_szImage[0] == 0 && e->m_szText[0];
        labels += e != pValue && bDrawnText && ex < x && std::fabs(ey - y) <= 6;
      }
    }
    EXPECT_EQ(labels, 1);
  }
}

TEST_F(WorkingHouseCompoundTest, InputLimitsAndMaking) {
  Open(VK_LEFT, WHS_COMPOUND);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* in = Dialog("InputDialog");
  MenuGUI* question = Dialog("QuestionDialog");
  // 90 points at a cost of 25 (recipe 8, one jade): at most 3, leaving 15.
  Block().nActivePoints = 90;
  PutStack(kWHMJade, 50);
  Choose(5, 8);
  m->OpenCompoundInput();
  EXPECT_TRUE(in->IsVisible());
  EXPECT_EQ(m->m_nCompoundMax, 3);
  CWorkingHouseMenu::CompoundInputPlusCallback(WM_KEYUP, 38, 0, m);  // Up: +10, cut to 3
  EXPECT_EQ(m->m_nCompoundCount, 3);
  EXPECT_EQ(m->m_nInputValue, 75);
  EXPECT_EQ(Text(in, "Pannel", MENU_CONTROL_STATIC, "ItemValue"), "75");
  CWorkingHouseMenu::CompoundInputSureCallback(WM_KEYUP, 13, 0, m);
  EXPECT_TRUE(question->IsVisible());
  CWorkingHouseMenu::QuestionYesCallback(WM_KEYUP, 13, 0, m);
  EXPECT_EQ(Block().nActivePoints, 15);
  EXPECT_EQ(Count(kWHMJade), 47);
  EXPECT_EQ(Count(kWHMSoul), 3);
  EXPECT_FALSE(question->IsVisible());
  EXPECT_TRUE(Dialog("GetDialog")->IsVisible());
  EXPECT_EQ(m->m_nResultItemID[0], kWHMSoul);
  EXPECT_EQ(m->m_nResultCount[0], 3);
  m->CloseGetDialog();

  // One herb needed once, 500 held, no cost: 99 (the absent materials leave 99).
  ItemBagClear(Bag());
  for (int i = 0; i < 5; ++i) PutStack(kWHMHerb, 99);
  PutStack(kWHMHerb, 5);
  Choose(6, 6);
  m->InitCompoundInput();
  EXPECT_EQ(m->m_nCompoundMax, 99);
  // A count of 0 asks nothing.
  CWorkingHouseMenu::CompoundInputMinusCallback(WM_KEYUP, 40, 0, m);
  EXPECT_EQ(m->m_nCompoundCount, 0);
  CWorkingHouseMenu::CompoundInputSureCallback(WM_LBUTTONUP, 0, 0, m);
  EXPECT_FALSE(question->IsVisible());
  m->CloseInputDialog();

  // The recipe's flags: 3022 set and 3021 cleared once it is made.
  g_pGameEvent->SetEventFlag(3021);
  g_pGameEvent->ClearEventFlag(3022);
  Block().nActivePoints = 100;
  Choose(3, 7);
  m->InitCompoundInput();
  m->DoCompound();
  EXPECT_EQ(g_pGameEvent->CheckEventFlag(3022, 0), 1);
  EXPECT_EQ(g_pGameEvent->CheckEventFlag(3021, 0), 2);
  EXPECT_EQ(Block().nActivePoints, 80);
  m->CloseGetDialog();
  g_pGameEvent->ClearEventFlag(3022);
}

TEST_F(WorkingHouseCompoundTest, AFullBagWithoutTheProductMakesNoneAndSpendsNothing) {
  Open(VK_LEFT, WHS_COMPOUND);
  CWorkingHouseMenu* m = Menu();
  Block().nActivePoints = 500;
  PutStack(kWHMHerb, 10);
  for (int i = 1; i < kItemBagMaxStacks; ++i) PutStack(1, 1);
  Choose(6, 6);
  m->InitCompoundInput();
  EXPECT_EQ(m->m_nCompoundMax, 0);
  m->m_nCompoundCount = 1;  // as if asked anyway
  m->DoCompound();
  EXPECT_EQ(Count(kWHMHerb), 10);
  EXPECT_EQ(Count(kWHMPill), 0);
  EXPECT_EQ(Block().nActivePoints, 500);
  EXPECT_FALSE(Dialog("GetDialog")->IsVisible());
  // With the product's stack at 97 only two more fit.
  Bag()->Stacks[1] = ItemStackStruct{};
  Bag()->Stacks[1].nItemId = kWHMPill;
  Bag()->Stacks[1].nCount = 97;
  Bag()->nCount = kItemBagMaxStacks - 1;
  m->InitCompoundInput();
  EXPECT_EQ(m->m_nCompoundMax, 2);
}

// ---- Recycle ----

// One game for the suite.
class WorkingHouseRecycleTest : public WorkingHouseMenuFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteHouse(); }
  static void TearDownTestSuite() { EndSuiteHouse(); }
};

TEST_F(WorkingHouseRecycleTest, ValuesPointsAndTheChosenStack) {
  Block().nRecycleLevel = 7;  // 20 percent
  PutStack(kWHMSword, 99);
  PutStack(kWHMBlade, 2);
  PutStack(kWHMSword, 30);
  PutStack(kWHMHerb, 5);  // type 20: no tab lists it
  Open(VK_UP, WHS_RECYCLE);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("Recycle");
  // Sword value 7 at 20 percent shows 8; blade 8 shows 9.
  EXPECT_EQ(Rows(d, "ItemValue"), (std::vector<std::string>{"8", "9", "8"}));
  EXPECT_EQ(Rows(d, "ItemCount"), (std::vector<std::string>{"99", "2", "30"}));
  // The third row (the 30 stack) allows 30; four units give 33, not 4 x 8.
  List(d)->SelectItem(2);
  m->OpenRecycleInput();
  EXPECT_EQ(m->m_nRecycleMax, 30);
  for (int i = 0; i < 3; ++i) CWorkingHouseMenu::RecycleInputPlusCallback(WM_LBUTTONUP, 0, 0, m);
  EXPECT_EQ(m->m_nRecycleCount, 4);
  EXPECT_EQ(m->m_nInputValue, 33);
  Block().nActivePoints = 99980;
  CWorkingHouseMenu::RecycleInputSureCallback(WM_KEYUP, 13, 0, m);
  EXPECT_EQ(Block().nActivePoints, 99999);
  // The units left the chosen stack: 99 and 26 now.
  EXPECT_EQ(Bag()->Stacks[0].nCount, 99);
  EXPECT_EQ(Bag()->Stacks[2].nCount, 26);
  EXPECT_EQ(Text(d, "Pannel", MENU_CONTROL_STATIC, "ActivePoint"), "99999");
  EXPECT_FALSE(Dialog("InputDialog")->IsKeyboardInputEnabled());
  // Confirming 0 takes nothing and gives nothing.
  m->CloseGetDialog();
  Block().nActivePoints = 10;
  List(d)->SelectItem(0);
  m->OpenRecycleInput();
  CWorkingHouseMenu::RecycleInputMinusCallback(WM_KEYUP, 37, 0, m);
  CWorkingHouseMenu::RecycleInputSureCallback(WM_KEYUP, 32, 0, m);
  EXPECT_EQ(Bag()->Stacks[0].nCount, 99);
  EXPECT_EQ(Block().nActivePoints, 10);
  EXPECT_FALSE(Dialog("GetDialog")->IsVisible());
}

TEST_F(WorkingHouseRecycleTest, GiveBackSwitchAndTabs) {
  PutStack(kWHMSword, 20);
  PutStack(1, 10);  // healing salve, type 12: the "Type_Other" tab
  Block().nRecycleLevel = 9;  // the give-back switch is off
  Open(VK_UP, WHS_RECYCLE);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("Recycle");
  List(d)->SelectItem(0);
  m->OpenRecycleInput();
  m->m_nRecycleCount = 20;
  m->m_nInputValue = m->RecycleValue(7, 20);
  EXPECT_EQ(m->m_nInputValue, 210);  // 140 at 50 percent
  m->DoRecycle();
  EXPECT_EQ(Block().nActivePoints, 210);
  EXPECT_EQ(Count(kWHMSword), 0);
  EXPECT_EQ(Count(7), 0);  // nothing given back
  EXPECT_FALSE(Dialog("GetDialog")->IsVisible());
  // Left on "Type_Weapon" rebuilds for "Type_Other" at once.
  EXPECT_EQ(m->m_nTypeTab, 0);
  CWorkingHouseMenu::RecycleTypeCallback(WM_KEYUP, 37, 0, m);
  EXPECT_EQ(m->m_nTypeTab, 6);
  EXPECT_EQ(Rows(d, "ItemTitle"), std::vector<std::string>{ItemName(1)});
  EXPECT_TRUE(d->FindControl("Type_Other", MENU_CONTROL_BUTTON)->GetLock());
  CWorkingHouseMenu::RecycleListCallback(WM_KEYUP, 39, 0, m);
  EXPECT_EQ(m->m_nTypeTab, 0);
  // Swords give a herb back at 50 percent at level 6: with the draws counted, only what the bag
  // took is listed.
  Block().nRecycleLevel = 6;
  PutStack(kWHMSword, 40);
  m->BuildRecycleList(0);
  List(d)->SelectItem(0);
  m->OpenRecycleInput();
  m->m_nRecycleCount = 40;
  m->m_nInputValue = m->RecycleValue(7, 40);
  m->DoRecycle();
  EXPECT_EQ(m->m_nResultItemID[0], kWHMHerb);
  EXPECT_EQ(m->m_nResultCount[0], Count(kWHMHerb));
  EXPECT_GT(Count(kWHMHerb), 0);
  EXPECT_EQ(Dialog("GetDialog")->IsVisible(), Count(kWHMHerb) > 0);
}

TEST_F(WorkingHouseRecycleTest, ItemPanelFollowsTheTab) {
  PutStack(kWHMSword, 20);
  PutStack(1, 10);  // healing salve, type 12: the "Type_Other" tab
  Open(VK_UP, WHS_RECYCLE);
  CWorkingHouseMenu* m = Menu();
  MenuGUI* d = Dialog("Recycle");
  MenuGUIControl* pPanel = d->FindControl("ItemHelp", MENU_CONTROL_STATIC);
  ASSERT_NE(pPanel, nullptr);
  List(d)->SelectItem(0);
  CWorkingHouseMenu::RecycleListCallback(WM_KEYDOWN, VK_DOWN, 0, m);
  ASSERT_EQ(Text(d, "ItemHelp", MENU_CONTROL_STATIC, "ItemName"), ItemName(kWHMSword));
  // Each way of changing the tab shows the new list's row, or hides the panel on an empty tab.
  struct Step {
    const char* name;
    bool bList;  // the list's arrow, else the tab's
    WPARAM key;
    int nTab;
    int nItem;  // 0: panel hidden
  };
  const Step steps[] = {{"tab left to Other", false, VK_LEFT, 6, 1},
                        {"list right to Weapon", true, VK_RIGHT, 0, kWHMSword},
                        {"tab right to Head (empty)", false, VK_RIGHT, 1, 0},
                        {"list left back to Weapon", true, VK_LEFT, 0, kWHMSword}};
  for (const Step& step : steps) {
    if (step.bList) CWorkingHouseMenu::RecycleListCallback(WM_KEYUP, step.key, 0, m);
    else CWorkingHouseMenu::RecycleTypeCallback(WM_KEYUP, step.key, 0, m);
    ASSERT_EQ(m->m_nTypeTab, step.nTab) << step.name;
    EXPECT_EQ(pPanel->GetVisible(), step.nItem != 0) << step.name;
    if (step.nItem) EXPECT_EQ(Text(d, "ItemHelp", MENU_CONTROL_STATIC, "ItemName"), ItemName(step.nItem)) << step.name;
  }
}

// ---- The shared game's reset between tests ----

// A test that leaves a station open with a dialog over it, an item record, an event flag and the
// save block changed: the reset leaves the house, closes every dialog and puts the rest back; the
// next entry opens another station with nothing of the last one showing.
TEST_F(WorkingHouseCompoundTest, TheSharedGamesResetClosesTheStationsLeavesTheHouseAndPutsTheDataBack) {
  const int maxHP = Record(50)->nMaxHP;
  const DWORD flag = g_pGameEvent->GetEventFlag(3021);
  const WorkingHouseSaveBlock block = Block();
  Open(VK_LEFT, WHS_COMPOUND);
  Dialog("GetDialog")->SetVisible(true);
  Dialog("GetDialog")->ShowAll();
  Record(50)->nMaxHP = maxHP + 7;
  if (flag) g_pGameEvent->ClearEventFlag(3021);
  else g_pGameEvent->SetEventFlag(3021);
  Block().nActivePoints = block.nActivePoints + 123;
  Block().nRecycleLevel = block.nRecycleLevel + 1;

  LeaveAndRestore();
  EXPECT_EQ(m_pHouse->GetState(), WHS_ENTER);
  EXPECT_EQ(Block().nSceneLoaded, 0);
  for (const char* name : kWorkingHouseDialogNames)
    if (MenuGUI* d = Dialog(name)) EXPECT_FALSE(d->IsVisible()) << name;
  EXPECT_EQ(Record(50)->nMaxHP, maxHP);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(3021), flag);
  EXPECT_EQ(Block().nActivePoints, block.nActivePoints);
  EXPECT_EQ(Block().nRecycleLevel, block.nRecycleLevel);

  m_pHouse->EnterWorkingHouse(0);
  Run();
  ASSERT_EQ(m_pHouse->GetState(), WHS_IDLE);
  Open(VK_RIGHT, WHS_LEVELUP);
  EXPECT_TRUE(Dialog("LevelUp")->IsVisible());
  for (const char* name : {"Compound", "GetDialog"}) EXPECT_FALSE(Dialog(name)->IsVisible()) << name;
}

// ---- The running game: keys through the workshop, frames against their references ----

class WorkingHouseStationKeysTest : public WorkingHouseMenuFixture {};
class WorkingHouseStationFrameTest : public WorkingHouseMenuFixture {};

TEST_F(WorkingHouseStationKeysTest, CompoundAndRecycleByKeys) {
  Block().nActivePoints = 200;
  PutStack(kWHMHerb, 4);
  PutStack(kWHMSword, 3);
  // Left opens Compound on the weapon tab with the long sword (two herbs, 50 points) first.
  Open(VK_LEFT, WHS_COMPOUND);
  MenuGUI* d = Dialog("Compound");
  ASSERT_GT(Menu()->m_nCompoundRowCount, 0);
  EXPECT_EQ(Menu()->m_nCompoundRowRecipe[0], 0);
  Menu()->ShowRecipeDetail();
  EXPECT_EQ(Text(d, "Stuff_1", MENU_CONTROL_STATIC, "Item_Count"), " 4/ 2");
  ExpectFrame("workshop_compound.png", 24, 24, 976, 720);
  // The list takes Enter, the input "Sure", the question "Yes".
  d->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
  Key(VK_RETURN);
  ASSERT_TRUE(Dialog("InputDialog")->IsVisible());
  Key(VK_RETURN);
  ASSERT_TRUE(Dialog("QuestionDialog")->IsVisible());
  Key(VK_RETURN);
  EXPECT_EQ(Count(kWHMSword), 4);
  EXPECT_EQ(Count(kWHMHerb), 2);
  EXPECT_EQ(Block().nActivePoints, 150);
  ASSERT_TRUE(Dialog("GetDialog")->IsVisible());
  ExpectFrame("workshop_compound_get.png", 24, 24, 976, 720);
  // The get dialog's button closes it; Esc closes the menu.
  Key(VK_RETURN);
  EXPECT_FALSE(Dialog("GetDialog")->IsVisible());
  // Esc in the list goes to the tab buttons; Esc there closes.
  Key(VK_ESCAPE);
  EXPECT_EQ(m_pHouse->GetState(), WHS_COMPOUND);
  Key(VK_ESCAPE);
  EXPECT_EQ(m_pHouse->GetState(), WHS_COMPOUND_CLOSE);
  BackToIdle();

  // Up opens Recycle; a sword recycled raises the points.
  Open(VK_UP, WHS_RECYCLE);
  ExpectFrame("workshop_recycle.png", 24, 24, 976, 720);
  MenuGUI* r = Dialog("Recycle");
  r->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
  Key(VK_RETURN);
  ASSERT_TRUE(Dialog("InputDialog")->IsVisible());
  Key(VK_RETURN);
  EXPECT_EQ(Count(kWHMSword), 3);
  EXPECT_EQ(Block().nActivePoints, 150 + 7);  // level 6: 10 percent of 7 is lost to truncation
  // A herb may have come back (a draw): its get dialog closes first.
  if (Dialog("GetDialog")->IsVisible()) Key(VK_RETURN);
  EXPECT_FALSE(Dialog("GetDialog")->IsVisible());
  Press(VK_ESCAPE);
  BackToIdle();
}

TEST_F(WorkingHouseStationFrameTest, LevelUpAndImmortalDrawn) {
  Block().nActivePoints = 157;
  Open(VK_RIGHT, WHS_LEVELUP);
  ExpectFrame("workshop_levelup.png", 24, 80, 976, 560);
  Press(VK_ESCAPE);
  BackToIdle();
  PutStack(kWHMLuckBall, 3);
  Open(VK_DOWN, WHS_IMMORTAL);
  ExpectFrame("workshop_immortal.png", 24, 24, 976, 720);
}

}  // namespace
}  // namespace wq7::test
