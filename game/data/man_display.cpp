// ManClass: the per-frame update (fade, end actions, schedule clock, the update interval) and
// display: the 2D frame picture with depth scaling, blended into the 16-bit work surface, and
// the 3D character and map effect drawn through the field's 3D people manager.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/sound/qk_sound.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/core/index_image.h"
#include "game/core/shell_globals.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "platform/datalib/default_data_class.h"

namespace {

// Big5: "processing the character's 256Trim picture: memory failed".
constexpr const char* kFrameMemoryFail = "\xB3\x42\xB2\x7A\xA4\x48\xAA\xAB" "256Trim" "\xB9\xCF\xA7\xCE" " Memory Fail";
constexpr int kGameModeScene = 13;
// At least one team member must have this item equipped before men of the revealed kind are drawn.
constexpr int kRevealItem = 1194;
// An ability kind, passed to the ability hook; the 67 given to GetDefaultData in
// RevealedNearControlRole is an index into other data.
constexpr int kRevealAbilityKind = 67;

// Without the hook no man counts as the control role.
bool IsControlRole(int nManID) {
  return g_GameDataHooks.pfnGetControlRoleIndex && nManID == g_GameDataHooks.pfnGetControlRoleIndex();
}

// Ends the program when memory runs out, so callers use the result without a null test.
BYTE* AllocateFrameBuffer(std::size_t nBytes) {
  BYTE* p = static_cast<BYTE*>(AllocateMemory(nBytes, 1, __FILE__, __LINE__));
  if (!p) ExitGame(__FILE__, __LINE__, kFrameMemoryFail);
  return p;
}

}  // namespace

// Gives the least time between two steps, with 0 meaning no wait. The adjustments run in order and
// can add up: a frame time of 90 becomes 30 for a wanderer with one of the two move bits set. The
// fast clock's 0 survives the divisions after it.
int ManClass::UpdateInterval() const {
  int nInterval;
  // For the control role in action kinds 1 and 2 without a schedule, the custom frame time is
  // ignored and a debug flag can remove the wait.
  if (IsControlRole(m_ManInfo.ManID) && !m_pSchedule && (m_ActionKind == 1 || m_ActionKind == 2))
    nInterval = (g_DebugFlags & 0x1000) ? 0 : m_FrameTime;
  else
    nInterval = (m_ExtraFlag & 2) ? m_CustomFrameTime : m_FrameTime;
  if (IsFastClock()) nInterval = 0;
  if (IsState(kManStateWandering) && (m_MoveFlag & 0xC)) nInterval /= 3;
  // Roles other than the control role step twice as often when their image has no running
  // directions.
  if (IsState(kManStateRole) && !IsControlRole(m_ManInfo.ManID) && m_pImageRecord && GetRecordHead()->nRunDirs == 0)
    nInterval /= 2;
  return nInterval;
}

// Returns non-zero only when an animation, walk or schedule step made progress. The tests are
// ordered: a fade suspends everything else, end actions come before the scene-mode stop, and the
// schedule clock runs before the off-map test so that it can still bring a man back.
int ManClass::Process() {
  if (m_FadeMode == 1 || m_FadeMode == 2) {
    // Moves the opacity by 10 per call, whatever the time passed. A fade from 0 reaches 250 after
    // 25 calls, and the 26th is clamped to 255, which the next line needs to recognise the end.
    m_Alpha = std::clamp(m_Alpha + (m_FadeMode == 1 ? 10 : -10), 0, 255);
    if (m_Alpha == (m_FadeMode == 1 ? 255 : 0)) m_FadeMode = 0;
    return 0;
  }
  if (IsState(kManStateObject) && !CheckActionValid()) {
    // The lowest set bit wins. m_3DLoop is handed to the effect player in DrawEffect, so bit 1
    // lets the effect repeat, while bit 4 stops the repeating and also takes the man off the map.
    if (m_EndAction & 1) {
      m_3DLoop = 1;
    } else if (m_EndAction & 2) {
      m_3DLoop = 0;
    } else if (m_EndAction & 4) {
      m_3DLoop = 0;
      m_StatusFlag |= kManStatusOffMap;
    }
  }
  if (g_GameState.GameMode == kGameModeScene && g_GameDataHooks.pfnGetSceneBlockWord13 &&
      g_GameDataHooks.pfnGetSceneBlockWord13(m_pScene) == 0)
    return 0;
  if (IsState(kManStateWandering)) ProcessWander();
  // A man only waiting to reappear (bit 30 alone) goes on to the schedule clock below, which
  // brings him back; hidden or removed men (bits 28, 29) stop here.
  if (m_StatusFlag & (kManStatusKeyStep | kManStatusHidden | kManStatusRemoved)) return 0;
  // A one-shot flag: it costs the man exactly one update that gets this far, then clears itself.
  if (m_StatusFlag & kManStatusSkipUpdate) {
    m_StatusFlag &= ~kManStatusSkipUpdate;
    return 0;
  }
  const DWORD dwNow = GetNowTime();
  // While this bit is set, the pending schedule flags are neither acted on nor cleared, so they
  // take effect once it is gone.
  if (!(m_ExtraFlag & 1)) {
    if (m_StatusFlag & kManStatusNextStep) {
      m_StatusFlag &= ~kManStatusNextStep;
      NextScheduleStep();
    }
    if (m_StatusFlag & kManStatusRestartClock) {
      m_StatusFlag &= ~kManStatusRestartClock;
      m_ScheduleTime = dwNow;
    }
    // The signed difference keeps working when the 32-bit clock wraps: due at 0xFFFFFFF0 and now
    // at 0x10 gives 32, so the time has come. A direct comparison would keep waiting.
    if ((m_StatusFlag & kManStatusReappear) && static_cast<std::int32_t>(dwNow - m_ScheduleTime) >= 0) {
      m_StatusFlag &= ~kManStatusReappear;
      RestartSchedule();
      m_Redraw = 1;
      m_LastTime = dwNow;
      return 0;
    }
  }
  if (m_StatusFlag & kManStatusOffMap) return 0;
  if (IsTimeInInterval(m_LastTime, UpdateInterval())) return 0;
  int nProgress;
  // The order sets the priority: a linked target only animates in place even if walking flags are
  // set, and walking goes before the schedule.
  if (m_StatusFlag & kManStatusLinkedTarget)
    nProgress = StepAnimation();
  else if (m_StatusFlag & (kManStatusWalking | kManStatusStraightWalk))
    nProgress = WalkStep();
  else if (m_pSchedule && (m_StatusFlag & (kManStatusSchedule | kManStatusUncounted)))
    nProgress = ProcessScheduleStep();
  else
    nProgress = StepAnimation();
  // The time is renewed only on progress, so a step that achieved nothing is tried again at the
  // next call instead of waiting out another interval.
  if (nProgress) {
    m_Redraw = 1;
    m_LastTime = GetNowTime();
  }
  return nProgress;
}

// Turning takes the whole step: while the wanted direction differs from the current one, the
// action is restarted in that direction and no frame is advanced.
int ManClass::StepAnimation() { return m_WantDir != m_Dir ? SetManAction(m_WantDir, 0) : NextFrame(); }

// The range is a box around the control role, edges included, and the ability value widens both
// axes alike. Base ranges of 100 and 60 with a value of 20 accept distances up to 120 across and
// 80 down.
int ManClass::RevealedNearControlRole() const {
  const GameDataHooks& hooks = g_GameDataHooks;
  if (!hooks.pfnTeamHasEquippedItem || !hooks.pfnTeamHasEquippedItem(kRevealItem)) return 0;
  const ManClass* pLead = hooks.pfnGetControlRoleMan ? hooks.pfnGetControlRoleMan() : nullptr;
  if (!pLead) return 0;
  const int nWiden = hooks.pfnGetControlRoleAbilityValue ? hooks.pfnGetControlRoleAbilityValue(kRevealAbilityKind) : 0;
  const int nRangeX = (g_pDefaultData ? g_pDefaultData->GetDefaultData(67) : 0) + nWiden;
  const int nRangeY = (g_pDefaultData ? g_pDefaultData->GetDefaultData(68) : 0) + nWiden;
  return std::abs(pLead->m_PosX - m_PosX) <= nRangeX && std::abs(pLead->m_PosY - m_PosY) <= nRangeY;
}

// Every early return also drops the sound, so a man who is hidden, unrevealed or waiting for the
// map stays silent and keeps m_SoundID for a later call. The picture is rebuilt only when m_Redraw
// asks for it.
void ManClass::Show() {
  if (!m_3DHandle && !LoadImageData()) return;
  const ManActionStruct* pAction = GetActionEntry(m_Action);
  const bool bAtFirstFrame = pAction && m_SeqPos == pAction->nFirstSeqPos;
  if (m_KindFlag & kManKindSoundOnly) {
    // The id is kept here, so the sound plays at each call that finds the man on his action's
    // first position; the drawn men below clear theirs after one play.
    if (m_SoundID > 0 && bAtFirstFrame) PlaySampleSound(m_SoundID, 0);
    return;
  }
  if ((m_KindFlag & kManKindRevealed) && !RevealedNearControlRole()) return;
  if ((m_KindFlag & kManKindHiddenTouch) || (m_StatusFlag & kManStatusNotEnabled)) return;
  if (m_pScene && (IsState(kManStateWandering) || (m_KindFlag & kManKindAfterMapStart))) {
    const int nHold = g_GameDataHooks.pfnGetHoldFlag ? g_GameDataHooks.pfnGetHoldFlag(m_pScene) : 0;
    const int nStarted = g_GameDataHooks.pfnIsMapStarted ? g_GameDataHooks.pfnIsMapStarted(m_pScene) : 0;
    // A missing start hook reads as not started, so these men stay unseen; a man without a scene
    // skips the test altogether.
    if (nHold != 0 || !nStarted) return;
  }
  if (m_Redraw) {
    PrepareFrame();
    m_Redraw = 0;
  }
  // A wanderer whose third word is 3 is not drawn, but still reaches the sound below.
  if (!(IsState(kManStateWandering) && m_pWander && m_pWander[2] == 3)) {
    switch (GetImageMode()) {
      case kManImage2D:
        Draw2D();
        break;
      case kManImage3D:
        Draw3D();
        break;
      case kManImageEffect:
        DrawEffect();
        break;
      default:
        break;
    }
  }
  if (m_SoundID > 0 && bAtFirstFrame) {
    PlaySampleSound(m_SoundID, 0);
    m_SoundID = 0;
  }
}

void ManClass::PrepareFrame() {
  if (!m_3DHandle && !LoadImageData()) return;
  BuildFrameImage(nullptr);
}

// A result of 0 means no scaling, the same as 100 to the callers. Between the two lines the
// percentage is interpolated: with 100 at y 400 and 60 at y 200, y 300 gives 100 - (100 x 40) /
// 200 = 80.
int ManClass::GetDepthPercent(int y) const {
  int band[4] = {0, 0, 0, 0};
  if (g_GameDataHooks.pfnMapGetScaleBand) g_GameDataHooks.pfnMapGetScaleBand(m_pMap, band);
  const int nBottomY = band[0], nBottomPercent = band[1], nTopY = band[2], nTopPercent = band[3];
  if ((nBottomPercent == 0 && nTopPercent == 0) || (m_KindFlag & kManKindNoDepthScale) || !m_DepthScaleOn) return 0;
  if (y <= nTopY) return nTopPercent;
  if (y >= nBottomY) return nBottomPercent;
  // The two tests above leave only y strictly between the lines, so the divisor is positive even
  // if both were set to the same height.
  return nBottomPercent - ((nBottomY - y) * (nBottomPercent - nTopPercent)) / (nBottomY - nTopY);
}

void ManClass::BuildFrameImage(float* pfScale) {
  // The size and offset fields are scaled in place further down, so each build must start from the
  // unscaled rectangle; 80 percent applied twice would give 64.
  UpdateFrameRect(0, 0);
  const int nMode = GetImageMode();
  if (nMode == kManImage3D || nMode == kManImageEffect) {
    if (nMode == kManImage3D && (m_KindFlag & kManKindLightTint) && g_GameDataHooks.pfnMapGetLightTint)
      g_GameDataHooks.pfnMapGetLightTint(m_pMap, m_3DHandle, m_PosX, m_PosY);
    m_ScalePercent = 0;
    const int p = GetDepthPercent(m_PosY);
    if (p >= 1 && p != 100) {
      m_ScalePercent = p;
      m_FrameWidth = m_FrameWidth * p / 100;
      m_FrameHeight = m_FrameHeight * p / 100;
      m_FrameOffsetX = m_FrameOffsetX * p / 100;
      m_FrameOffsetY = m_FrameOffsetY * p / 100;
      // Written only when scaling applies, so the caller has to start its factor at 1.
      if (pfScale) *pfScale = static_cast<float>(p) / 100.0f;
    }
    return;
  }
  if (nMode != kManImage2D) return;
  const int nFrame = GetFrameNumber();
  if (nFrame > 0 && m_FrameWidth > 0 && m_FrameHeight > 0) Build2DFrame(nFrame);
}

// The result is one buffer holding a 4-byte frame stamp followed by the 16-bit pixels, plus a
// separate alpha plane of one byte per pixel. A 10 x 20 frame takes 404 and 200 bytes. nFrame
// counts from 1.
void ManClass::Build2DFrame(int nFrame) {
  Man2DFrameStruct frame;
  // The old picture goes first, so every early return leaves null buffers, which Draw2D takes as
  // nothing to draw.
  FreeFrameBuffers();
  if (!GetFrameEntry(nFrame - 1, &frame) || frame.nWidth < 1 || frame.nHeight < 1) return;
  int w = frame.nWidth, h = frame.nHeight;
  m_pFramePixels = AllocateFrameBuffer(static_cast<std::size_t>(w) * h * 2 + 4);
  m_pFrameAlpha = AllocateFrameBuffer(static_cast<std::size_t>(w) * h);
  BYTE* pIndex = AllocateFrameBuffer(static_cast<std::size_t>(w) * h);
  // A stream that does not decode into its frame leaves the man without a picture.
  if (!DecodeMan2DStream(m_pPixelBase + frame.nPixelOffset, frame.nPixelSize, pIndex, w, h) ||
      !DecodeMan2DStream(m_pAlphaBase + frame.nAlphaOffset, frame.nAlphaSize, m_pFrameAlpha, w, h)) {
    FreeMemory(pIndex);
    FreeFrameBuffers();
    return;
  }
  m_ScalePercent = 0;
  const int p = GetDepthPercent(m_PosY);
  // Here unscaled is recorded as 100, while m_ScalePercent uses 0 for the same state.
  m_DepthPercent = p ? p : 100;
  if (p >= 1 && p != 100) {
    // Small frames can vanish through the integer division: 30 x 2 at 40 percent becomes 12 x 0.
    const int nw = w * p / 100, nh = h * p / 100;
    if (nw < 1 || nh < 1) {  // scaled to nothing: no picture
      FreeMemory(pIndex);
      FreeFrameBuffers();
      return;
    }
    m_ScalePercent = p;
    // Indexes are resized before the palette is applied, and the alpha plane goes to the same size
    // because BlendFrame reads both with one offset.
    if (!ResizeIndexImage(&pIndex, w, h, nw, nh) || !ResizeIndexImage(&m_pFrameAlpha, w, h, nw, nh))
      ExitGame(__FILE__, __LINE__, kFrameMemoryFail);
    w = m_FrameWidth = nw;
    h = m_FrameHeight = nh;
    m_FrameOffsetX = m_FrameOffsetX * p / 100;
    m_FrameOffsetY = m_FrameOffsetY * p / 100;
    FreeMemory(m_pFramePixels);
    // The first buffer was sized for the original frame, which is too small when the percentage is
    // above 100.
    m_pFramePixels = AllocateFrameBuffer(static_cast<std::size_t>(w) * h * 2 + 4);
  }
  m_nPictureWidth = w;
  m_nPictureHeight = h;
  // Each frame has its own palette, stored in frame order from 0, hence nFrame - 1.
  ConvertPalettedTo16Bit(pIndex, reinterpret_cast<WORD*>(m_pFramePixels + 4),
                         m_pPalettes + static_cast<std::size_t>(nFrame - 1) * kManPaletteSize, w * h);
  FreeMemory(pIndex);
  // Men of kind bits 8 or 9 keep 0 here, so their picture is built again at every draw.
  const std::int32_t nStamp = (m_KindFlag & kManKindRebuildEachDraw) ? 0 : nFrame;
  std::memcpy(m_pFramePixels, &nStamp, 4);
}

// Adds the map's centring offset in modes 1 to 3. A coordinate of 0 or less is left alone, each
// axis by itself.
void ManClass::CentrePosition(int* pnX, int* pnY) const {
  int ox = 0, oy = 0;
  const int nMode = g_GameDataHooks.pfnMapGetCenterMode ? g_GameDataHooks.pfnMapGetCenterMode(m_pMap, &ox, &oy) : 0;
  if (nMode >= 1 && nMode <= 3) {
    if (*pnX > 0) *pnX += ox;
    if (*pnY > 0) *pnY += oy;
  }
}

void ManClass::ToScreen(int* pnX, int* pnY) const {
  CentrePosition(pnX, pnY);
  // Pinned men do not scroll with the map, so they get the centring offset but not the view
  // origin.
  if (IsPinned() || !g_GameDataHooks.pfnMapGetViewOrigin) return;
  int vx = 0, vy = 0;
  g_GameDataHooks.pfnMapGetViewOrigin(m_pMap, &vx, &vy);
  *pnX -= vx;
  *pnY -= vy;
}

void ManClass::Draw2D() {
  const int nFrame = GetFrameNumber();
  if (!m_pFramePixels || nFrame == 0) return;  // a frame outside the image draws nothing
  std::int32_t nStamp;
  std::memcpy(&nStamp, m_pFramePixels, 4);
  // The picture belongs to another frame, or has the stamp 0 that forces a rebuild. A failed build
  // leaves no buffer, hence the second null test.
  if (nStamp != nFrame) {
    BuildFrameImage(nullptr);
    if (!m_pFramePixels) return;
  }
  // Taken after the possible rebuild, since that changes the frame offsets through depth scaling.
  int sx = m_PosX, sy = m_PosY;
  ToScreen(&sx, &sy);
  sx += m_FrameOffsetX;
  sy += m_FrameOffsetY;
  const RECT rcDest = {std::max(sx, 0), std::max(sy, 0), std::min<int>(sx + m_nPictureWidth, GetScreenWidth()),
                       std::min<int>(sy + m_nPictureHeight, GetScreenHeight())};
  if (rcDest.right <= rcDest.left || rcDest.bottom <= rcDest.top) return;
  // The same rectangle seen from the picture's corner: with sx = -10 and a width of 50, screen
  // columns 0 to 40 show picture columns 10 to 50.
  const RECT rcSource = {rcDest.left - sx, rcDest.top - sy, rcDest.right - sx, rcDest.bottom - sy};
  BlendFrame(GetWorkSurface(), rcDest, rcSource, reinterpret_cast<const WORD*>(m_pFramePixels + 4), m_pFrameAlpha);
}

void ManClass::BlendFrame(CQKSurface* pSurface, RECT rcDest, RECT rcSource, const WORD* pPixels, const BYTE* pAlpha) {
  rcSource.left = std::max<LONG>(rcSource.left, 0);
  rcSource.top = std::max<LONG>(rcSource.top, 0);
  // Cut to the picture as built (the frame fields may have changed since, e.g. by a load).
  rcSource.right = std::min<LONG>(rcSource.right, m_nPictureWidth);
  rcSource.bottom = std::min<LONG>(rcSource.bottom, m_nPictureHeight);
  const int w = rcSource.right - rcSource.left, h = rcSource.bottom - rcSource.top;
  if (!pSurface || !pPixels || !pAlpha || w <= 0 || h <= 0) return;
  // A rectangle that is not wholly on the screen is dropped here, not cut; Draw2D has already
  // clipped it.
  if (rcDest.left < 0 || rcDest.top < 0 || rcDest.left + w > GetScreenWidth() || rcDest.top + h > GetScreenHeight())
    return;
  const int nPixelMode = GetDisplayPixelMode();
  if (nPixelMode != PIXEL_MODE_555 && nPixelMode != PIXEL_MODE_565) return;
  // Only the destination is locked: a lock of the back buffer reads its rectangle back.
  RECT rcLock = {rcDest.left, rcDest.top, rcDest.left + w, rcDest.top + h};
  QKSurfaceDesc desc{};
  if (!LockSurface(pSurface, &desc, &rcLock)) return;
  if (rcDest.left + w <= desc.nWidth && rcDest.top + h <= desc.nHeight) {
    const int is565 = nPixelMode == PIXEL_MODE_565;
    // Men 1 and 2 (the heroes) are always mixed, so their faded outline stays soft.
    const bool bMayCopy = m_ManInfo.ManID != 1 && m_ManInfo.ManID != 2;
    // The mix level of every alpha byte at this man's opacity: (alpha >> 3) x opacity / 255.
    BYTE levels[256];
    // The table saves a multiplication and division per pixel. An alpha of 255 gives level 31 at
    // full opacity and 31 x 128 / 255 = 15 at opacity 128.
    for (int v = 0; v < 256; ++v) levels[v] = static_cast<BYTE>((v >> 3) * std::clamp(m_Alpha, 0, 255) / 255);
    for (int y = 0; y < h; ++y) {
      // Row 0 is the top of the locked rectangle, not of the surface, so rcDest is not added
      // again. The pitch counts bytes, which is why the step is made on a BYTE pointer.
      WORD* pDest = reinterpret_cast<WORD*>(static_cast<BYTE*>(desc.pBits) + static_cast<std::ptrdiff_t>(y) * desc.nPitch);
      const std::size_t nRow = static_cast<std::size_t>(rcSource.top + y) * m_nPictureWidth + rcSource.left;
      for (int x = 0; x < w; ++x) {
        const int a = levels[pAlpha[nRow + x]];
        // From level 11 up the pixel is copied outright, which at full opacity means alpha bytes
        // from 88. Below opacity 91 no pixel reaches that level, so a fading man is blended
        // throughout.
        if (a >= 11 && bMayCopy)
          pDest[x] = pPixels[nRow + x];
        else if (a > 0)
          pDest[x] = BlendFieldsStatic(pDest[x], pPixels[nRow + x], is565, a);
      }
    }
  }
  // Outside the size test, so the surface is unlocked even when nothing was written.
  pSurface->Unlock();
}

// The rectangle comes back in centred map coordinates, cut to the part on the screen, while pnX
// and pnY receive the uncut screen corner. A man past the right or bottom edge returns 0 with
// pRect unwritten, so callers must check the result before using it.
int ManClass::GetScreenRect(RECT* pRect, int* pnX, int* pnY) const {
  int cx = m_PosX, cy = m_PosY;
  CentrePosition(&cx, &cy);
  int sx = m_PosX, sy = m_PosY;
  ToScreen(&sx, &sy);
  sx += m_FrameOffsetX;
  sy += m_FrameOffsetY;
  *pnX = sx;
  *pnY = sy;
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  if (sx >= sw || sy >= sh) return 0;
  RECT rc = {cx + m_FrameOffsetX, cy + m_FrameOffsetY, cx + m_FrameOffsetX + m_FrameWidth,
             cy + m_FrameOffsetY + m_FrameHeight};
  // sx is negative here, so subtracting it moves the left edge right: -10 cuts 10 columns off.
  if (sx < 0) rc.left -= sx;
  if (sy < 0) rc.top -= sy;
  if (sx + m_FrameWidth > sw) rc.right -= sx + m_FrameWidth - sw;
  if (sy + m_FrameHeight > sh) rc.bottom -= sy + m_FrameHeight - sh;
  *pRect = rc;
  return rc.right > rc.left && rc.bottom > rc.top;
}

void ManClass::Draw3D() {
  const GameDataHooks& hooks = g_GameDataHooks;
  if (!m_3DHandle || !hooks.pfnDrawPerson) return;
  RECT rc{};
  int sx = 0, sy = 0;
  const int bVisible = GetScreenRect(&rc, &sx, &sy);
  if (bVisible && (g_DebugShowFlags & 0x8000000)) {
    RECT rcScreen = {sx, sy, sx + m_FrameWidth, sy + m_FrameHeight};
    DrawSurfaceFrame(GetWorkSurface(), &rcScreen, 0x0000FF);
  }
  // In scene mode the control role is drawn even when his rectangle is off the screen.
  if (!bVisible && !(g_GameState.GameMode == kGameModeScene && IsControlRole(m_ManInfo.ManID))) return;
  float s = 1.0f;
  if (m_FadeMode && hooks.pfnSetPersonOpacity) hooks.pfnSetPersonOpacity(m_3DHandle, static_cast<float>(m_Alpha) / 255.0f);
  BuildFrameImage(&s);
  const int nID = m_ManInfo.ManID, nImage = m_ManInfo.DefaultImageID;
  // These factors for particular men and images multiply the depth scale from BuildFrameImage: 80
  // percent depth with 0.5 draws at 0.4.
  if (nID == 23 || nID == 923)
    s *= 0.5f;
  else if (nID == 921)
    s *= 2.0f;
  else if (nImage == 565 || (nImage >= 49 && nImage <= 52))
    s *= 1.3f;
  int x = m_PosX, y = m_PosY;
  ToScreen(&x, &y);
  // The position passed is the man's own point, without the frame offsets that Draw2D adds.
  hooks.pfnDrawPerson(m_3DHandle, x, y, s);
}

void ManClass::DrawEffect() {
  const GameDataHooks& hooks = g_GameDataHooks;
  if (!m_3DHandle || !hooks.pfnDrawFxPerson) return;
  int x = m_PosX, y = m_PosY;
  CentrePosition(&x, &y);
  int ox = 0, oy = 0;
  const int nCentre = hooks.pfnMapGetCenterMode ? hooks.pfnMapGetCenterMode(m_pMap, &ox, &oy) : 0;
  // Effects 1542..1565 sit on the bottom panel of the screen.
  if (m_ManInfo.ManID >= 1542 && m_ManInfo.ManID <= 1565 && m_PosY > 0 && (nCentre == 0 || nCentre == 3)) {
    int px = 0, py = 0;
    if (g_GameDataHooks.pfnGetPanelPosition) g_GameDataHooks.pfnGetPanelPosition(0, &px, &py);
    // Replaces the centred y by the man's distance from the panel's position, measured up from the
    // screen bottom: height 600, panel 480 and m_PosY 470 give 590.
    y = GetScreenHeight() - (py - m_PosY);
  }
  const bool bFast = IsFastClock();
  // Normally the effect advances at most once per 10 clock units however often it is drawn; the
  // fast clock drops that wait and plays at 8 times the speed.
  if (hooks.pfnPlayFxPerson && (bFast || !IsTimeInInterval(m_3DTime, 10))) {
    m_3DFrame = hooks.pfnPlayFxPerson(m_3DHandle, bFast ? 8.0f : 1.0f, m_3DLoop);
    m_3DTime = GetNowTime();
  }
  float s = 1.0f;
  BuildFrameImage(&s);
  if (!IsPinned() && hooks.pfnMapGetViewOrigin) {
    int vx = 0, vy = 0;
    hooks.pfnMapGetViewOrigin(m_pMap, &vx, &vy);
    x -= vx;
    y -= vy;
  }
  if (CWQGraphics* pGraphics = GetWQGraphics())
    if (IDirect3DDevice9* pDevice = pGraphics->GetDevice()) {
      // Sets the viewport to the whole screen, so a smaller one left by earlier drawing cannot
      // clip the effect.
      const D3DVIEWPORT9 viewport = {0, 0, static_cast<DWORD>(GetScreenWidth()), static_cast<DWORD>(GetScreenHeight()),
                                     0.0f, 1.0f};
      pDevice->SetViewport(&viewport);
    }
  hooks.pfnDrawFxPerson(m_3DHandle, x, y, 0, s);
}

// Scene mode, map effects and pinned men count as on screen without a position test. For the
// others a frame that merely touches the edge of the view also counts.
int ManClass::IsInScreen() const {
  if (m_StatusFlag & kManStatusOffMap) return 0;
  if (g_GameState.GameMode == kGameModeScene) return 1;
  const int nMode = GetImageMode();
  if (nMode == kManImageEffect) return 1;
  if (nMode != kManImage2D && nMode != kManImage3D) return 0;
  if (IsPinned()) return 1;
  int vx = 0, vy = 0;
  if (g_GameDataHooks.pfnMapGetViewOrigin) g_GameDataHooks.pfnMapGetViewOrigin(m_pMap, &vx, &vy);
  int x = m_PosX, y = m_PosY;
  CentrePosition(&x, &y);
  const int l = x + m_FrameOffsetX, t = y + m_FrameOffsetY, r = l + m_FrameWidth, b = t + m_FrameHeight;
  return r >= vx && l <= vx + GetScreenWidth() && t <= vy + GetScreenHeight() && b >= vy;
}

void ManClass::CenterMapOnMan() {
  if (!g_GameDataHooks.pfnMapCenterView) return;
  int x = m_PosX, y = m_PosY;
  CentrePosition(&x, &y);
  // The view is centred on the middle of the frame, not on the man's position, so the frame fields
  // must be up to date.
  g_GameDataHooks.pfnMapCenterView(m_pMap, x + m_FrameOffsetX + m_FrameWidth / 2, y + m_FrameOffsetY + m_FrameHeight / 2);
}
