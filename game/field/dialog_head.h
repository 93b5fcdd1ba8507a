// DialogHead: the speaker head images of the talk box, read from the head image file
// ("MergeImage\Head.HED", or "ZV\MergeImage\Head.HED" when "Pack\ZV_WQ7MergeImage.pak" exists)
// through the pack-aware image opener. The header and index are read at construction and
// checked against the file; each head is unpacked on first use (555 pixels, converted once to
// 565 on a 565 display, then its alpha plane) and kept until the object goes. DialogBase owns one.
//
// Failures: a file that cannot be opened means no heads (nothing is drawn); a short header or
// index, a wrong ID text, an index entry outside the file, or a head that does not unpack to
// W x H x 3 bytes ends the program through the fatal exit report. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win_types.h"

class CQKSurface;

constexpr char kDialogHeadFileName[] = "MergeImage\\Head.HED";
constexpr char kDialogHeadZvFileName[] = "ZV\\MergeImage\\Head.HED";
constexpr char kDialogHeadZvPack[] = "Pack\\ZV_WQ7MergeImage.pak";
constexpr char kDialogHeadIdStr[] = "WQ7DialogHeadImage";

#pragma pack(push, 1)
struct DialogHeadHeader {
  char szId[40];
  std::int32_t nCount;
  std::int32_t nWidth;
  std::int32_t nHeight;
};
struct DialogHeadIndexEntry {
  std::int32_t nOffset;  // from the file's start
  std::int32_t nSize;
};
#pragma pack(pop)
static_assert(sizeof(DialogHeadHeader) == 52);
static_assert(sizeof(DialogHeadIndexEntry) == 8);

// The largest head the reader accepts, in pixels.
constexpr std::int64_t kMaxDialogHeadPixels = 1024 * 1024;

enum class DialogHeadFileError { kNone, kShortHeader, kWrongId, kBadSize, kShortIndex, kBlockOutside };

// Checks a header and its index (count entries read) against a file of dwFileSize bytes.
DialogHeadFileError CheckDialogHeadIndex(const DialogHeadHeader& header, const DialogHeadIndexEntry* pIndex,
                                         std::int64_t nFileSize);

// Blends a W x H head (16-bit pixels in the screen's mode, then W x H alpha bytes) onto the
// surface at (x, y): level = alpha >> 3; 0 leaves the pixel, 31 copies it, 1..30 mix through
// the mix tables. Clipped to the screen; nothing in the 32-bit pixel mode.
void BlendDialogHead(const WORD* pPixels, const BYTE* pAlpha, int nWidth, int nHeight, int x, int y,
                     CQKSurface* pSurface);

class DialogHead {
 public:
  DialogHead(const char* pszFileName, const char* pszIdStr);
  ~DialogHead();
  DialogHead(const DialogHead&) = delete;
  DialogHead& operator=(const DialogHead&) = delete;

  // Loads the listed heads (numbers 1..count) that are not loaded yet.
  void LoadHeads(const int* pnHeads, int nCount);
  // Draws head n with its top-left corner at (x, y): blended onto the surface, or (Game3D.cfg
  // "ShowHeadImage" 1) as the general menu's pixel sprite "_ShowHeadImage_<n>". Numbers
  // outside 1..count draw nothing.
  void ShowHead(int nHead, int x, int y, CQKSurface* pSurface);

  int GetHeadCount() const { return m_Header.nCount; }
  int GetWidth() const { return m_Header.nWidth; }
  int GetHeight() const { return m_Header.nHeight; }
  int GetLoadedCount() const { return m_nLoaded; }
  // The unpacked image of a loaded head (pixels, then the alpha plane), or null.
  const BYTE* GetImage(int nHead) const;

 private:
  char m_szFileName[256] = {};
  char m_szIdStr[256] = {};
  DialogHeadHeader m_Header{};
  std::vector<DialogHeadIndexEntry> m_Index;
  int m_nLoaded = 0;
  std::vector<BYTE*> m_Images;  // unpacked images in loading order (tracked blocks)
  std::vector<int> m_Slots;     // per head: 0 not loaded, else its 1-based place in m_Images
  std::vector<bool> m_Converted;
};
