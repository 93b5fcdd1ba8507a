// Feeds save sections to the story-flag and shop-stock readers: the first byte picks the
// reader, the rest is the save from the section on. A section may claim any count; nothing
// may read past the end of the save, and the cursor never moves past it.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"
#include "game/data/event_class.h"
#include "game/data/item_buy_class.h"

// Any undefined behaviour ends the run, so that a wrapped count or index is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void WriteSectionLe(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

EventClass* g_pEvent = nullptr;
ItemBuyClass* g_pShops = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(EventDataFileName, "event.bin");
  std::strcpy(EventDataFileIdStr, "ID");
  std::strcpy(ItemBuyFileName, "shop.bin");
  std::strcpy(ItemBuyFileIdStr, "ID");
  // Two triggers; one shop with two goods.
  std::uint8_t events[44 + 56] = {'I', 'D'};
  WriteSectionLe(events + 40, 2);
  const std::int32_t triggers[14] = {0, 1, 10, 2, 0, 0, 0, 0, -3, 11, 3, 4, 0, 0};
  for (int i = 0; i < 14; ++i) WriteSectionLe(events + 44 + 4 * i, triggers[i]);
  HoldFuzzFile("event.bin", events, sizeof events);
  std::uint8_t shops[44 + 28 + 24] = {'I', 'D'};
  WriteSectionLe(shops + 40, 1);
  WriteSectionLe(shops + 44 + 20, 2);
  const std::int32_t goods[6] = {1, 100, 5, 2, 100, -1};
  for (int i = 0; i < 6; ++i) WriteSectionLe(shops + 72 + 4 * i, goods[i]);
  HoldFuzzFile("shop.bin", shops, sizeof shops);
  g_pEvent = new EventClass(kGameEventCapacity);
  g_pShops = new ItemBuyClass();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // A copy of exactly the input's size, so that the sanitizer sees any read past its end.
  std::uint8_t* save = static_cast<std::uint8_t*>(std::malloc(size - 1 ? size - 1 : 1));
  std::memcpy(save, data + 1, size - 1);
  SaveReadCursor cursor{save, save + (size - 1)};
  if (data[0] & 1) {
    g_pEvent->LoadFileData(&cursor);
    g_pEvent->SetEventFlag(2);
    g_pEvent->ProcessEventData();
  } else {
    g_pShops->LoadItemBuyData(&cursor);
  }
  if (cursor.pPos > save + (size - 1)) std::abort();
  std::free(save);
  return 0;
}
