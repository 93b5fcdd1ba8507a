// Feeds animated icon files to the icon loader (memory mode) and runs every sequence of what
// loads: counts, tables and pixel planes must be checked against the unpacked data, and frame
// lists, sequence starts and frame rectangles from the file must never be read out of bounds.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/input/anim_icon.h"
#include "fuzz/base/fuzz_file.h"
#include "platform/win32/win_time.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  SetTestClock(1000);
  return 0;
}

namespace {

void Exercise(const char* name) {
  try {
    AnimIconClass icon(name, "ICON", 0);
    const int sequences = icon.GetSequenceCount() < 32 ? icon.GetSequenceCount() : 32;
    for (int s = -1; s <= sequences; ++s) {
      AnimIconState state{};
      state.nSequence = s;
      icon.StartAnimIcon(&state);
      for (int step = 0; step < 40; ++step) {
        AdvanceTestClock(7);
        icon.UpdateAnimIcon(&state);
      }
      icon.SetAnimIconFrame(&state, 1000);
      RECT rect{};
      icon.GetFrameRect(state.nFrame, &rect);
    }
  } catch (const ExitGameException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input as a whole icon file (ID text and LZH block), and the input as the icon data
  // inside a well-formed file with a stored block.
  WriteFuzzFile("raw.aic", data, size);
  Exercise("raw.aic");
  std::string file(40, '\0');
  std::memcpy(file.data(), "ICON", 4);
  const std::uint32_t header[3] = {static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(size), 0};
  file.append(reinterpret_cast<const char*>(header), sizeof(header));
  file.append(reinterpret_cast<const char*>(data), size);
  WriteFuzzFile("icon.aic", reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  Exercise("icon.aic");
  return 0;
}
