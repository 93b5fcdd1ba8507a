// RoleManClass, a party member: a field character (ManClass) with the 39088-byte role data
// block that the battle also fights with. The party creates the roles; the menus, the field,
// the workshop and the battle call the operations below. The tables come from the item,
// martial-art and character managers; the battle's status clear and attribute recompute, the
// current team's bag and the field's draw surface mode come through the game data's link
// table (game_data_hooks.h); a missing table or link makes the operation a refusal.
//
// Files: role_man.cpp (flags, stats, bonuses), role_equipment.cpp (slots and sockets),
// role_effects.cpp (item- and ability-effect queries), role_skills.cpp (skills, masters,
// drugs, item use), role_levels.cpp (levels and pets). Main thread only.
//
// The block comes from save files: every id, level, slot and count read from it is checked
// before it indexes a table or an array; out-of-range values make the operation do nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "game/data/man_class.h"
#include "game/data/role_data.h"

struct AbilityLevelStruct;
struct ItemDataStruct;
struct UpLevelDataStruct;

// Role flag word bits (RoleDataStruct::nRoleFlags).
constexpr std::uint32_t kRoleFlagRemoved = 0x10000000;
constexpr std::uint32_t kRoleFlagControlled = 0x20000000;
constexpr std::uint32_t kRoleFlagReserve = 0x40000000;
constexpr std::uint32_t kRoleFlag31 = 0x80000000;

// Caps of the stat words in the order HP, MP, Power, IForce, Strong, Defend, Speed.
constexpr int kRoleMaxHP = 9999;
constexpr int kRoleMaxMP = 999;
constexpr int kRoleMaxAttribute = 999;
constexpr int kRoleMaxExtra = 99;
// The cap of each stat word: HP, MP, then the five attributes.
constexpr int kRoleStatCaps[kRoleStatWords] = {kRoleMaxHP,        kRoleMaxMP,        kRoleMaxAttribute, kRoleMaxAttribute,
                                               kRoleMaxAttribute, kRoleMaxAttribute, kRoleMaxAttribute};
// A 64-bit sum clamped into [lo, hi], by default the 32-bit range.
inline std::int32_t Clamp32(std::int64_t v, std::int64_t lo = INT32_MIN, std::int64_t hi = INT32_MAX) {
  return static_cast<std::int32_t>(std::clamp(v, lo, hi));
}

// Ability query modes: every active ability, the equipped one only, every one whose record exists.
constexpr int kAbilityModeAll = 0;
constexpr int kAbilityModeEquipped = 1;
constexpr int kAbilityModeRecorded = 2;

// The first pet man id and the last man id a pet can take.
constexpr int kFirstPetManId = 21;
constexpr int kLastPetManId = 100;

class RoleManClass : public ManClass {
 public:
  // Both clear the block and the transient word.
  RoleManClass();
  RoleManClass(MapClass* pMap, PeopleClass* pScene);
  ~RoleManClass() override = default;

  RoleDataStruct* GetRoleData() { return &m_RoleData; }
  const RoleDataStruct* GetRoleData() const { return &m_RoleData; }

  // ---- Flags and membership ----
  // Kind 0 any member, 1 a party role (state 1), 2 a pet (state 4); false once removed.
  bool CheckInTeam(int nKind) const;
  bool IsFightMember() const { return !(Flags() & kRoleFlagReserve); }
  void SetReserveFlag() { m_RoleData.nRoleFlags = static_cast<std::int32_t>(Flags() | kRoleFlagReserve); }
  void ClearReserveFlag() { m_RoleData.nRoleFlags = static_cast<std::int32_t>(Flags() & ~kRoleFlagReserve); }
  bool IsControlledRole() const { return (Flags() & kRoleFlagControlled) != 0; }
  void SetFlag31() { m_RoleData.nRoleFlags = static_cast<std::int32_t>(Flags() | kRoleFlag31); }
  void ClearFlag31() { m_RoleData.nRoleFlags = static_cast<std::int32_t>(Flags() & ~kRoleFlag31); }
  // Current HP below 1; never while the developer's invincibility switch is on.
  bool IsDead() const;
  // Always false: nothing about a role asks for the party's attention.
  bool NeedsAttention() const { return false; }

  // ---- Experience, points and stats ----
  // No caps; the sums saturate instead of wrapping.
  void AddExperience(int n);
  void ClearExperience() { m_RoleData.nExperience = 0; }
  void AddSkillPoints(int n);
  // At the top level of the up-level table an experience above the requirement is lowered
  // to it and the answer is false.
  bool CanLevelUp();
  void RestoreHPMP();
  // Clears statuses 3, 9, 11, 13, 15, 16, 17, 28 and 43 through the battle.
  void ClearStatuses();
  // Kind 4 HP (1..9999, never kills), 5 MP, 6 extra gauge, 9..13 an attribute; alsoMaximum
  // moves the maximum (or base) value too. Other kinds change nothing.
  void ChangeStat(int nKind, int nDelta, bool bAlsoMaximum);
  // Kinds 0..4 base attribute, 5 learned level of effect kind 8 (greater than), 6 level,
  // 7 HP, 8 maximum HP, 9 MP, 10 maximum MP: at least the value. Others false.
  bool CompareStat(int nKind, int nValue) const;
  // One regeneration step on the field: HP by effect kind 6, MP by kind 14 in tenths with one
  // remainder shared by every role.
  void RegenerateHPMP();
  static int GetSharedMPRemainder();
  static void ResetSharedMPRemainder();  // tests and a new session
  // Applies only while no amount of an earlier bonus is recorded; removal takes back exactly
  // the recorded amounts.
  void ApplyTemporaryBonus(int nHP, int nMP, int nPower, int nIForce, int nStrong, int nDefend, int nSpeed);
  void RemoveTemporaryBonus();
  int GetDrugLevel() const { return m_RoleData.nDrugLevel; }
  std::int32_t TestRoleFlagMask(std::int32_t nBits) const { return m_RoleData.nRoleFlagMask & nBits; }
  void SetArrayPosition(int n) { m_RoleData.nArrayPosition = n; }
  int GetArrayPosition() const { return m_RoleData.nArrayPosition; }

  // Offered; nothing in the game calls them.
  int GetTotalExperience() const;       // experience steps of levels 1..level-1
  void RaiseRandomAttribute(int n);     // one attribute, both groups, counted as equipment
  bool IsPetWithStatus(DWORD dwStatus) const;  // state 4 and the status word equals the value
  int GetPetPageValue() const { return 0; }
  int GetReservedValueA() const { return 0; }
  int GetReservedValueB() const { return 0; }
  int GetReservedIndex() const { return -1; }
  void SetReservedPair(int, int) {}

  // ---- Equipment and sockets (role_equipment.cpp) ----
  // Slot + 1 for the item's type when this role may use it, else 0.
  int GetEquipSlotForItem(int nItemId) const;
  int FindEquippedItem(int nItemId) const;
  // Puts the item into the slot of its type (type 9 only with hint 4), keeping the slot's
  // socket cells; removes nothing first and tests no usable-by mask.
  void EquipItem(const ItemStackStruct* pStack, int nSlotHint);
  // The same with the whole stack, sockets included, replacing the slot.
  void EquipItemWithSockets(const ItemStackStruct* pStack);
  // The slot's item into pOut (cleared first); the socket cells stay in the slot. 1, or 0
  // for a slot outside 0..4.
  int UnEquipItem(int nSlot, ItemStackStruct* pOut);
  // Replaces the slot of the stack's type: the slot's socket items go to the team's bag
  // first, then the old item into pOut. 0 (nothing changed) when no slot takes the stack or
  // the bag cannot take the socket items.
  int SwapEquipment(const ItemStackStruct* pStack, ItemStackStruct* pOut);
  // Which of the slot's eight cells count; a cell's item may cover and so disable later ones.
  void GetSocketMask(int nSlot, int* pnUsable) const;
  // One item's bonuses on or off the role. A maximum is the value without equipment plus the
  // bonuses of everything worn, within its cap, whatever the order they came in: taking an
  // item off undoes putting it on, also at a cap. The part the caps hold back is kept per
  // stat (not in the block) and counts again when room is made.
  void AddItemAttribute(int nItemId);
  void SubItemAttribute(int nItemId);
  // Adds every worn item and usable socket item (a freshly filled block).
  void RebuildEquipmentBonus();
  // After the block was replaced whole (a save loaded, a role copied): takes the equipment
  // out by the recorded sums and counts it again from the item table.
  void RecountEquipmentBonus();
  // Returns to the current team's bag; what the bag cannot take stays on the role.
  void UnequipAllToBag();
  void RemoveSocketItemsToBag();
  // n 1..5 the slot item's name (main text 547 for an empty slot), 6 message 547, else null.
  const char* GetEquipmentName(int n) const;
  int GetWeaponModelCode() const;
  int GetWeaponWord6() const;
  int GetWeaponKind() const;
  // Offered: the role's bit in the item's usable-by mask; the item's class for this role.
  bool CanUseItem(int nItemId) const;
  int GetItemClassForRole(int nItemId) const;

  // ---- Item-effect queries (role_effects.cpp): over the worn items, usable socket items
  // and the soul item, in that order; p = -1 matches any parameter. ----
  bool HasItemEffect(int nKind) const;
  bool GetItemEffectSum(int nKind, int* pnOut) const;
  // The summed effect value of the kind's sources whose parameter word (nPower) is the mode
  // (kind 18: mode 0 the money bonus, mode 1 the experience bonus, in per cent); false when
  // none matches.
  bool GetEquipEffect(int nKind, int nMode, int* pnOut) const;
  bool GetItemEffectPercent(int nKind, int* pnOut) const;
  bool GetItemEffectMax(int nKind, int* pnOut) const;
  bool CountItemEffect(int nKind, int nParam, int* pnOut) const;
  bool SumItemEffectWord11(int nKind, int nParam, int* pnOut) const;
  bool SumItemEffectWord8(int nKind, int nParam, int* pnOut) const;
  // value = value x percent / 100 per matching source, in integers.
  bool ApplyItemEffectPercent(int nKind, int* pnValue) const;
  bool RollItemEffectWord8(int nKind, int* pnOut) const;
  bool RollItemEffectWord26(int nKind, int* pnOut) const;
  int ApplyItemEffect29(int* pnValue) const;
  bool ScaleByItemEffect30(int* pnValue) const;
  bool GetItemEffect52(int nParam, int* pnOut) const;
  double GetItemWord16Product() const;
  // Offered, without callers.
  int GetArmorWord16Sum() const;
  int GetItemWord8Sum() const;
  bool RollItemEffect(int nKind) const;
  int FindItemEffectSource(int nKind) const;
  void ReduceByItemEffect13(int* pnValue) const;

  // ---- Ability-effect queries (role_effects.cpp): over learned abilities with level > 0
  // whose level record exists (mode 1: the equipped one only). ----
  const AbilityLevelStruct* FindBestAbility(int nKind, int nMode = kAbilityModeAll) const;
  int GetAbilityMaxWord7(int nKind, int nMode = kAbilityModeAll) const;
  int GetAbilityMaxWord6(int nKind, int nMode = kAbilityModeAll) const;
  int GetAbilityMaxWord5(int nKind) const;
  int GetAbilityMinWord7(int nKind) const;
  int GetAbilityLastWord7(int nKind) const;
  int GetAbilityMaxLevel(int nKind) const;
  int RollAbilityWord6(int nKind, int nMode = kAbilityModeAll) const;
  int GetAbilityMaxWord6AtLevel(int nKind, int nLevel) const;
  bool FindAbilityMaxWord7(int nKind, int* pnWord7, int* pnWord8) const;
  int GetAbilityMaxWord7ByWord6(int nKind, int nParam) const;
  bool FindAbilityMaxWord7ByWord6(int nKind, int nParam, int* pnOut, int* pnWord5 = nullptr) const;
  int GetAbilityMaxWord7ByMaster(int nKind, int nMaster) const;
  bool IsAbilityActive(int nId, int nMode) const;
  int GetMartialArtMaxLevel(int nKind) const;

  // Per-kind accessors: one value (GetAbilityEffectNN) or record words (GetAbilityDataNN).
  int GetAbilityEffect7() const { return GetAbilityMaxWord7(7); }
  int GetAbilityEffect9() const { return GetAbilityMaxWord7(9); }
  int GetAbilityEffect12() const { return GetAbilityMaxWord7(12); }
  int GetAbilityEffect13() const { return GetAbilityMaxWord7(13); }
  int GetAbilityEffect15() const { return GetAbilityMaxWord7(15); }
  int GetAbilityEffect19() const { return GetAbilityMaxWord7(19); }
  int GetAbilityEffect32() const { return GetAbilityMaxWord7(32); }
  int GetAbilityEffect33() const { return GetAbilityMaxWord7(33); }
  int GetAbilityEffect38() const { return GetAbilityMaxWord7(38); }
  int GetAbilityEffect40() const { return 1; }  // always 1
  int GetAbilityEffect43() const { return GetAbilityMaxWord7(43); }
  int GetAbilityEffect44() const { return GetAbilityMaxWord7(44); }
  int GetAbilityEffect45() const { return GetAbilityMaxWord7(45, kAbilityModeRecorded); }
  int GetAbilityEffect17() const { return GetAbilityMaxWord6(17); }
  int GetAbilityEffect41() const { return GetAbilityMaxWord6(41); }
  int GetAbilityEffect8() const { return GetAbilityMaxLevel(8); }
  int GetAbilityEffect18() const { return GetAbilityMaxLevel(18); }
  int GetAbilityEffect21() const { return GetAbilityMaxLevel(21); }
  int GetAbilityEffect22() const { return GetAbilityMaxLevel(22); }
  int GetAbilityEffect27() const { return GetAbilityMaxLevel(27); }
  int GetMartialArtEffect22() const { return GetMartialArtMaxLevel(22); }
  int GetAbilityEffect6() const { return GetAbilityLastWord7(6); }    // HP regeneration
  int GetAbilityEffect14() const { return GetAbilityLastWord7(14); }  // MP regeneration, tenths
  int GetAbilityEffect26() const { return GetAbilityLastWord7(26); }
  int GetAbilityEffect31() const { return GetAbilityMinWord7(31); }
  int GetAbilityEffect29() const { return GetAbilityMaxWord5(29); }
  int GetAbilityEffect42() const;
  int GetAbilityEffect75() const;
  int GetAbilityEffect48() const { return BestWord(48, 7); }
  int GetAbilityEffect49() const { return BestWord(49, 7); }
  int GetAbilityEffect64() const { return BestWord(64, 7); }
  int GetAbilityEffect67() const { return BestWord(67, 7); }
  int GetAbilityEffect66() const { return BestWord(66, 6); }
  int GetAbilityEffect80() const { return BestWord(80, 6); }
  int GetAbilityEffect102() const { return BestWord(102, 6); }
  int GetAbilityEffect111() const { return BestWord(111, 6); }
  int GetAbilityEffect112() const { return BestWord(112, 6); }
  int GetAbilityEffect113() const { return BestWord(113, 6); }
  int GetAbilityEffect120() const { return BestWord(120, 6); }
  int GetAbilityEffect65() const { return BestWord(65, 1); }
  int GetAbilityEffect23(int p) const { return GetAbilityMaxWord7ByWord6(23, p); }
  int GetAbilityEffect25(int p) const { return GetAbilityMaxWord7ByMaster(25, p); }
  int GetAbilityEffect28(int nLevel) const { return GetAbilityMaxWord6AtLevel(28, nLevel); }
  // Words 6 and 7 of the best ability of the kind.
  bool GetAbilityData35(int* a, int* b) const { return BestWords(35, {6, 7}, {a, b}); }
  bool GetAbilityData37(int* a, int* b) const { return BestWords(37, {6, 7}, {a, b}); }
  bool GetAbilityData46(int* a, int* b) const { return BestWords(46, {6, 7}, {a, b}); }
  bool GetAbilityData47(int* a, int* b) const { return BestWords(47, {6, 7}, {a, b}); }
  bool GetAbilityData79(int* a, int* b) const { return BestWords(79, {6, 7}, {a, b}); }
  bool GetAbilityData101(int* a, int* b) const { return BestWords(101, {6, 7}, {a, b}); }
  bool GetAbilityData103(int* a, int* b) const { return BestWords(103, {6, 7}, {a, b}); }
  bool GetAbilityData106(int* a, int* b) const { return BestWords(106, {6, 7}, {a, b}); }
  bool GetAbilityData109(int* a, int* b) const { return BestWords(109, {6, 7}, {a, b}); }
  // Words 5, 6, 7 (and the further words named) of the best ability of the kind.
  bool GetAbilityData68(int* a, int* b, int* c) const { return BestWords(68, {5, 6, 7}, {a, b, c}); }
  bool GetAbilityData72(int* a, int* b, int* c) const { return BestWords(72, {5, 6, 7}, {a, b, c}); }
  bool GetAbilityData73(int* a, int* b, int* c) const { return BestWords(73, {5, 6, 7}, {a, b, c}); }
  bool GetAbilityData78(int* a, int* b, int* c) const { return BestWords(78, {5, 6, 7}, {a, b, c}); }
  bool GetAbilityData118(int* a, int* b, int* c) const { return BestWords(118, {5, 6, 7}, {a, b, c}); }
  bool GetAbilityData69(int* a, int* b, int* c, int* d) const { return BestWords(69, {5, 6, 7, 9}, {a, b, c, d}); }
  bool GetAbilityData105(int* a, int* b, int* c, int* d) const { return BestWords(105, {5, 6, 7, 3}, {a, b, c, d}); }
  bool GetAbilityData110(int* a, int* b, int* c, int* d) const { return BestWords(110, {5, 6, 7, 3}, {a, b, c, d}); }
  bool GetAbilityData107(int* a, int* b, int* c, int* d, int* e) const {
    return BestWords(107, {5, 6, 7, 10, 9}, {a, b, c, d, e});
  }
  bool GetAbilityData108(int* a, int* b) const { return BestWords(108, {4, 6}, {a, b}); }
  // Word 5, then the seven bonus words 11..17.
  bool GetAbilityData114(int* pnWord5, int* pnBonus7) const;
  // Words 5 and 6 of the best ability of the kind.
  bool GetAbilityData115(int* a, int* b) const { return BestWords(115, {5, 6}, {a, b}); }
  bool GetAbilityData116(int* a, int* b) const { return BestWords(116, {5, 6}, {a, b}); }
  bool GetAbilityData117(int* a, int* b) const { return BestWords(117, {5, 6}, {a, b}); }
  bool GetAbilityData119(int* a, int* b) const { return BestWords(119, {5, 6}, {a, b}); }
  bool GetAbilityData121(int* a, int* b) const { return BestWords(121, {5, 6}, {a, b}); }
  bool GetAbilityData122(int* a, int* b) const { return BestWords(122, {5, 6}, {a, b}); }
  bool GetAbilityData124(int* a, int* b) const { return BestWords(124, {5, 6}, {a, b}); }
  bool GetAbilityData16(int* pnWord7, int* pnWord8) const { return FindAbilityMaxWord7(16, pnWord7, pnWord8); }
  // The smaller word 6 and the summed word 7 of the best recorded and the equipped ability.
  bool GetAbilityData20(int* pnWord6, int* pnWord7) const;
  bool GetAbilityData30(int* pnMaxWord5, int* pnMaxWord6) const;
  bool GetAbilityData34(int* pnWord6, int* pnWord7) const;
  bool GetAbilityData36(int* pnWord6, int* pnWord7) const;
  bool GetAbilityData104(int nValue, int* pnWord5, int* pnWord6, int* pnWord7, int* pnWord3) const;
  bool GetAbilityData123(int nValue, int* pnWord5, int* pnWord7) const;
  // Offered: the bits named by word 5 of the kind-3 abilities, and their largest word 7 for a
  // word 5 equal to the parameter (or -1).
  bool GetAbilityData3(int nParam, DWORD* pdwBits, int* pnMaxWord7) const;

  // ---- Skills, masters, drugs and item use (role_skills.cpp) ----
  bool HasAbility(int nId, int nMinLevel) const;
  bool HasMartialArt(int nId, int nMinLevel) const;
  bool HasSkill(int nCombinedId, int nMinLevel) const;
  int FindLearnableMartialArt() const;
  int FindDrugSlot(int nItemId) const;
  // Buy the next level with skill points: the new level, 0 on refusal.
  int LevelUpAbility(int nId);
  int LevelUpMartialArt(int nId);
  // Field commands: raise to the level when its record exists; the new level, or 0.
  int SetAbilityLevel(int nId, int nLevel);
  int SetMartialArtLevel(int nId, int nLevel);
  void RemoveAbility(int nId);
  void RemoveMartialArt(int nId);
  void LearnListedMartialArt(int nId);
  // Offered: whether and at what cost the next level can be bought, a level-up paid with
  // growth points at an explicit cost, and a free martial-art level-up.
  bool CanLevelUpAbility(int nId) const;
  bool CanLevelUpMartialArt(int nId) const;
  int GetAbilityLevelCost(int nId) const;
  int GetMartialArtLevelCost(int nId) const;
  int LevelUpSkillWithGrowthPoints(int nCombinedId, int nCost);
  int LevelUpMartialArtFree(int nId);
  // Equipped ability and masters; their bonuses are recorded and removed by the record.
  void SetEquippedAbility(int nId);
  void ClearEquippedAbility();
  void SetMaster(int nSlot, int nMasterId);
  bool IsMaster(int nMasterId) const;
  int TakeDrugFromSlot(int n);
  void ReturnDrugsToBag();
  // True when the item is of type 14.
  bool UseItemOnRole(int nItemId);
  void ApplyItemGrowth(int nItemId);
  void UseMartialArtOnRole(int nId, int nLevel);

  // ---- Party life, save section, field services (role_party.cpp) ----
  // Fills a new role from the design tables: its starting items go into pBag and its starting
  // money onto *pnMoney (either may be null).
  void InitRole(int nManId, std::int32_t* pnMoney, ItemBagStruct* pBag, bool bMakeControlled, bool bRemoved,
                bool bAsPet);
  // Back into the party: levels with their growth points; with a leader man the role takes
  // its place on the map and becomes the controlled role.
  void JoinTeam(int nLevels, ManClass* pLeaderMan, bool bResetState);
  // 1 when the role was the controlled one and is no longer; 0 for a removed role.
  int RemoveFromParty(bool bReturnItems, bool bReleaseImage, bool bKeepState);
  // Takes the other role's block, keeping the own fighter header and removed/controlled bits.
  void CopyRoleDataFrom(const RoleManClass* pOther);
  // Offered, without callers: the block replaced by a raw copy (its sums taken as they stand),
  // and a role filled from its role fight default record (0 when the table has none).
  void SetRoleDataBlock(const RoleDataStruct* pData);
  int InitFightRole(int nFightId);
  void SetControlledFlag(bool bOn);
  // The block followed by the man part. Save: 1 on success. Load: the man id, or -1 (role and
  // cursor unchanged) when the section does not fit the bytes left. Check: 1 when whole, the
  // cursor moved past it; 0 with the cursor unchanged.
  int SaveFileData(SaveFileDataStruct* pSave) const;
  int LoadFileData(SaveReadCursor* pCursor);
  static int CheckFileData(SaveReadCursor* pCursor);
  // Scripted walks along a path record of the field: 1 when started, 0 while one runs or for
  // a path without points. After a load the walk finds its path record again.
  int StartScriptWalk(const ScheduleDataStruct* pPath, int nIndex, int nGroupId);
  void EndScriptWalk();
  void RestoreScriptWalkAfterLoad();
  void ResetControlledRoleOnNewMap();
  void DropFieldStateOnNewMap();
  // The field's free-area answer for the box one step ahead: the wanted direction, then its
  // two neighbours (the nearer horizontal one first); 0 when none is free.
  int TestStepAhead(const RECT& rcRole, int nWantDir) const;
  // Offered, without callers: the role put at the man's position showing image nImageID; an
  // image that cannot be loaded ends the program.
  void PlaceAtManWithImage(const ManClass* pMan, int nImageID);

  // ---- Levels and pets (role_levels.cpp) ----
  void AddLevels(int n, bool bGiveGrowth);
  std::int32_t GetNextLevelExp(std::int32_t nStep) const;
  void ChangePetType(int nPetId);
  int GetBasePetIndex() const;
  // The pet type the role would be upgraded to: 0 (no upgrade) unless an owner set one; the
  // older pet upgrade sequence reads it.
  int GetUpgradeType() const { return m_nUpgradeType; }
  void SetUpgradeType(int nPetId) { m_nUpgradeType = nPetId; }
  // Offered: AddLevels for a pet only, raising to a level without growth points, and setting
  // a pet's level outright from its row.
  void AddPetLevels(int n, bool bGiveGrowth);
  void RaiseToLevel(int nLevel);
  void SetPetLevel(int nLevel);

 private:
  std::uint32_t Flags() const { return static_cast<std::uint32_t>(m_RoleData.nRoleFlags); }
  // Stat word s (0 HP, 1 MP, 2..6 attributes) of the maximum and the current group.
  std::int32_t& MaxStat(int s);
  std::int32_t& CurStat(int s);
  // Capped addition of a to stat s; the amount actually added.
  int CappedAdd(int s, int a);
  // Subtracts recorded amounts from both groups (floor 0) and zeroes the record.
  void RemoveRecorded(std::int32_t* pnRecord);
  // Capped addition of an ability record's words 11..17, added to the record.
  void AddRecordedBonus(const AbilityLevelStruct& level, std::int32_t* pnRecord);
  void ApplyMasters();
  // The level bonus step from level L-1 to L, and its removal at level L.
  void AddLevelBonus(int nId, int nLevel);
  void RemoveLevelBonus(int nId, int nLevel);
  // Equipment stat s set to the whole bonus nFull of the worn items: the maximum becomes the
  // value without equipment plus nFull within 0..cap, the sum what that added, and the
  // overflow what the cap held back.
  void SetEquipmentTotal(int s, std::int64_t nFull);
  // An item's bonus words put on (+1) or taken off (-1).
  void ShiftEquipment(const ItemDataStruct& item, int nSign);
  // The equipment sums and the overflow set to 0 (the stats hold no equipment).
  void ClearEquipmentRecord();
  // Each worn item and usable socket item, by id.
  template <class Fn>
  void ForEachWornItem(Fn fn) const;
  // Moves the slot's socket items the bag takes into it; true when none stays.
  bool ReturnSlotSocketsToBag(int nSlot, ItemBagStruct* pBag);
  // Stats set from an up-level row, equipment, equipped ability and masters counted again.
  void ResetStatsFromRow(const UpLevelDataStruct& row);
  // The item-effect walk: fn (record, id, slot (5 the soul item), is the slot's own item).
  enum class ItemVisit { Next, SkipSockets, Stop };
  template <class Fn>
  void VisitItemSources(Fn fn) const;
  template <class Fn>
  void VisitAbilities(int nMode, Fn fn) const;
  int BestWord(int nKind, int nWord) const;
  bool BestWords(int nKind, std::initializer_list<int> words, std::initializer_list<int*> outs) const;
  int SkillLevelCost(int nPoints, const SkillEntryStruct& entry) const;
  // The next level granted without payment (progress at least its points); the new level or 0.
  int StepSkillLevel(int nCombinedId);
  void TellTriggers(std::uint32_t dwMask) const;

  RoleDataStruct m_RoleData{};
  [[maybe_unused]] int m_nTransient = 0;  // kept beside the block, never saved; nothing reads it
  // Of our own: per stat, the part of the worn equipment's bonus that the caps held back.
  std::int32_t m_nEquipOverflow[kRoleStatWords] = {};
  int m_nUpgradeType = 0;
};
