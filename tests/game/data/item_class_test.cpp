/*
 * Exercises the item catalogue: lookups by id, the checks on its files and icon strips, and the
 * notices it draws. Constructing ItemClass reads the files, so tests of broken data put the bytes
 * in place first and build the object inside RunFatal. Notices draw through a global view pointer,
 * which the tests aim at a local recorder and set back to null before that recorder goes out of
 * scope.
 */
#include "game/data/item_class.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/clock.h"
#include "platform/win32/win_time.h"
#include "tests/game/data/item_fixture.h"

namespace wq7::test {
namespace {

class ItemClassTest : public ItemTest {};

TEST_F(ItemClassTest, LookupsAnswerForIdsOneToNOnly) {
  CreateItems();
  EXPECT_EQ(m_Items->GetItemCount(), 10);
  EXPECT_STREQ(m_Items->GetItemName(7), "item7");
  EXPECT_EQ(m_Items->GetItemName(0), nullptr);
  EXPECT_EQ(m_Items->GetItemName(11), nullptr);
  EXPECT_EQ(m_Items->GetItemType(9), 1);
  EXPECT_EQ(m_Items->GetItemType(11), 0);
  EXPECT_EQ(m_Items->GetItemData(3)->nPrice, 30);
  EXPECT_FALSE(m_Items->IsItemIdValid(0));
  EXPECT_TRUE(m_Items->IsItemIdValid(10));
  int count = 0;
  // The table begins with the record of id 1, so id n sits at index n - 1.
  EXPECT_EQ(m_Items->GetItemTable(&count), m_Items->GetItemData(1));
  EXPECT_EQ(count, 10);
}

TEST_F(ItemClassTest, DeveloperFlagPutsTheIdBeforeTheName) {
  CreateItems();
  // Set after the catalogue was created, so the flag is read at lookup and not at load. The id is
  // padded to three places.
  g_GameDataHooks.pfnGetDebugFlags = [] { return DWORD{0x800}; };
  EXPECT_STREQ(m_Items->GetItemName(7), "  7.item7");
}

TEST_F(ItemClassTest, HelpTextsBeyondTheHelpFileAreNull) {
  CreateItems();
  EXPECT_STREQ(m_Items->GetItemHelp(1), "help1");
  EXPECT_STREQ(m_Items->GetItemHelp(3), "help3");
  // Item 4 exists but only three help texts do, so a valid id can still give null.
  EXPECT_EQ(m_Items->GetItemHelp(4), nullptr);
  EXPECT_EQ(m_Items->GetItemHelp(0), nullptr);
}

TEST_F(ItemClassTest, EffectKindFiveHidesDefenceAndSpeed) {
  CreateItems();
  EXPECT_TRUE(m_Items->DefendFieldIsEffect(8));
  EXPECT_TRUE(m_Items->SpeedFieldIsEffect(8));
  EXPECT_FALSE(m_Items->PowerFieldIsEffect(8));
  EXPECT_FALSE(m_Items->DefendFieldIsEffect(7));
}

TEST_F(ItemClassTest, BrokenItemAndHelpFilesEndWithTheFormatReport) {
  struct Case {
    char* nameKey;
    char* idKey;
    const char* name;
    const char* id;
    std::string bytes;
  };
  LeWriter shortItems;
  // One record: too short for a header that says 2, but whole for a count of 1, so in the second
  // case only the id text is wrong.
  ItemRecord(shortItems, "x", 1);
  LeWriter badHelp;
  // Offset 500 lies far beyond the two bytes of text. The explicit length keeps the terminating
  // zero in the string.
  badHelp.U32(500).Bytes(std::string("a\0", 2));
  LeWriter openHelp;
  // The offset is good, but the text has no terminating zero before the file ends.
  openHelp.U32(0).Bytes("abc");
  const Case cases[] = {
      {ItemFileName, ItemFileIdStr, "Data\\Item.dat", "WQ7 Item", TableFile("WQ7 Item", 2, shortItems)},
      {ItemFileName, ItemFileIdStr, "Data\\Item.dat", "WQ7 Item", TableFile("WQ7 Itex", 1, shortItems)},
      {ItemHelpFileName, ItemHelpFileIdStr, "Data\\ItemHelp.dat", "WQ7 ItemHelp", TableFile("WQ7 ItemHelp", 1, badHelp)},
      {ItemHelpFileName, ItemHelpFileIdStr, "Data\\ItemHelp.dat", "WQ7 ItemHelp", TableFile("WQ7 ItemHelp", 1, openHelp)},
      {ItemHelpFileName, ItemHelpFileIdStr, "Data\\ItemHelp.dat", "WQ7 ItemHelp", TableFile("WQ7 ItemHelp", -3, openHelp)},
  };
  for (const Case& c : cases) {
    // Both good files are put back on each turn, before the broken one, so the report can only
    // come from the case at hand.
    PutTable(ItemFileName, ItemFileIdStr, "Data\\Item.dat", "WQ7 Item", ItemTableFile());
    PutTable(ItemHelpFileName, ItemHelpFileIdStr, "Data\\ItemHelp.dat", "WQ7 ItemHelp", ItemHelpFile());
    PutTable(c.nameKey, c.idKey, c.name, c.id, c.bytes);
    const FatalOutcome out = RunFatal([] { ItemClass items; });
    EXPECT_EQ(out.code, 6) << c.name;
    EXPECT_EQ(out.report, std::string(c.name) + " file format error");
  }
}

TEST_F(ItemClassTest, BothIconStripsAreReadAtCreationAndAWrongOneIsFatal) {
  CreateItems();
  int w = 0, h = 0;
  m_Items->GetItemImageSize(&w, &h);
  EXPECT_EQ(w, 2);
  m_Items->GetSmallItemImageSize(&w, &h);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(m_Items->GetItemImage()->GetIconCount(), 1);
  EXPECT_EQ(m_Items->GetItemImageBits(1, 1), nullptr);  // no slots prepared
  m_Items.reset();
  // The catalogue is gone, so the global must not keep its address while RunFatal builds another.
  g_pItemClass = nullptr;
  for (const ItemImageDescStruct* desc : {&kItemImageDesc, &kSmallItemImageDesc}) {
    // Restores the strip broken on the turn before; otherwise the second turn could report the
    // first path.
    PutItemStrips(*this);
    PutFile(desc->szPath, "not a strip");
    EXPECT_EQ(RunFatal([] { ItemClass items; }).report, std::string(desc->szPath) + " file format error");
  }
}

// Records what the notices draw.
class RecordingView : public ItemNoticeView {
 public:
  bool HasBackSurface() override { return true; }
  void DrawNoticePanel() override { calls.push_back("panel"); }
  void ShowNoticeMessage(int n, const char* text, int value) override {
    calls.push_back("msg " + std::to_string(n) + (text ? std::string(" ") + text : "") + " " + std::to_string(value));
  }
  void DrawNoticeIcon(int id) override { calls.push_back("icon " + std::to_string(id)); }
  void ShowMessageAt(int n, int x, int y, int value, const char* text) override {
    // Records only that a text was given, not its words.
    calls.push_back("at " + std::to_string(n) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(value) + (text ? " text" : ""));
  }
  std::vector<std::string> calls;
};

TEST_F(ItemClassTest, TreasureNoticePagesMoneyThenEachItemAtMostOncePer800Ms) {
  CreateItems();
  RecordingView view;
  g_pItemNoticeView = &view;
  ResetTreasureNoticeTimer();
  SetTestClock(10000);
  TreasureNoticeList list{};
  list.nMoney = 50;
  list.nItemKinds = 2;
  list.nItemId[0] = 3;
  list.nItemCount[0] = 2;
  list.nItemId[1] = 4;
  list.nItemCount[1] = 1;
  // With 0 as the second argument the page is drawn without advancing. The result 1 means the
  // notice is still open.
  EXPECT_EQ(m_Items->ShowTreasureNotice(&list, 0), 1);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"panel", "msg 35 0", "msg 36 50"}));
  EXPECT_EQ(m_Items->ShowTreasureNotice(&list, 1), 1);  // first advance: item 1
  EXPECT_EQ(list.nPage, 1);
  SetTestClock(10500);
  EXPECT_EQ(m_Items->ShowTreasureNotice(&list, 1), 1);  // too soon
  EXPECT_EQ(list.nPage, 1);
  // Exactly 800 ms after the advance at 10000, so the limit itself is enough. The refused try at
  // 10500 did not restart the wait.
  SetTestClock(10800);
  view.calls.clear();
  EXPECT_EQ(m_Items->ShowTreasureNotice(&list, 1), 1);
  EXPECT_EQ(list.nPage, 2);
  // Page 0 is the money, so page 2 shows list entry 1: item 4, once.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"panel", "msg 32 0", "msg 34 item4 1", "icon 4"}));
  SetTestClock(11600);
  // Advancing past the last of the two kinds ends the notice with 0.
  EXPECT_EQ(m_Items->ShowTreasureNotice(&list, 1), 0);
  g_pItemNoticeView = nullptr;
  ClearTestClock();
}

TEST_F(ItemClassTest, GainNoticeAndSignedValuesDrawOnlyWhatTheyShould) {
  CreateItems();
  RecordingView view;
  g_pItemNoticeView = &view;
  // A count of zero or an unknown id draws nothing, not even the panel.
  m_Items->ShowItemGainNotice(2, 0);
  m_Items->ShowItemGainNotice(11, 1);
  EXPECT_TRUE(view.calls.empty());
  m_Items->ShowItemGainNotice(2, 3);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"panel", "msg 32 0", "msg 34 item2 3", "icon 2"}));
  view.calls.clear();
  m_Items->ShowSignedValue(10, 20, 0, 1);
  m_Items->ShowSignedValue(10, 20, 5, 0);
  m_Items->ShowSignedValue(10, 20, -5, 1);
  // The value 0 leaves no trace although its last argument is 1. Message 178 carries the positive
  // value and 179 the negative one; for -5 the last argument 1 adds a text 24 to the right, at 34.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"at 178 10,20 5", "at 179 10,20 -5", "at 181 34,20 0 text"}));
  g_pItemNoticeView = nullptr;
}

}  // namespace
}  // namespace wq7::test
