// The field played end to end on the base edition's sample set, under the test clock, with input
// given frame by frame as a player gives it (scripted keys and mouse): the title's new game
// through the story selection to map 1, a click that walks the lead onto the link to map 2, a
// click on map 2's guard and his Big5 talk with its choice, a click that opens the chest, a minute of the
// walking field that writes autosave 1, the map's enemy met; then the game ended and started again
// in the same folder, where the title's autosave page loads the save and shows the frame it was
// saved at. Where a walk would only cost frames, the lead is put a few steps from its goal first.
// One test whose stages share one game start and run in their order: each needs what the one before did.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/data_library.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/dialog.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "tests/game/field/field_men.h"
#include "platform/win32/win_window.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/support/game_start.h"
#include "tests/support/scenario_stages.h"

#ifdef WQ7_FIELD_REFERENCE_DIR
namespace wq7::test {
namespace {

constexpr int kEndToEndGuard = 32;
constexpr int kEndToEndChest = 41;
constexpr int kEndToEndAnswerFlag = 3850;  // set by the guard's second answer
constexpr int kEndToEndEnemyArea = 1;

// One game for the whole suite: the fixture's start-up and reset, held between the tests.
class FieldEndToEndGame : public GameFixture {
 public:
  void TestBody() override {}
  using GameFixture::EndGame;
  using GameFixture::StartGame;
  using GameFixture::Frame;
  using GameFixture::ReadScreen;
};

// What the earlier tests reached.
struct FieldEndToEndProgress {
  bool bOnMapTwo = false, bTalked = false, bChest = false, bSaved = false;
  // The field at the autosave.
  int nViewX = 0, nViewY = 0, nLeadX = 0, nLeadY = 0, nPeople = 0, nObjects = 0, nMoney = 0;
  int nChestItem = 0, nChestItems = 0;
  std::vector<DWORD> savedFrame;
  UINT nWidth = 0;
};

class FieldEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_pGame = new FieldEndToEndGame;
    s_pProgress = new FieldEndToEndProgress;
    SetTestClock(100000);
    FixRandomSeed(83);
    RemoveAutoSaves();
  }
  static void TearDownTestSuite() {
    RemoveAutoSaves();  // the folder is the test program's: later suites find no autosave
    delete s_pGame;
    s_pGame = nullptr;
    delete s_pProgress;
    s_pProgress = nullptr;
    g_DebugFlags = 0;
    ClearFixedRandomSeed();
    ClearTestClock();
  }
  static void RemoveAutoSaves() {
    for (int n = 1; n <= 4; ++n) std::filesystem::remove(AutoSaveName(n));
  }
  static std::string AutoSaveName(int nFile) {
    char sz[64];
    std::snprintf(sz, sizeof sz, "Save/ZV/Qk_AutoWQ%02d.sav", nFile);
    return sz;
  }

  // Plays the script: its next input frame, then one game frame, until it is done.
  static void Play(InputScript& script) {
    while (script.PlayFrame()) FieldEndToEndGame::Frame();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) FieldEndToEndGame::Frame();
  }
  // A key pressed: down in one frame, up in the next.
  static void Key(int vk) {
    InputScript s;
    s.KeyDown(vk).NextFrame().KeyUp(vk).NextFrame();
    Play(s);
  }
  static POINT ToScreen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(g_hMainWnd, &p);
    return p;
  }
  // A left click at a point of the client area: the move, the press and the release each a frame.
  static void ClickAt(int x, int y) {
    const POINT p = ToScreen(x, y);
    InputScript s;
    s.MouseMove(p.x, p.y).NextFrame().MouseButton(0, true).NextFrame().MouseButton(0, false).NextFrame();
    Play(s);
  }
  // A click on a map point (map pixels).
  static void ClickOnMap(int mx, int my) {
    int vx = 0, vy = 0;
    g_pMapData->GetViewOrigin(&vx, &vy);
    ClickAt(mx - vx + g_iMapOffsetX, my - vy + g_iMapOffsetY);
  }
  // A click on the map point, or where the screen ends on the way to it.
  static void ClickTowards(int mx, int my) {
    int vx = 0, vy = 0;
    g_pMapData->GetViewOrigin(&vx, &vy);
    const int x = std::clamp(mx - vx + g_iMapOffsetX, 16, GetScreenWidth() - 16);
    const int y = std::clamp(my - vy + g_iMapOffsetY, 16, GetScreenHeight() - 40);
    ClickAt(x, y);
  }
  // The part of the frame (client pixels) matches the reference.
  static void ExpectCropMatches(const char* pngName, const char* reference, int x, int y, int w, int h) {
    UINT width = 0;
    const std::vector<DWORD> frame = FieldEndToEndGame::ReadScreen(pngName, &width);
    ASSERT_FALSE(frame.empty());
    std::vector<DWORD> crop;
    for (int row = y; row < y + h; ++row)
      for (int col = x; col < x + w; ++col) crop.push_back(frame[static_cast<size_t>(row) * width + col] | 0xFF000000u);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), crop, reference, std::filesystem::current_path(), w, h);
  }
  // The man a click on the map point would find.
  static ManClass* ManAtMapPoint(int mx, int my) {
    int vx = 0, vy = 0;
    DWORD dwKinds = 0;
    g_pMapData->GetViewOrigin(&vx, &vy);
    return P().FindManAtPoint(mx - vx, my - vy, &dwKinds);
  }
  static PeopleClass& P() { return *g_pPeople; }
  static RoleManClass* Lead() { return g_pPeople->GetLeadRole(); }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  static ManClass* FindMan(int nId) { return FindFieldMan(nId); }
  static POINT ManCentre(const ManClass* pMan) {
    return {pMan->m_PosX + pMan->m_FrameOffsetX + pMan->m_FrameWidth / 2,
            pMan->m_PosY + pMan->m_FrameOffsetY + pMan->m_FrameHeight / 2};
  }

  static FieldEndToEndGame* s_pGame;
  static FieldEndToEndProgress* s_pProgress;
};

FieldEndToEndGame* FieldEndToEndTest::s_pGame = nullptr;
FieldEndToEndProgress* FieldEndToEndTest::s_pProgress = nullptr;

SCENARIO_STAGE(FieldEndToEndTest, TitleNewGameThenAClickWalksOntoTheLinkToMapTwo) {
  ASSERT_EQ(s_pGame->StartGame("MAP=0 /w"), 1);
  ASSERT_NE(g_pStartMenuSelect, nullptr);
  // Any key skips the start-up video; Up moves from the load choice to the new game.
  Frames(1);
  Key(VK_SHIFT);
  ASSERT_EQ(g_pStartMenuSelect->IsAttractVideo(), 0);
  Key(VK_UP);
  ASSERT_EQ(g_pStartMenuSelect->GetCursor(), 0);
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == GAME_MODE_STORY_SELECT; }, 5));
  ASSERT_NE(g_pMenuStorySelect, nullptr);
  Key(VK_LEFT);
  EXPECT_EQ(g_pMenuStorySelect->GetStory(), 1);
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode != GAME_MODE_STORY_SELECT; }, 400));
  ASSERT_EQ(g_GameState.GameMode, 2);
  ASSERT_EQ(P().GetMapID(), 1);
  ASSERT_NE(Lead(), nullptr);
  EXPECT_EQ(g_GameState.Edition, 0);

  // The link to map 2 is (1200, 440)..(1240, 520), east of the house. The lead is put a few
  // steps west of it (a walk across the map costs hundreds of frames); the click walks it on.
  Lead()->SetPosition(1150, 480);
  Lead()->CenterMapOnMan();
  Frames(2);
  ClickOnMap(1225, 480);
  ASSERT_TRUE(Lead()->IsWalking());
  ASSERT_TRUE(FramesUntil([] { return P().GetMapID() != 1; }, 60));
  ASSERT_EQ(P().GetMapID(), 2);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 2; }, 30));
  EXPECT_EQ(g_pMapData->GetPrevMapID(), 1);
  // The map's encounter zone starts random battles as the lead walks: the developer's switch
  // keeps them out of the steps before the map's enemy is met.
  g_DebugFlags |= kDebugNoRandomBattles;
  Frames(2);
  UINT w = 0;
  const std::vector<DWORD> screen = FieldEndToEndGame::ReadScreen("field_end_to_end_map_two.png", &w);
  ASSERT_FALSE(screen.empty());
  const size_t h = screen.size() / w;
  // Map 2 (640 x 480) centred on the 1024 x 768 screen: black around it, its floor inside.
  EXPECT_EQ(screen[5 * w + 5] & 0xFFFFFF, 0u);
  EXPECT_EQ(screen[(h - 5) * w + 5] & 0xFFFFFF, 0u);
  EXPECT_EQ(screen[(h / 2) * w + w - 5] & 0xFFFFFF, 0u);
  EXPECT_NE(screen[(h / 2 + 150) * w + w / 2 + 200] & 0xFFFFFF, 0u);
  s_pProgress->bOnMapTwo = true;
}

// A click on the guard walks the lead to him and opens his talk: the Big5 line and two answers
// in the talk box; Down and Enter pick the second, whose line sets its story flag, and the field
// walks again.
SCENARIO_STAGE(FieldEndToEndTest, AClickOnThePersonOpensHisTalkAndTheChosenAnswerSetsItsFlag) {
  ASSERT_TRUE(s_pProgress->bOnMapTwo) << "needs the walk to map 2";
  ManClass* pGuard = nullptr;
  for (int i = 0; i < P().m_iNpcCount; ++i)
    if (ManClass* p = P().m_pNpcMan[i]; p && p->GetManID() == kEndToEndGuard && p->m_pSchedule) pGuard = p;
  ASSERT_NE(pGuard, nullptr);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kEndToEndAnswerFlag), 0u);
  Lead()->SetPosition(pGuard->m_PosX - 70, pGuard->m_PosY);
  Frames(1);
  const POINT c = ManCentre(pGuard);
  ClickOnMap(c.x, c.y);
  Dialog* pTalk = P().m_pDialog;
  ASSERT_NE(pTalk, nullptr);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 5; }, 120)) << g_GameState.GameMode;
  // Enter ends the typing; the answers follow.
  ASSERT_TRUE(FramesUntil(
      [&] {
        if (pTalk->GetChoiceCount() == 2) return true;
        Key(VK_RETURN);
        return false;
      },
      60));
  Frames(2);
  // The box with the speaker's head and the two answers in Big5.
  ExpectCropMatches("field_end_to_end_talk.png", WQ7_FIELD_REFERENCE_DIR "/field_end_to_end_talk.png", 176, 600, 672, 168);
  Key(VK_DOWN);
  EXPECT_EQ(pTalk->GetSelected(), 1);
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil(
      [] {
        if (g_GameState.GameMode == 2) return true;
        if (g_GameState.GameMode == 5) Key(VK_RETURN);
        return false;
      },
      60));
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kEndToEndAnswerFlag), 1u);
  s_pProgress->bTalked = true;
}

// A click on the chest walks the lead to it and opens it; after the opening's 5 s and the
// treasure window's pages, the bag and the money hold what it gave.
SCENARIO_STAGE(FieldEndToEndTest, TheOpenedChestPutsItsContentsInTheBag) {
  ASSERT_TRUE(s_pProgress->bTalked) << "needs the talk";
  ManClass* pChest = FindMan(kEndToEndChest);
  ASSERT_NE(pChest, nullptr);
  ItemBagStruct* pBag = Group().GetPlayerGroupItem();
  const int nMoney = Group().GetPlayerMoney();
  // A click on the chest (as tall as a person): the lead walks beside it and opens it.
  Lead()->SetPosition(pChest->m_PosX - 70, pChest->m_PosY + 60);
  Frames(1);
  // The map's enemy wanders near the chest: the click waits until he does not stand in front of it.
  const POINT c = ManCentre(pChest);
  ASSERT_TRUE(FramesUntil([&] { return ManAtMapPoint(c.x, c.y) == pChest; }, 300)) << "the enemy stands clear";
  ClickOnMap(c.x, c.y);
  ASSERT_TRUE(Lead()->IsWalking());
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode != 2; }, 90)) << Lead()->m_PosX << "," << Lead()->m_PosY;
  ASSERT_EQ(g_GameState.GameMode, 19);
  EXPECT_EQ(P().m_pTreasureMan, pChest);
  const TreasureGetStruct got = P().m_Treasure;
  std::vector<int> before;
  for (int i = 0; i < got.nItemKinds; ++i) before.push_back(ItemBagGetItemCount(pBag, got.nItemId[i]));
  AdvanceTestClock(5000);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 20; }, 5));
  // Each Enter (800 ms apart) turns a page of the window; the last closes it.
  ASSERT_TRUE(FramesUntil(
      [] {
        if (g_GameState.GameMode != 20) return true;
        AdvanceTestClock(800);
        Key(VK_RETURN);
        return false;
      },
      20));
  EXPECT_EQ(g_GameState.GameMode, 2);
  const TreasureGetStruct& given = P().m_Treasure;
  EXPECT_GT(given.nMoney + given.nItemKinds, 0) << "the chest holds something";
  EXPECT_EQ(Group().GetPlayerMoney(), nMoney + given.nMoney);
  for (int i = 0; i < given.nItemKinds; ++i)
    EXPECT_EQ(ItemBagGetItemCount(pBag, given.nItemId[i]), before[static_cast<size_t>(i)] + given.nItemCount[i]) << i;
  s_pProgress->nChestItem = given.nItemKinds > 0 ? given.nItemId[0] : 0;
  s_pProgress->bChest = true;
}

// A minute of the walking field writes autosave 1 (file 2) with the field as it stands.
SCENARIO_STAGE(FieldEndToEndTest, AMinuteOfWalkingWritesAutosaveOne) {
  ASSERT_TRUE(s_pProgress->bChest) << "needs the chest";
  const std::string name = AutoSaveName(2);
  ASSERT_FALSE(std::filesystem::exists(name));
  // A few steps south-west, away from the chest, then the lead stands while the minute passes.
  const int tx = Lead()->m_PosX - 60, ty = Lead()->m_PosY + 60;
  ASSERT_TRUE(FramesUntil([&] { return !ManAtMapPoint(tx, ty); }, 300))
      << "the enemy stands clear; lead at " << Lead()->m_PosX << "," << Lead()->m_PosY;
  ClickOnMap(tx, ty);
  ASSERT_TRUE(FramesUntil([] { return !Lead()->IsWalking(); }, 60));
  for (int i = 0; i < 15 && !std::filesystem::exists(name); ++i) {
    AdvanceTestClock(5000);
    FieldEndToEndGame::Frame();
  }
  ASSERT_TRUE(std::filesystem::exists(name)) << "mode " << g_GameState.GameMode;
  EXPECT_EQ(g_GameState.GameMode, 2);
  FieldEndToEndProgress& saved = *s_pProgress;
  g_pMapData->GetViewOrigin(&saved.nViewX, &saved.nViewY);
  saved.nLeadX = Lead()->m_PosX, saved.nLeadY = Lead()->m_PosY;
  saved.nPeople = P().m_iNpcCount, saved.nObjects = P().m_iObjectCount;
  saved.nMoney = Group().GetPlayerMoney();
  saved.nChestItems = ItemBagGetItemCount(Group().GetPlayerGroupItem(), saved.nChestItem);
  saved.savedFrame = FieldEndToEndGame::ReadScreen("field_end_to_end_saved.png", &saved.nWidth);
  ASSERT_FALSE(saved.savedFrame.empty());
  saved.bSaved = true;
}

// Touching the map's enemy (the guard's look, so his talk comes first): when the talk ends the
// battle of its area starts (mode 30).
SCENARIO_STAGE(FieldEndToEndTest, TouchingTheEnemyStartsTheBattleOfItsArea) {
  ASSERT_TRUE(s_pProgress->bSaved) << "needs the autosave";
  g_DebugFlags &= ~kDebugNoRandomBattles;
  ManClass* pEnemy = P().GetAreaEnemy(kEndToEndEnemyArea);
  ASSERT_NE(pEnemy, nullptr);
  // A click on the ground just below his feet: the lead walks within his reach (30 pixels).
  std::set<int> modes;
  ASSERT_TRUE(FramesUntil(
      [&] {
        modes.insert(g_GameState.GameMode);
        // Mode 30 prepares the battle, 31 runs it (the talk's keys may play through both).
        if (g_GameState.GameMode == 30 || g_GameState.GameMode == 31) return true;
        const int tx = pEnemy->m_PosX, ty = pEnemy->m_PosY + 28;
        if (g_GameState.GameMode == 2 && !Lead()->IsWalking() && !ManAtMapPoint(tx, ty)) ClickOnMap(tx, ty);
        // His talk: Enter on its lines and on the first answer's gift notice.
        if (g_GameState.GameMode == 5 || g_GameState.GameMode == 23) Key(VK_RETURN);
        return false;
      },
      120)) << g_GameState.GameMode << " enemy at " << pEnemy->m_PosX << "," << pEnemy->m_PosY << " lead at "
            << Lead()->m_PosX << "," << Lead()->m_PosY;
  EXPECT_EQ(P().m_iFightArea, kEndToEndEnemyArea);
  EXPECT_EQ(modes.count(5), 1u) << "the talk came first";
}

// Ended and started again in the same folder: the title's autosave page (choice 2) loads
// autosave 1, and the field is back as it was saved, down to the frame.
SCENARIO_STAGE(FieldEndToEndTest, TheTitlesAutosavePageLoadsItAgainInANewStart) {
  ASSERT_TRUE(s_pProgress->bSaved) << "needs the autosave";
  delete s_pGame;
  s_pGame = new FieldEndToEndGame;
  SetTestClock(900000);
  ASSERT_EQ(s_pGame->StartGame("MAP=0 /w"), 1);
  Frames(1);
  Key(VK_SHIFT);
  Key(VK_DOWN);
  ASSERT_EQ(g_pStartMenuSelect->GetCursor(), 2);
  Key(VK_RETURN);
  ASSERT_EQ(g_pStartMenuSelect->GetSubScreen(), kTitleAutoLoad);
  Frames(1);
  Key(VK_DOWN);
  Key(VK_RETURN);
  ASSERT_TRUE(FramesUntil([] { return g_GameState.GameMode == 2 && g_pPeople && g_pPeople->GetMapID() == 2; }, 30));
  const FieldEndToEndProgress& saved = *s_pProgress;
  EXPECT_EQ(g_pMapData->GetPrevMapID(), 1);
  int vx = 0, vy = 0;
  g_pMapData->GetViewOrigin(&vx, &vy);
  EXPECT_EQ(vx, saved.nViewX);
  EXPECT_EQ(vy, saved.nViewY);
  EXPECT_EQ(Lead()->m_PosX, saved.nLeadX);
  EXPECT_EQ(Lead()->m_PosY, saved.nLeadY);
  EXPECT_EQ(P().m_iNpcCount, saved.nPeople);
  EXPECT_EQ(P().m_iObjectCount, saved.nObjects);
  EXPECT_EQ(Group().GetPlayerMoney(), saved.nMoney);
  EXPECT_EQ(ItemBagGetItemCount(Group().GetPlayerGroupItem(), saved.nChestItem), saved.nChestItems);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kEndToEndAnswerFlag), 1u);
  Frames(1);
  UINT w = 0;
  const std::vector<DWORD> frame = FieldEndToEndGame::ReadScreen("field_end_to_end_loaded.png", &w);
  ASSERT_EQ(w, saved.nWidth);
  ASSERT_EQ(frame.size(), saved.savedFrame.size());
  // Men in the middle of a step may stand a frame apart: a few pixels may differ.
  const int nDifferent = CountDifferentPixels(frame, saved.savedFrame, 8);
  EXPECT_LT(nDifferent, static_cast<int>(frame.size() / 50)) << nDifferent;
}

// One play, from the title to the autosave loaded in a new start: its stages in order.
TEST_F(FieldEndToEndTest, OnePlayWalksTalksOpensTheChestAutosavesAndLoadsIt) {
  RunScenarioStages<FieldEndToEndTest_TitleNewGameThenAClickWalksOntoTheLinkToMapTwo,
                    FieldEndToEndTest_AClickOnThePersonOpensHisTalkAndTheChosenAnswerSetsItsFlag,
                    FieldEndToEndTest_TheOpenedChestPutsItsContentsInTheBag,
                    FieldEndToEndTest_AMinuteOfWalkingWritesAutosaveOne,
                    FieldEndToEndTest_TouchingTheEnemyStartsTheBattleOfItsArea,
                    FieldEndToEndTest_TheTitlesAutosavePageLoadsItAgainInANewStart>();
}

}  // namespace
}  // namespace wq7::test
#endif
