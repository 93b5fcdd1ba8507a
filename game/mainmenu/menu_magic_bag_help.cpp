// The item bag page's help panels: "ItemHelp" for a row's item and "CompoundItemHelp" for what
// compounding the row makes, each with its socket panel ("ItemSoul", "CompoundItemSoul") showing
// an equipment's socket cells or a soul stone's frame.
#include <cstdint>
#include <cstdio>

#include "base/core/memory_tracker.h"
#include "game/data/item_bag.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/carry_page_helpers.h"
#include "game/mainmenu/menu_magic_bag.h"
#include "game/workshop/working_house_data.h"

using namespace carry_page;

namespace {

constexpr int kMagicBagHelpTitle = 673;
constexpr int kMagicBagCompoundHelpTitle = 674;
constexpr int kMagicBagEffTitles = 609;  // 609..615
constexpr int kMagicBagHelpResult = 25;  // recipe word: the result item


}  // namespace

void MenuMagicBag::ShowItemHelp(int nRow) {
  // A row equal to m_nRowCount is let through on purpose: it becomes item 0, and FillHelpPanel
  // hides the panel for it.
  if (nRow < 0 || nRow > m_nRowCount) return;
  if (!CarryFind(m_pDialog, "ItemHelp", MENU_CONTROL_STATIC)) return;
  // The row numbered like the row count has no item (the arrays may be full).
  const int nItemId = nRow < m_nRowCount ? m_RowItem[nRow] : 0;
  FillHelpPanel("ItemHelp", "ItemSoul", nItemId, kMagicBagHelpTitle);
}

void MenuMagicBag::ShowCompoundHelp(int nRow) {
  if (nRow < 0 || nRow > m_nRowCount) return;
  // Reached only with row 0, as the check above turns away anything larger when the list is empty.
  if (m_nRowCount == 0) {
    for (const char* pszName : {"CompoundItemHelp", "Recipe", "CompoundItemSoul"})
      CarryShowControl(m_pDialog, pszName, MENU_CONTROL_STATIC, false);
    return;
  }
  const int nRecipe = nRow < m_nRowCount ? m_RowRecipe[nRow] : 0;
  // Recipe numbers start at 1, so 0 means the row cannot be compounded. That case and missing
  // workshop data both end with the two compound panels hidden.
  const std::int32_t* pRecipe =
      nRecipe >= 1 && g_pWorkingHouseProcess ? g_pWorkingHouseProcess->GetCompoundData(nRecipe) : nullptr;
  if (!pRecipe) {
    CarryShowControl(m_pDialog, "CompoundItemHelp", MENU_CONTROL_STATIC, false);
    CarryShowControl(m_pDialog, "CompoundItemSoul", MENU_CONTROL_STATIC, false);
    return;
  }
  if (!CarryFind(m_pDialog, "CompoundItemHelp", MENU_CONTROL_STATIC)) return;
  CarryShowControl(m_pDialog, "CompoundItemHelp", MENU_CONTROL_STATIC, true);
  FillHelpPanel("CompoundItemHelp", "CompoundItemSoul", pRecipe[kMagicBagHelpResult], kMagicBagCompoundHelpTitle);
}

// Shared by both help panels; the caller picks the panel, its socket panel and the title text.
// Item 0 hides the panel, but the code still runs on so that the socket panel is updated too.
void MenuMagicBag::FillHelpPanel(const char* pszPanel, const char* pszSoul, int nItemId, int nTitleText) {
  MenuGUIControl* pHelp = CarryFind(m_pDialog, pszPanel, MENU_CONTROL_STATIC);
  if (!pHelp) return;
  pHelp->SetVisible(nItemId != 0);
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  // The page's filter, not the item, decides what the socket panel shows: 5 draws a stone's frame,
  // 0 to 4 an equipment's cells, and any other filter hides it. For the compound panel this means
  // the result is drawn in the manner of the row it is made from.
  if (m_nFilter == 5)
    ShowStoneFrame(pItem, pszSoul);
  else if (m_nFilter >= 0 && m_nFilter <= 4)
    ShowEquipSockets(nItemId, pszSoul);
  else
    CarryShowControl(m_pDialog, pszSoul, MENU_CONTROL_STATIC, false);

  if (g_pItemClass && nItemId != 0) {
    // The image bits belong to this function once returned, so they are freed as soon as the
    // sprite is built. A null result leaves the icon as it was.
    if (BYTE* pBits = g_pItemClass->GetItemImageBits(nItemId, 1)) {
      int nWidth = 0, nHeight = 0;
      g_pItemClass->GetItemImageSize(&nWidth, &nHeight);
      if (MenuGUIElement* e = pHelp->GetElement("Icon")) e->BuildSprite(0, pBits, nWidth, nHeight, kCarryIconFormat);
      FreeMemory(pBits);
    }
  }
  const char* pszName = g_pItemClass ? g_pItemClass->GetItemName(nItemId) : nullptr;
  // Without a name or a record the function stops here, so the title, name, effects and help text
  // keep what they had.
  if (!pszName || !pItem) {
    CarryShowElement(pHelp->GetElement("ItemName"), 0);
    return;
  }
  CarrySetShownText(pHelp->GetElement("Title"), CarryMainText(nTitleText));
  CarrySetShownText(pHelp->GetElement("Name"), pszName);

  CarryShowItemEffects(pHelp, nItemId, pItem, kMagicBagEffTitles);
  if (const char* pszHelp = g_pItemClass->GetItemHelp(nItemId))
    CarrySetShownText(pHelp->GetElement("Help"), pszHelp);
  else
    CarryShowElement(pHelp->GetElement("Help"), 0);
}

// Uses the same panel elements as ShowStoneFrame, so it first undoes what that may have left: cell
// images shown again at full colour and stones hidden, including the stretched Stone1.
void MenuMagicBag::ShowEquipSockets(int nItemId, const char* pszPanel) {
  MenuGUIControl* pPanel = CarryFind(m_pDialog, pszPanel, MENU_CONTROL_STATIC);
  if (!pPanel) return;
  pPanel->SetVisible(nItemId != 0);
  // Eight bytes hold "Image" or "Stone", one digit and the terminator, with a byte to spare. A
  // two-digit cell number would just fit, a three-digit one would be cut.
  char szImage[8], szStone[8];
  for (int n = 1; n <= kSocketCells; ++n) {
    std::snprintf(szImage, sizeof szImage, "Image%d", n);
    std::snprintf(szStone, sizeof szStone, "Stone%d", n);
    m_pDialog->SetElementColor(pszPanel, MENU_CONTROL_STATIC, szImage, 255, 255, 255, 255);
    CarryShowElement(pPanel->GetElement(szImage), 1);
    CarryShowElement(pPanel->GetElement(szStone), 0);
  }
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  if (!pItem) {
    pPanel->SetVisible(false);
    return;
  }
  // Unsigned, so that the shifts below bring in zeros whatever the sign of the record's field.
  const std::uint32_t dwMask = static_cast<std::uint32_t>(pItem->nCellMask);
  for (int n = 1; n <= kSocketCells; ++n) {
    std::snprintf(szImage, sizeof szImage, "Image%d", n);
    if (!pPanel->GetElement(szImage)) continue;
    // Bit n - 1 stands for cell n, and a cell without its bit is dimmed rather than hidden. With
    // mask 5 (binary 101), cells 1 and 3 get 255 and the others 128 in all four colour components.
    const int nLevel = (dwMask >> (n - 1)) & 1u ? 255 : 128;
    m_pDialog->SetElementColor(pszPanel, MENU_CONTROL_STATIC, szImage, nLevel, nLevel, nLevel, nLevel);
  }
}

// Draws the stone as one picture: every cell image and stone is hidden, then Stone1 alone is
// shown, cut from the frame texture and stretched to the stone's span.
void MenuMagicBag::ShowStoneFrame(const ItemDataStruct* pItem, const char* pszPanel) {
  MenuGUIControl* pPanel = CarryFind(m_pDialog, pszPanel, MENU_CONTROL_STATIC);
  if (!pPanel) return;
  if (!pItem) {
    pPanel->SetVisible(false);
    return;
  }
  pPanel->SetVisible(true);
  char sz[8];
  for (int n = 1; n <= kSocketCells; ++n) {
    std::snprintf(sz, sizeof sz, "Stone%d", n);
    CarryShowElement(pPanel->GetElement(sz), 0);
    std::snprintf(sz, sizeof sz, "Image%d", n);
    CarryShowElement(pPanel->GetElement(sz), 0);
  }
  const int nSpan = GetItemCellCount(pItem);
  MenuGUIElement* e = pPanel->GetElement("Stone1");
  // A stone with no cells leaves the panel visible but without cells or frame.
  if (nSpan == 0 || !e) return;
  e->SetVisible(1);
  SocketFrameUVStruct uv = {0.0, 0.0, 0.0, 0.0};  // a style outside the table keeps this
  GetSocketFrameUV(&uv, pItem->nSocketStyle, nSpan);
  e->SetStateRect(uv.dUFrom, uv.dVFrom, uv.dUTo, uv.dVTo, 0);
  // The scale is a percentage of the element's own width: a frame 60 wide on an element 30 wide
  // gives 200. The height stays at 100, and an element without a width keeps 100 instead of
  // dividing by zero.
  const float fAcross =
      e->m_nWidth > 0 ? static_cast<float>(GetSocketFrameWidth(nSpan)) * 100.0f / static_cast<float>(e->m_nWidth) : 100.0f;
  e->SetScale(fAcross, 100.0f);
}
