/*
 * Builds, plays, copies and moves an effect whose objects hang in a linked list of nodes.
 * NewObject makes an object, adjusts its engine side and may append it; Reset rewinds the listed
 * objects and hands over to PlayFrom, which steps them in list order and advances the shared frame
 * m_fFrame last. Forces act through the engine group m_Group: Reset enters them again and PlayFrom
 * takes out those that are dead or stop, so a replay has to start with Reset.
 */
#include "engine/effects/ks_fx_ext.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/effects/ks_fx_billboard_ext.h"
#include "engine/effects/ks_fx_emitter.h"
#include "engine/effects/ks_fx_firefly_ext.h"
#include "engine/effects/ks_fx_model_ext.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sound.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx_object.h"

KsFXExt::~KsFXExt() {
  while (m_pFirstNode) RemoveNode(nullptr, m_pFirstNode);
  // The list is empty by now, so the group and the root outlive the objects; both IDs are cleared
  // afterwards so that neither deleted entity is still named.
  FXSceneHandle(m_Scene).DeleteGroup(m_Group);
  KSFXDeleteEngineObject(m_RootObject);
  m_Group = m_RootObject = 0;
}

// NewObject and the extended firefly's Clone use static_cast on the strength of this mapping, so
// the kinds they cast must keep yielding their extended classes. Kinds without a case, such as
// force and sword, come from the base.
KsFXObject* KsFXExt::AllocateObject(int kind) const {
  switch (kind) {
    case KS_FX_BILLBOARD: return new KsFXBillboardExt;
    case KS_FX_PARTICLES: return new KsFXParticlesExt;
    case KS_FX_MODEL: return new KsFXModelExt;
    case KS_FX_SPHERE: return new KsFXSphereExt;
    case KS_FX_FIREFLY: return new KsFXFireFlyExt;
    case KS_FX_SOUND: return new KsFXSound;
    default: return KsFX::AllocateObject(kind);
  }
}

KsFXObject* KsFXExt::NewObject(int index, int kind, int buildDefaults, int addToList) {
  KsFXObject* object = MakeObject(kind, buildDefaults, 1);
  if (!object) return nullptr;
  if (kind == KS_FX_PARTICLES && index == KS_FX_EMITTER_SOURCE_INDEX)
    static_cast<KsFXParticlesExt*>(object)->SetEmitterSourceMark(1);
  // Fog off on the object that draws.
  switch (kind) {
    case KS_FX_BILLBOARD:
    case KS_FX_MODEL:
    case KS_FX_SWORD: FXObjectHandle(object->GetObjectID()).SetRenderOption(4, 0); break;
    case KS_FX_PARTICLES:
    case KS_FX_SPHERE:
    case KS_FX_FIREFLY:
      // Emitters draw through their particle object, so the option goes to that one and not to the
      // object's own ID.
      FXObjectHandle(static_cast<KsFXEmitter*>(object)->GetParticleObject()).SetRenderOption(4, 0);
      break;
    default: break;
  }
  // A firefly made here bears one particle at the start (its own default bears none).
  if (kind == KS_FX_FIREFLY) static_cast<KsFXFireFlyExt*>(object)->SetInitialCount(1);
  if (addToList) AppendNode(object, index);
  // Not a no-op: the setter call is what puts the finished object into the render group it already
  // stores.
  object->SetRenderGroup(object->GetRenderGroup());
  return object;
}

void KsFXExt::Reset() {
  const KsGroupHandle group = FXGroupHandle(m_Group);
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) {
    KsFXObject* object = node->pObject;
    object->Reset();
    // Every playback pre-runs again.
    if (auto* particles = dynamic_cast<KsFXParticlesExt*>(object)) particles->SetPreRunFrames(particles->GetPreRunFrames());
    if (object->GetKind() == KS_FX_FORCE) {
      // Out and in again, so that every force is a member exactly once.
      group.RemoveMember(object->GetObjectID());
      group.AddMember(object->GetObjectID());
    }
  }
  // Must precede the call below, which keeps whatever frame it finds. The zero step evaluates
  // frame 0 without advancing, and a force already dead there leaves the group again.
  m_fFrame = 0.0f;
  PlayFrom(0.0f, KS_FX_KEEP_FRAME);
}

int KsFXExt::PlayFrom(float step, float startFrame) {
  // Only the exact bit pattern of the marker keeps the frame; any other value, negative ones
  // included, becomes the new frame, even if the effect then turns out to have ended.
  if (std::bit_cast<std::uint32_t>(startFrame) != std::bit_cast<std::uint32_t>(KS_FX_KEEP_FRAME))
    m_fFrame = startFrame;
  if (HasEnded()) return 0;
  const KsGroupHandle group = FXGroupHandle(m_Group);
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) {
    KsFXObject* object = node->pObject;
    const bool force = object->GetKind() == KS_FX_FORCE;
    // A dead object is skipped but stays in the list, so that Reset can revive it.
    if (object->GetRemainingLife() == KS_FX_DEAD_LIFE) {
      if (force) group.RemoveMember(object->GetObjectID());
      continue;
    }
    const float objectStep = object->GetKind() == KS_FX_SWORD ? 1.0f : step;
    if (!object->Play(objectStep, m_fFrame) && force) group.RemoveMember(object->GetObjectID());
  }
  // Advanced after the loop, so all objects of one call see the same frame: from frame 4 with step
  // 1 they play at 4 and the effect stands at 5.
  m_fFrame += step;
  return 1;
}

KsFX* KsFXExt::Clone() {
  auto* copy = new KsFXExt(m_Scene);
  CopySettingsTo(copy);
  // Copies by source position (null where a kind has no copy) and the sources' parents.
  std::vector<KsFXObject*> copies;
  std::vector<const KsFXObject*> parents;
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) {
    KsFXObject* object = CloneObject(node->pObject, 0);
    if (object) copy->AddObject(object);
    // Nulls are pushed too, which keeps copies and parents in step by position.
    copies.push_back(object);
    parents.push_back(node->pObject->GetParent());
  }
  // Linking waits for a second pass because a parent may stand later in the list than its child. A
  // copy whose parent has no matching copy gets no parent here.
  for (size_t p = 0; p < copies.size(); ++p) {
    if (!copies[p] || !parents[p]) continue;
    for (size_t q = 0; q < copies.size(); ++q)
      // Never the copy itself: no object becomes its own parent.
      if (q != p && copies[q] && KSStringCompare(copies[q]->GetName(), parents[p]->GetName(), 1)) {
        copies[p]->SetParent(copies[q]);
        break;
      }
  }
  return copy;
}

void KsFXExt::ChangeScene(KsID scene) {
  if (scene == m_Scene) return;
  KsFX::ChangeScene(scene);
  FXObjectHandle(m_RootObject).ChangeScene(scene);
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) {
    switch (node->pObject->GetKind()) {
      case KS_FX_BILLBOARD:
      case KS_FX_PARTICLES:
      case KS_FX_FORCE:
      case KS_FX_MODEL:
      case KS_FX_SWORD:
      case KS_FX_SPHERE: {
        const KsObjectHandle engine = FXObjectHandle(node->pObject->GetObjectID());
        // The root has already changed scene above, so the object is hung under a parent in the
        // new scene.
        engine.SetParent(m_RootObject);
        // The stored render group stays as it was.
        engine.SetRenderGroup(7);
        break;
      }
      default: break;
    }
  }
}

void KsFXExt::MakeUniqueName(const KsFXObject* object, char* name) const {
  const auto taken = [&] {
    for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext)
      if (node->pObject && node->pObject != object && KSStringCompare(node->pObject->GetName(), name, 1)) return true;
    return false;
  };
  // Taken "fire" becomes "firen", then "firenn". The loop ends because each pass either lengthens
  // the name or, at full length, lengthens its run of trailing n's; a name made of n's alone is
  // returned as it stands.
  while (taken()) {
    const size_t length = std::strlen(name);
    if (length < static_cast<size_t>(KS_FX_NAME_LENGTH - 1)) {
      name[length] = 'n';
      name[length + 1] = '\0';
      continue;
    }
    // At the longest name the last letter before the trailing n's gives way to one more n.
    size_t at = length;
    while (at > 0 && name[at - 1] == 'n') --at;
    if (at == 0) return;  // nothing left to turn into an n
    name[at - 1] = 'n';
  }
}
