// Feeds a save image to the field character's save block reader: blocks are checked and read
// one after another into fresh men until one is refused, and each man read is written back.
// A block may claim any route count; nothing may read past the end of the save, the cursor
// never moves past it, and a refused block leaves the cursor where it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/base/fuzz_file.h"
#include "game/data/man_class.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SaveReadCursor cursor{data, data + size};
  for (int block = 0; block < 8; ++block) {
    SaveReadCursor check = cursor;
    const int whole = ManClass::CheckFileData(&check);
    ManClass man;
    const BYTE* before = cursor.pPos;
    if (man.LoadFileData(&cursor) == -1) {
      if (whole || cursor.pPos != before) std::abort();
      break;
    }
    if (!whole || cursor.pPos != check.pPos || cursor.pPos > cursor.pEnd) std::abort();
    SaveFileDataStruct save;
    save.pFile = std::tmpfile();
    if (!save.pFile) std::abort();
    man.SaveFileData(&save);
    std::fclose(save.pFile);
  }
  return 0;
}
