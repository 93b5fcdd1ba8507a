/*
 * Gives a man his identity and image, keeps his position and box, and answers where he stands
 * relative to points, boxes and other men. Two rectangles are in play: the box from the image
 * record, centred on the position, serves overlap and facing tests, while the drawn frame's
 * rectangle serves HitTest. Map questions go through optional hooks, each tested before its call.
 * Facing requests turn a point into a direction and end in SetManAction, and ResetOnMapEnter
 * combines these pieces when a role enters a map.
 */
#include "game/data/man_class.h"

#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/gfx/screen_layer.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_data.h"

ManClass::ManClass() { m_3DTime = GetNowTime(); }

ManClass::ManClass(MapClass* pMap, PeopleClass* pScene) : ManClass() {
  m_pMap = pMap;
  m_pScene = pScene;
}

ManClass::~ManClass() { ReleaseManImage(); }

// Takes the data from the model if there is one, otherwise from the object table. A model supplies
// its default image, not the one it currently shows, and its name is not copied. If neither source
// exists only the ID changes, and the image already recorded is loaded.
int ManClass::SetImageFromMan(int nManID, const ManClass* pModel) {
  m_ManInfo.ManID = nManID;
  if (pModel) {
    m_ManInfo.InfoValueA = pModel->m_ManInfo.InfoValueA;
    m_ManInfo.InfoValueB = pModel->m_ManInfo.InfoValueB;
    m_ManInfo.InfoValueC = pModel->m_ManInfo.InfoValueC;
    m_ManInfo.DefaultImageID = m_ManInfo.NowImageID = pModel->m_ManInfo.DefaultImageID;
  } else if (const ObjectDefaultDataStruct* pObject =
                 g_pManDataClass ? g_pManDataClass->GetObjectDefaultData(nManID) : nullptr) {
    std::memcpy(m_ManInfo.Name, pObject->szName, kManNameSize);
    // The copy fills the whole field, so a source name without a terminator would otherwise leave
    // the string open.
    m_ManInfo.Name[kManNameSize - 1] = '\0';
    m_ManInfo.InfoValueA = pObject->nInfoValueA;
    m_ManInfo.InfoValueB = pObject->nInfoValueB;
    m_ManInfo.InfoValueC = pObject->nInfoValueC;
    m_ManInfo.DefaultImageID = m_ManInfo.NowImageID = pObject->nDefaultImageID;
  }
  return LoadManImage(m_ManInfo.NowImageID ? m_ManInfo.NowImageID : m_ManInfo.DefaultImageID);
}

// A negative ID is ignored, and an image already in use is not loaded again. A failed load ends
// the program.
void ManClass::SetDefaultImage(int nID) {
  if (nID < 0) return;
  m_ManInfo.DefaultImageID = nID;
  if (m_ManInfo.NowImageID == nID) return;
  m_ManInfo.NowImageID = nID;
  if (!LoadManImage(nID)) ExitGame(__FILE__, __LINE__, "Man Change Image Error");
  m_Redraw = 1;
  m_LastTime = GetNowTime();
}

void ManClass::CheckDeviceLost() {
  if (m_pSurface) RestoreSurface(m_pSurface);
  if (m_pSurface2) RestoreSurface(m_pSurface2);
  m_Redraw = 1;
}

// Negative values leave the old value in place; the B and C setters follow the same rule.
void ManClass::SetInfoValueA(int v) {
  if (v >= 0) m_ManInfo.InfoValueA = v;
}
void ManClass::SetInfoValueB(int v) {
  if (v >= 0) m_ManInfo.InfoValueB = v;
}
void ManClass::SetInfoValueC(int v) {
  if (v >= 0) m_ManInfo.InfoValueC = v;
}

// Without an image record or the map hook the last flag stays, so m_AreaFlag may belong to an
// earlier position.
void ManClass::RefreshAreaFlag() {
  if (m_pImageRecord && g_GameDataHooks.pfnMapGetAreaCoverFlags)
    m_AreaFlag = g_GameDataHooks.pfnMapGetAreaCoverFlags(m_pMap, m_PosX, m_PosY, m_Width, m_Height);
}

void ManClass::SetPosition(int x, int y) {
  m_PosX = x;
  m_PosY = y;
  RefreshAreaFlag();
}

void ManClass::MoveToPosition(int x, int y) { SetPosition(x, y); }

// Leaves the rectangle untouched without an image, so callers that need a result fill it first.
// The far edges are built from the near ones to keep the exact size: width 41 at x 100 gives 80 to
// 121.
void ManClass::GetRect(RECT* pRect) const {
  if (!m_pImageRecord) return;
  const int w = GetRecordHead()->nBoxWidth, h = GetRecordHead()->nBoxHeight;
  pRect->left = m_PosX - w / 2;
  pRect->top = m_PosY - h / 2;
  pRect->right = pRect->left + w;
  pRect->bottom = pRect->top + h;
}

void ManClass::GetImageSize(int* pnWidth, int* pnHeight) const {
  *pnWidth = m_pImageRecord ? m_FrameWidth : 0;
  *pnHeight = m_pImageRecord ? m_FrameHeight : 0;
}

void ManClass::GetImageOffset(int* pnX, int* pnY) const {
  *pnX = m_pImageRecord ? m_FrameOffsetX : 0;
  *pnY = m_pImageRecord ? m_FrameOffsetY : 0;
}

// This is the box stored in the image record, which m_ScalePercent does not affect, unlike the
// size from GetImageSize.
void ManClass::GetImageRecordSize(int* pnWidth, int* pnHeight) const {
  *pnWidth = m_pImageRecord ? GetRecordHead()->nBoxWidth : 0;
  *pnHeight = m_pImageRecord ? GetRecordHead()->nBoxHeight : 0;
}

// Uses m_Width and m_Height around the position, not the image record's box that GetRect returns.
// Without the hook the output arguments are not written.
int ManClass::CheckMapJumpArea(int* pnArea, int* pnOpen) {
  if (!g_GameDataHooks.pfnMapCheckJumpArea) return 0;
  const int l = m_PosX - m_Width / 2, t = m_PosY - m_Height / 2;
  return g_GameDataHooks.pfnMapCheckJumpArea(m_pMap, l, t, l + m_Width, t + m_Height, pnArea, pnOpen);
}

// Each call multiplies or halves the present values, so on and off must alternate: two calls with
// on give four times the size. The record's box is changed in place, which makes GetRect and the
// tests built on it follow.
void ManClass::SetDoubleSize(int nOn) {
  if (!(m_KindFlag & kManKindDoubleSize) && !IsState(kManStateRole)) return;
  auto resize = [nOn](int v) { return nOn ? v * 2 : v / 2; };
  m_Width = resize(m_Width);
  m_Height = resize(m_Height);
  if (m_pImageRecord) {
    ManImageRecordHead* pHead = reinterpret_cast<ManImageRecordHead*>(m_pImageRecord);
    pHead->nBoxWidth = resize(pHead->nBoxWidth);
    pHead->nBoxHeight = resize(pHead->nBoxHeight);
  }
}

// The point is in screen coordinates. Once there is an image, pdwKinds receives the clickable bits
// even if the point misses, so the return value decides the hit.
int ManClass::HitTest(int px, int py, DWORD* pdwKinds) const {
  if (!m_pImageRecord) return 0;
  *pdwKinds = m_KindFlag & kManClickableMask;
  if (!*pdwKinds) return 0;
  int vx = 0, vy = 0;
  if (g_GameDataHooks.pfnMapGetViewOrigin) g_GameDataHooks.pfnMapGetViewOrigin(m_pMap, &vx, &vy);
  const int x = px - (m_PosX + m_FrameOffsetX - vx), y = py - (m_PosY + m_FrameOffsetY - vy);
  // An effect's frame is mostly margin for clicking: of an unscaled 256 by 256 frame only x 96 to
  // 159 and y 96 to 223 count.
  if (GetImageMode() == kManImageEffect)
    return x >= m_FrameWidth * 3 / 8 && x < m_FrameWidth * 5 / 8 && y >= m_FrameHeight * 3 / 8 &&
           y < m_FrameHeight * 7 / 8;
  return x >= 0 && x < m_FrameWidth && y >= 0 && y < m_FrameHeight;
}

namespace {

// Edges that only touch count as overlapping.
bool BoxOverlaps(const RECT& a, int l, int t, int r, int b) {
  return l <= a.right && r >= a.left && t <= a.bottom && b >= a.top;
}

// The direction from a rectangle to a point: the eight regions around it (0 inside).
int RegionDirection(const RECT& rc, int px, int py, bool bInsideIsBelow) {
  // The left and right columns are settled first, so the later tests apply only to points level
  // with the rectangle. Points on an edge belong to the inside, which gives 2 with bInsideIsBelow
  // and -1 without it.
  if (px < rc.left) return py < rc.top ? 5 : py <= rc.bottom ? 4 : 3;
  if (px > rc.right) return py < rc.top ? 7 : py <= rc.bottom ? 0 : 1;
  if (py < rc.top) return 6;
  if (py > rc.bottom || bInsideIsBelow) return 2;
  return -1;
}

}  // namespace

// Writes ppMan only on a hit, so a caller can ask several men in turn with the same pointer.
int ManClass::FindActiveManInBox(int l, int t, int r, int b, ManClass** ppMan) {
  if (!(m_KindFlag & kManKindActive) || !IsEnable() || !m_pImageRecord) return 0;
  RECT rc;
  GetRect(&rc);
  if (!BoxOverlaps(rc, l, t, r, b)) return 0;
  *ppMan = this;
  return 1;
}

int ManClass::FindManInBox(int l, int t, int r, int b, ManClass** ppMan) {
  if ((m_KindFlag & kManKindNoDepthScale) || !IsEnable() || !m_pImageRecord) return 0;
  RECT rc;
  GetRect(&rc);
  if (!BoxOverlaps(rc, l, t, r, b)) return 0;
  *ppMan = this;
  return 1;
}

// Returns 0 when the man faces the point, 2 when it lies behind him and 1 when it is to the side.
int ManClass::GetFacingSide(int px, int py) const {
  RECT rc = {m_PosX, m_PosY, m_PosX, m_PosY};
  GetRect(&rc);
  const int nDir = RegionDirection(rc, px, py, true);
  if (m_Dir == nDir) return 0;
  // The added 8 undoes C++'s negative remainder: facing 1 with the point at 6 gives -5, then 3,
  // which counts as behind.
  const int nDiff = ((m_Dir - nDir) % 8 + 8) % 8;
  return nDiff >= 3 && nDiff <= 5 ? 2 : 1;
}

// Returns 0 for a point inside the box, which has no direction. A man already standing that way is
// left alone, so his animation does not restart.
int ManClass::FacePoint(int px, int py) {
  RECT rc = {m_PosX, m_PosY, m_PosX, m_PosY};
  GetRect(&rc);
  const int nDir = RegionDirection(rc, px, py, false);
  if (nDir < 0) return 0;
  if (m_ActionKind == 0 && m_Dir == nDir) return 1;
  SetManAction(nDir, 0);
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  return 1;
}

void ManClass::FaceMan(const ManClass* pMan) {
  if (!pMan) return;
  // Schedule steps count from 1, so the step is checked against both ends before it indexes the
  // array.
  if (m_pSchedule && m_pSchedule->pSteps && m_ScheduleStep >= 1 && m_ScheduleStep <= m_pSchedule->nStepCount &&
      (m_pSchedule->pSteps[m_ScheduleStep - 1].Words[5] & kStepFlagNoFacing))
    return;
  RECT rc = {pMan->m_PosX, pMan->m_PosY, pMan->m_PosX, pMan->m_PosY};
  pMan->GetRect(&rc);
  FacePoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void ManClass::ResetOnMapEnter() {
  int x = m_PosX, y = m_PosY;
  // The hook works on copies, so the old position survives if it reports failure.
  if (g_GameDataHooks.pfnMapGetEntryPosition &&
      g_GameDataHooks.pfnMapGetEntryPosition(m_pMap, &x, &y, m_FrameWidth, m_FrameHeight, m_Width, m_Height)) {
    m_PosX = x;
    m_PosY = y;
  }
  ClearRoute();
  ClearBlockers();
  m_pSchedule = nullptr;
  m_ScheduleIndex = 0;
  // Replaces all kind and status bits, so nothing set on the previous map carries over.
  m_KindFlag = kManRoleKindBits;
  m_StatusFlag = 0;
  // The position was written directly above, bypassing SetPosition, so the area flag has to be
  // refreshed here.
  RefreshAreaFlag();
  SetManAction(m_WantDir, 0);
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  // SetManAction returns early without an action table or with a bad direction, and this call
  // still refreshes the rectangle in that case.
  UpdateFrameRect(1, 0);
  CenterMapOnMan();
}
