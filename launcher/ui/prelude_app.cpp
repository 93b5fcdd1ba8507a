#include "launcher/ui/prelude_app.h"

#include "launcher/settings/game_set_pages.h"
#include "launcher/ui/launcher_settings.h"
#include "launcher/update/patch_thread.h"
#include "platform/appframe/app_loop.h"

CPreludeApp::~CPreludeApp() { ExitInstance(); }

bool CPreludeApp::InitInstance() {
  AppInit();
  LoadLauncherSettings(kLauncherSettingsFile);
  CPreludeWnd::SetSettingsSheetHook(OpenGameSettingsSheet);
  m_pMainWnd = std::make_unique<CPreludeWnd>();
  if (m_pMainWnd->IsReplacementStart()) {
    m_pMainWnd->ReplaceLauncher();
    return false;
  }
  if (!m_pMainWnd->Create("QkPrelude", 0, 0, 300, 200)) return false;
  m_pMainWnd->ShowWindow();
  return true;
}

int CPreludeApp::Run() { return AppRun(); }

void CPreludeApp::ExitInstance() {
  StopPatchThread();
  m_pMainWnd.reset();
}
