// The window layer: the entry and its class, game windows and their worlds, the window table,
// the shared device reset in its order, the global font text and the record table.
#include <gtest/gtest.h>

#include "base/device/device_hooks.h"
#include "base/device/wq_graphics.h"
#include "engine/core/ks_base_link.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_window.h"
#include "platform/win32/win_window.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Stands for a module handle; the entry test compares it with what the game main receives.
HINSTANCE kInstance = reinterpret_cast<HINSTANCE>(0x400000);

// Adds no behaviour of its own. Its address matters, as the entry test looks for it in the created
// window.
LRESULT CALLBACK GameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// The window layer keeps its state in globals: the registered class, the game entry and the
// installed hooks. SetUp and TearDown put these back so that one test does not influence the next.
class WindowLayerTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    UnregisterClassA("Kestrel_V1", nullptr);  // the entry registers it
    // No game main by default; the test that runs WinMain installs its own.
    KSSetGameEntry(nullptr, GameProc);
  }
  void TearDown() override {
    // Creating a game window installs the reset hook globally, so it is cleared before the base
    // class takes down what the hook would work on.
    SetResetMainWorldDeviceHook(nullptr);
    SetDrawGlobalFontTextHook(nullptr);
    RenderTest::TearDown();
  }

  // Static because the game main and the device hooks are plain function pointers, made from
  // lambdas that cannot capture the test object. The list outlives a test, so users clear it
  // first.
  static inline std::vector<std::string> s_Events;
  static inline KsID s_GameWorld = 0;
};

TEST_F(WindowLayerTest, EntryRegistersTheClassAndRunsTheGameMain) {
  KSSetGameEntry(
      [](HINSTANCE instance, LPSTR commandLine, int show) {
        s_Events.push_back(std::string(commandLine) + " " + std::to_string(show));
        EXPECT_EQ(instance, kInstance);
        s_GameWorld = KSCreateGameWindow("WQ7", 0, 0, 800, 600, 16, 0);
        // WinMain returns 0 below, so the result of the game main is not passed on to the system.
        return 7;
      },
      GameProc);
  s_Events.clear();
  // A writable array, because the command line parameter is a non-const pointer and a literal
  // cannot be passed.
  char commandLine[] = "MAP=0 /w";
  EXPECT_EQ(WinMain(kInstance, nullptr, commandLine, 1), 0);
  EXPECT_EQ(s_Events, std::vector<std::string>{"MAP=0 /w 1"});
  ASSERT_NE(s_GameWorld, 0u);
  EXPECT_EQ(KSGetMainWorld(), s_GameWorld);
  HWND hWnd = KSGetWorldWindow(s_GameWorld);
  ASSERT_NE(hWnd, nullptr);
  EXPECT_EQ(GetWindowLongPtrA(hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(GameProc));
  // WS_CAPTION consists of two style bits, so the masked value is compared with the whole constant
  // instead of being tested for non-zero.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE)) & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_TRUE(IsWindowVisible(hWnd));
  EXPECT_EQ(GetResetMainWorldDeviceHook(), &KSResetMainWorldDevice);
  // The switches of a game window.
  EXPECT_EQ(KSGetDeviceStencilDepth(), 1);
  EXPECT_EQ(KSGetDeviceTrueColorTextures(), 1);
  EXPECT_EQ(KSGetDefaultMipmapLevels(), 1);
}

TEST_F(WindowLayerTest, WindowedClientAreaIsExactAndFullScreenIsAPopupAtTheOrigin) {
  KSRegisterWindowClass(kInstance, nullptr, nullptr, 1);
  const KsID windowed = KSCreateWorldWindow("w", 30, 40, 800, 600, 16, 0);
  ASSERT_NE(windowed, 0u);
  RECT rc{};
  // The requested size is that of the client area; the frame and title bar come on top, while the
  // position applies to the outer window.
  GetClientRect(KSGetWorldWindow(windowed), &rc);
  EXPECT_EQ(rc.right, 800);
  EXPECT_EQ(rc.bottom, 600);
  GetWindowRect(KSGetWorldWindow(windowed), &rc);
  EXPECT_EQ(rc.left, 30);

  // The position 30, 40 is ignored in full screen, and a popup has no frame, so the outer
  // rectangle is exactly 640 x 480.
  const KsID full = KSCreateWorldWindow("f", 30, 40, 640, 480, 16, 1);
  ASSERT_NE(full, 0u);
  HWND hWnd = KSGetWorldWindow(full);
  GetWindowRect(hWnd, &rc);
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, 0);
  EXPECT_EQ(rc.right, 640);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
}

TEST_F(WindowLayerTest, LookupsByWorldAndDeletion) {
  // Window creation needs the instance that KSRegisterWindowClass stores, so without it the result
  // is the id 0.
  EXPECT_EQ(KSCreateWorldWindow("none", 0, 0, 640, 480, 16, 0), 0u);  // no instance yet
  KSRegisterWindowClass(kInstance, nullptr, nullptr, 1);
  const KsID a = KSCreateWorldWindow("a", 0, 0, 640, 480, 16, 0);
  const KsID b = KSCreateWorldWindow("b", 0, 0, 640, 480, 16, 0);
  const KsID c = KSCreateWorldWindow("c", 0, 0, 640, 480, 16, 0);
  // Worlds and device records are numbered alike: the third world has index 2, and so has the
  // device record compared with it.
  ASSERT_EQ(c, KSMakeID(KSID_WORLD, 2));
  EXPECT_EQ(KSGetWorldDirect3DDevice(c), KSGetDeviceRecord(2)->pDevice);
  EXPECT_EQ(KSGetWorldDirect3D(c), KSGetDeviceRecord(2)->pD3D);
  EXPECT_EQ(KSGetWorldDirect3DDevice(KSMakeID(KSID_WORLD, 5)), nullptr);
  EXPECT_EQ(KSGetWorldWindow(KSMakeID(KSID_WORLD, 5)), nullptr);

  EXPECT_EQ(KSDeleteWorldWindow(b), 1);
  EXPECT_EQ(KSGetWorld(b), nullptr);
  EXPECT_EQ(KSGetWorldWindow(b), nullptr);
  const KsID unknown = KSMakeID(KSID_WORLD, 6);
  // An id without a window gives a result different from the 1 of a real deletion, and the
  // remaining windows stay.
  EXPECT_EQ(KSDeleteWorldWindow(unknown), 8);
  KSDeleteAllWorldWindows();
  EXPECT_EQ(KSGetWorld(a), nullptr);
  EXPECT_EQ(KSGetWorld(c), nullptr);
  EXPECT_EQ(KSGetWorldWindow(a), nullptr);
  EXPECT_EQ(KSIsEngineRunning(), 0);
}

TEST_F(WindowLayerTest, TheSharedResetRunsItsStepsInOrder) {
  KSRegisterWindowClass(kInstance, nullptr, nullptr, 1);
  Record();
  ASSERT_NE(KSCreateGameWindow("WQ7", 0, 0, 640, 480, 16, 0), 0u);
  s_Events.clear();
  // Creating the window makes device calls as well; clearing the log here lets the count of
  // "Reset" cover the shared reset alone.
  m_Log.Clear();
  // The steps are nested: the effect is told of the loss first and of the reset last, with the
  // dialog resources inside. Objects come back in the reverse order of their release.
  KSSetFullScreenEffectDeviceHooks([] { s_Events.push_back("effect lost"); },
                                   [] { s_Events.push_back("effect reset"); });
  KSSetDialogResourceDeviceHooks(
      [] { s_Events.push_back("dialog lost"); },
      [] {
        s_Events.push_back("dialog reset");
        // The flag is still 0 while this hook runs, so it cannot be used here to detect the reset;
        // it is 1 once the whole sequence has returned.
        EXPECT_EQ(g_bDeviceWasReset, 0);
      });
  EXPECT_EQ(g_bDeviceWasReset, 0);
  EXPECT_EQ(GetResetMainWorldDeviceHook()(0), 1);
  EXPECT_EQ(s_Events, (std::vector<std::string>{"effect lost", "dialog lost", "dialog reset", "effect reset"}));
  EXPECT_EQ(CountCalls("Reset"), 1);
  EXPECT_EQ(g_bDeviceWasReset, 1);
  CallDrawGlobalFontText();  // no fonts object: nothing
}

TEST_F(WindowLayerTest, ShutdownDeletesTheMainWorldAndFreesTheRecordTable) {
  KSRegisterWindowClass(kInstance, nullptr, nullptr, 1);
  const KsID world = KSCreateGameWindow("WQ7", 0, 0, 640, 480, 16, 0);
  KSTableRecord** table = KSGetRecordTable();
  // The table takes over these blocks and frees them at shutdown, so the record, its entry array
  // and the entry data all have to come from KSBaseAllocate.
  auto* record = static_cast<KSTableRecord*>(KSBaseAllocate(sizeof(KSTableRecord), __FILE__, __LINE__));
  record->nEntryCount = 2;
  record->pEntries = static_cast<KSRecordEntry*>(KSBaseAllocate(2 * sizeof(KSRecordEntry), __FILE__, __LINE__));
  record->pEntries[0] = {1, 2, KSBaseAllocate(16, __FILE__, __LINE__)};
  // An entry may have no data block; freeing the table has to pass over the null.
  record->pEntries[1] = {3, 4, nullptr};
  table[7] = record;
  KSShutdownWindows();  // ASan reports the blocks if they are not freed
  EXPECT_EQ(KSGetWorld(world), nullptr);
  EXPECT_EQ(KSGetMainWorld(), 0u);
  for (int i = 0; i < KS_RECORD_TABLE_SIZE; ++i) EXPECT_EQ(table[i], nullptr) << i;
  KSShutdownWindows();  // an empty table frees nothing
  // Clearing an already empty record table still reports 1, whereas clearing the main world
  // reports 0 when there is none.
  EXPECT_EQ(KSClearRecordTable(), 1);
  EXPECT_EQ(KSClearMainWorld(), 0);
}

}  // namespace
}  // namespace wq7::test

namespace wq7::test {
namespace {

// The base library's graphics object on the engine's device restores a lost device through the
// shared reset: the reset succeeds with the 2D objects released and the device works again.
TEST_F(WindowLayerTest, TheBaseGraphicsObjectRestoresALostDeviceThroughTheSharedReset) {
  KSRegisterWindowClass(kInstance, nullptr, nullptr, 1);
  // It has to be a game window, because its creation installs the reset hook through which the
  // graphics object restores the device.
  const KsID world = KSCreateGameWindow("WQ7", 0, 0, 640, 480, 16, 0);
  ASSERT_NE(world, 0u);
  IDirect3DDevice9* device = KSGetWorldDirect3DDevice(world);
  ASSERT_EQ(CreateWQGraphics(KSGetWorldWindow(world), 0, 640, 480, KSGetWorldDirect3D(world), device), 1);
  D3D9SimulateDeviceLost(device);
  // Order matters: the device is first lost and then ready for a reset, the state in which
  // Direct3D 9 allows Reset to succeed.
  D3D9SetDeviceReady(device);
  EXPECT_EQ(GetWQGraphics()->PresentWithRestore(1), 1);
  // The flag shows that the restore went through the engine's shared reset and was not done by the
  // graphics object on its own.
  EXPECT_EQ(g_bDeviceWasReset, 1);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // The graphics object uses the engine's device, so it is released while that device still
  // exists, before the fixture is torn down.
  ReleaseWQGraphics();
}

}  // namespace
}  // namespace wq7::test
