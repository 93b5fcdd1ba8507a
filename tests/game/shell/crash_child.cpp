// The child program of the crash reporter tests: a reporter for the program path of argv[2],
// then the fault named by argv[1]. Small on purpose, so that reading its symbols is quick.
#include <cstdlib>
#include <cstring>

#include "game/shell/crash_reporter.h"

// Each fault in a function of its own, which the report's stack must name. Sanitizers are off
// in them so that the processor, not a sanitizer, raises the signal.
extern "C" {
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashTestWriteNull() {
  volatile int* volatile target = nullptr;
  *target = 1;
}
__attribute__((noinline, no_sanitize("address", "undefined"))) void CrashTestDivide() {
  volatile int dividend = 7, zero = 0;
  volatile int result = dividend / zero;
  (void)result;
}
__attribute__((noinline)) void CrashTestAbort() { std::abort(); }
__attribute__((noinline, no_sanitize("address", "undefined"))) int CrashTestRecurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return CrashTestRecurse(depth + 1) + pad[0];
}
}

namespace {
// A reporter whose crash hook faults again.
class FaultingReporter : public CrashReporter {
 public:
  using CrashReporter::CrashReporter;

 protected:
  void OnCrash() override { CrashTestWriteNull(); }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const char* fault = argv[1];
  if (std::strcmp(fault, "second") == 0) {
    new FaultingReporter(argv[2]);
    CrashTestAbort();
  }
  new CrashReporter(argv[2]);
  if (std::strcmp(fault, "null") == 0) CrashTestWriteNull();
  if (std::strcmp(fault, "divide") == 0) CrashTestDivide();
  if (std::strcmp(fault, "abort") == 0) CrashTestAbort();
  if (std::strcmp(fault, "recursion") == 0) CrashTestRecurse(1);
  return 0;
}
