// Characters: the registry, the scene's chain, skins and attachments, the bind pose, skin
// matrices, showing, collision cylinders, blocked moves, cloning, and what a character
// forgets when the scene deletes or moves one of its objects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/ks_group.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_motion.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

// Each test gets a fresh scene that already holds one registered character with a base object.
// MakeScene and MakeCharacter come from SceneTest, so its SetUp has to run first. Tests that need
// an undisturbed chain or group make further scenes of their own and leave m_pScene as the
// stranger.
class CharacterTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    m_pScene = MakeScene();
    m_pCharacter = MakeCharacter(m_pScene);
    m_Base = m_pCharacter->GetBaseObjectID();
  }
  // A bone below the parent (the base object when 0), placed at the point.
  int AddBone(KsID parent, float x, float y, float z, DWORD visible = 1) {
    // The point is an offset in the parent's space, not a world position: a bone at (5, 0, 0)
    // under one at (0, 0, 10) ends up at (5, 0, 10).
    const KsID bone = m_pScene->CreateObject(parent ? parent : m_Base);
    Get(bone)->Translate(x, y, z, 0, 1);
    // Index -1 takes the next slot at the end of the table. The result is that slot number, not an
    // object ID, so a caller who wants to parent another bone here has to pass it through
    // GetBoneID first.
    return m_pCharacter->AddBoneSegment(-1, bone, visible);
  }

  Ks3DScene* m_pScene = nullptr;
  KsCharacter* m_pCharacter = nullptr;
  KsID m_Base = 0;
};

// The characters of a scene's chain, first to last.
std::vector<KsCharacter*> Chain(const Ks3DScene* scene) {
  std::vector<KsCharacter*> out;
  // The links run in the order the characters were added and end in null, so comparing whole
  // vectors checks membership and order at once.
  for (KsCharacter* c = scene->GetFirstCharacter(); c; c = c->GetNextInScene()) out.push_back(c);
  return out;
}

// Slot numbers only grow. The fixture's character holds 0, the next two get 1 and 2, and after 1
// is given up the third still gets 3, so a stale ID finds nothing rather than a newer character.
TEST_F(CharacterTest, RegistryNeverReusesSlots) {
  EXPECT_EQ(KsGetCharacterID(m_pCharacter), KSMakeID(KSID_CHARACTER, 0));
  std::vector<std::unique_ptr<KsCharacter>> made;
  // Construction alone does not register: all three exist before the first call, yet the IDs
  // follow the order of registration.
  for (int i = 0; i < 3; ++i) made.push_back(std::make_unique<KsCharacter>(m_pScene));
  const KsID first = KsRegisterCharacter(made[0].get());
  EXPECT_EQ(first, KSMakeID(KSID_CHARACTER, 1));
  EXPECT_EQ(KsRegisterCharacter(made[1].get()), KSMakeID(KSID_CHARACTER, 2));
  EXPECT_EQ(KsUnregisterCharacter(made[0].get()), first);
  // A second unregister finds no entry and returns 0, which is also what lets the cleanup loop
  // below pass over made[0] again.
  EXPECT_EQ(KsUnregisterCharacter(made[0].get()), 0u);
  EXPECT_EQ(KsGetCharacter(first), nullptr);
  EXPECT_EQ(KsRegisterCharacter(made[2].get()), KSMakeID(KSID_CHARACTER, 3));
  EXPECT_EQ(KsGetCharacter(KSMakeID(KSID_CHARACTER, 3)), made[2].get());
  // The ID carries its type as well as its index. Index 3 is in use here, but under the object
  // type the lookup must miss.
  EXPECT_EQ(KsGetCharacter(KSMakeID(KSID_OBJECT, 3)), nullptr);
  EXPECT_EQ(KsGetCharacterID(made[1].get()), KSMakeID(KSID_CHARACTER, 2));
  // The entries are taken out while the characters still exist; the unique_ptrs destroy them only
  // when the test returns.
  for (auto& character : made) KsUnregisterCharacter(character.get());
}

TEST_F(CharacterTest, TheChainStaysLinkedThroughDeletions) {
  // Deleting the head, the middle and the tail takes a different relinking path each time. The
  // list names the indexes of the two survivors in chain order.
  struct Case {
    int deleted;
    std::vector<int> left;
  } cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}};
  for (const Case& c : cases) {
    Ks3DScene* scene = MakeScene();
    KsCharacter* made[3];
    for (KsCharacter*& character : made) character = MakeCharacter(scene);
    scene->AppendCharacter(made[1]);  // already on the chain: nothing
    EXPECT_EQ(Chain(scene), (std::vector<KsCharacter*>{made[0], made[1], made[2]}));

    const KsID id = KsGetCharacterID(made[c.deleted]);
    // Both IDs have to be read before the deletion, because the character can no longer be asked
    // afterwards.
    const KsID base = made[c.deleted]->GetBaseObjectID();
    m_pScene->DeleteCharacter(id);  // another scene's character: ignored
    ASSERT_EQ(KsGetCharacter(id), made[c.deleted]);
    scene->DeleteCharacter(id);
    EXPECT_EQ(KsGetCharacter(id), nullptr);
    EXPECT_EQ(KsGetObject(base), nullptr);  // its objects went with it
    EXPECT_EQ(Chain(scene), (std::vector<KsCharacter*>{made[c.left[0]], made[c.left[1]]})) << c.deleted;
  }
}

// A skin is tied in three ways: the character's slot, the object's pointer back to the character,
// and its parent, which becomes the base object. RemoveSkin must undo the last two as well, or the
// object would still move with a character that no longer lists it.
TEST_F(CharacterTest, SkinsComeFromTheCharactersScene) {
  Ks3DScene* other = MakeScene();
  KsObject* foreign = Get(other->CreateObject(0));
  EXPECT_EQ(m_pCharacter->AddSkin(foreign), -1);
  EXPECT_EQ(m_pCharacter->AddSkin(nullptr), -1);
  KsObject* skin = Get(m_pScene->CreateObject(0));
  EXPECT_EQ(m_pCharacter->AddSkin(skin), 0);
  EXPECT_EQ(skin->GetSkinCharacter(), m_pCharacter);
  EXPECT_EQ(skin->GetParentID(), m_Base);
  EXPECT_EQ(m_pCharacter->GetSkinID(0), KsGetObjectID(skin));
  EXPECT_EQ(m_pCharacter->RemoveSkin(skin), 1);
  EXPECT_EQ(skin->GetParentID(), 0u);
  EXPECT_EQ(skin->GetSkinCharacter(), nullptr);
  // The return value tells whether anything was removed, so repeating the call is harmless and
  // gives 0.
  EXPECT_EQ(m_pCharacter->RemoveSkin(skin), 0);
  other->DeleteObject(KsGetObjectID(foreign), 0);
}

TEST_F(CharacterTest, BindPoseInvertsTheChainAndAttachmentsFollowTheirMode) {
  const int hip = AddBone(0, 0, 0, 10);
  const int hand = AddBone(m_pCharacter->GetBoneID(hip), 5, 0, 0);
  m_pCharacter->SetBindPose(-1);
  EXPECT_EQ(m_pCharacter->GetBindFrame(), -1);
  EXPECT_FLOAT_EQ(m_pCharacter->GetBoneSegment(hand)->InverseBind[12], 0.0f);  // only stored

  // Frame 0 makes the call compute the inverses, whereas -1 above left them at zero. The hand
  // stands at (0, 0, 10) + (5, 0, 0) = (5, 0, 10), so its inverse moves by (-5, 0, -10); the
  // parent's offset has to be included, not just the bone's own.
  m_pCharacter->SetBindPose(0);
  const float* inverse = m_pCharacter->GetBoneSegment(hand)->InverseBind;
  EXPECT_FLOAT_EQ(inverse[12], -5.0f);
  EXPECT_FLOAT_EQ(inverse[14], -10.0f);

  KsObject* sword = Get(m_pScene->CreateObject(0));
  KsObject* shield = Get(m_pScene->CreateObject(0));
  sword->Translate(1, 2, 3, 0, 1);
  shield->Translate(1, 2, 3, 0, 1);
  EXPECT_EQ(m_pCharacter->AddAttachment(sword, hand, 1), 0);
  EXPECT_EQ(m_pCharacter->AddAttachment(shield, hand, 2), 1);
  // Local matrices hold their translation at 9 to 11, while the inverse bind matrix above holds it
  // at 12 to 14; mixing up the two layouts reads the wrong elements.
  EXPECT_FLOAT_EQ(sword->GetLocalMatrix()[9], 1.0f);  // mode 1 keeps its matrix
  // Mode 2 replaces the object's own placement with the bone's inverse bind matrix. Had the two
  // been combined, the x here would be 1 - 5 = -4 instead of -5.
  EXPECT_FLOAT_EQ(shield->GetLocalMatrix()[9], -5.0f);
  EXPECT_FLOAT_EQ(shield->GetLocalMatrix()[11], -10.0f);
  for (KsObject* o : {sword, shield}) {
    EXPECT_EQ(o->GetParentID(), m_pCharacter->GetBoneID(hand));
    EXPECT_EQ(o->GetSkinCharacter(), m_pCharacter);
  }
  EXPECT_EQ(m_pCharacter->GetAttachmentMode(1), 2);
  EXPECT_EQ(m_pCharacter->GetAttachmentBone(0), hand);
  // An attachment from another scene is refused with -1, just as a skin is. The bone argument -1
  // means no bone and is not itself the reason, since the null attachment below passes it and gets
  // a slot.
  EXPECT_EQ(m_pCharacter->AddAttachment(Get(MakeScene()->CreateObject(0)), -1, 1), -1);
  EXPECT_EQ(m_pCharacter->RemoveAttachment(sword), 1);
  // The emptied slot reads -1 for its bone and stays in the table, so the shield keeps index 1.
  EXPECT_EQ(m_pCharacter->GetAttachmentBone(0), -1);
  EXPECT_EQ(m_pCharacter->AddAttachment(nullptr, -1, 1), 0);  // the free slot again
}

// A skin matrix is the bone's current placement with its bind placement taken out, so a bone that
// has not moved contributes no change. The bind pose therefore has to be set before the bone is
// moved.
TEST_F(CharacterTest, SkinMatricesUndoTheBindPose) {
  const int hip = AddBone(0, 0, 0, 10);
  m_pCharacter->SetBindPose(0);
  // Translate with these last arguments sets the position instead of adding to it: the hip goes
  // from (0, 0, 10) to (0, 3, 10). Taking out the bind offset of 10 in z leaves (0, 3, 0).
  Get(m_pCharacter->GetBoneID(hip))->Translate(0, 3, 10, 0, 1);
  Get(m_Base)->Translate(100, 0, 0, 0, 1);
  m_pCharacter->UpdateSkinMatrices();  // CPU: relative to the base object
  const float* m = m_pCharacter->GetSkinMatrix(hip);
  EXPECT_NEAR(m[12], 0.0f, 1e-4f);
  EXPECT_NEAR(m[13], 3.0f, 1e-4f);
  EXPECT_NEAR(m[14], 0.0f, 1e-4f);
  // The base object's offset of 100 was left out in the CPU mode, and in this mode it stays in,
  // which is why only x is checked again.
  m_pCharacter->SetUpdateMode(1, 0);  // shader skinning: in the world
  m_pCharacter->UpdateSkinMatrices();
  // The pointer fetched before the second update is read again here, so the update has to write
  // into the same storage.
  EXPECT_NEAR(m[12], 100.0f, 1e-4f);
}

TEST_F(CharacterTest, ShowSplitsVisibleAndHelperBones) {
  const int visible = AddBone(0, 0, 0, 0, 1);
  const int helper = AddBone(0, 0, 0, 0, 0);
  // Bones added with the visible flag 1 follow the first argument and bones with flag 0 follow the
  // last. Both change between the two calls, while the middle arguments stay at 1.
  m_pCharacter->Show(1, 1, 1, 0);
  EXPECT_EQ(Get(m_pCharacter->GetBoneID(visible))->IsVisible(), 1);
  EXPECT_EQ(Get(m_pCharacter->GetBoneID(helper))->IsVisible(), 0);
  m_pCharacter->Show(0, 1, 1, 1);
  EXPECT_EQ(Get(m_pCharacter->GetBoneID(visible))->IsVisible(), 0);
  EXPECT_EQ(Get(m_pCharacter->GetBoneID(helper))->IsVisible(), 1);
}

TEST_F(CharacterTest, CylindersOverlapByDistanceAndHeight) {
  // The fields are radius, bottom and top, with the heights relative to the position passed beside
  // the cylinder.
  const KsCylinder unit = {1.0f, 0.0f, 2.0f};
  struct Case {
    float b[3];
    int want;
  } cases[] = {{{1.5f, 0, 0}, 1}, {{2.5f, 0, 0}, 0}, {{0, 0, 2}, 1}, {{0, 0, 2.5f}, 0}, {{0, 0, -2}, 1}};
  // Two radii of 1 reach 2 across, so 1.5 overlaps and 2.5 does not. In height, a shift of 2 gives
  // the spans 0 to 2 and 2 to 4, which only touch and still count as overlapping; the shift of -2
  // checks the same from below.
  for (const Case& c : cases) {
    const float a[3] = {0, 0, 0};
    EXPECT_EQ(KSCylindersOverlap(a, unit, c.b, unit), c.want) << c.b[0] << "," << c.b[2];
  }
}

TEST_F(CharacterTest, BlockingGroupsStopMovesOnlyWithTheirFlag) {
  // The mover (facing -y) and a blocker 4 ahead, both members of one group: a box object or
  // another character, each 1 across and 2 high.
  for (bool characterBlocker : {false, true}) {
    SCOPED_TRACE(characterBlocker ? "character blocker" : "object blocker");
    Ks3DScene* scene = MakeScene();
    KsCharacter* mover = MakeCharacter(scene);
    mover->SetCollisionCylinder({1.0f, 0.0f, 2.0f});
    // The new group blocks as it comes, without a call to SetFlags; clearing its flags further
    // down is what switches the blocking off.
    KsGroup* group = KSGetGroup(scene->CreateGroup(4, 4));
    group->AddMember(KsGetCharacterID(mover));
    KsObject* blocker = nullptr;
    if (characterBlocker) {
      KsCharacter* other = MakeCharacter(scene);
      other->SetCollisionCylinder({1.0f, 0.0f, 2.0f});
      // A character is placed through its base object, so one Translate below can position either
      // kind of blocker.
      blocker = other->GetBaseObject();
      group->AddMember(KsGetCharacterID(other));
    } else {
      blocker = Get(scene->CreateObject(0));
      blocker->SetBounds(-1, 1, -1, 1, 0, 2, nullptr, 1);
      group->AddMember(KsGetObjectID(blocker));
    }
    blocker->Translate(0, -4, 0, 0, 1);
    ASSERT_EQ(mover->GetGroup(0), group);

    // GetLocalMatrix returns a pointer, so the twelve floats are copied out; comparing through the
    // pointer later would compare the matrix with itself.
    const std::vector<float> before(mover->GetBaseObject()->GetLocalMatrix(),
                                    mover->GetBaseObject()->GetLocalMatrix() + 12);
    // The move would end at y = -2.5, only 1.5 from the blocker at -4 where the two radii need 2.
    // The result is -2 and the mover must stay exactly where it was, with no partial step.
    EXPECT_EQ(mover->MoveForward(2.5f, 0, 0, 0, 1), -2);
    EXPECT_EQ(std::vector<float>(mover->GetBaseObject()->GetLocalMatrix(),
                                 mover->GetBaseObject()->GetLocalMatrix() + 12),
              before);
    EXPECT_EQ(mover->GetLastMoveResult(), -2);
    // The last argument turns the collision test on. With 0 the mover really goes to -2.5, inside
    // the blocker, so it is put back at the origin before the next check.
    EXPECT_EQ(mover->MoveForward(2.5f, 0, 0, 0, 0), 0);  // without the test it passes
    const float origin[3] = {0, 0, 0};
    mover->SetPosition(origin);
    // This ends at y = -1, a distance of 3, which clears the reach of 2. It shows that membership
    // in the group alone does not stop a move.
    EXPECT_EQ(mover->MoveForward(1.0f, 0, 0, 0, 1), 0);

    group->SetFlags(0);
    // From -1 this ends at -3, only 1 from the blocker, yet it passes because the group's flags
    // are cleared.
    EXPECT_EQ(mover->MoveForward(2.0f, 0, 0, 0, 1), 0);
    float p[3];
    mover->GetPosition(p);
    EXPECT_FLOAT_EQ(p[1], -3.0f);
  }

  // A character without a base object has nothing to move, and the moves report that as -3,
  // distinct from the -2 of a blocked move.
  KsCharacter noBase(m_pScene);
  EXPECT_EQ(noBase.MoveForward(1.0f, 0, 0, 0, 1), -3);
  EXPECT_EQ(noBase.MoveUp(1.0f, 1), -3);
}

// The same test from the other side: the mover is a plain object and the character is the
// obstacle, represented by its collision cylinder.
TEST_F(CharacterTest, ObjectsWalkIntoCharacterMembers) {
  m_pCharacter->SetCollisionCylinder({1.0f, 0.0f, 2.0f});
  KsObject* box = Get(m_pScene->CreateObject(0));
  box->SetBounds(-1, 1, -1, 1, 0, 2, nullptr, 1);
  box->Translate(0, 4, 0, 0, 1);
  KsGroup* group = KSGetGroup(m_pScene->CreateGroup(4, 4));
  group->AddMember(KsGetObjectID(box));
  group->AddMember(KsGetCharacterID(m_pCharacter));
  // The box would stop at y = 1.5 and span 0.5 to 2.5, which cuts into the cylinder of radius 1
  // around the origin.
  EXPECT_EQ(box->MoveForward(2.5f, 0, 0, 0, 1), -2);  // toward the character at the origin
  // Leaving the group has to clear the character's own record of it too. The identical move then
  // succeeds, so it was the shared membership that blocked it.
  group->RemoveMember(KsGetCharacterID(m_pCharacter));
  EXPECT_EQ(m_pCharacter->GetGroup(0), nullptr);
  EXPECT_EQ(box->MoveForward(2.5f, 0, 0, 0, 1), 0);
}

TEST_F(CharacterTest, BonesByNameAndRemoval) {
  const int hip = AddBone(0, 0, 0, 0);
  const int head = AddBone(0, 0, 0, 0);
  Get(m_pCharacter->GetBoneID(head))->SetName("Head");
  // Name lookups ignore case. FindBoneIndex gives the slot while GetBoneByName gives the object's
  // ID, with 0 for an unknown name.
  EXPECT_EQ(m_pCharacter->FindBoneIndex("hEAD"), head);
  EXPECT_EQ(m_pCharacter->GetBoneByName("head"), m_pCharacter->GetBoneID(head));
  EXPECT_EQ(m_pCharacter->GetBoneByName("tail"), 0u);
  m_pCharacter->SetBoneAnimatedByName("HEAD", 0);
  EXPECT_EQ(m_pCharacter->GetBoneSegment(head)->bAnimated, 0u);

  m_pCharacter->RemoveBone(m_Base);  // never the base object
  m_pCharacter->RemoveBone(m_pCharacter->GetBoneID(hip));
  // Removing a bone leaves a hole, so the slots of later bones, which attachments and vertex
  // weights refer to, do not shift.
  EXPECT_EQ(m_pCharacter->GetBoneCount(), 2);  // not the last slot
  EXPECT_EQ(m_pCharacter->GetBoneSegment(hip), nullptr);
  m_pCharacter->RemoveBone(m_pCharacter->GetBoneID(head));
  // Clearing the last slot lowers the count by one and no further: slot 0 is empty as well, but
  // the count stays at 1. A loop up to the count must expect null segments.
  EXPECT_EQ(m_pCharacter->GetBoneCount(), 1);
}

TEST_F(CharacterTest, ReplacedAttachmentLetsGo) {
  const int hand = AddBone(0, 2, 0, 0);
  KsObject* sword = Get(m_pScene->CreateObject(0));
  KsObject* axe = Get(m_pScene->CreateObject(0));
  axe->SetName("Axe");
  m_pCharacter->AddAttachment(sword, hand, 1);
  // The new object takes over the slot and its bone, and the old one's ID is returned so that the
  // caller can still deal with that object, which is detached but not deleted.
  EXPECT_EQ(m_pCharacter->ReplaceAttachment(0, axe), KsGetObjectID(sword));
  EXPECT_EQ(sword->GetParentID(), 0u);
  EXPECT_EQ(sword->GetSkinCharacter(), nullptr);
  EXPECT_EQ(axe->GetParentID(), m_pCharacter->GetBoneID(hand));
  EXPECT_EQ(m_pCharacter->FindAttachmentByName("axe"), KsGetObjectID(axe));
  // Slot 1 was never filled, so there is nothing to replace and the result is 0.
  EXPECT_EQ(m_pCharacter->ReplaceAttachment(1, sword), 0u);
}

TEST_F(CharacterTest, ChangeSceneStaysWithinTheWorld) {
  const int bone = AddBone(0, 0, 0, 0);
  KsObject* skin = Get(m_pScene->CreateObject(0));
  m_pCharacter->AddSkin(skin);
  // A scene of a different world is refused without any return value, so the only sign is that the
  // character and its skin still name the old scene.
  Ks3DScene* foreign = MakeScene(1, &m_OtherWorld);
  m_pCharacter->ChangeScene(foreign);
  EXPECT_EQ(m_pCharacter->GetScene(), m_pScene);
  EXPECT_EQ(skin->GetScenePointer(), m_pScene);

  Ks3DScene* next = MakeScene();
  // A second character on the old chain shows that leaving unlinks only the one that moves.
  KsCharacter* stays = MakeCharacter(m_pScene);
  m_pCharacter->ChangeScene(next);
  EXPECT_EQ(m_pCharacter->GetScene(), next);
  EXPECT_EQ(Chain(m_pScene), std::vector<KsCharacter*>{stays});
  EXPECT_EQ(Chain(next), std::vector<KsCharacter*>{m_pCharacter});
  // Skin, base object and bones all have to change scene together, and the skin keeps its parent
  // on the way.
  for (KsObject* o : {skin, Get(m_Base), Get(m_pCharacter->GetBoneID(bone))}) EXPECT_EQ(o->GetScenePointer(), next);
  EXPECT_EQ(skin->GetParentID(), m_Base);
}

// The copy gets its own objects, matrices, controller and skin buffers but shares the motion keys.
// Bone slots keep their numbers, which is why the source's hip and hand indexes are used on the
// copy as well.
TEST_F(CharacterTest, CloneHasItsOwnSkeletonAndController) {
  const int hip = AddBone(0, 0, 0, 10);
  Get(m_pCharacter->GetBoneID(hip))->SetName("hip");
  const int hand = AddBone(m_pCharacter->GetBoneID(hip), 5, 0, 0);
  KsObject* handObject = Get(m_pCharacter->GetBoneID(hand));
  // Two position keys: x is 5 at frame 0, where the hand already stands, and 9 at frame 1.
  const float keys[] = {5, 0, 0, 9, 0, 0};
  handObject->CreateMotion(1, 2, nullptr);
  handObject->AddMotionTrack(0, KS_TRACK_POSITION, 0, nullptr, keys);
  KsObject* sword = Get(m_pScene->CreateObject(0));
  m_pCharacter->AddAttachment(sword, hand, 1);
  const float vertex[3] = {0, 0, 0};
  KsObject* skin = Get(m_pScene->CreateObject(0));
  skin->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 1, 0, nullptr, vertex, 0, nullptr, 1, nullptr, 0, 1);
  m_pCharacter->AddSkin(skin);
  // The source's buffers are built before cloning, so the check below can tell buffers made for
  // the copy from the source's own ones.
  ASSERT_EQ(skin->BuildDeviceBuffers(-1), 1);

  const KsID id = m_pCharacter->Clone();
  KsCharacter* copy = KsGetCharacter(id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Chain(m_pScene), (std::vector<KsCharacter*>{m_pCharacter, copy}));
  EXPECT_EQ(copy->GetBoneCount(), 2);
  KsObject* copiedHand = Get(copy->GetBoneID(hand));
  EXPECT_NE(copiedHand, handObject);
  EXPECT_EQ(copiedHand->GetParentID(), copy->GetBoneID(hip));
  EXPECT_EQ(Get(copy->GetBoneID(hip))->GetParentID(), copy->GetBaseObjectID());
  EXPECT_EQ(copiedHand->GetMotion(), handObject->GetMotion());  // shared keys
  ASSERT_NE(copy->GetMotionController(), nullptr);
  // The copied bone must answer to the copy's controller, not to the one of the character it was
  // copied from.
  EXPECT_EQ(copiedHand->GetMotionController(), copy->GetMotionController());
  EXPECT_EQ(copy->GetAttachmentCount(), 1);
  EXPECT_NE(copy->GetAttachmentID(0), KsGetObjectID(sword));
  EXPECT_EQ(copy->GetAttachmentBone(0), hand);
  EXPECT_EQ(copy->GetAttachmentMode(0), 1);
  // The skin copy deforms its own mesh into buffers of its own.
  KsObject* copiedSkin = Get(copy->GetSkinID(0));
  ASSERT_NE(copiedSkin, nullptr);
  EXPECT_NE(copiedSkin, skin);
  EXPECT_EQ(copiedSkin->GetSkinCharacter(), copy);
  EXPECT_NE(copiedSkin->GetGeometryHead()->pData, skin->GetGeometryHead()->pData);
  EXPECT_GE(copiedSkin->GetDeviceBufferID(), 0);
  EXPECT_NE(copiedSkin->GetDeviceBufferID(), skin->GetDeviceBufferID());
  EXPECT_EQ(copiedSkin->GetBuffersPending(), 0);

  // Playing the copy's bone leaves the source's where it was.
  const float frame = 1.0f, weight = 1.0f;
  // Frame 1 at full weight takes the second key, so the copy's x becomes 9. The keys are shared
  // but the matrices are not, so the source stays at 5.
  copiedHand->PlayMotion(1, &frame, &weight, 1.0f, nullptr);
  EXPECT_FLOAT_EQ(copiedHand->GetLocalMatrix()[9], 9.0f);
  EXPECT_FLOAT_EQ(handObject->GetLocalMatrix()[9], 5.0f);

  m_pScene->DeleteCharacter(id);
  EXPECT_EQ(KsGetCharacter(id), nullptr);
  EXPECT_EQ(KsGetObject(KsGetObjectID(copiedHand)), nullptr);
  EXPECT_EQ(m_pCharacter->GetBoneID(hand), KsGetObjectID(handObject));
  EXPECT_EQ(Chain(m_pScene), std::vector<KsCharacter*>{m_pCharacter});
}

// Deleting an object through the scene, with character references cleared, leaves no character
// of the scene holding it, wherever it stood; the characters keep working.
TEST_F(CharacterTest, DeletedObjectsLeaveTheCharactersOfTheScene) {
  // The roles double as indexes into ids below, so the two orders have to match.
  enum Role { kBase, kBone, kSkin, kAttachment };
  for (Role role : {kBase, kBone, kSkin, kAttachment}) {
    SCOPED_TRACE(testing::Message() << "role " << role);
    Ks3DScene* scene = MakeScene();
    KsCharacter* owner = MakeCharacter(scene);
    const KsID bone = scene->CreateObject(owner->GetBaseObjectID());
    ASSERT_EQ(owner->AddBoneSegment(-1, bone, 1), 0);
    KsObject* skin = Get(scene->CreateObject(0));
    KsObject* sword = Get(scene->CreateObject(0));
    owner->AddSkin(skin);
    owner->AddAttachment(sword, 0, 1);
    const KsID ids[] = {owner->GetBaseObjectID(), bone, KsGetObjectID(skin), KsGetObjectID(sword)};
    // Another character of the chain holds the same object as a bone.
    KsCharacter* other = MakeCharacter(scene);
    // An explicit index may lie past the end: slot 3 is filled while 0 to 2 stay empty, giving a
    // count of 4. Once the scene clears the slot, the count checked below is 3.
    ASSERT_EQ(other->AddBoneSegment(3, ids[role], 1), 3);

    scene->DeleteObject(ids[role], 1);
    // Only the role that was deleted may read 0. The other three IDs must be unchanged, so
    // deleting the base object or the bone does not take the objects below it along.
    auto expected = [&](Role r) { return r == role ? 0u : ids[r]; };
    EXPECT_EQ(owner->GetBaseObjectID(), expected(kBase));
    EXPECT_EQ(owner->GetBoneID(0), expected(kBone));
    EXPECT_EQ(owner->GetSkinID(0), expected(kSkin));
    EXPECT_EQ(owner->GetAttachmentID(0), expected(kAttachment));
    // The skin count stays at 1 even when the skin was the deleted object; its slot is emptied but
    // still counted, unlike the last slot of the bone table.
    EXPECT_EQ(owner->GetSkinCount(), 1);
    EXPECT_EQ(other->GetBoneID(3), 0u);
    EXPECT_EQ(other->GetBoneCount(), 3);

    // These calls walk the base object, bones, skins and attachments while one of them is missing,
    // and each has to step over the gap.
    owner->Show(1, 1, 1, 1);
    owner->SetOpacity(0.5f);
    owner->SetBindPose(0);
    owner->UpdateSkinMatrices();
    owner->UpdateSkins(1);
    owner->ComputeCollisionCylinder();
    // The character is in no group, so nothing can block it and the move gives 0, except that a
    // deleted base object gives -3.
    EXPECT_EQ(owner->MoveForward(1.0f, 0, 0, 0, 1), role == kBase ? -3 : 0);
  }
}

// A base object that also stands in its own character's bone table leaves that slot too when
// the scene deletes it, and so does an object held in two bone slots.
TEST_F(CharacterTest, DeletedBaseObjectLeavesItsOwnBoneSlot) {
  const int hip = AddBone(0, 0, 0, 0);
  ASSERT_EQ(m_pCharacter->AddBoneSegment(-1, m_Base, 1), hip + 1);
  const int tail = AddBone(0, 0, 0, 0);
  const KsID twice = m_pCharacter->GetBoneID(hip);
  // The table is now hip, base object, tail, and the hip's object again in slot 3.
  ASSERT_EQ(m_pCharacter->AddBoneSegment(-1, twice, 1), tail + 1);

  m_pScene->DeleteObject(m_Base, 1);
  EXPECT_EQ(m_pCharacter->GetBaseObjectID(), 0u);
  EXPECT_EQ(m_pCharacter->GetBoneSegment(hip + 1), nullptr);
  // The hip's object was a child of the deleted base object and still keeps its slot.
  EXPECT_EQ(m_pCharacter->GetBoneID(hip), twice);

  m_pScene->DeleteObject(twice, 1);
  EXPECT_EQ(m_pCharacter->GetBoneSegment(hip), nullptr);
  EXPECT_EQ(m_pCharacter->GetBoneSegment(tail + 1), nullptr);
  // Slots 0 and 3 are both cleared. Only the one at the end shortens the table, from 4 to 3, so
  // the clearing must not stop at the first match.
  EXPECT_EQ(m_pCharacter->GetBoneCount(), tail + 1);
}

// Moving an object to another scene clears the character references only when asked to.
TEST_F(CharacterTest, MovedObjectsLeaveTheCharacterOnlyWhenAsked) {
  Ks3DScene* next = MakeScene();
  KsObject* skin = Get(m_pScene->CreateObject(0));
  KsObject* sword = Get(m_pScene->CreateObject(0));
  m_pCharacter->AddSkin(skin);
  m_pCharacter->AddAttachment(sword, -1, 1);
  // The last argument decides about the references. With 0 the character goes on holding a skin
  // that now lives in another scene, and the skin still points back; the sword below passes 1 and
  // both sides let go.
  skin->ChangeScene(next, 1, 0);
  EXPECT_EQ(m_pCharacter->GetSkinID(0), KsGetObjectID(skin));
  EXPECT_EQ(skin->GetSkinCharacter(), m_pCharacter);
  sword->ChangeScene(next, 1, 1);
  EXPECT_EQ(m_pCharacter->GetAttachmentID(0), 0u);
  EXPECT_EQ(sword->GetSkinCharacter(), nullptr);
  EXPECT_EQ(sword->GetScenePointer(), next);
}

TEST_F(CharacterTest, SkinBoundsCoverItsBones) {
  const int bone = AddBone(0, 20, 0, 0);
  Get(m_pCharacter->GetBoneID(bone))->SetBounds(-1, 1, -1, 1, -1, 1, nullptr, 1);
  // This offset must not show up in the result, because the box is measured relative to the base
  // object.
  Get(m_Base)->Translate(100, 0, 0, 0, 1);
  const float vertex[3] = {0, 0, 0};
  KsObject* skin = Get(m_pScene->CreateObject(0));
  KsGeometry* element = skin->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 1, 0, nullptr, vertex, 0, nullptr, 1, nullptr, 0, 1);
  element->Mesh()->WeightCount = 1;
  // The weight names its bone by slot number, not by object ID, and gives that bone the vertex's
  // full influence.
  element->Mesh()->Weights = {{static_cast<DWORD>(bone), 1.0f}};
  ASSERT_EQ(m_pCharacter->AddSkin(skin), 0);
  float box[6];
  skin->GetBoundingBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
  // The bone's box of -1 to 1 around x = 20 covers 19 to 21. Joined with the single vertex at 0,
  // that makes 0 to 21 in x, while y and z come from the bone alone.
  const float want[6] = {0, 21, -1, 1, -1, 1};  // the mesh at the origin and the bone around x = 20
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(box[i], want[i]) << i;
}

TEST_F(CharacterTest, CollisionCylinderFromTheBones) {
  const int bone = AddBone(0, 0, 0, 0);
  Get(m_pCharacter->GetBoneID(bone))->SetBounds(-1, 3, -2, 2, 0, 5, nullptr, 1);
  m_pCharacter->ComputeCollisionCylinder();
  const KsCylinder& c = m_pCharacter->GetCollisionCylinder();
  // The sides lie 1, 3, 2 and 2 away from the axis in x and y. The radius weighs the nearest
  // against the farthest, 0.8 * 1 + 0.2 * 3 = 1.4, so one long side widens the cylinder only a
  // little. Bottom and top are the box's z range.
  EXPECT_FLOAT_EQ(c.fRadius, 0.8f * 1 + 0.2f * 3);
  EXPECT_FLOAT_EQ(c.fBottom, 0.0f);
  EXPECT_FLOAT_EQ(c.fTop, 5.0f);
}

}  // namespace
}  // namespace wq7::test
