// The shop's item detail panels: icon, name and attribute lines ("ItemData"), sockets and
// stones or a soul stone's shape ("ItemSoul"), the help text ("ItemHelp"), and for every party
// role panel the tint and the change each attribute would make on that role.
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "base/core/memory_tracker.h"
#include "game/data/item_bag.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_man.h"
#include "game/shop/menu_trade.h"
#include "game/shop/trade_menu_helpers.h"

using namespace trade_menu;

namespace {

// Fills the detail panels for one item, taken from a bag stack or, without one, from the shop
// goods behind the selected list row. The item id leads to a record, whose cell mask and attribute
// words decide what is drawn. The tab chooses between three drawings for the socket panel.
// Attribute lines are hidden first and then shown again from the top, so nothing is carried over
// from the item before. The role panels reuse the same lines for the difference from what each
// role wears.
constexpr const char* kDetailRolePanels[kTradeRolePanels] = {"Role1", "Role2", "Role3", "Role4", "Role5", "Role6"};
constexpr const char* kLineTitles[7] = {"Eff01_Title", "Eff02_Title", "Eff03_Title", "Eff04_Title",
                                        "Eff05_Title", "Eff06_Title", "Eff07_Title"};
constexpr const char* kLineValues[7] = {"Eff01_Value", "Eff02_Value", "Eff03_Value", "Eff04_Value",
                                        "Eff05_Value", "Eff06_Value", "Eff07_Value"};
constexpr const char* kCellImages[kItemCellCount] = {"Image1", "Image2", "Image3", "Image4",
                                                     "Image5", "Image6", "Image7", "Image8"};
constexpr const char* kStoneImages[kItemCellCount] = {"Stone1", "Stone2", "Stone3", "Stone4",
                                                      "Stone5", "Stone6", "Stone7", "Stone8"};
constexpr int kTextGain = 927, kTextLoss = 928, kTextHelpTitle = 757;
constexpr int kIconFormatARGB = 21;  // D3DFMT_A8R8G8B8
constexpr int kEffectPercentHP = 53;
constexpr int kEffectNegativeHP = 5;
constexpr int kTypeDark = 13;

enum class ValueRule { kH, kP };

// The attribute lines in their order: title text, rule, the bonus word of a record.
struct AttributeLine {
  int nTitle;
  ValueRule eRule;
  std::int32_t ItemDataStruct::*pWord;
};
constexpr AttributeLine kAttributeLines[7] = {
    {609, ValueRule::kH, &ItemDataStruct::nMaxHP},  {610, ValueRule::kH, &ItemDataStruct::nMaxMP},
    {611, ValueRule::kP, &ItemDataStruct::nPower},  {612, ValueRule::kP, &ItemDataStruct::nIForce},
    {613, ValueRule::kP, &ItemDataStruct::nStrong}, {614, ValueRule::kP, &ItemDataStruct::nDefend},
    {615, ValueRule::kP, &ItemDataStruct::nSpeed},
};

// Tells whether attribute nLine gets a line. A zero word is no bonus. Indexes 2, 5 and 6 (power,
// defend, speed) are also left out when the item class reports that the field holds an effect for
// this item. The cases are indexes into kAttributeLines, so moving a table row means moving its
// case too.
bool IsLineShown(int nLine, int nItemId, const ItemDataStruct& item) {
  if (item.*kAttributeLines[nLine].pWord == 0) return false;
  switch (nLine) {
    case 2: return !g_pItemClass->PowerFieldIsEffect(nItemId);
    case 5: return !g_pItemClass->DefendFieldIsEffect(nItemId);
    case 6: return !g_pItemClass->SpeedFieldIsEffect(nItemId);
    default: return true;
  }
}

// The item's own value of a line: rule H (max HP and MP) or rule P.
void SetLineValue(MenuGUI* pDialog, const char* pszElement, ValueRule eRule, int a, const ItemDataStruct& item) {
  char szText[32] = {};
  // Percentages keep the sign of the word: 30 gives "+30%" and -30 gives "-30%". The sign rule
  // further down does not apply to them.
  if (eRule == ValueRule::kH && item.nEffectKind == kEffectPercentHP) {
    if (a > 0)
      std::snprintf(szText, sizeof szText, "%c%d%c", '+', a, '%');
    else
      std::snprintf(szText, sizeof szText, "%d%c", a, '%');
    pDialog->SetElementText("ItemData", MENU_CONTROL_STATIC, pszElement, szText);
    return;
  }
  int v = a;
  if (eRule == ValueRule::kH) {
    // The stored sign is dropped, and the effect kind or item type sets it instead: 50 becomes
    // "+50" on an ordinary item and -50 on one of the dark type.
    v = std::abs(a);
    if (item.nEffectKind == kEffectNegativeHP || item.nType == kTypeDark) v = -v;
  }
  if (v > 0 || (eRule == ValueRule::kH && v == 0)) {
    std::snprintf(szText, sizeof szText, "%c%d", '+', v);
    pDialog->SetElementText("ItemData", MENU_CONTROL_STATIC, pszElement, szText);
  } else {
    pDialog->SetElementNumber("ItemData", MENU_CONTROL_STATIC, pszElement, v);
  }
}

// Later code only turns single lines on, so a panel has to pass through here before it is filled,
// or lines of the last item stay up.
void HideLines(MenuGUI* pDialog, const char* pszStatic) {
  for (int l = 0; l < 7; ++l) {
    pDialog->ShowElement(pszStatic, MENU_CONTROL_STATIC, kLineTitles[l], 0);
    pDialog->ShowElement(pszStatic, MENU_CONTROL_STATIC, kLineValues[l], 0);
  }
}

MenuGUIControl* FindStatic(MenuGUI* pDialog, const char* pszName) {
  return pDialog ? pDialog->FindControl(pszName, MENU_CONTROL_STATIC) : nullptr;
}

// The socket frame of a style and span on a stone element, as wide as the cells it covers.
void ShowStoneFrame(MenuGUIElement* pStone, int nStyle, int nSpan) {
  // Style and span select the texture rectangle, and scaling gives the width. A frame 96 wide on
  // an element 32 wide gets 96 * 100 / 32 = 300 percent, while the height stays at 100.
  pStone->SetVisible(1);
  SocketFrameUVStruct uv{};
  GetSocketFrameUV(&uv, nStyle, nSpan);
  pStone->SetStateRect(uv.dUFrom, uv.dVFrom, uv.dUTo, uv.dVTo, 0);
  const int nWidth = pStone->m_nWidth > 0 ? pStone->m_nWidth : 1;
  pStone->SetScale(static_cast<float>(GetSocketFrameWidth(nSpan) * 100 / nWidth), 100.0f);
}

// Counts the cells a socket value covers from its low eight bits: 0x07 gives 3, and so does 0x107,
// because higher bits are masked off. std::popcount accepts unsigned types only, hence the cast.
int LowCellBits(std::int32_t nMask) { return std::popcount(static_cast<std::uint32_t>(nMask) & 0xFFu); }

}  // namespace

void MenuTradeClass::ShowItemDetails(const ItemStackStruct* pStack, int nTab) {
  MenuGUI* pDialog = m_pCurrentDialog;
  if (!FindStatic(pDialog, "ItemHelp") || !FindStatic(pDialog, "ItemData") || !FindStatic(pDialog, "ItemSoul")) return;
  int nItemId = 0;
  if (pStack) {
    nItemId = pStack->nItemId;
  } else {
    // The entry is used as a goods index, which holds in buy mode. In sell mode the same table
    // holds bag indexes, so a caller there has to pass the stack.
    const int nEntry = SelectedListEntry();
    if (nEntry >= 0 && m_pGoods && nEntry < m_ShopRecord.nGoodsCount) nItemId = m_pGoods[nEntry].nItemId;
  }
  const int nRoles = m_nPartyRoleCount < kTradeRolePanels ? m_nPartyRoleCount : kTradeRolePanels;
  if (nItemId == 0) {
    for (const char* pszStatic : {"ItemHelp", "ItemData", "ItemSoul"})
      SetControlVisible(pDialog, pszStatic, MENU_CONTROL_STATIC, false);
    for (int i = 0; i < nRoles; ++i) {
      pDialog->SetElementColor(kDetailRolePanels[i], MENU_CONTROL_STATIC, "Pannel", 255, 255, 255, 255);
      HideLines(pDialog, kDetailRolePanels[i]);
    }
    return;
  }
  for (const char* pszStatic : {"ItemHelp", "ItemData", "ItemSoul"})
    SetControlVisible(pDialog, pszStatic, MENU_CONTROL_STATIC, true);

  if (g_pItemClass) {
    if (BYTE* pBits = g_pItemClass->GetItemImageBits(nItemId, 1)) {
      if (MenuGUIElement* pIcon = Element(pDialog, "ItemData", MENU_CONTROL_STATIC, "Icon")) {
        int w = 0, h = 0;
        g_pItemClass->GetItemImageSize(&w, &h);
        pIcon->BuildSprite(0, pBits, w, h, kIconFormatARGB);
      }
      // The image bits are this method's to free, including when the dialog has no icon element to
      // take them.
      FreeMemory(pBits);
    }
  }
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  // The range test needs the tabs from weapon to wear to be consecutive values. A bag stack shows
  // the stones it carries, shop goods just their cells.
  if (nTab >= TRADE_TAB_WEAPON && nTab <= TRADE_TAB_WEAR) {
    if (pStack)
      ShowStackSockets(pStack, "ItemSoul");
    else
      ShowItemSockets(pItem, "ItemSoul");
  } else if (nTab == TRADE_TAB_SOUL) {
    ShowSoulStoneShape(pItem, "ItemSoul");
  } else {
    SetControlVisible(pDialog, "ItemSoul", MENU_CONTROL_STATIC, false);
  }
  if (!pItem) {
    pDialog->ShowElement("ItemData", MENU_CONTROL_STATIC, "ItemName", 0);
    return;
  }
  SetPlainText(pDialog, "ItemData", MENU_CONTROL_STATIC, "Title", g_pItemClass->GetItemName(nItemId));
  pDialog->ShowElement("ItemData", MENU_CONTROL_STATIC, "Title", 1);
  for (int i = 0; i < nRoles; ++i) {
    HideLines(pDialog, kDetailRolePanels[i]);
    // GetEquipSlotForItem counts from 1, and 0 means that no slot of the role fits. Roles that can
    // wear the item get blue 155 instead of 255, which tints the panel yellow.
    const bool bWears = m_pPartyRoles[i] && m_pPartyRoles[i]->GetEquipSlotForItem(nItemId) != 0;
    pDialog->SetElementColor(kDetailRolePanels[i], MENU_CONTROL_STATIC, "Pannel", 255, 255, bWears ? 155 : 255, 255);
  }
  HideLines(pDialog, "ItemData");
  ShowAttributeLines(pItem, nItemId);

  const char* pszHelp = g_pItemClass->GetItemHelp(nItemId);
  if (!pszHelp) {
    pDialog->ShowElement("ItemHelp", MENU_CONTROL_STATIC, "Help", 0);
    return;
  }
  char szTitle[MENU_TEXT_BUFFER];
  std::snprintf(szTitle, sizeof szTitle, "%s%c", MainText(kTextHelpTitle), ':');
  SetPlainText(pDialog, "ItemHelp", MENU_CONTROL_STATIC, "Title", szTitle);
  pDialog->ShowElement("ItemHelp", MENU_CONTROL_STATIC, "Help", 1);
  SetPlainText(pDialog, "ItemHelp", MENU_CONTROL_STATIC, "Help", pszHelp);
}

void MenuTradeClass::ShowAttributeLines(const ItemDataStruct* pItem, int nItemId) {
  MenuGUI* pDialog = m_pCurrentDialog;
  const bool bEquipment = pItem->nType >= 1 && pItem->nType <= 10;
  const int nRoles = m_nPartyRoleCount < kTradeRolePanels ? m_nPartyRoleCount : kTradeRolePanels;
  // nLine is the row on screen and a the attribute. The row moves on only after a shown attribute,
  // so gaps close: with just max HP, power and speed set, attributes 0, 2 and 6 land on rows 0, 1
  // and 2.
  int nLine = 0;
  for (int a = 0; a < 7; ++a) {
    const AttributeLine& line = kAttributeLines[a];
    SetMainText(pDialog, "ItemData", MENU_CONTROL_STATIC, kLineTitles[nLine], line.nTitle);
    if (!IsLineShown(a, nItemId, *pItem)) continue;
    pDialog->ShowElement("ItemData", MENU_CONTROL_STATIC, kLineTitles[nLine], 1);
    SetLineValue(pDialog, kLineValues[nLine], line.eRule, pItem->*line.pWord, *pItem);
    pDialog->ShowElement("ItemData", MENU_CONTROL_STATIC, kLineValues[nLine], 1);
    for (int i = 0; bEquipment && i < nRoles; ++i) {
      RoleManClass* pRole = m_pPartyRoles[i];
      // Turns the slot into an array index. A missing role and an item that fits no slot both end
      // as -1 and are skipped.
      const int nSlot = pRole ? pRole->GetEquipSlotForItem(nItemId) - 1 : -1;
      if (nSlot < 0 || nSlot >= kRoleEquipSlots) continue;
      // A slot without an item record counts as 0, so the whole bonus is the change. Power 40
      // against a worn 25 gives d = 15 and the gain text; 25 against a worn 40 gives -15 and the
      // loss text.
      const ItemDataStruct* pWorn = ItemRecord(pRole->GetRoleData()->Equipment[nSlot].nItemId);
      const int d = pItem->*line.pWord - (pWorn ? pWorn->*line.pWord : 0);
      if (d == 0) continue;
      const char* pszPanel = kDetailRolePanels[i];
      SetMainText(pDialog, pszPanel, MENU_CONTROL_STATIC, kLineTitles[nLine], line.nTitle);
      pDialog->ShowElement(pszPanel, MENU_CONTROL_STATIC, kLineTitles[nLine], 1);
      pDialog->SetElementTextID(pszPanel, MENU_CONTROL_STATIC, kLineValues[nLine], 0, d > 0 ? kTextGain : kTextLoss);
      pDialog->SetElementNumber(pszPanel, MENU_CONTROL_STATIC, kLineValues[nLine], d);
      pDialog->ShowElement(pszPanel, MENU_CONTROL_STATIC, kLineValues[nLine], 1);
    }
    ++nLine;
  }
}

void MenuTradeClass::ShowStackSockets(const ItemStackStruct* pStack, const char* pszStatic) {
  MenuGUIControl* pSoul = FindStatic(m_pCurrentDialog, pszStatic);
  if (!pSoul) return;
  pSoul->SetVisible(true);
  // Undoes the previous drawing, which may have hidden cells and left stones visible.
  for (int k = 0; k < kItemCellCount; ++k) {
    if (MenuGUIElement* e = pSoul->GetElement(kCellImages[k])) {
      e->SetImageColor(255, 255, 255, 255, MENU_STATE_ALL);
      e->SetVisible(1);
    }
    if (MenuGUIElement* e = pSoul->GetElement(kStoneImages[k])) e->SetVisible(0);
  }
  if (!pStack) {
    for (const char* pszCell : kCellImages)
      if (MenuGUIElement* e = pSoul->GetElement(pszCell)) e->SetImageColor(128, 128, 128, 128, MENU_STATE_ALL);
    return;
  }
  const ItemDataStruct* pItem = ItemRecord(pStack->nItemId);
  if (!pItem) pSoul->SetVisible(false);
  for (int k = 0; k < kItemCellCount; ++k) {
    MenuGUIElement* e = pSoul->GetElement(kCellImages[k]);
    if (!e) continue;
    // Bit k of the cell mask belongs to cell k: mask 0x0F keeps the first four cells at full
    // strength and dims the other four to 128.
    const int nShade = pItem && (static_cast<std::uint32_t>(pItem->nCellMask) >> k & 1u) ? 255 : 128;
    if (pStack->nSocket[k] == 0)
      e->SetImageColor(nShade, nShade, nShade, nShade, MENU_STATE_ALL);
    else
      e->SetVisible(0);
  }
  // If socket 0 holds a stone whose value has three low bits set, it is drawn on "Stone1", k moves
  // to 2 and the loop goes on with socket 3.
  for (int k = 0; k < kItemCellCount; ++k) {
    const ItemDataStruct* pStone = pStack->nSocket[k] > 0 ? ItemRecord(pStack->nSocket[k]) : nullptr;
    MenuGUIElement* e = pSoul->GetElement(kStoneImages[k]);
    if (!pStone || !e) continue;
    const int nSpan = LowCellBits(pStack->nSocketValue[k]);
    ShowStoneFrame(e, pStone->nSocketStyle, nSpan);
    // The stone covers the following cells: it is drawn once, at its first socket.
    if (nSpan > 1) k += nSpan - 1;
  }
}

// The form for goods that are not in the bag yet: there are no sockets to read, so stones stay
// hidden and the mask alone shades the cells. A null item dims all of them.
void MenuTradeClass::ShowItemSockets(const ItemDataStruct* pItem, const char* pszStatic) {
  MenuGUIControl* pSoul = FindStatic(m_pCurrentDialog, pszStatic);
  if (!pSoul) return;
  pSoul->SetVisible(true);
  for (int k = 0; k < kItemCellCount; ++k) {
    if (MenuGUIElement* e = pSoul->GetElement(kStoneImages[k])) e->SetVisible(0);
    MenuGUIElement* e = pSoul->GetElement(kCellImages[k]);
    if (!e) continue;
    e->SetVisible(1);
    const int nShade = pItem && (static_cast<std::uint32_t>(pItem->nCellMask) >> k & 1u) ? 255 : 128;
    e->SetImageColor(nShade, nShade, nShade, nShade, MENU_STATE_ALL);
  }
}

// A soul stone is drawn as the frame it would fill: cells and stones are hidden, then the first
// stone element is stretched over the item's cell count. A count below 1 leaves the panel empty.
void MenuTradeClass::ShowSoulStoneShape(const ItemDataStruct* pItem, const char* pszStatic) {
  MenuGUIControl* pSoul = FindStatic(m_pCurrentDialog, pszStatic);
  if (!pSoul) return;
  if (!pItem) {
    pSoul->SetVisible(false);
    return;
  }
  pSoul->SetVisible(true);
  for (int k = 0; k < kItemCellCount; ++k) {
    if (MenuGUIElement* e = pSoul->GetElement(kStoneImages[k])) e->SetVisible(0);
    if (MenuGUIElement* e = pSoul->GetElement(kCellImages[k])) e->SetVisible(0);
  }
  const int nSpan = GetItemCellCount(pItem);
  if (nSpan >= 1)
    if (MenuGUIElement* e = pSoul->GetElement(kStoneImages[0])) ShowStoneFrame(e, pItem->nSocketStyle, nSpan);
}
