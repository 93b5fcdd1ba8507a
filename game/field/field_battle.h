// The field's way to its battle: FieldBattleLink is the battle object and the battle roster
// as the field uses them (the battle layer sits above the field and fills the factory
// g_pfnMakeFieldBattle at start-up). PeopleClass makes one with itself and runs game modes
// 30 (start), 31 (frames, one per 16 ms) and 32 (end) through it (field_battle.cpp).
#pragma once

#include "platform/win32/win_types.h"

class MenuKestrel3D;
class PeopleClass;
class RoleManGroupClass;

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
  // The battle object.
  virtual void InitCombatData() = 0;
  virtual void ReleaseCombat() = 0;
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

// Sets the lead role's encounter test and a map enemy's touch (the game data's movement links)
// to the field's CheckEncounter and TouchEnemy.
void InstallFieldBattleLinks();
