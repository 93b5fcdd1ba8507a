// The device wrapper against the recording back end: format choice, kept states, clears,
// wrappers, the debug text queue, the lost-device sequence and texture tiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/device/device_hooks.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_window.h"
#include "tests/support/temp_dir.h"

namespace {

// A Direct3D object whose adapter reports a chosen display mode and refuses chosen formats
// for the hardware device type; everything else goes to the real object.
class FakeDirect3D : public IDirect3D9 {
 public:
  // Keeps a borrowed pointer: AddRef and Release below count nothing, so a fake on the stack lives
  // exactly as long as its test, and the real object stays with the fixture.
  FakeDirect3D(IDirect3D9* inner, D3DFORMAT display) : m_pInner(inner), m_Display(display) {}
  std::vector<D3DFORMAT> m_RefusedHal;
  // One entry per CheckDeviceType call, in call order, as "device type:adapter format:back buffer
  // format:windowed". "1:21:21:0" is the hardware type asked for A8R8G8B8 on both sides in full
  // screen.
  std::vector<std::string> m_Checks;
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterIdentifier(UINT a, DWORD f, D3DADAPTER_IDENTIFIER9* p) override {
    return m_pInner->GetAdapterIdentifier(a, f, p);
  }
  UINT GetAdapterModeCount(UINT a, D3DFORMAT f) override { return m_pInner->GetAdapterModeCount(a, f); }
  HRESULT EnumAdapterModes(UINT a, D3DFORMAT f, UINT m, D3DDISPLAYMODE* p) override {
    return m_pInner->EnumAdapterModes(a, f, m, p);
  }
  // The size and the 60 Hz are fixed; only the pixel format varies between tests, because that is
  // what the format choice depends on.
  HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* p) override {
    *p = {1024, 768, 60, m_Display};
    return D3D_OK;
  }
  HRESULT CheckDeviceType(UINT, D3DDEVTYPE t, D3DFORMAT a, D3DFORMAT b, BOOL w) override {
    m_Checks.push_back(std::to_string(t) + ":" + std::to_string(a) + ":" + std::to_string(b) + ":" + std::to_string(w));
    // The refusal looks at the back buffer format b and applies to the hardware type alone. The
    // reference type accepts everything, so a search that falls back to it always finds an answer.
    if (t == D3DDEVTYPE_HAL && std::count(m_RefusedHal.begin(), m_RefusedHal.end(), b)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
  }
  HRESULT CheckDeviceFormat(UINT a, D3DDEVTYPE t, D3DFORMAT af, DWORD u, D3DRESOURCETYPE r, D3DFORMAT c) override {
    return m_pInner->CheckDeviceFormat(a, t, af, u, r, c);
  }
  HRESULT CheckDeviceMultiSampleType(UINT a, D3DDEVTYPE t, D3DFORMAT f, BOOL w, D3DMULTISAMPLE_TYPE m,
                                     DWORD* q) override {
    return m_pInner->CheckDeviceMultiSampleType(a, t, f, w, m, q);
  }
  HRESULT CheckDepthStencilMatch(UINT a, D3DDEVTYPE t, D3DFORMAT f, D3DFORMAT r, D3DFORMAT d) override {
    return m_pInner->CheckDepthStencilMatch(a, t, f, r, d);
  }
  HRESULT CheckDeviceFormatConversion(UINT a, D3DDEVTYPE t, D3DFORMAT s, D3DFORMAT d) override {
    return m_pInner->CheckDeviceFormatConversion(a, t, s, d);
  }
  HRESULT GetDeviceCaps(UINT a, D3DDEVTYPE t, D3DCAPS9* c) override { return m_pInner->GetDeviceCaps(a, t, c); }
  HMONITOR GetAdapterMonitor(UINT a) override { return m_pInner->GetAdapterMonitor(a); }
  HRESULT CreateDevice(UINT a, D3DDEVTYPE t, HWND w, DWORD f, D3DPRESENT_PARAMETERS* p,
                       IDirect3DDevice9** d) override {
    return m_pInner->CreateDevice(a, t, w, f, p, d);
  }

 private:
  IDirect3D9* m_pInner;
  D3DFORMAT m_Display;
};

// Each test gets a real 64 x 48 windowed device in 16-bit colour whose calls are recorded in
// m_Log. The screen layer is set up on that device first, and the wrapper under test is then made
// by Make, or built directly as a CGraphics by the format tests.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A message box raised by an error path is answered with OK at once; a real one would stop the
    // run until somebody clicked it.
    SetMessageBoxPresenter([](HWND, const char*, const char*, UINT) { return IDOK; });
    ResetScreenState();
    m_pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(m_pDirect3D, nullptr);
    // The log is attached before the device is created, so it already holds set-up calls when a
    // test body starts. Tests that count calls therefore clear it just before the step they
    // measure.
    D3D9SetRecordingLog(&m_Log);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 48;
    // Pixel reads in the tests cast the locked back buffer to WORD and split it as 5-6-5, so they
    // depend on this format and on the lockable flag below.
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.Windowed = TRUE;
    pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                        &m_pDevice),
              D3D_OK);
    // Clip rectangle, screen layer and back buffer must agree on 64 x 48; the viewport expected by
    // the clear test comes from the same size.
    SetClipRect(0, 0, 64, 48);
    ASSERT_EQ(InitScreenLayer(nullptr, 0, 64, 48, 16, m_pDirect3D, m_pDevice), 1);
  }
  // Tears down in reverse order of creation: wrapper, screen layer, device, then the Direct3D
  // object. GoogleTest runs this even after an ASSERT in SetUp has failed, hence the null checks
  // before the releases.
  void TearDown() override {
    ReleaseWQGraphics();
    SetResetMainWorldDeviceHook(nullptr);
    SetDeviceWaitHook(nullptr);
    SetDrawGlobalFontTextHook(nullptr);
    ShutdownScreenLayer();
    if (m_pDevice) m_pDevice->Release();
    if (m_pDirect3D) m_pDirect3D->Release();
    // Detached only after the releases, which may still be recorded, and before m_Log is destroyed
    // together with the fixture.
    D3D9SetRecordingLog(nullptr);
    ResetScreenState();
    SetMessageBoxPresenter(nullptr);
  }
  // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. The pointer is
  // the one global wrapper, which TearDown releases, so tests never delete it.
  CWQGraphics* Make(int fullScreen = 0) {
    EXPECT_EQ(CreateWQGraphics(nullptr, fullScreen, 64, 48, m_pDirect3D, m_pDevice), 1);
    return GetWQGraphics();
  }
  // Compares the whole text of a call, name and arguments, so an expected string has to match the
  // recorder's spelling exactly, with states and values as plain numbers.
  bool Logged(const std::string& call) const {
    for (const D3D9Call& c : m_Log.Calls)
      if (c.ToString() == call) return true;
    return false;
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const D3D9Call& c : m_Log.Calls) n += c.Name == name;
    return n;
  }

  D3D9CallLog m_Log;
  IDirect3D9* m_pDirect3D = nullptr;
  IDirect3DDevice9* m_pDevice = nullptr;
};

// On a 16-bit display a refusal of 5-6-5 leads to 5-5-5 on the hardware type before the reference
// type is considered, so the device still counts as hardware and the depth stays 16 bits.
TEST_F(GraphicsTest, FullScreenSixteenBitFallsBackToX1R5G5B5OnHardware) {
  FakeDirect3D fake(m_pDirect3D, D3DFMT_R5G6B5);
  fake.m_RefusedHal = {D3DFMT_R5G6B5};
  CGraphics g(nullptr, 1, 800, 600, &fake, m_pDevice);
  ASSERT_TRUE(g.IsConstructed());
  EXPECT_EQ(g.GetPresentParameters().BackBufferFormat, D3DFMT_X1R5G5B5);
  EXPECT_EQ(g.IsHardwareDevice(), 1);
  EXPECT_EQ(g.GetDisplayBits(), 16);
  EXPECT_EQ(g.GetPresentParameters().BackBufferWidth, 800u);
  // The fake reports a display mode of 60 Hz, so the 75 shows that the refresh rate is not copied
  // from the current mode.
  EXPECT_EQ(g.GetPresentParameters().FullScreen_RefreshRateInHz, 75u);
  EXPECT_EQ(g.GetPresentParameters().PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
  EXPECT_EQ(g.GetDevice(), m_pDevice);  // a given device is used, not replaced
}

// The window starts with an outer size of 100 x 100 at (10, 20). Construction has to enlarge it
// until the client area, without frame and title bar, measures 320 x 200, and has to leave the top
// left corner where it was.
TEST_F(GraphicsTest, GivenDeviceWindowedFitsTheClientAreaAndCreatesNoDevice) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "GraphicsTestWindow";
  RegisterClassExA(&wc);
  HWND window = CreateWindowExA(0, "GraphicsTestWindow", "test", WS_OVERLAPPEDWINDOW, 10, 20, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // Taken before the inner block and compared after its closing brace, so the destructor is
  // covered too. A higher count would mean a leaked object, a lower one that the borrowed device
  // had been released.
  const LONG live = D3D9LiveObjectCount();
  {
    CGraphics g(window, 0, 320, 200, m_pDirect3D, m_pDevice);
    ASSERT_TRUE(g.IsConstructed());
    EXPECT_EQ(g.GetDevice(), m_pDevice);
    EXPECT_EQ(g.IsWindowed(), 1);
    EXPECT_EQ(g.GetPresentParameters().Windowed, TRUE);
    EXPECT_EQ(g.GetPresentParameters().SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(g.GetPresentParameters().Flags, static_cast<DWORD>(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER));
  }
  EXPECT_EQ(D3D9LiveObjectCount(), live);  // nothing of its own was made, nothing given was released
  RECT client{}, frame{};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  EXPECT_EQ(client.right - client.left, 320);
  EXPECT_EQ(client.bottom - client.top, 200);
  EXPECT_EQ(frame.left, 10);
  EXPECT_EQ(frame.top, 20);
  DestroyWindow(window);
}

// With both 32-bit formats refused on hardware the search makes three checks: hardware A8R8G8B8
// (21), hardware X8R8G8B8 (22), then the reference type, numbered 2, with A8R8G8B8 again. The
// first check uses 21 although the display reports 22, so the order does not start from the
// display's own format.
TEST_F(GraphicsTest, FullScreenFormatOrderEndsAtReferenceDevice) {
  FakeDirect3D fake(m_pDirect3D, D3DFMT_X8R8G8B8);
  fake.m_RefusedHal = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8};
  CGraphics g(nullptr, 1, 800, 600, &fake, m_pDevice);
  ASSERT_TRUE(g.IsConstructed());
  EXPECT_EQ(g.GetPresentParameters().BackBufferFormat, D3DFMT_A8R8G8B8);
  EXPECT_EQ(g.IsHardwareDevice(), 0);
  EXPECT_EQ(fake.m_Checks, (std::vector<std::string>{"1:21:21:0", "1:22:22:0", "2:21:21:0"}));
}

// No format is refused here, so every CheckDeviceType call would succeed; the construction fails
// because of the display format alone. IsConstructed is how a caller learns of it.
TEST_F(GraphicsTest, UnknownDisplayFormatFailsFullScreenConstruction) {
  FakeDirect3D fake(m_pDirect3D, D3DFMT_A2R10G10B10);
  CGraphics g(nullptr, 1, 800, 600, &fake, m_pDevice);
  EXPECT_FALSE(g.IsConstructed());
}

// Saving keeps the raw value, but applying writes 1 only where the kept value is exactly 1 and 0
// for anything else. D3DZB_USEW is 2, so the depth state comes back as 0, while lighting, saved as
// 1, comes back as 1.
TEST_F(GraphicsTest, ApplyAfterSaveWritesOnOffStatesAsOneOnlyForOne) {
  CWQGraphics* g = Make();
  m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_USEW);
  m_pDevice->SetRenderState(D3DRS_LIGHTING, 1);
  // The qualified name calls the base class version directly, whatever CWQGraphics itself may do
  // under the same name. The apply call below is written the same way for the same reason.
  g->CGraphics::SaveRenderStates();
  EXPECT_EQ(g->GetKeptStates().dwZEnable, 2u);
  m_Log.Clear();
  g->CGraphics::ApplyRenderStates();
  EXPECT_TRUE(Logged("SetRenderState(7, 0)"));    // ZENABLE 2 -> 0
  EXPECT_TRUE(Logged("SetRenderState(137, 1)"));  // LIGHTING 1 -> 1
}

// The wrapper compares each requested value with the one it keeps and skips the device call when
// they are equal. The blend operation and both factors match here, so only state 27, the alpha
// blend switch, is written. A change of these states made behind the wrapper's back would go
// unnoticed by that comparison.
TEST_F(GraphicsTest, EnableAlphaBlendWithKeptValuesSetsOnlyTheSwitch) {
  CWQGraphics* g = Make();
  m_Log.Clear();
  g->EnableAlphaBlend(D3DBLENDOP_ADD, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  EXPECT_EQ(m_Log.Names(), std::vector<std::string>{"SetRenderState"});
  EXPECT_TRUE(Logged("SetRenderState(27, 1)"));
  m_Log.Clear();
  g->EnableAlphaTest(D3DCMP_ALWAYS, 8);
  EXPECT_EQ(Count("SetRenderState"), 2);  // switch and function; the reference is kept
}

// The clear sets a viewport covering the whole 64 x 48 screen and the depth range 0 to 1 itself,
// so a smaller viewport left by earlier drawing does not limit it.
TEST_F(GraphicsTest, ClearBackBufferUsesTheScreenViewport) {
  CWQGraphics* g = Make();
  m_Log.Clear();
  EXPECT_EQ(g->ClearBackBuffer(0xFF000000, 1.0f), 1);
  EXPECT_TRUE(Logged("SetViewport({0,0,64,48,0,1})"));
  EXPECT_EQ(g->ClearZBuffer(1.0f), 0);  // no depth buffer kept
}

TEST_F(GraphicsTest, UpdateSurfaceRefusesEmptyRectangleWithoutDeviceCall) {
  CWQGraphics* g = Make();
  IDirect3DSurface9* sys = nullptr;
  // Direct3D 9 copies with UpdateSurface only from system memory to the default pool, which is why
  // the source is created in D3DPOOL_SYSTEMMEM.
  ASSERT_EQ(g->CreateOffscreenPlainSurface(16, 16, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &sys, nullptr), 1);
  m_Log.Clear();
  // Left and right are both 10, so the width is 0 while the height is 10. One empty side is enough
  // for a refusal, and the count below proves that it happens before the device is asked.
  RECT r{10, 10, 10, 20};
  EXPECT_EQ(g->UpdateSurface(sys, &r, g->GetBackBuffer(), nullptr), 0);
  EXPECT_EQ(Count("UpdateSurface"), 0);
  RECT ok{0, 0, 8, 8};
  EXPECT_EQ(g->UpdateSurface(sys, &ok, g->GetBackBuffer(), nullptr), 1);
  sys->Release();
}

// A width of 0 makes both attempts fail. The first asks for A8R8G8B8 (21) and the retry for
// X8R8G8B8 (22), so the error line names format 22, not the one the caller passed.
TEST_F(GraphicsTest, OffscreenSurfaceFailureRetriesOnceAndLogsTheLastFormat) {
  CWQGraphics* g = Make();
  wq7::test::TempDir dir;
  // Error.log is opened relative to the current directory, so the test moves into its own folder,
  // both to read the log back and to keep it out of the working directory.
  wq7::test::ScopedCurrentDir inDir(dir.path());
  // A global switch shared with other tests. Only EXPECT checks follow, which do not leave the
  // function, so the restore at the end is reached.
  const int memoryCheck = g_MemoryCheck;
  g_MemoryCheck = 1;
  m_Log.Clear();
  IDirect3DSurface9* s = nullptr;
  EXPECT_EQ(g->CreateOffscreenPlainSurface(0, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &s, nullptr), 0);
  std::vector<std::string> formats;
  // The third argument of the recorded call is the format, after width and height.
  for (const D3D9Call& c : m_Log.Calls)
    if (c.Name == "CreateOffscreenPlainSurface") formats.push_back(c.Args.at(2));
  EXPECT_EQ(formats, (std::vector<std::string>{"21", "22"}));
  EXPECT_NE(dir.Read("Error.log").find("parameters: width=0, height=4, format=22, pool=2 "), std::string::npos);
  g_MemoryCheck = memoryCheck;
}

// Each state is written as "value: name", so a clamped V address, whose value is 3, gives "3:
// D3DSAMP_ADDRESSV". The view and projection matrices follow, row by row with two decimals.
TEST_F(GraphicsTest, RenderStateDumpWritesOneLinePerStateThenTheMatrices) {
  CWQGraphics* g = Make();
  wq7::test::TempDir dir;
  m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
  m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  D3DMATRIX identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  m_pDevice->SetTransform(D3DTS_VIEW, &identity);
  const std::string name = (dir / "states.txt").string();
  ASSERT_EQ(g->DumpRenderStates(name.c_str()), 1);
  const std::string dump = dir.Read("states.txt");
  // A reverse search limited to position 0 can match only at the start, so this is a prefix test:
  // lighting must be the first state of the dump.
  EXPECT_EQ(dump.rfind("0: D3DRS_LIGHTING \r\n", 0), 0u);
  EXPECT_NE(dump.find(": D3DSAMP_MAGFILTER \r\n"), std::string::npos);
  // The last state line ends in a bare line feed and runs straight into the view matrix, unlike
  // the lines before it, which end in a space and CR LF.
  EXPECT_NE(dump.find("3: D3DSAMP_ADDRESSV\nD3DTS_VIEW = [\n1.00  0.00  0.00  0.00\n"), std::string::npos);
  EXPECT_NE(dump.find("]\nD3DTS_PROJECTION = [\n"), std::string::npos);
  // Counts the state lines ending in CR LF. ADDRESSV and the matrix lines add no CR, so adding or
  // removing a dumped state changes this number.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\r'), 18);
}

// The rectangle is worked out when the text is queued, from the character count and the cell of
// its size kind. Kind 1 has cells of 12 x 16, so five characters at (10, 20) reach 10 + 5 * 12 =
// 70 and 20 + 16 = 36. Kind 0 has cells of 18 x 24, which makes "abc" 54 wide.
TEST_F(GraphicsTest, DebugTextRectanglesFollowTheCellOfTheSizeKind) {
  CWQGraphics* g = Make();
  g->AddDebugText(10, 20, "abcde", 1);
  g->AddDebugText(0, 0, "abc", 0);
  const DebugTextTable* t = g->GetDebugTextTable();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->rcRect[0].left, 10);
  EXPECT_EQ(t->rcRect[0].top, 20);
  EXPECT_EQ(t->rcRect[0].right, 70);
  EXPECT_EQ(t->rcRect[0].bottom, 36);
  EXPECT_EQ(t->rcRect[1].right - t->rcRect[1].left, 54);
  EXPECT_EQ(t->rcRect[1].bottom - t->rcRect[1].top, 24);
  EXPECT_STREQ(t->szText[1], "abc");
  // A kind outside 0 to 2 has no cell and gives 0 instead of reading past a table; the height loop
  // checks the same on both sides of the range.
  EXPECT_EQ(CGraphics::GetDebugCharWidth(3), 0);
  EXPECT_EQ(CGraphics::GetDebugCharHeight(2), 8);
  // Line heights of the kinds, 0 for any other kind.
  const int heights[][2] = {{0, 24}, {1, 16}, {2, 8}, {3, 0}, {-1, 0}};
  for (const auto& h : heights) EXPECT_EQ(CGraphics::GetDebugTextHeight(h[0]), h[1]) << h[0];
}

// One pass draws every queued entry, calls the global font hook once for the whole pass and not
// once per text, then clears both the used marks and the strings, so the next frame starts with an
// empty queue.
TEST_F(GraphicsTest, DebugTextPassDrawsOnceAndEmptiesTheQueue) {
  CWQGraphics* g = Make();
  // The hook is a lambda without captures and can only reach static variables. A static keeps its
  // value when the test is repeated in one process, hence the separate reset.
  static int drawn = 0;
  drawn = 0;
  SetDrawGlobalFontTextHook([] { ++drawn; });
  g->AddDebugText(1, 1, "x", 1, 0xFFFF0000);
  g->AddDebugText(1, 30, "y", 7);  // unknown kind: drawn with the font of the entry before
  EXPECT_EQ(g->DrawDebugTexts(), 1);
  EXPECT_EQ(drawn, 1);
  const DebugTextTable* t = g->GetDebugTextTable();
  for (int i = 0; i < DEBUG_TEXT_COUNT; ++i) ASSERT_EQ(t->nUsed[i], 0);
  EXPECT_EQ(t->szText[0][0], 0);
  EXPECT_EQ(t->szText[1][0], 0);
  // The red "x" reached the back buffer.
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(g->GetBackBuffer()->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  int red = 0;
  // The scanned corner of 16 x 20 pixels covers the cell of the "x", which starts at (1, 1) and is
  // 12 x 16. The second text starts at y = 30 and cannot contribute.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 16; ++x) {
      // Pitch is in bytes and the pixels are WORDs, hence the division by 2; rows may be longer
      // than the 64 visible pixels.
      WORD p = static_cast<WORD*>(lr.pBits)[y * lr.Pitch / 2 + x];
      // Takes a 5-6-5 pixel apart: red, the top 5 bits, must exceed 16 of 31, and green, the
      // middle 6 bits, must stay below 16 of 63. The thresholds leave room for blended glyph
      // edges.
      red += (p >> 11) > 16 && ((p >> 5) & 63) < 16;
    }
  g->GetBackBuffer()->UnlockRect();
  EXPECT_GT(red, 0);
}

// The text that finds no free entry is dropped: it neither overwrites the last entry nor wraps
// round to the first.
TEST_F(GraphicsTest, QueueFullDropsTheText) {
  CWQGraphics* g = Make();
  for (int i = 0; i < DEBUG_TEXT_COUNT; ++i) g->AddDebugText(0, 0, "a", 2);
  g->AddDebugText(5, 5, "b", 2);
  EXPECT_STREQ(g->GetDebugTextTable()->szText[DEBUG_TEXT_COUNT - 1], "a");
}

// The argument decides whether anything is presented. With 0 the call succeeds without touching
// the device, so a result of 1 does not prove that a frame was shown.
TEST_F(GraphicsTest, PresentWithoutPresentingReturnsOne) {
  CWQGraphics* g = Make();
  m_Log.Clear();
  EXPECT_EQ(g->PresentWithRestore(0), 1);
  EXPECT_EQ(Count("Present"), 0);
  EXPECT_EQ(g->PresentWithRestore(1), 1);
  EXPECT_EQ(Count("Present"), 1);
}

// In full screen a lost device is not waited for: the call returns 0 at once and the caller tries
// again later. The state block and the back buffer stay held until the device reports that it can
// be reset, and the next call then does one Reset and succeeds.
TEST_F(GraphicsTest, FullScreenLostDeviceReturnsZeroAndReleasesNothing) {
  CWQGraphics* g = Make(1);
  D3D9SimulateDeviceLost(m_pDevice);
  m_Log.Clear();
  EXPECT_EQ(g->PresentWithRestore(1), 0);
  EXPECT_EQ(Count("Reset"), 0);
  EXPECT_NE(g->GetStateBlock(), nullptr);
  EXPECT_NE(g->GetBackBuffer(), nullptr);
  D3D9SetDeviceReady(m_pDevice);
  EXPECT_EQ(g->PresentWithRestore(1), 1);  // ready for reset: restored
  EXPECT_EQ(Count("Reset"), 1);
}

// A windowed restore stays inside PresentWithRestore: it calls the wait hook until the device is
// ready, resets once through the world hook, then takes the new back buffer and makes a new state
// block before returning 1.
TEST_F(GraphicsTest, WindowedRestoreWaitsThenResetsThroughTheHookAndReattaches) {
  CWQGraphics* g = Make(0);
  static IDirect3DDevice9* device = nullptr;
  static int waits = 0, resets = 0;
  // The hooks are lambdas without captures, so the device and the counters reach them through
  // statics, which are set afresh on every run.
  device = m_pDevice;
  waits = resets = 0;
  SetDeviceWaitHook([] {
    // The device becomes ready during the third wait, which is why exactly three waits are
    // expected. Returning 1 tells the restore to go on waiting; 0 would end it.
    if (++waits == 3) D3D9SetDeviceReady(device);
    return 1;
  });
  SetResetMainWorldDeviceHook([](int) {
    ++resets;
    D3DPRESENT_PARAMETERS pp = GetWQGraphics()->GetPresentParameters();
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 48;
    // Deliberately differs from the 5-6-5 back buffer of SetUp, so the check of the pixel mode
    // shows that the mode is read again after the reset.
    pp.BackBufferFormat = D3DFMT_X1R5G5B5;
    return SUCCEEDED(device->Reset(&pp)) ? 1 : 0;
  });
  IDirect3DSurface9* before = g->GetBackBuffer();
  (void)before;
  D3D9SimulateDeviceLost(m_pDevice);
  EXPECT_EQ(g->PresentWithRestore(1), 1);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(g->GetFlag(0), 0);
  EXPECT_EQ(g->GetFlag(2), 1);
  EXPECT_NE(g->GetStateBlock(), nullptr);
  // The work surface has to point at the new back buffer, because a Reset invalidates the old one
  // and drawing through it would fail.
  EXPECT_EQ(GetWorkSurface()->GetSurface(), g->GetBackBuffer());
  EXPECT_EQ(GetDisplayPixelMode(), PIXEL_MODE_555);
}

// A wait hook returning 0 means that the program is quitting. The restore must then give up with 0
// although the device is still lost, or the process could never leave the loop.
TEST_F(GraphicsTest, RestoreEndsWhenTheProgramQuitsWhileTheDeviceIsLost) {
  CWQGraphics* g = Make(0);
  SetDeviceWaitHook([] { return 0; });
  D3D9SimulateDeviceLost(m_pDevice);
  EXPECT_EQ(g->PresentWithRestore(1), 0);
  D3D9SetDeviceReady(m_pDevice);
}

// The format follows the pixel mode of the screen state, not the real back buffer, which is still
// 5-6-5 here. The second call with the same arguments returns 1 but keeps the surface it finds.
TEST_F(GraphicsTest, MapBufferSurfaceIsMadeOnceIn555OnA555Screen) {
  CWQGraphics* g = Make();
  // Written straight into the global state; ResetScreenState in TearDown undoes it for the next
  // test.
  g_ScreenState.nPixelMode = PIXEL_MODE_555;
  EXPECT_EQ(g->CreateMapBufferSurface(1000, 800, 0), 1);
  D3DSURFACE_DESC d{};
  g->GetMapBufferSurface()->GetDesc(&d);
  EXPECT_EQ(d.Width, 408u);
  EXPECT_EQ(d.Height, 400u);
  EXPECT_EQ(d.Format, D3DFMT_X1R5G5B5);
  m_Log.Clear();
  EXPECT_EQ(g->CreateMapBufferSurface(1000, 800, 0), 1);
  EXPECT_EQ(Count("CreateOffscreenPlainSurface"), 0);
}

// The surface is 4 pixels wide and the picture 3, so source rows and surface rows differ in length
// and a copy that mixed them up would shift the second row.
TEST_F(GraphicsTest, PixelBufferCopiesReadGaplessRowsOntoTheSurface) {
  CWQGraphics* g = Make();
  IDirect3DSurface9* s = nullptr;
  ASSERT_EQ(g->CreateOffscreenPlainSurface(4, 2, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &s, nullptr), 1);
  // Reads back the 3 x 2 copied pixels only. The fourth pixel of each row is left out because the
  // copy does not cover it.
  auto pixels = [&] {
    std::vector<WORD> out;
    D3DLOCKED_RECT lr{};
    s->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) out.push_back(static_cast<WORD*>(lr.pBits)[y * lr.Pitch / 2 + x]);
    s->UnlockRect();
    return out;
  };
  // 3 x 2 pixels, 9 bytes a row with no gap: red, green, blue over white, black, red.
  const std::vector<BYTE> bgr = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255};
  EXPECT_EQ(g->CopyTrueColorImageToSurface(3, 2, bgr.data(), s), 1);
  EXPECT_EQ(pixels(), (std::vector<WORD>{0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0xF800}));
  // 16-bit buffers are read as 5-5-5: red, green, blue over blue, red, green.
  const std::vector<WORD> rgb555 = {0x7C00, 0x03E0, 0x001F, 0x001F, 0x7C00, 0x03E0};
  EXPECT_EQ(g->CopyHighColorImageToSurface(3, 2, rgb555.data(), s), 1);
  EXPECT_EQ(pixels(), (std::vector<WORD>{0xF800, 0x07E0, 0x001F, 0x001F, 0xF800, 0x07E0}));
  EXPECT_EQ(g->CopyTrueColorImageToSurface(3, 2, bgr.data(), nullptr), 0);
  s->Release();
}

// A result of 1 tells the caller that the slot changed. Storing the same four words again gives 0,
// and a difference in a single word, here the last, is enough for 1 again.
TEST_F(GraphicsTest, CacheRecordReportsOnlyChanges) {
  CWQGraphics* g = Make();
  CacheRecord r{{1, 2, 3, 4}};
  EXPECT_EQ(g->UpdateCacheRecord(5, r), 1);
  EXPECT_EQ(g->UpdateCacheRecord(5, r), 0);
  r.dwWords[3] = 9;
  EXPECT_EQ(g->UpdateCacheRecord(5, r), 1);
  EXPECT_EQ(g->LookupCacheA(5), nullptr);
  EXPECT_EQ(g->DumpRenderStates(""), 0);
}

TEST_F(GraphicsTest, DrawTextureWithNullTextureChangesNothing) {
  CWQGraphics* g = Make();
  m_Log.Clear();
  EXPECT_EQ(g->DrawTexture(0, 0, nullptr, 0, 0, 1.0f), 0);
  EXPECT_TRUE(m_Log.Calls.empty());
}

// A 4 x 4 texture at scale 2 covers 8 x 8 pixels from (10, 6), that is columns 10 to 17 and rows 6
// to 13. The checks read the first and last pixel inside and the neighbours at columns 9 and 18,
// which must stay black.
TEST_F(GraphicsTest, DrawTextureScalesAroundTheTopLeftCorner) {
  CWQGraphics* g = Make();
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(m_pDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  D3DLOCKED_RECT lr{};
  tex->LockRect(0, &lr, nullptr, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) static_cast<DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x] = 0xFFFFFFFF;
  tex->UnlockRect(0);
  g->ClearBackBufferOnly(0xFF000000);
  EXPECT_EQ(g->DrawTexture(10, 6, tex, 0, 0, 2.0f), 1);
  g->GetBackBuffer()->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  auto px = [&](int x, int y) { return static_cast<WORD*>(lr.pBits)[y * lr.Pitch / 2 + x]; };
  EXPECT_EQ(px(10, 6), 0xFFFF);
  EXPECT_EQ(px(17, 13), 0xFFFF);
  EXPECT_EQ(px(18, 6), 0);
  EXPECT_EQ(px(9, 6), 0);
  g->GetBackBuffer()->UnlockRect();
  tex->Release();
}

// ---- Texture tiling ----

struct TileCase {
  // The limits are exponents of two: a maxCol of 9 allows tiles up to 512 wide, and a minCol of 6
  // allows none below 64. A minimum of 0 sets no larger smallest tile.
  int width, height, maxCol, maxRow, minCol, minRow;
  std::vector<int> columns;  // widths
  // The spare is the unused width of the last column. It is compared only when minCol is set,
  // since without a minimum the tiles add up to the exact width.
  int rows, lastColumnSpare;
};

class TextureTilingTest : public GraphicsTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TextureTilingTest, SplitsSidesIntoPowersOfTwo) {
  const TileCase& c = GetParam();
  CWQGraphics* g = Make();
  IDirect3DSurface9* src = nullptr;
  ASSERT_EQ(g->CreateOffscreenPlainSurface(c.width, c.height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &src, nullptr), 1);
  TextureTileSet* set = nullptr;
  EXPECT_EQ(g->CreateTexturesFromSurface(src, &set, 0, c.maxCol, c.maxRow, c.minCol, c.minRow), 1);
  ASSERT_NE(set, nullptr);
  std::vector<int> widths;
  // The set stores exponents, so a column's width is 1 shifted by its exponent: 9 gives 512.
  for (int i = 0; i < set->nColumnCount; ++i) widths.push_back(1 << set->nColumnExponent[i]);
  EXPECT_EQ(widths, c.columns);
  EXPECT_EQ(set->nRowCount, c.rows);
  if (c.minCol) {
    EXPECT_EQ(set->nLastColumnSpare, c.lastColumnSpare);
  }
  // The tiles lie in one flat array of columns times rows, and each cell of the grid must hold a
  // texture.
  for (int i = 0; i < set->nColumnCount * set->nRowCount; ++i) EXPECT_NE(set->pTiles[i], nullptr);
  ReleaseTextureTileSet(set);
  src->Release();
}

// A side is split greedily, largest power first: 600 = 512 + 64 + 16 + 8. Lowering the limit to 8
// turns 800 into 256 + 256 + 256 + 32. With a minimum of 6, 512 + 256 leaves 32, which is rounded
// up to a 64 tile with 32 spare.
INSTANTIATE_TEST_SUITE_P(Cases, TextureTilingTest,
                         ::testing::Values(TileCase{512, 512, 9, 9, 0, 0, {512}, 1, 0},
                                           TileCase{600, 1, 9, 9, 0, 0, {512, 64, 16, 8}, 1, 0},
                                           TileCase{800, 4, 9, 9, 0, 0, {512, 256, 32}, 1, 0},
                                           TileCase{800, 4, 8, 8, 0, 0, {256, 256, 256, 32}, 1, 0},
                                           TileCase{800, 4, 9, 9, 6, 0, {512, 256, 64}, 1, 32}));

// The caller passes the same set pointer again. An equal number of live objects after the second
// call shows that the old tiles were released before or while the new ones were made.
TEST_F(GraphicsTest, SecondTilingReleasesTheFirstSetAndKeysBecomeTransparent) {
  CWQGraphics* g = Make();
  IDirect3DSurface9* src = nullptr;
  ASSERT_EQ(g->CreateOffscreenPlainSurface(8, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &src, nullptr), 1);
  D3DLOCKED_RECT lr{};
  src->LockRect(&lr, nullptr, 0);
  // The left half is pure green and the right half pure red, both opaque, so one row shows a keyed
  // and an unkeyed pixel.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) static_cast<DWORD*>(lr.pBits)[y * lr.Pitch / 4 + x] = x < 4 ? 0xFF00FF00 : 0xFFFF0000;
  src->UnlockRect();
  TextureTileSet* set = nullptr;
  ASSERT_EQ(g->CreateTexturesFromSurface(src, &set, 1, 9, 9, 0, 0), 1);
  LONG live = D3D9LiveObjectCount();
  ASSERT_EQ(g->CreateTexturesFromSurface(src, &set, 1, 9, 9, 0, 0), 1);
  EXPECT_EQ(D3D9LiveObjectCount(), live);
  ASSERT_EQ(set->nColumnCount, 1);
  set->pTiles[0]->LockRect(0, &lr, nullptr, D3DLOCK_READONLY);
  // With the third argument at 1 the green pixel loses its alpha, while the red one at column 5
  // keeps all its bits.
  EXPECT_EQ(static_cast<DWORD*>(lr.pBits)[0] >> 24, 0u);
  EXPECT_EQ(static_cast<DWORD*>(lr.pBits)[5], 0xFFFF0000u);
  set->pTiles[0]->UnlockRect(0);
  ReleaseTextureTileSet(set);
  src->Release();
}

}  // namespace
