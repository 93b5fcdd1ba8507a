// The map-jump control and the role markers: the record and its text style, the jump-base
// list of the current map, the panel, the marker men made at every map entry and the upkeep of
// the warding light, the healing markers and the detection marks (one tick a second).
#include "game/field/role_markers.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/core/data_library.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/gui/windows/window_services.h"
#include "platform/datalib/default_data_class.h"
#include "platform/datalib/default_message.h"

namespace {

// The flag (default data) that marks a map event area as a jump base.
constexpr int kJumpBaseFlagDatum = 385;
constexpr int kJumpPanelWidth = 128, kJumpPanelHeight = 64;
// Indexed by nBrowseState. Entry 0 is never read, because DrawJumpBasePanel returns unless the
// state is 1 to 3.
constexpr int kJumpPanelLift[4] = {0, 180, 100, 100};
constexpr char kJumpPanelPicture[] = "UI\\Map\\MapJumpBase";
// Each row holds a message number, then the x and y offsets of its text from the panel's top left
// corner.
constexpr int kJumpPanelMessages[3][3] = {{52, 51, 12}, {53, 108, 12}, {54, 84, 40}};

RoleManGroupClass* MarkerGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

}  // namespace

// A failed allocation leaves m_pJumpControl null; BuildJumpBaseList and DrawJumpBasePanel test for
// that and do nothing.
void PeopleClass::CreateJumpControl() {
  m_pJumpControl = new (std::nothrow) JumpControlStruct();
  if (m_pJumpControl) {
    std::int32_t* s = m_pJumpControl->TextStyle;
    s[0] = 8;
    s[2] = 255;
    s[8] = 4;
    s[9] = 8;
    s[17] = 4;
  }
  m_iDetectionMan = 0;
  std::memset(m_DetectionMarks, 0, sizeof m_DetectionMarks);
}

void PeopleClass::ReleaseJumpControl() {
  delete m_pJumpControl;
  m_pJumpControl = nullptr;
}

// Rebuilds the list from nothing, dropping the selection first so that an index into the former
// list can't be used on the new one. A null pEvents gives an empty list, and areas beyond
// kJumpBaseMax are ignored. c must not be null.
void CollectJumpBases(const MapEventRecordStruct* pEvents, int nEvents, int nFlag, JumpControlStruct* c) {
  c->nBrowseState = 0;
  c->nUnderArea = -1;
  c->nSelected = -1;
  c->nCount = 0;
  for (int i = 0; pEvents && i < nEvents && c->nCount < kJumpBaseMax; ++i) {
    const MapEventRecordStruct& e = pEvents[i];
    if (e.nFlagA != nFlag) continue;
    std::int32_t* a = c->Areas[c->nCount++];
    a[0] = e.nLeft, a[1] = e.nTop, a[2] = e.nRight, a[3] = e.nBottom;
  }
}

void PeopleClass::BuildJumpBaseList() {
  if (!m_pJumpControl || !m_pMap) return;
  const MapEventTable* pEvents = m_pMap->GetMapEvents();
  const int nFlag = g_pDefaultData ? g_pDefaultData->GetDefaultData(kJumpBaseFlagDatum) : 0;
  CollectJumpBases(pEvents ? pEvents->GetEvents() : nullptr, pEvents ? pEvents->GetEventCount() : 0, nFlag, m_pJumpControl);
}

void PeopleClass::DrawJumpBasePanel() {
  const JumpControlStruct* c = m_pJumpControl;
  if (!c || !m_pMap || c->nSelected < 0 || c->nSelected >= c->nCount || !GetLeadRole()) return;
  if (c->nBrowseState < 1 || c->nBrowseState > 3) return;
  int vx = 0, vy = 0;
  m_pMap->GetViewOrigin(&vx, &vy);
  const std::int32_t* a = c->Areas[c->nSelected];
  // Screen pixels: a map smaller than the screen is centred on it.
  const int cx = (a[0] + a[2]) / 2 - vx + g_iMapOffsetX, cy = (a[1] + a[3]) / 2 - vy + g_iMapOffsetY;
  // The panel is centred on the area and then raised by the state's lift. With cx = 320, cy = 300
  // and state 1, left is 320 - 64 = 256 and top is 300 - 32 - 180 = 88.
  const int left = cx - kJumpPanelWidth / 2, top = cy - kJumpPanelHeight / 2 - kJumpPanelLift[c->nBrowseState];
  const RECT rc{left, top, left + kJumpPanelWidth, top + kJumpPanelHeight};
  GetMenuPanels().ShowImageFile(&rc, kJumpPanelPicture, 255, 1.0f, 1.0f);
  if (!g_pMainText || !g_pDefaultMessage) return;
  // The record's first nine words are the text output's style record.
  TextStyleRecord style;
  // Keeps the copy below from reading past the end of TextStyle if the style record grows.
  static_assert(sizeof style <= sizeof c->TextStyle);
  std::memcpy(&style, c->TextStyle, sizeof style);
  for (const auto& m : kJumpPanelMessages)
    if (const char* psz = g_pDefaultMessage->GetString(m[0])) g_pMainText->ShowStyledText(left + m[1], top + m[2], style, "%s", psz);
}

// Only forgets the handles; no man is removed here. The ward flag, positions and remaining ticks
// stay in the role data, so PlaceRoleMarkerMen can make the men again from them.
void PeopleClass::ClearRoleMarkerMen() {
  m_iDetectionMan = 0;
  std::memset(m_DetectionMarks, 0, sizeof m_DetectionMarks);
  RoleManClass* pLead = GetLeadRole();
  if (!pLead) return;
  RoleDataStruct* d = pLead->GetRoleData();
  d->nMarkerHandle = 0;
  for (RoleMapMarkerStruct& m : d->MapMarkers) m.nWords[kHealMan] = 0;
}

// Overwrites the stored handles without removing the men they named, so the old handles must be
// finished with before this runs.
void PeopleClass::PlaceRoleMarkerMen() {
  RoleManClass* pLead = GetLeadRole();
  if (!pLead) return;
  RoleDataStruct* d = pLead->GetRoleData();
  if (d->nMapMarkerFlag) {
    int x = 0, y = 0;
    pLead->GetPosition(&x, &y);
    d->nMarkerHandle = AddExtraMan(kWardLightImage, x, y, 1, kWardLightKinds);
  }
  for (RoleMapMarkerStruct& m : d->MapMarkers)
    if (m.nWords[kHealMap] != 0 && m.nWords[kHealMap] == GetMapID())
      m.nWords[kHealMan] = AddExtraMan(kHealMarkerImage, m.nWords[kHealX], m.nWords[kHealY], 1, kHealMarkerKinds);
}

void PeopleClass::UpdateRoleMarkers() {
  RoleManGroupClass* pGroup = MarkerGroup();
  RoleManClass* pLead = pGroup ? pGroup->GetNowRoleMan() : nullptr;
  if (!pLead) return;
  // 1. The tick.
  const DWORD dwNow = GetNowTime();
  bool bTick = false;
  if (!m_bMarkerClockStarted) {
    m_bMarkerClockStarted = 1;
    m_dwMarkerTick = dwNow;
  } else if (dwNow - m_dwMarkerTick > kMarkerTickMs) {
    // The clock restarts from now rather than advancing by one period, so a long pause yields a
    // single tick and not a burst of them.
    m_dwMarkerTick = dwNow;
    bTick = true;
  }
  // 2. Detection marks whose man was hidden or removed.
  auto Gone = [this](int nId) {
    const ManClass* pMan = GetExtraMan(nId);
    return pMan && pMan->TestStatusFlag(kManStatusOffMap);
  };
  for (auto& mark : m_DetectionMarks)
    if (mark[0] && Gone(mark[0])) {
      RemoveExtraMan(mark[0]);
      mark[0] = mark[1] = 0;
    }
  if (m_iDetectionMan && Gone(m_iDetectionMan)) {
    RemoveExtraMan(m_iDetectionMan);
    m_iDetectionMan = 0;
  }
  RoleDataStruct* d = pLead->GetRoleData();
  int x = 0, y = 0;
  pLead->GetPosition(&x, &y);
  // 3. The warding light.
  if (d->nMapMarkerFlag) {
    // A count of 1 drops to 0 on this tick and the light goes in the same pass. Between ticks the
    // light still follows the lead on each call.
    if (bTick) --d->nFieldWord38716;
    if (d->nFieldWord38716 < 1) {
      RemoveExtraMan(d->nMarkerHandle);
      d->nMapMarkerFlag = d->nFieldWord38716 = d->nMarkerHandle = 0;
    } else if (ManClass* pLight = GetExtraMan(d->nMarkerHandle)) {
      pLight->MoveToPosition(x, y - kWardLightLift);
    }
  }
  // 4. The healing markers: every third tick heals.
  bool bHeal = false;
  // The counter moves only on ticks and is shared by all markers, so a new marker's first heal may
  // come sooner than a full interval.
  if (bTick && ++m_iHealTickCount >= kHealEveryTicks) {
    m_iHealTickCount = 0;
    bHeal = true;
  }
  for (RoleMapMarkerStruct& mk : d->MapMarkers) {
    std::int32_t* w = mk.nWords;
    if (!w[kHealMap]) continue;
    // Time runs down on every map, since this comes before the map test.
    if (bTick) --w[kHealTicks];
    // Expiry is tested before healing: a marker whose count falls from 1 to 0 is cleared and
    // doesn't heal, even on a healing tick.
    if (w[kHealTicks] < 1) {
      if (w[kHealMan]) RemoveExtraMan(w[kHealMan]);
      std::memset(w, 0, sizeof mk.nWords);
      continue;
    }
    if (!bHeal || w[kHealMap] != GetMapID()) continue;
    // The bounds are exclusive, so a lead standing exactly kHealAreaHalf from the centre on either
    // axis gets no healing.
    if (x <= w[kHealX] - kHealAreaHalf || x >= w[kHealX] + kHealAreaHalf || y <= w[kHealY] - kHealAreaHalf ||
        y >= w[kHealY] + kHealAreaHalf)
      continue;
    // Runs once per marker, so overlapping areas each heal the team on the same tick.
    pGroup->HealTeamPercent(-1, w[kHealPercent]);
  }
}
