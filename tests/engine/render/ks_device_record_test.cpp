// The device table, the back-end table scheme, viewport records, clearing, the back-buffer
// target reset and the extra depth-stencil surface.
#include <gtest/gtest.h>

#include "engine/render/ks_device.h"
#include "engine/render/ks_viewport_record.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Keeps the world's device record and its index at hand, for tests that go through the index and
// tests that look at the record's fields.
class DeviceRecordTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Record();
    m_World = MakeWorld();
    ASSERT_NE(m_World, 0u);
    m_pRecord = RecordOf(m_World);
    m_nDevice = KSGetWorld(m_World)->GetGraphicsSystemID();
    // Making the world has already sent calls to the device. Clearing them lets the tests count
    // from zero and take the front of the log as their own first call.
    m_Log.Clear();
  }

  KsID m_World = 0;
  KSDeviceRecord* m_pRecord = nullptr;
  int m_nDevice = -1;
};

TEST_F(DeviceRecordTest, DeviceRecordLookups) {
  EXPECT_EQ(KSGetDeviceRecord(m_nDevice), m_pRecord);
  EXPECT_EQ(m_pRecord->pWorld, KSGetWorld(m_World));
  // A negative index, an index of 8 and the unused slot after the world's own all give null, so
  // callers can pass an index without checking it first.
  for (int index : {-1, 8, m_nDevice + 1}) EXPECT_EQ(KSGetDeviceRecord(index), nullptr) << index;
  KSDeleteWorld(m_World);
  EXPECT_EQ(KSGetDeviceRecord(m_nDevice), nullptr);
  KSReleaseDeviceRecord(m_nDevice);  // twice: nothing
}

TEST_F(DeviceRecordTest, TheTwentyFourthViewportRecordGrowsTheTableTo40) {
  KsWorld* world = KSGetWorld(m_World);
  std::vector<int> slots;
  // 23 records fill slots 0 to 22 of 24. The table grows as soon as an append brings the count up
  // to the capacity, so the next record still fits slot 23 but already leaves 24 + 16 = 40 slots
  // behind it.
  for (int i = 0; i < 23; ++i) slots.push_back(KSCreateViewportRecord(world, 0, 0, 10, 10));
  EXPECT_EQ(slots.back(), 22);
  EXPECT_EQ(g_ViewportRecordTable.GetCapacity(), 24);
  EXPECT_EQ(KSGetViewportRecord(23), nullptr);  // between count and capacity
  EXPECT_EQ(KSGetViewportRecord(24), nullptr);  // at the capacity
  EXPECT_EQ(KSCreateViewportRecord(world, 0, 0, 10, 10), 23);
  EXPECT_EQ(g_ViewportRecordTable.GetCapacity(), 40);
  slots.push_back(23);

  // The slot is filled again at once, so `slots` still names every live record and the loop below
  // empties the table. An empty table gives up its storage, and numbering restarts at 0.
  KSReleaseViewportRecord(5);
  EXPECT_EQ(KSCreateViewportRecord(world, 0, 0, 10, 10), 5);  // a freed slot is reused
  EXPECT_EQ(g_ViewportRecordTable.GetCount(), 24);
  for (int slot : slots) KSReleaseViewportRecord(slot);
  EXPECT_EQ(g_ViewportRecordTable.GetCapacity(), 0);
  EXPECT_EQ(KSCreateViewportRecord(world, 0, 0, 10, 10), 0);
  EXPECT_EQ(KSCreateViewportRecord(nullptr, 0, 0, 10, 10), -1);
}

TEST_F(DeviceRecordTest, ViewportRectanglesAndResizing) {
  const int slot = KSCreateViewportRecord(KSGetWorld(m_World), 10, 20, 300, 200);
  KSViewportRecord* v = KSGetViewportRecord(slot);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Right, 310);
  EXPECT_EQ(v->Bottom, 220);
  EXPECT_EQ(v->Viewport.X, 10u);
  EXPECT_EQ(v->Viewport.Height, 200u);
  EXPECT_EQ(v->Viewport.MaxZ, 1.0f);
  // Cleared by hand so that the 1 seen afterwards can only come from the resize. Left stays at 10
  // and Right follows as 10 + 640 = 650.
  v->Changed = 0;
  KSSetViewportSize(slot, 640, 480);
  EXPECT_EQ(v->Left, 10);
  EXPECT_EQ(v->Right, 650);
  EXPECT_EQ(v->Changed, 1);
  KSSetViewportSize(99, 1, 1);  // no record: nothing
}

TEST_F(DeviceRecordTest, ClearingSendsOnlyWhatIsAsked) {
  KSViewportRecord* v = &m_pRecord->DefaultViewport;
  v->ClearColor = 0xFF112233;
  // The first switch asks for the colour target and the second for depth. The third only picks the
  // passed colour over the record's own, so alone it clears nothing. 4279312947 is 0xFF112233 from
  // the record, and 4278255360 is the passed 0xFF00FF00.
  KSClearViewportRecord(v, 0, 0, 1, 0xFFFFFFFF);
  EXPECT_TRUE(m_Log.Calls.empty());
  KSClearViewportRecord(v, 0, 1, 0, 0);
  KSClearViewportRecord(v, 1, 0, 0, 0);
  KSClearViewportRecord(v, 1, 1, 1, 0xFF00FF00);
  const std::vector<std::string> expected = {"Clear(0, 2, 4279312947, 1, 0)", "Clear(0, 1, 4279312947, 1, 0)",
                                             "Clear(0, 3, 4278255360, 1, 0)"};
  EXPECT_EQ(Calls(), expected);
}

TEST_F(DeviceRecordTest, RestoringTheBackBufferTargetWithOneTarget) {
  IDirect3DSurface9* targets[4] = {};
  // The caller's array receives the back buffer in slot 0, and the target and the depth surface
  // are each set once.
  KSRestoreBackBufferTarget(m_pRecord, targets);
  EXPECT_EQ(targets[0], m_pRecord->pBackBuffer);
  EXPECT_EQ(CountCalls("SetRenderTarget"), 1);
  EXPECT_EQ(CountCalls("SetDepthStencilSurface"), 1);
}

TEST_F(DeviceRecordTest, ExtraDepthStencilIsMadeOncePerSizeAndSelected) {
  EXPECT_EQ(KSUseExtraDepthStencil(m_nDevice), 0);  // no size yet
  EXPECT_EQ(m_pRecord->pCurrentDepthStencil, m_pRecord->pDefaultDepthStencil);
  EXPECT_EQ(KSCreateExtraDepthStencil(m_nDevice, 512, 512), 1);
  EXPECT_EQ(KSCreateExtraDepthStencil(m_nDevice, 512, 512), 1);
  EXPECT_EQ(CountCalls("CreateDepthStencilSurface"), 1);
  // The object number at the end differs between runs, so it is taken from the logged call itself.
  // Only the text before it is really compared.
  EXPECT_EQ(Calls().front(), "CreateDepthStencilSurface(512, 512, 75, 0, 0, 1, ->obj#" +
                                 Calls().front().substr(Calls().front().rfind('#') + 1));
  KSCreateExtraDepthStencil(m_nDevice, 256, 128);
  EXPECT_EQ(CountCalls("CreateDepthStencilSurface"), 2);
  EXPECT_EQ(m_pRecord->ExtraDepthWidth, 256);
  EXPECT_EQ(KSUseExtraDepthStencil(m_nDevice), 1);
  EXPECT_EQ(KSUseExtraDepthStencil(m_nDevice), 1);
  // One call for two uses: selecting the surface that is already current sends nothing. Neither
  // the refused use at the start nor the creations selected a surface.
  EXPECT_EQ(CountCalls("SetDepthStencilSurface"), 1);
  EXPECT_EQ(KSUseDefaultDepthStencil(m_nDevice), 1);
  EXPECT_EQ(m_pRecord->pCurrentDepthStencil, m_pRecord->pDefaultDepthStencil);
  // An index without a record answers 0 and changes nothing.
  EXPECT_EQ(KSCreateExtraDepthStencil(7, 1, 1), 0);
  EXPECT_EQ(KSUseDefaultDepthStencil(7), 0);
  // Through the world: 2 selects the own surface, 1 the default one.
  KsWorld* world = KSGetWorld(m_World);
  world->UseDepthStencil(2);
  EXPECT_EQ(m_pRecord->pCurrentDepthStencil, m_pRecord->pExtraDepthStencil);
  world->UseDepthStencil(1);
  EXPECT_EQ(m_pRecord->pCurrentDepthStencil, m_pRecord->pDefaultDepthStencil);
}

}  // namespace
}  // namespace wq7::test
