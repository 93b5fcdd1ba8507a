// Playing a character's actions: one shared controller drives the animated bones; the base
// object's motion becomes moves of the whole character (root motion) instead of posing it.
#include <algorithm>
#include <cstring>

#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"

namespace {

// The samples of the controller's action at its time; 0 when it yields none.
int SamplesOf(const KsMotionController* controller, const KsActionNode* kindOf, float* frames, float* weights) {
  const KsActionNode* action = controller ? controller->pAction : nullptr;
  if (!action || !kindOf) return 0;
  // kindOf only chooses the branch; the action sampled is the controller's own, and the two can
  // differ. A pose fills one frame with full weight, so callers handle both kinds as a list of
  // samples.
  if (kindOf->GetKind() == KsActionNode::kPose) {
    action->EvaluatePose(controller->fTime, frames);
    weights[0] = 1.0f;
    return 1;
  }
  return action->Evaluate(controller->fTime, frames, weights);
}

}  // namespace

// The character counts as one user of its controller, however many bones point to it. Setting the
// same controller again leaves the count alone but still hands it to every bone and the base,
// which reaches bones added since. Null releases the current one and clears it everywhere.
void KsCharacter::SetMotionController(KsMotionController* controller) {
  if (controller != m_pController) {
    // Must run before the new pointer is stored, because it releases and clears whatever
    // m_pController holds.
    ReleaseMotionController();
    m_pController = controller;
    if (controller) ++controller->nUsers;
  }
  for (int i = 0; i < m_nBoneCount; ++i)
    if (m_ppBones[i]) m_ppBones[i]->pObject->SetMotionController(controller);
  if (m_pBaseObject) m_pBaseObject->SetMotionController(controller);
}

void KsCharacter::ReleaseMotionController() {
  KsMotionController* controller = m_pController;
  m_pController = nullptr;
  if (controller) KsReleaseMotionController(controller);
}

KsID KsCharacter::GetCurrentAction() const {
  return m_pController && m_pController->pAction ? KsGetActionNodeID(m_pController->pAction) : 0;
}

float KsCharacter::GetActionTime(KsID action) const {
  if (!m_pController || !m_pController->pAction) return 0.0f;
  // The controller's time belongs to the action being played; that action translates it into the
  // local time of the node asked for.
  return m_pController->pAction->GetLocalTime(KsGetActionNode(action), m_pController->fTime);
}

// Turns the base object's motion at its controller's samples, scaled by s, into the three
// moves. Nothing moves without a controller on the base object.
static void MoveByRoot(KsCharacter* c, KsObject* base, const KsActionNode* kindOf, float s, int collide, int align) {
  const KsMotionController* controller = base ? base->GetMotionController() : nullptr;
  if (!controller) return;
  float frames[KS_MAX_ACTION_SAMPLES], weights[KS_MAX_ACTION_SAMPLES];
  // Without a kindOf, the base controller's own action decides how it is sampled.
  const int n = SamplesOf(controller, kindOf ? kindOf : controller->pAction, frames, weights);
  float root[12];
  if (n < 1 || !base->EvaluateMotion(n, frames, weights, s, root)) return;
  const float* scales = c->GetRootMotionScales();
  // The last three of the twelve floats are the translation. Its y becomes forward and its x
  // sideways, both with the sign turned, and z becomes up. With root[10] = -5 and scales[0] = 2
  // the character moves forward by 10.
  c->MoveForward(-root[10] * scales[0], 1, align, 0.0f, collide);
  c->MoveSideways(-root[9] * scales[1], 1, align, 0.0f, collide);
  c->MoveUp(root[11] * scales[2], collide);
}

// Mode 0 starts an action at the absolute time given; any other mode advances the running one by
// time. The result is the shared controller's time, -1 when nothing could be started, or 0 when
// there was nothing to advance.
float KsCharacter::PlayAction(KsID action, float time, int mode, int rootMotion, int reserved, int collide, int align,
                              int deform) {
  (void)reserved;
  KsActionNode* node = KsGetActionNode(action);
  if (action == 0 && mode == 0) return -1.0f;
  // Advancing an action that isn't the current one becomes a start at time 0, so the step passed
  // in is not applied. The id -1 means whatever is playing and skips this switch.
  if (mode != 0 && action != static_cast<KsID>(-1) && m_pController && m_pController->pAction != node) {
    mode = 0;
    time = 0.0f;
  }
  if (mode == 0) {
    if (!m_pController)
      if (KsMotionController* made = KsCreateMotionController()) SetMotionController(made);
    if (!m_pController) return -1.0f;
    // An id that yields no node keeps the current action and only sets its time.
    if (!node) node = m_pController->pAction;
    if (!node) return -1.0f;
    m_pController->pAction = node;
    m_pController->fTime = time;
    m_pController->bAdvancePending = 0;
    // An object may have a controller of its own besides the shared one; it is set to the same
    // time so that both stay in step.
    auto restart = [&](KsObject* object) {
      KsMotionController* own = object->GetMotionController();
      if (own && own != m_pController && own->pAction) {
        own->fTime = time;
        own->bAdvancePending = 0;
      }
    };
    for (int i = 0; i < m_nBoneCount; ++i) {
      KsBoneSegment* bone = m_ppBones[i];
      // Bones not marked as animated keep their pose, here and when advancing.
      if (!bone || !bone->bAnimated) continue;
      restart(bone->pObject);
      bone->pObject->PlayMotionController(nullptr);
    }
    if (rootMotion && m_pBaseObject) {
      restart(m_pBaseObject);
      MoveByRoot(this, m_pBaseObject, nullptr, 1.0f, collide, align);
    }
  } else {
    // Without a controller an advance starts nothing, even for a valid action; the first call has
    // to use mode 0.
    if (!m_pController || !m_pController->pAction) return 0.0f;
    // Raised once for the whole call, before the loop, because many bones can share this
    // controller.
    m_pController->bAdvancePending = 1;
    for (int i = 0; i < m_nBoneCount; ++i) {
      KsBoneSegment* bone = m_ppBones[i];
      if (!bone || !bone->bAnimated) continue;
      KsMotionController* own = bone->pObject->GetMotionController();
      if (own && own != m_pController && own->pAction) own->bAdvancePending = 1;
      bone->pObject->AdvanceMotionController(time, mode, nullptr);
    }
    if (rootMotion && m_pBaseObject) {
      KsMotionController* own = m_pBaseObject->GetMotionController();
      if (own && own != m_pController) {
        own->fTime = time;
        own->bAdvancePending = 0;
      }
      // A base without a controller takes the step itself, along with the scales. Otherwise the
      // sampled motion is multiplied by time, so a step of 0.5 moves the character by half the
      // sampled displacement.
      if (!own || !m_pController->pAction)
        m_pBaseObject->AdvanceMotionController(time, mode, m_RootMotionScales);
      else
        MoveByRoot(this, m_pBaseObject, m_pController->pAction, time, collide, align);
    }
  }
  // Skins follow the bones, so this comes after all posing, and the matrices come before the skins
  // that use them.
  if (m_ppSkins && m_nSkinCount > 0) {
    UpdateSkinMatrices();
    UpdateSkins(deform);
  }
  return m_pController->fTime;
}

// Plays one frame at full weight straight from the motions, leaving the controller's action and
// time alone. With includeBase the base object is posed itself; the character is not moved as in
// PlayAction.
int KsCharacter::PoseAtFrame(float frame, int includeBase, int deform) {
  const float weight = 1.0f;
  if (includeBase && m_pBaseObject) m_pBaseObject->PlayMotion(1, &frame, &weight, 1.0f, nullptr);
  for (int i = 0; i < m_nBoneCount; ++i)
    if (m_ppBones[i] && m_ppBones[i]->bAnimated) m_ppBones[i]->pObject->PlayMotion(1, &frame, &weight, 1.0f, nullptr);
  if (m_ppSkins && m_nSkinCount > 0) {
    UpdateSkinMatrices();
    UpdateSkins(deform);
  }
  return 1;
}

// Splits the root bone's position track: x and y go to the base object as steps from frame to
// frame, while the height stays with the bone, less the reference bone's height if one is used.
// Only the first position track is handled.
void KsCharacter::ExtractRootMotion(const char* rootBone, int first, int last, int useReference,
                                    const char* referenceBone) {
  const KsBoneSegment* rootSegment = GetBoneSegment(FindBoneIndex(rootBone));
  const KsBoneSegment* reference = GetBoneSegment(FindBoneIndex(referenceBone));
  if (!rootSegment || !m_pBaseObject) return;
  if (!reference) useReference = 0;
  KsObject* root = rootSegment->pObject;
  const KsMotion* motion = root->GetMotion();
  if (!motion || motion->nFrameCount < 1) return;
  const int frames = motion->nFrameCount;
  if (first < 0) first = 0;
  if (first >= frames) first = frames - 1;
  // With 30 frames and first = 10, a last of 0 becomes 39 here and 29 after the next limit.
  if (last < 1 || last >= first + frames) last = first + frames - 1;
  // Keys are read and written inside the track only.
  last = std::min(last, frames - 1);
  const float origin[3] = {0, 0, 0};
  // The reference height is read in world space, so the character must stand at the origin or its
  // own place would end up in the keys.
  SetPosition(origin);

  for (int slot = 0; slot < motion->nSlotCount; ++slot) {
    const KsMotionTrack* track = motion->ppSlots[slot];
    if (!track || track->nKind != KS_TRACK_POSITION) continue;
    if (m_pBaseObject->GetMotionTrackCount() < 1) {
      m_pBaseObject->CreateMotion(1, frames, nullptr);
      m_pBaseObject->AddMotionTrack(0, KS_TRACK_DISPLACEMENT, 0, nullptr, nullptr);
      m_pBaseObject->SetMotionController(root->GetMotionController());
    }
    const KsMotionTrack* baseTrack = m_pBaseObject->GetMotionTrack(0);
    const int baseFrames = m_pBaseObject->GetMotion() ? m_pBaseObject->GetMotion()->nFrameCount : 0;
    // An existing base track is reused only if it is unkeyed with three floats per key, the form
    // written below.
    if (!baseTrack || baseTrack->bKeyed || baseTrack->nFloatsPerKey != 3) return;
    // A keyed track is walked by key index, as far as it has keys; its keys keep their frames.
    const int keys = track->bKeyed ? track->nKeyCount : frames;
    // The base may have fewer frames than the bone: 25 against 30 ends the loop at 24.
    const int end = std::min({last, baseFrames - 1, keys - 1});
    for (int f = first; f <= end; ++f) {
      float key[4] = {0, 0, 0, 0};
      int frame = f, floats = 0;
      root->GetMotionKey(slot, f, &frame, key, &floats);
      float height = 0.0f;
      if (useReference) {
        // Poses the frame before its keys are rewritten below; afterwards the reference bone would
        // no longer be at its original height.
        PoseAtFrame(static_cast<float>(f), 1, 0);
        float world[3];
        reference->pObject->GetWorldPosition(world);
        height = world[2];
      }
      // The two parts add up to the old key: (3, 4, 10) with height 2 leaves (0, 0, 8) on the bone
      // and (3, 4, 2) on the base.
      const float rootKey[3] = {0.0f, 0.0f, key[2] - height};
      const float baseKey[3] = {key[0], key[1], height};
      root->SetMotionKey(slot, f, frame, rootKey);
      m_pBaseObject->SetMotionKey(0, f, f, baseKey);
    }
    // The base keys are still absolute positions here. Going forward, key f + 1 is read before it
    // is overwritten, so x values 0, 2, 5 become 2, 3, 0; the last key has no successor and gets
    // no step.
    for (int f = first; f <= end; ++f) {
      float here[4] = {0, 0, 0, 0}, next[4] = {0, 0, 0, 0};
      int frame = 0, floats = 0;
      m_pBaseObject->GetMotionKey(0, f, &frame, here, &floats);
      if (f < end) m_pBaseObject->GetMotionKey(0, f + 1, &frame, next, &floats);
      const float step[3] = {f < end ? next[0] - here[0] : 0.0f, f < end ? next[1] - here[1] : 0.0f,
                             f < end ? next[2] - here[2] : 0.0f};
      m_pBaseObject->SetMotionKey(0, f, f, step);
    }
    // Undoes the posing of the loop above, which can leave the bones at the last frame.
    PoseAtFrame(0.0f, 1, 0);
    SetPosition(origin);
    return;
  }
}
