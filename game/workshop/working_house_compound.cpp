// The Compound station: the recipes of a tab listed from what the party holds and wears, the
// selected recipe's needs, the count input and the question, and making the product.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/core/held_int.h"
#include "game/data/event_class.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_data.h"
#include "game/workshop/working_house_menu.h"
#include "game/workshop/working_house_menu_helpers.h"

using namespace wh_menu;

namespace {

// Lists the recipes of one tab, asks for a count and a confirmation, then exchanges materials and
// points for the product. BuildCompoundList fills the list together with two parallel arrays, the
// recipe and the lock of each row, and the later steps find their recipe again through the
// selected row. Control runs through the dialog callbacks: list, count input, question,
// DoCompound, and from there back to a rebuilt list and the result dialog. Recipes are read as
// rows of 32-bit words by the indices below, and limits are worked out from the bag and the points
// as they stand at that moment.
constexpr int kWHTabs = 7;
constexpr const char* kWHCompoundTabs[kWHTabs] = {"Type_Weapon", "Type_Head", "Type_Armor", "Type_Boot",
                                                  "Type_Wear",   "Type_Soul", "Type_Other"};
// Tab titles: 124 and 125 for the last two tabs (there is no 123).
constexpr int kWHTabTitles[kWHTabs] = {118, 119, 120, 121, 122, 124, 125};
constexpr int kWHTextListTitle = 234, kWHTextSure = 196, kWHTextCancel = 197, kWHTextYes = 198, kWHTextNo = 199;
constexpr int kWHMaxCount = 99;
constexpr const char* kWHStuff[3] = {"Stuff_1", "Stuff_2", "Stuff_3"};

// Recipe words.
constexpr int kWHRcpTab = 9, kWHRcpMaterial = 11, kWHRcpCost = 17, kWHRcpLevel = 18, kWHRcpFlagA = 19,
              kWHRcpFlagB = 20, kWHRcpHeld = 21, kWHRcpProduct = 25, kWHRcpProductCount = 26, kWHRcpSetFlag = 27,
              kWHRcpClearFlag = 28;

// The three materials are pairs of id and count from word 11 on: k = 2 reads words 15 and 16, just
// before the cost in word 17.
int WorkingHouseMaterialId(const std::int32_t* r, int k) { return r[kWHRcpMaterial + 2 * k]; }
int WorkingHouseMaterialCount(const std::int32_t* r, int k) { return r[kWHRcpMaterial + 2 * k + 1]; }

// The flag condition is false when the event check answers 2.
bool WorkingHouseFlagsAllow(const std::int32_t* r) {
  // Without an event object no flag can forbid a recipe, so it counts as allowed.
  return !g_pGameEvent || g_pGameEvent->CheckEventFlag(r[kWHRcpFlagA], r[kWHRcpFlagB]) != 2;
}

// The recipe name (32 bytes of Big5, not always terminated) as a string.
void WorkingHouseRecipeName(const std::int32_t* r, char* pszOut) {
  // The name fills words 1 to 8, up to the tab in word 9. pszOut needs room for 33 bytes, as the
  // terminator is added behind the 32 copied.
  std::memcpy(pszOut, r + 1, 32);
  pszOut[32] = '\0';
}

// Ids start at 1 here, while the row array and the saved states count from 0; callers add or
// subtract the 1.
const std::int32_t* WorkingHouseRecipe(int nId) {
  return g_pWorkingHouseProcess ? g_pWorkingHouseProcess->GetCompoundData(nId) : nullptr;
}

MenuGUIListBox* WorkingHouseCompoundList(MenuGUI* pDialog) {
  return static_cast<MenuGUIListBox*>(WHControl(pDialog, "ItemList", MENU_CONTROL_LISTBOX));
}

// Gives -1 for a missing list, for no selection and for an index past the end, so callers need a
// single test.
int WorkingHouseListRow(const MenuGUIListBox* pList) {
  if (!pList) return -1;
  const int n = pList->GetSelectedIndex();
  return n >= 0 && n < pList->GetSize() ? n : -1;
}

// Counts by item id taken in one pass (the bag's stacks, or the party's equipment slots), so
// that a list over many recipes does not scan the bag for each material. Ids outside the item
// table fall back to the bag's own count (worn counts: a scan of the slots).
struct WorkingHouseItemCounts {
  // Sums are kept in 64 bits, since several large stacks of one item could pass the range of int;
  // InBag narrows the sum when it is read.
  std::vector<long long> Bag;
  std::vector<int> Worn;
  const ItemBagStruct* pBag = nullptr;
  RoleManClass* const* ppRoles = nullptr;
  int nRoles = 0;

  // The counts are a snapshot. Bag, array and roles are borrowed and must outlive the object, and
  // a change to the bag after this point does not show in the indexed counts.
  WorkingHouseItemCounts(const ItemBagStruct* bag, RoleManClass* const* roles, int nRoleCount)
      : pBag(bag), ppRoles(roles), nRoles(nRoleCount) {
    const int n = g_pItemClass ? g_pItemClass->GetItemCount() : 0;
    // One more than the item count lets ids 0 to n index directly. Without an item table only id 0
    // has a place and the others take the fallback.
    Bag.assign(static_cast<size_t>(n) + 1, 0);
    Worn.assign(static_cast<size_t>(n) + 1, 0);
    // As ItemBagGetItemCount: a bag whose stack count is out of range holds nothing.
    const int nStacks = bag && bag->nCount >= 0 && bag->nCount <= kItemBagMaxStacks ? bag->nCount : 0;
    for (int i = 0; i < nStacks; ++i) {
      const ItemStackStruct& s = bag->Stacks[i];
      if (s.nItemId >= 0 && s.nItemId <= n) Bag[static_cast<size_t>(s.nItemId)] += s.nCount;
    }
    // A worn item counts once for each slot, whatever the stack count in that slot says. Empty
    // slots add to id 0.
    for (int r = 0; r < nRoles; ++r)
      for (const ItemStackStruct& slot : roles[r]->GetRoleData()->Equipment)
        if (slot.nItemId >= 0 && slot.nItemId <= n) ++Worn[static_cast<size_t>(slot.nItemId)];
  }
  int InBag(int id) const {
    if (id < 0 || id >= static_cast<int>(Bag.size())) return ItemBagGetItemCount(pBag, id);
    return HeldToInt(Bag[static_cast<size_t>(id)]);
  }
  int WornCount(int id) const {
    if (id >= 0 && id < static_cast<int>(Worn.size())) return Worn[static_cast<size_t>(id)];
    int w = 0;
    for (int r = 0; r < nRoles; ++r)
      for (const ItemStackStruct& slot : ppRoles[r]->GetRoleData()->Equipment) w += slot.nItemId == id;
    return w;
  }
};

}  // namespace

MenuGUIListBox* CWorkingHouseMenu::StationList() const { return WorkingHouseCompoundList(m_pDialog); }

// Goes from the selected row to the recipe through m_nCompoundRowRecipe, which holds id - 1: a row
// with 4 stored gives recipe 5. Returns null when no filled row is selected, so callers must test
// it. Rebuilding the list changes the answer.
const std::int32_t* CWorkingHouseMenu::SelectedRecipe() const {
  const int nRow = WorkingHouseListRow(StationList());
  if (nRow < 0 || nRow >= m_nCompoundRowCount || nRow >= kWorkingHouseCompoundRows) return nullptr;
  return WorkingHouseRecipe(m_nCompoundRowRecipe[nRow] + 1);
}

// Tells how many times the recipe can be made before the bag is full of the product. With 5 made
// at a time it asks for room for 495; if 12 fit, 12 / 5 allows 2.
int CWorkingHouseMenu::CompoundBagLimit(const std::int32_t* pRecipe) const {
  const int nEach = pRecipe[kWHRcpProductCount];
  // A product count below 1 takes no room, and the early return also keeps the division below from
  // a zero divisor.
  if (nEach < 1) return kWHMaxCount;
  // One add tops up one stack or makes one: at most 99 of the product fit at a time.
  const long long nAsk = std::min<long long>(static_cast<long long>(nEach) * kWHMaxCount, INT_MAX);
  return ItemBagGetAddableCount(WHNowBag(), pRecipe[kWHRcpProduct], static_cast<int>(nAsk)) / nEach;
}

void CWorkingHouseMenu::OpenCompound(MenuGUI* pDialog, MenuGUI* pQuestionDialog, MenuGUI* pGetDialog,
                                     MenuGUI* pInputDialog) {
  m_pDialog = pDialog;
  m_pQuestionDialog = pQuestionDialog;
  m_pGetDialog = pGetDialog;
  m_pInputDialog = pInputDialog;
  for (MenuGUI* p : {pQuestionDialog, pGetDialog, pInputDialog})
    if (p) p->SetVisible(false);
  // Fills the controls through m_pDialog, so the dialog pointers have to be stored before this
  // call.
  InitCompound();
  SetDialog(pDialog);
  if (!m_pDialog) return;
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  m_pDialog->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
  // ShowItemInfo is what fills these panels, by way of ShowRecipeDetail; until then they stay out
  // of sight.
  for (const char* pszPanel : {"OldItem", "OldItemSoul", "NewItem", "NewItemSoul"})
    WHSetVisible(m_pDialog, pszPanel, MENU_CONTROL_STATIC, false);
}

void CWorkingHouseMenu::InitCompound() {
  MenuGUI* d = m_pDialog;
  if (!d) return;
  WHSetText(d, "Pannel", MENU_CONTROL_STATIC, "LevelTitle", "");
  WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "Level", m_pSaveBlock ? m_pSaveBlock->nCompoundLevel : 0);
  WHSetText(d, "Pannel", MENU_CONTROL_STATIC, "ActivePointTitle", "");
  WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "ActivePoint", ActivePoints());
  d->SetFocusWithCursor("Type_Weapon", MENU_CONTROL_BUTTON);
  WHSetPlain(WHElement(d, "ItemList", MENU_CONTROL_LISTBOX, "ItemTitle"), WHMainText(kWHTextListTitle));
  for (const char* pszTitle :
       {"RedStoneCountTitle", "RedSandCountTitle", "ActivePointRequestTitle", "LevelRequestTitle", "ItemRequestTitle"})
    WHSetText(d, "Pannel", MENU_CONTROL_STATIC, pszTitle, "");
  for (int t = 0; t < kWHTabs; ++t)
    WHSetPlain(WHElement(d, kWHCompoundTabs[t], MENU_CONTROL_BUTTON, "Type_Title"), WHMainText(kWHTabTitles[t]));
  // The tab index and the built list are set together, as the callbacks move on from m_nTypeTab.
  m_nTypeTab = 0;
  BuildCompoundList(0);
  SetCompoundCallbacks();
  if (WHNowBag()) {
    WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "RedStoneCount", WHBagCount(WHDefaultValue(kWHDefaultRedStone)));
    WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "RedSandCount", WHBagCount(WHDefaultValue(kWHDefaultRedSand)));
  }
}

// Writes the two state words of each recipe into the save block: available by flags and held item,
// makeable by level, points and materials on top of that. The loop stops at the smaller of the
// state array and the recipe table, and recipe id uses entry id - 1.
void CWorkingHouseMenu::UpdateRecipeStates() {
  if (!m_pSaveBlock || !g_pWorkingHouseProcess) return;
  RoleManGroupClass* pGroup = WHNowGroup();
  const int nCount = std::min(kCompoundRecipeStates, g_pWorkingHouseProcess->GetCompoundCount());
  for (int id = 1; id <= nCount; ++id) {
    const std::int32_t* r = WorkingHouseRecipe(id);
    if (!r) continue;
    CompoundRecipeState& state = m_pSaveBlock->Recipes[id - 1];
    const int nHeld = r[kWHRcpHeld];
    // A held item of 0 means that none is asked for; any other needs a party group that can be
    // searched.
    const bool bAvailable = WorkingHouseFlagsAllow(r) && (nHeld == 0 || (pGroup && pGroup->CheckTeamManHaveItem(nHeld)));
    state.dwAvailable = bAvailable ? 1 : 0;
    state.dwMakeable = bAvailable &&
                               g_pWorkingHouseProcess->CheckCompoundCondition(id, m_pSaveBlock->nCompoundLevel,
                                                                              ActivePoints()) &&
                               g_pWorkingHouseProcess->HasCompoundMaterials(id)
                           ? 1
                           : 0;
  }
}

// Rebuilds the rows of one tab, with two separate decisions for each recipe: whether it is listed
// at all, and whether its row can be chosen. A listed recipe that cannot be made now stays visible
// but locked.
void CWorkingHouseMenu::BuildCompoundList(int nTab) {
  m_nCompoundRowCount = 0;
  // The arrays are emptied before the first return, so a call that stops early leaves no row
  // pointing to an old recipe.
  for (int& n : m_nCompoundRowRecipe) n = -1;
  for (int& n : m_nRowLocked) n = 0;
  MenuGUIListBox* pList = StationList();
  if (!pList) return;
  pList->RemoveAllItems();
  MenuGUIControl* pTemplate = pList->GetRowControl();
  // The button of the shown tab is locked and the others are released.
  for (int t = 0; t < kWHTabs; ++t)
    if (MenuGUIControl* p = WHControl(m_pDialog, kWHCompoundTabs[t], MENU_CONTROL_BUTTON)) p->SetLock(t == nTab);
  RoleManGroupClass* pGroup = WHNowGroup();
  if (!pGroup) return;
  // The party is collected anew at each build, pets and members outside the team left out, because
  // the worn counts below read the equipment of exactly these roles.
  m_nPartyRoleCount = 0;
  RoleManClass** ppRoles = pGroup->GetRoleManArray();
  for (int i = 0; ppRoles && m_pPartyRoles && i < kWHRoleSlots && m_nPartyRoleCount < kWHPartyRoles; ++i) {
    RoleManClass* p = ppRoles[i];
    if (p && p->CheckInTeam(0) && !p->IsState(kWHPetState)) m_pPartyRoles[m_nPartyRoleCount++] = p;
  }
  ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
  if (!pBag) return;
  UpdateRecipeStates();
  if (!g_pWorkingHouseProcess) return;
  const int nRedStone = WHDefaultValue(kWHDefaultRedStone), nRedSand = WHDefaultValue(kWHDefaultRedSand);
  // Taken once, before the loop over the recipes, which does not change the bag.
  const WorkingHouseItemCounts counts(pBag, m_pPartyRoles, m_nPartyRoleCount);
  const int nLevel = m_pSaveBlock ? m_pSaveBlock->nCompoundLevel : 0;
  const int nPoints = ActivePoints();
  // Capped at the size of the row arrays: a recipe fills one row at most, so the index cannot run
  // past them.
  const int nCount = std::min(kWorkingHouseCompoundRows, g_pWorkingHouseProcess->GetCompoundCount());
  for (int id = 1; id <= nCount; ++id) {
    const std::int32_t* r = WorkingHouseRecipe(id);
    // The recipe's tab word counts from 1, so tab 0 shows the recipes marked 1.
    if (!r || r[kWHRcpTab] != nTab + 1) continue;
    int b[3], e[3];
    for (int k = 0; k < 3; ++k) {
      b[k] = counts.InBag(WorkingHouseMaterialId(r, k));
      // Worn counts take every material, also one of id 0 (an empty slot matches it).
      e[k] = counts.WornCount(WorkingHouseMaterialId(r, k));
    }
    const bool bFlags = WorkingHouseFlagsAllow(r);
    bool bListed = false, bSelectable = true;
    // In Type_Wear and Type_Other one unit of any material lists the recipe, red stone and red
    // sand included. In the other tabs these two do not list it by themselves.
    if (nTab == 4 || nTab == 6) {
      bool bAny = false;
      for (int k = 0; k < 3; ++k) bAny = bAny || b[k] > 0 || e[k] > 0;
      bListed = bAny && bFlags;
      // Worn items do not help here, as the materials are taken from the bag.
      for (int k = 0; k < 3; ++k)
        if (WorkingHouseMaterialId(r, k) > 0 && b[k] < WorkingHouseMaterialCount(r, k)) bSelectable = false;
      if (!g_pWorkingHouseProcess->CheckCompoundLevel(id, nLevel) || nPoints < r[kWHRcpCost]) bSelectable = false;
    } else if (bFlags) {
      for (int k = 0; k < 3; ++k) {
        const int nId = WorkingHouseMaterialId(r, k);
        // Unused material places are skipped; otherwise the empty equipment slots, counted under
        // id 0, would list the recipe.
        if (nId == 0) continue;
        if (b[k] > 0 || e[k] > 0) {
          if (nId != nRedStone && nId != nRedSand) bListed = true;
          // A worn material lists the recipe but does not pay for it: with 1 needed, 1 worn and
          // none in the bag, the row appears locked.
          if (b[k] < WorkingHouseMaterialCount(r, k)) bSelectable = false;
        } else {
          bSelectable = false;
        }
      }
      if (r[kWHRcpLevel] > nLevel || nPoints < g_pWorkingHouseProcess->GetCompoundSpiritCost(id)) bSelectable = false;
    }
    if (!bListed) continue;
    MenuGUIControl* pRow = pTemplate ? WHCloneRow(pTemplate) : nullptr;
    // A recipe whose row could not be cloned is left out, and the arrays below stay in step with
    // the list.
    if (!pRow) continue;
    char szName[33];
    WorkingHouseRecipeName(r, szName);
    WHSetPlain(pRow->GetElement("ItemTitle"), szName);
    if (FAILED(pList->AddItem(pRow))) {
      // A row that the list refused still belongs to this function and has to be freed here.
      GUIDelete(pRow);
      continue;
    }
    pRow->SetEnabled(bSelectable);
    // Lock and recipe are stored under the old count, and only after AddItem succeeded, so index n
    // in the arrays is row n in the list.
    m_nRowLocked[m_nCompoundRowCount] = bSelectable ? 0 : 1;
    m_nCompoundRowRecipe[m_nCompoundRowCount] = id - 1;
    ++m_nCompoundRowCount;
  }
  pList->SelectItem(0);
}

// Shows the needs of the selected recipe and greys those that are not met. With no recipe selected
// it returns at once and the earlier figures stay.
void CWorkingHouseMenu::ShowRecipeDetail() {
  const std::int32_t* r = SelectedRecipe();
  ItemBagStruct* pBag = WHNowBag();
  MenuGUI* d = m_pDialog;
  if (!r || !pBag || !d) return;
  // This field shows what the bag holds; the points and the level below show what the recipe asks
  // for.
  WHSetNumber(d, "NeedRedStone", MENU_CONTROL_STATIC, "Value", ItemBagGetItemCount(pBag, WHDefaultValue(kWHDefaultRedStone)));
  WHSetNumber(d, "NeedActivePoint", MENU_CONTROL_STATIC, "Value", r[kWHRcpCost]);
  WHSetEnabled(d, "NeedActivePoint", MENU_CONTROL_STATIC, ActivePoints() >= r[kWHRcpCost]);
  WHSetNumber(d, "NeedLevel", MENU_CONTROL_STATIC, "Value", r[kWHRcpLevel]);
  WHSetEnabled(d, "NeedLevel", MENU_CONTROL_STATIC, m_pSaveBlock && m_pSaveBlock->nCompoundLevel >= r[kWHRcpLevel]);
  for (int k = 0; k < 3; ++k) {
    const int nId = WorkingHouseMaterialId(r, k), nNeed = WorkingHouseMaterialCount(r, k);
    // A place with a count of 0 is unused. For the first place an id of 0 hides it too, whatever
    // its count.
    const bool bHidden = nNeed == 0 || (k == 0 && nId == 0);
    WHSetVisible(d, kWHStuff[k], MENU_CONTROL_STATIC, !bHidden);
    if (bHidden) continue;
    const int nHave = ItemBagGetItemCount(pBag, nId);
    WHSetText(d, kWHStuff[k], MENU_CONTROL_STATIC, "Item_Name", WHItemName(nId));
    char szCount[32];
    // Held comes first, then needed, each padded to two places: 3 of 12 reads \" 3/12\".
    std::snprintf(szCount, sizeof szCount, "%2d/%2d", nHave, nNeed);
    WHSetPlain(WHElement(d, kWHStuff[k], MENU_CONTROL_STATIC, "Item_Count"), szCount);
    WHSetEnabled(d, kWHStuff[k], MENU_CONTROL_STATIC, nHave >= nNeed);
  }
  ShowRecipeItems(r);
}

void CWorkingHouseMenu::ShowRecipeItems(const std::int32_t* r) {
  if (!r) return;
  ShowItemInfo("NewItem", "NewItemSoul", r[kWHRcpProduct]);
  const int nRedStone = WHDefaultValue(kWHDefaultRedStone), nRedSand = WHDefaultValue(kWHDefaultRedSand);
  // Red stone and red sand are passed over, so the panel shows the first material that is neither.
  // With red stone first and item 512 second it shows 512, and the return keeps the third from
  // replacing it.
  for (int k = 0; k < 3; ++k) {
    const int nId = WorkingHouseMaterialId(r, k);
    if (nId == nRedStone || nId == nRedSand) continue;
    ShowItemInfo("OldItem", "OldItemSoul", nId);
    return;
  }
}

// Takes input away from the list dialog before the count dialog gets it, so that a key or click
// does not act on both.
void CWorkingHouseMenu::OpenCompoundInput() {
  const std::int32_t* r = SelectedRecipe();
  if (!r || r[kWHRcpProduct] <= 0 || !m_pDialog) return;
  m_pDialog->EnableKeyboardInput(false);
  m_pDialog->EnableMouseInput(false);
  InitCompoundInput();
  if (!m_pInputDialog) return;
  m_pInputDialog->SetFocus("Sure", MENU_CONTROL_BUTTON);
  HandInputTo(m_pInputDialog);
}

// Sets up the count dialog at 1 and works out the highest count, the smallest of 99 and what
// materials, points and bag room allow. With 10 held of a material needing 3, 40 points at 15 each
// and room for 5, the limits are 3, 2 and 5, so the maximum is 2.
void CWorkingHouseMenu::InitCompoundInput() {
  MenuGUI* in = m_pInputDialog;
  const std::int32_t* r = SelectedRecipe();
  if (!in || !r) return;
  WHSetText(in, "Pannel", MENU_CONTROL_STATIC, "Title", "");
  WHSetText(in, "Pannel", MENU_CONTROL_STATIC, "ItemValueTitle", "");
  m_nInputItemID = r[kWHRcpProduct];
  WHSetText(in, "Pannel", MENU_CONTROL_STATIC, "ItemName", WHItemName(m_nInputItemID));
  ItemBagStruct* pBag = WHNowBag();
  if (!pBag) return;
  int nMax = kWHMaxCount;
  for (int k = 0; k < 3; ++k) {
    const int nNeed = WorkingHouseMaterialCount(r, k), nHave = ItemBagGetItemCount(pBag, WorkingHouseMaterialId(r, k));
    // Materials with a need of 0 set no limit, and testing for them keeps the division valid.
    if (nNeed > 0 && nHave > 0) nMax = std::min(nMax, nHave / nNeed);
  }
  m_nCompoundCount = 1;
  // A recipe that costs no points is not limited by them and must not be divided by.
  if (r[kWHRcpCost] != 0) nMax = std::min(nMax, ActivePoints() / r[kWHRcpCost]);
  // What the bag cannot take of the product would be lost: it is never made.
  m_nCompoundMax = std::max(0, std::min(nMax, CompoundBagLimit(r)));
  WHSetNumber(in, "Pannel", MENU_CONTROL_STATIC, "ItemCount", 1);
  m_pInputItem = WHItemData(m_nInputItemID);
  if (!m_pInputItem) return;
  // The value shown is the points to pay for the chosen count; the step handler works it out again
  // whenever the count changes.
  m_nInputValue = m_nCompoundCount * r[kWHRcpCost];
  WHSetNumber(in, "Pannel", MENU_CONTROL_STATIC, "ItemValue", m_nInputValue);
  WHSetPlain(WHElement(in, "Sure", MENU_CONTROL_BUTTON, "Title"), WHMainText(kWHTextSure));
  WHSetPlain(WHElement(in, "Cancel", MENU_CONTROL_BUTTON, "Title"), WHMainText(kWHTextCancel));
  SetCompoundInputCallbacks();
}

// Asks for the final yes before DoCompound. The recipe is read from the selected row again, so the
// list must not be rebuilt between the count input and this question.
void CWorkingHouseMenu::OpenQuestionDialog() {
  const std::int32_t* r = SelectedRecipe();
  MenuGUI* q = m_pQuestionDialog;
  if (!r || !q || !m_pDialog) return;
  WHSetText(q, "Pannel", MENU_CONTROL_STATIC, "Question", "");
  WHSetPlain(WHElement(q, "Yes", MENU_CONTROL_BUTTON, "Title"), WHMainText(kWHTextYes));
  WHSetPlain(WHElement(q, "No", MENU_CONTROL_BUTTON, "Title"), WHMainText(kWHTextNo));
  SetQuestionCallbacks();
  char szName[33];
  WorkingHouseRecipeName(r, szName);
  WHSetText(q, "Pannel", MENU_CONTROL_STATIC, "ItemName", szName);
  m_pDialog->EnableKeyboardInput(false);
  m_pDialog->EnableMouseInput(false);
  HandInputTo(q);
}

void CWorkingHouseMenu::CloseQuestionDialog() { GiveInputBack(m_pQuestionDialog, true); }

// Makes the product: limits the count, pays points and materials, adds the result, then refreshes
// the screen. For a count of 3 at cost 15, with 2 of a material and 5 products each, it takes 45
// points and 6 of the material and adds 15.
void CWorkingHouseMenu::DoCompound() {
  const std::int32_t* r = SelectedRecipe();
  if (!m_pDialog || !r || m_nCompoundCount <= 0) return;
  // All six result places are cleared, since a recipe fills just the first and older results would
  // otherwise remain behind it.
  for (int i = 0; i < 6; ++i) m_nResultItemID[i] = m_nResultCount[i] = 0;
  // Only what the bag can take is made (the rest would be lost after paying for it).
  const int n = std::min(m_nCompoundCount, CompoundBagLimit(r));
  // With no room for a single product the question closes before anything has been paid.
  if (n <= 0) {
    CloseQuestionDialog();
    return;
  }
  ItemBagStruct* pBag = WHNowBag();
  // The product of cost and count is formed in 64 bits, so it cannot overflow before the
  // subtraction.
  SetActivePoints(static_cast<long long>(ActivePoints()) - static_cast<long long>(r[kWHRcpCost]) * n);
  for (int k = 0; k < 3; ++k)
    if (WorkingHouseMaterialId(r, k) != 0)
      ItemBagLossItem(pBag, WorkingHouseMaterialId(r, k), static_cast<int>(std::min<long long>(
                                                     static_cast<long long>(WorkingHouseMaterialCount(r, k)) * n, INT_MAX)));
  const int nMade = static_cast<int>(std::min<long long>(static_cast<long long>(r[kWHRcpProductCount]) * n, INT_MAX));
  // The results are stored before the get dialog is opened at the end.
  m_nResultItemID[0] = r[kWHRcpProduct];
  m_nResultCount[0] = nMade;
  ItemStackStruct stack{};
  stack.nItemId = r[kWHRcpProduct];
  stack.nCount = nMade;
  ItemBagAddItem(pBag, &stack);
  // The flags are changed before the list is rebuilt, because they decide which recipes it may
  // show.
  if (g_pGameEvent) g_pGameEvent->SetAndClearEventFlag(r[kWHRcpSetFlag], r[kWHRcpClearFlag]);
  CloseQuestionDialog();
  WHSetText(m_pDialog, "Pannel", MENU_CONTROL_STATIC, "ActivePointTitle", "");
  WHSetNumber(m_pDialog, "Pannel", MENU_CONTROL_STATIC, "ActivePoint", ActivePoints());
  WHSetNumber(m_pDialog, "Pannel", MENU_CONTROL_STATIC, "RedStoneCount", WHBagCount(WHDefaultValue(kWHDefaultRedStone)));
  WHSetNumber(m_pDialog, "Pannel", MENU_CONTROL_STATIC, "RedSandCount", WHBagCount(WHDefaultValue(kWHDefaultRedSand)));
  // Held amounts, points and flags have changed, so listing and locks are worked out anew. This
  // selects row 0, and SelectedRecipe may now give another recipe than the one just made.
  BuildCompoundList(m_nTypeTab);
  OpenGetDialog();
}

// ---- Callbacks ----

void CWorkingHouseMenu::SetCompoundCallbacks() {
  BindClose();
  // All seven tab buttons share one callback, which finds the tab by the control's name or by
  // m_nTypeTab.
  for (const char* pszTab : kWHCompoundTabs)
    WHSetCallback(m_pDialog, pszTab, MENU_CONTROL_BUTTON, &CWorkingHouseMenu::CompoundTypeCallback, this);
  WHSetCallback(m_pDialog, "ItemList", MENU_CONTROL_LISTBOX, &CWorkingHouseMenu::CompoundListCallback, this);
}

void CWorkingHouseMenu::SetCompoundInputCallbacks() {
  WHSetCallback(m_pInputDialog, "Plus", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::CompoundInputPlusCallback, this);
  WHSetCallback(m_pInputDialog, "Minus", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::CompoundInputMinusCallback, this);
  WHSetCallback(m_pInputDialog, "Sure", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::CompoundInputSureCallback, this);
  WHSetCallback(m_pInputDialog, "Cancel", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::CompoundInputCancelCallback, this);
}

void CWorkingHouseMenu::SetQuestionCallbacks() {
  WHSetCallback(m_pQuestionDialog, "Yes", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::QuestionYesCallback, this);
  WHSetCallback(m_pQuestionDialog, "No", MENU_CONTROL_BUTTON, &CWorkingHouseMenu::QuestionNoCallback, this);
}

// Handles the tab buttons. A click or an activating key builds the list and moves the focus into
// it; a right click or Esc closes the station.
void CWorkingHouseMenu::CompoundTypeCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p || !p->m_pDialog) return;
  MenuGUI* d = p->m_pDialog;
  if (message == WM_LBUTTONUP) {
    // The button is found from the mouse position in lParam. If no tab name matches, the tab stays
    // as it was and its list is built again.
    if (const char* pszName = WHControlNameAt(d, lParam, MENU_CONTROL_BUTTON))
      for (int t = 0; t < kWHTabs; ++t)
        if (std::strcmp(pszName, kWHCompoundTabs[t]) == 0) p->m_nTypeTab = t;
    d->SetFocus("ItemList", MENU_CONTROL_LISTBOX);
    p->BuildCompoundList(p->m_nTypeTab);
  } else if (message == WM_RBUTTONUP) {
    p->CloseCompound();
  } else if (WHIsActivateKey(message, wParam)) {
    d->SetFocusWithCursor("ItemList", MENU_CONTROL_LISTBOX);
    p->BuildCompoundList(p->m_nTypeTab);
  } else if (WHIsReleaseOf(message, wParam, kWHVkEsc)) {
    p->CloseCompound();
  } else if (WHIsReleaseOf(message, wParam, kWHVkLeft) || WHIsReleaseOf(message, wParam, kWHVkRight)) {
    // Only the focus moves: the list keeps its tab until Enter or Space.
    p->m_nTypeTab = (p->m_nTypeTab + (wParam == kWHVkLeft ? kWHTabs - 1 : 1)) % kWHTabs;
    // The step wraps round both ends: Left from tab 0 gives (0 + 6) % 7 = 6, and Right from tab 6
    // gives 7 % 7 = 0.
    d->SetFocusWithCursor(kWHCompoundTabs[p->m_nTypeTab], MENU_CONTROL_BUTTON);
  }
}

// Handles the list itself: moving the selection refreshes the detail, choosing a row opens the
// count input. Esc and the right button lead back to the tab buttons and do not close the station.
void CWorkingHouseMenu::CompoundListCallback(UINT message, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p || !p->m_pDialog) return;
  MenuGUI* d = p->m_pDialog;
  const int nRow = WorkingHouseListRow(p->StationList());
  // The row is checked against the filled rows before the lock array is read, since -1 stands for
  // no selection. Locked rows can be looked at but not opened.
  const bool bFree = nRow >= 0 && nRow < p->m_nCompoundRowCount && !p->m_nRowLocked[nRow];
  if (message == WM_KEYDOWN && (wParam == kWHVkUp || wParam == kWHVkDown)) {
    p->ShowRecipeDetail();
  } else if (WHIsActivateKey(message, wParam)) {
    if (bFree) p->OpenCompoundInput();
  } else if (WHIsReleaseOf(message, wParam, kWHVkEsc)) {
    d->SetFocusWithCursor(kWHCompoundTabs[p->m_nTypeTab], MENU_CONTROL_BUTTON);
  } else if (WHIsReleaseOf(message, wParam, kWHVkLeft) || WHIsReleaseOf(message, wParam, kWHVkRight)) {
    // Unlike on the tab buttons, Left and Right here change the list at once. The build comes
    // before the detail, which reads the newly selected row.
    p->m_nTypeTab = (p->m_nTypeTab + (wParam == kWHVkLeft ? kWHTabs - 1 : 1)) % kWHTabs;
    p->BuildCompoundList(p->m_nTypeTab);
    p->ShowRecipeDetail();
  } else if (WHIsReleaseOf(message, wParam, kWHVkUp) || WHIsReleaseOf(message, wParam, kWHVkDown) ||
             message == WM_MOUSEMOVE || message == WM_MOUSEWHEEL) {
    p->ShowRecipeDetail();
  } else if (message == WM_LBUTTONDOWN) {
    if (bFree) p->OpenCompoundInput();
  } else if (message == WM_RBUTTONUP) {
    d->SetFocus(kWHCompoundTabs[p->m_nTypeTab], MENU_CONTROL_BUTTON);
  }
}

namespace {

// Common handler of the four count buttons; nButton is 0 for plus, 1 for minus, 2 for sure and 3
// for cancel. StepInputCount turns the message into a result and changes the count through the
// pointer.
void WorkingHouseCompoundInput(int nButton, UINT message, WPARAM wParam, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p) return;
  switch (CWorkingHouseMenu::StepInputCount(nButton, message, wParam, &p->m_nCompoundCount, p->m_nCompoundMax)) {
    case CWorkingHouseMenu::kInputStepped:
      // The count has already changed here; the points to pay must follow it before both are
      // shown. The product is capped at INT_MAX.
      if (const std::int32_t* r = p->SelectedRecipe()) {
        p->m_nInputValue = static_cast<int>(std::min<long long>(
            static_cast<long long>(p->m_nCompoundCount) * r[kWHRcpCost], INT_MAX));
        p->ShowInputValues(p->m_nCompoundCount);
      }
      break;
    case CWorkingHouseMenu::kInputConfirm:
      // A count of 0 asks nothing.
      if (p->m_nCompoundCount > 0) {
        // The count dialog closes first, so that the question is the last to receive the input.
        // The chosen count stays in m_nCompoundCount for DoCompound.
        p->CloseInputDialog();
        p->OpenQuestionDialog();
        if (p->m_pQuestionDialog) p->m_pQuestionDialog->SetFocus("Yes", MENU_CONTROL_BUTTON);
      }
      break;
    case CWorkingHouseMenu::kInputCancel: p->CloseInputDialog(); break;
    default: break;
  }
}

}  // namespace

void CWorkingHouseMenu::CompoundInputPlusCallback(UINT m, WPARAM w, LPARAM, void* p) { WorkingHouseCompoundInput(0, m, w, p); }
void CWorkingHouseMenu::CompoundInputMinusCallback(UINT m, WPARAM w, LPARAM, void* p) { WorkingHouseCompoundInput(1, m, w, p); }
void CWorkingHouseMenu::CompoundInputSureCallback(UINT m, WPARAM w, LPARAM, void* p) { WorkingHouseCompoundInput(2, m, w, p); }
void CWorkingHouseMenu::CompoundInputCancelCallback(UINT m, WPARAM w, LPARAM, void* p) { WorkingHouseCompoundInput(3, m, w, p); }

// Yes makes the product, and DoCompound closes the question itself. A right click or Esc on this
// button still means no.
void CWorkingHouseMenu::QuestionYesCallback(UINT message, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p) return;
  if (message == WM_LBUTTONUP || WHIsActivateKey(message, wParam))
    p->DoCompound();
  else if (message == WM_RBUTTONUP || WHIsReleaseOf(message, wParam, kWHVkEsc))
    p->CloseQuestionDialog();
  else if ((WHIsReleaseOf(message, wParam, kWHVkLeft) || WHIsReleaseOf(message, wParam, kWHVkRight)) && p->m_pQuestionDialog)
    p->m_pQuestionDialog->SetFocusWithCursor("No", MENU_CONTROL_BUTTON);
}

// Each way of activating this button, and each way of cancelling, closes the question with nothing
// paid; the selected row and the count are left as they are.
void CWorkingHouseMenu::QuestionNoCallback(UINT message, WPARAM wParam, LPARAM, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p) return;
  if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || WHIsActivateKey(message, wParam) ||
      WHIsReleaseOf(message, wParam, kWHVkEsc))
    p->CloseQuestionDialog();
  else if ((WHIsReleaseOf(message, wParam, kWHVkLeft) || WHIsReleaseOf(message, wParam, kWHVkRight)) && p->m_pQuestionDialog)
    p->m_pQuestionDialog->SetFocusWithCursor("Yes", MENU_CONTROL_BUTTON);
}
