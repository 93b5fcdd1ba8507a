// The battle menu on a started battle with the sample layout: input turned into key codes,
// the pages of the lists and their cancel, the command cross and command memory, auto battle,
// the list filters and help box, the attack and martial-art patterns, and the ready roles.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ks_kind_handles.h"
#include "engine/render/ks_window.h"
#include "game/battle/menu/combat_menu.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/gui/combat/combat_controls.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "tests/game/battle/combat_sides_fixture.h"

namespace wq7::test {
namespace {

// Each test sets up tables, bag and learned arts first, then calls StartReady, which builds the
// battle, copies m_Learn into the players and puts them in the ready state. Input goes in through
// MsgProc or straight into a static button or list handler, and Update, called through Frame, acts
// on it. Results are read from the menu's own members, the GUI controls and the combat info, whose
// nMenuStep holds the current page. Cases that loop over several battles drop m_Combat at the end
// of each pass, so the next StartReady begins with none.
class CombatMenuTest : public SidesTest {
 protected:
  CombatMenuTest() {
    // A test fixture is constructed anew for each test, so the menu's static run state is reset
    // here before every one of them.
    UseFighterModels();
    CCombatMenu::ResetRunState();
    // Kind row 1's basic attack hits one enemy anywhere (a target choice).
    MetierRecordStruct attack = RulesAttack(0, 0, 100);
    attack.nTargetPattern = 17;
    // One row holding one attack: pattern 17 is therefore what a plain attack has unless equipment
    // or a forced pattern replaces it.
    m_Battle.metiers = {{attack}};
  }

  // A martial art of one level: its flags, MP cost and pattern; its id.
  int AddArt(int nFlags, int nCost, int nPattern = 0, int nKind = 0, int nSub = 0) {
    // The id is the art's 1-based place in m_Tables.arts, so clearing that table makes ids start
    // at 1 again. Learn depends on the same numbering when it indexes with id - 1.
    MartialArtLevelStruct a = RulesArt(static_cast<int>(m_Tables.arts.size()) + 1, nKind, nSub);
    a.nFlags = nFlags;
    a.nMPCost = nCost;
    // The target pattern lives in nCategory; tests that pass no pattern get 0.
    a.nCategory = nPattern;
    m_Tables.arts.push_back({a});
    return a.nMartialArtId;
  }
  // A battle item: kind 12, used in battle by the men of the mask; its id.
  int AddBattleItem(std::uint32_t nMask, int nEffectKind = 1, int nPattern = 0) {
    ItemDataStruct item{};
    std::snprintf(item.szName, sizeof item.szName, "drug");
    item.nType = 12;
    item.nUsableMask = static_cast<std::int32_t>(nMask);
    item.nUsePlace = 1;
    item.nEffectKind = nEffectKind;
    // For a battle item the third equip word carries the target pattern, the counterpart of
    // nCategory in an art.
    item.nEquipWords[2] = nPattern;
    return AddItem(item);
  }
  void PutInBag(int nItem, int nCount = 3) {
    // Appends at the end without a bound check or merging, so the same item can fill two stacks,
    // and a count of 0 still takes up a stack. A test that loops must empty m_Bag itself.
    m_Bag.Stacks[m_Bag.nCount].nItemId = nItem;
    m_Bag.Stacks[m_Bag.nCount].nCount = nCount;
    ++m_Bag.nCount;
  }
  static void Learn(FightManStruct& m, int id, int nLevel = 1) {
    // Art ids count from 1 and the array from 0. The man needs his role data already, so this can
    // run only after Start.
    m.pRoleData->MartialArts[id - 1].nLearned = 1;
    m.pRoleData->MartialArts[id - 1].nLevel = nLevel;
  }

  // Starts the battle with n players (MP 20 each), all ready, in the fight state.
  void StartReady(int n, std::vector<int> manIds = {}) {
    std::vector<RulesMember> players(n);
    // Man ids fill the players from the front: a shorter list leaves the remaining players at
    // their defaults, and extra ids are ignored.
    for (int i = 0; i < n && i < static_cast<int>(manIds.size()); ++i) players[i].nManID = manIds[i];
    Start(players, {RulesMember{}});
    for (int i = 1; i <= n; ++i) {
      // MP is 20 for every player, and the art costs in the tests are chosen around it: 5 is
      // affordable, 20 is exactly the limit, 50 is too dear.
      Player(i).pRoleData->nMP = Player(i).pRoleData->nMaxMP = 20;
      // Arts are copied in here, so anything added to m_Learn after StartReady does not reach the
      // players.
      for (const auto& learned : m_Learn) Learn(Player(i), learned);
      Ready(i);
    }
    m_Combat->GetCombatInfo()->nState = kCombatStateFight;
    // Made only when the current world has no window, so a later StartReady in the same test
    // reuses the first one.
    if (!KSGetWorldWindow(g_WorldID)) UseWindowWorld();
  }
  // Ready takes both values: state 1 and a gauge of 10000. The pet test sets the same pair by
  // hand.
  void Ready(int n) { Player(n).nState = 1, Player(n).nGauge = 10000; }
  // The menu takes messages only while the engine world has a window: a window world of its
  // own becomes the world the menu asks for.
  void UseWindowWorld() {
    // The registration takes a writable char pointer, so a string literal would not do.
    char szCommand[] = "";
    KSRegisterWindowClass(reinterpret_cast<HINSTANCE>(1), nullptr, szCommand, 0);
    const KsID world = KSCreateWorldWindow("menu", 0, 0, 320, 240, 32, 0);
    // A failed ASSERT returns from this helper alone: g_WorldID then keeps its old value and the
    // calling test carries on.
    ASSERT_NE(KSGetWorldWindow(world), nullptr);
    g_WorldID = world;
  }

  CCombatMenu& Menu() { return *g_pCombatMenu; }
  MenuGUI& Gui() { return *Menu().GetMenuGUI(); }
  int Page() { return m_Combat->GetCombatInfo()->nMenuStep; }
  int Send(UINT message, WPARAM wParam, LPARAM lParam = 0) { return Menu().MsgProc(message, wParam, lParam); }
  void Key(WPARAM vk) { Send(WM_KEYDOWN, vk); }
  void Char(WPARAM ch) { Send(WM_CHAR, ch); }
  void Frame() { Menu().Update(); }
  std::string Focus() {
    // Without a focused control the name is empty, so a focus check fails with a readable
    // difference instead of following a null pointer.
    MenuGUIControl* p = Gui().GetFocusControl();
    return p ? p->GetName() : "";
  }
  MenuGUIControl* Control(const char* pszName) { return Gui().FindControl(pszName, MENU_CONTROL_ANY); }
  // The search is limited to list boxes, which is what makes the downcast valid.
  MenuGUIListBox* List() { return static_cast<MenuGUIListBox*>(Gui().FindControl("CombatList", MENU_CONTROL_LISTBOX)); }

  std::vector<int> m_Learn;  // arts every player has learned (level 1)
};

// ---- Input ----

TEST_F(CombatMenuTest, CharactersAndKeysBecomeOnePendingCodeForTheFrame) {
  StartReady(1);
  struct Case {
    UINT message;
    WPARAM wParam;
    int nCode;
  } cases[] = {
      {WM_CHAR, '9', 10},       {WM_CHAR, '1', 2},        {WM_CHAR, '0', 11},      {WM_CHAR, 'r', 19},
      {WM_CHAR, 'D', 32},       {WM_CHAR, 'f', 33},       {WM_CHAR, 'x', -1},      {WM_KEYDOWN, VK_TAB, 15},
      {WM_KEYDOWN, VK_PRIOR, 201}, {WM_KEYDOWN, VK_F11, 87}, {WM_KEYDOWN, 'Q', -1},
  };
  for (const Case& c : cases) {
    // Starts every case with no pending code. Otherwise a case expecting -1, such as 'x' after
    // 'f', could still see the code 33 of the case before.
    Menu().ResetInput(1);
    const int r = Send(c.message, c.wParam);
    EXPECT_EQ(Menu().GetKeyCode(), c.nCode) << c.wParam;
    // The return value is checked only for keys that have a code; for 'x' and the 'Q' key-down the
    // test leaves it open.
    if (c.nCode >= 0) EXPECT_EQ(r, 1) << c.wParam;
  }
  // The loop never runs a frame, so this separate step shows that Update is what drops the code.
  Char('9');
  Frame();
  EXPECT_EQ(Menu().GetKeyCode(), -1) << "the key lives one frame";
}

TEST_F(CombatMenuTest, TheWheelSetsItsCodeButIsHandledOnlyWhenADialogTookIt) {
  StartReady(1);
  // The wheel delta sits in the high word: -120 is 0xFF88 in 16 bits, giving a wParam of
  // 0xFF880000. The result is 0 although the code is stored, since no dialog took the message.
  EXPECT_EQ(Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(-120)) << 16)), 0);
  EXPECT_EQ(Menu().GetKeyCode(), -101);
  // No reset comes between the two messages, so the later wheel turn has to replace the pending
  // -101.
  Send(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16);
  EXPECT_EQ(Menu().GetKeyCode(), -100);
}

// ---- The message line ----

TEST_F(CombatMenuTest, TheMessageLineIsARedWordWrappedStaticBelowTheScene) {
  StartReady(1);
  CCombatStatic* pLine = Menu().m_MessageDialog.GetStatic(3);
  ASSERT_NE(pLine, nullptr);
  CGUIElement* pElement = pLine->GetElement(0);
  ASSERT_NE(pElement, nullptr);
  EXPECT_EQ(pElement->FontColor.States[GUI_STATE_NORMAL], 0xFFFF0000u);
  // An exact comparison, so an added flag such as DT_CENTER would fail here as well as a missing
  // word break.
  EXPECT_EQ(pElement->dwTextFormat, static_cast<DWORD>(DT_WORDBREAK));
  POINT at{};
  Menu().m_MessageDialog.GetLocation(at);
  EXPECT_EQ(at.x, 300);
  EXPECT_EQ(at.y, 510);
}

// ---- Pages ----

TEST_F(CombatMenuTest, ACancelledListBringsThePanelBackFocusedOnItsCommand) {
  m_Learn.push_back(AddArt(0x10, 5, 33));
  const int nItem = AddBattleItem(1);
  struct Case {
    WPARAM key;
    bool bHideMartial;
    const char* pszFocus;
  } cases[] = {{'F', false, "Martial"}, {'F', true, "Attack"}, {'I', false, "Item"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszFocus);
    // PutInBag only appends, so without this the second and third case would carry the stacks of
    // the earlier ones.
    m_Bag = ItemBagStruct{};
    PutInBag(nItem);
    StartReady(1);
    // The first frame picks the acting role; a command key needs that role, hence the check before
    // it is sent.
    Frame();
    ASSERT_EQ(Menu().GetNowRole(), 1);
    Char(c.key);
    Frame();
    Frame();
    ASSERT_EQ(Page(), c.key == 'F' ? kPageMartial : kPageItem);
    EXPECT_TRUE(List()->GetVisible());
    EXPECT_EQ(Focus(), "CombatList");
    if (c.bHideMartial) {
      // Hides Martial while its list is open, so the cancel cannot put the focus back on the
      // command it came from and has to fall back to Attack.
      Menu().GetRoleCommand(1)->nVisible[kCmdMartial] = 0;
      Menu().ShowRoleCommand(1, 0);
    }
    Key(VK_ESCAPE);
    Frame();
    // Closing takes two steps: the frame that handles Escape hides the list and goes to the start
    // page, and only the next frame shows the command panel and sets the focus.
    EXPECT_EQ(Page(), kPageStart);
    EXPECT_FALSE(List()->GetVisible());
    Frame();
    EXPECT_EQ(Page(), kPageCommand);
    EXPECT_TRUE(Control("Attack")->GetVisible());
    EXPECT_EQ(Focus(), c.pszFocus);
    m_Combat.reset();
  }
}

TEST_F(CombatMenuTest, AfterACancelTheNextEnterOnTheListIsSwallowedOnceAndDownClearsThat) {
  const int nArt = AddArt(0x10, 5, 13);
  m_Learn.push_back(nArt);
  StartReady(1);
  Frame();
  Char('F');
  Frame();
  Key(VK_ESCAPE);
  Frame();
  // The cancel itself raises this flag, and it stays up across the closing and reopening of the
  // list.
  ASSERT_EQ(Menu().m_bSkipListConfirm, 1);
  Frame();
  Char('F');
  Frame();
  Frame();
  ASSERT_EQ(Page(), kPageMartial);
  List()->SelectItem(0);
  // The handler is called directly, so the result does not depend on which control holds the
  // focus. This first confirm is eaten because of the flag; the release two steps on is accepted.
  CCombatMenu::OnCombatList(WM_CHAR, 13, 0, &Menu());
  EXPECT_EQ(Menu().m_MartialPage.Confirmed, 0) << "swallowed";
  CCombatMenu::OnCombatList(WM_KEYUP, 13, 0, &Menu());
  EXPECT_EQ(Menu().m_MartialPage.Confirmed, 1);
  Menu().m_MartialPage.Confirmed = 0;
  // Raised again by hand to try the other way out: moving with Down clears it, so the Space that
  // follows confirms without being swallowed.
  Menu().m_bSkipListConfirm = 1;
  CCombatMenu::OnCombatList(WM_KEYDOWN, VK_DOWN, 0, &Menu());
  EXPECT_EQ(Menu().m_bSkipListConfirm, 0);
  CCombatMenu::OnCombatList(WM_CHAR, 32, 0, &Menu());
  EXPECT_EQ(Menu().m_MartialPage.Confirmed, 1);
  // Confirmed is only a mark on the page; the frame after it turns the selected row into an action
  // and leaves the list.
  Frame();
  EXPECT_EQ(Page(), kPageTargetStart) << "pattern 13 asks for a target";
  EXPECT_EQ(Menu().m_ActionID, nArt);
}

// A list opened again after a cancel swallows only the release of the Enter that opened it (its
// press went to the Martial button); the player's next press, or the first press after F opened
// it, takes the row at once.
TEST_F(CombatMenuTest, AListOpenedAgainTakesTheFirstFreshEnter) {
  const int nArt = AddArt(0x10, 5, 13);
  m_Learn.push_back(nArt);
  enum { kByEnter, kByF };
  for (int nOpen : {kByEnter, kByF}) {
    SCOPED_TRACE(nOpen == kByEnter ? "opened again by Enter" : "opened again by F");
    StartReady(1);
    Frame();
    Char('F');
    Frame();
    Frame();
    ASSERT_EQ(Page(), kPageMartial);
    Key(VK_ESCAPE);  // pressed on the list, released after it closed
    Frame();
    Frame();
    // The release arrives when the list is already closed and the panel has the focus, as it does
    // when a key is held across the change of page.
    Send(WM_KEYUP, VK_ESCAPE);
    ASSERT_EQ(Page(), kPageCommand);
    ASSERT_EQ(Focus(), "Martial");
    if (nOpen == kByEnter) {
      // Press and character go to the Martial button. The release is held back until the list is
      // open, so the list receives a release whose press it never saw.
      Key(VK_RETURN);
      Char(13);
    } else {
      Char('F');
    }
    Frame();
    Frame();
    ASSERT_EQ(Page(), kPageMartial);
    if (nOpen == kByEnter) {
      Send(WM_KEYUP, VK_RETURN);
      // Taking this release as a confirm would pick the first row the moment the list opened.
      EXPECT_EQ(Menu().m_MartialPage.Confirmed, 0) << "the opening press's release";
    }
    // A full press and release. In the F case no earlier release was there to use up the
    // swallowing, yet this one Enter must still count.
    Key(VK_RETURN);
    Send(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(Menu().m_MartialPage.Confirmed, 1) << "one fresh Enter";
    Frame();
    EXPECT_EQ(Page(), kPageTargetStart);
    EXPECT_EQ(Menu().m_ActionID, nArt);
    m_Combat.reset();
  }
}

// ---- Commands ----

TEST_F(CombatMenuTest, TheArrowKeysMoveAroundTheCommandCrossAndWrap) {
  // An affordable art and a usable item keep Martial and Item open, so the focus has somewhere to
  // land on each arm of the cross.
  m_Learn.push_back(AddArt(0x10, 5));
  PutInBag(AddBattleItem(1));
  StartReady(1);
  Frame();
  struct Case {
    MenuGUICallback pButton;
    WPARAM key;
    const char* pszFocus;
  } cases[] = {
      {&CCombatMenu::OnEscapeButton, VK_DOWN, "Martial"}, {&CCombatMenu::OnItemButton, VK_RIGHT, "Auto"},
      {&CCombatMenu::OnMartialButton, VK_UP, "Escape"},   {&CCombatMenu::OnAutoButton, VK_LEFT, "Item"},
      {&CCombatMenu::OnAttackButton, VK_UP, "Martial"},   {&CCombatMenu::OnAttackButton, VK_LEFT, "Auto"},
  };
  for (const Case& c : cases) {
    // Calling a button's own handler fixes the starting point whatever has the focus. The first
    // four cases wrap from one end to the other (Down from Escape gives Martial); the last two
    // step outward from Attack in the middle.
    c.pButton(WM_KEYUP, c.key, 0, &Menu());
    EXPECT_EQ(Focus(), c.pszFocus);
  }
}

TEST_F(CombatMenuTest, RepeatAfterAListItemUsesTheSameItemAgain) {
  const int nItem = AddBattleItem(1, 1, 0);
  PutInBag(nItem);
  StartReady(1);
  Frame();
  // The last command and choice are written directly, standing for an earlier turn, so the test
  // covers only what R reads from them.
  Player(1).nLastCommand = kCombatCodeListItem;
  Player(1).nLastChoice = nItem;
  Char('R');
  Frame();
  EXPECT_EQ(Menu().m_ActionItemID, nItem);
  EXPECT_EQ(Menu().m_ActionKind, 4);
  EXPECT_EQ(Page(), kPageCommandBegin) << "pattern 0 is used at once";
}

TEST_F(CombatMenuTest, ACommandKeyIsRememberedAndEscapeIsRefusedWhenTheBattleForbidsIt) {
  StartReady(1);
  // Set before the frame that picks the role, so the panel is first shown with the ban in force.
  m_Combat->GetCombatInfo()->bBossCamera = 1;  // word 18: no escape
  Frame();
  EXPECT_FALSE(Control("Escape")->GetEnabled());
  Char('S');
  Frame();
  // The key is remembered even though the command is refused; the page stays on the commands and
  // no escape action is taken.
  EXPECT_EQ(Player(1).nLastCommand, kCombatCodeEscape);
  EXPECT_NE(Menu().m_ActionKind, 3);
  EXPECT_EQ(Page(), kPageCommand);
}

TEST_F(CombatMenuTest, AutoBattleDisablesTheCommandsAndAClickEndsIt) {
  StartReady(1);
  Frame();
  Char('U');
  Frame();
  ASSERT_EQ(m_Combat->GetCombatInfo()->nMenuWord, 1);
  // Role and panel are brought up by hand here, so that the state of the buttons can be read while
  // auto battle is on.
  Menu().SelectRole(1, 0);
  Menu().ShowRoleCommand(1, 0);
  for (const char* pszButton : {"Attack", "Martial", "Item"}) EXPECT_FALSE(Control(pszButton)->GetEnabled()) << pszButton;
  // Auto is the one command of the four checked here that stays open during auto battle.
  EXPECT_TRUE(Control("Auto")->GetEnabled());
  Send(WM_LBUTTONDOWN, 0);
  Frame();
  EXPECT_EQ(m_Combat->GetCombatInfo()->nMenuWord, 0);
  ASSERT_GE(m_Combat->GetMessageCount(), 1);
  EXPECT_EQ(m_Combat->GetCombatMessage(0)->nMsgKind, 21);
}

TEST_F(CombatMenuTest, TheFirstAutomaticActionComes700MsAfterTheTimersFirstUse) {
  StartReady(1);
  // Auto battle is switched on before any frame has run, so the first frame below is the timer's
  // first use.
  m_Combat->GetCombatInfo()->nMenuWord = 1;
  SetTestClock(200000);
  Frame();
  EXPECT_EQ(Menu().m_ActionParam, nullptr);
  // The wait counts from the first frame at 200000: at 200699 only 699 ms have passed and nothing
  // may happen, at 200700 the action is due.
  SetTestClock(200699);
  Frame();
  EXPECT_EQ(Menu().m_ActionParam, nullptr);
  SetTestClock(200700);
  Frame();
  EXPECT_NE(Menu().m_ActionParam, nullptr);
  // The automatic choice takes its target in the same frame and queues the attack.
  EXPECT_EQ(Page(), kPageCommandBegin) << "the attack's target was chosen and the attack queued";
  EXPECT_EQ(m_Combat->GetMartialArtControl()->GetBusyCount(), 1);
}

// ---- Lists ----

TEST_F(CombatMenuTest, TheArtListFollowsStatus36AndGreysArtsAboveTheMp) {
  // Flag 0x10 admits an art to battle, 0x8000 ties it to status 36 and 0x4000 bars it under that
  // status. The art with all three is thus never listed: without 36 the second flag stops it, with
  // 36 the third.
  const int nPlain = AddArt(0x10, 5), nOnly36 = AddArt(0x10 | 0x8000, 5), nNot36 = AddArt(0x10 | 0x8000 | 0x4000, 5),
            nNoBattle = AddArt(0x8000, 5), nDear = AddArt(0x10, 50);
  m_Learn = {nPlain, nOnly36, nNot36, nNoBattle, nDear};
  StartReady(1);
  Frame();
  Menu().MakeMartialArtList();
  const CombatMenuList& list = Menu().GetMartialArtList();
  // The dear art counts too: too little MP greys a row but does not remove it, whereas the flags
  // decide whether there is a row at all.
  ASSERT_EQ(list.Count, 2);
  EXPECT_EQ(list.Id[0], nPlain);
  EXPECT_EQ(list.Id[1], nDear);
  EXPECT_EQ(list.Usable[0], 1);
  EXPECT_EQ(list.Usable[1], 0);
  EXPECT_EQ(list.Value[1], 50);
  Char('F');
  Frame();
  Frame();
  // Selecting a greyed row is possible; it is the confirm that has to refuse it.
  List()->SelectItem(1);
  Menu().ConfirmMartialArt();
  EXPECT_EQ(Menu().m_MartialPage.Confirmed, 0) << "a greyed art cannot be confirmed";
  EXPECT_FALSE(List()->GetItem(1)->pControl->GetEnabled());
  SetStatus(Player(1), 36, 1);
  Menu().MakeMartialArtList();
  // The list is held by reference, so it shows the rebuilt contents. Under status 36 even the
  // plain art is gone.
  ASSERT_EQ(list.Count, 1);
  EXPECT_EQ(list.Id[0], nOnly36);
}

TEST_F(CombatMenuTest, ArtsBoundToStatus29Or30AreListedOnlyWhileTheRoleHasThem) {
  const int nNeeds29 = AddArt(0x10 | 0x1000, 5), nNeeds30 = AddArt(0x10 | 0x2000, 5),
            nNeedsBoth = AddArt(0x10 | 0x1000 | 0x2000, 5), nPlain = AddArt(0x10, 5);
  m_Learn = {nNeeds29, nNeeds30, nNeedsBoth, nPlain};
  StartReady(1);
  Frame();
  struct Case {
    bool b29, b30;
    std::vector<int> ids;
  } cases[] = {{false, false, {nPlain}},
               {true, false, {nNeeds29, nPlain}},
               {false, true, {nNeeds30, nPlain}},
               {true, true, {nNeeds29, nNeeds30, nNeedsBoth, nPlain}}};
  for (const Case& c : cases) {
    // Status numbers count from 1 and the array from 0, so statuses 29 and 30 are entries 28 and
    // 29. Both are cleared first because all cases share one battle.
    Player(1).pRoleData->Status[28] = RoleStatusStruct{};
    Player(1).pRoleData->Status[29] = RoleStatusStruct{};
    if (c.b29) SetStatus(Player(1), 29, 1);
    if (c.b30) SetStatus(Player(1), 30, 1);
    Menu().MakeMartialArtList();
    const CombatMenuList& list = Menu().GetMartialArtList();
    // Only the first Count entries are compared, and in order: the list keeps the arts in
    // ascending id. An art with both flags needs both statuses at once.
    EXPECT_EQ(std::vector<int>(list.Id, list.Id + list.Count), c.ids) << c.b29 << c.b30;
  }
}

TEST_F(CombatMenuTest, TheHelpPanelGrowsOneHundredPercentPerTwoBytesPlusTwo) {
  const int nItem = AddBattleItem(1);
  PutInBag(nItem);
  StartReady(1);
  const std::string help(30, 'h');
  // Every item's help is the one 30-byte text.
  LeWriter body;
  // One zero offset per item, so each id leads to the start of the same text.
  for (int i = 0; i < nItem; ++i) body.U32(0);
  body.Bytes(help + std::string(1, '\0'));
  PutTable(ItemHelpFileName, ItemHelpFileIdStr, "Data\\ItemHelp.dat", "WQ7 ItemHelp", TableFile("WQ7 ItemHelp", nItem, body));
  // Created after the table is in place, so the new item class can find it. m_Items owns the
  // object and the global only points to it, so it must outlive the frames below.
  m_Items = std::make_unique<ItemClass>();
  g_pItemClass = m_Items.get();
  Frame();
  Char('I');
  Frame();
  Frame();
  List()->SelectItem(0);
  Menu().ShowItemHelp();
  ASSERT_STREQ(g_pItemClass->GetItemHelp(nItem), help.c_str());
  MenuGUIElement* pTitle = Gui().GetElement("Help", MENU_CONTROL_STATIC, "Title");
  ASSERT_NE(pTitle, nullptr);
  EXPECT_EQ(std::string(pTitle->m_szText), help);
  // 30 bytes make 15 pairs, plus 2 is 17, at 100 percent each: 1700.
  EXPECT_EQ(Menu().m_nHelpPanelPercent, 1700);
  EXPECT_TRUE(Control("Help")->GetVisible());
}

TEST_F(CombatMenuTest, TheItemListShowsTheStacksTheActingManMayUse) {
  // The mask has one bit per man, counted from 0: man 3 matches bit 2, value 4. Men 21 and 50 are
  // expected to fall under bit 0, like man 1.
  const int nBit0 = AddBattleItem(1), nBit2 = AddBattleItem(4);
  ItemDataStruct field{};
  // The mask of -1 admits every man, so only the place of use can keep this item out.
  field.nType = 12, field.nUsableMask = -1, field.nUsePlace = 2;  // not in battle
  const int nField = AddItem(field);
  struct Case {
    int nMan;
    std::vector<int> listed;
  } cases[] = {{3, {nBit2}}, {1, {nBit0}}, {21, {nBit0}}, {50, {nBit0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nMan);
    m_Bag = ItemBagStruct{};
    PutInBag(nBit0);
    PutInBag(nBit2);
    PutInBag(nField);
    // An empty stack of an item man 1 may use: it must not appear as a second row.
    PutInBag(nBit0, 0);
    StartReady(1, {c.nMan});
    Frame();
    Menu().MakeItemList();
    const CombatMenuList& list = Menu().GetItemList();
    std::vector<int> ids;
    // Here Id holds the index of the bag stack, not an item id as one might expect from the art
    // list, where it is the art's own id.
    for (int r = 0; r < list.Count; ++r) ids.push_back(m_Bag.Stacks[list.Id[r]].nItemId);
    EXPECT_EQ(ids, c.listed);
    m_Combat.reset();
  }
}

TEST_F(CombatMenuTest, AChargeOf35TurnsTheChargedArtIntoPattern13AndSpendsIt) {
  const int nArt = AddArt(0x10, 1, 1, 76, 3);
  m_Learn.push_back(nArt);
  StartReady(1);
  Frame();
  // The charge is set after the role is picked and before the choice, which is the step that reads
  // it. The art's own pattern is 1, so 13 can only come from the charge, and the value drops from
  // 35 to 0.
  Field(46).bActive = 1;
  Field(46).nValue = 35;
  Menu().ChooseMartialArt(nArt, 1);
  EXPECT_EQ(Menu().m_TargetPattern, 13);
  EXPECT_EQ(Field(46).nValue, 0);
  EXPECT_EQ(Page(), kPageTargetStart);
}

// ---- Choice ----

TEST_F(CombatMenuTest, AnEquipmentPatternMakesTheAttackAndAForcedPatternWins) {
  ItemDataStruct weapon{};
  weapon.nType = 1, weapon.nEffectKind = 64, weapon.nEffectValue = 100, weapon.nEffectAmount = 3;
  const int nWeapon = AddItem(weapon);
  for (int bForced : {0, 1}) {
    SCOPED_TRACE(bForced);
    StartReady(1);
    RoleManClass& role = *m_Roster.GetPlayerMan(1);
    // Equipped before the first frame. Without the weapon the attack would have the fixture's
    // pattern 17, so 6 shows the equipment at work.
    Equip(role, nWeapon);
    role.GetRoleData()->ForcedPatternOn = bForced;
    // The pattern is 20 in both passes; only the switch differs, so the first pass also shows that
    // a forced pattern is ignored while switched off.
    role.GetRoleData()->ForcedPattern = 20;
    Frame();
    Char('A');
    Frame();
    EXPECT_EQ(Menu().m_TargetPattern, bForced ? 20 : 6);
    EXPECT_EQ(Menu().m_ActionKind, 0);
    EXPECT_EQ(Page(), kPageTargetStart);
    m_Combat.reset();
  }
}

TEST_F(CombatMenuTest, AnArtCostingExactlyTheMpIsUsableButDoesNotOpenTheMartialCommand) {
  const int nArt = AddArt(0x10, 20);
  m_Learn.push_back(nArt);
  StartReady(1);
  Frame();
  // Two different limits meet here: a single art is usable when its cost is at most the MP (20 of
  // 20), while the command opens only when the MP is above the cost, so 21 is needed.
  EXPECT_EQ(Menu().IsMartialArtUsable(1, nArt, 0), 1);
  EXPECT_EQ(Menu().HasUsableMartialArt(1, 0), 0);
  EXPECT_EQ(Menu().GetRoleCommand(1)->nDisabled[kCmdMartial], 1);
  EXPECT_FALSE(Control("Martial")->GetEnabled());
  Player(1).pRoleData->nMP = 21;
  EXPECT_EQ(Menu().HasUsableMartialArt(1, 0), 1);
}

// The Martial command opens only on a list with an art in it: arts the list leaves out (not for
// battle, bound to a status the role lacks, only under status 36) do not open it, nor does a
// status that goes after the role was chosen and so empties the list.
TEST_F(CombatMenuTest, TheMartialCommandNeverOpensAnEmptyList) {
  struct Case {
    int nFlags;
    const char* pszWhy;
  } cases[] = {{0, "not for battle"}, {0x10 | 0x1000, "needs status 29"}, {0x10 | 0x8000, "only under status 36"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhy);
    // Empties the table so that AddArt hands out id 1 again and each case has exactly one art.
    m_Tables.arts.clear();
    m_Learn = {AddArt(c.nFlags, 5)};
    StartReady(1);
    Player(1).pRoleData->Status[28] = RoleStatusStruct{};
    Frame();
    ASSERT_EQ(Menu().GetNowRole(), 1);
    EXPECT_EQ(Menu().GetRoleCommand(1)->nDisabled[kCmdMartial], 1);
    // The key is sent although the button is disabled, since a character could reach the command
    // without the button.
    Char('F');
    Frame();
    Frame();
    EXPECT_EQ(Page(), kPageCommand);
    m_Combat.reset();
  }
  m_Tables.arts.clear();
  m_Learn = {AddArt(0x10 | 0x1000, 5)};
  StartReady(1);
  SetStatus(Player(1), 29, 1);
  Frame();
  ASSERT_EQ(Menu().GetRoleCommand(1)->nDisabled[kCmdMartial], 0);
  // The panel was built while the status was on and still counts Martial as open, so the list has
  // to be checked again when F is handled.
  Player(1).pRoleData->Status[28] = RoleStatusStruct{};
  Char('F');
  Frame();
  Frame();
  EXPECT_EQ(Page(), kPageCommand) << "status 29 went after the choice of the role";
  EXPECT_FALSE(List()->GetVisible());
}

// ---- Roles ----

TEST_F(CombatMenuTest, TwoReadyPlayersActLowerFirstAndEscPassesBackAndForth) {
  StartReady(2);
  Frame();
  EXPECT_EQ(Menu().GetNowRole(), 1);
  Key(VK_ESCAPE);
  Frame();
  EXPECT_EQ(Menu().GetNowRole(), 2);
  Key(VK_ESCAPE);
  Frame();
  EXPECT_EQ(Menu().GetNowRole(), 1);
  // A right click is sent as both press and release before the frame runs.
  Send(WM_RBUTTONDOWN, 0);
  Send(WM_RBUTTONUP, 0);
  Frame();
  EXPECT_EQ(Menu().GetNowRole(), 2) << "a right click passes too";
}

TEST_F(CombatMenuTest, AReadyPetActsOnlyWithPetCommands) {
  StartReady(1);
  // With the player not ready, the pet is the only candidate, so a role of 0 means that the pet
  // was passed over.
  Player(1).nState = 0;
  GiveIdentity(1, 3);
  Extra(1).bPresent = 1;
  Extra(1).nKind = 1;
  Extra(1).Man.nState = 1;
  Extra(1).Man.nGauge = 10000;
  Extra(1).Man.nCharacter = Player(1).nCharacter;
  Frame();
  // The pet is present and has a full gauge, yet without the called-pet mark it does not get a
  // turn.
  EXPECT_EQ(Menu().GetNowRole(), 0);
  m_Combat->m_bPetChanged = 1;  // a called pet is out
  Frame();
  EXPECT_EQ(Menu().GetNowSide(), 2);
  EXPECT_EQ(Menu().GetNowRole(), 1);
  Extra(1).nKind = 0;  // no pet flag
  // Clears the earlier choice so that the next frame has to pick again, now with a pet whose kind
  // is 0.
  Menu().m_NowRole = Menu().m_NowSide = 0;
  Frame();
  EXPECT_EQ(Menu().GetNowRole(), 0);
}

TEST_F(CombatMenuTest, ARolePanelDuringATargetChoiceConfirmsOnlyAChoosablePlayer) {
  StartReady(2);
  Frame();
  CombatInfoStruct& info = *m_Combat->GetCombatInfo();
  // The target page is entered by setting its state directly, so that side and choices can be
  // varied without playing up to it.
  info.nMenuStep = kPageTarget;
  Menu().SelectMenuMode = 15;
  // Players are numbered from 1 here, while nPosition counts from 0: role 2 is entry 1.
  Menu().m_HoverRole = 2;
  Menu().m_TargetSide = 0;  // the enemies' side
  CCombatMenu::OnRolePanel(WM_LBUTTONUP, 0, 0, &Menu());
  EXPECT_EQ(info.nMenuStep, kPageTarget) << "not a target of this choice";
  Menu().m_TargetSide = 1;
  Menu().m_PlayerChoiceCount = 1;
  // The choices hold formation positions, not player numbers, and the confirmed m_TargetSlot is
  // such a position too.
  Menu().m_PlayerChoice[0] = m_Roster.GetPlayerTeam()->nPosition[1];
  CCombatMenu::OnRolePanel(WM_LBUTTONUP, 0, 0, &Menu());
  EXPECT_EQ(Menu().m_TargetSlot, m_Roster.GetPlayerTeam()->nPosition[1]);
  EXPECT_EQ(info.nMenuStep, kPageCommandBegin);
}

}  // namespace
}  // namespace wq7::test
