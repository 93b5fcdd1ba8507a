// The developer tools in the headless game on the sample data set, debug mode on by the command
// line's access code: the field's keys open the pages, whose nested loops take keys the test
// feeds one at a time (a step per empty queue); pictures of the pages against references.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/device/wq_graphics.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/core/game_links.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/devtools/debug_console.h"
#include "game/devtools/debug_keys.h"
#include "game/devtools/debug_messages.h"
#include "game/devtools/debug_tests.h"
#include "game/devtools/party_editor.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/gui/layout/later_layouts.h"
#include "game/mainmenu/main_menu_select.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// The steps the pages' loops run when they find the queue empty; past the last one Esc.
std::vector<std::function<void()>> g_DevPageSteps;
size_t g_nDevPageStep = 0;
int g_nDevPageEscapes = 0;

void DevPageIdle() {
  if (g_nDevPageStep < g_DevPageSteps.size()) {
    g_DevPageSteps[g_nDevPageStep++]();
    return;
  }
  ++g_nDevPageEscapes;
  PostMessageA(nullptr, WM_KEYDOWN, VK_ESCAPE, 0);
}

// A step that posts one key-down.
std::function<void()> DevKey(WPARAM vk) {
  return [vk] { PostMessageA(nullptr, WM_KEYDOWN, vk, 0); };
}
std::function<void()> DevKeys(const char* pszKeys) {
  return [pszKeys] {
    for (const char* p = pszKeys; *p; ++p) PostMessageA(nullptr, WM_KEYDOWN, static_cast<WPARAM>(*p), 0);
  };
}

// The debug texts queued so far, in their slots' order; the table is left empty.
std::vector<std::string> TakeDebugTexts(DebugTextTable* pTable) {
  std::vector<std::string> lines;
  for (int i = 0; i < DEBUG_TEXT_COUNT; ++i) {
    if (pTable->nUsed[i]) lines.emplace_back(pTable->szText[i]);
    pTable->nUsed[i] = 0;
    pTable->szText[i][0] = '\0';
  }
  return lines;
}

class DebugPagesFixture : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame(m_pszCommandLine), 1);
    ASSERT_EQ(g_DebugFlags & (kDebugLevelOne | kDebugDeveloper), kDebugLevelOne | kDebugDeveloper);
    ASSERT_NE(g_pPeople, nullptr);
    g_GameState.GameMode = GAME_MODE_FIELD;
    g_DevPageSteps.clear();
    g_nDevPageStep = 0;
    g_nDevPageEscapes = 0;
    SetDebugConsoleIdleHook(DevPageIdle);
    // The map entries' fades wait on the clock, which stands still here.
    g_GameLinks.pfnFullScreenFadeOut = nullptr;
    g_GameLinks.pfnFullScreenFadeIn = nullptr;
    g_GameLinks.pfnPlayFullScreenEffect = nullptr;
  }
  void TearDown() override {
    SetDebugConsoleIdleHook(nullptr);
    EndGame();
    ResetDevtoolsState();
  }
  const char* m_pszCommandLine = "MAP=1 /w TinCanWest5 /sWidth=1024 /sHeight=768";
  // The field key, then one frame: the field takes the key and its input step runs the page.
  static void PressFieldKey(int vk, std::vector<std::function<void()>> steps) {
    g_DevPageSteps = std::move(steps);
    g_nDevPageStep = 0;
    ScriptKeyPress(vk);
    Frame();
  }
  // The page on screen compared with its reference (after the frame's texts went out).
  static std::function<void()> DevExpectPage(const char* pszName) {
    return [pszName] {
      DrawGlobalFontText();
      UINT width = 0;
      const std::vector<DWORD> screen = ReadScreen(pszName, &width);
      ASSERT_FALSE(screen.empty());
      std::vector<DWORD> cut;
      for (int row = 0; row < 500; ++row)
        for (int col = 0; col < 400; ++col) cut.push_back(screen[static_cast<size_t>(row) * width + col] | 0xFF000000u);
      ExpectMatchesReference(KSGetWorldDevice(g_WorldID), cut,
                             (std::string(WQ7_DEVTOOLS_REFERENCE_DIR "/") + pszName).c_str(),
                             std::filesystem::current_path(), 400, 500);
    };
  }
};

class DebugOptionPagesTest : public DebugPagesFixture {};
class DebugEditorsTest : public DebugPagesFixture {};
class DebugRunTestsTest : public DebugPagesFixture {};

TEST_F(DebugOptionPagesTest, DisplayPageTogglesItsLinesAndTheMessageListComesAndGoes) {
  const std::uint32_t dwShow = g_DebugShowFlags;
  PressFieldKey(VK_F11, {
      DevKey('A'),
      DevExpectPage("display_page.png"),
      [] { EXPECT_TRUE(g_DebugShowFlags & kShowDebugPageOpen) << "the page holds display bit 0"; },
      DevKey('E'),
      [] {
        EXPECT_TRUE(HasDebugMessageList());
        PostMessageA(nullptr, WM_KEYDOWN, 'E', 0);
      },
      [] { EXPECT_FALSE(HasDebugMessageList()); },
  });
  EXPECT_EQ(g_nDevPageStep, 6u);
  EXPECT_EQ(g_DebugShowFlags, dwShow ^ 0x8u) << "A on; E twice; bit 0 given back";
}

TEST_F(DebugOptionPagesTest, GamePageStaysOrClosesByItsLinesAndTResetsTheDebugState) {
  // D outside the walking mode stays; E and S toggle; T resets everything; the page stays.
  PressFieldKey(VK_F10, {
      DevExpectPage("game_page.png"),
      [] {
        g_GameState.GameMode = GAME_MODE_FIELD_QUIT_READY;
        PostMessageA(nullptr, WM_KEYDOWN, 'D', 0);
      },
      [] {
        EXPECT_EQ(g_nDevPageEscapes, 0);
        g_GameState.GameMode = GAME_MODE_FIELD;
        PostMessageA(nullptr, WM_KEYDOWN, 'E', 0);
        PostMessageA(nullptr, WM_KEYDOWN, 'S', 0);
      },
      [] {
        EXPECT_EQ(g_DebugFlags & (kDebugNoRandomBattles | kDebugFastWalk), kDebugNoRandomBattles | kDebugFastWalk);
        PostMessageA(nullptr, WM_KEYDOWN, 'T', 0);
      },
      [] {
        EXPECT_EQ(g_DebugFlags, 0u);
        EXPECT_EQ(g_DebugShowFlags, 0u);
      },
  });
  EXPECT_EQ(g_nDevPageStep, 5u);
  EXPECT_EQ(g_nDevPageEscapes, 1);
  // Debug mode is off now: F10 is taken from the field but opens nothing.
  PressFieldKey(VK_F10, {});
  EXPECT_EQ(g_nDevPageEscapes, 1);
}

TEST_F(DebugEditorsTest, GamePageDInTheWalkingModeClosesEvenWhenCancelled) {
  PressFieldKey(VK_F10, {DevKey('D')});
  // The map prompt took the Esc; the page closed with it.
  EXPECT_EQ(g_nDevPageEscapes, 1);
  EXPECT_EQ(g_pMapData->GetMapID(), 1);
}

TEST_F(DebugOptionPagesTest, OldPagesRunOverTheFieldFromTheGamePage) {
  PressFieldKey(VK_F10, {
      DevKey('X'),
      DevKey('1'),
      DevExpectPage("old_pages_hero.png"),
  });
  EXPECT_EQ(g_nDevPageEscapes, 3) << "the hero page, the list and the game page each took one Esc";
}

// The coordinates line goes to the work surface like the message list, also when the main text
// was last aimed elsewhere and no message list aimed it first (bitmap fonts draw into the
// surface the fonts object holds).
TEST_F(DebugOptionPagesTest, CoordinatesLineDrawsOnTheWorkSurfaceWhereverTheTextWasAimed) {
  ASSERT_NE(g_pMainText, nullptr);
  ASSERT_NE(g_pFonts, nullptr);
  CQKSurface* pElsewhere = new CQKSurface;
  ASSERT_GE(pElsewhere->Create(64, 16, QK_SURFACE_16BIT, "coordinates_elsewhere"), 0);
  g_pMainText->SetTarget(2, pElsewhere);
  g_pFonts->SetSurface(pElsewhere);
  g_DebugShowFlags = 0x4;  // the line alone: no message list aims the text first
  ShowDebugOverlay();
  EXPECT_EQ(g_pFonts->GetSurface(), GetWorkSurface());
  g_DebugShowFlags = 0;
  g_pMainText->SetTarget(0, GetWorkSurface());
  g_pFonts->SetSurface(GetWorkSurface());
  pElsewhere->Release();
}

// A field frame with every overlay line and a full message list: the texts of both text passes
// over the map, against a reference drawn one glyph a quad (made with D3DXFontSetLineImages off).
// Exact: a line drawn as one image must give the very pixels of its glyphs.
TEST_F(DebugOptionPagesTest, OverlayFrameWithAFullMessageListDrawsItsTextsExactly) {
  const std::uint32_t dwSaved = g_DebugShowFlags;
  g_DebugShowFlags = 0x4 | 0x8 | 0x20 | kShowDebugMessages;
  InitDebugMessageList();
  for (int i = 0; i < kDebugMessageSlots; ++i) AddDebugMessage(0, 1000 + i, 1, 0, nullptr);
  ASSERT_EQ(GetDebugMessageCount(), kDebugMessageSlots);
  // The heap line shows the static heap with the main menu and the other layouts the start
  // leaves for later read, as a game shows it soon after its start.
  ASSERT_NE(g_pMainMenuSelect, nullptr);
  g_pMainMenuSelect->FinishBuild();
  FinishLaterLayouts();
  Frame();
  UINT width = 0;
  const std::vector<DWORD> screen = ReadScreen("overlay_frame.png", &width);
  ASSERT_FALSE(screen.empty());
  constexpr int kWidth = 512, kHeight = 480;
  std::vector<DWORD> cut;
  for (int row = 0; row < kHeight; ++row)
    for (int col = 0; col < kWidth; ++col) cut.push_back(screen[static_cast<size_t>(row) * width + col] | 0xFF000000u);
  IDirect3DDevice9* pDevice = KSGetWorldDevice(g_WorldID);
  const char* pszReference = WQ7_DEVTOOLS_REFERENCE_DIR "/overlay_frame.png";
  ExpectMatchesReference(pDevice, cut, pszReference, std::filesystem::current_path(), kWidth, kHeight);
  const std::vector<DWORD> expected = LoadReferencePng(pDevice, "reference.png", kWidth, kHeight);
  EXPECT_EQ(CountDifferentPixels(cut, expected, 0), 0);
  ReleaseDebugMessageList();
  g_DebugShowFlags = dwSaved;
}

// The heap lines are the engine's usage texts of heaps 0 to 3, each after its shadow.
TEST_F(DebugOptionPagesTest, HeapLinesAreTheEngineHeapTexts) {
  CWQGraphics* pGraphics = GetWQGraphics();
  ASSERT_NE(pGraphics, nullptr);
  DebugTextTable* pTable = pGraphics->GetDebugTextTable();
  ASSERT_NE(pTable, nullptr);
  const std::uint32_t dwSaved = g_DebugShowFlags;
  TakeDebugTexts(pTable);
  g_DebugShowFlags = 0x20;
  ShowDebugOverlay();
  std::vector<std::string> expected;
  for (int heap = 0; heap < 4; ++heap) expected.insert(expected.end(), 2, KSMemGetHeapInfo(heap));
  const std::vector<std::string> shown = TakeDebugTexts(pTable);
  EXPECT_EQ(shown, expected);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].rfind("Static Heap LM=", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find(", FH="), std::string::npos) << shown[0];
  g_DebugShowFlags = dwSaved;
}

// The frame-rate line goes to the debug text queue (with its shadow) while display bit 3 is
// set, and nothing at all is queued while a page is open (display bit 0).
TEST_F(DebugOptionPagesTest, FrameRateLineShowsUnlessAPageIsOpen) {
  CWQGraphics* pGraphics = GetWQGraphics();
  ASSERT_NE(pGraphics, nullptr);
  DebugTextTable* pTable = pGraphics->GetDebugTextTable();
  ASSERT_NE(pTable, nullptr);
  auto take = [pTable] { return TakeDebugTexts(pTable); };
  const std::uint32_t dwSaved = g_DebugShowFlags;
  take();
  g_DebugShowFlags = 0x8;
  ShowDebugOverlay();
  char szRate[32];
  std::snprintf(szRate, sizeof szRate, "FPS: %4.1f, ", GetDebugFrameRate());
  const std::vector<std::string> shown = take();
  ASSERT_EQ(shown.size(), 2u) << "the line and its shadow";
  for (const std::string& line : shown) EXPECT_EQ(line.rfind(szRate, 0), 0u) << line;
  g_DebugShowFlags = 0x8 | 0x1;
  ShowDebugOverlay();
  EXPECT_TRUE(take().empty());
  g_DebugShowFlags = dwSaved;
}

TEST_F(DebugEditorsTest, PartyEditorAddsMoneyUpToTheCapAndLevelOneModeHidesItsKeys) {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(pGroup, nullptr);
  pGroup->GetPlayerMoney() = 700000;
  PressFieldKey(VK_F9, {DevKey('B'), DevKeys("400000"), DevKey(VK_RETURN)});
  EXPECT_EQ(pGroup->GetPlayerMoney(), 999999);
  // Level one: B does nothing; a role's value line still works (B caps at 9999).
  g_DebugFlags = kDebugLevelOne;
  const std::vector<RoleManClass*> roles = BuildDebugRoleList();
  ASSERT_FALSE(roles.empty());
  pGroup->GetPlayerMoney() = 5;
  PressFieldKey(VK_F9, {DevKey('B'), DevKeys("7"), DevKey(VK_RETURN), DevKey('H'), DevKey('B'), DevKeys("12345"),
                        DevKey(VK_RETURN)});
  EXPECT_EQ(pGroup->GetPlayerMoney(), 5);
  EXPECT_EQ(roles[0]->GetRoleData()->nMaxHP, 9999);
  EXPECT_EQ(roles[0]->GetRoleData()->nHP, 9999);
}

TEST_F(DebugEditorsTest, RoleLevelStopsAtTheTablesTopLevel) {
  const std::vector<RoleManClass*> roles = BuildDebugRoleList();
  ASSERT_FALSE(roles.empty());
  ASSERT_NE(g_pManDataClass, nullptr);
  const int nTop = g_pManDataClass->GetMaxLevel();
  ASSERT_GT(nTop, 1);
  ASSERT_LT(nTop, 99);
  ASSERT_LT(roles[0]->GetRoleData()->nLevel, nTop);
  PressFieldKey(VK_F9, {DevKey('H'), DevKey('Q'), DevKeys("99"), DevKey(VK_RETURN)});
  EXPECT_EQ(roles[0]->GetRoleData()->nLevel, nTop);
}

TEST_F(DebugOptionPagesTest, FontChooserChangesTheDialogSlotsFaceAndRefusesAFaceOutsideTheList) {
  ASSERT_NE(g_pFonts, nullptr);
  const int nFaces = g_pFonts->GetFaceCount();
  ASSERT_EQ(nFaces, 16) << "the sample set's last face differs from the others";
  auto face = [] {
    D3DXFONT_DESCA desc{};
    ID3DXFont* pFont = g_pFonts->GetSlotFont(4);
    return pFont && SUCCEEDED(pFont->GetDescA(&desc)) ? std::string(desc.FaceName) : std::string();
  };
  const std::string before = face();
  const std::string last = g_pFonts->GetFaceName(16);
  ASSERT_NE(before, last);
  // A face past the list changes nothing; face 16 is taken; the page stays open for both.
  PressFieldKey(VK_F10, {DevKey('V'), DevKeys("17"), DevKey(VK_RETURN), [&] { EXPECT_EQ(face(), before); },
                         DevKey('V'), DevKeys("16"), DevKey(VK_RETURN)});
  EXPECT_EQ(face(), last);
  EXPECT_EQ(g_nDevPageEscapes, 1) << "only the page's own Esc";
}

TEST_F(DebugRunTestsTest, TheTestCharacterTurnedOffAndOnAgainStartsAtItsFirstImage) {
  PressFieldKey(VK_F10, {DevKey('N'), DevKeys("2"), DevKey(VK_RETURN), DevKeys("1"), DevKey(VK_RETURN)});
  ASSERT_TRUE(g_DebugFlags & kDebugTestMan);
  EXPECT_EQ(g_DebugTestMan.Test.nImageID, 2);
  g_DebugTestMan.Test.nImageID = 5;  // as after three images shown
  PressFieldKey(VK_F10, {DevKey('N')});
  EXPECT_FALSE(g_DebugFlags & kDebugTestMan);
  EXPECT_EQ(g_DebugTestMan.pMan, nullptr);
  PressFieldKey(VK_F10, {DevKey('N'), DevKeys("2"), DevKey(VK_RETURN), DevKeys("1"), DevKey(VK_RETURN)});
  ASSERT_TRUE(g_DebugFlags & kDebugTestMan);
  EXPECT_EQ(g_DebugTestMan.Test.nImageID, 2) << "the first image again";
  // Its line on the field (record 806) names the man image and the action shown.
  char szLine[MSG_FORMAT_BUFFER] = {};
  g_pMainText->FormatItemMsg(szLine, 806, 7, 2);
  EXPECT_STREQ(szLine, "ManID = 7  Action = 2");
}

TEST_F(DebugRunTestsTest, MapTestChangesMapEveryFrameWithNoDelayAndStopsAfterTheLast) {
  // The frame that started the test already entered the first map.
  PressFieldKey(VK_F2, {DevKeys("1"), DevKey(VK_RETURN), DevKeys("0"), DevKey(VK_RETURN)});
  ASSERT_EQ(IsMapTestRunning(), 1);
  EXPECT_EQ(g_pMapData->GetMapID(), 1);
  Frame();
  EXPECT_EQ(g_pMapData->GetMapID(), 2);
  EXPECT_EQ(IsMapTestRunning(), 0) << "map 2 is the last";
  // A first map past the map count starts nothing.
  PressFieldKey(VK_F2, {DevKeys("3"), DevKey(VK_RETURN)});
  EXPECT_EQ(IsMapTestRunning(), 0);
}

TEST_F(DebugRunTestsTest, MapTestWaitsItsDelayAndF4MakesTheNextChangeDue) {
  PressFieldKey(VK_F2, {DevKeys("1"), DevKey(VK_RETURN), DevKeys("9"), DevKey(VK_RETURN)});
  Frame();  // the first map at once
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(g_pMapData->GetMapID(), 1);
  PressFieldKey(VK_F4, {});
  Frame();
  EXPECT_EQ(g_pMapData->GetMapID(), 2);
}

TEST_F(DebugEditorsTest, VideoTestOutsideTheContainersChangesNoMode) {
  PressFieldKey(VK_F3, {DevKeys("4"), DevKey(VK_RETURN)});
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_FIELD);
  PressFieldKey(VK_F3, {DevKeys("2"), DevKey(VK_RETURN), DevKeys("5"), DevKey(VK_RETURN)});
  EXPECT_EQ(g_DebugVideoTest.nContainer, 2);
  EXPECT_EQ(g_DebugVideoTest.nNextVideo, 5);
  EXPECT_EQ(g_DebugVideoTest.nReturnMode, GAME_MODE_FIELD);
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_VIDEO_TEST);
}

TEST_F(DebugRunTestsTest, F1StartsAnEmptyDebugBattleOnAMapWithFightAreas) {
  PressFieldKey(VK_F1, {});
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_FIELD) << "map 1 has no fight area";
  g_pPeople->RoleDirectEnterOtherSmallMap(2);
  ASSERT_GT(g_pPeople->GetEnemyAreaCount(), 0);
  PressFieldKey(VK_F1, {});
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_BATTLE_START);
}

class DebugDumpsTest : public DebugPagesFixture {
 protected:
  void SetUp() override {
    m_pszCommandLine = "MAP=2 /w TinCanWest5 /sWidth=1024 /sHeight=768";
    DebugPagesFixture::SetUp();
  }
};

// The sample map 2's four treasures in the listing of line P, each with its lock, key, money and
// goods; the listing leaves the party on map 2 where it stood.
TEST_F(DebugDumpsTest, TreasureListingNamesEachSampleChestAndLeavesThePartyWhereItStood) {
  ASSERT_EQ(g_pPeople->GetMapID(), 2);
  g_pPeople->GetLeadRole()->SetPosition(450, 420);
  std::filesystem::remove("Save/Treasure.Txt");
  PressFieldKey(VK_F10, {DevKey('P'), DevKey(VK_RETURN)});
  EXPECT_EQ(g_nDevPageEscapes, 0) << "the page closed after the listing";
  EXPECT_EQ(g_pPeople->GetMapID(), 2);
  EXPECT_EQ(g_pPeople->GetLeadRole()->m_PosX, 450);
  EXPECT_EQ(g_pPeople->GetLeadRole()->m_PosY, 420);
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_FIELD);

  std::ifstream in("Save/Treasure.Txt", std::ios::binary);
  ASSERT_TRUE(in) << "the default name under the save folder";
  // Map 2's block ("地圖(大廳)=2"), each line without its running number.
  std::vector<std::string> block;
  bool bInBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("\xA6\x61\xB9\xCF(", 0) == 0) {
      bInBlock = line == "\xA6\x61\xB9\xCF(\xA4\x6A\xC6\x55)=2";
      continue;
    }
    if (bInBlock) block.push_back(line.size() > 6 ? line.substr(6) : line);
  }
  auto Item = [](int n) { return std::to_string(n) + g_pItemClass->GetItemName(n) + "  "; };
  // "一般寶箱" chest, "隱藏寶箱" hidden chest, "再生藥草" herb, "礦石寶箱" ore chest; "開鎖等級"
  // lock level, "開啟道具" its key, "金錢" money.
  const std::vector<std::string> expected = {
      "\xA4\x40\xAF\xEB\xC4\x5F\xBD\x63 No=41 (0500,0100) ON =    0,OFF =  312      "
      "\xB6\x7D\xC2\xEA\xB5\xA5\xAF\xC5=02  " + Item(12) + Item(24),
      "\xC1\xF4\xC2\xC3\xC4\x5F\xBD\x63 No=40 (0100,0090) ON =    0,OFF = 4010      "
      "\xAA\xF7\xBF\xFA$200  " + Item(1) + Item(1) + Item(9),
      "\xA6\x41\xA5\xCD\xC3\xC4\xAF\xF3 No=43 (0170,0090) ON = 4013,OFF = 4011      ",
      "\xC4\x71\xA5\xDB\xC4\x5F\xBD\x63 No=42 (0240,0090) ON =    0,OFF = 4012      "
      "\xB6\x7D\xC2\xEA\xB5\xA5\xAF\xC5=03  \xB6\x7D\xB1\xD2\xB9\x44\xA8\xE3(" + std::to_string(10) +
          g_pItemClass->GetItemName(10) + ")  \xAA\xF7\xBF\xFA$500  " + Item(11),
  };
  EXPECT_EQ(block, expected);
}

}  // namespace
}  // namespace wq7::test
