// The main texts the victory and level-up windows name that no other screen does: the formats
// of the money and experience counts and the caption of the attribute points left. The money
// row's title, message 32, is the item notice's "got" (notice_texts.cpp).
#include "apps/sampledata/sample_data_set.h"

namespace {

struct CombatVictoryMessage {
  int nIndex;
  const char* pszText;
};

constexpr CombatVictoryMessage kCombatVictoryMessages[] = {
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
