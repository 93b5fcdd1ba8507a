// The per-map dialog file ("Bin\Dialog\Dia%03d.bin", "ZV\Bin\Dialog\..." for the expansion):
// story tables of numbered dialogs, each a list of 84-byte line records with their Big5 texts.
// Dialog (dialog.h) loads one per map through LoadDialogFile and reads its lines from here.
// The whole file is checked when it is read: every index entry, block, line array and text
// (which must end inside its block) lies in the file, or the file is refused with a reason.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32/win_types.h"

constexpr int kDialogNextLines = 10;

#pragma pack(push, 1)
struct DialogLineRecord {
  std::int32_t nSpeaker;     // man id; 0 the role the player controls
  std::int32_t nHead;        // head image number; below 1 the speaker's own
  std::int32_t nFlagA;       // must be set (< 1 none)
  std::int32_t nFlagB;       // must be clear (< 1 none)
  std::int32_t nTextOffset;  // from the end of the dialog's line array
  std::int32_t nOnMap;       // 1 a bubble over the speaker
  std::int32_t nNext[kDialogNextLines];  // successor lines, 1-based; 0 none
  std::int32_t nSetFlag;
  std::int32_t nClearFlag;
  std::int32_t nCommand;     // field command run when the line ends (0 none)
  std::int32_t nArg1;
  std::int32_t nArg2;
};
#pragma pack(pop)
static_assert(sizeof(DialogLineRecord) == 84);

// One dialog of a story table: its id, its lines and their texts (pointers into the table's
// own copy of its block).
struct DialogEntry {
  std::int32_t nId = 0;
  std::int32_t nLineCount = 0;
  std::vector<DialogLineRecord> Lines;
  std::vector<const char*> Texts;
};

// One story table: an owned copy of its block (null when the table has no dialogs).
struct DialogStoryTable {
  std::int32_t nCount = 0;
  BYTE* pBlock = nullptr;
  std::vector<DialogEntry> Dialogs;
};

enum class DialogFileError {
  kNone,
  kShort,            // shorter than the ID field and the count
  kWrongId,          // the ID text is not the design value
  kBadCount,         // a negative table count, or more entries than the file holds
  kBlockOutside,     // a story block that does not lie inside the file
  kDialogsOutside,   // more dialog entries than the block holds
  kLinesOutside,     // a line array outside its block
  kTextOutside,      // a text offset outside the block, or a text without its NUL in the block
};

// The parsed file: its tables own their block copies. Main thread only.
class DialogFile {
 public:
  DialogFile() = default;
  ~DialogFile() { Release(); }
  DialogFile(const DialogFile&) = delete;
  DialogFile& operator=(const DialogFile&) = delete;

  // Reads a whole file image against the ID value; on refusal nothing is kept. Block copies
  // come from AllocateMemory; an allocation failure ends the program ("Dialog error!").
  DialogFileError Parse(const BYTE* pImage, DWORD dwSize, const char* pszIdStr);
  void Release();
  int GetTableCount() const { return static_cast<int>(m_Tables.size()); }
  // Null outside 0..count - 1.
  const DialogStoryTable* GetTable(int nTable) const;

 private:
  std::vector<DialogStoryTable> m_Tables;
};

// The NUL-terminated text at offset of a block, or null when the offset lies outside the block
// or the text has no NUL before the block ends.
const char* TextInsideBlock(const BYTE* pBlock, std::int64_t nBlockSize, std::int64_t nOffset);
