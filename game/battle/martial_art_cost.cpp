#include "game/battle/martial_art_cost.h"

#include "game/battle/combat_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"

int GetMartialArtUseMP(const RoleManClass* pRole, const MartialArtLevelStruct* pArt) {
  if (!pRole || !pArt) return 0;
  const RoleDataStruct& r = *pRole->GetRoleData();
  int nCost = pArt->nMPCost;
  if (pArt->nKind == 69) {
    nCost = r.nMaxMP * pArt->nKindParam[0] / 100;
  } else if (pArt->nKind == 72) {
    const int nOther = pArt->nKindParam[0];
    if (nOther >= 1 && nOther <= kRoleMartialArtCount && r.MartialArts[nOther - 1].nLearned && g_pMartialArtTableClass) {
      const MartialArtLevelStruct* pOther = g_pMartialArtTableClass->GetMartialArtData(nOther, r.MartialArts[nOther - 1].nLevel);
      const int p = pOther ? pOther->nBattleValue : 0;
      if (p != 0) nCost = nCost * p / 100;
    }
  }
  int a = 0, b = 0, c = 0, q = 0;
  if (pRole->GetAbilityData110(&a, &b, &c, &q) && q != 0 &&
      (pArt->nMartialArtId == a || pArt->nMartialArtId == b || pArt->nMartialArtId == c))
    nCost = nCost * q / 100;
  int s = 0, p = 0;
  if (pRole->GetAbilityData119(&s, &p) && p != 100 && g_pCombat && g_pCombat->GetPlayerTeam() &&
      g_pCombat->IsStatusOnSide(s, 0))
    nCost = nCost * p / 100;
  pRole->ScaleByItemEffect30(&nCost);
  return nCost < 1 ? 1 : nCost;
}
