/*
 * Loads the shop table as one block and reads it in place: the shop records come first and the
 * goods records of all shops follow, with each shop naming its slice by first index and count.
 * Loading checks these slices once, and the lookups rely on that. Stock is changed directly in the
 * block, so a reload brings back the values of the design file. Saving writes the limited goods,
 * and loading reloads the table before it puts the saved stock over it.
 */
#include "game/data/item_buy_class.h"

#include <cstdio>

#include "game/core/all_design_file.h"
#include "game/data/data_table.h"

void ItemBuyClass::InitItemBuyData() {
  // Frees the block of an earlier load, since this also runs for every reload.
  Release();
  DWORD dwSize = 0;
  m_pBlock = LoadDataTable(ItemBuyFileName, ItemBuyFileIdStr, "InitItemBuyData", &dwSize);
  const std::int32_t shops = ReadTableInt(m_pBlock + kDataTableCountOffset);
  if (!DataTableSpanFits(dwSize, kDataTableDataOffset, shops, sizeof(ShopDataStruct))) {
    Release();
    DataTableFormatError(ItemBuyFileName, __FILE__, __LINE__);
  }
  // Goods start right behind the last shop: 2 shops put them 56 bytes after the data offset.
  const DWORD goodsOffset = kDataTableDataOffset + static_cast<DWORD>(shops) * sizeof(ShopDataStruct);
  m_nShopCount = shops;
  // The goods total is derived from the file size, and a tail shorter than 12 bytes is dropped.
  m_nGoodsTotal = static_cast<int>((dwSize - goodsOffset) / sizeof(GoodsDataStruct));
  m_pShops = reinterpret_cast<ShopDataStruct*>(m_pBlock + kDataTableDataOffset);
  m_pGoods = reinterpret_cast<GoodsDataStruct*>(m_pBlock + goodsOffset);
  // Every shop's goods must lie in the file: the shop screen walks them without a bound.
  for (int s = 0; s < m_nShopCount; ++s) {
    const ShopDataStruct& shop = m_pShops[s];
    // Summed in 64 bits so that large values cannot wrap past the test. First goods 10 with count
    // 5 needs a total of at least 15.
    if (shop.nGoodsCount < 0 || shop.nFirstGoods < 0 ||
        static_cast<std::int64_t>(shop.nFirstGoods) + shop.nGoodsCount > m_nGoodsTotal) {
      Release();
      DataTableFormatError(ItemBuyFileName, __FILE__, __LINE__);
    }
  }
}

void ItemBuyClass::Release() {
  ReleaseDataTable(m_pBlock);
  // Both pointers lead into the block just released, so they must go with it.
  m_pShops = nullptr;
  m_pGoods = nullptr;
  m_nShopCount = 0;
  m_nGoodsTotal = 0;
}

const GoodsDataStruct* ItemBuyClass::GetShopData(int nShopId, ShopDataStruct* pShop) const {
  if (!m_pShops || nShopId < 1 || nShopId > m_nShopCount) return nullptr;
  const ShopDataStruct& shop = m_pShops[nShopId - 1];
  if (pShop) *pShop = shop;
  // Points into the loaded block and is valid only until the next Release or reload. The caller
  // needs nGoodsCount from the copied record to know where to stop.
  return m_pGoods + shop.nFirstGoods;
}

GoodsDataStruct* ItemBuyClass::GetGoods(int nShopIndex, int nGoodsIndex) const {
  if (!m_pShops || nShopIndex < 0 || nShopIndex >= m_nShopCount) return nullptr;
  const ShopDataStruct& shop = m_pShops[nShopIndex];
  if (nGoodsIndex < 0 || nGoodsIndex >= shop.nGoodsCount) return nullptr;
  return m_pGoods + shop.nFirstGoods + nGoodsIndex;
}

int ItemBuyClass::SaveItemBuyData(SaveFileDataStruct* pSave) {
  if (!pSave || !pSave->pFile) return 0;
  const long start = std::ftell(pSave->pFile);
  // Holds the place of the record count, which is known only after the loop and is written over
  // this later.
  const std::int32_t zero = 0;
  if (!SaveWriteInts(pSave, &zero, 1)) return 0;
  AddSaveLength(pSave, 4);
  std::int32_t count = 0;
  for (int s = 0; s < m_nShopCount; ++s) {
    for (int g = 0; g < m_pShops[s].nGoodsCount; ++g) {
      const GoodsDataStruct* goods = GetGoods(s, g);
      if (goods->nStock < 0) continue;
      const std::int32_t record[4] = {s, g, goods->nItemId, goods->nStock};
      if (!SaveWriteInts(pSave, record, 4)) return 0;
      AddSaveLength(pSave, 16);
      ++count;
    }
  }
  const long end = std::ftell(pSave->pFile);
  if (start < 0 || end < 0 || std::fseek(pSave->pFile, start, SEEK_SET) != 0) return 0;
  const int ok = SaveWriteInts(pSave, &count, 1);
  // Returns to the end, so that what is saved next does not overwrite the records. The rewritten
  // count adds nothing to the save length.
  if (std::fseek(pSave->pFile, end, SEEK_SET) != 0) return 0;
  return ok;
}

int ItemBuyClass::LoadItemBuyData(SaveReadCursor* pCursor) {
  std::int32_t count = 0;
  SaveReadCursor probe;
  if (pCursor && pCursor->pPos) {
    probe = *pCursor;
    // Dividing the bytes left avoids an overflow in count x 16: 40 bytes left hold 2 records, so a
    // count of 3 is refused.
    if (!SaveReadInt(&probe, &count) || count < 0 || SaveBytesLeft(&probe) / 16 < static_cast<std::size_t>(count)) {
      InitItemBuyData();
      return 0;
    }
  }
  // Reloading first clears stock changes made in memory, which the section would not undo for
  // goods it does not list.
  InitItemBuyData();
  for (std::int32_t k = 0; k < count; ++k) {
    const BYTE* rec = probe.pPos + 16 * static_cast<std::size_t>(k);
    GoodsDataStruct* goods = GetGoods(ReadTableInt(rec), ReadTableInt(rec + 4));
    // Skips records whose place now holds another item or goods that the table makes unlimited.
    if (!goods || goods->nItemId != ReadTableInt(rec + 8) || goods->nStock == -1) continue;
    goods->nStock = ReadTableInt(rec + 12);
  }
  if (pCursor && pCursor->pPos) {
    // Moves past all records, skipped ones included, so the caller reads on at the next section.
    probe.pPos += 16 * static_cast<std::size_t>(count);
    *pCursor = probe;
  }
  return 1;
}
