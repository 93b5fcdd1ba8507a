// Feeds arbitrary bytes to the video library stand-in as a video file: open, step through the
// first frames and copy each into a buffer of the announced size, whole and as a rectangle
// that reaches past it. The video libraries' own code carries no sanitizer, so the bytes past
// the buffer are checked by hand. The seed is a small video written by the sample data's encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/base/fuzz_file.h"
#include "platform/video/bink.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFile("fuzz.bik", data, size);
  HBINK bink = BinkOpen("fuzz.bik", BINKPRELOADALL);
  if (!bink) return 0;
  // Keep each run small: pictures up to a quarter million pixels, a few frames.
  if (static_cast<std::uint64_t>(bink->Width) * bink->Height <= (1u << 18)) {
    constexpr std::uint16_t kGuard = 0xABCD;
    constexpr std::size_t kGuardPixels = 64;
    const std::size_t count = static_cast<std::size_t>(bink->Width) * bink->Height;
    std::vector<std::uint16_t> pixels(count + kGuardPixels, kGuard);
    const auto pitch = static_cast<std::int32_t>(bink->Width * 2);
    for (int step = 0; step < 8 && step < static_cast<int>(bink->Frames); ++step) {
      BinkDoFrame(bink);
      BinkCopyToBuffer(bink, pixels.data(), pitch, bink->Height, 0, 0, BINKSURFACE565);
      BinkCopyToBufferRect(bink, pixels.data(), pitch, bink->Height, 1, 1, bink->Width / 2, 0, bink->Width,
                           bink->Height, BINKSURFACE555);
      for (std::size_t i = count; i < pixels.size(); ++i)
        if (pixels[i] != kGuard) std::abort();  // a copy wrote past the buffer
      BinkNextFrame(bink);
    }
  }
  BinkClose(bink);
  return 0;
}
