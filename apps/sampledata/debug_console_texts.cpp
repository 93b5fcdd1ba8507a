// The developer console's main texts: text records 3 (page lines, prompts, the message list),
// 4 (the editors' prompts and foot lines), 14 (the map test's line), 657 (the masters page's
// title) and 806 (the test character's man and action, with its message). All font 1 with a
// shadow, each its own colour so a page shows which record drew a line.
#include <cstdint>

#include "apps/sampledata/sample_data_set.h"

namespace {

struct DebugConsoleRecord {
  int n, r, g, b;
};
const DebugConsoleRecord kDebugConsoleRecords[] = {
    {3, 255, 255, 255},    // white
    {4, 255, 240, 160},    // light yellow
    {14, 160, 255, 160},   // light green
    {657, 255, 216, 64},   // gold
    {806, 160, 224, 255},  // light blue
};
constexpr int kDebugTestManMessage = 806;

}  // namespace

bool SampleDebugConsoleTextRecord(int n, std::int32_t* pnWords) {
  for (const DebugConsoleRecord& t : kDebugConsoleRecords)
    if (t.n == n) {
      const std::int32_t words[12] = {1, 0, 0, 0, t.r, t.g, t.b, 0, 0, 0, 1, n};
      for (int i = 0; i < 12; ++i) pnWords[i] = words[i];
      return true;
    }
  return false;
}

const char* SampleDebugConsoleMessage(int n) {
  return n == kDebugTestManMessage ? "ManID = %d  Action = %d" : nullptr;
}
