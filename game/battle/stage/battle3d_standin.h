// Stand-ins for the parts of the battle's 3D side that have not landed: the action queue and
// the combat debug object. The 3D battle control
// (combat_control.h) makes and calls them; they keep just enough state for the battle to run
// and for tests to see what it asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_object_handle.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_progress_data.h"
#include "game/battle/stage/floating_num.h"
#include "game/core/standin_log.h"
#include "game/field3d/avatar.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/win_types.h"

class CombatClass;
struct FightManStruct;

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

// The shared scene statistics switch that '+' flips.
inline int g_bShowSceneStatistics = 0;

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
