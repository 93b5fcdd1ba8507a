// Stand-ins for the parts of the battle's 3D side that have not landed: the martial-art
// performer and the combat debug object. The 3D battle control (combat_control.h) and its
// action queue make and call them; they keep just enough state for the battle to run and for
// tests to see what it asked.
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
#include "game/battle/stage/martial_art_edit.h"
#include "game/core/standin_log.h"
#include "game/field3d/avatar.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/win_types.h"

class CombatClass;
class CombatControlClass;
class CMartialArtControl;
struct FightManStruct;

// The martial-art performer: the queue (martial_art_control.h) starts actions; this plays each
// started one without a stage: after m_nActionFrames frames its hits show over the targets and
// its HP and MP changes apply once, then it ends. It keeps the watchdog (15 s without a phase
// change ends a record, its results applied first). Edit records 1..m_nEditCount exist, all
// zero (a strike in place).
class CMartialArt {
 public:
  CMartialArt(CombatControlClass* pOwner, CMartialArtControl* pControl);
  const MartialArtEditRecord* GetEdit(int n) const {
    return n >= 1 && n <= m_nEditCount && n <= static_cast<int>(m_Edits.size()) ? &m_Edits[n - 1] : nullptr;
  }
  void Update();
  void EndActorProgress(int nEntry, int nSide);
  void EndTargetProgress(int nEntry, int nSide);
  // Phase 12: the actors stand idle; the control frees the slot on its next Update.
  void Finish(CombatProgressData* r);
  // Shows every pending hit and applies the HP and MP changes once.
  void ShowAndApply(CombatProgressData* r);

  int m_nEditCount = 8;
  int m_nActionFrames = 1;
  int m_nApplied = 0;  // results applied, over the battle
  int m_nWatchdogEnds = 0;

 private:
  CombatControlClass* m_pOwner;
  CMartialArtControl* m_pControl;
  std::vector<MartialArtEditRecord> m_Edits;
  int m_nFrames[64] = {};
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
