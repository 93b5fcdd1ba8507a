// Handles on skeletal characters (ID class 5), blend trees (8) and their action nodes (9),
// object groups (14) and text fonts (15). The field's walkers, the battle's combatants and the
// menus' character views animate characters through them; the effect system groups objects.
// Bad ID: 0 or no effect, unless a comment says otherwise.
#pragma once

#include "engine/core/ks_handle.h"

class KsCharacterHandle : public KsHandle {
 public:
  KsID GetScene() const;
  void SetName(const char* name) const;
  const char* GetName() const;
  KsID GetBaseObject() const;
  int GetBoneCount() const;
  // 0 outside the bones.
  KsID GetBone(int index) const;
  // Compared without case; 0 when none.
  KsID GetBoneByName(const char* name) const;
  DWORD GetBoneData(int index) const;
  void SetBoneData(int index, DWORD value) const;
  void SetBoneDataByName(const char* name, DWORD value) const;
  int GetSkinCount() const;
  KsID GetSkin(int index) const;
  // The skin slot; -1 for a bad ID or an object of another scene.
  int AddSkin(KsID object) const;
  int GetAttachmentCount() const;
  KsID GetAttachment(int slot) const;
  // The slot; -1 for a bad ID or an object of another scene.
  int AddAttachment(KsID object, int bone, int mode) const;
  // 0 for a slot outside the table or an object of another scene; object 0 clears the slot.
  int SetAttachment(int slot, KsID object) const;
  // -1 when empty, outside or refused.
  int GetAttachmentBone(int slot) const;
  KsID GetBlendTree() const;
  // Mode 0 starts the action at the time, other modes advance the current one (2 loops); root
  // motion turns the base object's motion into moves. The controller's time; -1.0 for a bad ID.
  float PlayAction(KsID action, float time, int mode, int rootMotion, int reserved, int collide, int align,
                   int deform) const;
  // The action being played, 0 when none.
  KsID GetCurrentAction() const;
  // The local time of that node within the action being played: -1.0 when it is no part of it,
  // -3.0 before it starts, -2.0 once it has ended; 0.0 when nothing plays or refused.
  float GetActionWeight(KsID action) const;
  // Poses the character at a frame; with the flag the base object's own motion too.
  void PlayFrame(float frame, int baseMotion) const;
  void SetUpdateMode(int flag, int value) const;
  void SetRootMotionScale(float x, float y, float z) const;
  // The result of the character's last move (0 moved, -1 no ground, -2 blocked); -3 for a bad ID.
  int GetStateWord() const;
  // Only into a scene of the same world.
  void ChangeScene(KsID scene) const;
  KsID Clone() const;
  void GetPosition(float* x, float* y, float* z) const;
  void SetPosition(float x, float y, float z) const;
  void GetDirection(float* face, float* up) const;
  void SetDirection(float* face, float* up) const;
  void SetDirectionAxes(int face, int up) const;
  int PutOnTerrain(KsID terrain, int align, float heightNow, float frontProbe, float backProbe, float probeAngle,
                   float height) const;
  // The base object's terrain edge direction (KsObjectHandle::FollowTerrain); 0 without a border
  // edge, a base object or when refused.
  int FollowTerrain(float* direction, int forward) const;
  // -1 when not on a terrain or refused.
  int GetTerrainTriangle() const;
  KsID GetTerrain() const;
  // -3 for a bad ID.
  int MoveForward(float distance, int followTerrain, int align, float heightOffset, int collide) const;
  int MoveRight(float distance, int followTerrain, int align, float heightOffset, int collide) const;
  int TurnRight(float degrees) const;
  void SetOpacity(float opacity) const;
  // Shows (1) or hides (0) the visible bone segments, every skin, every attachment and the
  // helper bones, in the order of KsCharacter::Show.
  void Show(int bones, int skins, int attachments, int helperBones) const;
  void GetBoundingBox(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const;
  // Turns the named root bone's travel over frames first..last into per-frame moves of the base
  // object (vertical travel too, against the second bone, when useReference is set); nothing
  // when the root bone is missing.
  void ApplyBonePair(const char* rootBone, int first, int last, int useReference, const char* referenceBone) const;
};

class KsBlendTreeHandle : public KsHandle {
 public:
  KsID CreatePoseAction(int pose) const;
  // B after A, faded over n frames (stored as n).
  KsID CreateCrossFadeAction(KsID a, KsID b, int n) const;
  // B after A with an n-frame transition (stored as -n).
  KsID CreateTransitionAction(KsID a, KsID b, int n) const;
  KsID CreateMixAction(KsID a, KsID b) const;
  int GetPoseCount() const;
  // 0 when there is no such pose.
  int GetPose(int index, int* start, int* end, int* cut) const;
};

class KsActionHandle : public KsHandle {
 public:
  // Pose nodes only: 1; other kinds 0.
  int SetPose(int pose) const;
  KsID GetInputA() const;
  KsID GetInputB() const;
  // Refused (0) for a pose node, else 1.
  int SetInputA(KsID action) const;
  int SetInputB(KsID action) const;
  void SetCrossFade(int n) const;
  // Stored as -n.
  void SetTransition(int n) const;
  void SetActionValue(DWORD value) const;
  // Pose: its length (cut-aware with the value set); sequence: A + B - fade when both are set,
  // else the one present, never below 0; mix: the shorter input; else 0.
  int GetFrameCount() const;
};

class KsGroupHandle : public KsHandle {
 public:
  KsID GetScene() const;
  int GetMemberCount() const;
  // 0 outside.
  KsID GetMember(int index) const;
  // An object or character ID; the member links back to the group.
  void AddMember(KsID member) const;
  void RemoveMember(KsID member) const;
};

class KsFontHandle : public KsHandle {
 public:
  void Begin(KsID viewport) const;
  void End() const;
  // x plus the text's advance.
  int DrawText(const char* text, int x, int y, BYTE red, BYTE green, BYTE blue, BYTE alpha) const;
};
