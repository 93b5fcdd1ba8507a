// CPreludeApp, the launcher program: reads the settings file, creates the main window (or, in
// a replacement start, replaces the launcher of the parent folder and ends), runs the main
// loop, and at the end stops the patch thread and waits for it before the window goes away,
// so that an update is never cut off between its steps.
#pragma once

#include <memory>

#include "launcher/ui/prelude_wnd.h"

class CPreludeApp {
 public:
  CPreludeApp() = default;
  ~CPreludeApp();
  CPreludeApp(const CPreludeApp&) = delete;
  CPreludeApp& operator=(const CPreludeApp&) = delete;

  // False when the program ends at once (replacement start, no skin): the exit code is 0.
  bool InitInstance();
  // The main loop; its exit code.
  int Run();
  // Stops and waits for the patch thread, then deletes the window.
  void ExitInstance();

  CPreludeWnd* GetMainWnd() const { return m_pMainWnd.get(); }

 private:
  std::unique_ptr<CPreludeWnd> m_pMainWnd;
};
