// The party's save section: the control part (controlled role, party switch, the role
// sections) and the group part with its check markers. The layout is a file format; every
// count and size is checked against the bytes left before anything of the party changes.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "game/data/data_table.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/data/save_section.h"

namespace {

constexpr const char* kPartyMarkerMessage = "Save File Check Key --FileCheck_RoleManData-- Error !!";

constexpr int kSavedHotKeyRoles = 50;
constexpr int kOldRecipeCount = 40;
// A bag is moved as a run of 32-bit words. The size pinned below gives 112004 bytes a bag, so
// 28001 words each.
constexpr std::size_t kBagWords = sizeof(ItemBagStruct) / 4;
constexpr std::size_t kHotKeyBytes = sizeof(HotKeyStruct) * kSavedHotKeyRoles;
constexpr std::size_t kFormationBytes = sizeof(FormationTable);
// Group part: marker, team, money, spirit, capacity, two bags.
constexpr std::size_t kGroupHeadBytes = 8 + 4 * 4 + 2 * sizeof(ItemBagStruct);
// The first bag starts after the marker and four words, 8 + 16 = 24, and its stack count is its
// first word. The second bag's count follows one bag later, at 112028.
constexpr std::size_t kBagCountOffsets[2] = {24, 24 + sizeof(ItemBagStruct)};
// Fails the build when ItemBagStruct changes size, because saves already written would then be
// read at wrong offsets.
static_assert(kGroupHeadBytes == 224032);

// Gives the marker's bit pattern low byte first by shifting, so the bytes in the file do not
// depend on the byte order of the machine.
void MarkerBytes(double v, BYTE* pOut) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) pOut[i] = static_cast<BYTE>(bits >> (8 * i));
}

// Compares bytes rather than doubles, so only the exact bit pattern passes. It reads 8 bytes
// without a check of its own; callers first make sure that many are left.
bool IsMarker(const BYTE* p, double v) {
  BYTE want[8];
  MarkerBytes(v, want);
  return std::memcmp(p, want, 8) == 0;
}

// Where the parts of a checked group part lie.
struct GroupPartLayout {
  // The pointers lead into the save buffer itself and are usable only while that buffer lives.
  const BYTE* pHead = nullptr;       // at marker 1
  std::int32_t nSmallMaps = 0;
  const BYTE* pSmallMaps = nullptr;
  int nRecipeFlags = 0;              // per team: 80, or 40 in the older form
  const BYTE* pRecipes = nullptr;
  const BYTE* pHotKeys = nullptr;
  const BYTE* pEnd = nullptr;
};

// Takes n bytes off the front of the cursor; false (cursor unchanged) when fewer are left.
bool Take(SaveReadCursor* pCursor, std::size_t n, const BYTE** ppAt) {
  if (SaveBytesLeft(pCursor) < n) return false;
  *ppAt = pCursor->pPos;
  pCursor->pPos += n;
  return true;
}

// Single source of the group layout for both checking and loading, so the two cannot disagree. The
// cursor comes by value, so the caller's position stays put; on an error the layout may be partly
// filled and must not be used.
PartySaveError ParseGroupPart(SaveReadCursor cursor, GroupPartLayout* pLayout) {
  GroupPartLayout& l = *pLayout;
  const BYTE* p = nullptr;
  // Tested before the size, so a section with a wrong marker is reported as such even when it is
  // also too short. With fewer than 8 bytes left the next line reports kShort.
  if (SaveBytesLeft(&cursor) >= 8 && !IsMarker(cursor.pPos, kPartyCheckKey1)) return PartySaveError::kBadMarker;
  if (!Take(&cursor, kGroupHeadBytes, &l.pHead)) return PartySaveError::kShort;
  const std::int32_t nTeam = ReadTableInt(l.pHead + 8);
  if (nTeam != 1 && nTeam != 2) return PartySaveError::kBadTeam;
  for (std::size_t offset : kBagCountOffsets) {
    const std::int32_t n = ReadTableInt(l.pHead + offset);
    // The bags are copied word for word later, count included, so a count outside
    // 0..kItemBagMaxStacks has to be stopped here.
    if (n < 0 || n > kItemBagMaxStacks) return PartySaveError::kBadBag;
  }
  if (!Take(&cursor, 4, &p)) return PartySaveError::kShort;
  l.nSmallMaps = ReadTableInt(p);
  // Must come before the cast to an unsigned size, which would turn a negative count into a huge
  // one.
  if (l.nSmallMaps < 0) return PartySaveError::kBadSmallMapCount;
  if (!Take(&cursor, 4 * static_cast<std::size_t>(l.nSmallMaps), &l.pSmallMaps)) return PartySaveError::kShort;
  l.nRecipeFlags = kOldRecipeCount;
  // The second marker tells the two recipe forms apart. With it, 2 * 4 * 80 = 640 bytes of flags
  // follow; without it, the bytes at the cursor are already the flags, 2 * 4 * 40 = 320 of them.
  if (SaveBytesLeft(&cursor) >= 8 && IsMarker(cursor.pPos, kPartyCheckKey2)) {
    cursor.pPos += 8;
    l.nRecipeFlags = kDrugRecipeCount;
  }
  if (!Take(&cursor, 2 * 4 * static_cast<std::size_t>(l.nRecipeFlags), &l.pRecipes)) return PartySaveError::kShort;
  // The third marker is optional: it is stepped over when found, and SaveFileData does not write
  // it.
  if (SaveBytesLeft(&cursor) >= 8 && IsMarker(cursor.pPos, kPartyCheckKey3)) cursor.pPos += 8;
  // Hot keys, the two formation words (index and level) and the formation table are taken as one
  // block; LoadFileData splits it by offset.
  if (!Take(&cursor, kHotKeyBytes + 8 + kFormationBytes, &l.pHotKeys)) return PartySaveError::kShort;
  l.pEnd = cursor.pPos;
  return PartySaveError::kNone;
}

void ReadWords(const BYTE* p, std::int32_t* pOut, std::size_t nWords) {
  for (std::size_t i = 0; i < nWords; ++i) pOut[i] = ReadTableInt(p + 4 * i);
}

// Field-by-field writing that stops at the first incomplete write.
struct SectionWriter {
  SaveFileDataStruct* pSave;
  bool bOk = true;
  void Ints(const std::int32_t* p, std::size_t n) { bOk = bOk && SaveWriteCounted(pSave, p, n); }
  void Int(std::int32_t v) { Ints(&v, 1); }
  void Marker(double v) {
    BYTE bytes[8];
    MarkerBytes(v, bytes);
    bOk = bOk && SaveWriteCountedBytes(pSave, bytes, 8);
  }
};

}  // namespace

const char* PartySaveErrorText(PartySaveError e) {
  switch (e) {
    case PartySaveError::kNone: return "no error";
    case PartySaveError::kShort: return "party section ends early";
    case PartySaveError::kBadRoleCount: return "party role count out of range";
    case PartySaveError::kBadMarker: return kPartyMarkerMessage;
    case PartySaveError::kBadTeam: return "party team number out of range";
    case PartySaveError::kBadBag: return "party bag count out of range";
    case PartySaveError::kBadSmallMapCount: return "party small-map count out of range";
  }
  return "party section refused";
}

// ---- Group part ----

int RoleManGroupClass::SaveFileData(SaveFileDataStruct* pSave) const {
  // The order of these writes is the file format and has to match what ParseGroupPart expects,
  // field for field.
  SectionWriter w{pSave};
  w.Marker(kPartyCheckKey1);
  w.Int(m_nTeam);
  w.Int(m_nMoney[0]);  // team 2's money has no place in the section
  w.Int(m_nSpirit);
  // Fills the word at offset 20 of the head. LoadFileData does not read it back, but it keeps the
  // bags at their offsets.
  w.Int(kItemBagMaxStacks);
  for (const ItemBagStruct& bag : m_Bags) w.Ints(reinterpret_cast<const std::int32_t*>(&bag), kBagWords);
  w.Int(m_nSmallMapCount);
  if (m_nSmallMapCount > 0) w.Ints(m_pnSmallMaps, static_cast<std::size_t>(m_nSmallMapCount));
  w.Marker(kPartyCheckKey2);
  // Writes both teams' rows in one run, 160 words, in the newer form announced by the marker just
  // before.
  w.Ints(&m_nRecipes[0][0], 2 * kDrugRecipeCount);
  w.Ints(&m_HotKeys[0].nSlot[0], kSavedHotKeyRoles * kHotKeySlots);
  w.Int(m_nArrayIndex);
  w.Int(m_nArrayLevel);
  w.Ints(&m_Formations[0][0], kFormationCount * kRoleSlotCount);
  return w.bOk ? 1 : 0;
}

PartySaveError RoleManGroupClass::CheckFileData(SaveReadCursor* pCursor) {
  GroupPartLayout layout;
  const PartySaveError e = ParseGroupPart(*pCursor, &layout);
  if (e == PartySaveError::kNone) pCursor->pPos = layout.pEnd;
  return e;
}

// Nothing is assigned until the whole part has been parsed, so a refused part leaves the group and
// the cursor as they were.
int RoleManGroupClass::LoadFileData(SaveReadCursor* pCursor) {
  GroupPartLayout l;
  if (const PartySaveError e = ParseGroupPart(*pCursor, &l); e != PartySaveError::kNone) {
    WriteErrorLog("%s", PartySaveErrorText(e));
    return 0;
  }
  m_nTeam = ReadTableInt(l.pHead + 8);
  m_nMoney[0] = ReadTableInt(l.pHead + 12);
  m_nMoney[1] = 0;
  m_nSpirit = ReadTableInt(l.pHead + 16);
  for (int t = 0; t < 2; ++t)
    ReadWords(l.pHead + kBagCountOffsets[t], reinterpret_cast<std::int32_t*>(&m_Bags[t]), kBagWords);
  // A save for more small maps than the game knows drops the extra flags.
  if (m_pnSmallMaps) ReadWords(l.pSmallMaps, m_pnSmallMaps, static_cast<std::size_t>(std::min(l.nSmallMaps, m_nSmallMapCount)));
  // Team 2's flags start right after team 1's in the file, so the step depends on the form: 4 * 40
  // = 160 bytes in the older one, 4 * 80 = 320 in the newer.
  for (int t = 0; t < 2; ++t)
    ReadWords(l.pRecipes + 4 * static_cast<std::size_t>(t * l.nRecipeFlags), m_nRecipes[t],
              static_cast<std::size_t>(l.nRecipeFlags));
  ReadWords(l.pHotKeys, &m_HotKeys[0].nSlot[0], kSavedHotKeyRoles * kHotKeySlots);
  const BYTE* p = l.pHotKeys + kHotKeyBytes;
  const std::int32_t nIndex = ReadTableInt(p);
  // An index outside the 30 formations would index past the table: the first one instead.
  m_nArrayIndex = (nIndex >= 0 && nIndex < kFormationCount) ? nIndex : 0;
  m_nArrayLevel = ReadTableInt(p + 4);
  RestoreArrayLevel();
  p += 8;
  // A formation counts as filled once one role up to kLastFormationRole stands on a position
  // 1..25. One without any such role is replaced by its default.
  for (int f = 0; f < kFormationCount; ++f) {
    ReadWords(p + sizeof(m_Formations[f]) * static_cast<std::size_t>(f), m_Formations[f], kRoleSlotCount);
    bool bAnyPlaced = false;
    for (int id = 1; id <= kLastFormationRole; ++id)
      bAnyPlaced = bAnyPlaced || (m_Formations[f][id - 1] >= 1 && m_Formations[f][id - 1] <= 25);
    if (!bAnyPlaced) SetArrayDefault(f);
  }
  RepairArrays();
  pCursor->pPos = l.pEnd;
  return 1;
}

// The new role belongs to the caller until PlaceRoleObject or ReleaseRoleObject takes it. The
// non-throwing new lets a failed allocation end in the game's own fatal report.
RoleManClass* RoleManGroupClass::CreateRoleObject() {
  auto* pRole = new (std::nothrow) RoleManClass(m_pMap, m_pPeople);
  if (!pRole) ExitGameReport(__FILE__, __LINE__, "Insert Role", FILE_ERROR_MEMORY);
  TrackMemory(pRole, sizeof(RoleManClass), __FILE__, __LINE__);
  return pRole;
}

// Takes over the role in either case: it goes into slot nId - 1, or is released when the id has no
// slot. When two sections carry the same id, the later one replaces the earlier.
void RoleManGroupClass::PlaceRoleObject(int nId, RoleManClass* pRole) {
  if (nId < 1 || nId > kRoleSlotCount) return ReleaseRoleObject(pRole);
  // The comparison keeps a role that already sits in this slot from being destroyed and then
  // stored again.
  if (m_ppRoles[nId - 1] != pRole) DestroyRole(nId - 1);
  m_ppRoles[nId - 1] = pRole;
}

void RoleManGroupClass::ReleaseRoleObject(RoleManClass* pRole) {
  if (!pRole) return;
  UntrackMemory(pRole);
  delete pRole;
}

// ---- Control part ----

int RoleManGroupControlClass::LoadRoleObject(RoleManClass* pRole, SaveReadCursor* pCursor) {
  // The role is in no slot yet, so nothing else would free it if loading throws.
  try {
    return pRole->LoadFileData(pCursor);
  } catch (...) {
    // Only an intercepted fatal report (tests, fuzzing) comes back here.
    m_pGroup->ReleaseRoleObject(pRole);
    throw;
  }
}

// Writes the section and on the way fills the summary's money and role previews from the same
// roles.
int RoleManGroupControlClass::SaveFileData(SaveFileDataStruct* pSave) {
  SaveFileSummary& summary = pSave->Summary;
  summary.nMoney = m_pGroup->GetPlayerMoney();
  SectionWriter w{pSave};
  w.Int(m_nNowRole);
  w.Int(m_nPartySwitch);
  std::int32_t nCount = 0;
  for (RoleManClass* pRole : m_pRoles) {
    if (!pRole) continue;
    // Counted before the preview test, because the number written must equal the number of role
    // sections that follow, previewed or not.
    ++nCount;
    // The preview takes roles that pass CheckInTeam(0) while there is room. The range test on
    // nRoleCount guards the index in the next line.
    if (!pRole->CheckInTeam(0) || summary.nRoleCount < 0 || summary.nRoleCount >= kSavePreviewCount) continue;
    SaveRoleEntry& e = summary.Roles[summary.nRoleCount++];
    const RoleDataStruct& d = *pRole->GetRoleData();
    e.nManID = (pRole->IsFightMember() && pRole->CheckInTeam(1)) ? pRole->GetManID() : 0;
    std::memset(e.szName, 0, sizeof e.szName);
    // Copies at most size - 1 bytes over a zeroed field, so a long name is cut and still ends in a
    // null.
    std::memcpy(e.szName, pRole->GetName(), strnlen(pRole->GetName(), sizeof e.szName - 1));
    e.nLevel = d.nLevel;
    e.nHP = d.nHP;
    e.nMP = d.nMP;
    e.nMaxHP = d.nMaxHP;
    e.nMaxMP = d.nMaxMP;
  }
  w.Int(nCount);
  // After the first failed role no further section is written, and the group part is then left out
  // too.
  for (RoleManClass* pRole : m_pRoles)
    if (pRole && w.bOk) w.bOk = pRole->SaveFileData(pSave) == 1;
  return w.bOk && m_pGroup->SaveFileData(pSave) ? 1 : 0;
}

// Steps over the three head words and the role sections without creating a role. The caller's
// cursor moves only when each section was complete.
PartySaveError RoleManGroupControlClass::CheckRoleSections(SaveReadCursor* pCursor) {
  SaveReadCursor c = *pCursor;
  std::int32_t head[3] = {};
  for (std::int32_t& v : head)
    if (!SaveReadInt(&c, &v)) return PartySaveError::kShort;
  if (head[2] < 0 || head[2] > kRoleSlotCount) return PartySaveError::kBadRoleCount;
  for (int i = 0; i < head[2]; ++i)
    if (!RoleManClass::CheckFileData(&c)) return PartySaveError::kShort;
  *pCursor = c;
  return PartySaveError::kNone;
}

PartySaveError RoleManGroupControlClass::CheckFileData(SaveReadCursor* pCursor) {
  SaveReadCursor c = *pCursor;
  PartySaveError e = CheckRoleSections(&c);
  if (e == PartySaveError::kNone) e = RoleManGroupClass::CheckFileData(&c);
  if (e == PartySaveError::kNone) *pCursor = c;
  return e;
}

int RoleManGroupControlClass::LoadFileData(SaveReadCursor* pCursor) {
  SaveReadCursor probe = *pCursor;
  // The probe runs through the role sections and the group part before the first change, which is
  // why the reads below need not test their results.
  if (const PartySaveError e = CheckFileData(&probe); e != PartySaveError::kNone) {
    WriteErrorLog("%s", PartySaveErrorText(e));
    return 0;
  }
  std::int32_t nCount = 0;
  SaveReadInt(pCursor, &m_nNowRole);
  SaveReadInt(pCursor, &m_nPartySwitch);
  SaveReadInt(pCursor, &nCount);
  for (int i = 0; i < nCount; ++i) {
    // A section of a man id outside 1..100 is read all the same and dropped.
    RoleManClass* pRole = m_pGroup->CreateRoleObject();
    m_pGroup->PlaceRoleObject(LoadRoleObject(pRole, pCursor), pRole);
  }
  return m_pGroup->LoadFileData(pCursor);
}

// Brings a single role out of a save into the running party. Only the role sections are checked,
// and the group part is not read. Returns 1 once the role is placed, 0 when the sections are
// refused or hold no such id.
int RoleManGroupControlClass::LoadRoleFromFileData(SaveReadCursor* pCursor, int nId) {
  SaveReadCursor probe = *pCursor;
  if (const PartySaveError e = CheckRoleSections(&probe); e != PartySaveError::kNone) {
    WriteErrorLog("%s", PartySaveErrorText(e));
    return 0;
  }
  std::int32_t nCount = 0;
  // Skips the saved controlled role and party switch, so the running game keeps its own.
  pCursor->pPos += 8;
  SaveReadInt(pCursor, &nCount);
  for (int i = 0; i < nCount; ++i) {
    RoleManClass* pRole = m_pGroup->CreateRoleObject();
    // Sections are read in sequence, so each role before the wanted one is loaded just to get past
    // it and then released.
    if (LoadRoleObject(pRole, pCursor) != nId || nId < 1 || nId > kRoleSlotCount) {
      m_pGroup->ReleaseRoleObject(pRole);
      continue;
    }
    // The role now in the party keeps its gear: each saved item is taken off and thrown away, and
    // the current one is put on instead. This has to happen before PlaceRoleObject, which destroys
    // the old role.
    if (RoleManClass* pOld = m_pGroup->GetRoleManPtr(nId)) {
      for (int s = 0; s < kRoleEquipSlots; ++s) {
        ItemStackStruct discarded{};
        pRole->UnEquipItem(s, &discarded);
        pRole->EquipItem(&pOld->GetRoleData()->Equipment[s], s);
      }
    }
    m_pGroup->PlaceRoleObject(nId, pRole);
    RoleDataStruct& d = *pRole->GetRoleData();
    // The mask is applied unsigned because bit 31 is the sign bit of the stored word.
    d.nRoleFlags = static_cast<std::int32_t>(static_cast<std::uint32_t>(d.nRoleFlags) &
                                             ~(kRoleFlagRemoved | kRoleFlagReserve | kRoleFlag31));
    pRole->SetControlledFlag(true);
    pRole->SetArrayPosition(1);
    return 1;
  }
  return 0;
}
