// MenuSetupSystemClass: page 21 of the main menu (the "SystemSetup" group), opened by the tab
// bar's "SystemSetup" button or stand-alone from the title's setup choice. It edits copies of the
// game-state options (volumes, speeds, difficulty, tour, effect, font) and writes them back on
// every close; the music volume, talk sound, font and the two text colours change at once. The
// frame polls IsFinished for the stand-alone close that returns to the title.
#pragma once

#include "game/gui/panels/sub_menu_page.h"

// Channel <-> slider position with the factor 2.55 held in single precision, truncated:
// channel 255 shows at 100, position 100 gives 254.
int SetupChannelToPosition(int nChannel);
int SetupPositionToChannel(int nPosition);

// Owns no memory; its dialog belongs to the frame's layout chain. Every control is looked up by
// name and type; a missing one is skipped. Main thread only.
class MenuSetupSystemClass : public SubMenuPage {
 public:
  explicit MenuSetupSystemClass(MenuGUI* pDialog);

  void Open(const SubMenuOpenArgs& args) override;
  void OpenSystemSetup(MenuGUI* pMainDialog, int bStandalone, int bByMouse);
  // Stand-alone: raises the closed flag; else gives the keyboard back to the tab bar. Always
  // writes the options back (battle mode 1), sets the difficulty and story flag 7091 and
  // rewrites the configuration file.
  void Close(int bByMouse) override;
  void MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void Update() override;
  void Render() override;
  void RenderViewPorts() override;
  int IsFinished() const override { return m_bClosed; }
  void RegisterCallbacks();
  // Clears the option words and the apply mode, then copies the options out of the game state.
  void InitSystemSetupData();
  void RefreshControls();
  void ShowPage();
  void RefreshRowFrames();
  // Reached by nothing: mode 7 copies a part of the options, mode 8 stores them.
  void ApplyOptions();

  // Radio rows 0 battle mode .. 4 font; the callbacks of the rows.
  void OnRow(int nRow, UINT uMsg, WPARAM wParam);
  static void OnBattleMode(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

  // The page fields, in their order.
  int m_bStandalone = 0;
  int m_bClosed = 0;
  int m_nKeyRepeatDelay = 0;  // game-state offset 16, carried unchanged
  int m_nBattleMode = 0;
  int m_nEffect = 0;
  int m_nFontType = 0;
  int m_nTour = 0;
  int m_nBattleSpeed = 0;
  int m_nDifficulty = 0;
  int m_nDialogSpeed = 0;
  int m_nSoundVolume = 0;
  int m_nMusicVolume = 0;
  int m_nMapDisplayOption = 0;  // game-state offset 196, carried unchanged
  int m_nApplyMode = 0;
  int m_nPage = 2;
  int m_nFocusRow = -1;
  int m_nColorTarget = 1;

  // The registered callbacks (message, wParam, lParam, the page).
  static void OnDifficulty(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTour(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnEffect(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFont(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnVoiceTab(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnSpeedTab(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnColorTab(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMusicDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMusicUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnSoundDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnSoundUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTalkSoundOpen(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnTalkSoundClose(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnMusicSlider(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnSoundSlider(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDialogDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDialogUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCombatDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCombatUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnDialogSlider(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnCombatSlider(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPresetColor1(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPresetColor2(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnPresetColor3(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnBackGround(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnFrame(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnGDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnGUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnBDown(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnBUp(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnRSlider(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnGSlider(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);
  static void OnBSlider(UINT uMsg, WPARAM wParam, LPARAM lParam, void* pUserData);

 private:
  void ClearRowHighlight();
  // Common to every callback: right release closes by mouse, Esc by key; true when it closed.
  bool HandleClose(UINT uMsg, WPARAM wParam);
  void Focus(const char* pszName, UINT nType);
  void FocusRowButton(int nRow);
  void CheckRowButton(int nRow);
  void ApplyFont();
  void OnTab(int nTab, UINT uMsg, WPARAM wParam);
  void OnValueSlider(int nSlider, UINT uMsg, WPARAM wParam);
  void OnValueStep(int nStep, UINT uMsg, WPARAM wParam);
  void OnTalkSound(int bOpen, UINT uMsg, WPARAM wParam);
  void OnColorTarget(int nTarget, UINT uMsg, WPARAM wParam);
  void OnPresetColor(int nPreset, UINT uMsg, WPARAM wParam);
  void OnChannelSlider(int nChannel, UINT uMsg, WPARAM wParam);
  void OnChannelStep(int nStep, UINT uMsg, WPARAM wParam);
  void ColorRowKey(const char* pszControl, WPARAM wParam);
  // Edited colour's channel (0 red, 1 green, 2 blue), its write and its display.
  int GetChannel(int nChannel) const;
  void SetChannel(int nChannel, int nValue);
  void ShowChannels();
  // Channel +/- 5 by key or step button.
  void StepChannel(int nChannel, int nDelta);
  int* ValueField(int nSlider);
  void SetValueSlider(int nSlider);

};
