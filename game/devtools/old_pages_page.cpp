// The game page's line X: a list of the older 2D field pages (the MenuWnd pages); a digit runs that page through an
// OldMenuHost over the field's picture until the page closes itself or Esc.
#include <cstdio>

#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/devtools/debug_console.h"
#include "game/devtools/debug_option_pages.h"
#include "game/field/people_class.h"
#include "game/screens/menu_hero_data.h"
#include "game/screens/menu_pet_grow.h"
#include "game/screens/menu_soul_stone.h"
#include "game/screens/old_menu_host.h"
#include "platform/win32/input_record.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

constexpr int kOldPagesRoleMax = 9;
constexpr int kOldPagesFirstPetId = 21;

// The present roles of the current group: heroes (ids below 21) or pets, in slot order.
struct OldPagesRoles {
  int nHeroCount = 0, nPetCount = 0, nCurrent = 0, bChanged = 0, bMessage = 0;
  RoleManClass* pHeroes[kOldPagesRoleMax] = {};
  RoleManClass* pPets[kOldPagesRoleMax] = {};
};

void CollectOldPagesRoles(OldPagesRoles* pRoles) {
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  if (!pGroup || !pGroup->GetRoleManArray()) return;
  RoleManClass** ppRoles = pGroup->GetRoleManArray();
  for (int i = 0; i < 100; ++i) {
    RoleManClass* pRole = ppRoles[i];
    if (!pRole) continue;
    if (pRole->GetManID() < kOldPagesFirstPetId) {
      if (pRoles->nHeroCount < kOldPagesRoleMax) pRoles->pHeroes[pRoles->nHeroCount++] = pRole;
    } else if (pRoles->nPetCount < kOldPagesRoleMax) {
      pRoles->pPets[pRoles->nPetCount++] = pRole;
    }
  }
}

MenuWnd* MakeOldPage(int nPage, OldPagesRoles* pRoles) {
  switch (nPage) {
    case 1:
      return new MenuHeroData(&pRoles->nHeroCount, pRoles->pHeroes);
    case 2:
      return new MenuPetGrow(&pRoles->nPetCount, pRoles->pPets);
    case 3:
      return new MenuSoulStone(&pRoles->nHeroCount, &pRoles->nCurrent, &pRoles->bChanged, &pRoles->bMessage,
                               pRoles->pHeroes);
    default:
      return nullptr;
  }
}

// Runs one page over the field until it closes or Esc.
void RunOldPage(int nPage) {
  OldPagesRoles roles;
  CollectOldPagesRoles(&roles);
  OldMenuHost host;
  MenuWnd* pPage = MakeOldPage(nPage, &roles);
  host.Run(pPage);
  if (nPage == 1) static_cast<MenuHeroData*>(pPage)->Refresh();
  while (host.GetPage()) {
    BeginDebugPage();
    if (g_pPeople) g_pPeople->RenderSmallMap(0);
    host.Frame();
    EndDebugPage();
    BeginInputFrame();
    MSG msg{};
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && !DebugConsoleIdle()) return;
    while (host.GetPage() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) return;
      host.MsgProc(msg.message, msg.wParam, msg.lParam);
    }
  }
}

const char* const kOldPageLines[] = {"1. Hero Data", "2. Pet Grow", "3. Soul Stone"};

}  // namespace

void OldPagesPage() {
  for (;;) {
    BeginDebugPage();
    for (int i = 0; i < 3; ++i) DrawDebugLine(10, 20 + 20 * i, kOldPageLines[i]);
    EndDebugPage();
    int nKey = 0;
    if (!TakeDebugKey(&nKey)) continue;
    if (nKey == VK_ESCAPE) return;
    if (nKey >= '1' && nKey <= '3') RunOldPage(nKey - '0');
  }
}
