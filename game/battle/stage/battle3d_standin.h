// Stand-ins for the parts of the battle's 3D side that have not landed: the martial-art,
// character and camera parts, the shared combat scene object CombatKestrel3D, the battle-wide
// status effects CombatStatusFxList (real CombatFx without an engine effect) and the combat
// debug object. The 3D battle control
// (combat_control.h) makes and calls them; they keep just enough state for the battle to run
// and for tests to see what it asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_progress_data.h"
#include "game/battle/stage/floating_num.h"
#include "game/core/standin_log.h"
#include "platform/win32/win_types.h"

class CombatClass;
struct FightManStruct;

// One combat character: its action, visibility, fade and position as last asked.
class CombatCharacter {
 public:
  CombatCharacter(int nSide, int nSlot) : m_nSide(nSide), m_nSlot(nSlot) {}
  void PlayAction(int nAction, int /*nLoop*/ = 1, int /*nLast*/ = 0, int /*nSpare*/ = 0, int /*nRestart*/ = 0) {
    m_nAction = nAction;
  }
  int GetCurrentAction() const { return m_nAction; }
  void SetIdleAction(int) { m_nAction = 0; }
  void PlayIdleAction() { m_nAction = 0; }
  void StartFade(int n) { m_nFade = n; }
  // Hide flag 1 hides the model; the update flag is kept.
  void Show(int bHide, int bUpdate) { m_bHidden = bHide, m_bUpdate = bUpdate; }
  void SetPosition(const CVector3& v, int, const int*, float, float) { m_Position = v; }
  void SetDirection(const CVector3&, const CVector3&, int, int) {}
  void SetState(int n) { m_nState = n; }
  int GetState() const { return m_nState; }
  void GetNowPosition(CVector3* p) const { *p = m_Position; }
  void SetShadow(int nShadow) { m_nShadow = nShadow; }
  int GetSide() const { return m_nSide; }
  int GetFormationSlot() const { return m_nSlot; }
  void SetStatusSource(int nStatus, int nCharacter) {
    if (nStatus >= 1 && nStatus <= 71) m_nStatusSource = nCharacter;
  }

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
  // The first character on that side and formation slot; null for slot 0 or none.
  CombatCharacter* FindCharacter(int nSlot, int nSide) {
    if (nSlot < 1) return nullptr;
    for (auto& c : m_Characters)
      if (c->GetSide() == nSide && c->GetFormationSlot() == nSlot) return c.get();
    return nullptr;
  }
  void UpdateAll(float) { ++m_nUpdates; }
  void ShowSide(int nSide, int bHide) {
    for (auto& c : m_Characters)
      if (c->GetSide() == nSide) c->Show(bHide, 1);
  }
  std::vector<std::unique_ptr<CombatCharacter>> m_Characters;
  int m_nUpdates = 0;
};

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

// The shared combat scene object: the scene made and loaded, models asked for by name (ids
// from 1001), updates and renders counted, and the post-effect switch.
class CombatKestrel3D {
 public:
  CombatKestrel3D() { LogStandInMade("CombatKestrel3D"); }
  int GetSceneID() const { return 1; }
  void ApplyPostEffect() { ++m_nApplied; }
  int CreateCombatScene(int nScene) { return m_nCreated = nScene, 1; }
  int ReleaseCombatScene() { return ++m_nReleased, 1; }
  void LoadScene(const char* pszName) { m_LoadedScenes.push_back(pszName); }
  int LoadModel(const char* pszName, int nKind) {
    m_Models.push_back({pszName, nKind});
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

inline CombatKestrel3D* g_pCombatKestrel3D = nullptr;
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
