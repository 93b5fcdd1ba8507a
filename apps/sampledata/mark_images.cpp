#include "apps/sampledata/mark_images.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace sampledata {

std::vector<std::string> SampleMarkRecords() {
  std::vector<std::string> records;
  for (int id = kFirstSampleMarkImage; id <= 5030; ++id) {
    ManImageRecordSpec spec;
    spec.nBoxWidth = 16;
    spec.nBoxHeight = 8;
    spec.nImageFileIndex = kSampleMarkImageFile;
    // Action k (1..10, table entry k - 1): one still frame, frame k at sequence position
    // 2(k - 1); the 0 after it ends the action there instead of running on to the next frame.
    for (int k = 1; k <= 10; ++k) {
      spec.actions.push_back({2 * (k - 1), 1, 200, 0, k <= 8 ? k - 1 : 0, 0});
      spec.sequence.push_back(k);
      spec.sequence.push_back(0);
    }
    records.push_back(MakeManImageRecord(spec));
  }
  return records;
}

std::vector<Man2DFrameSpec> SampleMarkFrames() {
  constexpr int w = 20, h = 20;
  std::vector<Man2DFrameSpec> frames;
  for (int k = 1; k <= 10; ++k) {
    const int d = k - 1;
    Man2DFrameSpec frame;
    frame.nOffsetX = -w / 2;
    frame.nOffsetY = -h;
    frame.nWidth = w;
    frame.nHeight = h;
    frame.index.assign(w * h, 0);
    frame.alpha.assign(w * h, 0);
    // The arrow in the frame's own axes: along +v (its direction) from the centre.
    const double a = d * 3.14159265358979 / 4;
    const double ux = std::sin(a), uy = -std::cos(a);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double px = x + 0.5 - w / 2.0, py = y + 0.5 - h / 2.0;
        const double r = std::sqrt(px * px + py * py);
        bool bOn = false;
        if (d == 8) {
          bOn = r >= 6 && r <= 9;
        } else if (d == 9) {
          bOn = r <= 4;
        } else {
          const double along = px * ux + py * uy, across = std::abs(px * uy - py * ux);
          bOn = (along >= -8 && along <= 2 && across <= 1.6) || (along > 2 && along <= 9 && across <= 9 - along);
        }
        if (!bOn) continue;
        frame.index[y * w + x] = 1;
        frame.alpha[y * w + x] = 255;
      }
    frame.palette.assign(768, 0);
    // Blue, green, red: warm for the arrows, white for the ring and the dot.
    const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(d >= 8 ? 255 : 40),
                                 static_cast<std::uint8_t>(d >= 8 ? 255 : 120 + 16 * d),
                                 255};
    for (int k = 0; k < 3; ++k) frame.palette[3 + k] = bgr[k];
    frames.push_back(std::move(frame));
  }
  return frames;
}

}  // namespace sampledata
