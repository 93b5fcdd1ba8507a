// Stand-in for the battle's 3D side until it lands: the 3D battle control CombatControlClass
// with empty martial-art, character and camera parts, the floating numbers CFloatingNum, the
// shared combat scene object CombatKestrel3D, the battle-wide status effects
// CombatStatusFxList and the combat debug object. The battle object (combat_class.h) makes and
// calls them; they keep just enough state for it to run and for tests to see what it asked.
#pragma once

#include <memory>
#include <vector>

#include "base/core/memory_tracker.h"
#include "game/battle/grade_class.h"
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
  void ShowSide(int nSide, int bHide) {
    for (auto& c : m_Characters)
      if (c->GetSide() == nSide) c->Show(bHide, 1);
  }
  std::vector<std::unique_ptr<CombatCharacter>> m_Characters;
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
  void Frame() {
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
  std::vector<Shown> m_Shown;
};

// The shared combat scene object: its scene id and the post-effect switch.
class CombatKestrel3D {
 public:
  CombatKestrel3D() { LogStandInMade("CombatKestrel3D"); }
  int GetSceneID() const { return 1; }
  void ApplyPostEffect() { ++m_nApplied; }
  int m_bPostEffect = 1;
  int m_nApplied = 0;
};

inline CFloatingNum* g_pFloatingNum = nullptr;
inline CombatKestrel3D* g_pCombatKestrel3D = nullptr;
// The shared scene statistics switch that '+' flips.
inline int g_bShowSceneStatistics = 0;

// One effect of the status effect list.
class CombatFx {
 public:
  void Play() { m_bPlaying = 1; }
  void Stop() { m_bPlaying = 0; }
  void Reset() { ++m_nResets; }
  int m_bPlaying = 0;
  int m_nResets = 0;
};

// The battle-wide statuses' effects, one per status id 0..79.
class CombatStatusFxList {
 public:
  CombatStatusFxList(int, int, void*) { LogStandInMade("CombatStatusFxList"); }
  CombatFx* GetFx(int id) { return id >= 0 && id < 80 ? &m_Fx[id] : nullptr; }
  CombatFx* RecreateFx(int, int id, int) {
    if (id < 0 || id >= 80) return nullptr;
    m_Fx[id] = CombatFx{};
    ++m_nRecreated;
    return &m_Fx[id];
  }
  CombatFx m_Fx[80];
  int m_nRecreated = 0;
};

// The combat debug object: slot markers and axes; its hold flag stops the fight.
class CombatDebugObj {
 public:
  void Process() { ++m_nFrames; }
  void LayoutSlots(int) {}
  void BuildAxes() {}
  int m_bHold = 0;
  int m_bShow = 0;
  int m_bSecond = 1;
  int m_nFrames = 0;
};

class CombatControlClass;
inline CombatControlClass* g_pCombatControl = nullptr;

// The 3D battle control with empty parts; the current one is g_pCombatControl.
class CombatControlClass {
 public:
  explicit CombatControlClass(CombatClass* pCombat) : m_pCombat(pCombat) {
    LogStandInMade("CombatControlClass");
    // Shared objects, tracked like the battle's sub-objects (the battle object deletes them).
    if (!g_pFloatingNum) {
      g_pFloatingNum = new CFloatingNum;
      TrackMemory(g_pFloatingNum, static_cast<int>(sizeof(CFloatingNum)), "7RCombat3D", __LINE__);
    }
    if (!g_pCombatKestrel3D) {
      g_pCombatKestrel3D = new CombatKestrel3D;
      TrackMemory(g_pCombatKestrel3D, static_cast<int>(sizeof(CombatKestrel3D)), "7RCombat3D", __LINE__);
    }
    g_pCombatControl = this;
    m_Grade = std::make_unique<GradeClass>(this);
  }
  ~CombatControlClass() {
    if (g_pCombatControl == this) g_pCombatControl = nullptr;
  }
  CombatControlClass(const CombatControlClass&) = delete;
  CombatControlClass& operator=(const CombatControlClass&) = delete;
  void StartCombat(int nScene) { m_nStartedScene = nScene; }
  void LoadCombatScene(int nScene) { m_nLoadedScene = nScene; }
  int LoadCombatCharacter(int, const char*, int nSide, FightManStruct*, int nSlot) {
    return m_CharacterControl.AddCharacter(nSide, nSlot);
  }
  void Process() {
    ++m_nFrames;
    m_CameraControl.Frame();
  }
  int MsgProc(UINT, WPARAM, LPARAM) { return 0; }
  void UpdateMartialArt() { ++m_nUpdates; }
  void EndCombat() { ++m_nEnded; }
  CVector3 GetFormationPosition(int nSide, int nSlot, int) const {
    return CVector3(static_cast<float>(nSide * 100), 0, static_cast<float>(nSlot * 10));
  }
  CVector3 GetFormationDirection(int, int, int) const { return CVector3(1, 0, 0); }
  CVector3 GetFormationUpVector(int, int, int) const { return CVector3(0, 1, 0); }
  CMartialArtControl* GetMartialArtControl() { return &m_MartialArtControl; }
  CombatCharacterControl* GetCharacterControl() { return &m_CharacterControl; }
  CombatCameraControl* GetCameraControl() { return &m_CameraControl; }
  CFloatingNum* GetFloatingNum() { return g_pFloatingNum; }
  CombatKestrel3D* GetKestrel3D() { return g_pCombatKestrel3D; }
  int GetSceneID() const { return 1; }
  CombatDebugObj* GetDebugObj() { return &m_DebugObj; }
  GradeClass* GetGrade() { return m_Grade.get(); }

  CombatClass* m_pCombat;
  CMartialArtControl m_MartialArtControl;
  CombatCharacterControl m_CharacterControl;
  CombatCameraControl m_CameraControl;
  CombatDebugObj m_DebugObj;
  int m_nStartedScene = 0;
  int m_nLoadedScene = 0;
  int m_nFrames = 0;
  int m_nUpdates = 0;
  int m_nEnded = 0;
  std::unique_ptr<GradeClass> m_Grade;  // the real grading
};
