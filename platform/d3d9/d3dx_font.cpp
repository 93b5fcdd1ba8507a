// ID3DXFont: Big5 text (code page 950 through the Win32 stand-in) laid out with FreeType from a
// font that fontconfig finds for the face name, a CJK font filling in glyphs the face lacks.
// Glyphs are cached in 512x512 A8R8G8B8 textures of the device (white, coverage in alpha) and
// drawn with a sprite: the caller's or the font's own.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/gl_objects.h"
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
  static bool init = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);  // frees fontconfig's caches (leak checkers count them otherwise)
    return true;
  }();
  if (!init) return false;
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

struct Glyph {
  int nAtlas = -1;  // -1: nothing to draw (space)
  RECT rcAtlas{};
  int nLeft = 0, nTop = 0;  // bitmap offset from the pen position on the baseline
  int nAdvance = 0;
};

class Font final : public GlRefCounted<ID3DXFont> {
 public:
  Font(IDirect3DDevice9* pDevice, const D3DXFONT_DESCA& desc) : m_pDevice(pDevice), m_Desc(desc) {
    m_pDevice->AddRef();
  }
  ~Font() override {
    for (IDirect3DTexture9* t : m_Atlases) t->Release();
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
    for (char32_t c : Decode(pString, Count)) GetGlyph(c);
    return D3D_OK;
  }

  INT DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format, D3DCOLOR Color) override {
    if (!pString || !pRect) return 0;
    std::vector<char32_t> text = Decode(pString, Count);
    std::vector<std::vector<char32_t>> lines = Layout(text, *pRect, Format);
    int height = static_cast<int>(lines.size()) * m_nLineHeight;
    int width = 0;
    for (const auto& line : lines) width = std::max(width, LineWidth(line));
    if (Format & DT_CALCRECT) {
      if (Format & DT_CENTER) {
        LONG mid = (pRect->left + pRect->right) / 2;
        pRect->left = mid - width / 2;
        pRect->right = pRect->left + width;
      } else if (Format & DT_RIGHT) {
        pRect->left = pRect->right - width;
      } else {
        pRect->right = pRect->left + width;
      }
      pRect->bottom = pRect->top + height;
      return height;
    }
    int y = pRect->top;
    if (Format & DT_VCENTER)
      y = (pRect->top + pRect->bottom - height) / 2;
    else if (Format & DT_BOTTOM)
      y = pRect->bottom - height;
    ID3DXSprite* sprite = pSprite;
    if (!sprite) {
      if (!m_pSprite && FAILED(D3DXCreateSprite(m_pDevice, &m_pSprite))) return 0;
      sprite = m_pSprite;
      if (FAILED(sprite->Begin(D3DXSPRITE_ALPHABLEND))) return 0;
    }
    for (const auto& line : lines) {
      int x = pRect->left;
      int w = LineWidth(line);
      if (Format & DT_CENTER)
        x = (pRect->left + pRect->right - w) / 2;
      else if (Format & DT_RIGHT)
        x = pRect->right - w;
      for (char32_t c : line) {
        const Glyph& g = GetGlyph(c);
        if (g.nAtlas >= 0) DrawGlyph(sprite, g, x, y + m_nAscent, *pRect, Format, Color);
        x += g.nAdvance;
      }
      y += m_nLineHeight;
    }
    if (!pSprite) sprite->End();
    return height;
  }

  HRESULT OnLostDevice() override { return m_pSprite ? m_pSprite->OnLostDevice() : D3D_OK; }
  HRESULT OnResetDevice() override { return m_pSprite ? m_pSprite->OnResetDevice() : D3D_OK; }

 private:
  std::vector<char32_t> Decode(LPCSTR s, INT count) {
    size_t n = count < 0 ? std::strlen(s) : static_cast<size_t>(count);
    n = std::min(n, std::strlen(s));  // stops at a terminator inside the count
    return DecodeUtf8(Win32Big5ToUtf8(std::string_view(s, n)));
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

  void DrawGlyph(ID3DXSprite* sprite, const Glyph& g, int penX, int baseline, const RECT& clip, DWORD format,
                 D3DCOLOR color) {
    RECT src = g.rcAtlas;
    int x = penX + g.nLeft, y = baseline - g.nTop;
    if (!(format & DT_NOCLIP)) {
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
    D3DXVECTOR3 pos(static_cast<float>(x), static_cast<float>(y), 0.f);
    sprite->Draw(m_Atlases[g.nAtlas], &src, nullptr, &pos, color);
  }

  const Glyph& GetGlyph(char32_t c) {
    auto it = m_Glyphs.find(c);
    if (it != m_Glyphs.end()) return it->second;
    Glyph g;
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
    return m_Glyphs.emplace(c, g).first->second;
  }

  // Places a glyph bitmap in an atlas (shelf packing), opening a new atlas when full.
  void Store(const FT_Bitmap& bm, Glyph& g) {
    UINT w = bm.width, h = bm.rows;
    if (w + 1 > kAtlasSize || h + 1 > kAtlasSize) return;
    if (m_Atlases.empty() || m_nShelfX + w + 1 > kAtlasSize) {
      m_nShelfX = 0;
      m_nShelfY += m_nShelfHeight;
      m_nShelfHeight = 0;
    }
    if (m_Atlases.empty() || m_nShelfY + h + 1 > kAtlasSize) {
      IDirect3DTexture9* tex = nullptr;
      if (FAILED(m_pDevice->CreateTexture(kAtlasSize, kAtlasSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr)))
        return;
      m_Atlases.push_back(tex);
      m_nShelfX = m_nShelfY = m_nShelfHeight = 0;
    }
    IDirect3DTexture9* tex = m_Atlases.back();
    RECT rc = {static_cast<LONG>(m_nShelfX), static_cast<LONG>(m_nShelfY), static_cast<LONG>(m_nShelfX + w),
               static_cast<LONG>(m_nShelfY + h)};
    D3DLOCKED_RECT lr;
    if (FAILED(tex->LockRect(0, &lr, &rc, 0))) return;
    for (UINT y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (UINT x = 0; x < w; ++x) {
        DWORD a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[x >> 3] >> (7 - (x & 7))) & 1) * 255 : src[x];
        row[x] = (a << 24) | 0x00ffffff;
      }
    }
    tex->UnlockRect(0);
    g.nAtlas = static_cast<int>(m_Atlases.size()) - 1;
    g.rcAtlas = rc;
    m_nShelfX += w + 1;
    m_nShelfHeight = std::max(m_nShelfHeight, h + 1);
  }

  IDirect3DDevice9* m_pDevice;
  D3DXFONT_DESCA m_Desc;
  FT_Face m_pFace = nullptr;
  FT_Face m_pFallback = nullptr;
  int m_nAscent = 0;
  int m_nLineHeight = 0;
  std::map<char32_t, Glyph> m_Glyphs;
  std::vector<IDirect3DTexture9*> m_Atlases;
  UINT m_nShelfX = 0, m_nShelfY = 0, m_nShelfHeight = 0;
  ID3DXSprite* m_pSprite = nullptr;
};

}  // namespace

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
