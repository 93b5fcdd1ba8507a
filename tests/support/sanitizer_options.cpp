// Sanitizer defaults for every test program; settings in ASAN_OPTIONS still take precedence.
//
// intercept_tls_get_addr=0: the headless OpenGL driver's threads use dynamic TLS; the leak
// checker of this clang guesses the size of such a block from the word before it when the
// block starts 16 bytes into a page, reads a wild range and crashes at exit (whether it
// happens depends only on where the blocks land). Not intercepting __tls_get_addr leaves
// those blocks to the ordinary heap scan, which reaches them through the thread's vector of
// TLS blocks. tests/base/core/dynamic_tls_leak_check_test.cpp shows both.
//
// max_allocation_size_mb=1024, allocator_may_return_null=1: a request of a gigabyte or more
// fails as on a machine without the memory, so the tests of such requests check the failure
// path on every machine, and none spends seconds clearing the shadow of gigabytes.
extern "C" const char* __asan_default_options() {
  return "intercept_tls_get_addr=0:max_allocation_size_mb=1024:allocator_may_return_null=1";
}
