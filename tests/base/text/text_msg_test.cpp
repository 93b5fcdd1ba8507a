// Message tables: reading with bounds, lookup, formatting with hostile formats, item styles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/table_file.h"
#include "base/text/text_msg.h"
#include "tests/base/text/text_fixture.h"

namespace {

// One record as the file stores it: twelve four-byte values in this order, 48 bytes. message is an
// index into the messages that follow the records.
struct Rec {
  int font, x, y, spacing, r, g, b, r2, g2, b2;
  unsigned flags;
  int message;
};

// Lays out a 16-byte header (tag, record count at 8, message count at 12), the records, then the
// messages, each behind a length that counts its closing NUL. One record and "abc" give 16 + 48 +
// 4 + 4 = 72 bytes.
std::string MessageFile(const std::vector<Rec>& records, const std::vector<std::string>& messages) {
  LeWriter w;
  w.Fixed("MSGV2.0", 8).I32(static_cast<int>(records.size())).I32(static_cast<int>(messages.size()));
  for (const Rec& r : records)
    w.I32(r.font).I32(r.x).I32(r.y).I32(r.spacing).I32(r.r).I32(r.g).I32(r.b).I32(r.r2).I32(r.g2).I32(r.b2)
        .U32(r.flags).I32(r.message);
  for (const std::string& m : messages) w.I32(static_cast<int>(m.size() + 1)).Bytes(m).U8(0);
  return w.str();
}

// Copies the bytes into a block from AllocateMemory for the TextMsgClass constructor; an empty
// image still asks for one byte.
BYTE* Image(const std::string& bytes) {
  BYTE* p = static_cast<BYTE*>(AllocateMemory(bytes.size() ? bytes.size() : 1, 1, __FILE__, __LINE__));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

TEST(MessageFormatTest, DirectivesTakeOnlyArgumentsOfTheirKind) {
  struct Case {
    const char* format;
    std::vector<MsgArg> args;
    const char* expected;
  };
  // A directive without a fitting argument must come out as written. In the row of five arguments
  // 42 pads to 00042, 7 to three places, 255 prints as ff and FF, 65 as the letter A, and %% takes
  // none.
  const Case cases[] = {
      {"%d items", {5}, "5 items"},
      {"%s and %s", {"a"}, "a and %s"},         // more directives than arguments
      {"%s", {42}, "%s"},                        // a number is never read as a string
      {"%d", {"text"}, "%d"},                    // nor a string as a number
      {"%n%p%f", {1, 2, 3}, "%n%p%f"},           // unsupported directives stay text
      {"%05d|%-3d|%x|%X|%c|%%", {42, 7, 255, 255, 65}, "00042|7  |ff|FF|A|%"},
      {"%*d", {3, 4}, "%*d"},
      {"%.2s", {"abc"}, "ab"},
      {"%u", {-1}, "4294967295"},
      {"trailing %", {}, "trailing %"},
  };
  for (const Case& c : cases) {
    char out[64];
    FormatMessageText(out, sizeof(out), c.format, c.args.data(), c.args.size());
    EXPECT_STREQ(out, c.expected) << c.format;
  }
}

// Eight bytes hold seven characters and the NUL. The first format asks for a width of 99999, and
// only its length is checked; the plain text shows that the cut keeps the front.
TEST(MessageFormatTest, OutputIsCutToTheBuffer) {
  char out[8];
  FormatMessageText(out, sizeof(out), "%99999d", {1});
  EXPECT_EQ(std::strlen(out), 7u);
  FormatMessageText(out, sizeof(out), "abcdefghijkl", {});
  EXPECT_STREQ(out, "abcdefg");
}

class TextMsgTest : public TextFixture {};

TEST_F(TextMsgTest, ReadsRecordsAndMessages) {
  std::string file = MessageFile({{1, 10, 20, 2, 255, 0, 0, 0, 0, 255, 12, 1}, {-3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
                                 {"", "%d/%d %s", "Hello"});
  TextMsgClass t(Image(file), static_cast<DWORD>(file.size()), nullptr);
  EXPECT_EQ(t.GetRecordCount(), 2);
  EXPECT_EQ(t.GetMsgCount(), 3);
  EXPECT_STREQ(t.GetMsgString(0), "");
  EXPECT_STREQ(t.GetMsgString(2), "Hello");
  EXPECT_EQ(t.GetMsgString(3), nullptr);
  EXPECT_EQ(t.GetMsgString(-1), nullptr);
  // The search ignores case but wants the whole message: "Hell" does not find "Hello".
  EXPECT_EQ(t.FindMsg("hELLO"), 2);
  EXPECT_EQ(t.FindMsg("Hell"), -1);
  char out[MSG_FORMAT_BUFFER] = {};
  t.FormatMsg(out, 1, 3, 9, "ok");
  EXPECT_STREQ(out, "3/9 ok");
  t.FormatItemMsg(out, 0, 1);  // too few arguments: the rest stays as text
  EXPECT_STREQ(out, "1/%d %s");
  std::memset(out, 'x', 4);
  out[4] = 0;
  t.FormatMsg(out, 7, 1);
  EXPECT_STREQ(out, "xxxx");
  int x = 0, y = 0;
  EXPECT_EQ(t.GetItemPos(0, &x, &y), 1);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(t.GetItemPos(2, &x, &y), 0);
}

// The run's text report: the watcher hears of each message given out, through the formatting
// calls too, with its table; never of a number out of range, and nothing once it is unset.
TEST_F(TextMsgTest, TheLookupWatcherHearsOfEachMessageGivenOut) {
  // Static because the watcher lambda captures nothing and could not use an ordinary local;
  // cleared because it keeps its contents when the test is repeated in one process.
  static std::vector<std::pair<const TextMsgClass*, int>> heard;
  heard.clear();
  std::string file = MessageFile({{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, {"a", "b %d"});
  TextMsgClass t(Image(file), static_cast<DWORD>(file.size()), nullptr);
  SetMsgLookupWatcher([](const TextMsgClass* table, int m) { heard.emplace_back(table, m); });
  char out[MSG_FORMAT_BUFFER] = {};
  t.GetMsgString(0);
  t.GetMsgString(2);
  t.GetMsgString(-1);
  t.FormatItemMsg(out, 0, 7);
  SetMsgLookupWatcher(nullptr);
  t.GetMsgString(1);
  const std::vector<std::pair<const TextMsgClass*, int>> expected = {{&t, 0}, {&t, 1}};
  EXPECT_EQ(heard, expected);
  EXPECT_STREQ(out, "b 7");
}

TEST_F(TextMsgTest, BrokenFilesAreFormatErrors) {
  // This file is 72 bytes long: without its last two, a message of length 4 has two bytes left,
  // and cut at 20 only four bytes of the record remain.
  std::string good = MessageFile({{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {"abc"});
  std::vector<std::string> bad = {
      "MSGV1.0" + good.substr(7),
      good.substr(0, good.size() - 2),  // message runs past the end
      good.substr(0, 20),               // record cut off
  };
  std::string noNul = good;
  noNul.back() = 'x';
  bad.push_back(noNul);
  std::string huge = good;
  // Bytes 12 to 15 are the message count, low byte first: 0x7FFFFFFF messages claimed where one is
  // stored.
  huge[12] = '\xFF', huge[13] = '\xFF', huge[14] = '\xFF', huge[15] = '\x7F';
  bad.push_back(huge);
  for (const std::string& b : bad) {
    try {
      TextMsgClass t(Image(b), static_cast<DWORD>(b.size()), nullptr);
      ADD_FAILURE() << "accepted";
    } catch (const ExitGameException& e) {
      EXPECT_EQ(e.Code(), FILE_ERROR_FORMAT);
    }
  }
}

MessageFileSource Source(const char* name, DWORD fromArchive = 0, int file = 0, int entry = 0) {
  MessageFileSource s{};
  s.dwFromArchive = fromArchive;
  std::strncpy(s.szFileName, name, sizeof(s.szFileName) - 1);
  s.nMergedFile = file;
  s.nMergedEntry = entry;
  return s;
}

TEST_F(TextMsgTest, SourceReadsTheLooseFileOrTheMergedArchiveEntry) {
  m_Dir.Write("Text/Main.msg", MessageFile({}, {"loose"}));
  TextMsgClass loose(Source("Text\\Main.msg"), nullptr);
  EXPECT_STREQ(loose.GetMsgString(0), "loose");

  // One merged file whose entry 1 is a message table; no loose file of that name exists.
  const std::string table = MessageFile({}, {"merged"});
  // A 40-byte name and the total size take 44 bytes, so entry 0 ("xy") lies at 44 and the table at
  // 46. Its 27 bytes bring the total to 73.
  const std::string data =
      LeWriter().Fixed("MERGE_M", 40).U32(static_cast<uint32_t>(44 + 2 + table.size())).Bytes("xy").Bytes(table).str();
  LeWriter index;
  // The header is 40 + 4 * 4 = 56 bytes, and its third number points to the block right after it:
  // two entries as offset and length, 44/2 and 46/27. The patch at 44 then stores the size of the
  // whole index, 76.
  index.Fixed("MERGE_INDEX", 40).U32(1).U32(0).U32(56).U32(0);
  index.U32(2).U32(44).U32(2).U32(46).U32(static_cast<uint32_t>(table.size()));
  index.PatchU32(44, static_cast<uint32_t>(index.size()));
  m_Dir.Write("Merge/Index.idx", index.str());
  m_Dir.Write("Merge/M.dat", data);
  const char* const names[] = {"Merge\\M.dat"};
  const char* const ids[] = {"MERGE_M"};
  // Declared before Init and before merged, so the archive is released after that table is gone,
  // and also when a constructor throws.
  struct ReleaseArchive {
    ~ReleaseArchive() { g_FileMerge.Release(); }
  } release;
  g_FileMerge.Init(1, "Merge\\Index.idx", "MERGE_INDEX", names, ids);
  TextMsgClass merged(Source("Text\\Gone.msg", 1, 0, 1), nullptr);
  EXPECT_STREQ(merged.GetMsgString(0), "merged");
}

TEST_F(TextMsgTest, AMissingFileEndsWithTheLoadersReasonAndNoText) {
  // Reset first so that the reason checked at the end comes from this load and not from an earlier
  // one. The exception itself carries neither text nor code.
  SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
  try {
    TextMsgClass t(Source("Text\\None.msg"), nullptr);
    ADD_FAILURE() << "accepted";
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Message(), "");
    EXPECT_EQ(e.Code(), 0);
  }
  EXPECT_STREQ(g_ReportMessage, "Text\\None.msg file open failed");
  SetFileErrorMessage(FILE_ERROR_CLEAR, nullptr);
}

TEST_F(TextMsgTest, ItemsTakeTheRecordStyleAlphaAndAlignment) {
  FontsClass* f = MakeFonts(FontTypeTable({"AR PL UMing TW"}, {{1, 16, 16, 400}}, {}));
  std::string file = MessageFile({{1, 100, 20, 0, 255, 0, 0, 0, 0, 255, 12, 1},
                                  {1, 100, 40, 0, 0, 255, 0, 0, 0, 0, 1, 2}},
                                 {"", "ab%d", "\xA4\x40"});
  TextMsgClass t(Image(file), static_cast<DWORD>(file.size()), f);
  TextMsgClass::SetTextAlpha(128);
  t.ShowItemMsg(0, 7);  // "ab7": 24 wide, centred on x 100
  // The alpha is set by static calls and belongs to no single table, so it is put back before the
  // next item. The 128 is the 0x80 leading both colours below.
  TextMsgClass::ResetTextAlpha();
  ASSERT_EQ(f->GetQueueHighWater(), 1);
  EXPECT_STREQ(f->GetQueueEntry(0).szText, "ab7");
  EXPECT_EQ(f->GetQueueEntry(0).rcRect.left, 100 - 12);
  EXPECT_EQ(f->GetQueueEntry(0).dwColor, 0x80FF0000u);
  EXPECT_EQ(f->GetQueueEntry(0).dwColor2, 0x800000FFu);
  EXPECT_EQ(f->GetQueueEntry(0).nMode, 2);
  // The offset 5, 1 moves record 1 from 100, 40 to 105, 41; with flags 1 it starts at its x
  // instead of being centred.
  t.ShowItemMsgBy(5, 1, 1);
  EXPECT_EQ(f->GetQueueEntry(1).rcRect.left, 105);
  EXPECT_EQ(f->GetQueueEntry(1).rcRect.top, 41);
  EXPECT_EQ(f->GetQueueEntry(1).nMode, 1);
  // Message 2 is one Big5 character of two bytes, as wide as the 16-pixel slot. There is no record
  // 5, so its font width is 0.
  EXPECT_EQ(t.GetItemMsgWidth(1), 16);
  EXPECT_EQ(t.GetItemFontWidth(0), 16);
  EXPECT_EQ(t.GetItemFontWidth(5), 0);
}

}  // namespace
