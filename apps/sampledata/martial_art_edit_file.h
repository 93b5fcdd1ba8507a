// The sample martial-art edit file "Bin\Combat\MartialArtEdit.bin": how the sample actions look
// on the battle stage. The sample writer, the battle tests, the fuzz target's seeds and the
// queue benchmark use it.
#pragma once

#include <string>

namespace sampledata {

// Edit numbers of the sample records.
constexpr int kSampleEditStrike = 1;      // a strike in place
constexpr int kSampleEditRunUp = 2;       // runs up beside the target, strikes, runs home
constexpr int kSampleEditFly = 3;         // a fly effect to each target, red at 40 %, quake 1
constexpr int kSampleEditHeal = 4;        // an own-side heal in place
constexpr int kSampleEditItem = 5;        // an item: no action, an effect on the targets
constexpr int kSampleEditBossArea = 6;    // one effect over the targets' rows, quake 2
constexpr int kSampleEditCount = 6;
// The run-up strike's target effect frame at which its hits show.
constexpr int kSampleRunUpHitFrame = 8;

// The whole file.
std::string MartialArtEditFile();

}  // namespace sampledata
