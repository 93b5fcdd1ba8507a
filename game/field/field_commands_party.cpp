// Party, item and story-flag commands: what each code asks of the party group and the story
// flags, the tests the field computes itself (random stat tests, item counts, HP and MP
// shares), the difficulty, the hot keys, and the confirmation step (game modes 22 and 23) in
// which a reward's notice is shown and the reward applied once the player confirms it.
#include <algorithm>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/sound/qk_sound.h"
#include "base/text/fonts.h"
#include "game/core/data_library.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/key_bindings.h"
#include "game/data/event_class.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/message_class.h"
#include "game/data/role_data.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"
#include "platform/datalib/default_data_class.h"

namespace {

constexpr DWORD kConfirmPaceMs = 30;
constexpr int kConfirmTextGroup = 123;
constexpr int kConfirmSound = 88;

int PartyDatum(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }

void PartySetFlag(int nFlag, bool bSet) {
  if (!g_pGameEvent) return;
  if (bSet)
    g_pGameEvent->SetEventFlag(nFlag);
  else
    g_pGameEvent->ClearEventFlag(nFlag);
}

bool PartyFlag(int nFlag) { return g_pGameEvent && g_pGameEvent->GetEventFlag(nFlag) != 0; }

// Pieces of the item named by default-data value n in the party bag, over all its stacks.
int PartyBagCount(RoleManGroupClass* pGroup, int nDatum) {
  ItemBagStruct* pBag = pGroup ? pGroup->GetPlayerGroupItem() : nullptr;
  return pBag ? ItemBagGetItemCount(pBag, PartyDatum(nDatum)) : 0;
}

bool IsConfirmedCode(int code) {
  return (code >= 21 && code <= 28) || code == 66 || code == 72 || code == 73 || (code >= 81 && code <= 87) ||
         code == 330;
}

bool IsAtOnceCode(int code) {
  return code == 67 || code == 308 || code == 309 || (code >= 317 && code <= 323) || code == 410 || code == 411;
}

}  // namespace

bool PeopleClass::RunPartyCommand(const EventCommand& c, RoleManGroupClass* pGroup) {
  const int a1 = c.nValue1, a2 = c.nValue2;
  auto role = [pGroup](int nId) { return pGroup ? pGroup->GetRoleMan(nId, true) : nullptr; };
  if (IsConfirmedCode(c.nCode)) {
    if (pGroup) StartConfirmation(c);
    return true;
  }
  if (IsAtOnceCode(c.nCode)) {
    if (pGroup) pGroup->ApplyGetCommand(&c, false);
    return true;
  }
  if (c.nCode >= 221 && c.nCode <= 231) {
    if (pGroup) pGroup->CheckNowRoleStat(&c);
    return true;
  }
  if (c.nCode >= 520 && c.nCode <= 525) {
    ItemCountCommand(c, pGroup);
    return true;
  }
  if (c.nCode >= 232 && c.nCode <= 236) {
    // The party's best current value of the attribute against a1; a larger a1 is harder.
    if (!pGroup) return true;
    int v = 0;
    switch (c.nCode - 231) {
      case 1: v = pGroup->GetTeamMaxPower(); break;
      case 2: v = pGroup->GetTeamMaxIForce(); break;
      case 3: v = pGroup->GetTeamMaxStrong(); break;
      case 4: v = pGroup->GetTeamMaxDefend(); break;
      default: v = pGroup->GetTeamMaxSpeed(); break;
    }
    const int r = GetRandomPercent();
    // v + a1 = 0 would divide by zero: the test fails and the flag is cleared.
    const bool bPass = v + a1 != 0 && r <= v * 100 / (v + a1);
    PartySetFlag(a2, bPass);
    return true;
  }
  switch (c.nCode) {
    case 11:
      if (g_pGameEvent) g_pGameEvent->ClearEventFlags51To100();
      return true;
    case 12:
      if (g_pGameEvent && a1 >= 1 && a1 <= a2 && a2 <= g_pGameEvent->GetEventCount())
        g_pGameEvent->ClearEventFlagRange(a1, a2);
      return true;
    case 20:
      if (pGroup) pGroup->TeamGetItem(a1, a2);
      return true;
    case 31:
      if (pGroup) pGroup->RoleManLossItem(a1, a2);
      return true;
    case 32:
      if (pGroup) pGroup->RoleManLossMoney(a1);
      return true;
    case 33:
      if (pGroup) pGroup->AutoEquipmentMan(a1, a2);
      return true;
    case 34:
      if (pGroup) pGroup->SetRoleExtraItem(a1, a2);
      return true;
    case 54:
    case 55:
      if (RoleManClass* p = role(a2)) {
        if (c.nCode == 54 && a1 == 1) p->SetReserveFlag();
        if (c.nCode == 54 && a1 == 2) p->ClearReserveFlag();
        if (c.nCode == 55 && a1 == 1) p->SetFlag31();
        if (c.nCode == 55 && a1 == 2) p->ClearFlag31();
      }
      return true;
    case 74:
      DamageCommand(pGroup, a1, a2);
      return true;
    case 99:
    case 109:
      if (RoleManClass* p = pGroup ? pGroup->GetRoleManPtr(a1) : nullptr)
        p->GetRoleData()->nFighterHeader[c.nCode == 99 ? 1 : 4] = a2;
      return true;
    case 105:
      if (RoleManClass* p = pGroup ? pGroup->GetRoleManPtr(a1) : nullptr; p && a2 >= 0) {
        ManInfoStruct* pInfo = p->GetManInfo();
        const bool bChanged = pInfo->NowImageID != a2;
        pInfo->DefaultImageID = pInfo->NowImageID = a2;
        if (bChanged && !p->ReloadManImage()) ExitGameReport(__FILE__, __LINE__, "Man Change Image Error", 0);
      }
      return true;
    case 106:
    case 107:
    case 108:
      if (RoleManClass* p = pGroup ? pGroup->GetRoleManPtr(a1) : nullptr; p && a2 >= 0) {
        ManInfoStruct* pInfo = p->GetManInfo();
        (c.nCode == 106 ? pInfo->InfoValueA : c.nCode == 107 ? pInfo->InfoValueB : pInfo->InfoValueC) = a2;
      }
      return true;
    case 200:
      if (pGroup && g_pItemClass && g_pItemClass->IsItemIdValid(a1)) PartySetFlag(a2, pGroup->IsTeamManWearing(a1) != 0);
      return true;
    case 201:
      if (pGroup) PartySetFlag(a2, pGroup->CheckTeamManHaveItem(a1) != 0);
      return true;
    case 202:
      PartySetFlag(a2, GetRandomPercent() <= a1);
      return true;
    case 203:
      if (pGroup) pGroup->CheckTeamMoneyEvent(a1, a2);
      return true;
    case 204:
    case 205:
      if (RoleManClass* p = pGroup ? pGroup->GetNowRoleMan() : nullptr) {
        const RoleDataStruct* d = p->GetRoleData();
        const long long now = c.nCode == 204 ? d->nHP : d->nMP, top = c.nCode == 204 ? d->nMaxHP : d->nMaxMP;
        PartySetFlag(a2, now >= top * a1 / 100);
      }
      return true;
    case 219:
      if (pGroup) pGroup->CheckTeamItemCount(a1, a2);
      return true;
    case 240:
      // The controlled role runs (a1 != 0) or walks; a walk under way restarts towards its target.
      if (pGroup) pGroup->NowRoleSetRunMode(a1 == 0 ? 1 : 0);
      return true;
    case 294:
      if (pGroup) pGroup->MergeTeamBackground();
      return true;
    case 295:
      if (pGroup) pGroup->SetTeamBackgroundID(a1);
      return true;
    case 301:
      if (pGroup) pGroup->JoinRoleMan(a1, a2);
      return true;
    case 302:
      if (pGroup) pGroup->LeaveRoleMan(a1, a2 == 0);
      return true;
    case 303:
      PartySetFlag(a2, pGroup && a1 >= 1 && a1 <= kRoleSlotCount && pGroup->IsRoleManInTeam(a1));
      return true;
    case 304:
    case 316:
      if (pGroup && a1 >= 1 && a1 <= kRoleSlotCount) pGroup->LevelUpTeamMan(a1, a2, c.nCode == 304);
      return true;
    case 305:
      PartySetFlag(a1, pGroup && pGroup->IsTeamFull());
      return true;
    case 306:
      if (g_pRoleManGroupControl) g_pRoleManGroupControl->SetSecondControlValue(a1 != 0 ? 1 : 0);
      return true;
    case 310:
      if (pGroup) PartySetFlag(a2, pGroup->CheckTeamAbility(CommandHigh(a1), CommandLow(a1)) != 0);
      return true;
    case 311:
      if (pGroup) PartySetFlag(a2, pGroup->CheckTeamMartialArt(CommandHigh(a1), CommandLow(a1)) != 0);
      return true;
    case 315:
      if (pGroup) PartySetFlag(a2, pGroup->CheckKnownDrugData(a1) != 0);
      return true;
    case 324:
      if (pGroup) PartySetFlag(a2, pGroup->CheckRoleDrugLevel(a1) != 0);
      return true;
    case 325:
      if (pGroup) pGroup->ClearTeamMoney(a1);
      return true;
    case 326:
      if (pGroup) pGroup->ClearTeamProperty(a1);
      return true;
    case 406:
      // Slot a2 / 1000 (1-based) of a party role's hot keys takes a2 % 1000 - 100.
      if (pGroup && a1 >= 1 && a1 <= kRoleSlotCount && pGroup->GetRoleMan(a1, true)) {
        const int nSlot = a2 / 1000;
        if (HotKeyStruct* pKeys = pGroup->GetHotKeyData(a1); pKeys && nSlot >= 1 && nSlot <= kHotKeySlots)
          pKeys->nSlot[nSlot - 1] = a2 % 1000 - 100;
      }
      return true;
    case 413:
      TestFlagRange(1, a1, a2);
      return true;
    case 414:
      TestFlagRange(0, a1, a2);
      return true;
    case 420:
      SetGameDifficulty(a1);
      return true;
    case 500:
      if (pGroup) pGroup->CatchUpLevel(a1, a2);
      return true;
    case 9996:
      if (g_pGameEvent) g_pGameEvent->ClearAllEventFlags();
      return true;
    default:
      return false;
  }
}

void PeopleClass::SetGameDifficulty(int n) {
  if (n < 0 || n > 2) return;
  g_GameState.Difficulty = n;
  for (int d = 0; d < 3; ++d) PartySetFlag(PartyDatum(282 + d), d == n);
}

void PeopleClass::DamageCommand(RoleManGroupClass* pGroup, int nRole, int nAmount) {
  if (!pGroup || !pGroup->DamageTeamHP(nRole, nAmount)) return;
  if (RoleManClass* pLead = pGroup->GetNowRoleMan(); pLead && g_pMessageClass) {
    int x = 0, y = 0, w = 0, h = 0;
    pLead->GetPosition(&x, &y);
    pLead->GetImageRecordSize(&w, &h);
    MessageStruct m{};
    m.nFlags = kMessageRising;
    m.lArgument = nAmount;
    m.nMsgIndex = 18;
    m.x = x;
    m.y = y - h * 3 / 4;
    m.nLifeTime = 2000;
    m.dwStartTime = GetNowTime();
    g_pMessageClass->AddMessage(&m, 0);
  }
  if (pGroup->IsTeamAllDead()) {
    g_GameState.GameMode = kCmdModeGameOver;
    ClearInputState(1);
  }
}

void PeopleClass::ItemCountCommand(const EventCommand& c, RoleManGroupClass* pGroup) {
  const int a1 = c.nValue1, a2 = c.nValue2;
  auto count = [pGroup](int nDatum) { return PartyBagCount(pGroup, nDatum); };
  const bool bBag = pGroup && pGroup->GetPlayerGroupItem();
  switch (c.nCode) {
    case 520:
      PartySetFlag(PartyDatum(328), false);
      PartySetFlag(PartyDatum(329), false);
      if (bBag) PartySetFlag(PartyDatum(count(351) >= 50 ? 329 : 328), true);
      return;
    case 521: {
      for (int d = 330; d <= 341; ++d) PartySetFlag(PartyDatum(d), false);
      if (!bBag) return;
      const int c1 = count(345), c2 = count(347), c3 = count(349);
      const int m = std::max({c1, c2, c3});
      const int nDatum = m != 100 ? 330 : m == c1 ? 331 : m == c2 ? 332 : 333;
      PartySetFlag(PartyDatum(nDatum), true);
      return;
    }
    case 522:
      PartySetFlag(a2, false);
      if (!bBag) return;
      for (int f : {4516, 4517, 4518, 1245, 1246, 1247})
        if (PartyFlag(f)) return;
      if (count(351) >= 84 && count(359) >= 90 && PartyFlag(a1)) PartySetFlag(a2, true);
      return;
    case 523:
      for (int i = 0; i < 4; ++i) PartySetFlag(a2 + i, false);
      if (!bBag) return;
      if (a1 == 1)
        PartySetFlag(count(345) >= 80 ? a2 : count(347) >= 80 ? a2 + 1 : count(349) >= 80 ? a2 + 2 : a2 + 3, true);
      else if (a1 == 2)
        PartySetFlag(count(353) >= 80 ? a2 + 2 : count(355) >= 80 ? a2 + 1 : count(357) >= 80 ? a2 : a2 + 3, true);
      return;
    case 524:
      if (!bBag) return;
      for (int nId = 1; nId <= 99; ++nId)
        if (RoleManClass* p = pGroup->GetRoleMan(nId, true)) {
          p->RemoveSocketItemsToBag();
          p->UnequipAllToBag();
        }
      if (g_GameLinks.pfnSaveEndingFile) g_GameLinks.pfnSaveEndingFile();
      return;
    case 525:
      PartySetFlag(a1, false);
      PartySetFlag(a2, false);
      if (bBag) PartySetFlag(count(351) > 50 ? a1 : a2, true);
      return;
    default:
      return;
  }
}

// ---- The confirmation step (game modes 22 and 23) ----

namespace {

// The notice's texts stay queued in their own group from one pass to the next: each drawing of
// the notice first removes the previous one's, so they are never shown twice.
void BeginNoticeText() {
  if (!g_pFonts) return;
  g_pFonts->ClearTextGroup(kConfirmTextGroup);
  g_pFonts->SetTextGroup(kConfirmTextGroup);
}
void EndNoticeText() {
  if (g_pFonts) g_pFonts->SetTextGroup(0);
}

}  // namespace

void PeopleClass::StartConfirmation(const EventCommand& c) {
  m_PendingCommand = c;
  m_PendingCommand.nReturnMode = g_GameState.GameMode;
  g_GameState.GameMode = kCmdModeConfirmPrepare;
}

void PeopleClass::ConfirmPrepareFrame() {
  RoleManGroupClass* pGroup = PartyGroup();
  RenderSmallMap(1);
  BeginNoticeText();
  const int bPrepared = pGroup && pGroup->PrepareGetNotice(&m_PendingCommand);
  EndNoticeText();
  if (!bPrepared) {
    g_GameState.GameMode = m_PendingCommand.nReturnMode;
    return;
  }
  PlaySampleSound(kConfirmSound, -1);
  g_GameState.GameMode = kCmdModeConfirm;
  ClearInputState(1);
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(12);
  ConfirmFrame();
}

void PeopleClass::ConfirmFrame() {
  const DWORD dwNow = GetNowTime();
  // One timer for every pass, started at the first.
  if (m_dwConfirmTimer == 0) m_dwConfirmTimer = (dwNow - kConfirmPaceMs) | 1u;
  if (dwNow - m_dwConfirmTimer < kConfirmPaceMs) return;
  m_dwConfirmTimer = dwNow;
  // The field and the kept notice are drawn again; while the notice's target role is gone (it
  // left the party) no confirmation is taken.
  BeginNoticeText();
  const int bShown = ShowTeamNotice();
  EndNoticeText();
  if (!bShown) {
    ClearInputState(0);
    return;
  }
  RoleManGroupClass* pGroup = PartyGroup();
  const bool bConfirmed =
      m_FieldInput[kInputConfirm] || (g_pDxJoyProcess && g_pDxJoyProcess->GetReleasedButton() != -1);
  if (pGroup && bConfirmed) {
    EventCommand& c = m_PendingCommand;
    pGroup->ApplyGetCommand(&c, true);
    int nNext = 0;
    if (c.nCode == -10 || c.nCode == -9) {
      // The next member in the group's order, round to the lowest; the cycle ends at the
      // controlled role.
      const int nAfter = pGroup->GetNextTeamManID(c.nValue2, true);
      const RoleManClass* pNow = pGroup->GetNowRoleMan();
      if (nAfter > 0 && (!pNow || nAfter != pNow->GetManID())) nNext = nAfter;
      if (nNext) c.nValue2 = nNext;
    } else if (c.nCode == -8) {
      // The next member with a higher id; none after the highest.
      const int nAfter = pGroup->GetNextTeamManID(c.nValue1, false);
      if (nAfter > c.nValue1) nNext = nAfter;
      if (nNext) c.nValue1 = nNext;
    }
    int bNext = 0;
    if (nNext) {
      BeginNoticeText();
      bNext = pGroup->PrepareGetNotice(&c);
      EndNoticeText();
    }
    if (bNext) {
      if (g_pMouseCursor) g_pMouseCursor->SetCursorType(12);
    } else {
      if (g_pFonts) g_pFonts->ClearTextGroup(kConfirmTextGroup);
      g_GameState.GameMode = c.nReturnMode;
    }
  }
  ClearInputState(0);
  FlipScreen();
}
