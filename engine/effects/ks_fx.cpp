/*
 * Builds effect objects together with their engine objects, keeps them in a singly linked list and
 * walks that list to play, reset, show or move the whole effect. New objects come from MakeObject,
 * which picks the class through the virtual AllocateObject and sets up the engine side; AppendNode
 * then lists them and makes the effect their owner. RemoveNode is the one way out of the list and
 * also deletes the engine object, so deletion and the destructor share it. The scene ID, the group
 * and the list are shared state: m_Group must belong to m_Scene, which is why ChangeScene replaces
 * both together.
 */
#include "engine/effects/ks_fx.h"

#include <cstdio>
#include <cstring>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/effects/ks_fx_billboard.h"
#include "engine/effects/ks_fx_firefly.h"
#include "engine/effects/ks_fx_force.h"
#include "engine/effects/ks_fx_light.h"
#include "engine/effects/ks_fx_model.h"
#include "engine/effects/ks_fx_particles.h"
#include "engine/effects/ks_fx_sphere.h"
#include "engine/effects/ks_fx_sword.h"
#include "engine/effects/ks_fx_handles.h"

KsFX::KsFX(KsID scene) : m_Scene(scene) {
  const KsSceneHandle handle = FXSceneHandle(scene);
  m_Group = handle.CreateGroup(7, 8);
  // Parent 0 leaves the root without a parent. Kinds made later with m_RootObject as parent follow
  // it when the game moves it.
  m_RootObject = handle.CreateObject(0);
  FXObjectHandle(m_RootObject).SetPosition(0, 0, -5000);
}

// The first node is removed until the list is empty, so prev is null each time. The group goes
// last, after the objects that may be its members, and is looked up in m_Scene, where ChangeScene
// last created it.
KsFX::~KsFX() {
  // The root may stay behind in a scene the effect has left: delete it where it is.
  if (m_RootObject) KSFXDeleteEngineObject(m_RootObject);
  while (m_pFirstNode) RemoveNode(nullptr, m_pFirstNode);
  if (m_Group) FXSceneHandle(m_Scene).DeleteGroup(m_Group);
}

// ---- The object list.

int KsFX::GetObjectCount() const {
  int n = 0;
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) ++n;
  return n;
}

// The position counts down along the list and has nothing to do with nIndex: position 2 becomes 1
// at the second node and 0 at the third, whose object is returned.
KsFXObject* KsFX::GetObject(int position) const {
  if (position < 0) return nullptr;
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext, --position)
    if (position == 0) return node->pObject;
  return nullptr;
}

KsFXObject* KsFX::GetObjectByName(const char* name) const {
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext)
    if (node->pObject && KSStringCompare(node->pObject->GetName(), name, 1)) return node->pObject;
  return nullptr;
}

// Writes to out without a bound, so size it by GetObjectCount. A null object collects the objects
// that have no parent.
void KsFX::GetChildObjects(const KsFXObject* object, KsFXObject** out, int* count) const {
  int n = 0;
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext)
    if (node->pObject && node->pObject != object && node->pObject->GetParent() == object) out[n++] = node->pObject;
  *count = n;
}

// Starts from 0, so negative lives never win: 40, -2 and 75 give 75. A result of 0 makes HasEnded
// true from frame 0, so an effect with an empty list plays nothing after this call.
int KsFX::LifeFromObjects() {
  int life = 0;
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext)
    if (node->pObject && node->pObject->GetRemainingLife() > life) life = node->pObject->GetRemainingLife();
  m_nLife = life;
  return life;
}

// One handle climbs the engine's parent chain until a parent of 0. The object itself is not
// tested, so it does not count as its own ancestor.
int KsFX::IsAncestor(KsID object, KsID candidate) const {
  KsObjectExHandle walk;
  walk.SetID(object);
  for (KsID parent = walk.GetParent(); parent; parent = walk.GetParent()) {
    if (parent == candidate) return 1;
    walk.SetID(parent);
  }
  return 0;
}

int KsFX::AppendNode(KsFXObject* object, int index) {
  auto* node = new KsFXNode;
  // The automatic index follows the last node, not the highest index: after explicit indices 5 and
  // 2 the next is 3. The first object of an empty list gets 0.
  node->nIndex = index >= 0 ? index : m_pLastNode ? m_pLastNode->nIndex + 1 : 0;
  node->pObject = object;
  if (m_pLastNode)
    m_pLastNode->pNext = node;
  else
    m_pFirstNode = node;
  m_pLastNode = node;
  object->SetOwner(this);
  return node->nIndex;
}

// The caller must pass the node's direct predecessor, because the link and the tail are both
// repaired from it. Removing the only node leaves first and last null, which is the state
// AppendNode expects for an empty list.
void KsFX::RemoveNode(KsFXNode* prev, KsFXNode* node) {
  (prev ? prev->pNext : m_pFirstNode) = node->pNext;
  if (m_pLastNode == node) m_pLastNode = prev;
  if (KsFXObject* object = node->pObject) {
    // Children keep no pointer to a deleted parent.
    for (KsFXNode* other = m_pFirstNode; other; other = other->pNext)
      if (other->pObject && other->pObject->GetParent() == object) other->pObject->SetParent(nullptr);
    // From the scene that holds it, which is not the effect's after a light stayed behind.
    KSFXDeleteEngineObject(object->GetObjectID());
    // The engine object is already gone, so its ID is cleared before the destructor runs and could
    // use it again.
    object->SetObjectID(0);
    delete object;
  }
  delete node;
}

// ---- Folder and search paths.

void KsFX::SetFolder(const char* folder) { KSFXCopyText(m_szFolder, KS_FX_PATH_LENGTH, folder); }
void KsFX::SetTexturePath(const char* path) { SetSearchPath(m_szTexturePath, path, 0); }
void KsFX::SetModelPath(const char* path) { SetSearchPath(m_szModelPath, path, 1); }

// Both lengths are checked before anything is stored, so the field and the world's path change
// together or not at all. Folder "fx" and path "tex" give "fx\tex".
void KsFX::SetSearchPath(char* field, const char* path, int model) {
  if (!path || std::strlen(path) >= KS_FX_PATH_LENGTH) return;
  char search[KS_FX_SEARCH_PATH_LENGTH];
  const int length = std::snprintf(search, sizeof search, "%s\\%s", m_szFolder, path);
  // snprintf returns the length the full text would need, without the terminator; 128 or more
  // means it was cut, so 127 characters is the longest search path accepted.
  if (length < 0 || length >= KS_FX_SEARCH_PATH_LENGTH) return;
  KSFXCopyText(field, KS_FX_PATH_LENGTH, path);
  KsWorldHandle world;
  // The world has one texture path and one model path, so the effect that set its path last
  // decides where files are searched for all of them.
  world.SetID(FXSceneHandle(m_Scene).GetWorld());
  if (model)
    world.SetModelPath(search);
  else
    world.SetTexturePath(search);
}

// ---- Factory and object management.

namespace {

// Default names are not made unique: two new billboards are both "NewBB", and GetObjectByName
// finds only the first of them.
const char* DefaultFXName(int kind) {
  switch (kind) {
    case KS_FX_BILLBOARD: return "NewBB";
    case KS_FX_PARTICLES: return "NewPFX";
    case KS_FX_FORCE: return "NewForce";
    case KS_FX_MODEL: return "NewModelFX";
    case KS_FX_LIGHT: return "NewLightFX";
    case KS_FX_SWORD: return "NewSwordFX";
    case KS_FX_SPHERE: return "NewSphereFX";
    case KS_FX_FIREFLY: return "NewFireFlyFX";
    case KS_FX_SOUND: return "NewSoundFX";
    default: return "";
  }
}

}  // namespace

// MakeObject casts the result to the class listed here for the kind, so an override must return
// that class or one derived from it. Sound has no class here; MakeObject's sound case is reached
// only when an override supplies one.
KsFXObject* KsFX::AllocateObject(int kind) const {
  switch (kind) {
    case KS_FX_BILLBOARD: return new KsFXBillboard;
    case KS_FX_PARTICLES: return new KsFXParticles;
    case KS_FX_FORCE: return new KsFXForce;
    case KS_FX_MODEL: return new KsFXModel;
    case KS_FX_LIGHT: return new KsFXLight;
    case KS_FX_SWORD: return new KsFXSword;
    case KS_FX_SPHERE: return new KsFXSphere;
    case KS_FX_FIREFLY: return new KsFXFireFly;
    default: return nullptr;
  }
}

// The result is neither listed nor owned yet; AppendNode does both. Allocation comes first, so a
// kind that is not made leaves no engine object behind.
KsFXObject* KsFX::MakeObject(int kind, int buildDefaults, int extendedForm) {
  const KsSceneHandle scene = FXSceneHandle(m_Scene);
  KsFXObject* made = AllocateObject(kind);
  if (!made) return nullptr;
  switch (kind) {
    case KS_FX_BILLBOARD: {
      auto* billboard = static_cast<KsFXBillboard*>(made);
      billboard->SetObjectID(scene.CreateObject(m_RootObject));
      billboard->SetName(DefaultFXName(kind));
      if (buildDefaults) billboard->BuildPicture();
      return billboard;
    }
    case KS_FX_PARTICLES: {
      auto* particles = static_cast<KsFXParticles*>(made);
      particles->SetObjectID(scene.CreateParticleSystem(m_RootObject, 100));
      FXObjectHandle(particles->GetObjectID()).Show(0);
      if (!extendedForm) KSFXApplyBlendMode(particles->GetParticleObject(), particles->GetBlendMode(), 1);
      // Joining the group lets the effect's forces act on these particles. Spheres and fireflies
      // are not added to it here.
      FXGroupHandle(m_Group).AddMember(particles->GetObjectID());
      particles->SetName(DefaultFXName(kind));
      particles->SetMaxParticles(100);
      particles->GiveParticleTexture();
      if (!extendedForm) particles->Reset();
      return particles;
    }
    case KS_FX_FORCE: {
      auto* force = static_cast<KsFXForce*>(made);
      force->SetObjectID(scene.CreateForce(m_RootObject));
      // The engine's new force is stronger than the object's default: the fields hold.
      force->SetForceType(force->GetForceType());
      force->SetMagnitude(force->GetMagnitude());
      FXGroupHandle(m_Group).AddMember(force->GetObjectID());
      force->SetName(DefaultFXName(kind));
      return force;
    }
    case KS_FX_MODEL: {
      auto* model = static_cast<KsFXModel*>(made);
      model->SetObjectID(scene.CreateObject(m_RootObject));
      FXObjectHandle(model->GetObjectID()).Show(1);
      model->SetName(DefaultFXName(kind));
      return model;
    }
    case KS_FX_LIGHT: {
      auto* light = static_cast<KsFXLight*>(made);
      light->SetObjectID(scene.CreateLight(m_RootObject));
      FXObjectHandle(light->GetObjectID()).Show(1);
      light->SetName(DefaultFXName(kind));
      return light;
    }
    case KS_FX_SWORD: {
      auto* sword = static_cast<KsFXSword*>(made);
      // In world coordinates: no parent.
      sword->SetObjectID(scene.CreateObject(0));
      FXObjectHandle(sword->GetObjectID()).Show(1);
      sword->SetName(DefaultFXName(kind));
      // The mode is applied to the engine object first, and the value that call returns is what
      // the sword keeps.
      sword->SetBlendMode(KSFXApplyBlendMode(sword->GetObjectID(), sword->GetBlendMode(), 1));
      sword->BuildTrailGeometry();
      return sword;
    }
    case KS_FX_SPHERE: {
      auto* sphere = static_cast<KsFXSphere*>(made);
      // A sphere has two engine objects: a hidden force, held as its object ID, and a particle
      // system. RebuildGroup comes after both exist and takes the place of joining m_Group.
      sphere->SetObjectID(scene.CreateForce(m_RootObject));
      FXObjectHandle(sphere->GetObjectID()).Show(0);
      const KsForceHandle force = FXForceHandle(sphere->GetObjectID());
      force.SetForceType(4);
      force.SetMagnitude(sphere->GetMagnitude());
      sphere->SetParticleSystem(scene.CreateParticleSystem(m_RootObject, 100));
      sphere->SetMaxParticles(sphere->GetMaxParticles());
      KSFXApplyBlendMode(sphere->GetParticleObject(), sphere->GetBlendMode(), 1);
      sphere->RebuildGroup(m_Scene);
      sphere->SetName(DefaultFXName(kind));
      if (buildDefaults) {
        sphere->GiveParticleTexture();
        sphere->Reset();
      }
      return sphere;
    }
    case KS_FX_FIREFLY: {
      auto* firefly = static_cast<KsFXFireFly*>(made);
      firefly->SetParticleSystem(scene.CreateParticleSystem(m_RootObject, 100));
      FXObjectHandle(firefly->GetObjectID()).Show(0);
      firefly->SetMaxParticles(firefly->GetMaxParticles());
      KSFXApplyBlendMode(firefly->GetParticleObject(), firefly->GetBlendMode(), 1);
      firefly->SetName(DefaultFXName(kind));
      if (buildDefaults) {
        firefly->GiveParticleTexture();
        firefly->Reset();
      }
      return firefly;
    }
    case KS_FX_SOUND:
      // Like the sword, this object gets no parent, so moving the effect's root does not carry it
      // along.
      made->SetObjectID(scene.CreateObject(0));
      FXObjectHandle(made->GetObjectID()).Show(1);
      made->SetName(DefaultFXName(kind));
      return made;
    // Reached when an override allocates a kind that has no case above; the new object is freed
    // rather than leaked.
    default: delete made; return nullptr;
  }
}

// Uses AppendNode, not AddObject, because MakeObject has already put forces and particle emitters
// into the group. Without addToList the index is ignored and the caller must list or delete the
// object.
KsFXObject* KsFX::NewObject(int index, int kind, int buildDefaults, int addToList) {
  KsFXObject* object = MakeObject(kind, buildDefaults);
  if (object && addToList) AppendNode(object, index);
  return object;
}

int KsFX::AddObject(KsFXObject* object) {
  const int index = AppendNode(object, -1);
  if (object->GetKind() == KS_FX_FORCE || object->GetKind() == KS_FX_PARTICLES)
    FXGroupHandle(m_Group).AddMember(object->GetObjectID());
  return index;
}

// The object is compared by address only, and one that is not in this list is left alone. The
// return must follow RemoveNode at once, since the loop's step would read the freed node.
int KsFX::DeleteObject(KsFXObject* object) {
  KsFXNode* prev = nullptr;
  for (KsFXNode* node = m_pFirstNode; node; prev = node, node = node->pNext)
    if (node->pObject == object) {
      RemoveNode(prev, node);
      return 1;
    }
  return 0;
}

KsFXObject* KsFX::CloneObject(KsFXObject* object, int addToList) {
  return object ? object->Clone(addToList) : nullptr;
}

void KsFX::CopySettingsTo(KsFX* copy) const {
  // The folder must be copied first: the two path setters join the path with the copy's current
  // folder when they set the world's search paths.
  copy->SetFolder(m_szFolder);
  copy->SetModelPath(m_szModelPath);
  copy->SetTexturePath(m_szTexturePath);
  copy->SetLife(m_nLife);
}

// Copies are made unlisted, then AddObject lists them in the new effect, so its indices restart:
// 0, 3, 7 become 0, 1, 2. Objects whose kind gives no copy are skipped, and the frame starts at 0.
// The caller owns the result.
KsFX* KsFX::Clone() {
  auto* copy = new KsFX(m_Scene);
  CopySettingsTo(copy);
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext)
    if (KsFXObject* object = CloneObject(node->pObject, 0)) copy->AddObject(object);
  return copy;
}

void KsFX::ChangeScene(KsID scene) {
  // The old group must be deleted while m_Scene still names the scene that holds it. The new group
  // starts empty, so particle emitters and forces join it again in the loop below.
  FXSceneHandle(m_Scene).DeleteGroup(m_Group);
  m_Scene = scene;
  m_Group = FXSceneHandle(scene).CreateGroup(7, 8);
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) {
    KsFXObject* object = node->pObject;
    const KsObjectHandle engine = FXObjectHandle(object->GetObjectID());
    switch (object->GetKind()) {
      case KS_FX_BILLBOARD:
      case KS_FX_MODEL:
      case KS_FX_FIREFLY:
      case KS_FX_SOUND: engine.ChangeScene(scene); break;
      case KS_FX_SWORD: {
        engine.ChangeScene(scene);
        auto* sword = static_cast<KsFXSword*>(object);
        const KsSceneHandle handle = FXSceneHandle(scene);
        // The stored references are IDs found in the old scene, so they are looked up again by
        // name in the new one. The emitter source of particles is treated the same way.
        sword->SetReference1(handle.GetObjectByName(sword->GetReference1Name()));
        sword->SetReference2(handle.GetObjectByName(sword->GetReference2Name()));
        break;
      }
      case KS_FX_PARTICLES: {
        engine.ChangeScene(scene);
        auto* particles = static_cast<KsFXParticles*>(object);
        particles->SetEmitterSource(FXSceneHandle(scene).GetObjectByName(particles->GetEmitterSourceName()));
        FXGroupHandle(m_Group).AddMember(object->GetObjectID());
        break;
      }
      case KS_FX_FORCE:
        engine.ChangeScene(scene);
        FXGroupHandle(m_Group).AddMember(object->GetObjectID());
        break;
      case KS_FX_SPHERE: {
        auto* sphere = static_cast<KsFXSphere*>(object);
        engine.ChangeScene(scene);
        // The sphere's particle system is a second engine object, so it has to be moved separately
        // from the force before the group is rebuilt.
        FXObjectHandle(sphere->GetParticleSystem()).ChangeScene(scene);
        sphere->RebuildGroup(scene);
        break;
      }
      // Lights stay where they are.
      default: break;
    }
  }
}

// ---- Playback.

int KsFX::HasEnded() const { return m_nLife != -2 && m_fFrame >= static_cast<float>(m_nLife); }

// Objects receive the frame as it was before the step. With life 100 and step 1 from frame 0, the
// calls at frames 0 to 99 play and the next returns 0.
int KsFX::Play(float step) {
  if (HasEnded()) return 0;
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext)
    if (node->pObject->GetRemainingLife() != KS_FX_DEAD_LIFE) node->pObject->Play(step, m_fFrame);
  m_fFrame += step;
  return 1;
}

void KsFX::Reset() {
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) node->pObject->Reset();
  // The frame must be 0 before Play, or an effect that had ended would be refused and the keys of
  // frame 0 not applied. Play's step of 0 leaves the frame at 0.
  m_fFrame = 0.0f;
  Play(0.0f);
}

void KsFX::Show(int visible) {
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) {
    KsFXObject* object = node->pObject;
    const KsObjectHandle engine = FXObjectHandle(object->GetObjectID());
    switch (object->GetKind()) {
      case KS_FX_BILLBOARD:
      case KS_FX_MODEL:
      case KS_FX_LIGHT:
      case KS_FX_SOUND:
      case KS_FX_SWORD: engine.Show(visible); break;
      case KS_FX_FORCE:
        engine.Show(visible);
        // Showing does not put it back: the next extended reset does.
        if (!visible) FXGroupHandle(m_Group).RemoveMember(object->GetObjectID());
        break;
      case KS_FX_PARTICLES:
      // These go through the emitter's particle system rather than the object ID, which for a
      // sphere is its force.
      case KS_FX_SPHERE: ShowEmitter(static_cast<KsFXEmitter*>(object), visible); break;
      // Fireflies stay as they are.
      default: break;
    }
  }
}

void KsFX::ShowEmitter(KsFXEmitter* emitter, int visible) {
  const KsParticleSystemHandle system = FXSystemHandle(emitter->GetParticleSystem());
  system.Show(visible);
  // Emptying the hidden system keeps old particles from reappearing when the effect is shown
  // again.
  if (!visible) system.Reset();
  emitter->SetEmission(visible);
}

// The switch acts differently by kind: drawn kinds other than swords get render option 1 set to
// it, swords only have option 2 cleared whatever its value, and lights and sounds are shown or
// hidden by it. Forces, spheres and fireflies are not touched.
void KsFX::SetZBuffer(int enable) {
  for (const KsFXNode* node = m_pFirstNode; node; node = node->pNext) {
    const KsFXObject* object = node->pObject;
    const KsObjectHandle engine = FXObjectHandle(object->GetObjectID());
    switch (object->GetKind()) {
      case KS_FX_BILLBOARD:
      case KS_FX_PARTICLES:
      case KS_FX_MODEL:
        engine.SetRenderOption(2, 0);
        engine.SetRenderOption(1, enable);
        break;
      case KS_FX_SWORD: engine.SetRenderOption(2, 0); break;
      case KS_FX_LIGHT:
      case KS_FX_SOUND: engine.Show(enable); break;
      default: break;
    }
  }
}
