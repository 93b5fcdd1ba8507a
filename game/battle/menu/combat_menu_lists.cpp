// The battle menu's list page on "CombatList": the acting role's martial arts (pages 3 and 4)
// and the party's battle items (pages 5 and 6), their help box, confirmation and cancel, a
// martial art's target pattern with its overrides, and an item's composed action.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "base/text/message_format.h"
#include "base/text/text_msg.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_data_process.h"
#include "game/battle/martial_art_cost.h"
#include "game/battle/menu/combat_menu.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_element.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"

namespace {

constexpr const char* kCombatListSource = "7RCombatMenu_5";
// "物品數量超過戰鬥串列最大數量" (more items than the battle list holds)
constexpr const char* kCombatItemListFull =
    "\xAA\xAB\xAB\x7E\xBC\xC6\xB6\x71\xB6\x57\xB9\x4C\xBE\xD4\xB0\xAB\xA6\xEA\xA6\x43\xB3\xCC\xA4\x6A\xBC\xC6\xB6\x71";
// A full-width comma between the pattern line and the help text.
constexpr const char* kCombatHelpComma = "\xA1\x41";

// Art flags.
constexpr int kArtBattleUse = 0x10, kArtNeeds29 = 0x1000, kArtNeeds30 = 0x2000, kArtNot36 = 0x4000, kArtOnly36 = 0x8000;

// Gives an empty string for a missing table or text, so callers can format or set the result
// without a null test.
const char* CombatListMainText(int n) {
  const char* p = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return p ? p : "";
}

// A template that is neither a static nor a button gives nullptr, and FillList then adds no row
// for that entry.
MenuGUIControl* CombatCloneRow(MenuGUIControl* pTemplate) {
  if (auto* pStatic = dynamic_cast<MenuGUIStatic*>(pTemplate)) return pStatic->Clone();
  if (auto* pButton = dynamic_cast<MenuGUIButton*>(pTemplate)) return pButton->Clone();
  return nullptr;
}

MenuGUIListBox* CombatMenuListBox(MenuGUI* pGui) {
  // The cast relies on FindControl being asked for the list box type; a null result passes
  // through, and callers test for it.
  return pGui ? static_cast<MenuGUIListBox*>(pGui->FindControl("CombatList", MENU_CONTROL_LISTBOX)) : nullptr;
}

// The number through the element's own format (its text record, or its format text), "%d"
// without one.
void CombatSetRowNumber(MenuGUIElement* e, int nValue) {
  char szText[MENU_TEXT_BUFFER] = {};
  const MsgArg arg(nValue);
  // A text id of -1 means that the element has no text record. With a record but no loaded table
  // the buffer stays empty, and so does the element.
  if (e->m_nTextID[0] != -1) {
    if (g_pMainText) g_pMainText->FormatItemMsgArgs(szText, e->m_nTextID[0], &arg, 1);
  } else {
    FormatMessageText(szText, sizeof szText, e->m_szFormat[0] ? e->m_szFormat : "%d", &arg, 1);
  }
  e->SetText(szText);
}

}  // namespace

// Rows are added in the order of the NowData list, and the confirm and help methods use the
// selected row as an index into that same list. Sorting the rows here alone would make them pick
// another entry.
void CCombatMenu::FillList(int bArts) {
  MenuGUIListBox* pList = CombatMenuListBox(m_pMenuGUI);
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  // Id means different things in the two lists: an art's number in one, the index of a bag stack
  // in the other.
  const CombatMenuList& list = bArts ? NowData.MartialArt : NowData.Item;
  const ItemBagStruct* pBag = m_pPlayerTeam ? m_pPlayerTeam->pItemBag : nullptr;
  for (int r = 0; r < list.Count; ++r) {
    MenuGUIControl* pRow = pTemplate ? CombatCloneRow(pTemplate) : nullptr;
    if (!pRow) continue;
    const char* pszName = "";
    int nCount = 0;
    if (bArts) {
      pszName = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtName(list.Id[r]) : "";
      // The "Count" column shows an art's MP cost here, but the number of pieces for an item.
      nCount = list.Value[r];
    } else if (pBag && list.Id[r] >= 0 && list.Id[r] < pBag->nCount) {
      const ItemStackStruct& s = pBag->Stacks[list.Id[r]];
      pszName = g_pItemClass ? g_pItemClass->GetItemName(s.nItemId) : "";
      nCount = s.nCount;
    }
    if (MenuGUIElement* e = pRow->GetElement("Title")) e->SetText(pszName ? pszName : "");
    if (MenuGUIElement* e = pRow->GetElement("Count")) CombatSetRowNumber(e, nCount);
    // Arts that cannot be used stay in the list as disabled rows; item rows are enabled
    // throughout.
    pRow->SetEnabled(!bArts || list.Usable[r] == 1);
    // A row the list did not accept still belongs to this code and has to be freed here; an
    // accepted one is left to the list.
    if (FAILED(pList->AddItem(pRow))) GUIDelete(pRow);
  }
  // The first row is selected, so that one Enter takes it; the opening page shows its help.
  pList->SelectItem(0);
}

// pszText must not be null, since strlen reads it. The panel grows with the text: 20 bytes are ten
// double-byte characters, plus two for the margin, which makes 1200 per cent. An odd last byte is
// dropped by the division.
void CCombatMenu::SetHelpText(const char* pszText) {
  if (!m_pMenuGUI) return;
  MenuGUIElement* pTitle = m_pMenuGUI->GetElement("Help", MENU_CONTROL_STATIC, "Title");
  if (!pTitle) return;
  pTitle->SetText(pszText);
  // One hundred per cent is one double-byte character of the panel picture.
  m_nHelpPanelPercent = (static_cast<int>(std::strlen(pszText)) / 2 + 2) * 100;
  if (MenuGUIElement* pPanel = m_pMenuGUI->GetElement("Help", MENU_CONTROL_STATIC, "Pannel"))
    pPanel->SetScale(static_cast<float>(m_nHelpPanelPercent), 100.0f);
}

// ---- Martial arts ----

bool CCombatMenu::ListsMartialArt(FightManStruct* e, const MartialArtLevelStruct* ma) const {
  // Without a fight data process every status counts as absent, so arts that need 29 or 30 are not
  // listed.
  auto has = [&](int nStatus) { return m_pFightDataProcess && m_pFightDataProcess->EntryHasStatus(e, nStatus); };
  const int f = ma->nFlags;
  if (!(f & kArtBattleUse)) return false;
  if ((f & kArtNeeds29) && !has(29)) return false;
  if ((f & kArtNeeds30) && !has(30)) return false;
  // With status 36 an art must carry kArtOnly36 and lack kArtNot36; without it, it must lack
  // kArtOnly36. Flags 0x8010 list the art only under status 36, 0x0010 only without it, and 0xC010
  // in neither case.
  return has(36) ? (f & kArtOnly36) && !(f & kArtNot36) : !(f & kArtOnly36);
}

void CCombatMenu::MakeMartialArtList() {
  // Cleared before the checks, so a missing role or table leaves an empty list, not the one of the
  // role before. OpenMartialPage relies on that Count.
  std::memset(&NowData.MartialArt, 0, sizeof NowData.MartialArt);
  FightManStruct* e = NowEntry();
  RoleManClass* pMan = NowMan();
  if (!e || !e->pRoleData || !pMan || !g_pMartialArtTableClass) return;
  const RoleDataStruct& d = *e->pRoleData;
  CombatMenuList& list = NowData.MartialArt;
  for (int id = 1; id <= kRoleMartialArtCount; ++id) {
    const SkillEntryStruct& s = d.MartialArts[id - 1];
    if (!s.nLearned) continue;
    MartialArtLevelStruct* ma = g_pMartialArtTableClass->GetMartialArtData(id, s.nLevel);
    if (!ma || !ListsMartialArt(e, ma)) continue;
    // Tested before the writes below, which use Count as their index.
    if (list.Count >= kCombatMenuListMax)
      ExitGameReport(kCombatListSource, __LINE__, "NowData.MartialArt.Count too much", 0);
    list.Id[list.Count] = id;
    list.Value[list.Count] = GetMartialArtUseMP(pMan, ma);
    // Usability is stored, not used as a filter: an art the role cannot pay for is still listed.
    list.Usable[list.Count] = IsMartialArtUsable(m_NowRole, id, m_NowSide);
    ++list.Count;
  }
}

void CCombatMenu::OpenMartialArtList() {
  m_MartialPage = {};
  MakeMartialArtList();
  if (m_pMenuGUI) {
    m_pMenuGUI->SetElementText("CombatList", MENU_CONTROL_LISTBOX, "ItemTitle", CombatListMainText(630));
    m_pMenuGUI->SetElementText("CombatList", MENU_CONTROL_LISTBOX, "ItemCount", CombatListMainText(631));
    // Set before the list is shown, because OnCombatList decides by it whether a row is an art or
    // an item.
    m_ListKind = 0;
    ShowMenu(4, 1);
    FillList(1);
    // The page changes only at the end of this method, which is why the help also accepts
    // kPageMartialOpen.
    ShowMartialArtHelp();
  }
  m_bReturnPage = 1;
  // Cancelling the list therefore leads to page 0.
  m_ReturnPage = 0;
  m_bSelectTarget = 0;
  SetPage(kPageMartial);
}

// Returns 1 for a confirmed art, 2 for a cancel and 0 to stay on the page. A confirmation wins
// over a right click or cancel key seen in the same step.
int CCombatMenu::CheckMartialArtPage() {
  if (m_MartialPage.Confirmed) return 1;
  if (m_Clicks.bRButtonClick) {
    m_bMouseSelect = 1;
    return 2;
  }
  if (m_KeyCode == 1) {
    m_MartialPage.Confirmed = 0;
    m_bMouseSelect = 0;
    return 2;
  }
  return 0;
}

void CCombatMenu::UpdateMartialArtPage() {
  const int r = CheckMartialArtPage();
  if (r == 1) {
    ShowMenu(4, 0);
    // Copied to locals, so that the record can be marked as taken before ChooseMartialArt changes
    // the page.
    const int id = m_MartialPage.MartialArtID, nLevel = m_MartialPage.Level;
    // Taken once: the choice decides the next page.
    m_MartialPage.Confirmed = 0;
    ChooseMartialArt(id, nLevel);
  } else if (r == 2) {
    ShowMenu(4, 0);
    if (m_bReturnPage) {
      // Has to read m_ReturnPage before it is overwritten two lines down.
      SetPage(m_ReturnPage);
      m_bReturnPage = 0;
      m_ReturnPage = 4;
      // Makes OnCombatList ignore the next Enter or Space, unless a selection key comes first.
      m_bSkipListConfirm = 1;
    }
  }
}

void CCombatMenu::ConfirmMartialArt() {
  MenuGUIListBox* pList = CombatMenuListBox(m_pMenuGUI);
  const int r = pList ? pList->GetSelectedIndex() : -1;
  // No list or no selection gives -1. Usable is tested here as well, so a disabled row is refused
  // however the confirm was made.
  if (r < 0 || r >= NowData.MartialArt.Count || NowData.MartialArt.Usable[r] == 0) return;
  // A player or a third-team role (the called pet): both take the art at their learned level.
  if (m_NowSide != 0 && m_NowSide != 2) return;
  const RoleDataStruct* d = NowRoleData();
  const int id = NowData.MartialArt.Id[r];
  if (!d || id < 1 || id > kRoleMartialArtCount || !g_pMartialArtTableClass) return;
  const int nLevel = d->MartialArts[id - 1].nLevel;
  MartialArtLevelStruct* ma = g_pMartialArtTableClass->GetMartialArtData(id, nLevel);
  if (!ma) return;
  // The leading 1 is the Confirmed flag that CheckMartialArtPage waits for. Id and level are kept
  // with it, so the later step does not depend on the list selection.
  m_MartialPage = {1, id, nLevel, NowMan(), ma};
}

void CCombatMenu::ShowMartialArtHelp() {
  const int nPage = GetPage();
  if ((nPage != kPageMartialOpen && nPage != kPageMartial) || !m_pMenuGUI) return;
  MenuGUIControl* pHelp = m_pMenuGUI->FindControl("Help", MENU_CONTROL_STATIC);
  if (!pHelp) return;
  bool bVisible = false;
  MenuGUIListBox* pList = CombatMenuListBox(m_pMenuGUI);
  const int r = pList ? pList->GetSelectedIndex() : -1;
  const RoleDataStruct* d = NowRoleData();
  if (r >= 0 && r < NowData.MartialArt.Count && d && g_pMartialArtTableClass) {
    const int id = NowData.MartialArt.Id[r];
    const int nLevel = id >= 1 && id <= kRoleMartialArtCount ? d->MartialArts[id - 1].nLevel : 0;
    const MartialArtLevelStruct* ma = g_pMartialArtTableClass->GetMartialArtData(id, nLevel);
    // Categories 0 to 69 map to the texts 385 to 454, so category 7 shows text 392. This is the
    // art's own category; the overrides of GetMartialArtPattern do not show in the help.
    const char* pszPattern = ma && ma->nCategory >= 0 && ma->nCategory <= 69 ? CombatListMainText(385 + ma->nCategory) : "";
    char szLine[MSG_FORMAT_BUFFER];
    FormatMessageText(szLine, sizeof szLine, CombatListMainText(628), {MsgArg(pszPattern)});
    const char* pszHelp = g_pMartialArtTableClass->GetMartialArtHelp(id);
    std::string text = szLine;
    // The comma is added only when a help text follows, so the pattern line does not end in one.
    if (pszHelp && *pszHelp) text = text + kCombatHelpComma + pszHelp;
    SetHelpText(text.c_str());
    bVisible = true;
  }
  // With no valid row the help box is hidden, so it cannot keep showing the text of an earlier
  // selection.
  pHelp->SetVisible(bVisible);
}

int CCombatMenu::GetMartialArtPattern() {
  const MartialArtLevelStruct* ma = m_pActionMartialArt;
  if (!ma) return 0;
  // The art's category is the starting value. The overrides below run in order and a later one
  // wins: ability 106, field status 46, then ability 123. ChooseMartialArt may still replace the
  // result.
  int nPattern = ma->nCategory;
  // The acting role's own overrides: a player's, or the called pet's on the third team.
  RoleManClass* pMan = NowMan();
  int nArt = 0, nValue = 0;
  // The ability names a single art, so its pattern is taken only when that number matches the
  // chosen one.
  if (pMan && pMan->GetAbilityData106(&nArt, &nValue) && nArt == ma->nMartialArtId) nPattern = nValue;
  CombatFieldStatus* pCharge = m_pCombat ? m_pCombat->GetFieldStatus(46) : nullptr;
  if (pCharge && pCharge->bActive && ma->nKind == 76 && ma->nKindParam[0] == 3) {
    // Read before the restart, so the pattern comes from the charge as it stood when the art was
    // chosen.
    const int nCharge = pCharge->nValue;
    m_pCombat->RestartFieldStatus46();
    // A charge of 20 gives 7, 21 to 40 give 13, 41 to 60 give 14 and anything higher 33, a pattern
    // that is submitted without a target choice.
    nPattern = nCharge < 21 ? 7 : nCharge <= 40 ? 13 : nCharge <= 60 ? 14 : 33;
  }
  int nStatus = 0;
  // The order of the tests matters: GetAbilityData123 fills nStatus, which EntryHasStatus then
  // looks up on the acting role.
  if (pMan && pMan->GetAbilityData123(ma->nMartialArtId, &nStatus, &nValue) && m_pFightDataProcess && NowEntry() &&
      m_pFightDataProcess->EntryHasStatus(NowEntry(), nStatus))
    nPattern = nValue;
  return nPattern;
}

// ---- Items ----

void CCombatMenu::OpenItemPage() {
  if (m_NowRole < 1 || m_NowRole > 15 || m_RoleCommand[m_NowRole - 1].nDisabled[kCmdItem] == 1) return;
  SetPage(kPageItemOpen);
  m_ItemPage = {};
  ResetInput(1);
}

void CCombatMenu::MakeItemList() {
  // Cleared first, so a missing man, bag or item table gives an empty list, and
  // SetRoleCommandState then disables Item.
  std::memset(&NowData.Item, 0, sizeof NowData.Item);
  RoleManClass* pMan = m_pFightManData ? m_pFightManData->GetPlayerMan(m_NowRole) : nullptr;
  const ItemBagStruct* pBag = m_pPlayerTeam ? m_pPlayerTeam->pItemBag : nullptr;
  if (!pMan || !pBag || !g_pItemClass) return;
  // Man 3 gets the mask 4 and man 21 the mask 1. A number of 0 or above 50 gives 0, which matches
  // no item, so the list stays empty.
  const int nMan = pMan->GetManID();
  // Pets and the men from 21 on share bit 0.
  const std::uint32_t mask = nMan >= 21 && nMan <= 50 ? 1u : nMan >= 1 && nMan <= 32 ? 1u << (nMan - 1) : 0u;
  CombatMenuList& list = NowData.Item;
  for (int i = 0; i < pBag->nCount && i < kItemBagMaxStacks; ++i) {
    const ItemStackStruct& s = pBag->Stacks[i];
    // A stack with nothing left may still sit in the bag; it is passed over without moving the
    // index of the others.
    if (s.nCount <= 0) continue;
    const ItemDataStruct* r = g_pItemClass->GetItemData(s.nItemId);
    if (!r) continue;
    if (r->nType != 14 && r->nType != 13 && r->nType != 12 && r->nType != 19) continue;
    if (!(static_cast<std::uint32_t>(r->nUsableMask) & mask)) continue;
    if (r->nUsePlace != 1 && r->nUsePlace != 3) continue;
    if (list.Count >= kCombatMenuListMax) ExitGameReport(kCombatListSource, __LINE__, kCombatItemListFull, 0);
    list.Usable[list.Count] = 1;
    // The stack index is stored, not the item number, so the entry holds only while the bag keeps
    // its order. FillList reads name and count through it, and Value is not filled.
    list.Id[list.Count] = i;
    ++list.Count;
  }
}

void CCombatMenu::OpenItemList() {
  m_ItemPage = {};
  ShowMenu(4, 0);
  MakeItemList();
  if (m_pMenuGUI) {
    m_pMenuGUI->SetElementText("CombatList", MENU_CONTROL_LISTBOX, "ItemTitle", CombatListMainText(537));
    m_pMenuGUI->SetElementText("CombatList", MENU_CONTROL_LISTBOX, "ItemCount", CombatListMainText(148));
    m_ListKind = 1;
    ShowMenu(4, 1);
    FillList(0);
    // Runs while the opening page is still set; ShowItemHelp accepts both item pages.
    ShowItemHelp();
  }
  m_bReturnPage = 1;
  m_ReturnPage = 0;
  m_bSelectTarget = 0;
  SetPage(kPageItem);
}

int CCombatMenu::CheckItemPage() {
  if (m_ItemPage.Confirmed) return 1;
  if (m_Clicks.bRButtonClick) {
    m_bMouseSelect = 1;
    return 2;
  }
  if (m_KeyCode == 1) {
    m_ItemPage.Confirmed = 0;
    m_bMouseSelect = 0;
    return 2;
  }
  return 0;
}

void CCombatMenu::UpdateItemPage() {
  const int r = CheckItemPage();
  if (r == 1) {
    ShowMenu(4, 0);
    // Reads m_ItemPage.ItemID, so the record must still be intact at this point.
    UseChosenItem();
    // Taken once: the choice decides the next page.
    m_ItemPage.Confirmed = 0;
  } else if (r == 2) {
    ShowMenu(4, 0);
    if (m_bReturnPage) {
      SetPage(m_ReturnPage);
      m_bReturnPage = 0;
      m_ReturnPage = 6;
      m_bSkipListConfirm = 1;
    }
  }
}

void CCombatMenu::ConfirmItem() {
  MenuGUIListBox* pList = CombatMenuListBox(m_pMenuGUI);
  const int r = pList ? pList->GetSelectedIndex() : -1;
  const ItemBagStruct* pBag = m_pPlayerTeam ? m_pPlayerTeam->pItemBag : nullptr;
  // No test of Usable is needed, since MakeItemList sets it to 1 for every row it adds.
  if (r < 0 || r >= NowData.Item.Count || !pBag) return;
  const int nIndex = NowData.Item.Id[r];
  // The index was taken when the list was built, so it is checked against the bag as it is now.
  if (nIndex < 0 || nIndex >= pBag->nCount || nIndex >= kItemBagMaxStacks) return;
  const int id = pBag->Stacks[nIndex].nItemId;
  // From here on the item's own number counts, and the choice no longer depends on the stack
  // index.
  m_ItemPage = {1, nIndex, id, g_pItemClass ? g_pItemClass->GetItemData(id) : nullptr};
}

void CCombatMenu::ShowItemHelp() {
  const int nPage = GetPage();
  if ((nPage != kPageItemOpen && nPage != kPageItem) || !m_pMenuGUI) return;
  MenuGUIControl* pHelp = m_pMenuGUI->FindControl("Help", MENU_CONTROL_STATIC);
  if (!pHelp) return;
  bool bVisible = false;
  MenuGUIListBox* pList = CombatMenuListBox(m_pMenuGUI);
  const int r = pList ? pList->GetSelectedIndex() : -1;
  const ItemBagStruct* pBag = m_pPlayerTeam ? m_pPlayerTeam->pItemBag : nullptr;
  if (r >= 0 && r < NowData.Item.Count && pBag && NowData.Item.Id[r] < pBag->nCount) {
    const int id = pBag->Stacks[NowData.Item.Id[r]].nItemId;
    const char* pszHelp = g_pItemClass ? g_pItemClass->GetItemHelp(id) : nullptr;
    SetHelpText(pszHelp ? pszHelp : "");
    bVisible = true;
  }
  pHelp->SetVisible(bVisible);
}

void CCombatMenu::UseChosenItem() { ChooseItem(m_ItemPage.ItemID); }

void CCombatMenu::ChooseItem(int nItemID) {
  ItemBagStruct* pBag = m_pPlayerTeam ? m_pPlayerTeam->pItemBag : nullptr;
  const ItemDataStruct* r = g_pItemClass ? g_pItemClass->GetItemData(nItemID) : nullptr;
  // RepeatLastCommand also comes here with a remembered number, so the bag is asked again. A
  // refusal leaves the current action as it was.
  if (!pBag || ItemBagGetItemCount(pBag, nItemID) <= 0 || !r) return;
  ClearAction();
  m_ActionItemID = nItemID;
  if (m_NowRole > 0 && m_NowRole <= kFightTeamEntries && m_pPlayerTeam)
    m_pPlayerTeam->Man[m_NowRole - 1].nLastChoice = nItemID;
  // Kind 112 with the value 3 becomes art 12 at level 3 and goes through ChooseMartialArt,
  // including its MP check. Kind 100 is still an ordinary item.
  if (r->nEffectKind >= 101) {
    // Kinds from 101 act as the martial art (kind - 100) at the record's level.
    ChooseMartialArt(r->nEffectKind - 100, r->nEffectValue);
    return;
  }
  if (r->nEffectKind == 10) m_bActionSpecial = 1;
  m_ActionDelay = 0;
  m_ActionKind = 4;
  m_ActionID = r->nEquipWords[1];
  m_TargetPattern = r->nEquipWords[2];
  // Only these three kinds can have their pattern replaced, and 66 is kept even for them.
  if (m_TargetPattern != 66 && (r->nEffectKind == 6 || r->nEffectKind == 7 || r->nEffectKind == 53))
    ApplyItemPatternOverride(&m_TargetPattern);
  const int p = m_TargetPattern;
  // The same two sets as CombatIsImmediatePattern and CombatIsChoicePattern, which are local to
  // their own file; a new pattern has to be added in both places.
  if (p == 0 || p == 33 || p == 66 || p == 67) {
    SubmitAction();
  } else if ((p >= 1 && p <= 14) || (p >= 17 && p <= 26) || (p >= 34 && p <= 41) || (p >= 50 && p <= 55)) {
    m_bReturnPage = 1;
    m_ReturnPage = kPageItemOpen;
    m_bSelectTarget = 1;
    SelectMenuMode = 15;
    SetPage(kPageTargetStart);
  }
}

void CCombatMenu::ApplyItemPatternOverride(int* pnPattern) {
  RoleManClass* pMan = m_pFightManData ? m_pFightManData->GetPlayerMan(m_NowRole) : nullptr;
  int v = 0;
  // When the equipment has no such effect the item's own pattern stays.
  if (!pnPattern || !pMan || !pMan->GetItemEffectMax(56, &v)) return;
  // Accepts exactly the patterns ChooseItem can act on, immediate or with a target choice. A value
  // such as 15, 27 or 42 is ignored, because with it the item would start nothing.
  if ((v >= 0 && v <= 14) || (v >= 17 && v <= 26) || (v >= 33 && v <= 41) || (v >= 50 && v <= 55) || v == 66 || v == 67)
    *pnPattern = v;
}
