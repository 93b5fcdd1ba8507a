// The per-map auto dialog file ("Bin\AutoDialog\Auto%03d.bin", "ZV\Bin\AutoDialog\..." for the
// expansion): tables of auto dialogs, each a 44-byte header (condition, end flags, end command,
// line block) and a line block of 16-byte line records followed by their Big5 texts.
// AutoDialog (auto_dialog.h) keeps the file image and copies one line block per talk. The
// whole file is checked when it is read: every table, header, line block and text lies inside it.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

#pragma pack(push, 1)
struct AutoDialogHeader {
  std::int32_t nUnread0;
  std::int32_t nLineCount;
  std::int32_t nFlagA;        // must be set (< 1 none)
  std::int32_t nFlagB;        // must be clear (< 1 none)
  std::int32_t nSetFlag;      // set after the last line
  std::int32_t nClearFlag;    // cleared after the last line
  std::int32_t nCommand;      // end command code and its two arguments
  std::int32_t nArg1;
  std::int32_t nArg2;
  std::int32_t nBlockSize;    // line block size in bytes
  std::int32_t nBlockOffset;  // from the table offset
};
struct AutoDialogLine {
  std::int32_t nSpeaker;     // man id; 0 the role the player controls
  std::int32_t nHead;        // head image number; below 1 the speaker's own
  std::int32_t nOnMap;       // 1 a bubble over the speaker
  std::int32_t nTextOffset;  // from the end of the line records
};
#pragma pack(pop)
static_assert(sizeof(AutoDialogHeader) == 44);
static_assert(sizeof(AutoDialogLine) == 16);

constexpr DWORD kAutoDialogIndexOffset = 44;

enum class AutoDialogFileError {
  kNone,
  kShort,          // shorter than the ID field and the count
  kWrongId,        // the ID text is not the design value
  kBadCount,       // a negative table count, or more entries than the file holds
  kHeaderOutside,  // a table whose headers do not lie inside the file
  kBlockOutside,   // a line block outside the file, or too small for its line records
  kTextOutside,    // a text offset outside its block, or a text without its NUL in the block
};

// Checks a whole file image against the ID value.
AutoDialogFileError CheckAutoDialogFile(const BYTE* pImage, DWORD dwSize, const char* pszIdStr);
// The table count, the dialog count of table t (1-based; 0 outside), and the header of dialog
// k of table t (1-based); only for an image that passed the check.
int GetAutoDialogTableCount(const BYTE* pImage);
int GetAutoDialogCount(const BYTE* pImage, int t);
AutoDialogHeader GetAutoDialogHeader(const BYTE* pImage, int t, int k);
// The line block of that dialog inside the image.
const BYTE* GetAutoDialogBlock(const BYTE* pImage, int t, const AutoDialogHeader& header);
