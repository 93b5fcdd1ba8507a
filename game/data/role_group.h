// RoleManGroupClass, the party: two teams, each with its money, item bag and known drug
// recipes; the spirit value, hot keys, visited small maps and the 30 formations, shared by
// both teams; and the operations on the 100 role objects that the party control keeps.
// Roles join and leave through the group, which keeps the formation invariants: in every
// formation at most 5 of roles 1..9 and one pet hold a position, no two placed men share one,
// and every used position is one the formation record offers.
//
// Files: role_group.cpp (teams, money, roles), role_formation.cpp (formations, joins and
// leaves), role_team.cpp (team items, chests, rewards, party checks), unite_skill.cpp (the
// unite-skill candidates), party_save.cpp (the save section's group part). Main thread only.
#pragma once

#include <cstdint>

#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/unite_skill.h"
#include "platform/win32/win_types.h"

class ManClass;
class MapClass;
class PeopleClass;
class RoleManClass;
class RoleManHeadClass;
struct ScheduleDataStruct;
struct RECT;
struct SaveFileDataStruct;
struct SaveReadCursor;

constexpr int kRoleSlotCount = 100;
constexpr int kFormationCount = 30;
constexpr int kDrugRecipeCount = 80;
constexpr int kHotKeySlots = 8;
constexpr int kMaxTeamMoney = 999999;
constexpr int kMaxSpiritValue = 999999;
// Party roles that take formation places; the pets that do.
constexpr int kLastFormationRole = 9;
constexpr int kFirstFormationPet = 21;
constexpr int kLastFormationPet = 50;
constexpr int kMaxFightingRoles = 5;

struct HotKeyStruct {
  std::int32_t nSlot[kHotKeySlots];  // 0 empty, a martial-art id 1..1000, or item id + 1000
};
static_assert(sizeof(HotKeyStruct) == 32);

// Why a party save section was refused (party_save.cpp).
enum class PartySaveError {
  kNone,
  kShort,              // the section ends before a part it announces
  kBadRoleCount,       // a role count outside 0..100
  kBadMarker,          // group marker 1 is not the party's
  kBadTeam,            // a current team other than 1 or 2
  kBadBag,             // a bag count outside 0..800
  kBadSmallMapCount,   // a negative small-map count
};
const char* PartySaveErrorText(PartySaveError e);
// The group part's check markers: 8-byte doubles, the same in every writer and reader of the
// section. Marker 3 only stands in older sections, which the reader still accepts.
constexpr double kPartyCheckKey1 = 7340.625;
constexpr double kPartyCheckKey2 = 19937.375;
constexpr double kPartyCheckKey3 = 2281.0625;

// The field's command record: the mode to return to, the command code and its two values.
struct FieldCommandStruct {
  std::int32_t nReturnMode;
  std::int32_t nCode;
  std::int32_t nValue1;
  std::int32_t nValue2;
};
static_assert(sizeof(FieldCommandStruct) == 16);

constexpr int kTreasureItemWords = 11;
// The chest being opened, kept by the field.
struct TreasureGetStruct {
  ManClass* pChest;         // its man id selects the object default record
  DWORD dwOpenTime;         // the field's
  std::int32_t nMoney;
  std::int32_t nItemKinds;  // different ids received, at most 11
  std::int32_t nItemId[12];  // in the order first met
  std::int32_t nItemCount[12];
  std::int32_t nItemsOnly;  // 1 when no money was found
};

// Game modes the party switches to.
constexpr int kGameModeField = 2;
constexpr int kGameModeChest = 20;
constexpr int kGameModeUniteSkill = 37;

// Entry id - 1 of a formation row is the position (1..9, 0 none) of the man with that id.
using FormationTable = std::int32_t[kFormationCount][kRoleSlotCount];

class RoleManGroupClass {
 public:
  // ppRoles: the control's array of kRoleSlotCount role pointers; the group creates and
  // destroys the objects in it, each registered with the memory tracker while it lives.
  // pHead: the control's portraits (may be null). pnLevelUpList: kRoleSlotCount ids followed
  // by their count.
  RoleManGroupClass(RoleManClass** ppRoles, RoleManHeadClass* pHead, std::int32_t* pnLevelUpList);
  ~RoleManGroupClass();
  RoleManGroupClass(const RoleManGroupClass&) = delete;
  RoleManGroupClass& operator=(const RoleManGroupClass&) = delete;

  void SetMapAndPeople(MapClass* pMap, PeopleClass* pPeople);
  // Destroys every role; zeroes money, spirit, bags, recipes, hot keys, visited maps. The
  // current team and the formations stay.
  void ResetGroup();

  // ---- Teams ----
  int GetTeamBackgroundID() const { return m_nTeam; }
  void SetTeamBackgroundID(int nTeam);
  std::int32_t* NowBackgroundID();
  int CheckKnownDrugData(int nRecipe);
  // Team 2 into team 1: what team 1's bag cannot take stays in team 2's bag.
  void MergeTeamBackground();

  // ---- Money and spirit ----
  std::int32_t& GetPlayerMoney();
  void SetRoleManGetMoney(int n);  // capped at 999999, no lower bound
  void RoleManLossMoney(int n);    // floored at 0
  void ClearTeamMoney(int nTeam);
  void CheckTeamMoneyEvent(int nAmount, int nFlag);
  int GetSpiritValue() const { return m_nSpirit; }
  void AddSpiritValue(int n);

  // ---- Bags, hot keys, visited maps ----
  ItemBagStruct* GetPlayerGroupItem();
  void ClearTeamProperty(int nTeam);
  HotKeyStruct* GetHotKeyData(int nRoleId);
  void SetSmallMapFlag(int n);
  int GetSmallMapFlag(int n) const;

  // ---- Roles (ids 1..100; others give null, 0 or false) ----
  RoleManClass** GetRoleManArray() { return m_ppRoles; }
  RoleManHeadClass* GetRoleManHead() const { return m_pHead; }
  RoleManClass* GetRoleMan(int nId, bool bInTeamOnly) const;
  RoleManClass* GetRoleManPtr(int nId) const;
  RoleManClass* GetNowRoleMan() const;
  bool IsRoleManInTeam(int nId) const;
  int GetTeamManCount() const;
  int GetNextTeamManID(int nId, bool bWrap) const;
  int GetFirstReserveManID() const;
  int IsTeamFull() const;
  int GetPetManIDByBase(int n) const;
  RoleManClass* GetPetManByBase(int n) const;
  bool CheckTeamUpLevel();
  // The level-up list CheckTeamUpLevel fills: kRoleSlotCount ids, then their count.
  std::int32_t* GetUpLevelList() { return m_pnLevelUpList; }
  // The sum over the present roles of their item effects of the kind, kept within 0..100
  // (kind 35: the drop chance bonus); false when no role has one.
  bool GetTeamEffectSum(int nKind, int* pnOut) const;
  // Creates role id (outside 1..100: 100) anew, replacing any object in the slot.
  RoleManClass* InsertRoleData(int nId, bool bWithImages, bool bRemoved, bool bAsPet);

  // ---- Field forwards on the controlled role and the team ----
  // False without a controlled role; otherwise the role's answer (true for those without one).
  bool NowRoleEndWalk();
  bool NowRoleApproachMan(ManClass* pMan);  // a walk to the man that links with it on arrival
  bool NowRoleEndApproachMan();
  bool NowRoleWalkToMan(ManClass* pMan);
  bool NowRoleEndWalkToMan();
  bool NowRoleMoveToMan(ManClass* pMan);  // a walk to the man's centre, without linking
  bool NowRoleIsWalking();
  bool NowRoleSetRunMode(int n);
  bool NowRoleStartScriptWalk(const ScheduleDataStruct* pPath, int nIndex, int nGroupId);
  void ProcessTeamMan();
  void RegenerateTeamMan();
  // A team member other than the controlled role, itself on the field (controlled-role bit),
  // in the box: true with that man in *ppMan.
  bool FindOtherTeamManInBox(const RECT& rcBox, ManClass** ppMan) const;
  void PrepareRolesForNewMap();

  // ---- Team items, chests, rewards and party checks (role_team.cpp). The current team is
  // checked as for the bags; invalid ids, missing roles and full bags do nothing or give 0. ----
  int TeamGetItem(int nItemId, int nCount);  // the number the bag took
  int RoleManGetItem(int nItemId, int nCount);
  // From the bag when it holds any (up to nCount, last stacks first), else one worn or
  // carried piece from the team; the number removed.
  int RoleManLossItem(int nItemId, int nCount);
  // The first member (id order) wearing the item loses it (discarded): 1; else the first
  // carrying it in a drug slot empties that slot (its answer). 0 when nobody has it.
  int RemoveItemFromTeamMan(int nItemId);
  int CheckTeamManHaveItem(int nItemId);
  int GetTeamItemEffectPercent(int nKind, int* pnOut) const;  // out kept within 0..100
  int IsTeamManWearing(int nItemId) const;
  void CheckTeamItemCount(int nCode, int nFlag);  // item code / 100, count code % 100
  // The role puts on one piece from the bag when it may wear it; the piece it wore goes back.
  void AutoEquipmentMan(int nRoleId, int nItemId);
  void SetRoleExtraItem(int nRoleId, int nItemId);  // -1 takes the extra item off
  void UpdateWeaponModel();
  // Chests. Check: fills the record without taking anything; 1 when its kinds fit the bag
  // (stacks + kinds below 800). Get: takes the contents and opens the chest window (mode 20),
  // or returns the field to mode 2 for an empty chest. Show: one frame of the chest window;
  // 0 once it closed.
  int CheckTreasureRoom(TreasureGetStruct* pRecord);
  void GetTreasureProcess(TreasureGetStruct* pRecord);
  int ShowTreasureProcess(TreasureGetStruct* pRecord, int bButtonReleased);
  // Rewards with a notice: the command may be rewritten for a target value of 0 (23 -> -10,
  // 24 -> -9, 330 -> -8 for the controlled role); 0 when the target is not in the team.
  int PrepareGetNotice(FieldCommandStruct* pCommand);
  int ShowGetNotice();
  void ApplyGetCommand(const FieldCommandStruct* pCommand, bool bInTeamOnly);
  const FieldCommandStruct& GetKeptCommand() const { return m_GetCommand; }
  // Party checks and changes.
  int CheckRoleDrugLevel(int nCode) const;
  int CheckTeamAbility(int nId, int nLevel) const;
  int CheckTeamMartialArt(int nId, int nLevel) const;
  void CheckNowRoleStat(const FieldCommandStruct* pCommand) const;
  int GetTeamMaxPower() const { return TeamMaxAttribute(0); }
  int GetTeamMaxIForce() const { return TeamMaxAttribute(1); }
  int GetTeamMaxStrong() const { return TeamMaxAttribute(2); }
  int GetTeamMaxDefend() const { return TeamMaxAttribute(3); }
  int GetTeamMaxSpeed() const { return TeamMaxAttribute(4); }
  void ChangeTeamHP(int nRoleId, int nAmount, bool bInTeamOnly);
  void ChangeTeamMP(int nRoleId, int nAmount, bool bInTeamOnly);
  int DamageTeamHP(int nRoleId, int nAmount);  // 0 for an id outside 0..100
  int IsTeamAllDead() const;
  void RestoreTeamHPMP(int nRoleId);  // ids outside 1..100: every member
  void ClearTeamStatuses(int nRoleId);
  void HealTeamPercent(int nRoleId, int nPercent);
  void PetRegeneration();

  // ---- Unite-skill learning (unite_skill.cpp) ----
  // The team members (id order) that can learn a martial art now; true when any.
  bool FillUniteSkillList();
  // 0 without candidates (also when none is left after listing again); else saves the game
  // mode and starts the learner: 1 when a notice begins (the field then enters mode 37).
  int StartUniteSkillLearn();
  // One frame of mode 37; the saved mode returns when the last art is learned.
  void ProcessUniteSkillLearn();
  const UniteSkillListStruct& GetUniteSkillList() const { return m_UniteList; }

  // ---- Save section, group part (party_save.cpp) ----
  // 1, or 0 at the first write that does not complete.
  int SaveFileData(SaveFileDataStruct* pSave) const;
  // Checks the whole group part first: on a refusal nothing changes, the reason is logged, the
  // cursor stays and the answer is 0; else the part is read, the cursor moved past it, 1.
  int LoadFileData(SaveReadCursor* pCursor);
  // The same check alone; the cursor moves past the part only when it checks out.
  static PartySaveError CheckFileData(SaveReadCursor* pCursor);
  // Role objects of the section reader: a new tracked object (fatal "Insert Role" when it
  // cannot be made), one placed in slot id (replacing any object there), one destroyed.
  RoleManClass* CreateRoleObject();
  void PlaceRoleObject(int nId, RoleManClass* pRole);
  void ReleaseRoleObject(RoleManClass* pRole);

  // ---- Formations and joins (role_formation.cpp) ----
  int GetNowArrayIndex() const { return m_nArrayIndex; }
  int GetNowArrayLevel() const { return m_nArrayLevel; }
  void SetNowArrayIndex(int nIndex, int nLevel);
  FormationTable& GetPlayerGroupArrayData();
  void ClearAllArrays();
  void SetArrayDefault(int nIndex);
  int JoinRoleMan(int nId, int nLevelUps);
  int JoinRoleManFromMan(ManClass* pMan, int nLevelUps, int nCopyFrom);
  int JoinPetMan(int nId, int nLevelUps);
  int LeaveRoleMan(int nId, bool bDropEquipment);
  int LevelUpTeamMan(int nId, int nLevels, bool bWithGrowth);
  void CatchUpLevel(int nRoleA, int nRoleB);
  void SetFirstFreeArrayPosition(int nId);
  bool IsArrayPositionUsed(int n) const;
  void RestoreArrayLevel();
  void RepairArrays();
  // The positions 1..9 that the party may use in formation index f (bit p set).
  static unsigned GetValidPositions(int f);
  // The raw table (the save section reads and writes it whole).
  FormationTable& Formations() { return m_Formations; }

 private:
  void CheckTeam(const char* pszOperation) const;
  static bool IsFormationSlot(int nIndex);  // roles 1..9, pets 21..50 (0-based)
  // The smallest valid position of f that no placed man holds, given to slot nIndex.
  void GiveFreePosition(int f, int nIndex);
  // Steps 5..7 of a join: reserve, then a place in every formation while there is room.
  int PlaceNewcomer(RoleManClass* pRole, int nIndex, bool bPet);
  void ResolveSharedPositions(int f);
  int TeamMaxAttribute(int nAttr) const;
  // Each team member (id order) with fn; with a role id of 1..100 only that member.
  template <class Fn>
  void ForTeam(int nRoleId, Fn fn) const;
  // The target of a reward notice among the team members, or null.
  RoleManClass* NoticeTarget(const FieldCommandStruct& c) const;
  // The map as background, then the item-gain notice or panel 78 with the reward's text; 1
  // when the map was drawn.
  int DrawGetNotice(const FieldCommandStruct& c, RoleManClass* pTarget);
  // Clears the record and fills it from the chest's object default record (taking the money
  // and the items the bag accepts with bTake); false when the chest has no record.
  bool FillTreasure(TreasureGetStruct* pRecord, bool bTake);
  void CloseTreasureWindow();
  // Unregisters and destroys the role in slot nIndex.
  void DestroyRole(int nIndex);

  RoleManClass** m_ppRoles;
  RoleManHeadClass* m_pHead;
  std::int32_t* m_pnLevelUpList;
  int m_nTeam = 1;
  std::int32_t m_nMoney[2] = {};
  int m_nSpirit = 0;
  ItemBagStruct m_Bags[2] = {};
  std::int32_t m_nRecipes[2][kDrugRecipeCount] = {};
  int m_nArrayIndex = 0;
  int m_nArrayLevel = 0;
  FormationTable m_Formations = {};
  MapClass* m_pMap = nullptr;
  PeopleClass* m_pPeople = nullptr;
  std::int32_t* m_pnSmallMaps = nullptr;
  int m_nSmallMapCount = 0;
  HotKeyStruct m_HotKeys[kRoleSlotCount] = {};
  FieldCommandStruct m_GetCommand = {};  // the last reward whose notice was prepared
  TreasureNoticeList m_TreasureList = {};  // the chest window's pages
  UniteSkillListStruct m_UniteList = {};
  LearnUniteSkillClass* m_pUniteSkill = nullptr;  // owned
};
