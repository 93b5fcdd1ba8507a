// RoleManGroupControlClass owns the party: the 100 role objects, the one group, the role
// portraits and the id of the role the player controls on the field. It sets the party up
// for a new game, switches the controlled role on the field's schedule commands and writes and
// reads the party's save section (party_save.cpp). While it exists it answers the game data's
// party links (current team bag, controlled role, weapon models).
#pragma once

#include <cstdint>

#include "game/data/role_group.h"
#include "game/data/role_man_head.h"

// ProcessStartNewGameStory kinds; only a plain new game does anything.
enum StartGameTypeEnum { kStartGameNew = 0 };

class RoleManGroupControlClass {
 public:
  RoleManGroupControlClass();
  virtual ~RoleManGroupControlClass();
  RoleManGroupControlClass(const RoleManGroupControlClass&) = delete;
  RoleManGroupControlClass& operator=(const RoleManGroupControlClass&) = delete;

  RoleManGroupClass* GetNowRoleManGroup() { return m_nGroupIndex == 1 ? m_pGroup : nullptr; }
  RoleManGroupClass* GetCurrentGroup() { return GetNowRoleManGroup(); }
  RoleManHeadClass* GetHead() { return m_pHead; }
  int GetNowRoleIndex() const { return m_nNowRole; }
  void SetNowRoleIndex(int nId) { m_nNowRole = nId; }
  // The second control value (saved with the role section; field command 306).
  void SetSecondControlValue(int n) { m_nPartySwitch = n; }
  int GetSecondControlValue() const { return m_nPartySwitch; }
  int GetOldRoleIndex() const { return m_nOldRole; }
  const std::int32_t* GetLevelUpList() const { return m_nLevelUpList; }
  void SetMapAndPeople(MapClass* pMap, PeopleClass* pPeople);
  MapClass* GetMap() const { return m_pMap; }
  PeopleClass* GetPeople() const { return m_pPeople; }
  void RestoreSurfaces();
  // The field torn down before the title or a load: the group reset (every role object gone,
  // money, spirit, bags, recipes, hot keys and small-map flags cleared), so the next game or
  // the loaded save starts from an empty party.
  void ReleaseFieldData() { m_pGroup->ResetGroup(); }
  bool IsRoleManInParty(int nId) const { return m_pGroup->IsRoleManInTeam(nId); }
  void SetPartySwitch(int nValue) { m_nPartySwitch = nValue ? 1 : 0; }
  int GetPartySwitch() const { return m_nPartySwitch; }

  // The lead role made and placed in every formation; the party switch cleared.
  void InitStartNewGame();
  // Kind 0: clears the new-game story flags and gives the start items. Always 0.
  int ProcessStartNewGameStory(int nKind, void* pData);

  // Controlled-role switching: 1 when the controlled role changed.
  int ChangeRoleManToAssign(int nId);
  int RestoreRoleManToOld();
  int ReplaceNowRoleByMan(ManClass* pMan);
  int ChangeToNextRoleMan();
  void ReleaseArrayPosition(int nId);
  // After the field's load: every role standing in a map schedule takes its field image and
  // the controlled-role bit back and finds its schedule record and draw surface again.
  void RelinkRoleSchedules();

  // ---- The party's save section (party_save.cpp) ----
  // Writes the section and fills the summary's money and party preview; 1, or 0 at the first
  // write that does not complete.
  int SaveFileData(SaveFileDataStruct* pSave);
  // Reads a section into the (reset) party. The whole section is checked first: on a refusal
  // nothing changes, the reason is logged, the cursor stays and the answer is 0.
  int LoadFileData(SaveReadCursor* pCursor);
  // The check alone; the cursor moves past the section only when it checks out.
  static PartySaveError CheckFileData(SaveReadCursor* pCursor);
  // Takes role id from another save's section into the party (its equipment replaced by the
  // current role's); 1 when the section held the role, 0 otherwise or when it does not check out.
  int LoadRoleFromFileData(SaveReadCursor* pCursor, int nId);

 private:
  // Loads the role's field image and hands the controlled role's place over to it.
  int MakeControlled(int nId);
  // The control part's head and role sections; the cursor moves past them when they check out.
  static PartySaveError CheckRoleSections(SaveReadCursor* pCursor);
  // The role reads its section; the man id it read.
  int LoadRoleObject(RoleManClass* pRole, SaveReadCursor* pCursor);

  RoleManClass* m_pRoles[kRoleSlotCount] = {};
  RoleManGroupClass* m_pGroup = nullptr;
  int m_nGroupIndex = 1;
  int m_nNowRole = 0;
  int m_nOldRole = 0;
  RoleManHeadClass* m_pHead = nullptr;
  std::int32_t m_nLevelUpList[kRoleSlotCount + 1] = {};
  MapClass* m_pMap = nullptr;
  PeopleClass* m_pPeople = nullptr;
  int m_nPartySwitch = 0;
};

extern RoleManGroupControlClass* g_pRoleManGroupControl;
