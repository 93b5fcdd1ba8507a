/*
 * Copies the main world's back buffer into system memory, where it is read as pixels or written as
 * a PNG, and holds the choice of frames to save. SetFramesToSave replaces the folder and list
 * together, and SaveFrameIfAsked checks a frame's number against them before it reads anything
 * back.
 */
#include "game/shell/frame_capture.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/render/kestrel_dx.h"
#include "game/core/shell_globals.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"

namespace {
std::string g_FrameSaveFolder;
std::vector<int> g_FramesToSave;
}  // namespace

std::vector<DWORD> ReadBackBuffer(UINT* pWidth, UINT* pHeight, const char* pszPngPath) {
  if (pWidth) *pWidth = 0;
  if (pHeight) *pHeight = 0;
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  IDirect3DSurface9* back = KSGetWorldBackBuffer(g_WorldID);
  if (!device || !back) return {};
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  if (pWidth) *pWidth = desc.Width;
  if (pHeight) *pHeight = desc.Height;
  IDirect3DSurface9* copy = nullptr;
  device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
  if (!copy) return {};
  // GetRenderTargetData needs a system memory target of the same size and format as the back
  // buffer.
  device->GetRenderTargetData(back, copy);
  std::vector<DWORD> pixels(static_cast<size_t>(desc.Width) * desc.Height);
  D3DLOCKED_RECT locked{};
  if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    for (UINT y = 0; y < desc.Height; ++y) {
      // Pitch is the row length in bytes and may be larger than Width * 4, so rows are found
      // through it.
      const auto* row =
          static_cast<const DWORD*>(static_cast<const void*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch));
      // The top byte of X8R8G8B8 carries no colour and is cleared so that pixels can be compared.
      for (UINT x = 0; x < desc.Width; ++x) pixels[y * desc.Width + x] = row[x] & 0xFFFFFF;
    }
    copy->UnlockRect();
  }
  if (pszPngPath) D3DXSaveSurfaceToFileA(pszPngPath, D3DXIFF_PNG, copy, nullptr, nullptr);
  copy->Release();
  return pixels;
}

bool ParseFrameList(const char* pszList, std::vector<int>& frames) {
  frames.clear();
  if (!pszList || !*pszList) return false;
  const char* p = pszList;
  for (;;) {
    // Refuses the blanks and signs strtol would accept. "3,10" gives 3 and 10; "3," fails here at
    // the terminator, with 3 left in frames.
    if (*p < '0' || *p > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (errno != 0 || n < 1 || n > INT_MAX) return false;
    frames.push_back(static_cast<int>(n));
    if (*end == '\0') return true;
    if (*end != ',') return false;
    p = end + 1;
  }
}

void SetFramesToSave(const std::string& folder, std::vector<int> frames) {
  g_FrameSaveFolder = folder;
  g_FramesToSave = std::move(frames);
}

void SaveFrameIfAsked(int nFrame) {
  if (g_FrameSaveFolder.empty() ||
      std::find(g_FramesToSave.begin(), g_FramesToSave.end(), nFrame) == g_FramesToSave.end())
    return;
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%06d.png", nFrame);
  ReadBackBuffer(nullptr, nullptr, (g_FrameSaveFolder + name).c_str());
}
