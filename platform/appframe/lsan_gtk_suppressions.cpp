// LeakSanitizer suppressions for programs that open a display through GTK: GTK, GDK, GLib,
// pango, fontconfig, X11 and D-Bus keep one-time allocations for the life of the process, which
// the leak check would report at exit. Linked into those programs as the object library
// platform_appframe_lsan (a test program that defines its own suppressions leaves it out).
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
