// Feeds RLX streams to every decoder: the first three bytes choose the frame's width, height
// and row gap; the rest is the stream. Frames are exactly as large as the decoders are told.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/gfx/rlx_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int width = data[0] % 40 + 1, height = data[1] % 40 + 1, rowExtra = data[2] % 8 * 2;
  const BYTE* stream = data + 3;
  const int length = static_cast<int>(size - 3);

  std::vector<BYTE> frame16(static_cast<size_t>(height) * (width * 2 + rowExtra));
  UnCompDx(frame16.data(), rowExtra, stream, length, width, height);
  UnCompKeyFrame(stream, rowExtra, frame16.data(), width, height, length);
  std::vector<BYTE> linear(static_cast<size_t>(width) * height * 2);
  UnCompKeyFrameLinear(stream, linear.data(), width, height, length);

  std::vector<BYTE> frame8(static_cast<size_t>(width) * height);
  UnCompDx_8(frame8.data(), stream, length, width, height);
  UnCompKeyFrame_8(stream, frame8.data(), width, height, length);

  // The surface player, with a destination smaller than the frame and a shifted clip.
  const int targetWidth = width / 2 > 0 ? width / 2 : 1;
  std::vector<WORD> previous(static_cast<size_t>(width) * height), target(static_cast<size_t>(targetWidth) * height);
  RlxPixels p{reinterpret_cast<BYTE*>(previous.data()), width * 2, width, height};
  RlxPixels d{reinterpret_cast<BYTE*>(target.data()), targetWidth * 2, targetWidth, height};
  RECT clip{-3, 1, width + 5, height};
  DrawRLXFrameBits(p, d, stream, length, data[0] % 7 - 3, data[1] % 5 - 2, clip, 0x07E0);
  return 0;
}
