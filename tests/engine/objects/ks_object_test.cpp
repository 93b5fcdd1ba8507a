// Scene objects: the registry, parent links, level of detail, names, the clone, and the render
// options that decide which list of its render group holds an object.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/ks_group.h"
#include "engine/objects/ks_camera.h"
#include "tests/engine/objects/scene_fixture.h"

namespace wq7::test {
namespace {

// Checks the global ID table with bare objects on the stack or heap, then the behaviour of objects
// inside a scene. An object ID carries the class in its top byte and the table slot below it, so
// 0x07000001 is slot 1. The scene tests mostly change an object through its setters and then ask
// WhereIs for the list and render group that hold it, or Contents for the order of a list. Several
// depend on the order of calls, because insertion at the head or tail and saved state are what
// they check.
class ObjectRegistryTest : public SmallHeapsTest {};

TEST_F(ObjectRegistryTest, TheLowestFreeSlotIsReusedAndTheCountTrimmedFromTheTop) {
  KsObject a, b, c, d;
  EXPECT_EQ(KsRegisterObject(&a), 0x07000000u);
  EXPECT_EQ(KsRegisterObject(&b), 0x07000001u);
  EXPECT_EQ(KsRegisterObject(&c), 0x07000002u);
  // Slot 1 is freed below an occupied slot 2, so it becomes a hole that the next registration
  // fills.
  KsUnregisterObject(&b);
  EXPECT_EQ(b.GetSlot(), -1);
  EXPECT_EQ(KsGetObjectID(&b), 0u);
  EXPECT_EQ(KsRegisterObject(&d), 0x07000001u);
  KsUnregisterObject(&c);
  // Freeing slot 2 lowers the count from 3 to 2, as slot 1 is in use again and stops the trimming.
  EXPECT_EQ(g_ObjectIDTable.GetCount(), 2);
  KsUnregisterObject(&c);  // already out: nothing
  KsUnregisterObject(nullptr);

  // Emptying the table releases it altogether, and the next registration starts again at slot 0
  // with the first size.
  KsUnregisterObject(&d);
  KsUnregisterObject(&a);
  EXPECT_FALSE(g_ObjectIDTable.HasTable());
  EXPECT_EQ(KsRegisterObject(&c), 0x07000000u);
  EXPECT_EQ(g_ObjectIDTable.GetCapacity(), KS_OBJECT_TABLE_FIRST_SIZE);
  KsUnregisterObject(&c);
}

TEST_F(ObjectRegistryTest, TheTableGrowsWhenTheLastButOneSlotIsHandedOut) {
  const int n = KS_OBJECT_TABLE_FIRST_SIZE;
  auto objects = std::make_unique<KsObject[]>(static_cast<size_t>(n));
  // Fills slots 0 to n - 2, which leaves one slot free and the capacity unchanged.
  for (int i = 0; i < n - 1; ++i) KsRegisterObject(&objects[static_cast<size_t>(i)]);
  EXPECT_EQ(g_ObjectIDTable.GetCapacity(), n);
  // Handing out slot n - 1 uses the last place, and the table grows in the same call rather than
  // at the next registration.
  EXPECT_EQ(KsRegisterObject(&objects[static_cast<size_t>(n - 1)]), KSMakeID(KSID_OBJECT, static_cast<DWORD>(n - 1)));
  EXPECT_EQ(g_ObjectIDTable.GetCapacity(), n + KS_OBJECT_TABLE_GROW_STEP);
  // An entry made before the growth must still resolve afterwards.
  EXPECT_EQ(KsGetObject(KSMakeID(KSID_OBJECT, 5)), &objects[5]);
  // Freed from the bottom up, the slots stay counted while the top one is in use. The last call
  // then trims past all the empty slots at once and releases the table.
  for (int i = 0; i < n; ++i) KsUnregisterObject(&objects[static_cast<size_t>(i)]);
  EXPECT_FALSE(g_ObjectIDTable.HasTable());
}

TEST_F(ObjectRegistryTest, LookupsOutsideTheTableResolveToNothing) {
  KsObject a, b;
  EXPECT_EQ(KsGetObject(0x07000000), nullptr);  // no table yet
  KsRegisterObject(&a);
  KsRegisterObject(&b);
  EXPECT_EQ(KsGetObject(0x07000002), nullptr);  // slot equal to the count
  // The slot is in use, so it is the class byte alone that makes this lookup fail.
  EXPECT_EQ(KsGetObject(0x03000001), nullptr);  // another class, same slot
  EXPECT_EQ(KsGetObject(0x07000001), &b);
  KsUnregisterObject(&a);
  // The count is still 2 because b holds slot 1, so this ID passes the range check and finds an
  // empty entry.
  EXPECT_EQ(KsGetObject(0x07000000), nullptr);  // a freed slot
  KsUnregisterObject(&b);
}

class ObjectTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    // Two render groups, 0 and 1. New objects go to group 1 unless a test selects another one
    // first.
    scene = MakeScene(2);
  }
  KsObject* NewObject(KsID parent = 0) { return Get(scene->CreateObject(parent)); }

  Ks3DScene* scene = nullptr;
};

TEST_F(ObjectTest, SetParentAppendsChildrenAndIgnoresItsOwnID) {
  KsObject* parent = NewObject();
  KsObject* first = NewObject(KsGetObjectID(parent));
  KsObject* second = NewObject(KsGetObjectID(parent));
  EXPECT_EQ(parent->GetFirstChild(), first);
  EXPECT_EQ(first->GetNextSibling(), second);
  EXPECT_EQ(second->GetParentID(), KsGetObjectID(parent));

  // Reading the world matrix clears the dirty flag, so the check below can tell that the ignored
  // call did not mark the object.
  parent->GetWorldMatrix();
  // The object's own ID returns the object itself and changes nothing, whereas ID 0 detaches and
  // returns null.
  EXPECT_EQ(parent->SetParent(KsGetObjectID(parent)), parent);
  EXPECT_EQ(parent->GetParent(), nullptr);
  EXPECT_EQ(parent->IsMatrixDirty(), 0);

  first->GetWorldMatrix();
  EXPECT_EQ(first->SetParent(0), nullptr);  // detaches and marks
  EXPECT_EQ(first->GetParent(), nullptr);
  EXPECT_EQ(first->IsMatrixDirty(), 1);
  EXPECT_EQ(parent->GetFirstChild(), second);
  EXPECT_EQ(first->GetNextSibling(), nullptr);
}

// Accepting the grandchild would close a ring of parent links, and a walk up to the root would
// never end. The refusal returns null just as a detach does, so the links are checked as well.
TEST_F(ObjectTest, ADescendantIsRefusedAsParent) {
  KsObject* root = NewObject();
  KsObject* child = NewObject(KsGetObjectID(root));
  KsObject* grandchild = NewObject(KsGetObjectID(child));
  EXPECT_EQ(root->SetParent(KsGetObjectID(grandchild)), nullptr);
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(root->GetFirstChild(), child);
  EXPECT_EQ(grandchild->GetParent(), child);
}

TEST_F(ObjectTest, UnlinkingReleasesChildrenAsRoots) {
  KsObject* parent = NewObject();
  KsObject* a = NewObject(KsGetObjectID(parent));
  KsObject* middle = NewObject(KsGetObjectID(parent));
  KsObject* c = NewObject(KsGetObjectID(parent));
  KsObject* grandchild = NewObject(KsGetObjectID(middle));
  middle->Translate(1, 2, 3, 0, 1);

  // The children are not handed to the parent: the grandchild becomes a root, and so does the
  // object itself.
  middle->Unlink(1, 1);
  EXPECT_EQ(a->GetNextSibling(), c);  // the preceding sibling is linked past it
  EXPECT_EQ(middle->GetParent(), nullptr);
  EXPECT_EQ(middle->GetFirstChild(), nullptr);
  EXPECT_EQ(grandchild->GetParent(), nullptr);
  float p[3];
  middle->GetPosition(p);
  EXPECT_EQ(p[2], 3.0f);  // the local matrix stays
}

// The distance is measured from the object at {1, 1, 1} to the viewer. At 25 the entries starting
// at 10 and 20 qualify, and the farther one, entry 1, is taken. A distance equal to an entry's
// own, as with 20, already selects it. Nearer than the first entry still gives entry 0; -1 is kept
// for an object without a table.
TEST_F(ObjectTest, LevelOfDetailChoosesTheEntryAtOrBelowTheDistance) {
  KsObject* object = NewObject();
  EXPECT_EQ(object->SelectLOD(std::array<float, 3>{5, 0, 0}.data()), -1);  // no table
  object->CreateLODTable(3);
  object->SetLODEntry(0, 100, 10.0f);
  object->SetLODEntry(1, 101, 20.0f);
  object->SetLODEntry(2, 102, 40.0f);
  object->SetLODEntry(3, 103, 80.0f);  // outside: ignored
  object->Translate(1, 1, 1, 0, 1);
  const struct {
    float distance;
    int entry;
  } cases[] = {{5, 0}, {15, 0}, {25, 1}, {100, 2}, {20, 1}};
  for (const auto& c : cases) {
    const float viewer[3] = {1 + c.distance, 1, 1};
    EXPECT_EQ(object->SelectLOD(viewer), c.entry) << c.distance;
  }
  DWORD level = 7;
  float distance = -1.0f;
  object->GetLODEntry(1, &level, &distance);
  EXPECT_EQ(level, 101u);
  EXPECT_FLOAT_EQ(distance, 20.0f);
  // Set back to a value that no entry holds, so that a write by the refused call would show.
  level = 7;
  object->GetLODEntry(3, &level, &distance);
  EXPECT_EQ(level, 7u);  // outputs untouched
  object->CreateLODTable(5);
  EXPECT_EQ(object->GetLODTable()->count, 3);  // an existing table stays
}

TEST_F(ObjectTest, NamesAreCutTo63Characters) {
  KsObject* object = NewObject();
  const std::string longName(70, 'n');
  object->SetName(longName.c_str());
  EXPECT_EQ(std::string(object->GetName()), longName.substr(0, 63));
  // A null name is ignored and the cut name stays.
  object->SetName(nullptr);
  EXPECT_EQ(std::strlen(object->GetName()), 63u);
}

TEST_F(ObjectTest, ACloneKeepsNameOptionsAndLevelsButNotPlacement) {
  // The source is made in group 0 and group 1 is selected before cloning, so the test can tell
  // whether the copy follows its source or the current selection.
  scene->SetCurrentRenderGroup(0);
  KsObject* parent = NewObject();
  KsObject* source = NewObject(KsGetObjectID(parent));
  source->SetName("Lamp");
  source->SetRenderOption(4, 0);
  source->SetRenderOption(3, 1);
  source->SetAxisCodes(1, 2);
  source->CreateLODTable(2);
  source->SetLODEntry(1, 9, 30.0f);
  source->Translate(5, 6, 7, 0, 1);
  source->SetOpacity(0.5f);
  scene->SetCurrentRenderGroup(1);

  KsObject* copy = Get(source->Clone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source);
  EXPECT_STREQ(copy->GetName(), "Lamp");
  EXPECT_EQ(std::memcmp(copy->GetRenderOptions(), source->GetRenderOptions(), KS_RENDER_OPTION_WORDS * 4), 0);
  EXPECT_EQ(copy->GetFaceAxis(), 1);
  EXPECT_EQ(WhereIs(copy), "alpha 0");  // the source's group; its alpha flag moved it
  // Placing the copy in group 0 must not leave that group selected for the objects created next.
  EXPECT_EQ(scene->GetCurrentRenderGroup(), 1);
  DWORD level = 0;
  float distance = 0;
  copy->GetLODEntry(1, &level, &distance);
  EXPECT_EQ(level, 9u);
  EXPECT_FLOAT_EQ(distance, 30.0f);

  float p[3];
  copy->GetPosition(p);
  EXPECT_EQ(p[0], 0.0f);
  // Parent, position and opacity start afresh, as on a new object.
  EXPECT_EQ(copy->GetParent(), nullptr);
  EXPECT_EQ(copy->GetOpacity(), 1.0f);
}

// Render options, visibility and opacity: which list holds the object and which words change.
TEST_F(ObjectTest, RenderOptionsSetTheirWords) {
  KsObject* object = NewObject();
  // Points at the object's own words, so each later change shows through it without another call.
  const DWORD* words = object->GetRenderOptions();
  const DWORD defaults[KS_RENDER_OPTION_WORDS] = {1, 1, 1, 0, 0, 1, 5, 6, 0, 0, 0};
  EXPECT_EQ(std::memcmp(words, defaults, sizeof defaults), 0);

  const struct {
    int code, value, word;
  } cases[] = {{4, 0, KS_RO_FOG},     {5, 1, KS_RO_SPECULAR},     {6, 0, KS_RO_LIGHTING},
               {7, 1, KS_RO_ANTIALIASING}, {10, 3, KS_RO_Z_BIAS}, {11, 1, KS_RO_OPTION11},
               {13, 1, KS_RO_ALPHA_TEST}, {9, 2, KS_RO_DESTINATION_BLEND}};
  // The codes are not indices into the words; the table pairs each code with the word it must
  // change.
  for (const auto& c : cases) {
    object->SetRenderOption(c.code, c.value);
    EXPECT_EQ(words[c.word], static_cast<DWORD>(c.value)) << c.code;
  }
  EXPECT_EQ(object->IsAlpha(), 1);  // the destination blend also sets alpha

  // Code 1 writes both Z words, while code 2 writes Z writing alone. That is why turning code 2 on
  // again leaves the Z test off.
  object->SetRenderOption(1, 0);
  EXPECT_EQ(words[KS_RO_Z_TEST], 0u);
  EXPECT_EQ(words[KS_RO_Z_WRITE], 0u);
  object->SetRenderOption(2, 1);
  EXPECT_EQ(words[KS_RO_Z_TEST], 0u);
  EXPECT_EQ(words[KS_RO_Z_WRITE], 1u);
  // The viewing check is read through its own getter rather than from the words.
  object->SetRenderOption(12, 0);
  EXPECT_EQ(object->GetViewingCheck(), 0);
  object->SetRenderOption(99, 5);  // unknown: nothing
  EXPECT_EQ(words[KS_RO_Z_WRITE], 1u);
}

TEST_F(ObjectTest, SourceBlendMovesAnOpaqueObjectToTheAlphaListEvenAtItsDefault) {
  KsObject* object = NewObject();
  EXPECT_EQ(WhereIs(object), "opaque 1");
  // 5 is already the default source blend. Setting it still raises the alpha flag, so the setter
  // must not skip a value that seems unchanged. Option 3 clears the flag again.
  object->SetRenderOption(8, 5);
  EXPECT_EQ(WhereIs(object), "alpha 1");
  object->SetRenderOption(3, 0);
  EXPECT_EQ(WhereIs(object), "opaque 1");
}

TEST_F(ObjectTest, OpacityMovesBetweenOpaqueAndAlphaAndRestoresZWriting) {
  KsObject* object = NewObject();
  DWORD* words = object->GetRenderOptions();
  // The change is 1.0 - 0.9995 = 0.0005. Since it is ignored, the stored opacity stays at exactly
  // 1.
  object->SetOpacity(0.9995f);  // below the 0.001 threshold: nothing at all
  EXPECT_EQ(object->GetOpacity(), 1.0f);
  EXPECT_EQ(WhereIs(object), "opaque 1");

  object->SetOpacity(0.5f);
  EXPECT_EQ(WhereIs(object), "alpha 1");
  EXPECT_EQ(words[KS_RO_Z_WRITE], 0u);
  // A second translucent value must not save the Z word again: it is 0 by now, and returning to
  // full opacity would then restore 0 instead of 1.
  object->SetOpacity(0.25f);
  object->SetOpacity(1.0f);
  EXPECT_EQ(WhereIs(object), "opaque 1");
  EXPECT_EQ(words[KS_RO_Z_WRITE], 1u);

  // An object that never wrote Z gets its own word back, not a forced 1.
  object->SetRenderOption(2, 0);
  object->SetOpacity(0.5f);
  object->SetOpacity(1.0f);
  EXPECT_EQ(words[KS_RO_Z_WRITE], 0u);
  EXPECT_EQ(object->IsAlpha(), 0);
}

// Blending comes from two sources, the opacity and the object's own source blend. Returning to
// full opacity takes back just the first, so the object stays in the alpha list.
TEST_F(ObjectTest, AnObjectWithItsOwnSourceBlendStaysBlendedWhenOpaque) {
  KsObject* object = NewObject();
  object->SetRenderOption(8, 2);
  object->SetOpacity(0.5f);
  object->SetOpacity(1.0f);
  EXPECT_EQ(WhereIs(object), "alpha 1");
  EXPECT_EQ(object->GetOpacity(), 1.0f);
}

TEST_F(ObjectTest, ShowingAppendsAtTheTailAndAlphaChangesInsertAtTheHead) {
  KsObject* a = NewObject();
  KsObject* b = NewObject();
  KsObject* c = NewObject();
  const KsList<KsObject>* opaque = scene->GetOpaqueList(1);
  // New objects are inserted at the head, so the last one created comes first.
  EXPECT_EQ(Contents(opaque), (std::vector<KsObject*>{c, b, a}));
  c->Show(0);
  EXPECT_EQ(WhereIs(c), "hidden 1");
  c->Show(0);  // same value: nothing
  c->Show(1);
  // Hiding and showing takes c from the head to the tail.
  EXPECT_EQ(Contents(opaque), (std::vector<KsObject*>{b, a, c}));
  c->SetOpacity(0.5f);
  c->SetOpacity(1.0f);
  // The trip through the alpha list brings c back at the head, which restores the first order.
  EXPECT_EQ(Contents(opaque), (std::vector<KsObject*>{c, b, a}));

  // A hidden object changes its flag without moving.
  a->Show(0);
  // While hidden, the object only records that it is now alpha. Show reads that flag to choose the
  // list, so the object comes back in the alpha list although it was hidden as an opaque one.
  a->SetOpacity(0.5f);
  EXPECT_EQ(WhereIs(a), "hidden 1");
  a->Show(1);
  EXPECT_EQ(WhereIs(a), "alpha 1");

  KsObject loose;  // no scene node: Show changes nothing
  loose.Show(0);
  EXPECT_EQ(loose.IsVisible(), 1);
}

TEST_F(ObjectTest, RenderGroupChangesFallBackToGroupZero) {
  KsObject* object = NewObject();
  object->SetOpacity(0.5f);
  object->SetRenderGroup(0);
  EXPECT_EQ(WhereIs(object), "alpha 0");
  object->SetRenderGroup(1);
  EXPECT_EQ(WhereIs(object), "alpha 1");
  // Group 7 does not exist in this scene, so the object goes to group 0 instead of being refused
  // or dropped from the lists.
  object->SetRenderGroup(7);
  EXPECT_EQ(object->GetRenderGroup(), 0);
  EXPECT_EQ(WhereIs(object), "alpha 0");
  // The object must have left its previous list, or it would be held by two groups at once.
  EXPECT_EQ(scene->GetAlphaList(1)->GetCount(), 0);
}

TEST_F(ObjectTest, ChangeSceneMovesWithinOneWorldOnly) {
  Ks3DScene* other = MakeScene(1);  // no group 1 there
  // Has a group 1 like the source scene, so the different world is what makes the move fail.
  Ks3DScene* foreign = MakeScene(2, &m_OtherWorld);
  KsObject* parent = NewObject();
  KsObject* camera = Get(scene->CreateCamera(0));
  KsObject* object = NewObject(KsGetObjectID(parent));
  const KsID id = KsGetObjectID(camera);

  // Refused without any change: the camera stays in its scene.
  camera->ChangeScene(foreign, 1, 1);
  EXPECT_EQ(camera->GetScenePointer(), scene);

  camera->ChangeScene(other, 1, 1);
  EXPECT_EQ(camera->GetScenePointer(), other);
  // The ID survives the move, so anything that holds it still finds the camera.
  EXPECT_EQ(KsGetObjectID(camera), id);
  // The camera sits in a hidden list and in the scene's camera list, and both must move with it.
  // Group 1 is missing in the new scene, so it lands in group 0.
  EXPECT_EQ(WhereIs(camera), "hidden 0");
  EXPECT_EQ(camera->GetRenderGroup(), 0);
  EXPECT_EQ(Contents(&other->GetCameraList()), (std::vector<KsObject*>{camera}));
  EXPECT_TRUE(scene->GetCameraList().IsEmpty());
  EXPECT_EQ(scene->GetHiddenList(1)->GetCount(), 0);

  object->ChangeScene(other, 0, 0);  // without unlink the parent link stays
  // The parent stays behind, so this link now joins objects of two scenes.
  EXPECT_EQ(object->GetParent(), parent);
  EXPECT_EQ(WhereIs(object), "opaque 0");
}

}  // namespace
}  // namespace wq7::test
