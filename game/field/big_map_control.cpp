/*
 * Owns the world map object and passes point-name lookups down through it to the map link table.
 * The table pointer is taken from g_pMapLink at construction, so that global must be set before.
 */
#include "game/field/big_map_control.h"

#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"

BigMapControl* g_pBigMapControl = nullptr;

const char* BigMap::GetSmallMapPointName(int nSmallMapId) const {
  const WorldMapRecordStruct* pRecord = m_pLinkTable ? m_pLinkTable->FindWorldRecord(nSmallMapId) : nullptr;
  return pRecord ? pRecord->szName : nullptr;
}

BigMapControl::BigMapControl() {
  m_bRedraw = 1;
  CreateBigMap();
}

BigMapControl::~BigMapControl() {
  if (m_pBigMap) {
    UntrackMemory(m_pBigMap);
    delete m_pBigMap;
    m_pBigMap = nullptr;
  }
}

void BigMapControl::CreateBigMap() {
  // The nothrow form lets a failed allocation reach the ExitGame message instead of throwing.
  m_pBigMap = new (std::nothrow) BigMap(g_pMapLink);
  if (!m_pBigMap) ExitGame(__FILE__, __LINE__, "Init BigMap Class error");
  TrackMemory(m_pBigMap, sizeof(BigMap), __FILE__, __LINE__);
}

const char* BigMapControl::GetSmallMapPointName(int nSmallMapId) const {
  return m_pBigMap ? m_pBigMap->GetSmallMapPointName(nSmallMapId) : nullptr;
}
