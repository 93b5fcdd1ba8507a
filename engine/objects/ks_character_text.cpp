// Character text files, read line by line from loose files: the description (qvc) that names a
// skeleton, skins and attachments; the skeleton (qvk) with bones, pivots, bone geometry,
// poses and per-frame motion; and the motion file with poses and motion for an existing
// skeleton. Values a motion line lacks stay 0; nothing is read past a line.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_chunk_io.h"
#include "engine/core/ks_extension_files.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_model_text_common.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"
#include "platform/win32/win_path.h"

namespace {

// Reads up to the header line; it must carry a word and an integer above 0.
bool ReadHeader(KsTextWords& w, FILE* file, const char* keyword) {
  while (w.Next(file, false))
    if (w.Is(0, keyword)) return w.Size() >= 3 && std::atoi(w[2]) > 0;
  return false;
}

std::string DirectoryOf(const char* path) {
  // No part of a path is longer than the path, so buffers of its full length plus the terminator
  // suffice.
  std::vector<char> directory(std::strlen(path) + 1), extension(directory.size());
  KSGetFileType(path, directory.data(), nullptr, extension.data());
  return directory.data();
}

std::string BaseNameOf(const char* path) {
  std::vector<char> name(std::strlen(path) + 1), extension(name.size());
  KSGetFileType(path, nullptr, name.data(), extension.data());
  return name.data();
}

std::string InFolder(const std::string& folder, const std::string& name) {
  // An empty folder must not add a separator, which would turn a relative name into one from the
  // drive's root.
  return folder.empty() ? name : folder + "\\" + name;
}

// The values of one motion line in order; missing ones read as 0.
class LineValues {
 public:
  // Keeps a reference to the words, so the object must not outlive the line it reads.
  explicit LineValues(const KsTextWords& w) : m_Words(w) {}
  void Take(float* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = m_Words.F(m_nNext++);
  }

 private:
  const KsTextWords& m_Words;
  // Index of the next word, shared by all bones of a line; each Take moves it on by what it read.
  size_t m_nNext = 0;
};

// One motion line into the bones at frame: current order (scale, quaternion, position by
// slot count) or the old order (position of slot 1 first, then the quaternion of slot 0).
void StoreMotionLine(KsCharacter* c, const KsTextWords& w, int frame, bool oldOrder, bool left) {
  LineValues values(w);
  // The line has no bone names: values belong to the bones purely by slot order, so a change in
  // order or track count shifts everything after it.
  for (int b = 0; b < c->GetBoneCount(); ++b) {
    const KsBoneSegment* segment = c->GetBoneSegment(b);
    const KsMotion* motion = segment ? segment->pObject->GetMotion() : nullptr;
    // A bone without motion takes no values from the line.
    if (!motion) continue;
    KsObject* bone = segment->pObject;
    const int slots = motion->nSlotCount;
    float scale[3], q[4], p[3];
    auto quaternion = [&](int slot) {
      values.Take(q, 4);
      // Files marked left have the sign of the first quaternion component turned; the other three
      // stay.
      if (left) q[0] = -q[0];
      bone->SetMotionKey(slot, frame, frame, q);
    };
    // The old order reads 7 values for a bone with two slots, position first, and 4 for a bone
    // with one.
    if (oldOrder) {
      if (slots == 2) {
        values.Take(p, 3);
        bone->SetMotionKey(1, frame, frame, p);
      }
      quaternion(0);
    } else if (slots >= 3) {
      // Three slots take 10 values: 3 scale, 4 quaternion, 3 position. Below, two slots take 7 and
      // one takes 4.
      values.Take(scale, 3);
      bone->SetMotionKey(0, frame, frame, scale);
      quaternion(1);
      values.Take(p, 3);
      bone->SetMotionKey(2, frame, frame, p);
    } else {
      quaternion(0);
      if (slots == 2) {
        values.Take(p, 3);
        bone->SetMotionKey(1, frame, frame, p);
      }
    }
  }
}

// The next count value lines (empty and comment lines skipped) as base-object keys at
// frame offset + i; with differences each key becomes the step to the next one.
void ReadBaseKeys(KsObject* base, KsTextWords& w, FILE* file, int count, int offset, bool differences) {
  std::vector<float> keys;
  // All lines are collected first, since a difference needs the key after it. They are read even
  // without a base object, so that the file stands behind the block either way.
  for (int i = 0; i < count && w.Next(file, false); ++i) keys.insert(keys.end(), {w.F(0), w.F(1), w.F(2)});
  if (!base) return;
  const int n = static_cast<int>(keys.size() / 3);
  for (int i = 0; i < n; ++i) {
    float v[3] = {keys[i * 3], keys[i * 3 + 1], keys[i * 3 + 2]};
    // Heights 1, 4, 6 become 3, 2, 0: the last key has nothing to step to.
    if (differences)
      for (int a = 0; a < 3; ++a) v[a] = i + 1 < n ? keys[(i + 1) * 3 + a] - v[a] : 0.0f;
    base->SetMotionKey(0, offset + i, offset + i, v);
  }
}

// Gives the base one slot for steps per frame, sized for frames; callers fill it with ReadBaseKeys
// right after.
void GiveDisplacementTrack(KsObject* base, int frames) {
  if (!base) return;
  base->CreateMotion(1, frames, nullptr);
  base->AddMotionTrack(0, KS_TRACK_DISPLACEMENT, 0, nullptr, nullptr);
}

}  // namespace

// Returns 1 once the header is accepted; a skeleton or model that fails to load is skipped and
// doesn't change the result.
int KsCharacter::ReadQVC(const char* name, int reuse) {
  FILE* file = name ? Win32Fopen(name, "rt") : nullptr;
  if (!file) return 0;
  // A character that already has a bone is never given a second skeleton: reuse turns the skeleton
  // line into a merge of poses and motion.
  for (int i = 0; i < m_nBoneCount && !reuse; ++i) reuse = m_ppBones[i] ? 1 : 0;
  KsTextWords w;
  if (!ReadHeader(w, file, "Character")) {
    std::fclose(file);
    return 0;
  }
  const std::string folder = DirectoryOf(name);
  KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  auto loadModel = [&](const char* model) -> KsObject* {
    KsObject* object = m_pScene ? KsGetObject(m_pScene->CreateObject(0)) : nullptr;
    if (!object) return nullptr;
    if (!object->LoadModel(model, 0, 1)) {
      // A model that did not load leaves no empty object behind.
      m_pScene->DeleteObject(KsGetObjectID(object), 0);
      return nullptr;
    }
    object->SetName(BaseNameOf(model).c_str());
    return object;
  };
  while (w.Next(file, false)) {
    if (w.Is(0, "Skeleton") && w.Size() >= 2) {
      // Any folder and extension in the line are dropped: the skeleton is looked for beside the
      // description, always as qvk.
      ReadQVK(InFolder(folder, BaseNameOf(w[1]) + ".qvk").c_str(), reuse);
    } else if (w.Is(0, "Skin") && w.Size() >= 2) {
      if (KsObject* held = KsGetObject(FindSkinByName(w[1]))) {
        // A skin the character already holds takes only its model file's annotation lines again.
        KSReadObjectAnnotations(held, w[1]);
        continue;
      }
      KsObject* skin = loadModel(w[1]);
      if (!skin) continue;
      AddSkin(skin);
      if (w.Is(2, "Color")) {
        const float white[3] = {1.0f, 1.0f, 1.0f};
        skin->ForEachMeshSetVertexColor(white);
      } else if (w.Is(2, "Normal")) {
        skin->ForEachMeshMakeLit();
      }
    } else if (w.Is(0, "Attach") && w.Size() >= 3) {
      // An attachment already held by that name is not loaded twice.
      if (FindAttachmentByName(w[1])) continue;
      const int mode = w.Is(2, "GLOBAL") ? 2 : 1;
      const int bone = FindBoneIndex(w[3]);
      if (KsObject* attachment = loadModel(w[1])) AddAttachment(attachment, bone, mode);
    } else if ((w.Is(0, "TexturePath") || w.Is(0, "SkinPath")) && w.Size() >= 2 && world) {
      // Only folders inside the game folder.
      const std::string path = InFolder(folder, w[1]);
      if (KSIsContainedPath(path.c_str())) world->SetPath(w.Is(0, "SkinPath") ? KS_PATH_MODEL : KS_PATH_TEXTURE, path.c_str());
    }
  }
  std::fclose(file);
  // Comes last, when the skeleton and all skins of the file are in place.
  SetBindPose(0);
  return 1;
}

// Builds a skeleton, or with merge adds only poses and motion behind the frames the bones already
// have. In a merge the lines for bones, parents, pivots and geometry have no effect.
int KsCharacter::ReadQVK(const char* name, int merge) {
  FILE* file = name ? Win32Fopen(name, "rt") : nullptr;
  if (!file) return 0;
  KsTextWords w;
  if (!ReadHeader(w, file, "Skeleton")) {
    std::fclose(file);
    return 0;
  }
  int frameOffset = 0;
  if (merge) {
    // Takes the length of the first bone motion that has frames. With 40 there, a pose of 0 to 19
    // becomes 40 to 59 and the motion lines land on the same frames.
    for (int i = 0; i < m_nBoneCount && !frameOffset; ++i)
      if (m_ppBones[i] && m_ppBones[i]->pObject->GetMotion()) frameOffset = m_ppBones[i]->pObject->GetMotion()->nFrameCount;
  } else if (!m_pBaseObject && m_pScene) {
    if (KsObject* base = KsGetObject(m_pScene->CreateObject(0))) {
      SetBaseObject(KsGetObjectID(base));
      base->Show(0);
      base->SetSkinCharacter(this);
    }
  }
  EnsureBlendTree();
  int frames = 0;
  bool left = true, oldOrder = false, posesGiven = false;
  std::vector<std::string> parents;
  std::vector<int> slots;  // the slot of each bone made here, in order
  std::vector<DWORD> drawn;
  bool failed = false;
  while (!failed && w.Next(file, false)) {
    const bool building = !merge;
    // Looked up afresh for each line; null until the first bone is made, which keeps stray Parent
    // and Pivot lines out.
    KsBoneSegment* last = slots.empty() ? nullptr : GetBoneSegment(slots.back());
    if (w.Is(0, "Bones")) {
      // The count sizes the parent list, so this line must precede the Parent lines; a Parent for
      // a bone beyond the count fails the whole file.
      if (w.Size() < 2) failed = true;
      else if (building) parents.assign(static_cast<size_t>(std::clamp(w.I(1), 0, kTextMaxBones)), std::string());
    } else if ((w.Is(0, "Segment") || w.Is(0, "Root")) && building && w.Size() >= 2) {
      KsObject* bone = m_pScene ? KsGetObject(m_pScene->CreateObject(0)) : nullptr;
      const int slot = bone ? AddBoneSegment(-1, KsGetObjectID(bone), 0) : -1;
      if (slot < 0) continue;
      slots.push_back(slot);
      drawn.push_back(0);
      bone->SetName(w[1]);
      bone->Show(0);
      bone->SetSkinCharacter(this);
      bone->SetMotionBlendTree(m_pBlendTree);
      // The layout is also the number of tracks: a Root has at least quaternion and position, a
      // plain Segment the quaternion only. StoreMotionLine relies on the slot order of the table
      // below.
      const int layout = w.Is(2, "SQP") ? 3 : w.Is(0, "Root") || w.Is(2, "QP") ? 2 : 1;
      const float origin[3] = {0, 0, 0};
      // Starts with no frames; the Motion line sets the length.
      bone->CreateMotion(layout, 0, origin);
      static const DWORD kinds[3][3] = {{KS_TRACK_QUATERNION},
                                        {KS_TRACK_QUATERNION, KS_TRACK_POSITION},
                                        {KS_TRACK_SCALE, KS_TRACK_QUATERNION, KS_TRACK_POSITION}};
      for (int s = 0; s < layout; ++s) bone->AddMotionTrack(s, kinds[layout - 1][s], 0, nullptr, nullptr);
    } else if (w.Is(0, "Parent") && building && last) {
      if (slots.size() > parents.size()) failed = true;
      else parents[slots.size() - 1] = w[1];
    } else if (w.Is(0, "Pivot") && building && last) {
      last->pObject->SetMotionBasePosition(w.F(1), w.F(2), w.F(3));
    } else if (w.Is(0, "BeginGeometry")) {
      if (building && last) {
        // Bones are made hidden; one with geometry is shown. The body is read from the same open
        // file, so the loop goes on behind it.
        last->pObject->ReadQV3Body(file, 1, 0, 1);
        drawn.back() = 1;
        SetBoneVisible(slots.back(), 1);
        last->pObject->Show(1);
      } else {
        // Steps over the block up to its end line, so that mesh lines aren't taken for keywords.
        while (w.Next(file, false) && !w.Is(0, "EndGeometry") && !w.Is(0, "EndObject")) {
        }
      }
    } else if (w.Is(0, "Frames")) {
      frames = std::clamp(w.I(1), 0, kTextMaxFrames);
    } else if (w.Is(0, "Poses")) {
      const int count = w.I(1);
      // A positive count is enough to suppress the default pose at the end, whatever the lines
      // hold.
      posesGiven = posesGiven || count > 0;
      for (int i = 0; i < count && w.Next(file, false); ++i) {
        if (w.Size() < 3) continue;
        const int index = w.I(0), end = w.I(2);
        const int cut = w.Size() >= 4 ? w.I(3) : end;
        if (index < 0 || index > kTextMaxPoseIndex || !m_pBlendTree) continue;
        // In a merge the pose the character already has wins over the file's.
        if (merge && m_pBlendTree->GetPose(index)) continue;
        m_pBlendTree->SetPose(index, w.I(1) + frameOffset, end + frameOffset, cut + frameOffset);
      }
    } else if (w.Is(0, "Old") || w.Is(0, "Format")) {
      oldOrder = true;
    } else if (w.Is(0, "Left") || w.Is(0, "Right")) {
      left = w.Is(0, "Left");
    } else if (w.Is(0, "Speed")) {
      if (building) GiveDisplacementTrack(m_pBaseObject, frames);
      ReadBaseKeys(m_pBaseObject, w, file, frames, frameOffset, false);
    } else if (w.Is(0, "Motion")) {
      // The tracks get their full length before any key is stored; in a merge that is old plus new
      // frames. Frames must have been read by now, or the count is 0 and no line is taken.
      for (int b = 0; b < m_nBoneCount; ++b)
        if (m_ppBones[b]) m_ppBones[b]->pObject->SetMotionFrameCount(frames + frameOffset);
      for (int f = 0; f < frames && w.NextAny(file); ++f) StoreMotionLine(this, w, f + frameOffset, oldOrder, left);
    }
  }
  std::fclose(file);
  if (failed) return 0;
  // A merge stops here: the bones are linked already, and the controller in use stays.
  if (merge) return 1;
  // The links point into the strings of parents, which must stay unchanged until LinkSkeleton
  // returns. A bone without a Parent line passes an empty name.
  std::vector<SkeletonLink> links;
  for (size_t i = 0; i < slots.size(); ++i)
    links.push_back({slots[i], i < parents.size() ? parents[i].c_str() : "", drawn[i]});
  LinkSkeleton(links.data(), static_cast<int>(links.size()), false);
  // Without poses in the file, pose 0 spans the whole motion: 30 frames give 0 to 29.
  if (!posesGiven && m_pBlendTree) m_pBlendTree->SetPose(0, 0, frames - 1, frames - 1);
  PoseAtFrame(0.0f, 0, 0);
  if (KsMotionController* controller = KsCreateMotionController()) SetMotionController(controller);
  return 1;
}

// Writes from frame 0 over the motion the bones have, rather than behind it as a merge does. Poses
// with the same index are set anew.
int KsCharacter::ReadMotionFile(const char* name) {
  FILE* file = name ? Win32Fopen(name, "rt") : nullptr;
  if (!file) return 0;
  EnsureBlendTree();
  KsTextWords w;
  int frames = 0;
  bool readable = true;
  while (w.Next(file, false)) {
    if (w.Is(0, "version")) {
      // Only a stated version is checked; a file without the line is read.
      if (std::atof(w[1]) < 1.1) {
        std::fclose(file);
        return 0;
      }
    } else if (w.Is(0, "fps")) {
      m_fFrameRate = w.F(1);
    } else if (w.Is(0, "Frames")) {
      frames = std::clamp(w.I(1), 0, kTextMaxFrames);
    } else if (w.Is(0, "DefinePose") && w.Size() >= 4 && m_pBlendTree) {
      const int index = w.I(1);
      if (index >= 0 && index <= kTextMaxPoseIndex)
        m_pBlendTree->SetPose(index, w.I(2), w.I(3), w.Size() >= 5 ? w.I(4) : w.I(3));
    } else if (w.Is(0, "Format")) {
      // With either of these two rotation orders no motion line is stored, though poses and base
      // keys are still read.
      readable = !w.Is(1, "RZXY") && !w.Is(1, "RYXZ");
    } else if (w.Is(0, "Distance") || w.Is(0, "Speed")) {
      // Distance lines hold positions and are turned into steps; Speed lines are stored as they
      // are.
      const bool distance = w.Is(0, "Distance");
      GiveDisplacementTrack(m_pBaseObject, frames);
      ReadBaseKeys(m_pBaseObject, w, file, frames, 0, distance);
    } else if (w.Is(0, "Motion")) {
      for (int b = 0; b < m_nBoneCount; ++b)
        if (m_ppBones[b]) m_ppBones[b]->pObject->SetMotionFrameCount(frames);
      // This format uses the old value order and needs no sign change.
      for (int f = 0; readable && f < frames && w.NextAny(file); ++f) StoreMotionLine(this, w, f, true, false);
    }
  }
  std::fclose(file);
  PoseAtFrame(0.0f, 0, 0);
  if (KsMotionController* controller = KsCreateMotionController()) SetMotionController(controller);
  return 1;
}
