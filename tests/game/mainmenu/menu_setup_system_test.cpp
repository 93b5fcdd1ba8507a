// The system setup page in the real game on the sample data set: slider positions of the speed
// and colour values, the colour steps, presets and edited target, the font choice, the close
// that stores the options (battle mode 1, difficulty flags, story flag 7091, the configuration
// file), the title's stand-alone page and the recoloured menu at the next frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/device/wq_graphics.h"
#include "base/text/fonts.h"
#include "game/core/all_design_file.h"
#include "game/data/event_class.h"
#include "game/gui/menu/menu_gui_slider.h"
#include "game/mainmenu/menu_setup_system.h"
#include "game/title/start_menu_select.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_message.h"
#include "tests/game/mainmenu/main_menu_fixture.h"

namespace wq7::test {
namespace {

std::string SetupReadFile(const char* pszPath) {
  std::ifstream in(pszPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MenuSetupSystemFixture : public MainMenuFixture {
 protected:
  void SetUp() override {
    StartOnField();
    m_Config = SetupReadFile(ConfigPath().c_str());
  }
  void TearDown() override {
    // The sample set is shared by the test program: its configuration file is put back.
    std::ofstream(ConfigPath(), std::ios::binary) << m_Config;
  }
  static std::string ConfigPath() {
    std::string s;
    ResolveWin32Path(GameConfigFileName, s);
    return s;
  }
  MenuSetupSystemClass& Page() { return *static_cast<MenuSetupSystemClass*>(m_pMenu->GetPage(kMainMenuSetupSystem)); }
  MenuGUI* PageDialog() { return Dialog("SystemSetup"); }
  void OpenInGame() {
    OpenFromField();
    m_pMenu->SwitchPage(MAINMENU_PAGE_SETUP);
    m_pMenu->OpenPage(MAINMENU_PAGE_SETUP, 1);
  }
  int SliderValue(const char* pszName) {
    auto* p = static_cast<MenuGUISlider*>(PageDialog()->FindControl(pszName, MENU_CONTROL_SLIDER));
    return p ? p->GetValue() : -1;
  }
  std::string ValueText(const char* pszStatic) {
    MenuGUIElement* e = PageDialog()->GetElement(pszStatic, MENU_CONTROL_STATIC, "Value");
    return e ? e->m_szText : "?";
  }
  void Send(MenuGUICallback pfn, UINT uMsg, WPARAM wParam = 0) { pfn(uMsg, wParam, 0, &Page()); }

  std::string m_Config;
};

// One game for the suite on the field.
class MenuSetupSystemClassTest : public MenuSetupSystemFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteOnField(); }
  static void TearDownTestSuite() { EndSuiteOnField(); }
};

// Channel and slider position through 2.55 in single precision, each truncated.
TEST(MenuSetupSystemClassChannelTest, ChannelsAndSliderPositionsTruncate) {
  const std::pair<int, int> positionToChannel[] = {{40, 101}, {100, 254}, {50, 127}, {20, 50}, {1, 2}, {0, 0}};
  for (const auto& [position, channel] : positionToChannel) EXPECT_EQ(SetupPositionToChannel(position), channel) << position;
  const std::pair<int, int> channelToPosition[] = {{200, 78}, {255, 100}, {128, 50}, {127, 49}, {0, 0}};
  for (const auto& [channel, position] : channelToPosition) EXPECT_EQ(SetupChannelToPosition(channel), position) << channel;
}

// The speed sliders show 100 - value / 2 and value - 50.
TEST_F(MenuSetupSystemClassTest, ValueSlidersShowTheirValuesAndStepsClamp) {
  const struct {
    int dialog, battle, dialogAt, battleAt;
  } cases[] = {{60, 120, 70, 70}, {0, 50, 100, 0}, {200, 150, 0, 100}, {100, 100, 50, 50}};
  OpenFromField();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    g_GameState.DialogSpeed = c.dialog;
    g_GameState.BattleSpeed = c.battle;
    m_pMenu->SwitchPage(MAINMENU_PAGE_SETUP);
    m_pMenu->OpenPage(MAINMENU_PAGE_SETUP, 1);
    EXPECT_EQ(SliderValue("DialogSlider"), c.dialogAt);
    EXPECT_EQ(SliderValue("CombatSlider"), c.battleAt);
  }
  // The music buttons apply at once and clamp: "MusicUp" at 100 keeps 100.
  g_GameState.MusicVolume = 98;
  g_GameState.BattleSpeed = 50;
  m_pMenu->OpenPage(MAINMENU_PAGE_SETUP, 1);
  Send(MenuSetupSystemClass::OnMusicUp, WM_LBUTTONUP);
  Send(MenuSetupSystemClass::OnMusicUp, WM_LBUTTONUP);
  EXPECT_EQ(Page().m_nMusicVolume, 100);
  EXPECT_EQ(SliderValue("MusicSlider"), 100);
  Send(MenuSetupSystemClass::OnCombatDown, WM_LBUTTONUP);
  EXPECT_EQ(Page().m_nBattleSpeed, 50);
  Send(MenuSetupSystemClass::OnDialogSlider, WM_KEYUP, VK_LEFT);
  EXPECT_EQ(Page().m_nDialogSpeed, 104) << "Left on the dialog slider slows the text";
}

// A dragged channel slider writes its channel into the edited colour; the step buttons reach 255.
TEST_F(MenuSetupSystemClassTest, ChannelsPresetsAndTargetWriteTheTextColours) {
  g_GameState.TextColor1 = 0x102030;
  OpenInGame();
  auto* pRed = static_cast<MenuGUISlider*>(PageDialog()->FindControl("RSlider", MENU_CONTROL_SLIDER));
  ASSERT_NE(pRed, nullptr);
  g_GameState.MenuRefresh = 0;
  pRed->SetValue(40, false, 0);
  Send(MenuSetupSystemClass::OnRSlider, WM_MOUSEMOVE);
  EXPECT_EQ(g_GameState.TextColor1, 0x102065) << "red 101, green and blue kept";
  EXPECT_EQ(ValueText("RedValue"), "101");
  EXPECT_EQ(g_GameState.MenuRefresh, 1);

  for (const auto& [from, to] : {std::pair{252, 255}, std::pair{250, 255}, std::pair{100, 105}}) {
    g_GameState.TextColor1 = from;
    Send(MenuSetupSystemClass::OnRUp, WM_LBUTTONUP);
    EXPECT_EQ(g_GameState.TextColor1, to) << from;
  }
  g_GameState.TextColor1 = 3;
  Send(MenuSetupSystemClass::OnRDown, WM_KEYUP, VK_RETURN);
  EXPECT_EQ(g_GameState.TextColor1, 0);
  g_GameState.TextColor1 = 200;
  Send(MenuSetupSystemClass::OnRUp, WM_LBUTTONUP);
  EXPECT_EQ(SliderValue("RSlider"), 80) << "205 shows at 80";

  // A preset sets both colours; the shown channels are those of the edited target.

  g_GameState.MenuRefresh = 0;
  Send(MenuSetupSystemClass::OnPresetColor3, WM_LBUTTONUP);
  EXPECT_EQ(g_GameState.TextColor1, 0x9984F4);
  EXPECT_EQ(g_GameState.TextColor2, 0xB3A1FF);
  EXPECT_EQ(g_GameState.MenuRefresh, 1);
  EXPECT_EQ(ValueText("RedValue") + " " + ValueText("GreenValue") + " " + ValueText("BlueValue"), "244 132 153");
  Send(MenuSetupSystemClass::OnFrame, WM_LBUTTONUP);
  Send(MenuSetupSystemClass::OnPresetColor2, WM_KEYUP, VK_SPACE);
  EXPECT_EQ(ValueText("RedValue") + " " + ValueText("GreenValue") + " " + ValueText("BlueValue"), "235 175 110");
  EXPECT_TRUE(PageDialog()->FindControl("Frame", MENU_CONTROL_BUTTON)->GetLock());
  EXPECT_FALSE(PageDialog()->FindControl("BackGround", MENU_CONTROL_BUTTON)->GetLock());
}

// Closing stores the options: battle mode 1 even from 0, the difficulty with its story flags,
// flag 7091, the rewritten configuration file; words 16 and 196 pass through unchanged.
TEST_F(MenuSetupSystemClassTest, CloseStoresTheOptions) {
  g_GameState.BattleMode = 0;
  g_GameState.KeyRepeatDelay1 = 321;
  g_GameState.MapDisplayOption = 7;
  g_GameState.DialogSpeed = 100;
  OpenInGame();
  Root()->ShowGroup("System", 1);  // as the tab bar shows it
  Page().m_nDifficulty = 2;
  Send(MenuSetupSystemClass::OnDialogUp, WM_LBUTTONUP);  // 100 - 4
  g_GameState.KeyRepeatDelay1 = 321;
  g_pGameEvent->ClearEventFlag(7091);
  std::remove(ConfigPath().c_str());
  std::ofstream(ConfigPath()) << "old";
  Send(MenuSetupSystemClass::OnVoiceTab, WM_KEYUP, VK_UP);  // closes as Esc does
  EXPECT_EQ(g_GameState.BattleMode, 1);
  EXPECT_EQ(g_GameState.Difficulty, 2);
  EXPECT_EQ(g_GameState.DialogSpeed, 96);
  EXPECT_EQ(g_GameState.KeyRepeatDelay1, 321);
  EXPECT_EQ(g_GameState.MapDisplayOption, 7);
  EXPECT_NE(g_pGameEvent->GetEventFlag(7091), 0u);
  EXPECT_NE(g_pGameEvent->GetEventFlag(2284), 0u);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(2282), 0u);
  EXPECT_EQ(g_pGameEvent->GetEventFlag(2283), 0u);
  const std::string written = SetupReadFile(ConfigPath().c_str());
  EXPECT_NE(written.find("SET=321,96,"), std::string::npos) << written;
  EXPECT_FALSE(PageDialog()->IsKeyboardInputEnabled());
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_EQ(FocusName(Root()), "SystemSetup");
}

// The rows: the difficulty's Left steps back and wraps, Down walks the rows and highlights them;
// the tab's step buttons clear the highlight.
TEST_F(MenuSetupSystemClassTest, RadioRowsStepHighlightAndApplyTheFont) {
  g_GameState.Difficulty = 0;
  OpenInGame();
  Send(MenuSetupSystemClass::OnDifficulty, WM_KEYUP, VK_LEFT);
  EXPECT_EQ(Page().m_nDifficulty, 2);
  Send(MenuSetupSystemClass::OnDifficulty, WM_KEYUP, VK_RIGHT);
  EXPECT_EQ(Page().m_nDifficulty, 0);
  Send(MenuSetupSystemClass::OnDifficulty, WM_KEYUP, VK_DOWN);
  EXPECT_EQ(Page().m_nFocusRow, 2);
  EXPECT_TRUE(PageDialog()->FindControl("TourFrame2", MENU_CONTROL_STATIC)->GetVisible());
  EXPECT_FALSE(PageDialog()->FindControl("TourFrame1", MENU_CONTROL_STATIC)->GetVisible());
  Send(MenuSetupSystemClass::OnFont, WM_KEYUP, VK_DOWN);
  EXPECT_EQ(Page().m_nFocusRow, 2) << "Down on the font row changes nothing";
  Send(MenuSetupSystemClass::OnRUp, WM_MOUSEMOVE);
  EXPECT_EQ(Page().m_nFocusRow, -1);
  EXPECT_TRUE(PageDialog()->FindControl("TourFrame1", MENU_CONTROL_STATIC)->GetVisible());

  // "Font2" re-creates font slot 4 with face 16 at once; a click on the chosen font nothing.
  ASSERT_NE(g_pFonts, nullptr);
  ASSERT_GE(g_pFonts->GetFaceCount(), 16);
  ASSERT_GE(g_pFonts->GetSlotCount(), 5);
  Page().m_nFontType = 0;
  MenuGUIControl* pFont2 = PageDialog()->FindControl("Font2", MENU_CONTROL_RADIOBUTTON);
  ASSERT_NE(pFont2, nullptr);
  Click(PageDialog(), pFont2);
  EXPECT_EQ(Page().m_nFontType, 1);
  EXPECT_EQ(g_GameState.FontChoice, 1);
  ID3DXFont* pFont = g_pFonts->GetSlotFont(4);
  ASSERT_NE(pFont, nullptr);
  D3DXFONT_DESCA desc = {};
  pFont->GetDescA(&desc);
  EXPECT_STREQ(desc.FaceName, g_pFonts->GetFaceName(16));
  Click(PageDialog(), pFont2);
  EXPECT_EQ(g_pFonts->GetSlotFont(4), pFont) << "the chosen font is not made again";
  EXPECT_EQ(Page().m_nFocusRow, 4);
}

// Clicks through the tab bar open the page; a preset recolours the menu's colour-1 pictures at
// the next frame (the light colour sample beside the presets: green before, red after
// "DafaultColor3"; the panel behind it is blue).
TEST_F(MenuSetupSystemClassTest, PresetRecoloursTheMenuAtTheNextFrame) {
  g_GameState.TextColor1 = 0x00FF00;
  g_GameState.MenuRefresh = 1;
  OpenFromField();
  Click(Root(), Tab("System"));
  Click(Root(), Button(Root(), "SystemSetup"));
  ASSERT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_SETUP);
  Frame();
  MenuGUIControl* pSample = PageDialog()->FindControl("DafaultColor", MENU_CONTROL_STATIC);
  ASSERT_NE(pSample, nullptr);
  POINT at;
  PageDialog()->GetLocation(at);
  at.x += pSample->m_x + 70;
  at.y += pSample->m_y;
  // Pixels of the sample whose channel c (0 red, 1 green) stands out of the other two.
  auto count = [&](const char* png, int c) {
    UINT width = 0;
    const std::vector<DWORD> px = ReadScreen(png, &width);
    int n = 0;
    for (int y = at.y; y < at.y + 24; ++y)
      for (int x = at.x; x < at.x + 24; ++x) {
        const DWORD p = px[static_cast<size_t>(y) * width + x];
        const int rgb[3] = {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)};
        n += rgb[c] > rgb[(c + 1) % 3] + 50 && rgb[c] > rgb[(c + 2) % 3] + 50;
      }
    return n;
  };
  EXPECT_GT(count("setup_before.png", 1), 10);
  EXPECT_EQ(count("setup_before.png", 0), 0);
  Click(PageDialog(), PageDialog()->FindControl("DafaultColor3", MENU_CONTROL_BUTTON));
  EXPECT_EQ(g_GameState.TextColor1, 0x9984F4);
  Frame();
  EXPECT_GT(count("setup_after.png", 0), 10);
  EXPECT_EQ(count("setup_after.png", 1), 0);
  EXPECT_EQ(g_GameState.MenuRefresh, 0) << "the frame cleared the request";
}

// Starts a game of its own at the title and opens the setup page by the player's keys (any key
// past the video, the cursor onto the setup choice, Enter).
class MenuSetupSystemClassTitleTest : public MenuSetupSystemFixture {
 protected:
  void SetUp() override {
    m_Config = SetupReadFile(ConfigPath().c_str());
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=0 /w /sWidth=1024 /sHeight=768"), 1);
    m_pMenu = g_pMainMenuSelect;
    m_pTitle = g_pStartMenuSelect;
    Frame();
    ScriptKeyPress(VK_SHIFT);
    Frame();
    Frame();
    while (m_pTitle->GetCursor() != 3) Press(VK_DOWN);
    g_GameState.BattleMode = 1;  // the mode the game plays: the start-up's default
    Press(VK_RETURN);
    ASSERT_EQ(m_pTitle->GetSubScreen(), kTitleSetup);
    Frame();
  }
  // The screen point at the middle of a radio button's mark.
  POINT MarkCentre(const char* pszRadio) {
    MenuGUIControl* p = PageDialog()->FindControl(pszRadio, MENU_CONTROL_RADIOBUTTON);
    POINT dialog{};
    if (!p) return dialog;
    PageDialog()->GetLocation(dialog);
    return {dialog.x + p->m_x + p->m_width / 2, dialog.y + p->m_y + p->m_height / 2};
  }
  StartMenuSelect* m_pTitle = nullptr;
};

// The title's setup choice opens the page alone over a hidden tab bar; Esc hands the title back.
TEST_F(MenuSetupSystemClassTitleTest, TitleSetupChoiceOpensThePageAloneAndEscReturns) {
  EXPECT_EQ(m_pMenu->GetPageID(), MAINMENU_PAGE_SETUP);
  EXPECT_FALSE(Root()->IsVisible());
  EXPECT_TRUE(PageDialog()->IsVisible());
  EXPECT_EQ(Page().m_bStandalone, 1);
  Press(VK_ESCAPE);
  Frame();
  EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleChoices);
  EXPECT_EQ(g_GameState.GameMode, 0);
  EXPECT_EQ(g_GameState.BattleMode, 1);
}

// Each radio row shows its value by a mark on that button only, the battle mode (half real time,
// the one the game plays) too; a click on the other battle mode moves nothing.
TEST_F(MenuSetupSystemClassTitleTest, EachRadioRowMarksItsValueOnlyOnScreen) {
  const struct {
    const char* buttons[3];
    int value;
  } rows[] = {{{"CombatBout", "CombatHalfTimely"}, g_GameState.BattleMode},
              {{"DifficultEasy", "DifficultNormal", "DifficultHard"}, g_GameState.Difficulty},
              {{"TourClose", "TourOpen"}, g_GameState.GuideSwitch},
              {{"EffectClose", "EffectOpen"}, g_GameState.EffectsShown},
              {{"Font1", "Font2"}, g_GameState.FontChoice}};
  Click(PageDialog(), PageDialog()->FindControl("CombatBout", MENU_CONTROL_RADIOBUTTON));
  Frame();
  UINT width = 0;
  const std::vector<DWORD> screen = ReadScreen("setup_radio_rows.png", &width);
  ASSERT_EQ(width, 1024u);
  for (const auto& row : rows)
    for (int b = 0; b < 3 && row.buttons[b]; ++b) {
      SCOPED_TRACE(row.buttons[b]);
      const POINT pt = MarkCentre(row.buttons[b]);
      const DWORD p = screen[static_cast<size_t>(pt.y) * width + pt.x];
      const int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF;
      // The mark is a green dot on the box's grey.
      EXPECT_EQ(green > red + 80, b == row.value) << std::hex << p;
    }
}

// Every row and value line of the page names what it sets: the radio rows' plates, the colour
// channels and presets, and the step buttons their direction.
TEST_F(MenuSetupSystemClassTitleTest, EveryRowAndStepButtonHasItsCaption) {
  const struct {
    const char* control;
    UINT type;
    const char* element;
  } captions[] = {
      {"CombatModeCaption", MENU_CONTROL_STATIC, "Caption"}, {"DifficultFrame1", MENU_CONTROL_STATIC, "Caption"},
      {"DifficultFrame2", MENU_CONTROL_STATIC, "Caption"},   {"TourFrame1", MENU_CONTROL_STATIC, "Caption"},
      {"EffectFrame1", MENU_CONTROL_STATIC, "Caption"},      {"FontTypeFrame1", MENU_CONTROL_STATIC, "Caption"},
      {"DafaultColor", MENU_CONTROL_STATIC, "Title"},        {"Red", MENU_CONTROL_STATIC, "Title"},
      {"Green", MENU_CONTROL_STATIC, "Title"},               {"Blue", MENU_CONTROL_STATIC, "Title"},
      {"RDown", MENU_CONTROL_BUTTON, "Title"},               {"BUp", MENU_CONTROL_BUTTON, "Title"},
      {"MusicDown", MENU_CONTROL_BUTTON, "Title"},           {"CombatUp", MENU_CONTROL_BUTTON, "Title"},
  };
  for (const auto& c : captions) {
    MenuGUIElement* e = PageDialog()->GetElement(c.control, c.type, c.element);
    ASSERT_NE(e, nullptr) << c.control;
    EXPECT_NE(e->m_szText[0], 0) << c.control;
  }
  // The tour and effect rows' plates tell them apart, though both offer off and on.
  EXPECT_STRNE(PageDialog()->GetElement("TourFrame1", MENU_CONTROL_STATIC, "Caption")->m_szText,
               PageDialog()->GetElement("EffectFrame1", MENU_CONTROL_STATIC, "Caption")->m_szText);
}

// After a click on a colour target the keys are on the red slider, which takes no Esc: Esc
// still closes the page, as a right click does.
TEST_F(MenuSetupSystemClassTitleTest, EscClosesThePageWithTheKeysOnASlider) {
  Click(PageDialog(), Button(PageDialog(), "BackGround"));
  ASSERT_EQ(FocusName(PageDialog()), "RSlider");
  Press(VK_ESCAPE);
  Frame();
  EXPECT_EQ(m_pTitle->GetSubScreen(), kTitleChoices);
  EXPECT_EQ(g_GameState.GameMode, 0);
}

// From the main menu the same Esc gives the keys back to the tab bar, once.
TEST_F(MenuSetupSystemClassTest, EscFromASliderGivesTheKeysBackToTheTabBar) {
  OpenFromField();
  Click(Root(), Tab("System"));
  Click(Root(), Tab("SystemSetup"));
  Click(PageDialog(), Button(PageDialog(), "Frame"));
  ASSERT_EQ(FocusName(PageDialog()), "RSlider");
  Press(VK_ESCAPE);
  EXPECT_FALSE(PageDialog()->IsKeyboardInputEnabled());
  EXPECT_TRUE(Root()->IsKeyboardInputEnabled());
  EXPECT_EQ(FocusName(Root()), "SystemSetup");
}

}  // namespace
}  // namespace wq7::test
