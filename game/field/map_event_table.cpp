/*
 * Loads the event file, checks its whole index once, and afterwards reads the records in place.
 * SetMap must pick a map before Trigger or DrawOutlines has anything to work on, because it sets
 * the event pointer and count they share. That pointer aims into the loaded bytes, so Release
 * clears both, and a reload needs a new SetMap.
 */
#include "game/field/map_event_table.h"

#include <algorithm>
#include <cstdio>

#include "base/core/error_log.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/text_msg.h"
#include "game/core/all_design_file.h"
#include "game/data/data_table.h"
#include "game/data/event_class.h"
#include "game/data/role_group_control.h"

// Every map's entry is checked here at load, so SetMap can follow an offset without testing it
// again.
MapEventFault CheckMapEventFile(const BYTE* pData, DWORD dwSize) {
  if (!pData || dwSize < kDataTableDataOffset) return MapEventFault::kShortFile;
  const int nMaps = ReadTableInt(pData + kDataTableCountOffset);
  if (!DataTableSpanFits(dwSize, kDataTableDataOffset, nMaps, sizeof(MapEventIndexStruct)))
    return MapEventFault::kBadMapCount;
  for (int i = 0; i < nMaps; ++i) {
    const BYTE* pEntry = pData + kDataTableDataOffset + static_cast<size_t>(i) * sizeof(MapEventIndexStruct);
    const int nCount = ReadTableInt(pEntry);
    const auto dwOffset = static_cast<DWORD>(ReadTableInt(pEntry + 4));
    // Records must lie in the file; a map without events may point anywhere.
    if (nCount > 0 && !DataTableSpanFits(dwSize, dwOffset, nCount, sizeof(MapEventRecordStruct)))
      return MapEventFault::kBadEvents;
  }
  return MapEventFault::kNone;
}

MapEventTable::MapEventTable() { InitMapEventData(nullptr); }

MapEventTable::~MapEventTable() { Release(); }

void MapEventTable::InitMapEventData(const char* pszFileName) {
  Release();
  const char* pszName = pszFileName ? pszFileName : MapEventFileName;
  DWORD dwSize = 0;
  m_pData = LoadDataTable(pszName, MapEventFileIdStr, nullptr, &dwSize);
  // A null table fails here as kShortFile, so one test covers it together with a bad index.
  if (CheckMapEventFile(m_pData, dwSize) != MapEventFault::kNone) {
    ReleaseDataTable(m_pData);
    DataTableFormatError(pszName, __FILE__, __LINE__);
  }
}

void MapEventTable::Release() {
  ReleaseDataTable(m_pData);
  m_nEventCount = 0;
  m_pEvents = nullptr;
}

int MapEventTable::GetMapCount() const { return m_pData ? ReadTableInt(m_pData + kDataTableCountOffset) : 0; }

void MapEventTable::SetMap(int nMapId) {
  // Ids start at 1: map 3 uses index entry 2, which lies 24 bytes past the first. The range test
  // must come before the entry is read.
  if (nMapId < 1 || nMapId > GetMapCount()) ExitGame(__FILE__, __LINE__, "Map Event Map id error");
  const BYTE* pEntry = m_pData + kDataTableDataOffset + static_cast<size_t>(nMapId - 1) * sizeof(MapEventIndexStruct);
  const int nCount = ReadTableInt(pEntry);
  m_nEventCount = std::max(nCount, 0);
  m_pEvents = nCount > 0 ? reinterpret_cast<const MapEventRecordStruct*>(m_pData + static_cast<DWORD>(ReadTableInt(pEntry + 4)))
                         : nullptr;
}

void MapEventTable::Trigger(int nManId, const RECT& rcMan) {
  if (!m_pEvents || !g_pGameEvent) return;
  const int nControlled = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleIndex() : 0;
  for (int i = 0; i < m_nEventCount; ++i) {
    const MapEventRecordStruct& e = m_pEvents[i];
    // An event that names man 7 answers to man 7 alone; one that names 0 answers to the role under
    // control.
    if (e.nManId != 0 ? e.nManId != nManId : nManId != nControlled) continue;
    const bool bOverlap = e.nBottom >= rcMan.top && e.nRight >= rcMan.left && e.nTop <= rcMan.bottom &&
                          e.nLeft <= rcMan.right;
    // A result of 2 holds the event back. Nothing here records that an event ran, so it runs again
    // on the next call unless the flags stop it.
    if (bOverlap && g_pGameEvent->CheckEventFlag(e.nFlagA, e.nFlagB) != 2)
      g_pGameEvent->SetAndClearEventFlag(e.nSetFlag, e.nClearFlag);
  }
}

void MapEventTable::DrawOutlines(int nViewX, int nViewY, CQKSurface* pSurface) {
  if (!pSurface) return;
  const int nScreenWidth = GetScreenWidth(), nScreenHeight = GetScreenHeight();
  const WORD wWhite = MakeRGB16(255, 255, 255);
  for (int i = 0; i < m_nEventCount; ++i) {
    const MapEventRecordStruct& e = m_pEvents[i];
    // Clamping collapses a rectangle wholly off the screen to zero width or height, which the test
    // below drops: 50..90 seen from view x 100 becomes 0..0.
    const LONG l = std::clamp(e.nLeft - nViewX, 0, nScreenWidth), r = std::clamp(e.nRight - nViewX, 0, nScreenWidth);
    const LONG t = std::clamp(e.nTop - nViewY, 0, nScreenHeight), b = std::clamp(e.nBottom - nViewY, 0, nScreenHeight);
    if (r - l <= 0 || b - t <= 0) continue;
    RECT edges[4] = {{l, t, r, t + 1}, {l, b, r, b + 1}, {l, t, l + 1, b}, {r, t, r + 1, b}};
    for (RECT& edge : edges) FillSurfaceRect(pSurface, &edge, wWhite);
    const int cx = (l + r) / 2, cy = (t + b) / 2;
    if (cx > 0 && cy > 0 && cx < nScreenWidth && cy < nScreenHeight && g_pMainText) {
      char szNumber[16];
      // Numbers count from 1, in the order Trigger runs the events.
      std::snprintf(szNumber, sizeof szNumber, "%d", i + 1);
      g_pMainText->ShowItemText(cx, cy, 3, szNumber);
    }
  }
}
