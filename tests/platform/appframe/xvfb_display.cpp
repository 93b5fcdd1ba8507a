/*
 * Runs a private Xvfb server for a test and starts programs on it. The constructor spawns the
 * server and reads the display number it picked from a pipe; Start hands the resulting name to
 * each program as DISPLAY. Start returns at once with a pid that the caller has to pass to Wait,
 * while Run does both steps. Waiting is bounded throughout, and a process that overruns its time
 * is killed and reaped. The destructor stops the server, so programs should have ended before
 * then.
 */
#include "tests/platform/appframe/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace wq7::test {
namespace {

// Waits up to timeoutMs for pid; its status, or -1 after killing it.
int WaitBounded(pid_t pid, int timeoutMs) {
  // The steady clock keeps the limit right when the system time is changed.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  // With WNOHANG the call returns 0 as long as the process runs, so the loop looks again every 5
  // ms.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // The blocking waitpid after the kill has collected the process, so no zombie remains.
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Death by a signal also gives -1, unlike in Wait, which reports the signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

XvfbDisplay::XvfbDisplay(const char* screen) {
  int fds[2];
  // Close-on-exec keeps the pipe ends out of other programs; only the copy made below reaches the
  // server.
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end becomes descriptor 3 of the server, without close-on-exec.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devnull >= 0) posix_spawn_file_actions_adddup2(&actions, devnull, 2);
  // With -displayfd the server picks a free display number itself and writes it, followed by a
  // newline, to descriptor 3. Tests running side by side therefore do not compete for a number.
  char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                  const_cast<char*>("-screen"), const_cast<char*>("0"), const_cast<char*>(screen),
                  const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),
                  // No reset when the last client leaves: a program that ends before the next
                  // one connects would otherwise leave the next one a server that is resetting.
                  const_cast<char*>("-noreset"), nullptr};
  pid_t pid = -1;
  const bool started = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copies are no longer needed. Once its write end is closed, a server that dies
  // leaves the pipe at end of file, which ends the read loop below.
  if (devnull >= 0) ::close(devnull);
  ::close(fds[1]);
  if (!started) {
    ::close(fds[0]);
    return;
  }
  // Stored before the number is read, so the destructor stops the server even if no number
  // arrives.
  m_Pid = pid;
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    // Waiting in steps of 100 ms lets the loop check its ten-second limit while the server is
    // silent.
    pollfd p = {fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c;
    if (::read(fds[0], &c, 1) != 1) break;
    // Only the newline completes the number: "9", "9", "\n" gives ":99". If the pipe ends earlier,
    // the digits are dropped and the name is not set.
    if (c == '\n') {
      m_strName = ":" + number;
      break;
    }
    number += c;
  }
  ::close(fds[0]);
}

XvfbDisplay::~XvfbDisplay() {
  if (m_Pid <= 0) return;
  ::kill(m_Pid, SIGTERM);
  // Allows five seconds for an orderly end before the kill.
  WaitBounded(m_Pid, 5000);
}

int XvfbDisplay::Run(const std::vector<std::string>& argv, int timeoutMs) const {
  const int pid = Start(argv, "");
  // A failed start, a timeout and death by a signal all come back as -1.
  return pid < 0 ? -1 : WaitBounded(pid, timeoutMs);
}

int XvfbDisplay::Start(const std::vector<std::string>& argv, const std::string& dir,
                       const std::vector<std::string>& extra, const std::vector<std::string>& unset) const {
  std::vector<std::string> env;
  // The inherited display names are removed, so that programs connect to this server and not to
  // the user's session.
  std::vector<std::string> dropped = {"DISPLAY", "WAYLAND_DISPLAY"};
  dropped.insert(dropped.end(), unset.begin(), unset.end());
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool keep = true;
    // Matching the name with its equals sign at position 0 removes "DISPLAY=:0" but keeps a
    // variable such as "DISPLAY_X=1".
    for (const std::string& name : dropped) keep = keep && entry.rfind(name + "=", 0) != 0;
    if (keep) env.push_back(entry);
  }
  env.push_back("DISPLAY=" + m_strName);
  env.push_back("GDK_BACKEND=x11");
  // Entries in extra are only appended. To replace an inherited variable, name it in unset too.
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> envp, args;
  // The pointers refer into the strings of env, which must not change from here until the spawn.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = -1;
  // Takes args[0] as a path without searching PATH, so argv must start with the program's path.
  const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

int XvfbDisplay::Wait(int pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Uses the shell's convention: a program ended by SIGSEGV, signal 11, gives 139. A timeout stays
  // apart as -1.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace wq7::test
