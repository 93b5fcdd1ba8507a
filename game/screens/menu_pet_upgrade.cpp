#include "game/screens/menu_pet_upgrade.h"

#include "base/core/clock.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "base/text/text_msg.h"
#include "game/data/man_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/panels/general_menu.h"

namespace {

constexpr int kPetUpgradePanel = 78;
constexpr int kPetUpgradeText = 43;

CQKSurface* g_pPetUpgradeSnapshot = nullptr;

RoleManGroupClass* PetUpgradeGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

}  // namespace

void MenuPetUpgrade::ReleaseSnapshot() {
  if (g_pPetUpgradeSnapshot) ReleaseTrackedSurface(g_pPetUpgradeSnapshot);
  g_pPetUpgradeSnapshot = nullptr;
}

int MenuPetUpgrade::Start(const int* pnList) {
  m_nIndex = 0;
  m_bRedraw = 1;
  m_dwStart = GetNowTime();
  m_nNotices = 0;
  m_pRole = nullptr;
  m_nUpgradeType = 0;
  for (int i = 0; i < kPetUpgradeEntries; ++i) {
    m_nRoleNumbers[i] = pnList ? pnList[i] : 0;
    m_nTypeIds[i] = pnList ? pnList[kPetUpgradeEntries + i] : 0;
  }
  // The list has five entries; a larger count would read past them.
  m_nCount = pnList ? pnList[10] : 0;
  if (m_nCount > kPetUpgradeEntries) m_nCount = kPetUpgradeEntries;
  if (m_nCount < 0) m_nCount = 0;
  m_nSpare = pnList ? pnList[11] : 0;
  return NextUpgrade();
}

int MenuPetUpgrade::NextUpgrade() {
  RoleManGroupClass* pGroup = PetUpgradeGroup();
  for (; m_nIndex < m_nCount; ++m_nIndex) {
    const int nId = m_nRoleNumbers[m_nIndex] - 1;
    RoleManClass* pRole = pGroup ? pGroup->GetRoleManPtr(nId) : nullptr;
    if (!pRole || pRole->GetUpgradeType() == 0) continue;
    m_pRole = pRole;
    m_nRoleId = nId;
    m_nUpgradeType = pRole->GetUpgradeType();
    m_bRedraw = 1;
    m_dwStart = GetNowTime();
    ++m_nNotices;
    return 1;
  }
  m_pRole = nullptr;
  m_nUpgradeType = 0;
  return 0;
}

void MenuPetUpgrade::DrawUpgradePanel() {
  CQKSurface* pWork = GetWorkSurface();
  if (!pWork || !g_pGeneralMenu) return;
  g_pGeneralMenu->ShowMenuPanel(kPetUpgradePanel, pWork);
  int x = 0, y = 0;
  if (!g_pMainText || !m_pRole || !g_pGeneralMenu->GetPanelPosition(kPetUpgradePanel, &x, &y)) return;
  const int nType = m_nIndex >= 0 && m_nIndex < kPetUpgradeEntries ? m_nTypeIds[m_nIndex] : 0;
  const ObjectDefaultDataStruct* pType = g_pManDataClass ? g_pManDataClass->GetObjectDefaultData(nType) : nullptr;
  // The record's place is counted from the panel's, as on the other older pages.
  g_pMainText->ShowItemMsgBy(x, y, kPetUpgradeText, m_pRole->GetName(), pType ? pType->szName : "");
}

int MenuPetUpgrade::Process() {
  CQKSurface* pWork = GetWorkSurface();
  if (!g_pPetUpgradeSnapshot && GetScreenWidth() > 0 && GetScreenHeight() > 0)
    g_pPetUpgradeSnapshot = CreateTrackedSurface(GetScreenWidth(), GetScreenHeight(), 0, 0, 0, __FILE__, __LINE__);
  // The general menu draws the panel straight onto the screen (a see-through panel only from
  // its second draw on) and texts go out at the frame's end, so neither could be kept in the
  // snapshot: the snapshot freezes the screen as the notice starts, and the notice is drawn
  // over it every frame.
  if (m_bRedraw) {
    m_bRedraw = 0;
    if (pWork && g_pPetUpgradeSnapshot) StretchCopySurface(pWork, g_pPetUpgradeSnapshot);
  } else if (pWork && g_pPetUpgradeSnapshot) {
    StretchCopySurface(g_pPetUpgradeSnapshot, pWork);
  }
  DrawUpgradePanel();
  if (GetNowTime() - m_dwStart < kPetUpgradeNoticeMs) return 0;
  // A sequence whose start found nothing has no role to change: it is over.
  if (!m_pRole || m_nUpgradeType == 0) return 1;
  ApplyUpgrade();
  ++m_nIndex;
  return NextUpgrade() ? 0 : 1;
}

void MenuPetUpgrade::ApplyUpgrade() {
  RoleManGroupClass* pGroup = PetUpgradeGroup();
  const int nOld = m_pRole->GetManID();
  m_pRole->ChangePetType(m_nUpgradeType);
  // The table has slots for ids 1..100; a move outside them, or onto a present party member,
  // is not made.
  if (!pGroup || nOld < 1 || nOld > kRoleSlotCount || m_nUpgradeType < 1 || m_nUpgradeType > kRoleSlotCount ||
      nOld == m_nUpgradeType || pGroup->IsRoleManInTeam(m_nUpgradeType))
    return;
  RoleManClass** ppTable = pGroup->GetRoleManArray();
  if (!ppTable || ppTable[nOld - 1] != m_pRole) return;
  if (RoleManClass* pThere = ppTable[m_nUpgradeType - 1]) {
    UntrackMemory(pThere);
    delete pThere;
  }
  ppTable[m_nUpgradeType - 1] = m_pRole;
  ppTable[nOld - 1] = nullptr;
}
