// Scenes and their parts: the engine list, object groups, render groups and the placement of
// new objects, deletion, the two walks, counts and lookups, the screen camera, the scene's
// destruction and the world's scenes. Characters as group members are here too.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/ks_group.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_light.h"
#include "tests/engine/objects/scene_fixture.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// KsList on plain ints: the order from head to tail.
std::vector<int> Order(const KsList<int>& list) {
  // Only pNext is followed, so a broken pPrev or tail pointer does not show in the result; the
  // tests check those apart.
  std::vector<int> out;
  for (KsListNode* node = list.GetHead(); node; node = node->pNext) out.push_back(*KsList<int>::DataOf(node));
  return out;
}

TEST(EngineListTest, PushesAreUniqueOnRequestAndRemovalNeedsTheNodeInTheList) {
  int v[4] = {0, 1, 2, 3};
  KsList<int> list;
  KsListNode* n0 = KSNewListNode(&v[0]);
  KsListNode* n1 = KSNewListNode(&v[1]);
  // The 1 asks the list to refuse a node it already holds. Pushing 0 at the back and 1 at the
  // front gives 1, 0, and the two repeated pushes leave that order and the count of 2 as they are.
  list.PushBack(n0, 1);
  list.PushFront(n1, 1);
  list.PushBack(n1, 1);  // already linked: nothing
  list.PushFront(n0, 1);
  EXPECT_EQ(Order(list), (std::vector<int>{1, 0}));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Find(&v[0]), n0);
  EXPECT_EQ(list.Find(&v[3]), nullptr);

  KsList<int> other;
  KsListNode* stranger = KSNewListNode(&v[2]);
  other.PushBack(stranger, 0);
  // Both counts are checked, because unlinking the node through its own neighbour pointers would
  // damage the other list while this one lost a count.
  list.Remove(stranger);  // not in this list
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(other.GetCount(), 1);

  list.Remove(n1);
  list.Remove(n0);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetTail(), nullptr);
  // Remove unlinks the node without freeing it and clears its link, which is why the test can
  // still read n0 here and has to delete both nodes itself at the end.
  EXPECT_EQ(n0->pNext, nullptr);
  EXPECT_EQ(list.PopBack(), nullptr);
  KSDeleteListNode(n0);
  KSDeleteListNode(n1);
}

TEST(EngineListTest, SwapsStopAtTheEnds) {
  int v[3] = {0, 1, 2};
  KsList<int> list;
  KsListNode* nodes[3];
  // The assignment inside the call keeps each node's address, since the moves below take nodes and
  // not values.
  for (int i = 0; i < 3; ++i) list.PushBack(nodes[i] = KSNewListNode(&v[i]), 0);
  // The tail has no next node and the head no previous one, so neither call has a neighbour to
  // swap with and the order stays 0, 1, 2.
  list.MoveTowardTail(nodes[2]);
  list.MoveTowardHead(nodes[0]);
  EXPECT_EQ(Order(list), (std::vector<int>{0, 1, 2}));
  // Node 1 changes places with node 2, giving 0, 2, 1. The old tail is part of the swap, so the
  // list's tail pointer has to move to node 1 as well.
  list.MoveTowardTail(nodes[1]);
  EXPECT_EQ(Order(list), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(list.GetTail(), nodes[1]);
  // Node 2 passes node 0 and becomes the head. The back links are checked by hand below because
  // Order never reads them.
  list.MoveTowardHead(nodes[2]);
  EXPECT_EQ(Order(list), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(list.GetHead(), nodes[2]);
  EXPECT_EQ(nodes[2]->pPrev, nullptr);
  EXPECT_EQ(nodes[0]->pPrev, nodes[2]);
  // PopBack hands over a node cut loose from its neighbours, and the caller must then delete it.
  // The new tail must also end the chain, or a walk would run on into the freed node.
  KsListNode* last = list.PopBack();
  EXPECT_EQ(last, nodes[1]);
  EXPECT_EQ(last->pPrev, nullptr);
  EXPECT_EQ(list.GetTail()->pNext, nullptr);
  KSDeleteListNode(last);
}

class GroupTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = MakeScene(1);
  }
  KsID NewObject() { return scene->CreateObject(0); }

  // Borrowed: the fixture owns the scenes MakeScene returns through m_Scenes, so a test must not
  // delete this one.
  Ks3DScene* scene = nullptr;
};

// A size of 0 at creation allocates no slots. The first member brings the capacity to 16, members
// 2 to 16 fit into it, and the 17th raises it to 32.
TEST_F(GroupTest, TheMemberTableGrowsBySixteen) {
  const KsID id = scene->CreateGroup(4, 0);
  ASSERT_EQ(KSGetIDClass(id), static_cast<DWORD>(KSID_GROUP));
  KsGroup* group = KSGetGroup(id);
  EXPECT_EQ(group->GetFlags(), 4u);
  EXPECT_EQ(group->GetCapacity(), 0);
  const KsID object = NewObject();
  group->AddMember(object);
  EXPECT_EQ(group->GetCapacity(), 16);
  for (int i = 1; i < 16; ++i) group->AddMember(object);  // a repeated ID takes a new slot
  EXPECT_EQ(group->GetCapacity(), 16);
  group->AddMember(object);
  EXPECT_EQ(group->GetCapacity(), 32);
  EXPECT_EQ(group->GetMemberCount(), 17);
  // Each added slot has its own back-link on the object, repeats included, so 17 slots for one ID
  // give 17 links to the same group.
  EXPECT_EQ(KsGetObject(object)->GetGroupCount(), 17);
  // Slots 0 to 16 are in use. An index past them or below zero gives 0, the same value as an empty
  // slot, even though the table has room for 32.
  EXPECT_EQ(group->GetMember(17), 0u);
  EXPECT_EQ(group->GetMember(-1), 0u);
}

TEST_F(GroupTest, ARemovedSlotIsReusedWithoutShrinking) {
  KsGroup* group = KSGetGroup(scene->CreateGroup(1, 8));
  std::vector<KsID> ids;
  // emplace_back returns a reference to the stored ID, so the same expression records the ID and
  // adds it to the group.
  for (int i = 0; i < 5; ++i) group->AddMember(ids.emplace_back(NewObject()));
  group->RemoveMember(ids[2]);
  // Removal empties the slot and leaves the later members at their indices; nothing moves down
  // from slots 3 and 4.
  EXPECT_EQ(group->GetMember(2), 0u);
  EXPECT_EQ(KsGetObject(ids[2])->GetGroup(0), nullptr);
  group->RemoveMember(ids[2]);  // absent: nothing
  const KsID fresh = NewObject();
  group->AddMember(fresh);
  // The new member fills the hole at slot 2 before any slot at the end is used. The count stays 5
  // because it covers the used slots, empty ones among them, not the live members.
  EXPECT_EQ(group->GetMember(2), fresh);
  EXPECT_EQ(group->GetMemberCount(), 5);

  group->AddMember(KSMakeID(KSID_OBJECT, 999));  // resolves to nothing
  group->AddMember(KSMakeID(KSID_CHARACTER, 1));  // no such character
  EXPECT_EQ(group->GetMemberCount(), 5);
  // An object or character ID is looked up before it takes a slot, so the two above left the count
  // at 5. This one is stored without a lookup and lands in slot 5.
  group->AddMember(0x42000001);  // another class: kept unchecked
  EXPECT_EQ(group->GetMember(5), 0x42000001u);
}

TEST_F(GroupTest, DeletingAGroupClearsEveryBackLink) {
  const KsID a = NewObject();
  const KsID b = NewObject();
  const KsID first = scene->CreateGroup(1, 4);
  const KsID second = scene->CreateGroup(1, 4);
  EXPECT_EQ(scene->GetGroupList().GetCount(), 2);
  // The order of the adds fixes the back-link positions tested below: a has the first group at 0
  // and the second at 1, while b has only the first group.
  KSGetGroup(first)->AddMember(a);
  KSGetGroup(first)->AddMember(b);
  KSGetGroup(second)->AddMember(a);

  Ks3DScene* other = MakeScene(1);
  other->DeleteGroup(first);  // not its group
  ASSERT_NE(KSGetGroup(first), nullptr);

  scene->DeleteGroup(first);
  EXPECT_EQ(KSGetGroup(first), nullptr);
  EXPECT_EQ(scene->GetGroupList().GetCount(), 1);
  // Deleting the group empties a's back-link 0 but does not shift the other one down, so the
  // second group is still found at index 1. Code that walks the back-links must therefore accept
  // null entries.
  EXPECT_EQ(KsGetObject(a)->GetGroup(0), nullptr);
  EXPECT_EQ(KsGetObject(a)->GetGroup(1), KSGetGroup(second));
  EXPECT_EQ(KsGetObject(b)->GetGroup(0), nullptr);

  const KsID third = scene->CreateGroup(1, 4);
  KSGetGroup(third)->AddMember(b);
  EXPECT_EQ(KsGetObject(b)->GetGroup(0), KSGetGroup(third));  // the freed back-link is reused
}

TEST_F(GroupTest, DeletingAMemberClearsItsSlotsInEveryGroup) {
  const KsID a = NewObject();
  const KsID b = NewObject();
  KsGroup* group = KSGetGroup(scene->CreateGroup(1, 4));
  KsGroup* other = KSGetGroup(scene->CreateGroup(1, 4));
  group->AddMember(a);
  group->AddMember(b);
  group->AddMember(a);  // a second slot and a second back-link
  other->AddMember(a);
  // The object sits in slots 0 and 2 of one group and slot 0 of the other. All three must be
  // emptied, or a group would go on giving out an ID that no longer resolves.
  scene->DeleteObject(a, 1);
  EXPECT_EQ(group->GetMember(0), 0u);
  EXPECT_EQ(group->GetMember(1), b);
  EXPECT_EQ(group->GetMember(2), 0u);
  EXPECT_EQ(other->GetMember(0), 0u);
  // Three slots were used and one member is left. Deletion empties slots without lowering the
  // count, so a loop over the members has to skip zeros.
  EXPECT_EQ(group->GetMemberCount(), 3);
}

TEST_F(GroupTest, CharactersAreMembersWithBackLinks) {
  KsCharacter* hero = MakeCharacter(scene);
  KsCharacter* guard = MakeCharacter(scene);
  // The IDs are taken while both characters exist. After the deletion below the hero pointer must
  // not be used, and only its ID can still be passed on.
  const KsID heroID = KsGetCharacterID(hero), guardID = KsGetCharacterID(guard);
  KsGroup* group = KSGetGroup(scene->CreateGroup(4, 4));
  KsGroup* other = KSGetGroup(scene->CreateGroup(1, 4));
  group->AddMember(heroID);
  group->AddMember(guardID);
  other->AddMember(heroID);
  EXPECT_EQ(group->GetMember(0), heroID);
  EXPECT_EQ(hero->GetGroup(0), group);
  EXPECT_EQ(hero->GetGroup(1), other);
  EXPECT_EQ(guard->GetGroup(0), group);

  group->RemoveMember(guardID);
  EXPECT_EQ(group->GetMember(1), 0u);
  EXPECT_EQ(guard->GetGroup(0), nullptr);
  group->AddMember(guardID);  // the cleared slot and back-link are reused
  EXPECT_EQ(group->GetMember(1), guardID);
  EXPECT_EQ(guard->GetGroup(0), group);
  // The second add filled the cleared back-link again instead of appending one, so leaving and
  // rejoining a group does not make the list longer.
  EXPECT_EQ(guard->GetGroupCount(), 1);

  // Deleting a character clears its slot in every group; its ID then joins nothing.
  scene->DeleteCharacter(heroID);
  EXPECT_EQ(group->GetMember(0), 0u);
  EXPECT_EQ(other->GetMember(0), 0u);
  // Slot 0 is free, but the ID no longer resolves to a character, so the add is refused and the
  // slot stays empty.
  group->AddMember(heroID);
  EXPECT_EQ(group->GetMemberCount(), 2);
  EXPECT_EQ(group->GetMember(0), 0u);

  // Deleting a group lets its characters go.
  scene->DeleteGroup(KSGetGroupID(group));
  EXPECT_EQ(guard->GetGroup(0), nullptr);
}

TEST_F(GroupTest, AGroupGoingWithItsSceneLetsAMovedCharacterGo) {
  // The scene is held here and not in the fixture, so that the test can destroy it while the other
  // scene lives on.
  auto old = std::make_unique<Ks3DScene>(&m_World, 1);
  KsCharacter* walker = MakeCharacter(old.get());
  KSGetGroup(old->CreateGroup(4, 4))->AddMember(KsGetCharacterID(walker));
  // The group stays with the old scene while the character moves to the new one, and the back-link
  // survives the move. From here on a character points at a group of another scene.
  walker->ChangeScene(scene);
  ASSERT_NE(walker->GetGroup(0), nullptr);
  // The old scene takes its group along. If the back-link were not cleared then, the walker would
  // hold a pointer to a deleted group, which MoveForward below could read.
  old.reset();
  EXPECT_EQ(walker->GetGroup(0), nullptr);
  EXPECT_EQ(walker->MoveForward(1.0f, 0, 0, 0, 1), 0);  // no group left to read
}

class SceneListTest : public SceneTest {
 protected:
  // The objects the drawn (or hidden) walk gives, from a restart to its end.
  static std::vector<KsObject*> Walk(Ks3DScene* scene, bool drawn) {
    std::vector<KsObject*> out;
    // An argument of 1 restarts the walk and 0 takes the next step. The position is held in the
    // scene, so the vector is filled in one go with no other walk in between.
    for (KsListNode* node = drawn ? scene->GetNextDrawnObject(1) : scene->GetNextHiddenObject(1); node;
         node = drawn ? scene->GetNextDrawnObject(0) : scene->GetNextHiddenObject(0))
      out.push_back(KsList<KsObject>::DataOf(node));
    return out;
  }
};

TEST_F(SceneListTest, RenderGroupCountsAndSelection) {
  const struct {
    // Counts below 1 are raised to 1, so a scene has at least one render group to place objects
    // in.
    int asked, groups;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {4, 4}};
  for (const auto& c : cases) {
    Ks3DScene* scene = MakeScene(c.asked);
    int groups = 0;
    // The comparison also does the counting: each group must carry its position in the list as its
    // number, starting from 0.
    for (KsRenderGroup* g = scene->GetRenderGroupList(); g; g = g->next) EXPECT_EQ(g->number, groups++);
    EXPECT_EQ(groups, c.groups) << c.asked;
    // A new scene selects its last group, so a scene made with 4 groups starts at 3.
    EXPECT_EQ(scene->GetCurrentRenderGroup(), c.groups - 1) << c.asked;
  }

  // This is the scene of the last case, with groups 0 to 3 and group 3 selected, which is why the
  // first objects land in "opaque 3".
  Ks3DScene* scene = m_Scenes.back().get();
  EXPECT_EQ(WhereIs(Get(scene->CreateObject(0))), "opaque 3");
  EXPECT_EQ(WhereIs(Get(scene->CreateObject(0))), "opaque 3");
  EXPECT_EQ(scene->SetCurrentRenderGroup(1)->number, 1);
  EXPECT_EQ(WhereIs(Get(scene->CreateObject(0))), "opaque 1");
  // A number with no group selects group 0 instead of keeping group 1, and the returned group
  // shows the fallback.
  EXPECT_EQ(scene->SetCurrentRenderGroup(7)->number, 0);
  EXPECT_EQ(scene->GetCurrentRenderGroup(), 0);
  // A light goes to the hidden list of the selected group, not to the opaque list that takes plain
  // objects.
  EXPECT_EQ(WhereIs(Get(scene->CreateLight(0))), "hidden 0");
  EXPECT_EQ(scene->GetOpaqueList(4), nullptr);
  EXPECT_EQ(scene->FindRenderGroup(-1), nullptr);
}

TEST_F(SceneListTest, TheDrawnWalkSkipsCamerasAndLightsAndTheHiddenWalkGivesThem) {
  Ks3DScene* scene = MakeScene(2);
  // A walk over empty groups ends at once, and further steps after its end keep giving null.
  EXPECT_EQ(scene->GetNextDrawnObject(1), nullptr);  // empty groups
  EXPECT_EQ(scene->GetNextDrawnObject(0), nullptr);
  EXPECT_EQ(scene->GetNextDrawnObject(0), nullptr);

  scene->SetCurrentRenderGroup(0);
  KsObject* a = Get(scene->CreateObject(0));
  KsObject* camera = Get(scene->CreateCamera(0));
  KsObject* b = Get(scene->CreateObject(0));
  scene->SetCurrentRenderGroup(1);
  KsObject* light = Get(scene->CreateLight(0));
  KsObject* c = Get(scene->CreateObject(0));
  KsObject* blended = Get(scene->CreateObject(0));
  blended->SetOpacity(0.5f);
  EXPECT_EQ(camera->IsVisible(), 0);
  // Group 0 comes before group 1. Within group 0 the object made later comes first, so b precedes
  // a, and in group 1 the blended object follows the opaque one.
  EXPECT_EQ(Walk(scene, true), (std::vector<KsObject*>{b, a, c, blended}));
  EXPECT_EQ(Walk(scene, false), (std::vector<KsObject*>{camera, light}));

  // The walks share one state: starting one ends the other.
  EXPECT_EQ(KsList<KsObject>::DataOf(scene->GetNextDrawnObject(1)), b);
  EXPECT_EQ(KsList<KsObject>::DataOf(scene->GetNextHiddenObject(1)), camera);
  // The step comes out in group 1 and a is never given, so a caller that mixes the two walks loses
  // objects.
  EXPECT_EQ(KsList<KsObject>::DataOf(scene->GetNextDrawnObject(0)), c);  // not a: that walk ended
}

TEST_F(SceneListTest, CountsEqualTheIDListsAndSkinsCanBeLeftOut) {
  Ks3DScene* scene = MakeScene(2);
  // The five objects split into two drawn, the plain and the blended one, and three hidden: the
  // camera, the light and the object with Show(0). The table below follows from that: 2 + 3 = 5.
  scene->CreateObject(0);
  scene->CreateCamera(0);
  scene->SetCurrentRenderGroup(0);
  scene->CreateLight(0);
  Get(scene->CreateObject(0))->SetOpacity(0.2f);
  Get(scene->CreateObject(0))->Show(0);
  const struct {
    int drawn, hidden, count;
  } cases[] = {{1, 1, 5}, {1, 0, 2}, {0, 1, 3}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(scene->CountObjects(c.drawn, c.hidden, 0), c.count);
    std::vector<KsID> ids(8, 0);
    // The 8 is the room in the array. Filling must give the same number as counting, so a caller
    // can size its array from CountObjects.
    EXPECT_EQ(scene->GetObjectIDs(ids.data(), c.drawn, c.hidden, 8, 0), c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(Get(ids[static_cast<size_t>(i)])->GetScenePointer(), scene);
  }
  std::vector<KsID> two(2, 0);
  // Five objects match but the array has room for two, so two are written and 2 is returned; with
  // room for none the result is 0.
  EXPECT_EQ(scene->GetObjectIDs(two.data(), 1, 1, 2, 1), 2);
  EXPECT_EQ(scene->GetObjectIDs(two.data(), 1, 1, 0, 1), 0);
}

TEST_F(SceneListTest, LookupsByNameIgnoreCase) {
  Ks3DScene* scene = MakeScene(1);
  KsObject* hidden = Get(scene->CreateObject(0));
  hidden->SetName("Door");
  hidden->Show(0);
  KsObject* light = Get(scene->CreateLight(0));
  light->SetName("Torch");
  auto* camera = Get<KsCamera>(scene->CreateCamera(0));
  // The general lookup finds hidden objects too and returns an ID, with 0 for no match. The light
  // and camera lookups return pointers and null.
  EXPECT_EQ(scene->GetObjectByName("DOOR"), KsGetObjectID(hidden));
  EXPECT_EQ(scene->GetObjectByName("window"), 0u);
  EXPECT_EQ(scene->FindLightByName("torch"), light);
  // An object named Door exists, but it is not a light, so this lookup must not find it.
  EXPECT_EQ(scene->FindLightByName("door"), nullptr);
  // The test never names the camera, so the match rests on the name it is given at creation.
  EXPECT_EQ(scene->FindCameraByName("CAM"), camera);
}

TEST_F(SceneListTest, ParentsMustBeObjectsOfTheSameScene) {
  Ks3DScene* scene = MakeScene(1);
  Ks3DScene* other = MakeScene(1);
  const KsID foreign = other->CreateObject(0);
  const KsID own = scene->CreateObject(0);
  // A parent from another scene does not make creation fail: the object is made without a parent.
  // The same goes for an ID that resolves to nothing, as with the light below.
  EXPECT_EQ(Get(scene->CreateObject(foreign))->GetParent(), nullptr);
  EXPECT_EQ(Get(scene->CreateCamera(own))->GetParent(), Get(own));
  EXPECT_EQ(Get(scene->CreateLight(0x07FFFFFF))->GetParent(), nullptr);

  scene->DeleteObject(foreign, 1);  // another scene's object: nothing
  EXPECT_NE(Get(foreign), nullptr);
  // No expectation follows; the call only has to return without harm for an ID that names no
  // object.
  scene->DeleteObject(0x03000000, 1);
}

TEST_F(SceneListTest, DeletionUnlinksAndUnlistsTheObject) {
  Ks3DScene* scene = MakeScene(1);
  const KsID parent = scene->CreateObject(0);
  const KsID light = scene->CreateLight(parent);
  // This builds the chain parent, light, child, so that deleting the middle link has to repair
  // both sides.
  const KsID child = scene->CreateObject(light);
  scene->DeleteLight(light, 1);
  EXPECT_EQ(Get(light), nullptr);
  EXPECT_EQ(Get(parent)->GetFirstChild(), nullptr);
  // The child is not handed on to the light's parent; it stays in the scene as a root.
  EXPECT_EQ(Get(child)->GetParent(), nullptr);
  EXPECT_TRUE(scene->GetLightList().IsEmpty());
  EXPECT_EQ(scene->GetHiddenList(0)->GetCount(), 0);
  // The parent and the child remain. The light had entries in both the light list and the hidden
  // list, and both had to go.
  EXPECT_EQ(scene->CountObjects(1, 1, 1), 2);
}

TEST_F(SceneListTest, TheScreenCameraIsMadeOnce) {
  Ks3DScene* scene = MakeScene(1);
  scene->SetupScreenCamera(1024, 768, 1000);
  KsCamera* camera = scene->GetScreenCamera();
  scene->SetupScreenCamera(1024, 768, 1000);
  EXPECT_EQ(scene->GetScreenCamera(), camera);
  EXPECT_EQ(scene->GetCameraList().GetCount(), 1);
  float p[3];
  camera->GetWorldPosition(p);
  // The camera stands over the middle of the screen, 1024 / 2 = 512 and 768 / 2 = 384, and 5
  // beyond the depth of 1000.
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{512, 384, 1005}));
  EXPECT_EQ(camera->GetProjectionType(), 2);
  EXPECT_EQ(camera->GetOrthoScale(), 1024.0f);
  EXPECT_FLOAT_EQ(camera->GetAspectRatio(), 1024.0f / 768.0f);
  EXPECT_EQ(camera->GetNearPlane(), 4.0f);
  EXPECT_EQ(camera->GetFarPlane(), 1100.0f);

  Ks3DScene* fresh = MakeScene(1);
  int width = 0, height = 0, depth = 0;
  // SetupScreenCamera was never called on this scene, so these sizes are its defaults.
  fresh->GetScreenSize(&width, &height, &depth);
  EXPECT_EQ((std::vector<int>{width, height, depth}), (std::vector<int>{1024, 768, 1000}));
  // Asking for the camera creates it when there is none. The screen size is the same as above, yet
  // this path gives z 100 and near plane 10 instead of 1005 and 4.
  KsCamera* made = fresh->GetScreenCamera();
  made->GetWorldPosition(p);
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{512, 384, 100}));
  EXPECT_EQ(made->GetNearPlane(), 10.0f);

  fresh->DeleteCamera(KsGetObjectID(made), 1);
  EXPECT_NE(fresh->GetScreenCamera(), nullptr);  // made again, not a dangling one
}

TEST_F(SceneListTest, DestroyingASceneLeavesNoRegistryEntryOfIt) {
  // The second scene is the control: its object and its group must outlive the destruction of the
  // other scene, with the link between them intact.
  Ks3DScene* keep = MakeScene(1);
  const KsID kept = keep->CreateObject(0);
  const KsID keptGroup = keep->CreateGroup(1, 2);

  auto scene = std::make_unique<Ks3DScene>(&m_World, 3);
  const KsID parent = scene->CreateObject(0);
  scene->CreateCamera(parent);
  scene->CreateLight(0);
  // The contents are spread over parent links and the opaque, blended and hidden lists, so that
  // the destructor meets objects in each of them.
  Get(scene->CreateObject(parent))->SetOpacity(0.5f);
  Get(scene->CreateObject(0))->Show(0);
  Get<KsLight>(scene->CreateLight(0))->SetType(4);
  scene->GetScreenCamera();
  for (int i = 0; i < 2; ++i) KSGetGroup(scene->CreateGroup(1, 2))->AddMember(parent);
  // This takes slot 0 of the surviving group, so the two characters added in the loop below get
  // slots 1 and 2.
  KSGetGroup(keptGroup)->AddMember(kept);
  for (int i = 0; i < 2; ++i) {
    KsCharacter* character = MakeCharacter(scene.get());
    character->AddBoneSegment(-1, scene->CreateObject(character->GetBaseObjectID()), 1);
    character->AddSkin(Get(scene->CreateObject(0)));
    character->AddAttachment(Get(scene->CreateObject(0)), 0, 2);
    KSGetGroup(scene->CreateGroup(4, 2))->AddMember(KsGetCharacterID(character));
    // The character also joins a group of the surviving scene, so its deletion has to reach beyond
    // its own scene.
    KSGetGroup(keptGroup)->AddMember(KsGetCharacterID(character));
  }
  scene.reset();

  int objects = 0;
  // Each non-null entry adds 1. Empty entries may stay in the table, so its count alone would not
  // show what is left.
  for (int i = 0; i < g_ObjectIDTable.GetCount(); ++i) objects += g_ObjectIDTable.GetAt(i) != nullptr;
  EXPECT_EQ(objects, 1);
  EXPECT_EQ(KsGetObject(kept)->GetScenePointer(), keep);
  int groups = 0;
  for (int i = 0; i < g_GroupIDTable.GetCount(); ++i) groups += g_GroupIDTable.GetAt(i) != nullptr;
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(KsGetObject(kept)->GetGroup(0), KSGetGroup(keptGroup));
  int characters = 0;
  for (int i = 0; i < g_CharacterIDTable.GetCount(); ++i) characters += g_CharacterIDTable.GetAt(i) != nullptr;
  EXPECT_EQ(characters, 0);
  const KsGroup* group = KSGetGroup(keptGroup);
  // The OR is zero only if both slots are, so one check covers both characters.
  EXPECT_EQ(group->GetMember(1) | group->GetMember(2), 0u);  // the characters left it
}

using WorldSceneTest = RenderTest;

TEST_F(WorldSceneTest, AWorldListsItsScenesAndDeletesThemWithItself) {
  const KsID worldID = MakeWorld();
  KsWorld* world = KSGetWorld(worldID);
  const KsID first = world->CreateScene(0);
  const KsID second = world->CreateScene(2);
  ASSERT_EQ(KSGetIDClass(first), static_cast<DWORD>(KSID_SCENE));
  Ks3DScene* scene = KSGetScene(second);
  EXPECT_EQ(scene->GetWorldPointer(), world);
  EXPECT_EQ(KSGetSceneID(scene), second);
  scene->CreateObject(0);
  KSGetScene(first)->CreateLight(0);
  // Each scene holds one object here, and the value falls from 2 to 1 once the second scene is
  // deleted along with its object.
  EXPECT_EQ(world->Query(1), 2);

  world->DeleteScene(KSMakeID(KSID_SCENE, 9));  // no scene: nothing
  world->DeleteScene(second);
  EXPECT_EQ(KSGetScene(second), nullptr);
  EXPECT_EQ(world->Query(1), 1);
  EXPECT_EQ(world->GetSceneList().GetHead()->pData, KSGetScene(first));

  // The world now has two scenes again, and deleting the world has to remove both without any
  // DeleteScene call.
  world->CreateScene(1);
  KSDeleteWorld(worldID);
  // The tables themselves must be freed, not merely emptied, so one entry left behind by either
  // scene would fail here.
  EXPECT_FALSE(g_SceneIDTable.HasTable());
  EXPECT_FALSE(g_ObjectIDTable.HasTable());
}

}  // namespace
}  // namespace wq7::test
