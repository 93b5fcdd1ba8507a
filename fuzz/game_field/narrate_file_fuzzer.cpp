// Feeds the narration file to the narration player behind a matching ID field: a refused file
// ends in the fatal exit report (thrown here); from an accepted one every narration is started
// and its lines prepared, typed and held. No line or text may be read outside the file.
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/field/narrate.h"
#include "platform/win32/win_time.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  SetTestClock(1000);
  std::strcpy(NarrateFileName, "narrate.bin");
  std::strcpy(NarrateFileIdStr, "ID");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFileWithId("narrate.bin", data, size);
  try {
    Narrate narrate;
    for (int n = 0; n <= narrate.GetFile().GetCount() + 1 && n <= 8; ++n) {
      narrate.StartNarrate(n, 0);
      for (int frame = 0; frame < 64; ++frame) {
        AdvanceTestClock(1000);
        narrate.ProcessNarrate();
      }
    }
  } catch (const ExitGameException&) {
  }
  return 0;
}
