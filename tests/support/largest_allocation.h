// The largest single heap allocation made while a scope lives, as the sanitizer build's malloc
// hooks see it (the hooks libFuzzer's allocation limit uses): for tests that a reader refuses a
// declared size before a library allocates for it. Other builds have no hooks; there
// Available() is false and the tests check only what the reader returns.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WQ7_TEST_MALLOC_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(WQ7_TEST_MALLOC_HOOKS)
#define WQ7_TEST_MALLOC_HOOKS 1
#endif

#ifdef WQ7_TEST_MALLOC_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace wq7::test {

class LargestAllocation {
 public:
  LargestAllocation() {
#ifdef WQ7_TEST_MALLOC_HOOKS
    // Hooks cannot be removed: one pair for the process, recording only while a scope lives.
    static std::once_flag installed;
    std::call_once(installed, [] { __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree); });
#endif
    Largest().store(0);
    Recording().store(true);
  }
  ~LargestAllocation() { Recording().store(false); }
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  static bool Available() {
#ifdef WQ7_TEST_MALLOC_HOOKS
    return true;
#else
    return false;
#endif
  }
  // Bytes of the largest allocation so far in this scope (0 without hooks).
  std::size_t Bytes() const { return Largest().load(); }

 private:
  static std::atomic<std::size_t>& Largest() {
    static std::atomic<std::size_t> largest{0};
    return largest;
  }
  static std::atomic<bool>& Recording() {
    static std::atomic<bool> recording{false};
    return recording;
  }
  static void OnMalloc(const volatile void*, std::size_t size) {
    if (!Recording().load(std::memory_order_relaxed)) return;
    std::size_t seen = Largest().load(std::memory_order_relaxed);
    while (size > seen && !Largest().compare_exchange_weak(seen, size)) {
    }
  }
  static void OnFree(const volatile void*) {}
};

}  // namespace wq7::test
