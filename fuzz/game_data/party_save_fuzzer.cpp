// Feeds a save image to the party section reader: the check and the read must agree (a refused
// section changes nothing and leaves the cursor; an accepted one is read whole and written
// back), and the import of one role reads the same role sections. Nothing may read past the end
// of the save, whatever counts, ids, markers or bag sizes it claims.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/data/role_group_control.h"
#include "game/data/save_section.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SaveReadCursor whole{data, data + size};
  SaveReadCursor check = whole;
  const PartySaveError e = RoleManGroupControlClass::CheckFileData(&check);
  // An accepted section moves the cursor, a refused one leaves it.
  if ((e == PartySaveError::kNone) != (check.pPos != whole.pPos) || check.pPos > whole.pEnd) std::abort();
  RoleManGroupControlClass control;
  try {
    SaveReadCursor cursor = whole;
    const int loaded = control.LoadFileData(&cursor);
    if (loaded != (e == PartySaveError::kNone ? 1 : 0)) std::abort();
    if (cursor.pPos != (loaded ? check.pPos : whole.pPos)) std::abort();
    if (loaded) {
      SaveFileDataStruct save;
      char* pWritten = nullptr;
      std::size_t nWritten = 0;
      save.pFile = open_memstream(&pWritten, &nWritten);  // written back to memory, not to disk
      if (!save.pFile) std::abort();
      control.SaveFileData(&save);
      std::fclose(save.pFile);
      std::free(pWritten);
    }
  } catch (const ExitGameException&) {
  }
  try {
    SaveReadCursor cursor = whole;
    control.LoadRoleFromFileData(&cursor, size > 0 ? data[0] % 101 : 1);
  } catch (const ExitGameException&) {
  }
  return 0;
}
