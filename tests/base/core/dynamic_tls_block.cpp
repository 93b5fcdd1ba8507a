// A library loaded at run time with a small thread-local block, as the GL driver has: each thread
// that touches it gets its block from the heap through __tls_get_addr.
extern "C" {
__attribute__((visibility("default"))) __thread char g_DynamicTlsBlock[32];
__attribute__((visibility("default"))) char* DynamicTlsBlock() { return g_DynamicTlsBlock; }
}
