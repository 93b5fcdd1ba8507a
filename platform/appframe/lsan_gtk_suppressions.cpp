// Sanitizer settings for the programs that open a display (the game, the launcher, their
// probes), linked into them as the object library platform_appframe_lsan (a test program that
// defines its own leaves it out); settings in ASAN_OPTIONS still take precedence.
//
// LeakSanitizer suppressions: GTK, GDK, GLib, pango, fontconfig, X11 and D-Bus keep one-time
// allocations for the life of the process, which the leak check would report at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libpango\n"
         "leak:libfontconfig.so\n"
         "leak:libX11.so\n"
         "leak:libdbus-1.so\n";
}

// intercept_tls_get_addr=0: the OpenGL driver's threads use dynamic TLS, and the leak checker of
// this clang can read a wild range for such a block and crash at exit, depending only on where
// the blocks land (as in the test programs, tests/support/sanitizer_options.cpp).
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
