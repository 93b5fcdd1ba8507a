// RoleManClass: filling a new role, joining and leaving the party, copying another role's
// data, the role's save section, and the field's look-ahead test.
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_data.h"
#include "game/data/role_man.h"

namespace {

// Status bits a role keeps when it joins with its state reset.
constexpr DWORD kJoinStatusKeep = 0xF8FFF0FD;
// The block is written to the save as 32-bit words: its 39088 bytes make 39088 / 4 = 9772 of them.
// A change of the structure's size moves the man part that follows it in the section.
constexpr int kRoleBlockWords = static_cast<int>(sizeof(RoleDataStruct) / 4);
// A scripted walk: its status bits, and the words of the path's first point.
constexpr DWORD kScriptWalkStatus = 0x01400000;
constexpr int kPathX = 1;
constexpr int kPathY = 2;
constexpr int kPathAction = 3;
constexpr int kPathStandAction = 7;

// Works on the unsigned form so that the top bit is handled like the others. With flags
// 0x30000000, clearing 0x10000000 leaves 0x20000000, and setting a bit that is already set changes
// nothing.
void SetFlagBit(RoleDataStruct& data, std::uint32_t bit, bool on) {
  const auto flags = static_cast<std::uint32_t>(data.nRoleFlags);
  data.nRoleFlags = static_cast<std::int32_t>(on ? (flags | bit) : (flags & ~bit));
}

}  // namespace

// The tables fill the man part and the block first; the equipment bonus, the default image and the
// state are then set on top of that. A missing character manager skips only the filling.
void RoleManClass::InitRole(int nManId, std::int32_t* pnMoney, ItemBagStruct* pBag, bool bMakeControlled,
                            bool bRemoved, bool bAsPet) {
  m_ManInfo.ManID = nManId;
  if (g_pManDataClass) g_pManDataClass->SetupRoleData({&m_ManInfo, &m_RoleData, pnMoney, pBag});
  // Adds the bonuses of the starting equipment, so it must run once, on a block whose stats do not
  // hold them yet.
  RebuildEquipmentBonus();
  if (g_GameDataHooks.pfnGetDrawSurfaceMode) SetSceneStamp(g_GameDataHooks.pfnGetDrawSurfaceMode(m_pScene));
  m_KindFlag = kManRoleKindBits;
  m_RunMode = 0;
  m_ManInfo.State = bAsPet ? kManStateFollower : kManStateRole;
  if (bMakeControlled) {
    m_ManInfo.NowImageID = m_ManInfo.DefaultImageID;
    if (!LoadManImage(m_ManInfo.NowImageID)) ExitGame(__FILE__, __LINE__, "Role Image Error");
    ResetOnMapEnter();
    SetFlagBit(m_RoleData, kRoleFlagControlled, true);
  }
  // Only ever sets the bit: with bRemoved false, whatever the filling left in the flag word stays.
  if (bRemoved) SetFlagBit(m_RoleData, kRoleFlagRemoved, true);
}

// The removed bit goes first, so that the role already counts as a member while its levels are
// added. Without a leader man the controlled bit is left as it is.
void RoleManClass::JoinTeam(int nLevels, ManClass* pLeaderMan, bool bResetState) {
  SetFlagBit(m_RoleData, kRoleFlagRemoved, false);
  AddLevels(nLevels, true);
  if (pLeaderMan) {
    SetFlagBit(m_RoleData, kRoleFlagControlled, true);
    CopyManFrom(pLeaderMan, 0);
  }
  if (bResetState) {
    m_KindFlag = kManRoleKindBits;
    m_ManInfo.State = kManStateRole;
    m_StatusFlag &= kJoinStatusKeep;
    EndScriptWalk();
  }
}

int RoleManClass::RemoveFromParty(bool bReturnItems, bool bReleaseImage, bool bKeepState) {
  // A second removal stops here, so items are not returned twice and the image is not released
  // again.
  if (Flags() & kRoleFlagRemoved) return 0;
  SetFlagBit(m_RoleData, kRoleFlagRemoved, true);
  RestoreHPMP();
  // With bKeepState the role keeps its array position, its items, its image and its controlled
  // bit; hence the answer 0 even for the controlled role.
  if (bKeepState) return 0;
  SetArrayPosition(0);
  if (bReturnItems) {
    // Socket items leave before the equipment that holds them.
    RemoveSocketItemsToBag();
    UnequipAllToBag();
    ReturnDrugsToBag();
  }
  if (bReleaseImage) {
    m_StatusFlag |= kManStatusHidden;
    ReleaseManImage();
  }
  if (!(Flags() & kRoleFlagControlled)) return 0;
  SetFlagBit(m_RoleData, kRoleFlagControlled, false);
  return 1;
}

void RoleManClass::CopyRoleDataFrom(const RoleManClass* pOther) {
  // A role copied onto itself would gain nothing and still have its HP, MP and statuses reset.
  if (!pOther || pOther == this) return;
  std::int32_t header[std::size(m_RoleData.nFighterHeader)];
  std::memcpy(header, m_RoleData.nFighterHeader, sizeof header);
  // Saved before the block is overwritten, since Flags() reads the block. If this role is
  // controlled and the other one is removed, the result is controlled and not removed.
  const std::uint32_t kept = Flags() & (kRoleFlagRemoved | kRoleFlagControlled);
  m_RoleData = pOther->m_RoleData;
  std::memcpy(m_RoleData.nFighterHeader, header, sizeof header);
  m_RoleData.nRoleFlags =
      static_cast<std::int32_t>((Flags() & ~(kRoleFlagRemoved | kRoleFlagControlled)) | kept);
  // The block's sums now describe the other role's equipment against its own values.
  std::memcpy(m_nEquipOverflow, pOther->m_nEquipOverflow, sizeof m_nEquipOverflow);
  // Needs the overflow copied above, because it belongs to the same sums. HP and MP are restored
  // afterwards, when the maxima are final.
  RecountEquipmentBonus();
  RestoreHPMP();
  ClearStatuses();
}

void RoleManClass::SetRoleDataBlock(const RoleDataStruct* pData) {
  if (!pData) return;
  std::memcpy(&m_RoleData, pData, sizeof m_RoleData);
  // What the caps held back belonged to the replaced block.
  std::memset(m_nEquipOverflow, 0, sizeof m_nEquipOverflow);
}

int RoleManClass::InitFightRole(int nFightId) {
  // No money or bag is passed, so a fight role's filling has nowhere to put either. On refusal the
  // bonus, the stamp and the kind bits stay untouched.
  if (!g_pManDataClass || !g_pManDataClass->SetupFightRoleData(nFightId, {&m_ManInfo, &m_RoleData, nullptr, nullptr}))
    return 0;
  RebuildEquipmentBonus();
  if (g_GameDataHooks.pfnGetDrawSurfaceMode) SetSceneStamp(g_GameDataHooks.pfnGetDrawSurfaceMode(m_pScene));
  m_KindFlag = kManRoleKindBits;
  return 1;
}

// The order, block first and then the man part, is the one CheckFileData and LoadFileData rely on.
int RoleManClass::SaveFileData(SaveFileDataStruct* pSave) const {
  if (!SaveWriteInts(pSave, reinterpret_cast<const std::int32_t*>(&m_RoleData), kRoleBlockWords)) return 0;
  AddSaveLength(pSave, sizeof(RoleDataStruct));
  return ManClass::SaveFileData(pSave);
}

int RoleManClass::CheckFileData(SaveReadCursor* pCursor) {
  if (SaveBytesLeft(pCursor) < sizeof(RoleDataStruct)) return 0;
  // The man part is checked on a second cursor; the caller's moves only once both parts are whole.
  SaveReadCursor rest{pCursor->pPos + sizeof(RoleDataStruct), pCursor->pEnd};
  if (!ManClass::CheckFileData(&rest)) return 0;
  pCursor->pPos = rest.pPos;
  return 1;
}

int RoleManClass::LoadFileData(SaveReadCursor* pCursor) {
  // Checks on a copy, so a short section is refused before the role or the cursor changes.
  SaveReadCursor probe = *pCursor;
  if (!CheckFileData(&probe)) return -1;
  std::memcpy(&m_RoleData, pCursor->pPos, sizeof(RoleDataStruct));
  pCursor->pPos += sizeof(RoleDataStruct);
  const int nManId = ManClass::LoadFileData(pCursor);
  const int nControlled = g_GameDataHooks.pfnGetControlRoleIndex ? g_GameDataHooks.pfnGetControlRoleIndex() : 0;
  if (nManId > 0 && nManId == nControlled) {
    ReloadManImage();
    SetFlagBit(m_RoleData, kRoleFlagControlled, true);
  }
  // The saved sums are those of the item table that wrote the save.
  std::memset(m_nEquipOverflow, 0, sizeof m_nEquipOverflow);
  RecountEquipmentBonus();
  return nManId;
}

int RoleManClass::TestStepAhead(const RECT& rcRole, int nWantDir) const {
  // Directions run 0 east, 1 south-east, 2 south and on round to 7 north-east. Each row starts
  // with the wanted direction; a wish for 2 tries 2, 1, 3. A diagonal sets a flag on both axes, so
  // the box moves along both.
  static constexpr int kOrder[8][3] = {{0, 7, 1}, {1, 0, 2}, {2, 1, 3}, {3, 4, 2},
                                       {4, 3, 5}, {5, 4, 6}, {6, 5, 7}, {7, 6, 0}};
  if (nWantDir < 0 || nWantDir > 7 || !g_GameDataHooks.pfnPeopleIsAreaFree) return 0;
  const int s = (g_GameDataHooks.pfnMapIsHalfSpeedMap && g_GameDataHooks.pfnMapIsHalfSpeedMap(m_pMap)) ? 50 : 100;
  const int w = m_Width;
  const int h = m_Height;
  for (int d : kOrder[nWantDir]) {
    RECT rc = rcRole;
    const bool east = d == 0 || d == 1 || d == 7;
    const bool west = d == 3 || d == 4 || d == 5;
    const bool south = d == 1 || d == 2 || d == 3;
    const bool north = d == 5 || d == 6 || d == 7;
    if (east) rc.left += w, rc.right += w * s / 10;
    if (west) rc.left -= w * s / 10, rc.right -= w;
    if (south) rc.top += h, rc.bottom += h * s / 10;
    if (north) rc.top -= h * s / 10, rc.bottom -= h;
    if (const int answer = g_GameDataHooks.pfnPeopleIsAreaFree(m_pScene, rc.left, rc.top, rc.right, rc.bottom))
      return answer;
  }
  return 0;
}

// A scripted walk runs on the base character's schedule fields: the path record, its index
// (0: no walk) and its group id in the command context.
int RoleManClass::StartScriptWalk(const ScheduleDataStruct* pPath, int nIndex, int nGroupId) {
  // A nonzero index means that a walk is running, so a path must be started with a nonzero nIndex
  // to be seen as one.
  if (m_ScheduleIndex != 0 || !pPath || pPath->nStepCount <= 0 || !pPath->pSteps) return 0;
  if (g_GameDataHooks.Movement.pfnHideMoveMarker) g_GameDataHooks.Movement.pfnHideMoveMarker();
  ClearRoute();
  ClearBlockers();
  EndApproachMan();
  m_ScheduleIndex = nIndex;
  m_pSchedule = pPath;
  m_CommandContext = nGroupId;
  m_KindFlag = static_cast<DWORD>(pPath->nKindBits);
  m_FieldWord = 1;  // the field's walking state word
  m_StatusFlag = kScriptWalkStatus;
  const std::int32_t* w = pPath->pSteps[0].Words;
  // The first point's action wins over its stand action; when both are 0 the present action goes
  // on.
  if (w[kPathAction] || w[kPathStandAction]) SetActionIndex(w[kPathAction] ? w[kPathAction] : w[kPathStandAction], 0);
  if (pPath->nFlags & kScheduleFlagStayPut) {
    m_StatusFlag |= kManStatusNextStep;
  } else if (m_PosX != w[kPathX] || m_PosY != w[kPathY]) {
    if (WalkTo(w[kPathX], w[kPathY], nullptr)) {
      m_StatusFlag |= kManStatusStraightWalk;
    } else {
      // No walk could be started to the first point, so the role is put there at once, and the map
      // is centred if that is off screen.
      SetPosition(w[kPathX], w[kPathY]);
      if (!IsInScreen()) CenterMapOnMan();
      m_StatusFlag |= kManStatusNextStep;
    }
  }
  m_Redraw = 1;
  m_LastTime = GetNowTime();
  return 1;
}

// Clears the whole status word, not just the walk's bits; callers must read any status they need
// beforehand.
void RoleManClass::EndScriptWalk() {
  m_pSchedule = nullptr;
  m_ScheduleIndex = 0;
  m_KindFlag = kManRoleKindBits;
  m_StatusFlag = 0;
  ClearRoute();
  ClearBlockers();
  m_Present = 0;
}

void RoleManClass::RestoreScriptWalkAfterLoad() {
  if (m_ScheduleIndex == 0) return;
  ReloadManImage();
  SetFlagBit(m_RoleData, kRoleFlagControlled, true);
  const GameDataHooks& h = g_GameDataHooks;
  // The index and the group id stored by StartScriptWalk find the record again. Without the link
  // the path is null while the index stays set.
  m_pSchedule = h.pfnGetPathRecord ? h.pfnGetPathRecord(m_pScene, m_CommandContext, m_ScheduleIndex) : nullptr;
  if (h.pfnGetDrawSurfaceMode) SetSceneStamp(h.pfnGetDrawSurfaceMode(m_pScene));
}

void RoleManClass::ResetControlledRoleOnNewMap() {
  // Tested before EndScriptWalk, which would wipe this bit.
  if (m_StatusFlag & kManStatusRebuildKind) m_ManInfo.NowImageID = 0;
  EndScriptWalk();
  SetStandDir(m_WantDir);
  m_Redraw = 1;
  m_LastTime = GetNowTime();
}

void RoleManClass::DropFieldStateOnNewMap() {
  EndScriptWalk();
  SetFlagBit(m_RoleData, kRoleFlagControlled, false);
  ReleaseManImage();
  m_ManInfo.NowImageID = 0;
}

void RoleManClass::PlaceAtManWithImage(const ManClass* pMan, int nImageID) {
  if (!pMan) return;
  m_ManInfo.NowImageID = nImageID;
  if (!LoadManImage(nImageID)) ExitGame(__FILE__, __LINE__, "Man Change Image Error");
  SetPosition(pMan->m_PosX, pMan->m_PosY);
}

void RoleManClass::SetControlledFlag(bool bOn) { SetFlagBit(m_RoleData, kRoleFlagControlled, bOn); }
