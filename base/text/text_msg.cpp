/*
 * Loads a message file, checks it and writes or measures its texts through a FontsClass object.
 * The file stays in memory as one block; the records and the message index point into it, so
 * freeing or reloading ends the life of every text pointer handed out. Most drawing methods fetch
 * a record, format its message or take a given text, set the record's style in the fonts object
 * and end in WriteAligned. The style stays set there afterwards. Text alpha and the lookup watcher
 * are shared by all objects.
 */
#include "base/text/text_msg.h"

#include <cctype>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/table_file.h"
#include "base/file/whole_file.h"
#include "base/gfx/screen_layer.h"

TextMsgClass* g_pMainText = nullptr;

namespace {
BYTE g_nTextAlpha = 255;
MsgLookupWatcher g_pfnMsgLookupWatcher = nullptr;
// The records follow 8 bytes of magic and two 4-byte counts.
constexpr size_t kRecordsAt = 16;
}  // namespace

TextMsgClass::TextMsgClass(const MessageFileSource& source, FontsClass* fonts) : m_Source(source), m_pFonts(fonts) {
  m_Source.szFileName[sizeof(m_Source.szFileName) - 1] = 0;
  ReadFile(nullptr, 0);
}

// The object takes over image, which must be a block that FreeMemory accepts.
TextMsgClass::TextMsgClass(BYTE* image, DWORD size, FontsClass* fonts) : m_pFonts(fonts) { ReadFile(image, size); }

TextMsgClass::~TextMsgClass() { Free(); }

// Also runs before every reload and on a failed load. The pointers are cleared, so a second call
// does nothing; m_pRecords lies inside the image and is not freed itself.
void TextMsgClass::Free() {
  if (m_pImage) FreeMemory(m_pImage);
  if (m_pIndex) FreeMemory(m_pIndex);
  m_pImage = nullptr;
  m_pIndex = nullptr;
  m_pRecords = nullptr;
  m_nRecords = m_nMessages = 0;
}

void TextMsgClass::Reload() {
  Free();
  ReadFile(nullptr, 0);
}

void TextMsgClass::Reload(BYTE* image, DWORD size) {
  Free();
  // The old source is forgotten, so that an error report does not name a file this image did not
  // come from.
  std::memset(&m_Source, 0, sizeof(m_Source));
  ReadFile(image, size);
}

// Expects an object without an image, since it overwrites m_pImage without freeing. After the
// header come records of 48 bytes, then for each message a 4-byte length and the text. With 2
// records the first length is at 16+96=112 and its text at 116; if the length is 6, the next
// message starts at 122.
void TextMsgClass::ReadFile(BYTE* image, DWORD size) {
  if (!image) {
    if (m_Source.dwFromArchive)
      image = g_FileMerge.ReadEntry(m_Source.nMergedFile, m_Source.nMergedEntry, &size);
    else
      image = LoadWholeFileWithSize(m_Source.szFileName, &size);
    // The loader left the reason in the pending report message; the exit adds no text.
    if (!image) ExitGameReport(__FILE__, __LINE__, "", 0);
  }
  m_pImage = image;
  m_dwSize = size;
  // The image is freed before a fatal report so that nothing is left when it is intercepted.
  auto fail = [&](int code) {
    Free();
    ExitGameReport(__FILE__, __LINE__, m_Source.szFileName, code);
  };
  auto i32 = [&](size_t at) {
    // Lengths may lie at odd offsets, so the value is copied instead of read through an int
    // pointer.
    int32_t v;
    std::memcpy(&v, m_pImage + at, 4);
    return v;
  };
  // Magic, counts, records and every message (with its NUL) must lie inside the file.
  bool ok = size >= kRecordsAt && std::memcmp(image, "MSGV2.0", 8) == 0;
  // The counts are read only after the size check, as a shorter file would be read past its end.
  int records = ok ? i32(8) : 0, messages = ok ? i32(12) : 0;
  // The 64-bit products cannot wrap for a huge count. The second limit keeps the index allocation
  // in proportion to the file before the messages are checked one by one.
  ok = ok && records >= 0 && messages >= 0 && kRecordsAt + static_cast<uint64_t>(records) * 48 <= size &&
       static_cast<uint64_t>(messages) * 4 <= size;
  if (!ok) fail(FILE_ERROR_FORMAT);
  m_pRecords = reinterpret_cast<const TextMsgRecord*>(m_pImage + kRecordsAt);
  m_nRecords = records;
  // A file without messages still asks for one entry, so a null result does not come from a zero
  // size.
  m_pIndex = static_cast<MsgIndex*>(AllocateMemory(messages ? messages : 1, sizeof(MsgIndex), __FILE__, __LINE__));
  if (!m_pIndex) fail(FILE_ERROR_MEMORY);
  size_t at = kRecordsAt + static_cast<size_t>(records) * 48;
  for (int i = 0; i < messages; ++i) {
    // Must come before the length test: size - at - 4 is unsigned and would wrap to a huge number.
    if (at + 4 > size) fail(FILE_ERROR_FORMAT);
    int32_t length = i32(at);
    if (length < 1 || static_cast<uint64_t>(length) > size - at - 4 ||
        !std::memchr(m_pImage + at + 4, 0, static_cast<size_t>(length)))
      fail(FILE_ERROR_FORMAT);
    m_pIndex[i] = {length, reinterpret_cast<const char*>(m_pImage + at + 4)};
    at += 4 + static_cast<size_t>(length);
  }
  // Set last, so that lookups find no message until the whole index is filled.
  m_nMessages = messages;
}

void SetMsgLookupWatcher(MsgLookupWatcher watcher) { g_pfnMsgLookupWatcher = watcher; }

// The watcher sees valid lookups only. FindMsg reads the index directly and does not trigger it.
const char* TextMsgClass::GetMsgString(int m) const {
  if (m < 0 || m >= m_nMessages) return nullptr;
  if (g_pfnMsgLookupWatcher) g_pfnMsgLookupWatcher(this, m);
  return m_pIndex[m].pText;
}

// Returns the first message equal to the whole text, ignoring case, or -1. The loop needs no end
// test for b, because its NUL differs from any character still left in a.
int TextMsgClass::FindMsg(const char* text) const {
  if (!text) return -1;
  for (int i = 0; i < m_nMessages; ++i) {
    const char* a = m_pIndex[i].pText;
    const char* b = text;
    while (*a && std::tolower(static_cast<unsigned char>(*a)) == std::tolower(static_cast<unsigned char>(*b))) ++a, ++b;
    if (!*a && !*b) return i;
  }
  return -1;
}

// buffer must hold MSG_FORMAT_BUFFER bytes. It stays untouched when the message does not exist,
// which is why callers here clear it first.
void TextMsgClass::FormatMsgArgs(char* buffer, int m, const MsgArg* args, size_t count) {
  const char* f = GetMsgString(m);
  if (!f || !buffer) return;
  FormatMessageText(buffer, MSG_FORMAT_BUFFER, f, args, count);
}

void TextMsgClass::FormatItemMsgArgs(char* buffer, int n, const MsgArg* args, size_t count) {
  const TextMsgRecord* r = GetRecord(n);
  if (!r) return;
  FormatMsgArgs(buffer, r->nMessage, args, count);
}

// The work and back surfaces are asked for at each use and not stored; m_pTarget counts only for
// other kinds.
CQKSurface* TextMsgClass::Target() const {
  if (m_nTargetKind == 0) return GetWorkSurface();
  if (m_nTargetKind == 1) return GetBackSurface();
  return m_pTarget;
}

void TextMsgClass::SetTarget(int kind, CQKSurface* surface) {
  m_nTargetKind = kind;
  m_pTarget = surface;
}

// Only the low 8 bits are kept: 300 becomes 44.
void TextMsgClass::SetTextAlpha(int alpha) { g_nTextAlpha = static_cast<BYTE>(alpha); }
void TextMsgClass::ResetTextAlpha() { g_nTextAlpha = 255; }
int TextMsgClass::GetTextAlpha() { return g_nTextAlpha; }

bool TextMsgClass::ApplyItemStyle(int font, int spacing, const int* rgb, const int* rgb2, DWORD flags) {
  CQKSurface* target = Target();
  if (!target || !m_pFonts) return false;
  m_pFonts->SetSurface(target);
  // Each pointer leads to three ints in a row, red, green and blue, so those record fields must
  // stay adjacent. Alpha 255 with 255, 128, 0 gives 0xFFFF8000.
  auto pack = [](const int* c) {
    return (static_cast<DWORD>(g_nTextAlpha) << 24) | (static_cast<DWORD>(c[0] & 255) << 16) |
           (static_cast<DWORD>(c[1] & 255) << 8) | static_cast<DWORD>(c[2] & 255);
  };
  m_pFonts->SetColors(pack(rgb), pack(rgb2));
  // Bit 1 wins over bit 2; with neither set the mode is 2.
  m_pFonts->SetShadowMode((flags & 1) ? 1 : (flags & 2) ? 0 : 2);
  m_pFonts->SetSpacing(spacing);
  // Records number fonts from 1, the fonts object from 0.
  m_pFonts->SetFont(font - 1);
  return true;
}

bool TextMsgClass::ApplyRecord(int n) {
  const TextMsgRecord* r = GetRecord(n);
  if (!r) return false;
  return ApplyItemStyle(r->nFont, r->nSpacing, &r->nRed, &r->nRed2, r->dwFlags);
}

void TextMsgClass::WriteAligned(int x, int y, int font, DWORD flags, const char* text, int spacing, int columns,
                                int lineGap, int ruled) {
  // Negative fonts choose a number set: -1 is set 0, -2 is set 1. ApplyItemStyle does not run for
  // them, so spacing and surface are set here.
  if (font < 0) {
    // A number string from the number image; colours stay as the fonts object holds them.
    CQKSurface* target = Target();
    if (!target) return;
    m_pFonts->SetSpacing(spacing);
    m_pFonts->SetSurface(target);
    int set = -font - 1;
    int w = m_pFonts->GetNumberWidth(text, set);
    if (flags & 4) x -= w / 2;
    else if (flags & 8) x -= w;
    m_pFonts->ShowNumber(x, y, text, set);
    return;
  }
  // Flag 4 centres on x and flag 8 ends the text at x: with x=100 and width 30 it starts at 85 or
  // 70. The width is measured only when one of them is set.
  int w = (flags & 12) ? m_pFonts->GetTextWidth(text, font - 1) : 0;
  if (flags & 4) x -= w / 2;
  else if (flags & 8) x -= w;
  if (columns < 0) m_pFonts->WPuts(x, y, text, font - 1);
  else if (ruled) m_pFonts->WPutsSentenceRuled(x, y, text, columns, lineGap, font - 1);
  else m_pFonts->WPutsSentence(x, y, text, columns, lineGap, font - 1);
}

void TextMsgClass::ShowItemText(int x, int y, int n, const char* text) {
  const TextMsgRecord* r = GetRecord(n);
  // Record font 0 names no font: nothing is written.
  if (!r || !text || !m_pFonts || r->nFont == 0) return;
  if (r->nFont > 0 && !ApplyRecord(n)) return;
  WriteAligned(x, y, r->nFont, r->dwFlags, text, r->nSpacing, -1, 0, 0);
}

void TextMsgClass::ShowItemMsgArgs(int x, int y, int n, int relative, const MsgArg* args, size_t count) {
  const TextMsgRecord* r = GetRecord(n);
  if (!r) return;
  char buffer[MSG_FORMAT_BUFFER] = {};
  FormatMsgArgs(buffer, r->nMessage, args, count);
  // Without relative, x and y are used as they are and the record's position is ignored.
  ShowItemText(relative ? r->nX + x : x, relative ? r->nY + y : y, n, buffer);
}

void TextMsgClass::ShowItemSentence(int x, int y, int n, const char* text, int columns, int lineGap, DWORD flags,
                                    int ruled) {
  const TextMsgRecord* r = GetRecord(n);
  if (!r || !text || !m_pFonts || r->nFont == 0) return;
  if (r->nFont > 0 && !ApplyRecord(n)) return;
  // Alignment follows the caller's flags, while the shadow mode still comes from the record
  // through ApplyRecord.
  WriteAligned(x, y, r->nFont, flags, text, r->nSpacing, columns, lineGap, ruled);
}

void TextMsgClass::ShowItemMsgInBoxArgs(int dx, int dy, int n, int columns, int lineGap, int ruled,
                                        const MsgArg* args, size_t count) {
  const TextMsgRecord* r = GetRecord(n);
  if (!r) return;
  char buffer[MSG_FORMAT_BUFFER] = {};
  FormatMsgArgs(buffer, r->nMessage, args, count);
  ShowItemSentence(r->nX + dx, r->nY + dy, n, buffer, columns, lineGap, r->dwFlags, ruled);
}

void TextMsgClass::ShowItemChar(int* x, int* y, int n, const char** text, DWORD* colour, DWORD* colour2, int* mode) {
  const TextMsgRecord* r = GetRecord(n);
  if (!r || !m_pFonts || r->nFont <= 0 || !ApplyRecord(n)) return;
  // Has to follow ApplyRecord, which would overwrite these colours. All three pointers are needed
  // for the override.
  if (colour && colour2 && mode) {
    m_pFonts->SetColors(*colour, *colour2);
    m_pFonts->SetShadowMode(*mode);
  }
  m_pFonts->WOnePuts(x, y, text, r->nFont - 1);
}

void TextMsgClass::ShowStyledArgs(int x, int y, const TextStyleRecord& s, const char* format, int columns,
                                  int lineGap, const MsgArg* args, size_t count) {
  // Number image fonts are not drawn here, unlike in ShowItemText.
  if (s.nFont <= 0 || !m_pFonts || !format) return;
  char buffer[MSG_FORMAT_BUFFER] = {};
  FormatMessageText(buffer, sizeof(buffer), format, args, count);
  if (!ApplyItemStyle(s.nFont, s.nSpacing, &s.nRed, &s.nRed2, s.dwFlags)) return;
  WriteAligned(x, y, s.nFont, s.dwFlags, buffer, s.nSpacing, columns, lineGap, 0);
}

int TextMsgClass::GetItemPos(int n, int* x, int* y) const {
  const TextMsgRecord* r = GetRecord(n);
  if (!r) return 0;
  if (x) *x = r->nX;
  if (y) *y = r->nY;
  return 1;
}

int TextMsgClass::GetItemFontWidth(int n) const {
  const TextMsgRecord* r = GetRecord(n);
  return (r && m_pFonts) ? m_pFonts->GetFontWidth(r->nFont - 1) : 0;
}

int TextMsgClass::GetItemFontHeight(int n) const {
  const TextMsgRecord* r = GetRecord(n);
  return (r && m_pFonts) ? m_pFonts->GetFontHeight(r->nFont - 1) : 0;
}

// Measuring sets the record's style in the fonts object too, and gives 0 when there is no target
// surface.
int TextMsgClass::GetItemMsgWidthArgs(int n, const MsgArg* args, size_t count) {
  const TextMsgRecord* r = GetRecord(n);
  if (!r || !m_pFonts || r->nFont <= 0 || !ApplyRecord(n)) return 0;
  char buffer[MSG_FORMAT_BUFFER] = {};
  FormatMsgArgs(buffer, r->nMessage, args, count);
  return m_pFonts->GetTextWidth(buffer, r->nFont - 1);
}

int TextMsgClass::MeasureText(int n, const char* text) {
  const TextMsgRecord* r = GetRecord(n);
  if (!r || !m_pFonts || !text || r->nFont <= 0 || !ApplyRecord(n)) return 0;
  return m_pFonts->GetTextWidth(text, r->nFont - 1);
}

int TextMsgClass::ReadStyleCode(const char** text, StyleCodeResult* result) {
  return m_pFonts ? m_pFonts->ParseStyleCode(text, result) : 0;
}
