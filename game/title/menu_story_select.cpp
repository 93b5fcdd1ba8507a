// The story selection: its layout, the two opens, the portraits' scales and motions, the doll,
// the frame, the control callbacks and the start of the chosen story.
#include "game/title/menu_story_select.h"

#include <algorithm>
#include <cmath>

#include "base/core/clock.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/play_time.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_services.h"
#include "game/data/default_value.h"
#include "game/data/event_class.h"
#include "game/field/people_class.h"
#include "game/field/map_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/windows/menu_select.h"
#include "game/title/start_menu_select.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// Runs the choice between two stories, from opening the dialog to starting the game or going back
// to the title. Both ways of opening share one setup, which keeps the event flags and begins with
// story 2. Each frame forwards the joystick, renders, moves the portrait scales one step and looks
// for a confirmed choice. Confirming blocks further changes and plays a doll action, and the story
// starts once that action has ended. A new game is then set up from default data; otherwise the
// game mode given at opening takes over.
MenuStorySelect* g_pMenuStorySelect = nullptr;

namespace {

// What each story shows and where it starts.
struct StoryLook {
  const char* pszBig;    // its big portrait
  const char* pszSmall;  // the small portrait shown with it (the other story's hero)
  const char* pszDoll;   // the paper doll's model
  int nAvatar;
  int nStartDatum;       // default datum of the new game's start value
};
// Entry 0 is story 1 and entry 1 is story 2. Together the two rows name all four portraits, so the
// pair one story shows is exactly the pair the other one hides.
const StoryLook kStoryLooks[2] = {
    {"RuZiro", "ZeZur_Small", "Data\\Characters\\lead_npc\\r0001RUZIRO\\combat\\r0001_combat.BWC", 1000, 395},
    {"ZeZur", "RuZiro_Small", "Data\\Characters\\lead_npc\\r0002zezur\\combat\\r0002_combat.BWC", 1000, 394},
};
// Any number other than 1 is taken as story 2, so the index stays inside the table.
const StoryLook& StoryLookOf(int nStory) { return kStoryLooks[nStory == 1 ? 0 : 1]; }
const StoryLook& OtherStoryLookOf(int nStory) { return kStoryLooks[nStory == 1 ? 1 : 0]; }

constexpr const char* kStoryDollPanel = "PaperDollPannel";  // the layouts spell it this way
constexpr int kStoryDollSlot = 0;
constexpr int kStoryDollPose = 11;
constexpr int kStoryConfirmAction = 26;
constexpr int kStoryCursor = 17;

// Portrait scales (percent): where a story change starts them and how far one step moves them.
constexpr float kStoryBigStart = 220.0f, kStorySmallStart = 340.0f, kStoryRestScale = 100.0f;
// The big portrait needs 5 steps of 24 from 220 to 100, the small one 12 steps of 20 from 340 to
// 100. Starts that are no whole number of steps away from rest would still end at 100, as
// StepScales clamps.
constexpr float kStoryBigStep = 24.0f, kStorySmallStep = 20.0f;
constexpr DWORD kStoryStepInterval = 15;   // ms between scale steps
constexpr DWORD kStoryBigDelay = 75;  // ms after a change before the big portrait shrinks

constexpr float kStoryActionEnded = -2.0f;

// Key-down is not among them, so holding an arrow key does not flip the story over and over.
bool IsStoryKeyReport(UINT uMsg) { return uMsg == WM_KEYUP || uMsg == WM_CHAR || uMsg == WM_SYSKEYUP; }
bool IsStoryConfirmKey(WPARAM wParam) { return wParam == VK_RETURN || wParam == VK_SPACE; }

void SetStoryRoleScale(MenuGUIControl* pControl, float fScale) {
  if (MenuGUIElement* pRole = pControl ? pControl->GetElement("Role") : nullptr) pRole->SetScale(fScale, fScale);
}

}  // namespace

MenuStorySelect::MenuStorySelect(MenuKestrel3D* pMenu3D) : m_pMenu3D(pMenu3D) { BuildDialog(); }

MenuStorySelect::~MenuStorySelect() { FreeDialog(); }

void MenuStorySelect::BuildDialog() {
  m_pDialog = ReadDialogLayout(m_pMenu3D, kLayoutStorySelect, __FILE__, __LINE__);
  RegisterCallbacks();
}

void MenuStorySelect::FreeDialog() {
  // The doll has to go first, while its panel can still be found through the dialog.
  if (MenuGUIControl* pDoll = Control(kStoryDollPanel)) pDoll->ReleaseDoll(-1);
  for (MenuGUI* p = m_pDialog; p;) {
    // The link is read before the delete, since the dialog that holds it is gone afterwards.
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  // Makes a second call do nothing, as when the destructor runs after CloseAllDialogs.
  m_pDialog = nullptr;
}

void MenuStorySelect::CloseAllDialogs() { FreeDialog(); }

void MenuStorySelect::RebuildDialogs(MenuKestrel3D* pMenu3D) {
  FreeDialog();
  m_pMenu3D = pMenu3D;
  BuildDialog();
}

MenuGUIControl* MenuStorySelect::Control(const char* pszName) const {
  return m_pDialog ? m_pDialog->FindControl(pszName, MENU_CONTROL_ANY) : nullptr;
}

void MenuStorySelect::RegisterCallbacks() {
  if (!m_pDialog) return;
  const struct {
    const char* pszName;
    MenuGUICallback pCallback;
  } kCallbacks[] = {{"Name", NameCallback},
                    {"LeftArrow", LeftArrowCallback},
                    {"RightArrow", RightArrowCallback},
                    {"CLOSE", CloseCallback}};
  // Buttons the layout lacks are passed over. The callbacks cast the user data back without a null
  // test, so this object must be what is registered, and a rebuilt dialog has to be registered
  // anew.
  for (const auto& entry : kCallbacks)
    if (MenuGUIControl* pControl = m_pDialog->FindControl(entry.pszName, MENU_CONTROL_BUTTON))
      pControl->SetCallback(entry.pCallback, this);
}

// ---- Opening ----

void MenuStorySelect::OpenForNewGame(int nStoryFlag1, int nStoryFlag2, int bNewGame, char* pszName) {
  m_bNewGame = bNewGame ? 1 : 0;
  // Only the pointer is kept. The name is read when the story starts, so the caller's buffer has
  // to live until then.
  m_pszName = pszName;
  Open(nStoryFlag1, nStoryFlag2);
}

void MenuStorySelect::OpenFromField(int nStoryFlag1, int nStoryFlag2, int nReturnMode) {
  // With this at 0 the back actions do nothing, so a selection opened from the field is left by
  // confirming a story.
  m_bNewGame = 0;
  m_pszName = nullptr;
  m_nReturnMode = nReturnMode;
  Open(nStoryFlag1, nStoryFlag2);
}

void MenuStorySelect::Open(int nStoryFlag1, int nStoryFlag2) {
  if (g_pDxJoyProcess) {
    g_pDxJoyProcess->SetRepeatDelay(250, 1);
    g_pDxJoyProcess->SetButtonMapping(2, 1);
  }
  m_nStoryFlag1 = nStoryFlag1;
  m_nStoryFlag2 = nStoryFlag2;
  // Without this reset a choice confirmed in an earlier opening would start a story in the first
  // frame.
  m_bConfirmed = 0;
  m_bDollActing = 0;
  m_nCleared = 0;
  if (!m_pDialog) return;
  m_pDialog->SetVisible(true);
  m_pDialog->EnableKeyboardInput(true);
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(GetScreenWidth() / 2, GetScreenHeight() / 2);
  m_nStory = 2;
  m_dwStepTime = GetNowTime();
  m_pDialog->SetFocus("Name", MENU_CONTROL_ANY);
  // Has to come before ShowStory, which hides the other story's portraits again.
  m_pDialog->ShowAll();
  ShowStory(2);
  // On opening there is no earlier story to fade from, so the portraits of story 1 are switched
  // off at once.
  for (const char* pszName : {"RuZiro", "ZeZur_Small"})
    if (MenuGUIControl* pControl = Control(pszName)) pControl->SetVisible(false);
}

// ---- Showing a story ----

void MenuStorySelect::ShowStory(int nStory) {
  if (!m_pDialog) return;
  if (MenuGUIElement* pName = m_pDialog->GetElement("Name", MENU_CONTROL_BUTTON, "Name")) pName->SetImageFrame(nStory);
  // The shown pair starts enlarged and shrinks, the hidden pair starts at rest and grows. Both
  // begin from these values on each change, even when the last motion was not finished.
  m_fBigShownScale = kStoryBigStart;
  m_fSmallShownScale = kStorySmallStart;
  m_fBigHiddenScale = m_fSmallHiddenScale = kStoryRestScale;
  const StoryLook& look = StoryLookOf(nStory);
  const StoryLook& other = OtherStoryLookOf(nStory);
  const struct {
    const char* pszName;
    bool bShow;
    float fScale;
  } kPortraits[] = {{look.pszBig, true, m_fBigShownScale},
                    {look.pszSmall, true, m_fSmallShownScale},
                    {other.pszBig, false, m_fBigHiddenScale},
                    {other.pszSmall, false, m_fSmallHiddenScale}};
  for (const auto& portrait : kPortraits) {
    MenuGUIControl* pControl = Control(portrait.pszName);
    if (!pControl) continue;
    if (portrait.bShow) pControl->Show();
    else pControl->Hide();
    SetStoryRoleScale(pControl, portrait.fScale);
  }
  // The step time paces the scale steps, the change time measures the delay of the big portrait.
  // Both restart together.
  m_dwStepTime = m_dwChangeTime = GetNowTime();
  if (MenuGUIElement* pTitle = m_pDialog->GetElement("Title", MENU_CONTROL_ANY, "Title")) pTitle->SetImageFrame(nStory);
  if (MenuGUIControl* pDoll = Control(kStoryDollPanel)) {
    // The slot is emptied before the other story's model goes into it.
    pDoll->ReleaseDoll(kStoryDollSlot);
    pDoll->SetDollModel(look.pszDoll, kStoryDollSlot, kStoryDollPose);
    pDoll->SetDollAvatar(look.nAvatar, kStoryDollSlot);
  }
}

void MenuStorySelect::StepScales() {
  const DWORD now = GetNowTime();
  // The unsigned difference stays right when the clock wraps around. A call makes one step at
  // most, so a slow frame is not caught up and the motion takes longer.
  if (now - m_dwStepTime <= kStoryStepInterval) return;
  m_dwStepTime = now;
  const StoryLook& look = StoryLookOf(m_nStory);
  const StoryLook& other = OtherStoryLookOf(m_nStory);
  MenuGUIControl* pBig = Control(look.pszBig);
  // The big portrait waits until more than 75 ms have passed since the change, while the small one
  // shrinks from the first step. Scaling stops once the fade is done, wherever the scale has got
  // to.
  if (pBig && !pBig->IsFadeInDone() && now - m_dwChangeTime > kStoryBigDelay) {
    m_fBigShownScale = std::max(kStoryRestScale, m_fBigShownScale - kStoryBigStep);
    SetStoryRoleScale(pBig, m_fBigShownScale);
  }
  MenuGUIControl* pOtherBig = Control(other.pszBig);
  if (pOtherBig && !pOtherBig->IsFadeOutDone()) {
    // The leaving portrait grows back towards the size at which it would enter, 100 to 220 in 5
    // steps, unless its fade ends sooner.
    m_fBigHiddenScale = std::min(kStoryBigStart, m_fBigHiddenScale + kStoryBigStep);
    SetStoryRoleScale(pOtherBig, m_fBigHiddenScale);
  }
  MenuGUIControl* pSmall = Control(look.pszSmall);
  if (pSmall && !pSmall->IsFadeInDone()) {
    m_fSmallShownScale = std::max(kStoryRestScale, m_fSmallShownScale - kStorySmallStep);
    SetStoryRoleScale(pSmall, m_fSmallShownScale);
  }
  MenuGUIControl* pOtherSmall = Control(other.pszSmall);
  if (pOtherSmall && !pOtherSmall->IsFadeOutDone()) {
    m_fSmallHiddenScale = std::min(kStorySmallStart, m_fSmallHiddenScale + kStorySmallStep);
    SetStoryRoleScale(pOtherSmall, m_fSmallHiddenScale);
  }
}

// ---- The frame ----

void MenuStorySelect::ForwardJoystick() {
  if (!g_pDxJoyProcess || !m_pDialog) return;
  int nCode = g_pDxJoyProcess->GetAction(1);
  // A negative code means no action is reported, and the pressed button is asked instead.
  if (nCode < 0) nCode = g_pDxJoyProcess->GetPressedButton();
  WPARAM vk = 0;
  switch (nCode) {
    case 1: vk = VK_ESCAPE; break;
    case 28:
    case 57: vk = VK_SPACE; break;
    case 203: vk = VK_LEFT; break;
    case 205: vk = VK_RIGHT; break;
    default: return;
  }
  // The button callbacks here act on the key-up, so a key-down alone would have no effect on them.
  // Sending both gives the dialog a complete key stroke.
  m_pDialog->MsgProc(g_hMainWnd, WM_KEYDOWN, vk, 0);
  m_pDialog->MsgProc(g_hMainWnd, WM_KEYUP, vk, 0);
}

int MenuStorySelect::DollActionEnded() const {
  MenuGUIControl* pDoll = Control(kStoryDollPanel);
  if (!pDoll) return 0;
  // The doll's view reports the end as the float value -2, which is compared with a small
  // tolerance.
  return std::fabs(pDoll->GetView().Dolls[kStoryDollSlot].fLastResult - kStoryActionEnded) < 0.000001f ? 1 : 0;
}

void MenuStorySelect::Process() {
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(kStoryCursor);
  // Runs before drawing, so a story change made by joystick already shows in this frame.
  ForwardJoystick();
  if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->ClearBackBufferOnly(0);
  if (m_pDialog) {
    m_pDialog->Update(30.0f);
    if (m_pMenu3D) m_pMenu3D->RenderView(m_pDialog->GetMenuScene(), m_pDialog->GetMenuViewport(), 0, 1);
    m_pDialog->Render();
    m_pDialog->RenderViewPorts();
    StepScales();
    MenuGUIControl* pBig = Control(StoryLookOf(m_nStory).pszBig);
    MenuGUIControl* pSmall = Control(StoryLookOf(m_nStory).pszSmall);
    // The scale steps stop when a fade is done, which can be before 100 is reached. Once both
    // portraits are in, they are set to the rest scale exactly.
    if (pBig && pSmall && pBig->IsFadeInDone() && pSmall->IsFadeInDone()) {
      for (MenuGUIControl* pControl : {pBig, pSmall}) {
        SetStoryRoleScale(pControl, kStoryRestScale);
        pControl->SetVisible(true);
      }
    }
  }
  // A doll that could not play the action has no end to wait for: the story starts now.
  if (m_bConfirmed && (!m_bDollActing || DollActionEnded())) StartSelectedStory(m_nStory);
  FlipScreen();
}

// ---- Input ----

void MenuStorySelect::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (m_pDialog) m_pDialog->MsgProc(hWnd, uMsg, wParam, lParam);
}

void MenuStorySelect::Confirm() {
  if (m_bConfirmed) return;
  // Set before the action starts: it turns away a second confirm and keeps ToggleStory from
  // exchanging the doll while it acts.
  m_bConfirmed = 1;
  MenuGUIControl* pDoll = Control(kStoryDollPanel);
  m_bDollActing = pDoll && m_pMenu3D ? m_pMenu3D->PlayDollAction(&pDoll->GetView(), kStoryDollSlot, kStoryConfirmAction, 0, 0) : 0;
}

void MenuStorySelect::ToggleStory() {
  if (m_bConfirmed) return;
  // 1 % 2 + 1 gives 2 and 2 % 2 + 1 gives 1, so both directions are the same move.
  m_nStory = m_nStory % 2 + 1;
  ShowStory(m_nStory);
}

void MenuStorySelect::BackToTitleIfNewGame() {
  if (m_bNewGame) BackToTitle();
}

void MenuStorySelect::NameCallback(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* self = static_cast<MenuStorySelect*>(pUserData);
  if (uMsg == WM_LBUTTONUP) self->Confirm();
  else if (uMsg == WM_RBUTTONUP) self->BackToTitleIfNewGame();
  else if (!IsStoryKeyReport(uMsg)) return;
  else if (IsStoryConfirmKey(wParam)) self->Confirm();
  else if (wParam == VK_ESCAPE) self->BackToTitleIfNewGame();
  else if (wParam == VK_LEFT || wParam == VK_RIGHT) self->ToggleStory();
}

// Shared by both arrows. backKey is the direction that points from the arrow to the name between
// them: right for the left arrow, left for the right one.
void MenuStorySelect::OnArrow(UINT uMsg, WPARAM wParam, WPARAM backKey) {
  if (uMsg == WM_LBUTTONUP) ToggleStory();
  else if (uMsg == WM_RBUTTONUP) BackToTitleIfNewGame();
  else if (!IsStoryKeyReport(uMsg)) return;
  else if (IsStoryConfirmKey(wParam)) ToggleStory();
  else if (wParam == VK_ESCAPE) BackToTitleIfNewGame();
  else if (wParam == backKey && m_pDialog) m_pDialog->SetFocus("Name", MENU_CONTROL_ANY);
}

void MenuStorySelect::LeftArrowCallback(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  static_cast<MenuStorySelect*>(pUserData)->OnArrow(uMsg, wParam, VK_RIGHT);
}

void MenuStorySelect::RightArrowCallback(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  static_cast<MenuStorySelect*>(pUserData)->OnArrow(uMsg, wParam, VK_LEFT);
}

void MenuStorySelect::CloseCallback(UINT uMsg, WPARAM wParam, LPARAM, void* pUserData) {
  auto* self = static_cast<MenuStorySelect*>(pUserData);
  const bool bKey = IsStoryKeyReport(uMsg) && (IsStoryConfirmKey(wParam) || wParam == VK_ESCAPE);
  if (uMsg == WM_LBUTTONUP || uMsg == WM_RBUTTONUP || bKey) self->BackToTitleIfNewGame();
}

// ---- Leaving ----

void MenuStorySelect::BackToTitle() {
  // The dialog is hidden and stops taking keys but is not freed, so it can be opened again without
  // reading the layout.
  if (m_pDialog) {
    m_pDialog->SetVisible(false);
    m_pDialog->EnableKeyboardInput(false);
  }
  g_GameState.GameMode = GAME_MODE_TITLE;
  if (g_pStartMenuSelect) g_pStartMenuSelect->OpenStartMenu();
}

void MenuStorySelect::StartSelectedStory(int nStory) {
  // Has to come first: it sets the title mode and opens the start menu, and would overwrite the
  // return mode if it ran after the assignment below.
  BackToTitle();
  // This flag is how the rest of the game learns which story was chosen, and it is set for both
  // ways of opening.
  if (g_pGameEvent) g_pGameEvent->SetEventFlag(nStory == 1 ? m_nStoryFlag1 : m_nStoryFlag2);
  if (!m_bNewGame) {
    g_GameState.GameMode = m_nReturnMode;
    return;
  }
  // The saved play time and its clock are cleared together, so the new game counts from zero.
  g_GameState.PlayRefHour = g_GameState.PlayRefMinute = 0;
  g_GameState.PlayHours = g_GameState.PlayMinutes = 0;
  ResetPlayTimeClock();
  // The start value is looked up by story, datum 395 for story 1 and 394 for story 2, and the name
  // pointer kept since opening is used here.
  if (g_pPeople) g_pPeople->InitStartNewGame(g_pMapData, DefaultData(StoryLookOf(nStory).nStartDatum), m_pszName);
  if (g_pMenuSelect) g_pMenuSelect->ResetSelect();
  g_CursorHidden = 0;
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(1);
  g_GameState.StartTime = static_cast<std::int32_t>(GetNowTime());
}
