// RoleManGroupClass: what the story gives and takes. Items of the current team, chests,
// rewards with their notices, the party checks of the field's commands, HP and MP changes,
// automatic equipment and the weapon model of the roles on the field.
#include <algorithm>
#include <cstring>

#include "base/core/error_log.h"
#include "base/text/text_msg.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/data/default_value.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/man_data.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"
#include "platform/datalib/default_data_class.h"

namespace {

// Data sound numbers for PlayDataSound: the first when a chest's content is shown, the second for
// experience and skill point rewards, also when experience is cleared.
constexpr int kSoundChestOpens = 88;
constexpr int kSoundExperience = 976;
constexpr int kCursorPointer = 17;
constexpr int kWalkButtonSet = 1;
constexpr int kNoticePanel = 78;
// An avatar image that UpdateWeaponModel leaves alone for any role, besides the four images it
// reads for two particular people.
constexpr int kAvatarImageOther = 431;
// A chest's object default record: money at offset 36, its eleven item ids from offset 40.
constexpr std::size_t kChestMoneyOffset = 36;
// Word k lies at 40 + 4 * k, so the last of the eleven ids starts at offset 80.
constexpr std::size_t kChestItemOffset = 40;
// Effect kind of the follow pet's regeneration ability.
constexpr int kPetRegenerationKind = 79;
// Subtracting the first code gives the index for CompareStat, so 221..231 become 0..10.
constexpr int kRoleStatCodeFirst = 221;
constexpr int kRoleStatCodeLast = 231;

// Role ids count from 1. ForTeam reads an id outside this range as the whole team.
bool IsRoleSlotId(int nId) { return nId >= 1 && nId <= kRoleSlotCount; }

// Also false while the item table is missing, so the callers need no separate test for it.
bool IsValidItem(int nItemId) { return g_pItemClass && g_pItemClass->IsItemIdValid(nItemId); }

// Gives 0 when the hook is not set, which is no role slot.
int ControlledId() { return g_GameDataHooks.pfnGetControlRoleIndex ? g_GameDataHooks.pfnGetControlRoleIndex() : 0; }

std::int32_t ChestWord(const ObjectDefaultDataStruct& record, std::size_t offset) {
  std::int32_t v = 0;
  // The copy reads the word at a raw byte offset without depending on alignment or on the record's
  // declared fields.
  std::memcpy(&v, reinterpret_cast<const BYTE*>(&record) + offset, 4);
  return v;
}

// The message whose format makes the line of text record 44 for the stat rewards.
int StatLineMessage(int nCode) {
  switch (nCode) {
    case 66: return 44;
    case 72: return 40;
    case 73: return 41;
    case 81: return 42;
    case 82: return 43;
    case 83: return 45;
    case 84: return 46;
    case 85: return 48;
    case 86: return 49;
    case 87: return 47;
    // Codes without a line, such as 67, give -1, and DrawGetNotice then leaves its panel without
    // text.
    default: return -1;
  }
}

}  // namespace

// Runs fn on one role, or on each team member when the id is not a slot id, with 0 as the usual
// choice. Slots that hold no team member are skipped, so fn never sees null and may not run at
// all. A caller that must not reach everyone by a bad id has to check the range first, as
// DamageTeamHP does.
template <class Fn>
void RoleManGroupClass::ForTeam(int nRoleId, Fn fn) const {
  if (IsRoleSlotId(nRoleId)) {
    if (RoleManClass* p = GetRoleMan(nRoleId, true)) fn(*p);
    return;
  }
  for (int id = 1; id <= kRoleSlotCount; ++id)
    if (RoleManClass* p = GetRoleMan(id, true)) fn(*p);
}

// ---- Items of the current team ----

int RoleManGroupClass::TeamGetItem(int nItemId, int nCount) {
  // Comes before the bag is picked, because m_nTeam counts from 1 and is used as an index less
  // one.
  CheckTeam("RoleManGetItem()");
  if (nItemId <= 0) return 0;
  ItemStackStruct stack{};
  stack.nItemId = nItemId;
  stack.nCount = nCount;
  // The result of the add is passed on; FillTreasure takes 0 to mean that the bag did not accept
  // the item.
  return ItemBagAddItem(&m_Bags[m_nTeam - 1], &stack);
}

int RoleManGroupClass::RoleManGetItem(int nItemId, int nCount) { return TeamGetItem(nItemId, nCount); }

// Takes from the bag as long as the bag holds at least one. Only when it holds none does a team
// member lose a piece, and then it is a single one whatever nCount says.
int RoleManGroupClass::RoleManLossItem(int nItemId, int nCount) {
  CheckTeam("RoleManLossItem");
  if (!IsValidItem(nItemId)) return 0;
  ItemBagStruct* pBag = &m_Bags[m_nTeam - 1];
  if (ItemBagGetItemCount(pBag, nItemId) > 0) return ItemBagLossItem(pBag, nItemId, nCount);
  return RemoveItemFromTeamMan(nItemId);
}

// Searches role by role, the worn equipment before the drug slots, and stops at the first find.
// The item is dropped and does not return to the bag. The result is 1 for equipment but the item
// id for a drug, so callers should test only for nonzero.
int RoleManGroupClass::RemoveItemFromTeamMan(int nItemId) {
  for (int id = 1; id <= kRoleSlotCount; ++id) {
    RoleManClass* p = GetRoleMan(id, true);
    if (!p) continue;
    if (const int slot = p->FindEquippedItem(nItemId)) {
      ItemStackStruct discarded{};
      // FindEquippedItem counts from 1 and UnEquipItem from 0, hence the - 1. The drug call below
      // takes the slot number unchanged.
      p->UnEquipItem(slot - 1, &discarded);
      return 1;
    }
    if (const int drug = p->FindDrugSlot(nItemId)) return p->TakeDrugFromSlot(drug);
  }
  return 0;
}

int RoleManGroupClass::CheckTeamManHaveItem(int nItemId) {
  CheckTeam("CheckTeamManHaveItem()");
  if (!IsValidItem(nItemId)) return 0;
  // Looks in the bag and at worn equipment. Drugs in the members' slots are not counted.
  return (ItemBagGetItemCount(&m_Bags[m_nTeam - 1], nItemId) > 0 || IsTeamManWearing(nItemId)) ? 1 : 0;
}

// Sums the effect over the team and limits the total, not each part: members with 60 and 70 give
// 100. The return value tells whether anyone has the effect, which a total of 0 could not show.
int RoleManGroupClass::GetTeamItemEffectPercent(int nKind, int* pnOut) const {
  int nSum = 0;
  bool bAny = false;
  ForTeam(0, [&](RoleManClass& r) {
    int n = 0;
    if (r.GetItemEffectPercent(nKind, &n)) bAny = true;
    // The sum is made in 64 bits and clamped, so large parts cannot overflow it.
    nSum = Clamp32(std::int64_t{nSum} + n);
  });
  *pnOut = std::clamp(nSum, 0, 100);
  return bAny ? 1 : 0;
}

int RoleManGroupClass::IsTeamManWearing(int nItemId) const {
  if (!IsValidItem(nItemId)) return 0;
  bool bWorn = false;
  ForTeam(0, [&](RoleManClass& r) { bWorn = bWorn || r.FindEquippedItem(nItemId) != 0; });
  return bWorn ? 1 : 0;
}

// The code packs the item and the count: 1205 asks for at least 5 of item 12. The needed count can
// therefore be 99 at most. The flag is written either way, but an invalid item leaves it as it
// was.
void RoleManGroupClass::CheckTeamItemCount(int nCode, int nFlag) {
  const int nItemId = nCode / 100;
  if (!IsValidItem(nItemId) || !g_pGameEvent) return;
  if (ItemBagGetItemCount(GetPlayerGroupItem(), nItemId) < nCode % 100)
    g_pGameEvent->ClearEventFlag(nFlag);
  else
    g_pGameEvent->SetEventFlag(nFlag);
}

void RoleManGroupClass::AutoEquipmentMan(int nRoleId, int nItemId) {
  CheckTeam("AutoEquipmentMan()");
  ItemBagStruct* pBag = &m_Bags[m_nTeam - 1];
  RoleManClass* p = GetRoleMan(nRoleId, true);
  // Nothing happens unless the bag holds the item and the role is in the team and not wearing it
  // already. Without the last test a second copy would be swapped for the first.
  if (!IsValidItem(nItemId) || ItemBagGetItemCount(pBag, nItemId) < 1 || !p || p->FindEquippedItem(nItemId)) return;
  ItemStackStruct stack{};
  stack.nItemId = nItemId;
  stack.nCount = 1;
  ItemStackStruct old{};
  // A refused swap returns before the bag is touched, so no item is lost or doubled.
  if (!p->SwapEquipment(&stack, &old)) return;
  // The piece put on leaves the bag; otherwise it would be worn and kept at once.
  ItemBagLossItem(pBag, nItemId, 1);
  ItemBagAddItem(pBag, &old);
}

// Replaces the extra item of a team member, or removes it when nItemId is -1.
void RoleManGroupClass::SetRoleExtraItem(int nRoleId, int nItemId) {
  RoleManClass* p = GetRoleMan(nRoleId, true);
  if (!p) return;
  std::int32_t& extra = p->GetRoleData()->nSoulItemId;
  // The old item's attributes come off while its id is still stored. extra refers to the role's
  // own field, so after the assignment below the old id is gone.
  p->SubItemAttribute(extra);
  if (nItemId != -1) {
    extra = nItemId;
    p->AddItemAttribute(extra);
    // Runs after the new id is stored, since UpdateWeaponModel reads the model from that field.
    UpdateWeaponModel();
    return;
  }
  if (extra > 0) extra = 0;
  // Model 0 is also what UpdateWeaponModel passes for a role without an extra item.
  if (g_GameDataHooks.pfnGetPersonAvatar) g_GameDataHooks.pfnGetPersonAvatar(p->Get3DHandle(), 0);
}

void RoleManGroupClass::UpdateWeaponModel() {
  // The people manager counts as present while its draw entry is set.
  if (!g_GameDataHooks.pfnDrawPerson || !g_GameDataHooks.pfnGetPersonAvatar) return;
  for (int id = 1; id <= kRoleSlotCount; ++id) {
    RoleManClass* p = GetRoleMan(id, true);
    // Other members are skipped, so only the controlled role gets a new weapon model.
    if (!p || !p->IsControlledRole()) continue;
    const ItemDataStruct* pItem = ItemRecord(p->GetRoleData()->nSoulItemId);
    // Keeps the last three digits of the item's model: 120345 becomes 20345 and then 345.
    const int model = pItem ? pItem->nModel % 100000 % 1000 : 0;
    int special[4] = {};
    const int nManId = p->GetManID();
    // Two people have their own sets of four images, whose numbers come from the default data. For
    // anyone else the four entries stay 0.
    if (nManId == DefaultData(394)) {
      const int images[4] = {387, 386, 388, 389};
      for (int i = 0; i < 4; ++i) special[i] = DefaultData(images[i]);
    } else if (nManId == DefaultData(395)) {
      const int images[4] = {391, 390, 392, 393};
      for (int i = 0; i < 4; ++i) special[i] = DefaultData(images[i]);
    }
    const int image = p->GetManInfo()->NowImageID;
    // While one of these images is shown the avatar is not touched, so the weapon model is not set
    // until a later call finds another image.
    if (image == kAvatarImageOther || std::find(std::begin(special), std::end(special), image) != std::end(special))
      continue;
    g_GameDataHooks.pfnGetPersonAvatar(p->Get3DHandle(), model);
  }
}

// ---- Chests ----

bool RoleManGroupClass::FillTreasure(TreasureGetStruct* r, bool bTake) {
  r->nMoney = r->nItemKinds = 0;
  std::fill(std::begin(r->nItemId), std::end(r->nItemId), 0);
  std::fill(std::begin(r->nItemCount), std::end(r->nItemCount), 0);
  const ObjectDefaultDataStruct* pRecord =
      (r->pChest && g_pManDataClass) ? g_pManDataClass->GetObjectDefaultData(r->pChest->GetManID()) : nullptr;
  if (!pRecord) return false;
  r->nMoney = ChestWord(*pRecord, kChestMoneyOffset);
  if (bTake) SetRoleManGetMoney(r->nMoney);
  for (int k = 0; k < kTreasureItemWords; ++k) {
    const int nItemId = ChestWord(*pRecord, kChestItemOffset + 4 * static_cast<std::size_t>(k));
    // When taking, an item the bag refuses is left out of the record, so the notice lists only
    // what the team received.
    if (!IsValidItem(nItemId) || (bTake && TeamGetItem(nItemId, 1) == 0)) continue;
    int* pLast = r->nItemId + r->nItemKinds;
    int* pAt = std::find(r->nItemId, pLast, nItemId);
    // Equal ids share one entry: the words 5, 5, 9 give two kinds with the counts 2 and 1. pLast
    // is the first unused entry, and each word adds at most one kind.
    if (pAt == pLast) *pAt = nItemId, ++r->nItemKinds;
    ++r->nItemCount[pAt - r->nItemId];
  }
  return true;
}

// A trial run that overwrites the record's money and item lists but gives nothing. Each kind is
// counted as a new stack, even if the bag already holds some of it, and the sum must stay below
// the maximum.
int RoleManGroupClass::CheckTreasureRoom(TreasureGetStruct* pRecord) {
  FillTreasure(pRecord, false);
  return GetPlayerGroupItem()->nCount + pRecord->nItemKinds < kItemBagMaxStacks ? 1 : 0;
}

// Gives the chest's content, then copies the list for the notice and switches the game to the
// chest mode. ShowTreasureProcess draws from that copy and ends the mode.
void RoleManGroupClass::GetTreasureProcess(TreasureGetStruct* pRecord) {
  CheckTeam("GetTreasureProcess()");
  if (!FillTreasure(pRecord, true)) return;  // a chest without a record gives nothing
  if (pRecord->nItemKinds == 0 && pRecord->nMoney == 0) {
    // Nothing to show: the field mode, buttons and cursor are set as after a closed window, and no
    // notice starts.
    CloseTreasureWindow();
    if (g_GameDataHooks.pfnRequestFieldRedraw) g_GameDataHooks.pfnRequestFieldRedraw(m_pPeople);
    return;
  }
  if (g_pItemClass) g_pItemClass->DrawItemNoticePanel();
  pRecord->nItemsOnly = pRecord->nMoney == 0 ? 1 : 0;
  m_TreasureList = TreasureNoticeList{};
  m_TreasureList.nMoney = pRecord->nMoney;
  m_TreasureList.nItemKinds = pRecord->nItemKinds;
  std::copy(std::begin(pRecord->nItemId), std::end(pRecord->nItemId), m_TreasureList.nItemId);
  std::copy(std::begin(pRecord->nItemCount), std::end(pRecord->nItemCount), m_TreasureList.nItemCount);
  // Without money the window starts at the first item instead of an empty money page.
  m_TreasureList.nPage = pRecord->nItemsOnly;
  PlayDataSound(kSoundChestOpens);
  g_GameState.GameMode = kGameModeChest;
  // The icon slot serves the notice's drawing, which needs the view's back surface.
  if (g_pItemClass && g_pItemNoticeView && g_pItemNoticeView->HasBackSurface()) g_pItemClass->InitItemImageSlot(1);
  if (g_GameDataHooks.pfnRequestFieldRedraw) g_GameDataHooks.pfnRequestFieldRedraw(m_pPeople);
}

// Puts the game back into the field mode with its walking buttons and pointer. Both ways out of a
// chest use it, the empty chest and the closed notice.
void RoleManGroupClass::CloseTreasureWindow() {
  g_GameState.GameMode = kGameModeField;
  if (g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(kWalkButtonSet, 1);
  if (g_GameLinks.pfnSetCursorType) g_GameLinks.pfnSetCursorType(kCursorPointer);
}

// Draws one frame of the notice and returns 1 while it stays open, 0 once it has closed. The
// content comes from m_TreasureList, not from the parameter.
int RoleManGroupClass::ShowTreasureProcess(TreasureGetStruct*, int bButtonReleased) {
  // If the map cannot be drawn, no frame is shown and the notice counts as still open, so a later
  // call can try again.
  if (!m_pPeople || !g_GameDataHooks.pfnRenderSmallMap || !g_GameDataHooks.pfnRenderSmallMap(m_pPeople, 0)) return 1;
  if (g_pItemClass) g_pItemClass->DrawItemNoticePanel();
  if (GetNowRoleMan() && g_pItemClass && g_pItemClass->ShowTreasureNotice(&m_TreasureList, bButtonReleased ? 1 : 0)) {
    ShowGameFrame();
    return 1;
  }
  // Reached when the notice reports its end, and also when there is no current role or item table,
  // so the chest mode cannot hang without them. The item image from GetTreasureProcess is freed
  // here.
  CloseTreasureWindow();
  if (g_pItemClass) g_pItemClass->FreeItemImage();
  ShowGameFrame();
  return 0;
}

// ---- Rewards ----

void RoleManGroupClass::ApplyGetCommand(const FieldCommandStruct* pCommand, bool bInTeamOnly) {
  const int v1 = pCommand->nValue1;
  const int v2 = pCommand->nValue2;
  auto role = [&](int nId) { return GetRoleMan(nId, bInTeamOnly); };
  // Codes 81..87 and 317..323: the stat kind each raises, maximum (or base) too.
  static constexpr int kStatKinds[7] = {4, 5, 13, 9, 10, 11, 12};
  const int code = pCommand->nCode;
  switch (code) {
    case 21: TeamGetItem(v1, v2); return;
    case 22: SetRoleManGetMoney(v1); return;
    case 23:
    case -10:
      if (RoleManClass* p = role(v2)) p->AddExperience(v1), PlayDataSound(kSoundExperience);
      return;
    case 24:
    case -9:
      if (RoleManClass* p = role(v2)) p->AddSkillPoints(v1), PlayDataSound(kSoundExperience);
      return;
    case 330:
    case -8:
      if (RoleManClass* p = role(v1)) p->ClearExperience(), PlayDataSound(kSoundExperience);
      return;
    // For codes 25 and 26 the two values are the id and the level, and the controlled role
    // receives it. Codes 27 and 28 name the role first and pack the rest: 1203 is skill 12 at
    // level 3. SetAbilityLevel and SetMartialArtLevel do not lower a level already held.
    case 25:
      if (RoleManClass* p = GetRoleManPtr(ControlledId())) p->SetAbilityLevel(v1, v2);
      return;
    case 26:
      if (RoleManClass* p = GetRoleManPtr(ControlledId())) p->SetMartialArtLevel(v1, v2);
      return;
    case 27:
    case 308:
      if (RoleManClass* p = role(v1)) p->SetAbilityLevel(v2 / 100, v2 % 100);
      return;
    case 28:
    case 309:
      if (RoleManClass* p = role(v1)) p->SetMartialArtLevel(v2 / 100, v2 % 100);
      return;
    case 66:
    case 67:
      // The first value is not used here; the controlled role always gets the change.
      if (RoleManClass* p = GetRoleMan(ControlledId(), true)) p->ChangeStat(6, v2, true);
      return;
    case 72:
    case 410: ChangeTeamHP(v1, v2, bInTeamOnly); return;
    // The MP reward is given once, also for a named role.
    case 73:
    case 411: ChangeTeamMP(v1, v2, bInTeamOnly); return;
    default: break;
  }
  // Both code ranges map to the same seven entries: 83 and 319 both give index 2 and so stat kind
  // 13. Any other code gives -1 and is ignored.
  const int stat = code >= 81 && code <= 87 ? code - 81 : code >= 317 && code <= 323 ? code - 317 : -1;
  if (stat < 0) return;
  if (RoleManClass* p = role(v1)) p->ChangeStat(kStatKinds[stat], v2, true);
}

// Finds the role whose name the notice shows. Experience and skill points keep the role in the
// second value, the other role rewards in the first. Codes that name no role use the controlled
// one.
RoleManClass* RoleManGroupClass::NoticeTarget(const FieldCommandStruct& c) const {
  switch (c.nCode) {
    case 23:
    case 24:
    case -10:
    case -9: return GetRoleMan(c.nValue2, true);
    case 27:
    case 28:
    case 72:
    case 73:
    case 330:
    case -8: return GetRoleMan(c.nValue1, true);
    default:
      if (c.nCode >= 81 && c.nCode <= 87) return GetRoleMan(c.nValue1, true);
      return GetRoleMan(ControlledId(), true);
  }
}

// Redirects, draws the first notice and keeps the command for ShowGetNotice. The caller's command
// itself is changed, so a later ApplyGetCommand with it sees the new code and role. Returns 0,
// with nothing stored for redrawing, when there is no role to name.
int RoleManGroupClass::PrepareGetNotice(FieldCommandStruct* pCommand) {
  FieldCommandStruct& c = *pCommand;
  // A reward for role 0 goes to the controlled role (the field walks it through the team).
  if (c.nCode == 23 && c.nValue2 == 0) c.nCode = -10, c.nValue2 = ControlledId();
  if (c.nCode == 24 && c.nValue2 == 0) c.nCode = -9, c.nValue2 = ControlledId();
  if (c.nCode == 330 && c.nValue1 == 0) c.nCode = -8, c.nValue1 = ControlledId();
  RoleManClass* pTarget = NoticeTarget(c);
  if (!pTarget) return 0;
  DrawGetNotice(c, pTarget);
  m_GetCommand = c;
  return 1;
}

// Draws the stored notice again, looking the role up anew, and returns 0 if that role is no longer
// found.
int RoleManGroupClass::ShowGetNotice() {
  RoleManClass* pTarget = NoticeTarget(m_GetCommand);
  return pTarget ? DrawGetNotice(m_GetCommand, pTarget) : 0;
}

// Draws the map first and the panel over it. The result tells whether the map was drawn, not
// whether a text appeared.
int RoleManGroupClass::DrawGetNotice(const FieldCommandStruct& c, RoleManClass* pTarget) {
  const GameDataHooks& h = g_GameDataHooks;
  if (h.pfnRequestFieldRedraw) h.pfnRequestFieldRedraw(m_pPeople);
  const int bDrawn = (h.pfnRenderSmallMap && h.pfnRenderSmallMap(m_pPeople, 0)) ? 1 : 0;
  // Item gains have their own notice in the item class and do not use the panel below.
  if (c.nCode == 21 && c.nValue1 > 0) {
    if (g_pItemClass) g_pItemClass->ShowItemGainNotice(c.nValue1, c.nValue2);
    return bDrawn;
  }
  if (!g_pItemNoticeView) return bDrawn;
  const POINT corner = g_pItemNoticeView->DrawMenuPanel(kNoticePanel, true);
  const char* pszName = pTarget->GetName();
  auto show = [&](int nRecord, std::initializer_list<MsgArg> args) {
    g_pItemNoticeView->ShowItemMsgBy(corner.x, corner.y, nRecord, args.begin(), args.size());
  };
  const MartialArtTableClass* pArts = g_pMartialArtTableClass;
  // Null without the table or a name, in which case the skill line is left out.
  auto skillName = [&](bool bAbility, int nId) -> const char* {
    if (!pArts) return nullptr;
    return bAbility ? pArts->GetAbilityName(nId) : pArts->GetMartialArtName(nId);
  };
  switch (c.nCode) {
    case 22: show(37, {pszName, c.nValue1}); break;
    case 23:
    case -10: show(38, {pszName, c.nValue1}); break;
    case 24:
    case -9: show(40, {pszName, c.nValue1}); break;
    case 330:
    case -8: show(39, {pszName, c.nValue1}); break;
    case 25:
    case 26:
      if (const char* pszSkill = skillName(c.nCode == 25, c.nValue1)) show(41, {pszName, pszSkill, c.nValue2 % 100});
      break;
    case 27:
    case 28:
      if (const char* pszSkill = skillName(c.nCode == 27, c.nValue2 / 100))
        show(41, {pszName, pszSkill, c.nValue2 % 100});
      break;
    default:
      // Stat rewards take two steps: a message chosen by code is formatted with the name and the
      // amount, and the finished line is then the only argument of record 44.
      if (const int m = StatLineMessage(c.nCode); m >= 0) {
        char line[MSG_FORMAT_BUFFER] = {};
        const MsgArg args[] = {MsgArg(pszName), MsgArg(c.nValue2)};
        if (g_pMainText) g_pMainText->FormatMsgArgs(line, m, args, 2);
        show(44, {line});
      }
      break;
  }
  return bDrawn;
}

// ---- Party checks and changes ----

int RoleManGroupClass::CheckRoleDrugLevel(int nCode) const {
  const RoleManClass* p = GetRoleMan(nCode / 100, true);
  return (p && p->GetDrugLevel() >= nCode % 100) ? 1 : 0;
}

// One member is enough. The level and the learned mark must be met by the same role, as HasAbility
// tests both.
int RoleManGroupClass::CheckTeamAbility(int nId, int nLevel) const {
  bool bHas = false;
  ForTeam(0, [&](RoleManClass& r) { bHas = bHas || r.HasAbility(nId, nLevel); });
  return bHas ? 1 : 0;
}

int RoleManGroupClass::CheckTeamMartialArt(int nId, int nLevel) const {
  bool bHas = false;
  ForTeam(0, [&](RoleManClass& r) { bHas = bHas || r.HasMartialArt(nId, nLevel); });
  return bHas ? 1 : 0;
}

void RoleManGroupClass::CheckNowRoleStat(const FieldCommandStruct* pCommand) const {
  const int code = pCommand->nCode;
  const RoleManClass* p = GetNowRoleMan();
  // With a code outside the range or no current role the event flag keeps its value. Otherwise it
  // is set or cleared by the comparison.
  if (code < kRoleStatCodeFirst || code > kRoleStatCodeLast || !p || !g_pGameEvent) return;
  if (p->CompareStat(code - kRoleStatCodeFirst, pCommand->nValue1))
    g_pGameEvent->SetEventFlag(pCommand->nValue2);
  else
    g_pGameEvent->ClearEventFlag(pCommand->nValue2);
}

// The search starts at 0, so an empty team or only negative values give 0. nAttr is used as an
// index without a check.
int RoleManGroupClass::TeamMaxAttribute(int nAttr) const {
  int nMax = 0;
  ForTeam(0, [&](RoleManClass& r) { nMax = std::max<int>(nMax, r.GetRoleData()->nAttr[nAttr]); });
  return nMax;
}

// Role 0 means every team member, and bInTeamOnly then plays no part. It matters only for a named
// role. The false leaves the maximum as it is, in contrast to the stat rewards of ApplyGetCommand.
void RoleManGroupClass::ChangeTeamHP(int nRoleId, int nAmount, bool bInTeamOnly) {
  if (nRoleId == 0) return ForTeam(0, [&](RoleManClass& r) { r.ChangeStat(4, nAmount, false); });
  if (RoleManClass* p = GetRoleMan(nRoleId, bInTeamOnly)) p->ChangeStat(4, nAmount, false);
}

void RoleManGroupClass::ChangeTeamMP(int nRoleId, int nAmount, bool bInTeamOnly) {
  if (nRoleId == 0) return ForTeam(0, [&](RoleManClass& r) { r.ChangeStat(5, nAmount, false); });
  if (RoleManClass* p = GetRoleMan(nRoleId, bInTeamOnly)) p->ChangeStat(5, nAmount, false);
}

int RoleManGroupClass::DamageTeamHP(int nRoleId, int nAmount) {
  // ForTeam would take an id outside the slots as the whole team, so a bad id is stopped here. 0
  // is let through on purpose and hurts everyone.
  if (nRoleId < 0 || nRoleId > kRoleSlotCount) return 0;
  // Negated in 64 bits, since the lowest 32-bit value has no positive partner; it is clamped to
  // the highest instead.
  const int nDelta = Clamp32(-std::int64_t{nAmount});
  ForTeam(nRoleId, [&](RoleManClass& r) { r.ChangeStat(4, nDelta, false); });
  return 1;
}

// Tells only that nobody alive was found, so a team without members also gives 1.
int RoleManGroupClass::IsTeamAllDead() const {
  bool bAlive = false;
  ForTeam(0, [&](RoleManClass& r) { bAlive = bAlive || !r.IsDead(); });
  return bAlive ? 0 : 1;
}

// As with the next two methods, 0 reaches the whole team, and a named role outside the team is
// left alone.
void RoleManGroupClass::RestoreTeamHPMP(int nRoleId) {
  ForTeam(nRoleId, [](RoleManClass& r) { r.RestoreHPMP(); });
}

void RoleManGroupClass::ClearTeamStatuses(int nRoleId) {
  ForTeam(nRoleId, [](RoleManClass& r) { r.ClearStatuses(); });
}

// Adds a share of the maximum, rounded toward zero: 15 percent of 250 is 37. The result stays
// between 0 and the maximum, and a negative percentage lowers HP. The value is written directly,
// without ChangeStat.
void RoleManGroupClass::HealTeamPercent(int nRoleId, int nPercent) {
  ForTeam(nRoleId, [&](RoleManClass& r) {
    RoleDataStruct& d = *r.GetRoleData();
    // The inner max keeps the upper limit from falling below the lower one if the maximum is
    // negative.
    d.nHP = Clamp32(std::int64_t{d.nHP} + std::int64_t{d.nMaxHP} * nPercent / 100, 0, std::max(d.nMaxHP, 0));
  });
}

// The follow pet's best ability of this kind restores the whole team, with the MP amount in
// parameter 1 and the HP amount in parameter 2. Without a pet role or such an ability nothing
// changes.
void RoleManGroupClass::PetRegeneration() {
  const int nPetId = g_GameDataHooks.pfnGetFollowPetID ? g_GameDataHooks.pfnGetFollowPetID(m_pPeople) : 0;
  const RoleManClass* pPet = GetRoleManPtr(nPetId);
  const AbilityLevelStruct* pBest = pPet ? pPet->FindBestAbility(kPetRegenerationKind) : nullptr;
  if (!pBest) return;
  ChangeTeamMP(0, pBest->nEffectParam[1], true);
  ChangeTeamHP(0, pBest->nEffectParam[2], true);
}
