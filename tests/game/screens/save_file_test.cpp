/*
 * Saves and loads real files in a test folder and checks the bytes, the return codes and the
 * running state afterwards. The field section goes through three hooks that share g_TestField: one
 * writes it, one checks it without touching the state, one reads it back. A save runs the writer;
 * a load first has the whole image checked, then the sections read. The fixture sets up the clock,
 * the play time and the field's words, and tests change them between a save and a load so that
 * restored values can be told from untouched ones.
 */
#include "game/screens/save_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/play_time.h"
#include "game/data/event_class.h"
#include "game/data/item_class.h"
#include "game/field/people_class.h"
#include "game/field/map_class.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/screens/save_sections.h"
#include "game/shell/game_frame.h"
#include "platform/datalib/source_data_file.h"
#include "platform/win32/win_file.h"
#include "tests/game/data/data_fixture.h"
#include "tests/game/field/map_fixture.h"
#include "tests/game/screens/save_state_fixture.h"

namespace wq7::test {
namespace {

// The running "field" of these tests: its map id and a block of words of its own, saved with
// the story flags between two check markers.
struct TestField {
  int nMap = 0;
  std::vector<std::int32_t> Block;
  bool bFailWrite = false;          // the writer reports a short write
  bool bKillWhileWriting = false;   // the process dies in the middle of the section
  // The field's reader and the data rebuild hook append to it, the writer and the checker don't.
  // An empty trace after a load therefore means that no section was read.
  std::vector<std::string> Trace;   // what ran, in order
};
// Global because the section hooks are plain functions that get no context pointer of their own.
// The fixture's constructor resets it, so nothing carries over from one test to the next.
TestField g_TestField;

// Layout: map word, story flags, marker 0, block count, block words, marker 1. CheckTestField and
// ReadTestField walk the same order, so a change here needs the same change in both. The summary's
// map name and ID are filled here too, since they come from the field.
int WriteTestField(SaveFileDataStruct* pSave) {
  std::strcpy(pSave->Summary.szMapName, "Map");
  pSave->Summary.nMapID = g_TestField.nMap;
  const std::int32_t map = g_TestField.nMap;
  if (!SaveWriteInts(pSave, &map, 1)) return 0;
  // The words written directly have to be added to the length by hand: 4 bytes for the map here
  // and, with the default block of three words, 4 + 4 * 3 = 16 further down. The header check
  // wants the exact file size.
  AddSaveLength(pSave, 4);
  if (!g_pGameEvent->SaveFileData(pSave)) return 0;
  SaveWriteCheckKey(pSave, kSaveCheckKeys[0]);
  if (g_TestField.bKillWhileWriting) {
    // SIGKILL gives stdio no chance to flush, so the bytes written so far are pushed out first;
    // the temporary file then really holds a part of a save.
    std::fflush(pSave->pFile);
    std::raise(SIGKILL);
  }
  const std::int32_t count = static_cast<std::int32_t>(g_TestField.Block.size());
  if (!SaveWriteInts(pSave, &count, 1) || !SaveWriteInts(pSave, g_TestField.Block.data(), g_TestField.Block.size()))
    return 0;
  AddSaveLength(pSave, 4 + 4 * static_cast<DWORD>(count));
  SaveWriteCheckKey(pSave, kSaveCheckKeys[1]);
  // The failure is reported after the whole section has been written, so the save must go by the
  // return value and not by what reached the file.
  return g_TestField.bFailWrite ? 0 : 1;
}

// Walks the section on a copy of the cursor and hands the position back on success alone, so a
// refused section leaves the caller's cursor where it was. It changes neither g_TestField nor the
// game.
int CheckTestField(SaveReadCursor* pCursor) {
  SaveReadCursor probe = *pCursor;
  std::int32_t map = 0, count = 0;
  // The order of the count tests matters: a negative count is turned away before the cast would
  // make it huge, and the bytes left are divided by 4 instead of multiplying the count, which
  // could overflow where size_t has 32 bits.
  if (!SaveReadInt(&probe, &map) || !EventClass::CheckFileData(&probe) || !SaveSkipCheckKey(&probe, kSaveCheckKeys[0]) ||
      !SaveReadInt(&probe, &count) || count < 0 || SaveBytesLeft(&probe) / 4 < static_cast<std::size_t>(count))
    return 0;
  probe.pPos += 4 * static_cast<std::size_t>(count);
  // The marker also catches a wrong count that still fits in the file, because the probe then
  // stands on other bytes than the marker's.
  if (!SaveSkipCheckKey(&probe, kSaveCheckKeys[1])) return 0;
  *pCursor = probe;
  return 1;
}

// Ignores the results of its reads and sizes the block straight from the file's count, so it
// relies on CheckTestField having accepted the same bytes before.
void ReadTestField(SaveReadCursor* pCursor) {
  // Records the edition in force at the moment of reading, which shows whether the switch of
  // editions came before the sections.
  g_TestField.Trace.push_back("field read in edition " + std::to_string(g_GameState.Edition));
  std::int32_t map = 0, count = 0;
  SaveReadInt(pCursor, &map);
  g_TestField.nMap = map;
  // The current map's number has to be in place when the load fixes the story flags, since flag 51
  // depends on it.
  if (g_pPeople) g_pPeople->m_nMap = map;
  g_pGameEvent->LoadFileData(pCursor);
  SaveSkipCheckKey(pCursor, kSaveCheckKeys[0]);
  SaveReadInt(pCursor, &count);
  g_TestField.Block.resize(static_cast<std::size_t>(count));
  for (std::int32_t& word : g_TestField.Block) SaveReadInt(pCursor, &word);
  SaveSkipCheckKey(pCursor, kSaveCheckKeys[1]);
}

void FixedClock(int* pnHour, int* pnMinute) {
  *pnHour = 11;
  *pnMinute = 30;
}

// Put in as the clear-read-only hook, it makes the step that lifts a file's read-only attribute
// fail.
BOOL RefuseClearReadOnly(const char*) { return FALSE; }

std::string SlotName(int nFileNumber) {
  char szName[64];
  FormatSaveFileName(szName, sizeof szName, kSaveSlotFilePattern, nFileNumber);
  return szName;
}

class SaveFileTest : public SaveStateTest {
 protected:
  SaveFileTest() {
    PutEmptyMapEventTable(m_Dir);
    PutEmptyMapImageFiles(m_Dir);
    m_pMap = std::make_unique<MapClass>(nullptr, 0);
    m_People.m_pMap = m_pMap.get();
    g_GameState.PlayRefHour = 10;
    g_GameState.PlayHours = 2;
    g_GameState.PlayMinutes = 45;
    g_GameState.TextColor1 = 0x123456;
    // With the clock standing at 11:30, the play time in a file depends on the state alone and not
    // on when the test runs; the byte-for-byte comparisons need that.
    SetLocalClockHook(FixedClock);
    g_TestField = TestField{};
    g_TestField.nMap = 12;
    // A negative word and one above 16 bits show that whole signed words survive the trip through
    // the file.
    g_TestField.Block = {7, -1, 65536};
    SetSaveSectionHooks(SAVE_SECTION_FIELD, {"field", WriteTestField, CheckTestField, ReadTestField});
    g_ReportMessage[0] = '\0';
  }
  ~SaveFileTest() override {
    m_People.m_pMap = nullptr;  // m_pMap goes before the base's m_People
    SetLocalClockHook(nullptr);
    g_pfnReloadGameDataClass = nullptr;
    ResetSourceLibrary();
    // A test may have pointed this at a local object that is gone by now.
    g_pBubbleManager = nullptr;
    g_GameState = GameStateStruct{};
    g_ReportMessage[0] = '\0';
  }

  // Takes the game's file name with backslashes and turns them into slashes for the test folder's
  // reader.
  std::string ReadFile(const std::string& winName) {
    std::string rel = winName;
    for (char& c : rel)
      if (c == '\\') c = '/';
    return m_Dir.Read(rel);
  }
  bool Exists(const std::string& winName) { return GetFileAttributesA(winName.c_str()) != INVALID_FILE_ATTRIBUTES; }

  // A slot saved from a running game with flags 3 and 9999 set.
  std::string SaveSlot(int nFileNumber, SaveFileSummary* pSummary = nullptr) {
    // The flags are set in the running game and stay set after the save, which later checks of
    // flag 3 rely on.
    m_Event->SetEventFlag(3);
    m_Event->SetEventFlag(9999);
    SaveFileSummary summary;
    EXPECT_EQ(SaveGameFile(SlotName(nFileNumber).c_str(), kSaveFileIdText, pSummary ? pSummary : &summary), 1);
    return ReadFile(SlotName(nFileNumber));
  }

  std::unique_ptr<MapClass> m_pMap;
};

// ---- Writing ----

TEST_F(SaveFileTest, ASlotFileHoldsHeaderSummaryStateAndSectionsAndPassesTheHeaderCheck) {
  SaveFileSummary summary;
  const std::string file = SaveSlot(100, &summary);
  ASSERT_TRUE(Exists("Save\\ZV\\Qk_ZVWQ100.sav"));
  EXPECT_FALSE(Exists(kSaveTempFileName));
  ASSERT_GT(file.size(), kSaveSectionsOffset);

  SaveFileHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(CheckSaveFileHeader(&header, static_cast<DWORD>(file.size()), kSaveFileIdText), 1);
  EXPECT_STREQ(header.szVersion, "1.0.0.5");
  EXPECT_EQ(header.nOne, 1);
  // The search starts at byte 16, past the text and its end, and the next byte that isn't zero is
  // at 40. Leftover memory behind the text would show up here.
  EXPECT_EQ(file.find_first_not_of('\0', 16), 40u) << "the ID field is zero after its text";

  // 10:00 to 11:30 adds 1:30 to 2:45.
  EXPECT_EQ(summary.nPlayHours, 4);
  EXPECT_EQ(summary.nPlayMinutes, 15);
  EXPECT_EQ(summary.nEdition, 0);
  EXPECT_STREQ(summary.szMapName, "Map");
  EXPECT_EQ(summary.nMapID, 12);
  EXPECT_EQ(std::memcmp(file.data() + kSaveSummaryOffset, &summary, sizeof summary), 0);

  GameStateStruct saved;
  std::memcpy(&saved, file.data() + kGameStateSaveOffset, sizeof saved);
  // The state in the file equals the running one after the save, so the words that a save changes,
  // such as the play time and CDMusicSet, are changed in the running game as well.
  EXPECT_EQ(std::memcmp(&saved, &g_GameState, sizeof saved), 0);
  EXPECT_EQ(saved.CDMusicSet, 4);
  EXPECT_EQ(saved.MenuRefresh, 1);
  EXPECT_EQ(saved.TextColor1, 0x123456);
}

// Four starting values cover the rule: 0 turns into 4, while 4, 7 and -1 are kept. A test for "not
// positive" instead of "zero" would fail on -1.
TEST_F(SaveFileTest, WordFiftySixBecomesFourOnlyWhenItWasZero) {
  for (const auto& [before, after] : {std::pair{0, 4}, std::pair{4, 4}, std::pair{7, 7}, std::pair{-1, -1}}) {
    g_GameState.CDMusicSet = before;
    const std::string file = SaveSlot(1);
    GameStateStruct saved;
    std::memcpy(&saved, file.data() + kGameStateSaveOffset, sizeof saved);
    EXPECT_EQ(saved.CDMusicSet, after) << before;
  }
}

TEST_F(SaveFileTest, TheSummaryCarriesTheDataEdition) {
  g_GameState.Edition = 1;
  SaveFileSummary summary;
  SaveSlot(5, &summary);
  EXPECT_EQ(summary.nEdition, 1);
}

TEST_F(SaveFileTest, AutosaveIndexTwoWritesFileThreeUnlessItStaysReadOnly) {
  // The index counts from 0 and the file number from 1, so index 2 gives file 03.
  AutoSaveGame(nullptr, 2);
  const std::string file = ReadFile("Save\\ZV\\Qk_AutoWQ03.sav");
  SaveFileHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(CheckSaveFileHeader(&header, static_cast<DWORD>(file.size()), kSaveFileIdText), 1);

  ASSERT_TRUE(SetFileAttributesA("Save\\ZV\\Qk_AutoWQ03.sav", FILE_ATTRIBUTE_READONLY));
  SetClearReadOnlyHook(RefuseClearReadOnly);
  // Another map number makes a write that went through visible: without it the new bytes could
  // equal the old ones.
  g_TestField.nMap = 99;
  AutoSaveGame(nullptr, 2);
  EXPECT_EQ(ReadFile("Save\\ZV\\Qk_AutoWQ03.sav"), file);
  AutoSaveGame(nullptr, 4);  // no fifth autosave
  EXPECT_FALSE(Exists("Save\\ZV\\Qk_AutoWQ05.sav"));
}

TEST_F(SaveFileTest, AReadOnlySlotIsOverwrittenAndOneThatStaysReadOnlyIsLeftAlone) {
  const std::string first = SaveSlot(7);
  ASSERT_TRUE(SetFileAttributesA(SlotName(7).c_str(), FILE_ATTRIBUTE_READONLY));
  g_TestField.nMap = 31;
  const std::string second = SaveSlot(7);
  EXPECT_NE(second, first);
  // The map number lies 452 bytes into the summary, low byte first, so map 31 shows as 0x1f there.
  EXPECT_EQ(second.substr(kSaveSummaryOffset + 452, 1), "\x1f");

  ASSERT_TRUE(SetFileAttributesA(SlotName(7).c_str(), FILE_ATTRIBUTE_READONLY));
  SetClearReadOnlyHook(RefuseClearReadOnly);
  g_TestField.nMap = 32;
  SaveFileSummary summary;
  // Filled with 0xAB so that zeros found afterwards must come from the failed save.
  std::memset(&summary, 0xAB, sizeof summary);
  EXPECT_EQ(SaveGameFile(SlotName(7).c_str(), kSaveFileIdText, &summary), 0);
  EXPECT_EQ(ReadFile(SlotName(7)), second);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&summary), sizeof summary), std::string(sizeof summary, '\0'));
}

TEST_F(SaveFileTest, AFailedSectionLeavesTheSlotAndZeroesTheSummary) {
  const std::string before = SaveSlot(2);
  g_TestField.bFailWrite = true;
  g_TestField.nMap = 40;
  SaveFileSummary summary;
  std::memset(&summary, 0xAB, sizeof summary);
  EXPECT_EQ(SaveGameFile(SlotName(2).c_str(), kSaveFileIdText, &summary), 0);
  EXPECT_EQ(ReadFile(SlotName(2)), before);
  EXPECT_EQ(summary.nMapID, 0);
  // The busy mark has to be released on the failing path too, or later saves would be refused like
  // a nested one.
  EXPECT_EQ(g_nSaveFileBusy, 0);
  // The next save goes through.
  g_TestField.bFailWrite = false;
  EXPECT_EQ(SaveGameFile(SlotName(2).c_str(), kSaveFileIdText, &summary), 1);
  EXPECT_EQ(summary.nMapID, 40);
}

TEST_F(SaveFileTest, AChildKilledWhileWritingLeavesTheOldSlotByteForByte) {
  const std::string before = SaveSlot(3);
  g_TestField.bKillWhileWriting = true;
  g_TestField.Block.assign(5000, 1);
  // The child is a fork of this test, writing into this test's folder (a fresh start of the
  // program would write into a folder of its own); it is killed, so no exit handler of the
  // fork runs.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(SaveGameFile(SlotName(3).c_str(), kSaveFileIdText, nullptr), ::testing::KilledBySignal(SIGKILL), "");
  // The slot keeps its old bytes because the writing goes to the temporary file; the slot is not
  // touched before that file is complete.
  EXPECT_EQ(ReadFile(SlotName(3)), before);
  EXPECT_TRUE(Exists(kSaveTempFileName));  // the half-written file, which the next save truncates
}

// Starts at -1, a value apart from 0 for refused and 1 for saved, so that a writer that didn't run
// can't pass for a refusal.
int g_nNestedResult = -1;
// Starts a second save from inside the first one's field section, while that one is still busy,
// and then reports success so that the outer save can finish.
int WriteNestedSave(SaveFileDataStruct*) {
  g_nNestedResult = SaveGameFile(SlotName(9).c_str(), kSaveFileIdText, nullptr);
  return 1;
}

TEST_F(SaveFileTest, ASaveStartedWhileOneRunsIsRefused) {
  SetSaveSectionHooks(SAVE_SECTION_FIELD, {"field", WriteNestedSave, nullptr, nullptr});
  EXPECT_EQ(SaveGameFile(SlotName(8).c_str(), kSaveFileIdText, nullptr), 1);
  EXPECT_EQ(g_nNestedResult, 0);
  EXPECT_FALSE(Exists(SlotName(9)));
}

// ---- Header check ----

TEST_F(SaveFileTest, TheHeaderCheckWantsTheExactLengthAndIdText) {
  SaveFileHeader good{};
  std::strcpy(good.szID, kSaveFileIdText);
  good.nLength = 5000;
  // The right text is followed by 'Q' up to the end of the field, with no terminating zero. A
  // comparison of just the text's length would accept it.
  SaveFileHeader unterminated = good;
  std::memset(unterminated.szID, 'Q', sizeof unterminated.szID);
  std::memcpy(unterminated.szID, kSaveFileIdText, std::strlen(kSaveFileIdText));
  struct Case {
    const char* what;
    const SaveFileHeader* header;
    DWORD size;
    const char* id;
    int expected;
  } const cases[] = {
      {"exact", &good, 5000, kSaveFileIdText, 1},
      {"a byte appended", &good, 5001, kSaveFileIdText, 0},
      {"a byte cut", &good, 4999, kSaveFileIdText, 0},
      {"the ending ID", &good, 5000, "QkWQ7ZVEndingSaveFile", 0},
      {"the base ID", &good, 5000, "QkWQ7SaveFile", 0},
      {"another case", &good, 5000, "qkwq7zvsavefile", 0},
      {"a prefix", &good, 5000, "QkWQ7ZVSave", 0},
      {"text runs on", &unterminated, 5000, kSaveFileIdText, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckSaveFileHeader(c.header, c.size, c.id), c.expected) << c.what;
}

// ---- Loading ----

TEST_F(SaveFileTest, ALoadedSaveSavedAgainGivesIdenticalBytes) {
  const std::string first = SaveSlot(4);
  // Copied after the save, because saving itself moves the play time on and fills in words; a copy
  // taken earlier would differ from the file.
  const GameStateStruct saved = g_GameState;
  // Play on: everything the file holds changes.
  g_GameState.PlayHours = 9;
  g_GameState.TextColor1 = 0;
  m_Event->ClearEventFlag(3);
  m_Event->SetEventFlag(500);
  g_TestField.nMap = 77;
  g_TestField.Block = {1};

  ASSERT_EQ(LoadGameFile(SlotName(4).c_str()), 1);
  EXPECT_EQ(std::memcmp(&g_GameState, &saved, sizeof saved), 0);
  EXPECT_EQ(m_Event->GetEventFlag(3), 1u);
  EXPECT_EQ(m_Event->GetEventFlag(500), 0u);
  EXPECT_EQ(g_TestField.nMap, 12);
  EXPECT_EQ(g_TestField.Block, (std::vector<std::int32_t>{7, -1, 65536}));

  // Identical bytes also need the play time to stand still: the clock hasn't moved between the two
  // saves, so the second adds nothing.
  ASSERT_EQ(SaveGameFile(SlotName(5).c_str(), kSaveFileIdText, nullptr), 1);
  EXPECT_EQ(ReadFile(SlotName(5)), first);
}

TEST_F(SaveFileTest, StoryFlagsAreFixedAfterEveryLoadAndFlag51OnlyOnMap106) {
  struct Case {
    int map;
    DWORD flag51;
  } const cases[] = {{106, 0}, {105, 1}};
  for (const Case& c : cases) {
    g_TestField.nMap = c.map;
    // Set again in each round because the load of the round before has cleared some of them.
    for (int n : {51, 2724, 6128}) m_Event->SetEventFlag(n);
    SaveSlot(6);
    ASSERT_EQ(LoadGameFile(SlotName(6).c_str()), 1);
    EXPECT_EQ(m_Event->GetEventFlag(51), c.flag51) << c.map;
    EXPECT_EQ(m_Event->GetEventFlag(2724), 0u) << c.map;
    EXPECT_EQ(m_Event->GetEventFlag(6128), 0u) << c.map;
  }
  // Without a current map nothing decides on flag 51.
  m_People.m_pMap = nullptr;
  m_People.m_nMap = 106;
  m_Event->SetEventFlag(51);
  // Called directly, since a load would set the map number from the file. The number 106 alone
  // isn't enough to clear flag 51: there has to be a map object too.
  FixLoadedEventFlags();
  EXPECT_EQ(m_Event->GetEventFlag(51), 1u);
}

// A design file holding every key: text keys "<prefix><key>", integer keys 1; the story flags'
// trigger table stays the one of the fixture.
std::string DesignFileText(const std::string& prefix) {
  std::string text;
  for (const DesignKeyEntry& entry : g_DesignKeys) {
    std::string value = entry.pnValue ? "1" : prefix + entry.pszKey;
    // Compares addresses, not texts: the entry is recognised by the buffer it fills, and the
    // buffer's present content is written back as its value.
    if (entry.pszText == EventDataFileName || entry.pszText == EventDataFileIdStr) value = entry.pszText;
    text += std::string(entry.pszKey) + " = " + value + "\r\n";
  }
  return text;
}

TEST_F(SaveFileTest, ASaveOfTheOtherEditionSwitchesTheEditionBeforeTheSections) {
  PutFile(kDesignFileBase, DesignFileText("base_"));
  PutFile(kDesignFileZV, DesignFileText("zv_"));
  // Loaded while the edition is still 0, so the "zv_" text checked below can come from nothing but
  // the switch during the load.
  LoadDesignTable();
  g_GameState.Edition = 1;
  SaveSlot(10);
  g_GameState.Edition = 0;
  g_pfnReloadGameDataClass = [] { g_TestField.Trace.push_back("data rebuilt"); };
  int nMenu = 0;
  // Just an address to compare, taken from a local int. It must not be dereferenced while it is
  // installed.
  MenuKestrel3D* const pMenu = reinterpret_cast<MenuKestrel3D*>(&nMenu);
  MenuKestrel3D* const pPrevious = g_pMenuKestrel3D;
  g_pMenuKestrel3D = pMenu;

  ASSERT_EQ(LoadGameFile(SlotName(10).c_str()), 1);
  g_pMenuKestrel3D = pPrevious;
  // The order is the point: the data of edition 1 is rebuilt first, and the field is read
  // afterwards with that edition already in force.
  EXPECT_EQ(g_TestField.Trace, (std::vector<std::string>{"data rebuilt", "field read in edition 1"}));
  EXPECT_EQ(GetSourceEdition(), 1);
  EXPECT_STREQ(PetFileName, "zv_PetFileName");
  EXPECT_EQ(m_People.m_pMenu3D, pMenu);

  // The same edition switches nothing.
  g_TestField.Trace.clear();
  // The first load left the edition at 1, so this time the file and the game agree and the rebuild
  // hook isn't called.
  ASSERT_EQ(LoadGameFile(SlotName(10).c_str()), 1);
  EXPECT_EQ(g_TestField.Trace, (std::vector<std::string>{"field read in edition 1"}));
}

// Changes of a good save file and what LoadGameFile must refuse.
struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
};

// Copies the bytes with memcpy, so the offset needs no alignment; the caller has to keep offset +
// 4 within the file.
void SetWord(std::string& file, std::size_t offset, std::int32_t value) { std::memcpy(file.data() + offset, &value, 4); }
// Cuts the file and makes its header's length agree, so that only the sections can tell.
void CutTo(std::string& file, std::size_t size) {
  file.resize(size);
  // The length word takes up bytes 84 to 87, hence the test for 88: a shorter file has no complete
  // word to correct.
  if (size >= 88) SetWord(file, 84, static_cast<std::int32_t>(size));
}

TEST_F(SaveFileTest, ADamagedFileIsRefusedBeforeAnythingChanges) {
  const std::string good = SaveSlot(11);
  // The field section: map word at 1080, flag count at 1084, then 9999 flags, the trigger count.
  const std::size_t flags = kSaveSectionsOffset + 4;
  // The map word, the flag count, the flags and the trigger count come before the marker: 1084 + 4
  // + 4 * 9999 + 4 = 41088. The marker is 8 bytes long, so the block's count follows at 41096.
  const std::size_t marker0 = flags + 4 + 4 * kGameEventCapacity + 4;
  const std::size_t block = marker0 + 8;
  // Counted from the end of the file, where the notice log is the last section. The word just
  // before it is the count of the empty shop stock.
  const std::size_t noticeLog = good.size() - kBubbleBlockSize;
  // Cases that use CutTo or SetWord keep the header's length true and so reach the deeper checks;
  // those that resize the string directly leave the old length in the header.
  const std::vector<Damage> damages = {
      {"empty", [](std::string& f) { f.clear(); }},
      {"inside the header", [](std::string& f) { f.resize(60); }},
      {"inside the game-state block", [](std::string& f) { CutTo(f, 900); }},
      {"a byte cut, header unchanged", [](std::string& f) { f.pop_back(); }},
      {"a byte appended, header unchanged", [](std::string& f) { f.push_back('\0'); }},
      {"the other ID text", [](std::string& f) { f.replace(0, 16, "QkWQ7SaveFile\0\0\0", 16); }},
      {"an edition that does not exist", [](std::string& f) { SetWord(f, kGameStateSaveOffset + 220, 7); }},
      {"inside the story flags", [=](std::string& f) { CutTo(f, flags + 400); }},
      {"a flag count past the file", [=](std::string& f) { SetWord(f, flags, 0x7fffffff); }},
      {"a negative flag count", [=](std::string& f) { SetWord(f, flags, -1); }},
      {"a smaller flag count", [=](std::string& f) { SetWord(f, flags, 100); }},
      {"a wrong first marker", [=](std::string& f) { f[marker0 + 3] ^= 1; }},
      {"inside the field's block", [=](std::string& f) { CutTo(f, block + 6); }},
      {"a block count past the file", [=](std::string& f) { SetWord(f, block, 1000); }},
      {"inside the shop stock", [=](std::string& f) { CutTo(f, noticeLog - 2); }},
      {"a stock count past the file", [=](std::string& f) { SetWord(f, noticeLog - 4, 5); }},
      {"inside the notice log", [=](std::string& f) { CutTo(f, noticeLog + 100); }},
      {"bytes after the notice log", [](std::string& f) { CutTo(f, f.size() + 4); }},
  };
  // Set after the good file was made. A load that got as far as fixing the story flags would clear
  // it, so finding it still set shows that the load stopped before.
  m_Event->SetEventFlag(2724);
  g_GameState.PlayHours = 50;
  g_GameState.Edition = 0;
  for (const Damage& d : damages) {
    std::string file = good;
    d.apply(file);
    const std::string name = "Save\\ZV\\Damaged.sav";
    PutFile(name.c_str(), file);
    // The state is copied afresh for each case, and the message is emptied so that an earlier
    // case's text can't satisfy the check.
    const GameStateStruct before = g_GameState;
    g_ReportMessage[0] = '\0';
    EXPECT_EQ(LoadGameFile(name.c_str()), 0) << d.what;
    EXPECT_STREQ(g_ReportMessage, "Save\\ZV\\Damaged.sav file format error") << d.what;
    EXPECT_EQ(std::memcmp(&g_GameState, &before, sizeof before), 0) << d.what;
    EXPECT_EQ(m_Event->GetEventFlag(3), 1u) << d.what;
    EXPECT_EQ(m_Event->GetEventFlag(2724), 1u) << d.what;
    EXPECT_TRUE(g_TestField.Trace.empty()) << d.what;
    // The image check is asked directly as well, so the refusal is shown to come from the bytes
    // themselves and not from opening or reading the file.
    const SaveFileRefusal refusal = CheckSaveFileImage(reinterpret_cast<const BYTE*>(file.data()), file.size(), nullptr);
    EXPECT_NE(refusal, SaveFileRefusal::kNone) << d.what;
  }
  // A file that can't be opened gets a message of its own, apart from the format error.
  EXPECT_EQ(LoadGameFile("Save\\ZV\\Missing.sav"), 0);
  EXPECT_STREQ(g_ReportMessage, "Save\\ZV\\Missing.sav file open failed");
}

TEST_F(SaveFileTest, EverySectionKeepsItsPlaceWithoutItsObjectAndWithAShortReader) {
  BubbleManager notices;
  notices.SetTipText("tip", 0);
  g_pBubbleManager = &notices;
  const std::string file = SaveSlot(12);
  // Shop stock (an empty list without the item table), then the 8296-byte notice log.
  EXPECT_EQ(file.substr(file.size() - kBubbleBlockSize - 4, 4), std::string(4, '\0'));
  // The tip text occupies the start of the file's last 256 bytes, the tail of the notice log.
  EXPECT_EQ(file.substr(file.size() - 256, 3), "tip");
  // Changed between save and load, so that "tip" can come back from the file alone.
  notices.SetTipText("other", 0);
  ASSERT_EQ(LoadGameFile(SlotName(12).c_str()), 1);
  EXPECT_STREQ(notices.GetTipText(), "tip");

  // A field reader that stops after the map word does not move the sections after it.
  SetSaveSectionHooks(SAVE_SECTION_FIELD, {"field", WriteTestField, CheckTestField, [](SaveReadCursor* pCursor) {
                                             std::int32_t map = 0;
                                             SaveReadInt(pCursor, &map);
                                           }});
  notices.SetTipText("other", 0);
  // CheckTestField still walks the full section while the reader takes 4 bytes of it. If the next
  // section started where the reader stopped, the notice log would be read from the wrong place
  // and "tip" would be lost.
  ASSERT_EQ(LoadGameFile(SlotName(12).c_str()), 1);
  EXPECT_STREQ(notices.GetTipText(), "tip");
}

}  // namespace
}  // namespace wq7::test
