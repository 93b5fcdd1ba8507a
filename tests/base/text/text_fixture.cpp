#include "tests/base/text/text_fixture.h"

#include <cstring>

#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "platform/win32/win_dialog.h"

std::string FontTypeTable(const std::vector<std::string>& faces, const std::vector<SlotSpec>& slots,
                          const std::vector<TextStyleRecord>& styles) {
  LeWriter w;
  w.Fixed("FontTypeFile", 40).I32(100).I32(static_cast<int>(faces.size())).I32(static_cast<int>(slots.size()));
  w.I32(static_cast<int>(styles.size()));
  for (const std::string& f : faces) w.Bytes(f).U8(0);
  for (const SlotSpec& s : slots) w.I32(s.face).I32(s.width).I32(s.height).I32(s.weight);
  for (const TextStyleRecord& s : styles)
    w.I32(s.nFont).I32(s.nSpacing).I32(s.nRed).I32(s.nGreen).I32(s.nBlue).I32(s.nRed2).I32(s.nGreen2).I32(s.nBlue2)
        .U32(s.dwFlags);
  return w.str();
}

FontSettings D3DFontSettings(const char* typeFile) {
  FontSettings s{};
  s.dwD3DFontMode = 1;
  std::strncpy(s.FontTypeFile.szFileName, typeFile, sizeof(s.FontTypeFile.szFileName) - 1);
  return s;
}

void TextFixture::SetUp() {
  SetMessageBoxPresenter([](HWND, const char*, const char*, UINT) { return IDOK; });
  SetExitGameThrows(true);
  m_pCwd = std::make_unique<wq7::test::ScopedCurrentDir>(m_Dir.path());
  ResetScreenState();
  m_pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(m_pDirect3D, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 320;
  pp.BackBufferHeight = 96;
  pp.BackBufferFormat = D3DFMT_R5G6B5;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_COPY;
  pp.Windowed = TRUE;
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  ASSERT_EQ(m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_pDevice),
            D3D_OK);
  SetClipRect(0, 0, 320, 96);
  ASSERT_EQ(InitScreenLayer(nullptr, 0, 320, 96, 16, m_pDirect3D, m_pDevice), 1);
  m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pBackBuffer);
  AttachWorkSurface(m_pBackBuffer);
  AttachBackSurface(m_pBackBuffer);
}

void TextFixture::TearDown() {
  m_pFonts.reset();
  ShutdownScreenLayer();
  if (m_pBackBuffer) m_pBackBuffer->Release();
  if (m_pDevice) m_pDevice->Release();
  if (m_pDirect3D) m_pDirect3D->Release();
  ResetScreenState();
  m_pCwd.reset();
  SetExitGameThrows(false);
  SetMessageBoxPresenter(nullptr);
}

FontsClass* TextFixture::MakeFonts(const std::string& table) {
  m_Dir.Write("Font/CH/FontType.bin", table);
  m_pFonts = std::make_unique<FontsClass>(D3DFontSettings(), m_pDevice, 0, 0);
  return m_pFonts.get();
}

std::vector<WORD> TextFixture::BackBufferPixels(int* width, int* height) {
  D3DLOCKED_RECT lr{};
  D3DSURFACE_DESC d{};
  m_pBackBuffer->GetDesc(&d);
  std::vector<WORD> out(static_cast<size_t>(d.Width) * d.Height);
  if (FAILED(m_pBackBuffer->LockRect(&lr, nullptr, D3DLOCK_READONLY))) return out;
  for (UINT y = 0; y < d.Height; ++y)
    std::memcpy(&out[y * d.Width], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, d.Width * 2);
  m_pBackBuffer->UnlockRect();
  *width = static_cast<int>(d.Width);
  *height = static_cast<int>(d.Height);
  return out;
}
