// Animated icons and the icon cursor: loading (with every count checked against the unpacked
// data), sequencing by time, the ARGB blit of memory-mode frames and the surface-mode blend.
#include "base/input/anim_icon.h"

#include <algorithm>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/byte_order.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/lzh_block.h"
#include "base/file/table_file.h"
#include "base/file/whole_file.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"

namespace {
// The ID text fills the first 40 bytes of an icon file and the LZH block starts right behind it,
// so this is both the length compared and the offset of the block.
constexpr int kIdSize = 40;
// Five 32-bit words open the unpacked data: frame count, width, height, byte length of the frame
// list and sequence count. Behind these 20 bytes come the sequence records, the frame list, the
// frame rectangles, the 16-bit pixels and, for memory mode, one alpha byte per pixel.
constexpr int kHeaderWords = 5;
// The most an icon's data may unpack to: a strip of 2048 x 2048 pixels with alpha and its
// tables. A header claiming more is refused before anything is allocated.
constexpr DWORD kMaxIconBytes = 2048 * 2048 * 3 + 65536;
}  // namespace

// m_nMemoryMode keeps its default 0 here, so the picture goes into a surface and m_pPixels and
// m_pAlpha stay null. Loading runs in the body because GetIconData reads the members set by the
// initialiser list.
AnimIconClass::AnimIconClass(int group, int index, const char* id)
    : m_nFromMerged(1), m_nMergedGroup(group), m_nMergedIndex(index), m_pFileName("AnimIcon"), m_pIdString(id) {
  LoadAnimIcon();
}

AnimIconClass::AnimIconClass(const void* source, const char* id, int fromBuffer)
    : m_pIdString(id), m_nMemoryMode(1), m_nFromBuffer(fromBuffer ? 1 : 0) {
  if (m_nFromBuffer) {
    m_pData = static_cast<BYTE*>(const_cast<void*>(source));
    m_pFileName = "AnimIcon";
  } else {
    m_pFileName = static_cast<const char*>(source);
  }
  LoadAnimIcon();
}

AnimIconClass::~AnimIconClass() {
  ReleaseAnimIcon();
  // ReleaseAnimIcon leaves the source buffer alone, so the data could be unpacked from it again
  // until this point.
  if (m_pData) FreeMemory(m_pData);
}

void AnimIconClass::FormatError() { ExitGameReport(__FILE__, __LINE__, m_pFileName, FILE_ERROR_FORMAT); }

BYTE* AnimIconClass::GetIconData(DWORD* sizeOut) {
  BYTE* raw = nullptr;
  DWORD rawSize = 0;
  bool ownRaw = true;
  if (m_nFromMerged) {
    raw = g_FileMerge.ReadEntry(m_nMergedGroup, m_nMergedIndex, &rawSize);
  } else if (m_nFromBuffer) {
    raw = m_pData;
    // The buffer stays the object's until the destructor, so the steps below must not free it as
    // they do a freshly read file.
    ownRaw = false;
    rawSize = m_pData ? 0xFFFFFFFFu : 0;  // a buffer's size is its LZH header's
  } else {
    raw = LoadWholeFileWithSize(m_pFileName, &rawSize);
    if (!raw) ExitGameReport(__FILE__, __LINE__, g_ReportMessage, FILE_ERROR_TEXT);
  }
  if (!raw) FormatError();
  // The size test has to come first, since the compare and the header copy read the ID area and
  // the block header. strncmp stops at a NUL, so an ID shorter than 40 characters matches when the
  // file's text ends at the same place.
  if (rawSize < kIdSize + sizeof(LzhBlockHeader) ||
      strncmp(reinterpret_cast<const char*>(raw), m_pIdString ? m_pIdString : "", kIdSize) != 0) {
    if (ownRaw) FreeMemory(raw);
    FormatError();
  }
  LzhBlockHeader header;
  // A copy of the header is taken because its unpacked size is still needed after raw has been
  // freed.
  std::memcpy(&header, raw + kIdSize, sizeof(header));
  // The sum is made in 64 bits because a damaged packed size near 4 GB would wrap to a small
  // number in 32. The smaller value wins: a 1000-byte file passes on at most 960 bytes, whatever
  // its header claims.
  const DWORD blockSize = static_cast<DWORD>(
      std::min<std::uint64_t>(rawSize - kIdSize, sizeof(LzhBlockHeader) + std::uint64_t(header.dwPackedSize)));
  BYTE* data = UnCompLZH(raw + kIdSize, blockSize, kMaxIconBytes);
  if (ownRaw) FreeMemory(raw);
  if (!data) FormatError();
  if (sizeOut) *sizeOut = header.dwUnpackedSize;
  return data;
}

// Adds up the tables and planes in 64 bits, so large counts cannot wrap past the test. With 2
// sequences, 10 list entries and 4 frames the pixels start at 20 + 56 + 40 + 64 = 180; a 64 x 32
// picture then needs 4276 bytes, or 6324 with the alpha plane of memory mode. Surplus bytes are
// accepted, and pixelOffset is written only on success.
bool AnimIconClass::CheckLayout(DWORD size, DWORD* pixelOffset) const {
  if (m_nFrames < 0 || m_nWidth <= 0 || m_nHeight <= 0 || m_nSequences < 0 || m_nListEntries < 0) return false;
  const std::uint64_t header = std::uint64_t(kHeaderWords) * 4 + std::uint64_t(m_nSequences) * 28 +
                               std::uint64_t(m_nListEntries) * 4 + std::uint64_t(m_nFrames) * 16;
  const std::uint64_t pixels = std::uint64_t(m_nWidth) * m_nHeight;
  const std::uint64_t need = header + pixels * 2 + (m_nMemoryMode ? pixels : 0);
  if (need > size || pixels > (1u << 26)) return false;
  *pixelOffset = static_cast<DWORD>(header);
  return true;
}

// Unpacks the data, checks it, keeps a copy of the tables and then stores the picture as a surface
// or as two planes. The member pointers are overwritten without being freed, so call
// ReleaseAnimIcon before loading into the same object again.
void AnimIconClass::LoadAnimIcon() {
  DWORD size = 0;
  BYTE* data = GetIconData(&size);
  if (size < kHeaderWords * 4) {
    FreeMemory(data);
    FormatError();
  }
  m_nFrames = Le32(data);
  m_nWidth = Le32(data + 4);
  m_nHeight = Le32(data + 8);
  const auto listBytes = static_cast<std::int32_t>(Le32(data + 12));
  m_nSequences = Le32(data + 16);
  // A negative byte length becomes -1 entries, which CheckLayout refuses.
  m_nListEntries = listBytes >= 0 ? listBytes / 4 : -1;
  DWORD pixelOffset = 0;
  // Counts beyond the unpacked data are a format error, not a read past the block.
  if (listBytes % 4 != 0 || !CheckLayout(size, &pixelOffset)) {
    FreeMemory(data);
    FormatError();
  }
  m_pHeader = static_cast<BYTE*>(AllocateMemory(pixelOffset, 1, __FILE__, __LINE__));
  if (!m_pHeader) {
    FreeMemory(data);
    ExitGameReport(__FILE__, __LINE__, "AnimIcon", FILE_ERROR_MEMORY);
  }
  std::memcpy(m_pHeader, data, pixelOffset);
  // These three pointers lead into the m_pHeader block and own nothing; they are valid just as
  // long as that block is.
  m_pSequences = reinterpret_cast<const AnimIconSequence*>(m_pHeader + kHeaderWords * 4);
  m_pFrameList = reinterpret_cast<const std::int32_t*>(m_pHeader + kHeaderWords * 4 + m_nSequences * 28);
  m_pFrameRects = reinterpret_cast<const RECT*>(m_pHeader + kHeaderWords * 4 + m_nSequences * 28 + listBytes);
  const size_t pixels = static_cast<size_t>(m_nWidth) * m_nHeight;
  if (!m_nMemoryMode) {
    m_pSurface = CreateTrackedSurface(m_nWidth, m_nHeight, 0, 1, 0, __FILE__, __LINE__);
    if (!m_pSurface) {
      FreeMemory(data);
      ExitGame(__FILE__, __LINE__, "AnimIcon surface init error");
    }
    DrawBitsToSurface(m_nWidth, m_nHeight, data + pixelOffset, m_pSurface);
    FreeMemory(data);
    return;
  }
  m_pPixels = static_cast<WORD*>(AllocateMemory(pixels, 2, __FILE__, __LINE__));
  if (!m_pPixels) {
    FreeMemory(data);
    ExitGameReport(__FILE__, __LINE__, "Menu", FILE_ERROR_MEMORY);
  }
  std::memcpy(m_pPixels, data + pixelOffset, pixels * 2);
  // Every non-zero pixel mode reads these pixels as 5-6-5 (the ARGB blit among them).
  if (GetDisplayPixelMode() != 0) ConverFrom555To565Image(m_pPixels, m_nWidth, m_nHeight);
  m_pAlpha = static_cast<BYTE*>(AllocateMemory(pixels, 1, __FILE__, __LINE__));
  if (!m_pAlpha) {
    FreeMemory(data);
    ExitGameReport(__FILE__, __LINE__, "Menu", FILE_ERROR_MEMORY);
  }
  std::memcpy(m_pAlpha, data + pixelOffset + pixels * 2, pixels);
  FreeMemory(data);
}

std::int32_t AnimIconClass::ListEntry(int position) const {
  // Positions outside the list read as its end marker.
  if (!m_pFrameList || position < 0 || position >= m_nListEntries) return 0;
  return m_pFrameList[position];
}

// The frame of a list entry (frame numbers + 1); the end marker and negative entries of a
// damaged file give -1, no frame.
static int FrameOfEntry(std::int32_t entry) { return entry > 0 ? entry - 1 : -1; }

// Sets the state to the first entry of its sequence and restarts the frame time. With no tables or
// a sequence number out of range the state is left as it was. A start position outside the list is
// caught by ListEntry and gives frame -1.
int AnimIconClass::StartAnimIcon(AnimIconState* state) {
  if (!m_pHeader || state->nSequence < 0 || state->nSequence >= m_nSequences) return state->nFrame;
  state->nPosition = m_pSequences[state->nSequence].nStart;
  state->nStartTime = static_cast<std::int32_t>(GetNowTime());
  state->nFrame = FrameOfEntry(ListEntry(state->nPosition));
  return state->nFrame;
}

// n counts from 1 within the sequence and stops at its last frame. With the list 5, 6, 0 and start
// 0, n = 1 gives frame 4, while n = 2 and n = 3 both give frame 5.
void AnimIconClass::SetAnimIconFrame(AnimIconState* state, int n) {
  StartAnimIcon(state);
  for (int i = 1; i < n; ++i) {
    // A position at or past the list's end has only end markers after it (and no next int).
    if (state->nPosition >= m_nListEntries || ListEntry(state->nPosition + 1) == 0) break;
    ++state->nPosition;
    state->nFrame = FrameOfEntry(ListEntry(state->nPosition));
  }
}

// Moves on by at most one entry per call and times the new frame from now, so a late call delays
// the animation instead of skipping frames. A state whose current entry gives no valid frame
// returns 0 and does not advance.
int AnimIconClass::UpdateAnimIcon(AnimIconState* state) {
  if (!m_pHeader || state->nSequence < 0 || state->nSequence >= m_nSequences) return 0;
  const int frame = FrameOfEntry(ListEntry(state->nPosition));
  if (frame < 0 || frame >= m_nFrames) return 0;
  if (IsTimeInInterval(static_cast<DWORD>(state->nStartTime), m_pSequences[state->nSequence].nFrameTime)) return 1;
  if (state->nPosition < m_nListEntries) ++state->nPosition;
  // The end marker loops the sequence: with the list 3, 4, 0 the frames run 2, 3, 2, 3. A list
  // without a final marker loops too, since the position stops at m_nListEntries, which reads as
  // 0.
  if (ListEntry(state->nPosition) == 0) state->nPosition = m_pSequences[state->nSequence].nStart;
  state->nFrame = FrameOfEntry(ListEntry(state->nPosition));
  state->nStartTime = static_cast<std::int32_t>(GetNowTime());
  return 1;
}

int AnimIconClass::GetFrameRect(int frame, RECT* rect) const {
  if (!m_pFrameRects || frame < 0 || frame >= m_nFrames || !rect) return 0;
  std::memcpy(rect, &m_pFrameRects[frame], sizeof(RECT));
  return 1;
}

void AnimIconClass::ShowAnimIconFrame(AnimIconState*, CQKSurface*) {}

void AnimIconClass::ShowAnimIcon(AnimIconState* state, CQKSurface* destination, int level) {
  // A drawing path reports through the error log, never a box (once per icon).
  if (!m_bShowLogged) {
    WriteErrorLog("You're trying to use AnimIconClass::ShowAnimIcon() <-- DX9 not implement!");
    m_bShowLogged = true;
  }
  RECT frame{};
  if (m_nMemoryMode || !m_pSurface || !destination || state->nSequence < 0 || state->nSequence >= m_nSequences ||
      !GetFrameRect(state->nFrame, &frame))
    return;
  const AnimIconSequence& seq = m_pSequences[state->nSequence];
  // The hot spot is the point of the frame that lands on the state's position: at nX 100 with
  // nHotX 8 the left edge is drawn at 92.
  int dx = state->nX - seq.nHotX, dy = state->nY - seq.nHotY;
  RECT src = frame;
  src.right = std::min<LONG>(src.right, m_nWidth);
  src.bottom = std::min<LONG>(src.bottom, m_nHeight);
  src.left = std::max<LONG>(src.left, 0);
  src.top = std::max<LONG>(src.top, 0);
  // Cutting at the left edge moves the source start by the same amount: with dx = -5 the first
  // five columns are dropped and drawing begins at column 0.
  if (dx < 0) {
    src.left -= dx;
    dx = 0;
  }
  if (dy < 0) {
    src.top -= dy;
    dy = 0;
  }
  // Both the screen and the destination limit the size. A 32-pixel frame at dx 790 on an 800-pixel
  // width keeps 10 columns; a frame wholly outside gives zero or less and is dropped before any
  // lock is taken.
  const int width = std::min<int>(src.right - src.left, std::min(GetScreenWidth(), destination->GetWidth()) - dx);
  const int height = std::min<int>(src.bottom - src.top, std::min(GetScreenHeight(), destination->GetHeight()) - dy);
  if (width <= 0 || height <= 0) return;
  QKSurfaceDesc s{}, d{};
  if (!LockSurface(m_pSurface, &s, nullptr)) return;
  // The source is already locked here, so this way out has to unlock it.
  if (!LockSurface(destination, &d, nullptr)) {
    m_pSurface->Unlock();
    return;
  }
  const WORD key = GetColorKey();
  const int is565 = GetDisplayPixelMode() != 0;
  for (int j = 0; j < height; ++j) {
    // The pitch is in bytes, so the row offset is added to a byte pointer before the cast; the
    // column is then added in 16-bit pixels.
    const auto* from = reinterpret_cast<const WORD*>(static_cast<BYTE*>(s.pBits) + (src.top + j) * s.nPitch) + src.left;
    auto* to = reinterpret_cast<WORD*>(static_cast<BYTE*>(d.pBits) + (dy + j) * d.nPitch) + dx;
    for (int i = 0; i < width; ++i)
      if (from[i] != key) AlphaPixel(&to[i], &from[i], is565, level);
  }
  m_pSurface->Unlock();
  destination->Unlock();
}

void AnimIconClass::BlitFrameToARGB(int x, int y, const RECT* frameRect, CQKSurface* destination) {
  // The colour split below assumes 5-6-5 pixels, which loading provides only when the pixel mode
  // is not 0.
  if (GetDisplayPixelMode() == 0) {
    if (!m_bFormatLogged) {
      WriteErrorLog("Format555 is not support yet.");
      m_bFormatLogged = true;
    }
    return;
  }
  if (!m_pPixels || !m_pAlpha || !frameRect || !destination) return;
  QKSurfaceDesc d{};
  if (!LockSurface(destination, &d, nullptr)) return;
  const LONG left = std::max<LONG>(frameRect->left, 0), top = std::max<LONG>(frameRect->top, 0);
  const LONG right = std::min<LONG>(frameRect->right, m_nWidth), bottom = std::min<LONG>(frameRect->bottom, m_nHeight);
  for (LONG j = top; j < bottom; ++j) {
    const int ty = y + static_cast<int>(j - top);
    // Destination bounds are tested per row and per pixel, so x and y may be negative or beyond
    // the surface.
    if (ty < 0 || ty >= d.nHeight) continue;
    auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(d.pBits) + ty * d.nPitch);
    for (LONG i = left; i < right; ++i) {
      const int tx = x + static_cast<int>(i - left);
      if (tx < 0 || tx >= d.nWidth) continue;
      const size_t at = static_cast<size_t>(j) * m_nWidth + i;
      // Shifting reduces alpha to 0..31: bytes 0..7 are skipped, 8..167 give half alpha and
      // 168..255 opaque. The pixel is overwritten, not blended with what was there.
      const int a = m_pAlpha[at] >> 3;
      if (a == 0) continue;
      const WORD p = m_pPixels[at];
      // Moves the 5, 6 and 5 bits to the top of their 8-bit channels and leaves the low bits zero,
      // so 0xFFFF becomes 0xF8FCF8.
      const DWORD rgb = (DWORD((p >> 11) & 0x1F) << 19) | (DWORD((p >> 5) & 0x3F) << 10) | (DWORD(p & 0x1F) << 3);
      row[tx] = (a > 20 ? 0xFF000000u : 0x80000000u) | rgb;
    }
  }
  destination->Unlock();
}

// Applies to surface mode alone, as m_pSurface is null otherwise. The tables survive in m_pHeader,
// so just the pixels are unpacked again, and the size is checked against the counts of the first
// load before drawing. A source that can no longer be read ends the program, as in loading.
void AnimIconClass::RestoreAnimIcon() {
  if (!m_pSurface || !IsDeviceLost()) return;
  RestoreSurface(m_pSurface);
  DWORD size = 0;
  BYTE* data = GetIconData(&size);
  DWORD pixelOffset = 0;
  if (CheckLayout(size, &pixelOffset)) DrawBitsToSurface(m_nWidth, m_nHeight, data + pixelOffset, m_pSurface);
  FreeMemory(data);
}

// Clears the pointers into the header block along with the block itself, so the null tests in the
// animation and drawing methods turn later calls into no-ops.
void AnimIconClass::ReleaseAnimIcon() {
  FreeMemory(m_pHeader);
  m_pHeader = nullptr;
  m_pSequences = nullptr;
  m_pFrameList = nullptr;
  m_pFrameRects = nullptr;
  if (m_pSurface) ReleaseTrackedSurface(m_pSurface);
  m_pSurface = nullptr;
  FreeMemory(m_pAlpha);
  m_pAlpha = nullptr;
  FreeMemory(m_pPixels);
  m_pPixels = nullptr;
}

CursorIconClass::CursorIconClass(int group, int index, const char* id) : AnimIconClass(group, index, id) {
  StartOwnState();
}

CursorIconClass::CursorIconClass(const void* source, const char* id, int fromBuffer)
    : AnimIconClass(source, id, fromBuffer) {
  StartOwnState();
}

// Runs after the base constructor has loaded the tables, which StartAnimIcon needs. The cleared
// state selects sequence 0 and is hidden, so Update does nothing until SetShowFlag is called with
// a non-zero flag.
void CursorIconClass::StartOwnState() {
  m_nFixed = m_nFixedX = m_nFixedY = 0;
  m_State = AnimIconState{};
  StartAnimIcon(&m_State);
}

// A hidden cursor does not advance, and its position changes only when UpdateAnimIcon reports a
// frame.
void CursorIconClass::Update(int x, int y, CQKSurface* surface) {
  if (!m_State.nShown || !UpdateAnimIcon(&m_State)) return;
  m_State.nX = m_nFixed ? m_nFixedX : x;
  m_State.nY = m_nFixed ? m_nFixedY : y;
  ShowAnimIconFrame(&m_State, surface);
}

void CursorIconClass::SetSequence(int n) {
  // Setting the current sequence again must not restart it, or a caller doing so on every pass
  // would hold the animation at its first frame.
  if (n == m_State.nSequence) return;
  m_State.nSequence = n;
  StartAnimIcon(&m_State);
}

// From here Update ignores the position passed to it until ClearFixedPosition.
void CursorIconClass::SetFixedPosition(int x, int y) {
  m_nFixed = 1;
  m_nFixedX = x;
  m_nFixedY = y;
}
