#include "launcher/ui/prelude_wnd.h"

#include <unistd.h>

#include <chrono>
#include <thread>

#include "launcher/ui/game_start.h"
#include "launcher/ui/launcher_replace.h"
#include "launcher/ui/launcher_settings.h"
#include "launcher/ui/web_page.h"
#include "launcher/update/game_file.h"
#include "launcher/update/launcher_install.h"
#include "launcher/update/patch_thread.h"
#include "launcher/update/update_settings.h"
#include "platform/appframe/app_bitmap.h"
#include "platform/appframe/app_loop.h"
#include "platform/appframe/app_text.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_path.h"

CPreludeWnd* g_pPreludeWnd = nullptr;

namespace {

constexpr const char* kProductName = "\xB6\xB3\xAE\xFC\xAD^\xB6\xAF\xBF\xFD" "4";  // 雲海英雄錄4
constexpr const char* kMsgGameVersion = "\xB9" "C\xC0\xB8\xAA\xA9\xA5\xBB";        // 遊戲版本
constexpr const char* kMsgOffline =
    "\xB1z\xAA\xBA\xB9q\xB8\xA3\xA5\xD8\xAB" "e\xB5L\xAAk\xB3s\xA4W\xBA\xF4\xB8\xF4";  // 您的電腦目前無法連上網路
constexpr const char* kCaptionWarning = "\xC4\xB5\xA7i";  // 警告

// Messages from the patch thread to the window.
constexpr UINT WM_PATCH_TEXT = WM_USER + 11;
constexpr UINT WM_PATCH_BUTTONS = WM_USER + 12;
constexpr UINT WM_PATCH_RESTART = WM_USER + 13;

CPreludeWnd::SettingsSheetHook g_pfnSettingsSheet = nullptr;

bool HasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

void FillFrom(cairo_t* cr, cairo_surface_t* image, const RECT& r) {
  if (!HasArea(r)) return;
  // The image lies at the client origin: every part is copied to the same coordinates.
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
}

}  // namespace

void CPreludeWnd::SetSettingsSheetHook(SettingsSheetHook hook) { g_pfnSettingsSheet = hook; }

CPreludeWnd::CPreludeWnd() {
  g_pPreludeWnd = this;
  char folder[4096];
  m_strLauncherFolder = ::getcwd(folder, sizeof folder) ? folder : ".";
  m_bReplacement = IsReplacementFolder(m_strLauncherFolder);
  if (m_bReplacement) return;
  m_strVersion = "V" + g_UpdateSettings.strLauncherVersion;
  std::string installed;
  GameFile::RunCommand(GF_CMD_READ_VERSION, nullptr, nullptr, nullptr);
  if (GameFile::RunCommand(GF_CMD_INSTALLED_VERSION, nullptr, nullptr, &installed) == 0) installed = "0.0.0.0";
  m_strMessage = kMsgGameVersion + installed;
}

CPreludeWnd::~CPreludeWnd() {
  // The patch thread reports to this window: it ends before the window does.
  StopPatchThread();
  DestroyWindow();
  if (g_pPreludeWnd == this) g_pPreludeWnd = nullptr;
}

int CPreludeWnd::LoadSkin() { return LoadSkinFile(kSkinFile, {&m_Skin, &m_Buttons, this}); }

bool CPreludeWnd::ReplaceLauncher() {
  const size_t slash = m_strLauncherFolder.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "." : m_strLauncherFolder.substr(0, slash);
  return ReplaceLauncherProgram(Win32ProgramPath(), parent + "/" + g_UpdateSettings.strLauncherProgram,
                                g_LauncherSettings.nCopyTries, g_LauncherSettings.nCopyRetryMs);
}

int CPreludeWnd::OnCreate() {
  if (LoadSkin() == 0) {
    AppPostQuitMessage(0);
    return -1;
  }
  m_bConnected = InternetCheckConnection(m_Skin.strHomeUrl.c_str(), g_LauncherSettings.nConnectTimeoutMs);
  SetClientSize(m_Skin.nBackWidth, m_Skin.nBackHeight);
  // Centred in the work area, which need not start at the screen's origin.
  const RECT work = AppGetPrimaryWorkArea();
  MoveTo(work.left + (work.right - work.left - m_Skin.nBackWidth) / 2,
         work.top + (work.bottom - work.top - m_Skin.nBackHeight) / 2);
  SetCaption(kProductName);
  if (m_bConnected) StartUpdate();
  return 0;
}

void CPreludeWnd::OnPaint(cairo_t* cr, const RECT& paint) {
  const RECT& area = m_Skin.rcHomepage;
  if (cairo_surface_t* back = AppLoadBitmapFile(m_Skin.strBackImage.c_str())) {
    FillFrom(cr, back, {paint.left, paint.top, paint.right, area.top});
    FillFrom(cr, back, {paint.left, area.top, area.left, area.bottom});
    FillFrom(cr, back, {area.right, area.top, paint.right, area.bottom});
    FillFrom(cr, back, {paint.left, area.bottom, paint.right, paint.bottom});
    // No browser covers the home-page area: it shows the skin too.
    FillFrom(cr, back, area);
    cairo_surface_destroy(back);
  }
  for (int i = 0; i < m_Buttons.GetCount(); ++i) DrawSkinButton(cr, m_Buttons.GetButton(i));
  AppDrawText(cr, m_strVersion.c_str(), m_Skin.rcVersion);
  AppDrawText(cr, GetMessageText().c_str(), m_Skin.rcPostMsg);
}

void CPreludeWnd::OnMouseMove(int x, int y) { m_Buttons.OnMouseMove(x, y); }
void CPreludeWnd::OnLButtonDown(int x, int y) { m_Buttons.OnLButtonDown(x, y); }

void CPreludeWnd::OnTimer(UINT_PTR id) {
  if (id != kPatchTimer) return;
  if (IsPatchThreadRunning()) {
    m_Buttons.EnableButton("Patch", false, true);
  } else {
    m_Buttons.EnableButton("Patch", true, true);
    KillTimer(kPatchTimer);
    m_nTimerId = 0;
  }
}

void CPreludeWnd::OnClose() { Quit(); }

LRESULT CPreludeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    Quit();
    return 0;
  }
  return CAppWnd::WindowProc(message, wParam, lParam);
}

LRESULT CPreludeWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SKINBUTTON:
      OnSkinButton(static_cast<int>(wParam), reinterpret_cast<CSkinButton*>(lParam));
      break;
    case WM_PATCH_TEXT:
      InvalidateRect(m_Skin.rcPostMsg);
      break;
    case WM_PATCH_BUTTONS: {
      std::vector<std::pair<std::string, bool>> changes;
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        changes.swap(m_PendingButtons);
      }
      for (const auto& [name, enabled] : changes) m_Buttons.EnableButton(name.c_str(), enabled, true);
      break;
    }
    case WM_PATCH_RESTART:
      Quit();
      break;
  }
  return 0;
}

void CPreludeWnd::OnSkinButton(int state, CSkinButton* button) {
  if (button == nullptr) return;
  InvalidateRect(button->GetRect());
  // A press acts when the mouse button goes down.
  if (state == SKIN_DOWN) RunButtonCommand(button->GetNameID());
}

void CPreludeWnd::RunButtonCommand(const std::string& nameId) {
  if (nameId == "ExitGame") {
    m_bClosing.store(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Quit();
  } else if (nameId == "Patch") {
    if (m_bConnected) StartUpdate();
  } else if (nameId == "StartGame") {
    if (!m_bConnected) {
      MessageBoxA(nullptr, kMsgOffline, kCaptionWarning, MB_OK);
    } else if (IsPatchDone() && !IsPatchThreadRunning()) {
      StartGame(kGameProgram);
      StopPatchThread();
      Quit();
    } else {
      StartUpdate();
    }
  } else if (nameId == "GameStation") {
    OpenHomePage();
  } else if (nameId == "Job") {
    OpenJobPage();
  } else if (nameId == "Joystick") {
    if (g_pfnSettingsSheet == nullptr) return;
    m_Buttons.DisableAll();
    g_pfnSettingsSheet(this);
    m_Buttons.EnableAll();
  }
}

void CPreludeWnd::StartUpdate() {
  StartPatchThread(this);
  m_nTimerId = SetTimer(kPatchTimer, 100);
}

void CPreludeWnd::Quit() { AppPostQuitMessage(0); }

void CPreludeWnd::SetMessageText(const std::string& text) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_strMessage = text;
  }
  PostMessage(WM_PATCH_TEXT, 0, 0);
}

std::string CPreludeWnd::GetMessageText() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_strMessage;
}

void CPreludeWnd::SetButtonEnabled(const char* nameId, bool enabled) {
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_PendingButtons.emplace_back(nameId ? nameId : "", enabled);
  }
  PostMessage(WM_PATCH_BUTTONS, 0, 0);
}

bool CPreludeWnd::RestartLauncher(const char* programPath) {
  if (!StartLauncherProgram(programPath)) return false;
  PostMessage(WM_PATCH_RESTART, 0, 0);
  return true;
}
