// Object groups and their registry; the scene's create and delete operations for groups.
#include "engine/core/ks_group.h"

#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_object.h"

namespace {

// The member's back-link to the group goes; nothing for an ID that names no object or character.
void DropBackLink(KsID id, KsGroup* group) {
  if (KsObject* object = KsGetObject(id))
    object->RemoveGroup(group);
  else if (KsCharacter* character = KsGetCharacter(id))
    character->RemoveFromGroup(group);
}

}  // namespace

KsID KSRegisterGroup(KsGroup* group) { return g_GroupIDTable.Register(group); }
void KSUnregisterGroup(KsGroup* group) { g_GroupIDTable.Unregister(group); }
KsID KSGetGroupID(const KsGroup* group) { return g_GroupIDTable.GetID(group); }

// Back-links go first, while the member table still exists, then the group leaves its scene's
// list, then the table is freed. CreateGroup and DeleteGroup call this by hand, because the group
// is built in memory from KSMemAllocStatic that they must free themselves afterwards.
KsGroup::~KsGroup() {
  // Characters too: one that moved to another scene outlives this scene's groups.
  for (int i = 0; i < m_nCount; ++i) DropBackLink(m_pMembers[i], this);
  SetScene(nullptr);
  if (m_pMembers) KSMemFree(m_pMembers);
}

void KsGroup::SetScene(Ks3DScene* scene) {
  if (m_pScene) {
    KsList<KsGroup>& list = m_pScene->GetGroupList();
    // The node is searched for, not assumed, so a group that is no longer listed simply changes
    // its scene pointer.
    if (KsListNode* node = list.Find(this)) {
      list.Remove(node);
      KSDeleteListNode(node);
    }
  }
  if (scene) scene->GetGroupList().PushBack(KSNewListNode(this), 0);
  m_pScene = scene;
}

void KsGroup::SetCapacity(int n) {
  if (m_pMembers) KSMemFree(m_pMembers);
  m_pMembers = nullptr;
  // Both counts are zeroed before the early returns, so n below 1 or a failed allocation leaves an
  // empty group without a table, and AddMember then tries one of 16 entries. IDs held before are
  // dropped without touching back-links, so call this while the group has no members.
  m_nCapacity = m_nCount = 0;
  if (n < 1) return;
  m_pMembers = static_cast<KsID*>(KSMemAllocStatic(n * static_cast<int>(sizeof(KsID)), "Ks3DScene", __LINE__));
  if (!m_pMembers) return;
  for (int i = 0; i < n; ++i) m_pMembers[i] = 0;
  m_nCapacity = n;
}

void KsGroup::AddMember(KsID id) {
  KsObject* object = nullptr;
  KsCharacter* character = nullptr;
  const DWORD idClass = KSGetIDClass(id);
  // The member is resolved before a slot is taken, so an ID that fails here leaves the table
  // unchanged.
  if (idClass == KSID_OBJECT && !(object = KsGetObject(id))) return;
  if (idClass == KSID_CHARACTER && !(character = KsGetCharacter(id))) return;
  if (!m_pMembers) SetCapacity(KS_GROUP_TABLE_STEP);
  if (!m_pMembers) return;

  int slot = -1;
  for (int i = 0; i < m_nCount && slot < 0; ++i)
    if (m_pMembers[i] == 0) slot = i;
  if (slot < 0) {
    // With 16 of 16 slots in use, 17 > 16 grows the table to 32, entries 16 to 31 are zeroed and
    // the new member gets slot 16. If the reallocation fails, the old table and capacity stay and
    // no back-link is made.
    if (m_nCount + 1 > m_nCapacity) {
      const int capacity = m_nCapacity + KS_GROUP_TABLE_STEP;
      auto* grown = static_cast<KsID*>(
          KSMemReallocStatic(m_pMembers, capacity * static_cast<int>(sizeof(KsID)), "Ks3DScene", __LINE__));
      if (!grown) return;
      for (int i = m_nCapacity; i < capacity; ++i) grown[i] = 0;
      m_pMembers = grown;
      m_nCapacity = capacity;
    }
    slot = m_nCount++;
  }
  m_pMembers[slot] = id;
  if (object) object->AddGroup(this);
  if (character) character->AddToGroup(this);
}

void KsGroup::ClearMemberID(KsID id) {
  for (int i = 0; i < m_nCount; ++i)
    if (m_pMembers[i] == id) {
      m_pMembers[i] = 0;
      return;
    }
}

void KsGroup::RemoveMember(KsID id) {
  if (id == 0) return;
  int slot = -1;
  for (int i = 0; i < m_nCount && slot < 0; ++i)
    if (m_pMembers[i] == id) slot = i;
  if (slot < 0) return;
  m_pMembers[slot] = 0;
  DropBackLink(id, this);
}

KsID KsGroup::GetMember(int index) const {
  return index >= 0 && index < m_nCount ? m_pMembers[index] : 0;
}

KsID Ks3DScene::CreateGroup(DWORD flags, int capacity) {
  void* memory = KSMemAllocStatic(static_cast<int>(sizeof(KsGroup)), "Ks3DScene", __LINE__);
  if (!memory) return 0;
  auto* group = new (memory) KsGroup();
  group->SetScene(this);
  group->SetFlags(flags);
  group->SetCapacity(capacity);
  const KsID id = KSRegisterGroup(group);
  if (!id) {
    // SetScene has already listed the group, so the destructor must run before the memory is
    // freed, or the scene's list would keep a node for a dead group.
    group->~KsGroup();
    KSMemFree(group);
  }
  return id;
}

void Ks3DScene::DeleteGroup(KsID id) {
  KsGroup* group = KSGetGroup(id);
  if (!group || group->GetScene() != this) return;
  // RemoveMember leaves a 0 slot and never lowers the count, so this index reaches every slot.
  // Slots that are already 0 are ignored there.
  for (int i = 0; i < group->GetMemberCount(); ++i) group->RemoveMember(group->GetMember(i));
  KSUnregisterGroup(group);
  group->~KsGroup();  // leaves the group list
  KSMemFree(group);
}
