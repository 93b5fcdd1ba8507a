/*
 * Holds the item catalogue: the item records, the help texts, the shop table and two separate
 * image stores for normal and small pictures. The constructor loads them in that order, and a
 * table that fails its checks is given back before the error is reported. Item and shop records
 * are read in place from the loaded blocks, so pointers handed out end with a reload or release.
 * Shop and image calls are passed on to the owned objects. The notices are drawn through
 * g_pItemNoticeView and are left out while it is null.
 */
#include "game/data/item_class.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/surface_ops.h"
#include "game/core/all_design_file.h"
#include "game/data/data_table.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_buy_class.h"
#include "platform/datalib/default_message.h"

ItemClass* g_pItemClass = nullptr;
// May be null, so each use below tests it first.
ItemNoticeView* g_pItemNoticeView = nullptr;

namespace {

constexpr DWORD kDebugItemIds = 0x800;
constexpr int kTreasureAdvanceMs = 800;
constexpr int kTreasureMaxKinds = 12;
// One time serves all treasure lists: a page turned in one list also holds back the next turn in
// another.
DWORD g_dwTreasureAdvanceTime = 0;

}  // namespace

void ResetTreasureNoticeTimer() { g_dwTreasureAdvanceTime = 0; }

ItemClass::ItemClass() {
  // An object whose constructor throws gets no destructor call, so the handler has to release what
  // the earlier steps loaded.
  try {
    LoadItemTable();
    LoadItemHelp();
    // The nothrow form gives null when memory runs out, which the next line turns into a fatal
    // report.
    m_pItemBuy.reset(new (std::nothrow) ItemBuyClass());
    if (!m_pItemBuy) ExitGame(__FILE__, __LINE__, "Init Item Buy error");
    m_pItemImage.reset(new (std::nothrow) ItemImageClass(&kItemImageDesc));
    if (!m_pItemImage) ExitGame(__FILE__, __LINE__, "Init Item Image error");
    m_pSmallItemImage.reset(new (std::nothrow) ItemImageClass(&kSmallItemImageDesc));
    if (!m_pSmallItemImage) ExitGame(__FILE__, __LINE__, "Init Small Item Image error");
  } catch (...) {
    // Only a test's intercepted fatal report comes back here: give back what was loaded.
    Release();
    throw;
  }
}

ItemClass::~ItemClass() { Release(); }

// Also runs from the constructor's handler, when only some of the members have been loaded.
void ItemClass::Release() {
  m_pItemImage.reset();
  m_pSmallItemImage.reset();
  m_pItemBuy.reset();
  ReleaseDataTable(m_pItemBlock);
  ReleaseDataTable(m_pHelpBlock);
  FreeMemory(m_ppHelpTexts);
  m_ppHelpTexts = nullptr;
  // Points into the item block released above and must not outlive it.
  m_pItems = nullptr;
  m_nItemCount = 0;
  m_nHelpCount = 0;
  ReleaseTrackedSurface(m_pSurface);
  m_pSurface = nullptr;
  m_pTextureTable.reset();
}

// Reloads the tables but leaves both image stores and the surface alone. Pointers taken earlier
// from GetItemTable, GetItemName or GetShopData are no longer valid afterwards.
void ItemClass::ReloadItemTables() {
  ReleaseDataTable(m_pItemBlock);
  ReleaseDataTable(m_pHelpBlock);
  FreeMemory(m_ppHelpTexts);
  m_ppHelpTexts = nullptr;
  m_pItems = nullptr;
  m_nItemCount = m_nHelpCount = 0;
  LoadItemTable();
  LoadItemHelp();
  // The null cursor only reloads the shop table, which also sets the limited stock back to the
  // file's values.
  LoadItemBuyData(nullptr);
}

void ItemClass::LoadItemTable() {
  DWORD dwSize = 0;
  m_pItemBlock = LoadDataTable(ItemFileName, ItemFileIdStr, nullptr, &dwSize);
  const std::int32_t count = ReadTableInt(m_pItemBlock + kDataTableCountOffset);
  // The count comes from the file, so it is checked against the file size before any record is
  // reached through it. The members are set only after this.
  if (!DataTableSpanFits(dwSize, kDataTableDataOffset, count, sizeof(ItemDataStruct))) {
    ReleaseDataTable(m_pItemBlock);
    DataTableFormatError(ItemFileName, __FILE__, __LINE__);
  }
  m_nItemCount = count;
  m_pItems = reinterpret_cast<ItemDataStruct*>(m_pItemBlock + kDataTableDataOffset);
}

void ItemClass::LoadItemHelp() {
  DWORD dwSize = 0;
  m_pHelpBlock = LoadDataTable(ItemHelpFileName, ItemHelpFileIdStr, nullptr, &dwSize);
  const std::int32_t count = ReadTableInt(m_pHelpBlock + kDataTableCountOffset);
  // Each help entry takes 4 bytes in the table at the front of the data.
  bool ok = DataTableSpanFits(dwSize, kDataTableDataOffset, count, 4);
  if (ok) {
    // Asks for at least one element, so an empty table does not request a block of size 0, whose
    // null result would look like a lack of memory.
    m_ppHelpTexts = static_cast<const char**>(AllocateMemory(count > 0 ? count : 1, sizeof(const char*), __FILE__, __LINE__));
    if (!m_ppHelpTexts) ExitGameReport(__FILE__, __LINE__, ItemHelpFileName, FILE_ERROR_MEMORY);
    // The texts begin behind the entries: with 10 of them, 40 bytes after the data offset.
    ok = ResolveTextTable(m_pHelpBlock, dwSize, kDataTableDataOffset, static_cast<DWORD>(count),
                          kDataTableDataOffset + 4 * static_cast<DWORD>(count), m_ppHelpTexts, nullptr);
  }
  // Both failures end here, a count that does not fit and a text that does not resolve. In the
  // first case the pointer array has not been allocated by this call.
  if (!ok) {
    ReleaseDataTable(m_pHelpBlock);
    FreeMemory(m_ppHelpTexts);
    m_ppHelpTexts = nullptr;
    DataTableFormatError(ItemHelpFileName, __FILE__, __LINE__);
  }
  // Set last, so that GetItemHelp accepts ids only once their texts are in place.
  m_nHelpCount = count;
}

const ItemDataStruct* ItemClass::GetItemTable(int* pnCount) const {
  if (pnCount) *pnCount = m_nItemCount;
  return m_pItems;
}

// Usually returns the name inside the item record. With the debug flag, or for a name without an
// end mark, it returns a buffer shared by all calls, so a caller that needs two names at once must
// copy the first.
const char* ItemClass::GetItemName(int id) {
  const ItemDataStruct* item = GetItemData(id);
  if (!item) return nullptr;
  const DWORD flags = g_GameDataHooks.pfnGetDebugFlags ? g_GameDataHooks.pfnGetDebugFlags() : 0;
  // The search stays within the field, because strlen would run on into the next members when the
  // name fills it.
  const bool terminated = std::memchr(item->szName, 0, sizeof item->szName) != nullptr;
  if (!(flags & kDebugItemIds) && terminated) return item->szName;
  // A name that fills all 16 bytes is read bounded, so that it always ends.
  const int len = static_cast<int>(terminated ? std::strlen(item->szName) : sizeof item->szName);
  // The id is padded to three places, so item 7 shows as two spaces, 7, a point and the name.
  if (flags & kDebugItemIds)
    std::snprintf(m_szDebugName, sizeof m_szDebugName, "%3d.%.*s", id, len, item->szName);
  else
    std::snprintf(m_szDebugName, sizeof m_szDebugName, "%.*s", len, item->szName);
  return m_szDebugName;
}

int ItemClass::GetItemType(int id) const {
  const ItemDataStruct* item = GetItemData(id);
  // An unknown id gives 0, which ItemBagSort then uses as its sort key, ahead of any positive
  // type.
  return item ? item->nType : 0;
}

int ItemClass::GetItemWeaponKind(int id) const {
  const ItemDataStruct* item = GetItemData(id);
  return item ? item->nWeaponKind : 0;
}

int ItemClass::GetItemSocketStyle(int id) const {
  const ItemDataStruct* item = GetItemData(id);
  return item ? item->nSocketStyle : 0;
}

// Help ids count from 1 and the array from 0. Callers must expect null even for a valid item.
const char* ItemClass::GetItemHelp(int id) const {
  // An item between others that have help holds an empty text: it has none.
  const char* pszHelp = m_ppHelpTexts && id >= 1 && id <= m_nHelpCount ? m_ppHelpTexts[id - 1] : nullptr;
  return pszHelp && *pszHelp ? pszHelp : nullptr;
}

// The three tests are not exclusive: effect kind 5 counts for speed and for defence, but not for
// power.
bool ItemClass::PowerFieldIsEffect(int id) const {
  const ItemDataStruct* item = GetItemData(id);
  if (!item) return false;
  const int k = item->nEffectKind;
  return k == 1 || k == 18 || k == 61 || k == 62 || k == 65;
}

bool ItemClass::SpeedFieldIsEffect(int id) const {
  const ItemDataStruct* item = GetItemData(id);
  return item && (item->nEffectKind == 5 || item->nEffectKind == 57);
}

bool ItemClass::DefendFieldIsEffect(int id) const {
  const ItemDataStruct* item = GetItemData(id);
  return item && item->nEffectKind == 5;
}

const GoodsDataStruct* ItemClass::GetShopData(int nShopId, ShopDataStruct* pShop) const {
  return m_pItemBuy ? m_pItemBuy->GetShopData(nShopId, pShop) : nullptr;
}

int ItemClass::SaveItemBuyData(SaveFileDataStruct* pSave) {
  return m_pItemBuy ? m_pItemBuy->SaveItemBuyData(pSave) : 0;
}

int ItemClass::LoadItemBuyData(SaveReadCursor* pCursor) {
  // Without a shop table this gives 0, the same result as a section that does not fit the file.
  return m_pItemBuy ? m_pItemBuy->LoadItemBuyData(pCursor) : 0;
}

void ItemClass::InitItemImageSlot(int n) {
  if (m_pItemImage) m_pItemImage->InitItemImageSlot(n);
}

void ItemClass::FreeItemImage() {
  if (m_pItemImage) m_pItemImage->FreeItemImage();
}

// Takes the slot before the id, while GetItemImageBits takes the id first. Both are plain ints, so
// the compiler does not notice a swap.
void ItemClass::DrawItemImage(int x, int y, int nSlot, int id, CQKSurface* pTarget) {
  if (m_pItemImage) m_pItemImage->DrawItemImage(x, y, nSlot, id, pTarget);
}

// Leaves both outputs untouched when there is no image store, so the caller should set them
// beforehand.
void ItemClass::GetItemImageSize(int* pnWidth, int* pnHeight) const {
  if (m_pItemImage) m_pItemImage->GetItemImageSize(pnWidth, pnHeight);
}

BYTE* ItemClass::GetItemImageBits(int id, int nSlot) {
  return m_pItemImage ? m_pItemImage->GetItemImageBits(id, nSlot) : nullptr;
}

// The small pictures have their own slots: setting up or freeing them does not touch those of the
// normal pictures.
void ItemClass::InitSmallItemImageSlot(int n) {
  if (m_pSmallItemImage) m_pSmallItemImage->InitItemImageSlot(n);
}

void ItemClass::FreeSmallItemImage() {
  if (m_pSmallItemImage) m_pSmallItemImage->FreeItemImage();
}

void ItemClass::DrawSmallItemImage(int x, int y, int nSlot, int id, CQKSurface* pTarget) {
  if (m_pSmallItemImage) m_pSmallItemImage->DrawItemImage(x, y, nSlot, id, pTarget);
}

void ItemClass::GetSmallItemImageSize(int* pnWidth, int* pnHeight) const {
  if (m_pSmallItemImage) m_pSmallItemImage->GetItemImageSize(pnWidth, pnHeight);
}

// Has the same order as GetItemImageBits, id before slot.
BYTE* ItemClass::GetSmallItemImageBits(int id, int nSlot) {
  return m_pSmallItemImage ? m_pSmallItemImage->GetItemImageBits(id, nSlot) : nullptr;
}

void ItemClass::RestoreItemImages() {
  if (m_pItemImage) m_pItemImage->RestoreItemImage();
  if (m_pSmallItemImage) m_pSmallItemImage->RestoreItemImage();
}

void ItemClass::DrawItemNoticePanel() {
  if (g_pItemNoticeView && g_pItemNoticeView->HasBackSurface()) g_pItemNoticeView->DrawNoticePanel();
}

void ItemClass::ShowItemGainNotice(int id, int nCount) {
  // A count of 0 shows nothing. The id is checked here too, before the panel is drawn, so a bad id
  // leaves no empty panel behind.
  if (nCount == 0 || !IsItemIdValid(id) || !g_pItemNoticeView || !g_pItemNoticeView->HasBackSurface()) return;
  g_pItemNoticeView->DrawNoticePanel();
  g_pItemNoticeView->ShowNoticeMessage(32, nullptr, 0);
  g_pItemNoticeView->ShowNoticeMessage(34, GetItemName(id), nCount);
  g_pItemNoticeView->DrawNoticeIcon(id);
}

// Page 0 shows the money and pages 1 to the number of kinds show one item each. In mode 1 a page
// is turned once the wait of 800 ms is over, and a return of 0 tells the caller that the list is
// finished. With 2 kinds the pages run 0, 1, 2, and the next turn ends it.
int ItemClass::ShowTreasureNotice(TreasureNoticeList* pList, int nMode) {
  if (!pList) return 0;
  // The clamp keeps the page index within 12 entries, whatever count the record holds.
  const int kinds = std::clamp(pList->nItemKinds, 0, kTreasureMaxKinds);
  if (nMode == 1 && !IsTimeInInterval(g_dwTreasureAdvanceTime, kTreasureAdvanceMs)) {
    g_dwTreasureAdvanceTime = GetNowTime();
    ++pList->nPage;
    // Ends before anything is drawn. The page stays one past the last, and a later call that does
    // not turn it shows the money page.
    if (pList->nPage > kinds) return 0;
  }
  // A page outside the list (a stale record) shows the money page.
  const int page = pList->nPage >= 1 && pList->nPage <= kinds ? pList->nPage : 0;
  if (g_pItemNoticeView) {
    g_pItemNoticeView->DrawNoticePanel();
    if (page == 0) {
      g_pItemNoticeView->ShowNoticeMessage(35, nullptr, 0);
      g_pItemNoticeView->ShowNoticeMessage(36, nullptr, pList->nMoney);
    } else {
      // Pages count from 1 here and the item arrays from 0.
      const int id = pList->nItemId[page - 1];
      g_pItemNoticeView->ShowNoticeMessage(32, nullptr, 0);
      g_pItemNoticeView->ShowNoticeMessage(34, GetItemName(id), pList->nItemCount[page - 1]);
      g_pItemNoticeView->DrawNoticeIcon(id);
    }
  }
  // Still 1 without a notice view: the pages go on turning and the list ends at its usual time.
  return 1;
}

// Zero draws nothing. The sign picks the message, and the value is passed on with its sign.
void ItemClass::ShowSignedValue(int x, int y, int nValue, int bWithLabel) {
  if (nValue == 0 || !g_pItemNoticeView) return;
  const bool positive = nValue > 0;
  g_pItemNoticeView->ShowMessageAt(positive ? 178 : 179, x, y, nValue, nullptr);
  if (bWithLabel) {
    const CDefaultMessage messages;
    // The label goes 24 pixels to the right of the value on the same line and follows the same
    // sign.
    g_pItemNoticeView->ShowMessageAt(positive ? 180 : 181, x + 24, y, 0, messages.GetString(990));
  }
}
