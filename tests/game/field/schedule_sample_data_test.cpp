// The sample data set's schedule files read through the schedule: both editions hold map 1's
// walker, chest 40, the herb, the child behind the map event's flag, the ore chest and the
// workshop's door, and map 2's guard and
// chest 41.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/field/schedule_class.h"
#include "platform/win32/win_path.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

class ScheduleSampleDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pCwd = std::make_unique<ScopedCurrentDir>(SampleDataSet(WQ7_SAMPLEDATA_EXE));
    FlushWin32PathCache();
    SetExitGameThrows(true);
    std::strcpy(ScheduleFileIdStr, "WQ7 Schedule");
  }
  void TearDown() override {
    ScheduleFileIdStr[0] = 0;
    g_GameState.Edition = 0;
    SetExitGameThrows(false);
    m_pCwd.reset();
    FlushWin32PathCache();
  }
  std::unique_ptr<ScopedCurrentDir> m_pCwd;
};

TEST_F(ScheduleSampleDataTest, MapsOneAndTwoHoldTheirPeopleChestsAndHerb) {
  for (int edition : {0, 1}) {
    SCOPED_TRACE(edition);
    g_GameState.Edition = edition;
    ScheduleClass schedule;
    schedule.LoadMapSchedule(1);
    ASSERT_EQ(schedule.GetMapId(), 1);
    ASSERT_EQ(schedule.GetEntryCount(0), 9);
    const ScheduleDataStruct* walker = schedule.GetEntry(0, 1);
    EXPECT_EQ(walker->nKindBits & kScheduleKindPerson, kScheduleKindPerson);
    ASSERT_EQ(walker->nStepCount, 2);
    EXPECT_NE(walker->pSteps[0].Words[1], walker->pSteps[1].Words[1]) << "the walker walks";
    EXPECT_EQ(schedule.GetEntry(0, 2)->nId, 40);
    EXPECT_TRUE(schedule.GetEntry(0, 2)->nKindBits & kScheduleKindChest);
    EXPECT_TRUE(schedule.GetEntry(0, 3)->nKindBits & kScheduleKindHerb);
    EXPECT_EQ(schedule.GetEntry(0, 4)->nWord1, 305) << "the child waits for the story event's flag";
    EXPECT_EQ(schedule.GetEntry(0, 5)->nId, 41);
    EXPECT_TRUE(schedule.GetEntry(0, 5)->nKindBits & kScheduleKindOre) << "an ore chest";
    EXPECT_EQ(schedule.GetEntry(0, 6)->nId, 36) << "the workshop's door";
    // The giver, the second hero (on in story 1, off once he has joined) and the smith, talked to.
    const struct {
      int nEntry, nId, nOnFlag, nOffFlag;
    } talkers[] = {{7, 37, 0, 0}, {8, 1, 2053, 3101}, {9, 38, 0, 0}};
    for (const auto& t : talkers) {
      const ScheduleDataStruct* e = schedule.GetEntry(0, t.nEntry);
      EXPECT_EQ(e->nId, t.nId) << t.nEntry;
      EXPECT_EQ(e->nKindBits & (kScheduleKindPerson | 0x1), kScheduleKindPerson | 0x1) << "a person to talk to";
      EXPECT_EQ(e->nWord1, t.nOnFlag) << "hero 1 stands there only in story 1, whose lead is hero 2";
      EXPECT_EQ(e->nWord2, t.nOffFlag) << t.nEntry;
    }
    schedule.LoadMapSchedule(2);
    ASSERT_EQ(schedule.GetEntryCount(0), 6);
    EXPECT_EQ(schedule.GetEntry(0, 1)->nId, 32);
    EXPECT_EQ(schedule.GetEntry(0, 2)->nId, 41);
    // A treasure of each further kind: a hidden chest, a herb, an ore chest.
    const struct {
      int nEntry, nId;
      std::int32_t nKind;
    } treasures[] = {{3, 40, kScheduleKindHiddenChest}, {4, 43, kScheduleKindHerb}, {5, 42, kScheduleKindOre}};
    for (const auto& t : treasures) {
      EXPECT_EQ(schedule.GetEntry(0, t.nEntry)->nId, t.nId);
      EXPECT_EQ(schedule.GetEntry(0, t.nEntry)->nKindBits & (kScheduleKindChest | t.nKind), t.nKind) << t.nEntry;
    }
    // The boss, off once his won fight sets its flag.
    EXPECT_EQ(schedule.GetEntry(0, 6)->nId, 39);
    EXPECT_EQ(schedule.GetEntry(0, 6)->nWord2, 121);
  }
}

}  // namespace
}  // namespace wq7::test
