// Fixture of the role tests: item, skill and character tables that each test fills in code
// (records as structs, written in the tables' file layouts), loaded into g_pItemClass,
// g_pMartialArtTableClass and g_pManDataClass; a role of man id 1 in the party; a fake bag
// and fake battle in the game data's link table.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"
#include "tests/game/data/item_fixture.h"
#include "tests/game/data/skill_fixture.h"

namespace wq7::test {

// Copies the record's memory as it stands, so T must be a plain struct without pointers or owned
// data, and its layout must equal the one in the file.
template <class T>
std::string RoleRawBytes(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// An item record of a type with the given bonuses (HP, MP, Power, IForce, Strong, Defend, Speed).
inline ItemDataStruct RoleItem(int type, std::initializer_list<int> bonus = {}, int effectKind = 0, int effectValue = 0) {
  ItemDataStruct item{};
  std::strcpy(item.szName, "it");
  item.nType = type;
  // All bits are set, so the item is usable by any role unless a test narrows the mask.
  item.nUsableMask = -1;
  std::int32_t* words[7] = {&item.nMaxHP,  &item.nMaxMP,  &item.nPower, &item.nIForce,
                            &item.nStrong, &item.nDefend, &item.nSpeed};
  int i = 0;
  // Fills the fields in list order and leaves the rest at 0; the list may hold at most seven
  // values. For example {50, 0, 4} gives 50 HP and 4 Power.
  for (int v : bonus) *words[i++] = v;
  item.nEffectKind = effectKind;
  item.nEffectValue = effectValue;
  return item;
}

// An ability level record of an effect kind with words 5, 6, 7 (and a points word).
inline AbilityLevelStruct RoleAbilityLevel(int kind, int w5 = 0, int w6 = 0, int w7 = 0, int points = 0) {
  AbilityLevelStruct r{};
  r.nEffectKind = kind;
  r.nEffectParam[0] = w5;
  r.nEffectParam[1] = w6;
  r.nEffectParam[2] = w7;
  r.nPoints = points;
  return r;
}

// Holds the records a test wants and turns them into file images. Changes take effect at the next
// Load, not in managers that already exist.
struct RoleTables {
  std::vector<ItemDataStruct> items;                         // id = index + 1
  std::vector<std::vector<AbilityLevelStruct>> abilities;    // [id - 1][level - 1]
  std::vector<std::vector<MartialArtLevelStruct>> arts;      // [id - 1][level - 1]
  std::vector<MartialArtLearnStruct> rules;
  std::vector<ObjectDefaultDataStruct> objects;              // man id = index + 1
  int upLevelRoles = 30;
  int upLevelLevels = 20;
  // Row (role, level): experience step 100 l, HP 100 l, MP 10 l, attributes l, growth l.
  UpLevelDataStruct (*row)(int role, int level) = [](int, int l) {
    return UpLevelDataStruct{100 * l, 100 * l, 10 * l, {l, l, l, l, l}, l, 0};
  };
  std::vector<SkillTreeIndexStruct> treeIndex;
  std::vector<SkillTreeDataStruct> treeRecords;

  // Filler records take the first ids, so the first item a test adds gets id 11 and the first
  // ability id 2. The 30 objects cover man ids 1 to 30, the same number of roles as the level
  // table.
  RoleTables() {
    items.assign(10, RoleItem(12));
    abilities.assign(1, {RoleAbilityLevel(0)});
    arts.assign(1, {MartialArtLevelStruct{}});
    objects.assign(30, ObjectDefaultDataStruct{});
  }

  std::string ItemFile() const {
    LeWriter body;
    for (const ItemDataStruct& item : items) body.Bytes(RoleRawBytes(item));
    return TableFile("WQ7 Item", static_cast<std::int32_t>(items.size()), body);
  }
  std::string MartialArtFile() const {
    const int na = static_cast<int>(abilities.size());
    const int nm = static_cast<int>(arts.size());
    // The header carries the total number of level records, so these sums are needed before
    // anything is written.
    int abilityLevels = 0;
    int artLevels = 0;
    for (const auto& a : abilities) abilityLevels += static_cast<int>(a.size());
    for (const auto& m : arts) artLevels += static_cast<int>(m.size());
    LeWriter w;
    w.Fixed("WQ7 MartialArt", 40);
    w.I32(na).I32(abilityLevels).I32(nm).I32(artLevels).I32(static_cast<std::int32_t>(rules.size())).I32(0).I32(0).I32(0);
    const TextChain texts{{Names("ab", na), Names("ma", nm), {}, {}, {}}};
    texts.WriteOffsets(w);
    // Each index entry is the position of the first level record and the number of levels.
    // Abilities with 1, 2 and 2 levels give {0, 1}, {1, 2} and {3, 2}.
    int first = 0;
    for (const auto& a : abilities) w.I32(first).I32(static_cast<std::int32_t>(a.size())), first += static_cast<int>(a.size());
    // Arts have their own record list, so their positions start from 0 again.
    first = 0;
    for (const auto& m : arts) w.I32(first).I32(static_cast<std::int32_t>(m.size())), first += static_cast<int>(m.size());
    // The records must follow in the same order as the index entries, or the positions above would
    // point to the wrong levels.
    for (const auto& a : abilities)
      for (const auto& r : a) w.Bytes(RoleRawBytes(r));
    for (const auto& m : arts)
      for (const auto& r : m) w.Bytes(RoleRawBytes(r));
    for (const auto& r : rules) w.Bytes(RoleRawBytes(r));
    // The strings come last; their offsets were already written behind the header.
    texts.WriteStrings(w);
    return w.str();
  }
  std::string ObjectFile() const {
    LeWriter w;
    // This file starts straight with the count and has no name field before it.
    w.I32(static_cast<std::int32_t>(objects.size()));
    for (const auto& o : objects) w.Bytes(RoleRawBytes(o));
    return w.str();
  }
  std::string UpLevelFile() const {
    LeWriter w;
    w.Fixed("WQ7 UpLevel", 40).I32(upLevelRoles).I32(upLevelLevels);
    // Levels run fastest: with 20 levels, role 2 at level 1 is the 21st row. Changing
    // upLevelLevels shifts the rows of every role but the first.
    for (int r = 1; r <= upLevelRoles; ++r)
      for (int l = 1; l <= upLevelLevels; ++l) w.Bytes(RoleRawBytes(row(r, l)));
    return w.str();
  }
  std::string SkillTreeFile() const {
    LeWriter w;
    // The count covers the index entries alone; the tree records that follow have no count of
    // their own.
    w.Fixed("tree", 40).I32(static_cast<std::int32_t>(treeIndex.size()));
    for (const auto& i : treeIndex) w.Bytes(RoleRawBytes(i));
    for (const auto& r : treeRecords) w.Bytes(RoleRawBytes(r));
    return w.str();
  }
};

// What the fake party and battle saw.
struct RoleFakes {
  ItemBagStruct bag{};
  bool bHasGroup = true;
  std::vector<int> clearedStatuses;
  int nRecomputes = 0;
};
// The hooks are plain function pointers and can't capture the fixture, so they reach its fakes
// through this global.
inline RoleFakes* g_pRoleFakes = nullptr;

// Sets up the fakes and a fresh role for each test. The managers don't exist until the test has
// added its records and calls Load.
class RoleTest : public GameDataTest {
 protected:
  RoleTest() {
    g_pRoleFakes = &m_Fakes;
    g_GameDataHooks.pfnGetCurrentTeamBag = [] { return g_pRoleFakes->bHasGroup ? &g_pRoleFakes->bag : nullptr; };
    g_GameDataHooks.pfnFightClearStatus = [](RoleDataStruct*, int id) { g_pRoleFakes->clearedStatuses.push_back(id); };
    g_GameDataHooks.pfnFightRecomputeAttributes = [](RoleDataStruct*) { ++g_pRoleFakes->nRecomputes; };
    // This remainder is shared by the whole class, not held per role, so a value left by an
    // earlier test could change the MP results of this one.
    RoleManClass::ResetSharedMPRemainder();
    ResetRandomSeed();
    NewRole();
  }
  // The body runs before the members are destroyed, so the globals are null by the time the
  // managers go away.
  ~RoleTest() override {
    g_pItemClass = nullptr;
    g_pMartialArtTableClass = nullptr;
    g_pManDataClass = nullptr;
    g_pRoleFakes = nullptr;
    g_DebugFlags = 0;
  }

  // Writes the tables and creates the three managers.
  void Load() {
    PutItemStrips(*this);
    PutTable(ItemFileName, ItemFileIdStr, "Data\\Item.dat", "WQ7 Item", m_Tables.ItemFile());
    PutTable(ItemHelpFileName, ItemHelpFileIdStr, "Data\\ItemHelp.dat", "WQ7 ItemHelp", ItemHelpFile());
    PutTable(ItemBuyFileName, ItemBuyFileIdStr, "Data\\ItemBuy.dat", "WQ7 ItemBuy", ShopFile());
    PutTable(MartialArtTableFileName, MartialArtTableFileIdStr, "Data\\MartialArtTable.dat", "WQ7 MartialArt",
             m_Tables.MartialArtFile());
    PutTable(StatusDataTableFileName, StatusDataTableFileIdStr, "Data\\StatusDataTable.dat", "WQ7 StatusData",
             StatusFile());
    PutTable(MartialArtHelpFileName, MartialArtHelpFileIdStr, "Data\\MartialArtHelp.dat", "WQ7 MartialArtHelp",
             MartialArtHelpFile());
    PutIconStrips(*this);
    PutTable(ObjectDefultDataFileName, nullptr, "Data\\ObjectDefultData.dat", nullptr, m_Tables.ObjectFile());
    PutTable(RoleDefaultFileName, RoleDefaultFileIdStr, "Data\\RoleDefault.dat", "WQ7 RoleDefault", RoleDefaultFile());
    PutTable(UpLevelFileName, UpLevelFileIdStr, "Data\\UpLevel.dat", "WQ7 UpLevel", m_Tables.UpLevelFile());
    PutTable(PetGrowSkillFileName, nullptr, "Data\\PetGrowSkill.dat", nullptr, m_Tables.SkillTreeFile());
    PutTable(RoleFightDefaultFileName, RoleFightDefaultFileIdStr, "Data\\RoleFightDefault.dat", "WQ7 RoleFightDefault",
             RoleFightDefaultFile());
    m_Items = std::make_unique<ItemClass>();
    // On a repeated Load the assignment above destroys the old manager, so the global has to be
    // set again at once.
    g_pItemClass = m_Items.get();
    m_Skills = std::make_unique<MartialArtTableClass>();
    g_pMartialArtTableClass = m_Skills.get();
    m_ManData = std::make_unique<ManDataClass>();
    g_pManDataClass = m_ManData.get();
  }

  // A fresh role object: man id 1, a party role.
  void NewRole() {
    m_pRole = std::make_unique<RoleManClass>();
    m_pRole->m_ManInfo.ManID = 1;
    m_pRole->m_ManInfo.State = kManStateRole;
  }
  RoleManClass& Role() { return *m_pRole; }

  // Item id of a new record.
  int AddItem(const ItemDataStruct& item) {
    m_Tables.items.push_back(item);
    // Ids count from 1, so the size after adding is the new record's id.
    return static_cast<int>(m_Tables.items.size());
  }
  // Ability id of a new ability with these level records.
  int AddAbility(std::vector<AbilityLevelStruct> levels) {
    m_Tables.abilities.push_back(std::move(levels));
    return static_cast<int>(m_Tables.abilities.size());
  }
  // Sets the level without checking that the ability has a record for it, which lets tests go
  // above its table. A second call replaces the level.
  void Learn(int abilityId, int level) {
    SkillEntryStruct& e = Data().Abilities[abilityId - 1];
    e.nLearned = 1;
    e.nLevel = level;
  }
  static ItemStackStruct Stack(int id) {
    ItemStackStruct s{};
    s.nItemId = id;
    s.nCount = 1;
    return s;
  }
  // Writes both values directly, without the cap or any bonus record, so it belongs before the
  // items are put on.
  void SetHP(int max, int cur) {
    Data().nMaxHP = max;
    Data().nHP = cur;
  }
  RoleDataStruct& Data() { return *m_pRole->GetRoleData(); }
  // Fills the bag with 800 stacks of item 1 at 99.
  void FillBag() {
    // The count has to be set along with the stacks, so that the bag has neither a free place nor
    // a stack with room.
    m_Fakes.bag.nCount = kItemBagMaxStacks;
    for (ItemStackStruct& s : m_Fakes.bag.Stacks) {
      s = Stack(1);
      s.nCount = 99;
    }
  }

  RoleTables m_Tables;
  RoleFakes m_Fakes;
  std::unique_ptr<RoleManClass> m_pRole;
  std::unique_ptr<ItemClass> m_Items;
  std::unique_ptr<MartialArtTableClass> m_Skills;
  std::unique_ptr<ManDataClass> m_ManData;
};

}  // namespace wq7::test
