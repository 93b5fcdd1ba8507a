// CMartialArtControl: the battle's queue of combat actions. 64 slots hold copies of the
// records that the menu, the enemy AI and the battle's own actions push; every frame the
// control frees finished slots and starts queued records whose combatants are free (grading
// them at once), and offers the automatic target areas. The 3D battle control owns one; the
// battle object reaches it through CombatClass::GetMartialArtControl.
#pragma once

#include <cstdint>
#include <memory>

#include "game/battle/stage/combat_progress_data.h"

class CombatControlClass;
class CombatCharacter;
class CombatCharacterControl;
class CombatCameraControl;
class CMartialArt;
struct CombatOwnerRecord;
struct CombatInfoStruct;
struct FightManStruct;

// Who started the last attacks: a side that started seven in a row lets the other side go first.
struct CombatTurnBalance {
  int nLastSide = -1;
  int nCount[4] = {0, 0, 0, 0};
  int bIdle = 0;  // on the last frame nothing started and nothing ran
  void NoteStart(int nSide, int nKind);
  static CombatTurnBalance& Get();
};

class CMartialArtControl {
 public:
  static constexpr int kSlots = 64;

  // A missing character or camera control is fatal.
  explicit CMartialArtControl(CombatControlClass* pOwner);
  ~CMartialArtControl();
  CMartialArtControl(const CMartialArtControl&) = delete;
  CMartialArtControl& operator=(const CMartialArtControl&) = delete;

  void CreateMartialArt();
  // Releases every slot's effects and clears it (without finishing), then the performer.
  void Release();

  // Queues a copy: 1, or 0 when every slot is busy.
  int PushProgressData(const CombatProgressData* p);
  // Ends every action at once: actors back on their places, effects released, slots freed.
  int ClearAllProgress();
  // Flag 0: any slot occupied; flag 1: any occupied slot started.
  bool IsBusy(int nFlag) const;
  bool HasProgress() const;
  // The combatant (1-based entry, side) is an actor or a target of an occupied slot.
  bool IsInAction(int nEntry, int nSide) const;
  bool IsActor(int nEntry, int nSide) const;
  // Ends at once every action the combatant acts in, or is a target of.
  void EndActorProgress(int nEntry, int nSide);
  void EndTargetProgress(int nEntry, int nSide);

  void UpdatePerformances();
  void Update();

  // Target areas: the record's targets from a martial art's pattern (1..67).
  int SelectTargets(CombatProgressData* p, int nPattern);
  int SelectOneTarget(CombatProgressData* p, int nSide);
  int SelectAllTargets(CombatProgressData* p, int nSide);
  int SelectAreaTargets(CombatProgressData* p, int nSide, int nWidth, int nHeight, int bAllRows);
  // The slots of the side's entries inside the rectangle anchored at the entry's slot, in
  // entry order; their count.
  int GetAreaSlots(int nSide, int nWidth, int nHeight, int nEntry, int bAllRows, int* pOut) const;

  // The slots and their bookkeeping, for the performer and tests.
  CombatProgressData* GetSlot(int i) { return i >= 0 && i < kSlots ? &m_MartialArtGroup[i] : nullptr; }
  CombatProgressData* GetSlots() { return m_MartialArtGroup.get(); }
  int GetBusyCount() const { return m_nBusyCount; }
  int GetNextSequence() const { return m_nNextSequence; }
  CMartialArt* GetMartialArt() { return m_pMartialArt; }
  // Runs the finish check of an occupied slot: 1 when it freed it.
  int FinishSlot(int i);

  // Roster words, for the performer and tests (null outside the sides and entries).
  FightManStruct* Member(int nSide, int nEntry) const;
  int* ActionState(int nSide, int nEntry) const;
  CombatInfoStruct* Info() const;
  CombatOwnerRecord Roster() const;

 private:
  int StartSlot(CombatProgressData* r);
  int StartAttackLoop(CombatProgressData* r, int nEdit);
  int StartDefend(CombatProgressData* r);
  int StartEscape(CombatProgressData* r);
  int StartSpecial(CombatProgressData* r);
  int CommonEnding(CombatProgressData* r);
  void Grade(CombatProgressData* r);
  void FindCharacters(CombatProgressData* r);
  void LookUpEdit(CombatProgressData* r);
  // 1 ready, 0 wait; a dropped record gets phase 12 and 0.
  int IsReady(CombatProgressData* r);
  int CharacterBusy(CombatProgressData* r, int nSide, int nEntry, int bTarget) const;
  // Whether the entry is an actor of a record queued before r that has not started yet (the
  // entry acts first there). The entry's stamp names only its latest action, and a finished
  // action clears it, so an earlier one still waiting is found in the slots.
  bool ActsEarlier(const CombatProgressData* r, int nSide, int nEntry) const;
  void MarkStart(CombatProgressData* r);
  void MarkEnd(CombatProgressData* r);
  void RestoreIdlePoses(CombatProgressData* r);
  void ReleaseEffects(CombatProgressData* r);
  void ClearSlot(int i);
  int HitCap(int nSide) const { return nSide == 1 ? 6 : 15; }
  int* HitCounter(int nSide, int nEntry);
  int Hp(int nSide, int nEntry) const;
  // A pending, not yet applied result of a started action brings the entry to 0 HP or below.
  int IsDoomed(int nSide, int nEntry) const;
  CombatCharacter* EntryCharacter(int nSide, int nEntry) const;
  int TeamCount(int nSide) const;
  int EntrySlot(int nSide, int nEntry) const;
  int EntryState(int nSide, int nEntry) const;
  [[noreturn]] void Fatal(int nLine, const char* pszText);

  int m_nNextSequence = 1;
  char m_szError[256] = {};
  CMartialArt* m_pMartialArt = nullptr;
  CombatControlClass* m_pOwner;
  CombatCharacterControl* m_pCharacterControl;
  CombatCameraControl* m_pCameraControl;
  struct SlotsUnmap {
    void operator()(CombatProgressData* p) const;
  };
  // The 64 slots in pages of their own, zero when mapped: a slot's pages become resident only
  // once a record is written there, and a cleared slot hands them back.
  std::unique_ptr<CombatProgressData[], SlotsUnmap> m_MartialArtGroup;
  int m_nBusyCount = 0;
  int m_nExtraHits = 0;  // the third block's single hit counter
};
