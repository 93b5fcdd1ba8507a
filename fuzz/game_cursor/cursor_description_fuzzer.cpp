// Feeds the mouse pointer's cursor description file: the pointer loads the cursors it names
// from a folder holding one readable cursor (one more lies outside it), then selects every
// shape from -1 to 40 and is destroyed. Refused files end in the fatal exit report, which
// throws here; a read outside the description or the handle table is a failure.
#include <cstdint>
#include <memory>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/gui/input/mouse_cursor.h"
#include "tests/game/screens/cursor_icon_fixture.h"
#include "tests/support/le_writer.h"

// Any undefined behaviour ends the run.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  // A 1 x 1 cursor inside the cursor folder, and one outside it that no item may reach.
  wq7::test::LeWriter image;
  image.U32(40).I32(1).I32(2).U16(1).U16(32).Zeros(24).U32(0xFFFFFFFFu).Zeros(4);
  wq7::test::LeWriter file;
  file.U16(0).U16(2).U16(1).U8(1).U8(1).U8(0).U8(0).U16(0).U16(0);
  file.U32(static_cast<std::uint32_t>(image.size())).U32(22).Bytes(image.str());
  HoldFuzzFile("Cursor/a.cur", file.data(), file.size());
  HoldFuzzFile("outside.cur", file.data(), file.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFile("Cfg_ZV/WinCurIni.xml", data, size);
  auto cursor = std::make_unique<MouseCursorClass>(wq7::test::CursorIconBuffer(), "WQ7Cursor", 1);
  cursor->SetWindowCursorMode(1);
  try {
    cursor->LoadWindowCursors();
  } catch (const ExitGameException&) {
    return 0;
  }
  for (int shape = -1; shape <= 40; ++shape) cursor->SetCursorType(shape);
  return 0;
}
