// The title screen in the real game, headless on the sample data set under the test clock, with
// scripted keys and mouse: the attract cycle (video 110 at start-up, any input skips to the
// title over video 108, 89 s idle play video 109 and its end returns to the choices), the
// choices drawn in their records, the cursor's wrap, mouse hover and click, the new-game and
// expansion starts, and the choices whose pages are not there changing nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/text/text_msg.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/collection/menu_collection.h"
#include "game/core/bink_sdk.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/role_group_control.h"
#include "game/core/game_links.h"
#include "game/field/people_class.h"
#include "game/core/data_library.h"
#include "game/title/menu_story_select.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/screens/ending_save.h"
#include "game/screens/save_file.h"
#include "game/screens/save_load_menu.h"
#include "game/screens/save_sections.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_managers.h"
#include "game/shell/shell_panels.h"
#include "game/title/menu_story_select.h"
#include "game/title/start_menu_select.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// The sample videos' widths tell which one plays.
constexpr UINT kWidthOf110 = 960, kWidthOf108 = 1024, kWidthOf109 = 800;

class TitleScreenTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=0 /w /sWidth=1024 /sHeight=768"), 1);
    ASSERT_NE(g_pStartMenuSelect, nullptr);
    m_pTitle = g_pStartMenuSelect;
  }
  void TearDown() override { EndGame(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static UINT VideoWidth() { return g_pBinkSdk && g_pBinkSdk->GetBink() ? g_pBinkSdk->GetBink()->Width : 0; }
  // Any key skips the start-up video to the title's choices.
  void SkipToChoices() {
    Frame();
    ScriptKeyPress(VK_SHIFT);
    Frames(2);
    ASSERT_EQ(m_pTitle->IsAttractVideo(), 0);
  }
  void Press(int vk) {
    ScriptKeyPress(vk);
    Frame();
  }
  // Moves the cursor to a choice with the arrow keys.
  void SelectChoice(int nChoice) {
    while (m_pTitle->GetCursor() != nChoice) Press(VK_DOWN);
  }
  static void MoveMouseTo(POINT client) {
    ClientToScreen(g_hMainWnd, &client);
    ScriptMouseMove(client.x, client.y);
  }
  // The client position of a choice's normal record (its text's centre).
  static POINT ChoiceCentre(int nChoice) {
    static const int kNormal[kTitleChoiceCount] = {46, 47, 931, 48, 875, 49, 937};
    int x = 0, y = 0;
    g_pMainText->GetItemPos(kNormal[nChoice], &x, &y);
    // The title area: panel 0's size (800 x 600) centred on the 1024 x 768 screen.
    return POINT{112 + 312 + x, 84 + y + g_pMainText->GetItemFontHeight(kNormal[nChoice]) / 2};
  }

  std::vector<DWORD> ReadScreen(const char* pngName) { return GameFixture::ReadScreen(pngName, &m_nScreenWidth); }
  // Text pixels of the sample records in the rows y0..y1: the glyphs are drawn darker than the
  // record's colour at their edges, so the kind is told by hue: grey for the normal record,
  // gold (red over green over blue) for the hover record.
  enum class TextKind { kNormal, kHover };
  int CountText(const std::vector<DWORD>& pixels, TextKind kind, int y0, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (UINT x = 0; x < m_nScreenWidth; ++x) {
        const DWORD p = pixels[static_cast<size_t>(y) * m_nScreenWidth + x];
        const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                  b = static_cast<int>(p & 0xFF);
        if (kind == TextKind::kNormal) n += r > 100 && r < 240 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
        else n += r > 100 && r > g + 16 && g > b + 60;
      }
    return n;
  }
  // The rows of a choice's text.
  static void ChoiceRows(int nChoice, int* y0, int* y1) {
    const POINT p = ChoiceCentre(nChoice);
    *y0 = p.y - 14;
    *y1 = p.y + 14;
  }

  StartMenuSelect* m_pTitle = nullptr;
  UINT m_nScreenWidth = 0;
};

TEST_F(TitleScreenTest, StartUpPlaysTheFirstVideoWithoutChoices) {
  Frames(3);
  EXPECT_EQ(g_GameState.GameMode, 0);
  EXPECT_EQ(m_pTitle->IsAttractVideo(), 1);
  EXPECT_EQ(VideoWidth(), kWidthOf110);
  EXPECT_EQ(m_pTitle->GetIdleTimeout(), kTitleNoTimeout);
  const std::vector<DWORD> screen = ReadScreen("title_start_video.png");
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(CountText(screen, TextKind::kHover, 0, 768), 0);
}

TEST_F(TitleScreenTest, KeyBringsTheTitleWithTheLoadChoiceHovered) {
  SkipToChoices();
  EXPECT_EQ(VideoWidth(), kWidthOf108);
  EXPECT_EQ(m_pTitle->GetCursor(), 1);
  EXPECT_EQ(m_pTitle->GetIdleTimeout(), kTitleIdleTimeout);
  const std::vector<DWORD> screen = ReadScreen("title_choices.png");
  ASSERT_FALSE(screen.empty());
  for (int i = 0; i < kTitleChoiceCount; ++i) {
    SCOPED_TRACE(i);
    int y0 = 0, y1 = 0;
    ChoiceRows(i, &y0, &y1);
    // The load choice in its hover record, every other in its normal record.
    EXPECT_EQ(CountText(screen, TextKind::kHover, y0, y1) > 20, i == 1);
    EXPECT_EQ(CountText(screen, TextKind::kNormal, y0, y1) > 20, i != 1);
  }
}

TEST_F(TitleScreenTest, ArrowKeysWrapAroundTheSevenChoices) {
  SkipToChoices();
  struct Step {
    int vk, cursor;
  };
  const Step steps[] = {{VK_UP, 0}, {VK_UP, 6}, {VK_DOWN, 0}, {VK_DOWN, 1}, {VK_DOWN, 2}};
  for (const Step& s : steps) {
    Press(s.vk);
    EXPECT_EQ(m_pTitle->GetCursor(), s.cursor);
  }
  // The pointer follows the key's choice.
  Frame();
  const POINT p = ChoiceCentre(2);
  EXPECT_EQ(g_pGuiMouse->GetX(), p.x);
  EXPECT_EQ(g_pGuiMouse->GetY(), p.y);
  // Ctrl with W and Q held opens the first developer prompt; Ctrl with one letter nothing. (The
  // prompts' own input is the developer tools' test; here the link records which one opened.)
  static std::vector<int> s_TitlePromptsOpened;
  s_TitlePromptsOpened.clear();
  g_GameLinks.pfnDeveloperPrompt = [](int nPrompt) { s_TitlePromptsOpened.push_back(nPrompt); };
  ScriptKey(VK_CONTROL, true);
  ScriptKey('W', true);
  Frame();
  EXPECT_TRUE(s_TitlePromptsOpened.empty());
  ScriptKey('Q', true);
  Frame();
  ASSERT_FALSE(s_TitlePromptsOpened.empty());
  EXPECT_EQ(s_TitlePromptsOpened.back(), 1);
  for (int vk : {int{'Q'}, int{'W'}, VK_CONTROL}) ScriptKey(vk, false);
  Frame();
  // Ctrl with W and Z opens the second.
  s_TitlePromptsOpened.clear();
  for (int vk : {VK_CONTROL, int{'W'}, int{'Z'}}) ScriptKey(vk, true);
  Frame();
  ASSERT_FALSE(s_TitlePromptsOpened.empty());
  EXPECT_EQ(s_TitlePromptsOpened.back(), 2);
  for (int vk : {int{'Z'}, int{'W'}, VK_CONTROL}) ScriptKey(vk, false);
  Frame();
}

TEST_F(TitleScreenTest, IdleTitlePlaysTheSecondVideoAndItsEndReturnsToTheChoices) {
  SkipToChoices();
  // Input keeps the title; 89 s after the last input the idle video starts.
  AdvanceTestClock(60000);
  Press(VK_DOWN);
  AdvanceTestClock(60000);
  Frame();
  EXPECT_EQ(m_pTitle->IsAttractVideo(), 0);
  AdvanceTestClock(29000);
  Frame();
  EXPECT_EQ(m_pTitle->IsAttractVideo(), 1);
  EXPECT_EQ(VideoWidth(), kWidthOf109);
  EXPECT_EQ(m_pTitle->GetAttractMode(), 2);
  // The 12-frame video ends by itself and the title comes back over video 108.
  for (int i = 0; i < 200 && m_pTitle->IsAttractVideo(); ++i) Frame();
  EXPECT_EQ(m_pTitle->IsAttractVideo(), 0);
  EXPECT_EQ(m_pTitle->GetAttractMode(), 3);
  EXPECT_EQ(VideoWidth(), kWidthOf108);
  EXPECT_EQ(m_pTitle->GetIdleTimeout(), kTitleIdleTimeout);
  EXPECT_EQ(g_GameState.GameMode, 0);
}

TEST_F(TitleScreenTest, MouseHoverSelectsAndAClickConfirms) {
  SkipToChoices();
  MoveMouseTo(ChoiceCentre(3));
  Frame();
  EXPECT_EQ(m_pTitle->GetCursor(), 3);
  // Pressed while held on the new-game choice; the release starts it.
  MoveMouseTo(ChoiceCentre(0));
  ScriptMouseButton(0, true);
  Frame();
  EXPECT_EQ(m_pTitle->GetCursor(), 0);
  EXPECT_EQ(m_pTitle->IsPressed(), 1);
  ScriptMouseButton(0, false);
  Frame();
  EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleNewGame);
}

// Without an ending file the new game goes through the story selection, which opens on story
// 2; Left shows story 1 and Enter starts it once its doll has played its action: its story
// flag, game mode 2, its lead role and the start items.
TEST_F(TitleScreenTest, NewGameGoesThroughTheStorySelectionToTheField) {
  SkipToChoices();
  SelectChoice(0);
  Press(VK_RETURN);
  EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleNewGame);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, GAME_MODE_STORY_SELECT);
  EXPECT_EQ(g_GameState.FieldTimers, 1);
  ASSERT_NE(g_pMenuStorySelect, nullptr);
  EXPECT_EQ(g_pMenuStorySelect->GetStory(), 2);
  Press(VK_LEFT);
  EXPECT_EQ(g_pMenuStorySelect->GetStory(), 1);
  Press(VK_RETURN);
  for (int i = 0; i < 400 && g_GameState.GameMode == GAME_MODE_STORY_SELECT; ++i) Frame();
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(g_pDefaultData->GetDefaultData(53)), 1u);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(g_pDefaultData->GetDefaultData(54)), 0u);
  const int nLead = g_pDefaultData->GetDefaultData(395);
  EXPECT_EQ(g_pRoleManGroupControl->GetNowRoleIndex(), nLead);
  EXPECT_TRUE(g_pRoleManGroupControl->IsRoleManInParty(nLead));
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(pGroup, nullptr);
  for (int datum : {345, 347})
    EXPECT_GE(ItemBagGetItemCount(pGroup->GetPlayerGroupItem(), g_pDefaultData->GetDefaultData(datum)),
              g_pDefaultData->GetDefaultData(datum + 1));
  EXPECT_EQ(g_pPeople->m_nNewGames, 1);
}

// With an ending file the new-game choice asks first: Esc goes back to the choices; yes starts
// the story selection with the ending's flags set, as many as its ending number.
TEST_F(TitleScreenTest, EndingFileMakesTheNewGameAskAboutTheCarryOver) {
  g_pGameEvent->SetEventFlag(kEndingFirstFlag);  // ending number 2
  ASSERT_EQ(SaveEndingFile(), 1);
  struct RemoveEnding {
    ~RemoveEnding() { std::remove("Save/EndSave/Qk_WQZVEnding.sav"); }
  } removeEnding;
  SkipToChoices();
  MenuGUI* pQuestion = g_pMainMenuSelect->GetQuestionDialog();
  ASSERT_NE(pQuestion, nullptr);
  SelectChoice(0);
  Press(VK_RETURN);
  EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleNewGame);
  EXPECT_TRUE(pQuestion->IsVisible());
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 0) << "the question waits for its answer";
  Press(VK_ESCAPE);
  EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleChoices);
  EXPECT_FALSE(pQuestion->IsVisible());

  Press(VK_RETURN);
  ASSERT_TRUE(pQuestion->IsVisible());
  Press(VK_RETURN);  // yes has the focus
  EXPECT_FALSE(pQuestion->IsVisible());
  EXPECT_EQ(g_GameState.GameMode, GAME_MODE_STORY_SELECT);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kEndingFirstFlag), 1u);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kEndingFirstFlag + 1), 1u);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(kEndingFirstFlag + 2), 0u);
}

// The load choices open the main menu's load page over the title (slots or autosaves); Esc on
// the page hands the title back at its choices.
TEST_F(TitleScreenTest, LoadChoicesOpenTheLoadPageAndEscHandsTheTitleBack) {
  SkipToChoices();
  MenuSaveLoadFileClass* pPage = g_pMainMenuSelect->GetSaveLoadPage();
  ASSERT_NE(pPage, nullptr);
  struct Case {
    int choice, subScreen, rows;
  };
  const Case cases[] = {{1, kTitleLoad, 100}, {2, kTitleAutoLoad, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    SelectChoice(c.choice);
    Press(VK_RETURN);
    EXPECT_EQ(m_pTitle->GetSubScreen(), c.subScreen);
    EXPECT_EQ(g_pMainMenuSelect->GetPageID(), 20);
    EXPECT_EQ(pPage->GetRowCount(), c.rows);
    EXPECT_EQ(m_pTitle->GetIdleTimeout(), kTitleNoTimeout);
    Frame();
    Press(VK_ESCAPE);
    Frame();
    EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleChoices);
    EXPECT_EQ(g_GameState.GameMode, 0);
  }
}

// What the field writes into a save's summary: a map name marks the row as used.
int WriteTitleTestField(SaveFileDataStruct* pSave) {
  std::strncpy(pSave->Summary.szMapName, "Town", sizeof pSave->Summary.szMapName - 1);
  SaveWriteCheckKey(pSave, kSaveCheckKeys[0]);
  return 1;
}
int CheckTitleTestField(SaveReadCursor* pCursor) { return SaveSkipCheckKey(pCursor, kSaveCheckKeys[0]); }
void ReadTitleTestField(SaveReadCursor* pCursor) { SaveSkipCheckKey(pCursor, kSaveCheckKeys[0]); }

// A game saved in slot 1 loads from the title's load page: Enter on its row brings the saved game
// state back, and play goes on in the field's mode.
TEST_F(TitleScreenTest, LoadPageLoadsTheSavedGameAndPlayGoesOn) {
  SkipToChoices();
  char szName[64];
  std::snprintf(szName, sizeof szName, kSaveSlotFilePattern, 1);
  CreateSaveFolders(szName);
  SetSaveSectionHooks(SAVE_SECTION_FIELD, {"field", WriteTitleTestField, CheckTitleTestField, ReadTitleTestField});
  g_GameState.Difficulty = 2;
  const int nSaved = SaveGameFile(szName, kSaveFileIdText, nullptr);
  g_GameState.Difficulty = 0;

  SelectChoice(1);
  Press(VK_RETURN);
  Frame();
  Press(VK_RETURN);
  Frames(2);
  ResetSaveSectionHooks();
  ASSERT_EQ(nSaved, 1);
  EXPECT_EQ(g_GameState.Difficulty, 2);
  EXPECT_EQ(g_GameState.GameMode, 2);
}

// The expansion start without its pack file leaves the title at its choices (the setup and
// collection choices open their pages: their own tests).
TEST_F(TitleScreenTest, ChoicesWithoutTheirPageChangeNothing) {
  SkipToChoices();
  for (int choice : {6}) {
    SCOPED_TRACE(choice);
    SelectChoice(choice);
    Press(VK_RETURN);
    Frame();
    EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleChoices);
    EXPECT_EQ(g_GameState.GameMode, 0);
    EXPECT_EQ(g_GameState.Edition, 0);
    EXPECT_EQ(m_pTitle->GetIdleTimeout(), kTitleIdleTimeout);
  }
}

// The leave choice leaves the program at the title's next frame; the messages the game takes
// before it go to the shell's question panel, whose input record they fill.
TEST_F(TitleScreenTest, LeaveSubScreenRoutesItsMessagesToTheQuestionPanel) {
  auto Record = [] {
    const PanelInputRecord& r = g_QuestionPanelInput;
    return std::vector<int>{r.KeyDown, r.KeyUp, r.LeftDown, r.LeftClick, r.RightDown, r.RightClick};
  };
  auto TakeMessages = [] {  // the game loop's message step, without the frame that would leave
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  };
  SkipToChoices();
  SelectChoice(5);
  MoveMouseTo(POINT{20, 20});
  g_QuestionPanelInput = {};
  ScriptKey(VK_RETURN, true);
  Frame();
  ASSERT_EQ(m_pTitle->GetSubScreen(), kTitleLeave);
  EXPECT_EQ(Record(), std::vector<int>(6, 0)) << "the choices took the key that chose";

  ScriptKey(VK_ESCAPE, true);
  ScriptKey(VK_RETURN, false);
  ScriptKeyPress(VK_F5);  // a key the panel does not take
  ScriptMouseClick(0);
  ScriptMouseButton(1, true);
  TakeMessages();
  EXPECT_EQ(Record(), (std::vector<int>{1, 28, 0, 1, 1, 0}));
  ScriptMouseButton(1, false);
  TakeMessages();
  EXPECT_EQ(Record(), (std::vector<int>{1, 28, 0, 1, 0, 1}));
  EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleLeave);
}

// With the expansion's pack file the expansion choice starts a new game on the field at once:
// its story flag, game mode 2, the lead role of default datum 394 and the start items.
TEST_F(TitleScreenTest, ExpansionChoiceWithItsPackStartsTheFieldGame) {
  const char* kPack = "Pack/ZV_WQ7MergeImage.pak";
  std::ofstream(kPack) << "pack";
  SkipToChoices();
  SelectChoice(6);
  Press(VK_RETURN);
  EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleExpansion);
  Frame();
  // The edition switch made a new, empty party; the lead role brings its own things.
  auto BagCount = [](int nDatum) {
    RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
    return pGroup ? ItemBagGetItemCount(pGroup->GetPlayerGroupItem(), g_pDefaultData->GetDefaultData(nDatum)) : -1;
  };
  std::remove(kPack);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_GameState.Edition, 1);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(g_pDefaultData->GetDefaultData(53)), 1u);
  EXPECT_EQ(g_pRoleManGroupControl->GetNowRoleIndex(), g_pDefaultData->GetDefaultData(394));
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  ASSERT_NE(pGroup, nullptr);
  EXPECT_TRUE(g_pRoleManGroupControl->IsRoleManInParty(g_pDefaultData->GetDefaultData(394)));
  // The start items of the default data are in the bag: item 345 times 346, item 347 times 348.
  EXPECT_GE(BagCount(345), g_pDefaultData->GetDefaultData(346));
  EXPECT_GE(BagCount(347), g_pDefaultData->GetDefaultData(348));
  EXPECT_EQ(g_pPeople->m_nMap, g_pDefaultData->GetDefaultData(2));
  EXPECT_EQ(g_pPeople->m_nNewGames, 1);
}

// A title frame clears the back buffer once before it draws, unless its first drawing is a video
// frame that covers the whole back buffer: the bars beside a video narrower than the screen come
// out black whatever the back buffer held, and over video 108 (the screen's size) the choices and
// pages need no clear.
class TitleFrameClearTest : public TitleScreenTest {
 protected:
  void SetUp() override {
    D3D9SetRecordingLog(&m_Log);
    TitleScreenTest::SetUp();
    D3D9SetRecordingLog(nullptr);
  }
  // Colour clears and presents recorded from the mark on.
  void CountSince(size_t mark, int* pnClears, int* pnPresents) const {
    *pnClears = *pnPresents = 0;
    for (size_t i = mark; i < m_Log.Calls.size(); ++i) {
      const D3D9Call& call = m_Log.Calls[i];
      if (call.Name == "Present") ++*pnPresents;
      if (call.Name == "Clear" && call.Args.size() > 1 && (std::stoul(call.Args[1]) & D3DCLEAR_TARGET)) ++*pnClears;
    }
  }
  D3D9CallLog m_Log;
};

TEST_F(TitleFrameClearTest, FramesClearUnlessTheVideoCoversTheScreen) {
  // Each case goes on from the one before: the start-up video (960 wide), the choices over video
  // 108, the load page over it.
  struct Case {
    const char* name;
    int clearsPerFrame;
  };
  const Case cases[] = {{"start-up video", 1}, {"choices", 0}, {"load page", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::strcmp(c.name, "start-up video") == 0) {
      Frame();
      ASSERT_EQ(VideoWidth(), kWidthOf110);
    } else if (std::strcmp(c.name, "choices") == 0) {
      SkipToChoices();
      ASSERT_EQ(VideoWidth(), kWidthOf108);
    } else {
      SelectChoice(1);
      Press(VK_RETURN);
      ASSERT_EQ(m_pTitle->GetSubScreen(), kTitleLoad);
    }
    const size_t mark = m_Log.Calls.size();
    Frames(4);
    int nClears = 0, nPresents = 0;
    CountSince(mark, &nClears, &nPresents);
    EXPECT_EQ(nPresents, 4);
    EXPECT_EQ(nClears, c.clearsPerFrame * nPresents);
  }
}

TEST_F(TitleFrameClearTest, AnOldPictureNeverShowsAndTheBarsAreBlack) {
  IDirect3DDevice9* pDevice = KSGetWorldDevice(g_WorldID);
  ASSERT_NE(pDevice, nullptr);
  constexpr DWORD kOld = 0xFF0000;  // a red no title picture holds
  // The start-up video (960 wide, 32 columns of bars each side), then the choices over video 108.
  const char* const kCases[] = {"start-up video", "choices"};
  for (const char* pszCase : kCases) {
    SCOPED_TRACE(pszCase);
    if (std::strcmp(pszCase, "choices") == 0) SkipToChoices();
    else Frame();
    const int nBar = VideoWidth() == kWidthOf110 ? 32 : 0;
    ASSERT_EQ(pDevice->ColorFill(KSGetWorldBackBuffer(g_WorldID), nullptr, 0xFF000000 | kOld), D3D_OK);
    Frame();
    const std::vector<DWORD> screen = ReadScreen("title_over_old_picture.png");
    ASSERT_EQ(screen.size(), static_cast<size_t>(1024) * 768);
    int nOld = 0, nBarPixels = 0, nBlackBar = 0;
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        const DWORD p = screen[static_cast<size_t>(y) * 1024 + static_cast<size_t>(x)];
        nOld += p == kOld;
        if (x < nBar || x >= 1024 - nBar) ++nBarPixels, nBlackBar += p == 0;
      }
    EXPECT_EQ(nOld, 0);
    EXPECT_EQ(nBlackBar, nBarPixels);
    EXPECT_EQ(nBarPixels, nBar * 2 * 768);
  }
}

}  // namespace
}  // namespace wq7::test
