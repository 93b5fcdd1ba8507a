#include "game/screens/menu_soul_stone.h"

#include "game/data/game_data_hooks.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_data.h"
#include "game/data/role_man.h"

namespace {

// The cell index (0..7) at a column and row of the 4 x 2 grid, -1 outside it.
int SoulStoneCellAt(int nCol, int nRow) {
  if (nCol < 0 || nCol > 3 || nRow < 0 || nRow > 1) return -1;
  return nCol * 2 + nRow;
}

bool SoulStoneIsStone(const ItemDataStruct& item) { return item.nType == kSoulStoneItemType; }

// The seven bonus words of an item; power and speed count 0 where its effect uses them as a
// parameter.
void SoulStoneBonusWords(int nItemId, int nSign, int* pnWords) {
  const ItemDataStruct* pItem = ItemRecord(nItemId);
  if (!pItem) return;
  const int k = pItem->nEffectKind;
  const bool bPowerParam = k == 1 || k == 18 || k == 61 || k == 62 || k == 65;
  const bool bSpeedParam = k == 5 || k == 57;
  const int words[7] = {pItem->nMaxHP,  pItem->nMaxMP,  bPowerParam ? 0 : pItem->nPower, pItem->nIForce,
                        pItem->nStrong, pItem->nDefend, bSpeedParam ? 0 : pItem->nSpeed};
  for (int i = 0; i < 7; ++i) pnWords[i] += nSign * words[i];
}

}  // namespace

MenuSoulStone::MenuSoulStone(int* pnRoleCount, int* pnCurrentRole, int* pbChanged, int* pbMessage,
                             RoleManClass* const* ppRoles)
    : m_pnRoleCount(pnRoleCount), m_pnCurrentRole(pnCurrentRole), m_pbChanged(pbChanged), m_pbMessage(pbMessage) {
  if (ppRoles)
    for (int i = 0; i < kSoulStoneRoles; ++i) m_pRoles[i] = ppRoles[i];
}

RoleManClass* MenuSoulStone::CurrentRole() const {
  if (!m_pnCurrentRole || !m_pnRoleCount) return nullptr;
  const int n = *m_pnCurrentRole;
  if (n < 0 || n >= kSoulStoneRoles || n >= *m_pnRoleCount) return nullptr;
  return m_pRoles[n];
}

ItemStackStruct* MenuSoulStone::CurrentEquipment() const {
  RoleManClass* pRole = CurrentRole();
  if (!pRole || m_nSlot < 0 || m_nSlot >= kRoleEquipSlots) return nullptr;
  ItemStackStruct* pEquip = &pRole->GetRoleData()->Equipment[m_nSlot];
  return pEquip->nItemId != 0 ? pEquip : nullptr;
}

void MenuSoulStone::ClearPlacement() {
  m_nPicked = 0;
  m_nAnchorCol = m_nAnchorRow = 0;
  m_nTargetCell = 0;
  for (int& f : m_nFit) f = 0;
  m_pEquip = nullptr;
  m_pRole = nullptr;
}

void MenuSoulStone::ShowMessage(int nMsg) {
  m_nLastMessage = nMsg;
  if (m_pbMessage) *m_pbMessage = 1;
}

void MenuSoulStone::BuildStoneList() {
  m_nListCount = 0;
  m_nState = 0;
  ClearPlacement();
  m_pBag = g_GameDataHooks.pfnGetCurrentTeamBag ? g_GameDataHooks.pfnGetCurrentTeamBag() : nullptr;
  if (!m_pBag) return;
  ItemBagSort(m_pBag);
  const int nStacks = m_pBag->nCount < kItemBagMaxStacks ? m_pBag->nCount : kItemBagMaxStacks;
  for (int i = 0; i < nStacks && m_nListCount < kSoulStoneListMax; ++i) {
    const ItemStackStruct& stack = m_pBag->Stacks[i];
    if (stack.nItemId == 0 || stack.nCount == 0) continue;
    const ItemDataStruct* pItem = ItemRecord(stack.nItemId);
    if (!pItem || !SoulStoneIsStone(*pItem)) continue;
    const int nKind = pItem->nSoulStoneWord;
    if (nKind >= 1 && nKind <= kSoulStoneSlots && nKind - 1 != m_nSlot) continue;
    m_nList[m_nListCount++] = i;
  }
  if (m_nTopRow > 0 && m_nTopRow + kSoulStoneRows > m_nListCount)
    m_nTopRow = m_nListCount > kSoulStoneRows ? m_nListCount - kSoulStoneRows : 0;
  UpdateBonusPreview();
}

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
  if (m_nFocusedRow >= 0 && m_pBag) {
    const int nEntry = m_nTopRow + m_nFocusedRow;
    if (nEntry < m_nListCount) SoulStoneBonusWords(m_pBag->Stacks[m_nList[nEntry]].nItemId, 1, words);
  }
  if (const ItemStackStruct* pEquip = CurrentEquipment()) {
    int nValue = pEquip->nSocket[m_nSelectedCell - 1];
    if (nValue < 0 && nValue >= -8) nValue = pEquip->nSocket[-nValue - 1];
    if (nValue > 0) SoulStoneBonusWords(nValue, -1, words);
  }
  for (int i = 0; i < 7; ++i) card.nBonus[i] = words[i];
}

void MenuSoulStone::ScrollList(int nCode) {
  switch (nCode) {
    case 201:
      m_nTopRow = m_nTopRow < kSoulStoneRows ? 0 : m_nTopRow - kSoulStoneRows;
      break;
    case 209:
      if (m_nTopRow + kSoulStoneRows < m_nListCount) {
        m_nTopRow += kSoulStoneRows;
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
  for (int b = 0; b < 8 && b0 < 0; ++b)
    if (dwStone & (1u << b)) b0 = b;
  if (b0 < 0) return 0;
  m_nPicked = nEntry + 1;
  m_pEquip = pEquip;
  m_pRole = pRole;
  m_nFocusedCell = 1;
  m_nAnchorCol = b0 / 2;
  m_nAnchorRow = b0 % 2;
  // A place fits only when every cell the stone covers is in the grid, in the equipment's
  // mask and empty, so a stone never lands over another one's cells.
  for (int c = 0; c < 8; ++c) {
    if (!(dwEquip & (1u << c)) || pEquip->nSocket[c] != 0) continue;
    int bFit = 1;
    for (int b = 0; b < 8 && bFit; ++b) {
      if (!(dwStone & (1u << b))) continue;
      const int nCell = SoulStoneCellAt(c / 2 - m_nAnchorCol + b / 2, c % 2 - m_nAnchorRow + b % 2);
      if (nCell < 0 || !(dwEquip & (1u << nCell)) || pEquip->nSocket[nCell] != 0) bFit = 0;
    }
    m_nFit[c] = bFit;
  }
  return 1;
}

int MenuSoulStone::PlaceStone() {
  if (m_nPicked <= 0 || m_nPicked > m_nListCount || !m_pEquip || !m_pRole || !m_pBag) return 0;
  if (m_nTargetCell < 1 || m_nTargetCell > 8 || !m_nFit[m_nTargetCell - 1]) return 0;
  const int nStack = m_nList[m_nPicked - 1];
  const int nStoneId = m_pBag->Stacks[nStack].nItemId;
  const ItemDataStruct* pStone = ItemRecord(nStoneId);
  if (!pStone) return 0;
  ItemStackStruct taken{};
  if (!ItemBagTakeStack(m_pBag, nStack, 1, &taken)) return 0;
  const unsigned dwStone = static_cast<unsigned>(pStone->nCellMask) & 0xFF;
  const int t = m_nTargetCell - 1;
  for (int b = 0; b < 8; ++b) {
    if (!(dwStone & (1u << b))) continue;
    const int nCell = SoulStoneCellAt(t / 2 - m_nAnchorCol + b / 2, t % 2 - m_nAnchorRow + b % 2);
    if (nCell < 0) continue;
    m_pEquip->nSocket[nCell] = nCell == t ? nStoneId : -m_nTargetCell;
  }
  m_nSelectedCell = 0;
  m_pRole->AddItemAttribute(nStoneId);
  BuildStoneList();
  ClearPlacement();
  if (m_pbChanged) *m_pbChanged = 1;
  return 1;
}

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
  if (ItemBagAddItem(pBag, &stone) < 1) {
    ShowMessage(kSoulStoneMsgBagFull);
    return;
  }
  for (int c = 0; c < 8; ++c)
    if (pEquip->nSocket[c] == -nAnchor) pEquip->nSocket[c] = 0;
  pEquip->nSocket[nAnchor - 1] = 0;
  m_pRole->SubItemAttribute(nValue);
  m_nSelectedCell = 0;
  BuildStoneList();
}

void MenuSoulStone::KeyInput(int* pbActivate, int* pbMoved, int* pbHandled) {
  const int nKey = InputKey();
  int bMoved = 0;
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
        BuildStoneList();
      }
      bMoved = 1;
      break;
    }
    case 203:
    case 205: {
      const int nStep = nKey == 203 ? -1 : 1;
      if (m_nState == 2 && m_nPicked == 0) break;
      if (bCellMode) {
        const int nCell = m_nFocusedCell > 0 ? m_nFocusedCell - 1 : 0;
        m_nFocusedCell = ((nCell / 2 + nStep + 4) % 4) * 2 + nCell % 2 + 1;
      } else if (m_pnCurrentRole && m_pnRoleCount && *m_pnRoleCount > 0) {
        const int nCount = *m_pnRoleCount < kSoulStoneRoles ? *m_pnRoleCount : kSoulStoneRoles;
        *m_pnCurrentRole = ((*m_pnCurrentRole + nStep) % nCount + nCount) % nCount;
        m_nState = 3;
      }
      bMoved = 1;
      break;
    }
    case 1:
      if (m_nState == 1) {
        m_nSelectedCell = 0;
        m_nState = 0;
        bMoved = 1;
      } else if (m_nState == 2) {
        ClearPlacement();
        m_nState = 1;
        m_nFocusedCell = 1;
        bMoved = 1;
      } else {
        m_bCloseRequest = 1;
      }
      break;
    case 28:
    case 57:
    case 156:
      // The pointer stands on the focused cell after every move: that cell is the one chosen.
      if (m_nFocusedCell >= 1 && m_nFocusedCell <= 8 && CurrentEquipment()) {
        if (m_nPicked > 0) m_nTargetCell = m_nFocusedCell;
        else m_nSelectedCell = m_nFocusedCell;
      }
      if (pbActivate) *pbActivate = 1;
      break;
    default:
      return;
  }
  if ((nKey == 200 || nKey == 208) && m_nFocusedRow > m_nListCount - m_nTopRow - 1)
    m_nFocusedRow = m_nListCount - m_nTopRow - 1 >= -1 ? m_nListCount - m_nTopRow - 1 : -1;
  if (pbMoved && bMoved) *pbMoved = 1;
  if (pbHandled) *pbHandled = 1;
  UpdateBonusPreview();
}

void MenuSoulStone::Activate() {
  if (m_nState == 0) {
    m_nState = 1;
  } else if (m_nState == 1) {
    if (m_nSelectedCell == 0 || CurrentEquipment()) m_nState = 2;
  } else if (m_nState == 2 && (m_nSelectedCell == 0 || m_nFocusedRow >= 0)) {
    if (m_nPicked == 0) {
      if (m_nFocusedRow >= 0 && !PickStone()) m_nState = m_nSelectedCell ? 1 : 0;
    } else if (PlaceStone()) {
      m_nState = 1;
    }
  } else if (m_nState == 2) {
    if (!CheckRemove()) {
      m_nSelectedCell = 0;
      ShowMessage(kSoulStoneMsgNoRemove);
    } else {
      RemoveStone();
      m_nState = 1;
    }
  }
  if (!LeftClicked() && m_nState == 1) m_nFocusedCell = 1;
  UpdateBonusPreview();
}
