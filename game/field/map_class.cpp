/*
 * Loads one small map at a time from its link-table record, answers questions about it, and offers
 * it to the game data through a table of hooks. LoadMap frees the old map first, then reads data,
 * image, events, layers and preview, and last adds the full-screen effect and the tint.
 * MapBaseClass owns the image, grid and layer buffers; MapClass adds the event table, which lives
 * as long as the object, and the effect man, which goes with each map. The hook table is global,
 * and a map object of kind 0 fills it when made and empties it when destroyed.
 */
#include "game/field/map_class.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/core/safe_release.h"
#include "base/device/wq_graphics.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_class.h"
#include "game/field/route_finder.h"
#include "game/field3d/ks_people_manager.h"

MapClass* g_pMapData = nullptr;
// Handed out by the pfnMapGetCenterMode hook together with the two global map offsets.
int g_iMapCentreMode = 0;

namespace {
// Night-tint bits of the game state's field word.
constexpr std::int32_t kNightTintBits = 1 | 4 | 8 | 16 | 32 | 64;

// Nulling the pointer keeps a second Release from freeing the same buffer again: ~MapClass runs
// one through ReleaseMap, then ~MapBaseClass runs another.
template <typename T>
void FreeTracked(T*& p) {
  FreeMemory(p);
  p = nullptr;
}
}  // namespace

// ---- MapBaseClass ----

MapBaseClass::MapBaseClass(int nMapKind) : m_iMapKind(nMapKind) {
  // Both image headers are read once per object; Release leaves them in place for the maps loaded
  // later.
  ReadMergedImageHeader(kBottomLayerImageFile, kBottomLayerImageId, &m_BottomImageHeader);
  ReadMergedImageHeader(kPreviewMapImageFile, kPreviewMapImageId, &m_PreviewImageHeader);
  m_PreviewIndex.clear();
}

MapBaseClass::~MapBaseClass() {
  Release();
  // The marker texture outlives each Release and is given up only here, with the object.
  SafeRelease(m_Preview.pMarkerTexture);
  m_PreviewIndex.clear();
}

void MapBaseClass::Release() {
  FreeTracked(m_pImage);
  FreeTracked(NightMapBuffer);
  FreeTracked(m_pBlockTable);
  FreeTracked(m_pBlockData);
  FreeTracked(m_pBlockDecoded);
  FreeTracked(m_pAttrGrid);
  FreeTracked(m_pSecondGrid);
  FreeTracked(m_pCoarseGrid);
  FreeTracked(m_pLightMask);
  FreeTracked(BLayerBuffer);
  FreeTracked(TLayerBuffer);
  FreeTracked(TLayerAlpha);
  FreeTracked(NightBLayerBuffer);
  FreeTracked(m_pAppearTable);
  m_nCoarseBytes = 0;
  m_iViewX = m_iViewY = 0;
  m_iBottomX = m_iBottomY = m_iTopX = m_iTopY = 0;
  // The sizes go with their buffers, so nothing reads a freed layer.
  m_iBottomWidth = m_iBottomHeight = m_iTopWidth = m_iTopHeight = 0;
  m_iBlocksPending = 0;
  m_Preview.nWidth = m_Preview.nHeight = 0;
  m_iTintBit = 0;
  std::memset(m_dwReserved, 0, sizeof m_dwReserved);
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ReleaseCachedObjects();
}

// ---- MapClass ----

MapClass::MapClass(MapLinkTable* pLinkTable, int nMapKind) : MapBaseClass(nMapKind), m_pLinkTable(pLinkTable) {
  m_pMapEvents = new (std::nothrow) MapEventTable;
  if (!m_pMapEvents) ExitGame(__FILE__, __LINE__, "Init Map Event error");
  // Paired with UntrackMemory in the destructor; the tracker's entry must go before the table is
  // deleted.
  TrackMemory(m_pMapEvents, sizeof(MapEventTable), __FILE__, __LINE__);
  if (nMapKind == 0) InstallMapDataHooks();
}

MapClass::~MapClass() {
  // The hooks go first, so the game data has no way in through them while the map's buffers are
  // being freed.
  if (m_iMapKind == 0) RemoveMapDataHooks();
  // Needed besides the base destructor's Release, which knows nothing of the full-screen effect
  // man.
  ReleaseMap();
  if (m_pMapEvents) {
    UntrackMemory(m_pMapEvents);
    delete m_pMapEvents;
    m_pMapEvents = nullptr;
  }
}

// An id outside 1 to the small-map count sets the map file error and returns 0 with the current
// map still loaded. Past that check the old map is gone, whatever the result.
int MapClass::LoadMap(int nMapId) {
  if (nMapId < 1 || nMapId > GetSmallMapCount()) {
    char szNumber[16];
    std::snprintf(szNumber, sizeof szNumber, "%d", nMapId);
    SetFileErrorMessage(FILE_ERROR_MAP, szNumber);
    return 0;
  }
  ReleaseMap();
  // Loading the same map again makes the previous id equal to the current one.
  m_iPrevMapId = m_iMapId;
  m_iMapId = nMapId;
  // Used below without a null test, so it relies on the range check above.
  m_pMapRecord = m_pLinkTable->GetMapRecord(nMapId);
  // The record's file name ends inside its 16-byte field (the link table cuts it).
  char szPath[64], szNewPath[64];
  std::snprintf(szPath, sizeof szPath, "Map\\%s", m_pMapRecord->szFileName);
  std::snprintf(szNewPath, sizeof szNewPath, "Map\\New\\%s", m_pMapRecord->szFileName);
  // Both loaders get the plain path and the one under New.
  LoadMapData(szPath, szNewPath);
  LoadingMapImage(szPath, szNewPath);
  m_pMapEvents->SetMap(nMapId);
  if (m_pMapRecord->nBottomLayer > 0) LoadBottomLayer();
  if (m_pMapRecord->nTopLayer > 0) LoadTopLayer();
  LoadPreviewImage(nMapId);
  if (g_Game3DConfig.MapMakeAllBock == 1) DecodeAllBlocks();
  // The effect man is made only when effects are shown and the map has neither a Bink background
  // nor a bottom layer, and its record names an effect.
  if (g_GameState.EffectsShown && !m_pMapRecord->bBinkBackground && m_pMapRecord->nBottomLayer == 0 &&
      m_pMapRecord->nFullScreenFx > 0) {
    std::unique_ptr<ManClass> pMan(new (std::nothrow) ManClass(this, nullptr));
    if (!pMan) ExitGame(__FILE__, __LINE__, "Init Map FullScreen Fx error");
    // On failure the unique_ptr deletes the man, which is not tracked yet. The 0 returned here
    // does not mean the old map is back: the ids, data and layers are already the new map's.
    if (!pMan->SetObjectAction(m_pMapRecord->nFullScreenFx, 1)) return 0;
    pMan->SetShowFlag(1);
    pMan->SetKindFlag(2);
    pMan->SetSceneStamp(m_iDrawSurfaceMode);
    pMan->SetPosition(m_iWidth / 2, m_iHeight / 2);
    TrackMemory(pMan.get(), sizeof(ManClass), __FILE__, __LINE__);
    // From here m_pFullScreenFx owns the man, and ReleaseMap untracks and deletes it.
    m_pFullScreenFx = pMan.release();
  }
  // The mask adds up to 125, so a field word of 2 gives no tint, while 6 does through its bit 4.
  if (g_GameState.FieldFlags & kNightTintBits) ApplyMapTint();
  return 1;
}

void MapClass::ReleaseMap() {
  Release();
  if (m_pFullScreenFx) {
    UntrackMemory(m_pFullScreenFx);
    delete m_pFullScreenFx;
    m_pFullScreenFx = nullptr;
  }
}

MapRecordStruct* MapClass::GetNowMapRecord() const {
  // Looked up by id on each call rather than taken from m_pMapRecord; the getters built on it
  // answer null or 0 when there is no record.
  return m_pLinkTable ? m_pLinkTable->GetMapRecord(m_iMapId) : nullptr;
}

const char* MapClass::GetNowMapName() const {
  const MapRecordStruct* pRecord = GetNowMapRecord();
  return pRecord ? pRecord->szName : nullptr;
}

int MapClass::GetMapMusic() const {
  const MapRecordStruct* pRecord = GetNowMapRecord();
  return pRecord ? pRecord->nMusic : 0;
}

int MapClass::IsHalfSpeedMap() const {
  const MapRecordStruct* pRecord = GetNowMapRecord();
  return pRecord ? pRecord->bHalfSpeed : 0;
}

int MapClass::IsPetMoveAllowed() const { return m_pLinkTable ? m_pLinkTable->GetRecordWord(m_iMapId, 16) : 0; }

int MapClass::GetMapBinkId() const { return m_pLinkTable ? m_pLinkTable->GetRecordWord(m_iMapId, 309) : 0; }

int MapClass::IsBinkBackground() const {
  const MapRecordStruct* pRecord = GetNowMapRecord();
  return pRecord ? pRecord->bBinkBackground : 0;
}

// Marks each block as not decoded, one 32-bit word per block: 10 across and 8 down clear 80 words
// (320 bytes) and leave 80 pending. The block counts must still be those the table was allocated
// for.
void MapClass::ResetDecodedBlocks() {
  if (!m_pBlockDecoded) return;
  const int nBlocks = m_iBlocksAcross * m_iBlocksDown;
  std::memset(m_pBlockDecoded, 0, sizeof(std::uint32_t) * static_cast<size_t>(nBlocks));
  m_iBlocksPending = nBlocks;
}

// The caller must supply room for four ints.
void MapClass::GetScaleBand(int* pnBand) const { pnBand[0] = pnBand[1] = pnBand[2] = pnBand[3] = 0; }

void MapClass::TriggerMapEvents(int nManId, const RECT& rcMan) {
  if (m_pMapEvents) m_pMapEvents->Trigger(nManId, rcMan);
}

void MapClass::ReloadMapEvents(const char* pszFileName) {
  if (m_pMapEvents) m_pMapEvents->InitMapEventData(pszFileName);
}

// ---- The game data's link table ----

void InstallMapDataHooks() {
  // The lambdas capture nothing, so they can be stored as plain function pointers; each works on
  // the map passed to it. A hook added here must also be cleared in RemoveMapDataHooks.
  GameDataHooks& h = g_GameDataHooks;
  h.pfnMapGetAreaCoverFlags = [](MapClass* pMap, int x, int y, int w, int hgt) {
    return pMap ? pMap->GetAreaCoverFlags(x, y, w, hgt) : 0;
  };
  h.pfnMapIsHalfSpeedMap = [](MapClass* pMap) { return pMap ? pMap->IsHalfSpeedMap() : 0; };
  h.pfnMapGetViewOrigin = [](MapClass* pMap, int* pnX, int* pnY) {
    if (pMap) pMap->GetViewOrigin(pnX, pnY);
  };
  h.pfnMapCenterView = [](MapClass* pMap, int x, int y) {
    if (pMap) pMap->CentreViewOn(x, y);
  };
  // Ignores the map and reads globals, so it answers the same for a null map.
  h.pfnMapGetCenterMode = [](MapClass*, int* pnX, int* pnY) {
    *pnX = g_iMapOffsetX;
    *pnY = g_iMapOffsetY;
    return g_iMapCentreMode;
  };
  h.pfnMapGetScaleBand = [](MapClass* pMap, int* pnBand) {
    if (pMap) pMap->GetScaleBand(pnBand);
  };
  h.pfnMapGetEntryPosition = [](MapClass* pMap, int* pnX, int* pnY, int nFrameWidth, int nFrameHeight, int w,
                                int hgt) {
    return pMap ? pMap->GetEntryPosition(pnX, pnY, nFrameWidth, nFrameHeight, w, hgt, 0) : 0;
  };
  h.pfnMapCheckJumpArea = [](MapClass* pMap, int l, int t, int r, int b, int* pnArea, int* pnOpen) {
    return pMap ? pMap->CheckLinkArea(l, t, r, b, pnArea, pnOpen) : 0;
  };
  h.pfnMapGetLightTint = [](MapClass* pMap, int nHandle, int x, int y) {
    if (pMap) pMap->LightPerson(nHandle, x, y);
  };
  h.pfnMapGetSmallMapCount = [](MapClass* pMap) { return pMap ? pMap->GetSmallMapCount() : 0; };
  ManMovementHooks& m = h.Movement;
  m.pfnMapFollowMan = [](MapClass* pMap, int nx, int ny, int ox, int oy, int w, int hgt) {
    if (pMap) pMap->FollowMan(nx, ny, ox, oy, w, hgt);
  };
  // With a null map the four outputs stay unwritten, so the caller has to set them beforehand.
  m.pfnMapGetGrids = [](MapClass* pMap, const BYTE** ppAttributes, const BYTE** ppSecondLayer, int* pnWidth,
                        int* pnHeight) {
    if (!pMap) return;
    *ppAttributes = pMap->GetAttributeGrid();
    *ppSecondLayer = pMap->GetSecondLayerGrid();
    *pnWidth = pMap->GetWidth();
    *pnHeight = pMap->GetHeight();
  };
  // A null map answers 1 here, unlike the other queries, which answer 0.
  m.pfnMapCheckStopArea = [](MapClass* pMap, int x, int y, int w, int hgt) {
    return pMap ? pMap->CheckStopArea(x, y, 0, 0, w, hgt) : 1;
  };
  m.pfnMapGetRandomPoint = [](MapClass* pMap, int* pnX, int* pnY, const RECT* pArea) {
    if (!pMap || !pArea) return 0;
    int x = 0, y = 0;
    pMap->GetRandomAppearPosition(&x, &y, *pArea);
    // The point (0, 0) stands for no point found; the caller's outputs are then left as they were.
    if (x == 0 && y == 0) return 0;
    *pnX = x;
    *pnY = y;
    return 1;
  };
  // Gives the step count the route finder left in the request, or -1 when it found no route.
  m.pfnEstablishRoute = [](RouteRequestStruct* pRequest) {
    return PATH_EstablishRoute(pRequest) == -1 ? -1 : pRequest->nStepCount;
  };
}

// Empties the global table whichever map filled it, so callers must expect null pointers
// afterwards.
void RemoveMapDataHooks() {
  GameDataHooks& h = g_GameDataHooks;
  h.pfnMapGetAreaCoverFlags = nullptr;
  h.pfnMapIsHalfSpeedMap = nullptr;
  h.pfnMapGetViewOrigin = nullptr;
  h.pfnMapCenterView = nullptr;
  h.Movement.pfnMapFollowMan = nullptr;
  h.pfnMapGetCenterMode = nullptr;
  h.pfnMapGetScaleBand = nullptr;
  h.pfnMapGetEntryPosition = nullptr;
  h.pfnMapCheckJumpArea = nullptr;
  h.pfnMapGetLightTint = nullptr;
  h.pfnMapGetSmallMapCount = nullptr;
  h.Movement.pfnMapGetGrids = nullptr;
  h.Movement.pfnMapCheckStopArea = nullptr;
  h.Movement.pfnMapGetRandomPoint = nullptr;
  h.Movement.pfnEstablishRoute = nullptr;
}
