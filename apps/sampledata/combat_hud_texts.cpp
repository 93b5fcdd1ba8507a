// The battle HUD's texts in the main message table: message 297, the combo panel's line (a
// format taking the default datum of the count), and text record 522 that places it (gold,
// shadowed, right-aligned at the point the panel gives).
#include <cstdint>

#include "apps/sampledata/sample_data_set.h"

const char* SampleCombatHudMessage(int n) {
  // "連擊加成 %d" (combo bonus %d)
  if (n == 297) return "\xB3\x73\xC0\xBB\xA5\x5B\xA6\xA8 %d";
  return nullptr;
}

void SampleCombatHudTextRecord(int n, int32_t (&words)[12]) {
  if (n != 522) return;
  const int32_t record[12] = {1, 0, 0, 0, 255, 220, 120, 0, 0, 0, 1 | 8, n};
  for (int i = 0; i < 12; ++i) words[i] = record[i];
}
