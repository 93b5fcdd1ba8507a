// The equipment page's socket panels, stone pieces and drag image, and the placing and removing
// of soul stones in the soul slot's cells.
#include <cstdio>
#include <cstring>

#include "game/core/gui_mouse.h"
#include "game/data/item_bag.h"
#include "game/data/item_cells.h"
#include "game/data/item_class.h"
#include "game/data/role_man.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/toolkit/gui_control.h"
#include "game/mainmenu/menu_equipment.h"

namespace {

constexpr int kSocketSound = 904;
constexpr int kSocketFull = 255;
// SocketColor writes one value to all four channels, so a dimmed cell is both darker and half
// transparent.
constexpr int kSocketDim = 128;
constexpr int kDropStoneGroup = 20;
constexpr float kDropStoneX = -5.5f;


// Covered cells hold negative numbers in nSocket; the check for a positive id keeps them from
// being looked up as items.
const ItemDataStruct* SocketItemRecord(int nItemId) {
  return g_pItemClass && nItemId > 0 ? g_pItemClass->GetItemData(nItemId) : nullptr;
}

// The number is the cell counted from 1, so "Stone" and 3 give "Stone3". A name too long for the
// buffer is cut off.
void SocketCellName(char* psz, std::size_t n, const char* pszKind, int nCell) {
  std::snprintf(psz, n, "%s%d", pszKind, nCell);
}

void SocketColor(MenuGUI* d, const char* pszPanel, const char* pszKind, int nCell, int v) {
  char sz[16];
  SocketCellName(sz, sizeof sz, pszKind, nCell);
  d->SetElementColor(pszPanel, MENU_CONTROL_STATIC, sz, v, v, v, v);
}

void SocketShow(MenuGUI* d, const char* pszPanel, const char* pszKind, int nCell, int bShow) {
  char sz[16];
  SocketCellName(sz, sizeof sz, pszKind, nCell);
  d->ShowElement(pszPanel, MENU_CONTROL_STATIC, sz, bShow);
}

// The piece of a stone of the frame style over a span of cells: its frame as the state-0
// rectangle, stretched across to the span's frame width.
void SocketPiece(MenuGUIElement* e, int nStyle, int nSpan) {
  SocketFrameUVStruct uv = {0.0, 0.0, 0.0, 0.0};  // a style outside 0..4 keeps this
  GetSocketFrameUV(&uv, nStyle, nSpan);
  e->SetStateRect(uv.dUFrom, uv.dVFrom, uv.dUTo, uv.dVTo, 0);
  // The scale is a percentage of the element's own width: a frame 96 wide on an element 32 wide
  // gives 300. A width of 0 keeps 100 and avoids the division.
  const float fAcross =
      e->m_nWidth > 0 ? static_cast<float>(GetSocketFrameWidth(nSpan)) * 100.0f / static_cast<float>(e->m_nWidth) : 100.0f;
  e->SetScale(fAcross, 100.0f);
}

}  // namespace

// A stone's first cell holds its item id, each further cell holds minus the number of the first,
// and 0 means empty. With a stone of span 2 from cell 2, cell 3 holds -2; asking for cell 3 finds
// 3 - 2 = 1 < 2 and returns 2. Callers take 0 as "no stone here".
int MenuEquipment::StoneStartCell(const ItemStackStruct* pStack, int nCell) {
  if (!pStack || nCell < 1 || nCell > kEquipmentPlaceCells) return 0;
  const int nId = pStack->nSocket[nCell - 1];
  if (nId > 0) return nCell;
  if (nId == 0) return 0;
  // A covered cell from a save must name an earlier start cell whose stone reaches it.
  if (nId < -kEquipmentPlaceCells) return 0;
  // The range check above has to come first, since negating the lowest int would overflow.
  const int nStart = -nId;
  // The named first cell must hold a real id, so a chain of covered cells pointing to each other
  // is refused.
  if (nStart < 1 || nStart >= nCell || pStack->nSocket[nStart - 1] <= 0) return 0;
  return nCell - nStart < GetEquipmentCellSpan(pStack->nSocketValue[nStart - 1]) ? nStart : 0;
}

// ---- Panels ----

void MenuEquipment::ShowAllSocketPanels() {
  if (!GetShownRole()) return;
  for (int s = 0; s < kEquipmentSlots; ++s) {
    ShowSocketGrid(GetSlotStack(s), kEquipmentSoulPanels[s]);
    ShowSocketUsable(s, kEquipmentSoulPanels[s]);
  }
}

void MenuEquipment::ShowSocketGrid(const ItemStackStruct* pStack, const char* pszPanel) {
  MenuGUIControl* pPanel = m_pDialog->FindControl(pszPanel, MENU_CONTROL_STATIC);
  if (!pPanel) return;
  pPanel->SetVisible(true);
  // The panel may still show the previous item, so every cell is first set to bright, visible and
  // without a stone.
  for (int n = 1; n <= kEquipmentPlaceCells; ++n) {
    SocketColor(m_pDialog, pszPanel, "Image", n, kSocketFull);
    SocketShow(m_pDialog, pszPanel, "Image", n, 1);
    SocketShow(m_pDialog, pszPanel, "Stone", n, 0);
  }
  if (!pStack) {
    for (int n = 1; n <= kEquipmentPlaceCells; ++n) SocketColor(m_pDialog, pszPanel, "Image", n, kSocketDim);
    return;
  }
  const ItemDataStruct* pRecord = SocketItemRecord(pStack->nItemId);
  // Only the "ItemSoul" panel disappears for an item without a record; the slots' own panels stay
  // and show dimmed cells.
  if (!pRecord && std::strcmp(pszPanel, "ItemSoul") == 0) pPanel->SetVisible(false);
  for (int n = 1; n <= kEquipmentPlaceCells; ++n) {
    // Bit n - 1 of the mask stands for cell n: a mask of 5 makes cells 1 and 3 bright and dims the
    // rest.
    const bool bHas = pRecord && ((static_cast<std::uint32_t>(pRecord->nCellMask) >> (n - 1)) & 1u);
    if (StoneStartCell(pStack, n) == 0)
      SocketColor(m_pDialog, pszPanel, "Image", n, bHas ? kSocketFull : kSocketDim);
    else
      SocketShow(m_pDialog, pszPanel, "Image", n, 0);
  }
  // The step is the stone's span, so its covered cells are skipped: a stone of span 2 in cell 1
  // continues the loop at cell 3.
  for (int n = 1; n <= kEquipmentPlaceCells;) {
    const int nId = pStack->nSocket[n - 1];
    const ItemDataStruct* pStone = nId > 0 ? SocketItemRecord(nId) : nullptr;
    char sz[16];
    SocketCellName(sz, sizeof sz, "Stone", n);
    MenuGUIElement* e = pPanel->GetElement(sz);
    int nSpan = nId > 0 ? GetEquipmentCellSpan(pStack->nSocketValue[n - 1]) : 0;
    // A span from a save never runs past the last cell.
    if (nSpan > kEquipmentPlaceCells - n + 1) nSpan = kEquipmentPlaceCells - n + 1;
    // These cases move on by one cell; adding a span of 0 would keep the loop on the same cell for
    // good.
    if (!pStone || !e || nSpan == 0) {
      ++n;
      continue;
    }
    e->SetVisible(1);
    SocketPiece(e, pStone->nSocketStyle, nSpan);
    n += nSpan;
  }
}

void MenuEquipment::ShowSocketUsable(int nSlot, const char* pszPanel) {
  RoleManClass* pRole = GetShownRole();
  if (nSlot < 0 || nSlot >= kEquipmentSlots || !pRole) return;
  int usable[kSocketCells];
  pRole->GetSocketMask(nSlot, usable);
  const ItemStackStruct& stack = pRole->GetRoleData()->Equipment[nSlot];
  // Only a stone's first cell has an id of 1 or more, and its one piece is stretched over the
  // whole span, so colouring that piece covers the stone.
  for (int n = 1; n <= kEquipmentPlaceCells; ++n)
    if (stack.nSocket[n - 1] >= 1)
      SocketColor(m_pDialog, pszPanel, "Stone", n, usable[n - 1] ? kSocketFull : kSocketDim);
}

void MenuEquipment::ShowStoneShape(const ItemDataStruct* pStone, const char* pszPanel) {
  MenuGUIControl* pPanel = m_pDialog->FindControl(pszPanel, MENU_CONTROL_STATIC);
  if (!pPanel) return;
  if (!pStone) {
    pPanel->SetVisible(false);
    return;
  }
  pPanel->SetVisible(true);
  for (int n = 1; n <= kEquipmentPlaceCells; ++n) {
    SocketShow(m_pDialog, pszPanel, "Stone", n, 0);
    SocketShow(m_pDialog, pszPanel, "Image", n, 0);
  }
  // The stone is drawn as one piece in "Stone1", whatever cells it may later take; all empty cells
  // are hidden above.
  const int nSpan = GetItemCellCount(pStone);
  MenuGUIElement* e = pPanel->GetElement("Stone1");
  if (nSpan < 1 || !e) return;
  e->SetVisible(1);
  SocketPiece(e, pStone->nSocketStyle, nSpan);
}

// Ownership passes upwards step by step: the element to the static control, the control to the
// dialog. Whatever is refused on the way is freed here. If only the element is refused, the
// control is still added, without a picture.
void MenuEquipment::CreateDropSoulStone(const ItemDataStruct* pStone, MenuGUI* pDropDialog) {
  if (!pStone || !pDropDialog) return;
  const int nSpan = GetItemCellCount(pStone);
  if (nSpan == 0) return;
  MenuGUIStatic* pStatic = GUINew<MenuGUIStatic>(__FILE__, __LINE__, pDropDialog);
  if (!pStatic) return;
  pStatic->SetName("DropSoulStone");
  pStatic->SetVisible(true);
  pStatic->SetFollowCursor(1);
  pStatic->SetGroup(kDropStoneGroup);
  if (MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, pStatic)) {
    e->SetImage("G_SoulStone", 0);
    SocketFrameUVStruct uv = {0.0, 0.0, 0.0, 0.0};
    GetSocketFrameUV(&uv, pStone->nSocketStyle, nSpan);
    e->SetStateRect(uv.dUFrom, uv.dVFrom, uv.dUTo, uv.dVTo, 0);
    const int nHeight = GetSocketCellSize();
    e->SetSize(GetSocketFrameWidth(nSpan), nHeight);
    // The vertical offset is half a unit plus a third of the height, taken negative: a cell size
    // of 30 gives -0.5 - 10 = -10.5.
    e->SetOffset(0, kDropStoneX, -0.5f - static_cast<float>(nHeight) / 3.0f);
    e->m_fDepthOffset = 0.1f;
    e->m_nAppliedState = 0;
    e->SetImageColor(255, 255, 255, 255, 0);
    e->SetVisible(1);
    if (FAILED(pStatic->AddElement(e))) GUIDelete(e);
  }
  if (FAILED(pDropDialog->AddControl(pStatic))) GUIDelete(pStatic);
}

// ---- Placing and removing stones ----

void MenuEquipment::ClearPlacement() {
  // The row is stored counted from 1, so 0 means that nothing is prepared and PlaceStone refuses.
  m_nPlaceRow = 0;
  m_nPlaceCell = 0;
  for (int& f : m_PlaceFits) f = 0;
  m_pPlaceSlot = nullptr;
  m_pPlaceRole = nullptr;
}

// Picking up a stone does not touch the bag; it only shows the drag image and works out where the
// stone fits. Row 0 or a position no longer in the bag starts no drag.
void MenuEquipment::BeginStoneDrag() {
  auto* pList = static_cast<MenuGUIListBox*>(m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  const int nRow = pList ? pList->GetSelectedIndex() : -1;
  const int nEntry = nRow >= 0 && nRow < m_nStoneListCount ? m_StoneListValue[nRow] : -1;
  if (nEntry < 0 || !m_pItemBag || nEntry >= m_pItemBag->nCount) {
    if (m_pDropDialog) m_pDropDialog->SetVisible(false);
    return;
  }
  if (m_pDropDialog) m_pDropDialog->SetVisible(true);
  const int nId = m_pItemBag->Stacks[nEntry].nItemId;
  if (nId < 1) {
    if (m_pDropDialog) m_pDropDialog->SetVisible(false);
    return;
  }
  BuildDropStone(SocketItemRecord(nId), m_pDropDialog);
  // The list stays disabled until EndStoneDrag. pList cannot be null here, as without it no row
  // and no entry would have been found.
  pList->SetEnabled(false);
  m_bCarryingStone = 1;
  // The fits must be worked out before ShowPlacement, which colours the cells by them.
  PreparePlacement();
  ShowPlacement();
}

// The placement fields are deliberately not part of this: the key path in OnSocketButton calls
// PlaceStone right after it.
void MenuEquipment::EndStoneDrag() {
  if (m_pDropDialog) {
    m_pDropDialog->RemoveAllControls();
    m_pDropDialog->SetVisible(false);
  }
  if (MenuGUIControl* p = m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX)) p->SetEnabled(true);
  m_bCarryingStone = 0;
  if (m_nSoulSlot >= 0) RedrawSoulSlot();
}

void MenuEquipment::LeaveSoulStoneMode() {
  EndStoneDrag();
  m_bRemoveMode = 0;
}

void MenuEquipment::RedrawSoulSlot() {
  if (m_nSoulSlot < 0 || m_nSoulSlot >= kEquipmentSlots) return;
  ShowSockets(GetSlotStack(m_nSoulSlot), kEquipmentSoulPanels[m_nSoulSlot]);
  ShowSocketUsable(m_nSoulSlot, kEquipmentSoulPanels[m_nSoulSlot]);
}

// Afterwards m_PlaceFits tells for each cell whether the stone could start there. Every early
// return leaves a placement that PlaceStone refuses.
int MenuEquipment::PreparePlacement() {
  ClearPlacement();
  RoleManClass* pRole = GetShownRole();
  auto* pList = static_cast<MenuGUIListBox*>(m_pDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
  if (!m_pItemBag || !pRole || !pList || m_nSoulSlot < 0 || m_nSoulSlot >= kEquipmentSlots) return 0;
  const int nRow = pList->GetSelectedIndex();
  if (nRow < 0 || nRow >= m_nStoneListCount) return 0;
  const int nEntry = m_StoneListValue[nRow];
  if (nEntry < 0 || nEntry >= m_pItemBag->nCount) return 0;
  const ItemDataStruct* pStone = SocketItemRecord(m_pItemBag->Stacks[nEntry].nItemId);
  if (!pStone) return 0;
  m_nPlaceRow = nRow + 1;
  m_pPlaceSlot = &pRole->GetRoleData()->Equipment[m_nSoulSlot];
  m_pPlaceRole = pRole;
  const int n = GetItemCellCount(pStone);
  if (n == 0) return 0;
  for (int c = 0; c < kEquipmentPlaceCells; ++c) {
    // The bound is tested first, so the inner loop never reads past the last cell. For a stone of
    // span 2 with only cell 3 taken, cell 1 fits, cell 2 does not because cell 3 is in the way,
    // and the last cell does not because the stone would stick out.
    bool bFits = c + n <= kEquipmentPlaceCells;
    for (int i = c; bFits && i < c + n; ++i) bFits = m_pPlaceSlot->nSocket[i] == 0;
    m_PlaceFits[c] = bFits ? 1 : 0;
  }
  return 1;
}

// Blue marks the cells where the stone can start, not those it would cover, so a free last cell
// turns red for a stone of span 2. Free cells of other slots keep their colour.
void MenuEquipment::ShowPlacement() {
  RoleManClass* pRole = GetShownRole();
  if (!pRole) return;
  for (int s = 0; s < kEquipmentSlots; ++s) {
    const ItemStackStruct& stack = pRole->GetRoleData()->Equipment[s];
    for (int n = 1; n <= kEquipmentPlaceCells; ++n) {
      char sz[16];
      SocketCellName(sz, sizeof sz, "Image", n);
      // -255 keeps the alpha channel as it is.
      if (stack.nSocket[n - 1] != 0)
        m_pDialog->SetElementColor(kEquipmentSoulPanels[s], MENU_CONTROL_STATIC, sz, 255, 255, 255, -255);
      else if (s == m_nSoulSlot && m_PlaceFits[n - 1])
        m_pDialog->SetElementColor(kEquipmentSoulPanels[s], MENU_CONTROL_STATIC, sz, 120, 185, 255, -255);
      else if (s == m_nSoulSlot)
        m_pDialog->SetElementColor(kEquipmentSoulPanels[s], MENU_CONTROL_STATIC, sz, 255, 120, 82, -255);
    }
  }
}

int MenuEquipment::CellUnderMouse(const char* pszPanel) {
  MenuGUIControl* pPanel = m_pDialog->FindControl(pszPanel, MENU_CONTROL_STATIC);
  if (!pPanel || !g_pGuiMouse) return 0;
  POINT dialog;
  m_pDialog->GetLocation(dialog);
  // Taking off the dialog and panel positions gives a point inside the panel: mouse 500, panel 150
  // and dialog 300 leave 50.
  const float x = static_cast<float>(g_pGuiMouse->GetX() - pPanel->m_x - dialog.x);
  const float y = static_cast<float>(g_pGuiMouse->GetY() - pPanel->m_y - dialog.y);
  const int nState = pPanel->GetState();
  if (nState < 0 || nState >= MENU_STATE_COUNT) return 0;
  for (int n = 1; n <= kEquipmentPlaceCells; ++n) {
    char sz[16];
    SocketCellName(sz, sizeof sz, "Image", n);
    // Visibility is not asked: ShowSocketGrid hides the cell images under a stone, yet these cells
    // must still be found to show or remove that stone.
    const MenuGUIElement* e = pPanel->GetElement(sz);
    if (!e) continue;
    const float left = e->m_fOffsetX[nState], top = e->m_fOffsetY[nState];
    // The right and bottom edges are excluded, so two cells that touch never both claim the same
    // point.
    if (x >= left && x < left + static_cast<float>(e->m_nWidth) && y >= top && y < top + static_cast<float>(e->m_nHeight))
      return n;
  }
  return 0;
}

void MenuEquipment::HitTestSocketCell() {
  const int nCell = m_nSoulSlot >= 0 && m_nSoulSlot < kEquipmentSlots ? CellUnderMouse(kEquipmentSoulPanels[m_nSoulSlot]) : 0;
  // The flag decides which number is written, so it must still have its value from the click when
  // this runs.
  if (m_bCarryingStone)
    m_nPlaceCell = nCell;
  else
    m_nRemoveCell = nCell;
}

int MenuEquipment::PlaceStone() {
  if (m_nPlaceRow <= 0 || m_nPlaceRow > m_nStoneListCount || m_nPlaceCell < 1 || m_nPlaceCell > kEquipmentPlaceCells ||
      !m_PlaceFits[m_nPlaceCell - 1] || !m_pPlaceSlot || !m_pPlaceRole || !m_pItemBag)
    return 0;
  const int nEntry = m_StoneListValue[m_nPlaceRow - 1];
  if (nEntry < 0 || nEntry >= m_pItemBag->nCount) return 0;
  ItemStackStruct taken = {};
  // From here on the stone is out of the bag, so every refusal below has to put it back.
  if (!ItemBagTakeStack(m_pItemBag, nEntry, 1, &taken) || taken.nItemId < 1) return 0;
  taken.nCount = 1;
  const ItemDataStruct* pStone = SocketItemRecord(taken.nItemId);
  // A stone made for another slot goes back; one whose slot class names no slot fits every
  // slot, as the stone list offers it for every slot.
  const int nClass = pStone ? pStone->nSoulStoneWord : 0;
  const int nSpan = GetItemCellCount(pStone);
  const int s = m_nPlaceCell - 1;
  if (!pStone || (nClass >= 1 && nClass <= kEquipmentSlots && nClass != m_nSoulSlot + 1) || nSpan == 0 ||
      s + nSpan > kEquipmentPlaceCells) {
    ItemBagAddItem(m_pItemBag, &taken);
    return 0;
  }
  // The cells are written in the form StoneStartCell reads: a stone of span 2 in cell 3 stores its
  // id at index 2 and -3 at index 3.
  m_pPlaceSlot->nSocket[s] = taken.nItemId;
  m_pPlaceSlot->nSocketValue[s] = pStone->nCellMask;
  for (int i = s + 1; i < s + nSpan; ++i) {
    m_pPlaceSlot->nSocket[i] = -(s + 1);
    m_pPlaceSlot->nSocketValue[i] = -(s + 1);
  }
  m_nRemoveCell = 0;
  int usable[kSocketCells];
  // The mask is read with the stone in place, as RemoveStone does before it clears the cells, so
  // adding and subtracting the attributes rest on the same state.
  m_pPlaceRole->GetSocketMask(m_nSoulSlot, usable);
  if (usable[s]) m_pPlaceRole->AddItemAttribute(taken.nItemId);
  // The bag has lost a piece and the old positions may be wrong, so the list is rebuilt.
  FillSoulStoneList();
  RedrawSoulSlot();
  // The role and slot pointers are no longer needed at this point; once cleared, a second call
  // cannot place another stone without a new drag.
  ClearPlacement();
  ShowAttributes();
  GUIPlaySound(kSocketSound);
  return 1;
}

int MenuEquipment::CanRemoveStone() {
  const ItemStackStruct* pStack = GetSlotStack(m_nSoulSlot);
  if (m_nRemoveCell < 1 || m_nRemoveCell > kEquipmentPlaceCells || !pStack) return 0;
  if (StoneStartCell(pStack, m_nRemoveCell) == 0) return 0;
  // RemoveStone reads this role, and ClearPlacement sets it to null after each placement, so it is
  // set anew before a removal.
  m_pPlaceRole = GetShownRole();
  return 1;
}

void MenuEquipment::RemoveStone() {
  ItemStackStruct* pStack = GetSlotStack(m_nSoulSlot);
  if (m_nRemoveCell < 1 || m_nRemoveCell > kEquipmentPlaceCells || !m_pPlaceRole || !pStack || !m_pItemBag) return;
  // Any cell of a stone will do: the removal works from its first cell and takes out the whole
  // stone.
  const int nStart = StoneStartCell(pStack, m_nRemoveCell);
  if (nStart == 0) return;
  const int s = nStart - 1;
  const int nId = pStack->nSocket[s];
  ItemStackStruct stone = {};
  stone.nItemId = nId;
  stone.nCount = 1;
  int usable[kSocketCells];
  m_pPlaceRole->GetSocketMask(m_nSoulSlot, usable);
  // This must be known before the cells are cleared. A stone that was not usable never added its
  // attributes, so none may be subtracted.
  const bool bCounted = usable[s] != 0;
  // A full bag keeps the stone where it is.
  if (ItemBagAddItem(m_pItemBag, &stone) < 1) return;
  if (bCounted) m_pPlaceRole->SubItemAttribute(nId);
  pStack->nSocket[s] = 0;
  pStack->nSocketValue[s] = 0;
  // All cells are searched for the number of this first cell, so the covered ones are found
  // without the stone's span.
  for (int i = 0; i < kEquipmentPlaceCells; ++i)
    if (pStack->nSocket[i] == -(s + 1)) {
      pStack->nSocket[i] = 0;
      pStack->nSocketValue[i] = 0;
    }
  m_nRemoveCell = 0;
  // One removal ends the mode; the next stone needs row 0 of the list again.
  m_bRemoveMode = 0;
  RedrawSoulSlot();
  ShowAttributes();
  GUIPlaySound(kSocketSound);
  // The bag has gained a stone, so the rows and their positions are built anew.
  FillSoulStoneList();
}
