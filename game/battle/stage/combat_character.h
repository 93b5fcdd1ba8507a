// A combatant on the battle stage, CombatCharacter: its action table (action id -> model,
// pose, effect), its models loaded on first use (one current, the others parked), its place
// and facing with the move and turn modes, knock-back, shadow, fade-out, glow and its effect
// lists. The character control (combat_character_control.h) creates, updates and deletes
// them; the battle object and the martial-art code drive them through the operations below.
#pragma once

#include <cstdint>

#include "engine/core/ks_id.h"
#include "game/battle/stage/combat_character_fx.h"
#include "game/battle/stage/combat_fight_man.h"
#include "game/battle/stage/combat_progress_data.h"
#include "platform/win32/win_types.h"

struct FightManStruct;

// One 16-byte action record of a FightManEdit data block.
struct CombatActionRecord {
  std::int32_t nAction;
  std::int32_t nModel;      // 1..: the model list's slot and the combat man list's entry
  std::int32_t nPose;
  std::int32_t nEffectSlot; // 0, 1 none; n >= 2 effect id n - 1
};
static_assert(sizeof(CombatActionRecord) == 16);

// Action ids the battle code plays.
constexpr int kCombatActionIdle = 1;
constexpr int kCombatActionRunStart = 2;
constexpr int kCombatActionRun = 3;
constexpr int kCombatActionHurt = 12;
constexpr int kCombatActionThrown = 13;
constexpr int kCombatActionFallen = 14;
// State words the character itself reads and writes.
constexpr int kCombatStateKnockBack = 14;
constexpr int kCombatStateEntering = 16;

// The highest model index an action record may name.
constexpr int kCombatMaxModelIndex = 4095;

// Move parameters p0..p7 of a path: move, start, arrival and final action, jump height.
constexpr int kCombatMoveParams = 8;

class CombatCharacter {
 public:
  CombatCharacter(KsID scene, int nEditEntry, FightManStruct* pExtra);
  ~CombatCharacter();
  CombatCharacter(const CombatCharacter&) = delete;
  CombatCharacter& operator=(const CombatCharacter&) = delete;

  // ---- Creation and identity ----
  // Copies the action table of the edit entry from the 3D battle control (fatal without one),
  // then starts the idle action. The count is cut to the records the block holds.
  void LoadActionTable();
  // Takes a tracked block (freed with FreeMemory) as the action table: dwFirst records, cut to
  // what dwSize bytes hold.
  void TakeActionTable(BYTE* pData, DWORD dwFirst, DWORD dwSize, DWORD dwSecond);
  // Copies at most 127 characters.
  void SetName(const char* pszName);
  const char* GetName() const { return m_szName; }
  void SetSide(int n) { m_nSide = n; }
  int GetSide() const { return m_nSide; }
  void SetFormationSlot(int n) { m_nSlot = n; }
  int GetFormationSlot() const { return m_nSlot; }
  // The combatant's 1-based member index in its team block, set by the battle object.
  void SetMemberIndex(int n) { m_nMember = n; }
  int GetMemberIndex() const { return m_nMember; }
  int GetEditEntry() const { return m_nEditEntry; }
  void SetWeaponValue(int n) { m_nWeaponValue = n; }
  int GetWeaponValue() const { return m_nWeaponValue; }
  void SetEffectItemValue(int n) { m_nEffectItemValue = n; }
  int GetEffectItemValue() const { return m_nEffectItemValue; }
  void SetState(int n) { m_nState = n; }
  int GetState() const { return m_nState; }
  void SetRemoved(int b) { m_bRemoved = b; }
  int IsRemoved() const { return m_bRemoved; }
  void SetShadow(KsID shadow);
  KsID GetShadow() const { return m_Shadow; }
  CFightManList* GetModelList() const { return m_pModels; }
  CombatActionFxList* GetActionFxList() const { return m_pActionFx; }
  CombatStatusFxList* GetStatusFxList() const { return m_pStatusFx; }
  int GetMoveMode() const { return m_nMoveMode; }
  int GetTurnMode() const { return m_nTurnMode; }
  int GetNowAction() const { return m_nAction; }
  int GetIdleAction() const { return m_nIdleAction; }
  int IsFading() const { return m_bFading; }
  float GetFadeOpacity() const { return m_fFadeOpacity; }
  int GetActionCount() const { return m_nActionCount; }
  int GetKnockBackStep() const { return m_nKnockStep; }
  int GetPathStep() const { return m_nPathStep; }
  int IsAnimated() const { return m_bAnimate; }
  int IsGlowing() const { return m_bGlow; }
  float GetGlowRed() const { return m_fGlow[0]; }
  // The battle's records of who caused a status (kept for statuses 1..71).
  void SetStatusSource(int nStatus, int nCharacter) {
    if (nStatus >= 1 && nStatus <= 71) m_nStatusSource[nStatus - 1] = nCharacter;
  }
  int GetStatusSource(int nStatus) const {
    return nStatus >= 1 && nStatus <= 71 ? m_nStatusSource[nStatus - 1] : -1;
  }

  // ---- Actions ----
  // 1 when the action has a record whose model (loaded and parked on first use) has its pose.
  int PrepareAction(int nAction);
  // End mode 0 loops, 1 holds, 2 returns to idle; z mode 1/2 switch the effect's depth test.
  void PlayAction(int nAction, int nEndMode = 0, int nZMode = 0, int nSpare = 0, int bRestart = 0);
  void PlayIdleAction();
  int SetIdleAction(int nAction);
  int GetActionFrameCount(int nAction);
  void PreloadActionFx(int nAction);
  int GetNowActionFlags() const;
  // 1 reached the frame, 2 pose ended, 0 neither or no record, -1 model not loaded.
  int CheckNowActionFrame(int nFrame) const;
  int CheckActionFrame(int nAction, int nFrame);
  const CombatActionRecord* FindAction(int nAction) const;
  const CombatActionRecord* GetActionRecord(int nIndex) const;
  // The model of the current action, or null.
  CFightMan* GetNowModel() const;

  // ---- Motion (combat_character_motion.cpp) ----
  // pParams: p0..p7 (null: all 0). Opacities below 0 switch the path's fade off.
  void SetPosition(const CVector3& target, int nMode, const int* pParams = nullptr, float fStartOpacity = -1.0f,
                   float fEndOpacity = -1.0f);
  // q0: frames (mode 2) or action (mode 3); q1..q7 are kept only.
  void SetDirection(const CVector3& face, const CVector3& up, int nMode, int q0 = 0);
  void UpdateMotion(float fStep);
  void StartKnockBack(float dx, float dy, float dz, int nMode);
  void StepKnockBack();
  const CVector3& GetTargetPosition() const { return m_Target; }

  // ---- Queries ----
  void GetNowPosition(CVector3* pOut) const;
  void GetNowDirection(CVector3* pFace, CVector3* pUp) const;
  KsID GetNowCharacterID() const;
  int GetBasePosition(CVector3* pOut) const;
  int GetBaseDirection(CVector3* pFace, CVector3* pUp) const;
  int GetCentrePosition(CVector3* pOut, int bLocal) const;
  int GetCentreDirection(CVector3* pFace, CVector3* pUp, int bLocal) const;

  // ---- Looks ----
  void Show(int bHidden, int bAnimate);
  void ShowModels(int bHidden);
  void SetOpacity(float fOpacity);
  void StartFadeOut(int nFlag);
  void SetGlow(int bOn);
  void StepGlow(float fStep);
  void SetEmissive(const float* rgb);
  void SetCameraView(int nPreset);
  void SetAvatarWeapon(int nValue);
  void AttachAvatarFx(int nEntry);

  void Update(float fStep);

 private:
  void FollowShadow();
  void StepFade(float fStep);
  void StepPath();
  void StepTurn(int nFrames);
  void FinishPath();
  void AdvanceNowModel(float fFrames);
  void PlaceNowModel(const CVector3& at);
  int ExtraHp() const;

  KsID m_Scene = 0;
  int m_nEditEntry = 0;
  CFightManList* m_pModels = nullptr;
  CombatActionFxList* m_pActionFx = nullptr;
  CombatStatusFxList* m_pStatusFx = nullptr;
  char m_szName[128] = {};
  int m_bAnimate = 1;
  KsID m_Shadow = 0;

  // Move record.
  int m_nMoveMode = 0;
  CVector3 m_Position;
  CVector3 m_Target;
  int m_nMoveParams[kCombatMoveParams] = {};
  int m_nPathStep = 0;
  int m_nPathAction = 0;
  int m_nPathFrames = 0;
  CVector3 m_Step;
  CVector3 m_PathStart;
  int m_bPathFade = 0;
  float m_fPathOpacity = 1.0f;
  float m_fStartOpacity = -1.0f, m_fEndOpacity = -1.0f;
  float m_fOpacityStep = 0.0f;
  int m_bJump = 0;
  float m_fJump = 0.0f;

  // Turn record.
  int m_nTurnMode = 0;
  CVector3 m_Face{0, 1, 0}, m_Up{0, 0, 1};
  CVector3 m_TargetFace{0, 1, 0}, m_TargetUp{0, 0, 1};
  int m_nTurnParams[kCombatMoveParams] = {};
  int m_nTurnStep = 0;
  int m_nTurnLeft = 0;
  int m_nTurnFrames = 0;
  CVector3 m_FaceStep, m_UpStep, m_StartFace, m_StartUp;

  int m_bGlow = 0;
  float m_fGlow[3] = {1, 0.1f, 0.1f};
  int m_bGlowRising = 0;
  int m_bFading = 0;
  float m_fFadeOpacity = 1.0f;
  int m_nSide = 0;
  int m_nSlot = 0;
  int m_nMember = 0;
  int m_nState = 0;
  CombatActionRecord* m_pActions = nullptr;
  int m_nActionCount = 0;
  int m_nSecondEdit = 0;
  int m_nAction = 0;
  int m_nRecord = -1;
  FightManStruct* m_pExtra = nullptr;
  int m_nIdleAction = 1;
  int m_bRemoved = 0;
  int m_nWeaponValue = 0;
  int m_nEffectItemValue = 0;

  // Knock-back record.
  int m_nKnockStep = 0;
  CVector3 m_KnockStart, m_KnockFace, m_KnockUp, m_KnockTarget;
  DWORD m_dwKnockTime = 0;
  int m_nKnockFrames = 0;
  CVector3 m_KnockDirection;
  int m_nKnockMode = 0;

  int m_nStatusSource[71];
};
