// The map's pictures: the JPEG block picture and its lazy decoding, the night tint, the bottom
// and top layers and the preview from the merged image files, the layer origins, and the
// per-frame copies of the picture and layers onto the draw surface.
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/file/jpeg_file.h"
#include "base/file/whole_file.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/data/man_class.h"
#include "game/field/map_class.h"
#include "game/field/map_images_internal.h"
#include "game/field/map_picture_file.h"
#include "game/field3d/ks_people_manager.h"

namespace {

// "取得地圖分割區塊錯誤" (reading a map block failed)
constexpr char kMapBlockError[] = "\xA8\xFA\xB1\x6F\xA6\x61\xB9\xCF\xA4\xC0\xB3\xCE\xB0\xCF\xB6\xF4\xBF\xF9\xBB\x7E";
// "地圖區塊地圖解壓縮處理錯誤 #Make Up All" (no memory to unpack map blocks)
constexpr char kMapBlockScratchError[] =
    "\xA6\x61\xB9\xCF\xB0\xCF\xB6\xF4\xA6\x61\xB9\xCF\xB8\xD1\xC0\xA3\xC1\x59\xB3\x42\xB2\x7A\xBF\xF9\xBB\x7E #Make Up All";
// "解地圖區塊算式有錯，請檢查。" (the pending block count went wrong)
constexpr char kMapBlockCountError[] =
    "\xB8\xD1\xA6\x61\xB9\xCF\xB0\xCF\xB6\xF4\xBA\xE2\xA6\xA1\xA6\xB3\xBF\xF9\xA1\x41\xBD\xD0\xC0\xCB\xAC\x64\xA1\x43";

// The layers move in steps of the scroll step.
constexpr int kMapLayerStep = 8;
// Top-layer pixels below this alpha are not drawn (no partial blending).
constexpr BYTE kMapTopAlphaCut = 200;
// The map texture that holds the preview.
constexpr int kMapTextureWidth = 408;
constexpr int kMapTextureHeight = 400;

template <typename T>
void FreeMapBuffer(T*& p) {
  // Nulling the pointer matters as much as the release: BuildNightImage, GetDrawPicture and
  // DrawTopLayer test these buffers for null to learn whether a layer is there.
  FreeMemory(p);
  p = nullptr;
}

// Asks for at least one byte, so a size of zero still gives a real pointer and null can only mean
// that memory ran out. That case ends in the exit report, which is why callers use the result
// unchecked. The memory starts zeroed, so blocks not yet decoded show as black.
BYTE* AllocMapBuffer(std::size_t nBytes, const char* pszName) {
  auto* p = static_cast<BYTE*>(AllocateZeroedMemory(std::max<std::size_t>(nBytes, 1), 1, __FILE__, __LINE__));
  if (!p) ExitGameReport(__FILE__, __LINE__, pszName, FILE_ERROR_MEMORY);
  return p;
}

bool IsMap32BitMode() { return GetDisplayPixelMode() == PIXEL_MODE_32; }
// Only the 555 mode gives 0; the remaining modes are packed as 565.
int IsMap565() { return GetDisplayPixelMode() == PIXEL_MODE_555 ? 0 : 1; }

// The BGRA row of a bottom-up merged image that is row y counted from the top.
const BYTE* MergedImageRow(const BYTE* pPixels, int w, int h, int y) {
  // With h = 100, row 0 from the top is stored row 99, at byte 99 * w * 4.
  return pPixels + static_cast<std::size_t>(h - 1 - y) * w * 4;
}

// Works in place, so callers first copy the plain pixels into the night buffer. A second run over
// the same buffer would tint it twice.
void TintMapPixels(WORD* pPixels, int w, int h, const MapTintCase& t) {
  const int is565 = IsMap565();
  for (int y = 0; y < h; ++y) MixLineColor(pPixels + static_cast<std::size_t>(y) * w, w, t.r, t.g, t.b, is565, t.nLevel);
}

}  // namespace

const MapTintCase* FindMapTint() {
  static const MapTintCase kCases[] = {{1, 253, 222, 102, 128}, {4, 0, 0, 0, 40},   {8, 0, 0, 0, 80},
                                       {16, 0, 0, 0, 120},      {32, 0, 0, 0, 160}, {64, 0, 0, 0, 200}};
  // Table order decides when several bits are set: a field word of 12 holds bits 4 and 8 and gives
  // the level 40 entry, not the level 80 one.
  for (const MapTintCase& c : kCases)
    if (g_GameState.FieldFlags & c.nBit) return &c;
  return nullptr;
}

// ---- Surface rows ----

MapSurfaceRows::MapSurfaceRows(CQKSurface* pSurface) : m_pSurface(pSurface) {
  // A null surface leaves m_bLocked false, so IsReady says no and the destructor unlocks nothing.
  if (!pSurface) return;
  RECT rc{0, 0, pSurface->GetWidth(), pSurface->GetHeight()};
  if (FAILED(pSurface->Lock(&rc, &m_Desc, 0))) return;
  // Set before the format test, so a surface that locks but is not 16-bit is still unlocked at the
  // end. For a width of 800 the test accepts a pitch from 1600 to 3199; a 32-bit surface has at
  // least 3200 and fails.
  m_bLocked = true;
  // Only a 16-bit surface has one WORD a pixel.
  m_b16 = m_Desc.pBits && m_Desc.nPitch >= 2 * m_Desc.nWidth && m_Desc.nPitch < 4 * m_Desc.nWidth;
}

MapSurfaceRows::~MapSurfaceRows() {
  if (m_bLocked) m_pSurface->Unlock();
}

WORD* MapSurfaceRows::Row(int y) const {
  // The pitch counts bytes and may include padding, so the step is taken on a BYTE pointer before
  // the cast. Call it only after IsReady, with y inside the surface height.
  return reinterpret_cast<WORD*>(static_cast<BYTE*>(m_Desc.pBits) + static_cast<std::size_t>(y) * m_Desc.nPitch);
}

// ---- Loading ----

void MapClass::LoadingMapImage(const char* pszPath, const char*) {
  char szName[300];
  std::snprintf(szName, sizeof szName, "%s", pszPath);
  // Cuts at the last dot and puts the picture's own extension there: "a.jpg" becomes "a.img", and
  // a name without a dot just gains ".img".
  if (char* pDot = std::strrchr(szName, '.')) *pDot = '\0';
  std::strncat(szName, ".img", sizeof szName - std::strlen(szName) - 1);
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->CreateMapBufferSurface(m_iWidth, m_iHeight, 1);
  const std::size_t nPixels = static_cast<std::size_t>(m_iWidth) * m_iHeight;
  // The buffers are sized for the display mode in force now, 4 bytes a pixel in 32-bit mode and 2
  // otherwise. The code that fills and draws them relies on that mode staying the same.
  const std::size_t nBpp = IsMap32BitMode() ? 4 : 2;
  m_pImage = AllocMapBuffer(nPixels * nBpp, "LoadingMapImage");
  NightMapBuffer = AllocMapBuffer(nPixels * nBpp, "LoadingMapImage :NightMapBuffer");
  const std::size_t nBlocks = static_cast<std::size_t>(m_iBlocksAcross) * m_iBlocksDown;
  m_pBlockTable = AllocMapBuffer(12 * nBlocks, "JPEG_BLOCK_MERGE");
  DWORD dwSize = 0;
  BYTE* pFile = LoadWholeFileWithSize(szName, &dwSize);
  if (!pFile) ExitGameReport(__FILE__, __LINE__, "JPEG_BLOCK_MERGE", FILE_ERROR_OPEN);
  MapPictureView v{};
  // A table that does not fit the file cannot be read either.
  if (ParseMapPicture(pFile, dwSize, nBlocks, &v) != MapPictureFault::kNone) {
    FreeMemory(pFile);
    ExitGameReport(__FILE__, __LINE__, "JPEG_BLOCK_MERGE", FILE_ERROR_FORMAT);
  }
  // Table and data are copied out before the file is freed, because blocks may be decoded much
  // later, when the view first reaches them.
  std::memcpy(m_pBlockTable, v.pTable, 12 * nBlocks);
  m_pBlockData = AllocMapBuffer(v.nDataSize, "JPEG_BLOCK_MERGE");
  if (v.nDataSize) std::memcpy(m_pBlockData, v.pData, v.nDataSize);
  FreeMemory(pFile);
  // A tint needs the whole picture at once, since the night image is a tinted copy of it, and a
  // single block leaves nothing to put off. Otherwise decoding is left to DecodeVisibleBlocks. The
  // order is fixed: the night copy must come after the decoding.
  if (FindMapTint() || nBlocks == 1) {
    DecodeAllBlocks();
    BuildNightImage();
  }
}

// Unpacks block k, counted row by row from the top left, into its place in m_pImage. The scratch
// buffer must hold one full block of 16-bit pixels. Callers first check m_pBlockDecoded[k];
// decoding a block twice would lower the pending count twice.
void MapBaseClass::DecodeBlock(int k, WORD* pScratch) {
  const MapPictureBlock b = GetMapPictureBlock(m_pBlockTable, static_cast<std::size_t>(k));
  int w = 0, h = 0;
  // A block of another size than the map's blocks would be copied out of its place; a larger
  // one is refused before the decoder allocates for it.
  BYTE* pBgr = DecodeJpegFromMemory(m_pBlockData + b.dwOffset, b.dwSize, &w, &h, m_iBlockWidth, m_iBlockHeight);
  if (!pBgr || w != m_iBlockWidth || h != m_iBlockHeight) {
    FreeMemory(pBgr);
    ExitGameReport(__FILE__, __LINE__, kMapBlockError, FILE_ERROR_TEXT);
  }
  // In 32-bit mode nothing is written to the picture, yet the block is still marked as decoded
  // below.
  if (m_pImage && !IsMap32BitMode()) {
    const int is565 = IsMap565();
    const std::size_t nCount = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < nCount; ++i)
      pScratch[i] = PackRGB16(pBgr[3 * i + 2], pBgr[3 * i + 1], pBgr[3 * i], is565);
    // With 10 blocks across, each 256 by 256, block 23 is column 3, row 2, so it starts at (768,
    // 512). If the map is 1000 wide, cw is then 1000 - 768 = 232.
    const int x0 = (k % m_iBlocksAcross) * m_iBlockWidth, y0 = (k / m_iBlocksAcross) * m_iBlockHeight;
    // Blocks at the right and bottom edges may reach past the picture.
    const int cw = std::min(w, m_iWidth - x0), ch = std::min(h, m_iHeight - y0);
    auto* pPicture = reinterpret_cast<WORD*>(m_pImage);
    // Scratch rows are w pixels apart and picture rows m_iWidth, so the copy goes line by line.
    // The cw > 0 test keeps a negative width from turning into a huge unsigned byte count.
    for (int y = 0; cw > 0 && y < ch; ++y)
      std::memcpy(pPicture + static_cast<std::size_t>(y0 + y) * m_iWidth + x0, pScratch + static_cast<std::size_t>(y) * w,
                  static_cast<std::size_t>(cw) * 2);
  }
  FreeMemory(pBgr);
  // The mark and the count change together: the mark stops a second decode of this block, and a
  // count of zero lets both decode loops return at once.
  m_pBlockDecoded[k] = 1;
  --m_iBlocksPending;
}

namespace {
// The buffer comes from AllocateMemory, so it has to go back through FreeMemory and not through
// delete.
struct BlockScratchFree {
  void operator()(WORD* p) const { FreeMemory(p); }
};
// One scratch buffer for the blocks of one call (freed also when a block ends the program in
// a test that catches the report).
using BlockScratch = std::unique_ptr<WORD, BlockScratchFree>;
// The memory is not cleared, because DecodeBlock fills the whole block before it copies from it.
BlockScratch AllocBlockScratch(int w, int h) {
  auto* p = static_cast<WORD*>(AllocateMemory(static_cast<std::size_t>(std::max(w, 1)) * std::max(h, 1), 2, __FILE__, __LINE__));
  if (!p) ExitGameReport(__FILE__, __LINE__, kMapBlockScratchError, FILE_ERROR_TEXT);
  return BlockScratch(p);
}
}  // namespace

// Decodes the blocks under the view plus one block on each side where the map has one. Blocks
// decoded earlier are skipped, so calling it again for the same view costs little.
void MapBaseClass::DecodeVisibleBlocks() {
  if (m_iBlocksPending <= 0 || !m_pBlockDecoded || !m_pBlockTable || m_iBlockWidth < 1 || m_iBlockHeight < 1) return;
  const int nLastCol = m_iBlocksAcross - 1, nLastRow = m_iBlocksDown - 1;
  // With 256-pixel blocks, a view at x = 600 and 4 blocks to a screen, c0 is 2 and c1 is 5. The
  // widening below makes that columns 1 to 6. Column 6 is needed: 4 blocks of view starting at 600
  // end at 1624, past the end of column 5 at 1536.
  int c0 = std::max(0, m_iViewX / m_iBlockWidth), r0 = std::max(0, m_iViewY / m_iBlockHeight);
  int c1 = c0 + std::max(m_iScreenBlocksX, 1) - 1, r1 = r0 + std::max(m_iScreenBlocksY, 1) - 1;
  if (c0 > 0) --c0;
  if (r0 > 0) --r0;
  if (c1 < nLastCol) ++c1;
  if (r1 < nLastRow) ++r1;
  // On a map with fewer blocks than the screen holds, the count above runs past the last column or
  // row; this brings it back into the table.
  c1 = std::min(c1, nLastCol), r1 = std::min(r1, nLastRow);
  const BlockScratch pScratch = AllocBlockScratch(m_iBlockWidth, m_iBlockHeight);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const int k = r * m_iBlocksAcross + c;
      if (!m_pBlockDecoded[k]) DecodeBlock(k, pScratch.get());
    }
}

void MapBaseClass::DecodeAllBlocks() {
  // A negative count means more blocks were counted off than were pending, so the bookkeeping can
  // no longer be trusted and the program ends.
  if (m_iBlocksPending < 0) ExitGameReport(__FILE__, __LINE__, kMapBlockCountError, FILE_ERROR_TEXT);
  if (m_iBlocksPending == 0 || !m_pBlockDecoded || !m_pBlockTable) return;
  const BlockScratch pScratch = AllocBlockScratch(m_iBlockWidth, m_iBlockHeight);
  const int nBlocks = m_iBlocksAcross * m_iBlocksDown;
  for (int k = 0; k < nBlocks; ++k)
    if (!m_pBlockDecoded[k]) DecodeBlock(k, pScratch.get());
}

// Makes the tinted copies of the picture and the bottom layer and notes the tint's bit. It starts
// from the plain pixels each time, so going from level 40 to level 80 does not pile one tint on
// the other. The picture must be fully decoded first.
void MapClass::BuildNightImage() {
  const MapTintCase* pTint = FindMapTint();
  m_iTintBit = pTint ? pTint->nBit : 0;
  // Without a tint the night buffers keep their old contents; drawing then takes the plain images.
  if (!pTint) return;
  if (m_pImage && NightMapBuffer && !IsMap32BitMode()) {
    std::memcpy(NightMapBuffer, m_pImage, static_cast<std::size_t>(m_iWidth) * m_iHeight * 2);
    TintMapPixels(reinterpret_cast<WORD*>(NightMapBuffer), m_iWidth, m_iHeight, *pTint);
  }
  if (BLayerBuffer && NightBLayerBuffer && m_iBottomWidth > 0) {
    std::memcpy(NightBLayerBuffer, BLayerBuffer, static_cast<std::size_t>(m_iBottomWidth) * m_iBottomHeight * 2);
    TintMapPixels(reinterpret_cast<WORD*>(NightBLayerBuffer), m_iBottomWidth, m_iBottomHeight, *pTint);
  }
}

void MapClass::ApplyMapTint() {
  // Decoding comes first because DecodeBlock writes to m_pImage alone: a block decoded after the
  // copy would stay black in the night image.
  DecodeAllBlocks();
  BuildNightImage();
}

// The tint is looked up on each call, so a change of the field word switches images at once, but
// the night pixels themselves change only through BuildNightImage. The WORD view of the buffer
// makes sense only outside 32-bit mode, which callers check.
const WORD* MapBaseClass::GetDrawPicture() const {
  return reinterpret_cast<const WORD*>(FindMapTint() && NightMapBuffer ? NightMapBuffer : m_pImage);
}

void MapClass::LoadBottomLayer() {
  // The old layer is dropped before the new one is looked at, so a map without a layer, or a
  // failed load, ends with null buffers and a size of 0. The draw code reads that as no layer.
  FreeMapBuffer(BLayerBuffer);
  FreeMapBuffer(NightBLayerBuffer);
  m_iBottomWidth = m_iBottomHeight = 0;
  const int b = m_pMapRecord ? m_pMapRecord->nBottomLayer : 0;
  if (b < 1 || GetScreenBitDepth() != 16) return;
  int w = 0, h = 0;
  BYTE* pPixels = LoadMergedMapImage(kBottomLayerImageFile, m_BottomImageHeader, b, &w, &h);
  if (!pPixels) {
    WriteErrorLog("[Error] Loading BottomLayer %d", b);
    return;
  }
  const std::size_t nCount = static_cast<std::size_t>(w) * h;
  BLayerBuffer = AllocMapBuffer(nCount * 2, "BLayerBuffer");
  // Allocated even when no tint is in force, so that a later ApplyMapTint has somewhere to put its
  // copy.
  NightBLayerBuffer = AllocMapBuffer(nCount * 2, "BLayerBuffer:NightBLayerBuffer");
  const int is565 = IsMap565();
  // Packed top row first, straight from the bottom-up rows.
  auto* pOut = reinterpret_cast<WORD*>(BLayerBuffer);
  for (int y = 0; y < h; ++y, pOut += w) {
    const BYTE* pRow = MergedImageRow(pPixels, w, h, y);
    // The source bytes run blue, green, red, alpha, so red is taken from offset 2. The alpha is
    // dropped here; see-through parts of the map come from m_pSecondGrid instead.
    for (int x = 0; x < w; ++x) pOut[x] = PackRGB16(pRow[4 * x + 2], pRow[4 * x + 1], pRow[4 * x], is565);
  }
  FreeMemory(pPixels);
  m_iBottomWidth = w, m_iBottomHeight = h;
  // The layer tints itself here, so it does not matter whether BuildNightImage ran before the
  // layer was loaded.
  if (const MapTintCase* pTint = FindMapTint()) {
    std::memcpy(NightBLayerBuffer, BLayerBuffer, nCount * 2);
    TintMapPixels(reinterpret_cast<WORD*>(NightBLayerBuffer), w, h, *pTint);
  }
}

// Loads the layer in one of two forms. With blending on, TLayerBuffer holds 4-byte pixels for the
// people manager and TLayerAlpha stays null. With it off, TLayerBuffer holds 16-bit pixels and
// TLayerAlpha one byte a pixel. The blend setting is read again when drawing.
void MapClass::LoadTopLayer() {
  FreeMapBuffer(TLayerBuffer);
  FreeMapBuffer(TLayerAlpha);
  m_iTopWidth = m_iTopHeight = 0;
  const int t = m_pMapRecord ? m_pMapRecord->nTopLayer : 0;
  if (g_Game3DConfig.ShowTopLayer != 1 || !g_GameState.EffectsShown || t <= 0) return;
  int w = 0, h = 0;
  BYTE* pPixels = LoadMergedMapImage(kBottomLayerImageFile, m_BottomImageHeader, t, &w, &h);
  if (!pPixels) {
    WriteErrorLog("[Error] LoadingTopLayer %d", t);
    return;
  }
  const std::size_t nCount = static_cast<std::size_t>(w) * h;
  if (g_Game3DConfig.BlendTopLayer) {
    TLayerBuffer = AllocMapBuffer(nCount * 4, "TLayerBuffer");
    // The rows stay bottom-up in this form, unlike the 16-bit one below. Layer number 2 is the one
    // DrawTopLayer moves and renders.
    std::memcpy(TLayerBuffer, pPixels, nCount * 4);
    if (g_pKsPeopleManager) g_pKsPeopleManager->SetLayerImage(2, TLayerBuffer, 0, w, h, w, h, 21, 1, 0, 0, 0, 0, 2);
  } else {
    TLayerBuffer = AllocMapBuffer(nCount * 2, "TLayerBuffer");
    TLayerAlpha = AllocMapBuffer(nCount, "TLayerAlpha");
    const int is565 = IsMap565();
    // Packed top row first, straight from the bottom-up rows.
    auto* pOut = reinterpret_cast<WORD*>(TLayerBuffer);
    BYTE* pAlpha = TLayerAlpha;
    for (int y = 0; y < h; ++y, pOut += w, pAlpha += w) {
      const BYTE* pRow = MergedImageRow(pPixels, w, h, y);
      for (int x = 0; x < w; ++x) {
        pOut[x] = PackRGB16(pRow[4 * x + 2], pRow[4 * x + 1], pRow[4 * x], is565);
        // A 16-bit pixel has no room for 8 bits of alpha, so it goes to a buffer of its own with
        // the same indexing.
        pAlpha[x] = pRow[4 * x + 3];
      }
    }
  }
  FreeMemory(pPixels);
  m_iTopWidth = w, m_iTopHeight = h;
}

void MapClass::LoadPreviewImage(int nMapId) {
  // On return either bNoPreview is 1 with a size of 0 by 0, or it is 0 and the size is that of the
  // copied part.
  m_Preview.bNoPreview = 0;
  m_Preview.nWidth = m_Preview.nHeight = 0;
  // The preview index of the expansion file is never filled: every map reads PreviewMap.Img.
  if (nMapId < 1 || nMapId > m_PreviewImageHeader.nCount) {
    m_Preview.bNoPreview = 1;
    return;
  }
  int w = 0, h = 0;
  BYTE* pPixels = LoadMergedMapImage(kPreviewMapImageFile, m_PreviewImageHeader, nMapId, &w, &h);
  if (!pPixels) {
    m_Preview.bNoPreview = 1;
    return;
  }
  // The preview is kept to the map texture's size.
  const int cw = std::min(w, kMapTextureWidth), ch = std::min(h, kMapTextureHeight);
  CWQGraphics* pGraphics = GetWQGraphics();
  // Without a target surface the pixels are not copied, but the size is still reported below.
  if (pGraphics && pGraphics->GetMapBufferSurface()) {
    BYTE* pBgr = AllocMapBuffer(static_cast<std::size_t>(cw) * ch * 3, "PreviewMap");
    for (int y = 0; y < ch; ++y) {
      // Source rows are w wide and target rows cw. A 500 by 300 preview gives cw = 408 and ch =
      // 300: the first target row takes the first 408 pixels of stored row 299, and the right 92
      // columns are lost.
      const BYTE* pSrc = pPixels + static_cast<std::size_t>(h - 1 - y) * w * 4;
      BYTE* pDst = pBgr + static_cast<std::size_t>(y) * cw * 3;
      for (int x = 0; x < cw; ++x) pDst[3 * x] = pSrc[4 * x], pDst[3 * x + 1] = pSrc[4 * x + 1], pDst[3 * x + 2] = pSrc[4 * x + 2];
    }
    pGraphics->CopyTrueColorImageToSurface(cw, ch, pBgr, pGraphics->GetMapBufferSurface());
    FreeMemory(pBgr);
  }
  m_Preview.nWidth = cw, m_Preview.nHeight = ch;
  FreeMemory(pPixels);
}

// ---- Layer origins and drawing ----

void MapBaseClass::UpdateLayerOrigins() {
  // Finds where in each layer the screen's top left corner lies, so that a layer scrolls at its
  // own pace beside the map. The draw methods use the stored origins, so this has to run after the
  // view moves and before they do.
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  auto origin = [](int nView, int nMap, int nLayer, int nScreen) {
    // For a map 4000 wide, a screen of 800 and a layer of 1600, nSpan is 3200 / 8 = 400 and nRatio
    // 800 / 400 = 2. A view at 1600 gives 200 * 2 = 400, halfway along both. A layer of 1100 gives
    // 300 / 400 = 0 and stands still.
    const int nSpan = (nMap - nScreen) / kMapLayerStep;
    // nSpan is 0 when the map is less than 8 pixels larger than the screen, and must not be
    // divided by. Rounding down keeps the origin within the layer as long as the view is inside a
    // map larger than the screen.
    const int nRatio = nSpan ? (nLayer - nScreen) / nSpan : 0;
    return std::max(0, (nView / kMapLayerStep) * nRatio);
  };
  m_iBottomX = origin(m_iViewX, m_iWidth, m_iBottomWidth, sw);
  m_iBottomY = origin(m_iViewY, m_iHeight, m_iBottomHeight, sh);
  m_iTopX = origin(m_iViewX, m_iWidth, m_iTopWidth, sw);
  m_iTopY = origin(m_iViewY, m_iHeight, m_iTopHeight, sh);
}

CQKSurface* MapBaseClass::GetDrawSurface() const { return GetWorkSurface(); }

CQKSurface* MapClass::GetDrawSurface() const { return m_iDrawSurfaceMode == 1 ? GetBackSurface() : GetWorkSurface(); }

int MapBaseClass::IsViewInsideMap() const {
  // For a map smaller than the screen the limit is 0, so a view at 0 still counts as inside.
  return m_iViewX >= 0 && m_iViewY >= 0 && m_iViewX <= std::max(0, m_iWidth - GetScreenWidth()) &&
         m_iViewY <= std::max(0, m_iHeight - GetScreenHeight());
}

// Gives the screen rectangle that the map picture covers, starting from the view position. The
// picture draw loops take their bounds from it, so its size must not reach past the picture's
// right or bottom edge.
MapBaseClass::MapWindow MapBaseClass::GetMapWindow() const {
  const int sw = GetScreenWidth(), sh = GetScreenHeight();
  MapWindow w{0, 0, 0, 0};
  // A map smaller than the screen stands at the centring offsets, inside its own picture.
  if (g_iMapCentreMode == 1 || g_iMapCentreMode == 3) w.nScreenX = std::max(0, g_iMapOffsetX);
  if (g_iMapCentreMode == 1 || g_iMapCentreMode == 2) w.nScreenY = std::max(0, g_iMapOffsetY);
  // A negative view returns an empty window; otherwise the pixel index would start before the
  // buffer.
  if (m_iViewX < 0 || m_iViewY < 0) return w;
  // A map 600 wide on an 800 screen with offset 100 and view 0 gives min(700, 600) = 600, so it
  // covers columns 100 to 699.
  w.nWidth = std::max(0, std::min(sw - w.nScreenX, m_iWidth - m_iViewX));
  w.nHeight = std::max(0, std::min(sh - w.nScreenY, m_iHeight - m_iViewY));
  return w;
}

void MapBaseClass::DrawMapBase(int, int) {
  const MapRecordStruct* pRecord = m_pMapRecord;
  const bool bBottom = pRecord && !pRecord->bBinkBackground && pRecord->nBottomLayer > 0;
  // A map with a bottom layer is skipped entirely while the view is outside it. Other maps go on
  // and draw the part GetMapWindow allows.
  if (bBottom && (!IsViewInsideMap() || GetScreenBitDepth() != 16)) return;
  const WORD* pPicture = GetDrawPicture();
  if (pPicture && !IsMap32BitMode() && GetScreenBitDepth() == 16) {
    // The lock lasts to the end of this block, so the surface is free again before RunFullScreenFx
    // draws.
    MapSurfaceRows rows(GetDrawSurface());
    if (rows.IsReady()) {
      const int sw = std::min(GetScreenWidth(), rows.Width()), sh = std::min(GetScreenHeight(), rows.Height());
      const MapWindow win = GetMapWindow();
      const bool bSmall = win.nWidth < sw || win.nHeight < sh;
      // The layer goes down first and the picture over it. Without m_pSecondGrid there are no
      // see-through pixels to show it, so the copy is left out.
      if (bBottom && m_iBottomWidth > 0 && m_pSecondGrid) {
        const auto* pLayer = reinterpret_cast<const WORD*>(FindMapTint() && NightBLayerBuffer ? NightBLayerBuffer : BLayerBuffer);
        const int w = std::min(sw, m_iBottomWidth - m_iBottomX), h = std::min(sh, m_iBottomHeight - m_iBottomY);
        for (int y = 0; w > 0 && y < h; ++y)
          std::memcpy(rows.Row(y), pLayer + static_cast<std::size_t>(m_iBottomY + y) * m_iBottomWidth + m_iBottomX,
                      static_cast<std::size_t>(w) * 2);
      } else if (bSmall) {
        // Around a map smaller than the screen stays black.
        for (int y = 0; y < sh; ++y) std::memset(rows.Row(y), 0, static_cast<std::size_t>(sw) * 2);
      }
      // The window is measured against the screen; this limits it again to the surface that was
      // actually locked, which may be smaller.
      const int w = std::min(win.nWidth, sw - win.nScreenX);
      for (int y = 0; w > 0 && y < win.nHeight && win.nScreenY + y < sh; ++y) {
        const std::size_t nAt = static_cast<std::size_t>(m_iViewY + y) * m_iWidth + m_iViewX;
        WORD* pOut = rows.Row(win.nScreenY + y) + win.nScreenX;
        // The grid has one entry for each map pixel and shares the picture's index. Without a
        // grid, whole rows can be copied.
        if (m_pSecondGrid) {
          // The see-through pixels keep the bottom layer.
          for (int x = 0; x < w; ++x)
            if (!(m_pSecondGrid[nAt + x] & kLayerSeeThrough)) pOut[x] = pPicture[nAt + x];
        } else {
          std::memcpy(pOut, pPicture + nAt, static_cast<std::size_t>(w) * 2);
        }
      }
    }
  }
  RunFullScreenFx();
}

void MapClass::RunFullScreenFx() {
  const MapRecordStruct* pRecord = m_pMapRecord;
  if (!m_pFullScreenFx || !g_GameState.EffectsShown || !pRecord || pRecord->bBinkBackground || pRecord->nBottomLayer)
    return;
  // One animation step is taken for each call, so the effect's speed follows the number of map
  // draws.
  m_pFullScreenFx->StepAnimation();
  m_pFullScreenFx->Draw2D();
}

// Copies the picture pixels marked kMapCover once more, over whatever was drawn there since
// DrawMapBase. Things standing behind them are hidden that way, so it has to run after those
// things are drawn.
void MapBaseClass::DrawCoverPixels(int, int) {
  if (!IsViewInsideMap() || GetScreenBitDepth() != 16 || IsMap32BitMode() || !m_pAttrGrid) return;
  const WORD* pPicture = GetDrawPicture();
  MapSurfaceRows rows(GetDrawSurface());
  if (!pPicture || !rows.IsReady()) return;
  const MapWindow win = GetMapWindow();
  const int sh = std::min(GetScreenHeight(), rows.Height()), sw = std::min(GetScreenWidth(), rows.Width());
  for (int y = 0; y < win.nHeight && win.nScreenY + y < sh; ++y) {
    const std::size_t nAt = static_cast<std::size_t>(m_iViewY + y) * m_iWidth + m_iViewX;
    WORD* pOut = rows.Row(win.nScreenY + y) + win.nScreenX;
    // Pixels without the mark keep what the surface already shows.
    for (int x = 0; x < win.nWidth && win.nScreenX + x < sw; ++x)
      if (m_pAttrGrid[nAt + x] & kMapCover) pOut[x] = pPicture[nAt + x];
  }
}

void MapClass::DrawTopLayer() {
  if (g_Game3DConfig.ShowTopLayer != 1 || !g_GameState.EffectsShown) return;
  if (!m_pMapRecord || m_pMapRecord->nTopLayer < 1 || m_iTopWidth <= 0 || !TLayerBuffer) return;
  if (g_Game3DConfig.BlendTopLayer) {
    // The blended form is drawn by the people manager from the image handed over in LoadTopLayer;
    // here it just gets the current origin.
    if (g_pKsPeopleManager) {
      g_pKsPeopleManager->SetLayerPosition(2, m_iTopX, m_iTopY);
      g_pKsPeopleManager->RenderLayer(2);
    }
    return;
  }
  // A null TLayerAlpha also marks a buffer loaded in the 4-byte form, which must not be read as
  // 16-bit pixels if blending has been switched off since.
  if (GetScreenBitDepth() != 16 || !TLayerAlpha) return;
  MapSurfaceRows rows(GetDrawSurface());
  if (!rows.IsReady()) return;
  // The origin is taken off the layer's size, so a layer that ends before the screen's edge stops
  // there and its next row is not drawn in its place.
  const int w = std::min({GetScreenWidth(), rows.Width(), m_iTopWidth - m_iTopX});
  const int h = std::min({GetScreenHeight(), rows.Height(), m_iTopHeight - m_iTopY});
  const auto* pLayer = reinterpret_cast<const WORD*>(TLayerBuffer);
  for (int y = 0; w > 0 && y < h; ++y) {
    const std::size_t nAt = static_cast<std::size_t>(m_iTopY + y) * m_iTopWidth + m_iTopX;
    WORD* pOut = rows.Row(y);
    // An alpha of 199 leaves the surface pixel alone, while 200 replaces it completely.
    for (int x = 0; x < w; ++x)
      if (TLayerAlpha[nAt + x] >= kMapTopAlphaCut) pOut[x] = pLayer[nAt + x];
  }
}

// Draws the picture onto a surface the caller chooses, without the bottom layer, the black border
// or the effect of DrawMapBase. Pixels it leaves out keep the surface's earlier contents.
void MapBaseClass::DrawBaseImage(CQKSurface* pSurface, int, int) {
  if (!IsViewInsideMap() || GetScreenBitDepth() != 16 || IsMap32BitMode()) return;
  const WORD* pPicture = GetDrawPicture();
  MapSurfaceRows rows(pSurface);
  if (!pPicture || !rows.IsReady()) return;
  const MapWindow win = GetMapWindow();
  const int sh = std::min(GetScreenHeight(), rows.Height()), sw = std::min(GetScreenWidth(), rows.Width());
  for (int y = 0; y < win.nHeight && win.nScreenY + y < sh; ++y) {
    const std::size_t nAt = static_cast<std::size_t>(m_iViewY + y) * m_iWidth + m_iViewX;
    WORD* pOut = rows.Row(win.nScreenY + y) + win.nScreenX;
    const int w = std::min(win.nWidth, sw - win.nScreenX);
    if (!m_pSecondGrid) {
      // Here w can be negative when the offset lies beyond the surface; the floor of 0 makes that
      // an empty copy and not a huge one.
      std::memcpy(pOut, pPicture + nAt, static_cast<std::size_t>(std::max(w, 0)) * 2);
      continue;
    }
    // Skips the pixels marked 0x02 as well as the see-through ones, so it leaves out more than
    // DrawMapBase does.
    for (int x = 0; x < w; ++x)
      if (!(m_pSecondGrid[nAt + x] & (kLayerSeeThrough | 0x02))) pOut[x] = pPicture[nAt + x];
  }
}
