// FightAreaDataClass (one object g_pFightAreaDataClass, made by the shell at start-up): the
// formation, enemy area, battle talk and enemy default tables (formats in fight_area_tables.h),
// loaded whole for the run. The roster, the enemy schedule, the party's formation code, the
// status effects and the battle screens read them through the range-checked lookups below.
#pragma once

#include "game/battle/fight_area_tables.h"
#include "platform/win32/win_types.h"

struct EnemyTeamStruct;

// Loads the four tables at creation through LoadDataTable: a missing formation table ends the
// program with "Init ArrayData error", a missing enemy default table with
// "InitEnemyDefaultData", a missing area or talk table with "%s file open failed"; a wrong ID
// text, or counts and index pairs that do not fit the file, with "%s file format error" and
// the file name. Lookups answer null outside their tables. The tables are read-only. Main
// thread only.
class FightAreaDataClass {
 public:
  FightAreaDataClass();
  ~FightAreaDataClass();
  FightAreaDataClass(const FightAreaDataClass&) = delete;
  FightAreaDataClass& operator=(const FightAreaDataClass&) = delete;

  // The loaders free a table already loaded first; a null path takes the design value. The
  // field's reload of the data tables releases the three groups and loads the four again.
  void LoadArrayData();
  void LoadEnemyAreaData(const char* pszPath = nullptr);
  void LoadCombatTalkData(const char* pszPath = nullptr);
  void InitEnemyDefaultData();
  // Frees the enemy area table and the formation table.
  void ReleaseEnemyAreaData();
  void ReleaseCombatTalkData();
  void ReleaseEnemyDefaultData();

  // Record first + (variant - 1) of the formation id, the variant clamped to the id's
  // records; null for an id outside 1..count or an id without records.
  const ArrayRecordStruct* GetArrayRecord(int nArrayId, int nVariant) const;
  // 1 and the map's default scene when the map has enemy areas, else 0.
  int GetMapBattleScene(int nMap, int* pnScene) const;
  const MapAreaRecordStruct* GetMapRecord(int nMap) const;
  // 1-based over the whole table.
  const AreaRecordStruct* GetAreaRecord(int n) const;
  const CombatTalkRecordStruct* GetCombatTalkRecord(int n) const;
  // 1-based over the whole table.
  const CombatTalkLineStruct* GetCombatTalkLine(int n) const;
  const KindRecordStruct* GetKindRecord(int n) const;
  // The first basic attack of kind n and their count, or null.
  const MetierRecordStruct* GetKindMetiers(int n, int* pnCount) const;
  const EnemyFightRecordStruct* GetEnemyFightRecord(int n) const;

  int GetArrayIdCount() const { return m_Array.nIds; }
  int GetCombatTalkCount() const { return m_Talk.nTalks; }
  int GetMapCount() const { return m_Area.nMaps; }
  int GetAreaCount() const { return m_Area.nAreas; }

  // Fills enemy entry k (0-based) of the team from the battle record of its identity block's
  // man id: name, kind, level, HP, MP, attributes, category, spoils, granted skills, the held
  // item's bonuses on the current values and the difficulty. 0 when the record is missing.
  int SetEnemyFightData(EnemyTeamStruct* pTeam, int k) const;

 private:
  BYTE* m_pArrayFile = nullptr;
  ArrayTableView m_Array;
  BYTE* m_pAreaFile = nullptr;
  AreaTableView m_Area;
  BYTE* m_pTalkFile = nullptr;
  CombatTalkTableView m_Talk;
  BYTE* m_pKindleFile = nullptr;
  KindleTableView m_Kindle;
};

extern FightAreaDataClass* g_pFightAreaDataClass;

// The difficulty's change of the five attributes in percent (power, inner force, strength,
// defence, speed): 0 lowers power and inner force by 13, 1 raises all by 30, 2 by 50.
const int* DifficultyAttributePercent(int nDifficulty);
