// Feeds an animation script table to the script player behind a matching ID field: the table
// is checked whole at creation (a malformed one ends in the fatal exit report, thrown here);
// then every script is started on a fake video and its rows are run frame by frame. Nothing
// may read outside the file, whatever its count, index or rows claim.
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/data/anim_script.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

struct FuzzVideo : AnimScriptVideo {
  int nFrame = 0;
  int Open(BinkPlayRecord*) override { return nFrame = 0, 1; }
  int ProcessFrame(int bAdvance) override { return nFrame += bAdvance, kVideoPlayMode; }
  int GetFrameNumber() override { return nFrame; }
  CQKSurface* GetSurface() override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(AnimScriptFileName, "anim.bin");
  std::strcpy(AnimScriptFileIdStr, "ID");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFileWithId("anim.bin", data, size);
  FuzzVideo video;
  try {
    PlayAnimScript player(&video);
    for (int n = 0; n <= player.GetScriptCount() + 1 && n <= 16; ++n) {
      BinkPlayRecord request{};
      request.nVideoNumber = n;
      try {
        player.PlayScript(&request);  // a scripted start cannot make its word surface here
      } catch (const ExitGameException&) {
      }
      for (video.nFrame = 1; video.nFrame <= 64; ++video.nFrame) player.ProcessScript();
    }
  } catch (const ExitGameException&) {
  }
  return 0;
}
