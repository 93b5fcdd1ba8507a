// MenuGUITree: the menu control of type 10, a grid of cells (rows x columns, row-major) each
// holding one control, usually a copy of the tree's cell template button, with connectors drawn
// between cells from copies of the line template (lines, corners and arrow heads, images
// "MS_LINE_NNNN"). The tree owns its cells, pieces and templates, forwards input to the cells
// and updates, shows and draws them with itself. Cell numbers are 1-based and row-major.
#pragma once

#include "game/gui/menu/menu_gui_button.h"

// Set when a tree takes the key-down of Enter, Esc or Space, cleared when it passes on the
// matching key-up: one latch for every tree of the program.
extern BYTE g_bMenuTreeKeyLatch;

// Every connector piece has as parent the control of the cell where its connector ends, so that
// enabling, locking and clearing that cell act on it too. Cells and pieces are not controls of
// the owner dialog. While a template is missing, its location and size count as 0 and nothing
// is copied from it. Main thread only.
class MenuGUITree : public MenuGUIControl {
 public:
  explicit MenuGUITree(MenuGUI* pDialog);
  // Clones first, then cells, pieces, the cell storage and the templates; a clone leaves its
  // source's count and the owner dialog's list.
  ~MenuGUITree() override;
  MenuGUITree(const MenuGUITree&) = delete;
  MenuGUITree& operator=(const MenuGUITree&) = delete;

  // A tree of the same layout (size, intervals, copies of both templates, elements) added to
  // the owner dialog and named "<name>NNN"; no cells or pieces. Null when it cannot be made.
  MenuGUITree* Clone();

  // Frees the present cells' storage (not their controls: call before placing any) and makes
  // columns x rows empty cells; a count below 1 leaves the tree without cells.
  void SetTreeSize(int nColumns, int nRows);
  void GetTreeSize(int* pColumns, int* pRows) const;
  void SetInterval(int nColumnInterval, int nRowInterval) { m_nColumnInterval = nColumnInterval, m_nRowInterval = nRowInterval; }
  void GetInterval(int* pColumnInterval, int* pRowInterval) const;
  // Take ownership; null is ignored. Both are kept hidden and get the tree's fades.
  void SetCellTemplate(MenuGUIButton* pTemplate);
  void SetLineTemplate(MenuGUIStatic* pTemplate);
  MenuGUIButton* GetCellTemplate() const { return m_pCellTemplate; }
  MenuGUIStatic* GetLineTemplate() const { return m_pLineTemplate; }

  // The slot of a cell, null outside the grid or without cells.
  MenuGUIControl** GetCell(int nRow, int nColumn);
  MenuGUIControl** GetCellByNumber(int nCell);
  // Takes ownership of the control, gives it the tree's callback, makes the tree its parent,
  // disables it and places it on the cell. A control already there is not deleted.
  void SetCell(int nRow, int nColumn, MenuGUIControl* pControl);
  void SetCellByNumber(int nCell, MenuGUIControl* pControl);
  // Deletes the cell's control and the pieces of the connectors ending there.
  void ClearCell(int nRow, int nColumn);
  void ClearCellByNumber(int nCell);
  void ClearAllCells();
  // On the cell's control and the pieces of the connectors ending there.
  void SetCellEnabled(int nRow, int nColumn, int bEnabled);
  void SetCellEnabledByNumber(int nCell, int bEnabled);
  void SetCellLock(int nRow, int nColumn, int bLocked);
  void SetCellLockByNumber(int nCell, int bLocked);

  // A connector from the first cell to the second: a straight line for cells sharing a column or
  // a row, else by route 1 (vertical, horizontal), 2 (horizontal, vertical), 3 (vertical, across
  // the half row, vertical) or 4 (horizontal, along the half column, horizontal); an arrow head
  // on the target's near edge. Nothing for an empty or missing cell or the same cell.
  void Connect(int nFromRow, int nFromColumn, int nToRow, int nToColumn, int nRoute);
  void ConnectByNumber(int nFromCell, int nToCell, int nRoute);
  // One piece each, appended to the pieces, visible and disabled; null when it cannot be made
  // (a line also for equal points or points sharing neither x nor y).
  MenuGUIStatic* AddLinePiece(int x1, int y1, int x2, int y2);
  MenuGUIStatic* AddCornerPiece(int nCode);
  MenuGUIStatic* AddArrowPiece(int nCode);
  int GetPieceCount() const { return m_Pieces.GetSize(); }
  MenuGUIStatic* GetPiece(int i) { return m_Pieces.GetAt(i); }

  int GetCurrentRow() const { return m_nCurrentRow; }
  int GetCurrentColumn() const { return m_nCurrentColumn; }

  // Enter, Esc and Space go to the current cell (a disabled one reports WM_KEYUP to the tree's
  // callback); arrows move the current cell to the next filled cell that way, never wrapping,
  // with the mouse cursor.
  bool HandleKeyboard(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  // The first cell under the point becomes the current cell; a disabled one reports the
  // message + 1.
  bool HandleMouse(UINT uMsg, POINT pt, WPARAM wParam, LPARAM lParam) override;
  void SetVisible(bool bVisible) override;
  // Cells, pieces and templates at rate 0.7, then the tree itself.
  void Update(float fElapsedTime, float fRate) override;
  void ShowElements(int bShow) override;
  void Render() override;
  void RemoveClones() override;
  void RefreshTextColors() override;

 private:
  bool HasCells() const { return m_ppCells != nullptr; }
  // Enabled, visible, sized and with cells.
  bool TakesInput();
  bool NumberToCell(int nCell, int* pRow, int* pColumn) const;
  // Cell controls, pieces, then the line and cell templates, skipping the empty ones.
  template <class Fn>
  void ForEachCell(Fn&& fn);
  template <class Fn>
  void ForEachPiece(Fn&& fn);
  // A visible, disabled copy of the line template showing frame file nFrame, in the pieces.
  MenuGUIStatic* MakePiece(int nFrame);
  void DeleteCells();
  void DeletePieces();

  int m_nColumns = 0;
  int m_nRows = 0;
  MenuGUIButton* m_pCellTemplate = nullptr;
  MenuGUIStatic* m_pLineTemplate = nullptr;
  CGrowableArray<MenuGUIStatic*> m_Pieces;
  MenuGUIControl** m_ppCells = nullptr;  // tracked allocation of m_nRows x m_nColumns slots
  int m_nColumnInterval = 0;
  int m_nRowInterval = 0;
  int m_nCurrentColumn = -1;
  int m_nCurrentRow = -1;
};
