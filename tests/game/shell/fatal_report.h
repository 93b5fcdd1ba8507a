// Catches the game's fatal exit report in tests: the report throws FatalReport carrying its
// message and code, so a test can run a fatal path and check the text.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace wq7::test {

struct FatalReport : std::runtime_error {
  FatalReport(const std::string& message, int code) : std::runtime_error(message), nCode(code) {}
  int nCode;
};

// Installs the throwing handler for the life of the object.
class ScopedFatalCatcher {
 public:
  ScopedFatalCatcher();
  ~ScopedFatalCatcher();
};

// Runs fn and returns the message of the fatal report it raised, or "<no fatal report>".
std::string FatalMessageOf(const std::function<void()>& fn);

}  // namespace wq7::test
