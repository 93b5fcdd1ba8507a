/*
 * Checks shop lookup and the stock of limited goods as it goes into a save section and back.
 * Constructing the shops reads the table file, so a test that needs another table puts it in place
 * first. Stock changed through GetGoods lives in the object until a load, which starts again from
 * the table's values and then applies the saved records that still match.
 */
#include "game/data/item_buy_class.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/game/data/item_fixture.h"

namespace wq7::test {
namespace {

class ItemBuyTest : public ItemTest {
 protected:
  // The stock section as written to a file.
  std::string Save(ItemBuyClass& shops, int* result) {
    SaveFileDataStruct save;
    save.pFile = std::tmpfile();
    std::fwrite("HEAD", 1, 4, save.pFile);  // a section follows other sections
    // The four bytes were written directly to the file, so they are counted by hand; otherwise the
    // length would trail the file position by 4.
    AddSaveLength(&save, 4);
    *result = shops.SaveItemBuyData(&save);
    EXPECT_EQ(GetSaveLength(&save), static_cast<DWORD>(std::ftell(save.pFile)));
    // The file position after the last write is the size, so it is taken before the rewind, which
    // C also requires between writing and reading one stream.
    std::string bytes(static_cast<std::size_t>(std::ftell(save.pFile)), '\0');
    std::rewind(save.pFile);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), save.pFile), bytes.size());
    std::fclose(save.pFile);
    return bytes.substr(4);
  }
};

TEST_F(ItemBuyTest, ShopLookupCopiesTheRecordAndGivesItsGoods) {
  ItemBuyClass shops;
  ShopDataStruct shop{};
  // Shop numbers start at 1 here, while GetGoods counts from 0: this same record is GetGoods(1,
  // 0).
  const GoodsDataStruct* goods = shops.GetShopData(2, &shop);
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(shop.nWords[0], 21);
  EXPECT_EQ(shop.nGoodsCount, 1);
  EXPECT_EQ(goods->nItemId, 4);
  ShopDataStruct untouched{};
  untouched.nWords[0] = 99;
  EXPECT_EQ(shops.GetShopData(3, &untouched), nullptr);
  EXPECT_EQ(shops.GetShopData(0, &untouched), nullptr);
  EXPECT_EQ(untouched.nWords[0], 99);
}

TEST_F(ItemBuyTest, StockRoundTripsThroughTheSaveSection) {
  ItemBuyClass shops;
  shops.GetGoods(0, 1)->nStock = 2;
  shops.GetGoods(1, 0)->nStock = 0;
  int result = 0;
  const std::string section = Save(shops, &result);
  EXPECT_EQ(result, 1);
  LeWriter expected;
  // A count of 3, then shop, goods, item id and stock for each record, 52 bytes in all. Goods (0,
  // 2) appear with stock 0, because sold out is still limited; goods (0, 0) have stock -1,
  // unlimited, and are left out.
  expected.I32(3).I32(0).I32(1).I32(2).I32(2).I32(0).I32(2).I32(3).I32(0).I32(1).I32(0).I32(4).I32(0);
  EXPECT_EQ(section, expected.str());

  // The bytes behind the section show that loading stops exactly at its end.
  std::string file = section + "NEXT";
  ItemBuyClass loaded;
  SaveReadCursor cursor{reinterpret_cast<const BYTE*>(file.data()), reinterpret_cast<const BYTE*>(file.data()) + file.size()};
  ASSERT_EQ(loaded.LoadItemBuyData(&cursor), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cursor.pPos), 4), "NEXT");
  EXPECT_EQ(loaded.GetGoods(0, 1)->nStock, 2);
  EXPECT_EQ(loaded.GetGoods(1, 0)->nStock, 0);
  EXPECT_EQ(loaded.GetGoods(0, 0)->nStock, -1);
}

TEST_F(ItemBuyTest, NoLimitedGoodsWritesOnlyTheCountZero) {
  LeWriter body;
  body.Zeros(20).I32(1).I32(0).I32(1).I32(100).I32(-1);
  PutTable(ItemBuyFileName, ItemBuyFileIdStr, "Data\\ItemBuy.dat", "WQ7 ItemBuy", TableFile("WQ7 ItemBuy", 1, body));
  ItemBuyClass shops;
  int result = 0;
  EXPECT_EQ(Save(shops, &result), std::string(4, '\0'));
  EXPECT_EQ(result, 1);
}

TEST_F(ItemBuyTest, LoadSkipsRecordsThatNoLongerFitAndANullCursorOnlyReloads) {
  ItemBuyClass shops;
  LeWriter w;
  w.I32(6);
  w.I32(0).I32(1).I32(9).I32(1);   // another item at that place
  w.I32(0).I32(0).I32(1).I32(3);   // unlimited goods never take a value
  w.I32(5).I32(0).I32(4).I32(3);   // no such shop
  w.I32(1).I32(1).I32(4).I32(3);   // no such goods
  w.I32(0).I32(-1).I32(1).I32(3);
  w.I32(1).I32(0).I32(4).I32(6);   // fits
  SaveReadCursor cursor{w.data(), w.data() + w.size()};
  ASSERT_EQ(shops.LoadItemBuyData(&cursor), 1);
  // Skipped records are still consumed: 4 + 6 * 16 = 100 bytes.
  EXPECT_EQ(cursor.pPos, w.data() + w.size());
  // The table's own value: the goods here are item 2, so the record naming item 9 was not applied.
  EXPECT_EQ(shops.GetGoods(0, 1)->nStock, 5);
  EXPECT_EQ(shops.GetGoods(0, 0)->nStock, -1);
  EXPECT_EQ(shops.GetGoods(1, 0)->nStock, 6);
  ASSERT_EQ(shops.LoadItemBuyData(nullptr), 1);
  EXPECT_EQ(shops.GetGoods(1, 0)->nStock, 7);
}

TEST_F(ItemBuyTest, ACountBeyondTheSaveIsRefusedAndTheCursorStays) {
  ItemBuyClass shops;
  shops.GetGoods(1, 0)->nStock = 1;
  LeWriter w;
  // 1000 records would need 16000 bytes, but 16 follow. The one complete record is not applied
  // either: the stock ends as 7, not 3.
  w.I32(1000).I32(1).I32(0).I32(4).I32(3);
  SaveReadCursor cursor{w.data(), w.data() + w.size()};
  EXPECT_EQ(shops.LoadItemBuyData(&cursor), 0);
  EXPECT_EQ(cursor.pPos, w.data());
  EXPECT_EQ(shops.GetGoods(1, 0)->nStock, 7);  // the table was reloaded
}

TEST_F(ItemBuyTest, ShopsWhoseGoodsLieOutsideTheFileAreAFormatError) {
  const LeWriter bodies[] = {
      LeWriter().Zeros(20).I32(2).I32(0).I32(1).I32(100).I32(-1),   // two goods, one stored
      LeWriter().Zeros(20).I32(1).I32(-1).I32(1).I32(100).I32(-1),  // negative first goods
      LeWriter().Zeros(20).I32(-1).I32(0),                          // negative count
  };
  for (const LeWriter& body : bodies) {
    PutTable(ItemBuyFileName, ItemBuyFileIdStr, "Data\\ItemBuy.dat", "WQ7 ItemBuy", TableFile("WQ7 ItemBuy", 1, body));
    // The constructor does the loading, so building the object is enough to reach the fatal end.
    const FatalOutcome out = RunFatal([] { ItemBuyClass shops; });
    EXPECT_EQ(out.report, "Data\\ItemBuy.dat file format error");
  }
  // Five shops are announced and no bytes follow.
  PutTable(ItemBuyFileName, ItemBuyFileIdStr, "Data\\ItemBuy.dat", "WQ7 ItemBuy", TableFile("WQ7 ItemBuy", 5, LeWriter()));
  EXPECT_EQ(RunFatal([] { ItemBuyClass shops; }).code, 6);
  std::strcpy(ItemBuyFileName, "Data\\None.dat");
  EXPECT_EQ(RunFatal([] { ItemBuyClass shops; }).message, "InitItemBuyData");
}

}  // namespace
}  // namespace wq7::test
