// The floating combat numbers on a headless world with the sample definitions: pools and their
// limits, the digits shown, the 10 ms layout spacing and its queue, the stagger of nearby
// lost-HP numbers, mark heights, the update to the end of a life, scene moves, and frames of a
// rising number compared with reference pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/objects/ks_object.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/stage/floating_num.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_time.h"
#include "tests/game/battle/floating_num_fixture.h"
#include "tests/game/gui/reference_image.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace wq7::test {
namespace {

// Drives CFloatingNum through ShowNumber and Update, then reads its slot pools, its queue of
// waiting requests and rendered frames. SetUp loads the numbers into a holding scene and moves
// them to the scene under test. Two kinds of time are advanced apart: the test clock decides
// whether a number is laid out now or queued, while the step given to Update plays delays and
// lives. Show therefore moves the clock 10 ms after each number, and tests of the spacing or the
// queue call ShowNumber themselves.
class CFloatingNumTest : public FloatingNumWorldTest {
 protected:
  void SetUp() override {
    FloatingNumWorldTest::SetUp();
    m_Holding = FloatingNumTestHandle<KsWorldHandle>(g_WorldID).CreateScene(10);
    m_pNumbers = std::make_unique<CFloatingNum>();
    m_pNumbers->Load(m_Holding);
    m_pNumbers->SetScene(m_Scene);
    // The run's first layout call only starts the spacing clock.
    m_pNumbers->Update(0.0f);
    // With this step the first number of a test comes 10 ms after that start and is laid out at
    // once.
    AdvanceTestClock(10);
  }
  void TearDown() override {
    // The numbers go before the base class stops the engine that holds their scene objects.
    m_pNumbers.reset();
    FloatingNumWorldTest::TearDown();
  }
  // Shows a number and moves the clock on, so the next one is laid out at once.
  FloatingNumSlot* Show(int nValue, float x, float y, float z, unsigned nKind, int nMode = 2) {
    const float p[3] = {x, y, z};
    m_pNumbers->ShowNumber(nValue, p, nKind, nMode);
    AdvanceTestClock(10);
    // The last busy slot is the new one while the pool fills in order; with a full pool it is an
    // older number.
    return LastBusy(static_cast<int>(nKind));
  }
  FloatingNumSlot* LastBusy(int nKind) {
    FloatingNumSlot* last = nullptr;
    for (int i = 0; i < CFloatingNum::GetPoolSize(nKind); ++i)
      if (m_pNumbers->GetPool(nKind)[i].bBusy) last = &m_pNumbers->GetPool(nKind)[i];
    return last;
  }
  int Busy(int nKind) {
    int n = 0;
    for (int i = 0; i < CFloatingNum::GetPoolSize(nKind); ++i) n += m_pNumbers->GetPool(nKind)[i].bBusy;
    return n;
  }
  static std::vector<float> Position(const FloatingNumSlot* s) {
    float x = 0, y = 0, z = 0;
    s->pText->GetPosition(&x, &y, &z);
    return {x, y, z};
  }

  KsID m_Holding = 0;
  std::unique_ptr<CFloatingNum> m_pNumbers;
};

// The shown value is the remainder by 100000000: 123456789 shows 23456789, while nValue keeps the
// whole number. Zero still shows one digit.
TEST_F(CFloatingNumTest, NumbersShowTheirLowEightDigits) {
  struct Case {
    int value, shown, digits;
  } cases[] = {{120000005, 20000005, 8}, {123456789, 23456789, 8}, {0, 0, 1}, {7, 7, 1}, {1234, 1234, 4}};
  for (const Case& c : cases) {
    FloatingNumSlot* s = Show(c.value, 0, 0, 0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nValue, c.value);
    EXPECT_EQ(s->pText->GetValue(), c.shown) << c.value;
    EXPECT_EQ(s->pText->GetDigitCount(), c.digits) << c.value;
  }
  FloatingNumSlot* negative = Show(-25, 0, 0, 0, 1);
  ASSERT_NE(negative, nullptr);
  EXPECT_EQ(negative->pText->GetDigitCount(), 0) << "a negative value composes no digit";
  EXPECT_EQ(FloatingNumTestHandle<KsObjectHandle>(negative->pText->GetObjectID()).GetGeometryCount(), 2);
}

TEST_F(CFloatingNumTest, AFullPoolDropsTheNewDisplay) {
  struct Case {
    unsigned kind;
    int size;
  } cases[] = {{3, 32}, {1, 32}, {2, 128}};
  for (const Case& c : cases) {
    for (int i = 0; i < c.size; ++i) Show(10 + i, 300.0f * i, 0, 0, c.kind);
    EXPECT_EQ(Busy(static_cast<int>(c.kind)), c.size);
    // Show leaves 10 ms between numbers, so nothing should be waiting; an unchanged count after
    // the extra number tells that it was dropped, not delayed.
    const int pending = m_pNumbers->CountPendingRequests();
    Show(99, 0, 0, 0, c.kind);
    EXPECT_EQ(Busy(static_cast<int>(c.kind)), c.size) << c.kind;
    EXPECT_EQ(m_pNumbers->CountPendingRequests(), pending);
  }
  const int before = Busy(0) + Busy(1) + Busy(2) + Busy(3) + Busy(4);
  Show(5, 0, 0, 0, 5);
  EXPECT_EQ(Busy(0) + Busy(1) + Busy(2) + Busy(3) + Busy(4), before) << "kind 5 does nothing";
}

// Counting from the first number at 0 ms, the second is asked for at 5 and queued, the update at
// 14 comes only 9 ms after that request and lays out nothing, and the one at 24 does. Were the
// spacing still measured from 0, the update at 14 would already release it.
TEST_F(CFloatingNumTest, ASecondNumberWithin10MsWaitsForAnUpdateAtLeast10MsLater) {
  const float p[3] = {0, 0, 0}, q[3] = {400, 0, 0};
  m_pNumbers->ShowNumber(12, p, 0, 2);
  AdvanceTestClock(5);
  m_pNumbers->ShowNumber(34, q, 0, 2);
  FloatingNumSlot* second = &m_pNumbers->GetPool(0)[1];
  EXPECT_EQ(m_pNumbers->GetPool(0)[0].pText->GetValue(), 12);
  EXPECT_EQ(second->bBusy, 1) << "queued";
  EXPECT_EQ(second->pText->GetDigitCount(), 0);
  EXPECT_EQ(m_pNumbers->CountPendingRequests(), 1);
  AdvanceTestClock(9);  // the queued request restarted the spacing
  m_pNumbers->Update(0.0f);
  EXPECT_EQ(m_pNumbers->CountPendingRequests(), 1);
  AdvanceTestClock(10);
  m_pNumbers->Update(0.0f);
  EXPECT_EQ(m_pNumbers->CountPendingRequests(), 0);
  EXPECT_EQ(second->pText->GetValue(), 34);
  // Two digits put the object one 18-unit digit step to the left, so 400 becomes 382.
  EXPECT_EQ(Position(second)[0], 400 - 18.0f) << "laid out at the point it was asked for";
}

TEST_F(CFloatingNumTest, AFullQueueRefusesTheNewNumberAndKeepsTheWaitingOnes) {
  const float p[3] = {0, 0, 0};
  for (int i = 0; i < 128; ++i) m_pNumbers->ShowNumber(1000 + i, p, 0, 2);  // all within one ms
  EXPECT_EQ(m_pNumbers->CountPendingRequests(), 127);
  for (int i = 0; i < 32; ++i) m_pNumbers->ShowNumber(2000 + i, p, 1, 2);
  for (int i = 0; i < 32; ++i) m_pNumbers->ShowNumber(3000 + i, p, 3, 2);
  // Kinds 1 and 3 share the queue with kind 0, whose first number was laid out at once: 127 + 32 +
  // 32 = 191 requests.
  EXPECT_EQ(m_pNumbers->CountPendingRequests(), 127 + 32 + 32);
  // 9 more fit (entries up to 199), the next ones are refused and leave their slots free.
  for (int i = 0; i < 12; ++i) m_pNumbers->ShowNumber(4000 + i, p, 2, 2);  // marks are never queued
  EXPECT_EQ(Busy(2), 12);
  // Releases the numbers while requests still wait, then clears the layout state, which belongs to
  // the class and not to this object.
  m_pNumbers->Release();
  CFloatingNum::ResetLayoutState();
}

// A new number takes the longest delay of the nearby kind 0 numbers plus 5: 2 and 6 give 11, then
// 11 gives 16. Show never calls Update, so no delay runs down in between.
TEST_F(CFloatingNumTest, ANumberNearBusyLostHpNumbersWaitsLongerThanTheLongestOfThem) {
  FloatingNumSlot* a = Show(7, 0, 0, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->fDelay, 5.0f) << "none near";
  // Set by hand so that the first slot does not hold the longest delay: going by the first would
  // give c 7 instead of 11.
  a->fDelay = 2;
  FloatingNumSlot* b = Show(7, 1, 0, 0, 0);
  b->fDelay = 6;
  FloatingNumSlot* c = Show(3, 0, 2, 0, 0);
  EXPECT_EQ(c->fDelay, 11.0f);
  FloatingNumSlot* healed = Show(3, 0, 0, 0, 1);
  EXPECT_EQ(healed->fDelay, 16.0f) << "any number looks at the lost-HP pool, c (11) included";
  FloatingNumSlot* far = Show(3, 0, 0, 500, 0);
  EXPECT_EQ(far->fDelay, 5.0f);
}

TEST_F(CFloatingNumTest, MarksStandAboveTheirPointAndNumbersTwentyAbove) {
  // The marks' objects also carry their definition's start position (the sample's z 100 lifts
  // the template element, which lies 100 below its object).
  FloatingNumSlot* bounce = Show(0, 10, 20, 30, 4);
  ASSERT_NE(bounce, nullptr);
  // Height 30 plus 100 for this kind gives 130, and the definition's start position adds the other
  // 100.
  EXPECT_EQ(Position(bounce), (std::vector<float>{10, 20, 130 + 100}));
  EXPECT_EQ(bounce->fPosition[2], 130.0f);
  FloatingNumSlot* miss = Show(0, 10, 20, 30, 2);
  EXPECT_EQ(Position(miss), (std::vector<float>{10, 20, 50 + 100}));
  FloatingNumSlot* number = Show(5, 10, 20, 30, 0);
  EXPECT_EQ(Position(number), (std::vector<float>{19, 20, 50})) << "one digit sits 9 to the right";
  EXPECT_EQ(FloatingNumTestHandle<KsObjectHandle>(number->pText->GetObjectID()).GetScene(), m_Scene);
}

TEST_F(CFloatingNumTest, UpdatesPlayEachDisplayAfterItsDelayUntilItsLifeEnds) {
  FloatingNumSlot* mark = Show(0, 0, 0, 0, 2);
  FloatingNumSlot* number = Show(42, 300, 0, 0, 0);
  const int markLife = mark->pText->GetLife(), numberLife = number->pText->GetLife();
  ASSERT_GT(numberLife, 0);
  int steps = 0;
  // The cap keeps a number that never finishes from hanging the test.
  while (number->bBusy && steps < 200) {
    // Five steps of 1.05 cover 5.25, just past the delay of 5, while four reach only 4.2.
    m_pNumbers->Update(1.05f);
    ++steps;
    if (steps == markLife + 1) EXPECT_EQ(mark->bBusy, 0) << "a mark plays at once";
  }
  // 5 steps of delay (the step that ends it plays too), then life + 1 play steps.
  EXPECT_EQ(steps, 5 + numberLife + 1 - 1);
}

TEST_F(CFloatingNumTest, SceneMovesFreeEverySlot) {
  Show(1, 0, 0, 0, 0);
  Show(0, 0, 0, 0, 4);
  m_pNumbers->ReturnToScene(m_Holding);
  EXPECT_EQ(Busy(0) + Busy(4), 0);
  EXPECT_EQ(m_pNumbers->GetScene(), m_Holding);
  // Slot 31 of kind 3 is the last of its pool and was never shown, so the check covers the move of
  // idle slots too.
  EXPECT_EQ(FloatingNumTestHandle<KsObjectHandle>(m_pNumbers->GetPool(3)[31].pText->GetObjectID()).GetScene(), m_Holding);
  m_pNumbers->SetScene(m_Scene);
  EXPECT_EQ(KsGetObject(m_pNumbers->GetPool(3)[31].pText->GetObjectID())->GetRenderGroup(), 8);
}

// ---- Frames

constexpr char kFloatingNumReferenceDir[] = WQ7_BATTLE_REFERENCE_DIR;

class CFloatingNumFrameTest : public CFloatingNumTest {
 protected:
  std::vector<DWORD> Frame(const char* name) {
    const KsSceneHandle scene = FloatingNumTestHandle<KsSceneHandle>(m_Scene);
    // Camera and viewport are made at the first frame and reused, so the frames of one test share
    // one view and can be compared.
    if (!m_Camera) {
      m_Camera = scene.CreateCamera(0);
      const KsObjectHandle camera = FloatingNumTestHandle<KsObjectHandle>(m_Camera);
      camera.SetPosition(0, -400, 20);  // looking level at the height z = 20
      float face[3] = {0, 1, 0}, up[3] = {0, 0, 1};
      camera.SetDirection(face, up);
      m_Viewport = FloatingNumTestHandle<KsWorldHandle>(g_WorldID).CreateViewport(0, 0, kWidth, kHeight, 0);
    }
    FloatingNumTestHandle<KsViewportHandle>(m_Viewport).Render(m_Camera, 1, 1);
    IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
    // When the variable names a folder, the back buffer is also saved there as a PNG; the checks
    // use the pixels read below.
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/" + name).c_str(), D3DXIFF_PNG, KSGetWorldBackBuffer(g_WorldID),
                             nullptr, nullptr);
    return ReadPixels(device);
  }
  // Lit pixels and the rows they span.
  static int Lit(const std::vector<DWORD>& px, int* top = nullptr, int* bottom = nullptr) {
    // With nothing lit, top stays at 240 and bottom at -1, so they mean a row only when the count
    // is above 0.
    int n = 0, t = kHeight, b = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const DWORD c = px[static_cast<size_t>(y) * kWidth + x];
        // Red, green and blue together must pass 60, so near-black pixels do not count. The commas
        // keep all three updates under the if.
        if (Red(c) + Green(c) + Blue(c) > 60) ++n, t = std::min(t, y), b = std::max(b, y);
      }
    if (top) *top = t;
    if (bottom) *bottom = b;
    return n;
  }
  KsID m_Camera = 0, m_Viewport = 0;
};

TEST_F(CFloatingNumFrameTest, ALostHpNumberRisesAndFadesAway) {
  // Random draws have to repeat from run to run for the frames to match the stored pictures.
  ResetRandomSeed();
  // Four digits 18 apart end with their object 54 to the left: x 81 centres them.
  const float p[3] = {81, 0, 0};
  m_pNumbers->ShowNumber(1234, p, 0, 2);
  FloatingNumSlot* s = &m_pNumbers->GetPool(0)[0];
  ASSERT_EQ(s->pText->GetValue(), 1234);
  for (int i = 0; i < 5; ++i) m_pNumbers->Update(1.05f);  // the stagger delay
  m_pNumbers->Update(1.05f);
  const std::vector<DWORD> start = Frame("floating_num_step0.png");
  for (int i = 0; i < 10; ++i) m_pNumbers->Update(1.05f);
  const std::vector<DWORD> risen = Frame("floating_num_step10.png");
  while (s->bBusy) m_pNumbers->Update(1.05f);
  const std::vector<DWORD> gone = Frame("floating_num_end.png");
  int top0 = 0, top10 = 0;
  EXPECT_GT(Lit(start, &top0), 0);
  EXPECT_GT(Lit(risen, &top10), 0);
  // Rows count down from the top of the screen, so rising means a smaller row.
  EXPECT_LT(top10, top0) << "the number rises";
  EXPECT_EQ(Lit(gone), 0);
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  const std::string dir = kFloatingNumReferenceDir;
  ExpectMatchesReference(device, start, (dir + "/floating_num_step0.png").c_str(), m_Dir.path(), kWidth, kHeight);
  ExpectMatchesReference(device, risen, (dir + "/floating_num_step10.png").c_str(), m_Dir.path(), kWidth, kHeight);
  ExpectMatchesReference(device, gone, (dir + "/floating_num_end.png").c_str(), m_Dir.path(), kWidth, kHeight);
}

TEST_F(CFloatingNumFrameTest, AMissMarkShowsAboveItsPoint) {
  const float p[3] = {0, 0, 0};
  m_pNumbers->ShowNumber(0, p, 2, 2);
  m_pNumbers->Update(1.05f);  // fades in, risen by 1.5 x 1.05 units (about 3 pixels)
  int top = 0, bottom = 0;
  const std::vector<DWORD> px = Frame("floating_num_miss.png");
  EXPECT_GT(Lit(px, &top, &bottom), 0);
  // The camera looks level at z = 20, the screen's middle row.
  EXPECT_NEAR((top + bottom) / 2.0, kHeight / 2.0 - 3, 1.5) << "centred 20 above the point";
}

}  // namespace
}  // namespace wq7::test
