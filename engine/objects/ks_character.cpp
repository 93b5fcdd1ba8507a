// Characters: the registry, the record and its objects, bones, skins and attachments, the
// bind pose and skin matrices, and moves blocked by collision cylinders.
#include "engine/objects/ks_character.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_group.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_skin.h"

namespace {

// Runs a character as a record of pointers to scene objects: a base object, bones, skins and
// attachments, in tables where a removed entry leaves a null hole that later additions refill.
// Bones are added first; SetBindPose then stores their inverse bind matrices, which
// UpdateSkinMatrices combines with current bone placements, while UpdateSkins refits the skins'
// bounds. Placement calls pass to the base object, and Move takes a step back when IsBlocked finds
// an overlap in a blocking group. Destruction deletes the held objects through the scene, so
// m_pScene must stay the scene they live in.
constexpr int kFirstBoneCapacity = 128;
constexpr int kBoneGrowStep = 4;
constexpr int kFirstSkinCapacity = 3;
constexpr int kFirstAttachmentCapacity = 4;
constexpr int kTableGrowStep = 2;
// Bit tested in a group's flags by IsBlocked; groups without it do not stop a move.
constexpr DWORD kBlockingGroup = 4;

// Grows a pointer table (new entries null) in the selected heap.
template <class T>
bool GrowTable(T*& table, int& capacity, int newCapacity) {
  // A null table makes this the first allocation. Table and capacity are written only after
  // success, so on failure both still describe the old block.
  auto* grown = static_cast<T*>(KSMemRealloc(table, newCapacity * static_cast<int>(sizeof(T)), "KsCharacter", __LINE__));
  if (!grown) return false;
  for (int i = capacity; i < newCapacity; ++i) grown[i] = T{};
  table = grown;
  capacity = newCapacity;
  return true;
}

// The first empty slot below the count, else a new one at the end (the table growing by
// `step` when count + 1 exceeds the capacity, or created with `first`); -1 without memory.
template <class T>
int TakeSlot(T*& table, int& count, int& capacity, int first) {
  for (int i = 0; i < count; ++i)
    if (!table[i]) return i;
  // With capacity 3 and count 3, 4 exceeds 3 and the table grows to 5. Holes are used before this
  // point, so existing entries keep their indexes.
  const int needed = !table ? first : (count + 1 > capacity ? capacity + kTableGrowStep : capacity);
  if (needed != capacity && !GrowTable(table, capacity, needed)) return -1;
  return count++;
}

void DeleteThroughScene(Ks3DScene* scene, KsObject* object) {
  if (scene && object) scene->DeleteObject(KsGetObjectID(object), 0);
}

}  // namespace

// ---- Registry ----

KsID KsRegisterCharacter(KsCharacter* character) { return g_CharacterIDTable.Register(character); }

KsID KsUnregisterCharacter(KsCharacter* character) {
  // Read before unregistering, while the table still knows the character; 0 means it was not
  // registered and the table is left alone.
  const KsID id = KsGetCharacterID(character);
  if (id) g_CharacterIDTable.Unregister(character);
  return id;
}

KsCharacter* KsGetCharacter(KsID id) { return static_cast<KsCharacter*>(g_CharacterIDTable.Get(id)); }
KsID KsGetCharacterID(const KsCharacter* character) { return g_CharacterIDTable.GetID(character); }

KsCharacter* KsNewCharacter(Ks3DScene* scene) {
  // The memory comes from the engine heap, so the character must end in KsDestroyCharacter, which
  // runs the destructor by hand and frees it there; a plain delete would use the wrong allocator.
  void* memory = KSMemAlloc(static_cast<int>(sizeof(KsCharacter)), "KsCharacter", __LINE__);
  return memory ? new (memory) KsCharacter(scene) : nullptr;
}

void KsDestroyCharacter(KsCharacter* character) {
  if (!character) return;
  character->~KsCharacter();
  KSMemFree(character);
}

// ---- Record ----

KsCharacter::KsCharacter(Ks3DScene* scene) : m_pScene(scene) {
  GrowBones(kFirstBoneCapacity);
  KSMatrix4x4Identity(m_InverseBase);
}

KsCharacter::~KsCharacter() {
  // Looks up the character's ID to clear it from the groups, so the character must still be
  // registered when it is destroyed; without an ID the groups are not told.
  LeaveAllGroups();
  m_szName[0] = '\0';
  if (m_pController) KsReleaseMotionController(m_pController);
  ReleaseBlendTree();
  for (int i = 0; i < m_nAttachmentCount; ++i) DeleteThroughScene(m_pScene, m_ppAttachments[i]);
  if (m_ppAttachments) KSMemFree(m_ppAttachments);
  if (m_pAttachmentBindings) KSMemFree(m_pAttachmentBindings);
  for (int i = 0; i < m_nSkinCount; ++i) DeleteThroughScene(m_pScene, m_ppSkins[i]);
  if (m_ppSkins) KSMemFree(m_ppSkins);
  DeleteThroughScene(m_pScene, m_pBaseObject);
  // Runs over the capacity, not the count; slots beyond the count are null, so this costs only the
  // tests. Each object is deleted before its segment is freed because the pointer is read from the
  // segment.
  for (int i = 0; i < m_nBoneCapacity; ++i)
    if (m_ppBones[i]) {
      DeleteThroughScene(m_pScene, m_ppBones[i]->pObject);
      KSMemFree(m_ppBones[i]);
    }
  if (m_ppBones) KSMemFree(m_ppBones);
}

void KsCharacter::SetName(const char* name) {
  if (!name) return;
  // strncpy writes no terminator when the name fills the space, so the last byte is set by hand
  // and longer names are cut.
  std::strncpy(m_szName, name, KS_CHARACTER_NAME_LENGTH - 1);
  m_szName[KS_CHARACTER_NAME_LENGTH - 1] = '\0';
}

void KsCharacter::SetBaseObject(KsID object) { m_pBaseObject = KsGetObject(object); }
KsID KsCharacter::GetBaseObjectID() const { return m_pBaseObject ? KsGetObjectID(m_pBaseObject) : 0; }

void KsCharacter::SetRootMotionScales(float forward, float sideways, float up) {
  m_RootMotionScales[0] = forward;
  m_RootMotionScales[1] = sideways;
  m_RootMotionScales[2] = up;
}

bool KsCharacter::BelongsHere(const KsObject* object) const { return object && object->GetScenePointer() == m_pScene; }

// Bones with a non-zero visible word take the `bones` value, the others `helperBones`: Show(1, 1,
// 1, 0) shows everything but the helper bones.
void KsCharacter::Show(int bones, int skins, int attachments, int helperBones) {
  for (int i = 0; i < m_nSkinCount; ++i)
    if (m_ppSkins[i]) m_ppSkins[i]->Show(skins);
  for (int i = 0; i < m_nAttachmentCount; ++i)
    if (m_ppAttachments[i]) m_ppAttachments[i]->Show(attachments);
  for (int i = 0; i < m_nBoneCount; ++i)
    if (const KsBoneSegment* bone = m_ppBones[i]) bone->pObject->Show(bone->nVisible ? bones : helperBones);
}

void KsCharacter::SetOpacity(float opacity) {
  for (int i = 0; i < m_nBoneCount; ++i)
    if (m_ppBones[i]) m_ppBones[i]->pObject->SetOpacity(opacity);
  for (int i = 0; i < m_nSkinCount; ++i)
    if (m_ppSkins[i]) m_ppSkins[i]->SetOpacity(opacity);
  for (int i = 0; i < m_nAttachmentCount; ++i)
    if (m_ppAttachments[i]) m_ppAttachments[i]->SetOpacity(opacity);
}

// Merges the boxes of the bones alone; skins and attachments do not count. Without bones the
// result stays inverted, with minima of 1e10 and maxima of -1e10, so callers must expect min >
// max. Any output may be null.
void KsCharacter::GetBoundingBox(float* minX, float* maxX, float* minY, float* maxY, float* minZ, float* maxZ) const {
  float box[6] = {1e10f, -1e10f, 1e10f, -1e10f, 1e10f, -1e10f};
  for (int i = 0; i < m_nBoneCount; ++i) {
    if (!m_ppBones[i]) continue;
    float b[6];
    m_ppBones[i]->pObject->GetBoundingBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    for (int a = 0; a < 3; ++a) {
      box[a * 2] = std::min(box[a * 2], b[a * 2]);
      box[a * 2 + 1] = std::max(box[a * 2 + 1], b[a * 2 + 1]);
    }
  }
  float* out[6] = {minX, maxX, minY, maxY, minZ, maxZ};
  for (int i = 0; i < 6; ++i)
    if (out[i]) *out[i] = box[i];
}

// Leaves the output untouched when there is no base object, so callers should set it beforehand.
void KsCharacter::GetPosition(float* out) const {
  if (m_pBaseObject) m_pBaseObject->GetWorldPosition(out);
}

void KsCharacter::SetPosition(const float* p) {
  if (m_pBaseObject) m_pBaseObject->SetPosition(p);
}

int KsCharacter::PutOnTerrain(KsID terrain, int align, float heightNow, float frontProbe, float backProbe,
                              float probeAngle, float height) {
  return m_pBaseObject
             ? m_pBaseObject->PutOnTerrain(terrain, align, heightNow, frontProbe, backProbe, probeAngle, height)
             : 0;
}

const float* KsCharacter::GetBaseWorldMatrix() const {
  return m_pBaseObject ? m_pBaseObject->GetWorldMatrix() : nullptr;
}

void KsCharacter::GetDirection(float* face, float* up) const {
  if (m_pBaseObject) m_pBaseObject->GetDirection(face, up);
}

void KsCharacter::SetDirection(float* face, float* up) {
  if (m_pBaseObject) m_pBaseObject->SetDirection(face, up);
}

void KsCharacter::SetAxisCodes(int face, int up) {
  if (m_pBaseObject) m_pBaseObject->SetAxisCodes(face, up);
}

// Returns 0 when turned and -3 without a base object, the same code Move uses for that case.
int KsCharacter::Turn(float degrees) {
  if (!m_pBaseObject) return -3;
  m_pBaseObject->TurnAboutUpAxis(degrees);
  return 0;
}

int KsCharacter::GetTerrainEdgeDirection(float* direction, int forward) {
  return m_pBaseObject ? m_pBaseObject->GetTerrainEdgeDirection(direction, forward) : 0;
}

KsID KsCharacter::GetTerrainID() const { return m_pBaseObject ? m_pBaseObject->GetTerrainID() : 0; }

void KsCharacter::ChangeScene(Ks3DScene* scene) {
  // A move to another world is refused without a message, and nothing has changed by then.
  if (!scene || !m_pScene || scene->GetWorldPointer() != m_pScene->GetWorldPointer()) return;
  // The objects move with their parent links kept, so the skeleton stays whole.
  auto move = [scene](KsObject* object) {
    if (object) object->ChangeScene(scene, 0, 0);
  };
  move(m_pBaseObject);
  for (int i = 0; i < m_nSkinCount; ++i) move(m_ppSkins[i]);
  for (int i = 0; i < m_nAttachmentCount; ++i) move(m_ppAttachments[i]);
  for (int i = 0; i < m_nBoneCount; ++i)
    if (m_ppBones[i]) move(m_ppBones[i]->pObject);
  // m_pScene still names the old scene here and is replaced last; from then on BelongsHere and the
  // destructor work against the new one.
  m_pScene->RemoveCharacter(this);
  scene->AppendCharacter(this);
  m_pScene = scene;
}

// Forgets a skin or attachment without calling anything on the object, unlike RemoveSkin and
// RemoveAttachment. The ID must still resolve, so this has to run before the object is
// unregistered. Bones are dropped by RemoveBone instead.
void KsCharacter::DropObjectReferences(KsID objectID) {
  const KsObject* object = KsGetObject(objectID);
  if (!object) return;
  for (int i = 0; i < m_nSkinCount; ++i)
    if (m_ppSkins[i] == object) m_ppSkins[i] = nullptr;
  for (int i = 0; i < m_nAttachmentCount; ++i)
    if (m_ppAttachments[i] == object) m_ppAttachments[i] = nullptr;
}

int KsCharacter::GetTerrainFace() const { return m_pBaseObject ? m_pBaseObject->GetTerrainFace() : -1; }

// ---- Skins and attachments ----

int KsCharacter::AddSkin(KsObject* object) {
  if (!BelongsHere(object)) return -1;
  const int slot = TakeSlot(m_ppSkins, m_nSkinCount, m_nSkinCapacity, kFirstSkinCapacity);
  if (slot < 0) return -1;
  m_ppSkins[slot] = object;
  object->AttachSkin(this);
  object->SetParent(GetBaseObjectID());
  // Refits the bounds of every skin, the new one included, so it does not have to wait for the
  // next update.
  UpdateSkins();
  return slot;
}

// Hands the object back rather than deleting it: it loses its parent and character, and its slot
// becomes a hole while the count and the other indexes stay. A null object returns 0 instead of
// matching a hole.
int KsCharacter::RemoveSkin(KsObject* object) {
  for (int i = 0; i < m_nSkinCount; ++i)
    if (object && m_ppSkins[i] == object) {
      object->SetParent(0);
      object->AttachSkin(nullptr);
      m_ppSkins[i] = nullptr;
      return 1;
    }
  return 0;
}

KsID KsCharacter::GetSkinID(int i) const {
  return i >= 0 && i < m_nSkinCount && m_ppSkins[i] ? KsGetObjectID(m_ppSkins[i]) : 0;
}

int KsCharacter::AddAttachment(KsObject* object, int bone, int mode) {
  // A null object is accepted and reserves a slot with its bone and mode for ReplaceAttachment.
  // Until it is filled the slot counts as empty, so another AddAttachment may take it.
  if (object && !BelongsHere(object)) return -1;
  int slot = -1;
  for (int i = 0; i < m_nAttachmentCount && slot < 0; ++i)
    if (!m_ppAttachments[i]) slot = i;
  if (slot < 0) {
    const int needed = !m_ppAttachments                                  ? kFirstAttachmentCapacity
                       : m_nAttachmentCount + 1 > m_nAttachmentCapacity ? m_nAttachmentCapacity + kTableGrowStep
                                                                        : m_nAttachmentCapacity;
    if (needed != m_nAttachmentCapacity) {
      // The bindings hold two ints per attachment, so 6 slots need 12 entries. Both tables grow
      // through local capacities, and the member changes only once both have succeeded; if the
      // second fails, the bindings are merely larger than needed.
      int bindingCapacity = m_nAttachmentCapacity * 2;
      int capacity = m_nAttachmentCapacity;
      if (!GrowTable(m_pAttachmentBindings, bindingCapacity, needed * 2) ||
          !GrowTable(m_ppAttachments, capacity, needed))
        return -1;
      m_nAttachmentCapacity = needed;
    }
    slot = m_nAttachmentCount++;
  }
  // Bone and mode must be stored before BindAttachment, which reads them back from the table.
  m_pAttachmentBindings[slot * 2] = bone;
  m_pAttachmentBindings[slot * 2 + 1] = mode;
  BindAttachment(slot, object);
  return slot;
}

void KsCharacter::BindAttachment(int slot, KsObject* object) {
  m_ppAttachments[slot] = object;
  if (!object) return;
  const int bone = m_pAttachmentBindings[slot * 2];
  object->SetSkinCharacter(this);
  // A negative index or an empty bone slot gives null, and the object then hangs on the base
  // object instead of a bone.
  const KsBoneSegment* segment = bone >= 0 ? GetBoneSegment(bone) : nullptr;
  // Mode 2 is for objects modelled in the character's space. The inverse bind matrix as local
  // matrix cancels the bone's bind placement: a bone at height 50 gives a local offset of -50, so
  // in the bind pose the object sits at the base origin and from there follows the bone. The bind
  // pose must therefore be set before such an object is bound.
  if (m_pAttachmentBindings[slot * 2 + 1] == 2 && segment) {
    float local[12];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) local[r * 3 + c] = segment->InverseBind[r * 4 + c];
    object->SetMatrix(local, 0, 1);
  }
  object->SetParent(segment ? KsGetObjectID(segment->pObject) : GetBaseObjectID());
}

// The new object takes over the slot's bone and mode; null empties the slot. The old object is
// detached, not deleted, and its ID goes to the caller. 0 means either that the call was refused
// or that the slot was empty.
KsID KsCharacter::ReplaceAttachment(int i, KsObject* object) {
  if (i < 0 || i >= m_nAttachmentCount || (object && !BelongsHere(object))) return 0;
  KsObject* old = m_ppAttachments[i];
  if (old) {
    old->SetSkinCharacter(nullptr);
    old->SetParent(0);
  }
  BindAttachment(i, object);
  return old ? KsGetObjectID(old) : 0;
}

KsID KsCharacter::FindSkinByName(const char* name) const {
  for (int i = 0; i < m_nSkinCount; ++i)
    if (m_ppSkins[i] && KSStringCompare(m_ppSkins[i]->GetName(), name, 1)) return KsGetObjectID(m_ppSkins[i]);
  return 0;
}

KsID KsCharacter::FindAttachmentByName(const char* name) const {
  for (int i = 0; i < m_nAttachmentCount; ++i)
    if (m_ppAttachments[i] && KSStringCompare(m_ppAttachments[i]->GetName(), name, 1))
      return KsGetObjectID(m_ppAttachments[i]);
  return 0;
}

int KsCharacter::RemoveAttachment(KsObject* object) {
  for (int i = 0; i < m_nAttachmentCount; ++i)
    if (object && m_ppAttachments[i] == object) {
      object->SetParent(0);
      object->SetSkinCharacter(nullptr);
      m_ppAttachments[i] = nullptr;
      return 1;
    }
  return 0;
}

KsID KsCharacter::GetAttachmentID(int i) const {
  return i >= 0 && i < m_nAttachmentCount && m_ppAttachments[i] ? KsGetObjectID(m_ppAttachments[i]) : 0;
}

// An emptied slot keeps its old binding, so the object is tested first. -1 stands for no
// attachment, but it can also be the stored bone of one that hangs on the base.
int KsCharacter::GetAttachmentBone(int i) const {
  return i >= 0 && i < m_nAttachmentCount && m_ppAttachments[i] ? m_pAttachmentBindings[i * 2] : -1;
}

int KsCharacter::GetAttachmentMode(int i) const {
  return i >= 0 && i < m_nAttachmentCount && m_ppAttachments[i] ? m_pAttachmentBindings[i * 2 + 1] : -1;
}

// ---- Bind pose and skin matrices ----

void KsCharacter::SetBindPose(int frame) {
  m_nBindFrame = frame;
  // A negative frame is only recorded; the inverse bind matrices stay as they are, identity for
  // bones that never had a bind pose.
  if (frame < 0) return;
  const float f = static_cast<float>(frame), weight = 1.0f;
  // Every animated bone is posed before the next loop starts, since that loop reads the local
  // matrices of parents that may stand later in the table. The bones are left at this frame
  // afterwards.
  for (int i = 0; i < m_nBoneCount; ++i)
    if (m_ppBones[i] && m_ppBones[i]->bAnimated) m_ppBones[i]->pObject->PlayMotion(1, &f, &weight, 1.0f, nullptr);
  for (int i = 0; i < m_nBoneCount; ++i) {
    KsBoneSegment* segment = m_ppBones[i];
    if (!segment) continue;
    float chain[12];
    KSMatrix3x4Identity(chain);
    // Multiplies local matrices from the bone up to, but not including, the base object, so the
    // result does not depend on where the character stands. A bone 10 above a parent that is 40
    // above the base gives 50, and its inverse -50.
    for (KsObject* o = segment->pObject; o && o != m_pBaseObject; o = o->GetParent()) {
      float product[12];
      KSMatrix3x4Multiply(product, chain, o->GetLocalMatrix());
      std::memcpy(chain, product, sizeof chain);
    }
    float full[16];
    KSMatrix3x4To4x4(chain, full);
    KSMatrix4x4Invert(full, segment->InverseBind);
  }
}

void KsCharacter::UpdateSkinMatrices() {
  // Needed only when the skin is deformed here: the matrices then have to end in the base object's
  // space, while shader skinning keeps them in world space.
  if (!m_bShaderSkinning && m_pBaseObject) KSMatrix4x4Invert(m_pBaseObject->GetWorldMatrix(), m_InverseBase);
  for (int i = 0; i < m_nBoneCount; ++i) {
    KsBoneSegment* segment = m_ppBones[i];
    if (!segment) continue;
    float product[16];
    // Takes a vertex from the bind pose into bone space, then into the world. With the base at x =
    // 100 and a bone in its bind pose at height 50, the product is a shift of 100 in x; without
    // shader skinning the inverse base removes it, and the vertex stays where it was modelled.
    KSMatrix4x4Multiply(product, segment->InverseBind, segment->pObject->GetWorldMatrix());
    if (m_bShaderSkinning)
      std::memcpy(segment->SkinMatrix, product, sizeof product);
    else
      KSMatrix4x4Multiply(segment->SkinMatrix, product, m_InverseBase);
  }
}

void KsCharacter::UpdateSkins(int deform) {
  float base[3] = {0, 0, 0};
  if (m_pBaseObject) m_pBaseObject->GetWorldPosition(base);
  for (int i = 0; i < m_nSkinCount; ++i) {
    KsObject* skin = m_ppSkins[i];
    const KsSkinRecord* record = skin ? skin->GetSkinRecord() : nullptr;
    if (!record) continue;
    skin->SetSkinPending();
    float lo[3] = {1e10f, 1e10f, 1e10f}, hi[3] = {-1e10f, -1e10f, -1e10f};
    for (int b = 0; b < record->nBoneCount; ++b) {
      // The skin record names bones by index, so a bone must keep its index while a skin uses it;
      // an emptied slot is passed over.
      const KsBoneSegment* bone = GetBoneSegment(record->pBones[b]);
      // An inverted box would spread its corners to +-1e10.
      if (!bone || !bone->pObject->HasBox()) continue;
      float corners[24];
      bone->pObject->GetBoxCorners(corners, 1, nullptr, nullptr);
      for (int c = 0; c < 8; ++c)
        for (int a = 0; a < 3; ++a) {
          // Bounds are offsets from the base position along the world axes: a corner at 130 with
          // the base at 100 counts as 30. Only the position is taken off, not the rotation.
          lo[a] = std::min(lo[a], corners[c * 3 + a] - base[a]);
          hi[a] = std::max(hi[a], corners[c * 3 + a] - base[a]);
        }
    }
    float mesh[6];
    // The mesh's own bounds are merged in as well, which also replaces the 1e10 start values when
    // no bone had a box.
    skin->GetMeshBounds(&mesh[0], &mesh[1], &mesh[2], &mesh[3], &mesh[4], &mesh[5]);
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], mesh[a * 2]);
      hi[a] = std::max(hi[a], mesh[a * 2 + 1]);
    }
    const float centre[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    // Half of the longest side: a box of 40 x 60 x 180 gives 90.
    const float radius = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 2;
    skin->SetBounds(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], centre, radius);
    if (deform && !m_bShaderSkinning) skin->DeformSkin();
  }
}

// ---- Whole character ----

KsID KsCharacter::Clone() {
  KsCharacter* copy = KsNewCharacter(m_pScene);
  if (!copy) return 0;
  copy->SetName(m_szName);
  copy->m_fFrameRate = m_fFrameRate;
  auto cloneOf = [](KsObject* object, int materials) {
    return object ? KsGetObject(object->Clone(materials)) : nullptr;
  };
  // The copy's base object is always hidden, whatever the original's state.
  if (KsObject* base = cloneOf(m_pBaseObject, 0)) {
    copy->m_pBaseObject = base;
    base->Show(0);
  }
  // Bones keep their indexes, holes included, because skin records refer to them by index. Skins
  // and attachments are added further down without their holes, so their indexes may close up in
  // the copy.
  for (int i = 0; i < m_nBoneCount; ++i) {
    const KsBoneSegment* bone = m_ppBones[i];
    KsObject* made = bone ? cloneOf(bone->pObject, 0) : nullptr;
    if (!made) continue;
    made->Show(bone->pObject->IsVisible());
    copy->AddBoneSegment(i, KsGetObjectID(made), bone->nVisible);
  }
  // Parents are linked in a second pass, since a parent may have a higher index than its child.
  // They are matched by name, so the first bone of that name wins; a parent that is no bone of the
  // copy becomes the base object.
  for (int i = 0; i < m_nBoneCount; ++i) {
    if (!m_ppBones[i] || !copy->GetBoneSegment(i)) continue;
    const KsObject* parent = m_ppBones[i]->pObject->GetParent();
    const KsID named = parent && parent != m_pBaseObject ? copy->GetBoneByName(parent->GetName()) : 0;
    copy->GetBoneSegment(i)->pObject->SetParent(named ? named : copy->GetBaseObjectID());
  }
  copy->SetBlendTree(m_pBlendTree);
  const float frame = 0.0f, weight = 1.0f;
  for (int i = 0; i < copy->m_nBoneCount; ++i)
    if (KsBoneSegment* bone = copy->m_ppBones[i]; bone && bone->bAnimated)
      bone->pObject->PlayMotion(1, &frame, &weight, 1.0f, nullptr);
  if ((copy->m_pController = KsCreateMotionController())) {
    // Counts the copy itself, the holder its destructor gives up.
    copy->m_pController->nUsers = 1;
    if (copy->m_pBaseObject) copy->m_pBaseObject->SetMotionController(copy->m_pController);
    for (int i = 0; i < copy->m_nBoneCount; ++i)
      if (copy->m_ppBones[i]) copy->m_ppBones[i]->pObject->SetMotionController(copy->m_pController);
  }
  if (m_pScene) m_pScene->AppendCharacter(copy);
  // Skins get their own meshes and materials, so each gets device buffers of its own.
  for (int i = 0; i < m_nSkinCount; ++i)
    if (KsObject* skin = cloneOf(m_ppSkins[i], 1)) {
      copy->AddSkin(skin);
      skin->Show(m_ppSkins[i]->IsVisible());
      skin->BuildDeviceBuffers(-1);
    }
  for (int i = 0; i < m_nAttachmentCount; ++i)
    if (KsObject* attachment = cloneOf(m_ppAttachments[i], 0)) {
      copy->AddAttachment(attachment, GetAttachmentBone(i), GetAttachmentMode(i));
      attachment->Show(m_ppAttachments[i]->IsVisible());
      // Has to follow AddAttachment: binding in mode 2 writes the local matrix from the copy's
      // inverse bind matrices, which are still identity because SetBindPose runs only below. The
      // original's matrix replaces that value.
      attachment->SetMatrix(m_ppAttachments[i]->GetLocalMatrix(), 0, 1);
    }
  copy->SetBindPose(m_nBindFrame);
  // Measured after SetBindPose, so a bind frame of 0 or more decides the pose in which the reach
  // is taken.
  copy->ComputeCollisionCylinder();
  const KsID id = KsRegisterCharacter(copy);
  // The copy leaves the scene's list before it is destroyed, or the list would keep a dangling
  // pointer. Destruction also deletes the cloned objects.
  if (!id) {
    if (m_pScene) m_pScene->RemoveCharacter(copy);
    KsDestroyCharacter(copy);
  }
  return id;
}

// ---- Collision ----

KsCylinder KSCylinderFromPoints(const float* points, float* centre) {
  float c[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i)
    for (int a = 0; a < 3; ++a) c[a] += points[i * 3 + a] / 8.0f;
  // Distances from the centre are taken per axis, not diagonally, and the radius leans to the
  // larger: a box of 40 x 60 has halves 20 and 30 and gets 0.3 * 20 + 0.7 * 30 = 27. Bottom and
  // top are relative to the centre, so a height of 180 gives -90 and 90.
  float largest = -10000.0f, smallest = 10000.0f, low = 10000.0f, high = -10000.0f;
  for (int i = 0; i < 8; ++i) {
    const float dx = std::fabs(points[i * 3] - c[0]), dy = std::fabs(points[i * 3 + 1] - c[1]);
    const float dz = points[i * 3 + 2] - c[2];
    largest = std::max({largest, dx, dy});
    smallest = std::min({smallest, dx, dy});
    low = std::min(low, dz);
    high = std::max(high, dz);
  }
  if (centre) std::memcpy(centre, c, sizeof c);
  return {0.3f * smallest + 0.7f * largest, low, high};
}

void KSCylinderCorners(const KsCylinder& cylinder, const float* matrix, float* points) {
  // Half the side of the square inscribed in the circle: radius 100 puts the corners at about 70.7
  // on each axis. Points 0 to 3 are the bottom, 4 to 7 the top.
  const float a = cylinder.fRadius / 1.414f;
  const float xy[4][2] = {{a, a}, {-a, a}, {-a, -a}, {a, -a}};
  for (int level = 0; level < 2; ++level)
    for (int k = 0; k < 4; ++k) {
      const float p[3] = {xy[k][0], xy[k][1], level ? cylinder.fTop : cylinder.fBottom};
      KSTransformPoint(points + (level * 4 + k) * 3, p, matrix);
    }
}

int KSCylindersOverlap(const float* a, const KsCylinder& ca, const float* b, const KsCylinder& cb) {
  const float dx = a[0] - b[0], dy = a[1] - b[1];
  // Circles that just touch still overlap, as only a distance greater than the sum of the radii
  // returns here.
  if (ca.fRadius + cb.fRadius < std::sqrt(dx * dx + dy * dy)) return 0;
  const float a0 = a[2] + ca.fBottom, a1 = a[2] + ca.fTop, b0 = b[2] + cb.fBottom, b1 = b[2] + cb.fTop;
  auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
  // Both pairs of tests are needed for containment: with a from 0 to 180 and b from 50 to 60,
  // neither end of a lies in b, but b's ends lie in a.
  return within(a0, b0, b1) || within(a1, b0, b1) || within(b0, a0, a1) || within(b1, a0, a1) ? 1 : 0;
}

int KSCylinderOverlapsPoints(const float* position, const KsCylinder& cylinder, const float* points) {
  float centre[3];
  const KsCylinder derived = KSCylinderFromPoints(points, centre);
  return KSCylindersOverlap(position, cylinder, centre, derived);
}

void KsCharacter::ComputeCollisionCylinder() {
  if (!m_pBaseObject) return;
  float p[3];
  m_pBaseObject->GetWorldPosition(p);
  float lo[3] = {10000.0f, 10000.0f, 10000.0f}, hi[3] = {-10000.0f, -10000.0f, -10000.0f};
  auto take = [&](KsObject* object) {
    if (!object->HasBox()) return;  // an inverted box has no corners to take
    float corners[24];
    object->GetBoxCorners(corners, 1, nullptr, nullptr);
    for (int i = 0; i < 8; ++i)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], corners[i * 3 + a] - p[a]);
        hi[a] = std::max(hi[a], corners[i * 3 + a] - p[a]);
      }
  };
  for (int i = 0; i < m_nBoneCount; ++i)
    if (m_ppBones[i]) take(m_ppBones[i]->pObject);
  for (int i = 0; i < m_nSkinCount; ++i)
    if (m_ppSkins[i]) take(m_ppSkins[i]);
  // How far the boxes reach from the base position in -x, -y, +x and +y. The radius leans to the
  // smallest, so one outstretched limb widens it little: reaches of 20, 15, 30 and 60 give 0.8 *
  // 15 + 0.2 * 60 = 24. Attachments are not measured, and the current pose and heading count, so
  // pose the character first.
  const float extents[4] = {std::fabs(lo[0]), std::fabs(lo[1]), hi[0], hi[1]};
  const float smallest = *std::min_element(extents, extents + 4), largest = *std::max_element(extents, extents + 4);
  m_Cylinder = {0.8f * smallest + 0.2f * largest, lo[2], hi[2]};
}

// Records the group on the character's side only; the group's member list is not touched. Without
// memory the group is not recorded.
void KsCharacter::AddToGroup(KsGroup* group) {
  if (!group) return;
  for (int i = 0; i < m_nGroupCount; ++i)
    if (!m_ppGroups[i]) {
      m_ppGroups[i] = group;
      return;
    }
  // Grows while one entry is still free: capacity 2 with one group already becomes 4 before the
  // second is stored.
  if (!m_ppGroups ? !GrowTable(m_ppGroups, m_nGroupCapacity, kTableGrowStep)
                  : m_nGroupCount + 1 >= m_nGroupCapacity &&
                        !GrowTable(m_ppGroups, m_nGroupCapacity, m_nGroupCapacity + kTableGrowStep))
    return;
  m_ppGroups[m_nGroupCount++] = group;
}

// Empties the slot without telling the group; the count stays, so GetGroup can return null below
// it.
void KsCharacter::RemoveFromGroup(KsGroup* group) {
  for (int i = 0; i < m_nGroupCount; ++i)
    if (m_ppGroups[i] == group) {
      m_ppGroups[i] = nullptr;
      return;
    }
}

KsGroup* KsCharacter::GetGroup(int index) const {
  return index >= 0 && index < m_nGroupCount ? m_ppGroups[index] : nullptr;
}

void KsCharacter::LeaveAllGroups() {
  if (const KsID id = KsGetCharacterID(this))
    for (int i = 0; i < m_nGroupCount; ++i)
      if (m_ppGroups[i]) m_ppGroups[i]->ClearMemberID(id);
  if (m_ppGroups) KSMemFree(m_ppGroups);
  m_ppGroups = nullptr;
  m_nGroupCount = m_nGroupCapacity = 0;
}

// Needs a base object; Move and IsBlocked check that beforehand. Untransformed, the position is
// the base's and the stored cylinder is used upright. Transformed, the corners are turned with the
// base and a new cylinder is fitted around their centre, so position, bottom and top all refer to
// that centre. The fit is tighter: radius 100 comes back as about 70.7 for an unrotated, unscaled
// base.
KsCylinder KsCharacter::CylinderAt(bool transformed, float* position) const {
  if (!transformed) {
    m_pBaseObject->GetWorldPosition(position);
    return m_Cylinder;
  }
  float points[24];
  KSCylinderCorners(m_Cylinder, m_pBaseObject->GetWorldMatrix(), points);
  return KSCylinderFromPoints(points, position);
}

bool KsCharacter::IsBlocked(bool transformed) {
  float position[3];
  const KsCylinder mine = CylinderAt(transformed, position);
  for (int g = 0; g < m_nGroupCount; ++g) {
    const KsGroup* group = m_ppGroups[g];
    if (!group || !(group->GetFlags() & kBlockingGroup)) continue;
    for (int i = 0; i < group->GetMemberCount(); ++i) {
      const KsID id = group->GetMember(i);
      if (KSGetIDClass(id) == KSID_CHARACTER) {
        KsCharacter* other = KsGetCharacter(id);
        // The character is normally a member of its own groups, so it must skip itself or it would
        // block every move.
        if (!other || other == this || !other->m_pBaseObject) continue;
        float at[3];
        const KsCylinder theirs = other->CylinderAt(transformed, at);
        if (KSCylindersOverlap(position, mine, at, theirs)) return true;
      } else if (KsObject* object = KsGetObject(id)) {
        // Plain objects take part with the cylinder fitted to their box corners, whichever form
        // the characters use.
        float corners[24];
        object->GetBoxCorners(corners, 1, nullptr, nullptr);
        if (KSCylinderOverlapsPoints(position, mine, corners)) return true;
      }
    }
  }
  return false;
}

int KsCharacter::Move(int (KsObject::*move)(float, int, int, float, int), float distance, int followTerrain, int align,
                      float heightOffset, int collide, bool up) {
  if (!m_pBaseObject) return -3;
  float before[12];
  // Kept for the undo: the step is carried out first and only its end position is tested, so a
  // blocked move has to put this matrix back.
  std::memcpy(before, m_pBaseObject->GetLocalMatrix(), sizeof before);
  // MoveUp passes a null member pointer, so `up` must be tested before the pointer is used.
  int result = up ? m_pBaseObject->MoveUp(distance, 0)
                  : (m_pBaseObject->*move)(distance, followTerrain, align, heightOffset, 0);
  // A move that already failed keeps its own result and is not tested. Aligned and vertical moves
  // compare turned cylinders, the others the cheaper upright ones.
  if (result == 0 && collide && IsBlocked(align || up)) {
    m_pBaseObject->SetMatrix(before, 0, 1);
    result = -2;
  }
  m_nLastMoveResult = result;
  return result;
}

int KsCharacter::MoveForward(float distance, int followTerrain, int align, float heightOffset, int collide) {
  return Move(&KsObject::MoveForward, distance, followTerrain, align, heightOffset, collide, false);
}

int KsCharacter::MoveSideways(float distance, int followTerrain, int align, float heightOffset, int collide) {
  return Move(&KsObject::MoveSideways, distance, followTerrain, align, heightOffset, collide, false);
}

int KsCharacter::MoveUp(float distance, int collide) { return Move(nullptr, distance, 0, 0, 0, collide, true); }

bool KsCharacter::GrowBones(int capacity) {
  auto** bones = static_cast<KsBoneSegment**>(
      KSMemRealloc(m_ppBones, capacity * static_cast<int>(sizeof(KsBoneSegment*)), "KsCharacter", __LINE__));
  if (!bones) return false;
  for (int i = m_nBoneCapacity; i < capacity; ++i) bones[i] = nullptr;
  m_ppBones = bones;
  m_nBoneCapacity = capacity;
  return true;
}

int KsCharacter::AddBoneSegment(int index, KsID objectID, DWORD visible) {
  KsObject* object = objectID ? KsGetObject(objectID) : nullptr;
  if (!object) return -1;
  // A negative index takes the first hole or the end. A given index may lie past the table: 130
  // with capacity 128 grows it to 131 and leaves the slots between empty.
  if (index < 0) {
    for (int i = 0; i < m_nBoneCount && index < 0; ++i)
      if (!m_ppBones[i]) index = i;
    if (index < 0) {
      if (m_nBoneCount + 1 >= m_nBoneCapacity && !GrowBones(m_nBoneCapacity + kBoneGrowStep)) return -1;
      index = m_nBoneCount;
    }
  } else if (index >= m_nBoneCapacity && !GrowBones(index + 1)) {
    return -1;
  }
  if (index >= m_nBoneCount) m_nBoneCount = index + 1;

  KsBoneSegment*& segment = m_ppBones[index];
  // A filled slot keeps its segment and is overwritten; the object it named before is neither
  // deleted nor detached. If the allocation fails, the slot stays a null hole, which the loops
  // skip.
  if (!segment)
    segment = static_cast<KsBoneSegment*>(KSMemAlloc(static_cast<int>(sizeof(KsBoneSegment)), "KsCharacter", __LINE__));
  if (!segment) return -1;
  segment->pObject = object;
  segment->nVisible = visible;
  segment->bAnimated = 1;
  // Identity until SetBindPose runs, so the bind pose must be set again after adding or replacing
  // a bone.
  KSMatrix4x4Identity(segment->InverseBind);
  KSMatrix4x4Identity(segment->SkinMatrix);
  return index;
}

const KsBoneSegment* KsCharacter::GetBoneSegment(int i) const {
  if (!m_ppBones || i < 0 || i >= m_nBoneCount) return nullptr;
  return m_ppBones[i];
}

KsBoneSegment* KsCharacter::GetBoneSegment(int i) {
  return const_cast<KsBoneSegment*>(static_cast<const KsCharacter*>(this)->GetBoneSegment(i));
}

void KsCharacter::RemoveBone(KsID objectID) {
  const KsObject* object = KsGetObject(objectID);
  if (!object || object == m_pBaseObject) return;
  // Every slot that holds it: nothing keeps an object from standing in two.
  for (int i = 0; i < m_nBoneCount; ++i)
    if (m_ppBones[i] && m_ppBones[i]->pObject == object) FreeBoneSlot(i);
}

// Frees the segment and empties its slot; the count drops only for the last slot.
void KsCharacter::FreeBoneSlot(int i) {
  KSMemFree(m_ppBones[i]);
  m_ppBones[i] = nullptr;
  // Freeing slot 2 of 5 leaves the count at 5 and the other indexes valid; freeing slot 4 makes it
  // 4. Holes before the last slot are not trimmed.
  if (i == m_nBoneCount - 1) --m_nBoneCount;
}

int KsCharacter::FindBoneIndex(const char* name) const {
  for (int i = 0; i < m_nBoneCount; ++i)
    if (m_ppBones[i] && name && KSStringCompare(m_ppBones[i]->pObject->GetName(), name, 1)) return i;
  return -1;
}

// An unknown name gives -1, which the range check in GetBoneSegment turns into ID 0;
// SetBoneAnimatedByName relies on the same check to do nothing.
KsID KsCharacter::GetBoneByName(const char* name) const { return GetBoneID(FindBoneIndex(name)); }

// Stores the word only; the bone's object changes at the next Show.
void KsCharacter::SetBoneVisible(int i, DWORD word) {
  if (KsBoneSegment* segment = GetBoneSegment(i)) segment->nVisible = word;
}

DWORD KsCharacter::GetBoneVisible(int i) const {
  const KsBoneSegment* segment = GetBoneSegment(i);
  return segment ? segment->nVisible : 0;
}

void KsCharacter::SetBoneAnimated(int i, DWORD flag) {
  if (KsBoneSegment* segment = GetBoneSegment(i)) segment->bAnimated = flag;
}

void KsCharacter::SetBoneAnimatedByName(const char* name, DWORD flag) { SetBoneAnimated(FindBoneIndex(name), flag); }

KsID KsCharacter::GetBoneID(int i) const {
  const KsBoneSegment* segment = GetBoneSegment(i);
  return segment ? KsGetObjectID(segment->pObject) : 0;
}

// Points into the segment: the values change with UpdateSkinMatrices, and the pointer ends with
// the bone.
const float* KsCharacter::GetSkinMatrix(int i) const {
  const KsBoneSegment* segment = GetBoneSegment(i);
  return segment ? segment->SkinMatrix : nullptr;
}

void KsCharacter::SetUpdateMode(int shaderSkinning, int deformNormals) {
  // The stored skin matrices are not converted, and the two modes keep them in different spaces,
  // so UpdateSkinMatrices must run after a switch.
  m_bShaderSkinning = shaderSkinning;
  m_bDeformNormals = deformNormals;
}

void KsCharacter::SetBlendTree(KsBlendTree* tree) {
  // Setting the same tree again must stop here: releasing its last user would delete it before
  // AddUser could run.
  if (tree == m_pBlendTree) return;
  ReleaseBlendTree();
  m_pBlendTree = tree;
  if (tree) tree->AddUser();
}

void KsCharacter::ReleaseBlendTree() {
  KsBlendTree* tree = m_pBlendTree;
  // Cleared before the release, because ReleaseUser may delete the tree and the character must not
  // point to it then.
  m_pBlendTree = nullptr;
  if (tree) tree->ReleaseUser();
}
