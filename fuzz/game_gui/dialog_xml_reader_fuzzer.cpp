// Feeds the dialog layout reader any bytes as a layout file: malformed files are refused by
// the parser, and whatever dialogs, controls, parts, elements, motions and view records a
// well-formed file builds stay within their fields (names and texts cut, state and slot
// numbers in range, no zero grid counts). The design size is 1024 x 768 on a client area of
// 1280 x 720, so the placement rule shifts, centres and keeps coordinates. Every object the
// reader makes is freed with the chain, which LeakSanitizer checks.
#include <cstdint>
#include <cstdlib>

#include "base/gfx/screen_layer.h"
#include "fuzz/base/fuzz_file.h"
#include "game/gui/layout/dialog_xml_reader.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"

// Any undefined behaviour ends the run.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetScreenSize(1280, 720);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFile("Layout.XML", data, size);
  DialogXMLReader reader(nullptr);
  reader.ParseFile("Layout.XML");
  for (MenuGUI* p = reader.GetFirstDialog(); p;) {
    MenuGUI* pNext = p->GetNextDialog();
    if (pNext && pNext->GetPrevDialog() != p) std::abort();
    GUIDelete(p);
    p = pNext;
  }
  return 0;
}
