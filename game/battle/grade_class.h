// GradeClass: decides what one battle action does - its number of hits, which hits land and
// the HP and MP change of each - and writes the results and per-member totals into the
// action record. The 3D battle control owns one and calls ProcessGrade when an action's
// performance starts.
#pragma once

#include <cstdint>

#include "game/battle/combo_counter.h"
#include "game/battle/stage/combat_progress_data.h"

class CombatClass;
class CombatControlClass;
class CombatCharacter;
class CombatCharacterControl;
class CFloatingNum;
class CombatDataProcessClass;
class RoleManClass;
struct FightManStruct;
struct PlayerTeamStruct;
struct EnemyTeamStruct;

class GradeClass {
 public:
  explicit GradeClass(CombatControlClass* pControl);
  GradeClass(const GradeClass&) = delete;
  GradeClass& operator=(const GradeClass&) = delete;

  void ProcessGrade(CombatProgressData* r);

  // The steps, public for the other parts of the battle and for tests.
  void CountHits(CombatProgressData* r, int* pnCount);
  void PrepareTargetResults(CombatProgressData* r, int nCount);
  int AttackHitCheck(CombatProgressData* r, int nSide, int nIndex);
  int MartialHitCheck(CombatProgressData* r, int nSide, int nIndex);
  int ItemHitCheck(CombatProgressData* r, int nSide, int nIndex);
  void GradeAttack(CombatProgressData* r);
  void GradeMartialArt(CombatProgressData* r);
  void GradeItem(CombatProgressData* r);
  void GradeFixedDamage(CombatProgressData* r);
  void BuildActorResults(CombatProgressData* r);
  void UpdateActorStatusBonus(CombatProgressData* r);
  static void AddHpTotal(CombatProgressData* r, int nSide, int nIndex, int nChange);
  static void AddMpTotal(CombatProgressData* r, int nSide, int nIndex, int nChange);

  // Ability modifiers.
  int GetMartialDamageRate(CombatProgressData* r);
  void AddMartialBonus(CombatProgressData* r);
  void AddMartialHitBonus(CombatProgressData* r);
  int GetDefenceRate(CombatProgressData* r);
  int GetStatusDefenceRate(CombatProgressData* r);
  int GetCounterRate(CombatProgressData* r);

  // The hit display and the results (grade_hits.cpp). ProcessHitTargets shows the pending
  // hits (with bOneHit only the first of each result) over their characters, plays hurt
  // reactions, counts combos and lets guards and combo scaling change the hits; 1 when
  // something was shown. The totals change HP and MP once per action; a fallen enemy goes down
  // with its rewards, a revival art stands a fallen member up.
  int ProcessHitTargets(CombatProgressData* r, int bOneHit);
  void ApplyHpTotals(CombatProgressData* r);
  void ApplyMpTotals(CombatProgressData* r);
  static void ClampHpMp(FightManStruct* pMan);
  // After a player-team action, for each actor: ability, pet and equipment regeneration.
  void RegenAfterAction(CombatProgressData* r);
  void PetRegenAfterAction(CombatProgressData* r);
  void EquipRegenAfterAction(CombatProgressData* r);
  ComboCounter* GetComboCounter() { return &m_Combo; }

  // The percent that a pet skill 1 leaves of an attack's or an item's damage (100 without it).
  int GetPetDamagePercent(CombatProgressData* r);

 private:
  static constexpr int kListSize = 250;
  struct ValueList {
    int nValues[kListSize];
    int nCount;
    int bUsed;
  };
  void Fetch();
  void ClearWork();
  void Push(ValueList& l, int v);
  RoleManClass* PlayerRole(int nIndex) const;
  FightManStruct* Member(int nSide, int nIndex) const;
  int MemberHasStatus(const FightManStruct* m, int id) const;
  int MemberStatusValue(const FightManStruct* m, int id) const;
  int ScalePlayerTarget(CombatProgressData* r, int d);
  void ScaleEnemyTarget50(int* d);
  void AfterHostile(CombatProgressData* r, int* d);
  void FinishHit(CombatProgressData* r, GradeResult& t, GradeHit& h);
  void AppendExtraHits(CombatProgressData* r, GradeResult& t);
  void RobEnemy(FightManStruct* pEnemy);
  // The target team's formation modifier of a hit chance (member number n).
  int FormationHitRate(int nSide, int nIndex, int nChance) const;
  int ActorsArePlayers(const CombatProgressData* r) const { return r->AttackSide == 0; }
  void ShowHit(const CombatProgressData* r, GradeResult& t, GradeHit& h, CombatCharacter* c, const CVector3& pos);
  void ShowActorHit(const GradeHit& h, const CVector3& pos, int nStyle);
  void ShowMark(const CVector3& pos, int nStyle);
  int GuardLevel(const FightManStruct* m) const;
  int* ActionState(int nSide, int nIndex) const;
  void MarkStruck(FightManStruct* m) const;
  void FallEnemy(FightManStruct* m, int nIndex);
  // Adds a capped gain to the actor's HP and MP and shows each nonzero one over its character.
  void GiveRegen(int nIndex, int nHp, int nMp);

  CombatControlClass* m_pControl;
  CombatClass* m_pCombat = nullptr;
  PlayerTeamStruct* m_pPlayerTeam = nullptr;
  EnemyTeamStruct* m_pEnemyTeam = nullptr;
  CombatCharacterControl* m_pCharacterControl;
  CFloatingNum* m_pFloatingNum;
  CombatDataProcessClass* m_pData = nullptr;
  int m_nHitSum = 0;
  ValueList m_HpDrain{};
  ValueList m_MpDrain{};
  ValueList m_TurnedBack{};
  GradeHit m_ExtraHits[kCombatHitsPerResult]{};
  int m_nExtraHits = 0;
  // The working copy of the action's martial-art level record (26 words): the ability
  // bonuses change it, never the table.
  alignas(8) std::int32_t m_ArtWords[26]{};
  MartialArtLevelStruct* m_pArt = nullptr;
  ComboCounter m_Combo;
};
