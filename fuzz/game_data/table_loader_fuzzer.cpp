// Feeds the game data tables to their owners: the first byte picks the table; the second says
// whether the rest is the whole file or follows a matching ID field (so that the counts and
// offsets behind the ID check are reached). A malformed table ends in the fatal exit report
// (thrown here); nothing may read outside the file.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_data/empty_strips.h"
#include "game/core/all_design_file.h"
#include "game/data/drug_class.h"
#include "game/data/event_class.h"
#include "game/data/item_buy_class.h"
#include "game/data/item_class.h"
#include "game/data/pet_class.h"

// Any undefined behaviour ends the run, so that a wrapped count or index is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace {

// A small valid table of each kind so that ItemClass can be fed one file at a time.
void HoldValidTable(const char* name, std::int32_t count, std::size_t bodySize) {
  std::uint8_t bytes[44 + 256] = {};
  std::memcpy(bytes, "ID", 2);
  std::memcpy(bytes + 40, &count, 4);
  HoldFuzzFile(name, bytes, 44 + bodySize);
}

void Touch(const char* text) {
  volatile std::size_t n = text ? std::strlen(text) : 0;
  (void)n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  HoldEmptyStrip(kItemImageDesc);
  HoldEmptyStrip(kSmallItemImageDesc);
  for (char* id : {EventDataFileIdStr, ItemFileIdStr, ItemHelpFileIdStr, ItemBuyFileIdStr, MakeDrugFileIdStr, PetFileIdStr})
    std::strcpy(id, "ID");
  std::strcpy(EventDataFileName, "event.bin");
  std::strcpy(ItemFileName, "item.bin");
  std::strcpy(ItemHelpFileName, "help.bin");
  std::strcpy(ItemBuyFileName, "shop.bin");
  std::strcpy(MakeDrugFileName, "drug.bin");
  std::strcpy(PetFileName, "pet.bin");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  HoldValidTable("item.bin", 0, 0);
  HoldValidTable("help.bin", 0, 0);
  HoldValidTable("shop.bin", 0, 0);
  static const char* const kNames[] = {"event.bin", "item.bin", "help.bin", "shop.bin", "drug.bin", "pet.bin", "bin/RoleInf2.bin"};
  const int which = data[0] % 7;
  if (data[1] & 1) {
    HoldFuzzFile(kNames[which], data + 2, size - 2);
  } else {
    std::string file(40, '\0');
    std::memcpy(file.data(), which == 6 ? "RoleInfo2" : "ID", which == 6 ? 9 : 2);
    file.append(reinterpret_cast<const char*>(data + 2), size - 2);
    HoldFuzzFile(kNames[which], reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  }
  try {
    switch (which) {
      case 0: {
        EventClass event(100);
        event.InitEventProcessData();
        event.SetEventFlag(1);
        event.AddEventProcessMask(kEventMaskAbility | kEventMaskLevel);
        event.ProcessEventData();
        break;
      }
      case 1:
      case 2:
      case 3: {
        ItemClass items;
        for (int id = -1; id <= items.GetItemCount() + 1; ++id) {
          Touch(items.GetItemName(id));
          Touch(items.GetItemHelp(id));
        }
        ShopDataStruct shop;
        for (int s = 0; s <= 3; ++s)
          if (const GoodsDataStruct* goods = items.GetShopData(s, &shop))
            for (int g = 0; g < shop.nGoodsCount; ++g) Touch(goods[g].nItemId ? "" : nullptr);
        break;
      }
      case 4: {
        DrugClass drugs;
        const std::int32_t given[3] = {1, 2, 3};
        int id = 0;
        drugs.MatchRecipe(given, 2, &id);
        drugs.FindRecipeId(5);
        break;
      }
      case 5: {
        PetClass pets;
        std::uint8_t role[39088] = {};
        pets.FeedPet(13, 511, role);
        break;
      }
      default: {
        RoleInfoClass info;
        for (int i = 0; i <= info.GetRoleInfoCount() + 1; ++i) Touch(info.GetRoleInfo(i));
        break;
      }
    }
  } catch (const ExitGameException&) {
  }
  return 0;
}
