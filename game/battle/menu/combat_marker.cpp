/*
 * Builds the battle's target marks and picking dummies once, then only switches them on and off.
 * Init copies the battle's pointers from the menu before CreateMarks uses them, and CreateMarks
 * ends with everything hidden. ShowMarks sets the bShown flags that UpdateMarks reads to decide
 * which effects advance. Formation effects run apart from this: UpdateFormationFx compares the
 * formation in force with the remembered id and rebuilds an effect only on a change. Effects are
 * made by MarkerNewFx and freed by MarkerDeleteFx, which keeps the memory tracking paired.
 */
#include "game/battle/menu/combat_marker.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <tuple>
#include <utility>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_object_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_tables.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "platform/win32/win_path.h"

namespace {

constexpr int kMarkChoiceEffect = 188, kMarkAreaEffect = 189;
constexpr const char* kMarkDummyModel = "Data\\Combat\\SelDummy.BW3";
constexpr const char* kMarkerSource = "combat_marker.cpp";

KsObjectHandle MarkerObject(DWORD id) {
  KsObjectHandle h;
  h.SetID(id);
  return h;
}

// A tracked effect of the list's id in the battle scene, or null without a name for the id.
CombatFx* MarkerNewFx(CombatControlClass* pControl, CombatKestrel3D* k3d, int nEffect) {
  int id = nEffect;
  const char* pszName = pControl ? pControl->GetEffectName(&id, 0) : nullptr;
  if (!pszName || !*pszName || !k3d) return nullptr;
  // A failed allocation gives null and is not tracked; the other helpers here accept a null
  // effect.
  CombatFx* fx = new (std::nothrow) CombatFx(k3d->GetSceneID(), 0, pszName);
  if (fx) TrackMemory(fx, static_cast<int>(sizeof(CombatFx)), kMarkerSource, __LINE__);
  return fx;
}

// Takes the pointer by reference and nulls it, so a slot can be released again without a second
// delete.
void MarkerDeleteFx(CombatFx*& fx) {
  if (!fx) return;
  UntrackMemory(fx);
  delete fx;
  fx = nullptr;
}

// Moves the effect through its root object; an effect without a loaded GetFx() is skipped.
void MarkerPlace(CombatFx* fx, float x, float y, float z) {
  if (fx && fx->GetFx()) MarkerObject(fx->GetFx()->GetRootObjectID()).SetPosition(x, y, z);
}

void MarkerShowFx(CombatFx* fx, int bShow) {
  if (fx && fx->GetFx()) fx->GetFx()->Show(bShow);
}

// Advances a running effect and plays it again once it has ended.
void MarkerAdvance(CombatFx* fx, float fStep) {
  if (fx && !fx->Advance(fStep, -100.0f)) fx->Play();
}

// The order counts: slots {3, 5} and {5, 3} are unlike. The limit of 25 keeps a larger Count from
// reading past the arrays.
bool MarkerSameArea(const CombatMarker::KeptArea& kept, const TargetMarkList::Slots& list) {
  if (kept.Count != list.Count) return false;
  for (int i = 0; i < list.Count && i < 25; ++i)
    if (kept.Slot[i] != list.Slot[i]) return false;
  return true;
}

void MarkerKeep(CombatMarker::KeptArea& kept, const TargetMarkList::Slots& list) {
  // Count is kept as given, even above 25, so that the next comparison with the same list still
  // matches.
  kept.Count = list.Count;
  std::memset(kept.Slot, 0, sizeof kept.Slot);
  for (int i = 0; i < list.Count && i < 25; ++i) kept.Slot[i] = list.Slot[i];
}

// Shows the marks of the listed slots that are not shown yet, each from its first frame.
void MarkerShowSlots(CombatMarker::Mark* marks, int nMarks, const TargetMarkList::Slots& list) {
  for (int i = 0; i < list.Count && i < 25; ++i) {
    const int s = list.Slot[i];
    // Slot numbers start at 1. A player list naming slot 12 is skipped here, as only 9 marks
    // exist.
    if (s < 1 || s > nMarks) continue;
    CombatMarker::Mark& m = marks[s - 1];
    // Skipping shown marks keeps them from restarting on every call, and a slot listed twice is
    // started once.
    if (!m.pFx || m.bShown) continue;
    m.bShown = 1;
    m.pFx->Reset();
    MarkerShowFx(m.pFx, 1);
  }
}

}  // namespace

void CombatMarker::Init(CCombatMenu* pMenu) {
  m_pMenu = pMenu;
  m_pControl = pMenu ? pMenu->GetCombatControl() : nullptr;
  m_pKestrel3D = m_pControl ? m_pControl->GetKestrel3D() : nullptr;
  m_pCombat = pMenu ? pMenu->GetCombat() : nullptr;
  m_pPlayerTeam = pMenu ? pMenu->GetPlayerTeam() : nullptr;
  m_pEnemyTeam = pMenu ? pMenu->GetEnemyTeam() : nullptr;
  CreateMarks();
  // Also zeroes the remembered formation ids, so the next UpdateFormationFx makes the effects for
  // this battle.
  ReleaseFormationFx();
}

void CombatMarker::Release() {
  ReleaseMarks();
  ReleaseFormationFx();
}

void CombatMarker::CreateMarks() {
  // Frees marks from an earlier call first, since the loops below overwrite the pointers.
  ReleaseMarks();
  auto make = [&](Mark* choice, Mark* area, int nSide, int nSlots) {
    for (int s = 1; s <= nSlots; ++s) {
      const float* p = CombatControlClass::GetFormationPosition(nSide, s);
      // The two effects of a slot differ in height, 2 and 3, so they do not lie in the same plane
      // when both are shown.
      for (const auto& [mark, effect, height] : {std::tuple{&choice[s - 1], kMarkChoiceEffect, 2.0f},
                                                  std::tuple{&area[s - 1], kMarkAreaEffect, 3.0f}}) {
        mark->pFx = MarkerNewFx(m_pControl, m_pKestrel3D, effect);
        if (mark->pFx && p) MarkerPlace(mark->pFx, p[0], p[1], height);
        if (mark->pFx) mark->pFx->Play();
      }
    }
  };
  // For GetFormationPosition side 1 is the enemies and side 0 the players, the reverse of the
  // target side in GetSlotDummy.
  make(m_EnemyChoice, m_EnemyArea, 1, 15);
  make(m_PlayerChoice, m_PlayerArea, 0, 9);
  // A data set without the dummy model keeps the marks and has no dummies to pick (loading a
  // missing model would end the game).
  std::FILE* dummyFile = Win32Fopen(kMarkDummyModel, "rb");
  // The file is opened only to learn whether it exists; from here on the pointer serves as a flag
  // and is not read through.
  if (dummyFile) std::fclose(dummyFile);
  if (m_pKestrel3D && dummyFile)
    for (int s = 1; s <= 25; ++s) {
      for (const auto& [dummy, side] : {std::pair{&m_EnemyDummy[s - 1], 1}, std::pair{&m_PlayerDummy[s - 1], 0}}) {
        *dummy = m_pKestrel3D->LoadModel(kMarkDummyModel, 6);
        if (const float* p = CombatControlClass::GetFormationPosition(side, s); *dummy && p)
          MarkerObject(*dummy).SetPosition(p[0], p[1], p[2]);
      }
    }
  // The effects were started above, so they must be hidden until ShowMarks asks for them.
  HideAll();
}

void CombatMarker::ReleaseMarks() {
  for (Mark* marks : {m_EnemyChoice, m_EnemyArea})
    for (int i = 0; i < 15; ++i) MarkerDeleteFx(marks[i].pFx), marks[i].bShown = 0;
  for (Mark* marks : {m_PlayerChoice, m_PlayerArea})
    for (int i = 0; i < 9; ++i) MarkerDeleteFx(marks[i].pFx), marks[i].bShown = 0;
  for (DWORD* dummies : {m_EnemyDummy, m_PlayerDummy})
    for (int i = 0; i < 25; ++i) {
      // The scene's model entry is cleared before the id is zeroed, as the id is the only link to
      // it.
      if (dummies[i] && m_pKestrel3D) m_pKestrel3D->ClearModelEntry(dummies[i]);
      dummies[i] = 0;
    }
  // With the marks gone, an empty kept list is the one that matches.
  m_EnemyAreaKept.Count = m_PlayerAreaKept.Count = 0;
}

void CombatMarker::HideAll() {
  for (DWORD* dummies : {m_EnemyDummy, m_PlayerDummy})
    for (int i = 0; i < 25; ++i)
      if (dummies[i]) MarkerObject(dummies[i]).Show(0);
  auto hide = [](Mark* marks, int n) {
    // Clearing bShown matters as much as hiding: MarkerShowSlots passes over marks still flagged
    // as shown.
    for (int i = 0; i < n; ++i) MarkerShowFx(marks[i].pFx, 0), marks[i].bShown = 0;
  };
  hide(m_EnemyChoice, 15), hide(m_EnemyArea, 15), hide(m_PlayerChoice, 9), hide(m_PlayerArea, 9);
}

void CombatMarker::ShowMarks(const TargetMarkList& list) {
  auto hideArea = [](Mark* marks, int n) {
    for (int i = 0; i < n; ++i) MarkerShowFx(marks[i].pFx, 0), marks[i].bShown = 0;
  };
  // Compare and hide come before showing, and the new list is kept last. Going from enemy area {3,
  // 4} to {4, 5} hides all enemy area marks, then starts 4 and 5 from their first frame. After
  // HideAll an equal list still shows its marks, because their flags are clear.
  if (!MarkerSameArea(m_EnemyAreaKept, list.EnemyArea)) hideArea(m_EnemyArea, 15);
  if (!MarkerSameArea(m_PlayerAreaKept, list.PlayerArea)) hideArea(m_PlayerArea, 9);
  MarkerShowSlots(m_EnemyChoice, 15, list.EnemyChoice);
  MarkerShowSlots(m_EnemyArea, 15, list.EnemyArea);
  MarkerKeep(m_EnemyAreaKept, list.EnemyArea);
  MarkerShowSlots(m_PlayerChoice, 9, list.PlayerChoice);
  MarkerShowSlots(m_PlayerArea, 9, list.PlayerArea);
  MarkerKeep(m_PlayerAreaKept, list.PlayerArea);
}

// Hidden marks stand still; MarkerShowSlots resets them when they are shown again.
void CombatMarker::UpdateMarks(float fStep) {
  for (Mark* marks : {m_EnemyChoice, m_EnemyArea})
    for (int i = 0; i < 15; ++i)
      if (marks[i].bShown) MarkerAdvance(marks[i].pFx, fStep);
  for (Mark* marks : {m_PlayerChoice, m_PlayerArea})
    for (int i = 0; i < 9; ++i)
      if (marks[i].bShown) MarkerAdvance(marks[i].pFx, fStep);
}

void CombatMarker::UpdateFormationFx(float fStep) {
  if (m_pCombat) {
    if (const ArrayRecordStruct* r = m_pCombat->GetPlayerFormation()) {
      // The effect id is the formation's nEffect without its last two digits: 12345 gives 123, and
      // values below 100 give 0, which means no effect.
      if (r->nEffect / 100 != m_nPlayerFormationFx) SetFormationFx(0, r->nEffect / 100);
    } else {
      MarkerDeleteFx(m_pPlayerFormationFx);
      // Forgetting the id lets the same formation get a fresh effect if it comes into force again.
      m_nPlayerFormationFx = 0;
    }
    if (const ArrayRecordStruct* r = m_pCombat->GetEnemyFormation()) {
      if (r->nEffect / 100 != m_nEnemyFormationFx) SetFormationFx(1, r->nEffect / 100);
    } else {
      MarkerDeleteFx(m_pEnemyFormationFx);
      m_nEnemyFormationFx = 0;
    }
  }
  MarkerAdvance(m_pPlayerFormationFx, fStep);
  MarkerAdvance(m_pEnemyFormationFx, fStep);
}

void CombatMarker::SetFormationFx(int nTeam, int nId) {
  CombatFx*& fx = nTeam == 0 ? m_pPlayerFormationFx : m_pEnemyFormationFx;
  // The old effect goes first, and the id is stored before the early returns. An id whose effect
  // cannot be made is therefore not tried again every frame.
  MarkerDeleteFx(fx);
  (nTeam == 0 ? m_nPlayerFormationFx : m_nEnemyFormationFx) = nId;
  if (nId < 1) return;
  fx = MarkerNewFx(m_pControl, m_pKestrel3D, nId);
  if (!fx) return;
  // Under the middle of the team's slots.
  const int nSlots = nTeam == 0 ? 9 : 15;
  float x = 0.0f, y = 0.0f;
  for (int s = 1; s <= nSlots; ++s)
    if (const float* p = CombatControlClass::GetFormationPosition(nTeam == 0 ? 0 : 1, s)) x += p[0], y += p[1];
  // The summed positions are averaged over 9 or 15 slots; height 1 is lower than both kinds of
  // mark.
  MarkerPlace(fx, x / static_cast<float>(nSlots), y / static_cast<float>(nSlots), 1.0f);
  fx->Play();
}

void CombatMarker::ReleaseFormationFx() {
  MarkerDeleteFx(m_pPlayerFormationFx);
  MarkerDeleteFx(m_pEnemyFormationFx);
  m_nPlayerFormationFx = m_nEnemyFormationFx = 0;
}

// Slot n is 1-based: side 0 with n = 1 reads m_EnemyDummy[0]. The result is also 0 for a slot
// whose dummy was not loaded, so callers must expect 0 even for a valid slot.
DWORD CombatMarker::GetSlotDummy(int nTargetSide, int n) const {
  if (n < 1 || n > 25) return 0;
  if (nTargetSide == 0) return m_EnemyDummy[n - 1];
  if (nTargetSide == 1) return m_PlayerDummy[n - 1];
  return 0;
}
