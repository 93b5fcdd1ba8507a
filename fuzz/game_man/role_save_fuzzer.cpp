// Feeds a save image to the role save section reader: sections (the role block and its man
// part) are checked and read one after another into fresh roles until one is refused, and each
// role read is written back. A section may hold any ids and slots and claim any route count;
// nothing may read past the end of the save, the cursor never moves past it, and a refused
// section leaves the cursor where it was.
#include <cstdint>

#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_man/save_section_fuzz.h"
#include "game/data/role_man.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSaveSections<RoleManClass>(data, size);
  return 0;
}
