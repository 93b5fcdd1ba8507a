// Feeds arbitrary bytes to the video player as a video container behind the ID text "ID":
// the header, the entry of a few ids and the video the entry leads to. Refusals end in the
// fatal report, which throws here.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/bink_sdk.h"

namespace {
const char* const kVideoFuzzNames[kBinkSlotCount] = {"video.vdc", "video.vdc", "video.vdc", "video.vdc", "video.vdc"};
const char* const kIds[kBinkSlotCount] = {"id", "id", "id", "id", "id"};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFileWithId("video.vdc", data, size);
  std::int32_t count = 0;
  if (size >= 4) std::memcpy(&count, data, 4);
  BinkSdk player(BinkSetupRecord{1, kVideoFuzzNames, kIds});
  for (int id : {1, 2, static_cast<int>(count)}) {
    BinkPlayRecord request{};
    request.nSourceKind = 1;
    request.nVideoNumber = id;
    request.dwFlags = 0x20;
    try {
      player.Open(&request);  // no screen: the video opens, then finds no target
    } catch (const ExitGameException&) {
    }
    player.Close();
  }
  return 0;
}
