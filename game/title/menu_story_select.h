// MenuStorySelect (g_pMenuStorySelect, made by the shell's create-all list): the story selection
// of game mode 64. The title opens it for a new game and a field command opens it to choose
// between two story flags; the player picks story 1 or 2 (big portrait, the other hero's small
// portrait, a title picture and a paper doll), confirms, the doll plays action 26 and the story
// starts: the chosen flag is set and a new game begins on the field (or play returns to the
// mode the field left).
//
// Rules a caller relies on:
// - The layout comes from "StorySelectDialog.XML" ("StorySelectDialog1280.XML" on a screen
//   exactly 1280 wide) in the CFG folder; a layout that cannot be read ends the program.
// - Every open shows story 2 first. Left and right both switch between the two stories.
// - After a confirmation only the back keys still act; from the field there is no way back.
// - A doll that cannot play the action (no doll view, no doll loaded, no action 26) starts the
//   story at the next frame instead of waiting for an action that never ends.
// Main thread only.
#pragma once

#include "platform/win32/win_types.h"

class MenuGUI;
class MenuGUIControl;
class MenuKestrel3D;

class MenuStorySelect {
 public:
  explicit MenuStorySelect(MenuKestrel3D* pMenu3D);
  ~MenuStorySelect();
  MenuStorySelect(const MenuStorySelect&) = delete;
  MenuStorySelect& operator=(const MenuStorySelect&) = delete;

  // From the title: the two story flags, the new-game byte (1) and the name text, kept by
  // reference until the story starts.
  void OpenForNewGame(int nStoryFlag1, int nStoryFlag2, int bNewGame, char* pszName);
  // From the field, which has set mode 64: the two story flags and the mode to return to.
  void OpenFromField(int nStoryFlag1, int nStoryFlag2, int nReturnMode);
  // Mode 64's frame.
  void Process();
  void ProcessFrame() { Process(); }
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  // Shows story 1 or 2: portraits, their scales and motions, the title, the name and the doll.
  void ShowStory(int nStory);
  void StartSelectedStory(int nStory);
  void BackToTitle();
  void RegisterCallbacks();

  // Around a reload of the menus' layouts: the dialogs go with the old menu 3D object and come
  // back on the new one.
  void CloseAllDialogs();
  void RebuildDialogs(MenuKestrel3D* pMenu3D);

  MenuGUI* GetDialog() const { return m_pDialog; }
  int GetStory() const { return m_nStory; }
  int IsConfirmed() const { return m_bConfirmed; }
  int GetStoryFlag1() const { return m_nStoryFlag1; }
  int GetStoryFlag2() const { return m_nStoryFlag2; }
  int IsNewGame() const { return m_bNewGame; }
  // Portrait scales in percent: the chosen story's big portrait and small companion, the other
  // story's big and small portrait.
  float GetBigShownScale() const { return m_fBigShownScale; }
  float GetSmallShownScale() const { return m_fSmallShownScale; }
  float GetBigHiddenScale() const { return m_fBigHiddenScale; }
  float GetSmallHiddenScale() const { return m_fSmallHiddenScale; }

  // The control callbacks (user data: the object).
  static void NameCallback(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void LeftArrowCallback(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void RightArrowCallback(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void CloseCallback(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

  MenuKestrel3D* m_pMenu3D;

 private:
  void BuildDialog();
  void FreeDialog();
  void Open(int nStoryFlag1, int nStoryFlag2);
  void Confirm();
  void ToggleStory();
  void BackToTitleIfNewGame();
  // An arrow button's report; backKey is the arrow key that points back at "Name".
  void OnArrow(UINT uMsg, WPARAM wParam, WPARAM backKey);
  MenuGUIControl* Control(const char* pszName) const;
  // One step of the portraits' scales (step 3 of the frame).
  void StepScales();
  // 1 once the doll of "PaperDollPannel" has finished its action.
  int DollActionEnded() const;
  void ForwardJoystick();

  MenuGUI* m_pDialog = nullptr;
  int m_nStory = 2;
  int m_nStoryFlag1 = -1, m_nStoryFlag2 = -1;
  DWORD m_dwStepTime = 0;
  DWORD m_dwChangeTime = 0;
  float m_fBigShownScale = 100.0f, m_fSmallShownScale = 100.0f;
  float m_fBigHiddenScale = 100.0f, m_fSmallHiddenScale = 100.0f;
  BYTE m_bNewGame = 0;
  int m_bConfirmed = 0;
  char* m_pszName = nullptr;
  int m_nCleared = 0;
  int m_nReturnMode = 0;
  // 1 while the doll plays the confirmation action; 0 when it could not play it.
  int m_bDollActing = 0;
};

extern MenuStorySelect* g_pMenuStorySelect;
