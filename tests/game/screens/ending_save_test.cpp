// The ending files: the ending number from the story flags, the writers (a failure leaves the
// previous file whole), the presence checks, both carry-overs into a new game (checked whole
// before anything changes) and the import of one role from an ending file or a slot file.
#include "game/screens/ending_save.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "game/data/event_class.h"
#include "game/data/role_group_control.h"
#include "game/screens/save_file.h"
#include "game/data/default_value.h"
#include "platform/datalib/source_data_file.h"
#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

constexpr int kType11Item = 5;    // carried over by its type
constexpr int kPlainItem = 3;     // taken out of the new game's bag, not carried
constexpr int kListedItem = 51;   // carried over by its id

// Installed through SetClearReadOnlyHook, this makes the writer fail at a point a test can choose,
// without touching the attributes of a real file.
BOOL RefuseEndingReadOnly(const char*) { return FALSE; }

// Fixture that runs the save code against a temporary folder and the game's global pointers. A
// test fills the party, bag and flags, saves, calls NewGame for an untouched state, then loads and
// compares.
class EndingSaveTest : public RoleTest {
 protected:
  EndingSaveTest() {
    // Item ids are one-based, so id 5 sits at index 4. The table reaches past id 1381, the highest
    // one the tests count, and kType11Item is the one entry that differs from the rest.
    m_Tables.items.assign(1400, RoleItem(12));
    m_Tables.items[kType11Item - 1] = RoleItem(11);
    PutTable(EventDataFileName, EventDataFileIdStr, "Data\\EventData.dat", "WQ7 EventData",
             TableFile("WQ7 EventData", 0, LeWriter{}));
    PutFile("Cfg_ZV\\Source.txt", "DATA 394 2\n");
    ResetSourceLibrary();
    g_pDefaultData = &m_Defaults;
    Load();
    NewGame();
  }
  // The hook and the global pointers outlive a test, so they are cleared here; a hook left in
  // place would make later saves fail. The pointers go to null before the objects behind them are
  // destroyed.
  ~EndingSaveTest() override {
    SetClearReadOnlyHook(nullptr);
    g_pRoleManGroupControl = nullptr;
    g_pGameEvent = nullptr;
    g_pDefaultData = nullptr;
    m_Control.reset();
    ResetSourceLibrary();
  }

  // A fresh party and story flags, as a new game has them.
  void NewGame() {
    // Resetting first destroys the old party before the new one is constructed; the assignment
    // alone would build the new object while the old one still existed.
    m_Control.reset();
    m_Control = std::make_unique<RoleManGroupControlClass>();
    m_Control->SetMapAndPeople(nullptr, nullptr);
    m_Control->SetNowRoleIndex(5);  // a controlled role without a field image to load
    g_pRoleManGroupControl = m_Control.get();
    m_Event = std::make_unique<EventClass>(kGameEventCapacity);
    m_Event->InitEventProcessData();
    g_pGameEvent = m_Event.get();
  }
  RoleManGroupClass& Party() { return *m_Control->GetNowRoleManGroup(); }
  ItemBagStruct* Bag() { return Party().GetPlayerGroupItem(); }
  // Expects the whole count to fit into the bag. A failed ASSERT leaves this helper but not the
  // calling test.
  void Give(int id, int count) {
    ItemStackStruct s = Stack(id);
    s.nCount = count;
    ASSERT_EQ(ItemBagAddItem(Bag(), &s), count);
  }
  int Count(int id) { return ItemBagGetItemCount(Bag(), id); }
  void SetFlags(std::initializer_list<int> flags) {
    for (int f : flags) g_pGameEvent->SetEventFlag(f);
  }
  // Takes a name with backslashes, as the game writes it, and looks it up below the temporary
  // folder. A missing file gives an empty string, which is why Exists treats an empty file as
  // absent.
  std::string ReadFile(const char* winName) {
    std::string rel(winName);
    for (char& c : rel)
      if (c == '\\') c = '/';
    std::ifstream in(m_Dir.path() / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const char* winName) { return !ReadFile(winName).empty(); }
  // Copies four bytes so that the offset need not be aligned. There is no bounds check: the caller
  // makes sure that at + 4 lies within the bytes.
  static std::int32_t WordAt(const std::string& bytes, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  }
  // One character per flag, the first for kEndingFirstFlag; "110000000000" means that the first
  // two are set.
  std::string EndingFlags() {
    std::string s;
    for (int i = 0; i < 12; ++i) s += g_pGameEvent->GetEventFlag(kEndingFirstFlag + i) ? '1' : '0';
    return s;
  }

  // Declared first and so destroyed last: the defaults outlive the party and the events.
  DefaultDataClass m_Defaults;
  std::unique_ptr<RoleManGroupControlClass> m_Control;
  std::unique_ptr<EventClass> m_Event;
};

// ---- Writing and the presence checks ----

TEST_F(EndingSaveTest, EndingNumberIsTwoPlusTheLastSetEndingFlag) {
  struct Case {
    std::initializer_list<int> flags;
    int number;
  };
  // With 9953 and 9955 the later one counts: it is fifth from 9951, index 4, so 2 + 4 = 6. No flag
  // gives 1, and 9961 lies just past the range, so it gives 1 too.
  const Case cases[] = {{{}, 1}, {{9951}, 2}, {{9953, 9955}, 6}, {{9960}, 11}, {{9961}, 1}};
  for (const Case& c : cases) {
    NewGame();
    Party().JoinRoleMan(1, 0);
    SetFlags(c.flags);
    ASSERT_EQ(SaveEndingFile(), 1);
    const std::string bytes = ReadFile(kEndingFileName);
    ASSERT_GT(bytes.size(), kEndingSectionsOffset);
    EXPECT_EQ(WordAt(bytes, kEndingNumberOffset), c.number) << "first flag " << *c.flags.begin();
    // The word at offset 84 holds the length of the whole file; the damage tests below depend on
    // it.
    EXPECT_EQ(static_cast<std::size_t>(WordAt(bytes, 84)), bytes.size());
  }
}

TEST_F(EndingSaveTest, EachWriterMakesTheFileItsOwnCheckAccepts) {
  Party().JoinRoleMan(1, 0);
  EXPECT_EQ(HasEndingSave(), 0);
  EXPECT_EQ(HasBaseEndingSave(), 0);
  ASSERT_EQ(SaveEndingFile(), 1);
  EXPECT_EQ(HasEndingSave(), 1);
  EXPECT_EQ(HasBaseEndingSave(), 0);
  ASSERT_EQ(SaveBaseEndingFile(), 1);
  EXPECT_EQ(HasBaseEndingSave(), 1);
  EXPECT_FALSE(Exists(kEndingTempFileName));
  EXPECT_EQ(ReadFile(kBaseEndingFileName).substr(0, sizeof kBaseEndingFileIdText),
            std::string(kBaseEndingFileIdText, sizeof kBaseEndingFileIdText));
}

TEST_F(EndingSaveTest, PresenceCheckRefusesAForeignOrCutFile) {
  Party().JoinRoleMan(1, 0);
  ASSERT_EQ(SaveEndingFile(), 1);
  const std::string good = ReadFile(kEndingFileName);
  // The cut by one byte breaks the match with the recorded length, and 60 bytes end before that
  // word. The third case swaps just the 40-byte ID field, so the refusal must come from the ID.
  const std::map<std::string, std::function<std::string()>> damages = {
      {"cut", [&] { return good.substr(0, good.size() - 1); }},
      {"header only", [&] { return good.substr(0, 60); }},
      {"base ID text", [&] {
         std::string b = good;
         std::memset(b.data(), 0, 40);
         std::memcpy(b.data(), kBaseEndingFileIdText, sizeof kBaseEndingFileIdText);
         return b;
       }},
  };
  for (const auto& [name, make] : damages) {
    PutFile(kEndingFileName, make());
    EXPECT_EQ(HasEndingSave(), 0) << name;
  }
}

TEST_F(EndingSaveTest, FailedWriteKeepsThePreviousEndingFileWhole) {
  Party().JoinRoleMan(1, 0);
  SetFlags({9951});
  ASSERT_EQ(SaveEndingFile(), 1);
  const std::string before = ReadFile(kEndingFileName);
  // Changes the ending number from 2 to 6. Without a difference, a file wrongly rewritten would
  // still equal the old one and the comparison would prove nothing.
  SetFlags({9955});

  // The party is gone in the middle: the bag is written, the sections are not.
  g_pRoleManGroupControl = nullptr;
  EXPECT_EQ(SaveEndingFile(), 0);
  // The party is put back so that the next failure can come from the hook alone.
  g_pRoleManGroupControl = m_Control.get();
  EXPECT_EQ(ReadFile(kEndingFileName), before);
  EXPECT_FALSE(Exists(kEndingTempFileName));

  SetClearReadOnlyHook(RefuseEndingReadOnly);
  EXPECT_EQ(SaveEndingFile(), 0);
  EXPECT_EQ(ReadFile(kEndingFileName), before);
  EXPECT_EQ(HasEndingSave(), 1);
}

// ---- Carry-over into a new game ----

TEST_F(EndingSaveTest, ExpansionCarryOverHandsOnListedAndType11ItemsAndSetsEndingFlags) {
  Party().JoinRoleMan(1, 0);
  Give(kListedItem, 3);
  Give(kType11Item, 2);
  Give(kPlainItem, 4);
  SetFlags({9951, 9952});  // ending number 3
  ASSERT_EQ(SaveEndingFile(), 1);

  NewGame();
  Party().JoinRoleMan(1, 0);
  Give(kPlainItem, 1);     // a start item that the saved bag also holds
  Give(kListedItem, 1);
  ASSERT_EQ(LoadEndingFile(), 1);
  // The saved count replaces the start count: adding would give 1 + 3 = 4.
  EXPECT_EQ(Count(kListedItem), 3);
  EXPECT_EQ(Count(kType11Item), 2);
  // Neither the 4 saved pieces nor the start piece remain.
  EXPECT_EQ(Count(kPlainItem), 0);
  EXPECT_EQ(EndingFlags(), "111000000000");
}

TEST_F(EndingSaveTest, CarryOverSetsAtMostTenEndingFlags) {
  Party().JoinRoleMan(1, 0);
  SetFlags({9960});  // ending number 11
  ASSERT_EQ(SaveEndingFile(), 1);
  NewGame();
  ASSERT_EQ(LoadEndingFile(), 1);
  // Ending number 11 would set eleven flags, but the load stops at ten.
  EXPECT_EQ(EndingFlags(), "111111111100");
}

TEST_F(EndingSaveTest, BaseCarryOverGivesItsItemsAndRaisesSpiritToAtLeast200) {
  Party().JoinRoleMan(1, 0);
  SetFlags({9951});
  ASSERT_EQ(SaveBaseEndingFile(), 1);
  for (const auto& [spirit, expected] : std::map<int, int>{{0, 200}, {150, 200}, {350, 350}}) {
    // A new game in each round keeps the items and spirit of one load from adding to the next.
    NewGame();
    Party().AddSpiritValue(spirit);
    Give(1155, 2);
    ASSERT_EQ(LoadBaseEndingFile(), 1);
    EXPECT_EQ(Party().GetSpiritValue(), expected) << spirit;
    // The 2 pieces given above plus 3 from the load. The bag got none of these ids before the
    // save, so the load itself supplies them.
    EXPECT_EQ(Count(1155), 5);
    EXPECT_EQ(Count(1145), 3);
    EXPECT_EQ(Count(1381), 1);
    EXPECT_EQ(EndingFlags(), "110000000000");
  }
}

TEST_F(EndingSaveTest, DamagedEndingFileChangesNothingInTheNewGame) {
  Party().JoinRoleMan(1, 0);
  Give(kListedItem, 3);
  SetFlags({9955});
  ASSERT_EQ(SaveEndingFile(), 1);
  const std::string good = ReadFile(kEndingFileName);
  // Patches one word in a copy, leaving the good bytes intact for the other cases.
  auto withWord = [&](std::size_t at, std::int32_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  // The bag starts with its stack count; skipping that word and the first word of the first stack
  // reaches that stack's item count. The flag count 0x7FFFFFF0 is 15 below the largest 32-bit
  // value, so a bounds check that adds an offset to it could overflow.
  const std::map<std::string, std::string> damages = {
      {"cut in the party section", good.substr(0, good.size() - 8)},
      {"cut in the bag", good.substr(0, 5000)},
      {"bytes after the end", good + std::string(4, '\0')},
      {"stack count above 800", withWord(kEndingBagOffset, 801)},
      {"negative stack count", withWord(kEndingBagOffset, -1)},
      {"item count above 99", withWord(kEndingBagOffset + 4 + 4, 100)},
      {"story flag count past the file", withWord(kEndingSectionsOffset, 0x7FFFFFF0)},
  };
  for (const auto& [name, bytes] : damages) {
    std::string file = bytes;
    // The running length matches the file, so only the content check can refuse it.
    const auto size = static_cast<std::int32_t>(file.size());
    if (file.size() >= 88) std::memcpy(file.data() + 84, &size, 4);
    PutFile(kEndingFileName, file);
    NewGame();
    // This piece shows a half-done load: a carry-over that began before the check finished would
    // take it out, add the listed item or set flags.
    Give(kPlainItem, 1);
    EXPECT_EQ(LoadEndingFile(), 0) << name;
    EXPECT_EQ(Count(kListedItem), 0) << name;
    EXPECT_EQ(Count(kPlainItem), 1) << name;
    EXPECT_EQ(EndingFlags(), "000000000000") << name;
  }
}

// ---- Role import ----

TEST_F(EndingSaveTest, RoleImportFindsTheRolesOfAnEndingFile) {
  Party().JoinRoleMan(2, 0);
  Party().GetRoleManPtr(2)->GetRoleData()->nLevel = 33;
  // Flags far apart give the story flag section some content, which the import has to pass before
  // it reaches the roles.
  SetFlags({9951, 100, 2000});
  ASSERT_EQ(SaveEndingFile(), 1);

  NewGame();
  Party().JoinRoleMan(2, 0);
  ASSERT_EQ(ImportRoleFromSaveFile(kEndingFileName), 1);
  EXPECT_EQ(Party().GetRoleManPtr(2)->GetRoleData()->nLevel, 33);
}

TEST_F(EndingSaveTest, RoleImportFindsTheRolesOfASlotFileAfterItsReservedBlock) {
  Party().JoinRoleMan(2, 0);
  Party().GetRoleManPtr(2)->GetRoleData()->nLevel = 41;
  SaveFileDataStruct save;
  save.pFile = std::tmpfile();
  // Story flags first, then the party: the import expects the sections in this order.
  ASSERT_TRUE(g_pGameEvent->SaveFileData(&save));
  ASSERT_TRUE(m_Control->SaveFileData(&save));
  // Writing began at the start of the file, so the position now equals the number of bytes
  // written. The rewind is also needed because C requires repositioning between writing and
  // reading a stream.
  std::string sections(static_cast<std::size_t>(std::ftell(save.pFile)), '\0');
  std::rewind(save.pFile);
  ASSERT_EQ(std::fread(sections.data(), 1, sections.size(), save.pFile), sections.size());
  std::fclose(save.pFile);
  PutFile("Save\\ZV\\Qk_WQ07.sav", std::string(kSlotStoryFlagsOffset, '\0') + sections);

  NewGame();
  Party().JoinRoleMan(2, 0);
  ASSERT_EQ(ImportRoleFromSaveFile("Save\\ZV\\Qk_WQ07.sav"), 1);
  EXPECT_EQ(Party().GetRoleManPtr(2)->GetRoleData()->nLevel, 41);
  // A file too short for its sections imports nothing.
  PutFile("Save\\ZV\\Qk_WQ08.sav", std::string(kSlotStoryFlagsOffset + 4, '\0'));
  // After the reserved block there is one zero word, room for a count but not for a party section.
  EXPECT_EQ(ImportRoleFromSaveFile("Save\\ZV\\Qk_WQ08.sav"), 0);
}

}  // namespace
}  // namespace wq7::test
