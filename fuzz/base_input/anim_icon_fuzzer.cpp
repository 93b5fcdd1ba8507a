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

// The icon data in a file with the ID text and a stored LZH block.
void ExerciseData(const std::string& iconData) {
  std::string file(40, '\0');
  std::memcpy(file.data(), "ICON", 4);
  const std::uint32_t size = static_cast<std::uint32_t>(iconData.size());
  const std::uint32_t header[3] = {size, size, 0};
  file.append(reinterpret_cast<const char*>(header), sizeof(header));
  file.append(iconData);
  HoldFuzzFile("icon.aic", reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  Exercise("icon.aic");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input as a whole icon file (ID text and LZH block), as the icon data, and as the tables
  // of an icon whose small counts come from its first bytes (so that most inputs load and
  // their sequence starts, frame lists and rectangles are run).
  HoldFuzzFile("raw.aic", data, size);
  Exercise("raw.aic");
  ExerciseData(std::string(reinterpret_cast<const char*>(data), size));
  if (size < 5) return 0;
  const std::int32_t frames = data[0] % 8, width = data[1] % 8 + 1, height = data[2] % 8 + 1;
  const std::int32_t sequences = data[3] % 4, listBytes = (data[4] % 16) * 4;
  const std::int32_t counts[5] = {frames, width, height, listBytes, sequences};
  std::string icon(reinterpret_cast<const char*>(counts), sizeof(counts));
  icon.append(reinterpret_cast<const char*>(data + 5), size - 5);
  const std::size_t need = 20 + sequences * 28 + listBytes + frames * 16 + width * height * 3;
  if (icon.size() < need) icon.resize(need, '\0');
  ExerciseData(icon);
  return 0;
}
