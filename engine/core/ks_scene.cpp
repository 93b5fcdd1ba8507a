// Scenes: render groups, object creation and deletion, the walks, lookups, the screen camera
// and the scene registry.
#include "engine/core/ks_scene.h"

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_group.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_terrain.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_particle_force.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/objects/ks_sprite.h"

// Creation builds an object, lists it in the current render group and registers it; deletion
// detaches it from all lists, unregisters it and only then destroys it. An object's render-group
// node is found again from its group number, visibility and alpha flags, so these must always
// match the list that holds the node. IDs resolve through registries shared by all scenes, so
// deletes first check that the object belongs here. The drawn and hidden walks keep their position
// in the scene, while counts and name lookups keep theirs in locals and leave a running walk
// alone.
KsID KSRegisterScene(Ks3DScene* scene) { return g_SceneIDTable.Register(scene); }
void KSUnregisterScene(Ks3DScene* scene) { g_SceneIDTable.Unregister(scene); }
KsID KSGetSceneID(const Ks3DScene* scene) { return g_SceneIDTable.GetID(scene); }

Ks3DScene::Ks3DScene(KsWorld* world, int renderGroupCount) : m_pWorld(world) {
  m_nRenderGroupCount = renderGroupCount < 1 ? 1 : renderGroupCount;
  // The link pointer addresses the slot that takes the next group, so groups are appended in
  // ascending order without a special case for the first. A count of 3 gives groups 0, 1, 2 and
  // makes 2 current; a count of 0 gives group 0 alone.
  KsRenderGroup** link = &m_pFirstGroup;
  for (int i = 0; i < m_nRenderGroupCount; ++i) {
    *link = new KsRenderGroup;
    (*link)->number = i;
    link = &(*link)->next;
  }
  m_nCurrentRenderGroup = m_nRenderGroupCount - 1;
}

Ks3DScene::~Ks3DScene() {
  // Characters first: they delete their objects through the whole scene.
  while (m_pFirstCharacter) DestroyCharacter(m_pFirstCharacter);
  if (m_pWorld) m_pWorld->GetSceneList().Remove(this);

  // These nodes are second entries for objects that also stand in a render group. The objects
  // themselves are destroyed through the render groups below, so destroying them here as well
  // would free them twice.
  for (KsList<KsObject>* list : {&m_Lights, &m_Cameras, &m_ParticleSystems, &m_Sprites}) list->Clear();

  // The tail is read afresh each time, so the loop ends only because the group's destructor takes
  // its node off the list.
  while (KsListNode* node = m_Groups.GetTail()) {
    auto* group = KsList<KsGroup>::DataOf(node);
    KSUnregisterGroup(group);
    // The destructor is called by hand because the memory goes back through KSMemFree and not
    // through operator delete.
    group->~KsGroup();  // frees its node of the group list
    KSMemFree(group);
  }

  // The whole scene goes: objects are not detached from their parents or groups.
  for (KsRenderGroup* group = m_pFirstGroup; group; group = group->next)
    for (ListSelector which : {&KsRenderGroup::opaque, &KsRenderGroup::alpha, &KsRenderGroup::hidden}) {
      KsList<KsObject>& list = group->*which;
      while (KsListNode* node = list.PopBack()) {
        KsObject* object = KsList<KsObject>::DataOf(node);
        object->SetSceneNode(nullptr);
        KsUnregisterObject(object);
        KsDestroyObject(object);
        KSDeleteListNode(node);
      }
    }
  m_pScreenCamera = nullptr;

  while (KsRenderGroup* group = m_pFirstGroup) {
    // The next link is saved before the delete, since it lives inside the group being freed.
    m_pFirstGroup = group->next;
    delete group;
  }
  m_nCurrentRenderGroup = 0;
}

KsRenderGroup* Ks3DScene::FindRenderGroup(int number) const {
  for (KsRenderGroup* group = m_pFirstGroup; group; group = group->next)
    if (group->number == number) return group;
  return nullptr;
}

// The constructor makes at least group 0, so the fallback finds a group and the current number
// keeps naming an existing one. PlaceNewObject and CreateSprite rely on this and use the current
// group without a null check.
KsRenderGroup* Ks3DScene::SetCurrentRenderGroup(int number) {
  KsRenderGroup* group = FindRenderGroup(number);
  if (!group) {
    number = 0;
    group = FindRenderGroup(0);
  }
  m_nCurrentRenderGroup = number;
  return group;
}

KsList<KsObject>* Ks3DScene::GetOpaqueList(int number) const {
  KsRenderGroup* group = FindRenderGroup(number);
  return group ? &group->opaque : nullptr;
}

KsList<KsObject>* Ks3DScene::GetAlphaList(int number) const {
  KsRenderGroup* group = FindRenderGroup(number);
  return group ? &group->alpha : nullptr;
}

KsList<KsObject>* Ks3DScene::GetHiddenList(int number) const {
  KsRenderGroup* group = FindRenderGroup(number);
  return group ? &group->hidden : nullptr;
}

// Visibility decides before alpha: a hidden alpha object belongs in the hidden list. Code that
// changes either flag of a listed object must move its node too, or DetachObject will look for the
// node in the wrong list.
KsList<KsObject>* Ks3DScene::GetPlacementList(int number, int visible, int alpha) const {
  if (!visible) return GetHiddenList(number);
  return alpha ? GetAlphaList(number) : GetOpaqueList(number);
}

KsList<KsObject>* Ks3DScene::GetKindList(int kind) {
  switch (kind) {
    case KS_OBJECT_LIGHT: return &m_Lights;
    case KS_OBJECT_CAMERA: return &m_Cameras;
    case KS_OBJECT_PARTICLE_SYSTEM: return &m_ParticleSystems;
    case KS_OBJECT_SPRITE: return &m_Sprites;
    default: return nullptr;
  }
}

KsObject* Ks3DScene::FindOwnObject(KsID id) const {
  KsObject* object = KsGetObject(id);
  return object && object->GetScenePointer() == this ? object : nullptr;
}

// Creation steps shared by every kind: parent check, scene, parent, visibility, the node in
// the current render group (head of opaque or hidden), the per-kind list, registration.
KsID Ks3DScene::PlaceNewObject(KsObject* object, KsID parent, int checkParent, int hidden) {
  if (!object) return 0;
  // Without the check, for terrains, particle systems and forces, the parent ID goes to SetParent
  // as given.
  if (checkParent && !FindOwnObject(parent)) parent = 0;
  object->SetScenePointer(this);
  object->SetParent(parent);
  // The flag must agree with the list chosen below; a hidden object still flagged visible would
  // later be searched for among the drawn ones.
  if (hidden) object->SetVisibleFlag(0);

  KsRenderGroup* group = FindRenderGroup(m_nCurrentRenderGroup);
  KsListNode* node = KSNewListNode(object);
  (hidden ? group->hidden : group->opaque).PushFront(node, 0);
  object->SetSceneNode(node);
  object->SetRenderGroupNumber(m_nCurrentRenderGroup);
  if (KsList<KsObject>* kindList = GetKindList(object->GetKind())) kindList->PushBack(KSNewListNode(object), 0);

  // Registration comes last, so a failure has to undo the placement: the object leaves its lists
  // before it is destroyed, otherwise their nodes would point at freed memory. The caller then
  // gets 0.
  const KsID id = KsRegisterObject(object);
  if (!id) {
    DetachObject(object, 1, 0);
    KsDestroyObject(object);
  }
  return id;
}

KsID Ks3DScene::CreateObject(KsID parent) { return PlaceNewObject(KsNewObject<KsObject>(), parent, 1, 0); }
KsID Ks3DScene::CreateCamera(KsID parent) { return PlaceNewObject(KsNewObject<KsCamera>(), parent, 1, 1); }
KsID Ks3DScene::CreateLight(KsID parent) { return PlaceNewObject(KsNewObject<KsLight>(), parent, 1, 1); }
KsID Ks3DScene::CreateTerrain(KsID parent) { return PlaceNewObject(KsNewObject<KsTerrain>(), parent, 0, 1); }

KsID Ks3DScene::CreateParticleSystem(KsID parent, int capacity) {
  const KsID id = PlaceNewObject(KsNewObject<KsParticleSystem>(), parent, 0, 1);
  if (auto* system = static_cast<KsParticleSystem*>(KsGetObject(id)); system && capacity > 0)
    system->SetMaxParticles(capacity);
  return id;
}

KsID Ks3DScene::CreateForce(KsID parent) {
  const KsID id = PlaceNewObject(KsNewObject<KsParticleForce>(), parent, 0, 1);
  if (auto* force = static_cast<KsParticleForce*>(KsGetObject(id))) {
    force->SetForceType(KS_FORCE_GRAVITY);
    force->SetStrength(10.0f);
  }
  return id;
}

KsID Ks3DScene::CreateSprite(KsID parent) {
  const KsID id = PlaceNewObject(KsNewObject<KsSprite>(), parent, 1, 0);
  if (KsObject* sprite = KsGetObject(id)) {
    // PlaceNewObject put the node at the head; the same node is moved to the tail, so the pointer
    // stored in the sprite stays valid. Sprites thus follow the model objects in the drawn walk,
    // even those created later, which enter at the head.
    KsList<KsObject>& opaque = FindRenderGroup(m_nCurrentRenderGroup)->opaque;
    opaque.Remove(sprite->GetSceneNode());
    opaque.PushBack(sprite->GetSceneNode(), 0);
  }
  return id;
}

// The object stays alive and registered, so the caller can either destroy it or hand it to another
// scene's AttachMovedObject. With unlink 0 its parent and children stay linked and
// clearCharacterReferences has no effect.
void Ks3DScene::DetachObject(KsObject* object, int unlink, int clearCharacterReferences) {
  if (!object) return;
  if (object == m_pScreenCamera) m_pScreenCamera = nullptr;  // deleted or moved away
  object->LeaveAllGroups();
  if (unlink) {
    if (clearCharacterReferences) ForgetInCharacters(object);
    object->Unlink(1, 1);
  }

  // An object stores only its render-group node, so its per-kind node has to be searched for and
  // is freed separately.
  if (KsList<KsObject>* kindList = GetKindList(object->GetKind()))
    if (KsListNode* node = kindList->Find(object)) {
      kindList->Remove(node);
      KSDeleteListNode(node);
    }

  if (KsListNode* node = object->GetSceneNode()) {
    if (KsList<KsObject>* list =
            GetPlacementList(object->GetRenderGroup(), object->IsVisible(), object->IsAlpha()))
      list->Remove(node);
    object->SetSceneNode(nullptr);
    KSDeleteListNode(node);
  }
}

void Ks3DScene::ForgetInCharacters(KsObject* object) {
  if (KsCharacter* owner = object->GetSkinCharacter()) {
    owner->RemoveSkin(object);
    owner->RemoveAttachment(object);
  }
  // Bones and other references are dropped by ID, so this has to run while the object is still
  // registered.
  const KsID id = KsGetObjectID(object);
  for (KsCharacter* character = m_pFirstCharacter; character; character = character->GetNextInScene()) {
    // The base object is cleared first: a bone removal passes over the base object, so a base
    // object that also stands in a bone slot would otherwise stay there after it is freed.
    if (character->GetBaseObject() == object) character->SetBaseObject(0);
    character->RemoveBone(id);
    character->DropObjectReferences(id);
  }
}

// The walk to the end also catches a character that is already linked. With A, B on the chain,
// appending A again would link B back to A and every loop over the chain would run forever. The
// newcomer's own next link is kept, so it should be null on arrival, as RemoveCharacter leaves it.
void Ks3DScene::AppendCharacter(KsCharacter* character) {
  if (!character) return;
  if (!m_pFirstCharacter) {
    m_pFirstCharacter = character;
    return;
  }
  KsCharacter* last = m_pFirstCharacter;
  for (;; last = last->GetNextInScene()) {
    if (last == character) return;  // already on the chain
    if (!last->GetNextInScene()) break;
  }
  last->SetNextInScene(character);
}

void Ks3DScene::RemoveCharacter(KsCharacter* character) {
  if (!character) return;
  if (m_pFirstCharacter == character) {
    m_pFirstCharacter = character->GetNextInScene();
  } else {
    for (KsCharacter* c = m_pFirstCharacter; c; c = c->GetNextInScene())
      if (c->GetNextInScene() == character) {
        c->SetNextInScene(character->GetNextInScene());
        break;
      }
  }
  character->SetNextInScene(nullptr);
}

void Ks3DScene::DeleteCharacter(KsID id) {
  KsCharacter* character = KsGetCharacter(id);
  if (character && character->GetScene() == this) DestroyCharacter(character);
}

// Unlinking comes before destruction, so ForgetInCharacters no longer meets this character on the
// chain while its objects are deleted. It also advances the chain head, which is what ends the
// loop in the scene's destructor.
void Ks3DScene::DestroyCharacter(KsCharacter* character) {
  character->LeaveAllGroups();  // while its ID still names it in the groups
  RemoveCharacter(character);
  KsUnregisterCharacter(character);
  KsDestroyCharacter(character);
}

// Expects an object already detached from its old scene: the stored node is overwritten here, and
// an old one would stay behind in the other scene's list.
void Ks3DScene::AttachMovedObject(KsObject* object) {
  if (KsList<KsObject>* kindList = GetKindList(object->GetKind())) kindList->PushBack(KSNewListNode(object), 0);
  // The group number is corrected before the list is looked up, because that result is used
  // without a null check. An object from group 5 moved into a scene with two groups lands in group
  // 0.
  if (!FindRenderGroup(object->GetRenderGroup())) object->SetRenderGroupNumber(0);
  KsListNode* node = KSNewListNode(object);
  GetPlacementList(object->GetRenderGroup(), object->IsVisible(), object->IsAlpha())->PushFront(node, 0);
  object->SetSceneNode(node);
  object->SetScenePointer(this);
}

void Ks3DScene::DeleteOwnObject(KsID id, int clearCharacterReferences) {
  KsObject* object = FindOwnObject(id);
  if (!object) return;
  // Detaching needs the ID and the flags of a live object, so it precedes both unregistering and
  // destruction.
  DetachObject(object, 1, clearCharacterReferences);
  KsUnregisterObject(object);
  KsDestroyObject(object);
}

// Each delete names a kind; the virtual destructor destroys the object as its own kind.
void Ks3DScene::DeleteObject(KsID id, int clearCharacterReferences) { DeleteOwnObject(id, clearCharacterReferences); }
void Ks3DScene::DeleteCamera(KsID id, int clearCharacterReferences) { DeleteOwnObject(id, clearCharacterReferences); }
void Ks3DScene::DeleteLight(KsID id, int clearCharacterReferences) { DeleteOwnObject(id, clearCharacterReferences); }
void Ks3DScene::DeleteTerrain(KsID id, int clearCharacterReferences) { DeleteOwnObject(id, clearCharacterReferences); }
void Ks3DScene::DeleteParticleSystem(KsID id, int clearCharacterReferences) {
  DeleteOwnObject(id, clearCharacterReferences);
}
void Ks3DScene::DeleteForce(KsID id, int clearCharacterReferences) { DeleteOwnObject(id, clearCharacterReferences); }
void Ks3DScene::DeleteSprite(KsID id) { DeleteOwnObject(id, 0); }

// Each call steps from the node returned last, so that node must still be in its list when the
// next call comes; removing it in between breaks the walk. After the end, and before any restart,
// the group is null and the result stays null.
KsListNode* Ks3DScene::NextInWalk(int restart, bool drawn) {
  const ListSelector first = drawn ? &KsRenderGroup::opaque : &KsRenderGroup::hidden;
  if (restart) {
    m_pWalkGroup = m_pFirstGroup;
    m_bWalkInAlpha = 0;
    m_pWalkNode = m_pWalkGroup ? (m_pWalkGroup->*first).GetHead() : nullptr;
  } else {
    if (!m_pWalkGroup) return nullptr;
    m_pWalkNode = m_pWalkNode ? m_pWalkNode->pNext : nullptr;
  }
  // Skips empty lists until a node turns up or the groups run out. If group 0 has A in opaque and
  // group 1 has B in alpha, a drawn walk gives A, then passes group 0's alpha and group 1's opaque
  // list, gives B, then null.
  while (!m_pWalkNode && m_pWalkGroup) {
    if (drawn && !m_bWalkInAlpha) {
      m_bWalkInAlpha = 1;
      m_pWalkNode = m_pWalkGroup->alpha.GetHead();
    } else {
      m_pWalkGroup = m_pWalkGroup->next;
      m_bWalkInAlpha = 0;
      if (m_pWalkGroup) m_pWalkNode = (m_pWalkGroup->*first).GetHead();
    }
  }
  return m_pWalkNode;
}

KsListNode* Ks3DScene::GetNextDrawnObject(int restart) { return NextInWalk(restart, true); }
KsListNode* Ks3DScene::GetNextHiddenObject(int restart) { return NextInWalk(restart, false); }

// A visitor that returns false ends the whole pass, not just the current list. The next link is
// read after the visit, so a visitor must not unlink or free the node it is given.
template <class F>
void Ks3DScene::ForEachListed(int drawnLists, int hiddenLists, F visit) const {
  for (KsRenderGroup* group = m_pFirstGroup; group; group = group->next)
    for (ListSelector which : {&KsRenderGroup::opaque, &KsRenderGroup::alpha, &KsRenderGroup::hidden}) {
      const bool hiddenList = which == &KsRenderGroup::hidden;
      if (!(hiddenList ? hiddenLists : drawnLists)) continue;
      for (KsListNode* node = (group->*which).GetHead(); node; node = node->pNext)
        if (!visit(KsList<KsObject>::DataOf(node))) return;
    }
}

int Ks3DScene::CountObjects(int drawnLists, int hiddenLists, int includeSkins) const {
  int count = 0;
  ForEachListed(drawnLists, hiddenLists, [&](KsObject* object) {
    if (includeSkins || !object->IsSkin()) ++count;
    return true;
  });
  return count;
}

int Ks3DScene::GetObjectIDs(KsID* out, int drawnLists, int hiddenLists, int maximum, int includeSkins) const {
  int count = 0;
  // The limit is tested only after an ID is written, so a maximum below 1 must be turned away here
  // or one entry would overrun the array. Skipped skins use up no entry.
  if (!out || maximum < 1) return 0;
  ForEachListed(drawnLists, hiddenLists, [&](KsObject* object) {
    if (includeSkins || !object->IsSkin()) out[count++] = KsGetObjectID(object);
    return count < maximum;
  });
  return count;
}

KsID Ks3DScene::GetObjectByName(const char* name) const {
  KsID found = 0;
  ForEachListed(1, 1, [&](KsObject* object) {
    // KSStringCompare gives nonzero for a match, the reverse of strcmp.
    if (KSStringCompare(object->GetName(), name, 1)) found = KsGetObjectID(object);
    return found == 0;
  });
  return found;
}

namespace {

KsObject* FindByName(const KsList<KsObject>& list, const char* name) {
  for (KsListNode* node = list.GetHead(); node; node = node->pNext) {
    KsObject* object = KsList<KsObject>::DataOf(node);
    if (KSStringCompare(object->GetName(), name, 1)) return object;
  }
  return nullptr;
}

}  // namespace

// The downcast holds because objects enter this list by their kind alone. New lights are appended,
// so among equal names the one listed first wins.
KsLight* Ks3DScene::FindLightByName(const char* name) const {
  return static_cast<KsLight*>(FindByName(m_Lights, name));
}

KsCamera* Ks3DScene::FindCameraByName(const char* name) const {
  return static_cast<KsCamera*>(FindByName(m_Cameras, name));
}

void Ks3DScene::SetAmbientLight(float r, float g, float b) {
  m_Ambient[0] = r;
  m_Ambient[1] = g;
  m_Ambient[2] = b;
}

void Ks3DScene::MakeScreenCamera(float z) {
  // An existing camera is reused and only adjusted to the stored size; the projection type is set
  // once, at creation.
  if (!m_pScreenCamera) {
    m_pScreenCamera = static_cast<KsCamera*>(KsGetObject(CreateCamera(0)));
    if (!m_pScreenCamera) return;
    m_pScreenCamera->SetProjectionType(2);
  }
  const auto width = static_cast<float>(m_nScreenWidth);
  const auto height = static_cast<float>(m_nScreenHeight);
  // For 1024 by 768 the aspect ratio is about 1.333, the scale 1024 and the position (512, 384),
  // which centers the view on the screen rectangle.
  m_pScreenCamera->SetAspectRatio(width / height);
  m_pScreenCamera->SetOrthoScale(width);
  m_pScreenCamera->Translate(width * 0.5f, height * 0.5f, z, 0, 1);
}

void Ks3DScene::SetupScreenCamera(int width, int height, int depth) {
  // The size is stored first because MakeScreenCamera reads it from the members.
  m_nScreenWidth = width;
  m_nScreenHeight = height;
  MakeScreenCamera(1005.0f);
  if (m_pScreenCamera) {
    m_pScreenCamera->SetNearPlane(4.0f);
    m_pScreenCamera->SetFarPlane(1100.0f);
  }
  m_nScreenDepth = depth;  // only stored
}

KsCamera* Ks3DScene::GetScreenCamera() {
  // A camera that exists is returned unchanged, so one set up at z 1005 stays there. DetachObject
  // clears the pointer when the camera is deleted or moved away, and the next call then makes a
  // new one.
  if (!m_pScreenCamera) MakeScreenCamera(100.0f);
  return m_pScreenCamera;
}

void Ks3DScene::GetScreenSize(int* width, int* height, int* depth) const {
  if (width) *width = m_nScreenWidth;
  if (height) *height = m_nScreenHeight;
  if (depth) *depth = m_nScreenDepth;
}

void Ks3DScene::UpdateSubtree(KsObject* object) {
  if (!object || !object->GetFirstChild()) return;
  // The traversal stack is shared, and the reset discards whatever it holds, so this must not be
  // called from inside another traversal that uses it.
  KSTraversalReset();
  KsObject* current = object->GetFirstChild();
  while (current) {
    current->SetMatrixDirty(1);
    // Siblings are finished first, and one push per parent remembers its children for later. With
    // children A and B, and C below A, the order is A (C pushed), B, then C from the stack; the
    // loop ends when the pop gives null.
    if (current->GetFirstChild()) KSTraversalPush(current->GetFirstChild());
    current = current->GetNextSibling() ? current->GetNextSibling() : static_cast<KsObject*>(KSTraversalPop());
  }
}
