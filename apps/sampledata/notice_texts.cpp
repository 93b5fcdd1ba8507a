// The item notices' main texts and their records (placed in the notice panel, general-menu
// panel 76, whose corner their places are added to): an item gained with its name and count,
// and the chest's money page. The victory list heads its money row with the same message 32,
// so its text says "got" and fits both.
#include <cstdint>

#include "apps/sampledata/sample_data_set.h"

namespace {

struct NoticeText {
  int n;
  int x, y;
  const char* text;  // Big5
};
const NoticeText kNoticeTexts[] = {
    {32, 24, 20, "\xB1\x6F\xA8\xEC"},                 // "得到" got (also the victory list's money row)
    {34, 96, 64, "%s x %d"},                           // its name and count
    {35, 24, 20, "\xB1\x6F\xA8\xEC\xC4\x5F\xAA\xAB"},  // "得到寶物" the chest's goods
    {36, 24, 64, "\xAA\xF7\xBF\xFA %d"},               // "金錢" the money
};

}  // namespace

const char* SampleNoticeMessage(int n) {
  for (const NoticeText& t : kNoticeTexts)
    if (t.n == n) return t.text;
  return nullptr;
}

bool SampleNoticeTextRecord(int n, std::int32_t* pnWords) {
  for (const NoticeText& t : kNoticeTexts)
    if (t.n == n) {
      // Font 1, yellow-white with a shadow (flags 1).
      const std::int32_t words[12] = {1, t.x, t.y, 0, 255, 240, 200, 0, 0, 0, 1, n};
      for (int i = 0; i < 12; ++i) pnWords[i] = words[i];
      return true;
    }
  return false;
}
