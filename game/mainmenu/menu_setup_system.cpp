/*
 * Runs the system options page: settings are copied from g_GameState into member fields, edited
 * through dialog controls, and written back when the page closes. OpenSystemSetup must come first,
 * since it registers the callbacks, loads the fields and brings the controls in line with them.
 * From then on a message goes from MsgProc to the dialog, then to a control's callback, which
 * recovers the page from its user data and calls a shared handler with an index. That index
 * selects both a table entry and the matching field, so table order and field order must agree.
 * Text colours, talk sound and the font bypass this copy and change g_GameState at once.
 */
#include "game/mainmenu/menu_setup_system.h"

#include <cstring>

#include "base/device/wq_graphics.h"
#include "base/sound/qk_sound.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/data/event_class.h"
#include "game/field/people_class.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_slider.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// Scales a slider position of 0 to 100 to a colour channel of 0 to 255. As a float it lies
// slightly below 2.55, which decides how the truncating conversions below come out.
constexpr float kSetupChannelFactor = 2.55f;
constexpr int kSetupFontSlot = 4;
// Indexed by the font choice: 0 takes face 15, 1 takes face 16.
constexpr int kSetupFontFaces[2] = {15, 16};
constexpr int kSetupStoryFlag = 7091;
constexpr int kSetupFormBattleMode = 1;

// The position here is the tab's number, used alike for m_nPage, kSetupTabPages and the nTab
// argument of OnTab.
constexpr const char* kSetupTabs[3] = {"Voice", "Speed", "Color"};

// The controls of each tab page by type.
struct SetupTabPage {
  // Shorter lists leave their last slots null, and SetupShowControl skips a null name. A page that
  // needs more names than an array holds needs a larger array.
  const char* pszStatics[7];
  const char* pszButtons[11];
  const char* pszSliders[3];
};
// Same order as kSetupTabs. The radio rows are not listed, so ShowPage leaves them alone whichever
// tab is chosen.
constexpr SetupTabPage kSetupTabPages[3] = {
    {{"Music", "Sound", "TalkSound"},
     {"MusicDown", "MusicUp", "SoundDown", "SoundUp", "TalkSoundOpen", "TalkSoundClose"},
     {"MusicSlider", "SoundSlider"}},
    {{"Dialog", "Combat"}, {"DialogDown", "DialogUp", "CombatDown", "CombatUp"}, {"DialogSlider", "CombatSlider"}},
    {{"DafaultColor", "Red", "Green", "Blue", "RedValue", "GreenValue", "BlueValue"},
     {"DafaultColor1", "DafaultColor2", "DafaultColor3", "BackGround", "Frame", "RDown", "RUp", "GDown", "GUp", "BDown",
      "BUp"},
     {"RSlider", "GSlider", "BSlider"}},
};

// The radio rows: buttons by value, frames, and the neighbours of Up and Down (a row number,
// -1 the "Color" tab, -2 nothing).
struct SetupRadioRow {
  // The index of a button is the value its setting takes. A row with two values has null in the
  // third slot, so nValues must bound the index before a name is used.
  const char* pszButtons[3];
  int nValues;
  // Two statics for one row: the first is shown while the row is not the focus row, the second
  // while it is.
  const char* pszFrame1;
  const char* pszFrame2;
  bool bLeftBack;  // Left steps back (difficulty), else forward
  int nUp;
  int nDown;
};
constexpr int kSetupRowColorTab = -1;
constexpr int kSetupRowNone = -2;
// The row number ties this table to SetupRowField and to the numbers the callbacks pass. Row 4 is
// also named directly in OnRow, where it triggers the font change. Up from row 1 goes to the tab
// and not to row 0, so the arrow keys pass over the battle mode.
constexpr SetupRadioRow kSetupRows[5] = {
    {{"CombatBout", "CombatHalfTimely"}, 2, nullptr, nullptr, false, kSetupRowColorTab, 1},
    {{"DifficultEasy", "DifficultNormal", "DifficultHard"}, 3, "DifficultFrame1", "DifficultFrame2", true,
     kSetupRowColorTab, 2},
    {{"TourClose", "TourOpen"}, 2, "TourFrame1", "TourFrame2", false, 1, 3},
    {{"EffectClose", "EffectOpen"}, 2, "EffectFrame1", "EffectFrame2", false, 2, 4},
    {{"Font1", "Font2"}, 2, "FontTypeFrame1", "FontTypeFrame2", false, 3, kSetupRowNone},
};

// The value sliders: name, step buttons' step (Down button, Up button), limits, the field's
// slider position and its inverse, and the neighbours of Up and Down.
struct SetupValueSlider {
  const char* pszSlider;
  int nLeft;  // step of Left and of the Down button
  // Limits of the stored setting, not of the slider position: the combat speed runs from 50 to 150
  // while its slider runs from 0 to 100.
  int nMin, nMax;
  const char* pszUp;
  UINT nUpType;
  const char* pszDown;
  UINT nDownType;
};
// Same order as ValueField. The dialog speed steps by +4 on Left because its scale runs against
// the slider: 100 sits at position 50, and 104 sits at 48, two places further left.
constexpr SetupValueSlider kSetupValueSliders[4] = {
    {"MusicSlider", -2, 0, 100, "Voice", MENU_CONTROL_BUTTON, "SoundSlider", MENU_CONTROL_SLIDER},
    {"SoundSlider", -2, 0, 100, "MusicSlider", MENU_CONTROL_SLIDER, "TalkSoundOpen", MENU_CONTROL_BUTTON},
    {"DialogSlider", 4, 0, 200, "Speed", MENU_CONTROL_BUTTON, "CombatSlider", MENU_CONTROL_SLIDER},
    {"CombatSlider", -2, 50, 150, "DialogSlider", MENU_CONTROL_SLIDER, "DialogSlider", MENU_CONTROL_SLIDER},
};

// Preset text colours 1 and 2.
constexpr DWORD kSetupPresets[3][2] = {{0xEC9050, 0xFFFFFF}, {0x6EBDEC, 0x6EAFEB}, {0x9984F4, 0xB3A1FF}};

// The colour row's navigation: Left, Right (Up is "Color", Down "RSlider").
constexpr const char* kSetupColorRow[5][3] = {
    {"DafaultColor1", "Color", "DafaultColor2"},
    {"DafaultColor2", "DafaultColor1", "DafaultColor3"},
    {"DafaultColor3", "DafaultColor2", "BackGround"},
    {"BackGround", "DafaultColor3", "Frame"},
    {"Frame", "BackGround", "DafaultColor1"},
};

// Channel 0 is the lowest byte of the colour, as GetChannel shifts by 8 bits for each channel. The
// value labels below follow the same order.
constexpr const char* kSetupChannelSliders[3] = {"RSlider", "GSlider", "BSlider"};
constexpr const char* kSetupChannelValues[3] = {"RedValue", "GreenValue", "BlueValue"};

// Captions: control, type, message (0: the fixed text).
struct SetupCaption {
  const char* pszControl;
  UINT nType;
  int nMessage;
};
// Needed for the controls whose text comes from the message table. OpenSystemSetup writes these
// each time the page opens.
constexpr SetupCaption kSetupCaptions[] = {
    {"CombatBout", MENU_CONTROL_RADIOBUTTON, 170},     {"CombatHalfTimely", MENU_CONTROL_RADIOBUTTON, 171},
    {"DifficultEasy", MENU_CONTROL_RADIOBUTTON, 173},  {"DifficultNormal", MENU_CONTROL_RADIOBUTTON, 174},
    {"DifficultHard", MENU_CONTROL_RADIOBUTTON, 175},  {"TourOpen", MENU_CONTROL_RADIOBUTTON, 187},
    {"EffectOpen", MENU_CONTROL_RADIOBUTTON, 187},     {"TalkSoundOpen", MENU_CONTROL_BUTTON, 187},
    {"TourClose", MENU_CONTROL_RADIOBUTTON, 188},      {"EffectClose", MENU_CONTROL_RADIOBUTTON, 188},
    {"TalkSoundClose", MENU_CONTROL_BUTTON, 188},      {"Font1", MENU_CONTROL_RADIOBUTTON, 658},
    {"Font2", MENU_CONTROL_RADIOBUTTON, 659},          {"Music", MENU_CONTROL_STATIC, 162},
    {"Sound", MENU_CONTROL_STATIC, 164},               {"TalkSound", MENU_CONTROL_STATIC, 0},
    {"Dialog", MENU_CONTROL_STATIC, 159},              {"Combat", MENU_CONTROL_STATIC, 160},
    {"DafaultColor1", MENU_CONTROL_BUTTON, 668},       {"DafaultColor2", MENU_CONTROL_BUTTON, 669},
    {"DafaultColor3", MENU_CONTROL_BUTTON, 670},       {"BackGround", MENU_CONTROL_BUTTON, 671},
    {"Frame", MENU_CONTROL_BUTTON, 672},
};
constexpr const char kSetupTalkSoundCaption[] = "\xbb\x79\xad\xb5";  // "voice"

// WM_KEYDOWN does not count. An arrow key yields no WM_CHAR, so it acts on its release.
bool SetupIsKey(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }
// A press is the release of the left button, or Enter or Space. Those two keys have the same
// numbers as their characters, 13 and 32, so the test also holds for WM_CHAR.
bool SetupIsPress(UINT uMsg, WPARAM wParam) {
  return uMsg == WM_LBUTTONUP || (SetupIsKey(uMsg) && (wParam == VK_RETURN || wParam == VK_SPACE));
}
int SetupClamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Gives an empty string when the text table is not there or has no such message, so callers can
// pass the result on without a null test.
const char* SetupText(int nMessage) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(nMessage) : nullptr;
  return psz ? psz : "";
}

// The cast relies on the lookup being made by slider type. The result is null without a dialog or
// without such a control, and callers must test for it.
MenuGUISlider* SetupSlider(MenuGUI* pDialog, const char* pszName) {
  return pDialog ? static_cast<MenuGUISlider*>(pDialog->FindControl(pszName, MENU_CONTROL_SLIDER)) : nullptr;
}

MenuGUIRadioButton* SetupRadio(MenuGUI* pDialog, const char* pszName) {
  return pDialog ? static_cast<MenuGUIRadioButton*>(pDialog->FindControl(pszName, MENU_CONTROL_RADIOBUTTON)) : nullptr;
}

void SetupShowControl(MenuGUI* pDialog, const char* pszName, UINT nType, bool bShow) {
  // Unused table slots, and the frames of a row that has none, arrive here as null.
  if (!pszName) return;
  MenuGUIControl* p = pDialog->FindControl(pszName, nType);
  if (!p) return;
  p->SetVisible(bShow);
  // For a slider the elements are switched along with the control itself.
  if (nType == MENU_CONTROL_SLIDER) p->ShowElements(bShow ? 1 : 0);
}

}  // namespace

// The single-precision factor widened exactly: a float product would round 40 x c up to 102.
int SetupChannelToPosition(int nChannel) {
  // Truncates: 255 gives 100 and 127 gives 49, since 127 / 2.55 is about 49.8.
  return static_cast<int>(static_cast<double>(nChannel) / static_cast<double>(kSetupChannelFactor));
}
int SetupPositionToChannel(int nPosition) {
  // Truncates too: 50 gives 127. Going there and back can therefore lose a step, as 127 leads back
  // to position 49.
  return static_cast<int>(static_cast<double>(nPosition) * static_cast<double>(kSetupChannelFactor));
}

MenuSetupSystemClass::MenuSetupSystemClass(MenuGUI* pDialog) : SubMenuPage(pDialog, "SystemSetup") {}

// ---- Open and close ----

void MenuSetupSystemClass::Open(const SubMenuOpenArgs& args) {
  // Being opened from the title is what makes the page stand-alone, which later decides how Close
  // hands control back.
  OpenSystemSetup(args.pMainDialog, args.bOpenedFromTitle, args.bByMouse);
}

void MenuSetupSystemClass::OpenSystemSetup(MenuGUI* pMainDialog, int bStandalone, int bByMouse) {
  m_pMainDialog = pMainDialog;
  m_bStandalone = bStandalone;
  m_bOpenedFromTitle = bStandalone;
  // Page 2 is the "Color" tab. This value and the colour target below must agree with the locks
  // and the focus set at the end of this method.
  m_nPage = 2;
  m_nFocusRow = -1;
  // Target 1 is TextColor1, the one chosen by the "BackGround" button. It has to be set before
  // RefreshControls, which shows the channels of the current target.
  m_nColorTarget = 1;
  m_bClosed = 0;
  // Keys must go to this page and not to the menu behind it. Close gives them back when the page
  // is not stand-alone.
  if (m_pMainDialog) m_pMainDialog->EnableKeyboardInput(false);
  RegisterCallbacks();
  // Comes before the dialog test, so the fields are loaded even without a dialog, and before
  // RefreshControls, which draws from them.
  InitSystemSetupData();
  if (!m_pDialog) return;
  // Must run ahead of ShowPage and RefreshRowFrames: those hide the controls of the other tabs and
  // the unwanted frames again.
  m_pDialog->ShowAll();
  RefreshControls();
  ShowPage();
  RefreshRowFrames();
  m_pDialog->EnableKeyboardInput(true);
  // A locked button marks the current choice among its neighbours. These two match page 2 and
  // colour target 1, and the loop below unlocks the others.
  m_pDialog->SetControlLock("Color", MENU_CONTROL_BUTTON, 1);
  m_pDialog->SetControlLock("BackGround", MENU_CONTROL_BUTTON, 1);
  for (const char* pszName : {"Voice", "Speed", "Frame"}) m_pDialog->SetControlLock(pszName, MENU_CONTROL_BUTTON, 0);
  FocusPageControl("Color", MENU_CONTROL_BUTTON, bByMouse);
  for (const SetupCaption& caption : kSetupCaptions)
    m_pDialog->SetElementText(caption.pszControl, caption.nType, "Title",
                              caption.nMessage ? SetupText(caption.nMessage) : kSetupTalkSoundCaption);
}

void MenuSetupSystemClass::InitSystemSetupData() {
  // The dialog, main dialog, stand-alone and closed flags and the selection state (page, row,
  // colour target) are kept.
  m_nBattleMode = m_nEffect = m_nFontType = m_nTour = m_nBattleSpeed = m_nDifficulty = 0;
  m_nDialogSpeed = m_nSoundVolume = m_nMusicVolume = 0;
  // Back to neither 7 nor 8, the two modes that ApplyOptions treats specially.
  m_nApplyMode = 0;
  // The text colours and the talk sound have no copy here, since their handlers edit g_GameState
  // directly.
  const GameStateStruct& gs = g_GameState;
  m_nKeyRepeatDelay = gs.KeyRepeatDelay1;
  m_nDialogSpeed = gs.DialogSpeed;
  m_nMusicVolume = gs.MusicVolume;
  m_nSoundVolume = gs.SoundVolume;
  m_nBattleMode = gs.BattleMode;
  m_nDifficulty = gs.Difficulty;
  m_nFontType = gs.FontChoice;
  // Read from EffectsShown alone, though Close stores the choice in both EffectsShown and
  // EffectsSetting.
  m_nEffect = gs.EffectsShown;
  m_nTour = gs.GuideSwitch;
  m_nBattleSpeed = gs.BattleSpeed;
  m_nMapDisplayOption = gs.MapDisplayOption;
}

// Every way of closing ends here and stores the fields, so there is no leaving without keeping the
// changes. bByMouse only decides how the main menu regains its focus.
void MenuSetupSystemClass::Close(int bByMouse) {
  if (!m_bStandalone) {
    if (m_pDialog) m_pDialog->EnableKeyboardInput(false);
    if (m_pMainDialog) {
      m_pMainDialog->EnableKeyboardInput(true);
      if (bByMouse)
        m_pMainDialog->SetFocus("SystemSetup", MENU_CONTROL_BUTTON);
      else
        m_pMainDialog->SetFocusWithCursor("SystemSetup", MENU_CONTROL_BUTTON);
    }
  } else {
    // A stand-alone page leaves the main dialog as it is and only raises this flag, which MsgProc
    // also reads to see that the page is no longer open.
    m_bClosed = 1;
  }
  GameStateStruct& gs = g_GameState;
  // Battle mode 1 whatever the page holds: the mode cannot be chosen in this game.
  gs.BattleMode = kSetupFormBattleMode;
  gs.KeyRepeatDelay1 = m_nKeyRepeatDelay;
  gs.DialogSpeed = m_nDialogSpeed;
  gs.SoundVolume = m_nSoundVolume;
  gs.MusicVolume = m_nMusicVolume;
  gs.BattleSpeed = m_nBattleSpeed;
  gs.EffectsSetting = m_nEffect;
  gs.EffectsShown = m_nEffect;
  gs.FontChoice = m_nFontType;
  gs.GuideSwitch = m_nTour;
  gs.MapDisplayOption = m_nMapDisplayOption;
  // The difficulty is handed to g_pPeople and not written to g_GameState here, so without that
  // object the choice is not passed on.
  if (g_pPeople) g_pPeople->SetGameDifficulty(m_nDifficulty);
  if (g_pGameEvent) g_pGameEvent->SetEventFlag(kSetupStoryFlag);
  // Stays last, so that the save runs after all the fields above have been stored. The hook may be
  // unset, and then nothing is called.
  if (g_GameLinks.pfnSaveSystemConfig) g_GameLinks.pfnSaveSystemConfig();
}

void MenuSetupSystemClass::ApplyOptions() {
  GameStateStruct& gs = g_GameState;
  // Mode 7 stores the four slider settings but reloads the radio settings from g_GameState,
  // dropping unsaved radio choices. It returns before the save hook.
  if (m_nApplyMode == 7) {
    gs.DialogSpeed = m_nDialogSpeed;
    gs.SoundVolume = m_nSoundVolume;
    gs.MusicVolume = m_nMusicVolume;
    gs.BattleSpeed = m_nBattleSpeed;
    m_nBattleMode = gs.BattleMode;
    m_nEffect = gs.EffectsShown;
    m_nFontType = gs.FontChoice;
    m_nTour = gs.GuideSwitch;
    m_nDifficulty = gs.Difficulty;
    SetMusicVolume(gs.MusicVolume);
    return;
  }
  // Mode 8 is the opposite half: it stores the radio settings and leaves the slider settings
  // alone. Any mode other than 7 reaches the save hook at the end.
  if (m_nApplyMode == 8) {
    gs.BattleMode = kSetupFormBattleMode;
    gs.EffectsSetting = gs.EffectsShown = m_nEffect;
    gs.FontChoice = m_nFontType;
    gs.GuideSwitch = m_nTour;
    if (g_pPeople) g_pPeople->SetGameDifficulty(m_nDifficulty);
    if (g_pGameEvent) g_pGameEvent->SetEventFlag(kSetupStoryFlag);
  }
  if (g_GameLinks.pfnSaveSystemConfig) g_GameLinks.pfnSaveSystemConfig();
}

void MenuSetupSystemClass::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_RBUTTONDOWN || uMsg == WM_RBUTTONDBLCLK) {
    // Without a dialog or a mouse object the result is null, which the next test treats as empty
    // ground.
    MenuGUIControl* pUnder = m_pDialog && g_pGuiMouse
                                 ? m_pDialog->GetControlAt(g_pGuiMouse->GetX(), g_pGuiMouse->GetY(), MENU_CONTROL_ANY)
                                 : nullptr;
    // A right press closes only over empty ground or a static. Over a working control the page
    // waits for the release, which HandleClose takes in that control's callback.
    if (!pUnder || pUnder->GetType() == MENU_CONTROL_STATIC) Close(1);
  }
  if (!m_pDialog) return;
  // Keeps an Esc release that arrives after closing from running Close again. An ordinary close
  // switches off the dialog's keyboard input, while a stand-alone one raises m_bClosed, so both
  // have to be tested.
  const bool bOpen = m_pDialog->IsKeyboardInputEnabled() && !m_bClosed;
  // Esc closes from every control: a slider takes only its own keys and passes Esc to no
  // callback, so an Esc that no control took closes the page here (once: the key's release).
  if (!m_pDialog->MsgProc(hWnd, uMsg, wParam, lParam) && bOpen && uMsg == WM_KEYUP && wParam == VK_ESCAPE) Close(0);
}

void MenuSetupSystemClass::Update() {
  if (m_pDialog) m_pDialog->Update(30.0f);
  // The colour handlers set this flag to 1 whenever they change a text colour. While it is 1,
  // every control takes up the colours again on each update, so an edit shows at once.
  if (g_GameState.MenuRefresh == 1 && m_pDialog)
    for (int i = 0; i < m_pDialog->GetControlCount(); ++i)
      if (MenuGUIControl* p = m_pDialog->GetControl(i)) p->RefreshTextColors();
}

void MenuSetupSystemClass::Render() {
  if (m_pDialog) m_pDialog->Render();
}

void MenuSetupSystemClass::RenderViewPorts() {
  if (m_pDialog) m_pDialog->RenderViewPorts();
}

// ---- Showing ----

void MenuSetupSystemClass::RefreshControls() {
  if (!m_pDialog) return;
  // Any value other than 1 counts as off, so exactly one of the two buttons ends up locked.
  const int bTalk = g_GameState.TalkSound == 1;
  m_pDialog->SetControlLock("TalkSoundOpen", MENU_CONTROL_BUTTON, bTalk);
  m_pDialog->SetControlLock("TalkSoundClose", MENU_CONTROL_BUTTON, !bTalk);
  // The battle-mode row shows the mode in force too, which the player cannot change: its buttons
  // take no click, which would move the mark and not the mode.
  for (int nRow = 0; nRow < 5; ++nRow) CheckRowButton(nRow);
  // Row 0 has only two buttons, so the null third slot must be passed over before the lookup.
  for (const char* pszName : kSetupRows[0].pszButtons)
    if (MenuGUIRadioButton* pRadio = pszName ? SetupRadio(m_pDialog, pszName) : nullptr) pRadio->SetEnabled(false);
  // Moves the sliders to the loaded settings; the fields themselves stay unchanged.
  for (int s = 0; s < 4; ++s) SetValueSlider(s);
  ShowChannels();
}

// Hides the controls of all three tabs first and then shows those of m_nPage, so it works
// whichever tab was showing before.
void MenuSetupSystemClass::ShowPage() {
  if (!m_pDialog) return;
  for (int p = 0; p < 3; ++p) {
    for (const char* psz : kSetupTabPages[p].pszStatics) SetupShowControl(m_pDialog, psz, MENU_CONTROL_STATIC, false);
    for (const char* psz : kSetupTabPages[p].pszButtons) SetupShowControl(m_pDialog, psz, MENU_CONTROL_BUTTON, false);
    for (const char* psz : kSetupTabPages[p].pszSliders) SetupShowControl(m_pDialog, psz, MENU_CONTROL_SLIDER, false);
  }
  // With a page number out of range, all the tab controls stay hidden.
  if (m_nPage < 0 || m_nPage > 2) return;
  const SetupTabPage& page = kSetupTabPages[m_nPage];
  for (const char* psz : page.pszStatics) SetupShowControl(m_pDialog, psz, MENU_CONTROL_STATIC, true);
  for (const char* psz : page.pszButtons) SetupShowControl(m_pDialog, psz, MENU_CONTROL_BUTTON, true);
  for (const char* psz : page.pszSliders) SetupShowControl(m_pDialog, psz, MENU_CONTROL_SLIDER, true);
}

void MenuSetupSystemClass::RefreshRowFrames() {
  if (!m_pDialog) return;
  // Starts at 1 because row 0 has no frames. Exactly one frame of each row is visible; with
  // m_nFocusRow at -1 that is the first frame for every row.
  for (int nRow = 1; nRow < 5; ++nRow) {
    const bool bLit = nRow == m_nFocusRow;
    SetupShowControl(m_pDialog, kSetupRows[nRow].pszFrame1, MENU_CONTROL_STATIC, !bLit);
    SetupShowControl(m_pDialog, kSetupRows[nRow].pszFrame2, MENU_CONTROL_STATIC, bLit);
  }
}

// Called when a control outside the radio rows takes over. It returns early when no row is lit,
// which spares the frame update.
void MenuSetupSystemClass::ClearRowHighlight() {
  if (m_nFocusRow == -1) return;
  m_nFocusRow = -1;
  RefreshRowFrames();
}

// Each handler asks this before doing its own work and must stop on true, because the page has
// then been closed and its settings stored.
bool MenuSetupSystemClass::HandleClose(UINT uMsg, WPARAM wParam) {
  if (uMsg == WM_RBUTTONUP) {
    Close(1);
    return true;
  }
  if (SetupIsKey(uMsg) && wParam == VK_ESCAPE) {
    Close(0);
    return true;
  }
  return false;
}

void MenuSetupSystemClass::Focus(const char* pszName, UINT nType) {
  if (m_pDialog) m_pDialog->SetFocusWithCursor(pszName, nType);
}

// ---- Radio rows ----

static int* SetupRowField(MenuSetupSystemClass* p, int nRow) {
  // The order must match kSetupRows. The row number is not checked, so callers may pass only 0 to
  // 4.
  int* fields[5] = {&p->m_nBattleMode, &p->m_nDifficulty, &p->m_nTour, &p->m_nEffect, &p->m_nFontType};
  return fields[nRow];
}

void MenuSetupSystemClass::CheckRowButton(int nRow) {
  const SetupRadioRow& row = kSetupRows[nRow];
  const int v = *SetupRowField(this, nRow);
  // A stored setting outside the row's values has no button, so the marks are left as they are.
  if (v < 0 || v >= row.nValues) return;
  if (MenuGUIRadioButton* pRadio = SetupRadio(m_pDialog, row.pszButtons[v])) pRadio->SetCheckedInternal(true, true, false);
}

void MenuSetupSystemClass::FocusRowButton(int nRow) {
  // As in CheckRowButton, a value without a button changes nothing, so the focus stays where it
  // was.
  const int v = *SetupRowField(this, nRow);
  if (v >= 0 && v < kSetupRows[nRow].nValues) Focus(kSetupRows[nRow].pszButtons[v], MENU_CONTROL_RADIOBUTTON);
}

void MenuSetupSystemClass::ApplyFont() {
  // The font takes effect while the page is still open, unlike the other rows, which reach
  // g_GameState only on storing. Any value but 1 selects the first face.
  g_GameState.FontChoice = m_nFontType;
  CWQGraphics* pGraphics = GetWQGraphics();
  if (g_pFonts && pGraphics)
    g_pFonts->ChangeFontFace(pGraphics->GetDevice(), kSetupFontSlot, kSetupFontFaces[m_nFontType == 1 ? 1 : 0]);
}

void MenuSetupSystemClass::OnRow(int nRow, UINT uMsg, WPARAM wParam) {
  if (HandleClose(uMsg, wParam)) return;
  const SetupRadioRow& row = kSetupRows[nRow];
  // A reference to the member, so the changes below go straight into the page's copy of the
  // setting.
  int& nField = *SetupRowField(this, nRow);
  if (uMsg == WM_LBUTTONUP) {
    if (!m_pDialog) return;
    POINT loc;
    m_pDialog->GetLocation(loc);
    // The mouse position is made relative to the dialog before the lookup, and only radio buttons
    // are considered.
    MenuGUIControl* pHit =
        g_pGuiMouse ? m_pDialog->GetControlAt(g_pGuiMouse->GetX() - loc.x, g_pGuiMouse->GetY() - loc.y,
                                              MENU_CONTROL_RADIOBUTTON)
                    : nullptr;
    const int nOld = nField;
    // Turns the button's name into its value: in row 1 a hit on "DifficultHard" matches index 2
    // and stores 2. With no hit, or a button of another row, the old value stays and is simply
    // marked again.
    for (int v = 0; pHit && v < row.nValues; ++v)
      if (std::strcmp(pHit->GetName(), row.pszButtons[v]) == 0) nField = v;
    // The face is changed only when the value really differs, so clicking the chosen font again
    // costs nothing.
    if (nRow == 4 && nField != nOld) ApplyFont();
    CheckRowButton(nRow);
    const int v = nField;
    if (v >= 0 && v < row.nValues) m_pDialog->SetFocus(row.pszButtons[v], MENU_CONTROL_RADIOBUTTON);
    m_nFocusRow = nRow;
    RefreshRowFrames();
    return;
  }
  if (!SetupIsKey(uMsg)) return;
  switch (wParam) {
    case VK_TAB:
    case VK_RIGHT:
    case VK_LEFT: {
      // Only the difficulty row steps backwards. With two values, forward and back come to the
      // same thing.
      const bool bBack = wParam == VK_LEFT && row.bLeftBack;
      // Wraps at both ends: difficulty 0 with Left gives 2, and 2 with Right gives 0.
      nField = bBack ? (nField <= 0 ? row.nValues - 1 : nField - 1) : (nField + 1 >= row.nValues ? 0 : nField + 1);
      // Catches a stored value far below zero: -3 steps to -2 and would index no button, so it
      // becomes 0.
      if (nField < 0) nField = 0;
      CheckRowButton(nRow);
      FocusRowButton(nRow);
      // No comparison is needed here as in the mouse case, since a step through two values always
      // changes the setting.
      if (nRow == 4) ApplyFont();
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      const int nTarget = wParam == VK_UP ? row.nUp : row.nDown;
      // Down on the last row leaves both the focus and the frames alone.
      if (nTarget == kSetupRowNone) break;
      if (nTarget == kSetupRowColorTab)
        Focus("Color", MENU_CONTROL_BUTTON);
      else
        FocusRowButton(nTarget);
      // Going to the tab leaves the rows, so -1 puts out the lit frame.
      m_nFocusRow = nTarget == kSetupRowColorTab ? -1 : nTarget;
      RefreshRowFrames();
      break;
    }
    default:
      break;
  }
}

// ---- Tabs ----

void MenuSetupSystemClass::OnTab(int nTab, UINT uMsg, WPARAM wParam) {
  // Focus on a tab means no radio row is in use, so its lit frame goes out first.
  ClearRowHighlight();
  if (HandleClose(uMsg, wParam)) return;
  const bool bPress = SetupIsPress(uMsg, wParam);
  // Right does what a press does and then also moves the focus into the page.
  const bool bRight = SetupIsKey(uMsg) && wParam == VK_RIGHT;
  if ((bPress || bRight) && m_pDialog) {
    // Locks the chosen tab and unlocks the other two in one pass.
    for (int t = 0; t < 3; ++t) m_pDialog->SetControlLock(kSetupTabs[t], MENU_CONTROL_BUTTON, t == nTab);
    m_nPage = nTab;
    ShowPage();
  }
  if (bRight) {
    // The first control of each page. It belongs to the page that ShowPage has just made visible,
    // so the focus has to move after that call.
    static constexpr const char* kFirst[3] = {"MusicSlider", "DialogSlider", "DafaultColor1"};
    Focus(kFirst[nTab], nTab == 2 ? MENU_CONTROL_BUTTON : MENU_CONTROL_SLIDER);
    return;
  }
  if (!SetupIsKey(uMsg)) return;
  // Up on the first tab leaves the page, which stores the settings as any other close does.
  if (wParam == VK_UP) {
    if (nTab == 0)
      Close(0);
    else
      Focus(kSetupTabs[nTab - 1], MENU_CONTROL_BUTTON);
  } else if (wParam == VK_DOWN) {
    if (nTab < 2) {
      Focus(kSetupTabs[nTab + 1], MENU_CONTROL_BUTTON);
    } else {
      // Down from the last tab enters the rows at the difficulty, because the battle mode in row 0
      // cannot be changed.
      FocusRowButton(1);
      m_nFocusRow = 1;
      RefreshRowFrames();
    }
  }
}

// ---- Value sliders and their step buttons ----

int* MenuSetupSystemClass::ValueField(int nSlider) {
  // The order must match kSetupValueSliders; the number is not checked, so only 0 to 3 are valid.
  int* fields[4] = {&m_nMusicVolume, &m_nSoundVolume, &m_nDialogSpeed, &m_nBattleSpeed};
  return fields[nSlider];
}

void MenuSetupSystemClass::SetValueSlider(int nSlider) {
  MenuGUISlider* pSlider = SetupSlider(m_pDialog, kSetupValueSliders[nSlider].pszSlider);
  if (!pSlider) return;
  const int v = *ValueField(nSlider);
  // Dialog speed runs backwards at half scale: 200 gives position 0, 50 gives 75 and 0 gives 100.
  // Combat speed is shifted, so 50 to 150 becomes 0 to 100. The two volumes are used as they are.
  const int nPos = nSlider == 2 ? 100 - v / 2 : nSlider == 3 ? v - 50 : v;
  pSlider->SetValue(nPos, false, 0);
}

void MenuSetupSystemClass::OnValueSlider(int nSlider, UINT uMsg, WPARAM wParam) {
  if (HandleClose(uMsg, wParam)) return;
  const SetupValueSlider& info = kSetupValueSliders[nSlider];
  int& nField = *ValueField(nSlider);
  if (uMsg == WM_LBUTTONUP) {
    MenuGUISlider* pSlider = SetupSlider(m_pDialog, info.pszSlider);
    if (!pSlider) return;
    const int s = pSlider->GetValue();
    // The inverse of the formula in SetValueSlider, and the two must change together: position 75
    // gives dialog speed 50, and 75 on the combat slider gives 125.
    nField = nSlider == 2 ? 200 - 2 * s : nSlider == 3 ? s + 50 : s;
    // The music follows the slider at once, so the player can judge it by ear; g_GameState
    // receives the value only on storing.
    if (nSlider == 0) SetMusicVolume(m_nMusicVolume);
    return;
  }
  if (!SetupIsKey(uMsg)) return;
  if (wParam == VK_LEFT || wParam == VK_RIGHT) {
    // Right is the exact opposite of Left. For the dialog speed, Left at 198 gives 202, which the
    // clamp brings down to 200.
    const int nStep = wParam == VK_LEFT ? info.nLeft : -info.nLeft;
    nField = SetupClamp(nField + nStep, info.nMin, info.nMax);
    SetValueSlider(nSlider);
    if (nSlider == 0) SetMusicVolume(m_nMusicVolume);
  } else if (wParam == VK_UP) {
    Focus(info.pszUp, info.nUpType);
  } else if (wParam == VK_DOWN) {
    Focus(info.pszDown, info.nDownType);
  }
}

// Step buttons 0..7: MusicDown, MusicUp, SoundDown, SoundUp, DialogDown, DialogUp, CombatDown,
// CombatUp; the Down button steps as Left does.
void MenuSetupSystemClass::OnValueStep(int nStep, UINT uMsg, WPARAM wParam) {
  ClearRowHighlight();
  if (HandleClose(uMsg, wParam)) return;
  if (!SetupIsPress(uMsg, wParam)) return;
  // Two buttons belong to each slider, Down being even and Up odd. Step 5 is DialogUp: slider 2
  // with a step of -4, which moves the slider to the right.
  const int nSlider = nStep / 2;
  const SetupValueSlider& info = kSetupValueSliders[nSlider];
  int& nField = *ValueField(nSlider);
  nField = SetupClamp(nField + (nStep % 2 == 0 ? info.nLeft : -info.nLeft), info.nMin, info.nMax);
  SetValueSlider(nSlider);
  if (nSlider == 0) SetMusicVolume(m_nMusicVolume);
}

// ---- Talk sound ----

void MenuSetupSystemClass::OnTalkSound(int bOpen, UINT uMsg, WPARAM wParam) {
  if (!m_pDialog || HandleClose(uMsg, wParam)) return;
  const char* pszSelf = bOpen ? "TalkSoundOpen" : "TalkSoundClose";
  const char* pszOther = bOpen ? "TalkSoundClose" : "TalkSoundOpen";
  if (SetupIsPress(uMsg, wParam)) {
    // Written to g_GameState at once, with no field in the page, so Close has nothing to store for
    // it.
    g_GameState.TalkSound = bOpen ? 1 : 0;
    m_pDialog->SetControlLock(pszSelf, MENU_CONTROL_BUTTON, 1);
    m_pDialog->SetControlLock(pszOther, MENU_CONTROL_BUTTON, 0);
    return;
  }
  if (!SetupIsKey(uMsg)) return;
  // With only two buttons, Left and Right both lead to the other one.
  if (wParam == VK_LEFT || wParam == VK_RIGHT)
    Focus(pszOther, MENU_CONTROL_BUTTON);
  else if (wParam == VK_UP)
    Focus("SoundSlider", MENU_CONTROL_SLIDER);
  else if (wParam == VK_DOWN)
    Focus("MusicSlider", MENU_CONTROL_SLIDER);
}

// ---- Colours ----

int MenuSetupSystemClass::GetChannel(int nChannel) const {
  // Takes one byte of the current target's colour. For 0xEC9050, channel 0 is 0x50 (80), channel 1
  // is 0x90 (144) and channel 2 is 0xEC (236).
  const DWORD dw = static_cast<DWORD>(m_nColorTarget == 1 ? g_GameState.TextColor1 : g_GameState.TextColor2);
  return static_cast<int>((dw >> (8 * nChannel)) & 0xFF);
}

void MenuSetupSystemClass::SetChannel(int nChannel, int nValue) {
  std::int32_t& nColor = m_nColorTarget == 1 ? g_GameState.TextColor1 : g_GameState.TextColor2;
  // Drops the top byte, so a colour edited here keeps only its three channels.
  DWORD dw = static_cast<DWORD>(nColor) & 0xFFFFFF;
  // Clears the channel's byte and puts in the new one: channel 1 of 0xEC9050 set to 255 gives
  // 0xECFF50. The mask on nValue keeps a larger number from spilling into the next channel.
  dw = (dw & ~(0xFFu << (8 * nChannel))) | (static_cast<DWORD>(nValue & 0xFF) << (8 * nChannel));
  nColor = static_cast<std::int32_t>(dw);
}

void MenuSetupSystemClass::ShowChannels() {
  if (!m_pDialog) return;
  for (int c = 0; c < 3; ++c) {
    // Read from g_GameState on each call, so this must run after a change of target or preset for
    // the labels and sliders to follow. A channel of 236 shows 236 and puts its slider at 92.
    const int v = GetChannel(c);
    m_pDialog->SetElementNumber(kSetupChannelValues[c], MENU_CONTROL_STATIC, "Value", v);
    if (MenuGUISlider* pSlider = SetupSlider(m_pDialog, kSetupChannelSliders[c]))
      pSlider->SetValue(SetupChannelToPosition(v), false, 0);
  }
}

void MenuSetupSystemClass::StepChannel(int nChannel, int nDelta) {
  g_GameState.MenuRefresh = 1;
  // Steps from the stored channel and not from the slider position, so truncation does not add up
  // over repeated steps. The clamp keeps 252 + 5 at 255.
  const int v = SetupClamp(GetChannel(nChannel) + nDelta, 0, 255);
  if (m_pDialog) m_pDialog->SetElementNumber(kSetupChannelValues[nChannel], MENU_CONTROL_STATIC, "Value", v);
  SetChannel(nChannel, v);
  if (MenuGUISlider* pSlider = SetupSlider(m_pDialog, kSetupChannelSliders[nChannel]))
    pSlider->SetValue(SetupChannelToPosition(v), false, 0);
}

void MenuSetupSystemClass::ColorRowKey(const char* pszControl, WPARAM wParam) {
  for (const auto& entry : kSetupColorRow) {
    // Names are unique in the table, so at most one entry acts. Right on "Frame" wraps to the
    // first preset, while Left on the first preset leads to the "Color" tab.
    if (std::strcmp(entry[0], pszControl) != 0) continue;
    if (wParam == VK_LEFT) Focus(entry[1], MENU_CONTROL_BUTTON);
    if (wParam == VK_RIGHT) Focus(entry[2], MENU_CONTROL_BUTTON);
    if (wParam == VK_UP) Focus("Color", MENU_CONTROL_BUTTON);
    if (wParam == VK_DOWN) Focus("RSlider", MENU_CONTROL_SLIDER);
  }
}

void MenuSetupSystemClass::OnColorTarget(int nTarget, UINT uMsg, WPARAM wParam) {
  if (HandleClose(uMsg, wParam)) return;
  const char* pszSelf = nTarget == 1 ? "BackGround" : "Frame";
  if (SetupIsPress(uMsg, wParam)) {
    // Must be set before ShowChannels, which reads the colour of the current target.
    m_nColorTarget = nTarget;
    if (m_pDialog) {
      m_pDialog->SetControlLock(pszSelf, MENU_CONTROL_BUTTON, 1);
      m_pDialog->SetControlLock(nTarget == 1 ? "Frame" : "BackGround", MENU_CONTROL_BUTTON, 0);
    }
    ShowChannels();
    Focus("RSlider", MENU_CONTROL_SLIDER);
    return;
  }
  if (SetupIsKey(uMsg)) ColorRowKey(pszSelf, wParam);
}

void MenuSetupSystemClass::OnPresetColor(int nPreset, UINT uMsg, WPARAM wParam) {
  ClearRowHighlight();
  if (HandleClose(uMsg, wParam)) return;
  if (SetupIsPress(uMsg, wParam)) {
    g_GameState.MenuRefresh = 1;
    // A preset replaces both text colours, whichever target is chosen. ShowChannels then displays
    // the one that is the current target.
    g_GameState.TextColor1 = static_cast<std::int32_t>(kSetupPresets[nPreset][0]);
    g_GameState.TextColor2 = static_cast<std::int32_t>(kSetupPresets[nPreset][1]);
    ShowChannels();
    return;
  }
  static constexpr const char* kPresets[3] = {"DafaultColor1", "DafaultColor2", "DafaultColor3"};
  if (SetupIsKey(uMsg)) ColorRowKey(kPresets[nPreset], wParam);
}

void MenuSetupSystemClass::OnChannelSlider(int nChannel, UINT uMsg, WPARAM wParam) {
  if (HandleClose(uMsg, wParam)) return;
  if (uMsg == WM_MOUSEMOVE || uMsg == WM_LBUTTONUP) {
    MenuGUISlider* pSlider = SetupSlider(m_pDialog, kSetupChannelSliders[nChannel]);
    if (!pSlider) return;
    // Position 50 gives channel 127. The slider is not set from the result, as that would pull it
    // back to 49 under the mouse.
    const int v = SetupClamp(SetupPositionToChannel(pSlider->GetValue()), 0, 255);
    // The dialog needs no test of its own here, because SetupSlider returns null without one and
    // the method has already returned.
    m_pDialog->SetElementNumber(kSetupChannelValues[nChannel], MENU_CONTROL_STATIC, "Value", v);
    SetChannel(nChannel, v);
    g_GameState.MenuRefresh = 1;
    return;
  }
  if (!SetupIsKey(uMsg)) return;
  if (wParam == VK_LEFT) StepChannel(nChannel, -5);
  if (wParam == VK_RIGHT) StepChannel(nChannel, 5);
  // Up climbs from blue to green to red and then leaves the sliders for the "BackGround" button.
  if (wParam == VK_UP) Focus(nChannel == 0 ? "BackGround" : kSetupChannelSliders[nChannel - 1],
                             nChannel == 0 ? MENU_CONTROL_BUTTON : MENU_CONTROL_SLIDER);
  // Down wraps from the last slider to the first: (2 + 1) % 3 is 0.
  if (wParam == VK_DOWN) Focus(kSetupChannelSliders[(nChannel + 1) % 3], MENU_CONTROL_SLIDER);
}

// Channel step buttons 0..5: RDown, RUp, GDown, GUp, BDown, BUp.
void MenuSetupSystemClass::OnChannelStep(int nStep, UINT uMsg, WPARAM wParam) {
  ClearRowHighlight();
  if (HandleClose(uMsg, wParam)) return;
  // Even buttons lower and odd ones raise: step 3 is GUp, so channel 1 goes up by 5.
  if (SetupIsPress(uMsg, wParam)) StepChannel(nStep / 2, nStep % 2 == 0 ? -5 : 5);
}

// ---- Callbacks ----

#define SETUP_CALLBACK(NAME, CALL)                                                        \
  void MenuSetupSystemClass::NAME(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) { \
    if (pUserData) static_cast<MenuSetupSystemClass*>(pUserData)->CALL;                 \
  }
// These adapters turn a plain callback into a call on the page, found through the user data, and
// do nothing when that is null. The number in each call is an index into the tables above, so
// reordering a table means changing it here as well.
SETUP_CALLBACK(OnBattleMode, OnRow(0, uMsg, wParam))
SETUP_CALLBACK(OnDifficulty, OnRow(1, uMsg, wParam))
SETUP_CALLBACK(OnTour, OnRow(2, uMsg, wParam))
SETUP_CALLBACK(OnEffect, OnRow(3, uMsg, wParam))
SETUP_CALLBACK(OnFont, OnRow(4, uMsg, wParam))
SETUP_CALLBACK(OnVoiceTab, OnTab(0, uMsg, wParam))
SETUP_CALLBACK(OnSpeedTab, OnTab(1, uMsg, wParam))
SETUP_CALLBACK(OnColorTab, OnTab(2, uMsg, wParam))
SETUP_CALLBACK(OnMusicSlider, OnValueSlider(0, uMsg, wParam))
SETUP_CALLBACK(OnSoundSlider, OnValueSlider(1, uMsg, wParam))
SETUP_CALLBACK(OnDialogSlider, OnValueSlider(2, uMsg, wParam))
SETUP_CALLBACK(OnCombatSlider, OnValueSlider(3, uMsg, wParam))
SETUP_CALLBACK(OnMusicDown, OnValueStep(0, uMsg, wParam))
SETUP_CALLBACK(OnMusicUp, OnValueStep(1, uMsg, wParam))
SETUP_CALLBACK(OnSoundDown, OnValueStep(2, uMsg, wParam))
SETUP_CALLBACK(OnSoundUp, OnValueStep(3, uMsg, wParam))
SETUP_CALLBACK(OnDialogDown, OnValueStep(4, uMsg, wParam))
SETUP_CALLBACK(OnDialogUp, OnValueStep(5, uMsg, wParam))
SETUP_CALLBACK(OnCombatDown, OnValueStep(6, uMsg, wParam))
SETUP_CALLBACK(OnCombatUp, OnValueStep(7, uMsg, wParam))
SETUP_CALLBACK(OnTalkSoundOpen, OnTalkSound(1, uMsg, wParam))
SETUP_CALLBACK(OnTalkSoundClose, OnTalkSound(0, uMsg, wParam))
SETUP_CALLBACK(OnBackGround, OnColorTarget(1, uMsg, wParam))
SETUP_CALLBACK(OnFrame, OnColorTarget(2, uMsg, wParam))
SETUP_CALLBACK(OnPresetColor1, OnPresetColor(0, uMsg, wParam))
SETUP_CALLBACK(OnPresetColor2, OnPresetColor(1, uMsg, wParam))
SETUP_CALLBACK(OnPresetColor3, OnPresetColor(2, uMsg, wParam))
SETUP_CALLBACK(OnRSlider, OnChannelSlider(0, uMsg, wParam))
SETUP_CALLBACK(OnGSlider, OnChannelSlider(1, uMsg, wParam))
SETUP_CALLBACK(OnBSlider, OnChannelSlider(2, uMsg, wParam))
SETUP_CALLBACK(OnRDown, OnChannelStep(0, uMsg, wParam))
SETUP_CALLBACK(OnRUp, OnChannelStep(1, uMsg, wParam))
SETUP_CALLBACK(OnGDown, OnChannelStep(2, uMsg, wParam))
SETUP_CALLBACK(OnGUp, OnChannelStep(3, uMsg, wParam))
SETUP_CALLBACK(OnBDown, OnChannelStep(4, uMsg, wParam))
SETUP_CALLBACK(OnBUp, OnChannelStep(5, uMsg, wParam))
#undef SETUP_CALLBACK

void MenuSetupSystemClass::RegisterCallbacks() {
  // Runs at each opening and sets the same callbacks again, which does no harm.
  if (!m_pDialog) return;
  struct Entry {
    const char* pszName;
    UINT nType;
    MenuGUICallback pfn;
  };
  // Name and type together find the control, so both must match the dialog. The three difficulty
  // buttons share one callback, as OnRow works out the value from the button that was hit.
  static constexpr Entry kEntries[] = {
      {"DifficultEasy", MENU_CONTROL_RADIOBUTTON, OnDifficulty}, {"DifficultNormal", MENU_CONTROL_RADIOBUTTON, OnDifficulty},
      {"DifficultHard", MENU_CONTROL_RADIOBUTTON, OnDifficulty}, {"TourClose", MENU_CONTROL_RADIOBUTTON, OnTour},
      {"TourOpen", MENU_CONTROL_RADIOBUTTON, OnTour},            {"EffectClose", MENU_CONTROL_RADIOBUTTON, OnEffect},
      {"EffectOpen", MENU_CONTROL_RADIOBUTTON, OnEffect},        {"Font1", MENU_CONTROL_RADIOBUTTON, OnFont},
      {"Font2", MENU_CONTROL_RADIOBUTTON, OnFont},               {"Voice", MENU_CONTROL_BUTTON, OnVoiceTab},
      {"Speed", MENU_CONTROL_BUTTON, OnSpeedTab},                {"Color", MENU_CONTROL_BUTTON, OnColorTab},
      {"MusicDown", MENU_CONTROL_BUTTON, OnMusicDown},           {"MusicUp", MENU_CONTROL_BUTTON, OnMusicUp},
      {"SoundDown", MENU_CONTROL_BUTTON, OnSoundDown},           {"SoundUp", MENU_CONTROL_BUTTON, OnSoundUp},
      {"TalkSoundOpen", MENU_CONTROL_BUTTON, OnTalkSoundOpen},   {"TalkSoundClose", MENU_CONTROL_BUTTON, OnTalkSoundClose},
      {"MusicSlider", MENU_CONTROL_SLIDER, OnMusicSlider},       {"SoundSlider", MENU_CONTROL_SLIDER, OnSoundSlider},
      {"DialogDown", MENU_CONTROL_BUTTON, OnDialogDown},         {"DialogUp", MENU_CONTROL_BUTTON, OnDialogUp},
      {"CombatDown", MENU_CONTROL_BUTTON, OnCombatDown},         {"CombatUp", MENU_CONTROL_BUTTON, OnCombatUp},
      {"DialogSlider", MENU_CONTROL_SLIDER, OnDialogSlider},     {"CombatSlider", MENU_CONTROL_SLIDER, OnCombatSlider},
      {"DafaultColor1", MENU_CONTROL_BUTTON, OnPresetColor1},    {"DafaultColor2", MENU_CONTROL_BUTTON, OnPresetColor2},
      {"DafaultColor3", MENU_CONTROL_BUTTON, OnPresetColor3},    {"BackGround", MENU_CONTROL_BUTTON, OnBackGround},
      {"Frame", MENU_CONTROL_BUTTON, OnFrame},                   {"RDown", MENU_CONTROL_BUTTON, OnRDown},
      {"RUp", MENU_CONTROL_BUTTON, OnRUp},                       {"GDown", MENU_CONTROL_BUTTON, OnGDown},
      {"GUp", MENU_CONTROL_BUTTON, OnGUp},                       {"BDown", MENU_CONTROL_BUTTON, OnBDown},
      {"BUp", MENU_CONTROL_BUTTON, OnBUp},                       {"RSlider", MENU_CONTROL_SLIDER, OnRSlider},
      {"GSlider", MENU_CONTROL_SLIDER, OnGSlider},               {"BSlider", MENU_CONTROL_SLIDER, OnBSlider},
  };
  // A control that the dialog does not have is passed over. The page hands itself over as user
  // data, so it must stay alive for as long as the dialog can call back.
  for (const Entry& e : kEntries)
    if (MenuGUIControl* p = m_pDialog->FindControl(e.pszName, e.nType)) p->SetCallback(e.pfn, this);
}
