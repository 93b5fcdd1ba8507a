/*
 * Drives the Direct3D surface wrappers, the screen layer and the DirectX version check, using the
 * fixture's small 5-6-5 back buffer and off-screen surfaces. Failures are judged by the returned
 * value and by the message boxes, where a lower layer reports before the layer that called it. Two
 * return conventions meet here: blits and locks of CQKSurface return an HRESULT, with 0 for
 * success, while helpers such as CreateQKGraphics or GetSurfacePixel return 1. The version tests
 * replace the platform's answers with hooks that read one global case.
 */
#include "base/gfx/qk_surface.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>

#include "base/gfx/dx_error.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_text.h"
#include "tests/base/gfx/screen_fixture.h"

namespace {

using QKSurfaceTest = ScreenFixture;

TEST_F(QKSurfaceTest, ScreenLayerDetectsTheBackBufferFormat) {
  EXPECT_EQ(GetDisplayPixelMode(), PIXEL_MODE_565);
  EXPECT_EQ(GetColorKey(), 0x07E0);
  EXPECT_EQ(IsColorKeyRemapped(), 1);
  ASSERT_NE(GetWorkSurface(), nullptr);
  EXPECT_EQ(GetWorkSurface()->GetSurface(), m_pBackBuffer);
  // Both wrappers hold the same back buffer, so drawing through one shows in the other.
  EXPECT_EQ(GetBackSurface()->GetSurface(), m_pBackBuffer);
  EXPECT_EQ(GetWorkSurface()->GetWidth(), 64);
  EXPECT_EQ(GetQKGraphics()->GetDevice(), m_pDevice);
  EXPECT_EQ(IsDeviceLost(), 0);
  EXPECT_EQ(PresentBackSurface(), 0);  // no primary surface
  EXPECT_EQ(SaveWorkSurface(), 0);     // no save surface
}

TEST_F(QKSurfaceTest, LockClampsTheCallersRectAndRefusesZeroArea) {
  // Height comes first in the size record, so this is 640 wide and 480 high.
  QKSizeRecord size{480, 640};
  CQKSurface* s = nullptr;
  ASSERT_EQ(GetQKGraphics()->CreateSurface(&size, &s, QK_SURFACE_16BIT, 0, "big"), 0);
  m_Surfaces.push_back(s);
  EXPECT_STREQ(s->GetName(), "big");
  RECT r{-5, 10, 900, 10};
  QKSurfaceDesc d{};
  // The rectangle is clamped in place before the area is tested: -5 becomes 0 and 900 becomes 640,
  // while top and bottom at 10 leave no height. The caller's r is changed although the lock fails.
  EXPECT_EQ(s->Lock(&r, &d, 0), static_cast<HRESULT>(0x8876086C));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.top, 10);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes().back().find("Invalid Rect: zero-area in the CQKSurface::Lock()"), std::string::npos);
  RECT inner{10, 20, 30, 40};
  ASSERT_EQ(s->Lock(&inner, &d, 0), 0);
  // A locked part still reports the whole surface's size. The pitch is in bytes, at least 640 * 2
  // = 1280.
  EXPECT_EQ(d.nWidth, 640);
  EXPECT_EQ(d.nHeight, 480);
  EXPECT_GE(d.nPitch, 1280);
  s->Unlock();
}

TEST_F(QKSurfaceTest, BltFastWithoutSourceFails) {
  CQKSurface* d = Surface16(4, 4, 0x1111);
  EXPECT_EQ(d->BltFast(0, 0, nullptr, nullptr, 1), E_FAIL);
  EXPECT_EQ(Pixels(d), std::vector<WORD>(16, 0x1111));
}

TEST_F(QKSurfaceTest, KeyedBltFastLeavesKeyPixels) {
  CQKSurface* src = Surface16(3, 2, 0);
  SetPixels(src, {1, 0x07E0, 3, 0x07E0, 5, 6});
  src->SetColorKey(0x07E0);
  CQKSurface* dst = Surface16(4, 3, 0x9999);
  ASSERT_EQ(dst->BltFast(1, 1, src, nullptr, 1), 0);
  const WORD n = 0x9999;
  // The source starts at (1, 1) in a surface four wide, index 1 * 4 + 1 = 5. Key pixels leave
  // 0x9999 at indices 6 and 9.
  EXPECT_EQ(Pixels(dst), (std::vector<WORD>{n, n, n, n, n, 1, n, 3, n, n, 5, 6}));
  // Without the key every pixel is copied.
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, 0), 0);
  EXPECT_EQ(Pixels(dst)[1], 0x07E0);
}

TEST_F(QKSurfaceTest, KeyedBltFastIsCutAtTheDestinationEdges) {
  CQKSurface* src = Surface16(4, 4, 0x0001);
  CQKSurface* dst = Surface16(4, 4, 0x9999);
  ASSERT_EQ(dst->BltFast(2, 3, src, nullptr, 1), 0);
  std::vector<WORD> p = Pixels(dst);
  EXPECT_EQ(p[3 * 4 + 2], 0x0001);
  EXPECT_EQ(p[3 * 4 + 3], 0x0001);
  EXPECT_EQ(p[2 * 4 + 2], 0x9999);
  // Starting three columns left of the edge, only the source's last column lands, in column 0.
  ASSERT_EQ(dst->BltFast(-3, 0, src, nullptr, 1), 0);
  EXPECT_EQ(Pixels(dst)[0], 0x0001);
}

TEST_F(QKSurfaceTest, BltWithEqualRectanglesIsAFastBlit) {
  CQKSurface* src = Surface16(4, 4, 0x07E0);
  src->SetColorKey(0x07E0);
  CQKSurface* dst = Surface16(4, 4, 0x1234);
  // Null rectangles stand for the whole surfaces, which are the same size here, so this takes the
  // keyed fast path.
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, 1, 0), 0);
  EXPECT_EQ(Pixels(dst), std::vector<WORD>(16, 0x1234));  // all key pixels: unchanged
  RECT same{1, 1, 3, 3};
  SetPixels(src, std::vector<WORD>(16, 0x0042));
  EXPECT_EQ(dst->Blt(&same, src, &same, 0, 0), 0);
  EXPECT_EQ(Pixels(dst)[1 * 4 + 1], 0x0042);
  EXPECT_EQ(Pixels(dst)[0], 0x1234);
}

TEST_F(QKSurfaceTest, BltIntoALargerRectanglePlacesTheSourceUnscaledWithGreenTransparent) {
  CQKSurface* src = Surface16(10, 10, 0xF800);
  std::vector<WORD> picture(100, 0xF800);
  picture[0] = 0x07E0;  // pure green: not written
  SetPixels(src, picture);
  CQKSurface* dst = Surface16(30, 30, 0x0001);
  RECT to{5, 5, 25, 25};
  // The picture keeps its 10 x 10 size and fills 5 to 14 both ways. Pure green is skipped although
  // no key was set and the key argument is 0.
  ASSERT_EQ(dst->Blt(&to, src, nullptr, 0, 0), 0);
  std::vector<WORD> p = Pixels(dst);
  EXPECT_EQ(p[5 * 30 + 5], 0x0001);
  EXPECT_EQ(p[5 * 30 + 6], 0xF800);
  EXPECT_EQ(p[14 * 30 + 14], 0xF800);
  EXPECT_EQ(p[15 * 30 + 14], 0x0001);
  EXPECT_EQ(p[14 * 30 + 15], 0x0001);
  EXPECT_EQ(p[24 * 30 + 24], 0x0001);
}

TEST_F(QKSurfaceTest, BltWritesTheDestinationsOwnFormat) {
  CQKSurface* src = Surface16(2, 1, 0xF800);  // red in 5-6-5
  CQKSurface* wide = CreateTrackedSurfaceEx(4, 2, 1, 0, 0, __FILE__, __LINE__);
  ASSERT_NE(wide, nullptr);
  ASSERT_EQ(FillSurfaceRect32(wide, nullptr, 0xFF000000), 1);
  RECT to{0, 0, 4, 2};
  ASSERT_EQ(wide->Blt(&to, src, nullptr, 0, 0), 0);
  QKSurfaceDesc d{};
  ASSERT_EQ(wide->Lock(nullptr, &d, D3DLOCK_READONLY), 0);
  DWORD first, third;
  std::memcpy(&first, d.pBits, 4);
  // Eight bytes in is the third pixel, past the two-pixel source but inside the target rectangle,
  // so it keeps the fill.
  std::memcpy(&third, static_cast<BYTE*>(d.pBits) + 8, 4);
  wide->Unlock();
  // The top byte is masked off, so only the colour counts. Five full red bits must expand to 0xFF,
  // not 0xF8.
  EXPECT_EQ(first & 0x00FFFFFF, 0x00FF0000u);
  EXPECT_EQ(third, 0xFF000000u);
  ReleaseTrackedSurface(wide);
}

TEST_F(QKSurfaceTest, BltOntoTheWorkSurfaceWithDifferentRectanglesDrawsNothing) {
  CQKSurface* src = Surface16(4, 4, 0xF800);
  FillSurfaceColor(GetWorkSurface(), nullptr);
  RECT to{0, 0, 8, 8};
  // The call reports success without drawing, so the result can't tell a caller that nothing was
  // written.
  EXPECT_EQ(GetWorkSurface()->Blt(&to, src, nullptr, 0, 0), 0);
  WORD pixel = 0;
  ASSERT_EQ(GetSurfacePixel(GetWorkSurface(), 0, 0, &pixel, 0), 1);
  EXPECT_EQ(pixel, 0x07E0);
}

TEST_F(QKSurfaceTest, AttachWithoutSurfaceChangesNothing) {
  CQKSurface* s = Surface16(4, 4, 0);
  // A null surface is refused with 0 and the one already held stays attached.
  IDirect3DSurface9* before = s->GetSurface();
  EXPECT_EQ(s->Attach(nullptr, "x"), 0);
  EXPECT_EQ(s->GetSurface(), before);
}

TEST_F(QKSurfaceTest, ReleasingTheManagerWithLiveSurfacesWarns) {
  CQKGraphics* graphics = nullptr;
  ASSERT_EQ(CreateQKGraphics(&graphics, m_pDirect3D, m_pDevice), 1);
  Surface16(2, 2, 0);  // alive until TearDown
  Boxes().clear();
  ReleaseQKGraphics(graphics);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("Some instances of CQKSurface object weren't released."), std::string::npos);
  // The warning carries no result code, so the box has no name line.
  EXPECT_EQ(Boxes()[0].find("Name:"), std::string::npos);
}

TEST_F(QKSurfaceTest, LinkRefusesANullDirect3D) {
  CQKGraphics* graphics = nullptr;
  // Creation succeeds even though linking is refused. The manager exists without a device until a
  // later Link() supplies both pointers.
  ASSERT_EQ(CreateQKGraphics(&graphics, nullptr, m_pDevice), 1);
  EXPECT_EQ(graphics->GetDevice(), nullptr);
  EXPECT_NE(Boxes().back().find("Invalid call in the CQKGraphics::Link()"), std::string::npos);
  EXPECT_EQ(graphics->Link(m_pDirect3D, m_pDevice), 1);
  EXPECT_EQ(graphics->GetDevice(), m_pDevice);
  EXPECT_EQ(GetLiveSurfaceCount(), 2);  // the work and back surfaces
  ReleaseQKGraphics(graphics);
}

TEST_F(QKSurfaceTest, ShutdownZeroesTheState) {
  // Whatever surface this adds must be gone too when the live count is read.
  CreateTintSurface();
  ShutdownScreenLayer();
  EXPECT_EQ(GetScreenWidth(), 0);
  EXPECT_EQ(GetScreenHeight(), 0);
  EXPECT_EQ(GetScreenBitDepth(), 0);
  EXPECT_EQ(IsFullScreen(), 0);
  EXPECT_EQ(GetWorkSurface(), nullptr);
  EXPECT_EQ(GetLiveSurfaceCount(), 0);
  EXPECT_EQ(IsDeviceLost(), 0);
}

// Index of the first box at or after from whose text holds info; -1 when none.
int FindBox(const std::vector<std::string>& boxes, const std::string& info, size_t from = 0) {
  // The closing newline makes the match run to the end of the info line, so info has to be the
  // complete text and not a prefix.
  for (size_t i = from; i < boxes.size(); ++i)
    if (boxes[i].find("Info: " + info + "\n") != std::string::npos) return static_cast<int>(i);
  return -1;
}

bool HasResultLines(const std::string& box) {
  return box.find("\nName: ") != std::string::npos && box.find("\nDescription: ") != std::string::npos;
}

TEST_F(QKSurfaceTest, FailedSurfaceCallsShowTheirCallAndResult) {
  CQKSurface* s = Surface16(4, 4, 0);
  struct Case {
    const char* what;
    HRESULT (*call)(CQKSurface*);
    const char* info;
  };
  const Case cases[] = {
      {"unlock without a lock", [](CQKSurface* t) { return t->Unlock(); },
       "m_pSurface->UnlockRect() in CQKSurface::Unlock()"},
      {"device context given back without one", [](CQKSurface* t) { return t->ReleaseDC(nullptr); },
       "m_pSurface->ReleaseDC() inCQKSurface::ReleaseDC()"},
      {"device context while locked",
       [](CQKSurface* t) {
         QKSurfaceDesc d{};
         t->Lock(nullptr, &d, 0);
         HDC dc = nullptr;
         // The result is kept before Unlock(), which ends the lock so that the next case starts
         // with a free surface.
         HRESULT hr = t->GetDC(&dc);
         t->Unlock();
         return hr;
       },
       "m_pSurface->GetDC() in CQKSurface::GetDC()"},
      {"second lock",
       [](CQKSurface* t) {
         QKSurfaceDesc d{};
         t->Lock(nullptr, &d, 0);
         HRESULT hr = t->Lock(nullptr, &d, 0);
         t->Unlock();
         return hr;
       },
       "m_pSurface->LockRect() in the CQKSurface::Lock()"},
  };
  for (const Case& c : cases) {
    Boxes().clear();
    EXPECT_TRUE(FAILED(c.call(s))) << c.what;
    ASSERT_EQ(Boxes().size(), 1u) << c.what;
    EXPECT_EQ(FindBox(Boxes(), c.info), 0) << c.what << ": " << Boxes()[0];
    EXPECT_TRUE(HasResultLines(Boxes()[0])) << c.what;
  }
}

TEST_F(QKSurfaceTest, RefusedCreationNamesTheLastFormatTriedAndLeavesTheEmptyObject) {
  // A 32-bit request is asked twice (A8R8G8B8, then X8R8G8B8); the report gives the last.
  IDirect3DSurface9* raw = nullptr;
  EXPECT_EQ(GetQKGraphics()->CreateOffscreenPlainSurface(20000, 3, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &raw, nullptr),
            0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(FindBox(Boxes(), "m_pDevice->CreateOffscreenPlainSurface() in CGraphics::CreateOffscreenPlainSurface()"), 0);
  EXPECT_TRUE(HasResultLines(Boxes()[0]));
  // Format 22 is D3DFMT_X8R8G8B8, the second try after 21, and pool 2 is D3DPOOL_SYSTEMMEM.
  EXPECT_EQ(FindBox(Boxes(), "parameters: width=20000, height=3, format=22, pool=2"), 1);
  EXPECT_FALSE(HasResultLines(Boxes()[1]));

  Boxes().clear();
  int live = GetLiveSurfaceCount();
  QKSizeRecord size{3, 20000};
  CQKSurface* s = nullptr;
  HRESULT hr = GetQKGraphics()->CreateSurface(&size, &s, QK_SURFACE_16BIT, 0, "name");
  EXPECT_TRUE(FAILED(hr));
  ASSERT_NE(s, nullptr);  // the empty object stays for the caller to release
  EXPECT_EQ(s->GetSurface(), nullptr);
  EXPECT_EQ(GetLiveSurfaceCount(), live + 1);
  int create = FindBox(Boxes(), "::GetWQGraphics()->GetDevice()->CreateOffscreenPlainSurface() in the CQKSurface::Create()");
  int outer = FindBox(Boxes(), "(*ppSurface)->Create() in the CQKGraphics::CreateSurface()");
  // FindBox gives -1 when nothing matches, so this comes first; the next check then proves the
  // outer box exists and was shown later.
  ASSERT_GE(create, 0);
  ASSERT_GT(outer, create);
  EXPECT_TRUE(HasResultLines(Boxes()[outer]));
  s->Release();
  EXPECT_EQ(GetLiveSurfaceCount(), live);
}

TEST_F(QKSurfaceTest, PlainBltFastPastTheEdgeFailsAndDrawsNothing) {
  CQKSurface* src = Surface16(4, 4, 0x0001);
  CQKSurface* dst = Surface16(4, 4, 0x9999);
  // Unlike the keyed copy, the plain one isn't cut at the edges: a 4 x 4 source at (2, 2) would
  // end at 6, and the whole call is refused.
  EXPECT_TRUE(FAILED(dst->BltFast(2, 2, src, nullptr, 0)));
  EXPECT_EQ(Pixels(dst), std::vector<WORD>(16, 0x9999));
  int copy = FindBox(Boxes(), "D3DXLoadSurfaceFromSurface() in the CGraphics::LoadSurfaceFromSurface()");
  int blit = FindBox(Boxes(), "::GetWQGraphics()->LoadSurfaceFromSurface() in the CQKSurface::BltFast()");
  ASSERT_GE(copy, 0);
  ASSERT_GT(blit, copy);
  EXPECT_TRUE(HasResultLines(Boxes()[copy]));
  // The surface operations pass the failure on.
  EXPECT_EQ(BltSurface(src, dst, 2, 2, 0), 0);
}

TEST_F(QKSurfaceTest, BltOntoTheBackSurfaceDrawsNothingEither) {
  // Both wrappers hold the one back buffer.
  CQKSurface* src = Surface16(4, 4, 0xF800);
  FillSurfaceColor(GetWorkSurface(), nullptr);
  RECT to{0, 0, 8, 8};
  EXPECT_EQ(GetBackSurface()->Blt(&to, src, nullptr, 0, 0), 0);
  int w = 0, h = 0;
  // The fill went through the work wrapper and the blit through the back wrapper, so the buffer is
  // read directly.
  std::vector<WORD> pixels = BackBufferPixels(&w, &h);
  EXPECT_EQ(pixels, std::vector<WORD>(static_cast<size_t>(w) * h, 0x07E0));
}

TEST(DXErrorBoxTest, ThreeLinesWithoutAResultFiveWithOne) {
  // Static, because the presenter captures nothing and can still write to it.
  static std::string text;
  SetMessageBoxPresenter([](HWND, const char* t, const char*, UINT) {
    text = t;
    return IDOK;
  });
  DXErrorMessageBox("what failed", 0, "_qkddx", 12);
  EXPECT_EQ(text, "File: _qkddx\nLine: 12\nInfo: what failed\n");
  DXErrorMessageBox("what failed", static_cast<HRESULT>(0x8876086C), "_qkddx", 12);
  EXPECT_EQ(text.rfind("File: _qkddx\nLine: 12\nInfo: what failed\nName: ", 0), 0u);
  EXPECT_NE(text.find("\nDescription: "), std::string::npos);
  SetMessageBoxPresenter(nullptr);
  EXPECT_EQ(CheckDirectXVersion(), 1);  // the stand-in reports 9.0c
}

// UTF-8 text as GB2312 bytes.
std::string Gb2312(const std::string& utf8) {
  iconv_t cd = iconv_open("GB2312", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Two bytes for each input byte plus four is more than enough: a GB2312 character takes at most
  // two bytes.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size(), outLeft = out.size();
  char* to = out.data();
  size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - outLeft);
  return out;
}

// One answer of the system and what must follow. Locale 1 expects the Big5 text, 2 the GB2312 text
// and 0 English.
struct VersionCase {
  HRESULT query;
  DWORD version;
  int locale;
  int result;
  const char* text;  // UTF-8; null: no box
};

// Global, because the hooks are plain functions without captures; SetUp() fills it before
// installing them.
VersionCase g_Version;

class DirectXVersionTest : public ::testing::TestWithParam<VersionCase> {
 protected:
  void SetUp() override {
    g_Version = GetParam();
    Shown().clear();
    SetDirectXVersionQueryHook([](DWORD* version, char* letter, int size) {
      *version = g_Version.version;
      if (size > 0) letter[0] = '\0';
      return g_Version.query;
    });
    SetSystemLocaleKindHook([] { return g_Version.locale; });
    SetMessageBoxPresenter([](HWND owner, const char* text, const char* caption, UINT type) {
      // The message box reads its texts as Big5 and gives a null caption as "Error".
      Shown().push_back({text, std::string(caption) == "Error" && owner == nullptr && type == MB_OK});
      return IDOK;
    });
  }
  void TearDown() override {
    // The hooks are global and would otherwise answer for tests that run later.
    SetDirectXVersionQueryHook(nullptr);
    SetSystemLocaleKindHook(nullptr);
    SetMessageBoxPresenter(nullptr);
  }
  struct Box {
    std::string text;
    bool plain;  // no owner, the default caption, an OK button
  };
  static std::vector<Box>& Shown() {
    static std::vector<Box> shown;
    return shown;
  }
};

TEST_P(DirectXVersionTest, OlderThanNineWarnsInTheUsersLanguage) {
  const VersionCase& c = GetParam();
  EXPECT_EQ(CheckDirectXVersion(), c.result);
  if (!c.text) {
    EXPECT_TRUE(Shown().empty());
    return;
  }
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown()[0].plain);
  std::string shown = Shown()[0].text;
  // The box reads its text as Big5: the Big5 warning arrives as its own text, the GB2312 one as
  // its bytes read as Big5. A failed query warns in English whatever the locale.
  std::string expected = c.text;
  // The GB2312 bytes go through the same Big5 reading as in the box, so the garbled text is equal
  // on both sides.
  if (c.query == S_OK && c.locale == 2) expected = Win32Big5ToUtf8(Gb2312(c.text));
  EXPECT_EQ(Shown()[0].text, expected);
}

const char kEnglish[] = "It is strongly recommended you install DirectX, then run this game for better resolution...";

// 0x00090000 is exactly version 9 and passes, while 0x00080100 is older and warns. The last case
// shows that a failed query warns even though the version it reports is new enough.
INSTANTIATE_TEST_SUITE_P(
    Versions, DirectXVersionTest,
    ::testing::Values(
        VersionCase{S_OK, 0x00090003, 1, 1, nullptr}, VersionCase{S_OK, 0x00090000, 2, 1, nullptr},
        VersionCase{S_OK, 0x00080100, 1, 0, "偵測到您的 DirectX 版本較舊,建議先安裝DirectX,重新啟動電腦後再執行遊戲..."},
        VersionCase{S_OK, 0x00080100, 2, 0, "侦测到您的 DirectX 版本较旧,建议先安装DirectX,重新启动计算机后再运行游戏..."},
        VersionCase{S_OK, 0x00080100, 0, 0, kEnglish}, VersionCase{E_FAIL, 0x00090003, 1, 0, kEnglish}));

}  // namespace
