// The role's five equipment slots, their socket cells and the equipment bonuses.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "base/core/held_int.h"
#include "base/text/text_msg.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_man.h"

namespace {

// Turns worn items and the items in their socket cells into changes of a role's stats, and moves
// both kinds between the role and the team bag. Putting an item on writes the slot, asks which
// cells are usable and adds the bonus words; taking it off subtracts the same words before the
// slot is cleared. Both ways end in one routine that splits a stat's bonus into the part applied
// under the cap and an overflow kept beside it. Bonus changes must therefore come in matching
// pairs, or be counted afresh from the slots.
constexpr int kEmptySlotMessage = 547;

// Ids count from 1, so id 1 tests bit 0 and id 32 bit 31. The & 31 keeps the shift inside the
// word; id 33 comes round to bit 0.
std::uint32_t RoleBit(int nManId) { return 1u << ((static_cast<unsigned>(nManId) - 1u) & 31u); }

// The seven bonus words an item puts on a wearer; Power and Speed stay 0 where the item's
// effect uses that word as its parameter.
void ItemBonusWords(const ItemDataStruct& item, int* pnWords) {
  const int k = item.nEffectKind;
  const bool powerIsParam = k == 1 || k == 18 || k == 61 || k == 62 || k == 65;
  const bool speedIsParam = k == 5 || k == 57;
  pnWords[0] = item.nMaxHP;
  pnWords[1] = item.nMaxMP;
  pnWords[2] = powerIsParam ? 0 : item.nPower;
  pnWords[3] = item.nIForce;
  pnWords[4] = item.nStrong;
  pnWords[5] = item.nDefend;
  pnWords[6] = speedIsParam ? 0 : item.nSpeed;
}

// The slot of an item type: 1..6 weapon, 10 head, 7 armor, 8 boot, 9 wear; -1 for others.
int SlotOfType(int nType) {
  if (nType >= 1 && nType <= 6) return 0;
  switch (nType) {
    case 10: return 1;
    case 7: return 2;
    case 8: return 3;
    case 9: return 4;
    default: return -1;
  }
}

// Adds one item to the bag when the bag takes all of it; an item the table does not know is
// nothing to keep and counts as given.
bool GiveToBag(ItemBagStruct* pBag, ItemStackStruct stack) {
  if (!ItemRecord(stack.nItemId)) return true;
  if (ItemBagGetAddableCount(pBag, stack.nItemId, stack.nCount) < stack.nCount) return false;
  ItemBagAddItem(pBag, &stack);
  return true;
}

ItemBagStruct* CurrentTeamBag() {
  return g_GameDataHooks.pfnGetCurrentTeamBag ? g_GameDataHooks.pfnGetCurrentTeamBag() : nullptr;
}

}  // namespace

// Returns the slot counted from 1, so type 7 with index 2 gives 3. An unknown item, a type outside
// 1 to 10 or a role not in the usable mask gives 0.
int RoleManClass::GetEquipSlotForItem(int nItemId) const {
  const ItemDataStruct* item = ItemRecord(nItemId);
  if (!item || item->nType < 1 || item->nType > 10) return 0;
  if (!(static_cast<std::uint32_t>(item->nUsableMask) & RoleBit(GetManID()))) return 0;
  return SlotOfType(item->nType) + 1;
}

int RoleManClass::FindEquippedItem(int nItemId) const {
  for (int s = 0; s < kRoleEquipSlots; ++s)
    if (m_RoleData.Equipment[s].nItemId == nItemId) return s + 1;
  return 0;
}

// Writes the item fields one by one, so socket cells already in the slot stay and begin to count
// for the new item. The bonuses of an item still worn there are not taken off here; that is the
// work of UnEquipItem.
void RoleManClass::EquipItem(const ItemStackStruct* pStack, int nSlotHint) {
  const ItemDataStruct* item = pStack ? ItemRecord(pStack->nItemId) : nullptr;
  if (!item) return;
  const int slot = SlotOfType(item->nType);
  if (slot < 0 || (slot == 4 && nSlotHint != 4)) return;
  ItemStackStruct& e = m_RoleData.Equipment[slot];
  e.nExtra = pStack->nExtra;
  e.nCount = 1;
  e.nItemId = pStack->nItemId;
  std::copy(std::begin(pStack->nExtraWords), std::end(pStack->nExtraWords), e.nExtraWords);
  int usable[kSocketCells];
  // The mask is worked out from the slot itself, so the new item id has to be stored before this
  // call.
  GetSocketMask(slot, usable);
  AddItemAttribute(e.nItemId);
  for (int i = 0; i < kSocketCells; ++i)
    if (e.nSocket[i] > 0 && usable[i]) AddItemAttribute(e.nSocket[i]);
}

void RoleManClass::EquipItemWithSockets(const ItemStackStruct* pStack) {
  const ItemDataStruct* item = pStack ? ItemRecord(pStack->nItemId) : nullptr;
  if (!item) return;
  const int slot = SlotOfType(item->nType);
  if (slot < 0) return;
  ItemStackStruct& e = m_RoleData.Equipment[slot];
  e = *pStack;
  e.nCount = 1;
  int usable[kSocketCells];
  GetSocketMask(slot, usable);
  AddItemAttribute(e.nItemId);
  for (int i = 0; i < kSocketCells; ++i)
    if (e.nSocket[i] > 0 && usable[i]) AddItemAttribute(e.nSocket[i]);
}

// An index out of range returns 0 with a blank result, while an empty slot still returns 1.
int RoleManClass::UnEquipItem(int nSlot, ItemStackStruct* pOut) {
  ItemStackStruct local;
  ItemStackStruct& out = pOut ? *pOut : local;
  out = ItemStackStruct{};
  if (nSlot < 0 || nSlot >= kRoleEquipSlots) return 0;
  ItemStackStruct& e = m_RoleData.Equipment[nSlot];
  if (e.nItemId > 0) {
    // The bonuses go while the slot still holds the item, because GetSocketMask needs it to tell
    // which socket items were counted.
    SubItemAttribute(e.nItemId);
    int usable[kSocketCells];
    GetSocketMask(nSlot, usable);
    for (int i = 0; i < kSocketCells; ++i)
      if (e.nSocket[i] > 0 && usable[i]) SubItemAttribute(e.nSocket[i]);
  }
  out = e;
  e = ItemStackStruct{};
  // The socket cells belong to the slot, not to the item.
  std::copy(std::begin(out.nSocket), std::end(out.nSocket), e.nSocket);
  std::copy(std::begin(out.nSocketValue), std::end(out.nSocketValue), e.nSocketValue);
  std::fill(std::begin(out.nSocket), std::end(out.nSocket), 0);
  std::fill(std::begin(out.nSocketValue), std::end(out.nSocketValue), 0);
  return 1;
}

// pStack and pOut must be different objects, since UnEquipItem blanks pOut before pStack is read
// again. On a result of 0 the item stays worn, but socket items the bag had room for may already
// have moved.
int RoleManClass::SwapEquipment(const ItemStackStruct* pStack, ItemStackStruct* pOut) {
  const int slot = pStack ? GetEquipSlotForItem(pStack->nItemId) - 1 : -1;
  if (slot < 0) return 0;
  // The new stack's cells replace the slot's: its socket items go back to the bag first.
  const ItemStackStruct& e = m_RoleData.Equipment[slot];
  if (std::any_of(std::begin(e.nSocket), std::end(e.nSocket), [](std::int32_t id) { return id > 0; })) {
    ItemBagStruct* bag = CurrentTeamBag();
    if (!bag || !ReturnSlotSocketsToBag(slot, bag)) return 0;
  }
  UnEquipItem(slot, pOut);
  EquipItemWithSockets(pStack);
  return 1;
}

void RoleManClass::GetSocketMask(int nSlot, int* pnUsable) const {
  std::fill(pnUsable, pnUsable + kSocketCells, 0);
  if (nSlot < 0 || nSlot >= kRoleEquipSlots) return;
  const ItemStackStruct& e = m_RoleData.Equipment[nSlot];
  const ItemDataStruct* item = e.nItemId >= 1 ? ItemRecord(e.nItemId) : nullptr;
  if (!item) return;
  // Bit i opens cell i, so a mask of 7 opens cells 0 to 2. A socket item with two mask bits
  // sitting in cell 2 also needs cell 3, finds it closed or past the end, and loses cell 2.
  for (int i = 0; i < kSocketCells; ++i) pnUsable[i] = (static_cast<std::uint32_t>(item->nCellMask) >> i) & 1;
  // In cell order: a socket item needs as many cells from its own as its mask has bits, and
  // a cell it cannot have disables it and the cells it would cover for the later tests.
  for (int i = 0; i < kSocketCells; ++i) {
    if (e.nSocket[i] <= 0 || !pnUsable[i]) continue;
    const ItemDataStruct* socket = ItemRecord(e.nSocket[i]);
    if (!socket) {
      pnUsable[i] = 0;
      continue;
    }
    const int n = std::popcount(static_cast<std::uint32_t>(socket->nCellMask));
    if (n == 0) continue;
    const int end = std::min(i + n, kSocketCells);
    if (i + n > kSocketCells || std::find(pnUsable + i, pnUsable + end, 0) != pnUsable + end)
      std::fill(pnUsable + i, pnUsable + end, 0);
  }
}

// nFull is the bonus the worn items would give without limits; the maximum already contains the
// part applied. With cap 100, base 90 and nFull 30, the maximum becomes 100, the applied sum 10
// and the overflow 20. Taking that 30 off later asks for 10 + 20 - 30 = 0 and brings the maximum
// back to 90.
void RoleManClass::SetEquipmentTotal(int s, std::int64_t nFull) {
  std::int32_t& max = MaxStat(s);
  std::int32_t& sum = m_RoleData.nEquipBonus[s];
  const std::int64_t base = std::int64_t{max} - sum;
  const std::int64_t target = std::clamp<std::int64_t>(base + nFull, 0, kRoleStatCaps[s]);
  const std::int64_t delta = target - max;
  max = static_cast<std::int32_t>(target);
  CurStat(s) = static_cast<std::int32_t>(std::clamp<std::int64_t>(CurStat(s) + delta, 0, INT32_MAX));
  sum = HeldToInt(target - base);
  m_nEquipOverflow[s] = HeldToInt(nFull - sum);
}

void RoleManClass::ShiftEquipment(const ItemDataStruct& item, int nSign) {
  int words[kRoleStatWords];
  ItemBonusWords(item, words);
  for (int s = 0; s < kRoleStatWords; ++s)
    if (words[s] != 0)
      SetEquipmentTotal(s, std::int64_t{m_RoleData.nEquipBonus[s]} + m_nEquipOverflow[s] + std::int64_t{nSign} * words[s]);
}

void RoleManClass::AddItemAttribute(int nItemId) {
  if (const ItemDataStruct* item = ItemRecord(nItemId)) ShiftEquipment(*item, 1);
}

void RoleManClass::SubItemAttribute(int nItemId) {
  if (const ItemDataStruct* item = ItemRecord(nItemId)) ShiftEquipment(*item, -1);
}

template <class Fn>
void RoleManClass::ForEachWornItem(Fn fn) const {
  for (int slot = 0; slot < kRoleEquipSlots; ++slot) {
    const ItemStackStruct& e = m_RoleData.Equipment[slot];
    if (e.nItemId <= 0) continue;
    fn(e.nItemId);
    int usable[kSocketCells];
    GetSocketMask(slot, usable);
    for (int i = 0; i < kSocketCells; ++i)
      if (e.nSocket[i] > 0 && usable[i]) fn(e.nSocket[i]);
  }
}

// Adds on top of what the record holds, so a record not cleared beforehand would count the same
// items twice.
void RoleManClass::RebuildEquipmentBonus() {
  ForEachWornItem([this](int id) { AddItemAttribute(id); });
}

// Sums first and sets each total once, so a second call gives the same result. The base is taken
// as maximum minus recorded bonus, so those two have to agree beforehand.
void RoleManClass::RecountEquipmentBonus() {
  std::int64_t full[kRoleStatWords] = {};
  ForEachWornItem([&full](int id) {
    const ItemDataStruct* item = ItemRecord(id);
    if (!item) return;
    int words[kRoleStatWords];
    ItemBonusWords(*item, words);
    for (int s = 0; s < kRoleStatWords; ++s) full[s] += words[s];
  });
  for (int s = 0; s < kRoleStatWords; ++s) SetEquipmentTotal(s, full[s]);
}

// The maximum is left alone, so whatever it holds now counts as base from here on.
void RoleManClass::ClearEquipmentRecord() {
  std::fill(std::begin(m_RoleData.nEquipBonus), std::end(m_RoleData.nEquipBonus), 0);
  std::fill(std::begin(m_nEquipOverflow), std::end(m_nEquipOverflow), 0);
}

void RoleManClass::UnequipAllToBag() {
  ItemBagStruct* bag = CurrentTeamBag();
  if (!bag) return;
  for (int slot = 0; slot < kRoleEquipSlots; ++slot) {
    const int id = m_RoleData.Equipment[slot].nItemId;
    // An empty slot gives nothing; an item the bag cannot take stays worn.
    if (id <= 0 || (ItemRecord(id) && ItemBagGetAddableCount(bag, id, 1) < 1)) continue;
    ItemStackStruct out;
    // The cells stay in the slot, so socket items remain there without giving a bonus until
    // RemoveSocketItemsToBag fetches them.
    UnEquipItem(slot, &out);
    out.nCount = 1;
    GiveToBag(bag, out);
  }
}

bool RoleManClass::ReturnSlotSocketsToBag(int nSlot, ItemBagStruct* pBag) {
  int usable[kSocketCells];
  // The mask is read once, before a cell is cleared. Clearing one can make another socket item
  // usable whose bonus was never added, and a fresh mask would then subtract it.
  GetSocketMask(nSlot, usable);
  ItemStackStruct& e = m_RoleData.Equipment[nSlot];
  bool allGiven = true;
  bool anyGiven = false;
  for (int i = 0; i < kSocketCells; ++i) {
    const int id = e.nSocket[i];
    if (id <= 0) continue;
    ItemStackStruct stack{};
    stack.nItemId = id;
    stack.nCount = 1;
    if (ItemRecord(id) && ItemBagGetAddableCount(pBag, id, 1) < 1) {
      allGiven = false;
      continue;
    }
    if (usable[i]) SubItemAttribute(id);
    GiveToBag(pBag, stack);
    anyGiven = true;
    // A cell holding -(i + 1) is covered by the item in cell i. An item in cell 0 that also covers
    // cell 1 leaves -1 there, and both are emptied together.
    for (int k = 0; k < kSocketCells; ++k)
      if (k == i || e.nSocket[k] == -(i + 1)) e.nSocket[k] = e.nSocketValue[k] = 0;
  }
  // Once every socket item has gone, no cell value stays behind.
  if (allGiven && anyGiven) std::fill(std::begin(e.nSocketValue), std::end(e.nSocketValue), 0);
  return allGiven;
}

void RoleManClass::RemoveSocketItemsToBag() {
  ItemBagStruct* bag = CurrentTeamBag();
  if (!bag) return;
  for (int slot = 0; slot < kRoleEquipSlots; ++slot) ReturnSlotSocketsToBag(slot, bag);
}

// Slots count from 1. The number one past the last slot is accepted and gives the empty slot text,
// as does a slot whose item has no name.
const char* RoleManClass::GetEquipmentName(int n) const {
  if (n < 1 || n > kRoleEquipSlots + 1) return nullptr;
  if (n <= kRoleEquipSlots && g_pItemClass) {
    if (const char* name = g_pItemClass->GetItemName(m_RoleData.Equipment[n - 1].nItemId)) return name;
  }
  return g_pMainText ? g_pMainText->GetMsgString(kEmptySlotMessage) : nullptr;
}

int RoleManClass::GetWeaponModelCode() const {
  const ItemDataStruct* item = ItemRecord(m_RoleData.Equipment[0].nItemId);
  return item ? item->nModel : 0;
}

int RoleManClass::GetWeaponWord6() const {
  const ItemDataStruct* item = ItemRecord(m_RoleData.Equipment[0].nItemId);
  return item ? item->nWeaponWord : 0;
}

int RoleManClass::GetWeaponKind() const {
  const ItemDataStruct* item = ItemRecord(m_RoleData.Equipment[0].nItemId);
  return item ? item->nWeaponKind : 0;
}

bool RoleManClass::CanUseItem(int nItemId) const {
  const ItemDataStruct* item = ItemRecord(nItemId);
  return item && (static_cast<std::uint32_t>(item->nUsableMask) & RoleBit(GetManID()));
}

// The use place picks the base and a usable item adds 2: place 1 gives 9 or 11, place 2 gives 5 or
// 7, place 3 gives 13 or 15. Without such a place, a type above 10 gives 1.
int RoleManClass::GetItemClassForRole(int nItemId) const {
  const ItemDataStruct* item = ItemRecord(nItemId);
  if (!item) return 0;
  static constexpr int kClassOfUsePlace[4] = {0, 9, 5, 13};
  if (item->nUsePlace >= 1 && item->nUsePlace <= 3)
    return kClassOfUsePlace[item->nUsePlace] + (CanUseItem(nItemId) ? 2 : 0);
  return item->nType > 10 ? 1 : 0;
}
