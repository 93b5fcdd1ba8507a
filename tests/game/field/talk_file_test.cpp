// The talk file readers refuse every part that does not lie inside its file, with the reason:
// the dialog file (index entries, blocks, dialog entries, line arrays, texts and their NULs),
// the auto dialog file (tables, headers, line blocks, texts), the narration file (text table,
// line records, text numbers) and the head file's header and index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/sampledata/talk_file_writer.h"
#include "base/core/memory_tracker.h"
#include "game/field/auto_dialog_file.h"
#include "game/field/dialog_file.h"
#include "game/field/dialog_head.h"
#include "game/field/narrate_file.h"
#include "tests/support/le_writer.h"

namespace {

// Stores v little-endian over four bytes that are already in s. Going through unsigned turns a
// negative count or offset into its two's complement bytes, so -1 is written as FF FF FF FF.
// Indexing does not check the range, so at + 3 must lie inside the string.
void PatchWord(std::string& s, size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}


// One table of one dialog (id 7) of one line "Hi": block at 56, its line at 68, text at 152.
std::string OneLineDialogFile() {
  // The parts add up to 155 bytes: 40 ahead of the table count, the count at 40, a 12-byte index
  // entry at 44, a 12-byte dialog entry at 56, an 84-byte line at 68, and "Hi" with its NUL at
  // 152. The refusal test patches by these offsets, so another line or a longer text here would
  // move them.
  TalkLineSpec line;
  line.nSpeaker = 3;
  line.text = "Hi";
  return DialogFileBytes("WQ7 Dialog", {{TalkDialogSpec{7, {line}}}});
}

TEST(TalkFileTest, TheDialogFileResolvesEveryDialogLineAndText) {
  TalkLineSpec a, b;
  a.text = "first";
  a.nNext[0] = 2;
  b.nSpeaker = 9;
  // The second byte is also the ASCII letter A, so the check below shows that both bytes come back
  // unchanged.
  b.text = "\xA7\x41";  // Big5 "you"
  // Table 0 is empty, and table 1 holds ids 1 and 5 at positions 0 and 1. That separates a
  // position from an id, and an empty table (an entry with a null block) from a table past the end
  // (a null pointer).
  const std::string f = DialogFileBytes("WQ7 Dialog", {{}, {TalkDialogSpec{1, {a}}, TalkDialogSpec{5, {a, b}}}});
  DialogFile file;
  ASSERT_EQ(file.Parse(AsBytes(f), static_cast<DWORD>(f.size()), "WQ7 Dialog"), DialogFileError::kNone);
  ASSERT_EQ(file.GetTableCount(), 2);
  EXPECT_EQ(file.GetTable(0)->pBlock, nullptr);
  const DialogStoryTable* t = file.GetTable(1);
  ASSERT_EQ(t->nCount, 2);
  EXPECT_EQ(t->Dialogs[1].nId, 5);
  ASSERT_EQ(t->Dialogs[1].nLineCount, 2);
  EXPECT_STREQ(t->Dialogs[1].Texts[0], "first");
  EXPECT_STREQ(t->Dialogs[1].Texts[1], "\xA7\x41");
  EXPECT_EQ(t->Dialogs[1].Lines[1].nSpeaker, 9);
  EXPECT_EQ(t->Dialogs[1].Lines[0].nNext[0], 2);
  EXPECT_EQ(file.GetTable(2), nullptr);
}

TEST(TalkFileTest, TheDialogFileRefusesPartsOutsideIt) {
  struct Case {
    const char* name;
    size_t at;  // word patched (SIZE_MAX: none)
    std::int32_t value;
    size_t cut;  // bytes kept (0: all)
    DialogFileError want;
  };
  // Each patch breaks one word of a good file. 50 tables would need 50 x 12 = 600 bytes of index,
  // 9 dialogs need 108 bytes in a block of 99, and 2 lines would end at 68 + 2 x 84 = 236. The
  // line and text offsets are signed, hence the cases that point before the block.
  const Case cases[] = {
      {"short", SIZE_MAX, 0, 30, DialogFileError::kShort},
      {"negative table count", 40, -1, 0, DialogFileError::kBadCount},
      {"more tables than the file holds", 40, 50, 0, DialogFileError::kBadCount},
      {"block past the end", 48, 1000, 0, DialogFileError::kBlockOutside},
      {"block size past the end", 52, 200, 0, DialogFileError::kBlockOutside},
      {"more dialogs than the block holds", 44, 9, 0, DialogFileError::kDialogsOutside},
      {"more lines than the block holds", 60, 2, 0, DialogFileError::kLinesOutside},
      {"lines before the block", 64, -100, 0, DialogFileError::kLinesOutside},
      {"text past the block", 84, 50, 0, DialogFileError::kTextOutside},
      {"text before the block", 84, -200, 0, DialogFileError::kTextOutside},
  };
  for (const Case& c : cases) {
    std::string f = OneLineDialogFile();
    // Pins the layout: if a record size changes, the test stops here and no patch lands on the
    // wrong word.
    ASSERT_EQ(f.size(), 155u);
    if (c.at != SIZE_MAX) PatchWord(f, c.at, c.value);
    if (c.cut) f.resize(c.cut);
    DialogFile file;
    EXPECT_EQ(file.Parse(AsBytes(f), static_cast<DWORD>(f.size()), "WQ7 Dialog"), c.want) << c.name;
    EXPECT_EQ(file.GetTableCount(), 0) << c.name << ": nothing kept";
  }
  std::string f = OneLineDialogFile();
  // Byte 154 ends both the block and the file, so the search for the end of the text must stop
  // there and refuse.
  f.back() = 'x';  // the last text loses its NUL
  DialogFile file;
  EXPECT_EQ(file.Parse(AsBytes(f), static_cast<DWORD>(f.size()), "WQ7 Dialog"), DialogFileError::kTextOutside);
  // The id must match whole and in case: one letter more or lower case is refused. The temporary
  // string lives until the full expression ends, which covers the read in Parse.
  EXPECT_EQ(file.Parse(AsBytes(OneLineDialogFile()), 155, "WQ7 Dialogs"), DialogFileError::kWrongId);
  EXPECT_EQ(file.Parse(AsBytes(OneLineDialogFile()), 155, "wq7 dialog"), DialogFileError::kWrongId);
}

// One table of one auto dialog of one line "Hi": header at 56, line block at 100, text at 116.
std::string OneLineAutoFile() {
  AutoDialogSpec d;
  d.lines.push_back(AutoLineSpec{2, 0, 0, "Hi"});
  return AutoDialogFileBytes("WQ7 AutoDialog", {{d}});
}

TEST(TalkFileTest, TheAutoDialogFileRefusesPartsOutsideIt) {
  struct Case {
    const char* name;
    size_t at;
    std::int32_t value;
    AutoDialogFileError want;
  };
  // Unlike the dialog cases, these include the untouched file, which must pass. 3 headers would
  // end at 56 + 3 x 44 = 188, and 3 lines need 48 bytes where the line block has 19.
  const Case cases[] = {
      {"whole", SIZE_MAX, 0, AutoDialogFileError::kNone},
      {"negative table count", 40, -1, AutoDialogFileError::kBadCount},
      {"more tables than the file holds", 40, 9, AutoDialogFileError::kBadCount},
      {"headers past the end", 44, 3, AutoDialogFileError::kHeaderOutside},
      {"table before the file", 48, -8, AutoDialogFileError::kHeaderOutside},
      {"line block past the end", 92, 1000, AutoDialogFileError::kBlockOutside},
      {"line block before the file", 96, -500, AutoDialogFileError::kBlockOutside},
      {"more lines than the block holds", 60, 3, AutoDialogFileError::kBlockOutside},
      {"text past the block", 112, 40, AutoDialogFileError::kTextOutside},
  };
  for (const Case& c : cases) {
    std::string f = OneLineAutoFile();
    ASSERT_EQ(f.size(), 119u);
    if (c.at != SIZE_MAX) PatchWord(f, c.at, c.value);
    EXPECT_EQ(CheckAutoDialogFile(AsBytes(f), static_cast<DWORD>(f.size()), "WQ7 AutoDialog"), c.want) << c.name;
  }
  std::string f = OneLineAutoFile();
  f.back() = 'x';
  EXPECT_EQ(CheckAutoDialogFile(AsBytes(f), 119, "WQ7 AutoDialog"), AutoDialogFileError::kTextOutside);
  // The text is still damaged in this call and the next, yet the size and the id are what get
  // reported: both are checked before the texts.
  EXPECT_EQ(CheckAutoDialogFile(AsBytes(f), 20, "WQ7 AutoDialog"), AutoDialogFileError::kShort);
  EXPECT_EQ(CheckAutoDialogFile(AsBytes(f), 119, "WQ7 Dialog"), AutoDialogFileError::kWrongId);
}

// One narration of one line "Hi": entry at 48, text offset at 68, line record at 72, text at 100.
std::string OneLineNarrateFile() {
  // The entry takes 20 bytes (48 to 67), its text offset 4, the line record 28 (72 to 99) and the
  // text 3, which makes 103.
  NarrateSpec n;
  n.lines.push_back(NarrateLineSpec{10, 20, 8, 4, "Hi"});
  return NarrateFileBytes("WQ7 Narrate", {n});
}

TEST(TalkFileTest, TheNarrationFileRefusesPartsOutsideIt) {
  struct Case {
    const char* name;
    size_t at;
    std::int32_t value;
    NarrateFileError want;
  };
  // Text numbers count from 1: with one text in the table, 1 is good while 0 and 2 are refused. 5
  // line records would end at 72 + 5 x 28 = 212, past the 103 bytes of the file.
  const Case cases[] = {
      {"whole", SIZE_MAX, 0, NarrateFileError::kNone},
      {"more texts than the file holds", 44, 1000, NarrateFileError::kBadCount},
      {"negative narration count", 40, -2, NarrateFileError::kBadCount},
      {"text past the end", 68, 500, NarrateFileError::kTextOutside},
      {"more lines than the file holds", 52, 5, NarrateFileError::kLinesOutside},
      {"first line before the records", 64, -1, NarrateFileError::kLinesOutside},
      {"text number past the table", 88, 2, NarrateFileError::kBadTextNumber},
      {"text number 0", 88, 0, NarrateFileError::kBadTextNumber},
  };
  for (const Case& c : cases) {
    std::string f = OneLineNarrateFile();
    ASSERT_EQ(f.size(), 103u);
    if (c.at != SIZE_MAX) PatchWord(f, c.at, c.value);
    // The image comes from the tracked allocator because a successful Parse leaves it with the
    // NarrateFile. After a refusal it still belongs to the caller, so only that branch frees it.
    BYTE* image = static_cast<BYTE*>(AllocateMemory(f.size(), 1, __FILE__, __LINE__));
    std::memcpy(image, f.data(), f.size());
    NarrateFile file;
    const NarrateFileError error = file.Parse(image, static_cast<DWORD>(f.size()), "WQ7 Narrate");
    EXPECT_EQ(error, c.want) << c.name;
    if (error == NarrateFileError::kNone) {
      EXPECT_STREQ(file.GetText(file.GetLine(1, 0)->nText), "Hi");
      EXPECT_EQ(file.GetLine(1, 0)->nX, 10);
    } else {
      FreeMemory(image);
    }
  }
}

TEST(TalkFileTest, TheHeadIndexMustLieInsideTheFile) {
  DialogHeadHeader header{};
  header.nCount = 2;
  header.nWidth = 4;
  header.nHeight = 3;
  struct Case {
    const char* name;
    DialogHeadIndexEntry entries[2];
    std::int64_t fileSize;
    int count, width;
    DialogHeadFileError want;
  };
  // The good case fits exactly: the second block ends at 88 + 12 = 100, the file size, and one
  // byte more is refused. At a file size of 60 both blocks lie outside too, but the answer is
  // kBadSize, so the index is checked before the blocks.
  const Case cases[] = {
      {"fits", {{68, 20}, {88, 12}}, 100, 2, 4, DialogHeadFileError::kNone},
      {"block past the end", {{68, 20}, {88, 13}}, 100, 2, 4, DialogHeadFileError::kBlockOutside},
      {"negative offset", {{-4, 20}, {88, 12}}, 100, 2, 4, DialogHeadFileError::kBlockOutside},
      {"block shorter than its head", {{68, 7}, {88, 12}}, 100, 2, 4, DialogHeadFileError::kBlockOutside},
      {"index past the end", {{68, 20}, {88, 12}}, 60, 2, 4, DialogHeadFileError::kBadSize},
      {"negative count", {{68, 20}, {88, 12}}, 100, -1, 4, DialogHeadFileError::kBadSize},
      {"zero width", {{68, 20}, {88, 12}}, 100, 2, 0, DialogHeadFileError::kBadSize},
      {"huge head", {{68, 20}, {88, 12}}, 100, 2, 1 << 20, DialogHeadFileError::kBadSize},
  };
  for (const Case& c : cases) {
    // Count and width come from the case and the height stays 3. The entry array has two elements
    // whatever the count says, so no case may pass a count above 2 that gets as far as the
    // entries.
    header.nCount = c.count;
    header.nWidth = c.width;
    EXPECT_EQ(CheckDialogHeadIndex(header, c.entries, c.fileSize), c.want) << c.name;
  }
}

}  // namespace
