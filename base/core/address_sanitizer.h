// WQ7_ADDRESS_SANITIZER: 1 in a build under AddressSanitizer, else 0. gcc says so with
// __SANITIZE_ADDRESS__, clang (before 15) only through __has_feature.
#pragma once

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
