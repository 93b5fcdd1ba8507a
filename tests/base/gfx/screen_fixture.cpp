/*
 * Builds and tears down the Direct3D device and screen layer that drawing tests run on, and moves
 * pixels between surfaces and packed vectors. SetUp clears global state left by earlier tests,
 * creates the device, then attaches one back buffer as both work and back surface, so drawing to
 * either is seen by BackBufferPixels. Surfaces made by Surface16 belong to the fixture and are
 * released in TearDown.
 */
#include "tests/base/gfx/screen_fixture.h"

#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/gfx/color_mix.h"
#include "platform/win32/win_dialog.h"

std::vector<std::string>& ScreenFixture::Boxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

void ScreenFixture::SetUp() {
  Boxes().clear();
  // The handler captures nothing and reaches the list through the static Boxes(). Returning IDOK
  // lets the calling code go on as if the box had been confirmed.
  SetMessageBoxPresenter([](HWND, const char* text, const char*, UINT) {
    Boxes().push_back(text);
    return IDOK;
  });
  ResetScreenState();
  FreeMixColorTables();
  m_pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(m_pDirect3D, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = m_nScreenWidth;
  pp.BackBufferHeight = m_nScreenHeight;
  pp.BackBufferFormat = m_BackBufferFormat;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  pp.Windowed = TRUE;
  // Without this flag the back buffer could not be locked, and reading its pixels would fail.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  ASSERT_EQ(m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_pDevice),
            D3D_OK);
  SetClipRect(0, 0, m_nScreenWidth, m_nScreenHeight);
  ASSERT_EQ(InitScreenLayer(nullptr, 0, m_nScreenWidth, m_nScreenHeight, 16, m_pDirect3D, m_pDevice), 1);
  SetScreenBitDepth(16);
  m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer);
  AttachWorkSurface(m_pBackBuffer);
  AttachBackSurface(m_pBackBuffer);
}

void ScreenFixture::TearDown() {
  // Runs even when an ASSERT in SetUp failed, hence the null checks below. Objects go in reverse
  // order of creation, and the presenter is restored last so that messages raised during cleanup
  // are still collected.
  for (CQKSurface* s : m_Surfaces) s->Release();
  m_Surfaces.clear();
  ShutdownScreenLayer();
  if (m_pBackBuffer) m_pBackBuffer->Release();
  if (m_pDevice) m_pDevice->Release();
  if (m_pDirect3D) m_pDirect3D->Release();
  FreeMixColorTables();
  ResetScreenState();
  SetMessageBoxPresenter(nullptr);
}

CQKSurface* ScreenFixture::Surface16(int width, int height, WORD value) {
  // QKSizeRecord takes the height first.
  QKSizeRecord size{height, width};
  CQKSurface* s = nullptr;
  EXPECT_EQ(GetQKGraphics()->CreateSurface(&size, &s, QK_SURFACE_16BIT, 0, nullptr), 0);
  m_Surfaces.push_back(s);
  SetPixels(s, std::vector<WORD>(static_cast<size_t>(width) * height, value));
  return s;
}

std::vector<WORD> ScreenFixture::Pixels(CQKSurface* surface) {
  QKSurfaceDesc d{};
  std::vector<WORD> out;
  if (FAILED(surface->Lock(nullptr, &d, D3DLOCK_READONLY))) return out;
  out.resize(static_cast<size_t>(d.nWidth) * d.nHeight);
  // Rows are copied one by one because nPitch may be larger than the row's width * 2 bytes. A
  // failed lock above returns an empty vector.
  for (int y = 0; y < d.nHeight; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * d.nWidth], static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y) * d.nPitch,
                static_cast<size_t>(d.nWidth) * 2);
  surface->Unlock();
  return out;
}

void ScreenFixture::SetPixels(CQKSurface* surface, const std::vector<WORD>& pixels) {
  QKSurfaceDesc d{};
  ASSERT_EQ(surface->Lock(nullptr, &d, 0), 0);
  for (int y = 0; y < d.nHeight; ++y)
    std::memcpy(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y) * d.nPitch, &pixels[static_cast<size_t>(y) * d.nWidth],
                static_cast<size_t>(d.nWidth) * 2);
  surface->Unlock();
}

std::vector<WORD> ScreenFixture::BackBufferPixels(int* width, int* height) {
  D3DSURFACE_DESC d{};
  m_pBackBuffer->GetDesc(&d);
  *width = static_cast<int>(d.Width);
  *height = static_cast<int>(d.Height);
  // The size comes from the Direct3D surface and the pixels from the work surface that wraps it,
  // so pixel (x, y) is at y * *width + x.
  return Pixels(GetWorkSurface());
}
