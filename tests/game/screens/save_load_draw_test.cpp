// The save/load page drawn by the game headless on the sample data set: the title's load choice
// opens the page over a saved slot, whose row shows the map's thumbnail from the sample
// thumbnail file. WQ7_SAVE_FRAMES_DIR=<folder> also saves the frame there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/ks_window.h"
#include "game/core/shell_globals.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/screens/save_file.h"
#include "game/screens/save_load_menu.h"
#include "game/screens/save_sections.h"
#include "game/shell/game_frame.h"
#include "game/title/start_menu_select.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// Map 3 of the sample thumbnails has a band of this colour (0xRRGGBB).
constexpr DWORD kMap3Band = 0x738CB4;

int WriteDrawnSlotField(SaveFileDataStruct* pSave) {
  std::strcpy(pSave->Summary.szMapName, "Town");
  pSave->Summary.nMapID = 3;
  pSave->Summary.Roles[0].nManID = 1;
  return 1;
}
int CheckDrawnSlotField(SaveReadCursor*) { return 1; }
void ReadDrawnSlotField(SaveReadCursor*) {}

class SaveLoadDrawTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=0 /w /sWidth=1024 /sHeight=768"), 1);
    ASSERT_NE(g_pStartMenuSelect, nullptr);
    ASSERT_NE(g_pMainMenuSelect, nullptr);
    SetSaveSectionHooks(SAVE_SECTION_FIELD, {"field", WriteDrawnSlotField, CheckDrawnSlotField, ReadDrawnSlotField});
  }
  void TearDown() override {
    ResetSaveSectionHooks();
    EndGame();
  }
  std::vector<DWORD> Screen(const char* pngName) { return ReadScreen(pngName); }
  static int CountNear(const std::vector<DWORD>& pixels, DWORD rgb) {
    int n = 0;
    for (DWORD p : pixels) {
      bool bNear = true;
      for (int shift : {0, 8, 16})
        bNear = bNear && std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(rgb >> shift & 0xFF)) <= 6;
      n += bNear;
    }
    return n;
  }
};

TEST_F(SaveLoadDrawTest, TitleLoadPageShowsTheSavedRowWithItsThumbnail) {
  char szName[64];
  FormatSaveFileName(szName, sizeof szName, kSaveSlotFilePattern, 1);
  CreateSaveFolders(szName);
  ASSERT_EQ(SaveGameFile(szName, kSaveFileIdText, nullptr), 1);

  Frame();
  ScriptKeyPress(VK_SHIFT);  // past the start-up video to the choices, the load choice first
  for (int i = 0; i < 3; ++i) Frame();
  ScriptKeyPress(VK_RETURN);
  for (int i = 0; i < 6; ++i) Frame();

  MenuSaveLoadFileClass* pPage = g_pMainMenuSelect->GetSaveLoadPage();
  ASSERT_NE(pPage, nullptr);
  ASSERT_NE(pPage->GetSummary(0), nullptr);
  EXPECT_STREQ(pPage->GetSummary(0)->szMapName, "Town");
  const std::vector<DWORD> screen = Screen("save_load_page.png");
  ASSERT_FALSE(screen.empty());
  EXPECT_GT(CountNear(screen, kMap3Band), 400);
}

}  // namespace
}  // namespace wq7::test
