/*
 * Checks wearing, removing and swapping equipment, along with the bonuses, socket cells and bag
 * returns that go with it. Items go into the tables first, Load makes them known, and the tests
 * then act through the role's methods and compare its data. The role records what each bonus
 * really added, and removal and recounting work from that record. Moves to the bag must either
 * succeed or leave the role as it was, which the full-bag tests check by comparing the whole role
 * record byte by byte.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "tests/game/data/role_fixture.h"

namespace wq7::test {
namespace {

class RoleEquipmentTest : public RoleTest {
 protected:
  // A weapon of a cell mask.
  int Weapon(int cellMask) {
    ItemDataStruct w = RoleItem(1);
    w.nCellMask = cellMask;
    return AddItem(w);
  }
  // A socket item covering n cells, with an HP bonus.
  int SocketItem(int cells, int hp = 0) {
    ItemDataStruct s = RoleItem(11, {hp});
    // Sets the lowest n bits: 2 cells give 0b11, and 0 cells give an empty mask.
    s.nCellMask = (1 << cells) - 1;
    return AddItem(s);
  }
  void Wear(int id, int slotHint = 0) {
    ItemStackStruct s = Stack(id);
    Role().EquipItem(&s, slotHint);
  }
  // Answers one entry per cell, 1 for usable and 0 for not, in cell order.
  std::array<int, 8> Mask(int slot) {
    std::array<int, 8> usable{};
    Role().GetSocketMask(slot, usable.data());
    return usable;
  }
};

// An item needs its own cell and the ones after it that it covers. With mask 0x0F the weapon has
// cells 0 to 3, so a two-cell item in cell 3 would need cell 4 and cell 3 turns to 0. In the
// fourth case the refusal in cell 1 also costs cell 2, although the weapon has that cell and its
// item covers just one.
TEST_F(RoleEquipmentTest, SocketMaskGivesCellsInOrderAndEarlierCellsChangeLaterTests) {
  struct Case {
    const char* name;
    int weaponMask;
    std::vector<std::pair<int, int>> sockets;  // {cell, cells the item covers (-1: unknown id)}
    std::array<int, 8> want;
  } cases[] = {
      {"two-cell item past the weapon's cells", 0x0F, {{3, 2}}, {1, 1, 1, 0, 0, 0, 0, 0}},
      {"two-cell item in the last cell", 0xFF, {{7, 2}}, {1, 1, 1, 1, 1, 1, 1, 0}},
      {"item without cells counts in its own", 0x01, {{0, 0}}, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"a refused cell disables a later item", 0x07, {{1, 3}, {2, 1}}, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"fitting items keep their cells", 0xFF, {{0, 2}, {2, 3}}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {"unknown socket id", 0x03, {{1, -1}}, {1, 0, 0, 0, 0, 0, 0, 0}},
  };
  // One table for every case: each case's weapon and socket items.
  std::vector<std::pair<int, std::vector<int>>> ids;
  for (const Case& c : cases) {
    std::vector<int> sockets;
    // No record has id 999, so it stands for a socket id the item table doesn't know.
    for (const auto& [cell, cells] : c.sockets) sockets.push_back(cells < 0 ? 999 : SocketItem(cells));
    ids.emplace_back(Weapon(c.weaponMask), sockets);
  }
  // Load comes after the loop because it writes out the table as it is at that moment.
  Load();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    NewRole();
    Data().Equipment[0] = Stack(ids[k].first);
    for (std::size_t i = 0; i < c.sockets.size(); ++i) Data().Equipment[0].nSocket[c.sockets[i].first] = ids[k].second[i];
    EXPECT_EQ(Mask(0), c.want);
  }
}

// Slot 1 has a socket id but no worn item, so there is no weapon mask to allow a cell. Slots 5 and
// -1 lie outside the five slots 0 to 4.
TEST_F(RoleEquipmentTest, EmptySlotOrOutOfRangeSlotHasNoUsableCell) {
  Load();
  Data().Equipment[1].nSocket[0] = 1;
  EXPECT_EQ(Mask(1), (std::array<int, 8>{}));
  EXPECT_EQ(Mask(5), (std::array<int, 8>{}));
  EXPECT_EQ(Mask(-1), (std::array<int, 8>{}));
}

// Type 9 goes on only when the hint names slot 4; with hint 0 the role stays unchanged. The sixth
// bonus (index 5) is Defend, which lands in nBaseAttr[3], as the attributes start at bonus index
// 2.
TEST_F(RoleEquipmentTest, WearIsOnlyPutOnWithItsHint) {
  const int wear = AddItem(RoleItem(9, {0, 0, 0, 0, 0, 7}));
  Load();
  Wear(wear, 0);
  EXPECT_EQ(Data().Equipment[4].nItemId, 0);
  EXPECT_EQ(Data().nBaseAttr[3], 0);
  Wear(wear, 4);
  EXPECT_EQ(Data().Equipment[4].nItemId, wear);
  EXPECT_EQ(Data().Equipment[4].nCount, 1);
  EXPECT_EQ(Data().nBaseAttr[3], 7);
  EXPECT_EQ(Data().nEquipBonus[5], 7);
}

TEST_F(RoleEquipmentTest, UnequippingAnEmptySlotAnswers1AndKeepsItsCells) {
  Load();
  Data().Equipment[2].nSocket[1] = 4;
  Data().Equipment[2].nSocketValue[1] = 3;
  ItemStackStruct out;
  // The nonzero fill proves that the call clears the whole output stack, even though the slot was
  // empty.
  std::memset(&out, 0x5A, sizeof out);
  EXPECT_EQ(Role().UnEquipItem(2, &out), 1);
  EXPECT_EQ(Data().Equipment[2].nSocket[1], 4);
  EXPECT_EQ(Data().Equipment[2].nSocketValue[1], 3);
  const ItemStackStruct zero{};
  EXPECT_EQ(std::memcmp(&out, &zero, sizeof out), 0);
  // An empty valid slot answers 1, a slot out of range 0.
  EXPECT_EQ(Role().UnEquipItem(5, &out), 0);
}

// The sword offers 80 HP, but from 9950 only 49 fit below the cap of 9999. Removal must take back
// those 49: taking 80 would leave 9919 instead of 9950.
TEST_F(RoleEquipmentTest, UnequippingGivesBackExactlyWhatEquippingAddedAtTheCap) {
  const int sword = AddItem(RoleItem(1, {80}));
  const int helm = AddItem(RoleItem(10, {30}));
  const int boots = AddItem(RoleItem(8, {0, 0, 0, 0, 0, 5}));
  Load();
  // Alone, with another item worn before or after, and with a save and load in between.
  enum Order { kAlone, kOtherFirst, kOtherAfter, kOtherWithoutHP, kSaveAndLoad };
  for (Order order : {kAlone, kOtherFirst, kOtherAfter, kOtherWithoutHP, kSaveAndLoad}) {
    SCOPED_TRACE(order);
    NewRole();
    if (order == kOtherFirst) {
      // The helm brings 9920 to 9950, so the sword meets the same starting value in every order.
      SetHP(9920, 9920);
      Wear(helm);
      ASSERT_EQ(Data().nMaxHP, 9950);
    } else {
      SetHP(9950, 9950);
    }
    if (order == kOtherWithoutHP) Wear(boots);
    Wear(sword);
    EXPECT_EQ(Data().nMaxHP, 9999);
    EXPECT_EQ(Data().nHP, 9999);
    // At the cap the helm adds nothing at first. When the sword goes, its 30 fit and the maximum
    // becomes 9980, not 9950.
    if (order == kOtherAfter) Wear(helm);
    if (order == kSaveAndLoad) {
      // The copy is taken before NewRole replaces the role, and recounting with the same table
      // must reproduce it exactly.
      const RoleDataStruct saved = Data();
      NewRole();
      Data() = saved;
      Role().RecountEquipmentBonus();
      EXPECT_EQ(std::memcmp(&saved, &Data(), sizeof saved), 0);
    }
    ItemStackStruct out{};
    Role().UnEquipItem(0, &out);
    EXPECT_EQ(out.nItemId, sword);
    // An item worn after the capped one now fits.
    EXPECT_EQ(Data().nMaxHP, order == kOtherAfter ? 9980 : 9950);
    EXPECT_EQ(Data().nHP, Data().nMaxHP);
    // Slots 1 and 3 hold the helm or the boots in some orders and are empty in the rest, where
    // removal changes nothing.
    Role().UnEquipItem(1, &out);
    Role().UnEquipItem(3, &out);
    EXPECT_EQ(Data().nMaxHP, order == kOtherFirst ? 9920 : 9950);
    EXPECT_EQ(Data().nEquipBonus[0], 0);
    EXPECT_EQ(Data().nBaseAttr[3], 0);
  }
}

// Recounting takes off the recorded bonus and adds what the table gives now: 1080 - 80 + 50 = 1050
// HP, and Power goes from 0 to 4.
TEST_F(RoleEquipmentTest, RecountAfterLoadUsesTheRunningItemTable) {
  const int sword = AddItem(RoleItem(1, {50, 0, 4}));
  Load();
  SetHP(1000, 1000);
  Wear(sword);
  ASSERT_EQ(Data().nMaxHP, 1050);
  // A save made when the sword gave 80 HP and no Power.
  Data().nMaxHP = 1080;
  Data().nEquipBonus[0] = 80;
  Data().nBaseAttr[0] = Data().nAttr[0] = 0;
  Data().nEquipBonus[2] = 0;
  Role().RecountEquipmentBonus();
  EXPECT_EQ(Data().nMaxHP, 1050);
  EXPECT_EQ(Data().nEquipBonus[0], 50);
  EXPECT_EQ(Data().nBaseAttr[0], 4);
}

// For some effect kinds the Power or Speed word is a parameter of the effect. Those words must be
// skipped both when putting on and when taking off, or the attribute would not return to 0.
TEST_F(RoleEquipmentTest, EffectParametersInPowerOrSpeedAreNoBonus) {
  struct Case {
    int effectKind;
    bool powerCounts, speedCounts;
  } cases[] = {{0, true, true},   {1, false, true},  {18, false, true}, {61, false, true},
               {62, false, true}, {65, false, true}, {5, true, false},  {57, true, false}};
  std::vector<int> ids;
  for (const Case& c : cases) ids.push_back(AddItem(RoleItem(7, {0, 0, 10, 0, 0, 0, 20}, c.effectKind)));
  Load();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].effectKind);
    NewRole();
    Wear(ids[i]);
    EXPECT_EQ(Data().nBaseAttr[0], cases[i].powerCounts ? 10 : 0);
    EXPECT_EQ(Data().nBaseAttr[4], cases[i].speedCounts ? 20 : 0);
    ItemStackStruct out{};
    Role().UnEquipItem(2, &out);
    EXPECT_EQ(Data().nBaseAttr[0], 0);
    EXPECT_EQ(Data().nBaseAttr[4], 0);
  }
}

// The one-cell item in cell 0 adds 10. The two-cell item in cell 3 would need cell 4, which mask
// 0x0F lacks, so its 100 stays out and the maximum is 510.
TEST_F(RoleEquipmentTest, OnlyUsableSocketItemsAddTheirBonus) {
  const int weapon = Weapon(0x0F);
  const int fits = SocketItem(1, 10);
  const int tooLong = SocketItem(2, 100);
  Load();
  SetHP(500, 500);
  Data().Equipment[0].nSocket[0] = fits;
  Data().Equipment[0].nSocket[3] = tooLong;
  // The sockets are filled before this call, so wearing the weapon brings in their bonus too.
  Wear(weapon);
  EXPECT_EQ(Data().nMaxHP, 510);
  ItemStackStruct out{};
  Role().UnEquipItem(0, &out);
  EXPECT_EQ(Data().nMaxHP, 500);
  EXPECT_EQ(Data().Equipment[0].nSocket[3], tooLong);  // the cells stay in the slot
}

// The answer is the slot number plus one, with 0 for an item that can't be worn. The role bit is
// man id minus one, wrapping after 32: man 2 matches mask 0x2, and man 33 matches 0x1 like man 1.
TEST_F(RoleEquipmentTest, SlotForItemFollowsTypeAndTheRoleBit) {
  struct Case {
    int type, usableMask, manId, want;
  } cases[] = {{3, -1, 1, 1}, {6, -1, 1, 1}, {10, -1, 1, 2}, {7, -1, 1, 3}, {8, -1, 1, 4},
               {9, -1, 1, 5}, {11, -1, 1, 0}, {0, -1, 1, 0}, {1, 0x2, 1, 0}, {1, 0x2, 2, 1}, {1, 0x1, 33, 1}};
  std::vector<int> ids;
  for (const Case& c : cases) {
    ItemDataStruct item = RoleItem(c.type);
    item.nUsableMask = c.usableMask;
    ids.push_back(AddItem(item));
  }
  Load();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Role().m_ManInfo.ManID = cases[i].manId;
    EXPECT_EQ(Role().GetEquipSlotForItem(ids[i]), cases[i].want) << i;
  }
  EXPECT_EQ(Role().GetEquipSlotForItem(999), 0);
}

TEST_F(RoleEquipmentTest, SwapReturnsTheSlotsSocketItemsToTheBag) {
  const int oldWeapon = Weapon(0xFF);
  const int newWeapon = Weapon(0xFF);
  const int gem = SocketItem(2, 30);
  Load();
  SetHP(500, 500);
  Data().Equipment[0].nSocket[0] = gem;
  // The gem covers two cells, and this second one holds -1 instead of an item id. The swap must
  // reset it to 0 along with the gem's own cell.
  Data().Equipment[0].nSocket[1] = -1;
  Data().Equipment[0].nSocketValue[0] = 3;
  Wear(oldWeapon);
  ASSERT_EQ(Data().nMaxHP, 530);
  ItemStackStruct fresh = Stack(newWeapon);
  ItemStackStruct out{};
  EXPECT_EQ(Role().SwapEquipment(&fresh, &out), 1);
  // The old weapon comes back through the output stack; only the socket item goes into the bag.
  EXPECT_EQ(out.nItemId, oldWeapon);
  EXPECT_EQ(Data().Equipment[0].nItemId, newWeapon);
  EXPECT_EQ(ItemBagGetItemCount(&m_Fakes.bag, gem), 1);
  EXPECT_EQ(Data().Equipment[0].nSocket[0], 0);
  EXPECT_EQ(Data().Equipment[0].nSocket[1], 0);
  EXPECT_EQ(Data().nMaxHP, 500);
}

// The gem has nowhere to go, so the swap must refuse before it changes anything; a partial swap
// would lose an item.
TEST_F(RoleEquipmentTest, SwapIntoAFullBagChangesNothing) {
  const int oldWeapon = Weapon(0xFF);
  const int newWeapon = Weapon(0xFF);
  const int gem = SocketItem(1, 30);
  Load();
  Data().Equipment[0].nSocket[0] = gem;
  Wear(oldWeapon);
  // The bag is filled last, and the copy for the comparison is taken after that.
  FillBag();
  const RoleDataStruct before = Data();
  ItemStackStruct fresh = Stack(newWeapon);
  ItemStackStruct out{};
  EXPECT_EQ(Role().SwapEquipment(&fresh, &out), 0);
  EXPECT_EQ(std::memcmp(&before, &Data(), sizeof before), 0);
}

TEST_F(RoleEquipmentTest, ReturnsToAFullBagLeaveEverythingOnTheRole) {
  const int weapon = Weapon(0xFF);
  const int gem = SocketItem(1, 30);
  const int drug = AddItem(RoleItem(12));
  Load();
  SetHP(500, 500);
  Data().Equipment[0].nSocket[0] = gem;
  Wear(weapon);
  Data().nDrugSlotCount = 2;
  Data().nDrugSlots[1] = drug;
  FillBag();
  const RoleDataStruct before = Data();
  Role().RemoveSocketItemsToBag();
  Role().UnequipAllToBag();
  Role().ReturnDrugsToBag();
  EXPECT_EQ(std::memcmp(&before, &Data(), sizeof before), 0);

  // With room, everything goes, the socket item's bonus with it.
  m_Fakes.bag = ItemBagStruct{};
  Role().RemoveSocketItemsToBag();
  Role().UnequipAllToBag();
  Role().ReturnDrugsToBag();
  // One stack each for the gem, the weapon and the drug.
  EXPECT_EQ(m_Fakes.bag.nCount, 3);
  EXPECT_EQ(Data().Equipment[0].nItemId, 0);
  EXPECT_EQ(Data().Equipment[0].nSocket[0], 0);
  EXPECT_EQ(Data().nDrugSlots[1], 0);
  EXPECT_EQ(Data().nMaxHP, 500);
}

TEST_F(RoleEquipmentTest, WithoutAPartyGroupNothingIsReturned) {
  const int weapon = Weapon(0xFF);
  Load();
  Wear(weapon);
  // The bag hook now returns null, so the weapon has to stay in its slot.
  m_Fakes.bHasGroup = false;
  Role().UnequipAllToBag();
  EXPECT_EQ(Data().Equipment[0].nItemId, weapon);
}

}  // namespace
}  // namespace wq7::test
