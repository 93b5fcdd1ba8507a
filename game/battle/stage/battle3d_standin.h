// Stand-ins for the parts of the battle's 3D side that have not landed: the martial-art and
// character parts, the floating numbers CFloatingNum, the battle-wide status effects CombatStatusFxList (real CombatFx
// without an engine effect) and the combat debug object. The 3D battle control
// (combat_control.h) makes and calls them; they keep just enough state for the battle to run
// and for tests to see what it asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_progress_data.h"
#include "game/core/standin_log.h"
#include "platform/win32/win_types.h"

class CombatClass;
struct FightManStruct;

// One combat character: its action, visibility, fade and position as last asked.
class CombatCharacter {
 public:
  CombatCharacter(int nSide, int nSlot) : m_nSide(nSide), m_nSlot(nSlot) {}
  void PlayAction(int nAction, int /*nLoop*/ = 1, int /*nLast*/ = 0) { m_nAction = nAction; }
  int GetCurrentAction() const { return m_nAction; }
  void SetIdleAction(int) { m_nAction = 0; }
  void PlayIdleAction() { m_nAction = 0; }
  void StartFade(int n) { m_nFade = n; }
  // Hide flag 1 hides the model; the update flag is kept.
  void Show(int bHide, int bUpdate) { m_bHidden = bHide, m_bUpdate = bUpdate; }
  void SetPosition(const CVector3& v, int, const int*, float, float) { m_Position = v; }
  void SetDirection(const CVector3&, const CVector3&, int, int) {}
  void SetState(int n) { m_nState = n; }
  void GetNowPosition(CVector3* p) const { *p = m_Position; }
  void SetShadow(int nShadow) { m_nShadow = nShadow; }
  int GetSide() const { return m_nSide; }
  int GetFormationSlot() const { return m_nSlot; }
  void SetStatusSource(int nStatus, int nCharacter) {
    if (nStatus >= 1 && nStatus <= 71) m_nStatusSource = nCharacter;
  }
  void SetFormationSlot(int n) { m_nSlot = n; }
  void SetMemberIndex(int n) { m_nMember = n; }
  int GetMemberIndex() const { return m_nMember; }
  void UpdateMotion(float) {}
  // Bit value 2: the exit has ended; 4: the entrance has ended (tests set them).
  int GetActionFlags() const { return m_nActionFlags; }
  void SetRemoved(int b) { m_bRemoved = b; }
  void SetMove(const CVector3& v, float, float) { m_MoveTarget = v, ++m_nMoves; }

  int m_nSide;
  int m_nSlot;
  int m_nAction = 0;
  int m_nFade = 0;
  int m_bHidden = 0;
  int m_bUpdate = 1;
  int m_nState = 0;
  int m_nStatusSource = -1;
  int m_nShadow = 0;
  CVector3 m_Position;
  int m_nMember = 0;
  int m_nActionFlags = 0;
  int m_bRemoved = 0;
  int m_nMoves = 0;
  CVector3 m_MoveTarget;
};

// The characters of a battle, numbered from 1 (0 and -1 name none).
class CombatCharacterControl {
 public:
  int AddCharacter(int nSide, int nSlot) {
    m_Characters.push_back(std::make_unique<CombatCharacter>(nSide, nSlot));
    return static_cast<int>(m_Characters.size());
  }
  CombatCharacter* GetCharacter(int n) {
    return n >= 1 && n <= static_cast<int>(m_Characters.size()) ? m_Characters[n - 1].get() : nullptr;
  }
  void UpdateAll(float) { ++m_nUpdates; }
  void ShowSide(int nSide, int bHide) {
    for (auto& c : m_Characters)
      if (c && c->GetSide() == nSide) c->Show(bHide, 1);
  }
  // The live character of a side on a formation slot, or null.
  CombatCharacter* FindCharacter(int nSide, int nSlot) {
    for (auto& c : m_Characters)
      if (c && c->GetSide() == nSide && c->GetFormationSlot() == nSlot) return c.get();
    return nullptr;
  }
  // The number stays taken; the character is gone.
  void DeleteCharacter(int n) {
    if (n >= 1 && n <= static_cast<int>(m_Characters.size())) m_Characters[n - 1].reset();
  }
  std::vector<std::unique_ptr<CombatCharacter>> m_Characters;
  int m_nUpdates = 0;
};

// The action queue: records pushed are counted and kept; the next Update starts each one once
// (m_OnStart, set by the control, grades it); nothing is performed.
class CMartialArtControl {
 public:
  // What a queued record asked, kept for tests.
  struct Pushed {
    int nKind, nActionID, nAttackSide, nAttackIndex, nAttackMan, nTargetSide, nTargetCount;
    std::vector<int> TargetIndex, TargetMan;
    const MetierRecordStruct* pAttackData;
  };
  int PushProgressData(CombatProgressData* p) {
    if (m_nQueued >= 64) return 0;
    ++m_nQueued;
    ++m_nPushed;
    if (p) {
      Pushed e{p->Kind, p->ActionID, p->AttackSide, p->AttackIndex[0], p->AttackMan[0], p->TargetSide, p->TargetCount, {}, {}, p->pAttackData};
      for (int i = 0; i < p->TargetCount && i < kCombatMaxMembers; ++i)
        e.TargetIndex.push_back(p->TargetIndex[i]), e.TargetMan.push_back(p->TargetMan[i]);
      m_Pushed.push_back(e);
      m_Unstarted.push_back(*p);
    }
    return 1;
  }
  // Targets by the art's target kind: the stand-in names enemy 1 unless a test clears m_bFindsTargets.
  int ChooseTargets(CombatProgressData* p, int) {
    if (!m_bFindsTargets || !p) return 0;
    p->TargetSide = 1, p->TargetCount = 1, p->TargetIndex[0] = 1, p->TargetMan[0] = 1;
    return 1;
  }
  int Update() {
    std::vector<CombatProgressData> starting;
    starting.swap(m_Unstarted);
    for (CombatProgressData& r : starting)
      if (m_OnStart) m_OnStart(&r);
    return ++m_nUpdates, 0;
  }
  std::vector<Pushed> m_Pushed;
  int m_bFindsTargets = 1;
  std::function<void(CombatProgressData*)> m_OnStart;
  std::vector<CombatProgressData> m_Unstarted;
  void UpdatePerformances() { ++m_nPerformanceRuns; }
  void ClearAllProgress() { m_nQueued = 0, m_bInAction = 0, m_bPerforming = 0, m_Unstarted.clear(); }
  int HasQueued() const { return m_nQueued > 0; }
  int IsPerforming(int) const { return m_bPerforming; }
  // Tests set m_bInAction to hold a member inside a running action.
  int IsMemberInAction(int nMember, int nSide) const {
    return m_bInAction && (m_nActionMember == 0 || (m_nActionMember == nMember && m_nActionSide == nSide));
  }
  void EndActionsOf(int, int) { ++m_nEnded; }
  int m_nQueued = 0;
  int m_nPushed = 0;
  int m_nEnded = 0;
  int m_nUpdates = 0;
  int m_nPerformanceRuns = 0;
  int m_bPerforming = 0;
  int m_bInAction = 0;
  int m_nActionMember = 0;  // 0 = everybody
  int m_nActionSide = 0;
};

// Floating numbers: every number shown is kept.
class CFloatingNum {
 public:
  CFloatingNum() { LogStandInMade("CFloatingNum"); }
  struct Shown {
    int nValue, nKind, nStyle;
  };
  void ShowNumber(int nValue, const CVector3&, int nKind, int nStyle) { m_Shown.push_back({nValue, nKind, nStyle}); }
  void Update(float) { ++m_nUpdates; }
  void SetScene(int nScene) { m_nScene = nScene; }
  std::vector<Shown> m_Shown;
  int m_nUpdates = 0;
  int m_nScene = 0;
};

inline CFloatingNum* g_pFloatingNum = nullptr;
// The shared scene statistics switch that '+' flips.
inline int g_bShowSceneStatistics = 0;

// The battle-wide statuses' effects, one per status id 0..79 (each holds no engine effect).
class CombatStatusFxList {
 public:
  CombatStatusFxList(int nScene, int, void*) : m_nScene(nScene) {
    LogStandInMade("CombatStatusFxList");
    for (auto& fx : m_Fx) fx = std::make_unique<CombatFx>(static_cast<KsID>(nScene), 0, "");
  }
  CombatFx* GetFx(int id) { return id >= 0 && id < 80 ? m_Fx[id].get() : nullptr; }
  CombatFx* RecreateFx(int, int id, int) {
    if (id < 0 || id >= 80) return nullptr;
    m_Fx[id] = std::make_unique<CombatFx>(static_cast<KsID>(m_nScene), 0, "");
    ++m_nRecreated;
    return m_Fx[id].get();
  }
  int m_nScene;
  std::unique_ptr<CombatFx> m_Fx[80];
  int m_nRecreated = 0;
};

// The combat debug object: slot markers and axes; its hold flag stops the fight.
class CombatDebugObj {
 public:
  void Process() { ++m_nFrames; }
  // Tests set m_nEatMessages to have the console take every message.
  int MsgProc(UINT, WPARAM, LPARAM) { return m_nEatMessages; }
  void LayoutSlots(int) {}
  void BuildAxes() {}
  int m_bHold = 0;
  int m_bShow = 0;
  int m_bSecond = 1;
  int m_nFrames = 0;
  int m_nEatMessages = 0;
};
