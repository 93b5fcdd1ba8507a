// The older soul stone page's main texts: the equipment slot names (messages 118..122), the
// list title (message 184) and the page's text records 166..186 (slot and equipment names in
// three looks, list rows, counts, the focused stone's help, the tip and the title).
#include <cstdint>

#include "apps/sampledata/sample_data_set.h"

namespace {

struct SoulStoneMessage {
  int n;
  const char* pszText;
};
const SoulStoneMessage kSoulStoneMessages[] = {
    {118, "\xAA\x5A\xBE\xB9"},                  // weapon
    {119, "\xC0\x59\xB3\xA1"},                  // head
    {120, "\xA8\xAD\xC5\xE9"},                  // body
    {121, "\xB8\x7D\xB3\xA1"},                  // feet
    {122, "\xB9\xA2\xAB\x7E"},                  // ornament
    {184, "\xBB\xEE\xA5\xDB\xA6\x43\xAA\xED"},  // soul stone list
};

// Records: {record, x, y, red, green, blue, shadow flags, message}.
struct SoulStoneRecord {
  int n, x, y, r, g, b, flags, message;
};
constexpr int kSoulStringMessage = 1096;  // "%s"
constexpr int kSoulNumberMessage = 928;   // "%d"
const SoulStoneRecord kSoulStoneRecords[] = {
    {166, 84, 172, 180, 180, 190, 1, kSoulStringMessage},  // slot name
    {167, 84, 172, 255, 255, 255, 1, kSoulStringMessage},  // hovered
    {168, 84, 172, 255, 216, 64, 1, kSoulStringMessage},   // chosen
    {169, 84, 194, 180, 180, 190, 1, kSoulStringMessage},  // equipment name
    {170, 84, 194, 255, 255, 255, 1, kSoulStringMessage},
    {171, 84, 194, 255, 216, 64, 1, kSoulStringMessage},
    {173, 400, 221, 210, 210, 220, 1, kSoulStringMessage},  // list row name
    {174, 400, 221, 255, 216, 64, 1, kSoulStringMessage},   // focused
    {182, 222, 512, 255, 255, 255, 1, kSoulStringMessage},  // the focused stone's help
    {183, 266, 224, 40, 32, 24, 0, kSoulStringMessage},     // the tip
    {184, 398, 170, 255, 232, 160, 1, 184},                 // the list title
    {185, 660, 221, 210, 210, 220, 1, kSoulNumberMessage},  // list row count
    {186, 660, 221, 255, 216, 64, 1, kSoulNumberMessage},
};

}  // namespace

const char* SampleSoulStoneMessage(int n) {
  for (const SoulStoneMessage& m : kSoulStoneMessages)
    if (m.n == n) return m.pszText;
  return nullptr;
}

bool SampleSoulStoneTextRecord(int n, std::int32_t* pnWords) {
  for (const SoulStoneRecord& t : kSoulStoneRecords)
    if (t.n == n) {
      const std::int32_t words[12] = {1, t.x, t.y, 0, t.r, t.g, t.b, 0, 0, 0, t.flags, t.message};
      for (int i = 0; i < 12; ++i) pnWords[i] = words[i];
      return true;
    }
  return false;
}
