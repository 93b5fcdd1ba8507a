// Feeds a save image to the role save section reader: sections (the role block and its man
// part) are checked and read one after another into fresh roles until one is refused, and each
// role read is written back. A section may hold any ids and slots and claim any route count;
// nothing may read past the end of the save, the cursor never moves past it, and a refused
// section leaves the cursor where it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/base/fuzz_file.h"
#include "game/data/role_man.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveReadCursor cursor{data, data + size};
  for (int block = 0; block < 8; ++block) {
    SaveReadCursor check = cursor;
    const int whole = RoleManClass::CheckFileData(&check);
    RoleManClass role;
    const BYTE* before = cursor.pPos;
    if (role.LoadFileData(&cursor) == -1) {
      if (whole || cursor.pPos != before) std::abort();
      break;
    }
    if (!whole || cursor.pPos != check.pPos || cursor.pPos > cursor.pEnd) std::abort();
    SaveFileDataStruct save;
    save.pFile = std::tmpfile();
    if (!save.pFile) std::abort();
    role.SaveFileData(&save);
    std::fclose(save.pFile);
  }
  return 0;
}
