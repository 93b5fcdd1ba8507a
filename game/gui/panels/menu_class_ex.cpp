/*
 * Draws numbered regions of a 16-bit picture whole, dimmed or cut to a percentage of their width
 * or height. With a scene, a region gets a sprite on first use, which is kept and made visible
 * just for the render of its own draw. Without one, DrawSoftware blends the pixels into the
 * caller's surface. Region numbers start at 1, while the sprite arrays and the picture builders
 * count from 0, hence the n - 1 and index + 1 at the borders between them.
 */
#include "game/gui/panels/menu_class_ex.h"

#include <algorithm>
#include <cstdint>

#include "base/core/memory_tracker.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"

namespace {

// Regions wider or higher than the largest picture a set may hold are refused.
constexpr int64_t kMaxRegionSide = 1 << 14;
constexpr int kRegionDepth = 10;
constexpr int kFormatA8R8G8B8 = 21;

// Width and height of a region; false for an empty or oversized one.
bool RegionSize(const RECT& r, int* width, int* height) {
  // Subtracted in 64 bits because extreme edges would overflow an int: right 2000000000 and left
  // -2000000000 give 4000000000, which the limit then refuses.
  const int64_t w = static_cast<int64_t>(r.right) - r.left, h = static_cast<int64_t>(r.bottom) - r.top;
  if (w <= 0 || h <= 0 || w > kMaxRegionSide || h > kMaxRegionSide) return false;
  *width = static_cast<int>(w), *height = static_cast<int>(h);
  return true;
}

template <class Handle>
Handle RegionMenuHandle(KsID id) {
  Handle h;
  h.SetID(id);
  return h;
}

}  // namespace

// The base is constructed before the members, so GetItemCount can already size both arrays, one
// entry per region.
CMenuClassEx::CMenuClassEx(int group, int index, const char* id, int unread1, int unread2, int alpha)
    : CMenuClass(group, index, id, unread1, unread2, alpha), m_RegionSprites(GetItemCount()), m_Parts(GetItemCount()) {}

CMenuClassEx::CMenuClassEx(const char* fileName, const char* id, int unread1, int unread2, int alpha)
    : CMenuClass(fileName, id, unread1, unread2, alpha), m_RegionSprites(GetItemCount()), m_Parts(GetItemCount()) {}

CMenuClassEx::CMenuClassEx(const MenuImageDescriptor* descriptor, int unread1, int unread2, int alpha)
    : CMenuClass(descriptor, unread1, unread2, alpha), m_RegionSprites(GetItemCount()), m_Parts(GetItemCount()) {}

CMenuClassEx::CMenuClassEx(BYTE* data, DWORD size, const char* fileName, const char* id, int unread1, int unread2,
                           int alpha)
    : CMenuClass(data, size, fileName, id, unread1, unread2, alpha),
      m_RegionSprites(GetItemCount()),
      m_Parts(GetItemCount()) {}

// index counts from 0. The result is a buffer the caller releases with FreeMemory, or null for a
// bad index, a refused region or failed memory.
BYTE* CMenuClassEx::GetRegionImage(int index, int alpha) {
  RECT r{};
  int width = 0, height = 0;
  if (index < 0 || index >= GetItemCount() || !GetItemRect(index + 1, &r) || !RegionSize(r, &width, &height))
    return nullptr;
  return GetPartImage(index, width, height, alpha);
}

// Cuts width x height pixels from the region's top left corner, so a smaller size gives the left
// or upper part. The rows are built top down and returned bottom row first, four bytes a pixel in
// the order blue, green, red, alpha.
BYTE* CMenuClassEx::GetPartImage(int index, int width, int height, int alpha) {
  RECT r{};
  if (!GetPixels() || !GetItemRect(index + 1, &r)) return nullptr;
  const size_t pitch = static_cast<size_t>(width) * 4;
  BYTE* rows = static_cast<BYTE*>(AllocateMemory(static_cast<size_t>(height), pitch, __FILE__, __LINE__));
  if (!rows) return nullptr;
  const WORD* pixels = GetPixels();
  const BYTE* plane = GetAlphaPlane();
  const int imageWidth = GetImageWidth(), imageHeight = GetImageHeight();
  const bool is565 = GetDisplayPixelMode() == PIXEL_MODE_565;
  const WORD key = GetColorKey();
  BYTE* out = rows;
  for (int y = 0; y < height; ++y) {
    const int64_t sy = static_cast<int64_t>(r.top) + y;
    for (int x = 0; x < width; ++x, out += 4) {
      const int64_t sx = static_cast<int64_t>(r.left) + x;
      // The region may reach past the picture: what lies outside is transparent.
      if (sx < 0 || sy < 0 || sx >= imageWidth || sy >= imageHeight) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      const size_t at = static_cast<size_t>(sy) * static_cast<size_t>(imageWidth) + static_cast<size_t>(sx);
      const WORD p = pixels[at];
      // Fields are shifted up and their low bits stay 0: a 565 pixel of 0xFFFF becomes blue 248,
      // green 252, red 248.
      out[0] = static_cast<BYTE>((p & 0x1F) << 3);
      out[1] = static_cast<BYTE>(is565 ? ((p >> 5) & 0x3F) << 2 : ((p >> 5) & 0x1F) << 3);
      out[2] = static_cast<BYTE>(is565 ? (p >> 11) << 3 : ((p >> 10) & 0x1F) << 3);
      // With an alpha plane its byte is taken as it is, and neither the colour key nor the alpha
      // argument counts.
      out[3] = plane ? plane[at] : p == key ? 0 : static_cast<BYTE>(alpha);
    }
  }
  // The flip needs a second buffer. If that fails, the first is still freed and the caller gets
  // null.
  BYTE* flipped = static_cast<BYTE*>(AllocateMemory(static_cast<size_t>(height), pitch, __FILE__, __LINE__));
  if (flipped) FlipImageRows(rows, flipped, height, static_cast<int>(pitch));
  FreeMemory(rows);
  return flipped;
}

bool CMenuClassEx::SetSpriteImage(KsID sprite, int index, int width, int height) {
  BYTE* picture = GetPartImage(index, width, height, 255);
  if (!picture) return false;
  // The sprite hangs from its top left corner, drawn one pixel wider and three higher.
  const int anchor[2] = {0, height};
  RegionMenuHandle<KsSpriteHandle>(sprite).SetLargeImage(anchor, width + 1, height + 3, nullptr, picture, width, height,
                                                         kFormatA8R8G8B8, 1, 0, 0, 0, 0, 1);
  FreeMemory(picture);
  return true;
}

// Returns 0 on failure and deletes a half-made sprite. The callers store that 0, so the next draw
// tries again.
KsID CMenuClassEx::MakeRegionSprite(int n, int x, int y, float opacity) {
  RECT r{};
  int width = 0, height = 0;
  if (!GetItemRect(n, &r) || !RegionSize(r, &width, &height)) return 0;
  const KsSceneHandle scene = RegionMenuHandle<KsSceneHandle>(m_Scene);
  const KsID id = scene.CreateSprite(0);
  if (!id) return 0;
  if (!SetSpriteImage(id, n - 1, width, height)) {
    scene.DeleteSprite(id);
    return 0;
  }
  const KsSpriteHandle sprite = RegionMenuHandle<KsSpriteHandle>(id);
  // Screen y counts down from the top and scene y up from the bottom: on a screen 600 high, y 100
  // becomes 500.
  sprite.SetPosition(x, GetScreenHeight() - y, kRegionDepth);
  sprite.SetOpacity(opacity);
  // Hidden until its own draw, as rendering the scene for another region would show it too.
  sprite.Show(0);
  sprite.SetRenderOption(1, 0);  // no depth test: drawn over whatever is there
  return id;
}

void CMenuClassEx::DrawSprite(KsID id, int x, int y, float opacity) {
  const KsSpriteHandle sprite = RegionMenuHandle<KsSpriteHandle>(id);
  // A region is drawn at the opacity of this draw: one region serves full and dimmed draws alike.
  sprite.SetOpacity(opacity);
  sprite.Show(1);
  sprite.SetPosition(x, GetScreenHeight() - y, kRegionDepth);
  // The region sprites neither test nor write depth: no depth clear (over the whole screen).
  RegionMenuHandle<KsViewportHandle>(m_Viewport).RenderScene(m_Scene, 0, 0);
  // The render takes in the whole scene; a sprite left visible would appear again with the next
  // region drawn.
  sprite.Show(0);
}

void CMenuClassEx::ShowMenuImage(int x, int y, int n, CQKSurface* surface) {
  // The surface is written by DrawSoftware alone, yet a null one stops the sprite draw as well.
  if (!surface || !ValidRegion(n)) return;
  // A reference into the array, so a sprite made below is kept for later draws.
  KsID& sprite = m_RegionSprites[static_cast<size_t>(n - 1)];
  if (m_Scene && !sprite) sprite = MakeRegionSprite(n, x, y, 1.0f);
  if (sprite) DrawSprite(sprite, x, y, 1.0f);
  else DrawSoftware(x, y, n, 100, false, surface, 255);
}

void CMenuClassEx::ShowMenuImageEx(int x, int y, int n, CQKSurface* surface, int opacity) {
  if (!surface || !ValidRegion(n)) return;
  KsID& sprite = m_RegionSprites[static_cast<size_t>(n - 1)];
  if (m_Scene && !sprite) {
    // The first draw only makes the sprite.
    sprite = MakeRegionSprite(n, x, y, static_cast<float>(opacity) / 255.0f);
    return;
  }
  // Opacity 128 becomes about 0.5 here. The software branch is reached only without a scene, since
  // a failed creation has already returned above.
  if (sprite) DrawSprite(sprite, x, y, static_cast<float>(opacity) / 255.0f);
  else DrawSoftware(x, y, n, 100, false, surface, opacity);
}

void CMenuClassEx::ShowMenuImagePart(int x, int y, int n, int percent, CQKSurface* surface) {
  ShowPart(x, y, n, percent, surface, false);
}

void CMenuClassEx::ShowMenuImagePartV(int x, int y, int n, int percent, CQKSurface* surface) {
  ShowPart(x, y, n, percent, surface, true);
}

// Gives the size of the part in whole pixels, rounded down: 33 percent of 50 is 16, and 10 percent
// of 5 is 0, which answers false. Percentages outside 0 to 100 are clamped, so 150 counts as the
// full region.
bool CMenuClassEx::PartSize(int n, int percent, bool vertical, int* width, int* height) const {
  RECT r{};
  if (!GetItemRect(n, &r) || !RegionSize(r, width, height)) return false;
  percent = std::clamp(percent, 0, 100);
  if (vertical) *height = *height * percent / 100;
  else *width = *width * percent / 100;
  return *width > 0 && *height > 0;
}

void CMenuClassEx::ShowPart(int x, int y, int n, int percent, CQKSurface* surface, bool vertical) {
  if (!surface || !ValidRegion(n) || percent == 0) return;
  if (!m_Scene) {
    DrawSoftware(x, y, n, percent, vertical, surface, 255);
    return;
  }
  int width = 0, height = 0;
  if (!PartSize(n, percent, vertical, &width, &height)) return;
  // Horizontal and vertical parts of a region share this one sprite. Its pixel size is enough to
  // identify the picture, because each cut starts at the region's top left corner.
  Part& part = m_Parts[static_cast<size_t>(n - 1)];
  if (!part.sprite) {
    part.sprite = RegionMenuHandle<KsSceneHandle>(m_Scene).CreateSprite(0);
    if (!part.sprite) return;
    const KsSpriteHandle sprite = RegionMenuHandle<KsSpriteHandle>(part.sprite);
    sprite.Show(0);
    sprite.SetRenderOption(1, 0);
  }
  // The picture is rebuilt only when the pixel size changes: at a width of 50, 32 and 33 percent
  // both give 16 and reuse it.
  if (part.width != width || part.height != height) {
    if (!SetSpriteImage(part.sprite, n - 1, width, height)) return;
    // Recorded only after success, so a failed picture is tried again on the next draw.
    part.width = width, part.height = height;
  }
  DrawSprite(part.sprite, x, y, 1.0f);
}

void CMenuClassEx::DrawSoftware(int x, int y, int n, int percent, bool vertical, CQKSurface* surface, int opacity) {
  const int mode = GetDisplayPixelMode();
  RECT r{};
  int width = 0, height = 0;
  // The loops below write 16-bit pixels, so nothing is drawn in 32-bit mode. These tests come
  // before the lock, as a return after it would leave the surface locked.
  if (mode == PIXEL_MODE_32 || !GetItemRect(n, &r) || !PartSize(n, percent, vertical, &width, &height)) return;
  QKSurfaceDesc d{};
  if (!LockSurface(surface, &d, nullptr)) return;
  const WORD* pixels = GetPixels();
  const BYTE* plane = GetAlphaPlane();
  const int64_t imageWidth = GetImageWidth(), imageHeight = GetImageHeight();
  // Only pixels of the picture are read and only pixels of the surface written: the rows and
  // columns of the part that are inside both.
  const int64_t rowFirst = std::max<int64_t>({0, -static_cast<int64_t>(r.top), -static_cast<int64_t>(y)});
  const int64_t rowEnd = std::min<int64_t>({height, imageHeight - r.top, static_cast<int64_t>(d.nHeight) - y});
  // For x -10 and a region 64 wide inside the picture, columns start at 10, the first to land on
  // the surface. With no overlap the first column is not below the end and the loop does not run.
  const int64_t columnFirst = std::max<int64_t>({0, -static_cast<int64_t>(r.left), -static_cast<int64_t>(x)});
  const int64_t columnEnd = std::min<int64_t>({width, imageWidth - r.left, static_cast<int64_t>(d.nWidth) - x});
  const int is565 = mode == PIXEL_MODE_565;
  const WORD key = GetColorKey();
  opacity = std::clamp(opacity, 0, 255);
  for (int64_t row = rowFirst; row < rowEnd; ++row) {
    const int64_t source = (r.top + row) * imageWidth + r.left;
    // nPitch is in bytes, so the row offset is added before the cast to WORD.
    WORD* line = reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(y + row) * d.nPitch);
    for (int64_t column = columnFirst; column < columnEnd; ++column) {
      const auto at = static_cast<size_t>(source + column);
      const WORD p = pixels[at];
      // Colour key pixels are skipped here even when there is an alpha plane.
      if (p == key) continue;
      // Mix level 0..31 from the alpha plane, scaled by the opacity.
      const int a = (plane ? plane[at] / 8 : 31) * opacity / 255;
      // A plane byte of 128 gives 16, and opacity 128 lowers that to 8. Full values give 31, where
      // the pixel is copied without a blend; level 0 leaves the target alone.
      WORD& target = line[x + column];
      if (a >= 31) target = p;
      else if (a > 0) target = BlendFieldsStatic(target, p, is565, a);
    }
  }
  surface->Unlock();
}
