/*
 * The constructor reads and checks the header and index of the head file, then closes it. ShowHead
 * drives the rest: it has LoadHeads reopen the file and unpack a head that is missing, converts
 * the pixels in place if the display needs it, and draws through BlendDialogHead or the general
 * menu. Images sit in loading order, and the slot table leads from a head number to its image.
 * Without a file the head count stays 0, which makes the loading and drawing methods return at
 * once.
 */
#include "game/field/dialog_head.h"

#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "base/file/zlib_block.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "game/core/game3d_config.h"
#include "game/core/pack_image_stream.h"
#include "game/gui/panels/general_menu.h"

namespace {

// Widened before multiplying, so large header values cannot overflow an int.
std::int64_t HeadPixels(const DialogHeadHeader& h) { return std::int64_t{h.nWidth} * h.nHeight; }

}  // namespace

// pIndex must hold header.nCount entries, so the constructor tests the count by itself before it
// reads them. The pixel limit also keeps the unpacked size, three bytes per pixel, within a DWORD.
DialogHeadFileError CheckDialogHeadIndex(const DialogHeadHeader& header, const DialogHeadIndexEntry* pIndex,
                                         std::int64_t nFileSize) {
  if (header.nCount < 0 || header.nWidth <= 0 || header.nHeight <= 0 || HeadPixels(header) > kMaxDialogHeadPixels ||
      std::int64_t{sizeof(DialogHeadHeader)} + std::int64_t{8} * header.nCount > nFileSize)
    return DialogHeadFileError::kBadSize;
  for (int i = 0; i < header.nCount; ++i) {
    const DialogHeadIndexEntry& e = pIndex[i];
    if (e.nOffset < 0 || e.nSize < 8 || std::int64_t{e.nOffset} + e.nSize > nFileSize)
      return DialogHeadFileError::kBlockOutside;
  }
  return DialogHeadFileError::kNone;
}

void BlendDialogHead(const WORD* pPixels, const BYTE* pAlpha, int nWidth, int nHeight, int x, int y,
                     CQKSurface* pSurface) {
  const int nMode = GetDisplayPixelMode();
  if (!pSurface || !pPixels || !pAlpha || nMode == 2) return;
  // The clip bounds are columns and rows of the head, not of the screen. With x = -10 and width
  // 64, left is 10, and the first pixel written is dst[0].
  const int left = x < 0 ? -x : 0, top = y < 0 ? -y : 0;
  const int right = x + nWidth > GetScreenWidth() ? GetScreenWidth() - x : nWidth;
  const int bottom = y + nHeight > GetScreenHeight() ? GetScreenHeight() - y : nHeight;
  if (left >= right || top >= bottom) return;
  QKSurfaceDesc desc{};
  if (!LockSurface(pSurface, &desc, nullptr)) return;
  // The surface may be smaller than the screen, so the right and bottom edges are clipped again to
  // its real size. Left and top already keep x + col and y + row from going negative.
  const int clipRight = right < desc.nWidth - x ? right : desc.nWidth - x;
  const int clipBottom = bottom < desc.nHeight - y ? bottom : desc.nHeight - y;
  for (int row = top; row < clipBottom; ++row) {
    // nPitch counts bytes, so the row is stepped on a BYTE pointer before the cast to 16-bit
    // pixels.
    WORD* dst = reinterpret_cast<WORD*>(static_cast<BYTE*>(desc.pBits) + static_cast<size_t>(y + row) * desc.nPitch);
    const size_t at = static_cast<size_t>(row) * nWidth;
    for (int col = left; col < clipRight; ++col) {
      // Eight alpha values share a level: 0..7 give 0, 128 gives 16 and 248..255 give 31.
      const int level = pAlpha[at + col] >> 3;
      if (level == 0) continue;
      WORD& pixel = dst[x + col];
      pixel = level == 31 ? pPixels[at + col] : BlendFieldsStatic(pixel, pPixels[at + col], nMode, level);
    }
  }
  pSurface->Unlock();
}

DialogHead::DialogHead(const char* pszFileName, const char* pszIdStr) {
  // Both names are copied, and LoadHeads needs the file name again each time it opens the file.
  std::snprintf(m_szFileName, sizeof m_szFileName, "%s", pszFileName ? pszFileName : "");
  std::snprintf(m_szIdStr, sizeof m_szIdStr, "%s", pszIdStr ? pszIdStr : "");
  PackImagePlacement placement{};
  FILE* file = OpenPackImageFile(m_szFileName, 0, 0, &placement);
  if (!file) return;  // no head file: no heads
  DialogHeadHeader header{};
  if (std::fread(&header, sizeof header, 1, file) != 1) {
    std::fclose(file);
    ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_READ);
  }
  // Ends the ID inside its field, so strcmp stops there even if the file stored no NUL.
  header.szId[sizeof header.szId - 1] = 0;
  if (std::strcmp(header.szId, m_szIdStr) != 0) {
    std::fclose(file);
    ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_FORMAT);
  }
  // The index is read next from the current position, so this call has to leave the file just
  // behind the header.
  const std::int64_t nLength = PackImageStreamLength(file, placement);
  // The count is checked against the file before the index is allocated.
  if (header.nCount < 0 || std::int64_t{sizeof header} + std::int64_t{8} * header.nCount > nLength) {
    std::fclose(file);
    ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_FORMAT);
  }
  m_Index.resize(static_cast<size_t>(header.nCount));
  if (header.nCount && std::fread(m_Index.data(), sizeof(DialogHeadIndexEntry), m_Index.size(), file) != m_Index.size()) {
    std::fclose(file);
    ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_READ);
  }
  std::fclose(file);
  if (CheckDialogHeadIndex(header, m_Index.data(), nLength) != DialogHeadFileError::kNone)
    ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_FORMAT);
  // The header is stored only after every check has passed, so the other methods see either a
  // count of 0 or checked sizes.
  m_Header = header;
  // m_Images is filled by loading order, while m_Slots and m_Converted are indexed by head number
  // minus 1.
  m_Images.assign(m_Index.size(), nullptr);
  m_Slots.assign(m_Index.size(), 0);
  m_Converted.assign(m_Index.size(), false);
}

DialogHead::~DialogHead() {
  for (BYTE* image : m_Images)
    if (image) FreeMemory(image);
}

// Numbers out of range and heads already loaded are skipped, including repeats within the list. On
// a new object {5, 2, 5} puts head 5 in slot 1 and head 2 in slot 2, and the last 5 is passed
// over.
void DialogHead::LoadHeads(const int* pnHeads, int nCount) {
  if (!pnHeads || nCount <= 0 || m_Header.nCount <= 0) return;
  PackImagePlacement placement{};
  FILE* file = OpenPackImageFile(m_szFileName, 0, 0, &placement);
  if (!file) return;
  // Two bytes of colour and one of alpha per pixel: a 64 x 64 head must unpack to 12288 bytes.
  const std::int64_t nExpected = HeadPixels(m_Header) * 3;
  for (int i = 0; i < nCount && m_nLoaded < m_Header.nCount; ++i) {
    const int k = pnHeads[i];
    if (k < 1 || k > m_Header.nCount) continue;
    const int slot = m_Slots[static_cast<size_t>(k - 1)];
    if (slot != 0 && slot <= m_nLoaded) continue;
    const DialogHeadIndexEntry& entry = m_Index[static_cast<size_t>(k - 1)];
    BYTE* packed = static_cast<BYTE*>(AllocateMemory(static_cast<size_t>(entry.nSize), 1, __FILE__, __LINE__));
    if (!packed) {
      std::fclose(file);
      ExitGameReport(__FILE__, __LINE__, "Head Image Loading", FILE_ERROR_MEMORY);
    }
    // Index offsets count from the start of the head file, so dwStart is added to reach its data
    // within the opened file.
    if (std::fseek(file, static_cast<long>(placement.dwStart + entry.nOffset), SEEK_SET) != 0 ||
        std::fread(packed, 1, static_cast<size_t>(entry.nSize), file) != static_cast<size_t>(entry.nSize)) {
      FreeMemory(packed);
      std::fclose(file);
      ExitGameReport(__FILE__, __LINE__, "Head Image", FILE_ERROR_READ);
    }
    DWORD dwUnpacked = 0;
    BYTE* image = ZipLib_UncompressWithSize(packed, static_cast<DWORD>(entry.nSize), static_cast<DWORD>(nExpected),
                                            &dwUnpacked);
    FreeMemory(packed);
    // A head must unpack to exactly its pixels and alpha plane.
    if (!image || dwUnpacked != nExpected) {
      if (image) FreeMemory(image);
      std::fclose(file);
      ExitGameReport(__FILE__, __LINE__, m_szFileName, FILE_ERROR_FORMAT);
    }
    m_Images[static_cast<size_t>(m_nLoaded)] = image;
    ++m_nLoaded;
    // Stored after the increment, which makes slots 1-based and leaves 0 free for "not loaded".
    m_Slots[static_cast<size_t>(k - 1)] = m_nLoaded;
  }
  std::fclose(file);
}

const BYTE* DialogHead::GetImage(int nHead) const {
  if (nHead < 1 || nHead > m_Header.nCount) return nullptr;
  const int slot = m_Slots[static_cast<size_t>(nHead - 1)];
  return slot >= 1 && slot <= m_nLoaded ? m_Images[static_cast<size_t>(slot - 1)] : nullptr;
}

void DialogHead::ShowHead(int nHead, int x, int y, CQKSurface* pSurface) {
  if (nHead < 1 || nHead > m_Header.nCount) return;
  // If the file cannot be opened now, the image stays null and nothing is drawn; a later call
  // tries again.
  if (!GetImage(nHead)) LoadHeads(&nHead, 1);
  BYTE* image = const_cast<BYTE*>(GetImage(nHead));
  if (!image) return;
  const int w = m_Header.nWidth, h = m_Header.nHeight;
  WORD* pixels = reinterpret_cast<WORD*>(image);
  // The alpha plane starts right behind the 16-bit pixels, at width x height x 2 bytes.
  const BYTE* alpha = image + HeadPixels(m_Header) * 2;
  // The conversion overwrites the kept image, so the flag lets it run only once per head; a second
  // pass would treat 565 pixels as 555 and spoil the colours.
  if (!m_Converted[static_cast<size_t>(nHead - 1)]) {
    m_Converted[static_cast<size_t>(nHead - 1)] = true;
    if (GetDisplayPixelMode() == 1) ConverFrom555To565Image(pixels, w, h);
  }
  if (g_Game3DConfig.ShowHeadImage == 0) {
    BlendDialogHead(pixels, alpha, w, h, x, y, pSurface);
    return;
  }
  if (!g_pGeneralMenu) return;
  char szKey[64];
  // The head number is part of the key, so different heads get different sprite names.
  std::snprintf(szKey, sizeof szKey, "_ShowHeadImage_%d", nHead);
  const RECT rect = {x, y, x + w, y + h};
  g_pGeneralMenu->ShowPixelImage(&rect, szKey, pixels, alpha, w, h, 255);
}
