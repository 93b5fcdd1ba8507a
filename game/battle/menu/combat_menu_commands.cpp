// The battle menu's command side: the command buttons and their arrow cross, command codes and
// the command memory, role panels, a role's command state, Escape and Auto, the command page's
// forced actions and auto battle, and the list box's confirmations.
#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/menu/combat_menu.h"
#include "game/data/role_data.h"
#include "game/gui/menu/menu_gui.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace {

constexpr const char* kCombatCommandSource = "7RCombatMenu_3";
// Milliseconds between two actions of auto battle, measured with timeGetTime.
constexpr DWORD kCombatAutoInterval = 800;
// The auto-battle timer starts this far in the past on its first use.
constexpr DWORD kCombatAutoHeadStart = 100;

// The auto-battle timer of the run.
DWORD g_dwCombatAutoLast = 0;
// A separate flag marks the first use, because 0 is also a value timeGetTime can return.
int g_bCombatAutoStarted = 0;

// The focus moves of the command buttons' cross: Left, Up, Right, Down.
struct CombatArrowCross {
  const char* pszButton;
  // Indexed by the virtual key code minus 37, so the order must stay that of the codes 37 to 40.
  const char* pszMove[4];
};
// The row order is fixed by the index OnCommandButton works out from the command; moving a row
// means changing that expression too.
constexpr CombatArrowCross kCombatArrowCross[] = {
    {"Attack", {"Auto", "Martial", "Item", "Escape"}},
    {"Martial", {"Auto", "Escape", "Item", "Attack"}},
    {"Escape", {"Auto", "Attack", "Item", "Martial"}},
    {"Auto", {"Item", "Martial", "Attack", "Escape"}},
    {"Item", {"Attack", "Martial", "Auto", "Escape"}},
};

bool CombatIsReleaseMessage(UINT message) {
  // WM_KEYDOWN is not part of the group; OnCombatList adds it itself for the keys that move the
  // selection.
  return message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYUP;
}

}  // namespace

void CCombatMenu::ResetRunState() {
  // The timer lives in file variables, not in the menu object, so a new menu alone would not reset
  // it. With the flag cleared, the next auto battle seeds the timer again.
  g_dwCombatAutoLast = 0, g_bCombatAutoStarted = 0;
  ResetTargetRunState();
  ResetHudRunState();
  ResetComboRunState();
}

// m_NowRole counts from 1 on both sides. Players are held to the team's count as well as the array
// size, the third team to its array size only. Any other side or number gives nullptr, which
// callers must test.
FightManStruct* CCombatMenu::NowEntry() {
  if (m_NowSide == 0 && m_pPlayerTeam && m_NowRole >= 1 && m_NowRole <= m_pPlayerTeam->nCount &&
      m_NowRole <= kFightTeamEntries)
    return &m_pPlayerTeam->Man[m_NowRole - 1];
  if (m_NowSide == 2 && m_pExtraTeam && m_NowRole >= 1 && m_NowRole <= kFightExtraEntries)
    return &m_pExtraTeam[m_NowRole - 1].Man;
  return nullptr;
}

RoleDataStruct* CCombatMenu::NowRoleData() {
  FightManStruct* e = NowEntry();
  return e ? e->pRoleData : nullptr;
}

RoleManClass* CCombatMenu::NowMan() {
  if (!m_pFightManData) return nullptr;
  // The two lookups count differently: a player's number goes in as it is, a third-team number
  // less one.
  if (m_NowSide == 0) return m_pFightManData->GetPlayerMan(m_NowRole);
  if (m_NowSide == 2) return m_pFightManData->GetExtraMan(m_NowRole - 1);
  return nullptr;
}

// ---- Command buttons ----

void CCombatMenu::OnCommandButton(int nCommand, UINT message, WPARAM wParam) {
  // Any command other than the four named here takes the last row, the one for Item.
  const CombatArrowCross& cross = kCombatArrowCross[nCommand == kCmdAttack    ? 0
                                                    : nCommand == kCmdMartial ? 1
                                                    : nCommand == kCmdEscape  ? 2
                                                    : nCommand == kCmdAuto    ? 3
                                                                              : 4];
  bool bRun = false;
  // 13 is Enter and 32 is Space. Both clear m_bMouseSelect and the left button sets it, so the
  // flag tells which device made the last choice.
  if (CombatIsReleaseMessage(message) && (wParam == 13 || wParam == 32)) {
    m_bMouseSelect = 0;
    bRun = true;
  } else if (message == WM_LBUTTONUP) {
    m_bMouseSelect = 1;
    bRun = true;
  } else if (CombatIsReleaseMessage(message) && wParam >= 37 && wParam <= 40) {
    // On Attack, the right arrow has code 39, so index 2 moves the focus to "Item". Moving the
    // focus runs no command.
    if (m_pMenuGUI) m_pMenuGUI->SetFocusWithCursor(cross.pszMove[wParam - 37], MENU_CONTROL_BUTTON);
    return;
  }
  if (!bRun) return;
  switch (nCommand) {
    case kCmdAttack: ChooseAttack(); break;
    case kCmdMartial: OpenMartialPage(); break;
    case kCmdEscape: ChooseEscape(); break;
    case kCmdAuto: ToggleAutoBattle(); break;
    case kCmdItem: OpenItemPage(); break;
    default: break;
  }
}

// The button callbacks are static, so the menu comes in through the last argument; they differ
// only in the command constant they pass on.
void CCombatMenu::OnAttackButton(UINT message, WPARAM wParam, LPARAM, void* pMenu) {
  if (pMenu) static_cast<CCombatMenu*>(pMenu)->OnCommandButton(kCmdAttack, message, wParam);
}
void CCombatMenu::OnMartialButton(UINT message, WPARAM wParam, LPARAM, void* pMenu) {
  if (pMenu) static_cast<CCombatMenu*>(pMenu)->OnCommandButton(kCmdMartial, message, wParam);
}
void CCombatMenu::OnAutoButton(UINT message, WPARAM wParam, LPARAM, void* pMenu) {
  if (pMenu) static_cast<CCombatMenu*>(pMenu)->OnCommandButton(kCmdAuto, message, wParam);
}
void CCombatMenu::OnEscapeButton(UINT message, WPARAM wParam, LPARAM, void* pMenu) {
  if (pMenu) static_cast<CCombatMenu*>(pMenu)->OnCommandButton(kCmdEscape, message, wParam);
}
void CCombatMenu::OnItemButton(UINT message, WPARAM wParam, LPARAM, void* pMenu) {
  if (pMenu) static_cast<CCombatMenu*>(pMenu)->OnCommandButton(kCmdItem, message, wParam);
}

void CCombatMenu::OnControlEvent(UINT, int nCode, CGUIControl*, void* pMenu) {
  auto* self = static_cast<CCombatMenu*>(pMenu);
  // Once the battle is decided or the menu is disabled, an event neither runs a command nor
  // changes the remembered one.
  if (!self || !self->m_bEnable || (self->m_pCombatInfo && self->m_pCombatInfo->bDecided)) return;
  if ((nCode < kCombatCodeAttack || nCode > kCombatCodeAuto) && nCode != kCombatCodeListArt &&
      nCode != kCombatCodeListItem)
    return;
  // The list codes pass the filter above although RunCommandCode starts nothing for them: they
  // come through to be remembered, so that RepeatLastCommand can replay the art or item.
  self->RunCommandCode(nCode);
  // Remembered in the player entry of that number, also for a third-team role.
  if (self->m_NowRole > 0 && self->m_NowRole <= kFightTeamEntries && self->m_pPlayerTeam)
    self->m_pPlayerTeam->Man[self->m_NowRole - 1].nLastCommand = nCode;
}

void CCombatMenu::RunCommandCode(int nCode) {
  switch (nCode) {
    case kCombatCodeAttack: ChooseAttack(); break;
    case kCombatCodeMartial: OpenMartialPage(); break;
    case kCombatCodeEscape: ChooseEscape(); break;
    case kCombatCodeNone: CommandNone(); break;
    case kCombatCodeItem: OpenItemPage(); break;
    case kCombatCodeAuto: ToggleAutoBattle(); break;
    default: break;  // the list choices start nothing here
  }
}

void CCombatMenu::RepeatLastCommand() {
  if (m_NowRole < 1 || m_NowRole > kFightTeamEntries || !m_pPlayerTeam) return;
  const FightManStruct& entry = m_pPlayerTeam->Man[m_NowRole - 1];
  switch (entry.nLastCommand) {
    case kCombatCodeAttack:
      ChooseAttack();
      break;
    // Both codes replay the art at once, without opening the list. The level is the one the role
    // has now, and ChooseMartialArt checks the MP again.
    case kCombatCodeMartial:
    case kCombatCodeListArt: {
      const int id = entry.nLastChoice;
      const RoleDataStruct* d = NowRoleData();
      if (d && id >= 1 && id <= kRoleMartialArtCount) ChooseMartialArt(id, d->MartialArts[id - 1].nLevel);
      break;
    }
    case kCombatCodeEscape:
      ChooseEscape();
      break;
    case kCombatCodeItem:
    case kCombatCodeListItem:
      // ChooseItem looks at the bag again, so an item used up since then is not repeated.
      ChooseItem(entry.nLastChoice);
      break;
    case kCombatCodeAuto:
      ToggleAutoBattle();
      break;
    default:
      break;
  }
}

// ---- Role panels ----

void CCombatMenu::OnRolePanel(UINT message, WPARAM, LPARAM lParam, void* pMenu) {
  auto* self = static_cast<CCombatMenu*>(pMenu);
  if (!self || !self->m_pPlayerTeam) return;
  const int nCount = self->m_pPlayerTeam->nCount;
  // Moving the mouse only records the panel under it in m_HoverRole; the button release below acts
  // on that number.
  if (message == WM_MOUSEMOVE) {
    if (!self->m_pMenuGUI) return;
    POINT at;
    self->m_pMenuGUI->GetLocation(at);
    // The casts to short keep the sign: a low word of 0xFFF6 is -10, where a plain LOWORD would
    // give 65526 for a point left of the window.
    const int x = static_cast<short>(LOWORD(lParam)) - at.x, y = static_cast<short>(HIWORD(lParam)) - at.y;
    MenuGUIControl* p = self->m_pMenuGUI->GetControlAt(x, y, MENU_CONTROL_BUTTON);
    if (!p) return;
    for (int n = 1; n <= 6 && n <= nCount; ++n) {
      char szName[8];
      // "Role_06" takes seven characters and the terminator, which just fills the buffer; the
      // loop's limit of 6 keeps the number at two digits.
      std::snprintf(szName, sizeof szName, "Role_%02d", n);
      if (std::strcmp(p->GetName(), szName) == 0) self->m_HoverRole = n;
    }
    return;
  }
  if (message != WM_LBUTTONUP) return;
  const int n = self->m_HoverRole;
  if (n < 1 || n > nCount || n > kFightTeamEntries) return;
  const FightManStruct& entry = self->m_pPlayerTeam->Man[n - 1];
  // A role at 0 HP can be picked neither to act nor as a target through its panel.
  if (!entry.pRoleData || entry.pRoleData->nHP == 0) return;
  if (self->GetPage() != kPageTarget) {
    if (entry.nState != 1) return;
    self->m_NowRole = n;
    self->SelectRole(self->m_NowRole, self->m_NowSide);
    self->ShowRoleCommand(self->m_NowRole, self->m_NowSide);
    return;
  }
  // The choice list holds battle slots, not role numbers, so the number is turned into its slot
  // before the comparison.
  const int nSlot = self->m_pPlayerTeam->nPosition[n - 1];
  // A panel confirms a target only where the choice offers that player slot.
  bool bChoosable = false;
  if (self->m_TargetSide == 1)
    for (int i = 0; i < self->m_PlayerChoiceCount && i < 25; ++i) bChoosable = bChoosable || self->m_PlayerChoice[i] == nSlot;
  if (!bChoosable) return;
  self->m_TargetSlot = nSlot;
  // SetAttackAction, ChooseMartialArt and ChooseItem all set the mode to 15 before they open the
  // target page, so another value here means the state is broken.
  if (self->SelectMenuMode != 15) ExitGameReport(kCombatCommandSource, __LINE__, "SelectMenuMode Error", 0);
  self->m_ReturnPage = 15;
  self->SubmitAction();
}

// Does not set m_NowRole or m_NowSide. The caller has to set them first, because the item list
// built further down works from m_NowRole and not from n.
void CCombatMenu::SelectRole(int n, int nSide) {
  if (nSide == 0) {
    if (!m_pPlayerTeam || n < 1 || n > m_pPlayerTeam->nCount || n > 15) return;
  } else if (nSide == 2) {
    if (n < 1 || n > kFightExtraEntries) return;
  } else {
    return;
  }
  AimRoleCamera(n);
  RoleCommandState& r = m_RoleCommand[n - 1];
  // SetRoleCommandState writes Auto's disabled flag only while nMenuWord is set, so in the
  // ordinary case its 0 comes from this loop.
  for (int k = 0; k < kCmdCount; ++k) r.nDisabled[k] = 0, r.nVisible[k] = 1, r.nSpare[k] = 0;
  SetRoleCommandState(n, nSide, 0);
  ShowHotKeys(n, nSide);
}

// Mode 0 refreshes all states, mode 1 leaves Attack as it was, and any other value leaves both
// Attack and Martial. Item and Escape are worked out each time.
void CCombatMenu::SetRoleCommandState(int n, int nSide, int nMode) {
  if (n < 1 || n > 15) return;
  RoleCommandState& r = m_RoleCommand[n - 1];
  if (nMode == 0 || nMode == 1) r.nDisabled[kCmdMartial] = HasUsableMartialArt(n, nSide) ? 0 : 1;
  if (nMode == 0) {
    // d stays null for players, so low MP never disables their Attack.
    const RoleDataStruct* d = nSide == 2 && m_pExtraTeam && n <= kFightExtraEntries ? m_pExtraTeam[n - 1].Man.pRoleData : nullptr;
    // The tenth is an integer division: with a maximum of 95 the limit is 9, so 8 MP disable
    // Attack and 9 do not. A maximum below 10 gives a limit of 0.
    r.nDisabled[kCmdAttack] = d && d->nMP < d->nMaxMP / 10 ? 1 : 0;
  }
  MakeItemList();
  r.nDisabled[kCmdItem] = NowData.Item.Count == 0 ? 1 : 0;
  r.nVisible[kCmdItem] = 1;
  // Word 18 of the info record: a battle that cannot be fled.
  r.nDisabled[kCmdEscape] = m_pCombatInfo ? m_pCombatInfo->bBossCamera : 0;
  r.nVisible[kCmdEscape] = 1;
  // Has to come last, because it overrides the flags set above. Auto stays enabled so that the
  // player can switch it off; Escape keeps its own state.
  if (m_pCombatInfo && m_pCombatInfo->nMenuWord) {
    r.nDisabled[kCmdMartial] = r.nDisabled[kCmdItem] = r.nDisabled[kCmdAttack] = 1;
    r.nDisabled[kCmdAuto] = 0;
  }
}

void CCombatMenu::ChooseEscape() {
  if (m_NowRole < 1 || m_NowRole > 15 || m_RoleCommand[m_NowRole - 1].nDisabled[kCmdEscape]) return;
  ClearAction();
  m_ActionDelay = 0;
  m_ActionKind = 3;
  // Pattern 69 needs no target page: the action goes straight to SetProgressData.
  m_TargetPattern = 69;
  SetProgressData(0, 0);
}

void CCombatMenu::ToggleAutoBattle() {
  if (!m_pCombatInfo) return;
  // Switching on stores exactly 1, the value ChooseAttack compares with.
  m_pCombatInfo->nMenuWord = m_pCombatInfo->nMenuWord ? 0 : 1;
  // The press that switched it on (a click's button-down, Enter's key-down) is spent: in the same
  // frame it would count as the confirm that switches auto battle off again.
  m_bConfirmInput = 0;
  CombatMessage m{};
  // 20 announces that auto battle was switched on, 21 that it was switched off; UpdateCommandPage
  // sends the same 21.
  m.nMsgKind = m_pCombatInfo->nMenuWord ? 20 : 21;
  if (m_pCombat) m_pCombat->AddCombatMessage(m);
}

// ---- The command page's own step ----

void CCombatMenu::RunForcedOrAuto(int bAuto, int nSecond) {
  if (GetPage() == kPageTargetStart) StartTargetChoice(bAuto);
  // The page is read again, so if the first step moves on to kPageTarget, the target is handled in
  // the same call. After an attack that needed no target neither step runs.
  if (GetPage() == kPageTarget) ProcessTargetChoice(bAuto, nSecond);
}

void CCombatMenu::UpdateCommandPage() {
  if (m_NowSide == 0 && m_pFightDataProcess && m_NowRole != 0 && m_pPlayerTeam) {
    // The loop puts each player into m_NowRole, since CheckNowRole and the choice methods take no
    // role argument. The former role comes back only if nobody was forced; otherwise the forced
    // role stays the acting one.
    const int nFormerSide = m_NowSide, nFormerRole = m_NowRole;
    for (int i = 1; i <= m_pPlayerTeam->nCount && i <= kFightTeamEntries; ++i) {
      m_NowSide = 0;
      m_NowRole = i;
      if (!CheckNowRole()) continue;
      const FightManStruct* e = &m_pPlayerTeam->Man[i - 1];
      // Status 16 is tested before 36, so a role with both attacks and does not act at random. One
      // forced role is handled per call, whether auto battle is on or not.
      if (m_pFightDataProcess->EntryHasStatus(e, 16)) {
        SelectRole(i, 0);
        ShowRoleCommand(i, 0);
        ChooseAttack();
        RunForcedOrAuto(1, 1);
        return;
      }
      if (m_pFightDataProcess->EntryHasStatus(e, 36)) {
        SelectRole(i, 0);
        ShowRoleCommand(i, 0);
        ChooseRandomAction();
        RunForcedOrAuto(1, 0);
        return;
      }
    }
    m_NowSide = nFormerSide;
    m_NowRole = nFormerRole;
  }
  if (!m_pCombatInfo || !m_pCombatInfo->nMenuWord) return;
  // Tested before the next automatic action, so a confirm stops auto battle without one more
  // attack being started.
  if (m_bConfirmInput) {
    m_pCombatInfo->nMenuWord = 0;
    CombatMessage m{};
    m.nMsgKind = 21;
    if (m_pCombat) m_pCombat->AddCombatMessage(m);
    return;
  }
  if (!FindReadyRole() || m_NowRole == 0) return;
  const DWORD now = timeGetTime();
  if (!g_bCombatAutoStarted) {
    g_bCombatAutoStarted = 1;
    // If the first call comes at 10000, the timer is set to 9900 and the first attack follows at
    // 10700, after 700 ms instead of 800.
    g_dwCombatAutoLast = now - kCombatAutoHeadStart;
  }
  // Unsigned subtraction stays right when timeGetTime wraps: from 0xFFFFFF00 to 0x250 it gives
  // 848, and the attack runs.
  if (now - g_dwCombatAutoLast < kCombatAutoInterval) return;
  g_dwCombatAutoLast = now;
  // With nMenuWord set this disables Attack for the role, which ChooseAttack then ignores.
  SelectRole(m_NowRole, m_NowSide);
  ShowRoleCommand(m_NowRole, m_NowSide);
  ChooseAttack();
  RunForcedOrAuto(1, 0);
}

// ---- The list box ----

void CCombatMenu::OnCombatList(UINT message, WPARAM wParam, LPARAM, void* pMenu) {
  auto* self = static_cast<CCombatMenu*>(pMenu);
  if (!self) return;
  // Confirming only fills m_MartialPage or m_ItemPage; the action starts when the page's own
  // update sees the Confirmed flag.
  auto confirm = [self] {
    if (self->m_ListKind == 0)
      self->ConfirmMartialArt();
    else if (self->m_ListKind == 1)
      self->ConfirmItem();
  };
  auto help = [self] {
    if (self->m_ListKind == 0)
      self->ShowMartialArtHelp();
    else
      self->ShowItemHelp();
  };
  if (CombatIsReleaseMessage(message) && (wParam == 13 || wParam == 32)) {
    self->m_bMouseSelect = 0;
    // Set when a list was left by cancel. It swallows one Enter or Space, so that a leftover key
    // does not confirm a row.
    if (self->m_bSkipListConfirm) {
      self->m_bSkipListConfirm = 0;
      return;
    }
    confirm();
    return;
  }
  // Page Up, Page Down, Up and Down refresh the help on press and release. Using them also drops
  // the pending skip, so the next Enter confirms.
  if ((message == WM_KEYDOWN || CombatIsReleaseMessage(message)) &&
      (wParam == 33 || wParam == 34 || wParam == 38 || wParam == 40)) {
    self->m_bMouseSelect = 0;
    help();
    self->m_bSkipListConfirm = 0;
    if (self->m_pMenuGUI) self->m_pMenuGUI->SetFocusWithCursor("CombatList", MENU_CONTROL_LISTBOX);
    return;
  }
  if (message == WM_MOUSEMOVE || message == WM_MOUSEWHEEL) {
    help();
    return;
  }
  // The mouse confirms on button-down, the keys on release.
  if (message == WM_LBUTTONDOWN) {
    self->m_bMouseSelect = 1;
    confirm();
  }
}
