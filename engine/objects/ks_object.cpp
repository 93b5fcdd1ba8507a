// The object registry, construction and destruction, hierarchy links, group back-links, the
// level-of-detail table and the model object's clone.
#include "engine/objects/ks_object.h"

#include <cmath>
#include <cstring>

#include "engine/core/ks_group.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_skin.h"
#include "engine/objects/ks_terrain.h"

namespace {

// Indexed by KsRenderOptionWord, so the values must keep that enum's order: Z test, Z write, fog
// and lighting start at 1, the two blend words at 5 and 6.
constexpr DWORD kDefaultRenderOptions[KS_RENDER_OPTION_WORDS] = {1, 1, 1, 0, 0, 1, 5, 6, 0, 0, 0};

}  // namespace

KsID KsRegisterObject(KsObject* object) {
  if (!object) return 0;
  return g_ObjectIDTable.Register(object, object->GetSlotField());
}

void KsUnregisterObject(KsObject* object) {
  if (object && object->GetSlot() >= 0) g_ObjectIDTable.Unregister(object, object->GetSlotField());
}

KsObject* KsGetObject(KsID id) { return static_cast<KsObject*>(g_ObjectIDTable.Get(id)); }

KsID KsGetObjectID(const KsObject* object) {
  if (!object || object->GetSlot() < 0 || !g_ObjectIDTable.HasTable()) return 0;
  return KSMakeID(KSID_OBJECT, static_cast<DWORD>(object->GetSlot()));
}

int KSCountWorldObjects(const KsWorld* world) {
  int count = 0;
  for (int i = 0; i < g_ObjectIDTable.GetCount(); ++i) {
    const auto* object = static_cast<const KsObject*>(g_ObjectIDTable.GetAt(i));
    if (object && object->GetScenePointer() && object->GetScenePointer()->GetWorldPointer() == world) ++count;
  }
  return count;
}

void* KsAllocObjectMemory(int size) { return KSMemAlloc(size, "KsObject", __LINE__); }

void KsDestroyObject(KsObject* object) {
  if (!object) return;
  // Pairs with KsNewObject, which constructs in memory from KSMemAlloc: the virtual destructor
  // runs first, then the block goes back through KSMemFree.
  object->~KsObject();
  KSMemFree(object);
}

KsObject::KsObject() {
  KSMatrix3x4Identity(m_LocalMatrix);
  KSMatrix4x4Identity(m_WorldMatrix);
  std::memcpy(m_RenderOptions, kDefaultRenderOptions, sizeof m_RenderOptions);
}

KsObject::~KsObject() {
  // User data and annotations are released here by the code that makes them.
  SetEdgeData(nullptr);
  ReleaseAllMotion();
  FreeSkinRecord();
  ReleaseSkinData();
  delete m_pTerrainContact;
  RemoveAllGeometry();
  FreeUserData();
  delete m_pLOD;
  m_pLOD = nullptr;
  // Needs the slot still set: the groups are told to clear the ID that is made from it.
  LeaveAllGroups();
  if (m_pSceneNode) {
    // The list is looked up by render group, visibility and alpha, so these three must still match
    // the list that holds the node when the object is destroyed.
    if (KsList<KsObject>* list = m_pScene ? m_pScene->GetPlacementList(m_nRenderGroup, m_bVisible, m_bAlpha) : nullptr)
      list->Remove(m_pSceneNode);
    KSDeleteListNode(m_pSceneNode);
    m_pSceneNode = nullptr;
  }
  m_szName[0] = '\0';
}

void KsObject::SetName(const char* name) {
  if (!name) return;
  std::strncpy(m_szName, name, KS_OBJECT_NAME_LENGTH - 1);
  m_szName[KS_OBJECT_NAME_LENGTH - 1] = '\0';
}

KsObject* KsObject::SetParent(KsID parentID) {
  KsObject* parent = KsGetObject(parentID);
  if (parent == this) return this;
  // A descendant as parent would close a loop that every hierarchy walk follows forever.
  for (KsObject* above = parent; above; above = above->m_pParent)
    if (above == this) return m_pParent;

  // Unlinking first clears the old sibling link; otherwise the former next siblings would follow
  // this object into the new child list.
  Unlink(1, 0);
  m_pParent = parent;
  if (parent) {
    if (!parent->m_pFirstChild) {
      parent->m_pFirstChild = this;
    } else {
      KsObject* last = parent->m_pFirstChild;
      while (last->m_pNextSibling) last = last->m_pNextSibling;
      last->m_pNextSibling = this;
    }
  }
  // The local matrix is kept, so the world position changes with the parent and has to be
  // recomputed for the subtree.
  m_bMatricesDirty = 1;
  Ks3DScene::UpdateSubtree(this);
  return parent;
}

// Detaches without destroying anything: fromParent takes the object out of its parent's child
// list, releaseChildren turns each child into a root.
void KsObject::Unlink(int fromParent, int releaseChildren) {
  if (fromParent && m_pParent) {
    if (m_pParent->m_pFirstChild == this) {
      m_pParent->m_pFirstChild = m_pNextSibling;
    } else {
      for (KsObject* before = m_pParent->m_pFirstChild; before; before = before->m_pNextSibling)
        if (before->m_pNextSibling == this) {
          before->m_pNextSibling = m_pNextSibling;
          break;
        }
    }
    m_pNextSibling = nullptr;
    m_pParent = nullptr;
  }
  if (releaseChildren) {
    KsObject* child = m_pFirstChild;
    while (child) {
      // Read before the link is cleared, or the walk would end after the first child.
      KsObject* next = child->m_pNextSibling;
      child->m_pNextSibling = nullptr;
      child->m_pParent = nullptr;
      child = next;
    }
    m_pFirstChild = nullptr;
  }
}

void KsObject::AddGroup(KsGroup* group) {
  // Keeps one slot spare: the first group grows the table from 0 to 2, the second from 2 to 4.
  if (m_nGroupCount + 1 >= m_nGroupCapacity) {
    const int capacity = m_nGroupCapacity + 2;
    auto** grown = new KsGroup*[capacity]();
    for (int i = 0; i < m_nGroupCount; ++i) grown[i] = m_ppGroups[i];
    delete[] m_ppGroups;
    m_ppGroups = grown;
    m_nGroupCapacity = capacity;
  }
  // Slots emptied by RemoveGroup are used first. m_nGroupCount includes such holes, so GetGroup
  // can return null for an index below it.
  for (int i = 0; i < m_nGroupCount; ++i)
    if (!m_ppGroups[i]) {
      m_ppGroups[i] = group;
      return;
    }
  m_ppGroups[m_nGroupCount++] = group;
}

void KsObject::RemoveGroup(KsGroup* group) {
  for (int i = 0; i < m_nGroupCount; ++i)
    if (m_ppGroups[i] == group) {
      m_ppGroups[i] = nullptr;
      return;
    }
}

KsGroup* KsObject::GetGroup(int index) const {
  return index >= 0 && index < m_nGroupCount ? m_ppGroups[index] : nullptr;
}

void KsObject::LeaveAllGroups() {
  const KsID id = KsGetObjectID(this);
  for (int i = 0; i < m_nGroupCount; ++i)
    if (m_ppGroups[i]) m_ppGroups[i]->ClearMemberID(id);
  delete[] m_ppGroups;
  m_ppGroups = nullptr;
  m_nGroupCount = m_nGroupCapacity = 0;
}

void KsObject::CreateLODTable(int n) {
  // An existing table is kept, whatever its size; the entries of a new one start as level 0 at
  // distance 0.
  if (m_pLOD || n < 1) return;
  m_pLOD = new KsLODTable{n, std::vector<DWORD>(n), std::vector<float>(n)};
}

void KsObject::SetLODEntry(int i, DWORD level, float distance) {
  if (!m_pLOD || i < 0 || i >= m_pLOD->count) return;
  m_pLOD->levels[i] = level;
  // Squared because SelectLOD compares squared distances and so needs no root. The sign is lost:
  // -5 is stored as 25 and read back as 5.
  m_pLOD->distances[i] = distance * distance;
}

void KsObject::GetLODEntry(int i, DWORD* level, float* distance) const {
  if (!m_pLOD || i < 0 || i >= m_pLOD->count) return;
  if (level) *level = m_pLOD->levels[i];
  if (distance) *distance = std::sqrt(m_pLOD->distances[i]);
}

int KsObject::SelectLOD(const float* viewer) {
  if (!m_pLOD || !viewer) return -1;
  float position[3];
  GetWorldPosition(position);
  const float d[3] = {viewer[0] - position[0], viewer[1] - position[1], viewer[2] - position[2]};
  const float d2 = KSVec3Dot(d, d);
  // Entries must have ascending distances, as the scan stops at the first one beyond the viewer.
  // With distances 0, 10, 30 stored as 0, 100, 900 and a viewer 20 away, d2 is 400, i stops at 2
  // and entry 1 is chosen.
  int i = 0;
  while (i < m_pLOD->count && !(m_pLOD->distances[i] > d2)) ++i;
  // A viewer nearer than the first entry still gets entry 0.
  const int chosen = i == 0 ? 0 : i - 1;
  if (chosen < m_pLOD->count) ShowLODLevel(m_pLOD->levels[static_cast<size_t>(chosen)], 1, 0);
  return chosen;
}

void KsObject::RunPreRenderCallback() const {
  if (m_pPreRender) m_pPreRender(KsGetObjectID(this));
}

void KsObject::RunPostRenderCallback() const {
  if (m_pPostRender) m_pPostRender(KsGetObjectID(this));
}

void KsObject::CopyBaseInto(KsObject* copy) const {
  if (m_pLOD) {
    copy->CreateLODTable(m_pLOD->count);
    for (int i = 0; i < m_pLOD->count; ++i) {
      // Copied as stored: SetLODEntry would square again and turn 10, held as 100, into 10000.
      copy->m_pLOD->levels[i] = m_pLOD->levels[i];
      copy->m_pLOD->distances[i] = m_pLOD->distances[i];
    }
  }
  std::memcpy(copy->m_RenderOptions, m_RenderOptions, sizeof m_RenderOptions);
  copy->m_nOpaqueZWrite = m_nOpaqueZWrite;
  copy->SetRenderOption(3, m_bAlpha);
  copy->m_bAlpha = m_bAlpha;
  copy->SetAxisCodes(m_nFaceAxis, m_nUpAxis);
  copy->SetName(m_szName);
  copy->m_pPostRender = m_pPostRender;
  copy->m_pPreRender = m_pPreRender;
  if (const int n = GetAnnotationCount(); n > 0) {
    copy->SetAnnotationCount(n);
    for (int i = 0; i < n; ++i) copy->AddAnnotation(GetAnnotationText(i));
  }
  CopyMotionInto(copy);
  if (m_pSkinData) {
    // The copy lets go of any record it has before it takes a share of this one, which is then
    // counted in Users.
    copy->ReleaseSkinData();
    copy->m_pSkinData = m_pSkinData;
    ++m_pSkinData->Users;
  }
}

KsID KsObject::Clone(int cloneMaterials) {
  const KsID id = CloneInOwnGroup(&Ks3DScene::CreateObject);
  if (KsObject* copy = KsGetObject(id)) {
    CopyGeometry(this, copy, cloneMaterials);
    // Has to follow the geometry copy, since the bounds are the union of the element boxes.
    copy->UpdateBounds();
  }
  return id;
}

KsID KsObject::CloneInOwnGroup(KsID (Ks3DScene::*create)(KsID)) {
  if (!m_pScene) return 0;
  const int current = m_pScene->GetCurrentRenderGroup();
  const bool switched = current != m_nRenderGroup;
  // The create operation takes no group, so the scene's current one is switched for the call and
  // put back right after it.
  if (switched) m_pScene->SetCurrentRenderGroup(m_nRenderGroup);
  const KsID id = (m_pScene->*create)(0);
  if (switched) m_pScene->SetCurrentRenderGroup(current);
  // Motion, callbacks, user data and annotations are copied here by their code.
  if (KsObject* copy = KsGetObject(id)) CopyBaseInto(copy);
  return id;
}
