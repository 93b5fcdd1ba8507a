// CombatDataProcessClass: the battle's rule calculator for one actor and one target at a time
// (hit chances, HP and MP values, status rolls, martial-art special effects, items, theft and
// equipment effects after a hit), with its action context. The battle object makes one per
// battle; the grading of actions and the enemy AI load a context, ask and move on.
#pragma once

#include <cstdint>

#include "game/battle/fight_man_data.h"
#include "game/battle/process_man_data.h"

class CombatClass;
class CombatControlClass;
class CMartialArtControl;
class CombatCharacterControl;
class FightDataProcess;
class RoleManClass;
struct CombatInfoStruct;
struct MartialArtLevelStruct;
struct MetierRecordStruct;
struct ItemDataStruct;
struct AbilityLevelStruct;
struct RoleDataStruct;

using AttackRecord = MetierRecordStruct;
using StatusGrant = StatusRequestStruct;

// The ability kinds of the rules that the skill tables leave unnamed, in one place.
struct BattleAbilityKinds {
  static constexpr int kGuard = 78;            // word 5 status, 6 chance, 7 value (the pet's)
  static constexpr int kHealBoost = 80;        // word 6 percent
  static constexpr int kStatusBoost = 102;     // word 6 added to a martial art's status chance
  static constexpr int kStatusPass = 103;      // word 6 percent a harmful status needs to pass
  static constexpr int kThrow = 113;           // word 6 added to the thrown-item bonus
  static constexpr int kStatusExtension = 118; // word 5 status, 6 value bonus, 7 parameter bonus
  static constexpr int kResistance = 120;      // word 6 the pet's second-roll chance
  static constexpr int kConditionalHeal = 121; // word 5 status, 6 percent
  static constexpr int kReaction = 122;        // word 5 status, 6 chance
  static constexpr int kSteal = 22;            // the steal skill is the ability's level
};

// The context of one question (cleared at construction and at every load).
struct CombatActionContext {
  int bValid;
  FightManStruct* pActor;
  FightManStruct* pTarget;
  RoleManClass* pActorRole;
  RoleManClass* pTargetRole;
  int nActorIndex;
  int nTargetIndex;
  int nReaction;  // bits 1, 2, 4
  int bItemTaken;
  int nStealResult;
  int nStolenItem;
  int nActorSide;
  int nTargetSide;
  const AttackRecord* pAttack;
  int nActionKind;  // 5 fixed HP loss, 7 fixed HP gain
  MartialArtLevelStruct* pMartialArt;
  int nSpecialKind;
  const ItemDataStruct* pItem;
  int nItemHp;
  int nItemMp;
  int nItemResult;  // 0 HP, 1 MP, 2 both, 3 no number
  int nActionID;
};

// Percent rules: integer x * p / 100, and trunc(p * 0.01f * x) with the product formed in
// double (so 50 percent of -100 gives -49).
int BattleIntPercent(int x, int p);
int BattleFloatPercent(int x, int p);

class CombatDataProcessClass {
 public:
  explicit CombatDataProcessClass(CombatClass* pCombat);

  // ---- Context ----
  void SetBaseData(int nActorSide, int nActorIndex, int nTargetSide, int nTargetIndex);
  void SetAttackData(const AttackRecord* pAttack, int nActorSide, int nActorIndex, int nTargetSide, int nTargetIndex);
  void SetMartialArtData(MartialArtLevelStruct* pArt, int nActorSide, int nActorIndex, int nTargetSide,
                         int nTargetIndex);
  void SetItemData(int nItemId, int nActorSide, int nActorIndex, int nTargetSide, int nTargetIndex);
  void SetSpecialKind();
  void SetActionKind(int nKind) { m_Context.nActionKind = nKind; }
  CombatActionContext& Context() { return m_Context; }
  // The flag word: bits ORed in by the battle's other parts (4 and 2: a guard could not take a hit).
  void SetFlags(int nBits) { m_nFlags |= nBits; }
  int GetFlags() const { return m_nFlags; }
  // End of a performance, told for every actor (bActor 1) and every target (0): the status pass
  // of that role (poison and regeneration act on an actor).
  void EndEntryPerformance(FightManStruct* pEntry, int bActor);
  // After an actor's action: each action-counted status of the entry loses one from its count.
  void AfterAction(FightManStruct* pEntry);

  // ---- Status and pet queries ----
  int HasStatus(const FightManStruct* pMan, int id) const;
  int StatusValue(const FightManStruct* pMan, int id) const;  // the role's entry value, 0 without one
  int SideHasStatus(int nSide, int id) const;
  RoleManClass* GetFightingPet() const;
  int GetPetSkill(int k, int* pnValue) const;
  int GetPetDamageShare(int nValue) const;
  int RollPetChance() const;
  int GetPetGuard(int* pnValue) const;
  int GetPetResist(int* pnValue) const;
  int GetPetAbsorb(int nDamage, int* pnValue) const;

  // ---- Hit chance and damage ----
  int GetAccuracy() const;
  int GetHitRate() const;
  int GetMartialArtHitRate() const;
  int GetBaseDamage(int nPhysical, int nInner) const;
  int GetAttackDamage();
  int GetMartialArtDamage();
  int ApplyStatusModifiers(int v) const;
  int ApplyElementResistance(int v) const;
  int GetMartialArtHpDrain(int v, int* pnDrain) const;
  int GetMartialArtMpLoss(int* pnLoss) const;

  // ---- Statuses ----
  int GetStatusRate() const;
  int GetSecondStatusRate() const;
  void TryInflictStatus();
  void InflictAttackStatus();
  int GetMartialArtStatusRate() const;
  void TryMartialArtStatus();
  void ApplyMartialArtEffect();
  void GiveEquipmentStatuses();
  void DrawReactions();
  int IsAttackHarmful() const;
  int IsMartialArtHarmful() const;
  static int IsStatusHarmful(int id);  // harmful, or missing from the status table
  void SetUpFieldStatus(int s, int nValue, int nParam, int bCode2);

  // ---- Martial-art special effects ----
  int GetSpecialValue();
  int GetMartialArtBase() const;
  int GetHealBase() const;
  static int GetWager() { return s_nWager; }
  static void ResetWager() { s_nWager = 0; }

  // ---- Items, theft, equipment ----
  int GetItemHitRate() const;
  int IsItemOffensive() const;
  void ApplyItem();
  int GetItemHp() const;
  int GetItemMp() const;
  int GetItemResultType() const { return m_Context.nItemResult; }
  int StealItem();
  void TakeItem();
  void GiveStartStatuses(RoleDataStruct* pRole, int nIndex, int bPlayer);
  void CountDownBonus(FightManStruct* pMan);
  void CountDownItemBonus(FightManStruct* pMan) { CountDownBonus(pMan); }
  void EndBonus(FightManStruct* pMan);
  void EndAllBonuses();
  int GetMpBurn(int nDamage, int* pnBurn) const;
  int CutDamage(int nDamage) const;
  int SlayBonus(int nDamage) const;
  int DrainFromDamage(int nDamage, int* pnHp, int* pnMp) const;
  int PetElementCut(int nDamage) const;

  FightManStruct* GetMember(int nSide, int n) const;

 private:
  void Grant(FightManStruct* pMan, const StatusGrant& g, int nSource);
  void ShowNumber(const FightManStruct* pMan, int nValue, int nKind) const;
  int HealScale(int h, int bConditionalSide) const;
  int EffectKind17Scale() const;
  int TargetResistance() const;
  int ActionElement() const;
  void ChangeBonus(int nSign);
  void LogMessage(int nKind, int nID);

  CombatClass* m_pCombat;
  FightManDataClass* m_pFightManData;
  CMartialArtControl* m_pMartialArtControl;
  FightDataProcess* m_pFightDataProcess;
  CombatInfoStruct* m_pCombatInfo;
  CombatCharacterControl* m_pCharacterControl;
  PlayerTeamStruct* m_pPlayerTeam;
  EnemyTeamStruct* m_pEnemyTeam;
  ExtraManStruct* m_pExtraTeam;
  CombatActionContext m_Context;
  int m_nFlags = 0;

  static int s_nWager;
};
