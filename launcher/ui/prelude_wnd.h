// CPreludeWnd, the launcher's one main window: a borderless window whose size, background,
// text areas and buttons come from the skin file "zvloader.xml" in the launcher folder. On
// creation it checks the connection to the skin's home page and, when connected, starts the
// update (the patch thread) and a 100 ms timer that follows it. Button presses arrive as
// WM_SKINBUTTON messages and run the command of the button's name. The window is the patch
// thread's CPatchWindow: the thread's text and button changes are posted to the main thread,
// where they are applied and painted. Every way out posts the quit message; CPreludeApp then
// stops the patch thread and waits for it before the window goes away.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "launcher/ui/skin_button.h"
#include "launcher/ui/skin_reader.h"
#include "launcher/update/patch_status.h"
#include "platform/appframe/app_window.h"

constexpr const char* kSkinFile = "zvloader.xml";
constexpr const char* kGameProgram = "WQ7Zv.exe";
constexpr UINT_PTR kPatchTimer = 1;

class CPreludeWnd : public CAppWnd, public CPatchWindow {
 public:
  // Sets the global window pointer, notes the launcher folder (the current folder) and, unless
  // this is a replacement start, the version text and the installed game version.
  CPreludeWnd();
  ~CPreludeWnd() override;

  // Reads the skin file into the window; 0 when it is missing.
  int LoadSkin();
  // The launcher folder's last component holds "hTEMP".
  bool IsReplacementStart() const { return m_bReplacement; }
  // Replacement start: this program over the launcher of the parent folder, then started.
  bool ReplaceLauncher();

  // CPatchWindow, called on the patch thread.
  void SetMessageText(const std::string& text) override;
  bool IsClosing() const override { return m_bClosing.load(); }
  void SetButtonEnabled(const char* nameId, bool enabled) override;
  bool RestartLauncher(const char* programPath) override;

  // Runs a button command by its name, as a press of the button does.
  void RunButtonCommand(const std::string& nameId);

  // Escape quits (without setting the closing flag); everything else to the framework.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  const CSkinFace& GetSkin() const { return m_Skin; }
  CSkinButtonList& GetButtons() { return m_Buttons; }
  std::string GetMessageText() const;
  const std::string& GetVersionText() const { return m_strVersion; }
  const std::string& GetLauncherFolder() const { return m_strLauncherFolder; }
  bool IsConnected() const { return m_bConnected; }
  UINT_PTR GetTimerId() const { return m_nTimerId; }

  // The settings sheet: run modally by "Joystick" while every button is disabled. Set by the
  // settings pages; without one "Joystick" does nothing.
  using SettingsSheetHook = void (*)(CPreludeWnd* window);
  static void SetSettingsSheetHook(SettingsSheetHook hook);

 protected:
  int OnCreate() override;
  void OnPaint(cairo_t* cr, const RECT& paint) override;
  void OnMouseMove(int x, int y) override;
  void OnLButtonDown(int x, int y) override;
  void OnTimer(UINT_PTR id) override;
  void OnClose() override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSkinButton(int state, CSkinButton* button);
  void StartUpdate();
  void Quit();

  CSkinFace m_Skin;
  CSkinButtonList m_Buttons;
  std::string m_strVersion;
  std::string m_strLauncherFolder;
  bool m_bReplacement = false;
  bool m_bConnected = false;
  UINT_PTR m_nTimerId = 0;
  std::atomic<bool> m_bClosing{false};

  mutable std::mutex m_Mutex;  // guards the two fields below, written by the patch thread
  std::string m_strMessage;
  std::vector<std::pair<std::string, bool>> m_PendingButtons;
};

// The one main window, or null.
extern CPreludeWnd* g_pPreludeWnd;
