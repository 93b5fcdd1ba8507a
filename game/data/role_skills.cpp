// The role's skills (abilities and martial arts), the equipped ability and the masters, the
// drug slots, and items and martial arts used on the role.
#include <algorithm>
#include <cstdint>

#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"

namespace {

// These kinds select the branch in UseItemOnRole. A kind without a case there changes nothing, and
// the result still depends on the item's type alone.
constexpr int kEffectHeal = 6;
constexpr int kEffectCure = 7;
constexpr int kEffectGrowth = 8;
constexpr int kEffectRevive = 10;
constexpr int kEffectHealPercent = 53;
constexpr int kEffectForgetSkillTree = 75;
constexpr int kEffectStudyBonus = 76;
// Passed to CountItemEffect by the two paid level-ups, with 0 for abilities and 1 for martial
// arts. Any count above zero halves the price, and further such items do not halve it again.
constexpr int kItemEffectHalfPrice = 20;
constexpr int kAbilityEffectUseBoost = 112;
constexpr int kItemTypeTrueUse = 14;
// Read by CanLevelUpMartialArt alone. LevelUpMartialArt, GetMartialArtLevelCost and StepSkillLevel
// do not test it.
constexpr std::int32_t kMartialArtFlagNoPoints = 8;

// Null when the table is not loaded, so the callers treat a missing table like a missing level.
const AbilityLevelStruct* AbilityRecord(int id, int level) {
  return g_pMartialArtTableClass ? g_pMartialArtTableClass->GetAbilityData(id, level) : nullptr;
}

const MartialArtLevelStruct* MartialArtRecord(int id, int level) {
  return g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtData(id, level) : nullptr;
}

// Ids count from 1 while the arrays count from 0. Callers test the id here before they index with
// id - 1.
bool IsAbilityId(int id) { return id >= 1 && id <= kRoleAbilityCount; }
bool IsMartialArtId(int id) { return id >= 1 && id <= kRoleMartialArtCount; }
// The martial art of a combined skill id 101..400, else 0.
int MartialArtOfSkill(int nCombinedId) { return nCombinedId > 100 && nCombinedId <= 400 ? nCombinedId - 100 : 0; }

// The level after this one, or 0 when there is none to look up.
int NextLevel(const SkillEntryStruct& entry) {
  // The upper test keeps the addition from overflowing. A fresh entry at level 0 gives 1, and a
  // negative level gives 0 like the maximum does.
  return entry.nLevel >= 0 && entry.nLevel < INT32_MAX ? entry.nLevel + 1 : 0;
}

// Raises a current value by an amount, at most to its maximum.
void HealUpTo(std::int32_t& current, std::int64_t amount, std::int32_t maximum) {
  current = Clamp32(std::min<std::int64_t>(current + amount, maximum));
}

}  // namespace

// The level-setting methods call this after they store the new level, so trigger checks that run
// on the mask find the level in place.
void RoleManClass::TellTriggers(std::uint32_t dwMask) const {
  if (g_pGameEvent) g_pGameEvent->AddEventProcessMask(dwMask);
}

// ---- Queries ----

bool RoleManClass::HasAbility(int nId, int nMinLevel) const {
  // The level alone is not enough: an entry can hold the learned mark at level 0, so a minimum
  // level of 0 accepts a skill that is learned but not yet levelled.
  return IsAbilityId(nId) && m_RoleData.Abilities[nId - 1].nLearned && m_RoleData.Abilities[nId - 1].nLevel >= nMinLevel;
}

bool RoleManClass::HasMartialArt(int nId, int nMinLevel) const {
  return IsMartialArtId(nId) && m_RoleData.MartialArts[nId - 1].nLearned &&
         m_RoleData.MartialArts[nId - 1].nLevel >= nMinLevel;
}

// An id that is neither an ability nor in 101..400 becomes martial art 0, which HasMartialArt
// rejects. A skill id of 0 is therefore never met, whatever the level.
bool RoleManClass::HasSkill(int nCombinedId, int nMinLevel) const {
  return IsAbilityId(nCombinedId) ? HasAbility(nCombinedId, nMinLevel)
                                  : HasMartialArt(MartialArtOfSkill(nCombinedId), nMinLevel);
}

// Walks the rules in table order and returns the first martial art that this role may learn, has
// not learned yet and has the needed skill for, or 0. It changes nothing; LearnListedMartialArt
// does the learning.
int RoleManClass::FindLearnableMartialArt() const {
  if (!g_pMartialArtTableClass) return 0;
  int count = 0;
  const MartialArtLearnStruct* rules = g_pMartialArtTableClass->GetLearnRules(&count);
  // One bit for each role: id 1 tests bit 0 and id 3 tests bit 2, the mask value 4. The & 31 keeps
  // the shift within the width of the word.
  const std::uint32_t bit = 1u << ((static_cast<unsigned>(GetManID()) - 1u) & 31u);
  for (int i = 0; rules && i < count; ++i) {
    const MartialArtLearnStruct& rule = rules[i];
    if (!IsMartialArtId(rule.nMartialArtId) || m_RoleData.MartialArts[rule.nMartialArtId - 1].nLearned) continue;
    if ((rule.dwRoleMask & bit) && HasSkill(rule.nNeedSkillId, rule.nNeedLevel)) return rule.nMartialArtId;
  }
  return 0;
}

// The result is a slot number from 1, as TakeDrugFromSlot expects it, so 0 can mean not found. The
// clamp keeps a bad stored count from running past the array.
int RoleManClass::FindDrugSlot(int nItemId) const {
  const int count = std::clamp(m_RoleData.nDrugSlotCount, 0, kRoleDrugSlots);
  for (int i = 0; i < count; ++i)
    if (m_RoleData.nDrugSlots[i] == nItemId) return i + 1;
  return 0;
}

// ---- Level bonuses ----

void RoleManClass::AddLevelBonus(int nId, int nLevel) {
  const AbilityLevelStruct* r = AbilityRecord(nId, nLevel);
  if (!r) return;
  const AbilityLevelStruct* p = AbilityRecord(nId, nLevel - 1);
  auto step = [&](int s) { return std::int64_t{r->nStatBonus[s]} - (p ? p->nStatBonus[s] : 0); };
  // Maximum HP and MP only; the current HP and MP stay.
  m_RoleData.nMaxHP = Clamp32(std::min<std::int64_t>(m_RoleData.nMaxHP + step(0), kRoleMaxHP));
  m_RoleData.nMaxMP = Clamp32(std::min<std::int64_t>(m_RoleData.nMaxMP + step(1), kRoleMaxMP));
  // From word 2 on, the maximum and the current value move together, each with its own cap.
  for (int s = 2; s < kRoleStatWords; ++s) {
    MaxStat(s) = Clamp32(std::min<std::int64_t>(MaxStat(s) + step(s), kRoleMaxAttribute));
    CurStat(s) = Clamp32(std::min<std::int64_t>(CurStat(s) + step(s), kRoleMaxAttribute));
  }
}

// Takes off the whole total of the given level, not one step, because the steps up to that level
// add up to it. The caller passes the level the entry still holds.
void RoleManClass::RemoveLevelBonus(int nId, int nLevel) {
  const AbilityLevelStruct* r = AbilityRecord(nId, nLevel);
  if (!r) return;
  for (int s = 0; s < kRoleStatWords; ++s) {
    MaxStat(s) = Clamp32(std::int64_t{MaxStat(s)} - r->nStatBonus[s], 0);
    // Current HP and MP were not raised by AddLevelBonus, so they are only cut to the new maximum.
    // The other words lose the bonus in both values, down to 0 at the lowest.
    CurStat(s) = s < 2 ? std::min(CurStat(s), MaxStat(s)) : Clamp32(std::int64_t{CurStat(s)} - r->nStatBonus[s], 0);
  }
}

// Adds the level's bonus to the role and sums what CappedAdd returns in pnRecord. RemoveRecorded
// later works from that record, so the grant can be taken back without looking up the ability's
// level again, which may have changed by then.
void RoleManClass::AddRecordedBonus(const AbilityLevelStruct& level, std::int32_t* pnRecord) {
  for (int s = 0; s < kRoleStatWords; ++s) pnRecord[s] = Clamp32(std::int64_t{pnRecord[s]} + CappedAdd(s, level.nStatBonus[s]));
}

// ---- Level changes ----

int RoleManClass::SkillLevelCost(int nPoints, const SkillEntryStruct& entry) const {
  return Clamp32(std::int64_t{nPoints} - entry.nPoints / 10);
}

// Pays for one level from the role's skill points and returns the new level, or 0 when it is
// refused. A negative points word in the table marks a level that cannot be bought.
int RoleManClass::LevelUpAbility(int nId) {
  if (!IsAbilityId(nId)) return 0;
  SkillEntryStruct& entry = m_RoleData.Abilities[nId - 1];
  // The learned mark is set before the checks and stays when the level-up is then refused.
  if (entry.nLevel == 0) entry.nLearned = 1;
  const AbilityLevelStruct* next = AbilityRecord(nId, NextLevel(entry));
  if (!next || next->nPoints < 0) return 0;
  const int cost = SkillLevelCost(next->nPoints, entry);
  if (cost > 0) {
    // Halving rounds down: a cost of 5 becomes a price of 2, and a cost of 1 becomes free.
    const int price = CountItemEffect(kItemEffectHalfPrice, 0, nullptr) ? cost / 2 : cost;
    if (m_RoleData.nSkillPoints < price) return 0;
    m_RoleData.nSkillPoints -= price;
    // Ten times the cost brings the entry up to the table's total: 200 + 10 * 30 = 500 for a level
    // of 50 points. Storing the halved price instead would make the next level dearer by the
    // discount.
    entry.nPoints = Clamp32(std::int64_t{entry.nPoints} + std::int64_t{10} * cost);  // the full cost
  }
  ++entry.nLevel;
  TellTriggers(kEventMaskAbility);
  // Needs the raised level, since AddLevelBonus compares that level with the one below it.
  AddLevelBonus(nId, entry.nLevel);
  return entry.nLevel;
}

// Works like LevelUpAbility, but a martial art gives no stat bonus, so nothing is added to the
// role's attributes after the level rises.
int RoleManClass::LevelUpMartialArt(int nId) {
  if (!IsMartialArtId(nId)) return 0;
  SkillEntryStruct& entry = m_RoleData.MartialArts[nId - 1];
  if (entry.nLevel == 0) entry.nLearned = 1;
  const MartialArtLevelStruct* next = MartialArtRecord(nId, NextLevel(entry));
  if (!next) return 0;
  // A negative points word is no refusal here: the cost is not positive and nothing is paid.
  const int cost = SkillLevelCost(next->nPoints, entry);
  if (cost > 0) {
    const int price = CountItemEffect(kItemEffectHalfPrice, 1, nullptr) ? cost / 2 : cost;
    if (m_RoleData.nSkillPoints < price) return 0;
    m_RoleData.nSkillPoints -= price;
    entry.nPoints = Clamp32(std::int64_t{entry.nPoints} + std::int64_t{10} * cost);
  }
  ++entry.nLevel;
  TellTriggers(kEventMaskMartialArt);
  return entry.nLevel;
}

// Gives a level without payment and never lowers one. A level already reached, or one without a
// record, returns 0, though the learned mark is set in both cases.
int RoleManClass::SetAbilityLevel(int nId, int nLevel) {
  if (!IsAbilityId(nId)) return 0;
  SkillEntryStruct& entry = m_RoleData.Abilities[nId - 1];
  entry.nLearned = 1;
  const AbilityLevelStruct* record = AbilityRecord(nId, nLevel);
  if (entry.nLevel >= nLevel || !record) return 0;
  // Credits the points the level is worth, so the next paid level costs only the difference. After
  // a level worth 40 the entry holds at least 400, and a next level worth 60 costs 20. Points
  // already above that are kept.
  entry.nPoints = std::max(entry.nPoints, TenTimes(record->nPoints));
  entry.nLevel = nLevel;
  TellTriggers(kEventMaskAbility);
  // Only the step from the level below counts, also when the level jumps.
  AddLevelBonus(nId, nLevel);
  return nLevel;
}

int RoleManClass::SetMartialArtLevel(int nId, int nLevel) {
  if (!IsMartialArtId(nId)) return 0;
  SkillEntryStruct& entry = m_RoleData.MartialArts[nId - 1];
  entry.nLearned = 1;
  const MartialArtLevelStruct* record = MartialArtRecord(nId, nLevel);
  if (entry.nLevel >= nLevel || !record) return 0;
  entry.nPoints = std::max(entry.nPoints, TenTimes(record->nPoints));
  entry.nLevel = nLevel;
  TellTriggers(kEventMaskMartialArt);
  return nLevel;
}

// Only a learned ability above level 0 is removed, which makes a second call harmless to the
// stats. The entry's points stay, so SkillLevelCost still counts them if the ability is levelled
// again.
void RoleManClass::RemoveAbility(int nId) {
  if (!IsAbilityId(nId)) return;
  SkillEntryStruct& entry = m_RoleData.Abilities[nId - 1];
  if (!entry.nLearned || entry.nLevel <= 0) return;
  // Must run before the level is cleared, because the level selects the bonus to take off.
  RemoveLevelBonus(nId, entry.nLevel);
  entry.nLearned = entry.nLevel = 0;
}

void RoleManClass::RemoveMartialArt(int nId) {
  if (!IsMartialArtId(nId)) return;
  SkillEntryStruct& entry = m_RoleData.MartialArts[nId - 1];
  // No bonus to take back here. As with abilities, the points stay in the entry.
  if (entry.nLearned && entry.nLevel > 0) entry.nLearned = entry.nLevel = 0;
}

// Starts a martial art at level 1, provided some learn rule names it; the role mask and the needed
// skill are not tested again. FindLearnableMartialArt makes those tests.
void RoleManClass::LearnListedMartialArt(int nId) {
  if (!IsMartialArtId(nId) || !g_pMartialArtTableClass) return;
  int count = 0;
  const MartialArtLearnStruct* rules = g_pMartialArtTableClass->GetLearnRules(&count);
  if (!rules || std::none_of(rules, rules + count, [nId](const MartialArtLearnStruct& r) { return r.nMartialArtId == nId; }))
    return;
  SkillEntryStruct& entry = m_RoleData.MartialArts[nId - 1];
  // The entry restarts at level 1 with no points whatever it held before, and no trigger mask is
  // raised. An id from FindLearnableMartialArt was not learned at the time of that search.
  entry.nLearned = 1;
  entry.nLevel = 1;
  entry.nPoints = 0;
}

bool RoleManClass::CanLevelUpAbility(int nId) const {
  if (!IsAbilityId(nId)) return false;
  const AbilityLevelStruct* next = AbilityRecord(nId, NextLevel(m_RoleData.Abilities[nId - 1]));
  return next && next->nPoints >= 0;
}

// Stricter than LevelUpMartialArt: a negative points word or the no-points flag answers no here,
// while the level-up itself refuses neither.
bool RoleManClass::CanLevelUpMartialArt(int nId) const {
  if (!IsMartialArtId(nId)) return false;
  const MartialArtLevelStruct* next = MartialArtRecord(nId, NextLevel(m_RoleData.MartialArts[nId - 1]));
  return next && next->nPoints >= 0 && !(next->nFlags & kMartialArtFlagNoPoints);
}

// The full cost, without the half-price effect, so the amount paid can be lower. Both 0 and a
// negative result can also mean that the entry's points already cover the level.
int RoleManClass::GetAbilityLevelCost(int nId) const {
  if (!CanLevelUpAbility(nId)) return 0;
  const SkillEntryStruct& entry = m_RoleData.Abilities[nId - 1];
  // The record needs no null test here, because CanLevelUpAbility has just found the same one.
  return SkillLevelCost(AbilityRecord(nId, NextLevel(entry))->nPoints, entry);
}

int RoleManClass::GetMartialArtLevelCost(int nId) const {
  if (!IsMartialArtId(nId)) return 0;
  const SkillEntryStruct& entry = m_RoleData.MartialArts[nId - 1];
  const MartialArtLevelStruct* next = MartialArtRecord(nId, NextLevel(entry));
  return next && next->nPoints >= 0 ? SkillLevelCost(next->nPoints, entry) : 0;
}

// Raises a skill by one level without payment and returns the new level, or 0. It takes combined
// ids: 105 is martial art 5. Unlike LevelUpAbility it accepts a level whose points word is
// negative, and it marks the skill learned only once the record is found.
int RoleManClass::StepSkillLevel(int nCombinedId) {
  const bool ability = IsAbilityId(nCombinedId);
  const int id = ability ? nCombinedId : MartialArtOfSkill(nCombinedId);
  if (!id) return 0;
  SkillEntryStruct& entry = ability ? m_RoleData.Abilities[id - 1] : m_RoleData.MartialArts[id - 1];
  const int level = NextLevel(entry);
  const AbilityLevelStruct* abilityNext = ability ? AbilityRecord(id, level) : nullptr;
  const MartialArtLevelStruct* artNext = ability ? nullptr : MartialArtRecord(id, level);
  if (!abilityNext && !artNext) return 0;
  entry.nLearned = 1;
  // Past the test above, exactly one of the two records is set, the one that belongs to the kind
  // of skill.
  entry.nPoints = std::max(entry.nPoints, TenTimes(abilityNext ? abilityNext->nPoints : artNext->nPoints));
  entry.nLevel = level;
  TellTriggers(ability ? kEventMaskAbility : kEventMaskMartialArt);
  if (ability) AddLevelBonus(id, level);
  return level;
}

// The growth points are taken only after the step succeeds, so a skill at its last level costs
// nothing. A negative cost is refused, as it would add points.
int RoleManClass::LevelUpSkillWithGrowthPoints(int nCombinedId, int nCost) {
  if (nCost < 0 || m_RoleData.nGrowthPoints < nCost) return 0;
  const int level = StepSkillLevel(nCombinedId);
  if (level) m_RoleData.nGrowthPoints -= nCost;
  return level;
}

// The added 100 turns the plain martial art id into the combined id that StepSkillLevel decodes.
int RoleManClass::LevelUpMartialArtFree(int nId) { return IsMartialArtId(nId) ? StepSkillLevel(nId + 100) : 0; }

// ---- Equipped ability and masters ----

void RoleManClass::SetEquippedAbility(int nId) {
  if (!IsAbilityId(nId)) return;
  const AbilityLevelStruct* record = AbilityRecord(nId, m_RoleData.Abilities[nId - 1].nLevel);
  if (record) AddRecordedBonus(*record, m_RoleData.nAbilityGrant);
  m_RoleData.nEquippedAbility = nId;
  // An ability without a record at its present level is still equipped, but with category 0 and no
  // bonus.
  m_RoleData.nFighterCategory = record ? record->nCategory : 0;
}

void RoleManClass::ClearEquippedAbility() {
  RemoveRecorded(m_RoleData.nAbilityGrant);
  m_RoleData.nEquippedAbility = 0;
  m_RoleData.nFighterCategory = 0;
}

// Adds the bonus of each levelled ability whose record names one of the role's masters. It only
// adds, so the earlier grant must be removed before it runs again. A master held in two slots
// counts twice.
void RoleManClass::ApplyMasters() {
  const int slots = std::clamp(m_RoleData.nMasterSlotCount, 0, kRoleMasterSlots);
  for (int m = 0; m < slots; ++m) {
    const int master = m_RoleData.nMasterIds[m];
    if (master <= 0) continue;
    for (int id = 1; id <= kRoleAbilityCount; ++id) {
      const SkillEntryStruct& entry = m_RoleData.Abilities[id - 1];
      if (!entry.nLearned || entry.nLevel <= 0) continue;
      const AbilityLevelStruct* record = AbilityRecord(id, entry.nLevel);
      if (record && record->nValue == master) AddRecordedBonus(*record, m_RoleData.nMasterGrant);
    }
  }
}

// Rebuilds the whole master grant, since nMasterGrant is one sum over all slots and cannot tell
// which slot gave what. Setting the id a slot already holds returns at once and leaves the grant
// alone.
void RoleManClass::SetMaster(int nSlot, int nMasterId) {
  if (nSlot < 1 || nSlot > kRoleMasterSlots || m_RoleData.nMasterIds[nSlot - 1] == nMasterId) return;
  RemoveRecorded(m_RoleData.nMasterGrant);
  m_RoleData.nMasterIds[nSlot - 1] = nMasterId;
  ApplyMasters();
}

bool RoleManClass::IsMaster(int nMasterId) const {
  const int slots = std::clamp(m_RoleData.nMasterSlotCount, 0, kRoleMasterSlots);
  return std::find(m_RoleData.nMasterIds, m_RoleData.nMasterIds + slots, nMasterId) != m_RoleData.nMasterIds + slots;
}

// ---- Drug slots ----

int RoleManClass::TakeDrugFromSlot(int n) {
  if (n < 1 || n > std::clamp(m_RoleData.nDrugSlotCount, 0, kRoleDrugSlots)) return 0;
  const int id = m_RoleData.nDrugSlots[n - 1];
  // The slot is emptied before the item is looked up, so an id without an item record is dropped
  // and 0 is returned.
  m_RoleData.nDrugSlots[n - 1] = 0;
  const ItemDataStruct* item = ItemRecord(id);
  if (!item) return 0;
  // A drug that names a skill not yet levelled takes its learned mark with it.
  const int skill = item->nEffectValue;
  if (IsAbilityId(skill)) {
    if (m_RoleData.Abilities[skill - 1].nLevel == 0) m_RoleData.Abilities[skill - 1].nLearned = 0;
  } else if (const int art = MartialArtOfSkill(skill)) {
    if (m_RoleData.MartialArts[art - 1].nLevel == 0) m_RoleData.MartialArts[art - 1].nLearned = 0;
  }
  return id;
}

void RoleManClass::ReturnDrugsToBag() {
  ItemBagStruct* bag = g_GameDataHooks.pfnGetCurrentTeamBag ? g_GameDataHooks.pfnGetCurrentTeamBag() : nullptr;
  if (!bag) return;
  const int count = std::clamp(m_RoleData.nDrugSlotCount, 0, kRoleDrugSlots);
  for (int n = 1; n <= count; ++n) {
    const int id = m_RoleData.nDrugSlots[n - 1];
    // A drug the bag cannot take stays in its slot.
    if (ItemRecord(id) && ItemBagGetAddableCount(bag, id, 1) < 1) continue;
    const int taken = TakeDrugFromSlot(n);
    if (taken <= 0) continue;
    ItemStackStruct stack{};
    stack.nItemId = taken;
    stack.nCount = 1;
    ItemBagAddItem(bag, &stack);
  }
}

// ---- Use on the role ----

bool RoleManClass::UseItemOnRole(int nItemId) {
  const ItemDataStruct* item = ItemRecord(nItemId);
  if (!item) return false;
  const AbilityLevelStruct* boost = FindBestAbility(kAbilityEffectUseBoost);
  // 100 leaves amounts as they are. With 150, an item of 200 HP heals 300. Only the healing and
  // revival cases use it; growth and study bonuses are not boosted.
  const std::int64_t p = boost ? boost->nEffectParam[1] : 100;  // word 6, a percentage
  RoleDataStruct& r = m_RoleData;
  switch (item->nEffectKind) {
    case kEffectHeal:
      HealUpTo(r.nHP, item->nMaxHP * p / 100, r.nMaxHP);
      HealUpTo(r.nMP, item->nMaxMP * p / 100, r.nMaxMP);
      break;
    case kEffectCure:
      if (item->nEffectValue != 0) {
        if (g_GameDataHooks.pfnFightClearStatus) g_GameDataHooks.pfnFightClearStatus(&r, item->nEffectValue);
      } else {
        ClearStatuses();
      }
      break;
    case kEffectGrowth:
      ApplyItemGrowth(nItemId);
      break;
    case kEffectRevive:
      // The status word is cleared and the attributes recomputed before HP is given, so the heal
      // below works with the maximum that holds after the recompute.
      if (r.Status[0].nWords[0] != 0) {
        r.Status[0].nWords[0] = 0;
        if (g_GameDataHooks.pfnFightRecomputeAttributes) g_GameDataHooks.pfnFightRecomputeAttributes(&r);
      }
      if (r.nHP < r.nMaxHP) HealUpTo(r.nHP, std::int64_t{r.nMaxHP} * item->nEffectValue * p / 10000, r.nMaxHP);
      break;
    case kEffectHealPercent:
      // Two percentages are multiplied, hence the division by 10000: of 800 maximum HP, 50 percent
      // at a boost of 150 gives 800 * 50 * 150 / 10000 = 600.
      HealUpTo(r.nHP, std::int64_t{r.nMaxHP} * item->nMaxHP * p / 10000, r.nMaxHP);
      HealUpTo(r.nMP, std::int64_t{r.nMaxMP} * item->nMaxMP * p / 10000, r.nMaxMP);
      break;
    case kEffectForgetSkillTree: {
      const SkillTreeIndexStruct* index = g_pManDataClass ? g_pManDataClass->GetSkillTreeIndex(GetManID()) : nullptr;
      const SkillTreeDataStruct* tree = g_pManDataClass ? g_pManDataClass->GetSkillTreeData(GetManID()) : nullptr;
      if (!index || !tree) return false;
      int previous = 0;
      for (std::uint32_t i = 0; i < index->nCount; ++i) {
        const int id = tree[i].nSkillId;
        // Skips empty places and runs of the same id. An id that comes back later in the tree does
        // no harm, as its entry is then at level 0 and the removal returns early.
        if (id != 0 && id != previous) {
          if (const int art = MartialArtOfSkill(id)) RemoveMartialArt(art);
          else RemoveAbility(id);
        }
        previous = id;
      }
      break;
    }
    case kEffectStudyBonus:
      r.nStudyLevelBonus = Clamp32(std::int64_t{r.nStudyLevelBonus} + item->nEffectValue);
      break;
    default:
      break;
  }
  return item->nType == kItemTypeTrueUse;
}

// Raises the maximum and the current value by the same word, HP and MP included, unlike
// AddLevelBonus. A role at 300 of 500 HP with a word of 50 ends at 350 of 550.
void RoleManClass::ApplyItemGrowth(int nItemId) {
  const ItemDataStruct* item = ItemRecord(nItemId);
  if (!item) return;
  const int words[kRoleStatWords] = {item->nMaxHP,  item->nMaxMP,  item->nPower, item->nIForce,
                                     item->nStrong, item->nDefend, item->nSpeed};
  static constexpr int kCaps[kRoleStatWords] = {kRoleMaxHP,       kRoleMaxMP,       kRoleMaxAttribute, kRoleMaxAttribute,
                                                kRoleMaxAttribute, kRoleMaxAttribute, kRoleMaxAttribute};
  for (int s = 0; s < kRoleStatWords; ++s) {
    MaxStat(s) = Clamp32(std::min<std::int64_t>(std::int64_t{MaxStat(s)} + words[s], kCaps[s]));
    CurStat(s) = Clamp32(std::min<std::int64_t>(std::int64_t{CurStat(s)} + words[s], kCaps[s]));
  }
}

// Applies only the effect on the role. It does not check that the role knows the martial art and
// takes no MP.
void RoleManClass::UseMartialArtOnRole(int nId, int nLevel) {
  const MartialArtLevelStruct* record = MartialArtRecord(nId, nLevel);
  if (!record) return;
  RoleDataStruct& r = m_RoleData;
  const int word5 = record->nKindParam[0];
  const int word8 = record->nKindParam[3];
  switch (record->nKind) {
    // A flat amount, after clearing the statuses if word 5 is 1. The kinds below use word 8 as a
    // percentage of the maximum instead: 25 of 1200 gives 300.
    case 20:
      if (word5 == 1) ClearStatuses();
      HealUpTo(r.nHP, word8, r.nMaxHP);
      break;
    case 63:
      HealUpTo(r.nHP, std::int64_t{r.nMaxHP} * word8 / 100, r.nMaxHP);
      break;
    case 68:
    case 69:
      HealUpTo(r.nMP, std::int64_t{r.nMaxMP} * word8 / 100, r.nMaxMP);
      break;
    default:
      break;
  }
}
