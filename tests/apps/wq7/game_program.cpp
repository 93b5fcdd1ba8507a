/*
 * Runs the game as a child process in a folder of its own. The constructor fills the folder, Start
 * spawns the game with a filtered environment and its output sent to a file there, and Wait reaps
 * it. m_Pid is above zero while a started child is unreaped, which the destructor relies on.
 */
#include "tests/apps/wq7/game_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/sample_data.h"

extern char** environ;

namespace wq7::test {

GameProgram::GameProgram() {
  CopySampleDataSet(WQ7_SAMPLEDATA_PROGRAM, m_Dir.path());
  std::filesystem::create_symlink(WQ7_GAME_PROGRAM, m_Dir / "WQ7Zv");
}

GameProgram::~GameProgram() {
  // A test that stops early leaves the child running; it is killed and reaped before m_Dir is
  // destroyed.
  if (m_Pid > 0) {
    ::kill(m_Pid, SIGKILL);
    ::waitpid(m_Pid, nullptr, 0);
  }
}

bool GameProgram::Start(const XvfbDisplay* display, const std::vector<std::string>& args,
                        const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    // The "=" in the prefixes spares variables whose names merely begin alike.
    bool keep = true;
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "WQ7_HEADLESS=", "SDL_AUDIODRIVER="})
      keep = keep && entry.rfind(name, 0) != 0;
    if (keep) env.push_back(entry);
  }
  env.push_back(display ? "DISPLAY=" + display->name() : "WQ7_HEADLESS=1");
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<std::string> argv = {(m_Dir / "WQ7Zv").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  // The pointers are taken once both string vectors are complete, since a later push_back could
  // move the strings.
  std::vector<char*> envp, argp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (auto& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);

  const int out = ::open((m_Dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, m_Dir.path().c_str());
  // dup2 leaves close-on-exec off on the copies, so the child keeps 1 and 2 but not out itself.
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out);
  if (rc != 0) return false;
  m_Pid = pid;
  return true;
}

bool GameProgram::WaitForFile(const char* name, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The file is looked for before the clock is read, so one already there counts even with a
  // timeout of 0.
  while (!std::filesystem::exists(m_Dir / name)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int GameProgram::Wait(int timeoutMs) {
  if (m_Pid <= 0) return -1;
  const int status = XvfbDisplay::Wait(m_Pid, timeoutMs);
  // Clearing it stops the destructor from signalling a process id that the system may have reused.
  m_Pid = -1;
  return status;
}

std::string GameProgram::Output() const {
  std::ifstream in(m_Dir / "out.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace wq7::test
