// The field's five lists of characters: making men for schedule records and run-time people,
// removing them, and the searches by id, box and screen point.
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/core/game_state.h"
#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"

namespace {

constexpr const char kPeopleListSource[] = ".\\Src\\6RPeople";

void DeleteFieldMan(ManClass*& pMan) {
  if (!pMan) return;
  UntrackMemory(pMan);
  delete pMan;
  pMan = nullptr;
}

}  // namespace

void PeopleClass::UpdateMarks() {
  for (int i = 0; i < m_iMarkCount;) {
    ManClass*& pMark = m_pMarkMan[i];
    // A running animation goes on; an ended one plays again while repeats are left.
    if (!pMark || pMark->StepObjectAction()) {
      ++i;
      continue;
    }
    if (--m_MarkInfo[i].nRepeat > 0) {
      pMark->RestartObjectAction();
      ++i;
      continue;
    }
    // The last mark takes the place of the one deleted, and that place is examined again.
    DrawGroupStruct& group = m_DrawGroup[0];
    for (int k = 0; k < group.nCount; ++k)
      if (group.pMen[k] == pMark) group.pMen[k--] = group.pMen[--group.nCount];
    DeleteFieldMan(pMark);
    const int nLast = --m_iMarkCount;
    m_pMarkMan[i] = m_pMarkMan[nLast];
    m_MarkInfo[i] = m_MarkInfo[nLast];
    m_pMarkMan[nLast] = nullptr;
  }
}

int PeopleClass::AddScheduleMan(int nSlot, const ScheduleDataStruct* pRecord, int nIndex, ManClass* pCopyFrom) {
  if (!pRecord || !m_pMap) return 0;
  const DWORD dwKinds = static_cast<DWORD>(pRecord->nKindBits);
  int nImage = pRecord->nId;
  if ((dwKinds & kScheduleKindHerb) && g_pManDataClass) nImage = g_pManDataClass->GetVariantManID(pRecord->nId);
  ManClass** pList = nullptr;
  int* pnCount = nullptr;
  int nMax = 0, nKind = kScheduleListNone;
  if (dwKinds & kScheduleKindPerson) {
    pList = m_pNpcMan, pnCount = &m_iNpcCount, nMax = kFieldNpcMax, nKind = kScheduleListPeople;
  } else if (dwKinds & kScheduleKindObject) {
    pList = m_pObjectMan, pnCount = &m_iObjectCount, nMax = kFieldObjectMax, nKind = kScheduleListObjects;
  } else if (dwKinds & kScheduleKindGround) {
    pList = m_pGroundMan, pnCount = &m_iGroundCount, nMax = kFieldGroundMax, nKind = kScheduleListGround;
  }
  if (!pList || *pnCount >= nMax) return 0;
  ManClass* pMan = new (std::nothrow) ManClass(m_pMap, this);
  if (!pMan) ExitGameReport(kPeopleListSource, __LINE__, "Init NPC Man error", FILE_ERROR_TEXT);
  TrackMemory(pMan, static_cast<int>(sizeof(ManClass)), kPeopleListSource, __LINE__);
  pMan->SetKindFlag(dwKinds);
  pMan->SetSceneStamp(m_iDrawSurfaceMode);
  // A party member shown as a person on the map takes the look of its role.
  if (!pMan->SetImageFromMan(nImage, nKind == kScheduleListPeople ? pCopyFrom : nullptr)) {
    DeleteFieldMan(pMan);
    return 0;
  }
  pList[(*pnCount)++] = pMan;
  const int nPosition = *pnCount;
  pMan->m_CommandContext = nSlot;
  pMan->AttachSchedule(pRecord, nIndex);
  if (m_pSchedule) {
    m_pSchedule->SetEntrySlot(nSlot, nIndex, nPosition, nKind);
    m_pSchedule->SetEntryPresent(nSlot, nIndex, 1);
  }
  return nPosition;
}

int PeopleClass::AddExtraMan(int nImage, int x, int y, DWORD dwBits, DWORD dwKinds) {
  if (!m_pMap || m_iExtraCount >= kFieldExtraMax) return 0;
  ManClass* pMan = new (std::nothrow) ManClass(m_pMap, this);
  if (!pMan) ExitGameReport(kPeopleListSource, __LINE__, "Init Pet NPC error", FILE_ERROR_TEXT);
  TrackMemory(pMan, static_cast<int>(sizeof(ManClass)), kPeopleListSource, __LINE__);
  if (!pMan->SetImageFromMan(nImage, nullptr)) {
    DeleteFieldMan(pMan);
    return 0;
  }
  pMan->SetManAction(pMan->GetDir(), 0);
  pMan->AddStatusFlag(dwBits);
  pMan->SetKindFlag(dwKinds);
  pMan->SetSceneStamp(m_iDrawSurfaceMode);
  pMan->SetPosition(x, y);
  m_pExtraMan[m_iExtraCount++] = pMan;
  pMan->m_Redraw = 1;
  pMan->m_LastTime = GetNowTime();
  pMan->m_CommandContext = -1;
  return m_iExtraCount;
}

ManClass* PeopleClass::GetExtraMan(int nId) const {
  return nId >= 1 && nId <= kFieldExtraMax ? m_pExtraMan[nId - 1] : nullptr;
}

bool PeopleClass::RemoveExtraMan(int nId) {
  if (nId < 1 || nId > kFieldExtraMax || !m_pExtraMan[nId - 1]) return false;
  ManClass*& pMan = m_pExtraMan[nId - 1];
  RemoveFromDrawGroups(m_DrawGroup, pMan);
  if (m_pNameTagMan == pMan) m_pNameTagMan = nullptr, m_bShowNameTag = 0;
  // The count stays, so the ids of the others stay valid.
  DeleteFieldMan(pMan);
  return true;
}

ManClass* PeopleClass::GetManData(int nId, int nFlag) {
  (void)nFlag;
  if (RoleManGroupClass* g = PartyGroup())
    if (ManClass* pRole = g->GetRoleMan(nId, true)) return pRole;
  return FindFieldMan(nId);
}

ManClass* PeopleClass::FindFieldMan(int nId) const {
  auto find = [nId](ManClass* const* pMen, int n) -> ManClass* {
    for (int i = 0; i < n; ++i)
      if (pMen[i] && pMen[i]->GetManID() == nId && pMen[i]->IsEnable()) return pMen[i];
    return nullptr;
  };
  if (ManClass* p = find(m_pNpcMan, m_iNpcCount)) return p;
  if (ManClass* p = find(m_pObjectMan, m_iObjectCount)) return p;
  return find(m_pGroundMan, m_iGroundCount);
}

bool PeopleClass::CheckManCollision(ManClass* pMover, int nLeft, int nTop, int nRight, int nBottom, ManClass** ppOut) {
  ManClass* pDummy = nullptr;
  ManClass** ppHit = ppOut ? ppOut : &pDummy;
  *ppHit = nullptr;
  ManClass* pLead = GetLeadRole();
  if (pLead && pLead != pMover && pLead->FindManInBox(nLeft, nTop, nRight, nBottom, ppHit)) return true;
  for (int i = 0; i < m_iNpcCount; ++i) {
    ManClass* p = m_pNpcMan[i];
    if (p && p != pMover && p->FindManInBox(nLeft, nTop, nRight, nBottom, ppHit)) return true;
  }
  *ppHit = nullptr;
  return false;
}

ManClass* PeopleClass::FindManInRect(const RECT& rc) {
  ManClass* pHit = nullptr;
  for (int i = 0; i < m_iNpcCount; ++i)
    if (m_pNpcMan[i] && m_pNpcMan[i]->FindActiveManInBox(rc.left, rc.top, rc.right, rc.bottom, &pHit)) return pHit;
  for (int i = 0; i < m_iObjectCount; ++i)
    if (m_pObjectMan[i] && m_pObjectMan[i]->FindActiveManInBox(rc.left, rc.top, rc.right, rc.bottom, &pHit))
      return pHit;
  if (RoleManGroupClass* g = PartyGroup())
    if (g->FindOtherTeamManInBox(rc, &pHit)) return pHit;
  return nullptr;
}

ManClass* PeopleClass::FindManAtPoint(int x, int y, DWORD* pdwKinds) {
  DWORD dwDummy = 0;
  DWORD* pdwOut = pdwKinds ? pdwKinds : &dwDummy;
  *pdwOut = 0;
  const ManClass* pLead = GetLeadRole();
  for (int g = 0; g < kDrawGroupCount; ++g)
    for (int i = m_DrawGroup[g].nCount - 1; i >= 0; --i) {
      ManClass* p = m_DrawGroup[g].pMen[i];
      if (p && p != pLead && p->HitTest(x, y, pdwOut)) return p;
    }
  for (int i = 0; i < m_iObjectCount; ++i) {
    ManClass* p = m_pObjectMan[i];
    if (p && p->IsInScreen() && p->HitTest(x, y, pdwOut)) return p;
  }
  *pdwOut = 0;
  return nullptr;
}

void PeopleClass::RegisterManRects() {
  // The developer's map tour passes through the maps without setting off their events.
  if (!m_pMap || m_bMapTour) return;
  RECT rc;
  if (ManClass* pLead = GetLeadRole()) {
    pLead->GetRect(&rc);
    m_pMap->TriggerMapEvents(pLead->GetManID(), rc);
  }
  for (int i = 0; i < m_iNpcCount; ++i) {
    ManClass* p = m_pNpcMan[i];
    if (!p || !p->IsEnable() || !p->TestKindFlag(0x3)) continue;
    p->GetRect(&rc);
    m_pMap->TriggerMapEvents(p->GetManID(), rc);
  }
}

void PeopleClass::ReleaseAllMen() {
  // The draw groups and the name tag point at men of the lists.
  for (DrawGroupStruct& g : m_DrawGroup) g.nCount = 0;
  m_pNameTagMan = nullptr;
  m_bShowNameTag = 0;
  m_pTreasureMan = nullptr;
  auto release = [](ManClass** pMen, int* pnCount) {
    for (int i = 0; i < *pnCount; ++i) DeleteFieldMan(pMen[i]);
    *pnCount = 0;
  };
  release(m_pNpcMan, &m_iNpcCount);
  release(m_pObjectMan, &m_iObjectCount);
  release(m_pGroundMan, &m_iGroundCount);
  release(m_pMarkMan, &m_iMarkCount);
  release(m_pExtraMan, &m_iExtraCount);
}

void PeopleClass::StartTalkWith(ManClass* pMan) {
  if (m_pDialog && pMan && m_pDialog->StartTalkWithMan(pMan->GetManID(), pMan->m_CommandContext)) {
    g_GameState.GameMode = 4;
    ClearInputBlock();
  }
  m_iTalkSpeaker = 0;
}

void PeopleClass::TouchMan(ManClass* pMan) {
  if (!pMan) return;
  if (pMan->TestKindFlag(kFieldKindTreasure)) return StartTreasure(pMan);
  // A scheduled man fires his current step. A step with a command of its own is his answer to
  // the touch, whatever it does to the mode; every map person comes from a schedule, so a step
  // without one (flags at most) lets his talk follow, else no person could be talked to.
  if (pMan->m_pSchedule) {
    const int nCommand = pMan->GetScheduleStepCommand();
    pMan->FireScheduleStep();
    if (nCommand != 0) return;
  }
  StartTalkWith(pMan);
}
