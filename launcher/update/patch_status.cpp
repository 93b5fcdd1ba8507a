/*
 * Carries messages, button states and the stop signal between the patch thread and the window.
 * CPatchStatus forwards to a window that may be null; CPatchBoard stores what it receives under
 * its lock and hands out copies.
 */
#include "launcher/update/patch_status.h"

#include "launcher/update/game_file.h"
#include "launcher/update/launcher_install.h"

void CPatchBoard::SetMessageText(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_strMessage = text;
}

void CPatchBoard::SetButtonEnabled(const char* nameId, bool enabled) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Buttons[nameId ? nameId : ""] = enabled;
}

bool CPatchBoard::RestartLauncher(const char* programPath) {
  if (!StartLauncherProgram(programPath)) return false;
  // Set only after a successful start, so a failed one leaves the board as it was.
  m_bRestarting.store(true);
  return true;
}

std::string CPatchBoard::GetMessageText() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_strMessage;
}

bool CPatchBoard::IsButtonEnabled(const char* nameId) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // find is used instead of [] so that a query adds no entry.
  const auto it = m_Buttons.find(nameId ? nameId : "");
  return it == m_Buttons.end() || it->second;
}

void CPatchStatus::SetMessage(const std::string& text) {
  if (m_pWindow != nullptr) m_pWindow->SetMessageText(text);
}

bool CPatchStatus::IsClosing() const {
  return GameFile::IsStopRequested() || (m_pWindow != nullptr && m_pWindow->IsClosing());
}
