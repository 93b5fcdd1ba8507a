// Stand-ins for the parts of the battle's 3D side that have not landed: the martial-art and
// camera parts, the floating numbers CFloatingNum, the shared combat scene object
// CombatKestrel3D, the binding of a CombatFx to a character and the combat debug object. The 3D battle control
// (combat_control.h) makes and calls them; they keep just enough state for the battle to run
// and for tests to see what it asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_object_handle.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_progress_data.h"
#include "game/core/standin_log.h"
#include "game/field3d/avatar.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/win_types.h"

class CombatClass;
struct FightManStruct;

// The action queue: records pushed are counted; nothing is performed.
class CMartialArtControl {
 public:
  int PushProgressData(CombatProgressData*) {
    if (m_nQueued >= 64) return 0;
    ++m_nQueued;
    ++m_nPushed;
    return 1;
  }
  int Update() { return ++m_nUpdates, 0; }
  void UpdatePerformances() { ++m_nPerformanceRuns; }
  void ClearAllProgress() { m_nQueued = 0, m_bInAction = 0, m_bPerforming = 0; }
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

// A camera move command as the battle fills it.
struct CameraMoveCommand {
  int nMode = 0;
  int nKind = 0;  // 0 = no move playing
  float fTarget[3] = {0, 0, 0};
  int nCameraID = 0;
  float fDuration = 0;
};

// The camera: the current camera id, its position and the move playing. A move stays
// "playing" until a test (or the stand-in's frame count) ends it.
class CombatCameraControl {
 public:
  void SetCameraMove(const CameraMoveCommand& c) {
    m_Move = c;
    m_Log.push_back(c);
    if (c.nCameraID) m_nCameraID = c.nCameraID;
    m_Position = CVector3(c.fTarget[0], c.fTarget[1], c.fTarget[2]);
    m_nMoveFrames = 2;
  }
  const CameraMoveCommand* GetMoveCommand() const { return &m_Move; }
  int GetCameraID() const { return m_nCameraID; }
  int HasCamera(int id) const { return id == 9 ? m_bHasCamera9 : 1; }
  void GetPosition(int, CVector3* p) const { *p = m_Position; }
  void EndMove() { m_Move.nKind = 0; }
  // One 30 ms update: a move ends after two.
  void Update(float) {
    if (m_Move.nKind && --m_nMoveFrames <= 0) EndMove();
  }
  CameraMoveCommand m_Move;
  std::vector<CameraMoveCommand> m_Log;
  int m_nCameraID = 1;
  int m_bHasCamera9 = 1;
  int m_nMoveFrames = 0;
  CVector3 m_Position;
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

// The shared combat scene object: the scene made and loaded, models asked for by name (ids
// from 1001), updates and renders counted, and the post-effect switch. Tests that give it an
// engine scene (m_dwScene) and a portrait camera get characters and models loaded into it.
class CombatKestrel3D {
 public:
  CombatKestrel3D() { LogStandInMade("CombatKestrel3D"); }
  int GetSceneID() const { return m_dwScene ? static_cast<int>(m_dwScene) : 1; }
  // A character of the resource manager moved into the scene, hidden, opaque; 0 without one.
  KsID LoadCharacter(const char* pszName) {
    if (!m_dwScene || !g_pKsRcManager || !pszName || !*pszName) return 0;
    const KsID id = g_pKsRcManager->GetCharacter(pszName);
    if (!id) return 0;
    const KsCharacterHandle c = Field3DHandle<KsCharacterHandle>(id);
    c.ChangeScene(m_dwScene);
    c.Show(0, 0, 0, 0);
    c.SetOpacity(1.0f);
    return id;
  }
  KsID GetPortraitCamera() const { return m_dwPortraitCamera; }
  KsID m_dwScene = 0;
  KsID m_dwPortraitCamera = 0;
  void ApplyPostEffect() { ++m_nApplied; }
  int CreateCombatScene(int nScene) { return m_nCreated = nScene, 1; }
  int ReleaseCombatScene() { return ++m_nReleased, 1; }
  void LoadScene(const char* pszName) { m_LoadedScenes.push_back(pszName); }
  int LoadModel(const char* pszName, int nKind) {
    m_Models.push_back({pszName, nKind});
    if (m_dwScene && g_pKsRcManager) {
      const KsID id = g_pKsRcManager->GetModel(pszName);
      if (id) Field3DHandle<KsObjectHandle>(id).ChangeScene(m_dwScene);
      return static_cast<int>(id);
    }
    return 1000 + static_cast<int>(m_Models.size());
  }
  void Update(float) { ++m_nUpdates; }
  void Render() { ++m_nRenders; }
  // The scene effects found in the loaded scene (none are found; tests add their own).
  int GetSceneFxCount() const { return m_nSceneFx; }
  CombatFx* GetSceneFx(int n) const { return n >= 0 && n < m_nSceneFx ? m_pSceneFx[n] : nullptr; }
  CombatFx* m_pSceneFx[10] = {};
  int m_nSceneFx = 0;
  struct Model {
    std::string name;
    int nKind;
  };
  int m_bPostEffect = 1;
  int m_nApplied = 0;
  int m_nCreated = 0;
  int m_nReleased = 0;
  int m_nUpdates = 0;
  int m_nRenders = 0;
  std::vector<std::string> m_LoadedScenes;
  std::vector<Model> m_Models;
};

// Binds a combat effect to a character (CombatFx's own binding when it lands).
inline void CombatFxAttachToCharacter(CombatFx* pFx, KsID character, int bBindSwords) {
  if (pFx) AttachFxToCharacter(pFx->GetFx(), character, bBindSwords);
}

inline CFloatingNum* g_pFloatingNum = nullptr;
inline CombatKestrel3D* g_pCombatKestrel3D = nullptr;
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
