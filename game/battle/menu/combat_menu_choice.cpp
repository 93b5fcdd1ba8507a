// The battle menu's attack and martial-art choice: the basic attack with its equipment and
// forced pattern overrides, a martial art with its cost check and pattern overrides, and the
// usability answers for the command panel and the list.
#include "base/core/error_log.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/martial_art_cost.h"
#include "game/battle/menu/combat_menu.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/data/role_man.h"

namespace {

// Patterns that need a target choice, that need none, and that an override may replace.
bool CombatIsChoicePattern(int p) {
  // Numbers such as 15, 16, 27 to 32 and 42 to 49 fall in neither this set nor the immediate one,
  // so a pattern like 42 opens no target page and starts no action; SetAttackAction logs it.
  return (p >= 1 && p <= 14) || (p >= 17 && p <= 26) || (p >= 34 && p <= 41) || (p >= 50 && p <= 55);
}
bool CombatIsImmediatePattern(int p) { return p == 0 || p == 33 || p == 66 || p == 67; }
// Decides what a forced pattern may replace. Pattern 33 is the one immediate pattern in it; 0, 66,
// 67, 34 to 41 and 50 to 55 are left as they are.
bool CombatIsEnemyPattern(int p) { return (p >= 1 && p <= 14) || (p >= 17 && p <= 26) || p == 33; }

}  // namespace

void CCombatMenu::ChooseAttack() {
  if (m_NowRole < 1 || m_NowRole > 15) return;
  // SetRoleCommandState disables Attack whenever nMenuWord is set, so with the word at 1 the flag
  // must be ignored here, or auto battle's own ChooseAttack would return at once.
  const int bAuto = m_pCombatInfo && m_pCombatInfo->nMenuWord == 1;
  if (!bAuto && m_RoleCommand[m_NowRole - 1].nDisabled[kCmdAttack] == 1) return;
  FightManStruct* e = NowEntry();
  if (!e || !e->pRoleData || !m_pCombat) return;
  const int nMetier = e->pRoleData->nFighterHeader[1];
  const MetierRecordStruct* pRecord = m_pCombat->SelectKindMartialArt(nMetier, 0, e);
  if (!pRecord) {
    WriteErrorLog("Metier Data Error");
    return;
  }
  SetAttackAction(nMetier, pRecord);
}

int CCombatMenu::GetAttackPattern() const { return m_ActionParam ? m_ActionParam->nTargetPattern : 0; }

void CCombatMenu::SetAttackAction(int nMetier, const MetierRecordStruct* pRecord) {
  ClearAction();
  m_ActionDelay = 0;
  m_ActionParam = pRecord;
  m_ActionKind = 0;
  m_ActionID = nMetier;
  // GetAttackPattern reads m_ActionParam, so the record has to be stored before this call.
  m_TargetPattern = GetAttackPattern();
  // The equipment goes first and the forced pattern second. Each value the equipment can set (17,
  // 7, 6, 5, 33) counts as an enemy pattern, so a forced pattern still replaces it: base 1 becomes
  // 7 by equipment, then ForcedPattern.
  ApplyWeaponPattern(&m_TargetPattern);
  RoleManClass* pMan = m_pFightManData ? m_pFightManData->GetPlayerMan(m_NowRole) : nullptr;
  const RoleDataStruct* d = pMan ? pMan->GetRoleData() : nullptr;
  if (d && d->ForcedPatternOn && CombatIsEnemyPattern(m_TargetPattern)) m_TargetPattern = d->ForcedPattern;
  if (CombatIsImmediatePattern(m_TargetPattern)) {
    SetProgressData(0, 0);
  } else if (CombatIsChoicePattern(m_TargetPattern)) {
    m_bReturnPage = 1;
    m_ReturnPage = GetPage();
    SelectMenuMode = 15;
    SetPage(kPageTargetStart);
  } else {
    WriteErrorLog("Wrong Combat Target!");
  }
}

void CCombatMenu::ApplyWeaponPattern(int* pnPattern) {
  RoleManClass* pMan = m_pFightManData ? m_pFightManData->GetPlayerMan(m_NowRole) : nullptr;
  int v = 0;
  // A failed roll, or a value outside 1 to 5, leaves the caller's pattern unchanged.
  if (!pnPattern || !pMan || !pMan->RollItemEffectWord8(64, &v)) return;
  switch (v) {
    case 1: *pnPattern = 17; break;  // one enemy anywhere
    case 2: *pnPattern = 7; break;   // a 2 x 2 block
    case 3: *pnPattern = 6; break;   // a 1 x 2 block
    case 4: *pnPattern = 5; break;   // a 5 x 1 block
    case 5: *pnPattern = 33; break;  // every enemy
    default: break;
  }
}

void CCombatMenu::OpenMartialPage() {
  if (m_NowRole < 1 || m_NowRole > 15 || m_RoleCommand[m_NowRole - 1].nDisabled[kCmdMartial] == 1) return;
  // A status taken since the role was selected may have emptied its list: an empty list is not offered.
  MakeMartialArtList();
  if (NowData.MartialArt.Count == 0) return;
  SetPage(kPageMartialOpen);
  // Drops an old confirmation; with Confirmed still set, CheckMartialArtPage would report a choice
  // before the player made one.
  m_MartialPage = {};
  ResetInput(1);
}

// Reached from the confirmed list, from RepeatLastCommand and from items that act as an art. The
// tests up to the cost check come before ClearAction, so a refusal here changes none of the action
// fields.
void CCombatMenu::ChooseMartialArt(int id, int nLevel) {
  MartialArtLevelStruct* ma = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtData(id, nLevel) : nullptr;
  if (!ma) return;
  if (m_NowSide != 0 && m_NowSide != 2) return;
  RoleManClass* pRole = NowMan();
  const FightManStruct* e = NowEntry();
  const int mp = e && e->pRoleData ? e->pRoleData->nMP : 0;
  // A cost equal to the MP left is accepted: 30 MP pay for a cost of 30 but not 31. Without role
  // data mp stays 0.
  if (!pRole || GetMartialArtUseMP(pRole, ma) > mp) return;
  ClearAction();
  m_ActionDelay = 0;
  m_pActionMartialArt = ma;
  m_ActionKind = 1;
  m_ActionID = id;
  // Needs m_pActionMartialArt set first. Call it once per choice, because it can restart field
  // status 46 and a second call could then give another pattern.
  m_TargetPattern = GetMartialArtPattern();
  if (const RoleDataStruct* d = pRole->GetRoleData()) {
    // While ForcedPatternOn is set the kind override is not looked at, even if the forced pattern
    // does not apply: an art of kind 20 with pattern 34 keeps 34.
    if (d->ForcedPatternOn) {
      if (CombatIsEnemyPattern(m_TargetPattern)) m_TargetPattern = d->ForcedPattern;
    } else if (d->KindPatternOn && (ma->nKind == 20 || ma->nKind == 63)) {
      m_TargetPattern = d->KindPattern;
    }
  }
  // RepeatLastCommand passes this id back. The level is not stored, since it is read from the role
  // again at that time.
  if (m_NowSide == 0 && m_NowRole > 0 && m_NowRole <= kFightTeamEntries && m_pPlayerTeam)
    m_pPlayerTeam->Man[m_NowRole - 1].nLastChoice = id;
  if (ma->nKind == 29) m_bActionSpecial = 1;
  if (CombatIsImmediatePattern(m_TargetPattern)) {
    SubmitAction();
  } else if (CombatIsChoicePattern(m_TargetPattern)) {
    m_bReturnPage = 1;
    // UpdateMartialArtPage has already hidden the list, so the way back leads to the opening page
    // and not to kPageMartial itself.
    m_ReturnPage = kPageMartialOpen;
    SelectMenuMode = 15;
    SetPage(kPageTargetStart);
  }
}

int CCombatMenu::HasUsableMartialArt(int n, int nSide) {
  if (!m_pFightManData || !g_pMartialArtTableClass) return 0;
  // Player numbers are passed from 1, third-team numbers from 0.
  RoleManClass* pRole = nSide == 0 ? m_pFightManData->GetPlayerMan(n) : m_pFightManData->GetExtraMan(n - 1);
  if (!pRole) return 0;
  const RoleDataStruct* d = nullptr;
  if (nSide == 0 && m_pPlayerTeam && n >= 1 && n <= kFightTeamEntries) d = m_pPlayerTeam->Man[n - 1].pRoleData;
  if (nSide == 2 && m_pExtraTeam && n >= 1 && n <= kFightExtraEntries) d = m_pExtraTeam[n - 1].Man.pRoleData;
  if (!d || d->nMartialArtSeal == 1 || (m_pCombat && m_pCombat->m_nMartialArtBan)) return 0;
  // d is set only after the team pointer and the range of n were tested, so this address needs no
  // further check.
  FightManStruct* e = nSide == 0 ? &m_pPlayerTeam->Man[n - 1] : &m_pExtraTeam[n - 1].Man;
  for (int id = 1; id <= kRoleMartialArtCount; ++id) {
    const SkillEntryStruct& s = d->MartialArts[id - 1];
    if (!s.nLearned) continue;
    MartialArtLevelStruct* ma = g_pMartialArtTableClass->GetMartialArtData(id, s.nLevel);
    // Only an art the list shows opens the command: the list never opens empty. Strictly below:
    // an art that takes the last MP does not open the Martial command.
    if (ma && ListsMartialArt(e, ma) && GetMartialArtUseMP(pRole, ma) < d->nMP) return 1;
  }
  return 0;
}

int CCombatMenu::IsMartialArtUsable(int n, int id, int nSide) {
  if (!m_pFightManData || !g_pMartialArtTableClass || id < 1 || id > kRoleMartialArtCount) return 0;
  int mp = 0, nLevel = 0;
  if (nSide == 0) {
    const RoleDataStruct* d = m_pPlayerTeam && n >= 1 && n <= kFightTeamEntries ? m_pPlayerTeam->Man[n - 1].pRoleData : nullptr;
    if (!d) return 0;
    mp = d->nMP, nLevel = d->MartialArts[id - 1].nLevel;
  } else if (nSide == 2) {
    const RoleDataStruct* d = m_pExtraTeam && n >= 1 && n <= kFightExtraEntries ? m_pExtraTeam[n - 1].Man.pRoleData : nullptr;
    if (d) mp = d->nMP, nLevel = d->MartialArts[id - 1].nLevel;
  } else {
    return 0;
  }
  MartialArtLevelStruct* ma = g_pMartialArtTableClass->GetMartialArtData(id, nLevel);
  if (!ma) return 0;
  RoleManClass* pRole = nSide == 0 ? m_pFightManData->GetPlayerMan(n) : m_pFightManData->GetExtraMan(n - 1);
  if (!pRole || mp < GetMartialArtUseMP(pRole, ma)) return 0;
  if (ma->nKind == 65) {
    const ArrayRecordStruct* f =
        g_pFightAreaDataClass ? g_pFightAreaDataClass->GetArrayRecord(ma->nKindParam[1], ma->nParam) : nullptr;
    // The last two decimal digits of nEffect are the number of able players needed: for 203 that
    // is 3, so with two able players the art is refused.
    if (!f || !m_pCombat || m_pCombat->GetAblePlayerCount() < f->nEffect % 100) return 0;
  }
  return 1;
}
