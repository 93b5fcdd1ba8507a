/*
 * Runs the enemies' turns: each ready enemy gets an action and a target, which go as one record to
 * the martial art control's queue. ProcessAI sets the actor fields and clears the target fields,
 * ThinkEnemy turns the enemy's AI mode record into an attack class or a team member, and
 * ChooseAction draws an attack record, picks the target and queues it. These steps pass their
 * results through shared members, so they work for one enemy at a time and in that order. Member
 * indexes are 1-based with 0 for none, while the Man and nPosition arrays are 0-based.
 */
#include "game/battle/combat_ai_control.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_data_process.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/data/martial_art_table.h"
#include "platform/win32/win_time.h"

namespace {

constexpr const char* kAISource = "7RCombatAIControl";
constexpr int kAIArchive = 3;
constexpr DWORD kAIThinkDelay = 1000;
constexpr int kAIMaxRecords = 50;

// Copies the bytes because the file buffer gives no promise that a word lies on a 4-byte boundary.
std::int32_t AIReadWord(const BYTE* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

struct AIArea {
  int nLanes, nRows;
};

// Lanes and rows of an area pattern (targets gathered), {0, 0} for other patterns.
AIArea AIAreaOf(int p) {
  static const AIArea kPlayer[13] = {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 2}, {2, 2}, {3, 2},
                                     {4, 2}, {5, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}};
  static const AIArea kOwn[7] = {{2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}};
  if (p >= 2 && p <= 14) return kPlayer[p - 2];
  // Patterns 18 to 26 reuse the first nine player shapes, so 20 gives kPlayer[2], 4 lanes by 1
  // row, the same as pattern 4.
  if (p >= 18 && p <= 26) return kPlayer[p - 18];
  if (p >= 35 && p <= 41) return kOwn[p - 35];
  if (p >= 51 && p <= 55) return kOwn[p - 51];
  return {0, 0};
}

// The shape a reach test checks: {grid, lanes, rows}; grid -1 always reaches, -2 never.
struct AIReach {
  int nGrid, nLanes, nRows;
};

// Grid 0 is the player grid and 1 the enemy grid. The pattern number encodes the shape: 8 gives
// {0, 3, 2}, three lanes and two rows on the player grid.
AIReach AIReachOf(int p) {
  if (p == 0 || (p >= 17 && p <= 26) || p == 33 || (p >= 50 && p <= 55) || p == 66 || p == 67) return {-1, 0, 0};
  if (p == 1) return {0, 1, 1};
  if (p >= 2 && p <= 5) return {0, p, 1};
  if (p >= 6 && p <= 10) return {0, p - 5, 2};
  if (p >= 11 && p <= 14) return {0, p - 10, 3};
  static const AIReach kOwn[8] = {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 1, 2}, {1, 2, 2}, {1, 3, 2}, {1, 1, 3}, {1, 2, 3}};
  if (p >= 34 && p <= 41) return kOwn[p - 34];
  return {-2, 0, 0};
}

// Patterns for which ChooseAction demands a candidate before a record counts as usable. Other
// patterns pass untested, and cost the turn later if ChooseTarget finds nobody.
bool AISingleTarget(int p) { return p == 0 || p == 1 || p == 17 || p == 34 || p == 50 || p == 67; }

}  // namespace

// On success *ppFirst points into pData, so the buffer must outlive every use of the records. On
// failure the count stays 0 and the pointer null.
AIModeFileError ParseAIModeFile(const BYTE* pData, DWORD dwSize, const char* pszId, int* pnCount,
                                const AIModeRecord** ppFirst) {
  *pnCount = 0;
  *ppFirst = nullptr;
  if (!pData || dwSize < kAIModeHeaderSize) return AIModeFileError::kShort;
  // One byte longer than the 40-byte id field and zero-filled, so the compare ends even when the
  // field has no terminator.
  char szId[41] = {};
  std::memcpy(szId, pData, 40);
  if (!pszId || strcasecmp(szId, pszId) != 0) return AIModeFileError::kBadId;
  const std::int32_t nCount = AIReadWord(pData + 44);
  const std::int32_t nOffset = AIReadWord(pData + 48);
  // Both are checked against the file: the records must lie inside it.
  if (nCount < 0 || nOffset < 0 || static_cast<std::uint64_t>(nOffset) + static_cast<std::uint64_t>(nCount) * 80u > dwSize)
    return AIModeFileError::kBadCount;
  // The records are read in place as 32-bit words, so their start must be 4-byte aligned. An empty
  // table may carry any offset within the file.
  if (nCount > 0 && nOffset % 4 != 0) return AIModeFileError::kBadCount;
  *pnCount = nCount;
  *ppFirst = reinterpret_cast<const AIModeRecord*>(pData + nOffset);
  return AIModeFileError::kNone;
}

CombatAIControl::CombatAIControl(CombatClass* pCombat) : m_pCombat(pCombat) {
  m_pFightManData = pCombat ? pCombat->GetFightManData() : nullptr;
  m_pDataProcess = pCombat ? pCombat->GetCombatDataProcess() : nullptr;
  m_pFightDataProcess = pCombat ? pCombat->GetFightDataProcess() : nullptr;
  m_pMartialArtControl = pCombat ? pCombat->GetMartialArtControl() : nullptr;
  if (!pCombat || !m_pFightManData || !m_pDataProcess || !m_pFightDataProcess || !m_pMartialArtControl)
    ExitGameReport(kAISource, __LINE__, "CombatAIControl::CombatAIControl", 0);
  m_pPlayerTeam = m_pFightManData->GetPlayerTeam();
  m_pEnemyTeam = m_pFightManData->GetEnemyTeam();
  m_pInfo = pCombat->GetCombatInfo();
  LoadAIModeFile();
  // CheckSequence increments before it reads, so starting at -1 makes the first pick entry 0.
  m_nSequence = -1;
}

CombatAIControl::~CombatAIControl() {
  if (!m_pFile) return;
  FreeMemory(m_pFile);
  m_pFile = nullptr;
  m_nModeCount = 0;
  m_pModes = nullptr;
}

// The file buffer stays allocated for the life of the control because m_pModes points into it. The
// destructor frees it.
void CombatAIControl::LoadAIModeFile() {
  DWORD dwSize = 0;
  m_pFile = LoadPackFile(AIModeFileName, kAIArchive, &dwSize);
  if (!m_pFile) ExitGameReport(kAISource, __LINE__, AIModeFileName, 6);
  if (ParseAIModeFile(m_pFile, dwSize, AIModeFileIdStr, &m_nModeCount, &m_pModes) != AIModeFileError::kNone) {
    FreeMemory(m_pFile);
    m_pFile = nullptr;
    ExitGameReport(kAISource, __LINE__, AIModeFileName, 6);
  }
}

const AIModeRecord* CombatAIControl::FindAIMode(int nId) const {
  for (int i = 0; i < m_nModeCount; ++i)
    if (m_pModes[i].nWords[0] == nId) return &m_pModes[i];
  return nullptr;
}

// Null when m_nActor is 0 or beyond the enemy count, so callers test the result before use.
FightManStruct* CombatAIControl::Actor() {
  return m_nActor >= 1 && m_nActor <= m_pEnemyTeam->nCount ? &m_pEnemyTeam->Man[m_nActor - 1] : nullptr;
}

// Only enemies in state 1 think. One that returns without queuing or losing its turn keeps state 1
// and is tried again on a later call.
void CombatAIControl::ProcessAI() {
  const DWORD dwNow = timeGetTime();
  for (int k = 0; k < m_pEnemyTeam->nCount && k < 25; ++k) {
    if (m_pEnemyTeam->Man[k].nState != 1) continue;
    if (g_GameState.BattleMode != 0) {
      // d[0] is the start time, d[1] the wait in milliseconds and d[2] whether the wait is armed.
      // The first pass only arms it; the enemy thinks once 1000 ms have gone by.
      DWORD* d = m_ThinkDelay[k];
      if (!d[2]) {
        d[2] = 1, d[1] = kAIThinkDelay, d[0] = dwNow;
        continue;
      }
      // The unsigned difference stays right when timeGetTime wraps around to 0.
      if (dwNow - d[0] < d[1]) continue;
      // Disarmed before thinking, so the next turn, or a retry after a full queue, waits the whole
      // delay again.
      d[2] = 0;
    }
    m_nActor = k + 1;
    m_nActorSlot = m_pEnemyTeam->nPosition[k];
    // Cleared for each enemy so that no target or attack of the previous one carries over.
    m_nTarget = m_nTargetSlot = m_nAttackID = m_nTargetSide = 0;
    m_pAttackData = nullptr;
    ThinkEnemy();
  }
}

// Tries the two HP rules, then the sequence, and the first that holds decides. Each check returns
// 1 when it holds, 0 when it is set but fails, and -1 when its kind is not in use.
void CombatAIControl::ThinkEnemy() {
  const FightManStruct* m = Actor();
  const AIModeRecord* pMode = m ? FindAIMode(m->nAIModeID) : nullptr;
  if (!pMode) return;
  const std::int32_t* w = pMode->nWords;
  int nMember = 0, nClass = 0;
  const int r1 = CheckHPCondition(w[1], w[2], w[3], &nMember);
  if (r1 == 1) return ChooseAction(w[4], nMember);
  const int r2 = CheckHPCondition(w[5], w[6], w[7], &nMember);
  if (r2 == 1) return ChooseAction(w[8], nMember);
  const int r3 = CheckSequence(w[9], w + 10, &nClass);
  if (r3 == 1) return ChooseAction(nClass, 0);
  // With no rule in use any class is allowed (0); when at least one was set but failed, the choice
  // is limited to class 1.
  ChooseAction(r1 == -1 && r2 == -1 && r3 == -1 ? 0 : 1, 0);
}

// Gives 0 for a missing role or a maximum of 0, and caps at 100. Fractions are cut off, so 5 HP of
// 1000 gives 0.
int CombatAIControl::HpPercent(const FightManStruct* pMan, int bInteger) const {
  const RoleDataStruct* r = pMan ? pMan->pRoleData : nullptr;
  if (!r || r->nMaxHP == 0) return 0;
  int p = bInteger ? r->nHP * 100 / r->nMaxHP
                   : static_cast<int>(static_cast<float>(r->nHP) / static_cast<float>(r->nMaxHP) * 100.0f);
  return p > 100 ? 100 : p;
}

// Kind 1 tests the actor, kind 2 the whole enemy team with the actor, kind 3 the others only, and
// only when the actor's fight record has kind 2. The first match in team order is returned.
int CombatAIControl::CheckHPCondition(int nKind, int nThreshold, int nChance, int* pnMember) {
  *pnMember = 0;
  if (nKind != 1 && nKind != 2 && nKind != 3) return -1;
  auto qualifies = [&](const FightManStruct* m) {
    const int p = HpPercent(m, nKind == 3);
    // The lower bound of 1 leaves out members at 0 percent. With a threshold of 30, 30 qualifies
    // and 31 does not.
    return p >= 1 && p <= nThreshold;
  };
  int nFound = 0;
  if (nKind == 1) {
    if (qualifies(Actor())) nFound = m_nActor;
  } else {
    if (nKind == 3) {
      const FightManStruct* a = Actor();
      const EnemyFightRecordStruct* e =
          a && a->pManInfo && g_pFightAreaDataClass ? g_pFightAreaDataClass->GetEnemyFightRecord(a->pManInfo->ManID) : nullptr;
      if (!e || e->nKind != 2) return 0;
    }
    for (int n = 1; n <= m_pEnemyTeam->nCount && !nFound; ++n)
      if ((nKind == 2 || n != m_nActor) && qualifies(&m_pEnemyTeam->Man[n - 1])) nFound = n;
  }
  // The chance is rolled only after a member qualified, so a failed search uses no random number.
  if (!nFound || GetRandomPercent() >= nChance) return 0;
  *pnMember = nFound;
  return 1;
}

int CombatAIControl::CheckSequence(int nKind, const std::int32_t* pList, int* pnClass) {
  if (nKind == 1) return *pnClass = 1, 1;
  if (nKind != 2) return -1;
  ++m_nSequence;
  // A zero entry or the end of the ten entries restarts the list: {2, 3, 0, ...} yields 2, 3, 2,
  // 3. The position is one counter for the whole control, not one per enemy.
  if (m_nSequence < 0 || m_nSequence > 9 || pList[m_nSequence] == 0) m_nSequence = 0;
  *pnClass = pList[m_nSequence];
  return *pnClass != 0 ? 1 : 0;
}

// Members in state 2 do not occupy their slot, so they neither block a lane nor get hit.
int CombatAIControl::FindMemberAtSlot(int nGrid, int nSlot) {
  const int nCount = nGrid == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
  for (int n = 1; n <= nCount && n <= 25; ++n) {
    const FightManStruct& m = nGrid == 0 ? m_pPlayerTeam->Man[n - 1] : m_pEnemyTeam->Man[n - 1];
    const int nPos = nGrid == 0 ? m_pPlayerTeam->nPosition[n - 1] : m_pEnemyTeam->nPosition[n - 1];
    if (m.nState != 2 && nPos == nSlot) return n;
  }
  return 0;
}

int CombatAIControl::CheckAreaShape(int nSlot, int nGrid, int nLanes, int nRows) {
  // The player grid is 3 slots wide and the enemy grid 5. Slots count from 1, and adding the width
  // moves one row back in the same lane.
  const int S = nGrid == 0 ? 3 : 5;
  // Anyone standing in the same lane on a lower slot blocks the reach: for slot 7 on the player
  // grid, slots 4 and 1 must be empty.
  for (int k = 1; k <= nSlot / S; ++k)
    if (nSlot - k * S >= 0 && FindMemberAtSlot(nGrid, nSlot - k * S)) return 0;
  int bHit = 0;
  for (int d = 0; d < nLanes; ++d)
    for (int w = 0; w < nRows; ++w) {
      const int s = nSlot - d + w * S;
      // Drops cells that stepping down a lane carried into the previous row. From slot 4 on the
      // 3-wide grid, d = 1 gives slot 3, which belongs to the row before.
      if (s <= 0 || (d > 0 && s % S == 0)) continue;
      if (FindMemberAtSlot(nGrid, s)) bHit = 1;
    }
  return bHit;
}

int CombatAIControl::CanReachPlayer(int nPattern, int n) {
  if (n < 1 || n > m_pPlayerTeam->nCount) return 0;
  const AIReach r = AIReachOf(nPattern);
  if (r.nGrid == -1) return 1;
  if (r.nGrid == -2) return 0;
  return CheckAreaShape(m_pPlayerTeam->nPosition[n - 1], r.nGrid, r.nLanes, r.nRows);
}

int CombatAIControl::CanReachEnemy(int nPattern, int n) {
  if (n < 1 || n > m_pEnemyTeam->nCount) return 0;
  const AIReach r = AIReachOf(nPattern);
  if (r.nGrid == -1) return 1;
  if (r.nGrid == -2) return 0;
  return CheckAreaShape(m_pEnemyTeam->nPosition[n - 1], r.nGrid, r.nLanes, r.nRows);
}

// Uses the same state, reach and not-the-actor tests as CollectTargets, but stops at the first hit
// and draws nothing.
int CombatAIControl::HasCandidate(const MetierRecordStruct* pRecord) {
  const int p = pRecord->nTargetPattern;
  if (p == 0) return 1;
  const bool bPlayers = p == 1 || p == 17 || p == 67, bOwn = p == 34 || p == 50 || p == 67;
  for (int n = 1; bPlayers && n <= m_pPlayerTeam->nCount; ++n)
    if (m_pPlayerTeam->Man[n - 1].nState != 2 && CanReachPlayer(p, n)) return 1;
  for (int n = 1; bOwn && n <= m_pEnemyTeam->nCount; ++n)
    if (n != m_nActor && m_pEnemyTeam->Man[n - 1].nState != 2 && CanReachEnemy(p, n)) return 1;
  return 0;
}

// Ends the turn without an action. State 0 keeps ProcessAI from picking the enemy again at once;
// an enemy without HP keeps its state.
void CombatAIControl::LoseTurn() {
  FightManStruct* m = Actor();
  if (!m) return;
  m->nGauge = 0;
  if (m->pRoleData && m->pRoleData->nHP > 0) m->nState = 0;
}

// nClass 0 allows every class, and a nonzero nMember fixes the target to that enemy. Early plain
// returns leave the enemy ready, while LoseTurn spends the turn.
void CombatAIControl::ChooseAction(int nClass, int nMember) {
  FightManStruct* m = Actor();
  if (!m || !m->pRoleData || !g_pFightAreaDataClass) return;
  const RoleDataStruct& r = *m->pRoleData;
  const int nAttackID = r.nFighterHeader[1];
  const int nPercent = HpPercent(m, 0);
  int nCount = 0;
  const MetierRecordStruct* pList = g_pFightAreaDataClass->GetKindMetiers(nAttackID, &nCount);
  if (!pList || nCount <= 0) return;
  if (nCount > kAIMaxRecords) ExitGameReport(kAISource, __LINE__, "MetierCount too much", 0);
  const CombatFieldStatus* f59 = m_pCombat->GetFieldStatus(59);
  // While status 28 or field status 59 is active, only records with nRestricted 1 pass. The same
  // field also serves as the class number compared with nClass.
  const bool bRestricted = (g_pProcessManData && g_pProcessManData->HasStatus(m->pRoleData, 28)) || (f59 && f59->bActive);
  auto equipped = [&](int nItem) {
    for (const ItemStackStruct& s : r.Equipment)
      if (s.nItemId == nItem) return true;
    return false;
  };
  int nEligible = 0;
  std::vector<const MetierRecordStruct*> usable;
  for (int i = 0; i < nCount; ++i) {
    const MetierRecordStruct& e = pList[i];
    if (bRestricted && e.nRestricted != 1) continue;
    if (nClass != 0 && e.nRestricted != nClass) continue;
    if (e.nMinLevel > r.nLevel) continue;
    // A limit of 30 admits the record at 30 percent HP or less; 0 means no limit.
    if (e.nHpLimit != 0 && e.nHpLimit < nPercent) continue;
    if (e.nEquipCondition != 0 && !equipped(e.nEquipCondition)) continue;
    ++nEligible;
    if (AISingleTarget(e.nTargetPattern) && !HasCandidate(&e)) continue;  // eligible, but unusable
    usable.push_back(&e);
  }
  const MetierRecordStruct* pChosen = nullptr;
  if (nEligible > 0) {
    // The draw runs over the eligible records, not just the usable ones. With 4 eligible and 3
    // usable, k = 3 picks nothing and the turn is lost.
    const int k = GetRandom(nEligible);
    if (k < static_cast<int>(usable.size())) pChosen = usable[k];
  } else {
    // With no record eligible the draw covers the whole list and ignores the filters above.
    pChosen = &pList[GetRandom(nCount)];
  }
  if (!pChosen) return LoseTurn();
  m_pAttackData = pChosen;
  m_nAttackID = nAttackID;
  if (nMember == 0) {
    if (!ChooseTarget(pChosen)) return LoseTurn();
  } else {
    // A member out of reach ends the attempt but leaves gauge and state alone, so the enemy thinks
    // again.
    if (!CanReachEnemy(pChosen->nTargetPattern, nMember)) return;
    m_nTarget = nMember;
    m_nTargetSlot = m_pEnemyTeam->nPosition[nMember - 1];
    m_nTargetSide = 1;
  }
  // A negative word names a martial art: -12 queues art 12 at level 1. Zero or more queues the
  // record as an ordinary attack.
  const int w15 = pChosen->nWords11[15 - 11];
  if (w15 >= 0) return QueueAction();
  const int nArt = -w15;
  MartialArtLevelStruct* pArt =
      nArt >= 1 && nArt <= 300 && g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtData(nArt, 1) : nullptr;
  if (!pArt || !m_pMartialArtControl) return;
  auto pRecord = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(pRecord.get());
  pRecord->Kind = kCombatKindMartialArt;
  SetActor(pRecord.get());
  pRecord->TargetSide = m_nTargetSide;
  // An art is queued with just the chosen target; the area of the pattern is not expanded here.
  pRecord->TargetCount = 1;
  pRecord->TargetMan[0] = m_nTargetSlot;
  pRecord->TargetIndex[0] = m_nTarget;
  pRecord->ActionID = nArt;
  pRecord->pMartialArt = pArt;
  PushAction(pRecord.get());
}

int CombatAIControl::ChooseTarget(const MetierRecordStruct* pRecord) {
  const int p = pRecord->nTargetPattern;
  const FightManStruct* a = Actor();
  // Tested before the pattern, so with status 16 even the self pattern 0 draws from both teams,
  // the actor excluded.
  if (a && m_pFightDataProcess->EntryHasStatus(a, 16)) return CollectTargets(1, 1, p);
  if (p == 0) {
    m_nTarget = m_nActor, m_nTargetSlot = m_nActorSlot, m_nTargetSide = 1;
    return 1;
  }
  if ((p >= 1 && p <= 14) || (p >= 17 && p <= 26) || p == 33) return CollectTargets(1, 0, p);
  if ((p >= 34 && p <= 41) || (p >= 50 && p <= 55) || p == 66) return CollectTargets(0, 1, p);
  if (p == 67) return CollectTargets(1, 1, p);
  return 0;
}

// Draws one target from all that pass and stores it in the target members. Returns 0 when nobody
// passes, which costs the caller's turn.
int CombatAIControl::CollectTargets(int bPlayers, int bOwn, int nPattern) {
  if (m_pPlayerTeam->nCount + m_pEnemyTeam->nCount > 128) return 0;
  struct Candidate {
    int nIndex, nSlot, nSide;
  };
  std::vector<Candidate> list;
  for (int n = 1; bPlayers && n <= m_pPlayerTeam->nCount; ++n)
    if (m_pPlayerTeam->Man[n - 1].nState != 2 && CanReachPlayer(nPattern, n))
      list.push_back({n, m_pPlayerTeam->nPosition[n - 1], 0});
  for (int n = 1; bOwn && n <= m_pEnemyTeam->nCount; ++n)
    if (n != m_nActor && m_pEnemyTeam->Man[n - 1].nState != 2 && CanReachEnemy(nPattern, n))
      list.push_back({n, m_pEnemyTeam->nPosition[n - 1], 1});
  if (!bPlayers && !bOwn) {
    m_nTarget = m_nActor, m_nTargetSlot = m_nActorSlot, m_nTargetSide = 1;
    return 1;
  }
  if (list.empty()) return 0;
  const Candidate& c = list[GetRandom(static_cast<int>(list.size()))];
  m_nTarget = c.nIndex, m_nTargetSlot = c.nSlot, m_nTargetSide = c.nSide;
  return c.nIndex >= 1;
}

// Appends at AttackCount, so the record must have been cleared first.
void CombatAIControl::SetActor(CombatProgressData* pRecord) {
  pRecord->AttackSide = 1;
  pRecord->AttackMan[pRecord->AttackCount] = m_nActorSlot;
  pRecord->AttackIndex[pRecord->AttackCount] = m_nActor;
  ++pRecord->AttackCount;
}

// Collects standing members around the slot, lane by lane. The chosen slot need not come first: 3
// lanes by 1 row on player slot 5 gives 4, 5, 6.
void CombatAIControl::AddAreaTargets(CombatProgressData* pRecord, int nSlot, int nLanes, int nRows) {
  const int nGrid = pRecord->TargetSide == 0 ? 0 : 1;
  const int S = nGrid == 0 ? 3 : 5;
  const int a = (nSlot - 1) % S, b = (nSlot - 1) / S;
  // Lanes are centred on the target, and an even count puts the extra one on the higher side: 2
  // lanes on player slot 5 cover 5 and 6.
  const int a0 = a - (nLanes - 1) / 2, a1 = a + nLanes / 2;
  // A single lane runs backward from the target instead of being centred: 1 lane by 3 rows on
  // player slot 2 covers 2, 5 and 8.
  const int b0 = nLanes == 1 ? b : b - (nRows - 1) / 2;
  const int b1 = nLanes == 1 ? b + nRows - 1 : b + nRows / 2;
  for (int x = a0; x <= a1; ++x) {
    // Cells beyond the grid's edge are dropped, so an area never wraps into a neighbouring row.
    if (x < 0 || x >= S) continue;
    for (int y = b0; y <= b1; ++y) {
      if (y < 0 || y >= S) continue;
      const int s = x + y * S + 1;
      const int n = FindMemberAtSlot(nGrid, s);
      if (!n || pRecord->TargetCount >= kCombatMaxMembers) continue;
      pRecord->TargetMan[pRecord->TargetCount] = s;
      pRecord->TargetIndex[pRecord->TargetCount] = n;
      ++pRecord->TargetCount;
    }
  }
}

void CombatAIControl::SetTargets(CombatProgressData* pRecord, int p) {
  // Set before the area step, because AddAreaTargets picks the grid from TargetSide.
  pRecord->TargetSide = m_nTargetSide;
  if (p == 0 || p == 1 || p == 17 || p == 34 || p == 50) {
    pRecord->TargetCount = 1;
    pRecord->TargetMan[0] = m_nTargetSlot;
    pRecord->TargetIndex[0] = m_nTarget;
    return;
  }
  // Whole-team patterns take everyone not in state 2, and 66 includes the actor itself.
  if (p == 33 || p == 66) {
    const int nSide = p == 33 ? 0 : 1;
    const int nCount = nSide == 0 ? m_pPlayerTeam->nCount : m_pEnemyTeam->nCount;
    for (int n = 1; n <= nCount && pRecord->TargetCount < kCombatMaxMembers; ++n) {
      const FightManStruct& m = nSide == 0 ? m_pPlayerTeam->Man[n - 1] : m_pEnemyTeam->Man[n - 1];
      if (m.nState == 2) continue;
      pRecord->TargetMan[pRecord->TargetCount] = nSide == 0 ? m_pPlayerTeam->nPosition[n - 1] : m_pEnemyTeam->nPosition[n - 1];
      pRecord->TargetIndex[pRecord->TargetCount] = n;
      ++pRecord->TargetCount;
    }
    return;
  }
  const AIArea area = AIAreaOf(p);
  if (area.nLanes) AddAreaTargets(pRecord, m_nTargetSlot, area.nLanes, area.nRows);
}

// Empties the gauge and leaves state 1, so ProcessAI passes over the actor while its action is
// queued.
void CombatAIControl::StartActors(CombatProgressData* pRecord) {
  for (int i = 0; i < pRecord->AttackCount && i < kCombatMaxMembers; ++i) {
    const int n = pRecord->AttackIndex[i];
    if (n < 1 || n > m_pEnemyTeam->nCount) continue;
    FightManStruct& m = m_pEnemyTeam->Man[n - 1];
    m.nGauge = 0;
    // An enemy action costs no MP.
    if (m.pRoleData && m.pRoleData->nMP < 0) m.pRoleData->nMP = 0;
    m.nDelayed = 1;
    m.nState = 0;
  }
}

// The actor is charged only once the queue took the record: a full queue leaves it ready.
void CombatAIControl::PushAction(CombatProgressData* pRecord) {
  if (m_pMartialArtControl && m_pMartialArtControl->PushProgressData(pRecord)) StartActors(pRecord);
}

// Needs m_pAttackData, m_nAttackID and the target members, which ChooseAction has filled by then.
void CombatAIControl::QueueAction() {
  if (!m_pMartialArtControl) return;
  auto pRecord = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(pRecord.get());
  SetActor(pRecord.get());
  SetTargets(pRecord.get(), m_pAttackData->nTargetPattern);
  pRecord->Kind = kCombatKindAttack;
  pRecord->ItemID = 0;
  pRecord->ActionID = m_nAttackID;
  pRecord->pAttackData = m_pAttackData;
  pRecord->pMartialArt = nullptr;
  pRecord->TargetDownAllowed = 0;
  PushAction(pRecord.get());
}
