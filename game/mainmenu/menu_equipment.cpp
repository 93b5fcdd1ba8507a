/*
 * Opens and closes the equipment page and draws the shown role: doll, slot buttons, item detail
 * and the seven attributes. Opening takes over the role list, shows role 0, fetches the team's
 * bag, fills the list and only then draws the detail. Everything about a role starts from the
 * selected index, which is checked against the frame's live role count. The detail and the
 * attributes meet in the role's record: the delta calculations write its seven words from the row
 * selected in "ItemList", and the attribute view prints them beside the role's own values.
 */
#include "game/mainmenu/menu_equipment.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/text/text_msg.h"
#include "game/core/gui_mouse.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/mainmenu/main_menu_select.h"
#include "platform/win32/win_message.h"

namespace {

constexpr int kEquipEmptySlotText = 547;
// Base message id to which the word index 0..6 is added. Index 4 ("Strong") gives 609 + 4 = 613
// for the detail row, and 562 + 4 = 566 for the attribute label.
constexpr int kEquipRowTitleTexts = 609;  // 609..615
constexpr int kEquipLabelTexts = 562;     // 562..568
constexpr int kEquipHelpTitleText = 757;
constexpr int kEquipPlusDeltaText = 892;
constexpr int kEquipMinusDeltaText = 922;
constexpr int kEquipIconFormat = 21;  // 8-bit alpha, red, green, blue
constexpr int kEquipDollPose = 11;
// An item whose effect kind has this value shows its HP and MP words as percentages; the other
// five words stay plain numbers.
constexpr int kEquipPercentKind = 53;
// For this item type the HP and MP words are shown with the opposite sign.
constexpr int kEquipNegatedType = 13;
// The full-width percent sign in Big5.
constexpr const char* kEquipPercent = "\xA2\x48";

// These three tables share one index with the bonus words, the delta words of the role record and
// the two message id ranges. Reordering one alone would put values under the wrong label.
constexpr const char* kEquipAttrLabels[kEquipmentDeltaWords] = {"HP", "MP", "Power", "IForce", "Strong", "Defend",
                                                                 "Speed"};
constexpr const char* kEquipAttrValues[kEquipmentDeltaWords] = {"HP_V",     "MP_V",     "Power_V", "IForce_V",
                                                                 "Strong_V", "Defend_V", "Speed_V"};
constexpr const char* kEquipAttrDeltas[kEquipmentDeltaWords] = {"HP_+-",     "MP_+-",     "Power_+-", "IForce_+-",
                                                                 "Strong_+-", "Defend_+-", "Speed_+-"};

// The doll files by man id 1..8; the first five under the heroes' folder, the last three under
// the expansion's.
struct EquipDollFile {
  const char* pszPath;
};
// Indexed by man id minus 1. The folder numbers do not follow the ids: id 2 loads r0008 and id 8
// loads r0004, so the order here must not be sorted by file name.
constexpr EquipDollFile kEquipDollFiles[8] = {
    {"Data\\Characters\\lead_npc\\r0001RUZIRO\\combat\\r0001_combat.BWC"},
    {"Data\\Characters\\lead_npc\\r0008\\combat\\r0008_combat.BWC"},
    {"Data\\Characters\\lead_npc\\r0003\\combat\\r0003_combat.BWC"},
    {"Data\\Characters\\lead_npc\\r0005\\combat\\r0005_combat.BWC"},
    {"Data\\Characters\\lead_npc\\r0002zezur\\combat\\r0002_combat.BWC"},
    {"Data\\zv_Characters\\Lead_npc\\r0006\\combat\\r0006_combat.BWC"},
    {"Data\\zv_Characters\\Lead_npc\\r0007\\combat\\r0007_combat.BWC"},
    {"Data\\zv_Characters\\Lead_npc\\r0004\\combat\\r0004_combat.BWC"},
};

// Gives an empty string instead of null for a missing table or message, so callers can pass the
// result straight to a "%s" format or an element.
const char* EquipMainText(int nMessage) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(nMessage) : nullptr;
  return psz ? psz : "";
}

// An id of 0 or less stands for no item and is never looked up.
const ItemDataStruct* EquipItemRecord(int nItemId) {
  return g_pItemClass && nItemId > 0 ? g_pItemClass->GetItemData(nItemId) : nullptr;
}

RoleManGroupClass* EquipNowGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

// The seven bonus words of an item record (words 9..15), the effect words zeroed.
void EquipBonusWords(int nItemId, int* pnOut) {
  // All seven words are cleared first, so an empty slot or unknown id counts as no bonus and
  // callers can subtract without a check.
  for (int k = 0; k < kEquipmentDeltaWords; ++k) pnOut[k] = 0;
  const ItemDataStruct* p = EquipItemRecord(nItemId);
  if (!p) return;
  const int words[kEquipmentDeltaWords] = {p->nMaxHP, p->nMaxMP, p->nPower, p->nIForce,
                                           p->nStrong, p->nDefend, p->nSpeed};
  for (int k = 0; k < kEquipmentDeltaWords; ++k) pnOut[k] = words[k];
  // Here the field holds an effect rather than a bonus, so it must not show up as a row or enter a
  // delta. Indexes 2, 5 and 6 are Power, Defend and Speed in the shared order.
  if (g_pItemClass->PowerFieldIsEffect(nItemId)) pnOut[2] = 0;
  if (g_pItemClass->DefendFieldIsEffect(nItemId)) pnOut[5] = 0;
  if (g_pItemClass->SpeedFieldIsEffect(nItemId)) pnOut[6] = 0;
}

}  // namespace

// The result indexes both the role's equipment array and the slot button tables. Types that are
// not worn, such as 11 and 13, give -1, so a caller must test it before indexing.
int GetEquipmentSlotOfType(int nType) {
  if (nType >= 1 && nType <= 6) return 0;
  switch (nType) {
    case 10: return 1;
    case 7: return 2;
    case 8: return 3;
    case 9: return 4;
    default: return -1;
  }
}

// Bits above the low eight are dropped: a mask of 0x107 counts only 0x07 and gives 3. The cast is
// needed because popcount takes unsigned types only; a mask of -1 gives 8.
int GetEquipmentCellSpan(std::int32_t nMask) { return std::popcount(static_cast<std::uint32_t>(nMask) & 0xFFu); }

const char* GetEquipmentDollModel(int nManId) {
  return nManId >= 1 && nManId <= 8 ? kEquipDollFiles[nManId - 1].pszPath : nullptr;
}

// ---- Construction and the frame's calls ----

MenuEquipment::MenuEquipment(MenuGUI* pDialog) : SubMenuPage(pDialog, "ItemEquip") {}

// Looks the doll control up through the dialog, so the dialog must still exist when the page is
// destroyed.
MenuEquipment::~MenuEquipment() { ReleasePaperDoll(); }

void MenuEquipment::ReleasePaperDoll() {
  if (MenuGUIControl* p = m_pDialog->FindControl("PaperDollPannel", MENU_CONTROL_STATIC)) p->ReleaseDoll(-1);
}

// The index must match the role's position in the list passed at opening, because role and record
// are both picked by the selected index. Without a record the role's attributes and deltas are not
// drawn. An index outside 0..8 is ignored.
void MenuEquipment::SetRoleRecord(int nIndex, MainMenuRoleRecord* pRecord) {
  if (nIndex >= 0 && nIndex < kEquipmentRoles) m_pRecords[nIndex] = pRecord;
}

void MenuEquipment::Open(const SubMenuOpenArgs& args) {
  OpenEquipment(args.pMainDialog, args.pDropDialog, args.pnRoleCount, args.ppRoles, args.bByMouse);
}

void MenuEquipment::OpenEquipment(MenuGUI* pMainDialog, MenuGUI* pDropDialog, int* pnRoleCount,
                                  RoleManClass** ppRoles, int bByMouse) {
  m_pRoleCount = pnRoleCount;
  // The nine role pointers are copied, while the count is kept as a pointer and read anew at each
  // use. The array passed in must therefore have nine entries, even when fewer roles are present.
  for (int i = 0; i < kEquipmentRoles; ++i) m_Roles[i] = ppRoles ? ppRoles[i] : nullptr;
  m_pMainDialog = pMainDialog;
  m_pDropDialog = pDropDialog;
  // Keyboard input moves from the main dialog to this page's dialog, so that one key press does
  // not drive both.
  if (m_pMainDialog) m_pMainDialog->EnableKeyboardInput(false);
  RegisterCallbacks();
  m_pDialog->EnableKeyboardInput(true);
  m_pDialog->EnableMouseInput(true);
  m_nSelRole = 0;
  FocusPageControl("Weapon", MENU_CONTROL_BUTTON, bByMouse);
  ShowRole();
  if (RoleManGroupClass* pGroup = EquipNowGroup()) m_pItemBag = pGroup->GetPlayerGroupItem();
  LeaveSoulStoneMode();
  m_bCarryingStone = 0;
  m_bRemoveMode = 0;
  // Slot 0, the bag and the filled list must be in place before the detail call below, since that
  // call can go on to compare the selected row's item with the one worn in this slot.
  m_nEquipSlot = 0;
  FillEquipList();
  ShowItemData(GetSlotStack(0), 0);
  ShowPage();
  // After ShowAll, which would show both doll buttons.
  SetDollTurning(0);
}

void MenuEquipment::Close(int bByMouse) {
  // Tested before the standard close, so a carried stone or removal mode does not survive into the
  // next opening.
  if (m_bCarryingStone || m_bRemoveMode) LeaveSoulStoneMode();
  SubMenuPage::Close(bByMouse);
  if (MenuGUIControl* p = m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX)) p->SetEnabled(true);
}

void MenuEquipment::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_RBUTTONDOWN || uMsg == WM_RBUTTONDBLCLK) {
    // The control is found from the global mouse position, not from lParam. Without a mouse object
    // nothing counts as being under the cursor, so any right press closes the page.
    MenuGUIControl* pUnder =
        g_pGuiMouse ? m_pDialog->GetControlAt(g_pGuiMouse->GetX(), g_pGuiMouse->GetY(), MENU_CONTROL_ANY) : nullptr;
    if (!pUnder || pUnder->GetType() == MENU_CONTROL_STATIC || !pUnder->GetEnabled()) Close(1);
  }
  m_pDialog->MsgProc(hWnd, uMsg, wParam, lParam);
}

void MenuEquipment::ShowPage() { m_pDialog->ShowAll(); }
void MenuEquipment::HidePage() { m_pDialog->HideAll(); }

// "Start" and "Stop" are shown by turns: 0 shows "Start" and hides "Stop", any other value does
// the reverse.
void MenuEquipment::SetDollTurning(int bTurn) {
  if (MenuGUIControl* p = m_pDialog->FindControl("PaperDollPannel", MENU_CONTROL_STATIC)) p->SetDollTurning(bTurn);
  if (MenuGUIControl* p = m_pDialog->FindControl("Start", MENU_CONTROL_BUTTON)) p->SetVisible(!bTurn);
  if (MenuGUIControl* p = m_pDialog->FindControl("Stop", MENU_CONTROL_BUTTON)) p->SetVisible(bTurn != 0);
}

// ---- Shown role ----

RoleManClass* MenuEquipment::GetShownRole() const {
  // The count may have dropped since the role was selected, so the index is checked on every call.
  // Callers treat null as nothing to show.
  const int nCount = m_pRoleCount ? *m_pRoleCount : 0;
  if (m_nSelRole < 0 || m_nSelRole >= nCount || m_nSelRole >= kEquipmentRoles) return nullptr;
  return m_Roles[m_nSelRole];
}

ItemStackStruct* MenuEquipment::GetSlotStack(int nSlot) const {
  RoleManClass* pRole = GetShownRole();
  if (!pRole || nSlot < 0 || nSlot >= kEquipmentSlots) return nullptr;
  // Points into the role's live data, not at a copy: a write through it changes what the role
  // wears.
  return &pRole->GetRoleData()->Equipment[nSlot];
}

// Checks only the array bounds, not the role count, so callers that need a present role also ask
// for the shown role.
MainMenuRoleRecord* MenuEquipment::GetShownRecord() const {
  return m_nSelRole >= 0 && m_nSelRole < kEquipmentRoles ? m_pRecords[m_nSelRole] : nullptr;
}

// Wraps at both ends for steps of 1 or -1. With 3 roles, 2 + 1 = 3 becomes 0, and 0 - 1 = -1
// becomes 2. With no roles a step back leaves -1, which the shown role lookup turns into null.
void MenuEquipment::SwitchRole(int nStep) {
  const int nCount = m_pRoleCount ? *m_pRoleCount : 0;
  m_nSelRole += nStep;
  if (m_nSelRole >= nCount) m_nSelRole = 0;
  if (m_nSelRole < 0) m_nSelRole = nCount - 1;
  ShowRole();
  FillEquipList();
}

void MenuEquipment::ShowRole() {
  RoleManClass* pRole = GetShownRole();
  if (!pRole) return;
  if (MenuGUIElement* e = m_pDialog->GetElement("PaperDollTitle", MENU_CONTROL_STATIC, "Name"))
    e->SetImageFrame(pRole->GetManID());
  ShowAttributes();
  ShowSlotButtons();
  ShowAllSocketPanels();
  // Id 0 hides the detail panels, so the previous role's item does not stay on screen.
  ShowItemDataById(0, 0);
  MenuGUIControl* pDoll = m_pDialog->FindControl("PaperDollPannel", MENU_CONTROL_STATIC);
  if (!pDoll) return;
  // The old doll is released before the new model is set. A man id outside 1..8 passes a null
  // model.
  pDoll->ReleaseDoll(-1);
  pDoll->SetDollModel(GetEquipmentDollModel(pRole->GetManID()), 0, kEquipDollPose);
  const RoleDataStruct& data = *pRole->GetRoleData();
  // The weapon avatar and its effect are set only when slot 0 holds a known item. Without a soul
  // item the effect model is 0.
  if (const ItemDataStruct* pWeapon = EquipItemRecord(data.Equipment[0].nItemId)) {
    pDoll->SetDollAvatar(pWeapon->nModel, 0);
    const ItemDataStruct* pEffect = EquipItemRecord(data.nSoulItemId);
    pDoll->SetDollAvatarItem(pEffect ? pEffect->nModel : 0, 0);
  }
}

void MenuEquipment::ShowSlotButtons() {
  RoleManClass* pRole = GetShownRole();
  if (!pRole) return;
  int nWidth = 0, nHeight = 0;
  if (g_pItemClass) g_pItemClass->GetItemImageSize(&nWidth, &nHeight);
  for (int s = 0; s < kEquipmentSlots; ++s) {
    const int nId = pRole->GetRoleData()->Equipment[s].nItemId;
    BYTE* pBits = g_pItemClass && nId > 0 ? g_pItemClass->GetItemImageBits(nId, 1) : nullptr;
    MenuGUIElement* pIcon = m_pDialog->GetElement(kEquipmentSlotButtons[s], MENU_CONTROL_BUTTON, "Icon");
    if (pBits) {
      if (pIcon) {
        pIcon->SetVisible(1);
        pIcon->BuildSprite(0, pBits, nWidth, nHeight, kEquipIconFormat);
      }
      // The picture buffer belongs to this function and is freed even when the button has no
      // "Icon" element.
      FreeMemory(pBits);
    } else if (pIcon) {
      // Hides the picture left by an earlier item or role when this slot is empty or its item has
      // no image.
      pIcon->SetVisible(0);
    }
    // An empty slot and an item without a name both fall back to the empty slot text.
    const char* pszName = nId > 0 && g_pItemClass ? g_pItemClass->GetItemName(nId) : nullptr;
    m_pDialog->SetElementText(kEquipmentSlotButtons[s], MENU_CONTROL_BUTTON, "Name",
                              pszName ? pszName : EquipMainText(kEquipEmptySlotText));
  }
}

// ---- Item detail ----

namespace {

// The icon, "Title" and the bonus rows and help of an item with name and record.
void EquipShowIcon(MenuGUI* d, int nItemId) {
  BYTE* pBits = g_pItemClass ? g_pItemClass->GetItemImageBits(nItemId, 1) : nullptr;
  if (!pBits) return;
  if (MenuGUIElement* e = d->GetElement("ItemData", MENU_CONTROL_STATIC, "ItemIcon")) {
    int nWidth = 0, nHeight = 0;
    g_pItemClass->GetItemImageSize(&nWidth, &nHeight);
    e->BuildSprite(0, pBits, nWidth, nHeight, kEquipIconFormat);
  }
  FreeMemory(pBits);
}

// Packs the non-zero bonus words into rows from the top. With Power 12 and Strong 5 only, row
// "Eff01" shows message 611 with "+12", row "Eff02" shows 613 with "+5", and rows 3 to 7 are
// hidden. The word index k picks the title, the row counter r picks the elements.
void EquipShowRows(MenuGUI* d, int nItemId, const char* pszName, const ItemDataStruct& rec) {
  d->ShowElement("ItemData", MENU_CONTROL_STATIC, "Title", 1);
  d->SetElementText("ItemData", MENU_CONTROL_STATIC, "Title", pszName);
  int words[kEquipmentDeltaWords];
  EquipBonusWords(nItemId, words);
  const bool bPercent = rec.nEffectKind == kEquipPercentKind;
  int r = 0;
  char szTitle[16], szValue[16], szText[64];
  for (int k = 0; k < kEquipmentDeltaWords && r < kEquipmentDeltaWords; ++k) {
    int v = words[k];
    if (v == 0) continue;
    std::snprintf(szTitle, sizeof szTitle, "Eff%02d_Title", r + 1);
    std::snprintf(szValue, sizeof szValue, "Eff%02d_Value", r + 1);
    ++r;
    d->ShowElement("ItemData", MENU_CONTROL_STATIC, szTitle, 1);
    d->SetElementText("ItemData", MENU_CONTROL_STATIC, szTitle, EquipMainText(kEquipRowTitleTexts + k));
    d->ShowElement("ItemData", MENU_CONTROL_STATIC, szValue, 1);
    // Only HP and MP, words 0 and 1, can be negated or shown as percentages.
    const bool bPool = k < 2;
    // Negated before the sign is tested, so the plus sign follows the shown value: a stored HP of
    // -30 on this type prints as "+30", and a stored 30 prints as -30.
    if (bPool && rec.nType == kEquipNegatedType) v = -v;
    if (v > 0) {
      if (bPool && bPercent)
        std::snprintf(szText, sizeof szText, "%c%d%s", '+', v, kEquipPercent);
      else
        std::snprintf(szText, sizeof szText, "%c%d", '+', v);
      d->SetElementText("ItemData", MENU_CONTROL_STATIC, szValue, szText);
    } else if (bPool && bPercent) {
      // A negative number brings its own minus sign, so only the positive branch adds a sign by
      // hand.
      std::snprintf(szText, sizeof szText, "%d%s", v, kEquipPercent);
      d->SetElementText("ItemData", MENU_CONTROL_STATIC, szValue, szText);
    } else {
      d->SetElementNumber("ItemData", MENU_CONTROL_STATIC, szValue, v);
    }
  }
  // Hides the rows this item does not use, which an item with more bonuses may have left visible.
  for (; r < kEquipmentDeltaWords; ++r) {
    std::snprintf(szTitle, sizeof szTitle, "Eff%02d_Title", r + 1);
    std::snprintf(szValue, sizeof szValue, "Eff%02d_Value", r + 1);
    d->ShowElement("ItemData", MENU_CONTROL_STATIC, szTitle, 0);
    d->ShowElement("ItemData", MENU_CONTROL_STATIC, szValue, 0);
  }
  // The item class needs no null test here, because the caller's record was obtained through it.
  const char* pszHelp = g_pItemClass->GetItemHelp(nItemId);
  if (pszHelp && *pszHelp) {
    std::snprintf(szText, sizeof szText, "%s%c", EquipMainText(kEquipHelpTitleText), ':');
    d->SetElementText("ItemHelp", MENU_CONTROL_STATIC, "Title", szText);
    d->ShowElement("ItemHelp", MENU_CONTROL_STATIC, "Help", 1);
    d->SetElementText("ItemHelp", MENU_CONTROL_STATIC, "Help", pszHelp);
  } else {
    d->ShowElement("ItemHelp", MENU_CONTROL_STATIC, "Help", 0);
  }
}

void EquipShowDetailPanels(MenuGUI* d, bool bShow) {
  if (MenuGUIControl* p = d->FindControl("ItemData", MENU_CONTROL_STATIC)) p->SetVisible(bShow);
  if (MenuGUIControl* p = d->FindControl("ItemHelp", MENU_CONTROL_STATIC)) p->SetVisible(bShow);
}

}  // namespace

// The stack decides which item is described, but the deltas come from the row selected in
// "ItemList". Showing a worn item can thus still display the change the selected row would bring.
// Nothing is done unless both detail panels exist.
void MenuEquipment::ShowItemData(const ItemStackStruct* pStack, int nMode) {
  if (!m_pDialog->FindControl("ItemData", MENU_CONTROL_STATIC) || !m_pDialog->FindControl("ItemHelp", MENU_CONTROL_STATIC))
    return;
  const int nId = pStack ? pStack->nItemId : 0;
  if (nId == 0) {
    EquipShowDetailPanels(m_pDialog, false);
    // With no item the panels are hidden, yet the "ItemSoul" grid or shape is still redrawn, so it
    // does not keep the last item's cells.
    if (nMode == 0) ShowSocketGrid(pStack, "ItemSoul");
    if (nMode == 1) ShowStoneShape(nullptr, "ItemSoul");
    return;
  }
  EquipShowDetailPanels(m_pDialog, true);
  EquipShowIcon(m_pDialog, nId);
  const char* pszName = g_pItemClass ? g_pItemClass->GetItemName(nId) : nullptr;
  const ItemDataStruct* pRecord = EquipItemRecord(nId);
  if (nMode == 0 && pRecord) {
    ShowSocketGrid(pStack, "ItemSoul");
    ShowSocketUsable(GetEquipmentSlotOfType(pRecord->nType), "ItemSoul");
  } else if (nMode == 1) {
    ShowStoneShape(pRecord, "ItemSoul");
  }
  if (pszName && pRecord) {
    EquipShowRows(m_pDialog, nId, pszName, *pRecord);
    // A soul stone (type 11), or any item while the stone list is up, adds its own bonuses in
    // full; other equipment is compared with what is worn.
    if (pRecord->nType == 11 || m_nListMode == 1)
      CalcSoulStoneDelta();
    else
      CalcEquipDelta();
  }
  // Must come after the delta calculation, since it prints the words just written to the record.
  ShowAttributes();
}

// Describes an item by id alone. Having no stack, it draws no socket grid, and it leaves the
// deltas and attributes as they are.
void MenuEquipment::ShowItemDataById(int nItemId, int nMode) {
  if (!m_pDialog->FindControl("ItemData", MENU_CONTROL_STATIC) || !m_pDialog->FindControl("ItemHelp", MENU_CONTROL_STATIC))
    return;
  if (nItemId == 0) {
    EquipShowDetailPanels(m_pDialog, false);
    if (nMode == 1) ShowStoneShape(nullptr, "ItemSoul");
    return;
  }
  EquipShowDetailPanels(m_pDialog, true);
  EquipShowIcon(m_pDialog, nItemId);
  const char* pszName = g_pItemClass ? g_pItemClass->GetItemName(nItemId) : nullptr;
  const ItemDataStruct* pRecord = EquipItemRecord(nItemId);
  if (nMode == 1) ShowStoneShape(pRecord, "ItemSoul");
  if (pszName && pRecord) EquipShowRows(m_pDialog, nItemId, pszName, *pRecord);
}

// ---- Deltas and attributes ----

void MenuEquipment::CalcEquipDelta() {
  MenuGUIListBox* pList = static_cast<MenuGUIListBox*>(m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  MainMenuRoleRecord* pRecord = GetShownRecord();
  if (!m_pItemBag || !pList || !pRecord) return;
  const int nSel = pList->GetSelectedIndex();
  // No selected row means no change, so the deltas are cleared. The later early returns keep the
  // previous deltas instead.
  if (nSel == -1) {
    for (int k = 0; k < kEquipmentDeltaWords; ++k) pRecord->nWords[k] = 0;
    return;
  }
  const ItemStackStruct* pSlot = GetSlotStack(m_nEquipSlot);
  if (!pSlot) return;
  int present[kEquipmentDeltaWords];
  // Only the item's own bonuses count, not those of stones in its sockets. An empty slot gives
  // zeros, so the delta is then the new item's full bonus.
  EquipBonusWords(pSlot->nItemId, present);
  if (nSel < 0 || nSel >= m_nEquipListCount) return;
  // A list row maps to an index into the bag's stacks. The index is checked against the bag's
  // present count, and a negative one means the row has no bag item.
  const int nEntry = m_EquipListValue[nSel];
  if (nEntry < 0 || nEntry >= m_pItemBag->nCount) return;
  int fresh[kEquipmentDeltaWords];
  EquipBonusWords(m_pItemBag->Stacks[nEntry].nItemId, fresh);
  // New minus worn: Power 14 against 10 gives +4, and a worn Defend of 5 that the new item lacks
  // gives -5.
  for (int k = 0; k < kEquipmentDeltaWords; ++k) pRecord->nWords[k] = fresh[k] - present[k];
}

void MenuEquipment::CalcSoulStoneDelta() {
  MenuGUIListBox* pList = static_cast<MenuGUIListBox*>(m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  MainMenuRoleRecord* pRecord = GetShownRecord();
  if (!pList || !pRecord || !GetShownRole()) return;
  const int nSel = pList->GetSelectedIndex();
  // Unlike the equipment case, no selection leaves the record's words untouched.
  if (nSel == -1) return;
  // Starts at zero, so a selected row that names no bag entry clears the deltas.
  int stone[kEquipmentDeltaWords] = {};
  if (nSel >= 0 && nSel < m_nStoneListCount && m_StoneListValue[nSel] >= 0 && m_pItemBag &&
      m_StoneListValue[nSel] < m_pItemBag->nCount)
    EquipBonusWords(m_pItemBag->Stacks[m_StoneListValue[nSel]].nItemId, stone);
  for (int k = 0; k < kEquipmentDeltaWords; ++k) pRecord->nWords[k] = stone[k];
}

void MenuEquipment::ShowAttributes() {
  RoleManClass* pRole = GetShownRole();
  MainMenuRoleRecord* pRecord = GetShownRecord();
  if (!pRole || !pRecord) return;
  const RoleDataStruct& data = *pRole->GetRoleData();
  // The order must match the shared word order: the two maxima, then the five attributes from
  // Power to Speed.
  const int values[kEquipmentDeltaWords] = {data.nMaxHP,   data.nMaxMP,   data.nAttr[0], data.nAttr[1],
                                            data.nAttr[2], data.nAttr[3], data.nAttr[4]};
  char szText[32];
  for (int k = 0; k < kEquipmentDeltaWords; ++k) {
    m_pDialog->SetElementText("Attribute", MENU_CONTROL_STATIC, kEquipAttrLabels[k], EquipMainText(kEquipLabelTexts + k));
    m_pDialog->SetElementNumber("Attribute", MENU_CONTROL_STATIC, kEquipAttrValues[k], values[k]);
    // The delta is shown beside the value and never added to it. Zero hides the element, so an
    // earlier change does not linger.
    const int d = pRecord->nWords[k];
    const char* pszDelta = kEquipAttrDeltas[k];
    if (d > 0) {
      m_pDialog->ShowElement("Attribute", MENU_CONTROL_STATIC, pszDelta, 1);
      m_pDialog->SetElementTextID("Attribute", MENU_CONTROL_STATIC, pszDelta, 0, kEquipPlusDeltaText);
      std::snprintf(szText, sizeof szText, "%c%d", '+', d);
      m_pDialog->SetElementText("Attribute", MENU_CONTROL_STATIC, pszDelta, szText);
    } else if (d < 0) {
      m_pDialog->SetElementTextID("Attribute", MENU_CONTROL_STATIC, pszDelta, 0, kEquipMinusDeltaText);
      m_pDialog->ShowElement("Attribute", MENU_CONTROL_STATIC, pszDelta, 1);
      m_pDialog->SetElementNumber("Attribute", MENU_CONTROL_STATIC, pszDelta, d);
    } else {
      m_pDialog->ShowElement("Attribute", MENU_CONTROL_STATIC, pszDelta, 0);
    }
  }
}
