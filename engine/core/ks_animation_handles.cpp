// The character, blend-tree, action, group and font handles.
#include "engine/core/ks_animation_handles.h"

#include <algorithm>

#include "engine/core/ks_font.h"
#include "engine/core/ks_group.h"
#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_object.h"

// Each of these macros turns the handle's ID into a pointer under a fixed local name (character,
// tree, node, group or font). When nothing is found, the enclosing method returns the macro's
// argument, and void methods pass an empty one. The macro therefore has to be the first statement
// of a method, and the lines after it use the pointer without a null test of their own.
#define KS_CHARACTER_OR(...) KS_RESOLVE(KsCharacter, character, KsGetCharacter, __VA_ARGS__)
#define KS_TREE_OR(...) KS_RESOLVE(KsBlendTree, tree, KsGetBlendTree, __VA_ARGS__)
#define KS_ACTION_OR(...) KS_RESOLVE(KsActionNode, node, KsGetActionNode, __VA_ARGS__)
#define KS_GROUP_OR(...) KS_RESOLVE(KsGroup, group, KSGetGroup, __VA_ARGS__)
#define KS_FONT_OR(...) KS_RESOLVE(KsFont, font, KSGetFont, __VA_ARGS__)

// An ID of 0 stands for "none" in the methods here that return a KsID, so a caller gets 0 when the
// handle no longer resolves.
KsID KsCharacterHandle::GetScene() const {
  KS_CHARACTER_OR(0);
  return KSGetSceneID(character->GetScene());
}
void KsCharacterHandle::SetName(const char* name) const {
  KS_CHARACTER_OR();
  character->SetName(name);
}
const char* KsCharacterHandle::GetName() const {
  KS_CHARACTER_OR(nullptr);
  return character->GetName();
}
KsID KsCharacterHandle::GetBaseObject() const {
  KS_CHARACTER_OR(0);
  return character->GetBaseObjectID();
}
int KsCharacterHandle::GetBoneCount() const {
  KS_CHARACTER_OR(0);
  return character->GetBoneCount();
}
KsID KsCharacterHandle::GetBone(int index) const {
  KS_CHARACTER_OR(0);
  return character->GetBoneID(index);
}
KsID KsCharacterHandle::GetBoneByName(const char* name) const {
  KS_CHARACTER_OR(0);
  return character->GetBoneByName(name);
}
DWORD KsCharacterHandle::GetBoneData(int index) const {
  KS_CHARACTER_OR(0);
  return character->GetBoneVisible(index);
}
void KsCharacterHandle::SetBoneData(int index, DWORD value) const {
  KS_CHARACTER_OR();
  character->SetBoneAnimated(index, value);
}
void KsCharacterHandle::SetBoneDataByName(const char* name, DWORD value) const {
  KS_CHARACTER_OR();
  character->SetBoneAnimatedByName(name, value);
}
int KsCharacterHandle::GetSkinCount() const {
  KS_CHARACTER_OR(0);
  return character->GetSkinCount();
}
KsID KsCharacterHandle::GetSkin(int index) const {
  KS_CHARACTER_OR(0);
  return character->GetSkinID(index);
}
int KsCharacterHandle::AddSkin(KsID object) const {
  KS_CHARACTER_OR(-1);
  return character->AddSkin(KsGetObject(object));
}
int KsCharacterHandle::GetAttachmentCount() const {
  KS_CHARACTER_OR(0);
  return character->GetAttachmentCount();
}
KsID KsCharacterHandle::GetAttachment(int slot) const {
  KS_CHARACTER_OR(0);
  return character->GetAttachmentID(slot);
}
int KsCharacterHandle::AddAttachment(KsID object, int bone, int mode) const {
  KS_CHARACTER_OR(-1);
  KsObject* attached = KsGetObject(object);
  // -1 covers both an unresolved character and an unresolved object, so the character is never
  // asked to attach a null object.
  return attached ? character->AddAttachment(attached, bone, mode) : -1;
}
// Swaps what an existing slot holds and never adds a slot; AddAttachment does that. Returns 1 once
// the replacement has been handed on, and 0 when a check refuses it or the character does not
// resolve.
int KsCharacterHandle::SetAttachment(int slot, KsID object) const {
  KS_CHARACTER_OR(0);
  KsObject* attached = KsGetObject(object);
  // With 3 attachments, slots 0 to 2 pass and slot 3 is refused. A nonzero ID that finds no object
  // is refused too, so a stale ID cannot empty the slot by accident. The object must also be in
  // the same scene as the character.
  if (slot < 0 || slot >= character->GetAttachmentCount() || (object && !attached) ||
      (attached && attached->GetScenePointer() != character->GetScene()))
    return 0;
  // The pointer may be null here: an object ID of 0 that finds no object gets past the checks and
  // hands the slot a null attachment.
  character->ReplaceAttachment(slot, attached);
  return 1;
}
int KsCharacterHandle::GetAttachmentBone(int slot) const {
  KS_CHARACTER_OR(-1);
  return character->GetAttachmentBone(slot);
}
KsID KsCharacterHandle::GetBlendTree() const {
  KS_CHARACTER_OR(0);
  // The tree is tested first, so a character without a blend tree gives 0, the same answer as an
  // unresolved handle.
  return character->GetBlendTree() ? KsGetBlendTreeID(character->GetBlendTree()) : 0;
}
float KsCharacterHandle::PlayAction(KsID action, float time, int mode, int rootMotion, int reserved, int collide,
                                     int align, int deform) const {
  KS_CHARACTER_OR(-1.0f);
  return character->PlayAction(action, time, mode, rootMotion, reserved, collide, align, deform);
}
KsID KsCharacterHandle::GetCurrentAction() const {
  KS_CHARACTER_OR(0);
  return character->GetCurrentAction();
}
float KsCharacterHandle::GetActionWeight(KsID action) const {
  KS_CHARACTER_OR(0.0f);
  // The value returned is the character's time for this action, not a blend factor.
  return character->GetActionTime(action);
}
void KsCharacterHandle::PlayFrame(float frame, int baseMotion) const {
  KS_CHARACTER_OR();
  character->PoseAtFrame(frame, baseMotion, 0);  // the skins deform when next drawn
}
void KsCharacterHandle::SetUpdateMode(int flag, int value) const {
  KS_CHARACTER_OR();
  character->SetUpdateMode(flag, value);
}
void KsCharacterHandle::SetRootMotionScale(float x, float y, float z) const {
  KS_CHARACTER_OR();
  character->SetRootMotionScales(x, y, z);
}
// Gives the result of the character's last move. The fallback of -3 is the same one MoveForward,
// MoveRight and TurnRight use, so one test in the caller covers an unresolved handle in all four.
int KsCharacterHandle::GetStateWord() const {
  KS_CHARACTER_OR(-3);
  return character->GetLastMoveResult();
}
void KsCharacterHandle::ChangeScene(KsID scene) const {
  KS_CHARACTER_OR();
  // A scene ID that does not resolve leaves the character in its present scene, and the caller is
  // not told.
  if (Ks3DScene* target = KSGetScene(scene)) character->ChangeScene(target);
}
KsID KsCharacterHandle::Clone() const {
  KS_CHARACTER_OR(0);
  return character->Clone();
}
void KsCharacterHandle::GetPosition(float* x, float* y, float* z) const {
  KS_CHARACTER_OR();
  // Zeroed first, so the three outputs get defined values whatever the character fills in. With an
  // unresolved handle this point is not reached and the outputs keep their old contents.
  float p[3] = {};
  character->GetPosition(p);
  *x = p[0], *y = p[1], *z = p[2];
}
void KsCharacterHandle::SetPosition(float x, float y, float z) const {
  KS_CHARACTER_OR();
  const float p[3] = {x, y, z};
  character->SetPosition(p);
}
void KsCharacterHandle::GetDirection(float* face, float* up) const {
  KS_CHARACTER_OR();
  character->GetDirection(face, up);
}
void KsCharacterHandle::SetDirection(float* face, float* up) const {
  KS_CHARACTER_OR();
  character->SetDirection(face, up);
}
void KsCharacterHandle::SetDirectionAxes(int face, int up) const {
  KS_CHARACTER_OR();
  character->SetAxisCodes(face, up);
}
int KsCharacterHandle::PutOnTerrain(KsID terrain, int align, float heightNow, float frontProbe, float backProbe,
                                    float probeAngle, float height) const {
  KS_CHARACTER_OR(0);
  return character->PutOnTerrain(terrain, align, heightNow, frontProbe, backProbe, probeAngle, height);
}
int KsCharacterHandle::FollowTerrain(float* direction, int forward) const {
  KS_CHARACTER_OR(0);
  return character->GetTerrainEdgeDirection(direction, forward);
}
int KsCharacterHandle::GetTerrainTriangle() const {
  KS_CHARACTER_OR(-1);
  return character->GetTerrainFace();
}
KsID KsCharacterHandle::GetTerrain() const {
  KS_CHARACTER_OR(0);
  return character->GetTerrainID();
}
int KsCharacterHandle::MoveForward(float distance, int followTerrain, int align, float heightOffset,
                                   int collide) const {
  KS_CHARACTER_OR(-3);
  return character->MoveForward(distance, followTerrain, align, heightOffset, collide);
}
int KsCharacterHandle::MoveRight(float distance, int followTerrain, int align, float heightOffset,
                                 int collide) const {
  KS_CHARACTER_OR(-3);
  return character->MoveSideways(distance, followTerrain, align, heightOffset, collide);
}
int KsCharacterHandle::TurnRight(float degrees) const {
  KS_CHARACTER_OR(-3);
  // Turn counts degrees the other way round, so the sign flips here: TurnRight(90) becomes
  // Turn(-90), and a negative argument turns left.
  return character->Turn(-degrees);
}
void KsCharacterHandle::SetOpacity(float opacity) const {
  KS_CHARACTER_OR();
  character->SetOpacity(opacity);
}
void KsCharacterHandle::Show(int bones, int skins, int attachments, int helperBones) const {
  KS_CHARACTER_OR();
  character->Show(bones, skins, attachments, helperBones);
}
void KsCharacterHandle::GetBoundingBox(float* minX, float* maxX, float* minY, float* maxY, float* minZ,
                                       float* maxZ) const {
  KS_CHARACTER_OR();
  character->GetBoundingBox(minX, maxX, minY, maxY, minZ, maxZ);
}
void KsCharacterHandle::ApplyBonePair(const char* rootBone, int first, int last, int useReference,
                                      const char* referenceBone) const {
  KS_CHARACTER_OR();
  character->ExtractRootMotion(rootBone, first, last, useReference, referenceBone);
}

KsID KsBlendTreeHandle::CreatePoseAction(int pose) const {
  KS_TREE_OR(0);
  return tree->CreatePoseAction(pose);
}
// Shares CreateSequenceAction with CreateTransitionAction, and the sign of n tells the two apart:
// 10 is passed on as 10 here and as -10 there. A negative n therefore makes the same call as the
// other method with a positive one.
KsID KsBlendTreeHandle::CreateCrossFadeAction(KsID a, KsID b, int n) const {
  KS_TREE_OR(0);
  return tree->CreateSequenceAction(a, b, n);
}
KsID KsBlendTreeHandle::CreateTransitionAction(KsID a, KsID b, int n) const {
  KS_TREE_OR(0);
  return tree->CreateSequenceAction(a, b, -n);
}
KsID KsBlendTreeHandle::CreateMixAction(KsID a, KsID b) const {
  KS_TREE_OR(0);
  return tree->CreateParallelAction(a, b);
}
int KsBlendTreeHandle::GetPoseCount() const {
  KS_TREE_OR(0);
  return tree->GetPoseCount();
}
int KsBlendTreeHandle::GetPose(int index, int* start, int* end, int* cut) const {
  KS_TREE_OR(0);
  return tree->QueryPose(index, start, end, cut);
}

int KsActionHandle::SetPose(int pose) const {
  KS_ACTION_OR(0);
  return node->SetPose(pose);
}
// 0 means either that the handle did not resolve or that the input is not connected; the result
// does not tell which.
KsID KsActionHandle::GetInputA() const {
  KS_ACTION_OR(0);
  return node->GetInputA() ? KsGetActionNodeID(node->GetInputA()) : 0;
}
KsID KsActionHandle::GetInputB() const {
  KS_ACTION_OR(0);
  return node->GetInputB() ? KsGetActionNodeID(node->GetInputB()) : 0;
}
// The ID is resolved to a node before it is wired in. GetFrameCount walks the inputs afresh on
// each call, so the new wiring shows in the next count.
int KsActionHandle::SetInputA(KsID action) const {
  KS_ACTION_OR(0);
  return node->SetInputA(KsGetActionNode(action));
}
int KsActionHandle::SetInputB(KsID action) const {
  KS_ACTION_OR(0);
  return node->SetInputB(KsGetActionNode(action));
}
void KsActionHandle::SetCrossFade(int n) const {
  KS_ACTION_OR();
  node->SetCrossFade(n);
}
void KsActionHandle::SetTransition(int n) const {
  KS_ACTION_OR();
  node->SetTransition(n);
}
void KsActionHandle::SetActionValue(DWORD value) const {
  KS_ACTION_OR();
  // The value goes to the node's clamp-at-cut setting, whatever the general name of this method
  // suggests.
  node->SetClampAtCut(value);
}

namespace {

// Inputs can be wired into a loop through SetInputA/B; a chain deeper than any real tree
// counts as 0 there instead of recursing without end.
constexpr int kMaxActionDepth = 64;

// Works from the leaves up: both inputs are measured first, then combined by the kind of this
// node. A missing input counts as 0 frames. The root is depth 0, so nodes down to depth 64 are
// counted and one at depth 65 gives 0.
int FrameCountOf(const KsActionNode* node, int depth) {
  if (!node || depth > kMaxActionDepth) return 0;
  const KsActionNode* a = node->GetInputA();
  const KsActionNode* b = node->GetInputB();
  const int la = FrameCountOf(a, depth + 1);
  const int lb = FrameCountOf(b, depth + 1);
  switch (node->GetKind()) {
    case KsActionNode::kPose:
      // A pose is a leaf whose length comes from the node itself; la and lb play no part.
      return node->GetPoseLength();
    case KsActionNode::kSequence:
      // The overlap is taken off only when both inputs exist. Inputs of 30 and 20 frames with a
      // cross-fade of 5 give 45, while a stored value of -5 lengthens the sequence to 55. A
      // cross-fade longer than both inputs together, such as 3 + 4 - 10, would give -3 and is held
      // at 0.
      return std::max(0, a && b ? la + lb - node->GetCrossFade() : la + lb);
    case KsActionNode::kParallel:
      // Two parallel inputs last as long as the shorter one, so 30 and 20 give 20. With one input
      // its own length counts, since the 0 of the missing one would otherwise win the minimum;
      // with none, lb is 0.
      return a && b ? std::min(la, lb) : a ? la : lb;
    default:
      return 0;
  }
}

}  // namespace

int KsActionHandle::GetFrameCount() const {
  KS_ACTION_OR(0);
  return FrameCountOf(node, 0);
}

KsID KsGroupHandle::GetScene() const {
  KS_GROUP_OR(0);
  return KSGetSceneID(group->GetScene());
}
int KsGroupHandle::GetMemberCount() const {
  KS_GROUP_OR(0);
  return group->GetMemberCount();
}
KsID KsGroupHandle::GetMember(int index) const {
  KS_GROUP_OR(0);
  return group->GetMember(index);
}
void KsGroupHandle::AddMember(KsID member) const {
  KS_GROUP_OR();
  // The member is passed on as an ID and is not looked up here, unlike the skins and attachments
  // of a character.
  group->AddMember(member);
}
void KsGroupHandle::RemoveMember(KsID member) const {
  KS_GROUP_OR();
  group->RemoveMember(member);
}

// The viewport is named only in this call; DrawText and End take none, so it has to be given here
// before text is drawn.
void KsFontHandle::Begin(KsID viewport) const {
  KS_FONT_OR();
  font->Begin(viewport);
}
void KsFontHandle::End() const {
  KS_FONT_OR();
  font->End();
}
int KsFontHandle::DrawText(const char* text, int x, int y, BYTE red, BYTE green, BYTE blue, BYTE alpha) const {
  // 0 is returned without drawing when the font does not resolve; otherwise the font's own result
  // is passed back.
  KS_FONT_OR(0);
  return font->DrawText(text, x, y, red, green, blue, alpha);
}
