// The role's passive effects: item-effect queries over what it wears and ability-effect
// queries over the level records of its active abilities.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/core/clock.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_man.h"

namespace {

constexpr int kSoulSource = kRoleEquipSlots;  // the soul item's place after the five slots

// Word i of a level record.
int Word(const AbilityLevelStruct& record, int i) {
  // Copies the word out by its byte position, so word 7 comes from byte 28 of the record.
  std::int32_t v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(&record) + 4 * i, sizeof v);
  return v;
}

// value x percent / 100 in integers, truncated toward zero.
int Percent(int nValue, int nPercent) { return Clamp32(std::int64_t{nValue} * nPercent / 100); }

// A parameter of -1 accepts any effect value.
bool ParamMatches(const ItemDataStruct& item, int nParam) { return nParam == -1 || item.nEffectValue == nParam; }

}  // namespace

// ---- Item sources ----

template <class Fn>
void RoleManClass::VisitItemSources(Fn fn) const {
  // Common walk behind the item queries: slots 0..4 in order, each item followed by its sockets,
  // then the soul item. The callback gets the record, the item id, the slot and whether it is the
  // slot item itself. An item without a record is passed over together with its sockets.
  for (int slot = 0; slot < kRoleEquipSlots; ++slot) {
    const ItemStackStruct& e = m_RoleData.Equipment[slot];
    const ItemDataStruct* item = e.nItemId != 0 ? ItemRecord(e.nItemId) : nullptr;
    if (!item) continue;
    const ItemVisit v = fn(*item, e.nItemId, slot, true);
    if (v == ItemVisit::Stop) return;
    // Only the answer for the slot item is tested for this; from a socket it has the same effect
    // as Next.
    if (v == ItemVisit::SkipSockets) continue;
    int usable[kSocketCells];
    GetSocketMask(slot, usable);
    for (int i = 0; i < kSocketCells; ++i) {
      // A socketed item counts only when its cell is marked usable by GetSocketMask, not merely
      // filled.
      const ItemDataStruct* socket = e.nSocket[i] >= 1 && usable[i] ? ItemRecord(e.nSocket[i]) : nullptr;
      if (socket && fn(*socket, e.nSocket[i], slot, false) == ItemVisit::Stop) return;
    }
  }
  // Visited last, so in queries that stop at a first hit it gives way to worn items. Its answer is
  // ignored because nothing follows.
  if (m_RoleData.nSoulItemId != 0)
    if (const ItemDataStruct* soul = ItemRecord(m_RoleData.nSoulItemId)) fn(*soul, m_RoleData.nSoulItemId, kSoulSource, true);
}

bool RoleManClass::HasItemEffect(int nKind) const {
  bool found = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    // Overwritten on each visit, which works because the walk stops at the first match.
    found = item.nEffectKind == nKind;
    return found ? ItemVisit::Stop : ItemVisit::Next;
  });
  return found;
}

// The return value tells whether a source exists, so a sum of 0 from real effects differs from no
// effect. The sum is gathered in 64 bits and limited to the int range only at the end.
bool RoleManClass::GetItemEffectSum(int nKind, int* pnOut) const {
  std::int64_t sum = 0;
  bool any = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind == nKind) sum += item.nEffectValue, any = true;
    return ItemVisit::Next;
  });
  if (pnOut) *pnOut = Clamp32(sum);
  return any;
}

// Like GetItemEffectSum, but only for sources whose nPower equals nMode.
bool RoleManClass::GetEquipEffect(int nKind, int nMode, int* pnOut) const {
  std::int64_t sum = 0;
  bool any = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind == nKind && item.nPower == nMode) sum += item.nEffectValue, any = true;
    return ItemVisit::Next;
  });
  if (pnOut) *pnOut = any ? Clamp32(sum) : 0;
  return any;
}

bool RoleManClass::GetItemEffectPercent(int nKind, int* pnOut) const {
  int sum = 0;
  const bool any = GetItemEffectSum(nKind, &sum);
  // The limit applies to the finished sum, so 80 and 50 give 100, while 150 and -60 give 90.
  if (pnOut) *pnOut = std::clamp(sum, 0, 100);
  return any;
}

bool RoleManClass::GetItemEffectMax(int nKind, int* pnOut) const {
  int best = 0;
  bool any = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    // The first match is taken whatever its value, so -5 and -3 give -3 rather than the starting
    // 0.
    if (item.nEffectKind == nKind && (!any || item.nEffectValue > best)) best = item.nEffectValue, any = true;
    return ItemVisit::Next;
  });
  if (pnOut) *pnOut = best;
  return any;
}

bool RoleManClass::CountItemEffect(int nKind, int nParam, int* pnOut) const {
  int count = 0;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind == nKind && ParamMatches(item, nParam)) ++count;
    return ItemVisit::Next;
  });
  if (pnOut) *pnOut = count;
  return count > 0;
}

// nParam filters on nEffectValue while nPower is what gets added; the total is limited to 0..100.
bool RoleManClass::SumItemEffectWord11(int nKind, int nParam, int* pnOut) const {
  std::int64_t sum = 0;
  bool any = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind == nKind && ParamMatches(item, nParam)) sum += item.nPower, any = true;
    return ItemVisit::Next;
  });
  if (pnOut) *pnOut = Clamp32(sum, 0, 100);
  return any;
}

// Same filter as SumItemEffectWord11, but adds nEffectAmount.
bool RoleManClass::SumItemEffectWord8(int nKind, int nParam, int* pnOut) const {
  std::int64_t sum = 0;
  bool any = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind == nKind && ParamMatches(item, nParam)) sum += item.nEffectAmount, any = true;
    return ItemVisit::Next;
  });
  if (pnOut) *pnOut = Clamp32(sum, 0, 100);
  return any;
}

bool RoleManClass::ApplyItemEffectPercent(int nKind, int* pnValue) const {
  bool any = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind == nKind) {
      any = true;
      // Effects compound in visit order and each step truncates: 99 under two effects of 50
      // becomes 49, then 24.
      if (pnValue) *pnValue = Percent(*pnValue, item.nEffectValue);
    }
    return ItemVisit::Next;
  });
  return any;
}

// Each matching source rolls for itself with nEffectValue as its chance, and the first success
// ends the walk, so earlier slots come first. On a miss pnOut is not written.
bool RoleManClass::RollItemEffectWord8(int nKind, int* pnOut) const {
  bool hit = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind != nKind || GetRandomPercent() >= item.nEffectValue) return ItemVisit::Next;
    if (pnOut) *pnOut = item.nEffectAmount;
    hit = true;
    return ItemVisit::Stop;
  });
  return hit;
}

// Rolls like RollItemEffectWord8 but delivers nEquipWords[3].
bool RoleManClass::RollItemEffectWord26(int nKind, int* pnOut) const {
  bool hit = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind != nKind || GetRandomPercent() >= item.nEffectValue) return ItemVisit::Next;
    if (pnOut) *pnOut = item.nEquipWords[3];
    hit = true;
    return ItemVisit::Stop;
  });
  return hit;
}

// Does not stop at a hit: each source of kind 29 rolls against its nEquipWords[3], and the hits
// scale the value one after another. The amount returned is that of the last hit, or 0 without
// one.
int RoleManClass::ApplyItemEffect29(int* pnValue) const {
  int result = 0;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    if (item.nEffectKind == 29 && GetRandomPercent() < item.nEquipWords[3]) {
      result = item.nEffectAmount;
      if (pnValue) *pnValue = Percent(*pnValue, item.nEffectValue);
    }
    return ItemVisit::Next;
  });
  return result;
}

bool RoleManClass::ScaleByItemEffect30(int* pnValue) const {
  bool any = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    // Kinds 30 and 58 are treated alike here and compound with each other.
    if (item.nEffectKind == 30 || item.nEffectKind == 58) {
      any = true;
      if (pnValue) *pnValue = Percent(*pnValue, item.nEffectValue);
    }
    return ItemVisit::Next;
  });
  // A scaled cost never drops below 1; an unscaled one is left as it is.
  if (any && pnValue && *pnValue < 1) *pnValue = 1;
  return any;
}

bool RoleManClass::GetItemEffect52(int nParam, int* pnOut) const {
  std::int64_t out = 0;
  bool any = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool bSlotItem) {
    if (item.nEffectKind != 52) return ItemVisit::Next;
    // A worn item of kind 52 with another parameter also shuts out its own sockets. A worn item of
    // a different kind does not; its sockets are still asked.
    if (!ParamMatches(item, nParam)) return bSlotItem ? ItemVisit::SkipSockets : ItemVisit::Next;
    // A contribution counts when it is the first or larger than what has been gathered.
    if (!any || item.nEffectAmount > out) out += item.nEffectAmount;
    any = true;
    return ItemVisit::Next;
  });
  if (pnOut) *pnOut = Clamp32(out, 0, 100);
  return any;
}

double RoleManClass::GetItemWord16Product() const {
  double product = 1.0;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    // Integer division comes first, so 250 multiplies by 2, and a word of 0..99 turns the whole
    // product to 0.
    product *= item.nCompareWord / 100;  // whole hundreds only
    return ItemVisit::Next;
  });
  return product;
}

int RoleManClass::GetArmorWord16Sum() const {
  std::int64_t sum = 0;
  VisitItemSources([&](const ItemDataStruct& item, int, int slot, bool) {
    // Slots 2 to 4 are armor, boot and wear, with their sockets. The soul item reports slot 5 and
    // so is included as well.
    if (slot >= 2) sum += item.nCompareWord;
    return ItemVisit::Next;
  });
  return Clamp32(sum);
}

// Adds nEffectAmount from each source without looking at its effect kind.
int RoleManClass::GetItemWord8Sum() const {
  std::int64_t sum = 0;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    sum += item.nEffectAmount;
    return ItemVisit::Next;
  });
  return Clamp32(sum);
}

bool RoleManClass::RollItemEffect(int nKind) const {
  bool hit = false;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    // The kind is tested first, so sources of other kinds use up no random number.
    hit = item.nEffectKind == nKind && GetRandomPercent() < item.nEffectValue;
    return hit ? ItemVisit::Stop : ItemVisit::Next;
  });
  return hit;
}

// Gives the id of the first match in visit order, which may be a socketed item or the soul item; 0
// means none.
int RoleManClass::FindItemEffectSource(int nKind) const {
  int found = 0;
  VisitItemSources([&](const ItemDataStruct& item, int id, int, bool) {
    if (item.nEffectKind != nKind) return ItemVisit::Next;
    found = id;
    return ItemVisit::Stop;
  });
  return found;
}

void RoleManClass::ReduceByItemEffect13(int* pnValue) const {
  if (!pnValue) return;
  VisitItemSources([&](const ItemDataStruct& item, int, int, bool) {
    // Each source takes its share of what the previous ones left: 200 with two effects of 10
    // becomes 180, then 162. The share truncates, so 5 with an effect of 10 stays 5.
    if (item.nEffectKind == 13) *pnValue = Clamp32(std::int64_t{*pnValue} - Percent(*pnValue, item.nEffectValue));
    return ItemVisit::Next;
  });
}

// ---- Active abilities ----

template <class Fn>
void RoleManClass::VisitAbilities(int nMode, Fn fn) const {
  // Without the table no ability is visited, and the queries below fall back to their values for
  // no match.
  if (!g_pMartialArtTableClass) return;
  for (int id = 1; id <= kRoleAbilityCount; ++id) {
    const SkillEntryStruct& entry = m_RoleData.Abilities[id - 1];
    // Level 0 means learned but not yet levelled, and such an entry has no effect.
    if (!entry.nLearned || entry.nLevel <= 0) continue;
    // Only the equipped mode narrows the walk; other mode values visit each levelled ability that
    // has a record.
    if (nMode == kAbilityModeEquipped && id != m_RoleData.nEquippedAbility) continue;
    // A level beyond the ability's table has no record and never counts.
    if (const AbilityLevelStruct* record = g_pMartialArtTableClass->GetAbilityData(id, entry.nLevel))
      fn(id, *record, entry);
  }
}

// Ranks by the role's level in the ability, not by the strength of the effect. The result points
// into the table, or is null when no ability matches.
const AbilityLevelStruct* RoleManClass::FindBestAbility(int nKind, int nMode) const {
  const AbilityLevelStruct* best = nullptr;
  int bestLevel = 0;
  VisitAbilities(nMode, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct& entry) {
    // Strictly higher: on equal levels the lower id stays.
    if (r.nEffectKind == nKind && (!best || entry.nLevel > bestLevel)) best = &r, bestLevel = entry.nLevel;
  });
  return best;
}

namespace {

// The largest (or smallest) word of the matching records, with a value for none.
struct WordExtreme {
  int nWord;
  bool bSmallest;
  // Holds the answer for no match until the first offer, which replaces it whatever its size.
  // Negative words can therefore win, and the starting value never competes with real ones.
  int nValue;
  bool bAny = false;
  void Offer(const AbilityLevelStruct& r) {
    const int v = Word(r, nWord);
    if (!bAny || (bSmallest ? v < nValue : v > nValue)) nValue = v;
    bAny = true;
  }
};

}  // namespace

int RoleManClass::GetAbilityMaxWord7(int nKind, int nMode) const {
  WordExtreme e{7, false, 0};
  VisitAbilities(nMode, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    if (r.nEffectKind == nKind) e.Offer(r);
  });
  return e.nValue;
}

int RoleManClass::GetAbilityMaxWord6(int nKind, int nMode) const {
  WordExtreme e{6, false, 0};
  VisitAbilities(nMode, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    if (r.nEffectKind == nKind) e.Offer(r);
  });
  return e.nValue;
}

int RoleManClass::GetAbilityMaxWord5(int nKind) const {
  WordExtreme e{5, false, 0};
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    if (r.nEffectKind == nKind) e.Offer(r);
  });
  return e.nValue;
}

int RoleManClass::GetAbilityMinWord7(int nKind) const {
  // Starts at -1 instead of 0, so a caller can tell no match from a smallest word of 0.
  WordExtreme e{7, true, -1};
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    if (r.nEffectKind == nKind) e.Offer(r);
  });
  return e.nValue;
}

int RoleManClass::GetAbilityLastWord7(int nKind) const {
  int value = 0;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    // Later matches overwrite earlier ones, so the highest matching id decides, whatever the
    // levels are.
    if (r.nEffectKind == nKind) value = Word(r, 7);
  });
  return value;
}

int RoleManClass::GetAbilityMaxLevel(int nKind) const {
  int level = 0;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct& entry) {
    if (r.nEffectKind == nKind) level = std::max(level, entry.nLevel);
  });
  return level;
}

int RoleManClass::RollAbilityWord6(int nKind, int nMode) const {
  WordExtreme e{6, false, 0};
  VisitAbilities(nMode, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    // Word 7 is the chance and word 6 the value. Each match rolls separately, and the largest
    // value among the successes is returned, 0 if none succeeds.
    if (r.nEffectKind == nKind && GetRandomPercent() < Word(r, 7)) e.Offer(r);
  });
  return e.nValue;
}

int RoleManClass::GetAbilityMaxWord6AtLevel(int nKind, int nLevel) const {
  WordExtreme e{6, false, 0};
  VisitAbilities(kAbilityModeAll, [&](int id, const AbilityLevelStruct&, const SkillEntryStruct&) {
    // The walk picks the abilities the role has levelled, but the record read is the one for
    // nLevel, not for the role's own level. The table pointer needs no test here because
    // VisitAbilities does not call back without a table.
    const AbilityLevelStruct* at = g_pMartialArtTableClass->GetAbilityData(id, nLevel);
    if (at && at->nEffectKind == nKind) e.Offer(*at);
  });
  return e.nValue;
}

// Both outputs come from the one record with the largest word 7, so word 8 is not a maximum of its
// own. On a tie the lower id stays.
bool RoleManClass::FindAbilityMaxWord7(int nKind, int* pnWord7, int* pnWord8) const {
  const AbilityLevelStruct* best = nullptr;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    if (r.nEffectKind == nKind && (!best || Word(r, 7) > Word(*best, 7))) best = &r;
  });
  if (pnWord7) *pnWord7 = best ? Word(*best, 7) : 0;
  if (pnWord8) *pnWord8 = best ? Word(*best, 8) : 0;
  return best != nullptr;
}

// Drops the found flag, so a largest word 7 of 0 and no match look the same to the caller.
int RoleManClass::GetAbilityMaxWord7ByWord6(int nKind, int nParam) const {
  int out = 0;
  FindAbilityMaxWord7ByWord6(nKind, nParam, &out);
  return out;
}

bool RoleManClass::FindAbilityMaxWord7ByWord6(int nKind, int nParam, int* pnOut, int* pnWord5) const {
  const AbilityLevelStruct* best = nullptr;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    // Word 6 must equal nParam before word 7 is compared; word 5 is later taken from the same
    // winning record.
    if (r.nEffectKind == nKind && Word(r, 6) == nParam && (!best || Word(r, 7) > Word(*best, 7))) best = &r;
  });
  if (pnOut) *pnOut = best ? Word(*best, 7) : 0;
  if (pnWord5) *pnWord5 = best ? Word(*best, 5) : 0;
  return best != nullptr;
}

int RoleManClass::GetAbilityMaxWord7ByMaster(int nKind, int nMaster) const {
  WordExtreme e{7, false, 0};
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    // Narrows the matches by nValue as well as by kind before their word 7 is compared.
    if (r.nEffectKind == nKind && r.nValue == nMaster) e.Offer(r);
  });
  return e.nValue;
}

bool RoleManClass::IsAbilityActive(int nId, int nMode) const {
  // Must precede the index into Abilities below.
  if (nId < 1 || nId > kRoleAbilityCount) return false;
  const bool equipped = nId == m_RoleData.nEquippedAbility;
  const bool recorded =
      g_pMartialArtTableClass && g_pMartialArtTableClass->GetAbilityData(nId, m_RoleData.Abilities[nId - 1].nLevel);
  // The equipped mode asks only for the equipped id, with no need for a level record. The all mode
  // accepts either condition, and an unknown mode gives false.
  if (nMode == kAbilityModeEquipped) return equipped;
  if (nMode == kAbilityModeRecorded) return recorded;
  return nMode == kAbilityModeAll && (equipped || recorded);
}

int RoleManClass::GetMartialArtMaxLevel(int nKind) const {
  if (!g_pMartialArtTableClass) return 0;
  int level = 0;
  for (int id = 1; id <= kRoleMartialArtCount; ++id) {
    const SkillEntryStruct& entry = m_RoleData.MartialArts[id - 1];
    // Same rule as for abilities: learned and at least level 1, with a record for that level.
    if (!entry.nLearned || entry.nLevel <= 0) continue;
    const MartialArtLevelStruct* record = g_pMartialArtTableClass->GetMartialArtData(id, entry.nLevel);
    if (record && record->nKind == nKind) level = std::max(level, entry.nLevel);
  }
  return level;
}

// ---- Per-kind accessors ----

int RoleManClass::BestWord(int nKind, int nWord) const {
  const AbilityLevelStruct* best = FindBestAbility(nKind);
  return best ? Word(*best, nWord) : 0;
}

// The two lists run in parallel, the n-th word going to the n-th output, so words must be at least
// as long as outs. Without a matching ability the outputs become 0.
bool RoleManClass::BestWords(int nKind, std::initializer_list<int> words, std::initializer_list<int*> outs) const {
  const AbilityLevelStruct* best = FindBestAbility(nKind);
  const int* w = words.begin();
  for (int* out : outs) {
    if (out) *out = best ? Word(*best, *w) : 0;
    // Advances for a null output too, which keeps the following pairs aligned.
    ++w;
  }
  return best != nullptr;
}

// A negative word 6 is raised to 0. Each call rolls anew, so two calls can differ.
int RoleManClass::GetAbilityEffect42() const { return std::max(RollAbilityWord6(42), 0); }

int RoleManClass::GetAbilityEffect75() const { return std::max(RollAbilityWord6(75), 0); }

// Word 5 and the bonuses come from the same highest-level ability. pnBonus7 must have room for
// kRoleStatWords, that is seven ints.
bool RoleManClass::GetAbilityData114(int* pnWord5, int* pnBonus7) const {
  const AbilityLevelStruct* best = FindBestAbility(114);
  if (pnWord5) *pnWord5 = best ? Word(*best, 5) : 0;
  if (pnBonus7)
    for (int s = 0; s < kRoleStatWords; ++s) pnBonus7[s] = best ? best->nStatBonus[s] : 0;
  return best != nullptr;
}

bool RoleManClass::GetAbilityData20(int* pnWord6, int* pnWord7) const {
  const AbilityLevelStruct* recorded = FindBestAbility(20, kAbilityModeRecorded);
  const AbilityLevelStruct* equipped = FindBestAbility(20, kAbilityModeEquipped);
  int w6 = 0;
  int w7 = 0;
  // With 30 and 10 in words 6 and 7 of the recorded ability and 20 and 5 in the equipped one, the
  // results are 20 and 15. The recorded search covers the equipped ability too, so both pointers
  // may name the same record.
  if (recorded && equipped) {
    w6 = std::min(Word(*recorded, 6), Word(*equipped, 6));
    w7 = Clamp32(std::int64_t{Word(*recorded, 7)} + Word(*equipped, 7));
  } else if (const AbilityLevelStruct* one = recorded ? recorded : equipped) {
    w6 = Word(*one, 6);
    w7 = Word(*one, 7);
  }
  if (pnWord6) *pnWord6 = w6;
  if (pnWord7) *pnWord7 = w7;
  return recorded || equipped;
}

// The two maxima are independent and may come from different abilities.
bool RoleManClass::GetAbilityData30(int* pnMaxWord5, int* pnMaxWord6) const {
  WordExtreme w5{5, false, 0};
  WordExtreme w6{6, false, 0};
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    if (r.nEffectKind == 30) w5.Offer(r), w6.Offer(r);
  });
  if (pnMaxWord5) *pnMaxWord5 = w5.nValue;
  if (pnMaxWord6) *pnMaxWord6 = w6.nValue;
  return w5.bAny;
}

bool RoleManClass::GetAbilityData34(int* pnWord6, int* pnWord7) const {
  int best6 = 0;
  int best7 = 0;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    // Only a word 6 above 0 can win, and word 7 comes along from the same record even if another
    // ability has a larger one.
    if (r.nEffectKind == 34 && Word(r, 6) > best6) best6 = Word(r, 6), best7 = Word(r, 7);
  });
  if (pnWord6) *pnWord6 = best6;
  if (pnWord7) *pnWord7 = best7;
  return best6 > 0;
}

// Each word is taken from the highest-level ability that has it above 0. If a level 5 ability has
// words 6 and 7 of 0 and 8, and a level 3 one has 12 and 0, the results are 12 and 8.
bool RoleManClass::GetAbilityData36(int* pnWord6, int* pnWord7) const {
  int level6 = 0;
  int level7 = 0;
  int w6 = 0;
  int w7 = 0;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct& entry) {
    if (r.nEffectKind != 36) return;
    if (Word(r, 6) > 0 && entry.nLevel > level6) level6 = entry.nLevel, w6 = Word(r, 6);
    if (Word(r, 7) >= 1 && entry.nLevel > level7) level7 = entry.nLevel, w7 = Word(r, 7);
  });
  if (pnWord6) *pnWord6 = w6;
  if (pnWord7) *pnWord7 = w7;
  return level6 > 0 || level7 > 0;
}

bool RoleManClass::GetAbilityData104(int nValue, int* pnWord5, int* pnWord6, int* pnWord7, int* pnWord3) const {
  const AbilityLevelStruct* found = nullptr;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    // The walk cannot be stopped from here, so the test on found keeps the first match, the one
    // with the lowest id.
    if (!found && r.nEffectKind == 104 && (Word(r, 5) == nValue || Word(r, 6) == nValue || Word(r, 7) == nValue))
      found = &r;
  });
  int* outs[4] = {pnWord5, pnWord6, pnWord7, pnWord3};
  // Must stay in the order of outs; word 3 comes last because pnWord3 is the last parameter.
  const int words[4] = {5, 6, 7, 3};
  for (int i = 0; i < 4; ++i)
    if (outs[i]) *outs[i] = found ? Word(*found, words[i]) : 0;
  return found != nullptr;
}

bool RoleManClass::GetAbilityData123(int nValue, int* pnWord5, int* pnWord7) const {
  const AbilityLevelStruct* found = nullptr;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    // The value is looked for in words 3, 6 and 8, while the results are words 5 and 7 of the
    // first match.
    if (!found && r.nEffectKind == 123 && (Word(r, 3) == nValue || Word(r, 6) == nValue || Word(r, 8) == nValue))
      found = &r;
  });
  if (pnWord5) *pnWord5 = found ? Word(*found, 5) : 0;
  if (pnWord7) *pnWord7 = found ? Word(*found, 7) : 0;
  return found != nullptr;
}

// Collects the word 5 values of kind 3 as a bit set, and the largest word 7 among those that apply
// to nParam. The return value only says that some ability of the kind exists, not that one applies
// to nParam.
bool RoleManClass::GetAbilityData3(int nParam, DWORD* pdwBits, int* pnMaxWord7) const {
  DWORD bits = 0;
  WordExtreme max7{7, false, 0};
  bool any = false;
  VisitAbilities(kAbilityModeAll, [&](int, const AbilityLevelStruct& r, const SkillEntryStruct&) {
    if (r.nEffectKind != 3) return;
    any = true;
    const int w5 = Word(r, 5);
    // A word 5 of -1 stands for all values and sets each bit; later abilities only add bits, so it
    // stays that way. Words 0 and 3 alone give 0x9.
    if (w5 == -1) bits = 0xFFFFFFFFu;
    else if (w5 >= 0 && w5 < 32) bits |= DWORD{1} << w5;  // a bit beyond the word names nothing
    if (w5 == nParam || w5 == -1) max7.Offer(r);
  });
  if (pdwBits) *pdwBits = bits;
  if (pnMaxWord7) *pnMaxWord7 = max7.nValue;
  return any;
}
