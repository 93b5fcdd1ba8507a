// The map's data file and the queries on its grids: walk test, stop areas, cover flags, line of
// sight, cell info, light, appear areas and the debug overlay.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/zlib_block.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "game/core/init_file_reader.h"
#include "game/core/shell_globals.h"
#include "game/data/man_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/field/map_class.h"
#include "game/field/map_data_file.h"
#include "game/field/map_light.h"
#include "game/field3d/ks_people_manager.h"

namespace {

// The largest unpacked map data file the reader accepts.
constexpr DWORD kMapDataMaxUnpacked = 128u << 20;
constexpr int kPet23 = 23;
constexpr int kPet25 = 25;
constexpr int kAppearSquare = 16;

// Gives the map its own copy, since LoadMapData frees the file buffer. At least one byte is
// allocated, so a grid of zero bytes, such as the coarse grid of a 3 x 3 map, still gets a
// pointer.
BYTE* CopyGrid(const BYTE* pSource, std::size_t nBytes, const char* pszName) {
  auto* p = static_cast<BYTE*>(AllocateMemory(std::max<std::size_t>(nBytes, 1), 1, __FILE__, __LINE__));
  if (!p) ExitGameReport(__FILE__, __LINE__, pszName, FILE_ERROR_MEMORY);
  if (nBytes) std::memcpy(p, pSource, nBytes);
  return p;
}

bool PetInParty(int nPetId) {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  return pGroup && pGroup->GetRoleMan(nPetId, true) != nullptr;
}

}  // namespace

// Overwrites the grid pointers without freeing them, and leaves m_pSecondGrid and m_pLightMask
// alone when the file has no such part, so the previous map must be released first.
void MapClass::LoadMapData(const char* pszPath, const char* pszNewPath) {
  const char* pszName = IsFileExist(pszNewPath) ? pszNewPath : pszPath;
  DWORD dwSize = 0;
  BYTE* pFile = ZipLib_LoadFile(pszName, kMapDataMaxUnpacked, &dwSize);
  if (!pFile) ExitGameReport(__FILE__, __LINE__, pszName, FILE_ERROR_OPEN);
  MapDataView v{};
  // A file whose grids do not match its header cannot be read either.
  if (ParseMapData(pFile, dwSize, &v) != MapDataFault::kNone) {
    FreeMemory(pFile);
    ExitGameReport(__FILE__, __LINE__, pszName, FILE_ERROR_OPEN);
  }
  m_iWidth = v.nWidth, m_iHeight = v.nHeight;
  m_iBlockWidth = v.nBlockWidth, m_iBlockHeight = v.nBlockHeight;
  m_iBlocksAcross = v.nBlocksAcross, m_iBlocksDown = v.nBlocksDown;
  m_iHeaderWord7 = v.nHeaderWord7;
  m_bLineOfSight = v.bLineOfSight, m_bSecondLayer = v.bSecondLayer, m_bLightMask = v.bLightMask;
  m_pAttrGrid = CopyGrid(v.pAttributes, v.nCells, "Load map data");
  std::memcpy(m_dwReserved, v.dwReserved, sizeof m_dwReserved);
  m_pCoarseGrid = CopyGrid(v.pCoarse, v.nCoarseBytes, "Load Map StopArea");
  m_nCoarseBytes = v.nCoarseBytes;
  if (v.pSecondLayer) m_pSecondGrid = CopyGrid(v.pSecondLayer, v.nCells, "Load map data");
  if (v.pLightMask) m_pLightMask = CopyGrid(v.pLightMask, 3 * v.nCells, "Load map Light Mask data");
  // The view's pointers die with this buffer; only the copies may be used from here on.
  FreeMemory(pFile);
  SetUpPictureBlocks();
  SetCentring();
}

// Starts the map with no picture block decoded and all of them pending. The divisions rely on
// ParseMapData having refused block sizes below 1. A count of 0 is allowed and still gets one flag
// word.
void MapClass::SetUpPictureBlocks() {
  m_iScreenBlocksX = GetScreenWidth() / m_iBlockWidth;
  m_iScreenBlocksY = GetScreenHeight() / m_iBlockHeight;
  const int nBlocks = m_iBlocksAcross * m_iBlocksDown;
  m_pBlockDecoded = static_cast<std::uint32_t*>(
      AllocateZeroedMemory(static_cast<std::size_t>(std::max(nBlocks, 1)), sizeof(std::uint32_t), __FILE__, __LINE__));
  if (!m_pBlockDecoded) ExitGameReport(__FILE__, __LINE__, "Map IsDecompress", FILE_ERROR_MEMORY);
  m_iBlocksPending = nBlocks;
}

void MapClass::SetCentring() {
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  // Both offsets are cleared first because modes 2 and 3 set just one, and the other would keep
  // the last map's value. A 640 x 480 map on an 800 x 600 screen takes mode 1 with offsets 80 and
  // 60.
  g_iMapOffsetX = g_iMapOffsetY = 0;
  if (m_iWidth < sw && m_iHeight < sh) {
    g_iMapCentreMode = 1;
    g_iMapOffsetX = (sw - m_iWidth) / 2;
    g_iMapOffsetY = (sh - m_iHeight) / 2;
  } else if (m_iWidth < sw && m_iHeight > sh) {
    g_iMapCentreMode = 3;
    g_iMapOffsetX = (sw - m_iWidth) / 2;
  } else if (m_iWidth > sw && m_iHeight < sh) {
    g_iMapCentreMode = 2;
    g_iMapOffsetY = (sh - m_iHeight) / 2;
  } else {
    g_iMapCentreMode = 0;
  }
}

// Takes screen coordinates and adds the view origin: with the view at (300, 200), point (50, 40)
// is cell (350, 240), index 240350 on a map 1000 wide.
int MapClass::IsWalkableAt(int sx, int sy) const {
  if (sx < 0 || sy < 0 || sx >= GetScreenWidth() || sx >= m_iWidth || sy >= GetScreenHeight() || sy >= m_iHeight)
    return 0;
  if (!m_pAttrGrid) return 1;
  const int x = sx + m_iViewX, y = sy + m_iViewY;
  if (!g_pRoleManGroupControl || !g_pRoleManGroupControl->GetNowRoleManGroup()) return 0;
  // The view may stand past the map's edge; a cell outside it is not ground.
  if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return 0;
  const std::size_t nCell = static_cast<std::size_t>(y) * m_iWidth + x;
  if (m_pSecondGrid) {
    // A pet in the party opens its ground even where the attribute grid forbids walking, so these
    // tests come before the plain one.
    if (PetInParty(kPet23) && (m_pSecondGrid[nCell] & kLayerPet23Ground)) return 1;
    if (PetInParty(kPet25) && (m_pSecondGrid[nCell] & kLayerPet25Ground)) return 1;
  }
  return m_pAttrGrid[nCell] & kMapWalkable;
}

// Classes the ground under a w x h box centred on (x, y) in map pixels. The count gives 0, 2, 3 or
// 4, while 1 comes only from the first bounds test. The early returns leave m_iStopKind as it was.
int MapClass::CheckStopArea(int x, int y, int, int, int w, int h) {
  const int hw = w / 2, hh = h / 2;
  if (!m_pAttrGrid || x < hw || y < hh || x >= m_iWidth || y >= m_iHeight) return 1;
  if (x + hw >= m_iWidth || y + hh >= m_iHeight) return 0;
  const int x0 = x - hw, y0 = y - hh;
  // A negative box counts nothing; the box is inside the map on its right and bottom.
  const int x1 = std::min(x0 + w, m_iWidth), y1 = std::min(y0 + h, m_iHeight);
  // Nine tenths of the box: 180 of the 200 pixels in a 20 x 10 box.
  const int T = (w * h * 9) / 10;
  int nWalk = 0, nA = 0, nB = 0;
  for (int j = y0; j < y1; ++j) {
    const std::size_t nRow = static_cast<std::size_t>(j) * m_iWidth;
    for (int i = x0; i < x1; ++i) {
      if (m_pAttrGrid[nRow + i] & kMapWalkable) ++nWalk;
      if (m_pSecondGrid) {
        const BYTE b = m_pSecondGrid[nRow + i];
        if (b & kLayerPet23Ground)
          ++nA;
        else if (b & kLayerPet25Ground)
          ++nB;
      }
    }
  }
  int nKind = 0;
  // Pet ground that reaches the limit by itself wins over plain ground, and mixtures come last:
  // with T at 180, 100 walkable pixels and 85 of kLayerPet23Ground make 185 and give 3.
  if (nA >= T)
    nKind = 3;
  else if (nB >= T)
    nKind = 4;
  else if (nWalk >= T)
    nKind = 2;
  else if (nWalk + nA >= T)
    nKind = 3;
  else if (nWalk + nB >= T)
    nKind = 4;
  m_iStopKind = nKind;
  return nKind;
}

// Packs the answer into bits: 1 and 2 when even a single pixel lies in a cover zone, one of 4 to
// 64 for the share of light, and one of 128 to 2048 for the share of shade.
int MapClass::GetAreaCoverFlags(int x, int y, int w, int h) const {
  if (!m_pAttrGrid || y < 0) return 0;
  const int hw = w / 2, hh = h / 2;
  // Moves the centre so that the box fits inside the map: for a box 40 wide, x = 5 becomes 20. A
  // negative y has already returned 0, but a negative x is moved like this.
  x = std::max(hw, std::min(x, m_iWidth - hw - 1));
  y = std::max(hh, std::min(y, m_iHeight - hh - 1));
  // A box wider or higher than the map is cut to it.
  const int x0 = std::max(x - hw, 0), y0 = std::max(y - hh, 0);
  const int x1 = std::min(x - hw + w, m_iWidth), y1 = std::min(y - hh + h, m_iHeight);
  int nFlags = 0, L = 0, S = 0;
  for (int j = y0; j < y1; ++j) {
    const std::size_t nRow = static_cast<std::size_t>(j) * m_iWidth;
    for (int i = x0; i < x1; ++i) {
      const BYTE a = m_pAttrGrid[nRow + i];
      if (a & kMapCover1Zone) nFlags |= 1;
      if (a & kMapCover2Zone) nFlags |= 2;
      if (a & kMapLight)
        ++L;
      else if (a & kMapShade)
        ++S;
    }
  }
  const int N = w * h;
  // Gives one bit for the highest share reached. With N = 200 the limits are 170, 140, 110, 80 and
  // 50, so 120 light pixels give 4 * 4 = 16.
  auto level = [N](int n, int nBase) {
    if (n >= (N * 85) / 100) return nBase;
    if (n >= (N * 7) / 10) return nBase * 2;
    if (n >= (N * 55) / 100) return nBase * 4;
    if (n >= (N * 4) / 10) return nBase * 8;
    if (n >= (N * 25) / 100) return nBase * 16;
    return 0;
  };
  // A count of 0 must not reach level: for N = 1 the first limit rounds down to 0 and would be
  // met.
  if (L > 0) nFlags |= level(L, 4);
  if (S > 0) nFlags |= level(S, 128);
  return nFlags;
}

// Walks the line pixel by pixel along its longer axis, both ends included, and stops at the first
// coarse cell that blocks sight. Pixels outside the map are open, and a map without the
// line-of-sight flag blocks nothing.
int MapClass::IsLineBlocked(int x1, int y1, int x2, int y2) const {
  if (!m_bLineOfSight || !m_pCoarseGrid) return 0;
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool bAlongX = adx >= ady;
  const int nLong = bAlongX ? adx : ady, nShort = bAlongX ? ady : adx;
  const std::size_t nStride = static_cast<std::size_t>(m_iWidth / 4);
  int x = x1, y = y1, nError = 0;
  for (int n = 0; n <= nLong; ++n) {
    if (x >= 0 && y >= 0 && x <= m_iWidth - 1 && y <= m_iHeight - 1) {
      const std::size_t nCell = static_cast<std::size_t>(y / 4) * nStride + static_cast<std::size_t>(x / 4);
      // A map whose width is no multiple of 4 reaches past the stored grid; those cells are open.
      if (nCell < m_nCoarseBytes && (m_pCoarseGrid[nCell] & kCoarseBlocksSight)) return 1;
    }
    // Carries the slope in whole numbers. For 8 across and 3 down the error exceeds 4 at the
    // second, fifth and seventh step, so y moves three times and the line ends exactly on its
    // target.
    nError += nShort;
    if (nError > nLong / 2) {
      nError -= nLong;
      bAlongX ? y += sy : x += sx;
    }
    bAlongX ? x += sx : y += sy;
  }
  return 0;
}

// The man's position indexes the grids directly, with no view origin added, unlike in
// IsWalkableAt. A null man or a position off the map leaves every word 0.
void MapClass::GetCellInfo(ManClass* pMan, MapCellInfoStruct* pInfo) const {
  std::memset(pInfo, 0, sizeof *pInfo);
  if (!m_pAttrGrid || !pMan) return;
  int x = 0, y = 0;
  pMan->GetPosition(&x, &y);
  if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return;
  const std::size_t nCell = static_cast<std::size_t>(y) * m_iWidth + x;
  pInfo->nAttribute = m_pAttrGrid[nCell];
  if (m_pSecondGrid) pInfo->nSecondLayer = m_pSecondGrid[nCell];
}

// The mask holds three bytes a pixel, so (10, 2) on a map 100 wide starts at byte 630. A 255 in
// any one channel discards the other two and gives the unchanged values.
MapLightStruct GetMapLight(const MapBaseClass& map, int x, int y) {
  if (!map.m_pAttrGrid || !map.m_pLightMask || x < 0 || y < 0 || x >= map.m_iWidth || y >= map.m_iHeight)
    return MapLightStruct{kMapLightUnchanged, kMapLightUnchanged, kMapLightUnchanged, kMapLightUnchanged};
  const BYTE* p = map.m_pLightMask + 3 * (static_cast<std::size_t>(y) * map.m_iWidth + x);
  if (p[0] == 255 || p[1] == 255 || p[2] == 255)
    return MapLightStruct{kMapLightUnchanged, kMapLightUnchanged, kMapLightUnchanged, kMapLightUnchanged};
  return MapLightStruct{p[0], p[1], p[2], kMapLightIntensity};
}

void MapClass::LightPerson(int nPersonId, int x, int y) const {
  const MapLightStruct light = GetMapLight(*this, x, y);
  if (g_pKsPeopleManager) g_pKsPeopleManager->SetPersonLight(nPersonId, light.nRed, light.nGreen, light.nBlue, light.nIntensity);
}

// Lists the 16-pixel squares whose 4 x 4 coarse cells all carry kCoarseAppear. The table is one
// block of words: capacity, count, squares across, squares down, then a column and row pair for
// each square found.
void MapClass::InitAppearArea() {
  // Freed before the test below, so a map that gets no table does not keep the old squares.
  FreeMemory(m_pAppearTable);
  m_pAppearTable = nullptr;
  if (!m_pCoarseGrid || m_iMapKind != 0) return;
  const int nAcross = m_iWidth / kAppearSquare, nDown = m_iHeight / kAppearSquare;
  const int nCapacity = nAcross * nDown;
  m_pAppearTable = static_cast<std::int32_t*>(AllocateZeroedMemory(
      4 + 2 * static_cast<std::size_t>(nCapacity), sizeof(std::int32_t), __FILE__, __LINE__));
  if (!m_pAppearTable) ExitGameReport(__FILE__, __LINE__, "Init Appear Area", FILE_ERROR_MEMORY);
  m_pAppearTable[0] = nCapacity;
  m_pAppearTable[2] = nAcross;
  m_pAppearTable[3] = nDown;
  const std::size_t nStride = static_cast<std::size_t>(m_iWidth / 4);
  int nCount = 0;
  for (int r = 0; r < nDown; ++r) {
    for (int c = 0; c < nAcross; ++c) {
      bool bAll = true;
      for (int j = 0; j < 4 && bAll; ++j)
        for (int i = 0; i < 4 && bAll; ++i) {
          const std::size_t nCell = static_cast<std::size_t>(r * 4 + j) * nStride + static_cast<std::size_t>(c * 4 + i);
          bAll = nCell < m_nCoarseBytes && (m_pCoarseGrid[nCell] & kCoarseAppear);
        }
      if (!bAll) continue;
      m_pAppearTable[4 + 2 * nCount] = c;
      m_pAppearTable[5 + 2 * nCount] = r;
      ++nCount;
    }
  }
  m_pAppearTable[1] = nCount;
}

// The result stays (0, 0) when no square is listed, so a caller can get a point that is not appear
// ground.
void MapClass::GetRandomAppearPosition(int* pnX, int* pnY, const RECT& rc) const {
  *pnX = *pnY = 0;
  if (!m_pAppearTable || m_pAppearTable[1] < 1) return;
  const int nCount = m_pAppearTable[1];
  if (rc.right == 0 || rc.bottom != 0) {
    // Adding 8 moves the point from the square's corner to its middle: square (3, 2) gives (56,
    // 40).
    const int k = GetRandom(nCount);
    *pnX = m_pAppearTable[4 + 2 * k] * kAppearSquare + 8;
    *pnY = m_pAppearTable[5 + 2 * k] * kAppearSquare + 8;
    return;
  }
  const int nAcross = m_pAppearTable[2];
  for (int n = 0; n < 20; ++n) {
    const int px = rc.left + GetRandom(rc.right - rc.left), py = rc.top + GetRandom(rc.bottom - rc.top);
    const int c = px / kAppearSquare, r = py / kAppearSquare;
    if (px < 0 || py < 0 || c >= nAcross || r >= m_pAppearTable[3]) continue;
    for (int k = 0; k < nCount; ++k) {
      if (m_pAppearTable[4 + 2 * k] == c && m_pAppearTable[5 + 2 * k] == r) {
        *pnX = px + 8;
        *pnY = py + 8;
        return;
      }
    }
  }
}

void MapClass::DrawMapDebug() {
  // The overlays belong to a plain picture: a map with a video background or a bottom layer
  // shows neither.
  if (const MapRecordStruct* pRecord = GetNowMapRecord(); pRecord && (pRecord->bBinkBackground || pRecord->nBottomLayer > 0))
    return;
  constexpr std::uint32_t kGridBits = (1u << 24) | (1u << 25) | (1u << 26) | (1u << 28) | (1u << 29) | (1u << 30) |
                                      (1u << 31);
  CQKSurface* pSurface = GetWorkSurface();
  if ((g_DebugShowFlags & kGridBits) && m_pAttrGrid && pSurface) {
    struct Case {
      std::uint32_t dwBit;
      bool bSecondLayer;
      BYTE byMask;
      int r, g, b, nLevel;
    };
    static const Case kCases[] = {
        {1u << 28, false, kMapWalkable, 0, 0, 255, 80},     {1u << 29, true, kLayerPet23Ground, 255, 51, 0, 50},
        {1u << 30, true, kLayerPet25Ground, 102, 102, 102, 50}, {1u << 31, false, kMapLight, 255, 255, 255, 50},
        {1u << 24, false, kMapShade, 34, 34, 34, 50},       {1u << 25, true, kLayerSeeThrough, 0, 255, 0, 80},
    };
    const int is565 = GetDisplayPixelMode();
    // Clipped to what is left of the map past the view, which keeps the grid index inside its row:
    // from x 900 on a map 1000 wide, 100 columns are drawn.
    const int w = std::min(GetScreenWidth(), m_iWidth - m_iViewX), h = std::min(GetScreenHeight(), m_iHeight - m_iViewY);
    QKSurfaceDesc desc{};
    RECT rc{0, 0, pSurface->GetWidth(), pSurface->GetHeight()};
    if (w > 0 && h > 0 && m_iViewX >= 0 && m_iViewY >= 0 && SUCCEEDED(pSurface->Lock(&rc, &desc, 0))) {
      const WORD wStart = PackRGB16(170, 255, 255, is565);
      // Only a 16-bit work surface has one WORD a pixel.
      const bool b16 = desc.nPitch >= 2 * desc.nWidth && desc.nPitch < 4 * desc.nWidth;
      for (int y = 0; b16 && y < std::min(h, desc.nHeight); ++y) {
        auto* pRow = reinterpret_cast<WORD*>(static_cast<BYTE*>(desc.pBits) + static_cast<std::size_t>(y) * desc.nPitch);
        const std::size_t nMapRow = static_cast<std::size_t>(y + m_iViewY) * m_iWidth + m_iViewX;
        for (int x = 0; x < std::min(w, desc.nWidth); ++x) {
          // The mix starts from a fixed colour, not from the picture, and each matching case
          // blends over the last, so the order of kCases affects the result. Pixels that match no
          // case keep the picture.
          WORD wRun = wStart;
          bool bAny = false;
          for (const Case& c : kCases) {
            if (!(g_DebugShowFlags & c.dwBit)) continue;
            const BYTE* pGrid = c.bSecondLayer ? m_pSecondGrid : m_pAttrGrid;
            if (!pGrid || !(pGrid[nMapRow + x] & c.byMask)) continue;
            const WORD wCase = PackRGB16(c.r, c.g, c.b, is565);
            BlendPixel(&wRun, &wRun, &wCase, is565, c.nLevel);
            bAny = true;
          }
          if (bAny) pRow[x] = wRun;
        }
      }
      pSurface->Unlock();
    }
  }
  // Outlines are drawn after Unlock because they go through surface calls of their own, and they
  // depend on their own bit, not on the grid bits.
  if ((g_DebugShowFlags & (1u << 6)) && m_pMapEvents && m_pMapEvents->GetEventCount() > 0)
    m_pMapEvents->DrawOutlines(m_iViewX, m_iViewY, pSurface);
}
