// The battle talk CombatDialog: the battle's talk script (rows of the battle talk table named by
// the enemy block's script id), whose triggers the battle frame tests every fighting frame
// (CheckTalk); a row that fires sets and clears its flags, may run one event command before and
// one after its talk, and plays its talk through the field's talk box while the fight holds
// (ProcessTalk). The event commands change combatants, statuses, items, flags, counters and the
// battle's end, and bring joining enemies and the boss transformation with its zoom.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/win32/win_types.h"

class CombatClass;
class CombatEffect;
class CombatCharacter;
class Dialog;
struct CombatTalkLineStruct;
struct CombatTalkRecordStruct;

constexpr int kTalkTimerRows = 128;

// Row fields of a talk line's six words (after the gates).
constexpr int kTalkWordTalk = 0;
constexpr int kTalkWordCommand = 1;
constexpr int kTalkWordArg1 = 2;
constexpr int kTalkWordArg2 = 3;
constexpr int kTalkWordSetFlag = 4;
constexpr int kTalkWordClearFlag = 5;

// One per battle, made by the battle object after its other parts. Main thread only.
class CombatDialog {
 public:
  // Fatal "CombatDialog Class Init error" when the talk box cannot be made.
  explicit CombatDialog(CombatClass* pCombat);
  ~CombatDialog();
  CombatDialog(const CombatDialog&) = delete;
  CombatDialog& operator=(const CombatDialog&) = delete;

  // The script of the id, or none outside the table.
  void SetTalkScript(int nScript);
  // 0 nothing, 2 a boss zoom still runs (the fight holds), 3 a talk starts or runs.
  int CheckTalk();
  // 1 while a talk runs, 0 when none runs or it has just finished.
  int ProcessTalk();
  int ProcessMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void RunCommand(const CombatTalkLineStruct* pRow);
  // Whether a row's trigger fires now (row position i in its script).
  int TriggerFires(const CombatTalkLineStruct* pRow, int i);

  int GetTalkStep() const { return m_nTalkStep; }
  const CombatTalkLineStruct* GetTalk() const { return m_pTalk; }
  int IsZooming() const { return m_bZoom; }
  Dialog* GetTalkBox() { return m_pDialog.get(); }
  // The program-wide start times of kind-10 rows; for tests.
  static void ResetTimers();
  static DWORD GetTimer(int i) { return i >= 0 && i < kTalkTimerRows ? s_dwTimers[i] : 0; }

 private:
  void JoinEnemy(int nSlot, int nManId);
  void TransformBoss(int a1, int nEffect);
  // The enemy index (0-based) standing on the slot, replaced; or a new one; -1 when full.
  int ReplaceOrAppendEnemy(int nSlot);
  void RecountEnemyRows();
  void EndZoom();

  CombatClass* m_pCombat;
  std::unique_ptr<Dialog> m_pDialog;
  const CombatTalkLineStruct* m_pTalk = nullptr;
  int m_nTalkStep = -1;
  int m_bHead = 0;
  int m_bZoom = 0;
  CombatEffect* m_pZoomFx = nullptr;
  int m_nZoomCharacter = 0;
  const CombatTalkRecordStruct* m_pTalkScript = nullptr;
  static DWORD s_dwTimers[kTalkTimerRows];
};
