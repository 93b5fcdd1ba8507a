// The item bag: up to 800 item stacks of the party (one bag per team), written whole into
// save files, and the free functions every subsystem uses on a bag (add, take, remove,
// count, sort, clear). Ids and types come from the item table of g_pItemClass: without a
// table every id above 0 is refused. A null bag makes every function return 0.
#pragma once

#include <cstdint>

constexpr int kSocketCells = 8;  // socket cells of an item instance

// An item instance: a bag stack, an equipment slot, an item handed between subsystems.
struct ItemStackStruct {
  std::int32_t nItemId;
  std::int32_t nCount;             // 1..99 in a bag
  std::int32_t nSocket[8];         // id set into the cell, -(i + 1) covered by cell i, 0 empty
  std::int32_t nSocketValue[8];    // cell mask of the item set into the cell
  std::int32_t nExtra;             // travels with the item (equipment, workshop)
  std::int32_t nExtraWords[16];    // likewise
};
static_assert(sizeof(ItemStackStruct) == 140, "item stack is 140 bytes");

constexpr int kItemBagMaxStacks = 800;
constexpr int kItemStackMaxCount = 99;

struct ItemBagStruct {
  std::int32_t nCount;  // stacks 0..nCount-1 are in use
  ItemStackStruct Stacks[kItemBagMaxStacks];
};
static_assert(sizeof(ItemBagStruct) == 112004, "item bag is 112004 bytes");

// What ItemBagGetStackInfo copies out: id, count, sockets, socket values, the word at 72.
struct ItemStackInfoStruct {
  std::int32_t nItemId;
  std::int32_t nCount;
  std::int32_t nSocket[8];
  std::int32_t nSocketValue[8];
  std::int32_t nExtra;
};
static_assert(sizeof(ItemStackInfoStruct) == 76, "stack info is 76 bytes");

// Adds the item's count to the first stack of its id (at most up to 99; sockets and words of
// the stack stay) or, for a new id, caps the caller's record at 99 and copies it whole into a
// new stack. Returns the number added; a full bag (800 stacks), an id outside 0..item count
// or a count below 1 add nothing. pnNotAdded (when given) receives the requested count minus
// the number added: the surplus above 99 and refused items are not kept anywhere, and this
// is how the caller learns it.
int ItemBagAddItem(ItemBagStruct* pBag, ItemStackStruct* pItem, int* pnNotAdded = nullptr);
// Takes n items of stack index (0-based); all of them removes the stack. 1, or 0 for a bad index.
int ItemBagTakeStack(ItemBagStruct* pBag, int nIndex, int n, ItemStackStruct* pOut);
// Removes up to n items of an id from the last stack towards the first; the number removed.
int ItemBagLossItem(ItemBagStruct* pBag, int nItemId, int n);
int ItemBagGetItemCount(const ItemBagStruct* pBag, int nItemId);
// How many of n items an add would take, without changing the bag.
int ItemBagGetAddableCount(const ItemBagStruct* pBag, int nItemId, int n);
// Copies the last stack of the id into the info when its count is at least 1; 1 when copied.
int ItemBagGetStackInfo(const ItemBagStruct* pBag, int nItemId, ItemStackInfoStruct* pInfo);
// Orders the stacks by item type, then by id (an exchange sort, as saves rely on its order).
int ItemBagSort(ItemBagStruct* pBag);
int ItemBagClear(ItemBagStruct* pBag);
