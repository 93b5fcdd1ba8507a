// The battle menu's spoiled equipment: after a won battle every worn item and every item set into
// a usable socket of the player roles may be spoiled (its record's spoil chance, word 6). Spoils
// are rolled once (at most 32, in entry, slot, item-before-socket order), applied one by one as
// they are shown (the item comes off, its spoiled form, word 7, goes into the party bag) and
// drawn as a two-line notice.
#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/text/text_msg.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/menu/combat_menu.h"
#include "game/core/data_library.h"
#include "game/data/item_bag.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"
#include "game/gui/windows/window_services.h"
#include "platform/datalib/default_message.h"

namespace {

TextStyleRecord CombatSpoilStyle(int r, int g, int b) {
  TextStyleRecord s;
  s.nFont = 1;
  s.nRed = r, s.nGreen = g, s.nBlue = b;
  s.dwFlags = 4;
  return s;
}

}  // namespace

void CCombatMenu::InitSpoil() {
  m_SpoilCount = 0;
  std::memset(m_Spoil, 0, sizeof m_Spoil);
  m_SpoilShown = m_bSpoilNext = m_SpoilResultItem = 0;
  m_SpoilStyle = CombatSpoilStyle(0, 0, 0);
  m_SpoilItemStyle = CombatSpoilStyle(80, 0, 255);
}

void CCombatMenu::ResetSpoil() {
  m_SpoilCount = 0;
  std::memset(m_Spoil, 0, sizeof m_Spoil);
  m_SpoilShown = m_bSpoilNext = m_SpoilResultItem = 0;
}

void CCombatMenu::RollSpoils() {
  if (!m_pPlayerTeam) return;
  auto add = [&](int i, int id, int kind, int slot) {
    if (m_SpoilCount >= kCombatSpoilMax) return false;
    m_Spoil[m_SpoilCount++] = {i, id, kind, slot};
    return m_SpoilCount < kCombatSpoilMax;
  };
  for (int i = 0; i < m_pPlayerTeam->nCount && i < kFightTeamEntries; ++i) {
    const FightManStruct& m = m_pPlayerTeam->Man[i];
    if (!m.pRoleData) continue;
    RoleManClass* man = m_pRoleManGroup && m.pManInfo ? m_pRoleManGroup->GetRoleMan(m.pManInfo->ManID, true) : nullptr;
    for (int s = 0; s < kRoleEquipSlots; ++s) {
      const ItemStackStruct& e = m.pRoleData->Equipment[s];
      if (e.nItemId > 0)
        if (const ItemDataStruct* item = ItemRecord(e.nItemId); item && GetRandomPercent() < item->nWeaponWord)
          if (!add(i, e.nItemId, 0, s)) return;
      if (!man) continue;
      int usable[kItemCellCount] = {};
      man->GetSocketMask(s, usable);
      for (int k = 0; k < kItemCellCount; ++k) {
        const int id = e.nSocket[k];
        if (id <= 0 || !usable[k]) continue;
        if (const ItemDataStruct* item = ItemRecord(id); item && GetRandomPercent() < item->nWeaponWord)
          if (!add(i, id, 1, s)) return;
      }
    }
  }
}

int CCombatMenu::ApplySpoil(int n) {
  if (n < 0 || n >= m_SpoilCount || !m_pFightManData) return 0;
  const SpoilRecord& r = m_Spoil[n];
  if (r.ItemID < 1 || r.Slot < 0 || r.Slot >= kRoleEquipSlots) return 0;
  RoleManClass* man = m_pFightManData->GetPlayerMan(r.Role + 1);
  RoleDataStruct* data = man ? man->GetRoleData() : nullptr;
  if (!man || !data) return 0;
  const ItemDataStruct* item = ItemRecord(r.ItemID);
  const int form = item ? item->nWeaponKind : 0;
  ItemBagStruct* bag = m_pRoleManGroup ? m_pRoleManGroup->GetPlayerGroupItem() : nullptr;
  // A spoiled form that the bag cannot take leaves the item where it is: taking it off first
  // would lose both.
  if (form > 0 && (!bag || ItemBagGetAddableCount(bag, form, 1) < 1)) return 0;
  if (r.Kind == 0) {
    ItemStackStruct out{};
    if (!man->UnEquipItem(r.Slot, &out)) return 0;
  } else {
    int* sockets = data->Equipment[r.Slot].nSocket;
    bool found = false;
    for (int k = 0; k < kItemCellCount; ++k) {
      if (sockets[k] != r.ItemID) continue;
      found = true;
      sockets[k] = 0;
      for (int j = 0; j < kItemCellCount; ++j)
        if (sockets[j] == -1 - k) sockets[j] = 0;
    }
    if (!found) return 0;
    man->SubItemAttribute(r.ItemID);
  }
  if (form <= 0) return 0;
  ItemStackStruct spoiled{};
  spoiled.nItemId = form;
  spoiled.nCount = 1;
  return ItemBagAddItem(bag, &spoiled) > 0 ? form : 0;
}

void CCombatMenu::DrawSpoil() {
  if (m_SpoilShown <= 0 || m_SpoilShown > m_SpoilCount) return;
  const SpoilRecord& r = m_Spoil[m_SpoilShown - 1];
  static char s_szPicture[64] = {};
  if (!s_szPicture[0]) std::snprintf(s_szPicture, sizeof s_szPicture, "%s\\Combat\\SpoilEquip", "UI");
  const RECT line1 = {261, 322, 539, 352};
  GetMenuPanels().ShowImageFile(&line1, s_szPicture, 255, 1.0f, 1.0f);
  const FightManStruct* m =
      m_pPlayerTeam && r.Role >= 0 && r.Role < kFightTeamEntries ? &m_pPlayerTeam->Man[r.Role] : nullptr;
  const ItemDataStruct* item = ItemRecord(r.ItemID);
  const char* pszFormat = g_pDefaultMessage ? g_pDefaultMessage->GetString(50) : "";
  if (g_pMainText) {
    g_pMainText->ShowStyledText(406, 330, m_SpoilStyle, pszFormat, m && m->pManInfo ? m->pManInfo->Name : "");
    g_pMainText->ShowStyledText(424, 329, m_SpoilItemStyle, "%s", item ? item->szName : "");
  }
  const ItemDataStruct* result = m_SpoilResultItem ? ItemRecord(m_SpoilResultItem) : nullptr;
  if (!result) return;
  // The picture keeps the size it was made with: only its top moves down.
  const RECT line2 = {261, 355, 539, 385};
  GetMenuPanels().ShowImageFile(&line2, s_szPicture, 255, 1.0f, 1.0f);
  if (g_pMainText) {
    g_pMainText->ShowStyledText(352, 363, m_SpoilStyle, "%s", g_pDefaultMessage ? g_pDefaultMessage->GetString(51) : "");
    g_pMainText->ShowStyledText(467, 362, m_SpoilItemStyle, "%s", result->szName);
  }
}
