/*
 * Loads a font table of faces, size slots and text styles, and writes text with it in one of two
 * modes fixed by the settings: Direct3D fonts or bitmap glyphs. In Direct3D mode the write calls
 * draw nothing themselves: they cut the text into runs of one colour state and put these in a
 * queue, which DrawQueuedText draws once per frame. Colours, spacing, font and group are state of
 * the object, so a selected style also affects later writes. Slots and styles are read in place
 * from the loaded table, which therefore stays in memory until ReleaseFonts. Number strings take
 * another path and are shown at once from an image.
 */
#include "base/text/fonts.h"

#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/big5_gb_tables.h"
#include "base/file/pack_file.h"
#include "base/file/table_file.h"
#include "base/file/whole_file.h"
#include "base/gfx/image_convert.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/text_batch.h"
#include "base/text/menu_class.h"
#include "base/text/private_font.h"

FontsClass* g_pFonts = nullptr;

namespace {
// Shared by all font objects and not owned here. Until it is set, LoadSource finds nothing when
// the settings ask for the archive.
FileMergeClass* g_pMergedArchive = nullptr;
// The signature comes first, then the values at 40, 44, 48 and 52; the last one ends at byte 56,
// where the face names begin.
constexpr int kTableHeader = 56;
}  // namespace

void FontsClass::SetMergedFileArchive(FileMergeClass* archive) { g_pMergedArchive = archive; }

FontsClass::FontsClass(const FontSettings& settings, IDirect3DDevice9* device, int textEncoding, int fontEncoding)
    : m_Settings(settings), m_nTextEncoding(textEncoding), m_nFontEncoding(fontEncoding) {
  // The queue is emptied before the fonts load; on return the object is ready to write.
  std::memset(m_Queue, 0, sizeof(m_Queue));
  InitFonts(device);
}

FontsClass::~FontsClass() { ReleaseFonts(); }

// Reads from the merged archive or from a plain file, as the settings say. The size is 0 when
// nothing was loaded. With fatal set, all fonts are released before the error is reported;
// otherwise the caller must handle null.
BYTE* FontsClass::LoadSource(const FontFileSource& source, DWORD* size, bool fatal) {
  BYTE* data = nullptr;
  *size = 0;
  if (m_Settings.dwFromArchive) {
    if (g_pMergedArchive) data = g_pMergedArchive->ReadEntry(source.nMergedFile, source.nMergedEntry, size);
  } else {
    data = LoadWholeFileWithSize(source.szFileName, size);
  }
  if (!data && fatal) {
    ReleaseFonts();
    ExitGameReport(__FILE__, __LINE__, "", 0);
  }
  return data;
}

void FontsClass::InitFonts(IDirect3DDevice9* device) {
  // The table comes first because the Direct3D fonts are made from its slots and faces.
  LoadFontTypeFile();
  if (m_Settings.dwD3DFontMode) {
    InitDefaultFont(device);
  } else {
    LoadAsciiFonts();
    LoadGlyphFonts();
  }
}

// File layout: a 56-byte header, the NUL-terminated face names, 16 bytes per slot, 36 bytes per
// style. The whole layout is checked before the members are set, and the checked buffer is then
// used in place.
void FontsClass::LoadFontTypeFile() {
  DWORD size = 0;
  m_pTable = LoadPackFile(m_Settings.FontTypeFile.szFileName, 3, &size);
  if (!m_pTable) {
    WriteErrorLog("Can't get FontTypeFileHeader");
    ExitGameReport(__FILE__, __LINE__, "", 0);
  }
  m_dwTableSize = size;
  // Copies the bytes because a value can sit at any offset: the slots start wherever the names
  // happen to end.
  auto i32 = [&](size_t off) {
    int32_t v;
    std::memcpy(&v, m_pTable + off, 4);
    return v;
  };
  // The header, every face, slot and style must lie inside the file, and slot faces inside
  // the face list: anything else is a format error, not a read past the buffer.
  bool ok = size >= kTableHeader && std::memcmp(m_pTable, "FontTypeFile", 13) == 0 && i32(40) == 100;
  int faces = ok ? i32(44) : 0, slots = ok ? i32(48) : 0, styles = ok ? i32(52) : 0;
  // The caps also keep the size sum below from overflowing: at most 4095 * 16 + 65535 * 36 =
  // 2424780 bytes of slots and styles.
  ok = ok && faces >= 0 && slots >= 0 && styles >= 0 && faces < 4096 && slots < 4096 && styles < 65536;
  size_t pos = kTableHeader;
  if (ok) {
    for (int i = 0; i < faces && ok; ++i) {
      // The search is bounded by the bytes left. If a name ends on the file's last byte, pos
      // equals size and the next search covers no bytes and fails.
      const void* end = std::memchr(m_pTable + pos, 0, size - pos);
      if (!end) ok = false;
      else pos = static_cast<const BYTE*>(end) - m_pTable + 1;
    }
    // With names ending at byte 100, 2 slots and 3 styles, the file must hold at least 100 + 32 +
    // 108 = 240 bytes.
    ok = ok && pos + static_cast<size_t>(slots) * 16 + static_cast<size_t>(styles) * 36 <= size;
  }
  if (ok) {
    for (int s = 0; s < slots && ok; ++s) {
      // A slot's first value is its face, counted from 1. Checking it here lets later code index
      // the face arrays with nFace - 1 without a test.
      int face = i32(pos + s * 16);
      ok = face >= 1 && face <= faces;
    }
  }
  if (!ok) {
    ReleaseFonts();
    ExitGameReport(__FILE__, __LINE__, "FontType", FILE_ERROR_FORMAT);
  }
  m_nFaces = faces;
  m_nSlots = slots;
  m_nStyles = styles;
  // At least one element is allocated, so a table without faces does not ask for zero bytes.
  m_pFaceNames = static_cast<const char**>(AllocateMemory(faces ? faces : 1, sizeof(char*), __FILE__, __LINE__));
  if (!m_pFaceNames) ExitGameReport(__FILE__, __LINE__, "Font Name", FILE_ERROR_MEMORY);
  m_pFaceFiles = static_cast<FaceFile*>(AllocateMemory(faces ? faces : 1, sizeof(FaceFile), __FILE__, __LINE__));
  if (!m_pFaceFiles) ExitGameReport(__FILE__, __LINE__, "Font In Resource", FILE_ERROR_MEMORY);
  m_pPrivateFonts = static_cast<HANDLE*>(AllocateMemory(faces ? faces : 1, sizeof(HANDLE), __FILE__, __LINE__));
  if (!m_pPrivateFonts) ExitGameReport(__FILE__, __LINE__, "WindowFont Handle Allocate Failed!!", 0);
  // Null marks a face without a private font; ReleaseFonts removes only the others.
  std::memset(m_pPrivateFonts, 0, sizeof(HANDLE) * (faces ? faces : 1));
  pos = kTableHeader;
  for (int i = 0; i < faces; ++i) {
    char* face = reinterpret_cast<char*>(m_pTable + pos);
    size_t len = std::strlen(face);
    // Steps over the full entry before the name may be cut at '#' below; the length taken after
    // the cut would end too early.
    pos += len + 1;
    m_pFaceNames[i] = face;
    FaceFile& ff = m_pFaceFiles[i];
    std::memset(&ff, 0, sizeof(ff));
    // A '#' after the first character splits the entry into face name and font file, and the file
    // starts two characters on. "Song#1song.ttf" has '#' at 4, so the face is "Song" and the file
    // "song.ttf". A leading '#' stays part of the name.
    const char* hash = std::strchr(face, '#');
    size_t p = hash ? static_cast<size_t>(hash - face) : 0;
    if (hash && p > 0 && p < len) {
      // A name longer than its 260-byte field is cut (kept NUL-terminated).
      const char* file = p + 2 <= len ? face + p + 2 : face + len;
      std::strncpy(ff.szFile, file, sizeof(ff.szFile) - 1);
      ff.dwRegistered = 0;
      face[p] = 0;
    } else {
      // No file to load: the face counts as registered and is looked up by name among the
      // installed fonts.
      ff.dwRegistered = 1;
    }
  }
  // pos now stands just past the last name, where the slots begin; the styles follow them
  // directly.
  m_pSlots = reinterpret_cast<const FontSlot*>(m_pTable + pos);
  m_pStyles = reinterpret_cast<const TextStyleRecord*>(m_pTable + pos + static_cast<size_t>(m_nSlots) * 16);
}

// The font encoding chooses between the two Chinese sets; language 2 or 3 overrides that choice.
DWORD FontsClass::CharSet() const {
  DWORD cs = m_nFontEncoding == 1 ? GB2312_CHARSET : CHINESEBIG5_CHARSET;
  if (m_Settings.dwLanguage == 2) cs = 129;  // HANGUL_CHARSET
  if (m_Settings.dwLanguage == 3) cs = 128;  // SHIFTJIS_CHARSET
  return cs;
}

// Takes a 0-based face, unlike the 1-based nFace of a slot. The dwRegistered mark makes slots that
// share a face load its file once; a file that did not load stays unmarked and is tried again at
// the next request.
void FontsClass::RegisterFaceFile(int face) {
  if (face < 0 || face >= m_nFaces || m_pFaceFiles[face].dwRegistered) return;
  DWORD size = 0;
  BYTE* data = m_pFaceFiles[face].szFile[0] ? LoadPackFile(m_pFaceFiles[face].szFile, 3, &size) : nullptr;
  if (!data) return;  // a file that does not load is skipped without a message
  DWORD count = 0;
  m_pPrivateFonts[face] = AddFontMemResourceEx(data, size, nullptr, &count);
  m_pFaceFiles[face].dwRegistered = 1;
  // The buffer can go at once, because Windows keeps its own copy of a font added from memory.
  FreeMemory(data);
}

HRESULT FontsClass::CreateSlotFont(IDirect3DDevice9* device, int height, int weight, const char* face,
                                   ID3DXFont** font) {
  // Width 0 lets Windows choose the character width from the height, so a slot's nWidth serves
  // only layout and not the glyphs. Only TrueType faces are accepted.
  constexpr DWORD kClearTypeQuality = 6;
  return D3DXCreateFontA(device, height, 0, weight, 1, FALSE, CharSet(), OUT_TT_ONLY_PRECIS, kClearTypeQuality,
                         VARIABLE_PITCH, face, font);
}

void FontsClass::InitDefaultFont(IDirect3DDevice9* device) {
  m_pD3DFonts = static_cast<ID3DXFont**>(AllocateMemory(m_nSlots ? m_nSlots : 1, sizeof(ID3DXFont*), __FILE__, __LINE__));
  if (!m_pD3DFonts) ExitGameReport(__FILE__, __LINE__, "InitDefaultFont", FILE_ERROR_MEMORY);
  // Zeroed so that ReleaseFonts can tell the slots without a font when creation stops halfway.
  std::memset(m_pD3DFonts, 0, sizeof(ID3DXFont*) * (m_nSlots ? m_nSlots : 1));
  // The desktop's font smoothing setting is left as it is: glyphs are smoothed by the font
  // renderer of this process.
  for (int s = 0; s < m_nSlots; ++s) RegisterFaceFile(m_pSlots[s].nFace - 1);
  // Every face file is registered in the loop before this one, because the fonts are created by
  // face name.
  for (int s = 0; s < m_nSlots; ++s) {
    const FontSlot& slot = m_pSlots[s];
    const char* face = m_pFaceNames[slot.nFace - 1];
    if (FAILED(CreateSlotFont(device, slot.nHeight, slot.nWeight, face, &m_pD3DFonts[s]))) {
      m_pD3DFonts[s] = nullptr;
      WriteErrorLog("D3DXCreateFont Error: %s", face);
      // A face that cannot be created is replaced by Arial in the slot's own height and weight;
      // only when that fails too is the error reported.
      if (FAILED(CreateSlotFont(device, slot.nHeight, slot.nWeight, "Arial", &m_pD3DFonts[s]))) {
        // Nulled so that ReleaseFonts does not release a pointer from a failed call.
        m_pD3DFonts[s] = nullptr;
        ReleaseFonts();
        ExitGameReport(__FILE__, __LINE__, "InitDefaultFont D3D Error", 0);
      }
    }
  }
  std::memset(m_Queue, 0, sizeof(m_Queue));
  m_nGroup = 0;
}

// Gives one slot another face but keeps its height and weight. The slot counts from 0 and the face
// from 1. The table is not changed, so GetFontWidth gives the same value as before.
void FontsClass::ChangeFontFace(IDirect3DDevice9* device, int slot, int face) {
  if (!m_pD3DFonts || slot < 0 || slot >= m_nSlots || face < 1 || face > m_nFaces) return;
  if (m_pD3DFonts[slot]) {
    m_pD3DFonts[slot]->Release();
    m_pD3DFonts[slot] = nullptr;
  }
  RegisterFaceFile(face - 1);
  const FontSlot& s = m_pSlots[slot];
  if (FAILED(CreateSlotFont(device, s.nHeight, s.nWeight, m_pFaceNames[face - 1], &m_pD3DFonts[slot]))) {
    m_pD3DFonts[slot] = nullptr;
    // The table still names the slot's own face, which is the fallback when the new one cannot be
    // created.
    const char* own = m_pFaceNames[s.nFace - 1];
    WriteErrorLog("D3DXCreateFont Error: %s", own);
    if (FAILED(CreateSlotFont(device, s.nHeight, s.nWeight, own, &m_pD3DFonts[slot]))) {
      m_pD3DFonts[slot] = nullptr;
      ReleaseFonts();
      ExitGameReport(__FILE__, __LINE__, "InitDefaultFont D3D Error", 0);
    }
  }
}

// To be called before the device is reset, with OnResetDevice after it: Direct3D refuses a reset
// while the fonts still hold their video memory textures.
void FontsClass::OnLostDevice() {
  if (!m_Settings.dwD3DFontMode || !m_pD3DFonts) return;
  for (int s = 0; s < m_nSlots; ++s)
    if (m_pD3DFonts[s]) m_pD3DFonts[s]->OnLostDevice();
}

void FontsClass::OnResetDevice() {
  if (!m_Settings.dwD3DFontMode || !m_pD3DFonts) return;
  for (int s = 0; s < m_nSlots; ++s)
    if (m_pD3DFonts[s]) m_pD3DFonts[s]->OnResetDevice();
}

int FontsClass::GetFontWidth(int slot) const {
  // Slots count from 0. A slot outside the table has width 0, so text laid out with it does not
  // advance beyond the spacing.
  return (slot >= 0 && slot < m_nSlots) ? m_pSlots[slot].nWidth : 0;
}

int FontsClass::GetFontHeight(int slot) const {
  return (slot >= 0 && slot < m_nSlots) ? m_pSlots[slot].nHeight : 0;
}

// Counted from 1, as in a slot's nFace. The string lies in the loaded table and is gone after
// ReleaseFonts.
const char* FontsClass::GetFaceName(int face) const {
  return (face >= 1 && face <= m_nFaces) ? m_pFaceNames[face - 1] : nullptr;
}
const char* FontsClass::GetFaceFile(int face) const {
  // Gives an empty string, not null, for a face that has no file.
  return (face >= 1 && face <= m_nFaces) ? m_pFaceFiles[face - 1].szFile : nullptr;
}
int FontsClass::IsFaceRegistered(int face) const {
  return (face >= 1 && face <= m_nFaces) ? static_cast<int>(m_pFaceFiles[face - 1].dwRegistered) : 0;
}
ID3DXFont* FontsClass::GetSlotFont(int slot) const {
  return (m_pD3DFonts && slot >= 0 && slot < m_nSlots) ? m_pD3DFonts[slot] : nullptr;
}
const TextStyleRecord* FontsClass::GetStyle(int n) const {
  // Style 1 is the first record. The pointer leads into the loaded table and must not be kept past
  // ReleaseFonts.
  return (n >= 1 && n <= m_nStyles) ? &m_pStyles[n - 1] : nullptr;
}

// Also runs from error paths with only part of the members filled, so each pointer is tested and
// then nulled, and the destructor's later call finds nothing left to free.
void FontsClass::ReleaseFonts() {
  if (!m_Settings.dwD3DFontMode) ReleaseGlyphFonts();
  if (m_pD3DFonts) {
    // The fonts are released before the private faces they were made from are removed.
    for (int s = 0; s < m_nSlots; ++s)
      if (m_pD3DFonts[s]) m_pD3DFonts[s]->Release();
    FreeMemory(m_pD3DFonts);
    m_pD3DFonts = nullptr;
  }
  ReleaseNumberFont();
  if (m_pPrivateFonts) {
    for (int i = 0; i < m_nFaces; ++i)
      if (m_pPrivateFonts[i]) RemoveFontMemResourceEx(m_pPrivateFonts[i]);
    FreeMemory(m_pPrivateFonts);
    m_pPrivateFonts = nullptr;
  }
  if (m_pTable) FreeMemory(m_pTable);
  m_pTable = nullptr;
  if (m_pFaceNames) FreeMemory(m_pFaceNames);
  m_pFaceNames = nullptr;
  if (m_pFaceFiles) FreeMemory(m_pFaceFiles);
  m_pFaceFiles = nullptr;
  m_pSlots = nullptr;
  m_pStyles = nullptr;
  // Cleared last, because the loops above need the counts; with zeros the lookups by slot, face or
  // style find nothing.
  m_nFaces = m_nSlots = m_nStyles = 0;
}

// ---- Drawing state ----

DWORD FontsClass::PackColor(int r, int g, int b) const {
  // Bitmap mode uses 16-bit colours. Direct3D mode packs an opaque 32-bit value: (255, 128, 0)
  // gives 0xFFFF8000.
  if (!m_Settings.dwD3DFontMode) return MakeRGB16(r, g, b);
  return 0xFF000000u | (static_cast<DWORD>(r & 255) << 16) | (static_cast<DWORD>(g & 255) << 8) |
         static_cast<DWORD>(b & 255);
}

// Both arrays must hold three values in the order red, green, blue. The second colour is the one
// used for the shadow in mode 1.
void FontsClass::SetColorsRGB(const int* rgb, const int* rgb2) {
  m_dwColor = PackColor(rgb[0], rgb[1], rgb[2]);
  m_dwColor2 = PackColor(rgb2[0], rgb2[1], rgb2[2]);
}

// Writes to the given variables and not to the members. For the mode, flag bit 1 wins over bit 2:
// flags 1 or 3 give mode 1, flags 2 give mode 0, and neither bit gives mode 2.
void FontsClass::LoadStyle(const TextStyleRecord& s, int* mode, DWORD* c1, DWORD* c2, int* spacing,
                           int* font) const {
  *c1 = PackColor(s.nRed, s.nGreen, s.nBlue);
  *c2 = PackColor(s.nRed2, s.nGreen2, s.nBlue2);
  *mode = (s.dwFlags & 1) ? 1 : (s.dwFlags & 2) ? 0 : 2;
  *spacing = s.nSpacing;
  *font = s.nFont;
}

// An unknown style returns 0 and leaves the current state as it was, so the style writers below
// draw nothing for it.
int FontsClass::SelectStyle(int n) {
  const TextStyleRecord* s = GetStyle(n);
  if (!s) return 0;
  LoadStyle(*s, &m_nMode, &m_dwColor, &m_dwColor2, &m_nSpacing, &m_nFont);
  return 1;
}

int FontsClass::GetCurFontWidth() const {
  // In Direct3D mode m_nFont indexes the slots directly, in bitmap mode it counts from 1: value 3
  // reads slot 3 in the first and slot 2 in the second.
  return GetFontWidth(m_Settings.dwD3DFontMode ? m_nFont : m_nFont - 1);
}
int FontsClass::GetCurFontHeight() const {
  return GetFontHeight(m_Settings.dwD3DFontMode ? m_nFont : m_nFont - 1);
}

// ---- Writing ----

namespace {
// One watcher for the whole program; null means none.
DrawnTextWatcher g_pfnDrawnTextWatcher = nullptr;
}  // namespace

void SetDrawnTextWatcher(DrawnTextWatcher watcher) { g_pfnDrawnTextWatcher = watcher; }

void ReportDrawnText(const char* pszText, int nCount) {
  // Empty texts and a count of 0 are not reported; a negative count passes.
  if (g_pfnDrawnTextWatcher && pszText && *pszText && nCount != 0) g_pfnDrawnTextWatcher(pszText, nCount);
}

// The font argument matters only in bitmap mode; Direct3D text uses the current m_nFont.
void FontsClass::WPuts(int x, int y, const char* text, int font) {
  if (!text) return;
  ReportDrawnText(text);
  if (m_Settings.dwD3DFontMode) WPutsD3D(x, y, text);
  else WPutsBitmap(x, y, text, font);
}

// Writes one character and moves the caller's position and text pointer past it, so a loop can
// write a text piece by piece. The watcher is not told of these characters.
void FontsClass::WOnePuts(int* x, int* y, const char** text, int font) {
  if (!x || !y || !text || !*text) return;
  if (m_Settings.dwD3DFontMode) WOnePutsD3D(x, y, text);
  else WOnePutsBitmap(x, y, text, font);
}

void FontsClass::WPutsSentence(int x, int y, const char* text, int columns, int lineGap, int font) {
  if (!text) return;
  ReportDrawnText(text);
  // The last argument is what separates this call from WPutsSentenceRuled, which passes 1.
  if (m_Settings.dwD3DFontMode) WPutsSentenceD3D(x, y, text, columns, lineGap, 0);
  else WPutsSentenceBitmap(x, y, text, columns, lineGap, 0, font);
}

void FontsClass::WPutsSentenceRuled(int x, int y, const char* text, int columns, int lineGap, int font) {
  if (!text) return;
  ReportDrawnText(text);
  if (m_Settings.dwD3DFontMode) WPutsSentenceD3D(x, y, text, columns, lineGap, 1);
  else WPutsSentenceBitmap(x, y, text, columns, lineGap, 1, font);
}

void FontsClass::WPutsStyle(int x, int y, int n, const char* text) {
  // The style stays selected after the call and applies to later writes too.
  if (!SelectStyle(n)) return;
  WPuts(x, y, text, GetStyle(n)->nFont - 1);
}

void FontsClass::WOnePutsStyle(int* x, int* y, int n, const char** text, DWORD* colour, DWORD* colour2, int* mode) {
  if (!SelectStyle(n)) return;
  // The caller's colours and mode replace those of the style only when all three are given;
  // spacing and font still come from the style.
  if (colour && colour2 && mode) {
    m_dwColor = *colour;
    m_dwColor2 = *colour2;
    m_nMode = *mode;
  }
  WOnePuts(x, y, text, GetStyle(n)->nFont - 1);
}

void FontsClass::WPutsSentenceStyle(int x, int y, int n, const char* text, int columns, int lineGap) {
  if (!SelectStyle(n)) return;
  WPutsSentence(x, y, text, columns, lineGap, GetStyle(n)->nFont - 1);
}

void FontsClass::WPutsSentenceRuledStyle(int x, int y, int n, const char* text, int columns, int lineGap) {
  if (!SelectStyle(n)) return;
  WPutsSentenceRuled(x, y, text, columns, lineGap, GetStyle(n)->nFont - 1);
}

namespace {
// A run buffer of 259 bytes and its NUL; characters that do not fit are queued as a new run.
struct RunBuffer {
  char text[260];
  int length = 0;
  RunBuffer() { text[0] = 0; }
  // Must be asked before Append, which does not check. With 258 bytes held, a two-byte character
  // no longer fits. The limit equals what one queue entry holds, so no run is cut there.
  bool Fits(int n) const { return length + n <= 259; }
  void Append(const char* c, int n) {
    std::memcpy(text + length, c, n);
    length += n;
    text[length] = 0;
  }
  void Clear() {
    length = 0;
    text[0] = 0;
  }
};
// Spacing is left out because WPutsD3D handles spaced text in its own branch, one character at a
// time.
bool SameState(const TextDrawState& a, const TextDrawState& b) {
  return a.nMode == b.nMode && a.dwColor == b.dwColor && a.dwColor2 == b.dwColor2 && a.nFont == b.nFont;
}
}  // namespace

// Writes up to the first newline or the end. Characters gather in a run while the state stays the
// same; advance holds the run's width, and x moves only when a run is queued. Style codes change
// the object's state as they are met.
void FontsClass::WPutsD3D(int x, int y, const char* text) {
  const int w = GetFontWidth(m_nFont);
  RunBuffer run;
  int advance = 0;
  // Taken before a leading style code is applied. The first character then sees a changed state
  // with an empty run, and the state is simply taken over.
  TextDrawState remembered = CurrentState();
  StyleCodeResult code{};
  if (text[0] == '@' && text[1] == '@') {
    ParseStyleCode(&text, &code);
    ApplyStyleCode(&code);
  }
  while (*text && *text != '\n') {
    // A byte above 0x80 starts a two-byte character. As the last byte of the text it counts as
    // one, so the walk cannot step over the NUL.
    int n = (static_cast<BYTE>(*text) > 0x80 && text[1]) ? 2 : 1;
    if (m_nSpacing != 0) {
      // A run still pending from before a style code set the spacing goes out with this
      // character, and the pen moves past both.
      if (!run.Fits(n)) {
        QueueText(x, y, run.text, remembered, m_nGroup, -1);
        x += advance;
        advance = 0;
        run.Clear();
      }
      run.Append(text, n);
      QueueText(x, y, run.text, CurrentState(), m_nGroup, -1);
      // With width 16 and spacing 2, a two-byte character moves the pen by 16 + 2 = 18 and a
      // single byte by 8 + 2 = 10.
      x += advance + n * w / 2 + m_nSpacing;
      advance = 0;
      run.Clear();
    } else if (SameState(CurrentState(), remembered)) {
      if (!run.Fits(n)) {
        QueueText(x, y, run.text, remembered, m_nGroup, -1);
        x += advance;
        advance = 0;
        run.Clear();
      }
      run.Append(text, n);
      advance += n * w / 2;
    } else {
      // The waiting run belongs to the old state, so it is queued with that state before the new
      // one is remembered.
      if (run.length) {
        QueueText(x, y, run.text, remembered, m_nGroup, -1);
        x += advance;
        advance = 0;
        run.Clear();
      }
      remembered = CurrentState();
      run.Append(text, n);
      advance += n * w / 2;
    }
    text += n;
    if (text[0] == '@' && text[1] == '@') {
      ParseStyleCode(&text, &code);
      ApplyStyleCode(&code);
    }
  }
  if (run.length) QueueText(x, y, run.text, CurrentState(), m_nGroup, -1);
}

void FontsClass::WOnePutsD3D(int* x, int* y, const char** text) {
  const char* t = *text;
  // At the end or a newline nothing moves, so a caller that loops must test for these itself.
  if (!*t || *t == '\n') return;
  int n = (static_cast<BYTE>(*t) > 0x80 && t[1]) ? 2 : 1;
  char c[3] = {t[0], n == 2 ? t[1] : '\0', 0};
  // The character's width on the slot's font; without a measurement, width times bytes over two.
  SIZE extent{0, 0};
  if (ID3DXFont* font = GetSlotFont(m_nFont))
    if (HDC dc = font->GetDC(); !dc || !GetTextExtentPoint32A(dc, c, n, &extent)) extent.cx = 0;
  // Queued before the caller's x is moved, as x is still this character's own position.
  QueueText(*x, *y, c, CurrentState(), m_nGroup, -1);
  *text += n;
  *x += (extent.cx ? static_cast<int>(extent.cx) : GetFontWidth(m_nFont) * n / 2) + m_nSpacing;
}

// Measures up to the first newline and skips style codes. The font argument counts only in bitmap
// mode. With width 16 and spacing 1, two two-byte characters and one single byte give 17 + 17 + 9
// = 43; the spacing after the last character is included.
int FontsClass::GetTextWidth(const char* text, int font) {
  if (!text) return 0;
  int full = 0, half = 0;
  if (m_Settings.dwD3DFontMode) {
    full = GetFontWidth(m_nFont);
    half = full / 2;
  } else if (!BitmapFontMetrics(font, &full, &half)) {
    return 0;
  }
  // A local copy follows the style codes, so measuring does not disturb the object's spacing.
  int s = m_nSpacing, sum = 0;
  while (*text && *text != '\n') {
    if (text[0] == '@' && text[1] == '@') {
      StyleCodeResult r{};
      const char* before = text;
      if (ParseStyleCode(&text, &r)) {
        // Bit 1 brings a new spacing and bit 2 returns to the object's own; with both set the
        // second wins.
        if (r.dwFlags & 1) s = r.nSpacing;
        if (r.dwFlags & 2) s = m_nSpacing;
      }
      // Only a code that moved the pointer is skipped. An "@@" that was not consumed is measured
      // as plain characters, which keeps the loop moving.
      if (text != before) continue;
    }
    if (static_cast<BYTE>(*text) > 0x80 && text[1]) {
      sum += full + s;
      text += 2;
    } else {
      sum += half + s;
      ++text;
    }
  }
  return sum;
}

// ---- Queue ----

void FontsClass::QueueText(int x, int y, const char* text, const TextDrawState& state, int group, int count) {
  if (!text) return;
  // The code conversion below works in place, so it needs a copy and leaves the caller's text
  // alone. Text past 511 bytes is cut.
  char copy[512];
  size_t len = strnlen(text, sizeof(copy) - 1);
  std::memcpy(copy, text, len);
  copy[len] = 0;
  // Converts only when text and font encodings differ: A for text 0 with font 1, B for text 1 with
  // font 0.
  if (m_nTextEncoding == 0 && m_nFontEncoding == 1) ConvertCodesA(copy, static_cast<int>(len));
  else if (m_nTextEncoding == 1 && m_nFontEncoding == 0) ConvertCodesB(copy, static_cast<int>(len));
  int slot = -1;
  // Freed entries are reused before the queue grows. Drawing goes by index, so a later text can
  // land in front of an earlier one in the drawing order.
  for (int i = 0; i < m_nQueueCount; ++i)
    if (!m_Queue[i].bUsed) {
      slot = i;
      break;
    }
  if (slot < 0) {
    if (m_nQueueCount >= TEXT_QUEUE_SIZE) return;  // queue full: dropped
    slot = m_nQueueCount++;
  }
  TextQueueEntry& e = m_Queue[slot];
  // A queued text holds at most 259 bytes.
  size_t n = count < 0 ? len : std::min(static_cast<size_t>(count), len);
  if (n > 259) n = 259;
  // Clearing the whole field first leaves the copied text NUL-terminated.
  std::memset(e.szText, 0, sizeof(e.szText));
  std::memcpy(e.szText, copy, n);
  int w = GetFontWidth(state.nFont);
  int L = count < 0 ? static_cast<int>(len) : count;
  // The box is a full character width per byte, and as high as that width: 4 bytes at width 16
  // give 64 by 16. Two-byte characters thus get twice their width, which leaves room before the
  // text is clipped at the box.
  e.rcRect = {x, y, x + w * L, y + w};
  e.dwFormat = 0;
  e.nMode = state.nMode;
  e.dwColor = state.dwColor;
  e.dwColor2 = state.dwColor2;
  e.nSpacing = state.nSpacing;
  e.nFont = state.nFont;
  e.bUsed = 1;
  e.nGroup = group;
}

// Draws the used entries in index order. It opens its own scene, so it must be called outside
// another one: a nested BeginScene fails, and the queue then stays as it is.
void FontsClass::DrawQueuedText() {
  if (!m_Settings.dwD3DFontMode || !m_pD3DFonts) return;
  CQKGraphics* qk = GetQKGraphics();
  IDirect3DDevice9* device = qk ? qk->GetDevice() : nullptr;
  if (!device || FAILED(device->BeginScene())) return;
  // One batch for the whole pass (made at the first text drawn): not one with its own state save
  // and restore for every text and every shadow.
  ID3DXSprite* sprite = nullptr;
  bool bBatchTried = false;
  for (int i = 0; i < m_nQueueCount; ++i) {
    TextQueueEntry& e = m_Queue[i];
    if (!e.bUsed) continue;
    // An entry whose slot lies outside the table or has no font is not drawn; a one-frame entry
    // still goes, or a text queued each frame in such a slot would fill the queue and drop
    // every later text.
    ID3DXFont* font = GetSlotFont(e.nFont);
    if (font && e.szText[0]) {
      // Tried once per pass: if no batch could be made, the sprite stays null and the texts are
      // drawn without one.
      if (!bBatchTried) {
        bBatchTried = true;
        sprite = BeginTextBatch(device);
      }
      // In mode 1 the second colour is drawn first, one pixel right and down, so the main text
      // lies over its shadow.
      if (e.nMode == 1) {
        RECT r{e.rcRect.left + 1, e.rcRect.top + 1, e.rcRect.right + 1, e.rcRect.bottom + 1};
        if (!font->DrawTextA(sprite, e.szText, -1, &r, e.dwFormat, e.dwColor2))
          ExitGameReport(__FILE__, __LINE__, "D3DXFont DrawText Error", 0);
      }
      if (!font->DrawTextA(sprite, e.szText, -1, &e.rcRect, e.dwFormat, e.dwColor))
        ExitGameReport(__FILE__, __LINE__, "D3DXFont DrawText Error", 0);
    }
    // Group 0 lasts one frame. Entries of other groups stay and are drawn again each frame until
    // ClearTextGroup frees them.
    if (e.nGroup == 0) {
      e.szText[0] = 0;
      e.bUsed = 0;
    }
  }
  EndTextBatch(sprite);
  device->EndScene();
}

void FontsClass::SetTextGroup(int id) {
  // Applies to text queued from now on; entries already queued keep their group.
  if (m_Settings.dwD3DFontMode) m_nGroup = id;
}

void FontsClass::ClearTextGroup(int id) {
  if (!m_Settings.dwD3DFontMode) return;
  for (TextQueueEntry& e : m_Queue)
    if (e.bUsed && e.nGroup == id) {
      e.szText[0] = 0;
      e.bUsed = 0;
    }
  // Also goes back to group 0, so text written afterwards lasts one frame unless a group is set
  // again.
  m_nGroup = 0;
}

// ---- Numbers ----

void FontsClass::ShowNumber(int x, int y, const char* digits, int set) {
  if (!m_pNumberImage || !digits || set < 0 || set >= m_Settings.nNumberSets) return;
  // Image items count from 1. Set 2 with 12 items per set starts at 2 * 12 + 1 = 25, and the digit
  // 7 is then item 25 + nDigitItem + 7.
  int base = set * m_Settings.nItemsPerSet + 1;
  int w = 0, h = 0;
  m_pNumberImage->GetItemSize(base, &w, &h);
  // The set's first item gives the step for all characters, so the digits stand at equal
  // distances.
  int step = w + m_nSpacing;
  for (const char* p = digits; *p; ++p, x += step) {
    int item = -1;
    if (*p >= '0' && *p <= '9') item = base + m_Settings.nDigitItem + (*p - '0');
    else if (*p == '/') item = base + m_Settings.nSlashItem;
    else if (*p == '+') item = base + m_Settings.nPlusItem;
    else if (*p == '=') item = base + m_Settings.nEqualItem;
    else if (*p == '*') item = base + m_Settings.nStarItem;
    // A character without an item draws nothing but still takes its step, so a blank leaves a gap.
    if (item >= 0) m_pNumberImage->ShowItem(x, y, item, m_pSurface);
  }
}

int FontsClass::GetNumberWidth(const char* digits, int set) {
  if (!m_pNumberImage || !digits) return 0;
  int w = 0, h = 0;
  m_pNumberImage->GetItemSize(set * m_Settings.nItemsPerSet + 1, &w, &h);
  // Uses the same step as ShowNumber, with the spacing after the last character included, so a
  // caller can align a number by it.
  return static_cast<int>(std::strlen(digits)) * (w + m_nSpacing);
}

void FontsClass::InitNumberFont() {
  // Does nothing when the image is already loaded or the settings do not want one, so it can be
  // called again.
  if (m_pNumberImage || !m_Settings.dwNumberImageWanted) return;
  if (m_Settings.dwFromArchive)
    m_pNumberImage = new (std::nothrow) CMenuClass(m_Settings.NumberImage.nMergedFile,
                                                   m_Settings.NumberImage.nMergedEntry, m_Settings.szNumberImageId,
                                                   1, 1, 0);
  else
    m_pNumberImage = new (std::nothrow) CMenuClass(m_Settings.NumberImage.szFileName, m_Settings.szNumberImageId, 1,
                                                   1, 0);
  if (!m_pNumberImage) ExitGameReport(__FILE__, __LINE__, "Number Font", FILE_ERROR_MEMORY);
  // Made with new and not through AllocateMemory, so it is entered in the tracker by hand;
  // ReleaseNumberFont takes it out again before the delete.
  TrackMemory(m_pNumberImage, sizeof(CMenuClass), __FILE__, __LINE__);
}

void FontsClass::ReleaseNumberFont() {
  if (!m_pNumberImage) return;
  UntrackMemory(m_pNumberImage);
  delete m_pNumberImage;
  m_pNumberImage = nullptr;
}
