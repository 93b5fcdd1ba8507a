/*
 * Builds and draws the formation page: it lists the formations the party can use, lays the shown
 * one out on a 3 by 3 grid and fills the slots of waiting roles and pets. Opening stores the
 * caller's member lists, builds the entry list, then draws the grid from it, an order the later
 * steps depend on. Positions live in the party's own table, reached through m_pFormations, and
 * drawing can correct them there. Formation data comes as raw byte records, read through small
 * accessors. The button callbacks change state and then call the same drawing functions again.
 */
#include "game/mainmenu/menu_array_set.h"

#include <cstdio>
#include <cstring>

#include "base/text/text_msg.h"
#include "game/core/game_state.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/menu_equipment.h"

namespace {

constexpr int kArrayRecordBytes = 636;
constexpr int kArrayNameOffset = 4;
constexpr int kArrayNameBytes = 16;  // the name ends before the requirement at byte 20
constexpr int kArrayRequirementOffset = 20;
constexpr int kArrayEffectOffset = 24;
// Slot s starts at 36 + 24 * s, so slot 2 is at byte 84.
constexpr int kArraySlotOffset = 36;
constexpr int kArraySlotBytes = 24;
constexpr int kArrayArtKind = 65;
constexpr int kArrayMaxRoles = 5;
// Five roles and one pet.
constexpr int kArrayMaxPlaced = 6;
constexpr int kArrayLastRole = 9;
// Pet ids run from 21 to 50; roles have 1 to 9.
constexpr int kArrayFirstPet = 21;
constexpr int kArrayLastPet = 50;
constexpr int kArrayStandByRoles = 3;
constexpr int kArrayStandByPets = 5;
constexpr int kArrayRoleAction = 11;
constexpr int kArrayExpansionAction = 1;
constexpr int kArrayListedRoles = 9;
constexpr int kArrayListedPets = 5;

// Texts of the main text table set at each opening.
constexpr int kArrayHelpTitle = 796;
constexpr int kArrayEffectTitle = 797;
constexpr int kArrayNowTitle = 661;

// Where the dolls' character files lie: roles 1..8 in their own folders, as the equipment
// page's dolls (one table); role 9, the expansion's roles and the pets beside the first hero's
// combat figure.
#define ARRAY_DOLL_DIR "Data\\Characters\\lead_npc\\r0001RUZIRO\\combat\\"
constexpr const char* kArrayRoleNineModel = ARRAY_DOLL_DIR "r0065_map.BWC";
const char* ArrayRoleModel(int nId) { return nId == kArrayLastRole ? kArrayRoleNineModel : GetEquipmentDollModel(nId); }
// Roles 1..4 in the expansion edition.
constexpr const char* kArrayExpansionModels[4] = {
    ARRAY_DOLL_DIR "r0065_map.BWC",
    ARRAY_DOLL_DIR "r0086_map.BWC",
    ARRAY_DOLL_DIR "r0083_map.BWC",
    ARRAY_DOLL_DIR "r0079_map.BWC",
};
// Pet kinds 1..5; kinds 4 and 5 take r0029 and 0027 (the data names them so).
constexpr const char* kArrayPetModels[5] = {
    ARRAY_DOLL_DIR "r0021_combat.BWC",
    ARRAY_DOLL_DIR "r0023_combat.BWC",
    ARRAY_DOLL_DIR "r0025_combat.BWC",
    ARRAY_DOLL_DIR "r0029_combat.BWC",
    ARRAY_DOLL_DIR "0027_combat.BWC",
};
#undef ARRAY_DOLL_DIR

// Copies the bytes because a record is only a byte pointer and may not be aligned for a direct
// 32-bit read.
std::int32_t ArrayRecordWord(const std::uint8_t* pRecord, int nOffset) {
  std::int32_t v;
  std::memcpy(&v, pRecord + nOffset, 4);
  return v;
}

bool IsGridPosition(int p) { return p >= 1 && p <= kArraySetPositions; }

// Returns an empty text when the table or the entry is missing, so the result is never null.
const char* ArrayMainText(int n) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return psz ? psz : "";
}

// The pattern has to match the control names in the dialog: "Array_%02d" with 3 gives "Array_03".
// Longer results are cut to the 32-byte buffer.
void ArrayNameOf(char (&szName)[32], const char* pszPattern, int n) { std::snprintf(szName, sizeof szName, pszPattern, n); }

// A control missing from the dialog is ignored, here and in the lock helper below.
void ShowArrayControl(MenuGUI* pDialog, const char* pszName, UINT nType, bool bShow) {
  if (MenuGUIControl* p = pDialog->FindControl(pszName, nType)) p->SetVisible(bShow);
}

void LockArrayControl(MenuGUI* pDialog, const char* pszName, UINT nType, int bLock) {
  if (MenuGUIControl* p = pDialog->FindControl(pszName, nType)) p->SetLock(bLock);
}

// Pet ids 21, 23, 25, 27, 29 are kinds 1..5; any other pet is kind 6 (no picture, no doll).
int ArrayPetKind(int nId) {
  // Id 25 gives (25 - 21) / 2 + 1 = 3; id 24 is even and gives 6.
  if (nId >= 21 && nId <= 29 && nId % 2 == 1) return (nId - 21) / 2 + 1;
  return 6;
}

}  // namespace

// ---- Formation records ----

const std::uint8_t* ArraySetRecord(int nArrayId, int nLevel) {
  // Returns null when no hook is set, so callers test the result before they use the accessors
  // below, which do not check it.
  return g_GameDataHooks.pfnGetArrayRecord ? g_GameDataHooks.pfnGetArrayRecord(nArrayId, nLevel) : nullptr;
}

void ArraySetRecordName(const std::uint8_t* pRecord, char (&szName)[17]) {
  const char* p = reinterpret_cast<const char*>(pRecord + kArrayNameOffset);
  // The field may use its full 16 bytes without an end mark, so the length is bounded and the
  // terminator goes into the 17th byte of the buffer.
  const std::size_t n = strnlen(p, kArrayNameBytes);
  std::memcpy(szName, p, n);
  szName[n] = '\0';
}

// The whole stored number; BuildArrayList uses only its last two decimal digits as the count of
// fighters.
int ArraySetRequirement(const std::uint8_t* pRecord) { return ArrayRecordWord(pRecord, kArrayRequirementOffset); }

ArraySetEffect ArraySetWholeEffect(const std::uint8_t* pRecord) {
  // Three words in a row at bytes 24, 28 and 32, ending just where the slots begin.
  return {ArrayRecordWord(pRecord, kArrayEffectOffset), ArrayRecordWord(pRecord, kArrayEffectOffset + 4),
          ArrayRecordWord(pRecord, kArrayEffectOffset + 8)};
}

int ArraySetSlotPosition(const std::uint8_t* pRecord, int nSlot) {
  return ArrayRecordWord(pRecord, kArraySlotOffset + nSlot * kArraySlotBytes);
}

ArraySetEffect ArraySetSlotEffect(const std::uint8_t* pRecord, int nSlot) {
  const int at = kArraySlotOffset + nSlot * kArraySlotBytes;
  // Inside a slot the position is at byte 0 and the three effect values at 8, 12 and 16.
  return {ArrayRecordWord(pRecord, at + 8), ArrayRecordWord(pRecord, at + 12), ArrayRecordWord(pRecord, at + 16)};
}

unsigned ArraySetUsablePositions(const std::uint8_t* pRecord) {
  unsigned mask = 0;
  // Builds one bit per usable position, bit p for position p, with bit 0 unused. Positions 1 and 5
  // give 2 + 32 = 34. A slot value outside 1..9 adds nothing.
  for (int s = 0; s < kArraySetPositions; ++s)
    if (const int p = ArraySetSlotPosition(pRecord, s); IsGridPosition(p)) mask |= 1u << p;
  return mask;
}
// Ties the offsets to the record size: 36 + 25 * 24 = 636. The mask above reads the first nine of
// these slots.
static_assert(kArraySlotOffset + 25 * kArraySlotBytes == kArrayRecordBytes);

// ---- The page ----

MenuArraySet::MenuArraySet(MenuGUI* pDialog) : SubMenuPage(pDialog, "Array") {}

// Asked for again at each use instead of being stored, and null when there is no group control.
RoleManGroupClass* MenuArraySet::Group() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

void MenuArraySet::Open(const SubMenuOpenArgs& args) {
  OpenArraySet(args.pMainDialog, args.pnRoleCount, args.ppRoles, args.pnPetCount, args.ppPets, args.bByMouse);
}

// The role and pet arrays are kept as pointers, not copied, so they have to stay valid while the
// page uses them.
void MenuArraySet::OpenArraySet(MenuGUI* pTabRoot, int* pnRoleCount, RoleManClass** ppRoles, int* pnPetCount,
                                RoleManClass** ppPets, int bByMouse) {
  // A null count reads as 0 and others are held within the limit: -2 becomes 0, and 12 roles
  // become 9.
  auto clampCount = [](const int* pn, int nMax) {
    const int n = pn ? *pn : 0;
    return n < 0 ? 0 : n > nMax ? nMax : n;
  };
  m_ppRoles = ppRoles;
  // A null list forces the count to 0, which keeps the loops over the list from touching it.
  m_nRoleCount = ppRoles ? clampCount(pnRoleCount, kArrayListedRoles) : 0;
  m_ppPets = ppPets;
  m_nPetCount = ppPets ? clampCount(pnPetCount, kArrayListedPets) : 0;
  m_bChooseMode = 0;
  m_nListCursor = 0;
  m_bRoleChosen = 0;
  m_nChosenRole = 0;
  m_nRoleCursor = 0;
  RegisterCallbacks();
  BeginOpen(pTabRoot);
  // ShowArrayDoll skips a cell whose remembered id is unchanged; clearing the ids makes it load
  // the dolls again on this opening.
  for (int& n : m_nDollIds) n = 0;
  // Has to come before ShowArrayPosition, which needs the entries, the shown entry and the table
  // pointer set here.
  BuildArrayList();
  ShowArrayPosition();
  FocusPageControl("Array_00", MENU_CONTROL_BUTTON, bByMouse);
  ShowArrayHelp(-1);
  ShowStandByRole();
  m_pDialog->SetElementText("ArrayHelp", MENU_CONTROL_STATIC, "Title", ArrayMainText(kArrayHelpTitle));
  m_pDialog->SetElementText("ArrayEffectHelp", MENU_CONTROL_STATIC, "Title", ArrayMainText(kArrayEffectTitle));
  m_pDialog->SetElementText("ArrayTitle", MENU_CONTROL_BUTTON, "NowArrayTitle", ArrayMainText(kArrayNowTitle));
  ShowPositionHelp(-1);
  ShowStandByPet();
}

// Hides the buttons, counts the fighters, then adds the basic formation and the ones the roles
// have learned. Without a party group it stops with an empty list.
void MenuArraySet::BuildArrayList() {
  m_nEntryCount = 0;
  for (ArraySetEntry& e : m_Entries) e = ArraySetEntry{};
  m_nShownEntry = -1;
  MenuGUI* d = m_pDialog;
  char szButton[32], szSet[32];
  for (int a = 0; a < kArraySetButtons; ++a) {
    ArrayNameOf(szButton, "Array_%02d", a);
    ArrayNameOf(szSet, "SetArray_%02d", a);
    ShowArrayControl(d, szButton, MENU_CONTROL_BUTTON, false);
    ShowArrayControl(d, szSet, MENU_CONTROL_BUTTON, false);
  }
  // Roles and pets both count, and the total must be known before the entries are made, because
  // their locks compare against it.
  m_nFightCount = 0;
  for (int i = 0; i < m_nRoleCount; ++i)
    if (m_ppRoles[i] && m_ppRoles[i]->IsFightMember()) ++m_nFightCount;
  for (int i = 0; i < m_nPetCount; ++i)
    if (m_ppPets[i] && m_ppPets[i]->IsFightMember()) ++m_nFightCount;
  RoleManGroupClass* pGroup = Group();
  if (!pGroup) return;
  m_pFormations = pGroup->GetPlayerGroupArrayData();
  const int now = pGroup->GetNowArrayIndex();

  char szName[17];
  // Formation 1 at level 0 is entered first and unlocked, independent of any learned art, so the
  // list has at least this entry once a group exists.
  m_Entries[0] = {1, 0, 0, 0};
  if (now == 0) m_nShownEntry = 0;
  if (const std::uint8_t* pRecord = ArraySetRecord(1, 0)) {
    ArraySetRecordName(pRecord, szName);
    d->SetElementText("Array_00", MENU_CONTROL_BUTTON, "Title", szName);
    d->ShowElement("Array_00", MENU_CONTROL_BUTTON, "Title", 1);
    ShowArrayControl(d, "Array_00", MENU_CONTROL_BUTTON, true);
    LockArrayControl(d, "Array_00", MENU_CONTROL_BUTTON, 0);
    d->SetElementText("ArrayTitle", MENU_CONTROL_BUTTON, "NowArray", szName);
  } else {
    d->ShowElement("Array_00", MENU_CONTROL_BUTTON, "Title", 0);
  }
  ShowArrayControl(d, "SetArray_00", MENU_CONTROL_BUTTON, true);
  LockArrayControl(d, "SetArray_00", MENU_CONTROL_BUTTON, now == 0);
  m_nEntryCount = 1;

  if (!g_pMartialArtTableClass) return;
  for (int i = 0; i < m_nRoleCount && m_nEntryCount < kArraySetEntries; ++i) {
    RoleManClass* pRole = m_ppRoles[i];
    // Ends the whole scan, not just this role: the list is read up to its first gap.
    if (!pRole || !pRole->GetRoleData()) break;
    const RoleDataStruct& data = *pRole->GetRoleData();
    for (int j = 0; j < kRoleMartialArtCount && m_nEntryCount < kArraySetEntries; ++j) {
      const SkillEntryStruct& art = data.MartialArts[j];
      if (!art.nLearned || art.nLevel < 1) continue;
      // Arts are numbered from 1 and the array from 0, so element j is art j + 1.
      const MartialArtLevelStruct* pLevel = g_pMartialArtTableClass->GetMartialArtData(j + 1, art.nLevel);
      if (!pLevel || pLevel->nKind != kArrayArtKind) continue;
      // For an art of this kind the second kind parameter is the formation id, and nParam below is
      // the level its record is looked up with.
      const int nArrayId = pLevel->nKindParam[1];
      // A formation id outside the party's 30 formations would index past the party table.
      if (nArrayId < 1 || nArrayId > kArraySetFormations) continue;
      const std::uint8_t* pRecord = ArraySetRecord(nArrayId, pLevel->nParam);
      if (!pRecord) continue;
      ArraySetRecordName(pRecord, szName);
      const int k = m_nEntryCount;
      // The current index counts from 0 and ids from 1: index 4 matches id 5. If two roles know
      // that formation there are two entries, and the later one becomes the shown one.
      if (nArrayId == now + 1) {
        m_nShownEntry = k;
        m_nSetCursor = k;
        d->SetElementText("ArrayTitle", MENU_CONTROL_BUTTON, "NowArray", szName);
      }
      // A requirement of 1305 means 5 fighters (1305 % 100); with 4 in the fight the entry is
      // locked.
      const int bLocked = m_nFightCount < ArraySetRequirement(pRecord) % 100 ? 1 : 0;
      m_Entries[k] = {nArrayId, j + 1, pLevel->nParam, bLocked};
      // Entries past the button count get no button but stay in m_Entries, which ChangeFightPet
      // goes through.
      if (k < kArraySetButtons) {
        ArrayNameOf(szButton, "Array_%02d", k);
        ArrayNameOf(szSet, "SetArray_%02d", k);
        ShowArrayControl(d, szButton, MENU_CONTROL_BUTTON, true);
        d->SetElementText(szButton, MENU_CONTROL_BUTTON, "Title", szName);
        d->ShowElement(szButton, MENU_CONTROL_BUTTON, "Title", 1);
        LockArrayControl(d, szButton, MENU_CONTROL_BUTTON, bLocked);
        ShowArrayControl(d, szSet, MENU_CONTROL_BUTTON, true);
      }
      ++m_nEntryCount;
    }
  }
}

// Lays out the shown formation and writes corrections into the party table, so it is more than a
// redraw. A locked entry, a missing group or a missing record leaves grid and table untouched.
void MenuArraySet::ShowArrayPosition() {
  if (m_nShownEntry < 0) m_nShownEntry = 0;
  const ArraySetEntry& entry = m_Entries[m_nShownEntry];
  RoleManGroupClass* pGroup = Group();
  if (entry.bLocked || !pGroup || !m_pFormations) return;
  const int f = entry.nArrayId - 1;
  const std::uint8_t* pRecord = ArraySetRecord(entry.nArrayId, entry.nLevel);
  if (!pRecord || f < 0 || f >= kArraySetFormations) return;
  const unsigned usable = ArraySetUsablePositions(pRecord);
  std::int32_t* row = m_pFormations[f];

  // Turns the row around: the row gives a position per member, this gives the member per position,
  // with 0 for empty.
  int occupant[kArraySetPositions + 1] = {};
  int nPlaced = 0;
  for (int id = 1; id <= kArrayLastRole; ++id)
    if (IsGridPosition(row[id - 1])) {
      occupant[row[id - 1]] = id;
      ++nPlaced;
    }
  // More than five placed roles cannot be laid out here, so the function leaves before it changes
  // anything.
  if (nPlaced > kArrayMaxRoles) return;
  // Stops at the first placed pet, as only one takes part.
  for (int id = kArrayFirstPet; id <= kArrayLastPet; ++id)
    if (IsGridPosition(row[id - 1])) {
      occupant[row[id - 1]] = id;
      ++nPlaced;
      break;
    }
  if (nPlaced > kArrayMaxPlaced) return;
  // Moves members off positions this formation does not use. With 1, 2 and 4 usable and 1 and 2
  // occupied, a member on 9 goes to 4.
  for (int p = 1; p <= kArraySetPositions; ++p) {
    const int id = occupant[p];
    if (!id || (usable & (1u << p))) continue;
    // Cleared first, so a member for whom no usable position is free ends up without a place.
    row[id - 1] = 0;
    occupant[p] = 0;
    for (int q = 1; q <= kArraySetPositions; ++q)
      if ((usable & (1u << q)) && !occupant[q]) {
        row[id - 1] = q;
        occupant[q] = id;
        break;
      }
  }

  char szName[32];
  for (int p = 1; p <= kArraySetPositions; ++p) {
    ArrayNameOf(szName, "Position%d", p);
    // The enabled state set here is what FirstEnabledPosition and FindGridNeighbour later go by.
    if (MenuGUIControl* c = m_pDialog->FindControl(szName, MENU_CONTROL_BUTTON)) c->SetEnabled((usable & (1u << p)) != 0);
  }
  const int now = pGroup->GetNowArrayIndex();
  for (int a = 0; a < kArraySetButtons; ++a) {
    ArrayNameOf(szName, "Array_%02d", a);
    // A formation the party lacks the fighters for keeps its lock (the list build set it).
    LockArrayControl(m_pDialog, szName, MENU_CONTROL_BUTTON, a == m_nShownEntry || m_Entries[a].bLocked);
    ArrayNameOf(szName, "SetArray_%02d", a);
    // Marks the party's current formation, while the list button above marks the shown one; the
    // two may differ.
    LockArrayControl(m_pDialog, szName, MENU_CONTROL_BUTTON, m_Entries[a].nArrayId - 1 == now);
  }
  ShowArrayDoll(entry.nArrayId);
}

void MenuArraySet::ShowArrayDoll(int nArrayId) {
  MenuGUIControl* pDolls = m_pDialog->FindControl("3DDoll", MENU_CONTROL_STATIC);
  RoleManGroupClass* pGroup = Group();
  if (!pDolls || nArrayId < 1 || nArrayId > kArraySetFormations || !pGroup || !m_pFormations) return;
  const std::int32_t* row = m_pFormations[nArrayId - 1];
  int occupant[kArraySetPositions + 1] = {};
  // Only members now in the fight are drawn, so a row value left for someone in reserve gives no
  // doll.
  for (int id = 1; id <= kArrayLastPet; ++id) {
    const RoleManClass* pMan = pGroup->GetRoleMan(id, true);
    if (!pMan || !pMan->IsFightMember()) continue;
    // Positions 10..15 would name no cell: such a member gets no doll.
    if (IsGridPosition(row[id - 1])) occupant[row[id - 1]] = id;
  }
  const bool bExpansion = g_GameState.Edition == 1;
  for (int c = 0; c < kArraySetPositions; ++c) {
    const int id = occupant[c + 1];
    // m_nDollIds holds what each cell last showed, so an unchanged role is not loaded again.
    if (id >= 1 && id <= kArrayLastRole && m_nDollIds[c] != id) {
      if (bExpansion && id <= 4)
        pDolls->SetDollModel(kArrayExpansionModels[id - 1], c, kArrayExpansionAction);
      else
        pDolls->SetDollModel(ArrayRoleModel(id), c, kArrayRoleAction);
      const RoleManClass* pRole = pGroup->GetRoleMan(id, true);
      const RoleDataStruct* pData = pRole ? pRole->GetRoleData() : nullptr;
      // Leaves the whole function before the id is remembered, so this cell is tried again at the
      // next call.
      if (!pData) return;
      // The model number of the item in the first equipment slot is passed on, or 0 if there is no
      // such item.
      const ItemDataStruct* pItem = ItemRecord(pData->Equipment[0].nItemId);
      pDolls->SetDollAvatar(pItem ? pItem->nModel : 0, c);
    } else if (id >= kArrayFirstPet && id <= kArrayLastPet && m_nDollIds[c] != id) {
      const int nKind = ArrayPetKind(id);
      if (nKind <= 5) pDolls->SetDollModel(kArrayPetModels[nKind - 1], c, kArrayRoleAction);
    } else if (id == 0) {
      pDolls->ReleaseDoll(c);
    }
    m_nDollIds[c] = id;
  }
}

void MenuArraySet::ShowStandByRole() {
  MenuGUI* d = m_pDialog;
  const char* const kSlots[kArrayStandByRoles] = {"Role1", "Role2", "Role3"};
  for (const char* pszSlot : kSlots) {
    // Slots are also unlocked, which removes the mark of a role chosen earlier.
    LockArrayControl(d, pszSlot, MENU_CONTROL_BUTTON, 0);
    ShowArrayControl(d, pszSlot, MENU_CONTROL_BUTTON, false);
  }
  // Up to five roles can all fight, so nobody waits and the panel is hidden.
  if (m_nRoleCount <= kArrayMaxRoles) {
    ShowArrayControl(d, "RoleStandByPannel", MENU_CONTROL_STATIC, false);
    return;
  }
  ShowArrayControl(d, "RoleStandByPannel", MENU_CONTROL_STATIC, true);
  int k = 0;
  for (int i = 0; i < m_nRoleCount && k < kArrayStandByRoles; ++i) {
    const RoleManClass* pRole = m_ppRoles[i];
    if (!pRole || pRole->IsFightMember()) continue;
    ShowArrayControl(d, kSlots[k], MENU_CONTROL_BUTTON, true);
    // The frame number is the role's id, and OnRole reads it back to learn who is in the slot.
    // Changing the numbering here would break that.
    if (MenuGUIElement* e = d->GetElement(kSlots[k], MENU_CONTROL_BUTTON, "Head")) e->SetImageFrame(pRole->GetManID());
    ++k;
  }
}

void MenuArraySet::ShowStandByPet() {
  MenuGUI* d = m_pDialog;
  const char* const kSlots[kArrayStandByPets] = {"Pet1", "Pet2", "Pet3", "Pet4", "Pet5"};
  for (const char* pszSlot : kSlots) ShowArrayControl(d, pszSlot, MENU_CONTROL_BUTTON, false);
  // A single pet leaves no other to exchange it with.
  if (m_nPetCount < 2) {
    ShowArrayControl(d, "PetPannel", MENU_CONTROL_STATIC, false);
    return;
  }
  ShowArrayControl(d, "PetPannel", MENU_CONTROL_STATIC, true);
  int k = 0;
  // OnPet finds the pet of a slot by counting reserve pets in this same order, so the two loops
  // must skip the same members.
  for (int i = 0; i < m_nPetCount && k < kArrayStandByPets; ++i) {
    const RoleManClass* pPet = m_ppPets[i];
    if (!pPet || pPet->IsFightMember()) continue;
    ShowArrayControl(d, kSlots[k], MENU_CONTROL_BUTTON, true);
    // The frame is the pet's kind, not its id, so unlike a role's it cannot identify the member.
    if (MenuGUIElement* e = d->GetElement(kSlots[k], MENU_CONTROL_BUTTON, "Head"))
      e->SetImageFrame(ArrayPetKind(pPet->GetManID()));
    ++k;
  }
}

// Gives the shown formation's table index, or -1 if there is none. The record can still be null
// with a valid index, so callers test both.
int MenuArraySet::ShownFormation(const std::uint8_t** ppRecord) const {
  *ppRecord = nullptr;
  if (m_nShownEntry < 0 || m_nShownEntry >= kArraySetEntries) return -1;
  const ArraySetEntry& entry = m_Entries[m_nShownEntry];
  const int f = entry.nArrayId - 1;
  if (f < 0 || f >= kArraySetFormations) return -1;
  *ppRecord = ArraySetRecord(entry.nArrayId, entry.nLevel);
  return f;
}

// Searches only the lists handed over at opening and returns null for an id not in them.
RoleManClass* MenuArraySet::FindListed(int nId, bool bPets) const {
  RoleManClass** pp = bPets ? m_ppPets : m_ppRoles;
  const int n = bPets ? m_nPetCount : m_nRoleCount;
  for (int i = 0; i < n; ++i)
    if (pp[i] && pp[i]->GetManID() == nId) return pp[i];
  return nullptr;
}
