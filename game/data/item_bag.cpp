/*
 * Works on bag records that the caller owns and keeps no state of its own between calls. The used
 * stacks stay packed at the front of the array: a new id is appended at nCount, and a stack that
 * is used up is closed over by RemoveStack. Adding tops up only the first stack of an id, while
 * losing items and reading stack info search from the last stack backwards. Sorting takes its
 * first key from the item table, so the grouping by type depends on g_pItemClass being loaded.
 */
#include "game/data/item_bag.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/core/held_int.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_class.h"

namespace {

int ItemCount() { return g_pItemClass ? g_pItemClass->GetItemCount() : 0; }
int ItemType(int id) { return g_pItemClass ? g_pItemClass->GetItemType(id) : 0; }
// Both ends are inclusive: with 500 items, ids 0 to 500 pass and 501 does not.
bool IdInTable(int id) { return id >= 0 && id <= ItemCount(); }

// Needs a checked bag and index. For the last stack the move length is 0. The freed slot is zeroed
// because the bag is saved whole, so a stale copy behind nCount would go into the file.
void RemoveStack(ItemBagStruct* pBag, int nIndex) {
  std::memmove(&pBag->Stacks[nIndex], &pBag->Stacks[nIndex + 1],
               sizeof(ItemStackStruct) * static_cast<std::size_t>(pBag->nCount - 1 - nIndex));
  --pBag->nCount;
  std::memset(&pBag->Stacks[pBag->nCount], 0, sizeof(ItemStackStruct));
}

// Guards the loops below: a count outside 0..800 would let them run past the array.
bool BagCountValid(const ItemBagStruct* pBag) { return pBag->nCount >= 0 && pBag->nCount <= kItemBagMaxStacks; }

}  // namespace

int ItemBagAddItem(ItemBagStruct* pBag, ItemStackStruct* pItem, int* pnNotAdded) {
  const int requested = pItem ? std::max(pItem->nCount, 0) : 0;
  // Set before the checks, so that a refused call already reports the whole request.
  if (pnNotAdded) *pnNotAdded = requested;
  if (!pBag || !pItem || !BagCountValid(pBag)) return 0;
  if (pBag->nCount >= kItemBagMaxStacks || !IdInTable(pItem->nItemId) || pItem->nCount < 1) return 0;
  const int type = ItemType(pItem->nItemId);
  // Reported before any stack is looked at, so it also goes out when the stack already holds 99
  // and nothing is added.
  if (g_GameDataHooks.pfnSetCollected) {
    if (type >= 1 && type <= 6) g_GameDataHooks.pfnSetCollected(2, pItem->nItemId);
    if (type == 11) g_GameDataHooks.pfnSetCollected(3, pItem->nItemId);
  }
  int added = 0;
  for (int i = 0; i < pBag->nCount; ++i) {
    ItemStackStruct& stack = pBag->Stacks[i];
    if (stack.nItemId != pItem->nItemId) continue;
    // In 64 bits: a caller's count near the int limit must not wrap past the test.
    if (static_cast<std::int64_t>(stack.nCount) + pItem->nCount <= kItemStackMaxCount) {
      added = pItem->nCount;
    } else {
      // Fills only the room left: 95 in the stack and 10 requested give 4 added and 6 not added. A
      // stack already above 99 gives 0, not a negative number.
      added = std::max(kItemStackMaxCount - stack.nCount, 0);
    }
    stack.nCount += added;
    if (pnNotAdded) *pnNotAdded = requested - added;
    return added;
  }
  // The caller's record is capped: callers read the stack count back from it.
  if (pItem->nCount > kItemStackMaxCount) pItem->nCount = kItemStackMaxCount;
  pBag->Stacks[pBag->nCount++] = *pItem;
  added = pItem->nCount;
  if (pnNotAdded) *pnNotAdded = requested - added;
  return added;
}

int ItemBagTakeStack(ItemBagStruct* pBag, int nIndex, int n, ItemStackStruct* pOut) {
  if (!pBag || !BagCountValid(pBag) || nIndex < 0 || nIndex >= pBag->nCount) return 0;
  ItemStackStruct& stack = pBag->Stacks[nIndex];
  // Copied before the removal, because RemoveStack moves the next stack into the slot this
  // reference names.
  if (pOut) *pOut = stack;
  // Asking for more than the stack holds takes all of it, and pOut then keeps the real count
  // instead of n.
  if (n >= stack.nCount) {
    RemoveStack(pBag, nIndex);
  } else {
    stack.nCount -= n;
    if (pOut) pOut->nCount = n;
  }
  return 1;
}

int ItemBagLossItem(ItemBagStruct* pBag, int nItemId, int n) {
  if (!pBag || !BagCountValid(pBag) || pBag->nCount < 1 || !IdInTable(nItemId) || n < 1) return 0;
  int removed = 0;
  // Going backwards keeps the index right after a removal, since only stacks already visited shift
  // down. With 10 and then 3 of the id, losing 5 empties the later stack and leaves 8 in the
  // first.
  for (int i = pBag->nCount - 1; i >= 0 && n >= 1; --i) {
    ItemStackStruct& stack = pBag->Stacks[i];
    if (stack.nItemId != nItemId) continue;
    // A stack with no items (a damaged save) gives none but is still dropped.
    const int take = std::max(std::min(n, stack.nCount), 0);
    stack.nCount -= take;
    n -= take;
    removed += take;
    if (stack.nCount < 1) RemoveStack(pBag, i);
  }
  return removed;
}

int ItemBagGetItemCount(const ItemBagStruct* pBag, int nItemId) {
  if (!pBag || !BagCountValid(pBag)) return 0;
  // Counts come from save files: sum them without wrapping and keep the result an int.
  std::int64_t total = 0;
  for (int i = 0; i < pBag->nCount; ++i)
    if (pBag->Stacks[i].nItemId == nItemId) total += pBag->Stacks[i].nCount;
  return HeldToInt(total);
}

int ItemBagGetAddableCount(const ItemBagStruct* pBag, int nItemId, int n) {
  // Refuses the same cases of bag and id as ItemBagAddItem, so a full bag gives 0 even when a
  // stack of the id has room.
  if (!pBag || !BagCountValid(pBag) || pBag->nCount >= kItemBagMaxStacks || !IdInTable(nItemId)) return 0;
  for (int i = 0; i < pBag->nCount; ++i) {
    const ItemStackStruct& stack = pBag->Stacks[i];
    if (stack.nItemId != nItemId) continue;
    return static_cast<std::int64_t>(stack.nCount) + n <= kItemStackMaxCount ? n
                                                                             : std::max(kItemStackMaxCount - stack.nCount, 0);
  }
  return std::min(n, kItemStackMaxCount);
}

int ItemBagGetStackInfo(const ItemBagStruct* pBag, int nItemId, ItemStackInfoStruct* pInfo) {
  if (!pBag || !pInfo || !BagCountValid(pBag)) return 0;
  for (int i = pBag->nCount - 1; i >= 0; --i) {
    const ItemStackStruct& stack = pBag->Stacks[i];
    if (stack.nItemId != nItemId) continue;
    if (stack.nCount < 1) return 0;
    // The info record has the same layout as the first 76 bytes of a stack, so one copy fills it;
    // a change to either struct must keep them matched.
    std::memcpy(pInfo, &stack, sizeof(ItemStackInfoStruct));
    return 1;
  }
  return 0;
}

int ItemBagSort(ItemBagStruct* pBag) {
  if (!pBag || !BagCountValid(pBag)) return 0;
  for (int i = 0; i < pBag->nCount; ++i) {
    int key = ItemType(pBag->Stacks[i].nItemId);
    for (int j = i + 1; j < pBag->nCount; ++j) {
      const int type = ItemType(pBag->Stacks[j].nItemId);
      if (type < key || (type == key && pBag->Stacks[j].nItemId < pBag->Stacks[i].nItemId)) {
        std::swap(pBag->Stacks[i], pBag->Stacks[j]);
        // Slot i now holds another stack, so its cached type must follow before the next
        // comparison.
        key = ItemType(pBag->Stacks[i].nItemId);
      }
    }
  }
  return 1;
}

int ItemBagClear(ItemBagStruct* pBag) {
  if (pBag) std::memset(pBag, 0, sizeof(ItemBagStruct));
  return 0;
}
