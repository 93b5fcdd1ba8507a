// How the patch sequence reports to the user: CPatchWindow is the main window's side (message
// text, skin button states, the closing flag, the restart into a new launcher), implemented
// by the window and by tests; CPatchBoard is a thread-safe implementation that keeps the
// current state for the window to paint; CPatchStatus is the sequence's handle on a window.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

class CPatchWindow {
 public:
  virtual ~CPatchWindow() = default;
  // Called on the patch thread; an implementation must be safe against its own readers.
  virtual void SetMessageText(const std::string& text) = 0;
  virtual bool IsClosing() const = 0;
  virtual void SetButtonEnabled(const char* nameId, bool enabled) = 0;
  // A verified new launcher is in place at programPath: start it and let this one end. False
  // when it did not start: this one then goes on.
  virtual bool RestartLauncher(const char* programPath) = 0;
};

// The state the patch thread writes and the window reads, each behind one lock; buttons not
// named yet count as enabled.
class CPatchBoard : public CPatchWindow {
 public:
  void SetMessageText(const std::string& text) override;
  bool IsClosing() const override { return m_bClosing.load(); }
  void SetButtonEnabled(const char* nameId, bool enabled) override;
  // Starts the program and remembers that a restart began.
  bool RestartLauncher(const char* programPath) override;

  std::string GetMessageText() const;
  bool IsButtonEnabled(const char* nameId) const;
  void SetClosing(bool closing) { m_bClosing.store(closing); }
  bool IsRestarting() const { return m_bRestarting.load(); }

 private:
  mutable std::mutex m_Mutex;
  std::string m_strMessage;
  std::map<std::string, bool> m_Buttons;
  std::atomic<bool> m_bClosing{false};
  std::atomic<bool> m_bRestarting{false};
};

class CPatchStatus {
 public:
  explicit CPatchStatus(CPatchWindow* window) : m_pWindow(window) {}

  void SetMessage(const std::string& text);
  // The window is closing, or a stop of the patch thread was requested.
  bool IsClosing() const;
  void SetProgress(int, int) {}
  void ShowHelp(const char*) {}
  CPatchWindow* GetWindow() const { return m_pWindow; }

 private:
  CPatchWindow* m_pWindow;
};
