// Reference pictures of the GUI drawing tests: a frame read back from the device is compared
// with a PNG kept in tests/game/gui/reference/, per channel with a small tolerance (Mesa can
// move by a unit). WQ7_UPDATE_REFERENCES=1 rewrites the reference from the frame instead;
// look at the new picture before checking it in.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/build_paths.h"

namespace wq7::test {

// Pixels of a PNG file of the given size as A8R8G8B8, empty when it cannot be read or has
// another size.
inline std::vector<DWORD> LoadReferencePng(IDirect3DDevice9* device, const char* path, UINT width, UINT height) {
  D3DXIMAGE_INFO info{};
  if (FAILED(D3DXGetImageInfoFromFileA(path, &info)) || info.Width != width || info.Height != height) return {};
  ComPtr<IDirect3DSurface9> surface;
  device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr);
  if (FAILED(D3DXLoadSurfaceFromFileA(surface.get(), nullptr, nullptr, path, nullptr, D3DX_FILTER_NONE, 0, nullptr)))
    return {};
  D3DLOCKED_RECT lr;
  surface->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  std::vector<DWORD> px(static_cast<size_t>(width) * height);
  for (UINT y = 0; y < height; ++y)
    std::memcpy(&px[y * width], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, width * 4);
  surface->UnlockRect();
  return px;
}

inline bool SaveReferencePng(IDirect3DDevice9* device, const std::vector<DWORD>& px, const char* path, UINT width,
                             UINT height) {
  ComPtr<IDirect3DSurface9> surface;
  device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr);
  D3DLOCKED_RECT lr;
  if (!surface || FAILED(surface->LockRect(&lr, nullptr, 0))) return false;
  for (UINT y = 0; y < height; ++y)
    std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &px[y * width], width * 4);
  surface->UnlockRect();
  return SUCCEEDED(D3DXSaveSurfaceToFileA(path, D3DXIFF_PNG, surface.get(), nullptr, nullptr));
}

// Pixels whose colour channels differ by more than the tolerance, plus the size difference.
inline int CountDifferentPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b, int tolerance = 2) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (std::abs(Red(a[i]) - Red(b[i])) > tolerance || std::abs(Green(a[i]) - Green(b[i])) > tolerance ||
        std::abs(Blue(a[i]) - Blue(b[i])) > tolerance)
      ++n;
  return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// Compares the frame with the reference (or rewrites the reference first, see above). A
// relative `reference` lies below the source root (the reference folders' macros name them so,
// the same in every checkout). Image files go through the game's path rules, which keep to the
// current folder, so both pass through copies in `dir`, which must be the current folder.
inline void ExpectMatchesReference(IDirect3DDevice9* device, const std::vector<DWORD>& frame, const char* relative,
                                   const std::filesystem::path& dir, UINT width, UINT height) {
  namespace fs = std::filesystem;
  const std::string path = SourcePath(relative);
  const char* reference = path.c_str();
  if (const char* update = std::getenv("WQ7_UPDATE_REFERENCES"); update && *update == '1') {
    ASSERT_TRUE(SaveReferencePng(device, frame, "frame.png", width, height));
    fs::copy_file(dir / "frame.png", reference, fs::copy_options::overwrite_existing);
  }
  ASSERT_TRUE(fs::copy_file(reference, dir / "reference.png", fs::copy_options::overwrite_existing)) << reference;
  const std::vector<DWORD> expected = LoadReferencePng(device, "reference.png", width, height);
  ASSERT_FALSE(expected.empty()) << reference;
  EXPECT_EQ(CountDifferentPixels(frame, expected), 0) << reference;
}

}  // namespace wq7::test
