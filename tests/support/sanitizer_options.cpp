// Sanitizer defaults for every test program. The headless OpenGL driver's threads use dynamic
// TLS; the leak checker of this clang guesses the size of such a block from the word before
// it when the block starts 16 bytes into a page, reads a wild range and crashes at exit
// (whether it happens depends only on where the blocks land). Not intercepting
// __tls_get_addr leaves those blocks to the ordinary heap scan, which reaches them through
// the thread's vector of TLS blocks. Settings in ASAN_OPTIONS still take precedence.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
