// The LevelUp station: the recycle and compound columns with their next level's cost, and the
// level-up that pays active points and up to two materials from the bag.
#include <cstdio>
#include <cstring>

#include "game/workshop/working_house.h"
#include "game/workshop/working_house_data.h"
#include "game/workshop/working_house_menu.h"
#include "game/workshop/working_house_menu_helpers.h"

using namespace wh_menu;

namespace {

// Shows two columns that work alike, told apart by a kind number that also indexes the control
// table and is kept in m_nTypeTab as the current column. A level's record holds the price of
// leaving that level: word 1 the points, words 2 and 3 the first material and its count, words 4
// and 5 the second. FillLevelUpColumn displays that price and LevelUpFunction checks and takes it,
// so both must read the words in the same way. Afterwards both columns are filled again from the
// save block.
constexpr int kWHLevelUpRecycleHelp = 795;

// Controls of a column, kind 0 recycle and 1 compound.
struct WorkingHouseLevelUpColumn {
  const char* pszPanel;
  const char* pszButton;
  const char* pszNeed;
  const char* pszSlots[2];
};
// Entry 0 must stay recycle and entry 1 compound, as the kind picks the level field in the save
// block too.
constexpr WorkingHouseLevelUpColumn kWHLevelUpColumns[2] = {
    {"RecyclePannel", "RecycleLVUP", "RecycleNeedActivePoint", {"RecycleNeedItem1", "RecycleNeedItem2"}},
    {"CompoundPannel", "CompoundLVUP", "CompoundNeedActivePoint", {"CompoundNeedItem1", "CompoundNeedItem2"}},
};

// A record of the highest level needs no points and no materials.
bool WorkingHouseIsTopLevel(const std::int32_t* pRecord) {
  // A null record also counts as the top, so callers may read the record freely once this has
  // returned false.
  return !pRecord || (pRecord[1] == 0 && pRecord[2] == 0 && pRecord[4] == 0);
}

// Without the workshop process there are no records, and both columns then appear as top level.
const std::int32_t* WorkingHouseLevelRecord(int nKind, int nLevel) {
  return g_pWorkingHouseProcess ? g_pWorkingHouseProcess->GetLevelRecord(nKind, nLevel) : nullptr;
}

}  // namespace

int CWorkingHouseMenu::ActivePoints() const { return m_pSaveBlock ? m_pSaveBlock->nActivePoints : 0; }

// Takes a long long so that a caller's difference reaches the clamp without overflow: -5 is stored
// as 0, 100500 as 99999.
void CWorkingHouseMenu::SetActivePoints(long long n) {
  if (!m_pSaveBlock) return;
  // The workshop keeps 0..99999 points.
  m_pSaveBlock->nActivePoints = static_cast<int>(n < 0 ? 0 : n > 99999 ? 99999 : n);
}

void CWorkingHouseMenu::OpenLevelUp(MenuGUI* pDialog) {
  // Shown before it is filled, so that what the filling hides (a top level's button) stays hidden.
  SetDialog(pDialog);
  FillLevelUp();
}

void CWorkingHouseMenu::FillLevelUp() {
  MenuGUI* d = m_pDialog;
  if (!d) return;
  // The shared level display is hidden because each column shows a level of its own.
  WHShowElement(d, "Pannel", MENU_CONTROL_STATIC, "LevelTitle", false);
  WHShowElement(d, "Pannel", MENU_CONTROL_STATIC, "Level", false);
  WHSetText(d, "Pannel", MENU_CONTROL_STATIC, "ActivePointTitle", "");
  WHSetNumber(d, "Pannel", MENU_CONTROL_STATIC, "ActivePoint", ActivePoints());
  if (m_pSaveBlock) {
    FillLevelUpColumn(0, m_pSaveBlock->nRecycleLevel);
    FillLevelUpColumn(1, m_pSaveBlock->nCompoundLevel);
  }
  // The current column and the focus must agree: the Enter key acts on m_nTypeTab and does not ask
  // which button has the focus.
  m_nTypeTab = 0;
  d->SetFocusWithCursor(kWHLevelUpColumns[0].pszButton, MENU_CONTROL_BUTTON);
  BindClose();
  for (const WorkingHouseLevelUpColumn& c : kWHLevelUpColumns)
    WHSetCallback(d, c.pszButton, MENU_CONTROL_BUTTON, &CWorkingHouseMenu::LevelUpButtonCallback, this);
}

// Writes one column for the given level, either as a price list or as the top-level notice. It
// runs again after each level-up, so each branch also undoes what the other one hid or showed.
void CWorkingHouseMenu::FillLevelUpColumn(int nKind, int nLevel) {
  MenuGUI* d = m_pDialog;
  if (nKind < 0 || nKind > 1 || !d) return;
  const WorkingHouseLevelUpColumn& c = kWHLevelUpColumns[nKind];
  MenuGUIControl* pPanel = WHControl(d, c.pszPanel, MENU_CONTROL_STATIC);
  MenuGUIControl* pButton = WHControl(d, c.pszButton, MENU_CONTROL_BUTTON);
  ItemBagStruct* pBag = WHNowBag();
  if (!pPanel || !pButton || !pBag) return;
  WHSetText(d, c.pszButton, MENU_CONTROL_BUTTON, "Title", "");
  WHSetText(d, c.pszPanel, MENU_CONTROL_STATIC, "Name", "");
  const std::int32_t* pRecord = WorkingHouseLevelRecord(nKind, nLevel);
  // The next level's record is needed for the help text alone; the price is in the current one.
  const std::int32_t* pNext = WorkingHouseLevelRecord(nKind, nLevel + 1);
  // At the top level the button and the price elements vanish and "MaxLevel" takes their place.
  if (WorkingHouseIsTopLevel(pRecord)) {
    pPanel->SetEnabled(false);
    pButton->SetEnabled(false);
    pButton->SetVisible(false);
    WHShowElement(d, c.pszButton, MENU_CONTROL_BUTTON, "Title", false);
    for (const char* pszElement : {"Level", "ItemNeed", "FuncHelp"})
      WHShowElement(d, c.pszPanel, MENU_CONTROL_STATIC, pszElement, false);
    WHShowElement(d, c.pszNeed, MENU_CONTROL_STATIC, "ActivePtNeed", false);
    WHShowElement(d, c.pszNeed, MENU_CONTROL_STATIC, "ActivePt_V", false);
    for (const char* pszSlot : c.pszSlots) {
      WHShowElement(d, pszSlot, MENU_CONTROL_STATIC, "ItemNeed_Name", false);
      WHShowElement(d, pszSlot, MENU_CONTROL_STATIC, "ItemNeed_Count", false);
    }
    WHShowElement(d, c.pszPanel, MENU_CONTROL_STATIC, "MaxLevel", true);
    WHSetText(d, c.pszPanel, MENU_CONTROL_STATIC, "MaxLevel", "");
    return;
  }
  pPanel->SetEnabled(true);
  pButton->SetEnabled(true);
  pButton->SetVisible(true);
  WHSetNumber(d, c.pszPanel, MENU_CONTROL_STATIC, "Level", nLevel);
  WHShowElement(d, c.pszNeed, MENU_CONTROL_STATIC, "ActivePtNeed", true);
  WHSetText(d, c.pszNeed, MENU_CONTROL_STATIC, "ActivePtNeed", "");
  WHShowElement(d, c.pszNeed, MENU_CONTROL_STATIC, "ActivePt_V", true);
  WHSetNumber(d, c.pszNeed, MENU_CONTROL_STATIC, "ActivePt_V", pRecord[1]);
  // Too few points grey out the price, while the button stays enabled; LevelUpFunction tests the
  // points again.
  WHSetEnabled(d, c.pszNeed, MENU_CONTROL_STATIC, ActivePoints() >= pRecord[1]);
  WHShowElement(d, c.pszPanel, MENU_CONTROL_STATIC, "ItemNeed", true);
  WHSetText(d, c.pszPanel, MENU_CONTROL_STATIC, "ItemNeed", "");

  auto showMaterial = [&](const char* pszSlot, int nItemId, int nCount) {
    WHSetText(d, pszSlot, MENU_CONTROL_STATIC, "ItemNeed_Name", WHItemName(nItemId));
    // "x%d" with a full-width times sign.
    char szCount[32];
    std::snprintf(szCount, sizeof szCount, "\xA3\x41%d", nCount);
    WHSetText(d, pszSlot, MENU_CONTROL_STATIC, "ItemNeed_Count", szCount);
    WHShowElement(d, pszSlot, MENU_CONTROL_STATIC, "ItemNeed_Name", true);
    WHShowElement(d, pszSlot, MENU_CONTROL_STATIC, "ItemNeed_Count", true);
    // Having exactly the needed count is enough: 3 in the bag for a need of 3 leaves the slot
    // enabled.
    WHSetEnabled(d, pszSlot, MENU_CONTROL_STATIC, ItemBagGetItemCount(pBag, nItemId) >= nCount);
  };
  // A record that needs only its second material shows it in the first slot.
  if (pRecord[2] >= 1 && pRecord[4] >= 1)
    showMaterial(c.pszSlots[1], pRecord[4], pRecord[5]);
  else if (pRecord[4] >= 1)
    showMaterial(c.pszSlots[0], pRecord[4], pRecord[5]);
  // With ids 8 and 12 the slots show 8 and then 12. With 0 and 12 the branch above has put 12 in
  // the first slot, and this line is skipped.
  if (pRecord[2] >= 1) showMaterial(c.pszSlots[0], pRecord[2], pRecord[3]);

  // Recycle alone has this help; it quotes word 6 of the next level's record, and is not written
  // when that is 0 or there is no next record.
  if (nKind == 0 && pNext && pNext[6] > 0 && g_pMainText) {
    char szHelp[MSG_FORMAT_BUFFER] = {};
    g_pMainText->FormatMsg(szHelp, kWHLevelUpRecycleHelp, pNext[6]);
    WHSetPlain(WHElement(d, c.pszPanel, MENU_CONTROL_STATIC, "FuncHelp"), szHelp);
  }
  WHShowElement(d, c.pszPanel, MENU_CONTROL_STATIC, "MaxLevel", false);
}

void CWorkingHouseMenu::LevelUpFunction(int nKind) {
  if (!m_pSaveBlock || nKind < 0 || nKind > 1) return;
  // A reference into the save block, so raising it below changes the saved level directly.
  int& nLevel = nKind == 0 ? m_pSaveBlock->nRecycleLevel : m_pSaveBlock->nCompoundLevel;
  const std::int32_t* pRecord = WorkingHouseLevelRecord(nKind, nLevel);
  // Covers the null record as well; the lines after it read the record without a test.
  if (WorkingHouseIsTopLevel(pRecord)) return;
  ItemBagStruct* pBag = WHNowBag();
  // A material id of 0 counts as having none, which still passes when the record's count for it is
  // 0.
  const int nFirst = pRecord[2] > 0 ? ItemBagGetItemCount(pBag, pRecord[2]) : 0;
  const int nSecond = pRecord[4] > 0 ? ItemBagGetItemCount(pBag, pRecord[4]) : 0;
  // All three prices are tested before the first is taken, so a level-up is never half paid.
  if (ActivePoints() < pRecord[1] || nFirst < pRecord[3] || nSecond < pRecord[5]) return;
  // 120 points less a price of 50 leave 70.
  SetActivePoints(static_cast<long long>(ActivePoints()) - pRecord[1]);
  WHSetNumber(m_pDialog, "Pannel", MENU_CONTROL_STATIC, "ActivePoint", ActivePoints());
  if (pRecord[2] > 0) ItemBagLossItem(pBag, pRecord[2], pRecord[3]);
  if (pRecord[4] > 0) ItemBagLossItem(pBag, pRecord[4], pRecord[5]);
  // Raised after paying, since pRecord belongs to the old level.
  ++nLevel;
  // Both columns are refilled, because they draw on the same points and the same bag: paying for
  // one can put the other out of reach.
  FillLevelUpColumn(0, m_pSaveBlock->nRecycleLevel);
  FillLevelUpColumn(1, m_pSaveBlock->nCompoundLevel);
}

void CWorkingHouseMenu::LevelUpButtonCallback(UINT message, WPARAM wParam, LPARAM lParam, void* pUserData) {
  auto* p = static_cast<CWorkingHouseMenu*>(pUserData);
  if (!p) return;
  if (message == WM_LBUTTONUP) {
    // The clicked button becomes the current column. If no name is found, the column chosen before
    // is used.
    if (const char* pszName = WHControlNameAt(p->m_pDialog, lParam, MENU_CONTROL_BUTTON))
      for (int k = 0; k < 2; ++k)
        if (std::strcmp(pszName, kWHLevelUpColumns[k].pszButton) == 0) p->m_nTypeTab = k;
    p->LevelUpFunction(p->m_nTypeTab);
    return;
  }
  if (!WHIsKeyRelease(message)) return;
  if (wParam == kWHVkEnter || wParam == kWHVkSpace) {
    p->LevelUpFunction(p->m_nTypeTab);
    // The Enter and Space keys close the station whether or not the level-up went through; a mouse
    // click leaves it open.
    p->CloseLevelUp();
  } else if (wParam == kWHVkEsc) {
    p->CloseLevelUp();
  } else if (wParam == kWHVkLeft || wParam == kWHVkRight) {
    // Two columns: a step either way reaches the other one.
    p->m_nTypeTab = p->m_nTypeTab == 0 ? 1 : 0;
    // The focus follows the new column, so the marked button is the one Enter will act on.
    if (p->m_pDialog) p->m_pDialog->SetFocusWithCursor(kWHLevelUpColumns[p->m_nTypeTab].pszButton, MENU_CONTROL_BUTTON);
  }
}
