#include "apps/sampledata/map_two_treasures.h"

namespace {

constexpr std::int32_t kMapTwoTreasureObject = 0x100;
constexpr std::int32_t kMapTwoHiddenChest = 0x8, kMapTwoHerb = 0x8000, kMapTwoOreChest = 0x80000;
// The story flags that take each away once it is opened or picked.
constexpr std::int32_t kMapTwoHiddenFlag = 4010, kMapTwoHerbFlag = 4011, kMapTwoOreFlag = 4012;
// The herb grows only once this flag is set: a shown herb draws its look at random, which would
// shift the random sequence of everything that follows on map 2.
constexpr std::int32_t kMapTwoHerbShowFlag = 4013;

sampledata::ScheduleEntrySpec MapTwoTreasure(int nObject, std::int32_t nKind, int x, int y, std::int32_t nOffFlag,
                                            std::int32_t nOnFlag = 0) {
  sampledata::ScheduleEntrySpec e;
  e.nId = nObject, e.nKind = nKind | kMapTwoTreasureObject, e.nOnFlag = nOnFlag, e.nOffFlag = nOffFlag;
  e.steps = {sampledata::ScheduleStepAt(x, y)};
  return e;
}

}  // namespace

std::vector<sampledata::ScheduleEntrySpec> SampleMapTwoTreasureEntries() {
  // Objects of the character tables: 40 money and goods, 43 the herb, 42 a lock of level 3 with
  // its key, money and goods.
  return {MapTwoTreasure(40, kMapTwoHiddenChest, 100, 90, kMapTwoHiddenFlag),
          MapTwoTreasure(43, kMapTwoHerb, 170, 90, kMapTwoHerbFlag, kMapTwoHerbShowFlag),
          MapTwoTreasure(42, kMapTwoOreChest, 240, 90, kMapTwoOreFlag)};
}
