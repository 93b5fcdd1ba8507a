// The effects on combat characters: CombatActionFxList, the effect of every action a
// character has played (by action id, at most eight live before the least used goes), locked
// to the action's frame; and CombatStatusFxList, the effects of statuses by status id, shown
// and hidden as the combatant's status records come and go. Every combat character owns one of
// each; the battle object keeps one status list of its own for the battle-wide statuses.
#pragma once

#include "engine/core/ks_id.h"

class CombatFx;
class CFightMan;
class CombatCharacter;
struct FightManStruct;

constexpr int kCombatActionFxMaximum = 8;
constexpr int kCombatStatusShown = 72;
// The highest action or status id an effect list holds.
constexpr int kCombatActionFxLimit = 65535;

class CombatActionFxList {
 public:
  explicit CombatActionFxList(KsID scene);
  ~CombatActionFxList();
  CombatActionFxList(const CombatActionFxList&) = delete;
  CombatActionFxList& operator=(const CombatActionFxList&) = delete;

  // Starts (creating on first use) the effect of action a from its record's effect slot s:
  // effect id s - 1, none below 1. With more than eight live, the least used other than the
  // previous action p's goes first.
  void StartActionFx(KsID character, int nAction, int nSlot, int nZMode, int nSpare, int nPrevious);
  CombatFx* GetActionFx(int nAction) const;
  // Index, or -1 for a negative id.
  int SetActionFx(int nAction, CombatFx* pFx);
  int DeleteActionFx(CombatFx* pFx);
  int DeleteActionFxAt(int nIndex);
  int CountLiveFx() const;
  // Lowest use count among the others, the lowest index of equals; -1 when none.
  int FindLeastUsedFx(int nExcluded) const;
  // Plays every effect and, with bStop, stops it at once.
  void ShowActionFx(int bStop);
  // Advances the playing effects to the model's frame; restarts them when the pose ended.
  void SyncActionFx(const CFightMan* pModel, float fStep);
  int GetCount() const { return m_nCount; }

 private:
  int m_nCount = 0;
  int m_nCapacity = 0;
  CombatFx** m_pFx = nullptr;
  KsID m_Scene = 0;
  int m_nMaximum = kCombatActionFxMaximum;
};

class CombatStatusFxList {
 public:
  // pExtra and pOwner are null for the battle's own list.
  CombatStatusFxList(KsID scene, FightManStruct* pExtra, CombatCharacter* pOwner);
  ~CombatStatusFxList();
  CombatStatusFxList(const CombatStatusFxList&) = delete;
  CombatStatusFxList& operator=(const CombatStatusFxList&) = delete;

  CombatFx* GetFx(int nStatus) const;
  int SetStatusFx(int nStatus, CombatFx* pFx);
  void DeleteStatusFx(int nStatus);
  // Plays the effect of the status (made from the status table's effect id on first use, or
  // made again with bRestart) bound to the character.
  void ShowStatusFx(KsID character, int nStatus, int bRestart);
  // ShowStatusFx, then the effect it leaves (null when none).
  CombatFx* RecreateFx(KsID character, int nStatus, int bRestart) {
    ShowStatusFx(character, nStatus, bRestart);
    return GetFx(nStatus);
  }
  void StopAllStatusFx(int bFlag);
  // Loops the playing effects one frame while a model is given.
  void StepStatusFx(const CFightMan* pModel);
  // Shows the effects of the combatant's statuses 1..44 and 67..72 that are on, on the model
  // of action 1, and hides those that went off.
  void UpdateStatusDisplay();
  int IsShown(int nStatus) const {
    return nStatus >= 1 && nStatus <= kCombatStatusShown ? m_bShown[nStatus - 1] : 0;
  }

 private:
  int m_nCount = 0;
  int m_nCapacity = 0;
  CombatFx** m_pFx = nullptr;
  KsID m_Scene = 0;
  FightManStruct* m_pExtra = nullptr;
  int m_bShown[kCombatStatusShown] = {};
  CombatCharacter* m_pOwner = nullptr;
};
