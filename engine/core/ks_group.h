// KsGroup: an object group (ID class 14), a set of object and character IDs of one scene.
// The scene makes and deletes groups (Ks3DScene::CreateGroup, DeleteGroup) and lists them;
// the group handle fills them; movement and particle code read the flag word (4: members
// block each other's moves; 1, 2 or 4: forces among the members act on its particle systems).
//
// Member table: a high-water count of slots handed out; a removed member leaves a 0 slot that
// the next member reuses, and the count never shrinks. The table grows by 16 entries. Every
// object and character member keeps a back-link to the group (KsObject::AddGroup,
// KsCharacter::AddToGroup); both sides change together. Single-threaded.
#pragma once

#include "engine/core/ks_id.h"

class Ks3DScene;

constexpr int KS_GROUP_TABLE_STEP = 16;

class KsGroup {
 public:
  KsGroup() = default;
  // Clears the back-link of every object and character member, leaves the scene's group list.
  ~KsGroup();
  KsGroup(const KsGroup&) = delete;
  KsGroup& operator=(const KsGroup&) = delete;

  // An object or character ID must resolve; an ID of another class is stored unchecked and
  // gets no back-link. A repeated ID takes a new slot and a second back-link.
  void AddMember(KsID id);
  // Clears the first slot holding the ID and the member's back-link; nothing when absent.
  void RemoveMember(KsID id);
  // Clears the first slot holding the ID, without touching the member (its back-link goes
  // with it when the member leaves all its groups).
  void ClearMemberID(KsID id);
  KsID GetMember(int index) const;
  int GetMemberCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  const KsID* GetMembers() const { return m_pMembers; }
  Ks3DScene* GetScene() const { return m_pScene; }
  // Leaves the old scene's group list (when listed there) and joins the new one's.
  void SetScene(Ks3DScene* scene);
  // A fresh member table of n entries, all 0; count 0.
  void SetCapacity(int n);
  DWORD GetFlags() const { return m_Flags; }
  void SetFlags(DWORD flags) { m_Flags = flags; }

 private:
  DWORD m_Flags = 1;
  Ks3DScene* m_pScene = nullptr;
  int m_nCapacity = 0;
  int m_nCount = 0;
  KsID* m_pMembers = nullptr;
};

// The group registry (ID class 14); groups do not keep their slot.
KsID KSRegisterGroup(KsGroup* group);
void KSUnregisterGroup(KsGroup* group);
KsID KSGetGroupID(const KsGroup* group);
