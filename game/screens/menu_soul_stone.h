// MenuSoulStone: the older 2D soul stone page. It lists the bag's soul stones that fit the
// chosen equipment slot of the current role, picks one, tests where its shape fits in the
// equipment's 4 x 2 socket grid, places it (one stone leaves the bag, its bonuses go to the
// role) and removes set stones (back into the bag, bonuses taken off). An OldMenuHost runs it:
// keys and pointer by page state, and a frame of the five equipment rows with their cells, the
// stone list with its scroll bar, the focused stone's details and the focused cell's tip.
#pragma once

#include "game/screens/menu_wnd.h"
#include "platform/win32/win_types.h"

class CQKSurface;
class RoleManClass;
class ScrollBarClass;
struct ItemBagStruct;
struct ItemStackStruct;

constexpr int kSoulStoneRoles = 9;
constexpr int kSoulStoneSlots = 5;
constexpr int kSoulStoneListMax = 800;
constexpr int kSoulStoneRows = 13;
constexpr int kSoulStoneItemType = 11;
constexpr int kSoulStoneMsgBagFull = 220;
constexpr int kSoulStoneMsgNoRemove = 221;

// An owner's role card as the page writes it: focus, bonus preview shown, and the seven bonus
// changes (max HP, max MP, power, inner force, strength, defence, speed).
struct SoulStoneRoleCard {
  int bFocus = 0;
  int bPreview = 0;
  int nBonus[7] = {};
};

// The counts, flags, roles and cards belong to the owner and must outlive the page. Open makes
// the scroll bar and the page surface (a failure is a fatal report); Close and the destructor
// release them. Positions are the general menu's panels: equipment row r at panel 174 moved
// down 67 x r (name frame 175, cells from 177, 20 pixels apart), list row r at panel 183 moved
// down 24 x r (row -1 the remove row). Main thread only.
class MenuSoulStone : public MenuWnd {
 public:
  MenuSoulStone(int* pnRoleCount, int* pnCurrentRole, int* pbChanged, int* pbMessage, RoleManClass* const* ppRoles);
  ~MenuSoulStone() override;

  void Open() override;
  void Close() override;
  // The page surface (colour 0) at panel 87, the background at the panels' screen places, then
  // the contents, onto the target (the back surface without one).
  void Render() override;
  void KeyInput(int* pbActivate, int* pbMoved, int* pbHandled) override;
  // In order: right click (as Esc), the chosen equipment's cells, (nothing more with a picked
  // stone), the scroll arrows and bar, the equipment rows' name frames, the list rows from the
  // remove row to the last drawn row.
  void MouseInput(int* pbActivate, int* pbHandled) override;
  // The input pass, then the bonus preview rebuilt.
  bool ProcessInput() override;

  void Activate() override;
  // The pointer onto the focused element of the state, at 3/4 of its size.
  void PlaceCursor() override;

  void SetRoleCard(int n, SoulStoneRoleCard* pCard) {
    if (n >= 0 && n < kSoulStoneRoles) m_pCards[n] = pCard;
  }
  // Preview flags off except on the current role's card while a cell is selected; that card
  // gets the focused stone's bonuses less those of the selected cell's stone.
  void UpdateBonusPreview();
  void BuildStoneList();
  // Scroll codes: 201 page up, 209 page down, -100 wheel up, -101 wheel down.
  void ScrollList(int nCode);
  int PickStone();
  int PlaceStone();
  int CheckRemove();
  void RemoveStone();

  void SetSlot(int n) { m_nSlot = n; }
  void SetSelectedCell(int n) { m_nSelectedCell = n; }
  void SetTargetCell(int n) { m_nTargetCell = n; }
  void SetFocusedRow(int n) { m_nFocusedRow = n; }
  int GetListCount() const { return m_nListCount; }
  int GetListEntry(int i) const { return i >= 0 && i < m_nListCount ? m_nList[i] : -1; }
  int GetTopRow() const { return m_nTopRow; }
  int GetState() const { return m_nState; }
  int GetFitFlag(int nCell) const { return nCell >= 1 && nCell <= 8 ? m_nFit[nCell - 1] : 0; }
  int GetPicked() const { return m_nPicked; }
  int GetSlot() const { return m_nSlot; }
  int GetFocusedCell() const { return m_nFocusedCell; }
  int GetFocusedRow() const { return m_nFocusedRow; }
  int GetSelectedCell() const { return m_nSelectedCell; }
  // The main text message the page last showed in the message panel, 0 none.
  int GetLastMessage() const { return m_nLastMessage; }
  int GetHoverSlot() const { return m_nHoverSlot; }
  int GetArrowLook(int n) const { return n == 0 || n == 1 ? m_nArrowLook[n] : 0; }
  ScrollBarClass* GetScrollBar() const { return m_pScrollBar; }
  CQKSurface* GetPageSurface() const { return m_pPage; }
  // The number of list rows drawn: the list from the top row, at most 13.
  int GetDrawnRows() const;
  // The screen rectangle of an equipment row's name frame, a cell (number 1..8) of the chosen
  // row, a list row (-1..12), or a role card; false when the panel is unknown.
  bool GetSlotRect(int nSlot, RECT* pRect) const;
  bool GetCellRect(int nCell, RECT* pRect) const;
  bool GetRowRect(int nRow, RECT* pRect) const;
  bool GetCardRect(int nRole, RECT* pRect) const;

 private:
  RoleManClass* CurrentRole() const;
  ItemStackStruct* CurrentEquipment() const;
  void ClearPlacement();
  void ShowMessage(int nMsg);
  void LayoutScrollBar();
  void EscapeStep(int* pbMoved);
  void DrawBackground(CQKSurface* pTarget);
  void DrawContents(CQKSurface* pTarget);
  void DrawTexts();
  void DrawStoneTip(CQKSurface* pTarget);
  // The cell number (1..8) of the chosen equipment under the point, 0 none.
  int CellAt(int x, int y) const;
  int StoneIdOfRow(int nRow) const;

  int* m_pnRoleCount;
  int* m_pnCurrentRole;
  int* m_pbChanged;
  int* m_pbMessage;
  RoleManClass* m_pRoles[kSoulStoneRoles] = {};
  SoulStoneRoleCard* m_pCards[kSoulStoneRoles] = {};
  int m_nSlot = 0;
  int m_nState = 0;
  int m_nTopRow = 0;
  int m_nFocusedRow = 0;
  ItemBagStruct* m_pBag = nullptr;
  int m_nListCount = 0;
  int m_nList[kSoulStoneListMax] = {};
  int m_nSelectedCell = 0;
  int m_nFocusedCell = 0;
  // Placement: picked entry (list index + 1), the stone's anchor, the target cell, fit flags.
  int m_nPicked = 0;
  int m_nAnchorCol = 0;
  int m_nAnchorRow = 0;
  int m_nTargetCell = 0;
  int m_nFit[8] = {};
  ItemStackStruct* m_pEquip = nullptr;
  RoleManClass* m_pRole = nullptr;
  int m_nLastMessage = 0;

  ScrollBarClass* m_pScrollBar = nullptr;
  CQKSurface* m_pPage = nullptr;
  // The scroll bar's links: its key code, last arrow and its time, and a changed flag (with
  // the top row and the focused row above).
  int m_nScrollKey = 0;
  int m_nLastArrow = 0;
  DWORD m_dwLastArrowTime = 0;
  int m_bScrollChanged = 0;
  int m_nHoverSlot = -1;
  int m_nArrowLook[2] = {};
};
