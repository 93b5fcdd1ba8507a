// The main texts the victory and level-up windows name that no other screen does: the money
// row's title and the formats of the money and experience counts, and the caption of the
// attribute points left.
#include "apps/sampledata/sample_data_set.h"

namespace {

struct CombatVictoryMessage {
  int nIndex;
  const char* pszText;
};

constexpr CombatVictoryMessage kCombatVictoryMessages[] = {
    {32, "\xAA\xF7\xBF\xFA"},         // money
    {299, "%d \xA8\xE2"},             // "%d" taels
    {545, "%d"},                      // experience and spirit value rows
    {574, "\xC2\x49\xBC\xC6"},         // points
};

}  // namespace

const char* SampleCombatVictoryMessage(int n) {
  for (const CombatVictoryMessage& m : kCombatVictoryMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}
