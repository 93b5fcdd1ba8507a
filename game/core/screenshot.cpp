/*
 * Saves a surface as a JPEG or BMP file, either under a given name or under the first free number
 * in the Catch folder. The numbered savers share one helper that finds the name before the surface
 * is read. Both formats start from the same 24-bit buffer and write nothing when it cannot be
 * made. No saver returns a result, so callers do not learn of a failure.
 */
#include "game/core/screenshot.h"

#include <cstdio>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/bmp_file.h"
#include "base/file/jpeg_file.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/surface_ops.h"
#include "platform/win32/win_file.h"

namespace {

const char kCatchFolder[] = "Catch\\";
const char kJpegExtension[] = ".Jpg";
const char kBmpExtension[] = ".bmp";

bool PathExists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

// The surface as a new tracked 24-bit buffer (blue, green, red), read as 5-5-5; null when the
// surface cannot be read.
BYTE* SurfaceTo24Bit(CQKSurface* surface, int* width, int* height) {
  if (!GetSurfaceSize(surface, width, height) || *width < 1 || *height < 1) return nullptr;
  BYTE* pixels = CopySurfaceToBuffer(surface);  // 5-6-5 screens come back as 5-5-5
  if (!pixels) return nullptr;
  BYTE* rgb = ConvertHighColorTo24Bit(reinterpret_cast<const WORD*>(pixels), *width, *height, 0);
  // The high-colour copy is freed whether or not the conversion worked; the caller frees the
  // result.
  FreeMemory(pixels);
  return rgb;
}

void SaveScreenshot(CQKSurface* surface, const char* extension, void (*save)(CQKSurface*, const char*)) {
  char name[32];
  if (!FindScreenshotName(name, extension)) return;
  save(surface, name);
}

}  // namespace

// name must have room for 32 characters. The folder is not created here: without it the answer is
// 0. Gaps are filled first, so with numbers 1 and 3 present the name is Catch\00000002 plus the
// extension.
int FindScreenshotName(char* name, const char* extension, int highest) {
  if (!PathExists(kCatchFolder)) return 0;
  for (int n = 1; n <= highest; ++n) {
    std::snprintf(name, 32, "%s%08d%s", kCatchFolder, n, extension);
    if (!PathExists(name)) return 1;
  }
  // Every number taken: overwriting screenshot 1 would lose a picture the player kept.
  WriteErrorLog("Screenshot: every number of %s%s is in use, nothing written\n", kCatchFolder, extension);
  return 0;
}

void SaveScreenshotJpeg(CQKSurface* surface) { SaveScreenshot(surface, kJpegExtension, SaveSurfaceJpeg); }

void SaveScreenshotBmp(CQKSurface* surface) { SaveScreenshot(surface, kBmpExtension, SaveSurfaceBmp); }

void SaveSurfaceJpeg(CQKSurface* surface, const char* fileName) {
  int width = 0, height = 0;
  BYTE* rgb = SurfaceTo24Bit(surface, &width, &height);
  if (!rgb) return;
  // The buffer holds blue first, the order a BMP file uses; only the JPEG path has to swap.
  SwapRedBlue(width, height, rgb);
  SaveJpegFile(width, height, 75, rgb, fileName);
  FreeMemory(rgb);
}

void SaveSurfaceBmp(CQKSurface* surface, const char* fileName) {
  int width = 0, height = 0;
  BYTE* rgb = SurfaceTo24Bit(surface, &width, &height);
  if (!rgb) return;
  const int rowBytes = width * 3;
  auto* bottomUp = static_cast<BYTE*>(AllocateMemory(static_cast<size_t>(rowBytes) * height, 1, __FILE__, __LINE__));
  if (bottomUp) {
    // BMP files normally store the bottom row first, hence the second buffer with the rows
    // reversed.
    FlipImageRows(rgb, bottomUp, height, rowBytes);
    SaveBmp24File(width, height, bottomUp, fileName);
    FreeMemory(bottomUp);
  }
  FreeMemory(rgb);
}
