/*
 * Keeps a grid of cell controls, joins them with connectors built from cloned images and routes
 * input to them. The grid is one array of owned pointers, row after row, with null for an empty
 * slot; numbered calls count cells from 1. SetTreeSize has to come before cells are set, and so do
 * the intervals and the cell template, because SetCell works out a position just once. Each
 * connector piece has its target cell as parent, and clearing, enabling or locking a cell finds
 * its pieces by that.
 */
#include "game/gui/menu/menu_gui_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/core/memory_tracker.h"
#include "game/core/gui_mouse.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// Set when a confirm key goes down and cleared when it comes up, so a release whose press no tree
// saw is ignored. It is a single flag for all trees.
BYTE g_bMenuTreeKeyLatch = 0;

namespace {

// Base name of the connector images: "MS_LINE_0000" .. "MS_LINE_0014".
constexpr char kTreeLineImage[] = "MS_LINE";
constexpr int kTreeHorizontalFrame = 9;
constexpr int kTreeVerticalFrame = 10;
// Arrow heads by the direction the connector arrives in; frame = code - 1.
constexpr int kTreeArrowUp = 12;
constexpr int kTreeArrowDown = 13;
constexpr int kTreeArrowLeft = 14;
constexpr int kTreeArrowRight = 15;
// Group of the arrow heads.
constexpr int kTreeArrowGroup = 10;
// Corner codes by quadrant of the target seen from the source (up-left, down-right, down-left,
// up-right): a turn from vertical to horizontal, and from horizontal to vertical.
constexpr int kTreeVerticalFirstCorner[4] = {3, 7, 9, 1};
// The same four codes with each pair swapped. For a target down and to the right (index 1), a
// vertical start turns with 7 and a horizontal start with 3; routes with two bends use both
// tables.
constexpr int kTreeHorizontalFirstCorner[4] = {7, 3, 1, 9};

bool IsTreeConfirmKey(WPARAM wParam) { return wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE; }

}  // namespace

MenuGUITree::MenuGUITree(MenuGUI* pDialog) : MenuGUIControl(pDialog) { m_Type = MENU_CONTROL_TREE; }

MenuGUITree::~MenuGUITree() {
  // Copies of this tree go before its templates: a copy's line template was cloned from this
  // tree's and lowers the count there when it is deleted.
  RemoveClones();
  DeleteCells();
  // Pieces are clones of the line template and call back into it from their destructors, so they
  // too must be gone before it is.
  DeletePieces();
  FreeMemory(m_ppCells);
  m_ppCells = nullptr;
  GUIDelete(m_pCellTemplate);
  GUIDelete(m_pLineTemplate);
  m_pCellTemplate = nullptr;
  m_pLineTemplate = nullptr;
  // The source's RemoveClones loop relies on this count going down.
  if (m_bIsClone) {
    if (m_pCloneSource) m_pCloneSource->LowerCloneCount();
    // Deleted by its source or on its own: either way it leaves the dialog's list.
    for (int i = 0; m_pOwnerDialog && i < m_pOwnerDialog->GetControlCount(); ++i)
      if (m_pOwnerDialog->GetControl(i) == this) {
        m_pOwnerDialog->RemoveControlAt(i);
        break;
      }
  }
}

// ---- Copies ----

MenuGUITree* MenuGUITree::Clone() {
  // Copies settings, templates and the tree's own elements, but neither cells nor connectors: the
  // new tree starts with an empty grid. Unlike a static's Clone, it also adds the copy to the
  // dialog.
  MenuGUITree* pClone = GUINew<MenuGUITree>(__FILE__, __LINE__, m_pOwnerDialog);
  if (!pClone) return nullptr;
  ++m_nCloneCount;
  pClone->m_bIsClone = 1;
  pClone->m_pCloneSource = this;
  pClone->m_FadeIn = m_FadeIn;
  pClone->m_FadeOut = m_FadeOut;
  // The clone number keeps its digits: a long source name is cut to make room for them.
  char szDigits[16];
  const int nDigits = std::snprintf(szDigits, sizeof szDigits, "%03d", m_nCloneCount);
  std::snprintf(pClone->m_szName, sizeof pClone->m_szName, "%.*s%s", MENU_NAME_LENGTH - 1 - nDigits, m_szName,
                szDigits);
  pClone->SetEnabled(m_bEnabled);
  pClone->SetLocation(m_x, m_y);
  pClone->SetGroup(m_nGroup);
  pClone->SetParent(m_pParent);
  pClone->SetSilentFlag(m_bSilentFlag);
  pClone->SetScale(m_fScaleX * 100.0f, m_fScaleY * 100.0f);
  pClone->SetSize(m_width, m_height);
  pClone->SetVisible(m_bVisible);
  pClone->SetTreeSize(m_nColumns, m_nRows);
  // Each tree deletes its own templates, so the copy needs clones instead of the same pointers.
  if (m_pCellTemplate) pClone->SetCellTemplate(m_pCellTemplate->Clone());
  if (m_pLineTemplate) pClone->SetLineTemplate(m_pLineTemplate->Clone());
  pClone->SetInterval(m_nColumnInterval, m_nRowInterval);
  for (int i = 0; i < m_MenuElements.GetSize(); ++i) {
    MenuGUIElement* pElement = CloneMenuElement(pClone, *m_MenuElements.GetAt(i));
    // An element that cannot be added is dropped and the copy goes on without it.
    if (pElement && FAILED(pClone->AddElement(pElement))) GUIDelete(pElement);
  }
  // A clone the dialog does not hold would belong to nobody.
  if (!m_pOwnerDialog || FAILED(m_pOwnerDialog->AddTree(pClone))) {
    GUIDelete(pClone);
    return nullptr;
  }
  return pClone;
}

void MenuGUITree::RemoveClones() {
  while (m_nCloneCount > 0) {
    MenuGUIControl* pFound = nullptr;
    for (int i = 0; m_pOwnerDialog && i < m_pOwnerDialog->GetControlCount() && !pFound; ++i) {
      MenuGUIControl* p = m_pOwnerDialog->GetControl(i);
      if (p && p != this && p->GetType() == MENU_CONTROL_TREE && p->IsClone() && p->GetCloneSource() == this)
        pFound = p;
    }
    // With no match left in the dialog's list the count is reset, or the loop would not end.
    if (!pFound) {
      m_nCloneCount = 0;
      return;
    }
    GUIDelete(pFound);  // lowers the count and leaves the dialog's list
  }
}

// ---- Set-up ----

void MenuGUITree::SetTreeSize(int nColumns, int nRows) {
  m_nColumns = nColumns;
  m_nRows = nRows;
  // Frees only the pointer array, not the controls in it. To resize a filled tree, call
  // ClearAllCells first, while the old row and column counts still stand. The new array is zeroed,
  // so every slot starts out empty.
  FreeMemory(m_ppCells);
  m_ppCells = nullptr;
  if (nColumns > 0 && nRows > 0)
    m_ppCells = static_cast<MenuGUIControl**>(AllocateZeroedMemory(static_cast<size_t>(nColumns) * nRows,
                                                                   sizeof(MenuGUIControl*), __FILE__, __LINE__));
}

void MenuGUITree::GetTreeSize(int* pColumns, int* pRows) const {
  if (pColumns) *pColumns = m_nColumns;
  if (pRows) *pRows = m_nRows;
}

void MenuGUITree::GetInterval(int* pColumnInterval, int* pRowInterval) const {
  if (pColumnInterval) *pColumnInterval = m_nColumnInterval;
  if (pRowInterval) *pRowInterval = m_nRowInterval;
}

void MenuGUITree::SetCellTemplate(MenuGUIButton* pTemplate) {
  // Setting the present template again must change nothing, since the next step would delete the
  // very object to be kept.
  if (!pTemplate || pTemplate == m_pCellTemplate) return;
  GUIDelete(m_pCellTemplate);
  m_pCellTemplate = pTemplate;
  pTemplate->SetMotionParams(0, &m_FadeIn);
  pTemplate->SetMotionParams(1, &m_FadeOut);
  // The template is only a model for position and size, so it stays hidden; SetVisible keeps it
  // that way.
  pTemplate->SetVisible(false);
  if (MenuGUIElement* pFrame = pTemplate->GetElement("LevelFrame")) pFrame->SetVisible(0);
}

void MenuGUITree::SetLineTemplate(MenuGUIStatic* pTemplate) {
  if (!pTemplate || pTemplate == m_pLineTemplate) return;
  GUIDelete(m_pLineTemplate);
  m_pLineTemplate = pTemplate;
  pTemplate->SetVisible(false);
  pTemplate->SetMotionParams(0, &m_FadeIn);
  pTemplate->SetMotionParams(1, &m_FadeOut);
}

// ---- Cells ----

MenuGUIControl** MenuGUITree::GetCell(int nRow, int nColumn) {
  // Returns the slot's address, so that callers can fill or empty it. Null means outside the grid;
  // an empty cell gives a valid address that holds null, which is why callers test both.
  if (!HasCells() || nRow < 0 || nRow >= m_nRows || nColumn < 0 || nColumn >= m_nColumns) return nullptr;
  // With 4 columns, row 2 and column 1 give index 9.
  return &m_ppCells[static_cast<size_t>(nRow) * m_nColumns + nColumn];
}

bool MenuGUITree::NumberToCell(int nCell, int* pRow, int* pColumn) const {
  // With 4 columns, cell 6 gives 5 / 4 = row 1 and 5 % 4 = column 1. A number past the last cell
  // passes here and is turned down by the row check in GetCell.
  if (m_nColumns <= 0 || nCell < 1) return false;  // no division by a zero column count
  *pRow = (nCell - 1) / m_nColumns;
  *pColumn = (nCell - 1) % m_nColumns;
  return true;
}

MenuGUIControl** MenuGUITree::GetCellByNumber(int nCell) {
  int r = 0, c = 0;
  return NumberToCell(nCell, &r, &c) ? GetCell(r, c) : nullptr;
}

// Takes ownership of the control. A slot that is already filled is simply overwritten, so clear it
// first. The callback is the one the tree holds at this moment.
void MenuGUITree::SetCell(int nRow, int nColumn, MenuGUIControl* pControl) {
  MenuGUIControl** ppSlot = GetCell(nRow, nColumn);
  if (!ppSlot || !pControl) return;
  *ppSlot = pControl;
  pControl->SetCallback(m_pCallback, m_pUserData);
  pControl->SetParent(this);
  // Cells start disabled, and until SetCellEnabled is called the tree answers input for them.
  pControl->SetEnabled(false);
  const int tx = m_pCellTemplate ? m_pCellTemplate->m_x : 0, ty = m_pCellTemplate ? m_pCellTemplate->m_y : 0;
  // For a tree at x 10, a template at 5 and an interval of 60, column 2 lies at 10 + 5 + 120 =
  // 135.
  pControl->SetLocation(m_x + tx + nColumn * m_nColumnInterval, m_y + ty + nRow * m_nRowInterval);
}

void MenuGUITree::SetCellByNumber(int nCell, MenuGUIControl* pControl) {
  int r = 0, c = 0;
  if (NumberToCell(nCell, &r, &c)) SetCell(r, c, pControl);
}

void MenuGUITree::ClearCell(int nRow, int nColumn) {
  MenuGUIControl** ppSlot = GetCell(nRow, nColumn);
  if (!ppSlot || !*ppSlot) return;
  // Runs backwards because removing an entry moves the later ones down. Only connectors that
  // arrive at this cell are deleted; those leading from it to other cells have another parent and
  // stay.
  for (int i = m_Pieces.GetSize() - 1; i >= 0; --i) {
    MenuGUIStatic* pPiece = m_Pieces.GetAt(i);
    if (pPiece->GetParent() != *ppSlot) continue;
    m_Pieces.Remove(i);
    GUIDelete(pPiece);
  }
  GUIDelete(*ppSlot);
  *ppSlot = nullptr;
}

void MenuGUITree::ClearCellByNumber(int nCell) {
  int r = 0, c = 0;
  if (NumberToCell(nCell, &r, &c)) ClearCell(r, c);
}

void MenuGUITree::ClearAllCells() {
  for (int r = 0; HasCells() && r < m_nRows; ++r)
    for (int c = 0; c < m_nColumns; ++c) ClearCell(r, c);
}

// The connectors arriving at the cell follow its state, so a path is enabled together with the
// cell it leads to.
void MenuGUITree::SetCellEnabled(int nRow, int nColumn, int bEnabled) {
  MenuGUIControl** ppSlot = GetCell(nRow, nColumn);
  if (!ppSlot || !*ppSlot) return;
  (*ppSlot)->SetEnabled(bEnabled != 0);
  ForEachPiece([&](MenuGUIStatic* p) {
    if (p->GetParent() == *ppSlot) p->SetEnabled(bEnabled != 0);
  });
}

void MenuGUITree::SetCellEnabledByNumber(int nCell, int bEnabled) {
  int r = 0, c = 0;
  if (NumberToCell(nCell, &r, &c)) SetCellEnabled(r, c, bEnabled);
}

void MenuGUITree::SetCellLock(int nRow, int nColumn, int bLocked) {
  MenuGUIControl** ppSlot = GetCell(nRow, nColumn);
  if (!ppSlot || !*ppSlot) return;
  (*ppSlot)->SetLock(bLocked);
  // As with enabling, only the connectors that end at this cell are locked along with it.
  ForEachPiece([&](MenuGUIStatic* p) {
    if (p->GetParent() == *ppSlot) p->SetLock(bLocked);
  });
}

void MenuGUITree::SetCellLockByNumber(int nCell, int bLocked) {
  int r = 0, c = 0;
  if (NumberToCell(nCell, &r, &c)) SetCellLock(r, c, bLocked);
}

// Skips empty slots and hands over the slot itself, not a copy of the pointer, which lets
// DeleteCells set it to null.
template <class Fn>
void MenuGUITree::ForEachCell(Fn&& fn) {
  if (!HasCells()) return;
  for (size_t i = 0; i < static_cast<size_t>(m_nRows) * m_nColumns; ++i)
    if (m_ppCells[i]) fn(m_ppCells[i]);
}

template <class Fn>
void MenuGUITree::ForEachPiece(Fn&& fn) {
  for (int i = 0; i < m_Pieces.GetSize(); ++i) fn(m_Pieces.GetAt(i));
}

void MenuGUITree::DeleteCells() {
  ForEachCell([](MenuGUIControl*& p) {
    GUIDelete(p);
    p = nullptr;
  });
}

// The list must be emptied after the loop, as it would otherwise keep pointers to deleted pieces.
void MenuGUITree::DeletePieces() {
  ForEachPiece([](MenuGUIStatic* p) { GUIDelete(p); });
  m_Pieces.RemoveAll();
}

// ---- Connectors ----

MenuGUIStatic* MenuGUITree::MakePiece(int nFrame) {
  // The piece is not added to the dialog; m_Pieces is what keeps it, and the tree deletes it.
  MenuGUIStatic* pPiece = m_pLineTemplate ? m_pLineTemplate->Clone() : nullptr;
  if (!pPiece) return nullptr;
  if (FAILED(m_Pieces.Add(pPiece))) {
    GUIDelete(pPiece);
    return nullptr;
  }
  // The clone inherits the template's hidden state, so it has to be made visible. It stays
  // disabled until its target cell is enabled.
  pPiece->SetVisible(true);
  pPiece->SetEnabled(false);
  char szImage[MENU_NAME_LENGTH];
  // Frame 9 gives "MS_LINE_0009". Every element of the piece then takes this image but keeps its
  // own frame count.
  std::snprintf(szImage, sizeof szImage, "%s_%04d", kTreeLineImage, nFrame);
  for (int i = 0; i < pPiece->GetMenuElementCount(); ++i) {
    MenuGUIElement* pElement = pPiece->GetMenuElement(i);
    pElement->SetImage(szImage, pElement->m_nFrames);
    pElement->LoadImage();
  }
  return pPiece;
}

MenuGUIStatic* MenuGUITree::AddLinePiece(int x1, int y1, int x2, int y2) {
  const bool bVertical = x1 == x2, bHorizontal = y1 == y2;
  if (bVertical == bHorizontal) return nullptr;  // one point, or a slanted line
  MenuGUIStatic* pPiece = MakePiece(bVertical ? kTreeVerticalFrame : kTreeHorizontalFrame);
  if (!pPiece) return nullptr;
  const int w = pPiece->m_width, h = pPiece->m_height;
  // Stretched along the line from the template's length; a template of length 0 stays as it is.
  const auto percent = [](int nLength, int nSize) {
    // A line of 90 from a template 30 long is scaled to 300 percent.
    return nSize != 0 ? static_cast<float>(nLength) / static_cast<float>(nSize) * 100.0f : 100.0f;
  };
  if (bVertical) {
    // Centred across the line and starting at its smaller end, so the direction does not matter:
    // (50, 80) to (50, 20) with a width of 8 starts at (46, 20).
    pPiece->SetLocation(x1 - w / 2, std::min(y1, y2));
    pPiece->SetScale(100.0f, percent(std::abs(y2 - y1), h));
  } else {
    pPiece->SetLocation(std::min(x1, x2), y1 - h / 2);
    pPiece->SetScale(percent(std::abs(x2 - x1), w), 100.0f);
  }
  return pPiece;
}

// Codes count from 1 and image frames from 0: corner code 7 uses frame 6.
MenuGUIStatic* MenuGUITree::AddCornerPiece(int nCode) { return MakePiece(nCode - 1); }

MenuGUIStatic* MenuGUITree::AddArrowPiece(int nCode) {
  MenuGUIStatic* pPiece = MakePiece(nCode - 1);
  if (pPiece) pPiece->SetGroup(kTreeArrowGroup);
  return pPiece;
}

// Joins the centres of two filled cells and ends in an arrow head at the target. Cells that share
// a row or column get one straight line whatever the route; otherwise the route picks the order of
// the bends. Every piece gets the target as parent.
void MenuGUITree::Connect(int nFromRow, int nFromColumn, int nToRow, int nToColumn, int nRoute) {
  MenuGUIControl** ppA = GetCell(nFromRow, nFromColumn);
  MenuGUIControl** ppB = GetCell(nToRow, nToColumn);
  if (!ppA || !ppB || !*ppA || !*ppB || ppA == ppB) return;
  MenuGUIControl* A = *ppA;
  MenuGUIControl* B = *ppB;
  // A's size serves for both ends.
  const int xa = A->m_x + A->m_width / 2, ya = A->m_y + A->m_height / 2;
  // Using one size for both ends makes two cells with the same x or y have equal centres, even if
  // their sizes differ. The tests for a straight line below need that exact match.
  const int xb = B->m_x + A->m_width / 2, yb = B->m_y + A->m_height / 2;
  const int Lw = m_pLineTemplate ? m_pLineTemplate->m_width : 0;
  const int Lh = m_pLineTemplate ? m_pLineTemplate->m_height : 0;

  // Points that coincide or lie on a slant produce no piece, so a leg of zero length is left out.
  const auto line = [&](int x1, int y1, int x2, int y2) {
    if (MenuGUIStatic* p = AddLinePiece(x1, y1, x2, y2)) p->SetParent(B);
  };
  // Places a new corner or arrow piece at a point computed from its own size.
  const auto put = [&](MenuGUIStatic* p, auto&& at) {
    if (!p) return;
    const POINT pt = at(p->m_width, p->m_height);
    p->SetLocation(pt.x, pt.y);
    p->SetParent(B);
  };
  const auto corner = [&](int nCode, auto&& at) { put(AddCornerPiece(nCode), at); };
  const auto arrow = [&](int nCode) {
    // The head is centred on the target's edge that faces the incoming line: an up arrow sits on
    // the bottom edge, a right arrow on the left edge.
    put(AddArrowPiece(nCode), [&](int w, int h) -> POINT {
      switch (nCode) {
        case kTreeArrowUp: return {xb - w / 2, B->m_y + A->m_height - h / 2};
        case kTreeArrowDown: return {xb - w / 2, B->m_y - h / 2};
        case kTreeArrowLeft: return {B->m_x + A->m_width - w / 2, yb - h / 2 + 1};
        default: return {B->m_x - w / 2, yb - h / 2 + 1};
      }
    });
  };

  if (xa == xb) {
    line(xa, ya, xb, yb);
    // Screen y grows downwards, so a smaller y means the target is above.
    arrow(yb < ya ? kTreeArrowUp : kTreeArrowDown);
    return;
  }
  if (ya == yb) {
    line(xa, ya, xb, yb);
    arrow(xb < xa ? kTreeArrowLeft : kTreeArrowRight);
    return;
  }
  const bool bBelow = yb > ya, bRight = xb > xa;
  // Index into the corner tables: with the source at (100, 100), a target at (200, 200) gives 1
  // and one at (200, 50) gives 3.
  const int q = !bBelow && !bRight ? 0 : bBelow && bRight ? 1 : bBelow ? 2 : 3;
  const int nVerticalFirst = kTreeVerticalFirstCorner[q], nHorizontalFirst = kTreeHorizontalFirstCorner[q];
  const int nVerticalArrow = bBelow ? kTreeArrowDown : kTreeArrowUp;
  const int nHorizontalArrow = bRight ? kTreeArrowRight : kTreeArrowLeft;
  switch (nRoute) {
    case 1: {  // vertical, then horizontal
      // The leg stops half a line's thickness early to leave room for the corner. Going down to
      // 200 with a template height of 10, it ends at 195 and the corner starts there.
      const int ye = bBelow ? yb - Lh / 2 : yb + Lh / 2;
      line(xa, ya, xa, ye);
      corner(nVerticalFirst, [&](int w, int h) -> POINT { return {xa - w / 2, bBelow ? ye : ye - h}; });
      // Starts half a line's width beyond the vertical leg, next to the corner instead of under
      // it.
      line(bRight ? xa + Lw / 2 : xa - Lw / 2, yb, xb, yb);
      arrow(nHorizontalArrow);
      break;
    }
    case 2: {  // horizontal, then vertical
      // The same gap as in route 1, with the axes swapped.
      const int xe = bRight ? xb - Lw / 2 : xb + Lw / 2;
      line(xa, ya, xe, ya);
      corner(nHorizontalFirst, [&](int w, int h) -> POINT { return {bRight ? xe : xe - w, ya - h / 2}; });
      line(xb, bBelow ? ya + Lh / 2 : ya - Lh / 2, xb, yb);
      arrow(nVerticalArrow);
      break;
    }
    case 3: {  // vertical, across the half row, vertical
      // The crossing lies half a row interval from the source, however many rows away the target
      // is. From 100 downwards with an interval of 75 it is 137.5, cut to 137.
      const int yh = static_cast<int>(static_cast<float>(ya) + static_cast<float>(bBelow ? m_nRowInterval : -m_nRowInterval) / 2.0f);
      const int ym = bBelow ? yh - Lh / 2 : yh + Lh / 2;
      line(xa, ya, xa, ym);
      corner(nVerticalFirst, [&](int w, int h) -> POINT { return {xa - w / 2, bBelow ? ym : ym - h}; });
      if (bRight)
        line(xa + Lw / 2, yh, xb - Lw / 2, yh);
      else
        line(xa - Lw / 2, yh, xb + Lw / 2, yh);
      // Second bend, from horizontal back to vertical, so it takes its code from the other table
      // and is centred on the turning point.
      corner(nHorizontalFirst, [&](int w, int h) -> POINT { return {xb - w / 2, yh - h / 2}; });
      line(xb, bBelow ? yh + Lh / 2 : yh - Lh / 2, xb, yb);
      arrow(nVerticalArrow);
      break;
    }
    case 4: {  // horizontal, along the half column, horizontal
      // Half a column interval from the source: with xa at 100 and an interval of 120, the
      // vertical run is at 160 to the right or at 40 to the left.
      const int xh =
          static_cast<int>(static_cast<float>(xa) + static_cast<float>(bRight ? m_nColumnInterval : -m_nColumnInterval) / 2.0f);
      const int xm = bRight ? xh - Lw / 2 : xh + Lw / 2;
      line(xa, ya, xm, ya);
      corner(nHorizontalFirst, [&](int w, int h) -> POINT { return {bRight ? xm : xm - w, ya - h / 2}; });
      if (bBelow)
        line(xh, ya + Lh / 2, xh, yb - Lh / 2);
      else
        line(xh, ya - Lh / 2, xh, yb + Lh / 2);
      // Second bend, from vertical back to horizontal, centred where the run meets the target's
      // row.
      corner(nVerticalFirst, [&](int w, int h) -> POINT { return {xh - w / 2, yb - h / 2}; });
      line(bRight ? xh + Lw / 2 : xh - Lw / 2, yb, xb, yb);
      arrow(nHorizontalArrow);
      break;
    }
    // An unknown route adds no pieces for cells that share neither row nor column.
    default:
      break;
  }
}

void MenuGUITree::ConnectByNumber(int nFromCell, int nToCell, int nRoute) {
  int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (NumberToCell(nFromCell, &r1, &c1) && NumberToCell(nToCell, &r2, &c2)) Connect(r1, c1, r2, c2, nRoute);
}

// ---- Input ----

bool MenuGUITree::TakesInput() { return m_bEnabled && m_bVisible && (m_nColumns != 0 || m_nRows != 0) && HasCells(); }

bool MenuGUITree::HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!TakesInput()) return false;
  MenuGUIControl** ppCurrent = GetCell(m_nCurrentRow, m_nCurrentColumn);
  // Null both when no cell is current and when the current slot is empty.
  MenuGUIControl* pCurrent = ppCurrent ? *ppCurrent : nullptr;
  if (uMsg == WM_KEYDOWN && IsTreeConfirmKey(wParam)) {
    g_bMenuTreeKeyLatch = 1;
    // For a disabled cell the tree itself reports the key, as a key up and already on the press.
    // An enabled cell gets the key and does its own reporting. The key counts as handled even
    // without a current cell.
    if (pCurrent && !pCurrent->GetEnabled())
      Notify(WM_KEYUP, wParam, lParam);
    else if (pCurrent)
      pCurrent->HandleKeyboard(WM_KEYDOWN, wParam, lParam);
    return true;
  }
  // The four arrow codes are consecutive, so one of the two steps is always non-zero and the
  // search below must reach a filled cell or the edge.
  if (uMsg == WM_KEYDOWN && wParam >= VK_LEFT && wParam <= VK_DOWN) {
    const int dc = wParam == VK_LEFT ? -1 : wParam == VK_RIGHT ? 1 : 0;
    const int dr = wParam == VK_UP ? -1 : wParam == VK_DOWN ? 1 : 0;
    int r = m_nCurrentRow, c = m_nCurrentColumn;
    MenuGUIControl** ppFound = nullptr;
    // Passes over empty slots: in a row with cells in columns 0 and 2 only, Right from column 0
    // lands on column 2.
    do {
      r += dr, c += dc;
      ppFound = GetCell(r, c);
    } while (ppFound && !*ppFound);
    // Only a filled cell inside the grid becomes current: no wrapping, and nothing moves
    // without a current cell.
    if (!ppFound) return false;
    m_nCurrentRow = r, m_nCurrentColumn = c;
    // HandleMouse makes the cell under the pointer current, so the pointer is taken along; left
    // behind, it could pull the selection back on its next move.
    if (g_pGuiMouse) {
      POINT dlg = {0, 0};
      if (m_pOwnerDialog) m_pOwnerDialog->GetLocation(dlg);
      const int tx = m_pCellTemplate ? m_pCellTemplate->m_x : 0, ty = m_pCellTemplate ? m_pCellTemplate->m_y : 0;
      const int tw = m_pCellTemplate ? m_pCellTemplate->m_width : 0, th = m_pCellTemplate ? m_pCellTemplate->m_height : 0;
      // Three quarters into the cell: dialog 100, tree 10, template 5, column 2 at interval 60 and
      // a width of 40 give 100 + 10 + 5 + 120 + 30 = 265.
      g_pGuiMouse->SetCursorPos(dlg.x + m_x + tx + c * m_nColumnInterval + 3 * tw / 4,
                                dlg.y + m_y + ty + r * m_nRowInterval + 3 * th / 4);
    }
    // The new cell is current whatever it answers; its answer only tells whether the key was used.
    return (*ppFound)->HandleKeyboard(WM_KEYDOWN, wParam, lParam);
  }
  if (uMsg == WM_KEYUP && IsTreeConfirmKey(wParam) && g_bMenuTreeKeyLatch) {
    g_bMenuTreeKeyLatch = 0;
    return pCurrent && pCurrent->HandleKeyboard(WM_KEYUP, wParam, lParam);
  }
  return false;
}

bool MenuGUITree::HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) {
  if (!TakesInput() || !ContainsPoint(pt)) return false;
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nColumns; ++c) {
      MenuGUIControl* p = *GetCell(r, c);
      if (!p || !p->ContainsPoint(pt)) continue;
      // The cell becomes current even when it is disabled, so the callback can ask the tree which
      // cell was meant.
      m_nCurrentRow = r, m_nCurrentColumn = c;
      if (uMsg == WM_MOUSEMOVE) Notify(WM_MOUSEMOVE, wParam, lParam);
      if (!p->GetEnabled()) {
        // A disabled cell's press reaches the callback as the matching release: WM_LBUTTONDOWN
        // plus one is WM_LBUTTONUP.
        Notify(uMsg + 1, wParam, lParam);
        return true;
      }
      // If the cell does not take the message, the search goes on, as a later cell may overlap the
      // point.
      if (p->HandleMouse(uMsg, pt, wParam, lParam)) return true;
    }
  return false;
}

// ---- Passes ----

void MenuGUITree::SetVisible(bool bVisible) {
  MenuGUIControl::SetVisible(bVisible);
  if (!HasCells()) return;
  ForEachCell([&](MenuGUIControl* p) { p->SetVisible(bVisible); });
  // The templates stay hidden whichever way the tree is switched.
  if (m_pLineTemplate) m_pLineTemplate->SetVisible(false);
  if (m_pCellTemplate) m_pCellTemplate->SetVisible(false);
  ForEachPiece([&](MenuGUIStatic* p) { p->SetVisible(bVisible); });
}

void MenuGUITree::Update(float fElapsedTime, float) {
  constexpr float kRate = 0.7f;
  // Cells and pieces are updated even while the tree is hidden, because their display state is
  // chosen in their own Update; only the tree's own elements wait until it is visible.
  ForEachCell([&](MenuGUIControl* p) { p->Update(fElapsedTime, kRate); });
  ForEachPiece([&](MenuGUIStatic* p) { p->Update(fElapsedTime, kRate); });
  if (m_pLineTemplate) m_pLineTemplate->Update(fElapsedTime, kRate);
  if (m_pCellTemplate) m_pCellTemplate->Update(fElapsedTime, kRate);
  if (m_bVisible && HasCells()) MenuGUIControl::Update(fElapsedTime, kRate);
}

void MenuGUITree::ShowElements(int bShow) {
  MenuGUIControl::ShowElements(bShow);
  if (!HasCells()) return;
  ForEachCell([&](MenuGUIControl* p) { p->ShowElements(bShow); });
  ForEachPiece([&](MenuGUIStatic* p) { p->ShowElements(bShow); });
}

void MenuGUITree::Render() {
  if (!m_bVisible || !HasCells()) return;
  MenuGUIControl::Render();
  ForEachCell([](MenuGUIControl* p) { p->Render(); });
}

void MenuGUITree::RefreshTextColors() {
  ForEachCell([](MenuGUIControl* p) { p->RefreshTextColors(); });
  ForEachPiece([](MenuGUIStatic* p) { p->RefreshTextColors(); });
  // The templates are refreshed as well, although they are never shown themselves.
  if (m_pLineTemplate) m_pLineTemplate->RefreshTextColors();
  if (m_pCellTemplate) m_pCellTemplate->RefreshTextColors();
  MenuGUIControl::RefreshTextColors();
}
