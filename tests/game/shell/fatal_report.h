// Catches the game's fatal exit report in tests: while a catcher lives, ExitGameReport throws
// ExitGameException instead of ending the process, so a test can run a fatal path and check
// the message.
#pragma once

#include <functional>
#include <string>

namespace wq7::test {

// Makes the fatal exit report throw for the life of the object.
class ScopedFatalCatcher {
 public:
  ScopedFatalCatcher();
  ~ScopedFatalCatcher();
};

// Runs fn and returns the message of the fatal report it raised, or "<no fatal report>".
std::string FatalMessageOf(const std::function<void()>& fn);
// The report code of the fatal report fn raised, or -1.
int FatalCodeOf(const std::function<void()>& fn);

}  // namespace wq7::test
