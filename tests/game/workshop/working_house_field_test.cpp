// The workshop entered from the walking field of the real game (sample data set, map 1): the
// door's talk runs field command 951, the scene comes up with the keeper talking by himself and
// the workshop's music; G leaves to the map and its music. G on the map enters only while story
// flag 301 is set, at most once in 800 ms.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/core/ks_id.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/data_library.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/man_class.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/workshop/working_house.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr int kFieldWorkshopDoor = 36;       // the door's man id on map 1
constexpr int kFieldWorkshopFlag = 301;      // lets G enter the workshop
constexpr int kFieldWorkshopMusic = 17;

class WorkingHouseFieldTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w"), 1);
    g_pPeople->InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
    g_GameState.FrameInterval = 0;
    // The shell's blocking fade waits on the real clock.
    g_GameLinks.pfnFullScreenFadeIn = [](int) {};
    m_pHouse = static_cast<CWorkingHouse*>(g_pPeople->GetWorkingHouse());
    ASSERT_NE(m_pHouse, nullptr);
    ASSERT_EQ(g_GameState.GameMode, 2);
    m_nMapMusic = g_GameState.MapMusic;
    ASSERT_NE(m_nMapMusic, kFieldWorkshopMusic);
  }
  void TearDown() override { EndGame(); }

  ManClass* Door() const {
    const PeopleClass& p = *g_pPeople;
    for (int i = 0; i < p.m_iNpcCount; ++i)
      if (p.m_pNpcMan[i] && p.m_pNpcMan[i]->GetManID() == kFieldWorkshopDoor) return p.m_pNpcMan[i];
    return nullptr;
  }
  // Frames until the workshop stands in `state` (at most n frames).
  bool FramesUntilState(int state, int n = 60) {
    for (int i = 0; i < n && m_pHouse->GetState() != state; ++i) Frame();
    return m_pHouse->GetState() == state;
  }
  // The key down for a frame, then up for a frame, as a player presses it.
  static void Press(int vk) {
    ScriptKey(vk, true);
    Frame();
    ScriptKey(vk, false);
    Frame();
  }

  CWorkingHouse* m_pHouse = nullptr;
  int m_nMapMusic = 0;
};

// The place has one name for the player: the door's talk on the village map calls it the
// workshop, and the keeper's greeting inside says the same, never "workroom".
TEST(WorkingHouseSampleTexts, TheKeepersGreetingNamesThePlaceAsTheDoorDoes) {
  const std::string kWorkshop = "\xA4\x75\xA7\x7B";          // "workshop"
  const std::string kWorkroom = "\xA4\x75\xA7\x40\xA9\xD0";  // "workroom"
  const char* const kTalks[] = {"Dia001.bin", "Dia052.bin"};  // the village's talks, the keeper's
  for (const char* pszFile : kTalks) {
    std::ifstream in(SampleDataFolder() / "Bin" / "Dialog" / pszFile, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty()) << pszFile;
    EXPECT_NE(text.find(kWorkshop), std::string::npos) << pszFile;
    EXPECT_EQ(text.find(kWorkroom), std::string::npos) << pszFile;
  }
}

TEST_F(WorkingHouseFieldTest, TheDoorsTalkEntersWithTheKeeperTalkingAndGLeavesToTheMapsMusic) {
  ManClass* pDoor = Door();
  ASSERT_NE(pDoor, nullptr) << "the door stands on map 1";
  g_pPeople->StartTalkWith(pDoor);
  ASSERT_EQ(g_GameState.GameMode, 4);
  for (int i = 0; i < 100 && g_GameState.GameMode != 60; ++i) {
    if (g_GameState.GameMode == 5) ScriptKeyPress(VK_RETURN);
    Frame();
  }
  ASSERT_EQ(g_GameState.GameMode, 60) << "the door's line runs field command 951";
  EXPECT_EQ(m_pHouse->GetHow(), 1);
  EXPECT_EQ(g_GameState.CurrentMusic, kFieldWorkshopMusic);

  // Entered by the command, the keeper talks by himself once the scene is up.
  ASSERT_TRUE(FramesUntilState(WHS_TALK));
  for (int i = 0; i < 20; ++i) Frame();  // the fade-in and the first line's typing run out
  UINT width = 0;
  const std::vector<DWORD> screen = ReadScreen("workshop_door_entry.png", &width);
  ASSERT_GT(width, 0u);
  std::vector<DWORD> opaque(screen);
  for (DWORD& px : opaque) px |= 0xFF000000;
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), opaque, WQ7_WORKSHOP_REFERENCE_DIR "/workshop_door_entry.png",
                         std::filesystem::current_path(), width, static_cast<UINT>(screen.size() / width));

  // Through the talk (its last line opens the Immortal menu), Esc back to the room, G out.
  for (int i = 0; i < 100 && m_pHouse->GetState() == WHS_TALK; ++i) {
    ScriptKeyPress(VK_RETURN);
    Frame();
  }
  for (int i = 0; i < 100 && m_pHouse->GetState() != WHS_IDLE; ++i) {
    if (m_pHouse->GetState() == WHS_IMMORTAL) Press(VK_ESCAPE);
    AdvanceTestClock(100);
    Frame();
  }
  ASSERT_EQ(m_pHouse->GetState(), WHS_IDLE);
  Press('G');
  for (int i = 0; i < 30 && g_GameState.GameMode == 60; ++i) Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_GameState.CurrentMusic, m_nMapMusic) << "the map's music again";
}

TEST_F(WorkingHouseFieldTest, GOnTheMapEntersOnlyWithItsFlagAndAtMostOnceIn800Ms) {
  ASSERT_EQ(g_pGameEvent->GetEventFlag(kFieldWorkshopFlag), 0u);
  for (int i = 0; i < 3; ++i) Press('G');
  EXPECT_EQ(g_GameState.GameMode, 2) << "no workshop before the flag";

  g_pGameEvent->SetEventFlag(kFieldWorkshopFlag);
  AdvanceTestClock(1000);
  Press('G');
  ASSERT_EQ(g_GameState.GameMode, 60);
  EXPECT_EQ(m_pHouse->GetHow(), 0);
  EXPECT_EQ(g_GameState.CurrentMusic, kFieldWorkshopMusic);
  ASSERT_TRUE(FramesUntilState(WHS_IDLE));
  EXPECT_NE(m_pHouse->GetState(), WHS_TALK) << "entered by key: no talk by itself";
  m_pHouse->SetState(WHS_LEAVE);  // out at once, well inside the key's 800 ms
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 2);
  const DWORD dwLeft = timeGetTime();
  Press('G');
  EXPECT_EQ(g_GameState.GameMode, 2) << "a second G inside 800 ms";
  AdvanceTestClock(800);
  ASSERT_GE(timeGetTime() - dwLeft, 800u);
  Press('G');
  EXPECT_EQ(g_GameState.GameMode, 60) << "after 800 ms";
}

}  // namespace
}  // namespace wq7::test
