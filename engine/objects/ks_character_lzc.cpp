// The exported character (lzc, kkc): numbered bone objects with their own vertices, polygons
// and materials, the bones' parent relations, per-frame motion of the base object and of every
// bone as axis-angle rotations, and the pose table. Read from loose files only. Bone numbers
// that name no bone, material numbers outside 0-63 and keys without a motion are refused.
#include <algorithm>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_quaternion.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_model_lz3.h"
#include "engine/objects/ks_model_text_common.h"
#include "engine/objects/ks_motion.h"
#include "engine/objects/ks_object.h"
#include "platform/win32/win_path.h"

// Turns the text file into bones, motion and poses in one pass, dispatching on the first word of
// each line. While an object is open, lines with no keyword of their own go to the mesh reader,
// and EndObject builds the object from what they gathered. Order matters: the relation lines must
// come before NumFrame, which picks the tracks of a bone by its parent, and NumFrame before the
// key blocks, whose loops run up to its count. The result is 0 when the file can't be opened or
// holds a Transformed_Vertex line, otherwise 1.
int KsCharacter::ReadExported(const char* name) {
  FILE* file = name ? Win32Fopen(name, "rt") : nullptr;
  if (!file) return 0;
  EnsureBlendTree();
  KsWorld* world = m_pScene ? m_pScene->GetWorldPointer() : nullptr;
  KsLz3Collection mesh;
  KsObject* current = nullptr;
  bool basePresent = false;
  int frames = 0;
  // Numbers in the file start at 1 and slots at 0, so bone(1) looks in slot 0.
  auto bone = [this](int number) -> KsObject* {
    const KsBoneSegment* segment = GetBoneSegment(number - 1);
    return segment ? segment->pObject : nullptr;
  };
  auto newHidden = [this]() -> KsObject* {
    KsObject* object = m_pScene ? KsGetObject(m_pScene->CreateObject(0)) : nullptr;
    if (object) {
      object->Show(0);
      object->SetSkinCharacter(this);
    }
    return object;
  };
  KsTextWords w;
  while (w.Next(file, false)) {
    if (w.Is(0, "BeginObject")) {
      // Cleared before the checks, so the mesh lines of a refused object find no current object
      // and are dropped. A number already in use is refused too: the first object keeps it.
      current = nullptr;
      mesh = KsLz3Collection();
      const int n = w.I(1);
      if (n < 1 || n > kTextMaxBones || bone(n) || !m_pScene) continue;
      KsObject* made = KsGetObject(m_pScene->CreateObject(0));
      if (!made || AddBoneSegment(n - 1, KsGetObjectID(made), 1) < 0) continue;
      made->SetName(w[2]);
      made->SetSkinCharacter(this);
      made->SetMotionBlendTree(m_pBlendTree);
      current = made;
    } else if (w.Is(0, "Transformed_Vertex")) {
      std::fclose(file);
      return 0;
    } else if (w.Is(0, "EndObject")) {
      if (current) {
        KSFinishLz3Object(current, world, mesh, 0, true);
        current->UpdateBounds();
      }
      current = nullptr;
    } else if (w.Is(0, "BeginBase")) {
      if (!m_pBaseObject)
        if (KsObject* base = newHidden()) SetBaseObject(KsGetObjectID(base));
      // Set only here. A base made by BeginRelationship alone serves as a parent but gets no
      // motion at NumFrame.
      basePresent = m_pBaseObject != nullptr;
    } else if (w.Is(0, "BeginRelationship")) {
      if (!m_pBaseObject)
        if (KsObject* base = newHidden()) SetBaseObject(KsGetObjectID(base));
      if (m_pBaseObject) m_pBaseObject->SetMotionBlendTree(m_pBlendTree);
    } else if (w.Is(0, "o")) {
      KsObject* child = bone(w.I(1));
      // Zero or less means the base object: "o 3 0" hangs slot 2 on the base, "o 3 1" hangs it on
      // slot 0.
      KsObject* parent = w.I(2) <= 0 ? m_pBaseObject : bone(w.I(2));
      if (child && parent && parent != child) child->SetParent(KsGetObjectID(parent));
    } else if (w.Is(0, "NumFrame")) {
      frames = std::clamp(w.I(1), 0, kTextMaxFrames);
      if (basePresent) {
        m_pBaseObject->CreateMotion(1, frames, nullptr);
        m_pBaseObject->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, nullptr);
      }
      const float origin[3] = {0, 0, 0};
      for (int i = 0; i < m_nBoneCount; ++i) {
        if (!m_ppBones[i]) continue;
        KsObject* b = m_ppBones[i]->pObject;
        // Children of the base carry a position in slot 1 besides the rotation in slot 0.
        // BeginFrame repeats this test before it writes slot 1, so the two must stay alike.
        const bool root = m_pBaseObject && b->GetParent() == m_pBaseObject;
        b->CreateMotion(root ? 2 : 1, frames, origin);
        b->AddMotionTrack(0, KS_TRACK_QUATERNION, 0, nullptr, nullptr);
        if (root) b->AddMotionTrack(1, KS_TRACK_POSITION, 0, nullptr, nullptr);
      }
    } else if (w.Is(0, "BeginMove")) {
      for (int f = 0; f < frames && w.NextAny(file); ++f) {
        const float key[3] = {w.F(2), w.F(3), w.F(4)};
        // Without a base motion the keys are dropped.
        if (m_pBaseObject) m_pBaseObject->SetMotionKey(0, f, f, key);
      }
    } else if (w.Is(0, "BeginFrame")) {
      KsObject* b = bone(w.I(1));
      if (b) b->SetMotionBasePosition(w.F(2), w.F(3), w.F(4));
      const bool root = b && m_pBaseObject && b->GetParent() == m_pBaseObject;
      for (int f = 0; f < frames && w.NextAny(file); ++f) {
        // The line is still consumed for an unknown bone; otherwise its keys would reach the
        // keyword tests.
        if (!b) continue;
        const float axis[3] = {w.F(3), w.F(4), w.F(5)};
        float q[4];
        KSAxisAngleToQuaternion(w.F(2), axis, q);
        b->SetMotionKey(0, f, f, q);
        const float p[3] = {w.F(6), w.F(7), w.F(8)};
        if (root) b->SetMotionKey(1, f, f, p);
      }
    } else if (w.Is(0, "DefinePose")) {
      const int index = w.I(1);
      // "DefinePose 2 10 40" has four words, so the last argument repeats the 40; a fifth word
      // replaces it.
      if (w.Size() >= 4 && index >= 0 && index <= kTextMaxPoseIndex && m_pBlendTree)
        m_pBlendTree->SetPose(index, w.I(2), w.I(3), w.Size() >= 5 ? w.I(4) : w.I(3));
    } else if (current) {
      KSReadLz3Line(current, world, mesh, w);
    }
  }
  std::fclose(file);
  PoseAtFrame(0.0f, 0, 0);
  if (KsMotionController* controller = KsCreateMotionController()) SetMotionController(controller);
  return 1;
}
