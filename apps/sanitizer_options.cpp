// Sanitizer defaults of the game and the launcher programs (settings in ASAN_OPTIONS still take
// precedence; the test programs have theirs in tests/support/sanitizer_options.cpp).
//
// intercept_tls_get_addr=0: the OpenGL driver's threads use dynamic TLS, and the leak checker of
// this clang can read a wild range for such a block and crash at exit, depending only on where
// the blocks land. Not intercepting __tls_get_addr leaves those blocks to the ordinary heap scan
// (tests/base/core/dynamic_tls_leak_check_test.cpp shows both).
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
