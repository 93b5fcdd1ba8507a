// The real game program in a folder of its own: a copy of the sample data set (which holds the
// base edition's program WQ7 that the start-up looks for) with the game WQ7Zv beside it, started
// on an Xvfb of the test's own or headless, and ended with the test.
#pragma once

#include <string>
#include <vector>

#include "tests/platform/appframe/xvfb_display.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

class GameProgram {
 public:
  GameProgram();
  ~GameProgram();
  GameProgram(const GameProgram&) = delete;
  GameProgram& operator=(const GameProgram&) = delete;

  const TempDir& Folder() const { return m_Dir; }
  // Starts the game with these arguments on the display (headless when it is null), with the
  // environment less SDL_AUDIODRIVER plus `extra`; stdout and stderr go to out.txt in the folder.
  // False when it could not start.
  bool Start(const XvfbDisplay* display, const std::vector<std::string>& args,
             const std::vector<std::string>& extra = {});
  int Pid() const { return m_Pid; }
  // Waits up to timeoutMs for the game to make the file (relative to its folder).
  bool WaitForFile(const char* name, int timeoutMs) const;
  // Waits for the game to end: its exit status, 128 + the signal that ended it, or -1 when it
  // had to be killed after timeoutMs.
  int Wait(int timeoutMs);
  // What the game printed so far.
  std::string Output() const;

 private:
  TempDir m_Dir;
  int m_Pid = -1;
};

}  // namespace wq7::test
