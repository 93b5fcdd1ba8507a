// Feeds the speaker head file to the head object behind the head file's ID: a refused header,
// index or head ends in the fatal exit report (thrown here); from an accepted file every head
// is loaded and unpacked. No index entry or block may be read outside the file, and a head must
// unpack to exactly its pixels and alpha plane.
#include <cstdint>
#include <string>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/field/dialog_head.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file(kDialogHeadIdStr);
  file.resize(40, '\0');
  file.append(reinterpret_cast<const char*>(data), size);
  HoldFuzzFile("MergeImage/Head.HED", reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  try {
    DialogHead heads(kDialogHeadFileName, kDialogHeadIdStr);
    for (int n = 0; n <= heads.GetHeadCount() + 1 && n <= 16; ++n) heads.ShowHead(n, -3, -3, nullptr);
  } catch (const ExitGameException&) {
  }
  return 0;
}
