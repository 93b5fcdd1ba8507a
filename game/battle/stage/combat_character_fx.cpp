// Action effects (made on first use, evicted by use count, frame-locked) and status effects
// (made on first show, shown and hidden by the display pass) of combat characters.
#include "game/battle/stage/combat_character_fx.h"

#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fight_man.h"
#include "game/battle/stage/combat_fx.h"
#include "game/data/martial_art_table.h"

namespace {

constexpr const char* kCombatCharacterFxSource = "CombatEffect";

void CombatCharacterFxDelete(CombatFx*& p) {
  if (!p) return;
  UntrackMemory(p);
  delete p;
  p = nullptr;
}

// Grows an effect array to at least n entries, the new ones null.
void CombatCharacterFxGrow(CombatFx**& array, int& capacity, int n) {
  if (n <= capacity) return;
  auto** grown = new CombatFx*[n]();
  for (int i = 0; i < capacity; ++i) grown[i] = array[i];
  delete[] array;
  array = grown;
  capacity = n;
}

// The effect list's name of an effect id (no default), or null when missing or empty.
const char* CombatCharacterFxName(int nEffect) {
  int id = nEffect;
  const char* pszName = g_pCombatControl ? g_pCombatControl->GetEffectName(&id, 0) : nullptr;
  return pszName && *pszName ? pszName : nullptr;
}

}  // namespace

// ---- Action effects ----

CombatActionFxList::CombatActionFxList(KsID scene) : m_Scene(scene) {}

CombatActionFxList::~CombatActionFxList() {
  for (int i = 0; i < m_nCapacity; ++i) CombatCharacterFxDelete(m_pFx[i]);
  delete[] m_pFx;
}

CombatFx* CombatActionFxList::GetActionFx(int nAction) const {
  return nAction >= 0 && nAction < m_nCapacity ? m_pFx[nAction] : nullptr;
}

int CombatActionFxList::SetActionFx(int nAction, CombatFx* pFx) {
  // Action ids come from the data: one far out would grow the list without bound.
  if (nAction < 0 || nAction > kCombatActionFxLimit) return -1;
  if (nAction >= m_nCapacity) CombatCharacterFxGrow(m_pFx, m_nCapacity, nAction + 32);
  m_pFx[nAction] = pFx;
  if (nAction + 1 > m_nCount) m_nCount = nAction + 1;
  return nAction;
}

int CombatActionFxList::DeleteActionFx(CombatFx* pFx) {
  if (!pFx) return 0;
  for (int i = 0; i < m_nCapacity; ++i)
    if (m_pFx[i] == pFx) {
      CombatCharacterFxDelete(m_pFx[i]);
      return 1;
    }
  return 0;
}

int CombatActionFxList::DeleteActionFxAt(int nIndex) { return DeleteActionFx(GetActionFx(nIndex)); }

int CombatActionFxList::CountLiveFx() const {
  int n = 0;
  for (int i = 0; i < m_nCount && i < m_nCapacity; ++i)
    if (m_pFx[i]) ++n;
  return n;
}

int CombatActionFxList::FindLeastUsedFx(int nExcluded) const {
  int best = -1;
  for (int i = 0; i < m_nCount && i < m_nCapacity; ++i) {
    if (!m_pFx[i] || i == nExcluded) continue;
    if (best < 0 || m_pFx[i]->GetUseCount() < m_pFx[best]->GetUseCount()) best = i;
  }
  return best;
}

void CombatActionFxList::StartActionFx(KsID character, int nAction, int nSlot, int nZMode, int, int nPrevious) {
  const int nEffect = nSlot - 1;
  if (nEffect < 1) return;
  if (CombatFx* fx = GetActionFx(nAction)) {
    fx->Play();
    fx->SetZMode(nZMode);
    if (fx) fx->AttachToCharacter(character, 0);
    fx->AddUse();
    return;
  }
  const char* pszName = CombatCharacterFxName(nEffect);
  if (!pszName) return;
  if (CountLiveFx() > m_nMaximum) DeleteActionFxAt(FindLeastUsedFx(nPrevious));
  auto* fx = new (std::nothrow) CombatFx(m_Scene, 0, pszName);
  if (!fx) ExitGameReport(kCombatCharacterFxSource, __LINE__, "Create Action Fx Failed", 0);
  TrackMemory(fx, static_cast<int>(sizeof(CombatFx)), kCombatCharacterFxSource, __LINE__);
  fx->Play();
  fx->SetZMode(nZMode);
  if (fx) fx->AttachToCharacter(character, 1);
  fx->AddUse();
  if (SetActionFx(nAction, fx) < 0) CombatCharacterFxDelete(fx);
}

void CombatActionFxList::ShowActionFx(int bStop) {
  for (int i = 0; i < m_nCapacity; ++i) {
    if (!m_pFx[i]) continue;
    m_pFx[i]->Play();
    if (bStop == 1) m_pFx[i]->Stop();
  }
}

void CombatActionFxList::SyncActionFx(const CFightMan* pModel, float fStep) {
  if (!pModel) return;
  for (int i = 0; i < m_nCapacity; ++i) {
    CombatFx* fx = m_pFx[i];
    if (!fx || !fx->IsPlaying() || !(pModel->GetFlags() & kFightManPlaying)) continue;
    const int f = static_cast<int>(pModel->GetFrame());
    if (f < 0) fx->Play();
    fx->Advance(fStep, static_cast<float>(f));
  }
}

// ---- Status effects ----

CombatStatusFxList::CombatStatusFxList(KsID scene, FightManStruct* pExtra, CombatCharacter* pOwner)
    : m_Scene(scene), m_pExtra(pExtra), m_pOwner(pOwner) {}

CombatStatusFxList::~CombatStatusFxList() {
  for (int i = 0; i < m_nCapacity; ++i) CombatCharacterFxDelete(m_pFx[i]);
  delete[] m_pFx;
}

CombatFx* CombatStatusFxList::GetFx(int nStatus) const {
  return m_pFx && nStatus >= 0 && nStatus < m_nCapacity ? m_pFx[nStatus] : nullptr;
}

int CombatStatusFxList::SetStatusFx(int nStatus, CombatFx* pFx) {
  if (nStatus < 0 || nStatus > kCombatActionFxLimit) return -1;
  if (nStatus >= m_nCapacity) CombatCharacterFxGrow(m_pFx, m_nCapacity, nStatus + 16);
  m_pFx[nStatus] = pFx;
  if (nStatus + 1 > m_nCount) m_nCount = nStatus + 1;
  return nStatus;
}

void CombatStatusFxList::DeleteStatusFx(int nStatus) {
  if (nStatus < 0 || nStatus >= m_nCapacity) return;
  CombatCharacterFxDelete(m_pFx[nStatus]);
}

void CombatStatusFxList::ShowStatusFx(KsID character, int nStatus, int bRestart) {
  if (CombatFx* fx = GetFx(nStatus)) {
    if (!bRestart) {
      fx->Play();
      fx->SetZMode(0);
      if (fx) fx->AttachToCharacter(character, 0);
      return;
    }
    DeleteStatusFx(nStatus);
  }
  const StatusDataStruct* s = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(nStatus) : nullptr;
  if (!s || s->nEffect == 0) return;
  const char* pszName = CombatCharacterFxName(s->nEffect);
  if (!pszName) return;
  auto* fx = new (std::nothrow) CombatFx(m_Scene, 0, pszName);
  if (!fx) ExitGameReport(kCombatCharacterFxSource, __LINE__, "", 0);
  TrackMemory(fx, static_cast<int>(sizeof(CombatFx)), kCombatCharacterFxSource, __LINE__);
  fx->Play();
  fx->SetZMode(0);
  if (fx) fx->AttachToCharacter(character, 1);
  if (SetStatusFx(nStatus, fx) < 0) CombatCharacterFxDelete(fx);
}

void CombatStatusFxList::StopAllStatusFx(int bFlag) {
  if (!bFlag) return;
  for (int i = 0; i < m_nCapacity; ++i)
    if (m_pFx[i]) m_pFx[i]->Play(), m_pFx[i]->Stop();
}

void CombatStatusFxList::StepStatusFx(const CFightMan* pModel) {
  if (!pModel || m_nCount == 0) return;
  for (int i = 0; i < m_nCapacity; ++i) {
    CombatFx* fx = m_pFx[i];
    if (fx && fx->IsPlaying() && !fx->Advance(1.0f, -100.0f)) fx->Play();
  }
}

void CombatStatusFxList::UpdateStatusDisplay() {
  if (!m_pExtra) return;
  for (int k = 0; k < kCombatStatusShown; ++k) {
    const int nStatus = k + 1;
    if (nStatus > 44 && nStatus < 67) continue;  // the battle-wide statuses are the battle object's
    const StatusDataStruct* s = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetStatusData(nStatus) : nullptr;
    if (!s || s->nEffect <= 0) continue;
    const int bOn = m_pExtra->pRoleData && m_pExtra->pRoleData->Status[k].nWords[0] != 0;
    if (!bOn) {
      if (m_bShown[k]) {
        if (CombatFx* fx = GetFx(nStatus)) fx->Play(), fx->Stop();
        m_bShown[k] = 0;
      }
      continue;
    }
    if (m_bShown[k] == 1 || !m_pOwner) continue;
    const CombatActionRecord* idle = m_pOwner->FindAction(1);
    const CFightMan* model = idle && m_pOwner->GetModelList() ? m_pOwner->GetModelList()->Get(idle->nModel) : nullptr;
    if (!model) continue;
    ShowStatusFx(model->GetCharacterID(), nStatus, 0);
    m_bShown[k] = 1;
  }
}
