// The battle menu's acting role: the first ready role and passing to the next, the command
// buttons of a role, the role camera, pages 0 and 1, a forced role's random action, the shortcut
// keys and the keyboard cursor of the command page.
#include "base/core/clock.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/gui/menu/menu_gui.h"

namespace {

// The keyboard cursor's moves over the command buttons (from 0..4): Up, Down, Left, Right.
constexpr int kCombatCursorUp[5] = {4, 0, 0, 0, 1};
// Down from 0 goes to 1, then 4, then back to 0. Slots 0 and 4 are reached only by Up and Down.
constexpr int kCombatCursorDown[5] = {1, 4, 4, 4, 0};
// Left and Right leave 0 or 4 at once and then circle within 1..3: repeated Left from 0 gives 3,
// 2, 1, 3.
constexpr int kCombatCursorLeft[5] = {3, 3, 1, 2, 3};
constexpr int kCombatCursorRight[5] = {2, 2, 3, 1, 2};

// ShowRoleCommand uses one index for these names and for nDisabled and nVisible, so their order
// must stay the same.
constexpr const char* kCombatRoleCommandNames[kCmdCount] = {"Attack", "Martial", "Auto", "Escape", "Item", ""};

// An index outside 0..4 comes back unchanged instead of reading past the table.
int CombatMoveCursor(const int (&table)[5], int n) { return n >= 0 && n <= 4 ? table[n] : n; }

}  // namespace

// Tells whether the acting role keeps its turn. Side 0 is the player team and side 2 the third
// team; m_NowRole counts from 1, and 0 means nobody. The gauge is not tested here, so a chosen
// role stays while its nState is 1 and, on side 2, while pet commands are on.
int CCombatMenu::CheckNowRole() {
  if (m_NowSide == 0 && m_pPlayerTeam && m_NowRole >= 1 && m_NowRole <= m_pPlayerTeam->nCount &&
      m_NowRole <= kFightTeamEntries && m_pPlayerTeam->Man[m_NowRole - 1].nState == 1)
    return 1;
  if (m_NowSide == 2 && m_pExtraTeam && m_NowRole >= 1 && m_NowRole <= kFightExtraEntries &&
      m_pExtraTeam[m_NowRole - 1].Man.nState == 1 && m_pCombat && m_pCombat->IsPetCommand())
    return 1;
  // A role that fails the test is dropped at once, so that FindReadyRole's callers can't go on
  // with a stale entry.
  m_NowSide = m_NowRole = 0;
  return 0;
}

// Keeps a valid acting role and otherwise takes the lowest ready entry, the player team before the
// third team. On 0 nobody is acting, since CheckNowRole has already cleared the pair.
int CCombatMenu::FindReadyRole() {
  if (CheckNowRole()) return 1;
  auto hasCharacter = [this](const FightManStruct& m) {
    return m_pCharacterControl && m_pCharacterControl->GetCharacter(m.nCharacter) != nullptr;
  };
  // Both limits are needed: nCount is the team's size, kFightTeamEntries the bound used for the
  // Man array.
  for (int i = 1; m_pPlayerTeam && i <= m_pPlayerTeam->nCount && i <= kFightTeamEntries; ++i) {
    const FightManStruct& m = m_pPlayerTeam->Man[i - 1];
    if (m.nState == 1 && m.nGauge >= kFightGaugeFull && hasCharacter(m)) {
      m_NowRole = i, m_NowSide = 0;
      SelectRole(m_NowRole, m_NowSide);
      ShowRoleCommand(m_NowRole, m_NowSide);
      return 1;
    }
  }
  if (m_pCombat && m_pCombat->IsPetCommand() && m_pExtraTeam) {
    for (int i = 1; i <= kFightExtraEntries; ++i) {
      const ExtraManStruct& e = m_pExtraTeam[i - 1];
      if (e.bPresent && e.nKind == 1 && e.Man.nState == 1 && e.Man.nGauge >= kFightGaugeFull && hasCharacter(e.Man)) {
        m_NowRole = i, m_NowSide = 2;
        SelectRole(m_NowRole, m_NowSide);
        ShowRoleCommand(m_NowRole, m_NowSide);
        return 1;
      }
    }
  }
  return 0;
}

// Looks for the next ready entry after *pnRole, which counts from 1. The members stay untouched
// and the two values are written only on success, so the caller must store them and show the role
// itself. Without pet commands the search ends on the starting role: in a team of 3, from role 2,
// it tries 3, 1, 2.
int CCombatMenu::NextReadyRole(int* pnRole, int* pnSide) {
  if (!pnRole || !pnSide || !m_pPlayerTeam) return 0;
  const int bPets = m_pCombat && m_pCombat->IsPetCommand();
  const int nCount = m_pPlayerTeam->nCount < kFightTeamEntries ? m_pPlayerTeam->nCount : kFightTeamEntries;
  int i = *pnRole - 1, s = *pnSide;
  // Three passes cover the longest way round: the rest of the player team, the third team, then
  // the player team from its first entry.
  for (int nPass = 0; nPass < 3; ++nPass) {
    bool bSwitched = false;
    if (s == 0) {
      for (int nStep = 0; nStep < nCount; ++nStep) {
        if (++i >= nCount) {
          i = 0;
          // With pet commands the wrap goes over to the third team, whose pass starts at entry 2.
          if (bPets) {
            s = 2, bSwitched = true;
            break;
          }
        }
        const FightManStruct& m = m_pPlayerTeam->Man[i];
        if (m.nGauge >= kFightGaugeFull && m.nState == 1) {
          *pnRole = i + 1, *pnSide = 0;
          return 1;
        }
      }
    } else if (s == 2 && m_pExtraTeam) {
      for (int nStep = 0; nStep < kFightExtraEntries; ++nStep) {
        if (++i >= kFightExtraEntries) {
          // The next pass increments before it reads, so -1 makes it begin at the first player
          // entry.
          i = -1, s = 0, bSwitched = true;
          break;
        }
        const ExtraManStruct& e = m_pExtraTeam[i];
        if (e.bPresent && e.nKind == 1 && e.Man.nGauge >= kFightGaugeFull) {
          *pnRole = i + 1, *pnSide = 2;
          return 1;
        }
      }
    }
    // A pass that ended without changing teams has used up its steps, so there is nowhere left to
    // look.
    if (!bSwitched) return 0;
  }
  return 0;
}

// The order matters: FindReadyRole settles who is acting, then a handled hot key takes precedence
// over the right click that passes the turn on.
void CCombatMenu::ProcessRoleSwitch() {
  if (!FindReadyRole() || m_NowRole == 0) return;
  if (ProcessHotKeys() || !m_Clicks.bRButtonClick) return;
  int nRole = m_NowRole, nSide = m_NowSide;
  if (!NextReadyRole(&nRole, &nSide)) return;
  m_NowRole = nRole, m_NowSide = nSide;
  SelectRole(m_NowRole, m_NowSide);
  ShowRoleCommand(m_NowRole, m_NowSide);
}

// Copies the stored state of role n (from 1) to the layout's buttons. The record holds "disabled"
// flags, hence the reversed test for SetEnabled, while visibility is taken as it is. A button
// absent from the layout is skipped.
void CCombatMenu::ShowRoleCommand(int n, int) {
  // The battle object may ask with no role: there is no record to show then.
  if (!m_pMenuGUI || n < 1 || n > 15) return;
  const RoleCommandState& r = m_RoleCommand[n - 1];
  for (int k = 0; k < kCmdCount; ++k) {
    if (!*kCombatRoleCommandNames[k]) continue;
    MenuGUIControl* p = m_pMenuGUI->FindControl(kCombatRoleCommandNames[k], MENU_CONTROL_ANY);
    if (!p) continue;
    p->SetEnabled(r.nDisabled[k] == 0);
    p->SetVisible(r.nVisible[k] != 0);
  }
}

// n is a player team entry counted from 1. The entry supplies both the character and, through its
// ManID, the view to set.
void CCombatMenu::AimRoleCamera(int n) {
  if (!m_pCharacterControl || !m_pPlayerTeam || n < 1 || n > kFightTeamEntries) return;
  const FightManStruct& m = m_pPlayerTeam->Man[n - 1];
  CombatCharacter* c = m_pCharacterControl->GetCharacter(m.nCharacter);
  if (c && m.pManInfo) c->SetCameraView(m.pManInfo->ManID);
}

void CCombatMenu::InitCommandPanel() {
  if (m_pMenuGUI) m_pMenuGUI->MoveCursorToDefault();
  ShowMenu(1, 1);
  ShowMenu(4, 0);
}

void CCombatMenu::StartCommandPage() { SetPage(kPageCommandBegin); }

void CCombatMenu::OpenCommandPage() { SetPage(kPageCommand); }

// Picks a random usable martial art for the acting role, or a plain attack if none is usable.
void CCombatMenu::ChooseRandomAction() {
  if (m_NowRole == 0 || (m_NowSide != 0 && m_NowSide != 2)) return;
  // The list is rebuilt first because the rows read below must belong to the role acting now.
  MakeMartialArtList();
  const CombatMenuList& list = NowData.MartialArt;
  bool bAny = false;
  // This scan also protects the draw below, which repeats until it hits a usable row and would
  // never end without one.
  for (int r = 0; r < list.Count; ++r) bAny = bAny || list.Usable[r] == 1;
  if (!bAny) {
    ChooseAttack();
    return;
  }
  // Unusable rows are drawn again: with 4 rows of which 1 and 3 are usable, a 0 or 2 is thrown
  // away.
  int r = GetRandom(list.Count);
  while (r < 0 || r >= list.Count || list.Usable[r] != 1) r = GetRandom(list.Count);
  // The row number is only a place in the list. The martial art id stored there counts from 1, so
  // its level is at id - 1.
  const int id = list.Id[r];
  const RoleDataStruct* d = NowRoleData();
  if (!d || id < 1 || id > kRoleMartialArtCount) return;
  const int nLevel = d->MartialArts[id - 1].nLevel;
  if (g_pMartialArtTableClass && g_pMartialArtTableClass->GetMartialArtData(id, nLevel)) ChooseMartialArt(id, nLevel);
}

// Returns 1 when the key went to the role change or the keyboard cursor. Sending a command returns
// 0, as does a key with no meaning here. A mouse click switches the keyboard cursor off.
int CCombatMenu::ProcessShortcutKeys() {
  if (m_Clicks.bLButtonClick || m_Clicks.bRButtonClick) {
    m_bKeyCursor = 0;
    return 0;
  }
  if (GetPage() != kPageCommand) return 0;
  // Command keys need an acting role, no menu word and no camera drag. When one of these fails,
  // the key still reaches the second switch.
  if (m_NowRole != 0 && m_pCombatInfo && !m_pCombatInfo->nMenuWord && !IsCameraDrag()) {
    int nCommand = 0;
    switch (m_KeyCode) {
      case 19:
        RepeatLastCommand();
        return 0;
      case 22: nCommand = kCombatCodeAuto; break;
      case 23: nCommand = kCombatCodeItem; break;
      case 30: nCommand = kCombatCodeAttack; break;
      case 31: nCommand = kCombatCodeEscape; break;
      case 32: nCommand = kCombatCodeNone; break;
      case 33: nCommand = kCombatCodeMartial; break;
      default: break;
    }
    if (nCommand) {
      // Goes through the same handler as the dialog controls, with event 0 and no control.
      OnControlEvent(0, nCommand, nullptr, this);
      return 0;
    }
  }
  switch (m_KeyCode) {
    case 1: {
      // With nobody acting the role is 0, so the search starts at the first player entry.
      int nRole = m_NowRole, nSide = m_NowSide;
      if (NextReadyRole(&nRole, &nSide)) {
        m_NowRole = nRole, m_NowSide = nSide;
        SelectRole(m_NowRole, m_NowSide);
        ShowRoleCommand(m_NowRole, m_NowSide);
      }
      return 1;
    }
    case 28:
    case 57: {
      if (!m_bKeyCursor) {
        m_bKeyCursor = 1;
        return 1;
      }
      // Nothing fills the cursor's slots, so the second press finds no button.
      MenuGUIControl* p = m_KeyCursor >= 0 && m_KeyCursor < 5 ? m_pCommandButton[m_KeyCursor] : nullptr;
      if (!p) return 0;
      OnControlEvent(257, p->GetID(), p, this);
      return 0;
    }
    // The first arrow press both turns the cursor on and moves it.
    case 200: m_bKeyCursor = 1, m_KeyCursor = CombatMoveCursor(kCombatCursorUp, m_KeyCursor); return 1;
    case 208: m_bKeyCursor = 1, m_KeyCursor = CombatMoveCursor(kCombatCursorDown, m_KeyCursor); return 1;
    case 203: m_bKeyCursor = 1, m_KeyCursor = CombatMoveCursor(kCombatCursorLeft, m_KeyCursor); return 1;
    case 205: m_bKeyCursor = 1, m_KeyCursor = CombatMoveCursor(kCombatCursorRight, m_KeyCursor); return 1;
    default: return 0;
  }
}
