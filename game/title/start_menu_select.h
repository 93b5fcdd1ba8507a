// StartMenuSelect (g_pStartMenuSelect, made by the shell's create-all list): the title screen,
// game mode 0. The shell opens it at start-up and on every return to the title, calls Process
// each frame of mode 0 and routes mode 0's window messages to MsgProc.
//
// Attract cycle: mode 0 plays video 110 once, 1 loops video 108 behind the seven choices, 2
// plays video 109 once, 3 is the title again. Any input during an attract video, or 89 s
// without input in a title mode, moves to the next mode. The choices start a new game (through
// the story selection, or the carry-over question when an ending file exists), open the main
// menu's load page (slots or autosaves) or setup page, the collection book, leave the program,
// or start the expansion edition when its pack file exists.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

class CQKSurface;

// The title's sub-screens.
enum TitleSubScreen {
  kTitleChoices = 0,
  kTitleNewGame = 1,
  kTitlePlainNewGame = 2,
  kTitleLeave = 3,
  kTitleSetup = 4,
  kTitleLoad = 5,
  kTitleCarryOver = 8,
  kTitleCollection = 10,
  kTitleAutoLoad = 11,
  kTitleExpansion = 12,
};

constexpr int kTitleChoiceCount = 7;
constexpr DWORD kTitleIdleTimeout = 89000;
constexpr DWORD kTitleNoTimeout = 2147483647;

class StartMenuSelect {
 public:
  // Makes the title surface and the logo block; fatal "Init StartMenu Anim error" or
  // "Allocate StartMenuSelectPlayLogo error" when either cannot be made.
  StartMenuSelect();
  ~StartMenuSelect();
  StartMenuSelect(const StartMenuSelect&) = delete;
  StartMenuSelect& operator=(const StartMenuSelect&) = delete;

  void OpenStartMenu();
  // (Re)opens the video of the attract mode into the title surface; fatal "Play StartMenu Anim
  // error" when it does not open.
  void PlayStartMenuAnim();
  // One title frame (at most every 30 ms).
  void Process();
  int MsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The main menu hands the title back with 0 when its load or setup page ends.
  void SetSubScreen(int nSubScreen) { m_nSubScreen = nSubScreen; }
  void LeaveTitle();
  void RestoreSurface();
  // Mode 44: nothing.
  void ProcessMode44() {}

  // The starts.
  void StartStoryGame(char* pszName);
  void StartCarryOverGame();
  void StartExpansionGame(char* pszName);
  void AskCarryOver();

  // Operations of the class that nothing calls in this configuration.
  void PlayLogoAnim();
  void ProcessSubScreenOld();
  void HandleOldChoice(int nChoice);
  int OldKeyProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void DrawHoverChoice();
  void DrawPressedChoice();
  void StartRoleImport();
  void SetUnusedWord(int nValue) { m_nUnusedSet = nValue; }
  int GetAttractMode() const { return m_nAttractMode; }
  void SetNameText(const char* pszName);
  int ResetInMapMenu();
  void ProcessMode44Twin() {}
  void RunEmptyPasses();

  // State the shell and tests read.
  int GetSubScreen() const { return m_nSubScreen; }
  int GetCursor() const { return m_nCursor; }
  int IsAttractVideo() const { return m_bAttractVideo; }
  DWORD GetIdleTimeout() const { return m_dwIdleTimeout; }
  int IsPressed() const { return m_bPressed; }
  CQKSurface* GetTitleSurface() const { return m_pTitleSurface; }

  // The yes / no callbacks of the carry-over question (user data: the title object).
  static void OnCarryOverYes(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCarryOverNo(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  void DrawVideoFrame(CQKSurface* pTarget);
  void ClearIfDue();
  void RunSubScreen();
  void RunChoices();
  void RunChoice(int nChoice);
  void PlainNewGame();
  void ClearForNewGame();
  void ForwardJoystickKey();
  void NextAttractMode();
  int KeyProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
  void CheckDeveloperKeys();
  void ResetInput(int bButtons);
  // The title area: general-menu panel 0 centred on the screen.
  void GetTitleArea(int* pnX, int* pnY);
  // General-menu panel 0 centred on the screen with a choice record over it.
  void DrawChoiceInPanel(int nRecord);
  int IsExpansionPackPresent() const;

  int m_bActive = 1;
  void* m_pLogoBlock = nullptr;
  int m_nSubScreen = kTitleChoices;
  CQKSurface* m_pTitleSurface = nullptr;
  int m_bVideoOwnsSurface = 0;
  int m_nCursor = 1;
  int m_bStartMusic = 0;
  int m_bRedraw = 0;
  int m_bMovePointer = 0;
  int m_bPressed = 0;
  int m_nUnusedSet = 0;
  int m_nPanel3[4] = {};
  int m_nAttractMode = 0;
  char m_szName[260] = {};
  int m_nAfterName = 0;
  int m_nLogoMode = 0;
  int m_nKey = -1;
  int m_nKeyReleased = -1;
  int m_bLeftDown = 0, m_bLeftClick = 0, m_bRightDown = 0, m_bRightClick = 0;
  int m_bControlHeld = 0;
  int m_bAltA = 0;
  int m_nPointerX = 0, m_nPointerY = 0;
  DWORD m_dwIdleStart = 0;
  int m_bAttractVideo = 1;
  int m_bInputSeen = 0;
  DWORD m_dwIdleTimeout = kTitleNoTimeout;
  // The 30 ms pacing of Process.
  bool m_bFrameTimeSet = false;
  bool m_bClearDue = false;  // the frame's clear of the back buffer waits for its first drawing
  DWORD m_dwFrameTime = 0;
};

extern StartMenuSelect* g_pStartMenuSelect;
