// The field's part of a save file on the started game (sample set, map 2): a written field read
// into a cleared field writes the same bytes again; the header's length is the file's size;
// the people counts count only the men written; the difficulty flags follow the game state;
// damaged parts (a count past its list, a changed marker) are refused with the field as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/core/clock.h"
#include "base/core/memory_tracker.h"
#include "base/file/whole_file.h"
#include "game/core/data_library.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/save_section.h"
#include "game/field/field_save.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/screens/save_file.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr char kFieldSaveTestFile[] = "Save\\ZV\\FieldSaveTest.sav";

std::string FieldSaveBytes(const char* pszName) {
  DWORD dwSize = 0;
  BYTE* p = LoadWholeFileWithSize(pszName, &dwSize);
  std::string s = p ? std::string(reinterpret_cast<const char*>(p), dwSize) : std::string();
  FreeMemory(p);
  return s;
}

// The offset of a check marker's bytes in the file (npos when absent).
std::size_t FieldSaveMarkerAt(const std::string& file, int nMarker) {
  char bytes[8];
  std::memcpy(bytes, &kSaveCheckKeys[nMarker], 8);
  return file.find(std::string(bytes, 8));
}

std::int32_t FieldSaveWord(const std::string& file, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, file.data() + at, 4);
  return v;
}

int FieldSaveFlag(int nDatum) { return g_pGameEvent->GetEventFlag(g_pDefaultData->GetDefaultData(nDatum)) ? 1 : 0; }

class FieldSaveTest : public GameFixture {
 protected:
  // The men's timestamps come from the clock and the summary's save time from the date: a
  // still clock and a set date keep them alike, however long the saves take.
  FieldSaveTest() {
    SetTestClock(500000);
    SetTestDate(SYSTEMTIME{2026, 12, 2, 15, 10, 30, 0, 0});
  }
  ~FieldSaveTest() override {
    ClearTestDate();
    ClearTestClock();
  }
  // A save of the running game; its bytes.
  static std::string SaveNow(const char* pszName = kFieldSaveTestFile) {
    EXPECT_EQ(SaveGameFile(pszName, kSaveFileIdText, nullptr), 1);
    return FieldSaveBytes(pszName);
  }
  // The save/load menu's clearing before a load, then the load.
  static int ClearAndLoad(const char* pszName) {
    g_pPeople->ClearFieldSession();
    g_pGameEvent->ClearAllEventFlags();
    return LoadGameFile(pszName);
  }
  static void WriteFile(const char* pszName, const std::string& bytes) {
    FILE* f = std::fopen(pszName, "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};

TEST_F(FieldSaveTest, AFieldWrittenReadAndWrittenAgainIsTheSameAndDamageIsRefused) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  ASSERT_EQ(g_GameState.GameMode, 2);
  PeopleClass& field = *g_pPeople;
  ASSERT_GT(field.m_iNpcCount, 0) << "map 2 has people and its enemy";
  field.m_pMap->SetViewOrigin(40, 24);
  int vx = 0, vy = 0;
  field.m_pMap->GetViewOrigin(&vx, &vy);
  field.m_FollowPet[kFollowPetJumpX] = 777;
  field.SetGameDifficulty(1);

  Frame();
  const std::string first = SaveNow();
  ASSERT_GT(first.size(), static_cast<std::size_t>(kFieldSaveBlankBytes));
  // The header's running length is the file's size.
  EXPECT_EQ(static_cast<std::size_t>(FieldSaveWord(first, 84)), first.size());
  // The summary names the map.
  EXPECT_EQ(FieldSaveWord(first, 88 + 452), 2);
  EXPECT_NE(first[88], '\0');
  // The map record follows the blank block: map 2 and the view.
  const std::size_t nRecord = kSaveSectionsOffset + kFieldSaveBlankBytes;
  EXPECT_EQ(FieldSaveWord(first, nRecord), 2);
  EXPECT_EQ(FieldSaveWord(first, nRecord + 8), vx);
  EXPECT_EQ(FieldSaveWord(first, nRecord + 12), vy);
  const std::size_t nPeople = FieldSaveMarkerAt(first, 1) + 8;
  ASSERT_NE(FieldSaveMarkerAt(first, 1), std::string::npos);
  EXPECT_EQ(FieldSaveWord(first, nPeople), field.m_iNpcCount);

  // Read into a cleared field and written again: the same bytes.
  const int nPeopleBefore = field.m_iNpcCount;
  ASSERT_EQ(ClearAndLoad(kFieldSaveTestFile), 1);
  EXPECT_EQ(field.GetMapID(), 2);
  EXPECT_EQ(field.m_iNpcCount, nPeopleBefore);
  EXPECT_EQ(field.m_FollowPet[kFollowPetJumpX], 777);
  int lx = 0, ly = 0;
  field.m_pMap->GetViewOrigin(&lx, &ly);
  EXPECT_EQ(lx, vx);
  EXPECT_EQ(ly, vy);
  const int nMen = field.m_iNpcCount + field.m_iObjectCount + field.m_iGroundCount;
  EXPECT_EQ(field.m_iLoadProgress, std::min(980, 700 + (nMen - 1) * (280 / nMen))) << "the progress of the last man";
  // The men's animation clocks move on with the game's frames (and the running game's men
  // were stamped by them); a load and a save with no frame between are a fixed point.
  const std::string second = SaveNow("Save\\ZV\\FieldSaveSecond.sav");
  ASSERT_EQ(second.size(), first.size());
  ASSERT_EQ(ClearAndLoad("Save\\ZV\\FieldSaveSecond.sav"), 1);
  const std::string third = SaveNow("Save\\ZV\\FieldSaveThird.sav");
  std::size_t nDiffer = 0;
  while (nDiffer < second.size() && nDiffer < third.size() && second[nDiffer] == third[nDiffer]) ++nDiffer;
  EXPECT_EQ(nDiffer, second.size()) << "the third save differs from the second";
  EXPECT_EQ(third.size(), second.size());

  // The difficulty flags follow the game state's word, whatever the saved flags say.
  struct Difficulty {
    int nWord, n282, n283, n284;
  };
  for (const Difficulty d : {Difficulty{2, 0, 0, 1}, Difficulty{0, 1, 0, 0}, Difficulty{7, 0, 0, 0}}) {
    for (int v : {282, 283, 284}) g_pGameEvent->SetEventFlag(g_pDefaultData->GetDefaultData(v));
    g_GameState.Difficulty = d.nWord;
    SaveNow("Save\\ZV\\FieldSaveLevel.sav");
    ASSERT_EQ(ClearAndLoad("Save\\ZV\\FieldSaveLevel.sav"), 1);
    EXPECT_EQ(FieldSaveFlag(282), d.n282) << d.nWord;
    EXPECT_EQ(FieldSaveFlag(283), d.n283) << d.nWord;
    EXPECT_EQ(FieldSaveFlag(284), d.n284) << d.nWord;
  }

  // A hole in the people list: the counts count only the men written.
  ManClass* pTaken = field.m_pNpcMan[0];
  field.m_pNpcMan[0] = nullptr;
  const std::string holed = SaveNow("Save\\ZV\\FieldSaveHoled.sav");
  field.m_pNpcMan[0] = pTaken;
  EXPECT_EQ(FieldSaveWord(holed, FieldSaveMarkerAt(holed, 1) + 8), nPeopleBefore - 1);
  EXPECT_EQ(static_cast<std::size_t>(FieldSaveWord(holed, 84)), holed.size());

  // Damaged parts are refused before anything changes.
  struct Damage {
    const char* what;
    std::size_t at;
    std::int32_t word;
    FieldSaveError want;
  };
  const std::size_t nMarker4 = FieldSaveMarkerAt(first, 3);
  const Damage damages[] = {
      {"101 people", nPeople, 101, FieldSaveError::kPeopleCount},
      {"41 objects", nPeople + 4, 41, FieldSaveError::kPeopleCount},
      {"negative ground count", nPeople + 8, -1, FieldSaveError::kPeopleCount},
      {"marker 4 changed", nMarker4, 0x1d2f1aa1, FieldSaveError::kMarker},
      {"no such map", nRecord, 9999, FieldSaveError::kMap},
  };
  field.m_pMap->SetViewOrigin(0, 0);
  const int nCount = field.m_iNpcCount;
  for (const Damage& d : damages) {
    std::string bad = first;
    std::memcpy(&bad[d.at], &d.word, 4);
    SaveReadCursor cursor{reinterpret_cast<const BYTE*>(bad.data()) + kSaveSectionsOffset,
                          reinterpret_cast<const BYTE*>(bad.data()) + bad.size()};
    const BYTE* pBefore = cursor.pPos;
    EXPECT_EQ(CheckFieldSaveData(&cursor), d.want) << d.what;
    EXPECT_EQ(cursor.pPos, pBefore) << d.what;
    WriteFile("Save/ZV/FieldSaveBad.sav", bad);
    EXPECT_EQ(LoadGameFile("Save\\ZV\\FieldSaveBad.sav"), 0) << d.what;
    EXPECT_EQ(field.m_iNpcCount, nCount) << d.what;
    field.m_pMap->GetViewOrigin(&lx, &ly);
    EXPECT_EQ(lx, 0) << d.what;
  }
  // A part cut anywhere is refused.
  const std::size_t nPet = FieldSaveMarkerAt(first, 4) + 8;
  for (std::size_t cut : {nRecord + 10, nPeople + 100, nPet + 100}) {
    SaveReadCursor cursor{reinterpret_cast<const BYTE*>(first.data()) + kSaveSectionsOffset,
                          reinterpret_cast<const BYTE*>(first.data()) + cut};
    EXPECT_NE(CheckFieldSaveData(&cursor), FieldSaveError::kNone) << cut;
  }
}

}  // namespace
}  // namespace wq7::test
