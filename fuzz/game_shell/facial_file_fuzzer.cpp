// Feeds arbitrary bytes to the facial file reader, as a span and as the ".BFB" file beside a
// model, into a block that a name without its zero must not run past.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/base/fuzz_file.h"
#include "game/field3d/facial_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto block = std::make_unique<FacialDataBlock>();
  ParseFacialFile(data, size, block.get());
  HoldFuzzFile("Hero.BFB", data, size);
  if (LoadFacialData("Hero.qv4", block.get(), sizeof(FacialDataBlock), 1) == 1 &&
      std::strlen(block->szName) >= kFacialNameSize)
    __builtin_trap();
  return 0;
}
