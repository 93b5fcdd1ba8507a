// Fixtures for textures and materials: a world of 32-bit colour in a temporary current folder,
// image files built in code (TGA, run-length TGA, DDS), and pixel read-back of any surface.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ks_world.h"
#include "engine/render/ks_texture_record.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

// A 32-bit TGA, first row at the top; pixels row-major as 0xAARRGGBB.
std::string TgaImage(int width, int height, const std::vector<DWORD>& pixels);
// A one-colour TGA.
std::string TgaImage(int width, int height, DWORD color);
// A run-length 32-bit TGA (first row at the top) of a large picture: color(x, y) per pixel.
template <class F>
std::string RleTgaImage(int width, int height, F color);
// An uncompressed A8R8G8B8 DDS of one colour.
std::string DdsImage(int width, int height, DWORD color);

// The top level of a surface as 0xAARRGGBB, row-major (any pool).
std::vector<DWORD> ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface);
// The top level of a 2D texture, or face f of a cube texture.
std::vector<DWORD> ReadTexture(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture, int face = 0);

class TextureTest : public RenderTest {
 protected:
  void SetUp() override;
  // Releases the texture records the test made directly (materials release their own).
  void TearDown() override;

  // Writes a file under the test folder ("/" separated).
  void WriteFile(const std::string& relative, const std::string& bytes) { m_Dir.Write(relative, bytes); }

  TempDir m_Dir;
  KsID m_World = 0;
  KsWorld* m_pWorld = nullptr;
  KSDeviceRecord* m_pRecord = nullptr;
  int m_nDevice = -1;

 private:
  ScopedCurrentDir m_Cwd{m_Dir.path()};
};

template <class F>
std::string RleTgaImage(int width, int height, F color) {
  std::string out(18, '\0');
  out[2] = 10;
  out[12] = static_cast<char>(width & 0xFF);
  out[13] = static_cast<char>(width >> 8);
  out[14] = static_cast<char>(height & 0xFF);
  out[15] = static_cast<char>(height >> 8);
  out[16] = 32;
  out[17] = 0x28;  // top-left origin, 8 alpha bits
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width;) {
      const DWORD c = color(x, y);
      int n = 1;
      while (n < 128 && x + n < width && color(x + n, y) == c) ++n;
      out += static_cast<char>(0x80 | (n - 1));
      for (int shift : {0, 8, 16, 24}) out += static_cast<char>((c >> shift) & 0xFF);
      x += n;
    }
  return out;
}

}  // namespace wq7::test
