// The effect: construction, folder and search paths, lookups and life, the factory's indices,
// deleting, copying (with parents relinked by name), moving to another scene, destruction, and
// playback (end of the effect, the keep-frame marker, resets, showing and depth).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/ks_world.h"
#include "tests/engine/effects/fx_fixture.h"

namespace wq7::test {
namespace {

// Checks the effect as a container and player, using billboards as its simplest objects. The tests
// build base and extended effects in the fixture's scene, change their lists, settings or scene,
// and compare what the effect reports with what the engine really holds. EngineIDs collects IDs
// before a destruction so they can be looked up afterwards, and the counting helpers show whether
// objects or groups were left behind. Object counts are compared with a count taken earlier in the
// same test, while group counts are absolute and rely on the scene holding no groups but those of
// the effects under test.
class FXEffectTest : public FXSceneTest {
 protected:
  // Every engine object the effect holds: root, group and its objects' engine objects.
  static std::vector<KsID> EngineIDs(const KsFX& fx) {
    std::vector<KsID> ids = {fx.GetRootObjectID()};
    for (int i = 0; i < fx.GetObjectCount(); ++i) ids.push_back(fx.GetObject(i)->GetObjectID());
    return ids;
  }
  // A handle whose ID names no living group reports scene 0, which is how a deleted group is
  // recognised.
  static int GroupExists(KsID group) {
    KsGroupHandle h;
    h.SetID(group);
    return h.GetScene() != 0;
  }
  int SceneObjects(KsID id) const { return KSGetScene(id)->CountObjects(1, 1, 0); }
  static int SceneGroups(KsID id) {
    KsSceneExHandle h;
    h.SetID(id);
    return h.CountEntities(7);
  }
};

// A new effect adds exactly one object to the scene, its root; the group does not show up in the
// object count.
TEST_F(FXEffectTest, ANewEffectHasItsDefaultsAGroupAndARootFarAhead) {
  const int before = SceneObjects(scene);
  KsFXExt fx(scene);
  EXPECT_EQ(fx.GetLife(), 100);
  EXPECT_EQ(fx.GetFrame(), 0.0f);
  EXPECT_EQ(fx.GetObjectCount(), 0);
  EXPECT_EQ(fx.GetObject(0), nullptr);
  EXPECT_STREQ(fx.GetFolder(), ".");
  EXPECT_STREQ(fx.GetTexturePath(), ".");
  EXPECT_STREQ(fx.GetModelPath(), ".");
  KsGroupHandle group;
  group.SetID(fx.GetGroup());
  EXPECT_EQ(group.GetScene(), scene);
  float p[3] = {};
  Engine(fx.GetRootObjectID())->GetPosition(p);
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{0, 0, -5000}));
  EXPECT_EQ(Handle(fx.GetRootObjectID()).GetParent(), 0u);
  EXPECT_EQ(SceneObjects(scene), before + 1);
}

// The world's search path is put together as folder, backslash and path at the moment a path is
// set. A later SetFolder changes only the effect's own field, so the world keeps Effect\Fire\Tex
// until a path is set again. The getters of the effect return the bare part, Tex, without the
// folder.
TEST_F(FXEffectTest, SearchPathsAreTheFolderAndThePathAndSurviveAFolderChange) {
  KsFXExt fx(scene);
  fx.SetFolder("Effect\\Fire");
  fx.SetTexturePath("Tex");
  fx.SetModelPath("Mdl");
  EXPECT_STREQ(m_pWorld->GetTexturePath(), "Effect\\Fire\\Tex");
  EXPECT_STREQ(m_pWorld->GetModelPath(), "Effect\\Fire\\Mdl");
  fx.SetFolder("Other");
  EXPECT_STREQ(fx.GetFolder(), "Other");
  EXPECT_STREQ(m_pWorld->GetTexturePath(), "Effect\\Fire\\Tex");
  EXPECT_STREQ(fx.GetTexturePath(), "Tex");
}

// Lengths are checked twice: the folder alone may have up to 255 characters, and the joined search
// path up to 127. A refused call changes nothing, neither in the effect nor in the world, so the
// two stay in step.
TEST_F(FXEffectTest, FolderAndPathsThatDoNotFitAreRefused) {
  KsFXExt fx(scene);
  const std::string folder255(255, 'f'), folder256(256, 'g');
  fx.SetFolder(folder256.c_str());
  EXPECT_STREQ(fx.GetFolder(), ".");
  // A folder may be accepted here and still be too long for any path to be joined to it, as the
  // next call shows.
  fx.SetFolder(folder255.c_str());
  EXPECT_EQ(fx.GetFolder(), folder255);
  // "f...f\Tex" has 259 characters: more than a world search path holds.
  fx.SetTexturePath("Tex");
  EXPECT_STREQ(fx.GetTexturePath(), ".");
  EXPECT_STREQ(m_pWorld->GetTexturePath(), ".");
  // 123 + 1 + 3 = 127 characters fit, 128 do not.
  fx.SetFolder(std::string(123, 'h').c_str());
  fx.SetModelPath("Mdl");
  EXPECT_EQ(std::string(m_pWorld->GetModelPath()), std::string(123, 'h') + "\\Mdl");
  fx.SetModelPath("Mdl2");
  EXPECT_STREQ(fx.GetModelPath(), "Mdl");
  EXPECT_EQ(std::string(m_pWorld->GetModelPath()), std::string(123, 'h') + "\\Mdl");
}

// The maximum starts from 0, so negative lives never win: 30, -2 and 45 give 45, while -2 and -1
// give 0, the same as an empty effect. The result is also stored as the effect's life, replacing
// the default of 100.
TEST_F(FXEffectTest, LifeFromObjectsIsTheLargestRemainingLifeAndZeroForEndlessOnes) {
  const struct {
    std::vector<int> lives;
    int expected;
  } cases[] = {{{30, -2, 45}, 45}, {{-2}, 0}, {{-2, -1}, 0}, {{}, 0}};
  for (const auto& c : cases) {
    KsFXExt fx(scene);
    for (int life : c.lives) Billboard(&fx)->SetLife(life);
    EXPECT_EQ(fx.LifeFromObjects(), c.expected);
    EXPECT_EQ(fx.GetLife(), c.expected);
  }
}

TEST_F(FXEffectTest, LookupsFollowListOrderAndIgnoreLetterCase) {
  KsFXExt fx(scene);
  KsFXBillboard* first = Billboard(&fx, "Spark");
  KsFXBillboard* second = Billboard(&fx, "spark");
  KsFXBillboard* other = Billboard(&fx, "Glow");
  // Both of the first two objects match this name; the one nearer the front of the list is
  // returned.
  EXPECT_EQ(fx.GetObjectByName("SPARK"), first);
  EXPECT_EQ(fx.GetObjectByName("glow"), other);
  EXPECT_EQ(fx.GetObjectByName("none"), nullptr);
  EXPECT_EQ(fx.GetObject(1), second);
  EXPECT_EQ(fx.GetObject(3), nullptr);
  second->SetParent(first);
  other->SetParent(first);
  // The caller supplies the array, which must have room for every child; three entries cover the
  // whole list here. The count starts at -1 so that a call that never writes it would be noticed.
  KsFXObject* children[3] = {};
  int count = -1;
  fx.GetChildObjects(first, children, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(children[0], second);
  EXPECT_EQ(children[1], other);
}

// An index of -1 means one more than the last node's index, or 0 in an empty list. It is not one
// more than the largest: after 5 and 2 the next is 3, so indices need be neither ascending nor
// unique.
TEST_F(FXEffectTest, TheFactoryNumbersObjectsAfterTheLastNode) {
  const struct {
    std::vector<int> given;
    std::vector<int> indices;
  } cases[] = {{{-1, -1, -1}, {0, 1, 2}}, {{10, -1}, {10, 11}}, {{5, 2, -1}, {5, 2, 3}}};
  for (const auto& c : cases) {
    KsFX fx(scene);
    for (int index : c.given) fx.NewObject(index, KS_FX_BILLBOARD, 0, 1);
    std::vector<int> indices;
    for (const KsFXNode* node = fx.GetFirstNode(); node; node = node->pNext) indices.push_back(node->nIndex);
    EXPECT_EQ(indices, c.indices);
    // AddObject follows the last node too.
    EXPECT_EQ(fx.AddObject(fx.NewObject(-1, KS_FX_BILLBOARD, 0, 0)), c.indices.back() + 1);
  }
}

// The base effect must refuse every kind listed, and the extended one all of them but sound, which
// is left out of its check. The object count is taken after both effects exist, so their roots are
// already included, and an equal count afterwards means that a refused kind leaves no engine
// object behind.
TEST_F(FXEffectTest, KindsNotMadeGiveNullAndChangeNothing) {
  KsFXExt ext(scene);
  KsFX base(scene);
  const int before = SceneObjects(scene);
  for (int kind : {0, 9, 15, 16, 17, -1}) {
    EXPECT_EQ(base.NewObject(-1, kind, 1, 1), nullptr) << kind;
    // Sound objects exist in extended effects only.
    if (kind != KS_FX_SOUND) EXPECT_EQ(ext.NewObject(-1, kind, 1, 1), nullptr) << kind;
  }
  EXPECT_EQ(base.GetObjectCount() + ext.GetObjectCount(), 0);
  EXPECT_EQ(SceneObjects(scene), before);
}

TEST_F(FXEffectTest, TheFactoryNamesAndBuildsTheBillboard) {
  KsFX base(scene);
  KsFXExt ext(scene);
  KsFXObject* plain = base.NewObject(-1, KS_FX_BILLBOARD, 1, 1);
  KsFXObject* extended = ext.NewObject(-1, KS_FX_BILLBOARD, 0, 1);
  EXPECT_STREQ(plain->GetName(), "NewBB");
  // The default name goes to the effect object and to its engine object alike.
  EXPECT_STREQ(Engine(plain)->GetName(), "NewBB");
  EXPECT_EQ(plain->GetOwner(), &base);
  EXPECT_EQ(Handle(plain->GetObjectID()).GetParent(), base.GetRootObjectID());
  EXPECT_EQ(Handle(plain->GetObjectID()).GetGeometryCount(), 1);
  EXPECT_EQ(SizeOf(plain), (std::vector<float>{10, 10}));
  EXPECT_EQ(ColorOf(plain), (std::vector<float>{1, 1, 1}));
  // The extended form: no picture without defaults, fog off, render group 6.
  EXPECT_EQ(Handle(extended->GetObjectID()).GetGeometryCount(), 0);
  Engine(plain)->SetRenderOption(4, 1);
  EXPECT_EQ(Engine(extended)->GetRenderOptions()[KS_RO_FOG], 0u);
  EXPECT_EQ(Handle(extended->GetObjectID()).GetRenderGroup(), 6);
}

// The indices of a, b and c are 0, 1 and 2. Once c is gone b is last again, so the next object
// gets 2; a stale pointer to the last node would show here. When the list has been emptied the
// numbering starts again at 0.
TEST_F(FXEffectTest, DeletingAnObjectTakesItsEngineObjectAndFixesTheList) {
  KsFXExt fx(scene);
  KsFXBillboard* a = Billboard(&fx, "a");
  KsFXBillboard* b = Billboard(&fx, "b");
  b->SetParent(a);
  // Read before the deletions, since the objects cannot be asked for their IDs afterwards.
  const KsID aEngine = a->GetObjectID(), bEngine = b->GetObjectID();
  EXPECT_EQ(fx.DeleteObject(a), 1);
  EXPECT_EQ(fx.DeleteObject(a), 0);
  EXPECT_EQ(Engine(aEngine), nullptr);
  EXPECT_EQ(b->GetParent(), nullptr);  // no pointer to the deleted parent stays behind
  ASSERT_EQ(fx.GetObjectCount(), 1);
  EXPECT_EQ(fx.GetObject(0), b);
  // The last node's predecessor becomes the last: the next index follows it.
  KsFXBillboard* c = Billboard(&fx, "c");
  EXPECT_EQ(fx.DeleteObject(c), 1);
  EXPECT_EQ(fx.AddObject(fx.NewObject(-1, KS_FX_BILLBOARD, 0, 0)), 2);
  EXPECT_EQ(fx.DeleteObject(b), 1);
  EXPECT_EQ(Engine(bEngine), nullptr);
  EXPECT_EQ(fx.DeleteObject(fx.GetObject(0)), 1);
  EXPECT_EQ(fx.GetObjectCount(), 0);
  EXPECT_EQ(fx.AddObject(fx.NewObject(-1, KS_FX_BILLBOARD, 0, 0)), 0);
}

// The engine object is moved on its own while the effect stays in the first scene. Deletion
// therefore has to go by the scene the object is in now; looking in the effect's scene would miss
// it and leave it alive.
TEST_F(FXEffectTest, DeletingReachesAnEngineObjectInTheSceneThatHoldsIt) {
  KsFXExt fx(scene);
  KsFXBillboard* moved = Billboard(&fx);
  Handle(moved->GetObjectID()).ChangeScene(otherScene);
  const KsID id = moved->GetObjectID();
  ASSERT_EQ(Handle(id).GetScene(), otherScene);
  fx.DeleteObject(moved);
  EXPECT_EQ(Engine(id), nullptr);
  // An object kept out of the list belongs to the caller and takes its engine object along.
  KsFXObject* kept = fx.NewObject(-1, KS_FX_BILLBOARD, 1, 0);
  EXPECT_EQ(fx.GetObjectCount(), 0);
  const KsID keptID = kept->GetObjectID();
  delete kept;
  EXPECT_EQ(Engine(keptID), nullptr);
}

// Runs once for the base and once for the extended effect. The IDs live outside the inner block,
// which ends the effect's life, and are looked up after it. The count of before + 4 is the root
// and three billboards.
TEST_F(FXEffectTest, DestroyingAnEffectLeavesNothingOfItInTheScene) {
  for (int extended : {0, 1}) {
    const int before = SceneObjects(scene);
    std::vector<KsID> ids;
    KsID group = 0;
    {
      // The extended effect is destroyed through a pointer to its base class, so its own clean-up
      // depends on a virtual destructor.
      std::unique_ptr<KsFX> fx = extended ? std::make_unique<KsFXExt>(scene) : std::make_unique<KsFX>(scene);
      for (int i = 0; i < 3; ++i) Billboard(fx.get());
      // One billboard hangs from another, so the destruction also has to cope with a parent and
      // child that both belong to the list.
      fx->GetObject(2)->SetParent(fx->GetObject(0));
      ids = EngineIDs(*fx);
      group = fx->GetGroup();
      ASSERT_EQ(SceneObjects(scene), before + 4);
    }
    for (KsID id : ids) EXPECT_EQ(Engine(id), nullptr) << "extended " << extended;
    EXPECT_EQ(GroupExists(group), 0) << "extended " << extended;
    EXPECT_EQ(SceneGroups(scene), 0) << "extended " << extended;
    EXPECT_EQ(SceneObjects(scene), before) << "extended " << extended;
  }
}

TEST_F(FXEffectTest, ACopyHoldsCopiesOfTheObjectsAndTheSettings) {
  KsFXExt fx(scene);
  fx.SetFolder("Fx");
  fx.SetTexturePath("T");
  fx.SetLife(33);
  KsFXBillboard* source = Billboard(&fx, "Flame");
  float move[3] = {1, 2, 3};
  // The qualified name selects the AddKey of KsFXObject, which takes the key type, the frame, the
  // values and how many there are.
  source->KsFXObject::AddKey(KS_FX_GLOBAL_TRANSLATION, 4, move, 3);
  // The caller owns the copy that Clone returns.
  std::unique_ptr<KsFX> copy(fx.Clone());
  EXPECT_STREQ(copy->GetFolder(), "Fx");
  EXPECT_STREQ(copy->GetTexturePath(), "T");
  EXPECT_EQ(copy->GetLife(), 33);
  ASSERT_EQ(copy->GetObjectCount(), 1);
  KsFXObject* object = copy->GetObject(0);
  EXPECT_EQ(object->GetOwner(), copy.get());
  EXPECT_STREQ(object->GetName(), "Flame");
  EXPECT_NE(object->GetObjectID(), source->GetObjectID());
  EXPECT_EQ(object->GetKeyCount(KS_FX_GLOBAL_TRANSLATION), 1);
  EXPECT_EQ(fx.GetObjectCount(), 1);  // made through the source, not added to it
}

// Pointers to parents cannot be copied, so the parent's name is looked up in the new list,
// ignoring case, and the first match wins. Child hung from the object at index 2, but in the copy
// it hangs from index 0, whose name also matches. The object at index 3 would find itself first,
// so the search has to pass over the object being linked, and it ends at index 4.
TEST_F(FXEffectTest, TheExtendedCopyRelinksParentsByNameNearerTheFront) {
  KsFXExt fx(scene);
  KsFXBillboard* a = Billboard(&fx, "A");
  KsFXBillboard* child = Billboard(&fx, "Child");
  KsFXBillboard* twin = Billboard(&fx, "a");  // bears A's name too
  child->SetParent(twin);
  // An object whose parent bears its own name hangs from the other object of that name.
  KsFXBillboard* self = Billboard(&fx, "Same");
  KsFXBillboard* same = Billboard(&fx, "SAME");
  self->SetParent(same);
  (void)a;
  std::unique_ptr<KsFX> copy(fx.Clone());
  ASSERT_EQ(copy->GetObjectCount(), 5);
  EXPECT_EQ(copy->GetObject(1)->GetParent(), copy->GetObject(0));
  EXPECT_EQ(Handle(copy->GetObject(1)->GetObjectID()).GetParent(), copy->GetObject(0)->GetObjectID());
  EXPECT_EQ(copy->GetObject(3)->GetParent(), copy->GetObject(4));
  EXPECT_EQ(copy->GetObject(0)->GetParent(), nullptr);
  // The base copy does not relink.
  KsFX base(scene);
  KsFXObject* p = base.NewObject(-1, KS_FX_BILLBOARD, 1, 1);
  base.NewObject(-1, KS_FX_BILLBOARD, 1, 1)->SetParent(p);
  std::unique_ptr<KsFX> plain(base.Clone());
  EXPECT_EQ(plain->GetObject(1)->GetParent(), nullptr);
}

TEST_F(FXEffectTest, ChangingSceneMovesObjectsUnderTheRootIntoGroupSeven) {
  KsFXExt fx(scene);
  KsFXBillboard* a = Billboard(&fx);
  KsFXBillboard* b = Billboard(&fx);
  const KsID oldGroup = fx.GetGroup();
  // Moving to the scene the effect is already in does nothing: the group keeps its ID and the
  // render group stays 6.
  fx.ChangeScene(scene);
  EXPECT_EQ(fx.GetGroup(), oldGroup);
  EXPECT_EQ(SceneGroups(scene), 1);
  EXPECT_EQ(Handle(a->GetObjectID()).GetRenderGroup(), 6);

  fx.ChangeScene(otherScene);
  EXPECT_EQ(fx.GetScene(), otherScene);
  EXPECT_EQ(SceneGroups(scene), 0);
  EXPECT_EQ(SceneGroups(otherScene), 1);
  KsGroupHandle group;
  group.SetID(fx.GetGroup());
  EXPECT_EQ(group.GetScene(), otherScene);
  EXPECT_EQ(Handle(fx.GetRootObjectID()).GetScene(), otherScene);
  for (KsFXBillboard* bb : {a, b}) {
    const KsObjectHandle engine = Handle(bb->GetObjectID());
    EXPECT_EQ(engine.GetScene(), otherScene);
    EXPECT_EQ(engine.GetParent(), fx.GetRootObjectID());
    // The move puts the engine objects into render group 7, but the billboard's own field still
    // says 6, so the two differ from here on.
    EXPECT_EQ(engine.GetRenderGroup(), 7);
    EXPECT_EQ(bb->GetRenderGroup(), 6);
  }
}

// The frame is compared with the life before it advances. With a life of 3, three calls return 1
// and bring the frame to 3; the fourth finds the end reached, returns 0 and leaves the frame at 3.
// A life of 0 ends on the first call.
TEST_F(FXEffectTest, PlayEndsWhenTheFrameReachesTheLife) {
  const struct {
    int life;
    int calls;
    std::vector<int> tail;  // the results of the last calls
    float frame;
  } cases[] = {
      {3, 4, {1, 1, 1, 0}, 3.0f},
      {0, 1, {0}, 0.0f},
      {KS_FX_LONG_LIFE, 3, {1, 1, 1}, 3.0f},
  };
  for (const auto& c : cases) {
    KsFX fx(scene);
    fx.SetLife(c.life);
    std::vector<int> results;
    for (int i = 0; i < c.calls; ++i) results.push_back(fx.Play(1.0f));
    EXPECT_EQ(results, c.tail) << "life " << c.life;
    EXPECT_EQ(fx.GetFrame(), c.frame) << "life " << c.life;
  }
}

// A start frame is stored first and only then tested against the life, so a start of 50 with a
// life of 40 returns 0 and still leaves the frame at 50. Exactly -100 keeps the current frame, 10
// here, and a step of 1 makes it 11. Close values such as -100.5 and -99.99 are ordinary start
// frames, so the marker has to be compared exactly.
TEST_F(FXEffectTest, PlayFromTakesEveryStartFrameButTheMarker) {
  const struct {
    int life;
    float step, start;
    int result;
    float frame;
  } cases[] = {
      {40, 1.0f, 50.0f, 0, 50.0f},     {60, 1.0f, 50.0f, 1, 51.0f},        {60, 1.0f, -100.0f, 1, 11.0f},
      {60, 1.0f, -100.5f, 1, -99.5f},  {60, 0.0f, -100.0f, 1, 10.0f},      {60, 1.0f, -99.99f, 1, -98.99f},
  };
  for (const auto& c : cases) {
    KsFXExt fx(scene);
    fx.SetLife(c.life);
    fx.SetFrame(10.0f);
    EXPECT_EQ(fx.PlayFrom(c.step, c.start), c.result) << "start " << c.start;
    EXPECT_FLOAT_EQ(fx.GetFrame(), c.frame) << "start " << c.start;
  }
}

// The object has its own frame, apart from the effect's. Setting it to 5 and playing a step of 0
// is enough to apply the key that shows it, while its remaining life, its frame and the effect's
// frame all stay as they were.
TEST_F(FXEffectTest, AStepOfZeroAppliesTheKeysWithoutAdvancingAnything) {
  KsFXExt fx(scene);
  KsFXBillboard* bb = Billboard(&fx);
  float hide[1] = {0}, show[1] = {1};
  bb->KsFXObject::AddKey(KS_FX_VISIBILITY, 0, hide, 1);
  bb->KsFXObject::AddKey(KS_FX_VISIBILITY, 5, show, 1);
  bb->SetLife(4);
  fx.Reset();
  EXPECT_EQ(Engine(bb)->IsVisible(), 0);  // the reset applies the keys of frame 0
  bb->SetFrame(5.0f);
  EXPECT_EQ(fx.PlayFrom(0.0f, KS_FX_KEEP_FRAME), 1);
  EXPECT_EQ(Engine(bb)->IsVisible(), 1);
  EXPECT_EQ(bb->GetRemainingLife(), 4);
  EXPECT_EQ(bb->GetFrame(), 5.0f);
  EXPECT_EQ(fx.GetFrame(), 0.0f);
}

// A life of 1 takes two steps to reach -1, the value of a dead object. From then on its frame
// stands still, which shows that it is no longer played, and a reset restores the life and shows
// it again.
TEST_F(FXEffectTest, DeadObjectsArePassedOverUntilTheNextReset) {
  KsFXExt fx(scene);
  KsFXBillboard* bb = Billboard(&fx);
  bb->SetLife(1);
  fx.Reset();
  fx.PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  fx.PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  EXPECT_EQ(bb->GetRemainingLife(), -1);
  const float frame = bb->GetFrame();
  fx.PlayFrom(1.0f, KS_FX_KEEP_FRAME);
  EXPECT_EQ(bb->GetFrame(), frame);
  fx.Reset();
  EXPECT_EQ(bb->GetRemainingLife(), 1);
  EXPECT_EQ(Engine(bb)->IsVisible(), 1);
}

// Show changes the engine object's visibility but not the billboard's own switch, which still
// reads 1 while the effect is hidden.
TEST_F(FXEffectTest, ShowAndDepthActOnTheEngineObjectsNotOnTheSwitches) {
  KsFXExt fx(scene);
  KsFXBillboard* bb = Billboard(&fx);
  fx.Show(0);
  EXPECT_EQ(Engine(bb)->IsVisible(), 0);
  EXPECT_EQ(bb->GetVisible(), 1);
  fx.Show(1);
  EXPECT_EQ(Engine(bb)->IsVisible(), 1);
  for (int v : {0, 1}) {
    // One call sets both the depth test and depth writing to the same value.
    fx.SetZBuffer(v);
    EXPECT_EQ(Engine(bb)->GetRenderOptions()[KS_RO_Z_TEST], static_cast<DWORD>(v));
    EXPECT_EQ(Engine(bb)->GetRenderOptions()[KS_RO_Z_WRITE], static_cast<DWORD>(v));
  }
}

}  // namespace
}  // namespace wq7::test
