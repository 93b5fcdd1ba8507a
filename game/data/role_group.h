// RoleManGroupClass, the party: two teams, each with its money, item bag and known drug
// recipes; the spirit value, hot keys, visited small maps and the 30 formations, shared by
// both teams; and the operations on the 100 role objects that the party control keeps.
// Roles join and leave through the group, which keeps the formation invariants: in every
// formation at most 5 of roles 1..9 and one pet hold a position, no two placed men share one,
// and every used position is one the formation record offers.
//
// Files: role_group.cpp (teams, money, roles), role_formation.cpp (formations, joins and
// leaves). Main thread only.
#pragma once

#include <cstdint>

#include "game/data/item_bag.h"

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
};
