// FightDataProcess: the battle's status bookkeeping of combatants named by side and entry
// number (side 0 players, 1 enemies, 2 the third team; entries 1-based). It applies statuses
// with their notice and speed refresh, keeps each entry's two lists of statuses to take back,
// answers status tests that also see the battle-wide statuses, clears statuses at the end of
// the battle, and holds the chance clamp and the difficulty scaling of damage to players. The
// battle object makes one per battle; the record work is ProcessManData's.
#pragma once

#include "game/battle/fight_man_data.h"
#include "game/battle/process_man_data.h"

class CombatClass;

class FightDataProcess {
 public:
  explicit FightDataProcess(CombatClass* pCombat);
  ~FightDataProcess() = default;
  void Init();

  // Every entry operation answers 0 / does nothing for an entry number out of range.
  int ApplyStatus(int n, int nSide, const StatusRequestStruct* pRequest, int nSource);
  int ApplyEntryStatus(FightManStruct* pEntry, const StatusRequestStruct* pRequest, int nSource);
  int ApplyRoleStatus(RoleDataStruct* pRole, const StatusRequestStruct* pRequest, int nSource);
  void AddScriptStatus(int n, int nSide, int id);
  int RemoveScriptStatus(int n, int nSide, int id);
  void AddFieldStatus(int n, int nSide, int id);
  int RemoveFieldStatus(int n, int nSide, int id);
  void ClearStatus(int n, int nSide, int id);
  void ClearEntryStatus(FightManStruct* pEntry, int id);
  int HasStatus(int n, int nSide, int id);
  int EntryHasStatus(const FightManStruct* pEntry, int id);
  void ClearListedStatus(int n, int nSide);
  void ClearEntryListedStatus(FightManStruct* pEntry);
  void ClearEntryOtherStatuses(FightManStruct* pEntry);
  void ClearEntryAllStatus(FightManStruct* pEntry);
  void EndBattleStatuses();
  void ClearUnkeptStatus(RoleDataStruct* pRole);
  // p = min(p, 100), then at least default data 32.
  void ClampChance(int nSide, int* pnChance);
  // HP lost by a player (side 0, v < 0) times default data 412/413/414 (difficulty 0/1/2) / 100.
  void ScaleDamage(int nSide, int* pnValue);

  // The entry n of a side, or null.
  FightManStruct* GetEntry(int n, int nSide);

 private:
  int FieldStatusActive(int id) const;
  void NoteSource(FightManStruct* pEntry, int nStatus, int nSource);

  CombatClass* m_pCombat;
  PlayerTeamStruct* m_pPlayerTeam = nullptr;
  EnemyTeamStruct* m_pEnemyTeam = nullptr;
  ExtraManStruct* m_pExtraTeam = nullptr;
  FightManDataClass* m_pFightManData = nullptr;
};
