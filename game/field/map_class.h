// The small map (g_pMapData): MapBaseClass holds a map's geometry, grids, pictures, layers,
// view and preview; MapClass adds the current map id, the link table, the map events and the
// full-screen animation. The shell's create-all list makes it once with g_pMapLink; the field
// loads maps into it (LoadMap) and asks it about walkability, cover, light, links and events.
// While it lives it answers the map and route entries of the game data's link table.
#pragma once

#include <cstdint>
#include <map>

#include "game/field/map_event_table.h"
#include "game/field/map_link_table.h"
#include "game/field/map_merged_image.h"
#include "platform/win32/win_types.h"

class CQKSurface;
class ManClass;
struct IDirect3DTexture9;

// The preview map's state.
struct MapPreviewStruct {
  int bNoPreview;
  int nPanelX, nPanelY;
  int nDrawX, nDrawY;
  int nScrollX, nScrollY;
  int nWidth, nHeight;
  IDirect3DTexture9* pMarkerTexture;
};

// Cell info of a man's position: nine words, the attribute byte and the second-layer byte
// first.
struct MapCellInfoStruct {
  std::int32_t nAttribute;
  std::int32_t nSecondLayer;
  std::int32_t nWords[7];
};

// Attribute grid bits.
constexpr BYTE kMapWalkable = 0x01;
constexpr BYTE kMapCover = 0x02;
constexpr BYTE kMapLight = 0x04;
constexpr BYTE kMapShade = 0x08;
constexpr BYTE kMapCover1Zone = 0x20;
constexpr BYTE kMapCover2Zone = 0x80;
// Second layer bits.
constexpr BYTE kLayerSeeThrough = 0x01;
constexpr BYTE kLayerPet23Ground = 0x02;
constexpr BYTE kLayerPet25Ground = 0x04;
// Coarse grid bits.
constexpr BYTE kCoarseBlocksSight = 0x01;
constexpr BYTE kCoarseAppear = 0x02;

// Where a map smaller than the screen is drawn (set by the data-file reader).
extern int g_iMapCentreMode;
// Defined by the people manager (game/field3d/ks_people_manager.cpp), which places its layers by them.
extern int g_iMapOffsetX;
extern int g_iMapOffsetY;

class MapBaseClass {
 public:
  explicit MapBaseClass(int nMapKind);
  virtual ~MapBaseClass();
  MapBaseClass(const MapBaseClass&) = delete;
  MapBaseClass& operator=(const MapBaseClass&) = delete;

  // Frees the current map's pictures, grids, layers, preview and appear table.
  void Release();
  int GetWidth() const { return m_iWidth; }
  int GetHeight() const { return m_iHeight; }
  const BYTE* GetAttributeGrid() const { return m_pAttrGrid; }
  const BYTE* GetSecondLayerGrid() const { return m_pSecondGrid; }
  const BYTE* GetCoarseGrid() const { return m_pCoarseGrid; }
  const BYTE* GetLightMask() const { return m_pLightMask; }
  void GetViewOrigin(int* pnX, int* pnY) const {
    *pnX = m_iViewX;
    *pnY = m_iViewY;
  }

  // ---- Pictures and layers (map_images.cpp) ----
  // Decode the pending blocks around the view, or all of them; a block that is no JPEG image
  // of the map's block size ends the program.
  void DecodeVisibleBlocks();
  void DecodeAllBlocks();
  int IsBlockDecoded(int k) const { return m_pBlockDecoded && k >= 0 && k < m_iBlocksAcross * m_iBlocksDown ? static_cast<int>(m_pBlockDecoded[k]) : 0; }
  int GetPendingBlocks() const { return m_iBlocksPending; }
  // The picture the screen shows: the night copy while a tint is in force, else the plain one.
  const WORD* GetDrawPicture() const;
  void UpdateLayerOrigins();
  // Bottom layer and picture onto the draw surface, then the full-screen animation.
  void DrawMapBase(int nUnused1, int nUnused2);
  // Picture pixels of attribute 0x02 again over the characters.
  void DrawCoverPixels(int nUnused1, int nUnused2);
  // The plain picture copy of the world map.
  void DrawBaseImage(CQKSurface* pSurface, int nUnused1, int nUnused2);

  // ---- View and preview (map_view.cpp) ----
  // Each change of the view updates the layer origins (when the record names a layer) and
  // decodes the blocks that came into view.
  void SetViewOrigin(int x, int y);
  void CentreViewOn(int x, int y);
  // One step toward the view origin (x, y); 1 when there.
  int ScrollViewTowards(int x, int y);
  void FollowMan(int nx, int ny, int ox, int oy, int nUnused1, int nUnused2);
  void RefreshFollowView(int) {}
  // 1 when drawn.
  int DrawPreviewMap(int rx, int ry, int px, int py, CQKSurface* pSurface);

  int m_iWidth = 0, m_iHeight = 0;
  int m_iBlockWidth = 0, m_iBlockHeight = 0;
  int m_iBlocksAcross = 0, m_iBlocksDown = 0;
  int m_iHeaderWord7 = 0;
  int m_bLineOfSight = 0;
  int m_bSecondLayer = 0;
  int m_bLightMask = 0;
  int m_iMapKind = 0;
  DWORD m_dwLastScrollTime = 0;
  MergeImageHeaderStruct m_BottomImageHeader{};
  MergeImageHeaderStruct m_PreviewImageHeader{};
  int m_iViewX = 0, m_iViewY = 0;
  int m_iBottomWidth = 0, m_iBottomHeight = 0;
  int m_iBottomX = 0, m_iBottomY = 0;
  int m_iTopWidth = 0, m_iTopHeight = 0;
  int m_iTopX = 0, m_iTopY = 0;
  BYTE* m_pAttrGrid = nullptr;
  BYTE* m_pSecondGrid = nullptr;
  BYTE* m_pImage = nullptr;
  BYTE* BLayerBuffer = nullptr;
  BYTE* TLayerBuffer = nullptr;
  BYTE* TLayerAlpha = nullptr;
  MapRecordStruct* m_pMapRecord = nullptr;
  BYTE* m_pBlockTable = nullptr;
  BYTE* m_pBlockData = nullptr;
  std::uint32_t* m_pBlockDecoded = nullptr;
  int m_iScreenBlocksX = 0, m_iScreenBlocksY = 0;
  int m_iBlocksPending = 0;
  std::int32_t m_dwReserved[4] = {};
  BYTE* m_pCoarseGrid = nullptr;
  std::int32_t* m_pAppearTable = nullptr;
  MapPreviewStruct m_Preview{};
  BYTE* m_pLightMask = nullptr;
  BYTE* NightMapBuffer = nullptr;
  BYTE* NightBLayerBuffer = nullptr;
  std::map<int, std::int32_t> m_PreviewIndex;
  // Bytes of the coarse grid (the file's (W x H) / 16); every coarse read stays below it.
  std::size_t m_nCoarseBytes = 0;

 protected:
  // The surface the map draws on (work surface unless the map says the back surface).
  virtual CQKSurface* GetDrawSurface() const;
  // The full-screen animation's per-frame step (none on the base).
  virtual void RunFullScreenFx() {}
  // The layers (when the record names one) and the blocks after a change of the view.
  void AfterViewChange(int bViewMoved);
  void DecodeBlock(int k, WORD* pScratch);
  // Where the picture's window lands on the screen and its size (clipped to map and screen).
  struct MapWindow {
    int nScreenX, nScreenY, nWidth, nHeight;
  };
  MapWindow GetMapWindow() const;
  int IsViewInsideMap() const;
  int m_iTintBit = 0;  // the night tint the copies were made with (0: none)
};

class MapClass : public MapBaseClass {
 public:
  MapClass(MapLinkTable* pLinkTable, int nMapKind);
  ~MapClass() override;

  // ---- Loading (map_class.cpp) ----
  // 1 when loaded; 0 for an id outside 1..count ("Map number #%s failed" pending, nothing
  // changed) or a full-screen animation whose image cannot be set (the map stays loaded).
  int LoadMap(int nMapId);
  void ReleaseMap();
  int GetMapID() const { return m_iMapId; }
  int GetPrevMapID() const { return m_iPrevMapId; }
  // A loaded save names the map the party came from.
  void SetPrevMapID(int nMap) { m_iPrevMapId = nMap; }
  const char* GetNowMapName() const;
  int GetMapMusic() const;
  int IsHalfSpeedMap() const;
  int IsPetMoveAllowed() const;
  int GetMapBinkId() const;
  int IsBinkBackground() const;
  int GetSmallMapCount() const { return m_pLinkTable ? m_pLinkTable->GetMapCount() : 0; }
  MapRecordStruct* GetLinkRecords() const { return m_pLinkTable ? m_pLinkTable->GetRecords() : nullptr; }
  // The current map's record, or null.
  MapRecordStruct* GetNowMapRecord() const;
  void ResetDecodedBlocks();
  void ApplyMapTint();
  // Loads the picture file of the data file's path (its extension becomes ".img"); a missing
  // file, a bad block table or no memory end the program ("JPEG_BLOCK_MERGE", "LoadingMapImage").
  void LoadingMapImage(const char* pszPath, const char* pszNewPath);
  void LoadBottomLayer();
  void LoadTopLayer();
  void LoadPreviewImage(int nMapId);
  void BuildNightImage();
  void DrawTopLayer();
  void EmptyCommandHook(int, int) {}
  // The map files keep no depth band: all four words 0.
  void GetScaleBand(int* pnBand) const;
  void SetDrawSurfaceMode(int nMode) { m_iDrawSurfaceMode = nMode; }
  ManClass* GetFullScreenFx() const { return m_pFullScreenFx; }

  // ---- The data file and the grids (map_grids.cpp) ----
  void LoadMapData(const char* pszPath, const char* pszNewPath);
  int IsWalkableAt(int sx, int sy) const;
  int CheckStopArea(int x, int y, int nUnused1, int nUnused2, int w, int h);
  int GetAreaCoverFlags(int x, int y, int w, int h) const;
  int IsLineBlocked(int x1, int y1, int x2, int y2) const;
  void GetCellInfo(ManClass* pMan, MapCellInfoStruct* pInfo) const;
  void LightPerson(int nPersonId, int x, int y) const;
  void InitAppearArea();
  void GetRandomAppearPosition(int* pnX, int* pnY, const RECT& rcArea) const;
  int IsSecondLayerActive() const { return 0; }
  void DrawMapDebug();
  int GetStopKind() const { return m_iStopKind; }

  // ---- View, cursor and overlays (map_view.cpp) ----
  int EdgeScroll(int mx, int my, int bForced, int bWide);
  int MoveCursorByKey(int nKey, int nStep, int bForced);
  void DrawMapInfo(int rx, int ry, int px, int py, int nSide, CQKSurface* pSurface);
  // The map's name in the name panel where DrawMapInfo last put it (a text of one frame; a talk,
  // which shows the field's picture of its start again each frame, queues it again).
  void ShowMapName();
  void DrawLinkMarkers();
  void DrawHoverName(int nKind, int nId);
  void DrawNameLabel(int x, int y, int nMapId);
  void ShowMapText(int x, int y);

  // ---- Events (map_class.cpp) ----
  void TriggerMapEvents(int nManId, const RECT& rcMan);
  void ReloadMapEvents(const char* pszFileName);
  MapEventTable* GetMapEvents() const { return m_pMapEvents; }

  // ---- Links (map_links.cpp) ----
  int CheckLinkArea(int nLeft, int nTop, int nRight, int nBottom, int* pnTarget, int* pnOpen) const;
  int CheckLinkAreaAt(int sx, int sy, int* pnTarget, int* pnOpen) const;
  // 1 when a place was chosen, 0 when the map has no links (position unchanged).
  int GetEntryPosition(int* pnX, int* pnY, int nUnused1, int nUnused2, int w, int h, int bFromWorldMap);

  int m_iMapId = 0;
  int m_iPrevMapId = 0;
  int m_iDrawSurfaceMode = 0;
  MapLinkTable* m_pLinkTable = nullptr;
  MapEventTable* m_pMapEvents = nullptr;
  int m_iStopKind = 0;
  ManClass* m_pFullScreenFx = nullptr;

 protected:
  CQKSurface* GetDrawSurface() const override;
  void RunFullScreenFx() override;

 private:
  int m_nMapTextId = 0;  // the floating message of the last ShowMapText
  int m_nNamePanelX = 0, m_nNamePanelY = 0;  // the name panel's offset at the last DrawMapInfo
  void SetUpPictureBlocks();
  void SetCentring();
};

extern MapClass* g_pMapData;

// The map and route entries of the game data's link table, answered by the map object (set
// by the map object's construction, cleared by its destruction).
void InstallMapDataHooks();
void RemoveMapDataHooks();
