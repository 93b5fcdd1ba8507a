// Feeds item bags as a save file holds them (the stack count and the stacks, unchecked on the
// way in) to the bag functions, with the operations' ids and counts taken from the input too.
// Nothing may read or write outside the bag, and no count may wrap.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_data/empty_strips.h"
#include "game/core/all_design_file.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"

// Any undefined behaviour ends the run, so that a wrapped count is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

void WriteItemBagLe(std::uint8_t* p, std::int32_t v) { std::memcpy(p, &v, 4); }

// A table of items 1..4 with types 2, 11, 1, 7 and empty help and shop tables.
void HoldItemBagTables() {
  std::uint8_t items[44 + 4 * 124] = {'I', 'D'};
  WriteItemBagLe(items + 40, 4);
  const std::int32_t types[4] = {2, 11, 1, 7};
  for (int i = 0; i < 4; ++i) WriteItemBagLe(items + 44 + 124 * i + 16, types[i]);
  HoldFuzzFile("item.bin", items, sizeof items);
  std::uint8_t empty[44] = {'I', 'D'};
  HoldFuzzFile("help.bin", empty, sizeof empty);
  HoldFuzzFile("shop.bin", empty, sizeof empty);
}

std::int32_t Word(const std::uint8_t*& p, const std::uint8_t* end) {
  std::int32_t v = 0;
  if (end - p >= 4) {
    std::memcpy(&v, p, 4);
    p += 4;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  HoldEmptyStrip(kItemImageDesc);
  HoldEmptyStrip(kSmallItemImageDesc);
  std::strcpy(ItemFileName, "item.bin");
  std::strcpy(ItemHelpFileName, "help.bin");
  std::strcpy(ItemBuyFileName, "shop.bin");
  for (char* id : {ItemFileIdStr, ItemHelpFileIdStr, ItemBuyFileIdStr}) std::strcpy(id, "ID");
  HoldItemBagTables();
  g_pItemClass = new ItemClass();
  return 0;
}

// Input: eight operation words {id, n} x 4, then the bag's bytes from its count word on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  std::int32_t ops[8];
  for (std::int32_t& w : ops) w = Word(p, end);
  // Ids near the table (-1..5), so that operations meet the bag's stacks; counts stay whole words.
  for (int i : {0, 2, 4}) ops[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(ops[i]) % 7) - 1;
  auto bag = std::make_unique<ItemBagStruct>();
  std::memset(bag.get(), 0, sizeof(ItemBagStruct));
  std::memcpy(bag.get(), p, std::min<std::size_t>(static_cast<std::size_t>(end - p), sizeof(ItemBagStruct)));

  volatile int sink = 0;
  sink = sink ^ ItemBagGetItemCount(bag.get(), ops[0]);
  sink = sink ^ ItemBagGetAddableCount(bag.get(), ops[0], ops[1]);
  ItemStackStruct item{};
  item.nItemId = ops[2];
  item.nCount = ops[3];
  int notAdded = 0;
  sink = sink ^ ItemBagAddItem(bag.get(), &item, &notAdded);
  sink = sink ^ ItemBagLossItem(bag.get(), ops[4], ops[5]);
  ItemStackInfoStruct info{};
  sink = sink ^ ItemBagGetStackInfo(bag.get(), ops[0], &info);
  ItemBagSort(bag.get());
  ItemStackStruct out{};
  // Takes of a few items, as the menus ask (a count of 1..64).
  sink = sink ^ ItemBagTakeStack(bag.get(), ops[6], 1 + (ops[7] & 0x3f), &out);
  return 0;
}
