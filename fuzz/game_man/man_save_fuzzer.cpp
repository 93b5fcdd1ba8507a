// Feeds a save image to the field character's save block reader: blocks are checked and read
// one after another into fresh men until one is refused, and each man read is written back.
// A block may claim any route count; nothing may read past the end of the save, the cursor
// never moves past it, and a refused block leaves the cursor where it was.
#include <cstdint>

#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_man/save_section_fuzz.h"
#include "game/data/man_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSaveSections<ManClass>(data, size);
  return 0;
}
