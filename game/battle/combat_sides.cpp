// The battle's sides: the combat characters of both teams put on their formation slots at the
// start, members joining and leaving a running battle, the summoned allies and clones that come
// out for one martial art, and the random pick of a martial art from a kind's list.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "platform/win32/win_time.h"

namespace {

constexpr const char* kSidesSource = "7RCombat";
// In milliseconds, compared with timeGetTime.
constexpr DWORD kAllySummonGap = 4000;
constexpr int kSidesActionDown = 14;

const KindRecordStruct* SidesKindRow(int nKind) {
  return g_pFightAreaDataClass ? g_pFightAreaDataClass->GetKindRecord(nKind) : nullptr;
}

// The line number comes from the caller, since __LINE__ in here would name this helper in each
// report. Callers use the row straight after their null check, so this must not return.
[[noreturn]] void SidesKindError(int nLine, int nKind) {
  char szText[64];
  std::snprintf(szText, sizeof szText, "Player KindTable Error: KindNum = %d", nKind);
  ExitGameReport(kSidesSource, nLine, szText, 0);
}

// Puts a character on a side's slot at once, facing the slot's way.
void SidesPlaceAt(CombatControlClass* pControl, CombatCharacter* c, int nSide, int nSlot) {
  c->SetPosition(pControl->GetFormationPosition(nSide, nSlot, 0), 1, nullptr, 0.0f, 0.0f);
  c->SetDirection(pControl->GetFormationDirection(nSide, nSlot, 0), pControl->GetFormationUpVector(nSide, nSlot, 0), 1, 0);
}

}  // namespace

// ---- Placement at the start ----

void CombatClass::PlacePlayerCharacters() {
  // Slots count from 1, and a member without a valid one ends the game with a report. A character
  // that fails to load only skips that member, whose nCharacter then stays as it was.
  for (int i = 0; i < m_pPlayerTeam->nCount; ++i) {
    FightManStruct& m = m_pPlayerTeam->Man[i];
    const int nSlot = m_pPlayerTeam->nPosition[i];
    const char* pszName = m.pManInfo ? m.pManInfo->Name : "";
    if (nSlot < 1) {
      char szText[128];
      // "%s: the character's formation slot number is wrong."
      std::snprintf(szText, sizeof szText,
                    "%s: \xA4\x48\xAA\xAB\xB0\x7D\xAB\xAC\xA6\xEC\xB8\x6D\xBD\x73\xB8\xB9\xBF\xF9\xBB\x7E.", pszName);
      ExitGameReport(kSidesSource, __LINE__, szText, 0);
    }
    const RoleDataStruct* r = m.pRoleData;
    const KindRecordStruct* pRow = SidesKindRow(r ? r->nFighterHeader[1] : 0);
    if (!pRow) ExitGameReport(kSidesSource, __LINE__, "Player KindTable Error", 0);
    // A nonzero nFighterHeader[4] replaces the kind's model. The enemies have no such override and
    // take the kind's model directly.
    const int nModel = r && r->nFighterHeader[4] ? r->nFighterHeader[4] : pRow->nCharacterId;
    const int n = m_pCombatControl->LoadCombatCharacter(nModel, pszName, 0, &m, nSlot);
    CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(n) : nullptr;
    if (!c) continue;
    m.nCharacter = n;
    SidesPlaceAt(m_pCombatControl, c, 0, nSlot);
    // A member who begins the battle without HP lies down at once and is not shown standing idle.
    if (r && r->nHP < 1)
      c->PlayAction(kSidesActionDown, 1);
    else
      c->PlayIdleAction();
    c->SetFormationSlot(nSlot);
    // Member indices count from 1, the loop from 0.
    c->SetMemberIndex(i + 1);
  }
}

void CombatClass::PlaceEnemyCharacters() {
  for (int i = 0; i < m_pEnemyTeam->nCount; ++i) {
    FightManStruct& m = m_pEnemyTeam->Man[i];
    const int nSlot = m_pEnemyTeam->nPosition[i];
    const char* pszName = m.pManInfo ? m.pManInfo->Name : "";
    if (nSlot < 1) {
      char szText[128];
      // "%s: the character's formation slot number is wrong."
      std::snprintf(szText, sizeof szText,
                    "%s: \xA4\x48\xAA\xAB\xB0\x7D\xAB\xAC\xA6\xEC\xB8\x6D\xBD\x73\xB8\xB9\xBF\xF9\xBB\x7E.", pszName);
      ExitGameReport(kSidesSource, __LINE__, szText, 0);
    }
    const KindRecordStruct* pRow = SidesKindRow(m.pRoleData ? m.pRoleData->nFighterHeader[1] : 0);
    // The row is needed for the model number, so a missing kind ends the game here, whereas
    // InitTeamState accepts one and sets mode 0.
    if (!pRow) ExitGameReport(kSidesSource, __LINE__, "Player KindTable Error", 0);
    // The AI mode comes with the kind unless the roster or a script named one.
    if (m.nAIModeID == 0) m.nAIModeID = pRow->nAIMode;
    const int n = m_pCombatControl->LoadCombatCharacter(pRow->nCharacterId, pszName, 1, &m, nSlot);
    CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(n) : nullptr;
    if (!c) continue;
    m.nCharacter = n;
    SidesPlaceAt(m_pCombatControl, c, 1, nSlot);
    c->PlayIdleAction();
    c->SetFormationSlot(nSlot);
    c->SetMemberIndex(i + 1);
  }
}

// ---- Summoned allies and clones ----

void CombatClass::ClearAllyCaches() {
  // 0 stands for no summon yet, so the first call is not held back by the gap. The -1 in the pairs
  // marks them free for SummonCharacter.
  m_dwLastAllySummon = 0;
  for (auto& pair : m_AllyCache) pair[0] = pair[1] = -1;
}

// Works within eight cache pairs from nFirstPair, so 8 covers pairs 8 to 15. It returns a
// character already loaded for the model, else loads one into the first free pair; 0 means that
// the block is full or the load failed.
int CombatClass::SummonCharacter(int nFirstPair, int nModel, const char* pszName) {
  for (int i = nFirstPair; i < nFirstPair + 8; ++i)
    if (m_AllyCache[i][1] == nModel && m_AllyCache[i][0] > 0) return m_AllyCache[i][0];
  for (int i = nFirstPair; i < nFirstPair + 8; ++i) {
    if (m_AllyCache[i][0] != -1) continue;
    const int n = m_pCombatControl->LoadCombatCharacter(nModel, pszName, 2, &m_pExtraTeam[1].Man);
    // The pair is written only after the character is known to exist, so a failed load leaves it
    // free for another try.
    if (!m_pCharacterControl || !m_pCharacterControl->GetCharacter(n)) return 0;
    m_AllyCache[i][0] = n;
    m_AllyCache[i][1] = nModel;
    return n;
  }
  return 0;
}

// Returns 1 as soon as the character stands on its slot, even if no action is queued because the
// member is busy, the art is missing or there is no target. 0 means only that there was no
// character.
int CombatClass::SummonAct(int nMember, int nArt, int nLevel, int bHidden) {
  ExtraManStruct& e = m_pExtraTeam[nMember - 1];
  CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(e.Man.nCharacter) : nullptr;
  if (!c) return 0;
  c->SetPosition(m_pCombatControl->GetFormationPosition(2, e.nSlot, 0), 1, nullptr, 0.0f, 0.0f);
  c->UpdateMotion(1.0f);
  c->SetDirection(m_pCombatControl->GetFormationDirection(2, e.nSlot, 0), m_pCombatControl->GetFormationUpVector(2, e.nSlot, 0), 1, 0);
  c->PlayIdleAction();
  c->Show(bHidden ? 1 : 0, 1);
  c->SetFormationSlot(e.nSlot);
  c->SetMemberIndex(nMember);
  // A member still in an action gets no second record.
  if (!m_pMartialArtControl || m_pMartialArtControl->IsInAction(nMember, 2)) return 1;
  MartialArtLevelStruct* pArt = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtData(nArt, nLevel) : nullptr;
  if (!pArt) return 1;
  auto pRecord = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(pRecord.get());
  // Side 2 is the extra team. The attacker is filled in before SelectTargets receives the record;
  // the art's own fields follow only when there is a target to act on.
  pRecord->AttackSide = 2;
  pRecord->AttackCount = 1;
  pRecord->AttackIndex[0] = nMember;
  pRecord->AttackMan[0] = e.nSlot;
  // Area patterns answer 0 but write their targets: a record goes out when it has any.
  m_pMartialArtControl->SelectTargets(pRecord.get(), pArt->nCategory);
  if (pRecord->TargetCount < 1) return 1;
  pRecord->Kind = kCombatKindMartialArt;
  pRecord->ActionID = nArt;
  pRecord->pMartialArt = pArt;
  m_pMartialArtControl->PushProgressData(pRecord.get());
  return 1;
}

int CombatClass::CallAllyMartialArt(int nKind, int nArt, int nLevel, int nSide) {
  const DWORD dwNow = timeGetTime();
  // A summon at 10000 ms blocks others until 14000 ms, for both sides together, as they share one
  // stamp.
  if (m_dwLastAllySummon != 0 && dwNow - m_dwLastAllySummon < kAllySummonGap) return 0;
  // Stamped before the remaining checks, so a call that fails further down also starts the gap.
  m_dwLastAllySummon = dwNow;
  // Side 0 uses the first extra entry with cache pairs 0 to 7, the other side the second entry
  // with pairs 8 to 15.
  const int nMember = nSide ? 2 : 1;
  ExtraManStruct& e = m_pExtraTeam[nMember - 1];
  if (!e.Man.pManInfo) return 0;
  const KindRecordStruct* pRow = SidesKindRow(nKind);
  if (!pRow) SidesKindError(__LINE__, nKind);
  // The art is looked up before the character, so an unknown art loads nothing and leaves the
  // entry alone.
  if (!g_pMartialArtTableClass || !g_pMartialArtTableClass->GetMartialArtData(nArt, nLevel)) return 0;
  const int n = SummonCharacter(nSide ? 8 : 0, pRow->nCharacterId, e.Man.pManInfo->Name);
  if (!n) return 0;
  e.Man.nCharacter = n;
  return SummonAct(nMember, nArt, nLevel, 0);
}

int CombatClass::CallCloneMartialArt(int nManId, int nArt, int nLevel, int k) {
  // k is the index from 0 into the extra team, so clones use members 5 to 9; SummonAct counts from
  // 1 and is given k + 1.
  if (k < 4 || k > 8) return 0;
  ExtraManStruct& e = m_pExtraTeam[k];
  if (!e.Man.pManInfo || !e.Man.pRoleData) return 0;
  // The clone takes the player's values as they are at this moment. The first copy runs on from
  // nMaxHP through the fields behind it, so it depends on their order in RoleDataStruct. If no
  // player has this ManID, the entry keeps its own values.
  for (int n = 1; n <= m_pPlayerTeam->nCount; ++n) {
    const FightManStruct& p = m_pPlayerTeam->Man[n - 1];
    if (!p.pManInfo || p.pManInfo->ManID != nManId || !p.pRoleData) continue;
    // The 40 words from max HP, the first 200 martial arts and the gauge speed.
    std::memcpy(&e.Man.pRoleData->nMaxHP, &p.pRoleData->nMaxHP, 40 * sizeof(std::int32_t));
    std::memcpy(e.Man.pRoleData->MartialArts, p.pRoleData->MartialArts, 200 * sizeof(SkillEntryStruct));
    e.Man.nSpeed = p.nSpeed;
    break;
  }
  const KindRecordStruct* pRow = SidesKindRow(nManId);
  if (!pRow) SidesKindError(__LINE__, nManId);
  if (!g_pMartialArtTableClass || !g_pMartialArtTableClass->GetMartialArtData(nArt, nLevel)) return 0;
  const int n = SummonCharacter(k, pRow->nCharacterId, e.Man.pManInfo->Name);
  if (!n) return 0;
  e.Man.nCharacter = n;
  return SummonAct(k + 1, nArt, nLevel, 1);
}

// ---- Joins and removals (debug console) ----

int CombatClass::JoinMember(int nSide, int nSlot, int nId, int bModel) {
  // nId means two things: with bModel set it is a model number, otherwise a person or kind id. The
  // checks up to the team branches change nothing, so a refused join leaves the battle as it was.
  if (nSlot < 1 || nSlot > 25 || !m_pCombatControl || !m_pFightManData) return 0;
  const int nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
  // The newcomer is written at index nCount, so the count must be below the block's size.
  if (nCount < 0 || nCount >= kFightTeamEntries) return 0;  // the block holds 25
  std::int32_t* pPositions = nSide == 0 ? m_pPlayerTeam->nPosition : m_pEnemyTeam->nPosition;
  // Two members can't share a slot, because RemoveMemberAt finds its member by slot alone.
  for (int i = 0; i < nCount; ++i)
    if (pPositions[i] == nSlot) return 0;
  if (bModel && (nId < 1 || nId > m_pCombatControl->GetFightManEditCount())) return 0;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  FightManStruct* m = nullptr;
  if (nSide == 0) {
    if (!bModel && (nId < 1 || nId > 9)) return 0;
    if (!pGroup || !pGroup->GetRoleManArray()) return 0;
    RoleManClass* pRole = nullptr;
    if (bModel) {
      // A bare model has no role of its own, so it borrows the data of the first role found in the
      // group. Both team entries then point to the same HP and MP.
      for (int i = 0; i < kRoleSlotCount && !pRole; ++i) pRole = pGroup->GetRoleManArray()[i];
    } else {
      // The role has to join the group first; only then can GetRoleManPtr be expected to find it.
      pGroup->JoinRoleMan(nId, 0);
      pRole = pGroup->GetRoleManPtr(nId);
      if (pRole) pRole->GetRoleData()->nArrayPosition = nSlot;
    }
    if (!pRole) return 0;
    m = &m_pPlayerTeam->Man[nCount];
    pPositions[nCount] = nSlot;
    m->pManInfo = pRole->GetManInfo();
    m->pRoleData = pRole->GetRoleData();
    m->nTeamSide = 0;
    ++m_pPlayerTeam->nCount;
  } else {
    m = &m_pEnemyTeam->Man[nCount];
    pPositions[nCount] = nSlot;
    m->pManInfo = m_pFightManData->GetEnemyInfo(nCount);
    m->pRoleData = m_pFightManData->GetEnemyRoleData(nCount);
    // The id is written before SetEnemyFightData runs on this entry, and the count rises only
    // after that call has succeeded.
    m->pManInfo->ManID = bModel ? 1 : nId;
    m->nTeamSide = 1;
    if (!g_pFightAreaDataClass || !g_pFightAreaDataClass->SetEnemyFightData(m_pEnemyTeam, nCount))
      ExitGameReport(kSidesSource, __LINE__, "Enemy SetDefaultTable Error", 0);
    ++m_pEnemyTeam->nCount;
  }
  int nModel = nId;
  if (!bModel) {
    // The kind row is read only now, because for an enemy the role data has just been set up by
    // the call above.
    const KindRecordStruct* pRow = SidesKindRow(m->pRoleData->nFighterHeader[1]);
    if (!pRow) ExitGameReport(kSidesSource, __LINE__, "Player KindTable Error", 0);
    nModel = nSide == 0 && m->pRoleData->nFighterHeader[4] ? m->pRoleData->nFighterHeader[4] : pRow->nCharacterId;
    if (nSide == 1) m->nAIModeID = pRow->nAIMode;
  }
  const int n = m_pCombatControl->LoadCombatCharacter(nModel, m->pManInfo->Name, nSide, nullptr, nSlot);
  CombatCharacter* c = m_pCharacterControl ? m_pCharacterControl->GetCharacter(n) : nullptr;
  if (!c) ExitGameReport(kSidesSource, __LINE__, "GetCharacterControl()->GetCharacter", 0);
  m->nCharacter = n;
  SidesPlaceAt(m_pCombatControl, c, nSide, nSlot);
  c->PlayIdleAction();
  c->SetFormationSlot(nSlot);
  // The count already includes the newcomer, so it equals the member's index counted from 1.
  c->SetMemberIndex(nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount);
  return 1;
}

int CombatClass::JoinPlayer(int nSlot, int nId, int bModel) { return JoinMember(0, nSlot, nId, bModel); }
int CombatClass::JoinEnemy(int nSlot, int nId, int bModel) { return JoinMember(1, nSlot, nId, bModel); }

// Gives up before changing anything if no member holds the slot or no character is found there.
// nCount is a reference, so the decrement at the end reaches the team itself.
int CombatClass::RemoveMemberAt(int nSide, int nSlot) {
  std::int32_t& nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
  std::int32_t* pPositions = nSide == 0 ? m_pPlayerTeam->nPosition : m_pEnemyTeam->nPosition;
  FightManStruct* pMen = nSide == 0 ? m_pPlayerTeam->Man : m_pEnemyTeam->Man;
  int k = -1;
  for (int i = 0; i < nCount && k < 0; ++i)
    if (pPositions[i] == nSlot) k = i;
  if (k < 0 || !m_pCharacterControl) return 0;
  CombatCharacter* c = m_pCharacterControl->FindCharacter(nSlot, nSide);
  if (!c) return 0;
  // Deleted before the shift, since afterwards pMen[k] is already the next member.
  m_pCharacterControl->DeleteCharacter(pMen[k].nCharacter);
  // Positions and men move down together so that the same index keeps meaning the same member:
  // removing slot 5 from 3, 5, 8 leaves 3, 8.
  for (int i = k; i + 1 < nCount; ++i) {
    pPositions[i] = pPositions[i + 1];
    pMen[i] = pMen[i + 1];
  }
  --nCount;
  return 1;
}

int CombatClass::RemovePlayerAt(int nSlot) { return RemoveMemberAt(0, nSlot); }
int CombatClass::RemoveEnemyAt(int nSlot) { return RemoveMemberAt(1, nSlot); }

// ---- The menu's small rules ----

void ClampHpMp(FightManStruct* pMan) {
  // HP and MP are held between 0 and their maximum: with 100 max HP, 130 becomes 100 and -4
  // becomes 0. A null member or missing role data is left alone.
  RoleDataStruct* r = pMan ? pMan->pRoleData : nullptr;
  if (!r) return;
  r->nHP = r->nHP < 0 ? 0 : (r->nHP > r->nMaxHP ? r->nMaxHP : r->nHP);
  r->nMP = r->nMP < 0 ? 0 : (r->nMP > r->nMaxMP ? r->nMaxMP : r->nMP);
}

// The count is zeroed before the checks, so a caller that loops on it does nothing when null comes
// back. pnCount itself must not be null.
const MetierRecordStruct* GetKindMartialArtList(const FightManStruct* pMan, int* pnCount) {
  *pnCount = 0;
  if (!pMan || !pMan->pRoleData || !g_pFightAreaDataClass) return nullptr;
  return g_pFightAreaDataClass->GetKindMetiers(pMan->pRoleData->nFighterHeader[1], pnCount);
}

int QueryMartialArtFlag(const MartialArtLevelStruct*) { return 0; }

// Collects the entries whose level, HP and equipment conditions hold, then picks one of them with
// equal weight. Null means no list or nothing usable, so the caller has to test for it.
const MetierRecordStruct* CombatClass::SelectKindMartialArt(int nKind, int, FightManStruct* pMan) {
  if (!pMan || !pMan->pRoleData || !g_pFightAreaDataClass) return nullptr;
  int nCount = 0;
  const MetierRecordStruct* pList = g_pFightAreaDataClass->GetKindMetiers(nKind, &nCount);
  if (!pList || nCount < 1) return nullptr;
  const RoleDataStruct& r = *pMan->pRoleData;
  // Rounded down, and taken as 0 when max HP is 0 to avoid the division.
  const int nHpPercent = r.nMaxHP ? r.nHP * 100 / r.nMaxHP : 0;
  // A positive need is an item id; a negative one is a weapon kind with its sign turned, so -3
  // asks for kind 3. Kind 0 counts as 6, and an item without a record matches no kind.
  auto equipped = [&](int nNeed) {
    for (const ItemStackStruct& s : r.Equipment) {
      if (s.nItemId <= 0) continue;
      if (nNeed > 0 && s.nItemId == nNeed) return true;
      if (nNeed < 0) {
        const ItemDataStruct* d = ItemRecord(s.nItemId);
        const int nClass = d ? (d->nWeaponKind == 0 ? 6 : d->nWeaponKind) : -1;
        if (nClass == -nNeed) return true;
      }
    }
    return false;
  };
  std::vector<const MetierRecordStruct*> usable;
  for (int i = 0; i < nCount; ++i) {
    const MetierRecordStruct& e = pList[i];
    if (e.nMinLevel > r.nLevel) continue;
    // An entry with a limit opens up only when HP is low: 30 is usable at 30 percent or less, and
    // 61 of 200 HP still counts as 30. A limit of 0 means no condition.
    if (e.nHpLimit != 0 && e.nHpLimit < nHpPercent) continue;
    if (e.nEquipCondition != 0 && !equipped(e.nEquipCondition)) continue;
    usable.push_back(&e);
  }
  // Tested before the pick, because indexing an empty list would read past its end.
  if (usable.empty()) return nullptr;
  return usable[GetRandom(static_cast<int>(usable.size()))];
}
