// The battle menu's target choice (page 14): the automatic rules (confusion, a lone candidate,
// the automatic battle), the keys and their 16-try walk, mouse picking on the stage, the area
// and marks around the cursor, the highlight of the combatant under it, and the confirm that
// submits the composed action.
#include <algorithm>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_target_patterns.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fight_man.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"

namespace {

constexpr const char* kCombatTargetSource = "7RCombatMenu_7";
constexpr int kCombatTargetFatalLine = 1529;
// Picking runs on every sixth frame unless the left button is held.
constexpr int kCombatPickInterval = 6;
constexpr int kCombatPickMax = 512;

// Kept for the whole run: the frames since the last pick and the character last highlighted.
int g_nCombatTargetPickFrames = 0;
// Not owned and never dereferenced here, only compared. It has to be dropped when its character
// goes away: a new character at the same address would be taken for the highlighted one and get no
// glow.
CombatCharacter* g_pCombatTargetHighlight = nullptr;

// The patterns where a cursor walks enemy slots. Self (0), the whole-side patterns 33 and 66 and
// the random pattern 67 are in neither range, so keys and mouse cannot move a cursor for them.
bool CombatIsEnemyChoicePattern(int p) { return (p >= 1 && p <= 14) || (p >= 17 && p <= 26); }
bool CombatIsPlayerChoicePattern(int p) { return (p >= 34 && p <= 41) || (p >= 50 && p <= 55); }

// A pick list: objects with the formation slot and menu side they stand for.
struct CombatPickList {
  KsID Object[kCombatPickMax];
  int Slot[kCombatPickMax];
  int Side[kCombatPickMax];
  int nCount = 0;
  // An id of 0 is skipped, so callers may pass a dummy lookup's result unchecked. Entries beyond
  // the capacity are dropped silently.
  void Add(KsID id, int nSlot, int nSide) {
    if (!id || nCount >= kCombatPickMax) return;
    Object[nCount] = id, Slot[nCount] = nSlot, Side[nCount] = nSide;
    ++nCount;
  }
  // Returns the slot of the first match and stores its side. 0 means not found and leaves *pSide
  // alone, which works because slots count from 1.
  int Find(KsID id, int* pSide) const {
    for (int i = 0; i < nCount; ++i)
      if (Object[i] == id) return *pSide = Side[i], Slot[i];
    return 0;
  }
};

template <class H>
H CombatTargetHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

}  // namespace

// Both values are file globals and outlive any one menu object, so a new run has to clear them
// explicitly.
void CCombatMenu::ResetTargetRunState() {
  g_nCombatTargetPickFrames = 0;
  g_pCombatTargetHighlight = nullptr;
}

CombatCharacter* CCombatMenu::GetHighlightedCharacter() { return g_pCombatTargetHighlight; }

void CCombatMenu::ForgetHighlightedCharacter() { g_pCombatTargetHighlight = nullptr; }

// ---- One frame ----

void CCombatMenu::RunTargetChoice(int bAuto, int bConfused) {
  // Nonzero only when a target was settled in this frame. A cancel by Esc or right click gives 0,
  // so nothing is submitted.
  if (!StepTargetChoice(bAuto, bConfused)) return;
  if (SelectMenuMode != 15) ExitGameReport(kCombatTargetSource, kCombatTargetFatalLine, "SelectMenuMode Error", 0);
  m_ReturnPage = 15;
  SubmitAction();
}

// Automatic rules come first, then keys, then the mouse, and each later source runs only if the
// earlier ones settled nothing. A key move also shuts out the mouse for the frame; otherwise the
// resting pointer could pull the cursor straight back.
int CCombatMenu::StepTargetChoice(int bAuto, int bConfused) {
  int nChosen = 0, nMoved = 0;
  AutoChooseTarget(&nChosen, bAuto, bConfused);
  if (!nChosen && TargetChoiceByKey(&nMoved, &nChosen) == 1) return 0;
  if (!nChosen && !nMoved && TargetChoiceByMouse(&nChosen) == 1) return 0;
  if (nMoved) {
    BuildTargetArea();
    ShowTargetMarks();
  }
  return nChosen;
}

void CCombatMenu::AutoChooseTarget(int* pChosen, int bAuto, int bConfused) {
  // The change is written to m_TargetPattern itself, so it also governs SetProgressTarget later.
  // Once the pattern is 34 the test fails, so a switched choice is not drawn again on later
  // frames.
  if (bConfused && m_TargetPattern < 33 && GetRandomPercent() > 50) m_TargetPattern = 34;
  const int p = m_TargetPattern;
  // A lone possible target is taken at once, also without bAuto.
  auto lone = [&](const std::int32_t* pPosition, const FightManStruct* pMan, int nTeam) {
    int nFound = 0, nSlot = 0;
    nTeam = std::min(nTeam, kFightTeamEntries);
    for (int i = 0; i < nTeam; ++i) {
      const FightManStruct& m = pMan[i];
      // nSlot holds the last entry found, which is of use only when the count ends at exactly one.
      // With three enemies of whom two are in state 2, the third one's slot is taken. A special
      // action counts every entry, whatever its state.
      if (m_bActionSpecial || (m.nState != 2 && m.pRoleData && m.pRoleData->nHP > 0)) ++nFound, nSlot = pPosition[i];
    }
    if (nFound != 1) return;
    m_TargetSlot = nSlot;
    *pChosen = 1;
  };
  if (CombatIsEnemyChoicePattern(p) && m_pEnemyTeam) lone(m_pEnemyTeam->nPosition, m_pEnemyTeam->Man, m_pEnemyTeam->nCount);
  if (CombatIsPlayerChoicePattern(p) && m_pPlayerTeam)
    lone(m_pPlayerTeam->nPosition, m_pPlayerTeam->Man, m_pPlayerTeam->nCount);
  if (*pChosen || bAuto != 1) return;
  // The lists are sorted, so element 0 is the lowest slot. Other patterns keep the slot they have.
  // The choice counts as made in every case, even with an empty list; SetProgressData then refuses
  // an attack or martial art that has no target.
  if (p >= 1 && p <= 14) {
    if (m_EnemyChoiceCount > 0) m_TargetSlot = m_EnemyChoice[0];
  } else if (CombatIsPlayerChoicePattern(p)) {
    if (m_PlayerChoiceCount != 0) m_TargetSlot = m_PlayerChoice[0];
  }
  *pChosen = 1;
}

// ---- Keys ----

int CCombatMenu::TargetChoiceByKey(int* pMoved, int* pChosen) {
  // The codes are keyboard scan codes. A return of 1 ends the frame without a choice, while 0 lets
  // StepTargetChoice go on with what was stored in pMoved and pChosen.
  switch (m_KeyCode) {
    case 1:  // Esc
      m_bMouseSelect = 0;
      // The return page is good for one use: the flag is cleared on leaving. Without it Esc
      // changes no page, but still ends the frame.
      if (m_bReturnPage) {
        SetPage(m_ReturnPage);
        m_bReturnPage = 0;
        HideMarkerMarks();
      }
      return 1;
    case 28:  // Enter
    case 57:  // Space
      m_bMouseSelect = 0;
      ClearCharacterHighlights();
      *pChosen = 1;
      return 0;
    case 200:  // Up
    case 205:  // Right
      m_bMouseSelect = 0;
      if (PrevTargetSlot()) *pMoved = 1;
      return 0;
    case 203:  // Left
    case 208:  // Down
      m_bMouseSelect = 0;
      if (NextTargetSlot()) *pMoved = 1;
      return 0;
    default:
      return 0;
  }
}

// Walks down from the current slot and wraps from 1 to the last slot, 15 for enemies and 9 for
// players. Sixteen tries cover a full round of either side, so a cursor on the only choosable slot
// comes back to it and still reports a move. If nothing is choosable the cursor stays.
bool CCombatMenu::PrevTargetSlot() {
  int s = m_TargetSlot;
  for (int nTry = 0; nTry < 16; ++nTry) {
    if (--s < 1) s = m_TargetSide == 0 ? 15 : 9;
    if (IsTargetChoosable(m_TargetPattern, s)) {
      m_TargetSlot = s;
      return true;
    }
  }
  return false;
}

bool CCombatMenu::NextTargetSlot() {
  int s = m_TargetSlot;
  const int nLast = m_TargetSide == 0 ? 15 : 9;
  for (int nTry = 0; nTry < 16; ++nTry) {
    if (++s > nLast) s = 1;
    if (IsTargetChoosable(m_TargetPattern, s)) {
      m_TargetSlot = s;
      return true;
    }
  }
  return false;
}

int CCombatMenu::IsTargetChoosable(int nPattern, int nSlot) {
  const CombatTargetPattern& r = GetCombatTargetPattern(nPattern);
  if (nPattern == 0) return 1;
  // One target anywhere: the slot itself must hold somebody who can be chosen, since no area
  // around it could reach anyone else.
  if (nPattern == 17) return IsEnemyChoosable(nSlot);
  if (nPattern == 50) return IsPlayerChoosable(nSlot);
  // Has to stand before the anchor test: pattern 67 also has kAnchorsAny and would otherwise
  // accept every slot.
  if (!CombatIsEnemyChoicePattern(nPattern) && !CombatIsPlayerChoicePattern(nPattern)) return 0;
  // An area that may lie anywhere can be anchored on an empty slot, because its other slots may
  // still cover somebody.
  if (r.nAnchors == kAnchorsAny) return 1;
  return IsFrontSlot(nSlot, r.nSide == kPatternSideEnemies ? 1 : 0, r.w, r.h);
}

// ---- Mouse ----

int CCombatMenu::TargetChoiceByMouse(int* pChosen) {
  ++g_nCombatTargetPickFrames;
  if (g_nCombatTargetPickFrames < kCombatPickInterval && m_Clicks.bLButtonDown != 1) return 0;
  g_nCombatTargetPickFrames = 0;
  if (!g_pGuiMouse) return 0;
  const int x = g_pGuiMouse->GetX(), y = g_pGuiMouse->GetY();
  // Cancels like Esc, but records the mouse as the device in use, where the key branch clears
  // m_bMouseSelect.
  if (m_Clicks.bRButtonClick == 1) {
    m_bMouseSelect = 1;
    if (m_bReturnPage) {
      SetPage(m_ReturnPage);
      m_bReturnPage = 0;
      HideMarkerMarks();
    }
    return 1;
  }
  if (!m_pKestrel3D || !m_pCombatControl || !m_pEnemyTeam || !m_pPlayerTeam) return 0;
  const KsID camera = m_pKestrel3D->GetCameraID();
  const KsViewportHandle viewport = CombatTargetHandle<KsViewportHandle>(m_pKestrel3D->GetViewportID());
  // Static because two lists of 512 entries are large for the stack. Their contents survive from
  // call to call, so both counts must be reset before filling.
  static CombatPickList s_ListA, s_ListB;
  CombatPickList& a = s_ListA;
  CombatPickList& b = s_ListB;
  a.nCount = b.nCount = 0;
  const int nEnemies = std::min<int>(m_pEnemyTeam->nCount, kFightTeamEntries);
  for (int i = 0; i < nEnemies; ++i) {
    const FightManStruct& m = m_pEnemyTeam->Man[i];
    if (!m.pRoleData || m.pRoleData->nHP <= 0) continue;
    const int s = m_pEnemyTeam->nPosition[i];
    if (g_GameState.BattleCameraSwitch) {
      const CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->FindCharacter(s, 1) : nullptr;
      // Only a character that is neither moving nor turning is picked by its skins. Otherwise its
      // slot can still be hit through the dummies added below.
      const CFightMan* pModel = c && c->GetMoveMode() == 0 && c->GetTurnMode() == 0 ? c->GetNowModel() : nullptr;
      if (pModel) {
        const KsCharacterHandle character = CombatTargetHandle<KsCharacterHandle>(pModel->GetCharacterID());
        for (int k = 0; k < character.GetSkinCount(); ++k) {
          const KsID skin = character.GetSkin(k);
          // Each skin is tested on its own and listed only if the pointer is on it, so the later
          // pick gets no skins that were missed.
          if (skin && viewport.HitObjects(&skin, 1, camera, x, y)) a.Add(skin, s, 0);
        }
      }
      a.Add(m_pCombatControl->GetEnemyDummyCopy(s), s, 0);
    }
    // The second list is a fallback, asked only when nothing in the first was hit.
    b.Add(m_pCombatControl->GetEnemyDummy(s), s, 0);
  }
  const int nPlayers = std::min<int>(m_pPlayerTeam->nCount, kFightTeamEntries);
  // Players are listed without a look at their HP, so that a special action can reach the fallen.
  // IsTargetChoosable decides afterwards.
  for (int i = 0; i < nPlayers; ++i)
    a.Add(m_pCombatControl->GetPlayerDummy(m_pPlayerTeam->nPosition[i]), m_pPlayerTeam->nPosition[i], 1);
  KsID hit = a.nCount ? viewport.PickObjectNear(a.Object, a.nCount, camera, x, y) : 0;
  if (!hit && b.nCount) hit = viewport.HitObjects(b.Object, b.nCount, camera, x, y);
  // A pointer over nothing keeps the current slot and only refreshes its area and marks. A click
  // there confirms nothing.
  if (!hit) {
    BuildTargetArea();
    ShowTargetMarks();
    return 0;
  }
  int nSide = -1;
  int nSlot = a.Find(hit, &nSide);
  if (!nSlot) nSlot = b.Find(hit, &nSide);
  // An object of the other side stands for a slot of that side: it never moves this cursor.
  if (!nSlot || nSide != m_TargetSide || !IsTargetChoosable(m_TargetPattern, nSlot)) return 0;
  m_TargetSlot = nSlot;
  BuildTargetArea();
  ShowTargetMarks();
  if (m_Clicks.bLButtonDown == 1) {
    m_bMouseSelect = 1;
    *pChosen = 1;
    ClearCharacterHighlights();
  }
  return 0;
}

// ---- Area, marks and highlight ----

void CCombatMenu::BuildTargetArea() {
  const int p = m_TargetPattern;
  const CombatTargetPattern& r = GetCombatTargetPattern(p);
  if (CombatIsEnemyChoicePattern(p)) {
    SetTargetArea(r.w, r.h, 1);
  } else if (CombatIsPlayerChoicePattern(p)) {
    SetTargetArea(r.w, r.h, 0);
  } else if (p == 33 || p == 66) {
    // This list serves the marks only. The real targets of a whole-side action are collected by
    // SetAllTarget with tests of its own.
    const bool bEnemies = p == 33;
    const std::int32_t* pPosition = bEnemies ? (m_pEnemyTeam ? m_pEnemyTeam->nPosition : nullptr)
                                             : (m_pPlayerTeam ? m_pPlayerTeam->nPosition : nullptr);
    const FightManStruct* pMan = bEnemies ? (m_pEnemyTeam ? m_pEnemyTeam->Man : nullptr)
                                          : (m_pPlayerTeam ? m_pPlayerTeam->Man : nullptr);
    const int nTeam = bEnemies ? (m_pEnemyTeam ? m_pEnemyTeam->nCount : 0) : (m_pPlayerTeam ? m_pPlayerTeam->nCount : 0);
    m_AreaCount = 0;
    for (int i = 0; pPosition && i < std::min(nTeam, kFightTeamEntries) && m_AreaCount < 25; ++i)
      if (pMan[i].nState != 2) m_AreaSlot[m_AreaCount++] = pPosition[i];
  } else if (p == 67) {
    m_AreaCount = 0;
  }
}

void CCombatMenu::ShowTargetMarks() {
  // Zeroed, so the counts of the side that is not being chosen stay 0.
  TargetMarkList marks{};
  if (m_TargetSide == 1) {
    marks.PlayerChoice.Count = m_PlayerChoiceCount;
    std::memcpy(marks.PlayerChoice.Slot, m_PlayerChoice, sizeof marks.PlayerChoice.Slot);
    // Without a cursor slot there is no area to show, only the possible choices.
    if (m_TargetSlot != 0) {
      marks.PlayerArea.Count = m_AreaCount;
      std::memcpy(marks.PlayerArea.Slot, m_AreaSlot, sizeof marks.PlayerArea.Slot);
    }
  } else if (m_TargetSide == 0) {
    marks.EnemyChoice.Count = m_EnemyChoiceCount;
    std::memcpy(marks.EnemyChoice.Slot, m_EnemyChoice, sizeof marks.EnemyChoice.Slot);
    if (m_TargetSlot != 0) {
      marks.EnemyArea.Count = m_AreaCount;
      std::memcpy(marks.EnemyArea.Slot, m_AreaSlot, sizeof marks.EnemyArea.Slot);
    }
  }
  ShowMarkerMarks(marks);
  if (m_TargetSlot == 0 || !m_pCharacterControl) return;
  // Characters number their sides the other way round: players 0, enemies 1.
  CombatCharacter* c = m_pCharacterControl->FindCharacter(m_TargetSlot, m_TargetSide == 0 ? 1 : 0);
  if (!c || c == g_pCombatTargetHighlight) return;
  // Must come before the new character is stored, because it also sets the stored pointer to null.
  // Clearing all characters first leaves only the new one glowing.
  ClearCharacterHighlights();
  c->SetGlow(1);
  g_pCombatTargetHighlight = c;
}

// Goes over all characters instead of using the stored pointer, which may have been forgotten
// while its character still glowed.
void CCombatMenu::ClearCharacterHighlights() {
  for (int i = 0; m_pCharacterControl && i < m_pCharacterControl->GetCharacterCount(); ++i)
    if (CombatCharacter* c = m_pCharacterControl->GetCharacter(i)) c->SetGlow(0);
  g_pCombatTargetHighlight = nullptr;
}

// Projects the world position of the target slot's dummy to the screen and puts the pointer there,
// so that mouse picking continues from the slot the menu selected. Returns 0 without a marker,
// which owns the dummies.
int CCombatMenu::MoveCursorToTarget() {
  if (!m_pMarker) return 0;
  const KsID dummy = GetMarkerSlotDummy(m_TargetSide, m_TargetSlot);
  float p[3] = {}, s[3] = {};
  CombatTargetHandle<KsObjectHandle>(dummy).GetWorldPosition(&p[0], &p[1], &p[2]);
  if (m_pKestrel3D)
    CombatTargetHandle<KsViewportHandle>(m_pKestrel3D->GetViewportID()).ProjectPoint(m_pKestrel3D->GetCameraID(), p, s, 2, 0);
  if (m_TargetSide == 0) s[0] -= 5.0f, s[1] -= 5.0f;
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(static_cast<int>(s[0]), static_cast<int>(s[1]));
  ShowTargetMarks();
  return 1;
}

// ---- The marker object ----
// The battle HUD's marker object shows the marks and owns the slot dummies; without it (a menu
// whose marker could not be made) a choice shows no marks and the pointer is not moved.

void CCombatMenu::ShowMarkerMarks(const TargetMarkList& marks) {
  if (m_pMarker) m_pMarker->ShowMarks(marks);
}

void CCombatMenu::HideMarkerMarks() {
  if (m_pMarker) m_pMarker->HideAll();
}

DWORD CCombatMenu::GetMarkerSlotDummy(int nSide, int nSlot) {
  return m_pMarker ? m_pMarker->GetSlotDummy(nSide, nSlot) : 0;
}

// ---- Confirm ----

void CCombatMenu::SubmitAction() {
  // Runs first, while role, pattern and slot still describe the composed action. The arguments
  // mean that the gauge is spent and that the first actor owns a charged art. A refused record is
  // not reported back, so the steps below run either way.
  SetProgressData(0, 0);
  CheckNowRole();
  ResetInput(1);
  HideMarkerMarks();
  // The next command page opens only while the battle is still in its fight state; in any other
  // state the page is left as it is.
  if (m_pCombatInfo && m_pCombatInfo->nState == kCombatStateFight) SetPage(kPageCommandBegin);
}
