// Object motions: tracks, their evaluation at a frame, blended plays, the motion controller's
// advance, and the holder's shared blend tree, controller and record.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_quaternion.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"

namespace {

// A blend fraction below this counts as lying on the key itself, so rotation and scale skip the
// interpolation. The controller also treats a length this small as no length.
constexpr float kTinyT = 0.000001f;

// Gives null for a count of zero or less as well as for a failed allocation, so a null result is
// not proof of running out of memory. The zero fill is what makes new slots, track pointers and
// holder members start out null.
template <class T>
T* AllocZeroed(int count, int line) {
  if (count <= 0) return nullptr;
  const int size = count * static_cast<int>(sizeof(T));
  auto* p = static_cast<T*>(KSMemAlloc(size, "KsMotion", line));
  if (p) std::memset(p, 0, static_cast<size_t>(size));
  return p;
}

int FloatsPerKey(DWORD kind) { return kind == KS_TRACK_AXIS_ANGLE || kind == KS_TRACK_QUATERNION ? 4 : 3; }

// Keys a track holds: its own for keyed tracks, one per frame otherwise.
int KeysOf(const KsMotionTrack& track, int frameCount) {
  // A track without values counts as having no keys, which keeps ApplyTrack, SetMotionKey and
  // GetMotionKey from touching a null array.
  if (!track.pValues) return 0;
  return track.bKeyed ? track.nKeyCount : frameCount;
}

// Brings both rotation kinds to a quaternion, so ApplyTrack can slerp them the same way.
void KeyQuaternion(const KsMotionTrack& track, const float* key, float* q) {
  if (track.nKind == KS_TRACK_AXIS_ANGLE)
    KSAxisAngleToQuaternion(key[0], key + 1, q);
  else
    std::memcpy(q, key, 4 * sizeof(float));
}

// Applies one track at frame f onto m. Key lookups stay inside the track whatever the frame.
void ApplyTrack(const KsMotionTrack& track, int frameCount, float f, float* m) {
  // A and b are the two keys around f, and t is the share of b. All three start at zero, so a
  // frame before the first key holds that key.
  const int keys = KeysOf(track, frameCount);
  if (keys <= 0) return;
  int a = 0;
  int b = 0;
  float t = 0.0f;
  if (track.bKeyed) {
    const int* frames = track.pKeyFrames;
    // At or past the last key the pose is held. This also takes care of a track with a single key,
    // so the search below can start at b = 1 knowing that a second key exists.
    if (f >= static_cast<float>(frames[keys - 1])) {
      a = b = keys - 1;
    } else if (f >= static_cast<float>(frames[0])) {
      // Finds the first key after f, which needs key frames in ascending order. With keys at 0, 10
      // and 20 and f = 13, b moves from 1 to 2, a becomes 1 and t = (13 - 10) / 10 = 0.3.
      b = 1;
      while (b < keys - 1 && static_cast<float>(frames[b]) <= f) ++b;
      a = b - 1;
      const int span = frames[b] - frames[a];
      t = span != 0 ? (f - static_cast<float>(frames[a])) / static_cast<float>(span) : 0.0f;
    }
  } else {
    const int last = keys - 1;
    if (f >= static_cast<float>(last)) {
      a = b = last;
    } else if (f > 0.0f) {
      // One key per frame, so the whole part of f is the key index: f = 2.25 gives a = 2, b = 3, t
      // = 0.25. The test against last above keeps b inside the array.
      a = static_cast<int>(f);
      b = a + 1;
      t = f - static_cast<float>(a);
    }
  }
  const int n = static_cast<int>(track.nFloatsPerKey);
  const float* ka = track.pValues + a * n;
  const float* kb = track.pValues + b * n;

  switch (track.nKind) {
    case KS_TRACK_POSITION:
    case KS_TRACK_DISPLACEMENT:
      // Translation is added to m instead of replacing it, so several translating tracks add up.
      for (int c = 0; c < 3; ++c) m[9 + c] += (1.0f - t) * ka[c] + t * kb[c];
      break;
    case KS_TRACK_AXIS_ANGLE:
    case KS_TRACK_QUATERNION: {
      float q[4];
      KeyQuaternion(track, ka, q);
      if (std::fabs(t) >= kTinyT) {
        float qb[4];
        // The first key is copied because q is also where the slerp writes its result.
        float qa[4] = {q[0], q[1], q[2], q[3]};
        KeyQuaternion(track, kb, qb);
        KSQuaternionSlerp(qa, qb, t, q);
      }
      float r[12];
      KSMatrix3x4Identity(r);
      KSQuaternionToMatrix(q, r);
      // The rotation must bring no translation of its own; position comes from the translating
      // tracks.
      r[9] = r[10] = r[11] = 0.0f;
      float out[12];
      KSMatrix3x4Multiply(out, m, r);
      std::memcpy(m, out, sizeof out);
      break;
    }
    case KS_TRACK_SCALE: {
      // Only the diagonal, at 0, 4 and 8 of the 3x4 layout, gets a value; the rest, translation
      // included, stays zero.
      float s[12] = {};
      for (int c = 0; c < 3; ++c) s[c * 4] = std::fabs(t) < kTinyT ? ka[c] : (1.0f - t) * ka[c] + t * kb[c];
      float out[12];
      KSMatrix3x4Multiply(out, m, s);
      std::memcpy(m, out, sizeof out);
      break;
    }
    default:
      break;
  }
}

// How a motion places its object: relative (first translating track is a displacement) or
// absolute, with or without translation.
struct MotionShape {
  bool relative = false;
  bool translation = false;
};

// The first track that translates decides, and empty slots and rotation or scale tracks are passed
// over. Rotation, position, displacement therefore gives an absolute motion. With no translating
// track the motion is absolute and BlendSamples drops its translation.
MotionShape ShapeOf(const KsMotion& motion) {
  for (int i = 0; i < motion.nSlotCount; ++i) {
    const KsMotionTrack* track = motion.ppSlots[i];
    if (!track) continue;
    if (track->nKind == KS_TRACK_DISPLACEMENT) return {true, true};
    if (track->nKind == KS_TRACK_POSITION) return {false, true};
  }
  return {};
}

// Every track at frame f, from identity; a relative motion's translation scaled by v.
void BuildSample(const KsMotion& motion, bool relative, float f, const float* v, float* m) {
  // Tracks are applied in slot order onto the same matrix, and as rotation and scale are matrix
  // products, changing the order of the slots can change the pose.
  KSMatrix3x4Identity(m);
  for (int i = 0; i < motion.nSlotCount; ++i)
    if (const KsMotionTrack* track = motion.ppSlots[i]) ApplyTrack(*track, motion.nFrameCount, f, m);
  if (relative)
    for (int c = 0; c < 3; ++c) m[9 + c] *= v[c];
}

// One frame in range is enough for the whole blend to play, since ApplyTrack clamps the others to
// the end keys. The upper end is excluded: with 30 frames, 29.5 passes and 30 does not.
bool AnyFrameInRange(const KsMotion& motion, int n, const float* frames) {
  for (int i = 0; i < n; ++i)
    if (frames[i] >= 0.0f && frames[i] < static_cast<float>(motion.nFrameCount)) return true;
  return false;
}

// The blend of the samples: rotations slerped and translations mixed by running weight.
void BlendSamples(const KsMotion& motion, MotionShape shape, int n, const float* frames, const float* weights,
                  const float* v, float* t) {
  // A single sample is returned as built, scale included, and its weight is not looked at. Two or
  // more go through a quaternion and a position, so only rotation and translation come out of the
  // blend.
  BuildSample(motion, shape.relative, frames[0], v, t);
  if (n <= 1) return;
  float q[4];
  KSMatrixToQuaternion(t, q);
  float p[3] = {};
  if (shape.translation) std::memcpy(p, t + 9, sizeof p);
  float w = weights[0];
  for (int i = 1; i < n; ++i) {
    float ti[12];
    BuildSample(motion, shape.relative, frames[i], v, ti);
    w += weights[i];
    // Each sample is mixed in by its share of the weight so far, so the weights need not add up to
    // 1. Weights 1, 1 and 2 give k = 1/2 and then 2/4, which leaves shares of 0.25, 0.25 and 0.5.
    // A running sum of zero gives k = 0 and keeps the earlier result.
    const float k = w != 0.0f ? weights[i] / w : 0.0f;
    float qi[4];
    KSMatrixToQuaternion(ti, qi);
    float mixed[4];
    KSQuaternionSlerp(q, qi, k, mixed);
    std::memcpy(q, mixed, sizeof q);
    for (int c = 0; c < 3; ++c) p[c] = (1.0f - k) * p[c] + k * ti[9 + c];
  }
  KSMatrix3x4Identity(t);
  KSQuaternionToMatrix(q, t);
  for (int c = 0; c < 3; ++c) t[9 + c] = shape.translation ? p[c] : 0.0f;
}

}  // namespace

// Frees the track together with both arrays it owns. A slot that held it must be cleared or
// refilled by the caller.
void KsFreeMotionTrack(KsMotionTrack* track) {
  if (!track) return;
  if (track->pValues) KSMemFree(track->pValues);
  if (track->pKeyFrames) KSMemFree(track->pKeyFrames);
  KSMemFree(track);
}

// ---- Holder ----

KsMotionHolder* KsObject::MotionHolder() {
  // The holder is made on first need, so an object without motion carries only a null pointer. The
  // result is null if the allocation fails, and callers test for that.
  if (!m_pMotionHolder) m_pMotionHolder = AllocZeroed<KsMotionHolder>(1, __LINE__);
  return m_pMotionHolder;
}

// Drops the holder once record, controller and tree are all gone. Code that calls a release method
// must fetch the holder again afterwards, because the old pointer may be dead.
void KsObject::FreeMotionHolderIfEmpty() {
  KsMotionHolder* h = m_pMotionHolder;
  if (h && !h->pMotion && !h->pController && !h->pBlendTree) {
    KSMemFree(h);
    m_pMotionHolder = nullptr;
  }
}

void KsReleaseMotion(KsMotion* motion) {
  // The record is shared by user count, and only the last user frees the tracks, the slot array
  // and the record.
  if (!motion || --motion->nUsers > 0) return;
  for (int i = 0; i < motion->nSlotCount; ++i) KsFreeMotionTrack(motion->ppSlots[i]);
  if (motion->ppSlots) KSMemFree(motion->ppSlots);
  KSMemFree(motion);
}

// Gives up this object's use of the record but keeps the holder, which CreateMotion then fills
// again.
void KsObject::ReleaseMotion() {
  KsMotion* motion = m_pMotionHolder ? m_pMotionHolder->pMotion : nullptr;
  if (!motion) return;
  KsReleaseMotion(motion);
  m_pMotionHolder->pMotion = nullptr;
}

void KsObject::ReleaseAllMotion() {
  if (!m_pMotionHolder) return;
  // Either of the first two calls may free the holder if nothing else is in it, which is why every
  // release method tests the pointer for itself.
  ReleaseMotionBlendTree();
  ReleaseMotionController();
  ReleaseMotion();
  FreeMotionHolderIfEmpty();
}

// The copy shares the record and the blend tree but gets a new controller, so the two objects
// advance separately. The time and action of the old controller are not carried over.
void KsObject::CopyMotionInto(KsObject* copy) const {
  const KsMotionHolder* h = m_pMotionHolder;
  if (!h) return;
  if (h->pMotion) {
    // ShareMotion does not count, so the new user is added here.
    ++h->pMotion->nUsers;
    copy->ShareMotion(h->pMotion);
  }
  if (h->pController) copy->SetMotionController(KsCreateMotionController());
  if (h->pBlendTree) copy->SetMotionBlendTree(h->pBlendTree);
}

// ---- Record and tracks ----

void KsObject::CreateMotion(int slotCount, int frameCount, const float* basePosition) {
  if (slotCount < 1) return;
  ReleaseMotion();
  auto* motion = AllocZeroed<KsMotion>(1, __LINE__);
  KsMotionHolder* h = MotionHolder();
  if (!motion || !h) return;
  motion->nSlotCount = slotCount;
  motion->nUsers = 1;
  motion->nFrameCount = frameCount;
  if (basePosition) std::memcpy(motion->BasePosition, basePosition, sizeof motion->BasePosition);
  motion->ppSlots = AllocZeroed<KsMotionTrack*>(slotCount, __LINE__);
  h->pMotion = motion;
}

KsMotion* KsObject::GetMotion() const { return m_pMotionHolder ? m_pMotionHolder->pMotion : nullptr; }

// Returns the slot used, or -1. A negative slot means the first empty one. A key count below 1
// makes an unkeyed track, and values must then hold one key for each frame of the motion: 30
// frames of axis-angle keys take 30 * 4 = 120 floats. Without values the keys stay zero.
int KsObject::AddMotionTrack(int slot, DWORD kind, int keyCount, const int* keyFrames, const float* values) {
  KsMotion* motion = GetMotion();
  if (!motion || (keyCount >= 1 && !keyFrames)) return -1;
  if (kind < KS_TRACK_POSITION || kind > KS_TRACK_DISPLACEMENT) return -1;
  if (slot < 0) {
    slot = 0;
    while (slot < motion->nSlotCount && motion->ppSlots[slot]) ++slot;
  }
  // An occupied slot is refused, not overwritten; ReplaceMotionTrack does that. The first test
  // also catches a search that found no empty slot.
  if (slot >= motion->nSlotCount || motion->ppSlots[slot]) return -1;

  auto* track = AllocZeroed<KsMotionTrack>(1, __LINE__);
  if (!track) return -1;
  track->nKind = kind;
  track->nFloatsPerKey = static_cast<DWORD>(FloatsPerKey(kind));
  int keys = motion->nFrameCount;
  if (keyCount >= 1) {
    track->bKeyed = 1;
    track->nKeyCount = keys = keyCount;
    track->pKeyFrames = AllocZeroed<int>(keyCount, __LINE__);
    if (track->pKeyFrames) std::memcpy(track->pKeyFrames, keyFrames, sizeof(int) * static_cast<size_t>(keyCount));
  }
  const int floats = keys * static_cast<int>(track->nFloatsPerKey);
  track->pValues = AllocZeroed<float>(floats, __LINE__);
  if (track->pValues && values) std::memcpy(track->pValues, values, sizeof(float) * static_cast<size_t>(floats));
  motion->ppSlots[slot] = track;
  return slot;
}

// With free set to 0 the track is only unhooked, and the caller must free it. Removing the last
// slot lowers the count by one, but the slot array keeps its size.
void KsObject::RemoveMotionTrack(int slot, int free) {
  KsMotion* motion = GetMotion();
  if (!motion || slot < 0 || slot >= motion->nSlotCount) return;
  if (free) KsFreeMotionTrack(motion->ppSlots[slot]);
  motion->ppSlots[slot] = nullptr;
  if (slot == motion->nSlotCount - 1) --motion->nSlotCount;
}

int KsObject::ReplaceMotionTrack(int slot, KsMotionTrack* track) {
  KsMotion* motion = GetMotion();
  if (!motion || slot < 0 || slot >= motion->nSlotCount) return 0;
  RemoveMotionTrack(slot, 1);
  motion->ppSlots[slot] = track;
  // Removing the last slot has just lowered the count, so it is raised again: replacing slot 4 of
  // 5 takes the count to 4 and back to 5. The motion owns the new track from here on.
  if (slot == motion->nSlotCount) motion->nSlotCount = slot + 1;
  return 1;
}

KsMotionTrack* KsObject::GetMotionTrack(int slot) const {
  const KsMotion* motion = GetMotion();
  if (!motion || slot < 0 || slot >= motion->nSlotCount) return nullptr;
  return motion->ppSlots[slot];
}

int KsObject::GetMotionTrackCount() const {
  const KsMotion* motion = GetMotion();
  return motion ? motion->nSlotCount : 0;
}

void KsObject::GetMotionInfo(int* slotCount, int* frameCount, float* basePosition) const {
  const KsMotion* motion = GetMotion();
  if (!motion) return;
  if (slotCount) *slotCount = motion->nSlotCount;
  if (frameCount) *frameCount = motion->nFrameCount;
  if (basePosition) std::memcpy(basePosition, motion->BasePosition, sizeof motion->BasePosition);
}

void KsObject::SetMotionBasePosition(float x, float y, float z) {
  if (KsMotion* motion = GetMotion()) {
    motion->BasePosition[0] = x;
    motion->BasePosition[1] = y;
    motion->BasePosition[2] = z;
  }
}

const float* KsObject::GetMotionBasePosition() const {
  const KsMotion* motion = GetMotion();
  return motion ? motion->BasePosition : nullptr;
}

// Unkeyed tracks hold one key per frame, so their arrays are resized along with the count; keyed
// tracks stay as they are. Going from 10 to 15 frames with 3 floats per key allocates 45 floats,
// copies 30 and leaves the rest zero.
void KsObject::SetMotionFrameCount(int frameCount) {
  KsMotion* motion = GetMotion();
  if (!motion || frameCount == motion->nFrameCount) return;
  for (int i = 0; i < motion->nSlotCount; ++i) {
    KsMotionTrack* track = motion->ppSlots[i];
    if (!track || track->bKeyed) continue;
    const int fpk = static_cast<int>(track->nFloatsPerKey);
    const int kept = track->pValues ? std::min(motion->nFrameCount, frameCount) : 0;
    float* values = AllocZeroed<float>(frameCount * fpk, __LINE__);
    if (values && kept > 0) std::memcpy(values, track->pValues, sizeof(float) * static_cast<size_t>(kept * fpk));
    if (track->pValues) KSMemFree(track->pValues);
    track->pValues = values;
  }
  // Set last, because the loop still needs the old count to know how many keys to keep.
  motion->nFrameCount = frameCount;
}

int KsObject::SetMotionKey(int slot, int key, int frame, const float* values) {
  const KsMotion* motion = GetMotion();
  KsMotionTrack* track = GetMotionTrack(slot);
  // The track is null whenever the motion is, so this test also covers the use of the motion's
  // frame count.
  if (!track || key < 0 || key >= KeysOf(*track, motion->nFrameCount)) return 0;
  // The frame is ignored for unkeyed tracks. Keys are not sorted again, so the caller must keep
  // the frames ascending for ApplyTrack's search.
  if (track->bKeyed) track->pKeyFrames[key] = frame;
  if (values)
    std::memcpy(track->pValues + key * static_cast<int>(track->nFloatsPerKey), values,
                sizeof(float) * track->nFloatsPerKey);
  return 1;
}

int KsObject::GetMotionKey(int slot, int key, int* frame, float* values, int* floatsPerKey) const {
  const KsMotion* motion = GetMotion();
  const KsMotionTrack* track = GetMotionTrack(slot);
  if (!track || key < 0 || key >= KeysOf(*track, motion->nFrameCount)) return 0;
  if (frame && track->bKeyed) *frame = track->pKeyFrames[key];
  if (values)
    std::memcpy(values, track->pValues + key * static_cast<int>(track->nFloatsPerKey),
                sizeof(float) * track->nFloatsPerKey);
  if (floatsPerKey) *floatsPerKey = static_cast<int>(track->nFloatsPerKey);
  return 1;
}

float KsObject::GetMotionFrame() const {
  return m_pMotionHolder && m_pMotionHolder->pMotion ? m_pMotionHolder->fCurrentFrame : 0.0f;
}

// ---- Playing ----

int KsObject::PlayMotion(int n, const float* frames, const float* weights, float s, const float* scale) {
  const KsMotion* motion = GetMotion();
  if (!motion || n < 1 || !AnyFrameInRange(*motion, n, frames)) return 0;
  const float v[3] = {scale ? s * scale[0] : s, scale ? s * scale[1] : s, scale ? s * scale[2] : s};
  const MotionShape shape = ShapeOf(*motion);
  float t[12];
  BlendSamples(*motion, shape, n, frames, weights, v, t);

  if (!shape.relative) KSMatrix3x4Identity(m_LocalMatrix);
  float local[12];
  KSMatrix3x4Multiply(local, m_LocalMatrix, t);
  for (int c = 0; c < 3; ++c) local[9 + c] += motion->BasePosition[c] * (shape.relative ? v[c] : 1.0f);
  // Only the first sample's frame is remembered, and GetMotionFrame reports it.
  m_pMotionHolder->fCurrentFrame = frames[0];
  SetMatrix(local, 0, 1);
  return 1;
}

// Blends as PlayMotion does but writes the motion's own matrix, 12 floats, to out. The object's
// local matrix and current frame are neither read nor changed.
int KsObject::EvaluateMotion(int n, const float* frames, const float* weights, float s, float* out) const {
  const KsMotion* motion = GetMotion();
  if (!motion || n < 1 || !out || !AnyFrameInRange(*motion, n, frames)) return 0;
  const float v[3] = {s, s, s};
  const MotionShape shape = ShapeOf(*motion);
  BlendSamples(*motion, shape, n, frames, weights, v, out);
  for (int c = 0; c < 3; ++c) out[9 + c] += motion->BasePosition[c] * (shape.relative ? s : 1.0f);
  return 1;
}

void KsObject::PlaySamplesOf(const KsMotionController* controller, float s, const float* scale) {
  const KsActionNode* action = controller->pAction;
  float frames[KS_MAX_ACTION_SAMPLES];
  float weights[KS_MAX_ACTION_SAMPLES];
  if (action->GetKind() == KsActionNode::kPose) {
    action->EvaluatePose(controller->fTime, frames);
    weights[0] = 1.0f;
    PlayMotion(1, frames, weights, s, scale);
    return;
  }
  const int count = action->Evaluate(controller->fTime, frames, weights);
  if (count > 0) PlayMotion(count, frames, weights, s, scale);
}

// Returns the controller's time, -1 if there is nothing to play, or a negative time once a motion
// played without looping has ended. In that last case no pose is set.
float KsObject::AdvanceMotionController(float step, int mode, const float* scale) {
  KsMotionController* controller = GetMotionController();
  if (!controller || !controller->pAction) return -1.0f;
  const float length = static_cast<float>(controller->pAction->GetLength());
  // A zero length would keep the wrapping loops below from ending.
  if (std::fabs(length) <= kTinyT) return -1.0f;

  // The flag lets a controller used by several objects advance once: the first object moves the
  // time and clears it, and the others play at that same time.
  if (controller->bAdvancePending) {
    float& time = controller->fTime;
    if (mode == 2) {
      time += step;
      while (time >= length) time -= length;
      while (time < 0.0f) time += length;
    } else if (time >= 0.0f) {
      time += step;
      // Mode 2 loops and other modes stop at the end. With length 30, time 29 and step 2, looping
      // gives 31 - 30 = 1, while stopping gives -2, which later calls outside mode 2 leave alone.
      if (time >= length) time = -2.0f;
    }
    controller->bAdvancePending = 0;
  }
  if (controller->fTime < 0.0f) return controller->fTime;
  // The step is also the motion's scale, so a relative displacement grows with the time advanced.
  PlaySamplesOf(controller, step, scale);
  return controller->fTime;
}

void KsObject::PlayMotionController(const float* scale) {
  const KsMotionController* controller = GetMotionController();
  if (controller && controller->pAction) PlaySamplesOf(controller, 1.0f, scale);
}

// ---- Shared tree, controller and record ----

void KsObject::ShareMotion(KsMotion* motion) {
  if (KsMotionHolder* h = MotionHolder()) h->pMotion = motion;
}

void KsObject::SetMotionBlendTree(KsBlendTree* tree) {
  // Without this test, setting the same tree again could release its last user before AddUser is
  // reached.
  if (tree == GetMotionBlendTree()) return;
  ReleaseMotionBlendTree();
  // Fetched after the release, which may have freed the old holder.
  KsMotionHolder* h = MotionHolder();
  if (!h) return;
  h->pBlendTree = tree;
  if (tree) tree->AddUser();
}

void KsObject::ReleaseMotionBlendTree() {
  if (!m_pMotionHolder) return;
  KsBlendTree* tree = m_pMotionHolder->pBlendTree;
  // The pointer is cleared before the user is released, so the holder does not point at a tree
  // that may be gone.
  m_pMotionHolder->pBlendTree = nullptr;
  if (tree) tree->ReleaseUser();
  FreeMotionHolderIfEmpty();
}

void KsObject::SetMotionController(KsMotionController* controller) {
  if (controller == GetMotionController()) return;
  ReleaseMotionController();
  KsMotionHolder* h = MotionHolder();
  if (!h) return;
  h->pController = controller;
  if (controller) ++controller->nUsers;
}

void KsObject::ReleaseMotionController() {
  if (!m_pMotionHolder) return;
  KsReleaseMotionController(m_pMotionHolder->pController);
  m_pMotionHolder->pController = nullptr;
  FreeMotionHolderIfEmpty();
}

KsBlendTree* KsObject::GetMotionBlendTree() const { return m_pMotionHolder ? m_pMotionHolder->pBlendTree : nullptr; }

KsMotionController* KsObject::GetMotionController() const {
  return m_pMotionHolder ? m_pMotionHolder->pController : nullptr;
}

// Neither counts the new tree nor releases the old one. ReleaseMotionBlendTree will still release
// a user for it, so the caller must already have accounted for that user.
void KsObject::SetMotionBlendTreeUncounted(KsBlendTree* tree) {
  if (KsMotionHolder* h = MotionHolder()) h->pBlendTree = tree;
}
