// Present, lost device and reset on the recording back end, window resize, and headless
// frames that clear, present and read back, also after a loss and a reset.
#include <gtest/gtest.h>

#include "base/device/device_hooks.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_present.h"
#include "engine/render/ks_viewport_record.h"
#include "engine/render/ks_window.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Drives a device through failed presents, losses, resets and resizes and checks which calls
// result. A failed present asks for the cooperative level; full screen then returns and tries
// again on the next present, while a windowed device waits inside the call. Tests script that wait
// with a hook that runs once per step and returns 0 to give up. After a reset the back buffer and
// depth surface are fetched anew and the record's states set again. The last test skips Make and
// reads real pixels instead of the log.
class PresentTest : public RenderTest {
 protected:
  void Make(int fullScreen, int width = 640, int height = 480) {
    Record();
    m_World = MakeWorld(width, height, 16, fullScreen);
    ASSERT_NE(m_World, 0u);
    m_pRecord = RecordOf(m_World);
    m_nDevice = KSGetWorld(m_World)->GetGraphicsSystemID();
    m_Log.Clear();
  }
  void TearDown() override {
    // The hook is not part of the fixture object, so it must be removed here or it would run in
    // later tests.
    SetDeviceWaitHook(nullptr);
    RenderTest::TearDown();
  }

  KsID m_World = 0;
  KSDeviceRecord* m_pRecord = nullptr;
  int m_nDevice = -1;
  // Static because the hook lambdas capture nothing; a test that counts steps sets it to 0 first,
  // as the value carries over between tests.
  static inline int s_nWaitSteps = 0;
  static inline IDirect3DDevice9* s_pReadyAfter = nullptr;
};

TEST_F(PresentTest, FullScreenPollsWhileLostAndResetsWhenResettable) {
  Make(1);
  D3D9SimulateDeviceLost(m_pRecord->pDevice);
  // Each present fails, asks once and returns, so three presents give three polls. The surfaces
  // are kept until a reset is possible.
  for (int i = 0; i < 3; ++i) KSPresent(m_nDevice);
  EXPECT_EQ(CountCalls("Present"), 3);
  EXPECT_EQ(CountCalls("TestCooperativeLevel"), 3);
  EXPECT_EQ(CountCalls("Reset"), 0);
  EXPECT_NE(m_pRecord->pBackBuffer, nullptr);

  D3D9SetDeviceReady(m_pRecord->pDevice);
  KSPresent(m_nDevice);
  EXPECT_EQ(CountCalls("Reset"), 1);
  ASSERT_NE(m_pRecord->pBackBuffer, nullptr);
  EXPECT_EQ(m_pRecord->BackBufferDesc.Width, 640u);
  m_Log.Clear();
  KSPresent(m_nDevice);
  // Once the device is healthy a present is a single call, with no further polling.
  EXPECT_EQ(Calls(), std::vector<std::string>{"Present(null, null)"});
}

TEST_F(PresentTest, WindowedFailureWithAHealthyCooperativeLevelResetsNothing) {
  Make(0);
  // Only the present fails; the device itself is not lost, so the answer to the level test rules
  // out a reset.
  D3D9FailNextPresent(m_pRecord->pDevice);
  KSPresent(m_nDevice);
  EXPECT_EQ(CountCalls("TestCooperativeLevel"), 1);
  EXPECT_EQ(CountCalls("Reset"), 0);
  EXPECT_NE(m_pRecord->pBackBuffer, nullptr);
}

TEST_F(PresentTest, WindowedLossWaitsServingMessagesThenResets) {
  Make(0);
  s_nWaitSteps = 0;
  s_pReadyAfter = m_pRecord->pDevice;
  SetDeviceWaitHook([] {
    // The device becomes resettable in the third step, which must end the wait at exactly three.
    if (++s_nWaitSteps == 3) D3D9SetDeviceReady(s_pReadyAfter);
    return 1;
  });
  D3D9SimulateDeviceLost(m_pRecord->pDevice);
  KSPresent(m_nDevice);
  EXPECT_EQ(s_nWaitSteps, 3);
  EXPECT_EQ(CountCalls("Reset"), 1);
  EXPECT_NE(m_pRecord->pBackBuffer, nullptr);
  // A Direct3D 9 reset loses the render states, so the record must hold the engine's blend and fog
  // values again.
  EXPECT_EQ(m_pRecord->SrcBlend, static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(m_pRecord->FogDensity, 0.01f);
  EXPECT_EQ(m_pRecord->FogStart, 100.0f);
}

TEST_F(PresentTest, WindowedWaitGivesUpOnQuitOrAfterItsTimeAndTheNextPresentTriesAgain) {
  Make(0);
  D3D9SimulateDeviceLost(m_pRecord->pDevice);
  SetDeviceWaitHook([] { return 0; });  // WM_QUIT seen
  KSPresent(m_nDevice);
  EXPECT_EQ(CountCalls("Reset"), 0);
  EXPECT_EQ(m_pRecord->pBackBuffer, nullptr);  // released before the wait

  s_nWaitSteps = 0;
  SetDeviceWaitHook([] {
    ++s_nWaitSteps;
    // Each step moves the test clock on by one second, so the time limit is reached without real
    // waiting.
    AdvanceTestClock(1000);
    return 1;
  });
  KSPresent(m_nDevice);
  EXPECT_EQ(s_nWaitSteps, static_cast<int>(KS_RESET_WAIT_MS / 1000));
  EXPECT_EQ(CountCalls("Reset"), 0);

  D3D9SetDeviceReady(m_pRecord->pDevice);
  // The two failed attempts left no back buffer, and this present has to recover from that state.
  KSPresent(m_nDevice);
  EXPECT_EQ(CountCalls("Reset"), 1);
  EXPECT_NE(m_pRecord->pBackBuffer, nullptr);
  EXPECT_NE(m_pRecord->pDefaultDepthStencil, nullptr);
}

TEST_F(PresentTest, TwoResetsInARowReleaseAndFetchTheSurfacesEachTime) {
  Make(0);
  // Counted before the extra surface exists. The reset releases that surface and replaces the
  // others one for one, so the total must come back to this number; a surface left unreleased
  // would raise it.
  const LONG live = D3D9LiveObjectCount();
  KSCreateExtraDepthStencil(m_nDevice, 256, 256);
  KSResetDeviceByIndex(m_nDevice, 1);
  EXPECT_EQ(m_pRecord->pExtraDepthStencil, nullptr);
  KSResetDeviceByIndex(m_nDevice, 1);
  EXPECT_EQ(CountCalls("Reset"), 2);
  EXPECT_EQ(CountCalls("GetBackBuffer"), 2);
  EXPECT_EQ(CountCalls("GetDepthStencilSurface"), 2);
  EXPECT_NE(m_pRecord->pBackBuffer, nullptr);
  EXPECT_EQ(m_pRecord->pCurrentDepthStencil, m_pRecord->pDefaultDepthStencil);
  EXPECT_EQ(D3D9LiveObjectCount(), live);
  // The extra surface comes back at its recorded size on its next use.
  EXPECT_EQ(KSUseExtraDepthStencil(m_nDevice), 1);
  EXPECT_NE(m_pRecord->pExtraDepthStencil, nullptr);
  KSResetDeviceByIndex(7, 1);  // a bad index does nothing
}

TEST_F(PresentTest, ResizeWindowedGrowsTheWindowAndResetsWithTheNewSize) {
  Make(0);
  // The window of a windowed world has the window layer's captioned style.
  SetWindowLongPtrA(m_pRecord->hWnd, GWL_STYLE, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU);
  ASSERT_EQ(KSResizeWindow(m_nDevice, 1024, 768, -1, 0), 1);
  RECT client{};
  // The requested size is that of the client area; the window has to be larger by its caption and
  // borders.
  GetClientRect(m_pRecord->hWnd, &client);
  EXPECT_EQ(client.right - client.left, 1024);
  EXPECT_EQ(client.bottom - client.top, 768);
  // 23 is D3DFMT_R5G6B5. The depth of -1 asks for no change, so the 16-bit format of the world
  // stays.
  EXPECT_EQ(Calls().front(), "Reset(1024, 768, 23)");
  EXPECT_EQ(m_pRecord->BackBufferDesc.Width, 1024u);
  EXPECT_EQ(KSResizeWindow(8, 1024, 768, -1, 0), 0);
}

TEST_F(PresentTest, ResizeFullScreenPicksTheFormatByDepth) {
  Make(1);
  ASSERT_EQ(KSResizeWindow(m_nDevice, 800, 600, 16, 1), 1);
  EXPECT_EQ(m_pRecord->PresentParams.BackBufferFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(KSGetDisplayFormat(), D3DFMT_R5G6B5);
  EXPECT_EQ(m_pRecord->PresentParams.Windowed, FALSE);
  EXPECT_EQ(Calls().front(), "Reset(800, 600, 23)");
}

TEST_F(PresentTest, WorldResizeKeepsFullScreenOnlyForAListedMode) {
  Make(0);
  KsWorld* world = KSGetWorld(m_World);
  // No listed mode is 1000 x 700, so the resize still succeeds but ends up windowed.
  ASSERT_EQ(world->Resize(1000, 700, -1, 1), 1);
  EXPECT_EQ(world->IsFullScreen(), 0);
  EXPECT_EQ(world->GetWidth(), 1000);
  ASSERT_EQ(world->Resize(800, 600, -1, 1), 1);
  EXPECT_EQ(world->IsFullScreen(), 1);
  EXPECT_EQ(world->Query(6), 1);
  m_Log.Clear();
  ASSERT_EQ(world->RestoreDevice(), 1);
  // Restoring uses the size of the last resize, not the 640 x 480 the world was made with.
  EXPECT_EQ(Calls().front(), "Reset(800, 600, 23)");
}

TEST_F(PresentTest, CopyEvenCharacters) {
  char out[8];
  // Characters 0, 2 and 4 are copied, and the result points at the terminator written after them.
  EXPECT_EQ(KSCopyEvenCharacters(out, "AxByC"), out + 3);
  EXPECT_STREQ(out, "ABC");
  EXPECT_EQ(KSCopyEvenCharacters(out, ""), out);
  EXPECT_STREQ(out, "");
  // With an even length the last character is a skipped one, so the copy has to notice the
  // terminator right behind it instead of stepping over it.
  KSCopyEvenCharacters(out, "AxBy");
  EXPECT_STREQ(out, "AB");
}

// Headless GL: the game window's client area, a cleared and presented frame read back, and
// the same after a simulated loss and reset.
TEST_F(PresentTest, HeadlessFrameClearsPresentsAndSurvivesALoss) {
  KSRegisterWindowClass(reinterpret_cast<HINSTANCE>(1), nullptr, nullptr, 1);
  const KsID world = KSCreateGameWindow("WQ7", 0, 0, 800, 600, 16, 0);
  ASSERT_NE(world, 0u);
  RECT client{};
  GetClientRect(KSGetWorldWindow(world), &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  KSDeviceRecord* r = RecordOf(world);
  const int device = KSGetWorld(world)->GetGraphicsSystemID();

  r->pDevice->BeginScene();
  KSClearViewportRecord(&r->DefaultViewport, 1, 1, 1, 0xFF2040C0);
  r->pDevice->EndScene();
  KSGetWorld(world)->Present();
  std::vector<DWORD> px = ReadBackBuffer(r, "render_frame_before_loss.png");
  ASSERT_EQ(px.size(), 800u * 600u);
  // 16-bit back buffer: each channel within one 5- or 6-bit step.
  auto near = [](DWORD c, int red, int green, int blue) {
    return std::abs(static_cast<int>((c >> 16) & 255) - red) <= 8 &&
           std::abs(static_cast<int>((c >> 8) & 255) - green) <= 8 && std::abs(static_cast<int>(c & 255) - blue) <= 8;
  };
  EXPECT_TRUE(near(px[0], 0x20, 0x40, 0xC0));
  // The first and the last pixel together show that the clear covered the whole 800 x 600 buffer.
  EXPECT_TRUE(near(px[599 * 800 + 799], 0x20, 0x40, 0xC0));

  D3D9SimulateDeviceLost(r->pDevice);
  SetDeviceWaitHook([] { return 1; });
  // Set before the hook below is installed, because the hook reads it on its first step.
  s_pReadyAfter = r->pDevice;
  SetDeviceWaitHook([] {
    D3D9SetDeviceReady(s_pReadyAfter);
    return 1;
  });
  KSPresent(device);  // fails, waits, resets
  ASSERT_NE(r->pBackBuffer, nullptr);
  r->pDevice->BeginScene();
  // A different colour from the first frame, so that old contents cannot pass for the new frame.
  KSClearViewportRecord(&r->DefaultViewport, 1, 1, 1, 0xFFE08020);
  r->pDevice->EndScene();
  KSPresent(device);
  px = ReadBackBuffer(r, "render_frame_after_reset.png");
  ASSERT_EQ(px.size(), 800u * 600u);
  EXPECT_TRUE(near(px[300 * 800 + 400], 0xE0, 0x80, 0x20));
}

}  // namespace
}  // namespace wq7::test
