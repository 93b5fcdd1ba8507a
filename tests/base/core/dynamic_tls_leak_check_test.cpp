// Why the sanitizer programs run with intercept_tls_get_addr=0 (tests/support/sanitizer_options.cpp,
// apps/sanitizer_options.cpp, fuzz/fuzz_main.cpp): a thread's block of a library loaded at run time
// (the GL driver's) comes from the heap, and a small one starts 16 bytes into a page when its
// chunk starts the page. This clang's __tls_get_addr interceptor takes such a block for one of
// glibc's and reads its size and start from the 16 bytes before it, which are the allocator's
// chunk header: the leak check then scans a wild range and crashes. Without the interception the
// leak check finds the blocks through the thread's vector of blocks, and passes. When a newer
// clang passes with the interception too, the workaround can go.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/build_paths.h"

namespace {

// Loads the library and starts threads that touch its block until one's block starts 16 bytes
// into a page (one thread in some dozens); that thread stays while the leak check runs. Exits 0
// when the check finished.
[[noreturn]] void TouchDynamicTlsBlockAndCheckLeaks() {
  void* library = dlopen(WQ7_DYNAMIC_TLS_LIBRARY, RTLD_NOW);
  if (!library) std::_Exit(3);
  auto block = reinterpret_cast<char* (*)()>(dlsym(library, "DynamicTlsBlock"));
  if (!block) std::_Exit(4);
  constexpr std::uintptr_t kUnknown = ~std::uintptr_t{0};
  for (int n = 0; n < 5000; ++n) {
    std::atomic<std::uintptr_t> offset{kUnknown};
    std::atomic<bool> checked{false};
    std::thread holder([&] {
      offset = reinterpret_cast<std::uintptr_t>(block()) % 4096;
      while (offset == 16 && !checked) std::this_thread::yield();
    });
    while (offset == kUnknown) std::this_thread::yield();
    if (offset == 16) {
      __lsan_do_recoverable_leak_check();
      checked = true;
      holder.join();
      std::_Exit(0);
    }
    holder.join();
  }
  std::_Exit(5);  // no block landed where the interceptor misreads it
}

class DynamicTlsLeakCheckTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (m_bHadOptions)
      setenv("ASAN_OPTIONS", m_Options.c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
  }
  // The death test's child is a new start of this program, so it reads these options.
  void RunChildWith(const char* options) {
    std::string all = m_bHadOptions ? m_Options + ":" : std::string();
    setenv("ASAN_OPTIONS", (all + options).c_str(), 1);
  }
  bool m_bHadOptions = std::getenv("ASAN_OPTIONS") != nullptr;
  std::string m_Options = m_bHadOptions ? std::getenv("ASAN_OPTIONS") : "";
};

TEST_F(DynamicTlsLeakCheckTest, WithoutTheInterceptionTheLeakCheckPasses) {
  RunChildWith("intercept_tls_get_addr=0");
  EXPECT_EXIT(TouchDynamicTlsBlockAndCheckLeaks(), ::testing::ExitedWithCode(0), "");
}

TEST_F(DynamicTlsLeakCheckTest, WithTheInterceptionTheLeakCheckOfThisClangCrashes) {
  RunChildWith("intercept_tls_get_addr=1");
  EXPECT_EXIT(TouchDynamicTlsBlockAndCheckLeaks(), [](int status) { return status != 0; },
              "LeakSanitizer has encountered a fatal error|SEGV");
}

}  // namespace
