// TextMsgClass: one "MSGV2.0" message table (text records with font, position, spacing,
// colours and flags, and Big5 messages that may hold format directives and "@@" style codes),
// and the calls that write its items through the fonts object. The shell keeps the main table
// in g_pMainText. Formatting is bounded and validating (message_format.h): a message text
// never makes the program read an argument the caller did not pass. Main thread only.
#pragma once

#include <cstdint>

#include "base/text/fonts.h"
#include "base/text/message_format.h"

#pragma pack(push, 1)
struct TextMsgRecord {
  int32_t nFont;  // n >= 1 font n (number n - 1); n < 0 number set -n - 1
  int32_t nX, nY;
  int32_t nSpacing;
  int32_t nRed, nGreen, nBlue;
  int32_t nRed2, nGreen2, nBlue2;
  uint32_t dwFlags;  // bit 0 shadow, bit 1 outline, bit 2 centred, bit 3 right-aligned
  int32_t nMessage;
};
static_assert(sizeof(TextMsgRecord) == 48);
#pragma pack(pop)

// Where a table is read from: the loose file, or (from-archive flag set) entry nMergedEntry of
// merged file nMergedFile in the merged-file archive g_FileMerge.
struct MessageFileSource {
  DWORD dwFromArchive;
  char szFileName[260];
  int nMergedFile;
  int nMergedEntry;
};

constexpr int MSG_FORMAT_BUFFER = 1024;

class TextMsgClass {
 public:
  TextMsgClass(const MessageFileSource& source, FontsClass* fonts);
  // Takes over image (a block from AllocateMemory) of size bytes.
  TextMsgClass(BYTE* image, DWORD size, FontsClass* fonts);
  ~TextMsgClass();
  TextMsgClass(const TextMsgClass&) = delete;
  TextMsgClass& operator=(const TextMsgClass&) = delete;

  void Reload();
  void Reload(BYTE* image, DWORD size);
  int GetRecordCount() const { return m_nRecords; }
  int GetMsgCount() const { return m_nMessages; }
  const TextMsgRecord* GetRecord(int n) const { return (n >= 0 && n < m_nRecords) ? &m_pRecords[n] : nullptr; }
  // Null when m is negative or not below the message count.
  const char* GetMsgString(int m) const;
  int FindMsg(const char* text) const;

  // Formatting into a buffer of MSG_FORMAT_BUFFER bytes; nothing happens out of range.
  template <class... A>
  void FormatMsg(char* buffer, int m, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    FormatMsgArgs(buffer, m, list, sizeof...(A));
  }
  template <class... A>
  void FormatItemMsg(char* buffer, int n, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    FormatItemMsgArgs(buffer, n, list, sizeof...(A));
  }
  template <class... A>
  void ShowItemMsg(int n, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    ShowItemMsgArgs(0, 0, n, 1, list, sizeof...(A));
  }
  template <class... A>
  void ShowItemMsgAt(int x, int y, int n, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    ShowItemMsgArgs(x, y, n, 0, list, sizeof...(A));
  }
  template <class... A>
  void ShowItemMsgBy(int dx, int dy, int n, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    ShowItemMsgArgs(dx, dy, n, 1, list, sizeof...(A));
  }
  template <class... A>
  void ShowItemMsgInBox(int dx, int dy, int n, int columns, int lineGap, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    ShowItemMsgInBoxArgs(dx, dy, n, columns, lineGap, 0, list, sizeof...(A));
  }
  template <class... A>
  void ShowItemMsgInBoxRuled(int dx, int dy, int n, int columns, int lineGap, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    ShowItemMsgInBoxArgs(dx, dy, n, columns, lineGap, 1, list, sizeof...(A));
  }
  template <class... A>
  int GetItemMsgWidth(int n, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    return GetItemMsgWidthArgs(n, list, sizeof...(A));
  }
  template <class... A>
  void ShowStyledText(int x, int y, const TextStyleRecord& style, const char* format, A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    ShowStyledArgs(x, y, style, format, -1, 0, list, sizeof...(A));
  }
  template <class... A>
  void ShowStyledSentence(int x, int y, const TextStyleRecord& style, const char* format, int columns, int lineGap,
                          A... args) {
    const MsgArg list[] = {MsgArg(args)..., MsgArg(0)};
    ShowStyledArgs(x, y, style, format, columns, lineGap, list, sizeof...(A));
  }

  void FormatMsgArgs(char* buffer, int m, const MsgArg* args, size_t count);
  void FormatItemMsgArgs(char* buffer, int n, const MsgArg* args, size_t count);
  // relative: position (x, y) is added to the record's position; else it replaces it.
  void ShowItemMsgArgs(int x, int y, int n, int relative, const MsgArg* args, size_t count);
  void ShowItemMsgInBoxArgs(int dx, int dy, int n, int columns, int lineGap, int ruled, const MsgArg* args,
                            size_t count);
  int GetItemMsgWidthArgs(int n, const MsgArg* args, size_t count);
  void ShowStyledArgs(int x, int y, const TextStyleRecord& style, const char* format, int columns, int lineGap,
                      const MsgArg* args, size_t count);

  void ShowItemText(int x, int y, int n, const char* text);
  void ShowItemSentence(int x, int y, int n, const char* text, int columns, int lineGap, DWORD flags, int ruled = 0);
  void ShowItemChar(int* x, int* y, int n, const char** text, DWORD* colour, DWORD* colour2, int* mode);
  void SetTarget(int kind, CQKSurface* surface);
  static void SetTextAlpha(int alpha);
  static void ResetTextAlpha();
  static int GetTextAlpha();
  int GetItemPos(int n, int* x, int* y) const;
  int GetItemFontWidth(int n) const;
  int GetItemFontHeight(int n) const;
  int MeasureText(int n, const char* text);
  int ReadStyleCode(const char** text, StyleCodeResult* result);

 private:
  void ReadFile(BYTE* image, DWORD size);
  void Free();
  CQKSurface* Target() const;
  // Applies the record's (or style's) look to the fonts object; false without a target.
  bool ApplyItemStyle(int font, int spacing, const int* rgb, const int* rgb2, DWORD flags);
  bool ApplyRecord(int n);
  void WriteAligned(int x, int y, int font, DWORD flags, const char* text, int spacing, int columns, int lineGap,
                    int ruled);

  BYTE* m_pImage = nullptr;
  DWORD m_dwSize = 0;
  const TextMsgRecord* m_pRecords = nullptr;
  int m_nRecords = 0;
  int m_nMessages = 0;
  struct MsgIndex {
    int32_t nLength;
    const char* pText;
  }* m_pIndex = nullptr;
  int m_nTargetKind = 0;
  CQKSurface* m_pTarget = nullptr;
  MessageFileSource m_Source{};
  FontsClass* m_pFonts;
};

extern TextMsgClass* g_pMainText;

// A watcher of the texts a run uses: when set, called with the table and the message number of
// every message GetMsgString gives out (the game's run report; off by default).
using MsgLookupWatcher = void (*)(const TextMsgClass* table, int m);
void SetMsgLookupWatcher(MsgLookupWatcher watcher);
