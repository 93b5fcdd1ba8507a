// The ending files that carry rewards into a new game: the writers the field calls at the
// ending, the presence checks of the title screen, the two carry-overs into a new game and the
// import of one saved role. An ending file is the 88-byte header with the ending ID text, the
// party's whole item bag, the ending number (1..11) and the story-flag and party sections of
// a slot file. Single thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/data/item_bag.h"
#include "platform/win32/win_types.h"

constexpr char kEndingFileName[] = "Save\\EndSave\\Qk_WQZVEnding.sav";
constexpr char kEndingFileIdText[] = "QkWQ7ZVEndingSaveFile";
constexpr char kBaseEndingFileName[] = "Save\\EndSave\\Qk_WQEnding.sav";
constexpr char kBaseEndingFileIdText[] = "QkWQ7EndingSaveFile";
// The ending writers' temporary file, beside the ending files so that the rename is atomic.
constexpr char kEndingTempFileName[] = "Save\\EndSave\\Tmp.sav";
// The base edition's slot files; the role import falls back to them.
constexpr char kBaseSaveSlotFilePattern[] = "Save\\ZV\\Qk_WQ%02d.sav";

constexpr std::size_t kEndingBagOffset = 88;
constexpr std::size_t kEndingNumberOffset = kEndingBagOffset + sizeof(ItemBagStruct);  // 112092
constexpr std::size_t kEndingSectionsOffset = kEndingNumberOffset + 4;                  // 112096
// Where the story flags of a slot file begin: after the fixed part, the field's reserved
// block and its map record.
constexpr std::size_t kSlotStoryFlagsOffset = 136104;
// Story flags 9951.. record the endings seen; a carry-over sets as many as the ending number.
constexpr int kEndingFirstFlag = 9951;
constexpr int kEndingFlagCount = 10;

// The ending number of the running game: 1, or i + 2 for the last set flag 9951 + i (i < 10).
int GetEndingNumber();

// Write the expansion / base ending file of the running game through kEndingTempFileName,
// renamed over the ending file only when every byte reached the disk: a failure leaves the
// previous ending file whole. 1 when written.
int SaveEndingFile();
int SaveBaseEndingFile();

// 1 when the ending file exists, its header reads whole and CheckSaveFileHeader passes with
// the file's size and the edition's ID text.
int HasEndingSave();
int HasBaseEndingSave();

// What a carry-over takes of an ending file.
struct EndingFileContent {
  const ItemBagStruct* pBag = nullptr;  // points into the image
  int nEndingNumber = 0;                // the number word's first byte as a signed value
};
// Checks a whole ending file in memory before anything uses it: header (running length and
// ID text), stack count 0..800, every stack's item count, the story-flag section's counts and
// the party section, ending exactly at the end of the file. 1 and the content when whole.
int ReadEndingFileImage(const BYTE* pImage, std::size_t nSize, const char* pszIdText, EndingFileContent* pOut);

// Carry the expansion / base ending file into the new game just started. The file is read
// and checked whole first: 0, with nothing changed, when it is missing or damaged. 1 when
// carried over.
int LoadEndingFile();
int LoadBaseEndingFile();

// Replaces one role of the new game's party (default datum 394) by its saved form from a
// slot file or an ending file; each kind has its roles at its own offset. 1 when imported.
int ImportRoleFromSaveFile(const char* pszFileName);
