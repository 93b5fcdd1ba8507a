/*
 * Loads a packed menu picture with its table of item rectangles, then clips, blits, alpha-blends,
 * locks or saves those items on surfaces. Loading goes through LoadMenuData, which takes the
 * unpacked block from GetImageData, checks it and splits it into header, pixels and optional alpha
 * plane. The surface is separate: CreateMenuSurface must succeed before BltItem, LockItem or
 * SaveItemsAsBmp can work, while ShowItemAlpha can do without it when an alpha plane is loaded.
 * Pixels in memory stay in the display's format, and FillMenuSurface redraws the surface from
 * them. ReleaseMenuData drops everything together, so a surface never outlives its header and
 * pixels.
 */
#include "base/text/menu_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/bmp_file.h"
#include "base/file/lzh_block.h"
#include "base/file/whole_file.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"

namespace {
// With both limits applied, the largest sum LoadMenuData can form is 12 + 16,777,216 + 536,870,912
// + 268,435,456 bytes. Without them, two sides near the 32-bit maximum would bring width * height
// * 2 to the edge of 64 bits.
constexpr int kMaxItems = 1 << 20;
constexpr int kMaxSide = 1 << 14;
// The most a menu image may unpack to: 4096 x 4096 pixels with alpha and an item table. A
// header claiming more is refused before anything is allocated.
constexpr DWORD kMaxMenuImageBytes = 4096 * 4096 * 3 + 65536 * 16;
}  // namespace

CMenuClass::CMenuClass(int group, int index, const char* id, int unread, int colorKey, int alpha)
    : m_dwFromMerged(1), m_nMergedGroup(group), m_nMergedIndex(index), m_nAlpha(alpha), m_nUnread(unread),
      m_nColorKey(colorKey) {
  // strncpy leaves the last byte alone here, so the terminator of a long id depends on m_szId
  // starting out zeroed.
  std::strncpy(m_szId, id ? id : "", sizeof(m_szId) - 1);
  // There is no file name for a merged entry; this text stands in for it in the error reports.
  std::strcpy(m_szFileName, "Menu");
  LoadMenuData(nullptr, 0);
}

CMenuClass::CMenuClass(const char* fileName, const char* id, int unread, int colorKey, int alpha)
    : m_nAlpha(alpha), m_nUnread(unread), m_nColorKey(colorKey) {
  std::strncpy(m_szId, id ? id : "", sizeof(m_szId) - 1);
  std::strncpy(m_szFileName, fileName ? fileName : "", sizeof(m_szFileName) - 1);
  LoadMenuData(nullptr, 0);
}

// The fixed-size names are copied whole and then cut at their last byte, so a descriptor field
// without a terminator still gives a valid string.
CMenuClass::CMenuClass(const MenuImageDescriptor* d, int unread, int colorKey, int alpha)
    : m_nAlpha(alpha), m_nUnread(unread), m_nColorKey(colorKey) {
  if (d) {
    m_dwFromMerged = d->dwFromMerged;
    std::memcpy(m_szId, d->szId, sizeof(m_szId));
    m_szId[sizeof(m_szId) - 1] = 0;
    std::memcpy(m_szFileName, d->szFileName, sizeof(m_szFileName));
    m_szFileName[sizeof(m_szFileName) - 1] = 0;
    m_nMergedGroup = d->nMergedGroup;
    m_nMergedIndex = d->nMergedIndex;
  }
  LoadMenuData(nullptr, 0);
}

// Hands the data block over to this object: loading frees it, so the caller must not use or free
// it afterwards. With null data nothing is loaded, and methods that check the header or the item
// number then refuse to work.
CMenuClass::CMenuClass(BYTE* data, DWORD size, const char* fileName, const char* id, int unread, int colorKey,
                       int alpha)
    : m_nAlpha(alpha), m_nUnread(unread), m_nColorKey(colorKey) {
  std::strncpy(m_szId, id ? id : "", sizeof(m_szId) - 1);
  std::strncpy(m_szFileName, fileName ? fileName : "", sizeof(m_szFileName) - 1);
  if (data) LoadMenuData(data, size);
}

CMenuClass::~CMenuClass() { ReleaseMenuData(); }

// Turns packed bytes into the unpacked image, reading the named file when no data is given. The
// packed block is freed on success and on failure alike; the returned block belongs to the caller.
// The steps after each ExitGameReport count on that call not coming back.
BYTE* CMenuClass::GetImageData(BYTE* data, DWORD size, DWORD* unpackedSize) {
  if (!data) {
    // No merged-file archive is opened in this system: a merged entry cannot be read.
    if (m_dwFromMerged) ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_OPEN);
    data = LoadWholeFileWithSize(m_szFileName, &size);
    if (!data) ExitGameReport(__FILE__, __LINE__, g_ReportMessage, 0);
  }
  // The block starts with a 40-byte id field, followed by the compressed part. The size test must
  // come first, since strnlen reads up to 40 bytes; a result of 40 means no terminator, which
  // would let strcmp run past the field.
  if (size < 40 + sizeof(LzhBlockHeader) || strnlen(reinterpret_cast<char*>(data), 40) == 40 ||
      std::strcmp(reinterpret_cast<char*>(data), m_szId) != 0) {
    FreeMemory(data);
    ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_FORMAT);
  }
  // Copied out because the unpacked size is still needed after the packed block is freed, and
  // because offset 40 in a byte buffer need not suit a direct struct read.
  LzhBlockHeader h;
  std::memcpy(&h, data + 40, sizeof(h));
  BYTE* unpacked = UnCompLZH(data + 40, size - 40, kMaxMenuImageBytes);
  FreeMemory(data);
  if (!unpacked) ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_FORMAT);
  *unpackedSize = h.dwUnpackedSize;
  return unpacked;
}

// Unpacked layout: three 32-bit values (item count, width, height), 16 bytes per rectangle, two
// bytes per pixel, then one alpha byte per pixel. For 2 items and a 4 x 3 picture that is 12 + 32
// + 24 = 68 bytes, or 80 with alpha.
void CMenuClass::LoadMenuData(BYTE* data, DWORD size) {
  DWORD length = 0;
  BYTE* image = GetImageData(data, size, &length);
  // Stays zero when the block is under 12 bytes; the length test below then rejects it.
  int32_t head[3] = {0, 0, 0};
  if (length >= 12) std::memcpy(head, image, 12);
  const int64_t n = head[0], w = head[1], h = head[2];
  // Count, size, rectangles, pixels (and the alpha plane when kept) must all be in the data;
  // the sizes are bounded first, so that the byte count cannot overflow.
  bool ok = length >= 12 && n >= 0 && n <= kMaxItems && w >= 0 && h >= 0 && w <= kMaxSide && h <= kMaxSide &&
            12 + n * 16 + w * h * 2 + (m_nAlpha ? w * h : 0) <= static_cast<int64_t>(length);
  if (!ok) {
    FreeMemory(image);
    ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_FORMAT);
  }
  // Old data goes only after the new block has passed its checks. Constructors reach this too, so
  // the pointers must already be null on a new object.
  ReleaseMenuData();
  size_t headerBytes = static_cast<size_t>(n) * 16 + 12;
  m_pHeader = static_cast<int32_t*>(AllocateMemory(1, headerBytes, __FILE__, __LINE__));
  if (!m_pHeader) ExitGameReport(__FILE__, __LINE__, "Menu", FILE_ERROR_MEMORY);
  std::memcpy(m_pHeader, image, headerBytes);
  // Points into the header block just past the three values, so it is never freed by itself and is
  // valid only as long as m_pHeader.
  m_pRects = reinterpret_cast<const RECT*>(m_pHeader + 3);
  size_t pixels = static_cast<size_t>(w * h);
  // An empty picture still asks for one element, so a null result can only mean that memory ran
  // out.
  m_pPixels = static_cast<WORD*>(AllocateMemory(pixels ? pixels : 1, 2, __FILE__, __LINE__));
  if (!m_pPixels) ExitGameReport(__FILE__, __LINE__, "Menu", FILE_ERROR_MEMORY);
  std::memcpy(m_pPixels, image + headerBytes, pixels * 2);
  // The data holds 5-5-5 pixels. Converting them once here lets BlendAlphaPlane mix them with the
  // destination directly.
  if (GetDisplayPixelMode() == PIXEL_MODE_565) ConverFrom555To565Image(m_pPixels, static_cast<int>(w), static_cast<int>(h));
  if (m_nAlpha) {
    m_pAlpha = static_cast<BYTE*>(AllocateMemory(pixels ? pixels : 1, 1, __FILE__, __LINE__));
    if (!m_pAlpha) ExitGameReport(__FILE__, __LINE__, "Menu", FILE_ERROR_MEMORY);
    std::memcpy(m_pAlpha, image + headerBytes + pixels * 2, pixels);
  }
  FreeMemory(image);
}

// Item numbers start at 1, hence the n - 1. For an invalid number the outputs keep their old
// values.
void CMenuClass::GetItemSize(int n, int* width, int* height) const {
  if (!ValidItem(n)) return;
  if (width) *width = m_pRects[n - 1].right - m_pRects[n - 1].left;
  if (height) *height = m_pRects[n - 1].bottom - m_pRects[n - 1].top;
}

int CMenuClass::GetItemRect(int n, RECT* rect) const {
  if (!ValidItem(n) || !rect) return 0;
  *rect = m_pRects[n - 1];
  return 1;
}

// The alpha plane decides when there is one, and any nonzero alpha counts as opaque. Otherwise the
// surface is asked; with neither, the answer is 0.
int CMenuClass::IsPixelOpaque(int x, int y) const {
  // Points outside the image are not opaque (the original read there unchecked).
  if (!m_pHeader || x < 0 || y < 0 || x >= m_pHeader[1] || y >= m_pHeader[2]) return 0;
  if (m_pAlpha) return m_pAlpha[static_cast<size_t>(y) * m_pHeader[1] + x] != 0;
  if (m_pSurface) {
    WORD p = 0;
    return GetSurfacePixel(m_pSurface, x, y, &p, 1) ? 1 : 0;
  }
  return 0;
}

// Cuts a source rectangle to the part that lands on the destination. A return of 1 means only that
// the destination size was known: a rectangle wholly outside comes back with right at or below
// left.
int CMenuClass::ClipStep(int x, int y, RECT s, CQKSurface* destination, RECT* clipped) {
  int width = 0, height = 0;
  if (!destination || !GetSurfaceSize(destination, &width, &height)) return 0;
  // At x = -10 a rectangle from 0 to 50 becomes 10 to 50 and x becomes 0. The left and top must be
  // done first, because the right and bottom tests use the moved position.
  if (x < 0) s.left -= x, x = 0;
  if (y < 0) s.top -= y, y = 0;
  // On a 640-wide surface, 0 to 50 placed at x = 620 is cut to 0 to 20.
  if (x + (s.right - s.left) > width) s.right = width - x + s.left;
  if (y + (s.bottom - s.top) > height) s.bottom = height - y + s.top;
  if (clipped) *clipped = s;
  return 1;
}

int CMenuClass::ShowItem(int x, int y, int n, CQKSurface* destination) {
  if (!ValidItem(n)) return 0;
  ClipStep(x, y, m_pRects[n - 1], destination, nullptr);
  return 1;
}

int CMenuClass::ShowItemPartH(int x, int y, int n, int percent, CQKSurface* destination, RECT* clipped) {
  if (!ValidItem(n) || percent == 0) return 0;
  RECT r = m_pRects[n - 1];
  // Keeps the left part: an item from 10 to 130 at 50 percent becomes 10 to 70. The division drops
  // fractions, so a 33-wide item gives 16.
  r.right = r.left + (r.right - r.left) * percent / 100;
  // Stored before clipping so the caller still gets the shortened rectangle when ClipStep fails
  // and writes nothing.
  if (clipped) *clipped = r;
  ClipStep(x, y, r, destination, clipped);
  return 1;
}

int CMenuClass::ShowItemPartV(int x, int y, int n, int percent, CQKSurface* destination, RECT* clipped) {
  if (!ValidItem(n) || percent == 0) return 0;
  RECT r = m_pRects[n - 1];
  // Same reckoning as in ShowItemPartH, but keeping the top part.
  r.bottom = r.top + (r.bottom - r.top) * percent / 100;
  if (clipped) *clipped = r;
  ClipStep(x, y, r, destination, clipped);
  return 1;
}

int CMenuClass::ShowItemEx(int x, int y, int n, CQKSurface* destination, int, int, int, int) {
  return ShowItem(x, y, n, destination);
}

int CMenuClass::ShowItemRect(CQKSurface* destination, int x, int y, int n, const RECT* rect, int) {
  if (!ValidItem(n) || !rect) return 0;
  const RECT& item = m_pRects[n - 1];
  // The given rectangle is relative to the item. With the item at 100 to 150, a request for 10 to
  // 80 becomes 110 to 180 and is then cut at 150, so it does not run into the neighbour on the
  // right.
  RECT r{rect->left + item.left, rect->top + item.top, rect->right + item.left, rect->bottom + item.top};
  if (r.right > item.right) r.right = item.right;
  if (r.bottom > item.bottom) r.bottom = item.bottom;
  ClipStep(x, y, r, destination, nullptr);
  return 1;
}

int CMenuClass::BltItem(int x, int y, const RECT* source, CQKSurface* destination, const RECT* clip) {
  if (!m_pSurface || !source || !destination || !clip) return 0;
  RECT r = *source;
  // Source and position move by the same amount: with clip left 20 and x = 5, the source starts 15
  // pixels later and x becomes 20.
  if (x < clip->left) r.left += clip->left - x, x = clip->left;
  if (y < clip->top) r.top += clip->top - y, y = clip->top;
  if (x + (r.right - r.left) > clip->right) r.right = r.left + clip->right - x;
  if (y + (r.bottom - r.top) > clip->bottom) r.bottom = r.top + clip->bottom - y;
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  return SUCCEEDED(destination->BltFast(x, y, m_pSurface, &r, m_nColorKey)) ? 1 : 0;
}

int CMenuClass::ShowItemAlpha(int x, int y, int n, CQKSurface* destination, int level, int clipLeft, int clipTop,
                              int clipRight, int clipBottom) {
  if (!ValidItem(n) || !destination) return 0;
  RECT r = m_pRects[n - 1];
  if (x < clipLeft) r.left += clipLeft - x, x = clipLeft;
  if (y < clipTop) r.top += clipTop - y, y = clipTop;
  if (x + (r.right - r.left) > clipRight) r.right = r.left + clipRight - x;
  if (y + (r.bottom - r.top) > clipBottom) r.bottom = r.top + clipBottom - y;
  // Rectangles from the file may reach outside the picture: only its pixels are read.
  if (r.left < 0) x -= r.left, r.left = 0;
  // The position moves along, so the remaining rows stay where they would have been: top -4 at y =
  // 10 becomes top 0 at y = 14.
  if (r.top < 0) y -= r.top, r.top = 0;
  if (r.right > m_pHeader[1]) r.right = m_pHeader[1];
  if (r.bottom > m_pHeader[2]) r.bottom = m_pHeader[2];
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  // The alpha plane is preferred and reads the pixels in memory, so it needs no menu surface.
  if (m_pAlpha && m_pPixels) BlendAlphaPlane(x, y, r, destination, level);
  else if (m_pSurface) BlendSurface(x, y, r, destination, level);
  else return 0;
  return 1;
}

void CMenuClass::BlendAlphaPlane(int x, int y, const RECT& r, CQKSurface* destination, int level) {
  QKSurfaceDesc d{};
  if (!LockSurface(destination, &d, nullptr)) return;
  const int W = m_pHeader[1];
  const int is565 = GetDisplayPixelMode() != PIXEL_MODE_555;
  for (int sy = r.top; sy < r.bottom; ++sy) {
    const int dy = y + sy - r.top;
    // The clip bounds come from the caller and may be larger than the surface, so every row and
    // column is also tested against the locked size.
    if (dy < 0 || dy >= d.nHeight) continue;
    WORD* row = reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(dy) * d.nPitch);
    for (int sx = r.left; sx < r.right; ++sx) {
      const int dx = x + sx - r.left;
      if (dx < 0 || dx >= d.nWidth) continue;
      const size_t at = static_cast<size_t>(sy) * W + sx;
      // Alpha 0..255 to a mix level 0..31, scaled by the caller's level.
      const int a = (m_pAlpha[at] >> 3) * level / 255;
      if (a >= 31) row[dx] = m_pPixels[at];
      else if (a > 0) row[dx] = BlendFieldsStatic(row[dx], m_pPixels[at], is565, a);
    }
  }
  destination->Unlock();
}

// Blends by color key instead of an alpha plane: pixels equal to the key are skipped and the rest
// share one level.
void CMenuClass::BlendSurface(int x, int y, RECT r, CQKSurface* destination, int level) {
  QKSurfaceDesc d{}, s{};
  if (!LockSurface(destination, &d, nullptr)) return;
  if (!LockSurface(m_pSurface, &s, &r)) {
    // The destination is already locked at this point and must not stay so.
    destination->Unlock();
    return;
  }
  const WORD key = GetColorKey();
  const int is565 = GetDisplayPixelMode() != PIXEL_MODE_555;
  for (int sy = 0; sy < r.bottom - r.top; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= d.nHeight) continue;
    // The source lock covers just r, so row 0 and column 0 here are its top left corner. The pitch
    // is in bytes, hence the byte pointer.
    const WORD* src = reinterpret_cast<const WORD*>(static_cast<BYTE*>(s.pBits) + static_cast<size_t>(sy) * s.nPitch);
    WORD* dst = reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + static_cast<size_t>(dy) * d.nPitch);
    for (int sx = 0; sx < r.right - r.left; ++sx) {
      const int dx = x + sx;
      if (dx >= 0 && dx < d.nWidth && src[sx] != key) AlphaPixel(&dst[dx], &src[sx], is565, level);
    }
  }
  m_pSurface->Unlock();
  destination->Unlock();
}

// Can be called repeatedly; an existing surface is kept. Pictures with a zero side get none.
int CMenuClass::CreateMenuSurface() {
  if (m_pSurface) return 1;
  if (!m_pHeader || !m_pPixels || m_pHeader[1] <= 0 || m_pHeader[2] <= 0) return 0;
  m_pSurface = CreateTrackedSurface(m_pHeader[1], m_pHeader[2], 0, 1, 0, __FILE__, __LINE__);
  if (!m_pSurface) return 0;
  if (!FillMenuSurface()) {
    // A surface that could not be filled is dropped, so that the next call starts again rather
    // than reporting success.
    ReleaseTrackedSurface(m_pSurface);
    m_pSurface = nullptr;
    return 0;
  }
  return 1;
}

// Draws the picture into the menu surface from the pixels kept in memory (in 5-5-5, which the
// surface drawing reads). Objects made from data in memory have no file to read again.
int CMenuClass::FillMenuSurface() {
  const int w = m_pHeader[1], h = m_pHeader[2];
  const size_t count = static_cast<size_t>(w) * h;
  // The conversion works in place, so it runs on a copy; m_pPixels has to keep the display format
  // for blending.
  WORD* bits = static_cast<WORD*>(AllocateMemory(count, 2, __FILE__, __LINE__));
  if (!bits) return 0;
  std::memcpy(bits, m_pPixels, count * 2);
  if (GetDisplayPixelMode() == PIXEL_MODE_565) Convert565To555Image(bits, w, h);
  HRESULT hr = DrawBitsToSurface(w, h, bits, m_pSurface);
  FreeMemory(bits);
  return SUCCEEDED(hr) ? 1 : 0;
}

// On success the surface stays locked until the caller calls UnlockSurface.
int CMenuClass::LockItem(int n, QKSurfaceDesc* description) {
  if (!ValidItem(n) || !m_pSurface || !description) return 0;
  RECT r = m_pRects[n - 1];
  int w = 0, h = 0;
  GetSurfaceSize(m_pSurface, &w, &h);
  // If the size query fails, w and h stay 0 and any non-empty rectangle is refused here.
  if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h || r.right <= r.left || r.bottom <= r.top) return 0;
  return LockSurface(m_pSurface, description, &r);
}

int CMenuClass::UnlockSurface() {
  if (m_pSurface) m_pSurface->Unlock();
  return 1;
}

// Acts only while the device is reported lost. Restoring brings back the surface but not its
// picture, so it is filled again from memory.
int CMenuClass::RestoreSurface() {
  if (!m_pSurface || !IsDeviceLost()) return 0;
  ::RestoreSurface(m_pSurface);
  return FillMenuSurface();
}

int CMenuClass::SaveItemsAsBmp(const char* prefix) {
  if (!m_pHeader || !m_pSurface || !prefix) return 0;
  const int is565 = GetDisplayPixelMode() != PIXEL_MODE_555;
  int saved = 0;
  for (int i = 1; i <= m_pHeader[0]; ++i) {
    const RECT& r = m_pRects[i - 1];
    char name[MAX_PATH];
    // Prefix "icon" and item 7 give icon0007.bmp. A name that does not fit ends the loop, since
    // later numbers are never shorter.
    if (std::snprintf(name, sizeof(name), "%s%04d.bmp", prefix, i) >= static_cast<int>(sizeof(name))) return saved;
    BYTE* pixels = CopySurfaceRectToBuffer(m_pSurface, r.left, r.top, r.right, r.bottom);
    // An item that cannot be copied or converted is skipped, so the returned count may be below
    // the item count.
    if (!pixels) continue;
    const int w = r.right - r.left, h = r.bottom - r.top;
    BYTE* rgb = ConvertHighColorTo24Bit(reinterpret_cast<WORD*>(pixels), w, h, is565);
    FreeMemory(pixels);
    if (!rgb) continue;
    // A BMP stores its bottom row first; the copy is top-down.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(rgb + static_cast<size_t>(top) * w * 3, rgb + static_cast<size_t>(top + 1) * w * 3,
                       rgb + static_cast<size_t>(bottom) * w * 3);
    saved += SaveBmp24File(w, h, rgb, name);
    FreeMemory(rgb);
  }
  return saved;
}

// Each pointer is cleared after its release, so a second call, such as the destructor's, does
// nothing.
void CMenuClass::ReleaseMenuData() {
  if (m_pHeader) FreeMemory(m_pHeader);
  m_pHeader = nullptr;
  m_pRects = nullptr;
  if (m_pSurface) ReleaseTrackedSurface(m_pSurface);
  m_pSurface = nullptr;
  if (m_pAlpha) FreeMemory(m_pAlpha);
  m_pAlpha = nullptr;
  if (m_pPixels) FreeMemory(m_pPixels);
  m_pPixels = nullptr;
}
