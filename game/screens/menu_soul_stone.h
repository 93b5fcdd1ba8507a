// MenuSoulStone: the older 2D soul stone page. It lists the bag's soul stones that fit the
// chosen equipment slot of the current role, picks one, tests where its shape fits in the
// equipment's 4 x 2 socket grid, places it (one stone leaves the bag, its bonuses go to the
// role) and removes set stones (back into the bag, bonuses taken off). An owner runs it.
#pragma once

#include "game/screens/menu_wnd.h"

class RoleManClass;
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

class MenuSoulStone : public MenuWnd {
 public:
  MenuSoulStone(int* pnRoleCount, int* pnCurrentRole, int* pbChanged, int* pbMessage, RoleManClass* const* ppRoles);

  void KeyInput(int* pbActivate, int* pbMoved, int* pbHandled) override;

  void Activate() override;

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

 private:
  RoleManClass* CurrentRole() const;
  ItemStackStruct* CurrentEquipment() const;
  void ClearPlacement();
  void ShowMessage(int nMsg);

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
};
