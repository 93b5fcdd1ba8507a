/*
 * Runs the scripted talk and events of a battle. CheckTalk scans the chosen script's lines in
 * order and takes the first whose flags and trigger allow it; ProcessTalk then steps that line
 * through its flags, dialog and command until m_nTalkStep is back at -1. RunCommand changes the
 * teams, combat info and roster reached through m_pCombat. A boss change starts a zoom, and
 * CheckTalk starts no new line until EndZoom has closed it.
 */
#include "game/battle/battle_talk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/held_int.h"
#include "base/sound/qk_sound.h"
#include "base/text/fonts.h"
#include "game/battle/combat_class.h"
#include "game/battle/fight_area_data.h"
#include "game/battle/fight_data_process.h"
#include "game/core/data_library.h"
#include "game/core/input_state.h"
#include "game/data/event_class.h"
#include "game/data/role_man.h"
#include "game/field/dialog.h"
#include "game/field/pet_companion.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"

namespace {

constexpr const char* kTalkSource = "7RCombatDialog";
constexpr int kTalkDialogFileDatum = 90;
constexpr int kTalkMaxEnemies = kFightTeamEntries;

// Flag numbers of 0 or less mean "no flag": they read as not set, and the two setters below ignore
// them.
int TalkFlag(int n) { return g_pGameEvent && n > 0 && g_pGameEvent->GetEventFlag(n) ? 1 : 0; }
void TalkSetFlag(int n) {
  if (g_pGameEvent && n > 0) g_pGameEvent->SetEventFlag(n);
}
void TalkClearFlag(int n) {
  if (g_pGameEvent && n > 0) g_pGameEvent->ClearEventFlag(n);
}

// A script's numbers may be any 32-bit values: what they add to a stat is worked out wide and
// held to the int range (HeldToInt). nValue moved by nPercent of nTop.
int AddPercent(int nValue, int nTop, int nPercent) {
  // With nValue 50, nTop 200 and nPercent 30 this gives 50 + 60 = 110; with -30 it gives -10, so
  // callers bound the result themselves.
  return HeldToInt(nValue + static_cast<long long>(nTop) * nPercent / 100);
}
// The largest float below 2^31: a float at most this converts to an int.
constexpr float kIntTopFloat = 2147483520.0f;

// Word k of a combatant record as the script numbers them (the two links are words 0 and 1).
std::int32_t* TalkManWord(FightManStruct* m, int k) {
  // Each link counts as one word whatever the size of a pointer, so word 2 is the first int after
  // both links.
  return reinterpret_cast<std::int32_t*>(reinterpret_cast<BYTE*>(m) + 2 * sizeof(void*)) + (k - 2);
}

// Clears everything but the identity and role-data links.
void TalkClearRecord(FightManStruct* m) {
  // Whatever is declared before nCharacter survives the wipe, so moving a member in the struct
  // changes what is kept.
  std::memset(reinterpret_cast<BYTE*>(m) + offsetof(FightManStruct, nCharacter), 0,
              sizeof(FightManStruct) - offsetof(FightManStruct, nCharacter));
}

}  // namespace

// Start times for trigger 10, indexed by the line's place in the script; 0 means not started. They
// are static, so they outlive the dialog object until ResetTimers.
DWORD CombatDialog::s_dwTimers[kTalkTimerRows] = {};

void CombatDialog::ResetTimers() { std::memset(s_dwTimers, 0, sizeof s_dwTimers); }

CombatDialog::CombatDialog(CombatClass* pCombat) : m_pCombat(pCombat) {
  m_pDialog.reset(new (std::nothrow) Dialog(g_pPeople));
  if (!m_pDialog) ExitGameReport(kTalkSource, __LINE__, "CombatDialog Class Init error", 4);
}

CombatDialog::~CombatDialog() { delete m_pZoomFx; }

void CombatDialog::SetTalkScript(int nScript) {
  // A null script is allowed: CheckTalk then finds nothing to run.
  m_pTalkScript = g_pFightAreaDataClass ? g_pFightAreaDataClass->GetCombatTalkRecord(nScript) : nullptr;
}

// Returns 3 while a line is running or has just been chosen, 2 while a boss zoom holds the battle,
// and 0 when there is nothing to do.
int CombatDialog::CheckTalk() {
  CombatInfoStruct* pInfo = m_pCombat->GetCombatInfo();
  if (pInfo->bExit || pInfo->bForceVictory) return 0;
  if (m_nTalkStep != -1) return 3;
  if (m_bZoom && m_pZoomFx) {
    if (!m_pZoomFx->IsFinished()) m_pZoomFx->Update(1.0f);
    CombatCameraControl* pCamera = m_pCombat->GetCameraControl();
    // The zoom lasts until the camera's command is of kind 9; without a camera it ends at once.
    if (pCamera && pCamera->GetMoveCommand()->nKind != 9) return 2;
    EndZoom();
  }
  if (!m_pTalkScript || !g_pFightAreaDataClass) return 0;
  for (int i = 0; i < m_pTalkScript->nLineCount; ++i) {
    const CombatTalkLineStruct* pRow = g_pFightAreaDataClass->GetCombatTalkLine(m_pTalkScript->nFirstLine + i + 1);
    if (!pRow) continue;
    const int c = g_pGameEvent ? g_pGameEvent->CheckEventFlag(pRow->nFlagA, pRow->nFlagB) : 0;
    if (c == 2) {
      // A line ruled out by its flags loses its start time, so its delay counts from zero when the
      // flags allow it again.
      if (pRow->nCommand == 10 && i < kTalkTimerRows) s_dwTimers[i] = 0;
      continue;
    }
    // The first line that fires wins and later ones wait for another scan. Nothing here marks it
    // as used, so its flags and trigger decide whether it fires again.
    if (TriggerFires(pRow, i)) {
      m_pTalk = pRow;
      m_nTalkStep = 0;
      return 3;
    }
  }
  return 0;
}

// Closes what TransformBoss opened. The pointer is nulled after the delete because the destructor
// and the next TransformBoss delete it too, and Show(0, 1) answers the Show(1, 1) given to the new
// character.
void CombatDialog::EndZoom() {
  if (CombatCameraControl* pCamera = m_pCombat->GetCameraControl()) pCamera->SetCamera(6, nullptr, 0, 0);
  delete m_pZoomFx;
  m_pZoomFx = nullptr;
  CombatCharacterControl* pChars = m_pCombat->GetCharacterControl();
  if (CombatCharacter* c = pChars ? pChars->GetCharacter(m_nZoomCharacter) : nullptr) c->Show(0, 1);
  m_bZoom = 0;
}

// Tests one line's trigger. i is the line's place in the script and matters only to the timer of
// trigger 10.
int CombatDialog::TriggerFires(const CombatTalkLineStruct* pRow, int i) {
  // The parameter is read within its 32 bytes.
  char szText[sizeof pRow->szText + 1] = {};
  // The buffer is one byte longer than the field and zero-filled, so a text using all 32 bytes
  // still ends in a NUL for strtol.
  std::memcpy(szText, pRow->szText, sizeof pRow->szText);
  const int p = static_cast<int>(std::strtol(szText, nullptr, 10));
  EnemyTeamStruct* e = m_pCombat->GetEnemyTeam();
  PlayerTeamStruct* pl = m_pCombat->GetPlayerTeam();
  CombatInfoStruct* pInfo = m_pCombat->GetCombatInfo();
  auto hpAtMost = [](const FightManStruct& m, int nPercent) {
    return m.pRoleData && m.pRoleData->nHP <= m.pRoleData->nMaxHP * nPercent / 100;
  };
  // Reads three flag numbers of four digits each: "001200340000" gives 12, 34 and 0. A text under
  // twelve characters fails the trigger.
  auto threeFlags = [&](int* f) {
    if (std::strlen(szText) < 12) return false;
    for (int k = 0; k < 3; ++k) {
      char part[5] = {};
      std::memcpy(part, szText + 4 * k, 4);
      f[k] = std::atoi(part);
    }
    return true;
  };
  // Flag 0 passes both tests, so an unused place among the three never blocks the line.
  auto set = [](int f) { return f == 0 || TalkFlag(f); };
  auto clear = [](int f) { return f == 0 || !TalkFlag(f); };
  int f[3] = {};
  switch (pRow->nCommand) {
    case 0: return 1;
    case 1:
      for (int n = 0; n < e->nCount; ++n) {
        const RoleDataStruct* r = e->Man[n].pRoleData;
        if (!r || (r->nFighterHeader[2] != 2 && r->nFighterHeader[2] != 3)) continue;
        // The division truncates: 45 of 200 HP counts as 22 percent. A maximum of 0 falls back to
        // the plain HP to avoid dividing by zero.
        const int nPercent = r->nMaxHP ? r->nHP * 100 / r->nMaxHP : r->nHP;
        if (nPercent <= p) return 1;
      }
      return 0;
    case 2: return pInfo->nTickCount > p * 100;
    case 3: return TalkFlag(p);
    case 4:
      for (int n = 0; n < pl->nCount; ++n)
        if (pl->Man[n].pManInfo && pl->Man[n].pManInfo->ManID == p && pl->Man[n].nState == 2) return 1;
      return 0;
    case 5:
      // Position and percentage share one number: 3050 means the enemy at position 3 with at most
      // 50 percent HP. Below 1000 there is no position. Trigger 6 packs a ManID the same way.
      if (p < 1000) return 0;
      for (int n = 0; n < e->nCount; ++n)
        if (e->nPosition[n] == p / 1000 && hpAtMost(e->Man[n], p % 1000)) return 1;
      return 0;
    case 6:
      if (p < 1000) return 0;
      for (int n = 0; n < pl->nCount; ++n)
        if (pl->Man[n].pManInfo && pl->Man[n].pManInfo->ManID == p / 1000 && hpAtMost(pl->Man[n], p % 1000)) return 1;
      return 0;
    case 8: {
      int k = 0;
      for (int n = 0; n < e->nCount; ++n) k += e->Man[n].nState != 2;
      return k <= p;
    }
    case 9: return pInfo->bCountDown && pInfo->nCountDown <= p;
    case 10: {
      // Lines past the timer table have no start time to keep, so they fire without a delay.
      if (i >= kTalkTimerRows) return 1;
      const DWORD dwNow = timeGetTime();
      if (s_dwTimers[i] == 0) s_dwTimers[i] = dwNow;
      // The first check only starts the clock, and the line fires once more than p milliseconds
      // have passed. Unsigned subtraction keeps the difference right when timeGetTime wraps round.
      return static_cast<long long>(dwNow - s_dwTimers[i]) > p;
    }
    case 11: {
      int k = 0;
      // Players are counted by HP above 0, whereas trigger 8 counts enemies by nState.
      for (int n = 0; n < pl->nCount; ++n) k += pl->Man[n].pRoleData && pl->Man[n].pRoleData->nHP > 0;
      return k <= p;
    }
    case 12: return threeFlags(f) && set(f[0]) && set(f[1]) && set(f[2]);
    case 13: return threeFlags(f) && clear(f[0]) && clear(f[1]) && clear(f[2]);
    case 14: return threeFlags(f) && clear(f[0]) && clear(f[1]) && set(f[2]);
    case 15: return threeFlags(f) && set(f[0]) && set(f[1]) && clear(f[2]);
    case 16: return e->nRespawnCount <= p;
    case 17: return e->bRespawn && e->nRespawnCount >= p;
    case 18: {
      // The last six digits hold the item and the least count: 120305 asks for at least 5 of item
      // 1203.
      const int q = p % 1000000;
      return pl->pItemBag && ItemBagGetItemCount(pl->pItemBag, q / 100) >= q % 100;
    }
    default: return 0;
  }
}

// Advances the line chosen by CheckTalk, which must have set m_pTalk. Step 0 starts it, step 1
// runs the dialog and step 2 finishes; the result is 1 until the line is done.
int CombatDialog::ProcessTalk() {
  switch (m_nTalkStep) {
    case 0: {
      // The flags change before any command runs, so a command that touches the same flags has the
      // last word.
      TalkSetFlag(m_pTalk->nWords[kTalkWordSetFlag]);
      TalkClearFlag(m_pTalk->nWords[kTalkWordClearFlag]);
      // The sign of the command sets its time: -5 runs command 5 before the talk, 5 runs it
      // afterwards in step 2.
      if (m_pTalk->nWords[kTalkWordCommand] < 0) RunCommand(m_pTalk);
      // Finishing is the default next step, so a line without a dialog, or whose dialog does not
      // start, still ends properly.
      m_nTalkStep = 2;
      const int nTalk = m_pTalk->nWords[kTalkWordTalk];
      if (nTalk != 0 && m_pDialog && g_pDefaultData) {
        m_pDialog->LoadMapDialog(g_pDefaultData->GetDefaultData(kTalkDialogFileDatum));
        if (m_pDialog->StartTalk(nTalk, 0)) {
          m_pDialog->SetOwnerKind(1);
          m_nTalkStep = 1;
        }
      }
      return 1;
    }
    case 1: {
      const int nLength = m_pDialog->GetNowTalkLength();
      // An invalid talk index ends the line through step 2, so the battle does not wait on a
      // dialog that can't advance.
      if (nLength == -1) {
        WriteErrorLog("TalkInfo.NowTalkIndex Error %s at %d", kTalkSource, 357);
        m_nTalkStep = 2;
        return 1;
      }
      if (m_pDialog->GetTalkState() == 0) m_pDialog->GetNowTalkMan(&m_bHead, nullptr, nullptr);
      if (m_pDialog->GetRedrawFlag() && g_pFonts) g_pFonts->ClearTextGroup(kTalkTextGroup);
      if (nLength > 0) m_pDialog->DrawNowTalk(m_bHead);
      if (m_pDialog->ProcessDialog(nullptr, 0) == 0) m_nTalkStep = 2;
      return 1;
    }
    case 2:
      if (m_pTalk && m_pTalk->nWords[kTalkWordCommand] > 0) RunCommand(m_pTalk);
      if (g_pFonts) {
        g_pFonts->SetTextGroup(0);
        g_pFonts->ClearTextGroup(kTalkTextGroup);
        g_pFonts->ClearTextGroup(kChoiceTextGroup);
      }
      // Step -1 lets CheckTalk scan again; until then it keeps answering 3.
      m_pTalk = nullptr;
      m_nTalkStep = -1;
      return 0;
    default: return 0;
  }
}

// The dialog sees each message first. Mouse buttons, Enter, Escape, Space and confirm messages are
// then reported as handled whatever the dialog answered.
int CombatDialog::ProcessMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const int r = m_pDialog ? m_pDialog->ProcessMessage(uMsg, wParam, lParam) : 0;
  switch (uMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return 1;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_SPACE) return 1;
      break;
    default: break;
  }
  return IsConfirmMessage(uMsg, wParam) ? 1 : r;
}

// Carries out a line's command. Several commands pack two or more numbers into one argument as
// groups of decimal digits, taken apart by division and remainder.
void CombatDialog::RunCommand(const CombatTalkLineStruct* pRow) {
  // Stopping comes first, so a sample started by command 5 is not cut off by its own line.
  StopAllSampleSounds();
  const int n = std::abs(pRow->nWords[kTalkWordCommand]);
  const int a1 = pRow->nWords[kTalkWordArg1], a2 = pRow->nWords[kTalkWordArg2];
  PlayerTeamStruct* pl = m_pCombat->GetPlayerTeam();
  EnemyTeamStruct* e = m_pCombat->GetEnemyTeam();
  CombatInfoStruct* pInfo = m_pCombat->GetCombatInfo();
  CombatCharacterControl* pChars = m_pCombat->GetCharacterControl();
  FightManDataClass* pRoster = m_pCombat->GetFightManData();
  auto characterOf = [&](const FightManStruct& m) { return pChars ? pChars->GetCharacter(m.nCharacter) : nullptr; };
  // The roster numbers players from 1, the team arrays from 0.
  auto roleOf = [&](int k) { return pRoster ? pRoster->GetPlayerMan(k + 1) : nullptr; };
  switch (n) {
    // An a2 of 3000250 is passed on as 3 and 250.
    case 1: m_pCombat->GrantStatusToPlayers(a1, a2 / 1000000, a2 % 1000000, -1); break;
    case 2: m_pCombat->GrantStatusToEnemies(a1, a2 / 1000000, a2 % 1000000, -1); break;
    case 3: {
      const bool bPlayers = a1 == 1;
      if (a1 != 1 && a1 != 2) break;
      const int nCount = bPlayers ? pl->nCount : e->nCount;
      for (int k = 0; k < nCount; ++k) {
        FightManStruct& m = bPlayers ? pl->Man[k] : e->Man[k];
        // Members in state 2 stay where they are; the rest are sent to a point on their own side
        // and given action state 3.
        if (m.nState == 2) continue;
        (bPlayers ? pl->nActionState[k] : e->nActionState[k]) = 3;
        if (CombatCharacter* c = characterOf(m)) {
          const CVector3 target = bPlayers ? CVector3(0, -500, 0) : CVector3(0, 600, 0);
          if (!bPlayers) c->SetDirection(target, CVector3(0, 0, 1), 0, 0);
          c->SetPosition(target, 0, nullptr, 0.1f, 1.0f);
        }
      }
      pInfo->bForceEnd = 1;
      break;
    }
    case 4: PlayMusicTrack(a1, -1, 1); break;
    case 5: PlaySampleSound(a1, 0); break;
    case 6:
      for (int k = 0; k < pl->nCount; ++k) {
        RoleManClass* pRole = roleOf(k);
        const FightManStruct& m = pl->Man[k];
        // An a2 of 1205 means art 12 at level 5.
        const int nArt = a2 / 100;
        if (!pRole || !m.pManInfo || m.pManInfo->ManID != a1 || nArt < 1 || nArt > kRoleMartialArtCount) continue;
        // An art already learned keeps its level.
        if (pRole->GetRoleData()->MartialArts[nArt - 1].nLearned) continue;
        pRole->SetMartialArtLevel(nArt, a2 % 100);
        break;
      }
      break;
    case 7: {
      const int nArts = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtCount() : 0;
      if (a2 < 1 || a2 > nArts) break;
      for (int k = 0; k < pl->nCount; ++k)
        if (RoleManClass* pRole = roleOf(k); pRole && pl->Man[k].pManInfo && pl->Man[k].pManInfo->ManID == a1) {
          pRole->RemoveMartialArt(a2);
          break;
        }
      break;
    }
    case 9:
      for (int k = 0; k < e->nCount; ++k)
        if ((a1 == -1 || e->nPosition[k] == a1) && e->Man[k].pRoleData) {
          auto& nLevel = e->Man[k].pRoleData->nLevel;
          nLevel = HeldToInt(static_cast<long long>(nLevel) + a2);
        }
      break;
    case 10:
      pInfo->bLost = 1;
      pInfo->bExit = 1;
      break;
    case 11:
      // Here 0 selects every enemy, while command 9 uses -1 for that.
      for (int k = 0; k < e->nCount; ++k) {
        RoleDataStruct* r = e->Man[k].pRoleData;
        if (!r || (a1 != 0 && e->nPosition[k] != a1)) continue;
        // The sum is formed wide and held to int before the cap of 999. MP is then filled to the
        // new maximum.
        r->nMaxMP = std::min(HeldToInt(static_cast<long long>(r->nMaxMP) + a2), 999);
        r->nMP = r->nMaxMP;
      }
      break;
    case 12: {
      // An a1 of 302 means ManID 3 and part 2. Man 0 stands for the whole team; part 0 changes HP
      // and MP, 1 only HP, 2 only MP.
      const int nMan = a1 / 100, k = a1 % 100;
      for (int i = 0; i < pl->nCount; ++i) {
        FightManStruct& m = pl->Man[i];
        RoleDataStruct* r = m.pRoleData;
        if (!r || !m.pManInfo || (nMan != 0 && m.pManInfo->ManID != nMan)) continue;
        if (k == 0 || k == 1) {
          r->nHP = std::min(AddPercent(r->nHP, r->nMaxHP, a2), r->nMaxHP);
          // A member left with HP goes back to the idle action, and its action state and three
          // record words are cleared with it, so one who was down can act again.
          if (r->nHP > 0) {
            if (CombatCharacter* c = characterOf(m)) c->SetIdleAction(1), c->PlayIdleAction();
            pl->nActionState[i] = 0;
            *TalkManWord(&m, 33) = 0;
            *TalkManWord(&m, 35) = 0;
            *TalkManWord(&m, 247) = 0;
          }
        }
        if (k == 0 || k == 2) r->nMP = std::min(AddPercent(r->nMP, r->nMaxMP, a2), r->nMaxMP);
      }
      break;
    }
    // The remainder is taken from the absolute value while the quotient keeps its sign, so -103
    // gives -1 and 3.
    case 13: m_pCombat->GrantStatusToPlayer(a1 / 100, std::abs(a1) % 100, a2 / 1000000, a2 % 1000000, -1); break;
    case 16: {
      // An a1 of 1205030 splits into position 12, status 5 and 30 for nLeft; a last group of 999
      // becomes -1.
      const int s = (a1 % 10000000) / 100000, t = (a1 / 1000) % 100;
      const int nLeft = a1 % 1000 == 999 ? -1 : a1 % 1000;
      if (s < 1) break;
      for (int k = 0; k < e->nCount; ++k)
        if (e->nPosition[k] == s && e->Man[k].nState != 2 && e->Man[k].pRoleData) {
          m_pCombat->GrantStatusToEnemy(e->Man[k].pRoleData->nFighterHeader[1], t, (a2 % 1000000000) / 1000000,
                                        a2 % 1000000, nLeft);
          break;
        }
      break;
    }
    case 18:
      if (CMartialArtControl* pArts = m_pCombat->GetMartialArtControl()) pArts->ClearAllProgress();
      m_pCombat->DownAllEnemies();
      // Lifts a hold that command 20 may have set.
      pInfo->bHoldEnd = 0;
      break;
    case 19: {
      const int s = a1 / 100, k = a1 % 100;
      for (int i = 0; i < e->nCount; ++i) {
        RoleDataStruct* r = e->Man[i].pRoleData;
        if (!r || e->Man[i].nState == 2 || (s != 0 && e->nPosition[i] != s)) continue;
        // Unlike the player version in command 12, the result is held at 0 as well as at the
        // maximum.
        if (k == 0 || k == 1) r->nHP = std::clamp(AddPercent(r->nHP, r->nMaxHP, a2), 0, r->nMaxHP);
        if (k == 0 || k == 2) r->nMP = std::clamp(AddPercent(r->nMP, r->nMaxMP, a2), 0, r->nMaxMP);
      }
      break;
    }
    case 20: pInfo->bHoldEnd = a1 != 0; break;
    case 21:
      pInfo->bCountDown2 = a1;
      pInfo->nCountDown2 = a1 ? a2 : 0;
      break;
    case 22:
      // A count of 0 or less keeps the present one. An a2 of 45010 means ManID 45 with a delay of
      // 10.
      if (a1 > 0) e->nRespawnCount = a1;
      e->nRespawnManID = a2 / 1000;
      e->nRespawnDelay = a2 % 1000;
      e->bRespawn = e->nRespawnCount >= 1;
      break;
    case 23:
      e->nRespawnCount = HeldToInt(static_cast<long long>(e->nRespawnCount) + a1);
      // An a2 of 0 or more replaces the sum, so a script that only wants to add a1 passes a
      // negative a2.
      if (a2 >= 0) e->nRespawnCount = a2;
      e->bRespawn = e->nRespawnCount >= 1;
      break;
    case 24:
      pInfo->nCountDown = a1;
      pInfo->bCountDown = a1 != 0;
      break;
    case 25: JoinEnemy(a1, a2); break;
    case 26: TransformBoss(a1, a2); break;
    case 27: pInfo->bForceDefeat = 1; break;
    case 28:
      for (int k = 0; k < e->nCount; ++k) {
        RoleDataStruct* r = e->Man[k].pRoleData;
        if (!r || e->nPosition[k] != a1) continue;
        // The new HP comes from the maximum, not from the present HP: a2 50 with a maximum of 200
        // leaves 100, and 100 or more leaves 0.
        const float fHP = (100.f - static_cast<float>(a2)) * 0.01f * static_cast<float>(r->nMaxHP);
        // The float is bounded before the cast because converting one outside the int range is
        // undefined.
        r->nHP = fHP > 0.f ? static_cast<int>(std::min(fHP, kIntTopFloat)) : 0;
        if (r->nHP == 0) e->Man[k].bNoReward = 1;
        break;
      }
      break;
    case 29:
      if (pl->pItemBag) {
        ItemStackStruct s{};
        s.nItemId = a1;
        s.nCount = a2;
        ItemBagAddItem(pl->pItemBag, &s);
      }
      break;
    case 30:
    case 31:
      // Each argument carries two flags of four digits: 120034 names 12 and 34. A 0 is ignored by
      // the flag helpers.
      for (int x : {a1, a2})
        for (int f : {(x % 100000000) / 10000, x % 10000}) n == 30 ? TalkSetFlag(f) : TalkClearFlag(f);
      break;
    case 32:
      for (int f = a1; f <= a2; ++f) TalkClearFlag(f);
      break;
    case 33:
      if (pl->pItemBag) ItemBagLossItem(pl->pItemBag, a1, a2);
      break;
    case 34:
      if (FightDataProcess* pData = m_pCombat->GetFightDataProcess())
        for (int k = 0; k < pl->nCount; ++k) {
          // An a1 of -1 takes in every player; an a2 of -1 clears the listed statuses instead of a
          // single one.
          if (a1 != -1 && !(pl->Man[k].pManInfo && pl->Man[k].pManInfo->ManID == a1)) continue;
          if (a2 == -1)
            pData->ClearListedStatus(k + 1, 0);
          else
            pData->ClearStatus(k + 1, 0, a2);
        }
      break;
    case 35:
      for (int k = 0; k < e->nCount; ++k)
        if (e->nPosition[k] == a1) {
          e->Man[k].nAIModeID = a2;
          break;
        }
      break;
    case 36:
      if (GetRandomPercent() < a1) TalkSetFlag(a2);
      break;
    default: break;
  }
}

// Finds the array index for an enemy at nSlot: the present holder's, emptied for reuse, or the
// first free one. Returns -1 when the team is full. It does not raise nCount; the caller does that
// once the new member's data has been set.
int CombatDialog::ReplaceOrAppendEnemy(int nSlot) {
  EnemyTeamStruct* e = m_pCombat->GetEnemyTeam();
  CombatCharacterControl* pChars = m_pCombat->GetCharacterControl();
  // The count is kept within the block; a count outside it appends nowhere.
  if (e->nCount < 0 || e->nCount > kTalkMaxEnemies) return -1;
  for (int k = 0; k < e->nCount; ++k) {
    if (e->nPosition[k] != nSlot) continue;
    // The character goes before the record is cleared, since the wipe also erases the nCharacter
    // that names it.
    if (pChars) pChars->DeleteCharacter(e->Man[k].nCharacter);
    TalkClearRecord(&e->Man[k]);
    // The wipe leaves 0 here, so -1 has to be written after it.
    e->Man[k].nSequence = -1;
    e->nActionState[k] = 0;
    return k;
  }
  return e->nCount < kTalkMaxEnemies ? e->nCount : -1;
}

// Recounts the enemy rows from the highest position still held by a member not in state 2, and
// moves the camera when the number changed.
void CombatDialog::RecountEnemyRows() {
  EnemyTeamStruct* e = m_pCombat->GetEnemyTeam();
  int nHighest = 0;
  for (int k = 0; k < e->nCount; ++k)
    if (e->Man[k].nState != 2) nHighest = std::max(nHighest, static_cast<int>(e->nPosition[k]));
  // Five positions make a row, rounded up: position 7 gives 2 rows, 10 also 2, and no one left
  // gives 0.
  const int nRows = nHighest / 5 + (nHighest % 5 ? 1 : 0);
  if (nRows == e->nRows) return;
  e->nRows = nRows;
  CombatCameraControl* pCamera = m_pCombat->GetCameraControl();
  const int nPlayerRows = m_pCombat->GetPlayerTeam()->nRows;
  // The preset table is used for 1 to 3 rows a side; outside that the new row count is kept but
  // the camera stays.
  if (!pCamera || nRows < 1 || nRows > 3 || nPlayerRows < 1 || nPlayerRows > 3) return;
  CameraMoveCommand c;
  c.nKind = 1;
  c.nMode = 2;
  for (int i = 0; i < 3; ++i) c.fTarget[i] = kCombatCameraPreset[nRows - 1][nPlayerRows - 1][i];
  c.fDuration = 16.0f;
  pCamera->SetCameraMove(c);
}

// Puts a new enemy at position nSlot, replacing any holder. The order is record, fight data,
// count, then character, because the later steps read what the earlier ones filled in.
void CombatDialog::JoinEnemy(int nSlot, int nManId) {
  if (nSlot < 1 || nSlot > 20 || !g_pFightAreaDataClass) return;
  const int k = ReplaceOrAppendEnemy(nSlot);
  if (k < 0 || k >= kTalkMaxEnemies) return;
  EnemyTeamStruct* e = m_pCombat->GetEnemyTeam();
  FightManDataClass* pRoster = m_pCombat->GetFightManData();
  FightManStruct& m = e->Man[k];
  // An appended entry may have no links yet, so both are set to the roster's storage for the same
  // index before anything is written through them.
  m.pManInfo = pRoster->GetEnemyInfo(k);
  m.pRoleData = pRoster->GetEnemyRoleData(k);
  e->nPosition[k] = nSlot;
  m.pManInfo->ManID = nManId;
  // A member whose defaults fail is not counted (the roster's storage is left as filled).
  if (!g_pFightAreaDataClass->SetEnemyFightData(e, k)) return;
  // Only an appended member raises the count; a replaced one is already in it.
  if (k == e->nCount) ++e->nCount;
  m.nTeamSide = 1;
  m.nSequence = -1;
  const KindRecordStruct* pRow = g_pFightAreaDataClass->GetKindRecord(m.pRoleData->nFighterHeader[1]);
  m.nAIModeID = pRow ? pRow->nAIMode : 0;
  CombatControlClass* pControl = m_pCombat->GetCombatControl();
  CombatCharacterControl* pChars = m_pCombat->GetCharacterControl();
  if (pRow && pControl && pChars) {
    const int nCharacter = pControl->LoadCombatCharacter(pRow->nCharacterId, m.pManInfo->Name, 1, &m, nSlot);
    if (CombatCharacter* c = pChars->GetCharacter(nCharacter)) {
      m.nCharacter = nCharacter;
      c->SetIdleAction(1);
      c->PlayIdleAction();
      c->SetFormationSlot(nSlot);
      c->SetMemberIndex(k + 1);
      // The newcomer is placed at formation point (2, 2, 0) first and then sent to its own slot,
      // so these calls must stay in this order.
      c->SetPosition(pControl->GetFormationPosition(2, 2, 0), 1, nullptr, 0.0f, 0.0f);
      c->SetDirection(pControl->GetFormationDirection(2, 2, 0), pControl->GetFormationUpVector(2, 2, 0), 1, 0);
      c->SetPosition(pControl->GetFormationPosition(1, nSlot, 0), 0, nullptr, 0.1f, 1.0f);
      c->SetDirection(pControl->GetFormationDirection(1, nSlot, 0), pControl->GetFormationUpVector(1, nSlot, 0), 0, 0);
    }
  }
  m_pCombat->SetGaugeSpeeds();
  RecountEnemyRows();
}

// Swaps the enemy at a position for another under a camera zoom and an effect. An a1 of 5123 means
// position 5 and ManID 123. Nothing happens unless a character stands there.
void CombatDialog::TransformBoss(int a1, int nEffect) {
  const int nSlot = a1 / 1000, nManId = a1 % 1000;
  CombatCharacterControl* pChars = m_pCombat->GetCharacterControl();
  CombatControlClass* pControl = m_pCombat->GetCombatControl();
  CombatCharacter* pOld = pChars ? pChars->FindCharacter(nSlot, 1) : nullptr;
  if (!pOld || !pControl || !g_pFightAreaDataClass) return;
  if (CombatCameraControl* pCamera = m_pCombat->GetCameraControl()) {
    CameraMoveCommand c;
    c.nKind = 7;
    pCamera->SetCameraMove(c);
  }
  // An effect left from an earlier zoom is freed before its pointer is overwritten.
  delete m_pZoomFx;
  m_pZoomFx = new (std::nothrow) CombatEffect;
  // "BOSS zoom call failed"
  if (!m_pZoomFx) ExitGameReport(kTalkSource, __LINE__, "BOSS \xA9\xF1\xA4\x6A\xA9\x49\xA5\x73\xA5\xA2\xB1\xD1", 4);
  m_pZoomFx->Init(static_cast<KsID>(pControl->GetSceneID()), nEffect);
  m_pZoomFx->PlaceAt(CVector3(10.0f, 328.0f, 0.0f));
  if (CombatFx* pFx = m_pZoomFx->GetCombatFx()) pFx->Play();
  CVector3 oldPosition;
  // The position is read now because ReplaceOrAppendEnemy deletes the old character, after which
  // pOld must not be used.
  pOld->GetNowPosition(&oldPosition);
  EnemyTeamStruct* e = m_pCombat->GetEnemyTeam();
  const int k = ReplaceOrAppendEnemy(nSlot);
  if (k < 0 || k >= kTalkMaxEnemies) return;
  FightManDataClass* pRoster = m_pCombat->GetFightManData();
  FightManStruct& m = e->Man[k];
  m.pManInfo = pRoster->GetEnemyInfo(k);
  m.pRoleData = pRoster->GetEnemyRoleData(k);
  e->nPosition[k] = nSlot;
  m.pManInfo->ManID = nManId;
  if (!g_pFightAreaDataClass->SetEnemyFightData(e, k)) return;
  if (k == e->nCount) ++e->nCount;
  m.nTeamSide = 1;
  if (g_pProcessManData) g_pProcessManData->ClearAllStatus(m.pRoleData);
  const KindRecordStruct* pRow = g_pFightAreaDataClass->GetKindRecord(m.pRoleData->nFighterHeader[1]);
  m.nAIModeID = pRow ? pRow->nAIMode : 0;
  if (pRow) {
    const int nCharacter = pControl->LoadCombatCharacter(pRow->nCharacterId, m.pManInfo->Name, 1, &m, nSlot);
    if (CombatCharacter* c = pChars->GetCharacter(nCharacter)) {
      m.nCharacter = nCharacter;
      c->SetIdleAction(1);
      c->PlayIdleAction();
      c->SetFormationSlot(nSlot);
      c->SetMemberIndex(k + 1);
      // The new character takes the old one's exact place, where JoinEnemy would bring it in from
      // another formation point.
      c->SetPosition(oldPosition, 1, nullptr, 0.0f, 0.0f);
      c->SetDirection(pControl->GetFormationDirection(1, nSlot, 0), pControl->GetFormationUpVector(1, nSlot, 0), 1, 0);
      c->Show(1, 1);
      m_nZoomCharacter = nCharacter;
    }
  }
  m_pCombat->SetGaugeSpeeds();
  // From here CheckTalk updates the effect and answers 2 until the camera is done, then calls
  // EndZoom.
  m_bZoom = 1;
}
