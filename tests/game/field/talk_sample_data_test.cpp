// The sample data set's talk files read through the game's own readers: the dialogs of maps 1
// and 2, the auto dialogs of maps 1 and 2 and of the sample video (file 999), the narrations and
// the three speaker heads.
#include <gtest/gtest.h>

#include <cstring>

#include "base/core/error_log.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog.h"
#include "game/field/dialog_head.h"
#include "game/field/narrate.h"
#include "platform/win32/win_path.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Works in the sample set's own folder and writes nothing there. The ids and the narration path
// are globals that the readers need, so they are filled in before each test and emptied after it.
class TalkSampleDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pCwd = std::make_unique<ScopedCurrentDir>(SampleDataSet(WQ7_SAMPLEDATA_EXE));
    FlushWin32PathCache();
    SetExitGameThrows(true);
    std::strcpy(DialogFileIdStr, "WQ7 Dialog");
    std::strcpy(AutoDialogFileIdStr, "WQ7 AutoDialog");
    std::strcpy(NarrateFileName, "Data\\Narrate.dat");
    std::strcpy(NarrateFileIdStr, "WQ7 Narrate");
  }
  void TearDown() override {
    DialogFileIdStr[0] = AutoDialogFileIdStr[0] = NarrateFileName[0] = NarrateFileIdStr[0] = 0;
    // The test's loop ends with edition 1, which would otherwise carry over into later tests.
    g_GameState.Edition = 0;
    SetExitGameThrows(false);
    m_pCwd.reset();
    FlushWin32PathCache();
  }
  std::unique_ptr<ScopedCurrentDir> m_pCwd;
};

TEST_F(TalkSampleDataTest, EveryTalkFileOfBothEditionsReads) {
  for (int edition : {0, 1}) {
    g_GameState.Edition = edition;
    // The cast gives the null pointer a type, so the constructor that takes an owner is chosen;
    // the talks here run without one.
    Dialog dialog(static_cast<TalkOwner*>(nullptr));
    dialog.LoadMapDialog(1);
    EXPECT_EQ(dialog.GetTableCount(), 1) << edition;
    ASSERT_EQ(dialog.StartTalkWithMan(30, 0), 1) << "the shop boy's talk";
    EXPECT_GT(dialog.GetNowTalkLength(), 0);
    EXPECT_EQ(dialog.StartTalkWithMan(31, 0), 1);
    EXPECT_EQ(dialog.GetNowSpeaker(), 4) << "the storyteller";
    dialog.LoadMapDialog(2);
    EXPECT_EQ(dialog.StartTalkWithMan(32, 0), 1);
    // The tables of map 2 are still loaded at this point, so a count of 0 also shows that loading
    // a map without talks drops the previous ones.
    dialog.LoadMapDialog(3);
    EXPECT_EQ(dialog.GetTableCount(), 0) << "map 3 has no talks";

    AutoDialog autoDialog(static_cast<TalkOwner*>(nullptr));
    for (int file : {1, 2, 999}) {
      autoDialog.LoadMapAutoDialog(file);
      EXPECT_EQ(autoDialog.StartAutoDialog(1, 1), 1) << file;
    }
    // Built inside the loop so that the narrations are read anew under each edition.
    Narrate narrate;
    EXPECT_EQ(narrate.GetFile().GetCount(), 2);
  }
  // Read once, with the edition still at 1 from the loop. Heads are asked for by numbers that
  // start at 1.
  DialogHead heads(kDialogHeadFileName, kDialogHeadIdStr);
  ASSERT_EQ(heads.GetHeadCount(), 3);
  EXPECT_EQ(heads.GetWidth(), 120);
  EXPECT_EQ(heads.GetHeight(), 136);
  const int all[] = {1, 2, 3};
  heads.LoadHeads(all, 3);
  EXPECT_EQ(heads.GetLoadedCount(), 3);
}

}  // namespace
}  // namespace wq7::test
