/*
 * Lets the player set stones from the team's bag into the 4 x 2 cell grid of a role's equipment
 * and take them out again. Keys and mouse move a focus through four states (0 equipment slots, 1
 * cells, 2 stone list, 3 role cards), and Activate turns the focused thing into the next step.
 * Setting a stone takes two activations: PickStone works out where it fits, then PlaceStone spends
 * it and writes the sockets. The list holds indices into the bag, so each change to the bag made
 * here is followed by BuildStoneList. Rendering reads this state and changes none of it.
 */
#include "game/screens/menu_soul_stone.h"

#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/sound/qk_sound.h"
#include "base/text/text_msg.h"
#include "game/core/game_links.h"
#include "game/core/gui_mouse.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_bag.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_man.h"
#include "game/gui/panels/general_menu.h"
#include "game/gui/panels/scroll_bar.h"

namespace {

// Panels of the page (general menu).
constexpr int kSoulPagePanel = 87;
constexpr int kSoulCardPanel = 88;
constexpr int kSoulDetailPanel = 160;
constexpr int kSoulIconPanel = 161;
constexpr int kSoulEmptyCellPanel = 163;
constexpr int kSoulListPanel = 166;
constexpr int kSoulListRowPanel = 167;
constexpr int kSoulListTitlePanel = 168;
constexpr int kSoulSlotRowPanel = 174;
constexpr int kSoulNameFramePanel = 175;
constexpr int kSoulChosenFramePanel = 176;
constexpr int kSoulCellsPanel = 177;
constexpr int kSoulTipLeftPanel = 178;
constexpr int kSoulTipRightPanel = 179;
constexpr int kSoulTipMiddlePanel = 180;
constexpr int kSoulTipArrowPanel = 181;
constexpr int kSoulRemoveRowPanel = 182;
constexpr int kSoulRowPanel = 183;
constexpr int kSoulUpPanel = 184;
constexpr int kSoulDownPanel = 185;
constexpr int kSoulUpPressedPanel = 186;
constexpr int kSoulDownPressedPanel = 187;
constexpr int kSoulTrackPanel = 188;
constexpr int kSoulThumbPanel = 189;
constexpr int kSoulShapePanel = 198;
constexpr int kSoulPiecePanel = 199;
// Steps between equipment rows, list rows, cells, role cards and tip pieces, in pixels.
constexpr int kSoulSlotStep = 67;
constexpr int kSoulRowStep = 24;
constexpr int kSoulCellStep = 20;
constexpr int kSoulCardStep = 132;
constexpr int kSoulTipStep = 16;
// Strength handed to the socket drawing for stones other than the selected one on the chosen slot.
constexpr int kSoulDimLevel = 150;
// Text records: slot name (plain, hovered, chosen), equipment name (plain, hovered, chosen),
// list row name and count (plain, focused), the focused stone's help, the tip and the title.
constexpr int kSoulSlotText = 166;
constexpr int kSoulEquipText = 169;
constexpr int kSoulRowNameText = 173;
constexpr int kSoulFocusNameText = 174;
constexpr int kSoulHelpText = 182;
constexpr int kSoulTipText = 183;
constexpr int kSoulTitleText = 184;
constexpr int kSoulRowCountText = 185;
constexpr int kSoulFocusCountText = 186;
// First of a run of messages, one per slot: slot 2 is named by message 120.
constexpr int kSoulSlotNameMsg = 118;
constexpr int kSoulEmptySlotMsg = 547;
constexpr int kSoulSoundMove = 903;
constexpr int kSoulSoundClick = 902;
// The text target put back after the page has drawn its texts onto its own target.
constexpr int kSoulTextTargetBack = 1;

// The offset moves the panel's stored place, which is how one panel serves a whole column or row.
// On failure pRect is left untouched, so the result must be checked before the rectangle is used.
bool SoulPanelRect(int nPanel, int dx, int dy, RECT* pRect) {
  int x = 0, y = 0, w = 0, h = 0;
  if (!MenuPage::GetPanelRect(nPanel, &x, &y, &w, &h)) return false;
  *pRect = RECT{x + dx, y + dy, x + dx + w, y + dy + h};
  return true;
}

// Right and bottom edges are excluded, so a point on the border of two adjoining cells belongs to
// just one of them.
bool SoulInRect(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void SoulPointerAt(const RECT& r) {
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(r.left + 3 * (r.right - r.left) / 4, r.top + 3 * (r.bottom - r.top) / 4);
}

// A missing message becomes an empty string, so callers can pass the result on as text without a
// null check.
const char* SoulMessage(int n) {
  const char* psz = g_pMainText ? g_pMainText->GetMsgString(n) : nullptr;
  return psz ? psz : "";
}

const char* SoulItemName(int nId) {
  const char* psz = g_pItemClass ? g_pItemClass->GetItemName(nId) : nullptr;
  return psz ? psz : "";
}

const char* SoulItemHelp(int nId) {
  const char* psz = g_pItemClass ? g_pItemClass->GetItemHelp(nId) : nullptr;
  return psz ? psz : "";
}

// The cell index (0..7) at a column and row of the 4 x 2 grid, -1 outside it.
int SoulStoneCellAt(int nCol, int nRow) {
  if (nCol < 0 || nCol > 3 || nRow < 0 || nRow > 1) return -1;
  // Cells run down the columns: column 1, row 1 is index 3 and column 3, row 0 is index 6. Index /
  // 2 gives the column back and index % 2 the row.
  return nCol * 2 + nRow;
}

bool SoulStoneIsStone(const ItemDataStruct& item) { return item.nType == kSoulStoneItemType; }

// The seven bonus words of an item; power and speed count 0 where its effect uses them as a
// parameter.
void SoulStoneBonusWords(int nItemId, int nSign, int* pnWords) {
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  // An unknown item leaves the caller's sums as they are.
  if (!pItem) return;
  const int k = pItem->nEffectKind;
  const bool bPowerParam = k == 1 || k == 18 || k == 61 || k == 62 || k == 65;
  const bool bSpeedParam = k == 5 || k == 57;
  const int words[7] = {pItem->nMaxHP,  pItem->nMaxMP,  bPowerParam ? 0 : pItem->nPower, pItem->nIForce,
                        pItem->nStrong, pItem->nDefend, bSpeedParam ? 0 : pItem->nSpeed};
  // Adds to what is there rather than overwriting, so a caller can add one stone with sign 1 and
  // subtract another with sign -1 in the same array, which must start at zero.
  for (int i = 0; i < 7; ++i) pnWords[i] += nSign * words[i];
}

}  // namespace

// The four int pointers are shared with the creator and read or written live. The role pointers
// are copied once, so a non-null ppRoles must have kSoulStoneRoles readable entries.
MenuSoulStone::MenuSoulStone(int* pnRoleCount, int* pnCurrentRole, int* pbChanged, int* pbMessage,
                             RoleManClass* const* ppRoles)
    : m_pnRoleCount(pnRoleCount), m_pnCurrentRole(pnCurrentRole), m_pbChanged(pbChanged), m_pbMessage(pbMessage) {
  if (ppRoles)
    for (int i = 0; i < kSoulStoneRoles; ++i) m_pRoles[i] = ppRoles[i];
}

// The index comes from outside, so it is checked against both the array and the live role count;
// null means that no role can be worked on.
RoleManClass* MenuSoulStone::CurrentRole() const {
  if (!m_pnCurrentRole || !m_pnRoleCount) return nullptr;
  const int n = *m_pnCurrentRole;
  if (n < 0 || n >= kSoulStoneRoles || n >= *m_pnRoleCount) return nullptr;
  return m_pRoles[n];
}

// The result points into the role's own data, so writes to its sockets change the equipment
// itself. An empty slot gives null, which callers treat as having no cells.
ItemStackStruct* MenuSoulStone::CurrentEquipment() const {
  RoleManClass* pRole = CurrentRole();
  if (!pRole || m_nSlot < 0 || m_nSlot >= kRoleEquipSlots) return nullptr;
  ItemStackStruct* pEquip = &pRole->GetRoleData()->Equipment[m_nSlot];
  return pEquip->nItemId != 0 ? pEquip : nullptr;
}

// Ends carrying a stone. It also drops the stored role, so code that still needs m_pRole must use
// it before calling this or BuildStoneList.
void MenuSoulStone::ClearPlacement() {
  m_nPicked = 0;
  m_nAnchorCol = m_nAnchorRow = 0;
  m_nTargetCell = 0;
  for (int& f : m_nFit) f = 0;
  m_pEquip = nullptr;
  m_pRole = nullptr;
}

MenuSoulStone::~MenuSoulStone() { Close(); }

// The number is kept even if no message panel is linked, and the creator's flag is raised in
// either case.
void MenuSoulStone::ShowMessage(int nMsg) {
  m_nLastMessage = nMsg;
  if (g_GameLinks.pfnShowMessagePanel) g_GameLinks.pfnShowMessagePanel(SoulMessage(nMsg));
  if (m_pbMessage) *m_pbMessage = 1;
}

// The scroll bar must exist before it is laid out, since LayoutScrollBar does nothing without one.
void MenuSoulStone::Open() {
  m_pScrollBar = new ScrollBarClass;
  m_nFocusedRow = 0;
  LayoutScrollBar();
  int w = 0, h = 0;
  if (g_pGeneralMenu) g_pGeneralMenu->GetPanelSize(kSoulPagePanel, &w, &h);
  m_pPage = w > 0 && h > 0 ? CreateTrackedSurface(w, h, 0, 1, 0, __FILE__, __LINE__) : nullptr;
  if (!m_pPage) ExitGameReport(__FILE__, __LINE__, "MenuRoleData StatusSurface Error", 0);
  const WORD wBlack = 0;
  FillSurfaceColor(m_pPage, &wBlack);
}

// Leaves both pointers null, so the destructor can run it again after an ordinary close.
void MenuSoulStone::Close() {
  delete m_pScrollBar;
  m_pScrollBar = nullptr;
  if (m_pPage) ReleaseTrackedSurface(m_pPage);
  m_pPage = nullptr;
}

// Called again whenever the list is rebuilt, because the thumb's place depends on the count and
// the top row.
void MenuSoulStone::LayoutScrollBar() {
  if (!m_pScrollBar) return;
  ScrollBarLayout l{};
  MenuPage::GetPanelRect(kSoulUpPanel, &l.UpX, &l.UpY, &l.UpWidth, &l.UpHeight);
  MenuPage::GetPanelRect(kSoulDownPanel, &l.DownX, &l.DownY, &l.DownWidth, &l.DownHeight);
  MenuPage::GetPanelRect(kSoulThumbPanel, &l.ThumbX, &l.ThumbY, &l.ThumbWidth, &l.ThumbHeight);
  MenuPage::GetPanelRect(kSoulTrackPanel, &l.TrackX, &l.TrackY, &l.TrackWidth, &l.TrackHeight);
  // With a track of 200 and a thumb of 20 the height becomes 182.
  l.TrackHeight -= l.ThumbHeight - 2;
  l.PageSize = kSoulStoneRows;
  l.ItemCount = m_nListCount;
  // The thumb moves in proportion to the top row: with the heights 182 and 20 it runs from 0 to
  // 162, reached when the last page is shown. A list that fits on one page is kept out of the
  // division, whose divisor would be zero or negative.
  l.ThumbPos = m_nListCount > kSoulStoneRows
                   ? (l.TrackHeight - l.ThumbHeight) * m_nTopRow / (m_nListCount - kSoulStoneRows)
                   : 0;
  // The bar is given the addresses of this page's fields, so it can change the top row and the
  // focused row directly, and it must not outlive the page.
  ScrollBarLinks links{};
  links.pKeyCode = &m_nScrollKey;
  links.pLastArrow = &m_nLastArrow;
  links.pLastArrowTime = &m_dwLastArrowTime;
  links.pTopIndex = &m_nTopRow;
  links.pCursorRow = &m_nFocusedRow;
  links.pChanged = &m_bScrollChanged;
  m_pScrollBar->Init(l, links);
}

// Rows that really hold a stone: the rest of the list from the top row on, kept between 0 and one
// page.
int MenuSoulStone::GetDrawnRows() const {
  const int n = m_nListCount - m_nTopRow;
  return n < 0 ? 0 : n > kSoulStoneRows ? kSoulStoneRows : n;
}

bool MenuSoulStone::GetSlotRect(int nSlot, RECT* pRect) const {
  return nSlot >= 0 && nSlot < kSoulStoneSlots && SoulPanelRect(kSoulNameFramePanel, 0, kSoulSlotStep * nSlot, pRect);
}

// Cells are numbered from 1 here, with 0 meaning none elsewhere. On slot 2, cell 4 is index 3, so
// it lies 20 pixels right and 134 + 20 pixels down from the cells panel's place.
bool MenuSoulStone::GetCellRect(int nCell, RECT* pRect) const {
  if (nCell < 1 || nCell > 8) return false;
  int x = 0, y = 0;
  if (!g_pGeneralMenu || !g_pGeneralMenu->GetPanelPosition(kSoulCellsPanel, &x, &y)) return false;
  const int i = nCell - 1;
  x += (i / 2) * kSoulCellStep;
  y += kSoulSlotStep * m_nSlot + (i % 2) * kSoulCellStep;
  *pRect = RECT{x, y, x + kSoulCellStep, y + kSoulCellStep};
  return true;
}

// Row -1 is the remove row, one step of 24 pixels above the first stone row.
bool MenuSoulStone::GetRowRect(int nRow, RECT* pRect) const {
  return nRow >= -1 && nRow < kSoulStoneRows && SoulPanelRect(kSoulRowPanel, 0, kSoulRowStep * nRow, pRect);
}

bool MenuSoulStone::GetCardRect(int nRole, RECT* pRect) const {
  return nRole >= 0 && nRole < kSoulStoneRoles && SoulPanelRect(kSoulCardPanel, kSoulCardStep * nRole, 0, pRect);
}

// A slot without equipment has no cells to hit, so the pointer over its grid gives 0.
int MenuSoulStone::CellAt(int x, int y) const {
  if (!CurrentEquipment()) return 0;
  for (int nCell = 1; nCell <= 8; ++nCell) {
    RECT r;
    if (GetCellRect(nCell, &r) && SoulInRect(r, x, y)) return nCell;
  }
  return 0;
}

int MenuSoulStone::StoneIdOfRow(int nRow) const {
  const int nEntry = m_nTopRow + nRow;
  if (nRow < 0 || nEntry >= m_nListCount || !m_pBag) return 0;
  // Two steps lead to the stone: the row picks a list entry, and the entry holds the index of a
  // bag stack. The remove row and rows past the end give 0.
  return m_pBag->Stacks[m_nList[nEntry]].nItemId;
}

// Besides the list, this resets the page to state 0 and drops a picked stone, also when there is
// no bag. Callers that want to stay in another state must set it afterwards.
void MenuSoulStone::BuildStoneList() {
  m_nListCount = 0;
  m_nState = 0;
  ClearPlacement();
  m_pBag = g_GameDataHooks.pfnGetCurrentTeamBag ? g_GameDataHooks.pfnGetCurrentTeamBag() : nullptr;
  if (!m_pBag) {
    LayoutScrollBar();
    return;
  }
  // Sorting has to come before the indices are collected; done later it would leave them pointing
  // at other stacks.
  ItemBagSort(m_pBag);
  const int nStacks = m_pBag->nCount < kItemBagMaxStacks ? m_pBag->nCount : kItemBagMaxStacks;
  for (int i = 0; i < nStacks && m_nListCount < kSoulStoneListMax; ++i) {
    const ItemStackStruct& stack = m_pBag->Stacks[i];
    if (stack.nItemId == 0 || stack.nCount == 0) continue;
    const ItemDataStruct* pItem = ItemRecord(stack.nItemId);
    if (!pItem || !SoulStoneIsStone(*pItem)) continue;
    const int nKind = pItem->nSoulStoneWord;
    // A kind from 1 to the number of slots binds the stone to one slot, so kind 3 is listed only
    // while slot 2 is chosen. Other values suit any slot.
    if (nKind >= 1 && nKind <= kSoulStoneSlots && nKind - 1 != m_nSlot) continue;
    m_nList[m_nListCount++] = i;
  }
  // After the list has shrunk, the top row is pulled back so that the last page stays full; a list
  // of one page or less returns to 0.
  if (m_nTopRow > 0 && m_nTopRow + kSoulStoneRows > m_nListCount)
    m_nTopRow = m_nListCount > kSoulStoneRows ? m_nListCount - kSoulStoneRows : 0;
  UpdateBonusPreview();
  LayoutScrollBar();
}

// Shows on the current role's card what swapping the selected cell's stone for the focused one
// would change. Without a selected cell no card shows a preview.
void MenuSoulStone::UpdateBonusPreview() {
  const int nCurrent = m_pnCurrentRole ? *m_pnCurrentRole : -1;
  for (int i = 0; i < kSoulStoneRoles; ++i)
    if (m_pCards[i] && !(i == nCurrent && m_nSelectedCell != 0)) m_pCards[i]->bPreview = 0;
  if (nCurrent < 0 || nCurrent >= kSoulStoneRoles || !m_pCards[nCurrent] || m_nSelectedCell < 1 ||
      m_nSelectedCell > 8)
    return;
  SoulStoneRoleCard& card = *m_pCards[nCurrent];
  card.bPreview = 1;
  int words[7] = {};
  // On the remove row nothing is added, so the card shows the bare loss of the set stone.
  if (m_nFocusedRow >= 0 && m_pBag) {
    const int nEntry = m_nTopRow + m_nFocusedRow;
    if (nEntry < m_nListCount) SoulStoneBonusWords(m_pBag->Stacks[m_nList[nEntry]].nItemId, 1, words);
  }
  if (const ItemStackStruct* pEquip = CurrentEquipment()) {
    int nValue = pEquip->nSocket[m_nSelectedCell - 1];
    // A negative value names the anchor cell of the stone covering this one: -3 leads to index 2,
    // where the item id is.
    if (nValue < 0 && nValue >= -8) nValue = pEquip->nSocket[-nValue - 1];
    if (nValue > 0) SoulStoneBonusWords(nValue, -1, words);
  }
  // A focused stone with strength 5 over a set one with strength 3 leaves 2 in that word.
  for (int i = 0; i < 7; ++i) card.nBonus[i] = words[i];
}

// Moves the top row by a page (201 back, 209 on) or by one row (-100 back, -101 on), within the
// list. The focused row keeps its place on the page, so it then stands on another stone.
void MenuSoulStone::ScrollList(int nCode) {
  switch (nCode) {
    case 201:
      m_nTopRow = m_nTopRow < kSoulStoneRows ? 0 : m_nTopRow - kSoulStoneRows;
      break;
    case 209:
      if (m_nTopRow + kSoulStoneRows < m_nListCount) {
        m_nTopRow += kSoulStoneRows;
        // A page step near the end stops at the last full page instead of leaving empty rows.
        if (m_nTopRow > m_nListCount - kSoulStoneRows) m_nTopRow = m_nListCount - kSoulStoneRows;
      }
      break;
    case -101:
      if (m_nTopRow + kSoulStoneRows < m_nListCount) ++m_nTopRow;
      break;
    case -100:
      if (m_nTopRow > 0) --m_nTopRow;
      break;
    default:
      break;
  }
}

// Chooses the focused stone and marks in m_nFit each cell its anchor could go to. Nothing is taken
// from the bag yet, so dropping the pick costs nothing.
int MenuSoulStone::PickStone() {
  ClearPlacement();
  const int nEntry = m_nTopRow + m_nFocusedRow;
  if (m_nFocusedRow < 0 || nEntry < 0 || nEntry >= m_nListCount || !m_pBag) return 0;
  RoleManClass* pRole = CurrentRole();
  ItemStackStruct* pEquip = CurrentEquipment();
  if (!pRole || !pEquip) return 0;
  const ItemDataStruct* pEquipItem = ItemRecord(pEquip->nItemId);
  const ItemDataStruct* pStone = ItemRecord(m_pBag->Stacks[m_nList[nEntry]].nItemId);
  if (!pEquipItem || !pStone) return 0;
  const unsigned dwStone = static_cast<unsigned>(pStone->nCellMask) & 0xFF;
  const unsigned dwEquip = static_cast<unsigned>(pEquipItem->nCellMask) & 0xFF;
  int b0 = -1;
  // The lowest set bit of the stone's mask becomes its anchor, the cell the player aims with. A
  // mask without bits has no anchor and cannot be picked.
  for (int b = 0; b < 8 && b0 < 0; ++b)
    if (dwStone & (1u << b)) b0 = b;
  if (b0 < 0) return 0;
  // Stored as the entry plus 1, so that 0 can mean no stone is picked.
  m_nPicked = nEntry + 1;
  m_pEquip = pEquip;
  m_pRole = pRole;
  m_nFocusedCell = 1;
  // Bit 3 gives column 1, row 1, matching the cell order of the grid.
  m_nAnchorCol = b0 / 2;
  m_nAnchorRow = b0 % 2;
  // A place fits only when every cell the stone covers is in the grid, in the equipment's
  // mask and empty, so a stone never lands over another one's cells.
  for (int c = 0; c < 8; ++c) {
    // Cells passed over here keep the 0 that ClearPlacement gave them.
    if (!(dwEquip & (1u << c)) || pEquip->nSocket[c] != 0) continue;
    int bFit = 1;
    for (int b = 0; b < 8 && bFit; ++b) {
      if (!(dwStone & (1u << b))) continue;
      // Shifts each covered cell by the distance from anchor to candidate. A stone with bits 2 and
      // 3 has its anchor at column 1, row 0; tried at index 4 it needs cells 4 and 5. Computing
      // column and row apart stops a shape from wrapping into the next column.
      const int nCell = SoulStoneCellAt(c / 2 - m_nAnchorCol + b / 2, c % 2 - m_nAnchorRow + b % 2);
      if (nCell < 0 || !(dwEquip & (1u << nCell)) || pEquip->nSocket[nCell] != 0) bFit = 0;
    }
    m_nFit[c] = bFit;
  }
  return 1;
}

// Relies on the fit marks, role and equipment stored by PickStone, and returns 0 with nothing
// changed when one of them is missing or the target does not fit.
int MenuSoulStone::PlaceStone() {
  if (m_nPicked <= 0 || m_nPicked > m_nListCount || !m_pEquip || !m_pRole || !m_pBag) return 0;
  if (m_nTargetCell < 1 || m_nTargetCell > 8 || !m_nFit[m_nTargetCell - 1]) return 0;
  const int nStack = m_nList[m_nPicked - 1];
  // The id is read before the take, since the stack may be used up by it.
  const int nStoneId = m_pBag->Stacks[nStack].nItemId;
  const ItemDataStruct* pStone = ItemRecord(nStoneId);
  if (!pStone) return 0;
  ItemStackStruct taken{};
  // The stone leaves the bag before a socket is written, so a failed take cannot leave a stone in
  // the equipment that was never paid for.
  if (!ItemBagTakeStack(m_pBag, nStack, 1, &taken)) return 0;
  const unsigned dwStone = static_cast<unsigned>(pStone->nCellMask) & 0xFF;
  const int t = m_nTargetCell - 1;
  for (int b = 0; b < 8; ++b) {
    if (!(dwStone & (1u << b))) continue;
    // The same shift as in PickStone. Bits 2 and 3 on target cell 5 write the item id at index 4
    // and -5 at index 5, with the values 12 and -5 beside them.
    const int nCell = SoulStoneCellAt(t / 2 - m_nAnchorCol + b / 2, t % 2 - m_nAnchorRow + b % 2);
    if (nCell < 0) continue;
    // The anchor's value is the stone's mask, as the other pages read a set stone; the covered
    // cells hold the anchor's negative number in both words.
    m_pEquip->nSocket[nCell] = nCell == t ? nStoneId : -m_nTargetCell;
    m_pEquip->nSocketValue[nCell] = nCell == t ? static_cast<std::int32_t>(dwStone) : -m_nTargetCell;
  }
  m_nSelectedCell = 0;
  // Must precede the rebuild, which clears m_pRole. The rebuild itself is needed because the take
  // may have changed the stacks the list points to.
  m_pRole->AddItemAttribute(nStoneId);
  BuildStoneList();
  ClearPlacement();
  if (m_pbChanged) *m_pbChanged = 1;
  return 1;
}

// Stores the role for RemoveStone, which returns at once without it. Whether the cell holds a
// stone is left for RemoveStone to find out.
int MenuSoulStone::CheckRemove() {
  if (m_nSelectedCell < 1 || m_nSelectedCell > 8) return 0;
  RoleManClass* pRole = CurrentRole();
  if (!pRole || !pRole->GetRoleData()) return 0;
  m_pRole = pRole;
  return 1;
}

void MenuSoulStone::RemoveStone() {
  ItemStackStruct* pEquip = CurrentEquipment();
  if (!m_pRole || !pEquip || m_nSelectedCell < 1 || m_nSelectedCell > 8) return;
  int nAnchor = m_nSelectedCell;
  int nValue = pEquip->nSocket[nAnchor - 1];
  // The player may have selected a cell the stone merely covers. The negative value leads to the
  // anchor, which holds the id; an empty cell ends at the check that follows.
  if (nValue < 0) {
    nAnchor = -nValue;
    if (nAnchor < 1 || nAnchor > 8) return;
    nValue = pEquip->nSocket[nAnchor - 1];
  }
  if (nValue <= 0) return;
  ItemBagStruct* pBag = g_GameDataHooks.pfnGetCurrentTeamBag ? g_GameDataHooks.pfnGetCurrentTeamBag() : nullptr;
  if (!pBag) return;
  ItemStackStruct stone{};
  stone.nItemId = nValue;
  stone.nCount = 1;
  // The stone goes into the bag first, so with a full bag it stays set and the attributes stay as
  // they are.
  if (ItemBagAddItem(pBag, &stone) < 1) {
    ShowMessage(kSoulStoneMsgBagFull);
    return;
  }
  // Frees the cells naming this anchor. With anchor 5 those are the cells holding -5; the anchor's
  // own cell holds the id and is cleared separately.
  for (int c = 0; c < 8; ++c)
    if (pEquip->nSocket[c] == -nAnchor) pEquip->nSocket[c] = pEquip->nSocketValue[c] = 0;
  pEquip->nSocket[nAnchor - 1] = pEquip->nSocketValue[nAnchor - 1] = 0;
  // The counterpart of AddItemAttribute in PlaceStone; it has to run before the rebuild drops
  // m_pRole.
  m_pRole->SubItemAttribute(nValue);
  m_nSelectedCell = 0;
  BuildStoneList();
}

void MenuSoulStone::KeyInput(int* pbActivate, int* pbMoved, int* pbHandled) {
  const int nKey = InputKey();
  int bMoved = 0;
  // A picked stone is aimed over the cells although the state is still 2, so the movement keys
  // have to walk the grid then too.
  const bool bCellMode = m_nState == 1 || (m_nState == 2 && m_nPicked > 0);
  switch (nKey) {
    case 201:
    case 209:
    case -100:
    case -101:
      ScrollList(nKey);
      bMoved = 1;
      break;
    case 200:
    case 208: {
      const int nStep = nKey == 200 ? -1 : 1;
      if (bCellMode) {
        // The step runs through all eight cells and wraps: from cell 8 onward to 1, from cell 1
        // back to 8. No focus yet starts at cell 1.
        if (m_nFocusedCell == 0) m_nFocusedCell = 1;
        else m_nFocusedCell = (m_nFocusedCell - 1 + nStep + 8) % 8 + 1;
      } else if (m_nState == 2) {
        m_nFocusedRow += nStep;
        // Up from the remove row wraps to the last row (kept inside the list below); down past
        // the last listed stone returns to the remove row.
        if (m_nFocusedRow < -1) m_nFocusedRow = kSoulStoneRows - 1;
        else if (nStep > 0 && (m_nFocusedRow > kSoulStoneRows - 1 || m_nTopRow + m_nFocusedRow >= m_nListCount))
          m_nFocusedRow = -1;
      } else {
        m_nSlot = (m_nSlot + nStep + kSoulStoneSlots) % kSoulStoneSlots;
        // The list depends on the slot, and the rebuild also sets state 0, which brings the focus
        // back from the role cards.
        BuildStoneList();
      }
      bMoved = 1;
      break;
    }
    case 203:
    case 205: {
      const int nStep = nKey == 203 ? -1 : 1;
      // Rows have no sideways neighbour. The key still counts as handled below, but without a move
      // or a sound.
      if (m_nState == 2 && m_nPicked == 0) break;
      if (bCellMode) {
        const int nCell = m_nFocusedCell > 0 ? m_nFocusedCell - 1 : 0;
        // Changes the column and keeps the row, wrapping at the edge: from cell 7, column 3 and
        // row 0, a step right leads to cell 1.
        m_nFocusedCell = ((nCell / 2 + nStep + 4) % 4) * 2 + nCell % 2 + 1;
      } else if (m_pnCurrentRole && m_pnRoleCount && *m_pnRoleCount > 0) {
        // The creator's count may exceed the roles held here, so the wrap uses the smaller number.
        const int nCount = *m_pnRoleCount < kSoulStoneRoles ? *m_pnRoleCount : kSoulStoneRoles;
        const int nOld = *m_pnCurrentRole;
        *m_pnCurrentRole = ((nOld + nStep) % nCount + nCount) % nCount;
        // The focus moves with the role from the old card to the new one.
        if (nOld >= 0 && nOld < kSoulStoneRoles && m_pCards[nOld]) m_pCards[nOld]->bFocus = 0;
        if (m_pCards[*m_pnCurrentRole]) m_pCards[*m_pnCurrentRole]->bFocus = 1;
        m_nState = 3;
      }
      bMoved = 1;
      break;
    }
    case 1:
      EscapeStep(&bMoved);
      break;
    case 28:
    case 57:
    case 156:
      // The cell under the pointer is the one chosen; without one there (the pointer stands on
      // the focused cell after every move) the focused cell.
      if (const int nCell = g_pGuiMouse ? CellAt(g_pGuiMouse->GetX(), g_pGuiMouse->GetY()) : 0) m_nFocusedCell = nCell;
      // The cell has to be stored before the activation is reported, as Activate works from these
      // fields. While a stone is carried it becomes the target and the old selection is kept.
      if (m_nFocusedCell >= 1 && m_nFocusedCell <= 8 && CurrentEquipment()) {
        if (m_nPicked > 0) m_nTargetCell = m_nFocusedCell;
        else m_nSelectedCell = m_nFocusedCell;
      }
      if (pbActivate) *pbActivate = 1;
      break;
    default:
      // Unknown keys leave here without being reported as handled.
      return;
  }
  // Keeps the focus on a listed stone: with three stones from the top, a wrap to the last row ends
  // at row 2. An empty list leaves just the remove row, -1.
  if ((nKey == 200 || nKey == 208) && m_nFocusedRow > m_nListCount - m_nTopRow - 1)
    m_nFocusedRow = m_nListCount - m_nTopRow - 1 >= -1 ? m_nListCount - m_nTopRow - 1 : -1;
  if (bMoved) PlaySampleSound(kSoulSoundMove, 0);
  if (m_pScrollBar) m_pScrollBar->SetItemCount(m_nListCount, m_nTopRow);
  if (pbMoved && bMoved) *pbMoved = 1;
  if (pbHandled) *pbHandled = 1;
  UpdateBonusPreview();
}

// Goes back one step: from the cells to the slots, from the list or a carried stone to the cells,
// and from the slots or role cards to a request to close. pbMoved must not be null.
void MenuSoulStone::EscapeStep(int* pbMoved) {
  if (m_nState == 1) {
    m_nSelectedCell = 0;
    m_nState = 0;
    *pbMoved = 1;
  } else if (m_nState == 2) {
    ClearPlacement();
    m_nState = 1;
    m_nFocusedCell = 1;
    *pbMoved = 1;
  } else {
    m_bCloseRequest = 1;
  }
}

// Targets are tried in a fixed order, the first hit ending the pass: right click, cells, scroll
// bar, slots, rows.
void MenuSoulStone::MouseInput(int* pbActivate, int* pbHandled) {
  if (!m_pInput) return;
  const int x = g_pGuiMouse ? g_pGuiMouse->GetX() : -1;
  const int y = g_pGuiMouse ? g_pGuiMouse->GetY() : -1;
  auto handled = [pbHandled] {
    if (pbHandled) *pbHandled = 1;
  };
  auto activate = [pbActivate] {
    if (pbActivate) *pbActivate = 1;
    PlaySampleSound(kSoulSoundClick, 0);
  };
  if (RightClicked()) {
    int bMoved = 0;
    EscapeStep(&bMoved);
    if (bMoved) PlaceCursor();
    handled();
    return;
  }
  if (const int nCell = CellAt(x, y)) {
    m_nFocusedCell = nCell;
    // While a stone is carried the state must stay 2, or the next activation would not reach
    // PlaceStone.
    if (m_nPicked == 0) m_nState = 1;
    if (LeftClicked()) {
      if (m_nPicked > 0) m_nTargetCell = nCell;
      else m_nSelectedCell = nCell;
      activate();
    }
    handled();
    return;
  }
  // A carried stone can be dropped on a cell or given up by a right click; slots, list and scroll
  // bar do not react until then.
  if (m_nPicked > 0) return;
  // Cleared on each pass that gets here, so an arrow looks pressed only while the button is held
  // over it.
  m_nArrowLook[0] = m_nArrowLook[1] = 0;
  RECT r;
  if (LeftHeld()) {
    for (int n = 0; n < 2; ++n)
      if (SoulPanelRect(n == 0 ? kSoulUpPanel : kSoulDownPanel, 0, 0, &r) && SoulInRect(r, x, y)) {
        m_nState = 2;
        m_nArrowLook[n] = 2;
      }
  }
  if (m_pScrollBar) {
    // Zeroed before the bar runs, so a code found afterwards comes from this pass and scrolls the
    // list once.
    m_nScrollKey = 0;
    m_bScrollChanged = 0;
    m_pScrollBar->SetInput(x, y, &m_nScrollKey, 0);
    const int bDragging = m_pScrollBar->Process(LeftHeld(), LeftClicked());
    if (m_nScrollKey != 0) {
      ScrollList(m_nScrollKey);
      m_pScrollBar->SetItemCount(m_nListCount, m_nTopRow);
    }
    // The pass ends here so that a drag or an arrow press does not also act on a slot or row under
    // the pointer.
    if (m_nScrollKey != 0 || bDragging) {
      m_nState = 2;
      handled();
      return;
    }
  }
  m_nHoverSlot = -1;
  for (int nSlot = 0; nSlot < kSoulStoneSlots; ++nSlot) {
    if (!GetSlotRect(nSlot, &r) || !SoulInRect(r, x, y)) continue;
    m_nHoverSlot = nSlot;
    m_nState = 0;
    if (LeftClicked()) {
      m_nSlot = nSlot;
      // Rebuilt after m_nSlot is set, because the filter reads it. The state stays 0, from which
      // the activation moves on to the cells.
      BuildStoneList();
      activate();
    }
    handled();
    return;
  }
  // Rows end at the last drawn row: a row below it would pick a stone that is not shown.
  const int nRows = GetDrawnRows();
  // Starts at -1 to include the remove row.
  for (int nRow = -1; nRow < nRows; ++nRow) {
    if (!GetRowRect(nRow, &r) || !SoulInRect(r, x, y)) continue;
    m_nFocusedRow = nRow;
    m_nState = 2;
    if (LeftClicked()) {
      // Activate tells picking from removing by the selected cell and the row. A click on a stone
      // therefore drops the selection, while a click on the remove row keeps it, as it names the
      // stone to remove.
      if (nRow >= 0) m_nSelectedCell = 0;
      activate();
    }
    handled();
    return;
  }
}

bool MenuSoulStone::ProcessInput() {
  const bool bResult = MenuWnd::ProcessInput();
  // Mouse passes change the focused row and selected cell without updating the preview themselves.
  UpdateBonusPreview();
  return bResult;
}

// Follows the state to the card, slot, cell or row in focus. A carried stone puts the pointer on a
// cell although the state is 2. If the target has no rectangle, the pointer stays.
void MenuSoulStone::PlaceCursor() {
  RECT r;
  bool bFound = false;
  if (m_nState == 3) bFound = m_pnCurrentRole && GetCardRect(*m_pnCurrentRole, &r);
  else if (m_nState == 0) bFound = GetSlotRect(m_nSlot, &r);
  else if (m_nState == 1 || m_nPicked > 0) bFound = GetCellRect(m_nFocusedCell, &r);
  else bFound = GetRowRect(m_nFocusedRow, &r);
  if (bFound) SoulPointerAt(r);
}

// One step of the page: slot to cells, cells to list, then pick, place or remove. In the list, the
// remove row together with a selected cell means removal; other combinations go to picking or
// placing.
void MenuSoulStone::Activate() {
  if (m_nState == 0) {
    m_nState = 1;
  } else if (m_nState == 1) {
    if (m_nSelectedCell == 0 || CurrentEquipment()) m_nState = 2;
  } else if (m_nState == 2 && (m_nSelectedCell == 0 || m_nFocusedRow >= 0)) {
    if (m_nPicked == 0) {
      // A stone that cannot be picked sends the player back to the cells, or to the slots if no
      // cell is selected. On success the state stays 2 and the picked stone turns the next
      // activation into a placement.
      if (m_nFocusedRow >= 0 && !PickStone()) m_nState = m_nSelectedCell ? 1 : 0;
    } else if (PlaceStone()) {
      // PlaceStone rebuilt the list, which set state 0; this returns to the cells so that another
      // stone can follow.
      m_nState = 1;
    }
  } else if (m_nState == 2) {
    if (!CheckRemove()) {
      m_nSelectedCell = 0;
      ShowMessage(kSoulStoneMsgNoRemove);
    } else {
      RemoveStone();
      // Set after RemoveStone for the same reason, and also when the bag was full and the stone
      // stayed.
      m_nState = 1;
    }
  }
  // After a click the pointer is already where the player put it, so it is moved only for other
  // activations.
  if (!LeftClicked()) {
    if (m_nState == 1) m_nFocusedCell = 1;
    PlaceCursor();
  }
  UpdateBonusPreview();
}

// The page surface is the backing and goes down first; panels, stones and texts follow over it.
void MenuSoulStone::Render() {
  CQKSurface* pTarget = m_pTarget ? m_pTarget : GetBackSurface();
  if (!pTarget || !g_pGeneralMenu) return;
  int x = 0, y = 0;
  if (m_pPage && g_pGeneralMenu->GetPanelPosition(kSoulPagePanel, &x, &y)) BltSurface(m_pPage, pTarget, x, y, 1);
  // The general menu draws its panels through its own scene onto the screen whatever surface
  // it is handed, so the background goes to the panels' screen places after the page surface's
  // copy rather than into the page surface, where it would land moved by panel 87's place.
  DrawBackground(pTarget);
  DrawContents(pTarget);
}

void MenuSoulStone::DrawBackground(CQKSurface* pTarget) {
  GeneralMenu& menu = *g_pGeneralMenu;
  for (int nPanel : {kSoulPagePanel, kSoulDetailPanel, kSoulIconPanel, kSoulShapePanel}) menu.ShowMenuPanel(nPanel, pTarget);
  for (int r = 0; r < kSoulStoneSlots; ++r) menu.ShowPanelOffset(0, kSoulSlotStep * r, kSoulSlotRowPanel, pTarget);
  menu.ShowMenuPanel(kSoulListPanel, pTarget);
  menu.ShowMenuPanel(kSoulListTitlePanel, pTarget);
  // Draws one row more than a page of stones has.
  for (int r = 0; r <= kSoulStoneRows; ++r) menu.ShowPanelOffset(0, kSoulRowStep * r, kSoulListRowPanel, pTarget);
  RoleManClass* pRole = CurrentRole();
  RoleDataStruct* pData = pRole ? pRole->GetRoleData() : nullptr;
  int cx = 0, cy = 0;
  // Without a role the empty frames are all there is to draw.
  if (!pData || !menu.GetPanelPosition(kSoulCellsPanel, &cx, &cy)) return;
  // The anchor of the selected cell's stone on the chosen slot: its other stones are dimmed.
  int nSelectedAnchor = 0;
  if (m_nSelectedCell >= 1 && m_nSelectedCell <= 8) {
    const int v = pData->Equipment[m_nSlot].nSocket[m_nSelectedCell - 1];
    // A covered cell leads to its anchor, so selecting any part of a stone keeps the whole stone
    // bright. For an anchor or an empty cell the selected number itself is used.
    nSelectedAnchor = v < 0 ? -v : m_nSelectedCell;
  }
  for (int nSlot = 0; nSlot < kSoulStoneSlots && nSlot < kRoleEquipSlots; ++nSlot) {
    const ItemStackStruct& equip = pData->Equipment[nSlot];
    const ItemDataStruct* pItem = equip.nItemId ? ItemRecord(equip.nItemId) : nullptr;
    if (!pItem) continue;
    const unsigned dwMask = static_cast<unsigned>(pItem->nCellMask) & 0xFF;
    const int y0 = cy + kSoulSlotStep * nSlot;
    // An empty cell within the mask gets the empty panel, and an anchor draws its stone from
    // there. Covered cells hold a negative value and are passed over, so a stone of several cells
    // is drawn once.
    for (int i = 0; i < 8; ++i) {
      const int v = equip.nSocket[i];
      if (v == 0 && (dwMask & (1u << i)))
        menu.ShowPanelAt(cx + (i / 2) * kSoulCellStep, y0 + (i % 2) * kSoulCellStep, kSoulEmptyCellPanel, pTarget);
      else if (v > 0)
        DrawSocketStone(cx, y0, i, &equip, pTarget, kSoulCellStep, kSoulPiecePanel,
                        nSlot == m_nSlot && nSelectedAnchor != 0 && nSelectedAnchor != i + 1, kSoulDimLevel);
    }
  }
}

void MenuSoulStone::DrawContents(CQKSurface* pTarget) {
  GeneralMenu& menu = *g_pGeneralMenu;
  menu.ShowPanelOffset(0, kSoulSlotStep * m_nSlot, kSoulChosenFramePanel, pTarget);
  if (m_nHoverSlot >= 0 && m_nHoverSlot < kSoulStoneSlots && m_nHoverSlot != m_nSlot)
    menu.ShowPanelOffset(0, kSoulSlotStep * m_nHoverSlot, kSoulNameFramePanel, pTarget);
  // A list that fits on one page shows no scroll bar.
  if (m_nListCount > kSoulStoneRows) {
    menu.ShowMenuPanel(kSoulTrackPanel, pTarget);
    menu.ShowPanelOffset(0, m_pScrollBar ? m_pScrollBar->GetThumbPos() : 0, kSoulThumbPanel, pTarget);
    menu.ShowMenuPanel(m_nArrowLook[0] == 2 ? kSoulUpPressedPanel : kSoulUpPanel, pTarget);
    menu.ShowMenuPanel(m_nArrowLook[1] == 2 ? kSoulDownPressedPanel : kSoulDownPanel, pTarget);
  }
  if (m_nFocusedRow == -1) menu.ShowMenuPanel(kSoulRemoveRowPanel, pTarget);
  // Is 0 on the remove row and on rows without a stone, in which case the frame, shape, icon and
  // help text are left out.
  const int nFocusId = StoneIdOfRow(m_nFocusedRow);
  if (nFocusId) {
    menu.ShowPanelOffset(0, kSoulRowStep * m_nFocusedRow, kSoulRowPanel, pTarget);
    int x = 0, y = 0;
    if (menu.GetPanelPosition(kSoulShapePanel, &x, &y))
      DrawItemShape(x, y, nFocusId, pTarget, kSoulCellStep, kSoulPiecePanel);
    if (g_pItemClass && menu.GetPanelPosition(kSoulIconPanel, &x, &y))
      g_pItemClass->DrawItemImage(x + 5, y + 4, 1, nFocusId, pTarget);
  }
  if (g_pMainText) {
    g_pMainText->SetTarget(2, pTarget);
    DrawTexts();
    g_pMainText->SetTarget(kSoulTextTargetBack, nullptr);
  }
  // Last, the tip of the focused cell's stone, or the picked stone's shape under the pointer.
  if (!m_nPicked) DrawStoneTip(pTarget);
  else if (g_pGuiMouse && m_nPicked <= m_nListCount && m_pBag)
    DrawItemShape(g_pGuiMouse->GetX(), g_pGuiMouse->GetY(), m_pBag->Stacks[m_nList[m_nPicked - 1]].nItemId, pTarget,
                  kSoulCellStep, kSoulPiecePanel);
}

// Expects g_pMainText to be present and its target set, which DrawContents sees to.
void MenuSoulStone::DrawTexts() {
  const int nFocusId = StoneIdOfRow(m_nFocusedRow);
  const RoleManClass* pRole = CurrentRole();
  const RoleDataStruct* pData = pRole ? pRole->GetRoleData() : nullptr;
  for (int nSlot = 0; nSlot < kSoulStoneSlots; ++nSlot) {
    // Added to the first record of each run: a plain slot name uses 166, a hovered one 167, the
    // chosen one 168. The chosen look wins when the pointer is also over that slot.
    const int nLook = nSlot == m_nSlot ? 2 : nSlot == m_nHoverSlot ? 1 : 0;
    const int dy = kSoulSlotStep * nSlot;
    g_pMainText->ShowItemMsgBy(0, dy, kSoulSlotText + nLook, SoulMessage(kSoulSlotNameMsg + nSlot));
    const int nId = pData && nSlot < kRoleEquipSlots ? pData->Equipment[nSlot].nItemId : 0;
    g_pMainText->ShowItemMsgBy(0, dy, kSoulEquipText + nLook, nId ? SoulItemName(nId) : SoulMessage(kSoulEmptySlotMsg));
  }
  g_pMainText->ShowItemMsg(kSoulTitleText);
  const int nRows = GetDrawnRows();
  for (int r = 0; r < nRows; ++r) {
    // The bag is used unchecked because BuildStoneList leaves the count at 0 when there is none,
    // which gives no rows.
    const ItemStackStruct& stack = m_pBag->Stacks[m_nList[m_nTopRow + r]];
    const bool bFocus = r == m_nFocusedRow;
    g_pMainText->ShowItemMsgBy(0, kSoulRowStep * r, bFocus ? kSoulFocusNameText : kSoulRowNameText,
                               SoulItemName(stack.nItemId));
    g_pMainText->ShowItemMsgBy(0, kSoulRowStep * r, bFocus ? kSoulFocusCountText : kSoulRowCountText,
                               static_cast<int>(stack.nCount));
  }
  if (nFocusId) g_pMainText->ShowItemMsgInBox(0, 0, kSoulHelpText, 9, 1, SoulItemHelp(nFocusId));
}

void MenuSoulStone::DrawStoneTip(CQKSurface* pTarget) {
  const ItemStackStruct* pEquip = CurrentEquipment();
  if (!pEquip || m_nFocusedCell < 1 || m_nFocusedCell > 8) return;
  int v = pEquip->nSocket[m_nFocusedCell - 1];
  // A covered cell shows the tip of the stone lying over it, read from the anchor.
  if (v < 0 && v >= -8) v = pEquip->nSocket[-v - 1];
  if (v <= 0) return;
  GeneralMenu& menu = *g_pGeneralMenu;
  const int dy = kSoulSlotStep * m_nSlot;
  // The arrow follows the column alone: cell 6 is in column 2, 40 pixels right. The tip itself
  // stays at the slot's height.
  menu.ShowPanelOffset(((m_nFocusedCell - 1) / 2) * kSoulCellStep, dy, kSoulTipArrowPanel, pTarget);
  menu.ShowPanelOffset(0, dy, kSoulTipLeftPanel, pTarget);
  // One 16-pixel piece for two bytes of text, plus one; the 2 stands for the two spaces between
  // name and help. A name of 6 and a help of 13 bytes make 21 / 2 + 1 = 11 pieces, so the right
  // end goes 176 pixels along.
  const int nPieces =
      static_cast<int>((std::strlen(SoulItemName(v)) + 2 + std::strlen(SoulItemHelp(v))) / 2 + 1);
  for (int k = 0; k < nPieces; ++k) menu.ShowPanelOffset(kSoulTipStep * k, dy, kSoulTipMiddlePanel, pTarget);
  menu.ShowPanelOffset(kSoulTipStep * nPieces, dy, kSoulTipRightPanel, pTarget);
  if (!g_pMainText) return;
  char szTip[260];
  // Longer text is cut to the 259 bytes that fit before the terminator.
  std::snprintf(szTip, sizeof szTip, "%s  %s", SoulItemName(v), SoulItemHelp(v));
  g_pMainText->SetTarget(2, pTarget);
  g_pMainText->ShowItemMsgBy(0, dy, kSoulTipText, szTip);
  g_pMainText->SetTarget(kSoulTextTargetBack, nullptr);
}
