// The main texts the battle menu names: the captions of its five command buttons and the item
// list's name header (the martial-art list's headers and help line are the main menu's).
#include "apps/sampledata/sample_data_set.h"

namespace {

struct CombatMenuMessage {
  int nIndex;
  const char* pszText;
};

constexpr CombatMenuMessage kCombatMenuMessages[] = {
    {193, "\xAA\x5A\xA5\x5C"},  // martial arts
    {259, "\xA7\xF0\xC0\xBB"},  // attack
    {261, "\xB0\x6B\xB6\x5D"},  // escape
    {531, "\xAA\xAB\xAB\x7E"},  // items
    {532, "\xA6\xDB\xB0\xCA"},  // auto
    {537, "\xA6\x57\xBA\xD9"},  // name
};

}  // namespace

const char* SampleCombatMenuMessage(int n) {
  for (const CombatMenuMessage& m : kCombatMenuMessages)
    if (m.nIndex == n) return m.pszText;
  return nullptr;
}
