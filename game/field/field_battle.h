// The field's way to its battle: FieldBattleLink is the battle object and the battle roster
// as the field uses them (the battle layer sits above the field and fills the factory
// g_pfnMakeFieldBattle at start-up). PeopleClass makes one with itself and runs game modes
// 30 (start), 31 (frames, one per 16 ms) and 32 (end) through it (field_battle.cpp).
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

class MenuKestrel3D;
class PeopleClass;
class RoleManGroupClass;
struct SaveFileDataStruct;
struct SaveReadCursor;

class FieldBattleLink {
 public:
  virtual ~FieldBattleLink() = default;
  // The roster (the enemy schedule).
  virtual void ClearRoster() = 0;
  virtual int SetEnemyData(RoleManGroupClass* pGroup, int nArea, int nInitiative) = 0;
  virtual void SetPlayerData(RoleManGroupClass* pGroup, int nInitiative) = 0;
  virtual void AfterBattle() = 0;
  virtual int GetAreaCount() = 0;
  virtual int PickEncounterArea(int nWalked, RoleManGroupClass* pGroup) = 0;
  virtual void SetAreaDefeated(int nArea) = 0;
  virtual void SetNowMap(int nMap) = 0;
  // Enemy area n (1-based) of the current map: the people slot of its map enemy (0 none; set:
  // the area's man is shown there) and its kind (1 map enemy, 2 off, 3 random encounter; 0 without an area table or out of range).
  virtual int GetAreaMan(int nArea) = 0;
  virtual void SetAreaMan(int nArea, int nSlot) = 0;
  virtual int GetAreaKind(int nArea) = 0;
  // The area pass's question for area n: 0 nothing, 1 make its map enemy, 2 show it again, 3
  // hide it; and the area's state word set (0 none, 1 hidden, 2 shown, 3 defeated).
  virtual int GetAppearAction(int) { return 0; }
  virtual void SetAreaState(int, int) {}
  virtual int GetAreaState(int) { return 0; }
  // Area n's record as the words its map enemy walks by (word 1 the man id); null outside.
  virtual const std::int32_t* GetAreaRecord(int) { return nullptr; }
  // The enemy schedule's save section: written (1, 0 on a short write) and read (1, 0 when
  // refused: nothing changed); the reader relinks the map enemies of the field it is given.
  virtual int SaveEnemySchedule(SaveFileDataStruct*) { return 0; }
  virtual int LoadEnemySchedule(SaveReadCursor*, PeopleClass*) { return 0; }
  // The battle object.
  virtual void InitCombatData() = 0;
  virtual void ReleaseCombat() = 0;
  // Called as a battle start begins, before its fader: work the start may do meanwhile.
  virtual void PrepareCombat() {}
  virtual void StartCombat(MenuKestrel3D* pMenu3D) = 0;
  virtual void PlayCombatMusic() = 0;
  virtual void ProcessCombat() = 0;
  virtual void ShowBothSides() = 0;
  virtual int IsExitSet() = 0;
  virtual void ExitCombat() = 0;
  virtual int MsgProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void SetDebugBattle(int b) = 0;
  virtual void SetNoCombatants(int b) = 0;
  virtual void ResetCombatMenuGUI(MenuKestrel3D* pMenu3D) = 0;
  // Side 0 (players) or 1 carries the status (the battle's own statuses included); 0 while
  // no battle is set up.
  virtual int IsStatusOnSide(int nStatus, int nSide) = 0;
};

// Made by the battle layer; null leaves the field without battles.
inline FieldBattleLink* (*g_pfnMakeFieldBattle)(PeopleClass* pPeople) = nullptr;
// The enemy schedule section's check (battle layer): 1 and the cursor past the section when it
// is whole, else 0 with the cursor unchanged. Null: only an empty section (a zero count) passes.
inline int (*g_pfnCheckEnemySchedule)(SaveReadCursor* pCursor) = nullptr;

// Sets the lead role's encounter test and a map enemy's touch (the game data's movement links)
// to the field's CheckEncounter and TouchEnemy.
void InstallFieldBattleLinks();
