// The item catalogue of the item, bag and shop tests: ten items (id i has type kItemTypes[i],
// price 10 x i), help texts for the first three, and two shops. g_pItemClass is set for the
// life of the fixture.
#pragma once

#include <memory>
#include <vector>

#include "apps/sampledata/merged_image_file.h"
#include "game/data/item_buy_class.h"
#include "game/data/item_class.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {

// Types by id (index 0 unused): ids 7, 9, 4, 1 have types 3, 1, 3, 2; id 5 is a soul stone.
constexpr int kItemTypes[11] = {0, 2, 1, 12, 3, 11, 12, 3, 7, 1, 19};

inline std::string ItemTableFile() {
  LeWriter body;
  for (int id = 1; id <= 10; ++id) ItemRecord(body, "item" + std::to_string(id), kItemTypes[id], 10 * id, id == 8 ? 5 : 0);
  return TableFile("WQ7 Item", 10, body);
}

inline std::string ItemHelpFile() {
  LeWriter body;
  body.U32(0).U32(6).U32(12).Bytes(std::string("help1\0help2\0help3\0", 18));
  return TableFile("WQ7 ItemHelp", 3, body);
}

// Shop 1: item 1 unlimited, item 2 stock 5, item 3 stock 0. Shop 2: item 4 stock 7.
inline std::string ShopFile() {
  LeWriter body;
  body.I32(11).I32(12).I32(13).I32(14).I32(15).I32(3).I32(0);
  body.I32(21).I32(22).I32(23).I32(24).I32(25).I32(1).I32(3);
  body.I32(1).I32(100).I32(-1).I32(2).I32(80).I32(5).I32(3).I32(120).I32(0);
  body.I32(4).I32(100).I32(7);
  return TableFile("WQ7 ItemBuy", 2, body);
}

// The catalogue's two icon strips: one icon of one 2 x 2 frame each.
inline void PutItemStrips(DataFolder& folder) {
  const std::vector<sampledata::IconFrames> icon{{sampledata::IconFrame(4, 0x1234)}};
  folder.PutFile(kItemImageDesc.szPath, sampledata::MakeMergedImageFile(kItemImageDesc.szIdStr, 2, 2, icon));
  folder.PutFile(kSmallItemImageDesc.szPath, sampledata::MakeMergedImageFile(kSmallItemImageDesc.szIdStr, 2, 2, icon));
}

class ItemTest : public GameDataTest {
 protected:
  ItemTest() {
    PutItemStrips(*this);
    PutTable(ItemFileName, ItemFileIdStr, "Data\\Item.dat", "WQ7 Item", ItemTableFile());
    PutTable(ItemHelpFileName, ItemHelpFileIdStr, "Data\\ItemHelp.dat", "WQ7 ItemHelp", ItemHelpFile());
    PutTable(ItemBuyFileName, ItemBuyFileIdStr, "Data\\ItemBuy.dat", "WQ7 ItemBuy", ShopFile());
  }
  ~ItemTest() override {
    g_pItemClass = nullptr;
    m_Items.reset();
  }
  void CreateItems() {
    m_Items = std::make_unique<ItemClass>();
    g_pItemClass = m_Items.get();
  }
  std::unique_ptr<ItemClass> m_Items;
};

}  // namespace wq7::test
