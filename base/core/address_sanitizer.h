// WQ7_ADDRESS_SANITIZER: 1 in a build under AddressSanitizer, else 0. gcc says so with
// __SANITIZE_ADDRESS__, clang (before 15) only through __has_feature. SanitizerPoison and
// SanitizerUnpoison mark memory that an allocator of our own hands out: the sanitizer reports
// any access to poisoned bytes. Both do nothing in other builds.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define WQ7_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WQ7_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef WQ7_ADDRESS_SANITIZER
#define WQ7_ADDRESS_SANITIZER 0
#endif

#if WQ7_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>

inline void SanitizerPoison(const void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void SanitizerUnpoison(const void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
inline void SanitizerPoison(const void*, std::size_t) {}
inline void SanitizerUnpoison(const void*, std::size_t) {}
#endif
