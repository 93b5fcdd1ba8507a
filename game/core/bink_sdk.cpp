/*
 * Plays one Bink video at a time, taken from a numbered container or a plain file, and brings its
 * picture to a surface. Open picks the source and the target surface and fills m_dwState, which
 * holds the request's play flags together with the frame-due and ended bits. Full-screen play then
 * goes through ProcessVideoMode, embedded play through PlayInSurface or DrawMapVideo. Both reach
 * StepFrame or StepFrameRect, which decode when a frame is due and hand the picture to CopyFrame.
 * Release drops the video, its file and the player's own surface, but keeps the state bits and the
 * two game modes.
 */
#include "game/core/bink_sdk.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "base/core/error_log.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/fonts.h"
#include "game/core/all_design_file.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/input_state.h"
#include "game/core/shell_globals.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_input.h"

BinkSdk* g_pBinkSdk = nullptr;

namespace {

constexpr int kVideoTextGroup = 666;
constexpr std::size_t kContainerIdSize = 40;
// 40 bytes of ID text and a 4-byte entry count; the table of 8-byte entries follows directly.
constexpr std::size_t kContainerHeaderSize = 44;
constexpr int kFieldMode = 2;
constexpr int kMapScrollStep = 8;  // the field scrolls by 8 pixels

// Why a container was refused, and the fatal report code of each reason.
enum class ContainerError { kNone, kOpen, kShortHeader, kNoEntry, kWrongId, kShortEntry };
// A short header, an id outside the table and a short entry all count as read errors.
int ReportCodeOf(ContainerError error) {
  switch (error) {
    case ContainerError::kOpen: return FILE_ERROR_OPEN;
    case ContainerError::kWrongId: return FILE_ERROR_FORMAT;
    default: return FILE_ERROR_READ;
  }
}

// ReadFile also succeeds at the end of the file with fewer bytes, so the count is compared as
// well.
bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
  DWORD got = 0;
  return ReadFile(file, buffer, size, &got, nullptr) && got == size;
}

// Checks the header against the ID text and the id, and leaves the file at the id's video.
ContainerError SeekContainerEntry(HANDLE file, const char* idString, int id) {
  std::uint8_t header[kContainerHeaderSize];
  if (!ReadExactly(file, header, sizeof header)) return ContainerError::kShortHeader;
  std::int32_t count = 0;
  std::memcpy(&count, header + kContainerIdSize, 4);
  // Ids start at 1. This test comes before the ID text, so an id out of range is reported as a
  // read error even when the text differs too.
  if (id < 1 || id > count) return ContainerError::kNoEntry;
  // The extra zero byte ends an ID text that fills all 40 bytes.
  char text[kContainerIdSize + 1] = {};
  std::memcpy(text, header, kContainerIdSize);
  if (strcasecmp(text, idString) != 0) return ContainerError::kWrongId;
  // Id 1 is at byte 44, id 3 at 44 + 8 * 2 = 60.
  const std::int64_t at = static_cast<std::int64_t>(kContainerHeaderSize) + 8LL * (id - 1);
  LONG high = static_cast<LONG>(at >> 32);
  SetFilePointer(file, static_cast<LONG>(at & 0xFFFFFFFF), &high, FILE_BEGIN);
  std::int32_t entry[2];
  if (!ReadExactly(file, entry, sizeof entry)) return ContainerError::kShortEntry;
  // The entry's first number is the video's offset from the start of the container; the second is
  // not used here.
  SetFilePointer(file, entry[0], nullptr, FILE_BEGIN);
  return ContainerError::kNone;
}

// The high bit means the key is down now; the low bit is masked out.
bool IsCtrlHeld() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

int ChooseVideoSlot(int kind, int id) {
  if (kind == 1) return 3;
  if (kind != 0) return -1;
  // Stage 3 has no upper bound, so this test must come first. With starts 100, 200, 300 and 400
  // for the expansion, id 450 gives slot 4, id 350 slot 2, id 250 slot 1 and id 50 gives -1.
  if (id >= nStageBink_ZV_Start) return 4;
  if (id >= nStageBink_1_Start && id < nStageBink_2_Start) return 0;
  if (id >= nStageBink_2_Start && id < nStageBink_3_Start) return 1;
  if (id >= nStageBink_3_Start) return 2;
  return -1;
}

// The record is copied, but the name and ID arrays it points to are not: they must outlive the
// player, as Open reads them for each container video.
BinkSdk::BinkSdk(const BinkSetupRecord& setup) : m_Setup(setup) {
  // Loaded beside the managers made after this one, ready by the title's video.
  LoadVideoLibrariesAhead();
  // The sound system has to be chosen before the first BinkOpen.
  if (m_Setup.nNoSound == 0) BinkSetSoundSystem(BinkOpenDirectSound, 0);
}

BinkSdk::~BinkSdk() { Release(); }

void BinkSdk::Release() {
  if (g_pFonts) g_pFonts->ClearTextGroup(kVideoTextGroup);
  // The video goes before the file handle, since a container video reads through that handle.
  BinkClose(m_hBink);
  m_hBink = nullptr;
  if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
  // The target may be the own surface: it goes with it rather than pointing at freed memory.
  if (m_pTarget == m_pOwnSurface) m_pTarget = nullptr;
  ReleaseTrackedSurface(m_pOwnSurface);
  m_pOwnSurface = nullptr;
}

// The handle stays open in m_hFile with its position at the video's first byte, and belongs to the
// player until Release.
int BinkSdk::OpenContainerEntry(const char* fileName, const char* idString, int id) {
  m_hFile = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const ContainerError error =
      m_hFile == INVALID_HANDLE_VALUE ? ContainerError::kOpen : SeekContainerEntry(m_hFile, idString, id);
  if (error != ContainerError::kNone) ExitGameReport(__FILE__, __LINE__, fileName, ReportCodeOf(error));
  return 1;
}

int BinkSdk::Open(BinkPlayRecord* record) {
  Release();
  m_dwState = record->dwFlags;
  std::uint32_t openFlags = (record->dwFlags & kBinkPreload) ? BINKPRELOADALL : 0;
  if (record->dwFlags & kBinkAlpha) openFlags |= BINKALPHA;
  if (record->szFileName[0]) {
    char name[sizeof record->szFileName + 1] = {};
    std::memcpy(name, record->szFileName, sizeof record->szFileName);  // terminated even when full
    m_hBink = BinkOpen(name, openFlags);
  } else {
    // Kind 2 passes this test but has no slot, so without a file name it still ends in the return
    // of 0 below.
    if (record->nSourceKind < 0 || record->nSourceKind > 2) return 0;
    const int slot = ChooseVideoSlot(record->nSourceKind, record->nVideoNumber);
    if (slot < 0 || !m_Setup.ppFileNames || !m_Setup.ppIdStrings) return 0;
    OpenContainerEntry(m_Setup.ppFileNames[slot], m_Setup.ppIdStrings[slot], record->nVideoNumber);
    // With BINKFILEHANDLE, Bink starts reading at the handle's current position, which the
    // container search has just set.
    m_hBink = BinkOpen(m_hFile, openFlags | BINKFILEHANDLE);
  }
  if (!m_hBink) return 0;
  // The due bit lets the first step decode without asking BinkWait.
  m_dwState = (m_dwState | kBinkFrameDue) & ~kBinkEnded;
  m_pTarget = (record->dwFlags & kBinkToSurface)
                  ? (record->pTargetSurface ? record->pTargetSurface : GetBackSurface())
                  : GetPrimarySurface();
  if (!m_pTarget) {
    Close();
    return 0;
  }
  // A difference in either dimension is enough, and the new surface then replaces even a target
  // the caller gave. The pointer written to the record is valid only until the next Release.
  if (GetScreenWidth() != static_cast<int>(m_hBink->Width) || GetScreenHeight() != static_cast<int>(m_hBink->Height)) {
    m_pOwnSurface = CreateTrackedSurface(static_cast<int>(m_hBink->Width), static_cast<int>(m_hBink->Height), 0, 0, 0,
                                         __FILE__, __LINE__);
    if (!m_pOwnSurface) {
      SetFileErrorMessage(FILE_ERROR_TEXT, "Bink surface init error");
      return 0;
    }
    m_pTarget = m_pOwnSurface;
    record->pTargetSurface = m_pOwnSurface;
  }
  // Taken after the target is final, because the pixel format passed to each copy must match the
  // surface really written.
  m_nSurfaceType = BinkDX9SurfaceType(m_pTarget->GetSurface());
  m_nModeAfter = record->nReturnMode;
  m_nModeWhile = record->nPlayMode;
  m_nFirstFrame = 1;
  return 1;
}

void BinkSdk::HandlePresentOnce() {
  if (!(m_dwState & kBinkPresentOnce)) return;
  m_dwState &= ~kBinkPresentOnce;
  PresentBackSurface();
}

// Returns the playing mode until the video is done, then closes it and returns the mode after it;
// without an open video it does the latter at once.
int BinkSdk::ProcessVideoMode(int advance) {
  if (m_nScreenWidth == 0) {
    m_nScreenWidth = GetScreenWidth();
    m_nScreenHeight = GetScreenHeight();
  }
  if (!m_hBink || !m_pTarget) {
    Close();
    return m_nModeAfter;
  }
  HandlePresentOnce();
  // Input is polled only where it can matter: for a skippable video, or once the last frame is
  // reached.
  const int confirm = (m_dwState & (kBinkSkippable | kBinkEnded)) ? IsAnyConfirmInput() : 0;
  int done;
  if (!(m_dwState & kBinkEnded)) {
    StepFrame(advance);
    done = confirm;
  } else {
    // Without kBinkHoldLast, playback finishes on the call after the one that set the ended bit;
    // with it, a confirm input is awaited.
    done = !(m_dwState & kBinkHoldLast) || confirm;
  }
  CWQGraphics* pGraphics = GetWQGraphics();
  if ((m_dwState & kBinkToSurface) && pGraphics && pGraphics->GetBackBuffer()) {
    // The screen-sized middle of the picture, cut to the picture where it is smaller.
    const int width = m_pTarget->GetWidth(), height = m_pTarget->GetHeight();
    RECT source;
    // A picture 800 wide on a 640 screen gives left 80 and right 720; one 600 wide gives 0 and 600
    // and lands at the left edge.
    source.left = width > m_nScreenWidth ? (width - m_nScreenWidth) / 2 : 0;
    source.top = height > m_nScreenHeight ? (height - m_nScreenHeight) / 2 : 0;
    source.right = source.left + std::min(width, m_nScreenWidth);
    source.bottom = source.top + std::min(height, m_nScreenHeight);
    const POINT origin{0, 0};
    pGraphics->UpdateSurface(m_pTarget->GetSurface(), &source, pGraphics->GetBackBuffer(), &origin);
  }
  // Closing comes after the copy, because it may free the surface the copy reads from.
  if (done) {
    Close();
    return m_nModeAfter;
  }
  return m_nModeWhile;
}

void BinkSdk::CopyFrame(const PicturePart* part) {
  QKSurfaceDesc desc{};
  // A failed lock skips this copy only; decoding and the frame count go on.
  if (!LockSurface(m_pTarget, &desc, nullptr)) return;
  RECT clip{};
  GetClipRect(&clip);
  const bool origin = (m_dwState & kBinkToSurface) != 0;
  const auto x = static_cast<std::uint32_t>(origin ? 0 : std::max<LONG>(clip.left, 0));
  const auto y = static_cast<std::uint32_t>(origin ? 0 : std::max<LONG>(clip.top, 0));
  const auto type = static_cast<std::uint32_t>(m_nSurfaceType);
  // The surface's own height bounds the copy (the video's, for every surface the player picks).
  const auto rows = static_cast<std::uint32_t>(desc.nHeight);
  if (part) {
    BinkCopyToBufferRect(m_hBink, desc.pBits, desc.nPitch, rows, x, y, static_cast<std::uint32_t>(part->x),
                         static_cast<std::uint32_t>(part->y), static_cast<std::uint32_t>(part->width),
                         static_cast<std::uint32_t>(part->height), type);
  } else {
    BinkCopyToBuffer(m_hBink, desc.pBits, desc.nPitch, rows, x, y, type);
  }
  m_pTarget->Unlock();
}

void BinkSdk::StepFrame(int advance) {
  if (!m_hBink) return;
  const bool skipWait = (g_DebugFlags & kDebugDeveloper) && IsCtrlHeld();
  // In field mode the video stands still while no effects are shown, except that the first frame
  // is let through so that there is a picture.
  const bool mayAdvance = g_GameState.GameMode != kFieldMode || g_GameState.EffectsShown != 0 || m_nFirstFrame;
  // BinkWait returns nonzero while it is too early for the next frame. Ctrl overrides the wait in
  // developer mode, which plays the video as fast as it is stepped.
  if (mayAdvance && advance && ((m_dwState & kBinkFrameDue) || !BinkWait(m_hBink) || skipWait)) {
    BinkDoFrame(m_hBink);
    BinkNextFrame(m_hBink);
    m_dwState &= ~kBinkFrameDue;
  }
  // The copy runs even when no new frame was decoded, so the target is refreshed on each permitted
  // step.
  if (mayAdvance && m_pTarget) CopyFrame(nullptr);
  if (m_hBink->FrameNum == m_hBink->Frames) {
    if (m_dwState & kBinkLoop) BinkGoto(m_hBink, 1, 0);
    else m_dwState |= kBinkEnded;
  }
  // A one-frame video keeps the mark, and so is never held back in field mode.
  if (m_nFirstFrame && m_hBink->Frames > 1) m_nFirstFrame = 0;
}

void BinkSdk::StepFrameRect(const RECT* rect) {
  if (!m_hBink || !rect) return;
  PicturePart part;
  part.x = std::max<int>(rect->left, 0);
  part.y = std::max<int>(rect->top, 0);
  // An inverted rectangle gives size 0; a negative size would become huge in CopyFrame's unsigned
  // casts.
  part.width = std::max(0, std::min<int>(rect->right - rect->left, GetScreenWidth()));
  part.height = std::max(0, std::min<int>(rect->bottom - rect->top, GetScreenHeight()));
  // Unlike StepFrame, this holds the video without effects in every game mode, not just the field.
  if ((g_GameState.EffectsShown != 0 || m_nFirstFrame) && ((m_dwState & kBinkFrameDue) || !BinkWait(m_hBink))) {
    BinkDoFrame(m_hBink);
    BinkNextFrame(m_hBink);
    m_dwState &= ~kBinkFrameDue;
  }
  if (IsDeviceLost()) RestoreSurface(m_pTarget);
  if (m_pTarget) CopyFrame(&part);
  // kBinkLoop is not looked at here; repeating is left to PlayInSurface.
  if (m_hBink->FrameNum == m_hBink->Frames) m_dwState |= kBinkEnded;
  if (m_nFirstFrame && m_hBink->Frames > 1) m_nFirstFrame = 0;
}

// The surface argument is ignored: the picture goes to the target chosen in Open.
void BinkSdk::PlayInSurface(CQKSurface*, int loop, const RECT* rect) {
  if (!m_hBink || !m_pTarget) {
    Close();
    return;
  }
  if (m_dwState & kBinkEnded) return;
  HandlePresentOnce();
  if (rect) StepFrameRect(rect);
  else StepFrame(1);
  if (!(m_dwState & kBinkEnded)) return;
  if (!loop) {
    Close();
    return;
  }
  // Rewinding and clearing the ended bit go together, or the next call would return early with the
  // picture frozen.
  BinkGoto(m_hBink, 1, 0);
  m_dwState &= ~kBinkEnded;
}

int BinkSdk::FitMapView(RECT* view) {
  if (!m_hBink) return 0;
  const int screenWidth = GetScreenWidth(), screenHeight = GetScreenHeight();
  const int videoWidth = static_cast<int>(m_hBink->Width), videoHeight = static_cast<int>(m_hBink->Height);
  // A video smaller than the screen in either direction does not scroll: the view is only cut to
  // the video's size, and one that already fits is left alone.
  if (videoWidth < screenWidth || videoHeight < screenHeight) {
    if (view->right - view->left > videoWidth) {
      view->left = 0;
      view->right = videoWidth;
    }
    if (view->bottom - view->top > videoHeight) {
      view->top = 0;
      view->bottom = videoHeight;
    }
    return 1;
  }
  // The video scrolls with the map at its own rate, one step per 8 map pixels.
  int mapWidth = screenWidth, mapHeight = screenHeight;
  // Without the link the map counts as screen-sized, both rates become 0 and the view stays at the
  // video's top left corner.
  if (g_GameLinks.pfnGetMapSize) g_GameLinks.pfnGetMapSize(&mapWidth, &mapHeight);
  const int stepX = (mapWidth - screenWidth) / kMapScrollStep, stepY = (mapHeight - screenHeight) / kMapScrollStep;
  // Map 1440, screen 640 and video 840 wide give 800 / 8 = 100 steps and a rate of 200 / 100 = 2,
  // so a view at 400 moves to 400 / 8 * 2 = 100. A video with less spare width than there are
  // steps gets rate 0.
  const int kx = stepX ? (videoWidth - screenWidth) / stepX : 0;
  const int ky = stepY ? (videoHeight - screenHeight) / stepY : 0;
  view->left = view->left / kMapScrollStep * kx;
  view->top = view->top / kMapScrollStep * ky;
  view->right = view->left + screenWidth;
  view->bottom = view->top + screenHeight;
  // The video is at least screen-sized here, so pulling the view back cannot make its left edge
  // negative.
  if (view->right > videoWidth) {
    view->right = videoWidth;
    view->left = videoWidth - screenWidth;
  }
  if (view->bottom > videoHeight) {
    view->bottom = videoHeight;
    view->top = videoHeight - screenHeight;
  }
  return 1;
}

void BinkSdk::DrawMapVideo(CQKSurface* surface, RECT* view, const POINT* point) {
  // The caller's view is overwritten with video coordinates, so it has to be set afresh in map
  // pixels before each call.
  if (!m_hBink || !FitMapView(view)) return;
  PlayInSurface(surface, 1, nullptr);
  CWQGraphics* pGraphics = GetWQGraphics();
  // The target is tested again because PlayInSurface closes the video when it has none.
  if (!m_pTarget || !surface || !pGraphics) return;
  const POINT origin{0, 0};
  pGraphics->UpdateSurface(m_pTarget->GetSurface(), view, surface->GetSurface(), point ? point : &origin);
}

int BinkSdk::ProcessVideoMessage(UINT message, WPARAM wParam, LPARAM, int* mode) {
  // On 0 the caller's mode is left untouched and the video plays on.
  if (!IsSkippable() || !IsConfirmMessage(message, wParam)) return 0;
  *mode = Finish();
  return 1;
}

int BinkSdk::Finish() {
  Close();
  // The mode is still valid here because Release does not reset it.
  return m_nModeAfter;
}
