// The victory window: rewards gathered while fighting, the opening with its special rewards,
// the shares, the roll of the experience bars and the money, and the payment.
#include "game/battle/menu/combat_victory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/text/message_format.h"
#include "base/text/text_msg.h"
#include "engine/render/ks_window.h"
#include "game/battle/combat_class.h"
#include "game/battle/combat_special_get_item.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/menu/combat_window_input.h"
#include "game/core/data_library.h"
#include "game/core/shell_globals.h"
#include "game/core/game_state.h"
#include "game/core/input_state.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/man_data.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// Gathers experience, items, money and spirit value during a battle, then shows and pays them.
// AddEnemySpoils and AddGradeReward fill running totals; Open merges in the special rewards, works
// out each role's share, puts the items into the bag and sets up the rolling counters. Process
// then steps through the fade-in, the roll, the wait for a confirm and PayRewards, which hands
// over experience, money and spirit value. Open does not empty the running totals, so Reset has to
// run before the next battle's rewards are gathered.
constexpr const char* kVictorySource = "7RCombatVictory";
// A bit of nRoleFlags. An enemy that has it gives no experience, neither in AddEnemySpoils nor in
// ComputeRewards, but its money and drops still count.
constexpr int kVictoryNoExperienceFlag = 2;
constexpr int kVictoryNoticeItem = 22;
constexpr int kVictoryNoticeValue = 23;
constexpr int kVictoryNoticeNothing = 24;
constexpr const char* kVictoryRolePanels[6] = {"RolePannel_01", "RolePannel_02", "RolePannel_03",
                                               "RolePannel_04", "RolePannel_05", "RolePannel_06"};
// Highest place first, in the same order as the digits that ShowMoney works out.
constexpr const char* kVictoryMoneyDigits[6] = {"100000", "10000", "1000", "100", "10", "1"};

const char* VictoryMainText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

// A main text used as the format of one number.
void VictoryFormatNumber(char* pszOut, std::size_t nSize, int nText, int nValue) {
  const MsgArg arg(nValue);
  FormatMessageText(pszOut, nSize, VictoryMainText(nText), &arg, 1);
}

// The list needs a control of its own for each row. A template that is neither of these two types
// gives null, and the row is then left out.
MenuGUIControl* VictoryCloneRow(MenuGUIControl* pTemplate) {
  if (auto* pStatic = dynamic_cast<MenuGUIStatic*>(pTemplate)) return pStatic->Clone();
  if (auto* pButton = dynamic_cast<MenuGUIButton*>(pTemplate)) return pButton->Clone();
  return nullptr;
}

// The CLOSE button needs no action of its own: the click also reaches MsgProc, and Process closes
// the window from there.
void VictoryNothing(UINT, WPARAM, LPARAM, void*) {}

}  // namespace

// ---- Life ----

CCombatVictory::CCombatVictory(CCombatMenu* pMenu, MenuKestrel3D* pMenuKestrel3D) : m_pMenu(pMenu) {
  TakeMenuObjects();
  ClearRewards();
  ResetInput(1);
  m_nRewardedRoles = 0;
  LoadLayout(pMenuKestrel3D);
}

CCombatVictory::~CCombatVictory() { ReleaseLayout(); }

// These pointers are borrowed from the menu. Reset takes them again, so that a change in the
// menu's objects is picked up.
void CCombatVictory::TakeMenuObjects() {
  m_pPlayerTeam = m_pMenu ? m_pMenu->m_pPlayerTeam : nullptr;
  m_pEnemyTeam = m_pMenu ? m_pMenu->m_pEnemyTeam : nullptr;
  m_pFightManData = m_pMenu ? m_pMenu->m_pFightManData : nullptr;
  m_pGroup = m_pMenu ? m_pMenu->m_pRoleManGroup : nullptr;
}

void CCombatVictory::LoadLayout(MenuKestrel3D* pMenuKestrel3D) {
  m_pMenuKestrel3D = pMenuKestrel3D;
  m_pDialog = ReadDialogLayout(pMenuKestrel3D, kLayoutCombatVictory, kVictorySource, 61);
  if (MenuGUIControl* p = m_pDialog ? m_pDialog->FindControl("CLOSE", MENU_CONTROL_BUTTON) : nullptr)
    p->SetCallback(&VictoryNothing, this);
}

void CCombatVictory::ReleaseLayout() {
  for (MenuGUI* p = m_pDialog; p;) {
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  m_pDialog = nullptr;
}

void CCombatVictory::ClearWindow() {
  // Clears only what Open works out. The running totals stay, because Open calls this first and
  // needs them right afterwards.
  m_nState = m_nMoney = m_nItemCount = m_nExperience = 0;
  std::memset(m_Items, 0, sizeof m_Items);
  // PayRewards relies on this: a role that gets no share in ComputeRewards must find 0 here, not
  // the share of an earlier battle.
  std::memset(m_nShares, 0, sizeof m_nShares);
  std::memset(m_ExpRecord, 0, sizeof m_ExpRecord);
  for (RollingNumber& c : m_ExpCounter) c = RollingNumber();
  m_MoneyCounter = RollingNumber();
}

void CCombatVictory::Reset() {
  ClearWindow();
  TakeMenuObjects();
  ClearRewards();
  ResetInput(1);
}

void CCombatVictory::ClearRewards() {
  m_ItemMap.clear();
  m_nFallenExperience = m_nExtraMoney = m_nSpiritValue = 0;
}

void CCombatVictory::ResetInput(int bFull) {
  m_Clicks.Reset(bFull != 0);
  m_bConfirmInput = m_bCtrlDown = 0;
  m_KeyCode = -1;
}

RoleManGroupClass* CCombatVictory::Group() {
  // The group may not have been there when the window was built, so a null pointer is looked up
  // again at each call.
  if (!m_pGroup && m_pMenu) m_pGroup = m_pMenu->m_pRoleManGroup;
  return m_pGroup;
}

int CCombatVictory::GetListItem(int i, int* pnCount) const {
  // An index outside the list returns 0 and leaves *pnCount as it was.
  if (i < 0 || i >= m_nItemCount) return 0;
  if (pnCount) *pnCount = m_Items[i][1];
  return m_Items[i][0];
}

void CCombatVictory::PostNotice(FightManStruct* pEntry, int nKind, int nArgument) {
  CombatClass* pCombat = m_pMenu ? m_pMenu->GetCombat() : nullptr;
  if (!pCombat) return;
  CombatMessage m{};
  m.nSide = pEntry ? pEntry->nTeamSide : 0;
  m.nMember = 0;
  if (pEntry && m_pEnemyTeam)
    for (int n = 1; n <= m_pEnemyTeam->nCount && n <= kFightTeamEntries; ++n)
      if (&m_pEnemyTeam->Man[n - 1] == pEntry) m.nSide = 1, m.nMember = n;
  m.nID = nArgument;
  m.nMsgKind = nKind;
  pCombat->AddCombatMessage(m);
}

// ---- While fighting ----

void CCombatVictory::AddEnemySpoils(EnemySpoilsStruct* pSpoils, FightManStruct* pEntry) {
  if (!pSpoils || !pEntry) return;
  const RoleDataStruct* r = pEntry->pRoleData;
  // Experience and drops have separate flags, so a second call for the same enemy adds neither
  // again. ComputeRewards reads the experience flag too and skips what was counted here.
  if (r && !(r->nRoleFlags & kVictoryNoExperienceFlag) && pSpoils->bExperienceTaken == 0) {
    m_nFallenExperience += pSpoils->nExperience;
    pSpoils->bExperienceTaken = 1;
  }
  // The bonus is a sum of percentage points from the team's effects, the pet in extra place 2 and
  // the battle itself, and it is added to the chance of each drop.
  int nBonus = 0;
  if (RoleManGroupClass* g = Group()) g->GetTeamEffectSum(35, &nBonus);
  if (m_pFightManData && m_pFightManData->GetExtraTeam()[2].bPresent)
    if (RoleManClass* pPet = m_pFightManData->GetExtraMan(2)) nBonus += pPet->GetAbilityMaxWord7(71);
  CombatClass* pCombat = m_pMenu ? m_pMenu->GetCombat() : nullptr;
  if (pCombat && pCombat->m_bDropBonus) nBonus += pCombat->m_nDropBonus;
  if (pSpoils->bDropsRolled == 1) return;
  for (int k = 0; k < kEnemyDropCount; ++k) {
    // Drops are stored as pairs of item id and chance. With a chance of 10 and a bonus of 15, a
    // draw below 25 gives the item. The draw also happens for an empty pair, whose id is not above
    // 0.
    const int nItem = pSpoils->nDrops[2 * k];
    if (GetRandomPercent() < pSpoils->nDrops[2 * k + 1] + nBonus && nItem > 0) {
      ++m_ItemMap[nItem];
      // The item is counted in any case; only the notice depends on this header value.
      if (r && r->nFighterHeader[2] == 5) PostNotice(pEntry, kVictoryNoticeItem, nItem);
    }
  }
  pSpoils->bDropsRolled = 1;
}

void CCombatVictory::AddGradeReward(int nKind, int nAmount, int bNotify) {
  int nNotice;
  // Negative kinds are not items: -1 is money and -2 spirit value. They are tested first, so that
  // they never reach the item map as ids.
  if (nKind == -1) {
    m_nExtraMoney += nAmount;
    nNotice = kVictoryNoticeValue;
  } else if (nKind == -2) {
    m_nSpiritValue += nAmount;
    nNotice = kVictoryNoticeValue;
  } else if (nKind == 0 || nAmount == -1) {
    nNotice = kVictoryNoticeNothing;
  } else {
    m_ItemMap[nKind] += nAmount;
    nNotice = kVictoryNoticeItem;
  }
  if (!bNotify) return;
  if (CombatClass* pCombat = m_pMenu ? m_pMenu->GetCombat() : nullptr) {
    CombatMessage m{};
    m.nID = nKind;
    m.nNumber = nAmount;
    m.nMsgKind = nNotice;
    pCombat->AddCombatMessage(m);
  }
}

// ---- Opening ----

void CCombatVictory::AddListItem(int nItemId) {
  for (int i = 0; i < m_nItemCount; ++i)
    if (m_Items[i][0] == nItemId) {
      ++m_Items[i][1];
      return;
    }
  if (m_nItemCount >= kVictoryItemMax) return;
  m_Items[m_nItemCount][0] = nItemId;
  m_Items[m_nItemCount][1] = 1;
  ++m_nItemCount;
}

void CCombatVictory::CollectSpecialRewards() {
  // The list is rebuilt from the item map below, so it has to start empty.
  m_nItemCount = 0;
  int nSpecialMoney = 0, nSpecialSpirit = 0;
  CombatClass* pCombat = m_pMenu ? m_pMenu->GetCombat() : nullptr;
  if (CombatSpecialGetItem* pTable = pCombat ? pCombat->GetSpecialGetItem() : nullptr) {
    auto take = [&](const SpecialItemRecordStruct* r) {
      if (!r) return;
      const int nAmount = SpecialItemAmount(*r);
      if (r->nReward == -1)
        nSpecialMoney = nAmount;
      else if (r->nReward == -2)
        nSpecialSpirit = nAmount;
      else if (r->nReward > 0)
        m_ItemMap[r->nReward] += nAmount;
    };
    if (pCombat->m_bStoneReward) take(pTable->PickWinStone(pCombat->m_nStoneKey));
    if (pCombat->m_bItemReward) take(pTable->PickWinItem(pCombat->m_nItemKey));
  }
  // AddListItem adds one piece per call, so an item gathered three times takes three calls and
  // ends as one row with the count 3.
  for (const auto& [nId, nCount] : m_ItemMap)
    for (int k = 0; k < nCount; ++k) AddListItem(nId);
  m_nExtraMoney += nSpecialMoney;
  m_nSpiritValue += nSpecialSpirit;
}

void CCombatVictory::GiveItems() {
  ItemBagStruct* pBag = m_pPlayerTeam ? m_pPlayerTeam->pItemBag : nullptr;
  if (!pBag) return;
  // Every kind gathered reaches the bag, also those past the sixteen the window lists.
  for (const auto& [nId, nCount] : m_ItemMap) {
    ItemStackStruct s{};
    s.nItemId = nId;
    s.nCount = std::max(nCount, 1);
    ItemBagAddItem(pBag, &s);
  }
}

int CCombatVictory::GetExpBase(int nEntry) {
  if (!m_pPlayerTeam || nEntry < 1 || nEntry > kFightTeamEntries || !g_pManDataClass) return 0;
  const FightManStruct& m = m_pPlayerTeam->Man[nEntry - 1];
  if (!m.pRoleData || !m.pManInfo) return 0;
  long long sum = 0;
  // Rows end at the table's last level: a level read from a save never walks past it.
  const int nTop = std::min(m.pRoleData->nLevel, g_pManDataClass->GetMaxLevel() + 1);
  // Adds up the steps of all levels already passed. At level 3 these are rows 1 and 2: steps of
  // 100 and 200 give 300.
  for (int lv = 1; lv < nTop; ++lv)
    if (const UpLevelDataStruct* row = g_pManDataClass->GetUpLevelData(m.pManInfo->ManID, lv)) sum += row->nExpStep;
  // The sum is kept in 64 bits and cut to the largest int, so that it cannot turn negative.
  return static_cast<int>(std::min<long long>(sum, 0x7FFFFFFF));
}

int CCombatVictory::HasStatus(int nStatus, int nSide) {
  // Status numbers start at 1, the array at 0.
  if (nStatus < 1 || nStatus > kRoleStatusCount) return 0;
  auto standing = [&](const FightManStruct& m) {
    return m.pRoleData && m.pRoleData->nHP > 0 && m.bStatusFree == 0;
  };
  if (nSide == 0 && m_pPlayerTeam) {
    for (int n = 1; n <= m_pPlayerTeam->nCount && n <= kFightTeamEntries; ++n) {
      const FightManStruct& m = m_pPlayerTeam->Man[n - 1];
      // The player side asks for the value 1 exactly, while the enemy side below accepts any value
      // but 0.
      if (standing(m) && m.pRoleData->Status[nStatus - 1].nWords[0] == 1) return 1;
    }
  } else if (nSide == 1 && m_pEnemyTeam) {
    for (int n = 1; n <= m_pEnemyTeam->nCount && n <= kFightTeamEntries; ++n) {
      const FightManStruct& m = m_pEnemyTeam->Man[n - 1];
      if (standing(m) && m.pRoleData->Status[nStatus - 1].nWords[0] != 0) return 1;
    }
  }
  return 0;
}

void CCombatVictory::ComputeRewards(int* pnExperience, int* pnMoney) {
  int nExp = 0, nMoney = 0;
  if (m_pEnemyTeam)
    for (int n = 1; n <= m_pEnemyTeam->nCount && n <= kFightTeamEntries; ++n) {
      const EnemySpoilsStruct& s = m_pEnemyTeam->Spoils[n - 1];
      const RoleDataStruct* r = m_pEnemyTeam->Man[n - 1].pRoleData;
      // Every enemy entry's money counts here, whether or not AddEnemySpoils was called for it.
      nMoney += s.nMoney;
      // Only experience not yet taken is added, and the part already gathered follows after the
      // loop, so no enemy counts twice.
      if (s.bExperienceTaken != 1 && r && !(r->nRoleFlags & kVictoryNoExperienceFlag)) nExp += s.nExperience;
    }
  nExp += m_nFallenExperience;
  // Whole-number percentages: 1004 becomes 1204. The equipment bonus below works on this raised
  // sum, so 1000 with a bonus of 10 goes to 1200 and then 1320.
  if (g_GameState.Difficulty == 2) nMoney += nMoney * 20 / 100;

  int nPet = 0;
  if (HasStatus(44, 0) && m_pFightManData)
    if (RoleManClass* pPet = m_pFightManData->GetExtraMan(2))
      if (!pPet->FindAbilityMaxWord7ByWord6(77, 1, &nPet)) nPet = 0;

  int nMoneyBonus = 0;
  if (m_pPlayerTeam && m_pFightManData)
    for (int n = 1; n <= m_pPlayerTeam->nCount && n <= kFightTeamEntries; ++n) {
      // Entries in state 2 add no money bonus.
      if (m_pPlayerTeam->Man[n - 1].nState == 2) continue;
      int v = 0;
      if (RoleManClass* pRole = m_pFightManData->GetPlayerMan(n); pRole && pRole->GetEquipEffect(18, 0, &v))
        nMoneyBonus += v;
    }
  if (nMoneyBonus != 0) nMoney += nMoney * nMoneyBonus / 100;

  const int nArea = m_pFightManData ? m_pFightManData->GetAreaLevel() : 0;
  RoleManGroupClass* g = Group();
  if (!g) ExitGameReport(kVictorySource, 1173, "", 0);
  CombatClass* pCombat = m_pMenu ? m_pMenu->GetCombat() : nullptr;
  m_nRewardedRoles = 0;
  long long nTotal = 0;
  // Ids are tried in rising order, so when the limit is reached the roles with higher ids go
  // without a share.
  for (int id = 1; id <= 100 && m_nRewardedRoles < kVictoryRewardedRoles; ++id) {
    RoleManClass* pRole = g->GetRoleMan(id, true);
    if (!pRole || !(pRole->CheckInTeam(1) || pRole->CheckInTeam(2))) continue;
    const RoleDataStruct* r = pRole->GetRoleData();
    if (!r || r->nHP <= 0) continue;
    // The level difference picks the rate and is held to 8 either way. Level 30 in an area of
    // level 25 gives 5 and reads entry 167; level 10 there gives -15, held to -8, and reads entry
    // 180.
    const int d = std::clamp(r->nLevel - nArea, -8, 8);
    const long long nRate = g_pDefaultData ? g_pDefaultData->GetDefaultData(172 - d) : 100;
    // Each role gets its rate of the whole experience, which is not divided among the team. The
    // result is at least 1 before the bonuses.
    long long share = nRate * nExp / 100;
    if (share < 1) share = 1;
    int nBonus = 0;
    // The bonuses build on each other in this order. A share of 200 with 10 percent from equipment
    // is 220, with 5 percent from the pet 231, and with a battle rate of 200 it ends at 462.
    if (pRole->GetEquipEffect(18, 1, &nBonus)) share += share * nBonus / 100;
    share += share * nPet / 100;
    if (pCombat && pCombat->m_bExpRate) share = share * pCombat->m_nExpRate / 100;
    share = std::clamp<long long>(share, -0x7FFFFFFF, 0x7FFFFFFF);
    m_nShares[id - 1] = static_cast<int>(share);
    // The window shows the sum of all shares as the experience gained, not the enemies' total.
    nTotal += share;
    ++m_nRewardedRoles;
  }
  if (pnExperience) *pnExperience = static_cast<int>(std::clamp<long long>(nTotal, 0, 0x7FFFFFFF));
  if (pnMoney) *pnMoney = nMoney;
}

void CCombatVictory::Open() {
  // The order matters: the special rewards must be in the item map and the extra money before
  // GiveItems and the money sum read them, and the shares must be known before the counters get
  // their targets.
  ClearWindow();
  CollectSpecialRewards();
  int nExp = 0, nMoney = 0;
  ComputeRewards(&nExp, &nMoney);
  // Items are handed over at the opening, whereas money and experience wait for PayRewards.
  GiveItems();
  m_nExperience = nExp;
  m_nMoney = nMoney + m_nExtraMoney;

  RoleManGroupClass* g = Group();
  const int nCount = m_pPlayerTeam ? std::min(m_pPlayerTeam->nCount, kFightTeamEntries) : 0;
  for (int i = 0; i < nCount; ++i) {
    const FightManStruct& m = m_pPlayerTeam->Man[i];
    RoleManClass* pRole = nullptr;
    int nRoleId = 0;
    // A team entry does not carry its role id, so the role is found by its data pointer. The id is
    // needed because the shares are stored by id.
    for (int id = 1; id <= 100 && g && !pRole; ++id)
      if (RoleManClass* p = g->GetRoleMan(id, true); p && p->GetRoleData() == m.pRoleData) pRole = p, nRoleId = id;
    if (!pRole) continue;
    const RoleDataStruct& r = *pRole->GetRoleData();
    const int nBase = GetExpBase(i + 1);
    // The counters run on experience since level 1, while the role stores only the part within its
    // level. With a base of 300, 50 in the level and 400 needed, the record starts at 300, shows
    // 350 and has its next level at 700.
    const int nTotal = r.nExperience + nBase;
    VictoryExpRecord& rec = m_ExpRecord[i];
    rec.nLevel = r.nLevel;
    rec.nNext = nBase + r.nNextLevelExp;
    rec.nShown = nTotal;
    rec.nStart = nBase;
    m_ExpCounter[i].SetValue(nTotal);
    // An entry in state 2 gets no target, so its number and bar stand still.
    if (m.nState != 2) {
      m_ExpCounter[i].SetSpeed(10, 30);
      m_ExpCounter[i].SetTarget(nTotal + m_nShares[nRoleId - 1]);
    }
  }
  // The money rolls to what is paid, extra money included.
  const int nTeamMoney = m_pPlayerTeam && m_pPlayerTeam->pMoney ? *m_pPlayerTeam->pMoney : 0;
  m_MoneyCounter.SetSpeed(10, 60);
  m_MoneyCounter.SetValue(nTeamMoney);
  // The same sum and ceiling as in PayRewards, so the roll stops at the amount the team will own.
  m_MoneyCounter.SetTarget(static_cast<int>(std::min<long long>(static_cast<long long>(nTeamMoney) + m_nMoney,
                                                                kVictoryMoneyMax)));
  m_nState = 1;
  FillDialog();
}

void CCombatVictory::FillDialog() {
  if (!m_pDialog) return;
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  auto* pList = dynamic_cast<MenuGUIListBox*>(m_pDialog->FindControl("GetItemList", MENU_CONTROL_LISTBOX));
  if (pList) {
    pList->RemoveAllItems();
    MenuGUIControl* pTemplate = pList->GetRowControl();
    auto addRow = [&](const char* pszName, const char* pszCount) {
      MenuGUIControl* pRow = pTemplate ? VictoryCloneRow(pTemplate) : nullptr;
      if (!pRow) return;
      if (MenuGUIElement* e = pRow->GetElement("Name")) e->SetText(pszName);
      if (MenuGUIElement* e = pRow->GetElement("Count")) e->SetText(pszCount);
      // A row the list refuses still belongs to this function and is freed here.
      if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
    };
    char szCount[MENU_TEXT_BUFFER];
    if (m_nMoney > 0) {
      VictoryFormatNumber(szCount, sizeof szCount, 299, m_nMoney);
      addRow(VictoryMainText(32), szCount);
    }
    for (int i = 0; i < m_nItemCount; ++i) {
      const MsgArg arg(m_Items[i][1]);
      FormatMessageText(szCount, sizeof szCount, "X%2d", &arg, 1);
      const char* pszName = g_pItemClass ? g_pItemClass->GetItemName(m_Items[i][0]) : nullptr;
      addRow(pszName ? pszName : "", szCount);
    }
    if (m_nExperience > 0) {
      VictoryFormatNumber(szCount, sizeof szCount, 545, m_nExperience);
      addRow(VictoryMainText(555), szCount);
    }
    if (m_nSpiritValue > 0) {
      VictoryFormatNumber(szCount, sizeof szCount, 545, m_nSpiritValue);
      addRow(VictoryMainText(748), szCount);
    }
  }
  ShowMoney(m_MoneyCounter.GetShown());
  m_pDialog->ShowAll();
  // Has to follow ShowAll, which would bring the filter back. For the same reason the unused role
  // panels are hidden only after it.
  if (MenuGUIControl* p = m_pDialog->FindControl("Filter", MENU_CONTROL_ANY)) p->SetVisible(false);
  const int nCount = m_pPlayerTeam ? m_pPlayerTeam->nCount : 0;
  for (int i = 0; i < 6; ++i) {
    MenuGUIControl* p = m_pDialog->FindControl(kVictoryRolePanels[i], MENU_CONTROL_ANY);
    if (!p) continue;
    // Panels beyond the team's size are hidden, so ShowRolePanel is called only for entries within
    // the team's count.
    if (i + 1 > nCount) {
      p->SetVisible(false);
      continue;
    }
    ShowRolePanel(i);
  }
}

void CCombatVictory::ShowRolePanel(int i) {
  const FightManStruct& m = m_pPlayerTeam->Man[i];
  const int nMan = m.pManInfo ? m.pManInfo->ManID : 0;
  const char* pszPanel = kVictoryRolePanels[i];
  m_pDialog->SetElementText(pszPanel, MENU_CONTROL_ANY, "LvTitle", VictoryMainText(262));
  if (MenuGUIElement* e = m_pDialog->GetElement(pszPanel, MENU_CONTROL_ANY, "HeadPannel"))
    e->SetImageFrame(nMan > 20 ? (nMan - 21) / 2 + 9 : nMan);
  MenuGUIElement* pName = m_pDialog->GetElement(pszPanel, MENU_CONTROL_ANY, "Name");
  MenuGUIElement* pPet = m_pDialog->GetElement(pszPanel, MENU_CONTROL_ANY, "PetName");
  if (nMan < 21) {
    if (pPet) pPet->SetVisible(0);
    if (pName) pName->SetVisible(1), pName->SetImageFrame(nMan);
  } else {
    if (pName) pName->SetVisible(0);
    if (pPet) pPet->SetVisible(1), pPet->SetImageFrame((nMan - 21) / 2 + 1);
  }
  const VictoryExpRecord& rec = m_ExpRecord[i];
  SetPanelLevel(i, rec.nLevel);
  // The bar shows the part of the current level: 350 between 300 and 700 gives 12.5 percent. An
  // empty span gives 0 instead of a division by zero.
  const int nSpan = rec.nNext - rec.nStart;
  SetPanelBar(i, nSpan > 0 ? static_cast<float>(m_ExpCounter[i].GetShown() - rec.nStart) / nSpan * 100.0f : 0.0f);
}

void CCombatVictory::SetPanelLevel(int i, int nLevel) {
  if (!m_pDialog || i < 0 || i >= 6) return;
  const char* pszPanel = kVictoryRolePanels[i];
  // Frame 1 is the digit 0, so level 27 uses frame 8 for the ones and 3 for the tens.
  if (MenuGUIElement* e = m_pDialog->GetElement(pszPanel, MENU_CONTROL_ANY, "Lv1")) e->SetImageFrame(nLevel % 10 + 1);
  if (MenuGUIElement* e = m_pDialog->GetElement(pszPanel, MENU_CONTROL_ANY, "Lv10")) {
    e->SetImageFrame(nLevel / 10 + 1);
    e->SetVisible(nLevel >= 10 ? 1 : 0);
  }
}

void CCombatVictory::SetPanelBar(int i, float fPercent) {
  if (!m_pDialog || i < 0 || i >= 6) return;
  if (MenuGUIElement* e = m_pDialog->GetElement(kVictoryRolePanels[i], MENU_CONTROL_ANY, "ExpBar"))
    e->SetScale(fPercent, 100.0f);
}

void CCombatVictory::ShowMoney(int nValue) {
  if (!m_pDialog) return;
  int nDigits[6];
  int v = std::clamp(nValue, 0, kVictoryMoneyMax);
  // Splits the number from the last place to the first.
  for (int k = 5; k >= 0; --k) nDigits[k] = v % 10, v /= 10;
  int nFirst = 0;
  while (nFirst < 5 && nDigits[nFirst] == 0) ++nFirst;
  for (int k = 0; k < 6; ++k)
    if (MenuGUIElement* e = m_pDialog->GetElement("Monney", MENU_CONTROL_ANY, kVictoryMoneyDigits[k]))
      e->SetImageFrame(k < nFirst ? 0 : nDigits[k] + 1);
}

void CCombatVictory::ShowFilter() {
  if (MenuGUIControl* p = m_pDialog ? m_pDialog->FindControl("Filter", MENU_CONTROL_ANY) : nullptr) p->Show();
}

// ---- Frames ----

int CCombatVictory::Process() {
  // Returns 1 while the window runs and 0 once it has paid. State 5 has no case of its own, so the
  // payment happens only once.
  switch (m_nState) {
    case 1:
      // Clears all input in each frame of the fade-in, so a click left over from the fight does
      // not count as a confirm.
      ResetInput(1);
      if (!m_pDialog || m_pDialog->IsFadeInFinished()) m_nState = 2;
      break;
    case 2:
      RollCounters();
      break;
    case 3:
      if (m_bConfirmInput || m_Clicks.bLButtonClick || m_Clicks.bRButtonClick || m_KeyCode == 57 ||
          m_KeyCode == 1 || m_KeyCode == 28)
        m_nState = 4;
      break;
    case 4:
      // The state moves on in the frame of the payment, and the test after drawing ends the window
      // in that same frame.
      m_nState = 5;
      PayRewards();
      break;
    default:
      break;
  }
  if (m_pDialog) {
    m_pDialog->Update(30.0f);
    if (m_pMenuKestrel3D)
      m_pMenuKestrel3D->RenderView(m_pDialog->GetMenuScene(), m_pDialog->GetMenuViewport(), 0, 1);
    m_pDialog->Render();
  }
  // Confirm keys last for one frame only, so one pressed during the roll does not close the window
  // when the numbers stop.
  ResetInput(0);
  if (m_nState != 5) return 1;
  if (m_pDialog) m_pDialog->EnableKeyboardInput(false), m_pDialog->EnableMouseInput(false);
  return 0;
}

void CCombatVictory::RollCounters() {
  int nFinished = 0;
  const int nCount = m_pPlayerTeam ? std::min(m_pPlayerTeam->nCount, kFightTeamEntries) : 0;
  for (int i = 0; i < nCount; ++i) {
    if (m_pPlayerTeam->Man[i].nState == 2) {
      // Entries in state 2 count as finished at once, since their counters have no target to
      // reach.
      ++nFinished;
      continue;
    }
    RollingNumber& c = m_ExpCounter[i];
    c.Update();
    if (!c.IsRolling()) ++nFinished;
    VictoryExpRecord& rec = m_ExpRecord[i];
    rec.nShown = c.GetShown();
    const int nSpan = rec.nNext - rec.nStart;
    // The number is held to the level's end, so the bar is full in the frame that passes it.
    // UpdateLevels runs after the bars, and the next frame starts from the new level's span.
    float fBar = nSpan > 0 ? static_cast<float>(std::min(rec.nShown, rec.nNext) - rec.nStart) / nSpan * 100.0f : 100.0f;
    // The bar's scale is kept just above zero, even when nothing of the level is filled.
    fBar = std::clamp(fBar, 0.01f, 100.0f);
    SetPanelBar(i, fBar);
  }
  UpdateLevels();
  m_MoneyCounter.Update();
  if (!m_MoneyCounter.IsRolling()) ++nFinished;
  ShowMoney(m_MoneyCounter.GetShown());
  // One more than the team's count, because the money is a counter too: a team of four needs five.
  if (nFinished == nCount + 1) m_nState = 3;
}

void CCombatVictory::UpdateLevels() {
  const int nCount = m_pPlayerTeam ? std::min(m_pPlayerTeam->nCount, kFightTeamEntries) : 0;
  const int nTop = g_pManDataClass ? g_pManDataClass->GetMaxLevel() : 0;
  // Only the records and panels change here. The role's own level stays as it is, and the paid
  // experience is turned into levels by CCombatUpLv::ApplyLevelUps.
  for (int i = 0; i < nCount; ++i) {
    const FightManStruct& m = m_pPlayerTeam->Man[i];
    if (m.nState == 2) continue;
    VictoryExpRecord& rec = m_ExpRecord[i];
    // A loop, because a fast counter can pass several levels in one frame.
    while (rec.nShown >= rec.nNext) {
      // At the top level the record keeps its span, and RollCounters holds the bar at full.
      if (rec.nLevel >= nTop) break;
      ++rec.nLevel;
      SetPanelLevel(i, rec.nLevel);
      const UpLevelDataStruct* row =
          g_pManDataClass && m.pManInfo ? g_pManDataClass->GetUpLevelData(m.pManInfo->ManID, rec.nLevel) : nullptr;
      if (!row) {
        rec.nShown = rec.nNext;
        break;
      }
      // The next span begins where the last one ended. After passing 700, a step of 500 for the
      // new level puts the next mark at 1200.
      rec.nStart = rec.nNext;
      rec.nNext = rec.nStart + row->nExpStep;
    }
  }
}

void CCombatVictory::PayRewards() {
  RoleManGroupClass* g = Group();
  if (!g) ExitGameReport(kVictorySource, 1305, "", 0);
  for (int id = 1; id <= 100; ++id) {
    RoleManClass* pRole = g->GetRoleMan(id, true);
    // The same test as in ComputeRewards. A role that passes it but was over the limit there has a
    // share of 0 and gains nothing.
    if (!pRole || !(pRole->CheckInTeam(1) || pRole->CheckInTeam(2))) continue;
    RoleDataStruct* r = pRole->GetRoleData();
    if (!r || r->nHP <= 0) continue;
    r->nExperience = static_cast<int>(
        std::min<long long>(static_cast<long long>(r->nExperience) + m_nShares[id - 1], kVictoryExperienceMax));
    if (r->nSkillPoints > kVictoryStudyPointsMax) r->nSkillPoints = kVictoryStudyPointsMax;
  }
  if (m_pPlayerTeam && m_pPlayerTeam->pMoney)
    *m_pPlayerTeam->pMoney = static_cast<int>(
        std::min<long long>(static_cast<long long>(*m_pPlayerTeam->pMoney) + m_nMoney, kVictoryMoneyMax));
  g->AddSpiritValue(m_nSpiritValue);
}

// ---- Messages ----

int CCombatVictory::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hWnd = KSGetWorldWindow(g_WorldID);
  if (m_pDialog) m_pDialog->MsgProc(hWnd, message, wParam, lParam);
  // The dialog gets its messages in any state, but in state 0 none is recorded as input for this
  // window.
  if (m_nState == 0) return 0;
  return CombatWindowTakeMessage(message, wParam, &m_bConfirmInput, &m_bCtrlDown, &m_Clicks, &m_KeyCode);
}
