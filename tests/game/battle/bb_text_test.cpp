// Billboard players and texts on a headless world: key tracks and their active keys, life and
// the alive switch, clamps, resets by mode, digits composed and placed, marks, and the
// shared definition table released by every destroyed billboard.
#include <gtest/gtest.h>

#include "base/core/error_log.h"

#include <memory>
#include <vector>

#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "game/battle/stage/bb_text.h"
#include "game/battle/stage/floating_num.h"
#include "tests/game/battle/floating_num_fixture.h"

namespace wq7::test {
namespace {

// Each test builds a BBBaseClass on the stack, gives it keys with AddKey (kind, frame, values,
// value count) and steps it with Play (object id, step, motion switch). The object is named again
// on each Play, so the effects are read back from the engine object through handles, while time,
// life, the alive switch and velocity are read from the player.
class BBBaseClassTest : public FloatingNumWorldTest {
 protected:
  // An object with one plain billboard element of 10 x 10 at opacity 0.
  KsID MakeObject() {
    const KsID id = FloatingNumTestHandle<KsSceneHandle>(m_Scene).CreateObject(0);
    const KsObjectHandle o = FloatingNumTestHandle<KsObjectHandle>(id);
    o.AddBillboard(0, 0, 0, 10, 10, nullptr, 0, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 1, 0);
    o.SetOpacity(0.0f);
    return id;
  }
  static float Width(KsID id) {
    float w = 0, h = 0;
    KsBillboardHandle(id, 0).GetSize(&w, &h);
    return w;
  }
};

// Kind 11 adds its values to the element's size on each step. From width 10, times 1 to 4 change
// nothing, times 5 to 14 add 1 each and reach 20, and times 15 to 20 add 2 each and reach 32.
TEST_F(BBBaseClassTest, AKeyActsFromItsFrameUntilTheNextKeysFrame) {
  BBBaseClass b;
  const float grow5[2] = {1, 0}, grow15[2] = {2, 0};
  // The later key goes in first, so the result also depends on AddKey sorting by frame rather than
  // keeping the order of the calls.
  ASSERT_EQ(b.AddKey(11, 15, grow15, 2), 1);
  ASSERT_EQ(b.AddKey(11, 5, grow5, 2), 1);
  const KsID id = MakeObject();
  float want = 10;
  for (int t = 1; t <= 20; ++t) {
    ASSERT_EQ(b.Play(id, 1.0f, 1), 1);
    // The fifth Play already uses the key of frame 5: with a step of 1 the time has reached 5 when
    // that call picks its active key.
    want += t >= 15 ? 2.0f : t >= 5 ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(Width(id), want) << "time " << t;
  }
}

TEST_F(BBBaseClassTest, KeysStayOrderedOneForEachFrameAndOnlyKindsOneToFifteenHaveTracks) {
  BBBaseClass b;
  const float v[4] = {1, 2, 3, 4};
  // Six calls but five different frames: the second 3 finds a key there and overwrites it instead
  // of adding one.
  for (int frame : {9, 3, 7, 1, 5, 3})
    EXPECT_EQ(b.AddKey(2, frame, v, 4), 1);
  const float w[1] = {8};
  EXPECT_EQ(b.AddKey(2, 7, w, 1), 1);
  const BBTrack* t = b.GetTrack(2);
  ASSERT_EQ(t->nCount, 5) << "frame 3 and 7 were replaced";
  std::vector<int> frames;
  for (int i = 0; i < t->nCount; ++i) frames.push_back(t->ppKeys[i]->nFrame);
  EXPECT_EQ(frames, (std::vector<int>{1, 3, 5, 7, 9}));
  // Index 3 is frame 7. It was first written as 1, 2, 3, 4 and then given the single value 8, so
  // it now starts 8, 2.
  EXPECT_EQ(t->ppKeys[3]->fValue[0], 8.0f);
  EXPECT_EQ(t->ppKeys[3]->fValue[1], 2.0f) << "a replacement writes only the values it is given";
  EXPECT_EQ(t->nCapacity, 8);
  // 0 and 16 lie just outside the valid kinds. AddKey reports the refusal by returning 0, and
  // GetTrack answers such a kind with null, so its result needs a check before use.
  EXPECT_EQ(b.AddKey(0, 1, v, 1), 0);
  EXPECT_EQ(b.AddKey(16, 1, v, 1), 0);
  EXPECT_EQ(b.GetTrack(0), nullptr);
}

// The step is cut to a whole number before it is subtracted, and the life ends once it falls below
// 0. Life 3 with step 1.05 goes 2, 1, 0 and ends on the fourth play; with step 2.0 it goes 1, -1
// and ends on the second. A step of 0.5 subtracts 0, so that life never runs out.
TEST_F(BBBaseClassTest, LifeCountsDownByTheTruncatedStep) {
  struct Case {
    int life;
    float step;
    int endsIn;  // 0: never within 100 steps
  } cases[] = {{3, 1.05f, 4}, {5, 1.05f, 6}, {0, 1.05f, 1}, {3, 0.5f, 0}, {kBBLifeEndless, 1.05f, 0}, {3, 2.0f, 2}};
  for (const Case& c : cases) {
    BBBaseClass b;
    const KsID id = MakeObject();
    b.SetLife(c.life);
    b.SetRemainingLife(c.life);
    int ended = 0;
    // The loop stops at the first Play that returns 0. If all 100 steps pass, ended keeps its 0,
    // which is how the table writes a life that does not end.
    for (int n = 1; n <= 100 && !ended; ++n)
      if (!b.Play(id, c.step, 1)) ended = n;
    EXPECT_EQ(ended, c.endsIn) << "life " << c.life << " step " << c.step;
    if (c.endsIn) {
      EXPECT_EQ(b.GetRemainingLife(), kBBLifeEnded);
      EXPECT_EQ(KsGetObject(id)->GetGeometry(0)->Shown, 0) << "an ended life hides element 0";
    }
  }
}

// The key sits at frame 3, so two plays of step 1 succeed and the third reaches it and returns 0.
// Reset must set the alive switch again and also take the time back to 0, or the next step would
// still be past the key.
TEST_F(BBBaseClassTest, AnAliveKeyOfZeroEndsThePlayAndAResetRevivesIt) {
  BBBaseClass b;
  const float off[1] = {0};
  b.AddKey(10, 3, off, 1);
  const KsID id = MakeObject();
  EXPECT_EQ(b.Play(id, 1.0f, 1), 1);
  EXPECT_EQ(b.Play(id, 1.0f, 1), 1);
  EXPECT_EQ(b.Play(id, 1.0f, 1), 0);
  EXPECT_EQ(b.GetAlive(), 0);
  b.Reset(id, 0);
  EXPECT_EQ(b.GetAlive(), 1);
  EXPECT_EQ(b.GetTime(), 0.0f);
  EXPECT_EQ(b.Play(0, 1.0f, 1), 0) << "no object, no play";
}

// Both keys stand at frame 0 and act from the first step. Opacity goes 0.9 + 0.5 and is cut to
// 0.7. The colour starts at 0.5 in each channel: after two steps red has passed 1 and is cut,
// green is held at 0, and blue is 0.5 + 0.1 + 0.1 = 0.7.
TEST_F(BBBaseClassTest, OpacityStaysWithinSevenTenthsAndColourWithinOne) {
  BBBaseClass b;
  const float up[1] = {0.5f}, bright[3] = {0.4f, -0.8f, 0.1f};
  b.AddKey(8, 0, up, 1);
  b.AddKey(7, 0, bright, 3);
  const KsID id = MakeObject();
  const KsObjectHandle o = FloatingNumTestHandle<KsObjectHandle>(id);
  o.SetOpacity(0.9f);
  // The motion switch is 0 here, and the opacity and colour keys act all the same.
  b.Play(id, 1.0f, 0);
  EXPECT_FLOAT_EQ(o.GetOpacity(), 0.7f);
  b.Play(id, 1.0f, 0);
  float r = 0, g = 0, bl = 0;
  KsBillboardHandle(id, 0).GetColor(&r, &g, &bl);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(g, 0.0f);
  EXPECT_FLOAT_EQ(bl, 0.7f);
}

TEST_F(BBBaseClassTest, VelocityMovesOnlyInMotionStepsAndScalesWithTheStep) {
  BBBaseClass b;
  const float accelerate[3] = {0, 0, 1};
  b.AddKey(15, 0, accelerate, 3);
  const KsID id = MakeObject();
  // The acceleration key is active from frame 0, but a step without motion leaves both the
  // velocity and the position alone.
  b.Play(id, 2.0f, 0);
  float x = 0, y = 0, z = 0;
  FloatingNumTestHandle<KsObjectHandle>(id).GetPosition(&x, &y, &z);
  EXPECT_EQ(z, 0.0f);
  EXPECT_EQ(b.GetVelocity()[2], 0.0f);
  b.Play(id, 2.0f, 1);  // moves by the old velocity (0), then accelerates by 2
  b.Play(id, 2.0f, 1);  // moves by 2 x 2
  FloatingNumTestHandle<KsObjectHandle>(id).GetPosition(&x, &y, &z);
  EXPECT_FLOAT_EQ(z, 4.0f);
  EXPECT_FLOAT_EQ(b.GetVelocity()[2], 4.0f);
}

// Billboard texts of the sample definitions, with the templates of a loaded CFloatingNum.
class BBTextClassTest : public FloatingNumWorldTest {
 protected:
  void SetUp() override {
    FloatingNumWorldTest::SetUp();
    m_pNumbers = std::make_unique<CFloatingNum>();
    m_pNumbers->Load(m_Scene);
    m_pNumbers->SetScene(m_Scene);
  }
  // The numbers are destroyed by hand before the base tears down. Left to the member's own
  // destructor, they would outlive the base fixture's TearDown.
  void TearDown() override {
    m_pNumbers.reset();
    FloatingNumWorldTest::TearDown();
  }
  // The result is indexed with the KS_RO_ constants.
  static const DWORD* Options(KsID id) { return KsGetObject(id)->GetRenderOptions(); }
  // Packs the three coordinates into a vector so that one EXPECT_EQ compares them all and prints
  // them on a mismatch.
  static std::vector<float> Position(const BBTextClass& t) {
    float x = 0, y = 0, z = 0;
    t.GetPosition(&x, &y, &z);
    return {x, y, z};
  }
  std::unique_ptr<CFloatingNum> m_pNumbers;
};

TEST_F(BBTextClassTest, DigitsPlacedFromTheUnitsUpComposeTheNumberWithAlphaBlending) {
  LoadBillboardDefinitions();
  BBTextClass t(m_Scene, 0);
  ASSERT_EQ(t.Load(), 1);
  // Reset takes every element out of the object in use, so it has to come before UseObject and the
  // digits; called later it would wipe the number.
  t.Reset(2);
  t.UseObject(m_pNumbers->GetNumberTemplate(3), m_Scene);
  const KsID* digits = m_pNumbers->GetDigitTemplates(0);
  // The role gives the place of a digit, and the calls run from the units up: 4, then 0 for the
  // tens, then 7 for the hundreds, which makes 704.
  t.AddDigit(4, kBBDigitUnits, digits, 0);
  t.AddDigit(0, kBBDigitMiddle, digits, 0);
  t.AddDigit(7, kBBDigitTop, digits, 0);
  EXPECT_EQ(t.GetValue(), 704);
  EXPECT_EQ(t.GetDigitCount(), 3);
  EXPECT_EQ(Position(t), (std::vector<float>{-36, 0, 0}));
  const DWORD* o = Options(t.GetObjectID());
  EXPECT_EQ(o[KS_RO_SOURCE_BLEND], 5u);
  EXPECT_EQ(o[KS_RO_DESTINATION_BLEND], 6u);
  EXPECT_EQ(o[KS_RO_Z_TEST], 0u);
  EXPECT_EQ(KsGetObject(t.GetObjectID())->GetRenderGroup(), 8);
  // Element e holds a copy of digit e's material: its own index, the template's image.
  const int wantDigit[3] = {4, 0, 7};
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    const int m = KsGeometryHandle(t.GetObjectID(), e).GetMaterial();
    const int source = KsGeometryHandle(digits[wantDigit[e]], 0).GetMaterial();
    // The material index must differ while the texture is the same: the text owns a copy of the
    // material but shares the image with the digit template.
    EXPECT_NE(m, source);
    ASSERT_NE(KSGetMaterial(m), nullptr);
    EXPECT_EQ(KSGetMaterial(m)->GetTexture(0, 0), KSGetMaterial(source)->GetTexture(0, 0));
    float w = 0, h = 0;
    KsBillboardHandle(t.GetObjectID(), e).GetSize(&w, &h);
    EXPECT_EQ(w, t.GetDefinition().fSize[0]);
    EXPECT_EQ(h, t.GetDefinition().fSize[1]);
  }
  t.AddDigit(-1, kBBDigitMiddle, digits, 0);
  t.AddDigit(10, kBBDigitMiddle, digits, 0);
  EXPECT_EQ(t.GetDigitCount(), 3) << "digits outside 0..9 do nothing";
}

TEST_F(BBTextClassTest, OneDigitEndsBesideTheDefinitionPointWithTheDefinitionsBlending) {
  LoadBillboardDefinitions();
  // The table is edited after LoadBillboardDefinitions, which would overwrite the edits, and
  // before the text loads from it. Sample definition 0 blends by ALPHA, so the change to ADD shows
  // that a single digit takes its mode from the definition: 3 and 2 instead of 5 and 6.
  g_BillboardDefinitions[0].nBlendMode = kBillboardBlendAdd;
  g_BillboardDefinitions[0].fPosition[0] = 5;
  g_BillboardDefinitions[0].fPosition[2] = 2;
  BBTextClass t(m_Scene, 0);
  ASSERT_EQ(t.Load(), 1);
  t.Reset(2);
  t.UseObject(m_pNumbers->GetNumberTemplate(1), m_Scene);
  t.AddDigit(6, kBBDigitSingleRole, m_pNumbers->GetDigitTemplates(0), 1);
  EXPECT_EQ(t.GetValue(), 6);
  EXPECT_EQ(Position(t), (std::vector<float>{5 + 9, 0, 2}));
  const DWORD* o = Options(t.GetObjectID());
  EXPECT_EQ(o[KS_RO_SOURCE_BLEND], 3u) << "ADD";
  EXPECT_EQ(o[KS_RO_DESTINATION_BLEND], 2u);
  EXPECT_EQ(o[KS_RO_Z_TEST], 0u);
}

TEST_F(BBTextClassTest, ResetDrawsTheDriftByModeAndEmptiesTheObject) {
  LoadBillboardDefinitions();
  // The range 3 to 4 lies outside the ranges of modes 0 and 1, so the velocity alone tells which
  // source a mode drew from. Modes 2 and 7 both use the definition.
  g_BillboardDefinitions[0].fVelocityFirst[0] = 3;
  g_BillboardDefinitions[0].fVelocitySecond[0] = 4;
  BBTextClass t(m_Scene, 0);
  ASSERT_EQ(t.Load(), 1);
  struct Case {
    int mode;
    float lo, hi;
  } cases[] = {{0, -1.2f, -0.8f}, {1, 0.8f, 1.2f}, {2, 3, 4}, {7, 3, 4}};
  // The velocity is random, so each mode is drawn ten times and checked against its bounds, not
  // against a value.
  for (const Case& c : cases)
    for (int n = 0; n < 10; ++n) {
      t.UseObject(m_pNumbers->GetNumberTemplate(2), m_Scene);
      t.Reset(c.mode);
      EXPECT_GE(t.GetVelocity()[0], c.lo) << c.mode;
      EXPECT_LE(t.GetVelocity()[0], c.hi) << c.mode;
      EXPECT_EQ(FloatingNumTestHandle<KsObjectHandle>(t.GetObjectID()).GetGeometryCount(), 0);
      EXPECT_EQ(t.GetValue(), 0);
    }
  // Forty resets have run by now. A key on a frame that is already taken replaces the old one, so
  // the track does not grow with each reset.
  const BBTrack* opacity = t.GetTrack(8);
  ASSERT_NE(opacity, nullptr);
  EXPECT_EQ(opacity->nCount, 2) << "repeated draws keep the sample's two opacity keys";
}

TEST_F(BBTextClassTest, AMarkIsACloneAtTheDefinitionsPointSizeAndBlending) {
  LoadBillboardDefinitions();
  g_BillboardDefinitions[2].fPosition[1] = 7;
  BBTextClass t(m_Scene, 2);
  ASSERT_EQ(t.Load(), 1);
  // Counted once the text exists with an object of its own. UseMark adds a clone and removes that
  // object, so an unchanged count rules out one left behind.
  const int nObjects = FloatingNumTestHandle<KsSceneHandle>(m_Scene).CountObjects(1, 1, 0);
  t.Reset(2);
  t.UseMark(m_pNumbers->GetMissTemplate());
  EXPECT_EQ(FloatingNumTestHandle<KsSceneHandle>(m_Scene).CountObjects(1, 1, 0), nObjects)
      << "the clone replaces the previous object";
  EXPECT_EQ(Position(t), (std::vector<float>{0, 7, 100})) << "the sample mark stands 100 up";
  float w = 0, h = 0;
  KsBillboardHandle(t.GetObjectID(), 0).GetSize(&w, &h);
  EXPECT_EQ(w, 48.0f);
  EXPECT_EQ(h, 24.0f);
  EXPECT_EQ(Options(t.GetObjectID())[KS_RO_SOURCE_BLEND], 5u);
  EXPECT_FLOAT_EQ(FloatingNumTestHandle<KsObjectHandle>(t.GetObjectID()).GetOpacity(), 0.0f);
}

TEST_F(BBTextClassTest, AGlobalTranslationKeyMovesByItsFixedValuesEveryStep) {
  LoadBillboardDefinitions();
  // Needs at least two keys in sample definition 2. The whole key is cleared first so that no
  // range or type of the sample key stays behind under the new kind.
  BillboardKey& k = g_BillboardDefinitions[2].pKeys[1];
  k = BillboardKey{};
  k.nType = kBillboardKeyGlobalTranslation;
  k.nFrame = 0;
  k.nValueCount = 3;
  k.fFixed[0] = 1, k.fFixed[1] = -2, k.fFixed[2] = 0.5f;
  // With both bounds at 0 the random draw can only give 0, so the rise in z comes from the key
  // alone: two steps of 0.5 make 1.
  g_BillboardDefinitions[2].fVelocityFirst[2] = g_BillboardDefinitions[2].fVelocitySecond[2] = 0;
  BBTextClass t(m_Scene, 2);
  ASSERT_EQ(t.Load(), 1);
  t.Reset(2);
  t.UseMark(m_pNumbers->GetMissTemplate());
  const std::vector<float> start = Position(t);
  t.Play(1.0f);
  t.Play(1.0f);
  const std::vector<float> end = Position(t);
  EXPECT_FLOAT_EQ(end[0] - start[0], 2.0f);
  EXPECT_FLOAT_EQ(end[1] - start[1], -4.0f);
  EXPECT_FLOAT_EQ(end[2] - start[2], 1.0f);
}

TEST_F(BBTextClassTest, KindsOutsideTheTableDoNotLoadAndEveryDestroyedTextClearsTheTable) {
  LoadBillboardDefinitions();
  {
    // The valid kinds are 0 to 4. The inner block makes the destructor run before the checks below
    // it.
    BBTextClass bad(m_Scene, 5);
    EXPECT_EQ(bad.Load(), 0);
  }
  // Even a text that failed to load clears the table, and it clears all kinds, not just its own.
  // Destroying one text therefore takes the definitions away from any other, and the table must be
  // loaded again before the next text is loaded.
  EXPECT_EQ(g_BillboardDefinitions[0].pKeys, nullptr);
  EXPECT_EQ(g_BillboardDefinitions[0].nTextureCount, 0);
  // Turns the fatal exit into an exception, so that the test can catch it instead of ending the
  // process.
  SetExitGameThrows(true);
  EXPECT_THROW(BBTextClass(0, 0), ExitGameException) << "no scene, no object";
}

}  // namespace
}  // namespace wq7::test
