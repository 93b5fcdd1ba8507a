// The older 2D pages' main texts: the hero data page's labels, level, attributes, description
// and card names (records 142..154 and 320), the pet growth page's titles and labels (records
// 345..348, 368, 369 and message 459) and the pet upgrade notice (record 43); messages 43, 148
// and 368 belong to other screens, so those records show messages 1088, 1098 and 1089. A record's place
// is counted from the panel it lies on (the status panel 87 or 353, a card, the notice panel
// 78), as those pages draw them.
#include <cstdint>

#include "apps/sampledata/sample_data_set.h"

namespace {

struct OldPageMessage {
  int n;
  const char* pszText;
};
const OldPageMessage kOldPageMessages[] = {
    {1088, "%s \xA4\xC9\xAF\xC5\xAC\xB0 %s"},  // %s becomes %s
    {143, "\xB5\xA5\xAF\xC5"},              // level
    {144, "\xA4\x4F\xB6\x71"},              // power
    {145, "\xA4\xBA\xA4\x4F"},              // inner force
    {146, "\xC5\xE9\xA4\x4F"},              // strength
    {147, "\xA8\xBE\xBF\x6D"},              // defence
    {1098, "\xB3\x74\xAB\xD7"},             // speed
    {345, "\xAA\xAC\xBA\x41"},              // state
    {346, "\xA7\xDE\xAF\xE0"},              // skills
    {1089, "\xA6\xA8\xAA\xF8"},             // growth
    {369, "\xBF\xEF\xBE\xDC\xC3\x64\xAA\xAB"},  // choose a pet
    {459, "\xC3\x64\xAA\xAB\xB8\xEA\xAE\xC6"},  // pet data
};

// Records: {record, x, y, red, green, blue, shadow flags, message}.
struct OldPageRecord {
  int n, x, y, r, g, b, flags, message;
};
constexpr int kOldPageString = 1096;  // "%s"
constexpr int kOldPageNumber = 928;   // "%d"
const OldPageRecord kOldPageRecords[] = {
    {43, 24, 52, 255, 255, 255, 1, 1088},                    // the upgrade notice
    {142, 96, 18, 255, 216, 64, 1, kOldPageNumber},          // level
    {143, 28, 18, 255, 232, 160, 1, 143},                    // level label
    {144, 32, 173, 210, 210, 220, 1, 144},                   // attribute labels
    {145, 32, 203, 210, 210, 220, 1, 145},
    {146, 32, 233, 210, 210, 220, 1, 146},
    {147, 32, 263, 210, 210, 220, 1, 147},
    {148, 32, 293, 210, 210, 220, 1, 1098},
    {149, 220, 173, 255, 255, 255, 1, kOldPageNumber},       // attributes
    {150, 220, 203, 255, 255, 255, 1, kOldPageNumber},
    {151, 220, 233, 255, 255, 255, 1, kOldPageNumber},
    {152, 220, 263, 255, 255, 255, 1, kOldPageNumber},
    {153, 220, 293, 255, 255, 255, 1, kOldPageNumber},
    {154, 28, 60, 230, 230, 230, 1, kOldPageString},         // description
    {320, 8, 6, 255, 255, 255, 1, kOldPageString},           // a card's name
    {345, 28, 60, 210, 210, 220, 1, 345},                    // pet data labels and count
    {346, 28, 90, 210, 210, 220, 1, 346},
    {347, 120, 60, 255, 255, 255, 1, kOldPageNumber},
    {348, 28, 18, 255, 232, 160, 1, kOldPageString},         // the status title
    {368, 28, 44, 255, 255, 255, 1, 1089},                   // growth texts
    {369, 28, 100, 210, 230, 210, 1, 369},
};

}  // namespace

const char* SampleOldPageMessage(int n) {
  for (const OldPageMessage& m : kOldPageMessages)
    if (m.n == n) return m.pszText;
  return nullptr;
}

bool SampleOldPageTextRecord(int n, std::int32_t* pnWords) {
  for (const OldPageRecord& t : kOldPageRecords)
    if (t.n == n) {
      const std::int32_t words[12] = {1, t.x, t.y, 0, t.r, t.g, t.b, 0, 0, 0, t.flags, t.message};
      for (int i = 0; i < 12; ++i) pnWords[i] = words[i];
      return true;
    }
  return false;
}
