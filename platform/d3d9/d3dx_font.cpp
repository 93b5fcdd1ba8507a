// ID3DXFont: Big5 text (code page 950 through the Win32 stand-in) laid out with FreeType from a
// font that fontconfig finds for the face name, a CJK font filling in glyphs the face lacks.
// Glyphs are kept as coverage and placed on 512x512 A8R8G8B8 glyph pages (white, coverage in
// alpha), whose textures of the device are made when a glyph is first drawn from them, and drawn
// with a sprite: the caller's or the font's own. Each text's layout is kept by its bytes,
// rectangle and format flags, and the glyph runs of its lines are composed into line images, so
// an unchanged text is one quad a line with no decoding or layout (d3dx_font_cache.h). Drawn as
// line images, a text needs no glyph page texture at all.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/d3dx_font_cache.h"
#include "platform/d3d9/gl_objects.h"
#include "platform/win32/fontconfig_start.h"
#include "platform/win32/win_text.h"

namespace {

constexpr UINT kAtlasSize = 512;

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

// A font file for a family name (UTF-8), or for a language when the name is empty.
bool FindFontFile(const std::string& family, const char* lang, std::string& file, int& index) {
  if (!StartFontconfig()) return false;
  FcPattern* pat = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (lang) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return false;
  FcChar8* path = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  FcPatternDestroy(match);
  return ok;
}

std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t cp = n == 1 ? c : c & (0x7f >> n);
    if (i + n > s.size()) break;
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Line images: a page holds a few shelves of lines of the game's widest fonts; pages are made one
// at a time as the lines need them.
constexpr UINT kLinePageWidth = 1024, kLinePageHeight = 128;
constexpr size_t kMaxLinePages = 16;

bool g_bLineImages = true;

struct Glyph {
  int nAtlas = -1;  // -1: nothing to draw (space)
  RECT rcAtlas{};
  int nLeft = 0, nTop = 0;  // bitmap offset from the pen position on the baseline
  int nAdvance = 0;
  std::vector<BYTE> alpha;  // the coverage of rcAtlas row by row: the page's texels and line images
};

// A glyph page: its glyphs are placed as they are rasterised, its texture is made when a glyph is
// first drawn from it and gets the glyphs placed later before any of them is drawn.
struct Atlas {
  IDirect3DTexture9* pTexture = nullptr;
  std::vector<const Glyph*> glyphs;  // in the order they were placed
  size_t nWritten = 0;               // the first glyphs, written to pTexture
};

// A glyph of a line with its bitmap's place on the target.
struct PlacedGlyph {
  const Glyph* pGlyph;
  char32_t c;
  int nPen;  // pen position on the baseline
  int x, y, w, h;
};

// One quad of a laid-out text, a glyph from a glyph page or a run of glyphs from a line page,
// already clipped to the text's rectangle.
struct TextPiece {
  IDirect3DTexture9* pPage;
  int nLinePage;         // -1 for a glyph page, else the line page's slot
  uint32_t nPageSerial;  // the line page's serial when the piece was made
  RECT rcSource;
  int x, y;
};

enum PieceMode { kNoPieces, kGlyphPieces, kLinePieces };

// A text drawn before, under its key (bytes, rectangle, format flags).
struct CachedText {
  std::string sText;
  RECT rcKey{};
  DWORD dwFormat = 0;
  uint64_t nHash = 0;
  uint64_t nLastUse = 0;
  int nWidth = 0, nHeight = 0;
  PieceMode ePieces = kNoPieces;
  std::vector<TextPiece> pieces;
};

// A page of line images, packed in shelves and never written twice: a page that is full and the
// oldest is given up whole (sprites still holding quads of it keep their reference), so a quad
// queued in an open sprite batch always finds the texels it was made for.
struct LinePage {
  IDirect3DTexture9* pTexture = nullptr;
  uint32_t nSerial = 0;
  UINT nShelfX = 0, nShelfY = 0, nShelfHeight = 0;
};

// A composed run of glyphs: where it lies on its page, and its top-left from the run's first pen
// position on the baseline.
struct LineImage {
  size_t nPage;
  uint32_t nSerial;
  RECT rcSource;
  int dx, dy;
};

uint64_t HashText(std::string_view text, const RECT& rc, DWORD format) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const BYTE*>(p)[i]) * 1099511628211ull;
  };
  mix(text.data(), text.size());
  const LONG r[4] = {rc.left, rc.top, rc.right, rc.bottom};
  mix(r, sizeof r);
  mix(&format, sizeof format);
  return h;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The live fonts (as their interface), so that a device context is only measured while its
// font exists.
std::unordered_set<const void*>& LiveFonts() {
  static std::unordered_set<const void*> fonts;
  return fonts;
}

class Font final : public GlRefCounted<ID3DXFont> {
 public:
  Font(IDirect3DDevice9* pDevice, const D3DXFONT_DESCA& desc) : m_pDevice(pDevice), m_Desc(desc) {
    m_pDevice->AddRef();
    LiveFonts().insert(static_cast<ID3DXFont*>(this));
  }
  ~Font() override {
    LiveFonts().erase(static_cast<ID3DXFont*>(this));
    DropTextCache();
    for (Atlas& atlas : m_Atlases)
      if (atlas.pTexture) atlas.pTexture->Release();
    if (m_pSprite) m_pSprite->Release();
    if (m_pFace) FT_Done_Face(m_pFace);
    if (m_pFallback) FT_Done_Face(m_pFallback);
    m_pDevice->Release();
  }

  bool Init() {
    std::string face = m_Desc.FaceName;
    // Face names in Big5 (Chinese font names) become UTF-8 for fontconfig.
    std::string family = Win32Big5ToUtf8(face);
    std::string file;
    int index = 0;
    if (!FindFontFile(family, nullptr, file, index) || FT_New_Face(Library(), file.c_str(), index, &m_pFace) != 0)
      return false;
    std::string cjk;
    int cjkIndex = 0;
    if (FindFontFile("", "zh-tw", cjk, cjkIndex) && cjk != file)
      FT_New_Face(Library(), cjk.c_str(), cjkIndex, &m_pFallback);
    for (FT_Face f : {m_pFace, m_pFallback}) {
      if (!f) continue;
      // A positive height is the cell height (ascent plus descent), a negative one the em size.
      FT_Size_RequestRec req{};
      req.type = m_Desc.Height > 0 ? FT_SIZE_REQUEST_TYPE_CELL : FT_SIZE_REQUEST_TYPE_NOMINAL;
      LONG h = m_Desc.Height == 0 ? 16 : std::abs(m_Desc.Height);
      req.height = h * 64;
      req.width = m_Desc.Width ? static_cast<FT_Long>(m_Desc.Width) * 2 * 64 : 0;
      if (FT_Request_Size(f, &req) != 0) FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(h));
    }
    FT_Size_Metrics& m = m_pFace->size->metrics;
    m_nAscent = static_cast<int>((m.ascender + 63) >> 6);
    m_nLineHeight = m_Desc.Height > 0 ? m_Desc.Height : static_cast<int>((m.ascender - m.descender + 63) >> 6);
    return true;
  }

  HRESULT GetDevice(IDirect3DDevice9** ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_pDevice;
    m_pDevice->AddRef();
    return D3D_OK;
  }
  HRESULT GetDescA(D3DXFONT_DESCA* pDesc) override {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = m_Desc;
    return D3D_OK;
  }
  HRESULT PreloadTextA(LPCSTR pString, INT Count) override {
    if (!pString) return D3DERR_INVALIDCALL;
    for (char32_t c : Decode(TextBytes(pString, Count))) GetGlyph(c);
    return D3D_OK;
  }

  INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format, D3DCOLOR Color) override {
    if (!pString || !pRect) return 0;
    std::vector<std::vector<char32_t>> lines;
    bool bLaidOut = false;
    CachedText& text = FindText(TextBytes(pString, Count), *pRect, Format, &lines, &bLaidOut);
    if (Format & DT_CALCRECT) {
      if (Format & DT_CENTER) {
        LONG mid = (pRect->left + pRect->right) / 2;
        pRect->left = mid - text.nWidth / 2;
        pRect->right = pRect->left + text.nWidth;
      } else if (Format & DT_RIGHT) {
        pRect->left = pRect->right - text.nWidth;
      } else {
        pRect->right = pRect->left + text.nWidth;
      }
      pRect->bottom = pRect->top + text.nHeight;
      return text.nHeight;
    }
    ID3DXSprite* sprite = pSprite;
    if (!sprite) {
      if (!m_pSprite && FAILED(D3DXCreateSprite(m_pDevice, &m_pSprite))) return 0;
      sprite = m_pSprite;
      if (FAILED(sprite->Begin(D3DXSPRITE_ALPHABLEND))) return 0;
    }
    // The pieces follow the sprite's states at this call: line images only where they draw what
    // the glyphs would.
    PieceMode mode = g_bLineImages && LineImagesDrawAsGlyphs(sprite) ? kLinePieces : kGlyphPieces;
    if (text.ePieces != mode || !PiecesValid(text)) {
      if (!bLaidOut) lines = Layout(Decode(text.sText), text.rcKey, text.dwFormat);
      MakePieces(text, lines, mode);
    }
    for (const TextPiece& p : text.pieces) {
      D3DXVECTOR3 pos(static_cast<float>(p.x), static_cast<float>(p.y), 0.f);
      sprite->Draw(p.pPage, &p.rcSource, nullptr, &pos, Color);
    }
    if (!pSprite) sprite->End();
    return text.nHeight;
  }

  // Managed pages outlive a reset, but the texts start afresh after one, so nothing drawn later
  // depends on what was composed before it.
  HRESULT OnLostDevice() override {
    DropTextCache();
    return m_pSprite ? m_pSprite->OnLostDevice() : D3D_OK;
  }
  HRESULT OnResetDevice() override { return m_pSprite ? m_pSprite->OnResetDevice() : D3D_OK; }

  // The font itself stands for its device context.
  HDC GetDC() override { return reinterpret_cast<HDC>(static_cast<ID3DXFont*>(this)); }
  static Font* FromDC(HDC hdc) {
    if (!hdc || !LiveFonts().count(hdc)) return nullptr;
    return static_cast<Font*>(reinterpret_cast<ID3DXFont*>(hdc));
  }
  // The advance width of the bytes on one line, as DrawTextA lays them out.
  SIZE MeasureText(std::string_view bytes) {
    SIZE size{0, m_nLineHeight};
    for (char32_t ch : Decode(bytes)) size.cx += GetGlyph(ch).nAdvance;
    return size;
  }

  void GetCacheCounts(D3DXFontCacheCounts* pCounts) const {
    pCounts->nCachedTexts = static_cast<UINT>(m_Texts.size());
    pCounts->nLayouts = m_nLayouts;
    pCounts->nLinePages = 0;
    for (const LinePage& page : m_LinePages) pCounts->nLinePages += page.pTexture != nullptr;
    pCounts->nLineImages = m_nLineImagesMade;
    pCounts->nGlyphPages = 0;
    for (const Atlas& atlas : m_Atlases) pCounts->nGlyphPages += atlas.pTexture != nullptr;
  }

 private:
  // The bytes of a text: Count of them, or up to the terminator when that comes first or Count
  // is negative (a count past the caller's terminator reads no further than it).
  static std::string_view TextBytes(LPCSTR s, INT count) {
    size_t n = count < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(count));
    return std::string_view(s, n);
  }
  static std::vector<char32_t> Decode(std::string_view bytes) { return DecodeUtf8(Win32Big5ToUtf8(bytes)); }

  // The cache entry of a text, laid out anew (lines out, *pbLaidOut set) when the key is not
  // held; the least recently drawn entry makes room when the cache is full.
  CachedText& FindText(std::string_view bytes, const RECT& rc, DWORD format,
                       std::vector<std::vector<char32_t>>* pLines, bool* pbLaidOut) {
    const uint64_t hash = HashText(bytes, rc, format);
    size_t slot;
    auto it = m_TextIndex.find(hash);
    if (it != m_TextIndex.end()) {
      CachedText& t = m_Texts[it->second];
      if (t.sText == bytes && SameRect(t.rcKey, rc) && t.dwFormat == format) {
        t.nLastUse = ++m_nUseClock;
        return t;
      }
      slot = it->second;  // another text of the same hash gives way
    } else if (m_Texts.size() < kD3DXFontTextCacheSize) {
      slot = m_Texts.size();
      m_Texts.emplace_back();
    } else {
      slot = 0;
      for (size_t i = 1; i < m_Texts.size(); ++i)
        if (m_Texts[i].nLastUse < m_Texts[slot].nLastUse) slot = i;
      m_TextIndex.erase(m_Texts[slot].nHash);
    }
    CachedText& t = m_Texts[slot];
    t.sText.assign(bytes);
    t.rcKey = rc;
    t.dwFormat = format;
    t.nHash = hash;
    t.nLastUse = ++m_nUseClock;
    t.ePieces = kNoPieces;
    t.pieces.clear();
    m_TextIndex[hash] = slot;
    *pLines = Layout(Decode(bytes), rc, format);
    *pbLaidOut = true;
    ++m_nLayouts;
    t.nHeight = static_cast<int>(pLines->size()) * m_nLineHeight;
    t.nWidth = 0;
    for (const auto& line : *pLines) t.nWidth = std::max(t.nWidth, LineWidth(line));
    return t;
  }

  void DropTextCache() {
    m_Texts.clear();
    m_TextIndex.clear();
    m_LineImages.clear();
    for (LinePage& page : m_LinePages)
      if (page.pTexture) page.pTexture->Release();
    m_LinePages.clear();
    m_nLinePage = 0;
  }

  // A line image draws exactly what its glyphs would one by one when its texels land one to one
  // on pixels under point sampling and a texel of alpha 0 (the gaps between the glyphs of an
  // image) leaves the target as it is: discarded by the alpha test or blended away.
  bool LineImagesDrawAsGlyphs(ID3DXSprite* sprite) {
    D3DXMATRIX m;
    if (FAILED(sprite->GetTransform(&m))) return false;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (m.m[r][c] != (r == c ? 1.f : 0.f)) return false;
    IDirect3DDevice9* d = m_pDevice;
    auto render = [d](D3DRENDERSTATETYPE s) {
      DWORD v = 0;
      d->GetRenderState(s, &v);
      return v;
    };
    auto stage = [d](D3DTEXTURESTAGESTATETYPE s) {
      DWORD v = 0;
      d->GetTextureStageState(0, s, &v);
      return v;
    };
    DWORD minFilter = 0, magFilter = 0;
    d->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
    d->GetSamplerState(0, D3DSAMP_MAGFILTER, &magFilter);
    if (minFilter != D3DTEXF_POINT || magFilter != D3DTEXF_POINT) return false;
    IDirect3DPixelShader9* shader = nullptr;
    d->GetPixelShader(&shader);
    if (shader) {
      shader->Release();
      return false;
    }
    const DWORD op = stage(D3DTSS_ALPHAOP), arg1 = stage(D3DTSS_ALPHAARG1), arg2 = stage(D3DTSS_ALPHAARG2);
    const bool bTextureAlpha = (op == D3DTOP_MODULATE && (arg1 == D3DTA_TEXTURE || arg2 == D3DTA_TEXTURE)) ||
                               (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) ||
                               (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_TEXTURE);
    if (!bTextureAlpha) return false;
    const DWORD func = render(D3DRS_ALPHAFUNC), ref = render(D3DRS_ALPHAREF);
    const bool bTested = render(D3DRS_ALPHATESTENABLE) &&
                         (func == D3DCMP_GREATER || func == D3DCMP_NEVER || (func == D3DCMP_NOTEQUAL && ref == 0));
    const bool bBlended = render(D3DRS_ALPHABLENDENABLE) && render(D3DRS_SRCBLEND) == D3DBLEND_SRCALPHA &&
                          render(D3DRS_DESTBLEND) == D3DBLEND_INVSRCALPHA && render(D3DRS_BLENDOP) == D3DBLENDOP_ADD &&
                          !render(D3DRS_SEPARATEALPHABLENDENABLE);
    return bTested || bBlended;
  }

  bool PiecesValid(const CachedText& t) const {
    for (const TextPiece& p : t.pieces)
      if (p.nLinePage >= 0 && (static_cast<size_t>(p.nLinePage) >= m_LinePages.size() ||
                               m_LinePages[p.nLinePage].nSerial != p.nPageSerial))
        return false;
    return true;
  }

  int LineWidth(const std::vector<char32_t>& line) {
    int w = 0;
    for (char32_t c : line) w += GetGlyph(c).nAdvance;
    return w;
  }

  // Splits text into lines at line feeds (unless single-line) and, with DT_WORDBREAK, where a
  // line would pass the rectangle's width: after a space, or between wide (CJK) characters.
  std::vector<std::vector<char32_t>> Layout(const std::vector<char32_t>& text, const RECT& rc, DWORD format) {
    std::vector<std::vector<char32_t>> lines(1);
    int maxWidth = rc.right - rc.left;
    int lineWidth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c == '\r') continue;
      if (c == '\n') {
        if (format & DT_SINGLELINE) continue;
        lines.emplace_back();
        lineWidth = 0;
        continue;
      }
      if (c == '\t') {
        c = ' ';
        if (format & DT_EXPANDTABS)
          for (int k = 0; k < 7; ++k) lines.back().push_back(' ');
      }
      int advance = GetGlyph(c).nAdvance;
      if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && lineWidth + advance > maxWidth &&
          !lines.back().empty() && c != ' ') {
        std::vector<char32_t>& cur = lines.back();
        size_t breakAt = cur.size();
        bool wide = c >= 0x2e80;  // CJK text may break between any two characters
        if (!wide && cur.back() != ' ' && cur.back() < 0x2e80) {
          // A Latin word moves whole to the next line; a word longer than the line stays.
          size_t sp = cur.size();
          while (sp > 0 && cur[sp - 1] != ' ' && cur[sp - 1] < 0x2e80) --sp;
          if (sp == 0) {
            lines.back().push_back(c);
            lineWidth += advance;
            continue;
          }
          breakAt = sp;
        }
        std::vector<char32_t> rest(cur.begin() + static_cast<ptrdiff_t>(breakAt), cur.end());
        cur.resize(breakAt);
        while (!cur.empty() && cur.back() == ' ') cur.pop_back();
        lines.push_back(rest);
        lineWidth = LineWidth(rest);
      }
      lines.back().push_back(c);
      lineWidth += advance;
    }
    return lines;
  }

  // The quads of a laid-out text: with line images, each run of glyphs whose inked pixels do not
  // meet becomes one quad (a glyph that would ink over the run starts the next one, so the
  // blending order stays that of the glyphs); else one quad a glyph.
  void MakePieces(CachedText& t, const std::vector<std::vector<char32_t>>& lines, PieceMode mode) {
    t.pieces.clear();
    t.ePieces = mode;
    const RECT& rc = t.rcKey;
    int y = rc.top;
    if (t.dwFormat & DT_VCENTER)
      y = (rc.top + rc.bottom - t.nHeight) / 2;
    else if (t.dwFormat & DT_BOTTOM)
      y = rc.bottom - t.nHeight;
    std::vector<PlacedGlyph> run;
    for (const auto& line : lines) {
      int x = rc.left;
      int w = LineWidth(line);
      if (t.dwFormat & DT_CENTER)
        x = (rc.left + rc.right - w) / 2;
      else if (t.dwFormat & DT_RIGHT)
        x = rc.right - w;
      const int baseline = y + m_nAscent;
      for (char32_t c : line) {
        const Glyph& g = GetGlyph(c);
        if (g.nAtlas >= 0) {
          PlacedGlyph p{&g, c, x, x + g.nLeft, baseline - g.nTop, g.rcAtlas.right - g.rcAtlas.left,
                        g.rcAtlas.bottom - g.rcAtlas.top};
          if (mode == kLinePieces) {
            if (!run.empty() && !JoinsRun(run, p)) AddRun(t, run, baseline);
            run.push_back(p);
          } else {
            AddPiece(t, AtlasTexture(g.nAtlas), -1, 0, g.rcAtlas, p.x, p.y);
          }
        }
        x += g.nAdvance;
      }
      if (!run.empty()) AddRun(t, run, baseline);
      y += m_nLineHeight;
    }
  }

  // Whether a glyph may join a run: the run stays within a line page, and no pixel is inked by
  // the glyph and a glyph of the run both.
  static bool JoinsRun(const std::vector<PlacedGlyph>& run, const PlacedGlyph& p) {
    int x0 = p.x, y0 = p.y, x1 = p.x + p.w, y1 = p.y + p.h;
    for (const PlacedGlyph& q : run) {
      x0 = std::min(x0, q.x);
      y0 = std::min(y0, q.y);
      x1 = std::max(x1, q.x + q.w);
      y1 = std::max(y1, q.y + q.h);
    }
    if (static_cast<UINT>(x1 - x0) + 1 > kLinePageWidth || static_cast<UINT>(y1 - y0) + 1 > kLinePageHeight)
      return false;
    for (const PlacedGlyph& q : run) {
      const int ix0 = std::max(p.x, q.x), iy0 = std::max(p.y, q.y);
      const int ix1 = std::min(p.x + p.w, q.x + q.w), iy1 = std::min(p.y + p.h, q.y + q.h);
      for (int yy = iy0; yy < iy1; ++yy)
        for (int xx = ix0; xx < ix1; ++xx)
          if (p.pGlyph->alpha[static_cast<size_t>(yy - p.y) * p.w + (xx - p.x)] &&
              q.pGlyph->alpha[static_cast<size_t>(yy - q.y) * q.w + (xx - q.x)])
            return false;
    }
    return true;
  }

  // The pieces of a run (emptied): one line image (a single glyph too, so that text drawn as line
  // images needs no glyph page), or its glyphs one by one when no image could be made.
  void AddRun(CachedText& t, std::vector<PlacedGlyph>& run, int baseline) {
    const LineImage* image = FindLineImage(run, baseline);
    if (image) {
      const int x = run.front().nPen + image->dx, y = baseline + image->dy;
      AddPiece(t, m_LinePages[image->nPage].pTexture, static_cast<int>(image->nPage), image->nSerial, image->rcSource,
               x, y);
    } else {
      for (const PlacedGlyph& p : run) AddPiece(t, AtlasTexture(p.pGlyph->nAtlas), -1, 0, p.pGlyph->rcAtlas, p.x, p.y);
    }
    run.clear();
  }

  // A piece at (x, y), clipped to the text's rectangle unless DT_NOCLIP; nothing when clipped away
  // or its page has no texture.
  static void AddPiece(CachedText& t, IDirect3DTexture9* page, int nLinePage, uint32_t nSerial, RECT src, int x,
                       int y) {
    if (!page) return;
    if (!(t.dwFormat & DT_NOCLIP)) {
      const RECT& clip = t.rcKey;
      int w = src.right - src.left, h = src.bottom - src.top;
      int cx0 = std::max<int>(x, clip.left), cy0 = std::max<int>(y, clip.top);
      int cx1 = std::min<int>(x + w, clip.right), cy1 = std::min<int>(y + h, clip.bottom);
      if (cx0 >= cx1 || cy0 >= cy1) return;
      src.left += cx0 - x;
      src.top += cy0 - y;
      src.right -= (x + w) - cx1;
      src.bottom -= (y + h) - cy1;
      x = cx0;
      y = cy0;
    }
    t.pieces.push_back({page, nLinePage, nSerial, src, x, y});
  }

  // The line image of a run, shared by every text that has the same glyphs at the same spacing
  // (a shadow and its text, a line drawn at another place); composed when none is held.
  const LineImage* FindLineImage(const std::vector<PlacedGlyph>& run, int baseline) {
    std::string key;
    key.reserve(run.size() * 8);
    for (const PlacedGlyph& p : run) {
      const int32_t entry[2] = {static_cast<int32_t>(p.c), p.nPen - run.front().nPen};
      key.append(reinterpret_cast<const char*>(entry), sizeof entry);
    }
    auto it = m_LineImages.find(key);
    if (it != m_LineImages.end()) {
      const LineImage& held = it->second;
      if (held.nPage < m_LinePages.size() && m_LinePages[held.nPage].nSerial == held.nSerial) return &held;
      m_LineImages.erase(it);
    }
    int x0 = run.front().x, y0 = run.front().y, x1 = x0, y1 = y0;
    for (const PlacedGlyph& p : run) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x + p.w);
      y1 = std::max(y1, p.y + p.h);
    }
    const UINT w = static_cast<UINT>(x1 - x0), h = static_cast<UINT>(y1 - y0);
    size_t page = 0;
    RECT rc{};
    if (!PlaceLineImage(w, h, &page, &rc)) return nullptr;
    // Texels between the glyphs are those between the glyphs of a glyph page: white, alpha 0.
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h, 0x00ffffff);
    for (const PlacedGlyph& p : run)
      for (int yy = 0; yy < p.h; ++yy)
        for (int xx = 0; xx < p.w; ++xx)
          if (const DWORD a = p.pGlyph->alpha[static_cast<size_t>(yy) * p.w + xx])
            pixels[static_cast<size_t>(p.y - y0 + yy) * w + (p.x - x0 + xx)] = (a << 24) | 0x00ffffff;
    IDirect3DTexture9* tex = m_LinePages[page].pTexture;
    D3DLOCKED_RECT lr;
    if (FAILED(tex->LockRect(0, &lr, &rc, 0))) return nullptr;
    for (UINT yy = 0; yy < h; ++yy)
      std::memcpy(static_cast<BYTE*>(lr.pBits) + static_cast<ptrdiff_t>(yy) * lr.Pitch, &pixels[yy * w],
                  static_cast<size_t>(w) * 4);
    tex->UnlockRect(0);
    ++m_nLineImagesMade;
    LineImage image{page, m_LinePages[page].nSerial, rc, x0 - run.front().nPen, y0 - baseline};
    return &m_LineImages.insert_or_assign(std::move(key), image).first->second;
  }

  // Room for a w x h image on the present line page; the next page when it is full: a new one
  // while there are fewer than kMaxLinePages, else the oldest one given up and made anew.
  bool PlaceLineImage(UINT w, UINT h, size_t* pPage, RECT* pRect) {
    if (w + 1 > kLinePageWidth || h + 1 > kLinePageHeight) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (m_nLinePage < m_LinePages.size() && m_LinePages[m_nLinePage].pTexture) {
        LinePage& page = m_LinePages[m_nLinePage];
        UINT x = page.nShelfX, y = page.nShelfY, shelf = page.nShelfHeight;
        if (x + w + 1 > kLinePageWidth) {
          x = 0;
          y += shelf;
          shelf = 0;
        }
        if (y + h + 1 <= kLinePageHeight) {
          page.nShelfX = x + w + 1;
          page.nShelfY = y;
          page.nShelfHeight = std::max(shelf, h + 1);
          *pPage = m_nLinePage;
          *pRect = {static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
          return true;
        }
        m_nLinePage = m_LinePages.size() < kMaxLinePages ? m_LinePages.size() : (m_nLinePage + 1) % kMaxLinePages;
      }
      if (!NewLinePage(m_nLinePage)) return false;
    }
    return false;
  }

  bool NewLinePage(size_t slot) {
    if (slot >= m_LinePages.size()) m_LinePages.resize(slot + 1);
    LinePage& page = m_LinePages[slot];
    if (page.pTexture) {
      page.pTexture->Release();
      for (auto it = m_LineImages.begin(); it != m_LineImages.end();)
        it = it->second.nPage == slot ? m_LineImages.erase(it) : std::next(it);
    }
    page = LinePage{};
    page.nSerial = ++m_nLinePageSerial;
    return SUCCEEDED(m_pDevice->CreateTexture(kLinePageWidth, kLinePageHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                              &page.pTexture, nullptr));
  }

  const Glyph& GetGlyph(char32_t c) {
    auto it = m_Glyphs.find(c);
    if (it != m_Glyphs.end()) return it->second;
    // In the map before it is stored, so that its page can keep its address.
    Glyph& g = m_Glyphs.emplace(c, Glyph{}).first->second;
    FT_Face face = m_pFace;
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0 && m_pFallback) {
      FT_UInt fb = FT_Get_Char_Index(m_pFallback, c);
      if (fb) {
        face = m_pFallback;
        index = fb;
      }
    }
    bool mono = m_Desc.Quality == NONANTIALIASED_QUALITY;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : 0)) == 0) {
      if (m_Desc.Weight >= FW_BOLD - 100) FT_GlyphSlot_Embolden(face->glyph);
      if (m_Desc.Italic) FT_GlyphSlot_Oblique(face->glyph);
      if (FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
        FT_GlyphSlot slot = face->glyph;
        g.nAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.nLeft = slot->bitmap_left;
        g.nTop = slot->bitmap_top;
        if (slot->bitmap.width > 0 && slot->bitmap.rows > 0) Store(slot->bitmap, g);
      }
    }
    return g;
  }

  // Keeps a glyph's coverage and places it on a glyph page (shelf packing), opening a new page
  // when full; no texture is made or written here (AtlasTexture).
  void Store(const FT_Bitmap& bm, Glyph& g) {
    UINT w = bm.width, h = bm.rows;
    if (w + 1 > kAtlasSize || h + 1 > kAtlasSize) return;
    if (m_Atlases.empty() || m_nShelfX + w + 1 > kAtlasSize) {
      m_nShelfX = 0;
      m_nShelfY += m_nShelfHeight;
      m_nShelfHeight = 0;
    }
    if (m_Atlases.empty() || m_nShelfY + h + 1 > kAtlasSize) {
      m_Atlases.emplace_back();
      m_nShelfX = m_nShelfY = m_nShelfHeight = 0;
    }
    g.alpha.resize(static_cast<size_t>(w) * h);
    for (UINT y = 0; y < h; ++y) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (UINT x = 0; x < w; ++x) {
        const unsigned a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[x >> 3] >> (7 - (x & 7))) & 1) * 255 : src[x];
        g.alpha[static_cast<size_t>(y) * w + x] = static_cast<BYTE>(a);
      }
    }
    g.nAtlas = static_cast<int>(m_Atlases.size()) - 1;
    g.rcAtlas = {static_cast<LONG>(m_nShelfX), static_cast<LONG>(m_nShelfY), static_cast<LONG>(m_nShelfX + w),
                 static_cast<LONG>(m_nShelfY + h)};
    m_Atlases.back().glyphs.push_back(&g);
    m_nShelfX += w + 1;
    m_nShelfHeight = std::max(m_nShelfHeight, h + 1);
  }

  // The texture of glyph page n holding every glyph placed on it so far: made on first need, and
  // given the glyphs placed since it was last asked for. Null when it could not be made.
  IDirect3DTexture9* AtlasTexture(int n) {
    Atlas& atlas = m_Atlases[static_cast<size_t>(n)];
    if (!atlas.pTexture && FAILED(m_pDevice->CreateTexture(kAtlasSize, kAtlasSize, 1, 0, D3DFMT_A8R8G8B8,
                                                           D3DPOOL_MANAGED, &atlas.pTexture, nullptr))) {
      atlas.pTexture = nullptr;
      return nullptr;
    }
    for (; atlas.nWritten < atlas.glyphs.size(); ++atlas.nWritten)
      if (!WriteGlyph(atlas.pTexture, *atlas.glyphs[atlas.nWritten])) break;
    return atlas.pTexture;
  }

  // A glyph's coverage into its rectangle of a page texture: white, coverage in alpha.
  static bool WriteGlyph(IDirect3DTexture9* tex, const Glyph& g) {
    const RECT& rc = g.rcAtlas;
    const size_t w = static_cast<size_t>(rc.right - rc.left), h = static_cast<size_t>(rc.bottom - rc.top);
    D3DLOCKED_RECT lr;
    if (FAILED(tex->LockRect(0, &lr, &rc, 0))) return false;
    for (size_t y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + static_cast<ptrdiff_t>(y) * lr.Pitch);
      for (size_t x = 0; x < w; ++x) row[x] = (DWORD{g.alpha[y * w + x]} << 24) | 0x00ffffff;
    }
    tex->UnlockRect(0);
    return true;
  }

  IDirect3DDevice9* m_pDevice;
  D3DXFONT_DESCA m_Desc;
  FT_Face m_pFace = nullptr;
  FT_Face m_pFallback = nullptr;
  int m_nAscent = 0;
  int m_nLineHeight = 0;
  std::unordered_map<char32_t, Glyph> m_Glyphs;  // elements stay in place as it grows
  std::vector<Atlas> m_Atlases;                  // glyph pages; glyphs go on the last one
  UINT m_nShelfX = 0, m_nShelfY = 0, m_nShelfHeight = 0;
  ID3DXSprite* m_pSprite = nullptr;
  // Texts drawn before (at most kD3DXFontTextCacheSize), found by the hash of their key.
  std::vector<CachedText> m_Texts;
  std::unordered_map<uint64_t, size_t> m_TextIndex;
  uint64_t m_nUseClock = 0;
  UINT m_nLayouts = 0;
  // Line images by their glyphs and spacing, on the line pages.
  std::unordered_map<std::string, LineImage> m_LineImages;
  std::vector<LinePage> m_LinePages;
  size_t m_nLinePage = 0;  // the page new images go on
  uint32_t m_nLinePageSerial = 0;
  UINT m_nLineImagesMade = 0;
};

}  // namespace

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
  Font* font = Font::FromDC(hdc);
  if (!font || !lpString || !psizl || c < 0) return FALSE;
  *psizl = font->MeasureText(std::string_view(lpString, static_cast<size_t>(c)));
  return TRUE;
}

HRESULT D3DXCreateFontA(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic,
                        DWORD CharSet, DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCSTR pFaceName,
                        ID3DXFont** ppFont) {
  if (!pDevice || !ppFont) return D3DERR_INVALIDCALL;
  *ppFont = nullptr;
  D3DXFONT_DESCA desc{};
  desc.Height = Height;
  desc.Width = Width;
  desc.Weight = Weight;
  desc.MipLevels = MipLevels;
  desc.Italic = Italic;
  desc.CharSet = static_cast<BYTE>(CharSet);
  desc.OutputPrecision = static_cast<BYTE>(OutputPrecision);
  desc.Quality = static_cast<BYTE>(Quality);
  desc.PitchAndFamily = static_cast<BYTE>(PitchAndFamily);
  if (pFaceName) {
    std::strncpy(desc.FaceName, pFaceName, LF_FACESIZE - 1);
    desc.FaceName[LF_FACESIZE - 1] = '\0';
  }
  auto* font = new Font(pDevice, desc);
  if (!font->Init()) {
    font->Release();
    return D3DERR_NOTAVAILABLE;
  }
  *ppFont = font;
  return D3D_OK;
}

bool D3DXFontGetCacheCounts(ID3DXFont* pFont, D3DXFontCacheCounts* pCounts) {
  auto* font = dynamic_cast<Font*>(pFont);
  if (!font || !pCounts) return false;
  font->GetCacheCounts(pCounts);
  return true;
}

void D3DXFontSetLineImages(bool bOn) { g_bLineImages = bOn; }
