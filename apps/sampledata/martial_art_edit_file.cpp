// The sample martial-art edit file (martial_art_edit_file.h). The fighter's actions: 15 an
// attack with its own effect, 16 an attack without one; effect 1, 188, 189 and 200 of the
// effect list are the sample torch.
#include "apps/sampledata/martial_art_edit_file.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "apps/sampledata/le_append.h"

namespace sampledata {
namespace {

// The 130 words of a record before its 256 unused bytes (776 bytes in all), by offset / 4.
struct SampleEdit {
  std::int32_t w[130] = {};
  SampleEdit& Set(int nOffset, std::int32_t v) { return w[nOffset / 4] = v, *this; }
  SampleEdit& Connect(int n, int nKind, int nFrame, int nReaction) {
    w[34 + 3 * n] = nKind, w[35 + 3 * n] = nFrame, w[36 + 3 * n] = nReaction;
    return *this;
  }
};

// Field offsets.
constexpr int kEditMode = 0, kEditAction = 20, kEditActionEnd = 24, kEditActionNext = 28, kEditActionQuake = 32,
              kEditActionQuakeMode = 48, kEditFly = 60, kEditFlyType = 64, kEditFlyAnchor = 68, kEditFlyNext = 72,
              kEditFlyQuake = 76, kEditFlyMix = 80, kEditFlyMixColor = 84, kEditFlyMixRate = 88,
              kEditFlyQuakeMode = 92, kEditTarget = 100, kEditTargetAnchor = 104, kEditTargetHit = 108;

std::vector<SampleEdit> SampleEdits() {
  std::vector<SampleEdit> e(kSampleEditCount);
  // 1: strikes where it stands; the hits show as the return opens.
  e[0].Set(kEditAction, 16).Set(kEditTargetHit, -1);
  // 2: runs up beside the target, strikes; the target effect knocks back and shows a hit at
  // frame 4, the rest show at its hit frame.
  e[1].Set(kEditMode, 1).Set(kEditAction, 16).Set(kEditActionNext, 6).Set(kEditTarget, 188).Set(kEditTargetAnchor, 1)
      .Set(kEditTargetHit, kSampleRunUpHitFrame).Connect(0, 3, 4, 3);
  // 3: a fly effect from the actor to every target, the screen red at 40 %, a short quake.
  e[2].Set(kEditAction, 15).Set(kEditActionNext, 4).Set(kEditFly, 1).Set(kEditFlyType, 0).Set(kEditFlyAnchor, 1)
      .Set(kEditFlyNext, 1).Set(kEditFlyMix, 1).Set(kEditFlyMixColor, 2).Set(kEditFlyMixRate, 40)
      .Set(kEditFlyQuake, 1).Set(kEditFlyQuakeMode, 1).Set(kEditTarget, 189).Set(kEditTargetHit, 2);
  // 4: a heal on the own side, played in place.
  e[3].Set(kEditAction, 16).Set(kEditActionNext, 2).Set(kEditTarget, 189).Set(kEditTargetAnchor, 1)
      .Set(kEditTargetHit, 1);
  // 5: an item: nothing played, an effect on each target.
  e[4].Set(kEditTarget, 189).Set(kEditTargetHit, 1);
  // 6: a boss's area art: one effect over the targets' rows, a quake that stops with it.
  e[5].Set(kEditAction, 15).Set(kEditActionNext, 3).Set(kEditActionQuake, 3).Set(kEditActionQuakeMode, 1)
      .Set(kEditFly, 188).Set(kEditFlyType, 3).Set(kEditFlyQuake, 1).Set(kEditFlyQuakeMode, 2)
      .Set(kEditFlyNext, 2).Set(kEditTarget, 189).Set(kEditTargetHit, 1);
  for (SampleEdit& s : e) s.Set(kEditActionEnd, 0);
  return e;
}

}  // namespace

std::string MartialArtEditFile() {
  std::string out = "MartialArtEdit";
  out.resize(40, '\0');
  const std::vector<SampleEdit> edits = SampleEdits();
  PutLe32(out, static_cast<std::uint32_t>(edits.size()));
  for (const SampleEdit& e : edits) {
    for (std::int32_t v : e.w) PutLe32(out, static_cast<std::uint32_t>(v));
    out.append(256, '\0');
  }
  return out;
}

}  // namespace sampledata
