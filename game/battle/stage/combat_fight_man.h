// The models of a combat character: CFightMan, one engine character loaded from one model file
// into the battle scene with an action node per pose, the pose that plays and how it ends, its
// facial data and its avatar; and CFightManList, the character's models by model index. The
// combat character (combat_character.h) makes, places, parks and updates them.
#pragma once

#include <map>

#include "engine/core/ks_id.h"
#include "game/battle/stage/combat_progress_data.h"
#include "platform/win32/win_types.h"

class CombatCharacter;

// Model flags.
constexpr int kFightManPlaying = 1;
constexpr int kFightManHeld = 2;
constexpr int kFightManReachedEnd = 4;
constexpr int kFightManJustStarted = 8;
// The frame the engine gives once a pose has played to its end.
constexpr float kFightManEnded = -2.0f;
// Where a model waits while another model of its character is current.
constexpr float kFightManParkY = 6000.0f;
constexpr float kFightManParkZ = 6000.0f;

// One model. Until Load succeeds it reports no poses and its update does nothing. It owns its
// engine character, facial data and avatar and releases them with itself.
class CFightMan {
 public:
  CFightMan(KsID scene, CombatCharacter* pOwner);
  ~CFightMan();
  CFightMan(const CFightMan&) = delete;
  CFightMan& operator=(const CFightMan&) = delete;

  // The name given first is kept; a later Load without a name reloads it.
  void Load(const char* pszName);
  void Release();
  // End mode 0 loops, 1 holds the last frame, 2 goes back to the owner's idle action. 0 when
  // the pose is playing or just started (unless restart) or the model lacks it.
  int PlayPose(int nPose, int nEndMode, int bRestart);
  void Update(float fStep);
  void Park();
  // Null position or direction leaves that unchanged.
  void Place(const CVector3* pPosition, const CVector3* pFace, const CVector3* pUp);
  void SetHidden(int bHidden);
  int HasPose(int nPose) const;
  int GetPoseFrameCount(int nPose) const;
  int IsEnded() const;
  float GetFrame() const { return m_fFrame; }
  int GetPose() const { return m_nPose; }
  int GetFlags() const { return m_nFlags; }
  int GetEndMode() const { return m_nEndMode; }
  KsID GetCharacterID() const { return m_Character; }
  DWORD GetAvatarID() const { return m_dwAvatar; }
  KsID GetCentreObject() const { return m_CentreObject; }
  int IsLoaded() const { return m_bLoaded; }
  int IsHidden() const { return m_bHidden; }
  int GetFacialSlot() const { return m_nFacialSlot; }
  void SetAvatarWeapon(int nValue);
  void AttachAvatarFx(int nEntry);
  // Puts the portrait camera on the model by preset 1..8 (per edition) or 21..30.
  void SetCameraView(int nPreset);
  // Shows the model's skins and, by the prop rule, its attachments.
  void ShowByPropRule();

 private:
  void SetPoseInputs(KsID node);
  void StartNode();

  std::map<int, KsID> m_PoseActions;
  int m_nPose = 0;
  KsID m_ActionNode = 0;
  int m_nEndMode = 0;
  int m_nFlags = 0;
  float m_fFrame = 0.0f;
  int m_bHidden = 0;
  KsID m_Character = 0;
  DWORD m_dwAvatar = 0;
  int m_nFacialSlot = -1;
  KsID m_Scene = 0;
  KsID m_CentreObject = 0;
  CombatCharacter* m_pOwner = nullptr;
  char* m_pszName = nullptr;
  int m_bLoaded = 0;
  int m_nPoseCapacity = 0;
  int m_nPoseCount = 0;
  BYTE* m_pPoseTable = nullptr;
};

// The models of one character by model index; deleting the list deletes every model.
class CFightManList {
 public:
  CFightManList() = default;
  ~CFightManList();
  CFightManList(const CFightManList&) = delete;
  CFightManList& operator=(const CFightManList&) = delete;

  // Grows to index + 32 entries when needed; a negative index is refused.
  void Set(int nIndex, CFightMan* pMan);
  CFightMan* Get(int nIndex) const;
  int GetCount() const { return m_nCount; }

 private:
  int m_nCount = 0;
  int m_nCapacity = 0;
  CFightMan** m_pMen = nullptr;
};
