// CMartialArt: plays every started action of the martial-art control's 64 slots on the battle
// stage, one step per frame, by the action's edit record ("Bin\Combat\MartialArtEdit.bin"):
// caption, approach, strike, the stages of effects, hits, colours and quakes, damage
// adjustment, return, closing and the formation-change ending. The control makes one, picks
// the edit record and sets Started; CMartialArtControl::UpdatePerformances calls Update.
#pragma once

#include <cstdint>

#include "game/battle/stage/combat_progress_data.h"
#include "game/battle/stage/martial_art_edit.h"
#include "platform/win32/win_types.h"

class CombatCameraControl;
class CombatCharacter;
class CombatCharacterControl;
class CombatClass;
class CombatControlClass;
class CombatEffect;
class CMartialArtControl;
class GradeClass;
struct CombatInfoStruct;
struct FightManStruct;

// Indices of CombatProgressData::StageFlags.
enum MartialArtStageFlag {
  kArtActionDone = 0,
  kArtReturnStarted = 1,
  kArtReturnDone = 2,
  kArtActionMix = 3,
  kArtActionQuake = 4,
  kArtTargetCreated = 5,
  kArtOpeningB = 6,
  kArtTargetDone = 7,
  kArtClosingB = 8,
  kArtResultsApplied = 9,
  kArtTargetMix = 10,
  kArtTargetQuake = 11,
  kArtOpeningA = 12,
  kArtClosingA = 13,
  kArtFlyCreated = 14,
  kArtFlyDone = 15,
  kArtFlyMix = 16,
  kArtFlyQuake = 17,
};

constexpr int kMartialArtWatchdogMs = 15000;
constexpr int kMartialArtConnections = 32;

// Owns the loaded edit file; borrows the control's slots, which it never frees (the control
// frees a slot once it reads phase 12). A missing character control, camera control, grade
// object or edit file is fatal. The battle object, its roster blocks and its menu are read
// fresh every frame (the battle object sets them after the 3D control is made; tools and tests
// run without one).
class CMartialArt {
 public:
  CMartialArt(CombatControlClass* pOwner, CMartialArtControl* pControl);
  ~CMartialArt();
  CMartialArt(const CMartialArt&) = delete;
  CMartialArt& operator=(const CMartialArt&) = delete;

  // Loads the edit file anew: fatal, naming the file, when it is missing or short; fatal
  // "MartialEdit ID error" for another identifier.
  void LoadEditFile();
  // Finishes every occupied, started slot, then frees the file.
  void Release();
  const MartialArtEditRecord* GetEditTable(int* pnCount) const;
  // Record n for 1 <= n <= count, else null.
  const MartialArtEditRecord* GetEdit(int n) const;
  // Every occupied slot with the entry among its actors (targets) on that side is finished now.
  void EndActorProgress(int nEntry, int nSide);
  void EndTargetProgress(int nEntry, int nSide);
  // One step of every occupied slot in slot order (watchdog, then the started ones' phases).
  void Update();
  // Adds a placed effect to the record's spare list (at most 128); stepped after every
  // performance step, released when it ends or the performance finishes.
  void AddSpareEffect(CombatProgressData* r, int nEffectId, const CVector3& position, const CVector3& face,
                      const CVector3& up);

  // The overlay colour of a colour code and rate: rgba; alpha 0 for an unknown code.
  static void GetMixColour(int nCode, int nRate, float* pRgba);
  // Over the performer's life: records ended by the watchdog, records whose results applied.
  int GetWatchdogEnds() const { return m_nWatchdogEnds; }
  int GetResultsApplied() const { return m_nResultsApplied; }

 private:
  // ---- Phases (martial_art.cpp) ----
  void Perform(CombatProgressData* r);
  void Finish(CombatProgressData* r);
  // Tells the battle's data processing about every actor and target entry of the record.
  void ReportEntries(const CombatProgressData* r);
  int Approach(CombatProgressData* r);
  int SpecialEnding(CombatProgressData* r);
  // Shows every pending hit when one is left and, while the battle runs, applies the HP and
  // MP changes; once per record.
  void ApplyResults(CombatProgressData* r, int bShowHits);
  int HasValidHit(const CombatProgressData* r) const;
  int AllTargetsIdle(const CombatProgressData* r) const;
  // ---- Stages (martial_art_stages.cpp) ----
  void RunStages(CombatProgressData* r);
  void ActionStage(CombatProgressData* r);
  void FlyStage(CombatProgressData* r);
  void CreateFlyEffects(CombatProgressData* r, const char* pszName);
  void TargetStage(CombatProgressData* r);
  void AdjustDamage(CombatProgressData* r);
  void ReturnStage(CombatProgressData* r);
  void Connections(CombatProgressData* r);
  void StepSpareEffects(CombatProgressData* r);
  void ReleaseSpareEffects(CombatProgressData* r);
  // A colour wait and a quake wait of one stage (k: 0 action, 1 fly, 2 target).
  void StageColour(CombatProgressData* r, int k, int bReached, int nColour, int nRate, int nFlag);
  void StageQuake(CombatProgressData* r, int k, int bReached, int nMode, int nFlag);
  void EndStageLooks(CombatProgressData* r, int k, int nQuakeMode);
  CombatEffect* MakeEffect(int nEffectId, const char* pszFailure);
  int ActorsReached(const CombatProgressData* r, int nFrame) const;
  int AnyActorReached(const CombatProgressData* r, int nFrame) const;
  static int EffectsReached(CombatEffect* const* list, int nCount, int nFrame, int bAny);
  static int EffectEnded(CombatEffect* e, int nState);
  // Moving (and with bTurns, also turning); a character without a model never moves, as
  // nothing steps it.
  static int CharacterMoving(const CombatCharacter* c, int bTurns);
  CVector3 Anchor(const CombatCharacter* c, int nAnchorField) const;
  // ---- The battle ----
  CombatClass* Combat() const;
  CombatInfoStruct* Info() const;
  FightManStruct* Member(int nSide, int nEntry) const;
  [[noreturn]] void Fatal(int nLine, const char* pszText);

  char m_szText[256] = {};
  BYTE* m_pFile = nullptr;
  DWORD m_dwFileSize = 0;
  const MartialArtEditRecord* m_pEdits = nullptr;
  int m_nEditCount = 0;
  CombatControlClass* m_pOwner;
  CMartialArtControl* m_pControl;
  CombatCharacterControl* m_pCharacterControl = nullptr;
  CombatCameraControl* m_pCameraControl = nullptr;
  GradeClass* m_Grade = nullptr;
  CombatProgressData* m_pSlots = nullptr;
  int m_nWatchdogEnds = 0;
  int m_nResultsApplied = 0;
  // While the battle tears the performer down, ended records report nobody: no status acts then.
  int m_bReleasing = 0;
};
