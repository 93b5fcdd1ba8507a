// The collection table (section order, marking, counts, the carry-over import) and the collection
// file (order draws, layout, rename over the old file, damaged files), on small tables written into
// a temporary data folder.
#include "game/collection/collection_class.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/sampledata/collection_table_writer.h"
#include "base/core/clock.h"
#include "game/core/game_links.h"
#include "game/data/data_table.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/shell/layer_links.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {
namespace {

using collection_sample::Page;

// Every page holds entries whose ids tell the page: page p's ids are 100 p + 1, 100 p + 2, ...
std::array<Page, 6> CollectionTestPages(int nPerPage = 2) {
  std::array<Page, 6> pages;
  for (int i = 1; i <= nPerPage; ++i) {
    collection_sample::AddMedia(pages[0], 0, i, 10 + i, "v", 0);
    collection_sample::AddMedia(pages[1], 0, 100 + i, 0, "p", 0);
    collection_sample::AddEntry(pages[2], 0, 200 + i, 0);
    collection_sample::AddEntry(pages[3], 0, 300 + i, 0);
    collection_sample::AddEntry(pages[4], 0, 400 + i, 0);
    collection_sample::AddStory(pages[5], 0, 500 + i, "s", 0);
  }
  return pages;
}

// A table whose index places page pageOfSlot[s] in index entry s, written by hand so that the
// reader's digit scheme is checked against an independent layout.
std::string CollectionTableBySlots(const std::string& id, const std::array<Page, 6>& pages,
                                   const std::array<int, 6>& pageOfSlot) {
  LeWriter w;
  w.Fixed(id, 40).I32(6);
  std::uint32_t offset = 116;
  for (int s = 0; s < 6; ++s) {
    const Page& page = pages[pageOfSlot[s]];
    w.U32(page.count).U32(offset).U32(static_cast<std::uint32_t>(page.bytes.size()));
    offset += static_cast<std::uint32_t>(page.bytes.size());
  }
  for (int s = 0; s < 6; ++s) w.Bytes(pages[pageOfSlot[s]].bytes);
  return w.str();
}

// The first id each page reads.
std::array<int, 6> CollectionFirstIds(const CollectionClass& c) {
  auto id = [](const auto* p) { return p ? p->nId : -1; };
  return {id(c.GetBinkData(0)),      id(c.GetPictureData(0)), id(c.GetWeaponData(0)),
          id(c.GetSoulStoneData(0)), id(c.GetEnemyData(0)),   id(c.GetStoryData(0))};
}

class CollectionTableTest : public ::testing::Test, public DataFolder {
 protected:
  void PutCollectionTable(const std::string& bytes) { PutFile(kCollectionTableName, bytes); }
  void PutCarryOver(const std::string& bytes) { PutFile(kCarryOverTableName, bytes); }
  void PutPlainTables(const std::array<Page, 6>& pages) {
    PutCollectionTable(collection_sample::BuildTable(kCollectionTableId, pages, 0));
    PutCarryOver(collection_sample::BuildTable(kCarryOverTableId, CollectionTestPages(), 0));
  }
  std::unique_ptr<CollectionClass> Make() { return std::make_unique<CollectionClass>(); }
};

// ---- The table ----

TEST_F(CollectionTableTest, OrderNumberDigitsNamePagesIndexEntries) {
  // 120354: page 0 in entry 4, page 1 in 5, page 2 in 3, page 3 in 0, page 4 in 2, page 5 in 1.
  PutCollectionTable(CollectionTableBySlots("WQ7ZVCollectTable 120354", CollectionTestPages(), {3, 5, 4, 2, 0, 1}));
  PutCarryOver(collection_sample::BuildTable(kCarryOverTableId, CollectionTestPages(), 0));
  const auto c = Make();
  const std::array<int, 6> expected = {1, 101, 201, 301, 401, 501};
  EXPECT_EQ(CollectionFirstIds(*c), expected);
}

TEST_F(CollectionTableTest, WithoutAnOrderNumberPagePIsEntryP) {
  for (const char* id : {"WQ7ZVCollectTable", "WQ7ZVCollectTable 0", "wq7zvcollecttable", "WQ7ZVCollectTable x"}) {
    PutCollectionTable(CollectionTableBySlots(id, CollectionTestPages(), {0, 1, 2, 3, 4, 5}));
    PutCarryOver(collection_sample::BuildTable(kCarryOverTableId, CollectionTestPages(), 0));
    const auto c = Make();
    const std::array<int, 6> expected = {1, 101, 201, 301, 401, 501};
    EXPECT_EQ(CollectionFirstIds(*c), expected) << id;
  }
}

// A foreign ID, an index past the file's end, an order digit above 5, a negative order, a record
// offset off a word boundary or inside the index all leave an empty collection (and nothing else
// is read).
TEST_F(CollectionTableTest, ForeignOrDamagedTablesReadAsEmpty) {
  std::string pastEnd = collection_sample::BuildTable(kCollectionTableId, CollectionTestPages(), 0);
  pastEnd.resize(pastEnd.size() - 1);
  std::string offWord = collection_sample::BuildTable(kCollectionTableId, CollectionTestPages(), 0);
  offWord[48] = static_cast<char>(offWord[48] + 2);  // page 0's offset
  // Records over the index: marking one would change a page's count.
  std::string overIndex = collection_sample::BuildTable(kCollectionTableId, CollectionTestPages(), 0);
  overIndex[48] = 44, overIndex[49] = 0;
  const std::string cases[] = {
      collection_sample::BuildTable("WQ7CollectTable", CollectionTestPages(), 0),
      collection_sample::BuildTable("WQ7ZVCollectTableX", CollectionTestPages(), 0),
      pastEnd,
      CollectionTableBySlots("WQ7ZVCollectTable 9", CollectionTestPages(), {0, 1, 2, 3, 4, 5}),
      CollectionTableBySlots("WQ7ZVCollectTable -12", CollectionTestPages(), {0, 1, 2, 3, 4, 5}),
      offWord,
      overIndex,
      std::string("WQ7ZVCollectTable", 17),
  };
  int n = 0;
  for (const std::string& bytes : cases) {
    PutCollectionTable(bytes);
    std::filesystem::remove(m_Dir / "Music/000music.bin");  // not read: no fatal exit
    const auto c = Make();
    for (int p = 0; p < 6; ++p) {
      EXPECT_EQ(c->GetEntryCount(p, -1), 0) << n;
      c->SetCollected(p, 100 * p + 1);
      EXPECT_EQ(c->GetCollectedCount(p, -1), 0) << n;
    }
    EXPECT_EQ(c->GetBinkData(0), nullptr) << n;
    EXPECT_EQ(c->GetStoryData(0), nullptr) << n;
    ++n;
  }
}

TEST_F(CollectionTableTest, OnlyTheFirstOfTwoEqualIdsIsMarked) {
  std::array<Page, 6> pages = CollectionTestPages();
  collection_sample::AddEntry(pages[4], 0, 401, 0);  // a second 401 at index 2
  PutPlainTables(pages);
  const auto c = Make();
  c->SetCollected(4, 401);
  EXPECT_EQ(c->GetEnemyData(0)->nCollected, 1);
  EXPECT_EQ(c->GetEnemyData(2)->nCollected, 0);
  EXPECT_EQ(c->GetEnemyCollectedCount(-1), 1);
  // Unknown ids and pages change nothing.
  c->SetCollected(4, 999);
  c->SetCollected(6, 401);
  c->SetCollected(-1, 401);
  EXPECT_EQ(c->GetEnemyCollectedCount(-1), 1);
}

TEST_F(CollectionTableTest, CountsByGroupAndLookupsOutsideThePage) {
  std::array<Page, 6> pages;
  collection_sample::AddStory(pages[5], 1, 10, "a", 0);
  collection_sample::AddStory(pages[5], 2, 11, "b", 2);  // any non-zero mark counts
  collection_sample::AddStory(pages[5], 1, 12, "c", 1);
  PutPlainTables(pages);
  const auto c = Make();
  EXPECT_EQ(c->GetStoryCount(-1), 3);
  EXPECT_EQ(c->GetStoryCount(1), 2);
  EXPECT_EQ(c->GetStoryCollectedCount(-1), 2);
  EXPECT_EQ(c->GetStoryCollectedCount(1), 1);
  EXPECT_EQ(c->GetStoryCollectedCount(3), 0);
  EXPECT_EQ(c->GetEntryCount(6, -1), 0);
  EXPECT_EQ(c->GetStoryData(3), nullptr);
  EXPECT_EQ(c->GetStoryData(-1), nullptr);
  EXPECT_STREQ(c->GetStoryData(1)->szTitle, "b");
}

TEST_F(CollectionTableTest, AMissingTableEndsTheGame) {
  EXPECT_EQ(RunFatal([&] { Make(); }).message, "CollectionTable Failed");
  PutCollectionTable(collection_sample::BuildTable(kCollectionTableId, CollectionTestPages(), 0));
  // No collection file: the carry-over table is needed.
  EXPECT_EQ(RunFatal([&] { Make(); }).message, "CollectionTable Failed");
}

// A fresh installation takes the carry-over marks of exactly 1; a mark of 2 stays out, ids the
// main table lacks change nothing, and the main table's own marks stay.
TEST_F(CollectionTableTest, WithoutACollectionFileTheCarryOverMarksOfOneAreImported) {
  std::array<Page, 6> main = CollectionTestPages();
  collection_sample::AddEntry(main[2], 0, 250, 2);  // a mark of 2 in the main table counts
  PutCollectionTable(collection_sample::BuildTable(kCollectionTableId, main, 0));
  std::array<Page, 6> carry;
  collection_sample::AddMedia(carry[0], 0, 2, 0, "", 1);
  collection_sample::AddEntry(carry[2], 0, 201, 2);
  collection_sample::AddEntry(carry[2], 0, 202, 1);
  collection_sample::AddEntry(carry[2], 0, 299, 1);
  collection_sample::AddStory(carry[5], 0, 501, "", 1);
  PutCarryOver(collection_sample::BuildTable("WQ7CollectTable 543210", carry, 543210));
  const auto c = Make();
  EXPECT_EQ(c->GetBinkData(0)->nCollected, 0);
  EXPECT_EQ(c->GetBinkData(1)->nCollected, 1);
  EXPECT_EQ(c->GetWeaponData(0)->nCollected, 0);
  EXPECT_EQ(c->GetWeaponData(1)->nCollected, 1);
  EXPECT_EQ(c->GetWeaponCollectedCount(-1), 2);
  EXPECT_EQ(c->GetStoryData(0)->nCollected, 1);
}

TEST_F(CollectionTableTest, AForeignCarryOverImportsNothing) {
  std::array<Page, 6> carry;
  collection_sample::AddEntry(carry[2], 0, 201, 1);
  PutCollectionTable(collection_sample::BuildTable(kCollectionTableId, CollectionTestPages(), 0));
  PutCarryOver(collection_sample::BuildTable("WQ7ZVCollectTable", carry, 0));
  EXPECT_EQ(Make()->GetWeaponCollectedCount(-1), 0);
}

// ---- The collection file ----

class CollectionFileTest : public CollectionTableTest {
 protected:
  void SetUp() override {
    PutPlainTables(CollectionTestPages(3));
    std::filesystem::create_directories(m_Dir / "Save");
  }
  std::string FileBytes() { return m_Dir.Read("Save/Collection.sav"); }
  static std::int32_t Word(const std::string& s, std::size_t at) {
    return ReadTableInt(reinterpret_cast<const BYTE*>(s.data() + at));
  }
};

// The seed gives the draws 2, 5, 5, 0, 4, 1, 3: the order (2, 5, 0, 4, 1, 3).
constexpr DWORD kCollectionDrawSeed = 107129;

TEST_F(CollectionFileTest, TheDrawnOrderPlacesEachPageInItsSlot) {
  const auto c = Make();
  c->SetCollected(0, 2);
  c->SetCollected(0, 3);
  c->SetCollected(2, 201);
  ResetRandomSeed(kCollectionDrawSeed);
  ASSERT_EQ(c->SaveCollectionFile(), 1);
  const std::string s = FileBytes();
  EXPECT_EQ(std::string(s.c_str()), "WQ7ZVCollectTable 314052");
  EXPECT_EQ(s.substr(24, 20), std::string(20, '\0'));
  // Slot 0 holds page 2 (one id), slot 1 page 4 (none), slot 2 page 0 (two ids).
  const std::vector<std::int32_t> index = {1, 116, 4, 0, 120, 0, 2, 120, 8, 0, 128, 0, 0, 128, 0, 0, 128, 0};
  for (std::size_t i = 0; i < index.size(); ++i) EXPECT_EQ(Word(s, 44 + 4 * i), index[i]) << i;
  ASSERT_EQ(s.size(), 128u);
  EXPECT_EQ(Word(s, 116), 201);
  EXPECT_EQ(Word(s, 120), 2);
  EXPECT_EQ(Word(s, 124), 3);
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Save/Tmp.sav"));
}

TEST_F(CollectionFileTest, TwoWritesDifferInBytesAndReadBackAlike) {
  auto c = Make();
  for (auto [p, id] : {std::pair{0, 1}, {1, 103}, {3, 302}, {4, 401}, {5, 503}, {5, 501}}) c->SetCollected(p, id);
  ResetRandomSeed(1);
  ASSERT_EQ(c->SaveCollectionFile(), 1);
  const std::string first = FileBytes();
  ASSERT_EQ(c->SaveCollectionFile(), 1);
  const std::string second = FileBytes();
  EXPECT_NE(first, second);
  for (const std::string& bytes : {first, second}) {
    PutFile(kCollectionFileName, bytes);
    const auto back = Make();  // the carry-over's marks would show: none are read
    EXPECT_EQ(back->GetBinkData(0)->nCollected, 1);
    EXPECT_EQ(back->GetPictureData(2)->nCollected, 1);
    EXPECT_EQ(back->GetSoulStoneData(1)->nCollected, 1);
    EXPECT_EQ(back->GetEnemyData(0)->nCollected, 1);
    EXPECT_EQ(back->GetStoryData(0)->nCollected, 1);
    EXPECT_EQ(back->GetStoryData(2)->nCollected, 1);
    int total = 0;
    for (int p = 0; p < 6; ++p) total += back->GetCollectedCount(p, -1);
    EXPECT_EQ(total, 6);
  }
}

// Once a collection file exists the carry-over table is not read, even when it is gone.
TEST_F(CollectionFileTest, AReadableFileReplacesTheCarryOver) {
  PutFile(kCollectionFileName, collection_sample::BuildCollectionFile("wq7zvcollecttable", {{{}, {}, {202}, {}, {}, {}}}, 0));
  std::filesystem::remove(m_Dir / "Music/000music.bin");
  const auto c = Make();
  EXPECT_EQ(c->GetWeaponData(1)->nCollected, 1);
  EXPECT_EQ(c->GetWeaponCollectedCount(-1), 1);
}

// A file cut inside its sections, with an index past its end or a foreign ID reads as missing:
// nothing of it is marked and the carry-over follows (it marks page 0's first video).
TEST_F(CollectionFileTest, ADamagedFileReadsAsMissing) {
  std::array<Page, 6> carry;
  collection_sample::AddMedia(carry[0], 0, 1, 0, "", 1);
  PutCarryOver(collection_sample::BuildTable(kCarryOverTableId, carry, 0));
  const std::string whole =
      collection_sample::BuildCollectionFile("WQ7ZVCollectTable 543210", {{{2}, {}, {201, 202}, {}, {}, {}}}, 543210);
  std::string badOrder = whole;
  badOrder[22] = '9';
  const std::string cases[] = {whole.substr(0, whole.size() - 2), whole.substr(0, 100), badOrder,
                               collection_sample::BuildCollectionFile("WQ7CollectTable", {{{2}, {}, {}, {}, {}, {}}}, 0)};
  for (const std::string& bytes : cases) {
    PutFile(kCollectionFileName, bytes);
    const auto c = Make();
    EXPECT_EQ(c->GetBinkData(0)->nCollected, 1);
    EXPECT_EQ(c->GetBinkData(1)->nCollected, 0);
    EXPECT_EQ(c->GetWeaponCollectedCount(-1), 0);
  }
  PutFile(kCollectionFileName, whole);
  const auto c = Make();
  EXPECT_EQ(c->GetBinkData(0)->nCollected, 0);
  EXPECT_EQ(c->GetBinkData(1)->nCollected, 1);
  EXPECT_EQ(c->GetWeaponCollectedCount(-1), 2);
}

// When the temporary file cannot be made (a folder in its place, or no "Save" folder at all) the
// old file stays as it was and the game goes on.
TEST_F(CollectionFileTest, AnUnwritableSaveFolderKeepsTheOldFile) {
  const auto c = Make();
  ASSERT_EQ(c->SaveCollectionFile(), 1);
  const std::string old = FileBytes();
  c->SetCollected(2, 201);
  std::filesystem::create_directories(m_Dir / "Save/Tmp.sav");
  EXPECT_EQ(c->SaveCollectionFile(), 0);
  c->SaveCollection();
  EXPECT_EQ(FileBytes(), old);
  std::filesystem::remove_all(m_Dir / "Save");
  EXPECT_EQ(c->SaveCollectionFile(), 0);
  EXPECT_FALSE(std::filesystem::exists(m_Dir / "Save"));
}

// A main-table mark of 2 is counted but not listed: the slot keeps a zero in its place.
TEST_F(CollectionFileTest, AMarkOtherThanOneLeavesAZeroInItsSlot) {
  std::array<Page, 6> pages;
  collection_sample::AddEntry(pages[2], 0, 201, 2);
  collection_sample::AddEntry(pages[2], 0, 202, 1);
  PutCollectionTable(collection_sample::BuildTable(kCollectionTableId, pages, 0));
  const auto c = Make();
  ResetRandomSeed(kCollectionDrawSeed);  // page 2 in slot 0
  ASSERT_EQ(c->SaveCollectionFile(), 1);
  const std::string s = FileBytes();
  EXPECT_EQ(Word(s, 44), 2);
  EXPECT_EQ(Word(s, 116), 202);
  EXPECT_EQ(Word(s, 120), 0);
}

// ---- Callers ----

class CollectionCallersTest : public CollectionTableTest {
 protected:
  void SetUp() override {
    PutPlainTables(CollectionTestPages(3));
    std::array<Page, 6> pages = CollectionTestPages();
    collection_sample::AddMedia(pages[1], 0, 84, 0, "", 0);
    collection_sample::AddMedia(pages[1], 0, 83, 0, "", 0);
    collection_sample::AddStory(pages[5], 0, 1515, "", 0);
    PutCollectionTable(collection_sample::BuildTable(kCollectionTableId, pages, 0));
    g_pCollectionClass = new CollectionClass;
    InstallGameLinks();
  }
  void TearDown() override {
    delete g_pCollectionClass;
    g_pCollectionClass = nullptr;
    ResetGameLinks();
    ResetGameDataHooks();
  }
};

TEST_F(CollectionCallersTest, TheBagAndTheStoryFlagsMarkThroughTheDataHook) {
  ASSERT_NE(g_GameDataHooks.pfnSetCollected, nullptr);
  g_GameDataHooks.pfnSetCollected(2, 202);
  EXPECT_EQ(g_pCollectionClass->GetWeaponData(1)->nCollected, 1);
  EventClass event(2000);
  event.SetEventFlag(1515);
  EXPECT_EQ(g_pCollectionClass->GetPictureData(2)->nCollected, 1);
  EXPECT_EQ(g_pCollectionClass->GetPictureData(3)->nCollected, 1);
  EXPECT_EQ(g_pCollectionClass->GetStoryData(2)->nCollected, 1);
  EXPECT_EQ(g_pCollectionClass->GetPictureCollectedCount(-1), 2);
}

TEST_F(CollectionCallersTest, TheSaveLinkWritesTheFile) {
  std::filesystem::create_directories(m_Dir / "Save");
  ASSERT_NE(g_GameLinks.pfnSaveCollection, nullptr);
  g_GameLinks.pfnSaveCollection();
  EXPECT_TRUE(std::filesystem::exists(m_Dir / "Save/Collection.sav"));
}

}  // namespace
}  // namespace wq7::test
