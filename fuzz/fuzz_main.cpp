// The fuzz program: libFuzzer's entry points forward to the target named in the
// environment variable WQ7_FUZZ_TARGET.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "fuzz/fuzz_main.h"

namespace {

const FuzzTarget* g_target = nullptr;

}  // namespace

// Undefined behaviour stops the run with a stack, as any finding does.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
// libFuzzer checks every input for leaks itself; the scan at exit would only cover the
// start-up state, and it takes a third of a short run's start (settings in ASAN_OPTIONS
// still take precedence). intercept_tls_get_addr=0 as in the test programs (see
// tests/support/sanitizer_options.cpp): the targets that start the game have the GL driver's
// threads, whose dynamic TLS blocks can crash the leak check of this clang.
extern "C" const char* __asan_default_options() { return "leak_check_at_exit=0:intercept_tls_get_addr=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The game's crash reporter (a static object) takes the fault signals at start-up, and
  // libFuzzer keeps a handler it finds: a trap, an abort or a fault would then end the run with
  // the game's report and no saved input. The signals go back to the default here, before
  // libFuzzer installs its own handlers, so that every finding is saved and reported.
  for (int nSignal : {SIGABRT, SIGILL, SIGFPE, SIGSEGV, SIGBUS, SIGTRAP}) std::signal(nSignal, SIG_DFL);
  const char* name = std::getenv("WQ7_FUZZ_TARGET");
  for (std::size_t i = 0; name != nullptr && i < kFuzzTargetCount; ++i) {
    if (std::strcmp(kFuzzTargets[i].name, name) == 0) g_target = &kFuzzTargets[i];
  }
  if (g_target == nullptr) {
    std::fprintf(stderr, "wq7_fuzz: set WQ7_FUZZ_TARGET to one of:\n");
    for (std::size_t i = 0; i < kFuzzTargetCount; ++i) std::fprintf(stderr, "  %s\n", kFuzzTargets[i].name);
    std::exit(2);
  }
  return g_target->init != nullptr ? g_target->init(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return g_target->run(data, size);
}
