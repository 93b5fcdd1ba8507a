// A headless Direct3D device with a lockable 5-6-5 back buffer (64 x 48 unless a derived
// fixture sets another size before SetUp), the screen layer set up on it with the work and back
// surfaces wrapping the back buffer, and the message boxes of the run collected instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"

class ScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A 16-bit surface filled with value.
  CQKSurface* Surface16(int width, int height, WORD value);
  static std::vector<WORD> Pixels(CQKSurface* surface);
  // The back buffer's pixels, rows packed.
  std::vector<WORD> BackBufferPixels(int* width, int* height);
  static void SetPixels(CQKSurface* surface, const std::vector<WORD>& pixels);
  // The texts of the message boxes shown since SetUp.
  static std::vector<std::string>& Boxes();

  IDirect3D9* m_pDirect3D = nullptr;
  IDirect3DDevice9* m_pDevice = nullptr;
  IDirect3DSurface9* m_pBackBuffer = nullptr;
  std::vector<CQKSurface*> m_Surfaces;
  D3DFORMAT m_BackBufferFormat = D3DFMT_R5G6B5;
  int m_nScreenWidth = 64, m_nScreenHeight = 48;
};
