// The shop table (ItemBuyClass, owned by the item catalogue): every shop with its goods,
// price percentages and stock (design key ItemBuyFileName), and the stock save section.
// The shop screen takes a shop record and its goods through GetShopData; limited stock
// changes in memory, is saved, and is reapplied over a freshly loaded table on load.
#pragma once

#include <cstdint>

#include "game/data/save_section.h"
#include "platform/win32/win_types.h"

struct ShopDataStruct {
  std::int32_t nWords[5];     // handed whole to the shop screen
  std::int32_t nGoodsCount;
  std::int32_t nFirstGoods;   // index of the first goods record (0-based)
};
static_assert(sizeof(ShopDataStruct) == 28, "shop record is 28 bytes");

struct GoodsDataStruct {
  std::int32_t nItemId;
  std::int32_t nPercent;  // price = item price x percent / 100
  std::int32_t nStock;    // -1 unlimited, else the stock left
};
static_assert(sizeof(GoodsDataStruct) == 12, "goods record is 12 bytes");

class ItemBuyClass {
 public:
  ItemBuyClass() { InitItemBuyData(); }
  ~ItemBuyClass() { Release(); }
  ItemBuyClass(const ItemBuyClass&) = delete;
  ItemBuyClass& operator=(const ItemBuyClass&) = delete;

  // Loads the shop file: missing, fatal "InitItemBuyData"; a wrong ID text or a shop whose
  // goods lie outside the file, "%s file format error" with the file name.
  void InitItemBuyData();
  void Release();

  int GetShopCount() const { return m_nShopCount; }
  int GetGoodsTotal() const { return m_nGoodsTotal; }
  // Copies shop id (1-based) into the record and returns its first goods record; null (the
  // record untouched) for an unknown shop.
  const GoodsDataStruct* GetShopData(int nShopId, ShopDataStruct* pShop) const;
  // The goods record of a shop (0-based shop and goods index), or null.
  GoodsDataStruct* GetGoods(int nShopIndex, int nGoodsIndex) const;

  // Stock section: {K, K x {shop index, goods index, item id, stock}} for every limited goods.
  int SaveItemBuyData(SaveFileDataStruct* pSave);
  // Reloads the table and applies the section at the cursor (null cursor: reload only).
  // Records that no longer fit the table are skipped. 0, with the cursor unchanged, when the
  // section's count does not fit what is left of the file (the table is reloaded all the same).
  int LoadItemBuyData(SaveReadCursor* pCursor);

 private:
  BYTE* m_pBlock = nullptr;
  ShopDataStruct* m_pShops = nullptr;
  GoodsDataStruct* m_pGoods = nullptr;
  int m_nShopCount = 0;
  int m_nGoodsTotal = 0;  // goods records that lie inside the file
};
