/*
 * Reads a merged icon file and draws its animated icons through display slots that share one
 * decode buffer and one surface. The constructor reads and checks the header; InitItemImageSlot
 * must then make slots before anything can be drawn. A draw or a pixel request loads the icon's
 * frames into its slot when the slot holds another icon, and UnpackFrame expands the current one
 * into the decode buffer. Because the surface holds a single picture, m_nLastSlot remembers which
 * slot filled it, and a draw from another slot unpacks again. Malformed data ends the program
 * through the exit report, while a bad id or slot is simply refused.
 */
#include "game/data/item_image.h"

#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/lzh_block.h"
#include "base/file/pack_file.h"
#include "base/file/whole_file.h"
#include "base/gfx/blit16.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "game/core/pack_image_stream.h"
#include "game/data/data_table.h"
#include "platform/d3d9/d3d9.h"

namespace {

constexpr std::int64_t kHeaderSize = sizeof(ItemImageHeaderStruct);

// The ID texts up to the first NUL of either (the stored one ends at its 40th byte at most),
// ASCII letters without regard to case.
bool IdTextsMatch(const char* stored, const char* wanted) {
  // An index past either field reads as NUL, so the loop ends by index 40 even if the stored text
  // fills its field. "JXItem" against "JXItemImage" fails at index 6, where NUL meets 'I'.
  for (std::size_t i = 0;; ++i) {
    const int a = i < sizeof(ItemImageHeaderStruct::szIdStr) ? static_cast<unsigned char>(stored[i]) : 0;
    const int b = i < sizeof(ItemImageDescStruct::szIdStr) ? static_cast<unsigned char>(wanted[i]) : 0;
    if (LowerAscii(a) != LowerAscii(b)) return false;
    if (a == 0) return true;
  }
}

// Reads in units of one byte, so fread's result is a byte count and a short read counts as
// failure.
bool ReadAt(std::FILE* f, std::int64_t offset, void* dest, std::size_t size) {
  return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(dest, 1, size, f) == size;
}

// 1 when every frame of the icon is one whole LZH block of W x H x 2 bytes inside the data:
// offsets ascend from the first, each block ends before the next one starts.
bool FramesFit(const ItemImageFrameEntry* frames, int n, const BYTE* data, DWORD dataSize, DWORD frameBytes) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t start = frames[i].dwOffset;
    // The last frame has no successor, so it ends where the data ends. With offsets 0 and 300 and
    // 700 data bytes, the frames span 0..300 and 300..700.
    const std::uint32_t end = i + 1 < n ? frames[i + 1].dwOffset : dataSize;
    // The order matters: end < start is refused before the unsigned subtraction, which would
    // otherwise wrap to a huge size.
    if (end < start || end > dataSize || end - start < sizeof(LzhBlockHeader)) return false;
    LzhBlockHeader header;
    // Copied out because a packed block may start at an address not aligned for the header.
    std::memcpy(&header, data + start, sizeof header);
    if (header.dwUnpackedSize != frameBytes || header.dwPackedSize > end - start - sizeof header) return false;
  }
  return true;
}

}  // namespace

ItemImageClass::ItemImageClass(const ItemImageDescStruct* pDesc) {
  if (pDesc) m_Desc = *pDesc;
  // The texts are used as C strings below, whatever the caller's copy held.
  m_Desc.szIdStr[sizeof m_Desc.szIdStr - 1] = '\0';
  m_Desc.szPath[sizeof m_Desc.szPath - 1] = '\0';
  ReadHeader();
}

ItemImageClass::~ItemImageClass() { FreeItemImage(); }

void ItemImageClass::ReadHeader() {
  if (m_Desc.nFromPack) {
    // A member that is found nowhere leaves the header zero, which the ID check refuses.
    if (!ReadPackImageFile(m_Desc.szPath, 0, 0, 0, &m_Header, sizeof m_Header)) m_Header = ItemImageHeaderStruct{};
  } else {
    std::FILE* f = OpenLooseFile(m_Desc.szPath);
    if (!f) ExitGameReport(__FILE__, __LINE__, m_Desc.szPath, FILE_ERROR_OPEN);
    if (!ReadAt(f, 0, &m_Header, sizeof m_Header)) Fail(f, FILE_ERROR_READ, __LINE__);
    std::fclose(f);
  }
  // An icon count of 0 passes, and then every icon id is refused. The side limit keeps W x H x 2
  // at 33,554,432 bytes at most, so the 32-bit frame size computed later cannot overflow.
  if (!IdTextsMatch(m_Header.szIdStr, m_Desc.szIdStr) || m_Header.nIconCount < 0 || m_Header.nWidth < 1 ||
      m_Header.nWidth > kItemImageMaxSide || m_Header.nHeight < 1 || m_Header.nHeight > kItemImageMaxSide) {
    m_Header = ItemImageHeaderStruct{};
    ExitGameReport(__FILE__, __LINE__, m_Desc.szPath, FILE_ERROR_FORMAT);
  }
}

// Closes the file first, since the report does not return. The caller passes its own line so that
// the report points at the check that failed.
void ItemImageClass::Fail(std::FILE* pFile, int nCode, int nLine) {
  if (pFile) std::fclose(pFile);
  ExitGameReport(__FILE__, nLine, m_Desc.szPath, nCode);
}

// Also serves to change the number of slots: all loaded icons are dropped first, and a count below
// 1 leaves the strip without surface or slots.
void ItemImageClass::InitItemImageSlot(int nSlots) {
  FreeItemImage();
  if (nSlots < 1) return;
  m_pSurface = CreateTrackedSurface(m_Header.nWidth, m_Header.nHeight, 0, 1, 0, __FILE__, __LINE__);
  if (!m_pSurface) ExitGameReport(__FILE__, __LINE__, "Set Item Image surface", FILE_ERROR_MEMORY);
  // Example with 8-byte pointers: a 5 x 5 icon needs 50 decode bytes, so the pointer arrays start
  // at 56, and each slot adds 16 + 8 + 8 + 4 = 36 bytes.
  const std::size_t decodeBytes = static_cast<std::size_t>(m_Header.nWidth) * m_Header.nHeight * sizeof(WORD);
  const std::size_t perSlot = sizeof(ItemImageSlotStruct) + sizeof(ItemImageFrameEntry*) + sizeof(BYTE*) + sizeof(DWORD);
  // Pointers first after the decode buffer, so that every array keeps its alignment.
  const std::size_t pointersAt = (decodeBytes + alignof(void*) - 1) / alignof(void*) * alignof(void*);
  m_pBlock = static_cast<BYTE*>(AllocateMemory(pointersAt + perSlot * static_cast<std::size_t>(nSlots), 1, __FILE__, __LINE__));
  if (!m_pBlock) ExitGameReport(__FILE__, __LINE__, "Set Item Image", FILE_ERROR_MEMORY);
  // Zero is the empty state the other methods test for: icon id 0, no frame table, last time 0.
  std::memset(m_pBlock, 0, pointersAt + perSlot * static_cast<std::size_t>(nSlots));
  m_pDecode = reinterpret_cast<WORD*>(m_pBlock);
  m_ppFrames = reinterpret_cast<ItemImageFrameEntry**>(m_pBlock + pointersAt);
  m_ppData = reinterpret_cast<BYTE**>(m_ppFrames + nSlots);
  m_pSlots = reinterpret_cast<ItemImageSlotStruct*>(m_ppData + nSlots);
  m_pDataSizes = reinterpret_cast<DWORD*>(m_pSlots + nSlots);
  m_nSlotCount = nSlots;
  m_nLastSlot = 0;
}

void ItemImageClass::FreeItemImage() {
  ReleaseTrackedSurface(m_pSurface);
  m_pSurface = nullptr;
  // Must run before the block is freed, because the pointers to each slot's data are stored inside
  // it.
  for (int s = 1; s <= m_nSlotCount; ++s) FreeSlotData(s);
  FreeMemory(m_pBlock);
  m_pBlock = nullptr;
  m_pDecode = nullptr;
  m_pSlots = nullptr;
  m_ppFrames = nullptr;
  m_ppData = nullptr;
  m_pDataSizes = nullptr;
  m_nSlotCount = 0;
  m_nLastSlot = 0;
}

void ItemImageClass::FreeSlotData(int nSlot) {
  // The frame table and the data are one allocation, starting with the table.
  FreeMemory(m_ppFrames[nSlot - 1]);
  m_ppFrames[nSlot - 1] = nullptr;
  m_ppData[nSlot - 1] = nullptr;
  m_pDataSizes[nSlot - 1] = 0;
  m_pSlots[nSlot - 1] = ItemImageSlotStruct{};
}

// Guards the slot arrays as well as the file: with no slots the count is 0, so no caller gets past
// this test to the null buffers.
bool ItemImageClass::IsSlotUsable(int nIconId, int nSlot) const {
  return nIconId >= 1 && nIconId <= m_Header.nIconCount && nSlot >= 1 && nSlot <= m_nSlotCount;
}

// Finds the icon's entry, then its frame table, then its packed frames, checking each before
// relying on it. The frames stay packed in memory, and UnpackFrame expands one at a time.
bool ItemImageClass::LoadItemImage(int nIconId, int nSlot) {
  if (!IsSlotUsable(nIconId, nSlot)) return false;
  // Emptied before the file is opened, so a pack member that is not found leaves icon id 0 and the
  // next draw tries again.
  FreeSlotData(nSlot);

  std::FILE* f = nullptr;
  std::int64_t base = 0;
  PackImagePlacement placement{};
  if (m_Desc.nFromPack) {
    f = OpenPackImageFile(m_Desc.szPath, 0, 0, &placement);
    if (!f) return false;
    base = placement.dwStart;
  } else {
    f = OpenLooseFile(m_Desc.szPath);
    if (!f) Fail(nullptr, FILE_ERROR_OPEN, __LINE__);
  }
  const std::int64_t length = PackImageStreamLength(f, placement);

  ItemImageIconEntry entry;
  // For icon 3 the entry lies at 52 + 12 x 2 = 76. With 100 icons and a first frame index of 5,
  // its frame table lies at 52 + 1200 + 40 = 1292. Both count from the start of the image, hence
  // the added base.
  if (!ReadAt(f, base + kHeaderSize + 12 * static_cast<std::int64_t>(nIconId - 1), &entry, sizeof entry))
    Fail(f, FILE_ERROR_READ, __LINE__);
  const std::int64_t tableAt = kHeaderSize + 12 * static_cast<std::int64_t>(m_Header.nIconCount) +
                               8 * static_cast<std::int64_t>(entry.nFirstFrame);
  // Checked before the allocation, so the sizes from the file are bounded by the image's length; a
  // negative length counts as 0.
  if (entry.nFrameCount < 1 || entry.nFirstFrame < 0 || entry.nDataSize < 0 ||
      !DataTableSpanFits(static_cast<DWORD>(length < 0 ? 0 : length), tableAt, entry.nFrameCount, 8) ||
      entry.nDataSize > length)
    Fail(f, FILE_ERROR_FORMAT, __LINE__);

  const std::size_t tableBytes = 8 * static_cast<std::size_t>(entry.nFrameCount);
  BYTE* block = static_cast<BYTE*>(AllocateMemory(tableBytes + static_cast<std::size_t>(entry.nDataSize), 1, __FILE__, __LINE__));
  if (!block) {
    std::fclose(f);
    ExitGameReport(__FILE__, __LINE__, "Item Image", FILE_ERROR_MEMORY);
  }
  auto* frames = reinterpret_cast<ItemImageFrameEntry*>(block);
  BYTE* data = block + tableBytes;
  m_ppFrames[nSlot - 1] = frames;  // owned by the slot from here, so a fatal path frees it
  m_ppData[nSlot - 1] = data;
  if (!ReadAt(f, base + tableAt, frames, tableBytes)) Fail(f, FILE_ERROR_READ, __LINE__);
  // Held in 64 bits so that adding the data size cannot wrap past the length check.
  const std::int64_t first = frames[0].dwOffset;
  if (first + entry.nDataSize > length) Fail(f, FILE_ERROR_FORMAT, __LINE__);
  if (!ReadAt(f, base + first, data, static_cast<std::size_t>(entry.nDataSize))) Fail(f, FILE_ERROR_READ, __LINE__);
  std::fclose(f);

  // Turns file offsets into offsets within the data: 5000 and 5300 become 0 and 300. An offset
  // below the first becomes UINT32_MAX, which FramesFit then refuses.
  for (int i = 0; i < entry.nFrameCount; ++i)
    frames[i].dwOffset = frames[i].dwOffset >= first ? frames[i].dwOffset - static_cast<std::uint32_t>(first) : UINT32_MAX;
  const DWORD frameBytes = static_cast<DWORD>(m_Header.nWidth) * static_cast<DWORD>(m_Header.nHeight) * 2;
  if (!FramesFit(frames, entry.nFrameCount, data, static_cast<DWORD>(entry.nDataSize), frameBytes))
    Fail(nullptr, FILE_ERROR_FORMAT, __LINE__);

  // The icon id is set only once all checks have passed, since a matching id is what lets later
  // draws skip the load.
  m_pDataSizes[nSlot - 1] = static_cast<DWORD>(entry.nDataSize);
  m_pSlots[nSlot - 1].nIconId = nIconId;
  m_pSlots[nSlot - 1].nFrameCount = entry.nFrameCount;
  return true;
}

// Needs a loaded slot whose current frame is below its frame count. FramesFit has already proved
// the offsets used here to be in range.
void ItemImageClass::UnpackFrame(int nSlot) {
  const ItemImageSlotStruct& slot = m_pSlots[nSlot - 1];
  const ItemImageFrameEntry* frames = m_ppFrames[nSlot - 1];
  const DWORD start = frames[slot.nFrame].dwOffset;
  const DWORD end = slot.nFrame + 1 < slot.nFrameCount ? frames[slot.nFrame + 1].dwOffset : m_pDataSizes[nSlot - 1];
  const DWORD frameBytes = static_cast<DWORD>(m_Header.nWidth) * static_cast<DWORD>(m_Header.nHeight) * 2;
  if (!UnCompLZHTo(m_pDecode, frameBytes, m_ppData[nSlot - 1] + start, end - start))
    ExitGameReport(__FILE__, __LINE__, m_Desc.szPath, FILE_ERROR_FORMAT);
  ++m_nUnpackCount;
}

void ItemImageClass::DrawItemImage(int x, int y, int nSlot, int nIconId, CQKSurface* pTarget) {
  if (!IsSlotUsable(nIconId, nSlot)) return;
  ItemImageSlotStruct& slot = m_pSlots[nSlot - 1];
  if (slot.nIconId != nIconId && !LoadItemImage(nIconId, nSlot)) return;

  // A freshly loaded slot has time 0, so it starts at frame 0 and is unpacked even if this slot
  // was also the last one drawn.
  const bool first = slot.dwLastTime == 0;
  const bool advance = first || !IsTimeInInterval(slot.dwLastTime, kItemImageFrameMs);
  const bool unpack = m_nLastSlot != nSlot || advance;
  m_nLastSlot = nSlot;
  // One step per draw however long the pause, so no frame is skipped. A three-frame icon runs 0,
  // 1, 2, 0.
  if (advance) slot.nFrame = first || slot.nFrame >= slot.nFrameCount - 1 ? 0 : slot.nFrame + 1;
  if (unpack) {
    UnpackFrame(nSlot);
    QKSurfaceDesc desc{};
    if (LockSurface(m_pSurface, &desc, nullptr)) {
      CopyRows(static_cast<BYTE*>(desc.pBits), desc.nPitch, reinterpret_cast<const BYTE*>(m_pDecode),
               m_Header.nWidth * 2, m_Header.nWidth, m_Header.nHeight, 2);
      m_pSurface->Unlock();
    }
  }

  // Cut at the screen's edges; a negative position starts the source inside the frame.
  const int sx = x < 0 ? -x : 0;
  const int sy = y < 0 ? -y : 0;
  // On an 800-wide screen a 32-wide icon at x = 780 keeps source columns 0..20; at x = -10 it
  // keeps 10..32 and lands at 0. At x = -40 the left edge 40 passes the right edge 32, so nothing
  // is copied.
  const int right = x + m_Header.nWidth >= GetScreenWidth() ? GetScreenWidth() - x : m_Header.nWidth;
  const int bottom = y + m_Header.nHeight >= GetScreenHeight() ? GetScreenHeight() - y : m_Header.nHeight;
  if (pTarget && right > sx && bottom > sy)
    BltFastSurface(m_pSurface, RECT{sx, sy, right, bottom}, pTarget, x + sx, y + sy, 1);

  if (advance) slot.dwLastTime = GetNowTime();
}

// Does not step the animation or touch the surface. Overwriting the shared decode buffer does not
// disturb drawing, because a draw unpacks again before it copies from it.
BYTE* ItemImageClass::GetItemImageBits(int nIconId, int nSlot) {
  if (!IsSlotUsable(nIconId, nSlot)) return nullptr;
  if (m_pSlots[nSlot - 1].nIconId != nIconId && !LoadItemImage(nIconId, nSlot)) return nullptr;
  UnpackFrame(nSlot);
  const int w = m_Header.nWidth;
  const int h = m_Header.nHeight;
  BYTE* bgr = ConvertHighColorTo24Bit(m_pDecode, w, h, GetDisplayPixelMode() != PIXEL_MODE_555);
  if (!bgr) return nullptr;
  BYTE* flipped = static_cast<BYTE*>(AllocateMemory(static_cast<std::size_t>(w) * h, 3, __FILE__, __LINE__));
  BYTE* out = static_cast<BYTE*>(AllocateMemory(static_cast<std::size_t>(w) * h, 4, __FILE__, __LINE__));
  if (flipped && out) {
    // The converted rows are reversed to put the bottom row first, then each 3-byte pixel is
    // widened to 4 with 255 as the last byte.
    FlipImageRows(bgr, flipped, h, w * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
      std::memcpy(out + 4 * i, flipped + 3 * i, 3);
      out[4 * i + 3] = 255;
    }
  } else {
    // If either buffer is missing the result is null, and whatever was allocated is still
    // released.
    FreeMemory(out);
    out = nullptr;
  }
  FreeMemory(flipped);
  FreeMemory(bgr);
  return out;
}

void ItemImageClass::GetItemImageSize(int* pnWidth, int* pnHeight) const {
  if (pnWidth) *pnWidth = m_Header.nWidth;
  if (pnHeight) *pnHeight = m_Header.nHeight;
}

// Does nothing without a surface or while the device is not lost. Slots count from 1, so a last
// slot of 0 matches none and forces the unpack.
void ItemImageClass::RestoreItemImage() {
  if (!m_pSurface || !IsDeviceLost()) return;
  RestoreSurface(m_pSurface);
  // The surface's pixels are not trusted after a loss: the next draw refills it.
  m_nLastSlot = 0;
}

TextureTableClass::~TextureTableClass() {
  // Taken by reference so that the null is written back to the table entry. Each non-null entry
  // gives up one reference here, so an owner that stores a texture must leave that reference to
  // the table.
  for (IDirect3DTexture9*& texture : m_pTextures) {
    if (texture) texture->Release();
    texture = nullptr;
  }
}
