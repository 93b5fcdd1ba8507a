/*
 * Picks a base cost by the art's kind, then scales it in turn by the role's abilities and its
 * items. Each percentage is an integer division that drops the remainder, so reordering the steps
 * can change the result.
 */
#include "game/battle/martial_art_cost.h"

#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"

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
      // A missing record or a zero battle value leaves the cost unscaled; 40 with a value of 150
      // becomes 60.
      if (p != 0) nCost = nCost * p / 100;
    }
  }
  int a = 0, b = 0, c = 0, q = 0;
  if (pRole->GetAbilityData110(&a, &b, &c, &q) && q != 0 &&
      (pArt->nMartialArtId == a || pArt->nMartialArtId == b || pArt->nMartialArtId == c))
    nCost = nCost * q / 100;
  int s = 0, p = 0;
  // The party side's statuses are asked through the field, which owns the battle object.
  if (pRole->GetAbilityData119(&s, &p) && p != 100 && g_pPeople && g_pPeople->IsStatusOnSide(s))
    nCost = nCost * p / 100;
  pRole->ScaleByItemEffect30(&nCost);
  // Rounding can reach zero: 3 * 20 / 100 is 0, charged as 1.
  return nCost < 1 ? 1 : nCost;
}
