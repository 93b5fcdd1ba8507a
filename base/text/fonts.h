// FontsClass: the text engine of the base library. It reads the font type table
// ("Font\CH\FontType.bin": faces, slots, styles), registers private font files for the process,
// makes one D3DX font per slot, queues the texts written during a frame and draws the queue
// once a frame (the engine calls DrawQueuedText), parses "@@" style codes, lays out sentences,
// and in bitmap mode draws Big5 glyphs from glyph files (glyph_fonts.cpp). The game keeps one
// object in g_pFonts. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_types.h"

class CQKSurface;
class CMenuClass;
class FileMergeClass;

#pragma pack(push, 1)
struct FontFileSource {
  char szFileName[260];
  int32_t nMergedFile;
  int32_t nMergedEntry;
};
static_assert(sizeof(FontFileSource) == 268);

struct FontSlot {
  int32_t nFace;  // 1-based
  int32_t nWidth;
  int32_t nHeight;
  int32_t nWeight;
};
static_assert(sizeof(FontSlot) == 16);

struct TextStyleRecord {
  int32_t nFont = 1;
  int32_t nSpacing = 0;
  int32_t nRed = 0, nGreen = 0, nBlue = 0;
  int32_t nRed2 = 0, nGreen2 = 0, nBlue2 = 0;
  uint32_t dwFlags = 0;
};
static_assert(sizeof(TextStyleRecord) == 36);
#pragma pack(pop)

// The settings the shell hands to the constructor (copied whole).
struct FontSettings {
  DWORD dwLanguage;   // 0 Big5, 1 GB, 2 Korean, 3 Japanese, 4 none
  DWORD dwD3DFontMode;
  DWORD dwUnused1;
  FontFileSource FontTypeFile;
  DWORD dwFromArchive;
  FontFileSource Ascii15;
  FontFileSource Ascii24;
  FontFileSource CodeIndex;
  FontFileSource Glyphs16Cht;
  FontFileSource Glyphs24Cht;
  FontFileSource Glyphs16Chs;
  FontFileSource Glyphs24Chs;
  int nUserFonts;
  const FontFileSource* pUserFonts;  // five per font: index, ASCII cht, glyphs cht, ASCII chs, glyphs chs
  int nSmoothFonts;
  const FontFileSource* pSmoothFonts;
  DWORD dwNumberImageWanted;
  int nNumberSets;
  int nItemsPerSet;
  int nDigitItem;
  int nSlashItem;
  int nPlusItem;
  int nEqualItem;
  int nStarItem;
  DWORD dwUnused2;
  FontFileSource NumberImage;
  char szNumberImageId[256];
};

// Result of a style code, kept by the caller across calls.
struct StyleCodeResult {
  DWORD dwFlags;  // bit 0 W pending, bit 1 restore pending, bit 2 D active, bit 4 S pending
  int nD;
  int nMode;
  DWORD dwColor;
  DWORD dwColor2;
  int nSpacing;
  int nS;
  int nDC;
  int nSC;
  int nDH;
  int nSH;
  int nFont;
};

constexpr int TEXT_QUEUE_SIZE = 1024;

struct TextQueueEntry {
  char szText[260];
  RECT rcRect;
  DWORD dwFormat;
  int nMode;
  DWORD dwColor;
  DWORD dwColor2;
  int nSpacing;
  int nFont;
  BYTE bUsed;
  int nGroup;
};

// The drawing state a queued text carries.
struct TextDrawState {
  int nMode;
  DWORD dwColor;
  DWORD dwColor2;
  int nSpacing;
  int nFont;
};

// A loaded bitmap glyph font (user or smooth): files and the header of its index.
struct GlyphFontData {
  BYTE* pIndex = nullptr;
  DWORD dwIndexSize = 0;
  BYTE* pGlyphs = nullptr;
  DWORD dwGlyphSize = 0;
  BYTE* pAscii = nullptr;
  DWORD dwAsciiSize = 0;
  int nGlyphSize = 0;   // G
  int nRowBytes = 0;    // B
  int nGlyphCount = 0;  // N
  int nBits = 1;        // P (smooth fonts)
  const BYTE* pLevels = nullptr;  // smooth fonts: alpha of levels 1 .. 2^P - 2
};

// Big5 (or Korean/Japanese) double-byte character to font code; 0 when not mapped.
int Big5ToFontCode(BYTE lead, BYTE trail, int language);

class FontsClass {
 public:
  FontsClass(const FontSettings& settings, IDirect3DDevice9* device, int textEncoding, int fontEncoding);
  ~FontsClass();
  FontsClass(const FontsClass&) = delete;
  FontsClass& operator=(const FontsClass&) = delete;

  // ---- Set-up (font type table, private fonts, slot fonts) ----
  void InitFonts(IDirect3DDevice9* device);
  void LoadFontTypeFile();
  void InitDefaultFont(IDirect3DDevice9* device);
  void ChangeFontFace(IDirect3DDevice9* device, int slot, int face);
  void OnLostDevice();
  void OnResetDevice();
  int GetFontWidth(int slot) const;
  int GetFontHeight(int slot) const;
  void ReleaseFonts();
  int GetFaceCount() const { return m_nFaces; }
  int GetSlotCount() const { return m_nSlots; }
  int GetStyleCount() const { return m_nStyles; }
  const char* GetFaceName(int face) const;  // 1-based
  const char* GetFaceFile(int face) const;
  int IsFaceRegistered(int face) const;
  ID3DXFont* GetSlotFont(int slot) const;
  const TextStyleRecord* GetStyle(int n) const;  // 1-based

  // ---- Drawing state ----
  void SetSurface(CQKSurface* surface) { m_pSurface = surface; }
  CQKSurface* GetSurface() const { return m_pSurface; }
  void SetColors(DWORD colour, DWORD colour2) {
    m_dwColor = colour;
    m_dwColor2 = colour2;
  }
  void SetColorsRGB(const int* rgb, const int* rgb2);
  void SetShadowMode(int mode) { m_nMode = mode; }
  void SetFont(int number) { m_nFont = number; }
  void SetSpacing(int pixels) { m_nSpacing = pixels; }
  int GetSpacing() const { return m_nSpacing; }
  int GetMode() const { return m_nMode; }
  DWORD GetColor() const { return m_dwColor; }
  DWORD GetColor2() const { return m_dwColor2; }
  int GetCurFont() const { return m_nFont; }
  int SelectStyle(int n);
  int GetCurFontWidth() const;
  int GetCurFontHeight() const;

  // ---- Writing ----
  void WPuts(int x, int y, const char* text, int font);
  void WOnePuts(int* x, int* y, const char** text, int font);
  void WPutsSentence(int x, int y, const char* text, int columns, int lineGap, int font);
  void WPutsSentenceRuled(int x, int y, const char* text, int columns, int lineGap, int font);
  void WPutsStyle(int x, int y, int n, const char* text);
  void WOnePutsStyle(int* x, int* y, int n, const char** text, DWORD* colour, DWORD* colour2, int* mode);
  void WPutsSentenceStyle(int x, int y, int n, const char* text, int columns, int lineGap);
  void WPutsSentenceRuledStyle(int x, int y, int n, const char* text, int columns, int lineGap);
  int GetTextWidth(const char* text, int font);

  // ---- Queue ----
  void QueueText(int x, int y, const char* text, const TextDrawState& state, int group, int count);
  void DrawQueuedText();
  void SetTextGroup(int id);
  void ClearTextGroup(int id);
  int GetTextGroup() const { return m_nGroup; }
  const TextQueueEntry& GetQueueEntry(int i) const { return m_Queue[i]; }
  int GetQueueHighWater() const { return m_nQueueCount; }

  // ---- Style codes and sentences ----
  int ParseStyleCode(const char** text, StyleCodeResult* result);
  void ApplyStyleCode(StyleCodeResult* result);

  // ---- Numbers ----
  void ShowNumber(int x, int y, const char* digits, int set);
  int GetNumberWidth(const char* digits, int set);
  void InitNumberFont();
  void ReleaseNumberFont();

  // ---- Bitmap glyph fonts ----
  void LoadAsciiFonts();
  void LoadGlyphFonts();
  void ReleaseGlyphFonts();
  // Fill the glyph buffer (a blank glyph clears it); return the bytes of the glyph.
  int GetGlyph16(BYTE lead, BYTE trail);
  int GetGlyph24(BYTE lead, BYTE trail);
  int GetUserGlyph(BYTE lead, BYTE trail, int font);
  int GetSmoothGlyph(BYTE lead, BYTE trail, int font);
  const BYTE* GetGlyphBuffer() const { return m_GlyphBuffer; }
  // Rasterise a cell into the top-left corner of the glyph surface (glyph bits in the text
  // colour, the rest of the cell the colour key) and copy it colour-keyed onto the target with
  // its top-left corner at (x, y). The double-byte forms draw the glyph buffer, the ASCII forms
  // character code c of their ASCII file (out of the file: a blank cell). Mode 1 with a second
  // colour other than the key draws the cell in the second colour at (x + 1, y + 1) first;
  // mode 0 outlines the 24-pixel ASCII cell in the second colour.
  void DrawGlyph16(int x, int y);
  void DrawGlyph24(int x, int y);
  void DrawUserGlyph(int x, int y, int font);
  void DrawAscii15(int x, int y, BYTE c);
  void ShowAscii24(int x, int y, BYTE c);
  void DrawUserAscii(int x, int y, BYTE c, int font);
  // Draw the glyph buffer (smooth font) or ASCII character c straight onto the target, level
  // by level; mode 0 sends the smooth ASCII glyph through the glyph surface with an outline.
  void DrawSmoothGlyph(int x, int y, int font);
  void DrawSmoothAscii(int x, int y, BYTE c, int font);
  // Sets every key pixel of the width x height cell at the glyph surface's top-left corner
  // that touches a glyph pixel (neither key nor colour) to colour: left and right neighbours
  // in rows 1 .. height - 2, upper and lower ones in columns 1 .. width - 1.
  void OutlineGlyph(int width, int height, WORD colour);
  CQKSurface* GetGlyphSurface() const { return m_pGlyphSurface; }
  // Brings the glyph surface and the number image back after a lost device.
  void RestoreSurfaces();
  int GetUserFontCount() const { return m_nUserFontCount; }
  int GetSmoothFontCount() const { return m_nSmoothFontCount; }

  // Bitmap write members by font kind: a string up to its end or a line feed with style codes,
  // or one character moving the caller's pen and text pointer.
  void WPuts16(int x, int y, const char* text);
  void WPuts24(int x, int y, const char* text);
  void WPutsUserFont(int x, int y, const char* text, int font);
  void WPutsSmoothFont(int x, int y, const char* text, int font);
  void WOnePuts16(int* x, int* y, const char** text);
  void WOnePuts24(int* x, int* y, const char** text);
  void WOnePutsUserFont(int* x, int* y, const char** text, int font);
  void WOnePutsSmoothFont(int* x, int* y, const char** text, int font);

  // The merged-file archive that from-archive sources are read from (none by default).
  static void SetMergedFileArchive(FileMergeClass* archive);

 private:
  struct SavedState {
    int nMode;
    DWORD dwColor, dwColor2;
    int nSpacing;
    int nFont;
  };
  DWORD PackColor(int r, int g, int b) const;
  void LoadStyle(const TextStyleRecord& s, int* mode, DWORD* c1, DWORD* c2, int* spacing, int* font) const;
  void RegisterFaceFile(int face);
  HRESULT CreateSlotFont(IDirect3DDevice9* device, int height, int weight, const char* face, ID3DXFont** font);
  DWORD CharSet() const;
  TextDrawState CurrentState() const { return {m_nMode, m_dwColor, m_dwColor2, m_nSpacing, m_nFont}; }
  void WPutsD3D(int x, int y, const char* text);
  void WOnePutsD3D(int* x, int* y, const char** text);
  void WPutsSentenceD3D(int x, int y, const char* text, int columns, int lineGap, int ruled);
  // A bitmap font: its kind and its place in the user or smooth font list.
  enum class GlyphKind { k16, k24, kUser, kSmooth };
  struct BitmapFont {
    GlyphKind kind;
    int index;
  };
  struct CellLayout;
  bool ResolveBitmapFont(int font, BitmapFont* out) const;
  bool BitmapFontMetrics(int font, int* full, int* half) const;
  bool KindMetrics(const BitmapFont& f, int* full, int* half) const;
  void WPutsKind(int x, int y, const char* text, const BitmapFont& f);
  void WOnePutsKind(int* x, int* y, const char** text, const BitmapFont& f);
  void WPutsBitmap(int x, int y, const char* text, int font);
  void WOnePutsBitmap(int* x, int* y, const char** text, int font);
  void WPutsSentenceBitmap(int x, int y, const char* text, int columns, int lineGap, int ruled, int font);
  int DrawBitmapChar(int x, int y, const BYTE* c, int n, const BitmapFont& f);
  bool RasteriseCell(const CellLayout& cell, WORD colour);
  void ShowCell(int x, int y, const CellLayout& cell);
  void DrawLevels(int x, int y, const BYTE* bits, size_t bytes, int width, int rows, int depth,
                  const BYTE* alphas, WORD colour);
  BYTE* LoadSource(const FontFileSource& source, DWORD* size, bool fatal);

  FontSettings m_Settings;
  int m_nTextEncoding, m_nFontEncoding;
  // Font type table.
  BYTE* m_pTable = nullptr;
  DWORD m_dwTableSize = 0;
  int m_nFaces = 0, m_nSlots = 0, m_nStyles = 0;
  const char** m_pFaceNames = nullptr;
  struct FaceFile {
    char szFile[260];
    DWORD dwRegistered;
  }* m_pFaceFiles = nullptr;
  const FontSlot* m_pSlots = nullptr;
  const TextStyleRecord* m_pStyles = nullptr;
  HANDLE* m_pPrivateFonts = nullptr;
  ID3DXFont** m_pD3DFonts = nullptr;
  int m_nSavedSmoothing = 0;
  // Drawing state.
  CQKSurface* m_pSurface = nullptr;
  int m_nMode = 2;
  DWORD m_dwColor = 0xFFFFFFFF, m_dwColor2 = 0xFF000000;
  int m_nSpacing = 0;
  int m_nFont = 0;
  SavedState m_Saved{};
  int m_nGroup = 0;
  TextQueueEntry m_Queue[TEXT_QUEUE_SIZE];
  int m_nQueueCount = 0;
  CMenuClass* m_pNumberImage = nullptr;
  // Bitmap glyph fonts.
  BYTE* m_pCodeIndex = nullptr;
  DWORD m_dwCodeIndexSize = 0;
  BYTE* m_pGlyphs16 = nullptr;
  DWORD m_dwGlyphs16Size = 0;
  BYTE* m_pGlyphs24 = nullptr;
  DWORD m_dwGlyphs24Size = 0;
  BYTE* m_pAscii15 = nullptr;
  DWORD m_dwAscii15Size = 0;
  BYTE* m_pAscii24 = nullptr;
  DWORD m_dwAscii24Size = 0;
  GlyphFontData* m_pUserFonts = nullptr;
  int m_nUserFontCount = 0;
  GlyphFontData* m_pSmoothFonts = nullptr;
  int m_nSmoothFontCount = 0;
  BYTE m_GlyphBuffer[10240] = {};
  CQKSurface* m_pGlyphSurface = nullptr;  // 512 x 512, colour key set
};

extern FontsClass* g_pFonts;

// A watcher of the texts drawn on the screen, each whole as its caller hands it over (FontsClass's
// writers and the dialog toolkit's text; the game's run report names them, off by default).
// A text that is typed out one character at a time is not reported.
using DrawnTextWatcher = void (*)(const char* pszText, int nCount);
void SetDrawnTextWatcher(DrawnTextWatcher watcher);
// Hands a text about to be drawn to the watcher: nCount bytes, or up to its NUL when negative.
void ReportDrawnText(const char* pszText, int nCount = -1);

// The texts queued in its scope go to a text group (of g_pFonts, when there is one); the group
// that was current before is current again after. A talk's characters go to their group this
// way, so that the one-frame texts queued after them (the map's name) do not stay with them.
class ScopedTextGroup {
 public:
  explicit ScopedTextGroup(int nGroup) : m_nBefore(g_pFonts ? g_pFonts->GetTextGroup() : 0) {
    if (g_pFonts) g_pFonts->SetTextGroup(nGroup);
  }
  ~ScopedTextGroup() {
    if (g_pFonts) g_pFonts->SetTextGroup(m_nBefore);
  }
  ScopedTextGroup(const ScopedTextGroup&) = delete;
  ScopedTextGroup& operator=(const ScopedTextGroup&) = delete;

 private:
  int m_nBefore;
};
