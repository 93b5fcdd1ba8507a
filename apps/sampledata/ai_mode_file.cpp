// The enemy AI modes of the sample set, for both editions: 1 an attacker (no groups), 2 a
// healer (any member of its team at most 50 %: class 2, aimed at that member), 3 the boss (at
// most 30 % itself: class 2), 4 a caster cycling classes 3 and 4. The enemy kinds of the
// fight-area tables name them.
#include <cstdint>
#include <string>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/sample_data_set.h"

namespace {

std::string AIModeFileBytes() {
  const std::int32_t modes[][20] = {
      {1},
      {2, 2, 50, 100, 2},
      {3, 1, 30, 100, 2},
      {4, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4, 0},
  };
  std::string out("WQ7 AIMode");
  out.resize(40, '\0');
  PutLe32(out, 0);
  PutLe32(out, static_cast<std::uint32_t>(std::size(modes)));
  PutLe32(out, 52);
  for (const auto& mode : modes)
    for (std::int32_t w : mode) PutLe32(out, static_cast<std::uint32_t>(w));
  return out;
}

}  // namespace

void WriteAIModeFile(SampleDataSet& set) {
  const std::string bytes = AIModeFileBytes();
  set.WriteFile("Data\\AIMode.dat", bytes);
  set.WriteFile("ZV\\Data\\AIMode.dat", bytes);
}
