// The narration file (the design key NarrateFileName, checked by NarrateFileIdStr): numbered
// narrations, each a text style, a background kind, a typing delay and a run of 28-byte line
// records that place numbered Big5 texts on a centred reference screen. Narrate (narrate.h)
// keeps one for the whole run. The whole file is checked when it is read: every narration's
// line records, every text number and every text (with its NUL) lie inside the file.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
struct NarrateEntry {
  std::int32_t nStyle;      // text style of the fonts object
  std::int32_t nLineCount;
  std::int32_t nBackground; // 1 black, 2 darkened picture, 3 white, 4 lightened picture
  std::int32_t nDelay;      // ms per character; 0 each line whole
  std::int32_t nFirstLine;  // first line record index
};
struct NarrateLine {
  std::int32_t nX, nY;      // on the centred reference screen
  std::int32_t nColumns;    // row width in characters
  std::int32_t nRowGap;     // pixels added to the font height
  std::int32_t nText;       // 1-based text number
  std::int32_t nUnread[2];
};
#pragma pack(pop)
static_assert(sizeof(NarrateEntry) == 20);
static_assert(sizeof(NarrateLine) == 28);

enum class NarrateFileError { kNone, kShort, kWrongId, kBadCount, kTextOutside, kLinesOutside, kBadTextNumber };

// The parsed file: entries and lines copied, texts pointing into the kept image.
class NarrateFile {
 public:
  NarrateFile() = default;
  ~NarrateFile() { Release(); }
  NarrateFile(const NarrateFile&) = delete;
  NarrateFile& operator=(const NarrateFile&) = delete;

  // Takes over the image (a tracked block) when it is accepted; else leaves it to the caller.
  NarrateFileError Parse(BYTE* pImage, DWORD dwSize, const char* pszIdStr);
  void Release();
  int GetCount() const { return static_cast<int>(m_Entries.size()); }
  // Null outside 1..count.
  const NarrateEntry* GetEntry(int n) const;
  // Line i (0-based) of narration n; its text through GetText.
  const NarrateLine* GetLine(int n, int i) const;
  const char* GetText(int nText) const;

 private:
  BYTE* m_pImage = nullptr;
  std::vector<NarrateEntry> m_Entries;
  std::vector<NarrateLine> m_Lines;  // all line records the entries use, from index 0
  std::vector<const char*> m_Texts;
};
