/*
 * Starts the debug mode's map jump, battle, map tour, video test and image test from numbers typed
 * at prompts. The map tour and the video test only store their settings, in the field object and
 * in g_DebugVideoTest, and set a switch or game mode for other code to act on. The image test owns
 * a character in g_DebugTestMan: ToggleTestManMode creates it, ProcessTestMan steps it, and
 * ReleaseTestMan deletes it and clears its flag bit.
 */
#include "game/devtools/debug_tests.h"

#include <cstdio>
#include <cstdlib>

#include "base/core/clock.h"
#include "base/core/memory_tracker.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group_control.h"
#include "game/devtools/debug_console.h"
#include "game/devtools/debug_keys.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "game/gui/input/mouse_cursor.h"

DebugVideoTestStruct g_DebugVideoTest = {};
DebugTestManStruct g_DebugTestMan = {};

namespace {

// A number typed at a prompt of the text record 3 (bKeepText: the buffer's start value stays).
bool AskTestNumber(const char* pszPrompt, int nMax, int* pnValue, bool* pbNumber = nullptr) {
  char szText[256] = {};
  if (!DebugInputText(pszPrompt, szText, nMax, 3)) return false;
  char* pEnd = nullptr;
  const long n = std::strtol(szText, &pEnd, 10);
  const bool bNumber = pEnd != szText;
  if (pbNumber) *pbNumber = bNumber;
  if (bNumber) *pnValue = static_cast<int>(n);
  // Without pbNumber, an entry that holds no number counts as failure. With it, any confirmed
  // entry succeeds, *pbNumber tells whether a number was read, and *pnValue keeps the caller's
  // value if not. Trailing text is ignored, so "12x" gives 12.
  return pbNumber ? true : bNumber;
}

int TestMapCount() { return g_pPeople ? g_pPeople->GetSmallMapCount() : 0; }

bool HasTestGroup() { return g_pRoleManGroupControl && g_pRoleManGroupControl->GetNowRoleManGroup(); }

}  // namespace

void DebugEnterMap() {
  int nMap = 0;
  // The count is 0 without a field object, so no number passes the range test and g_pPeople is not
  // used while null.
  if (!AskTestNumber("Input Map ID = ", 4, &nMap) || nMap < 1 || nMap > TestMapCount()) return;
  g_pPeople->RoleDirectEnterOtherSmallMap(nMap);
}

void DebugEnterFight(int bDebug) {
  const int nMode = g_GameState.GameMode;
  if ((nMode != GAME_MODE_FIELD && nMode != GAME_MODE_FIELD_QUIT_READY) || !g_pPeople) return;
  const int nAreas = g_pPeople->GetEnemyAreaCount();
  if (nAreas < 1) return;
  // Used as it stands when bDebug is set, since that case skips the prompt and takes the first
  // area.
  int nArea = 1;
  if (!bDebug) {
    char szPrompt[32];
    std::snprintf(szPrompt, sizeof szPrompt, "Input 1-%d=", nAreas);
    if (!AskTestNumber(szPrompt, 4, &nArea) || nArea < 1 || nArea > nAreas) return;
  }
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(1);
  g_pPeople->StartDebugBattle(nArea, bDebug, 0);
}

void StartMapTest() {
  if (!g_pPeople) return;
  PeopleClass& field = *g_pPeople;
  // A running tour is stopped before the first prompt, so leaving either prompt ends with no tour.
  field.m_bMapTour = field.m_iMapTourFirst = field.m_iMapTourNow = field.m_iMapTourEntered = 0;
  field.m_dwMapTourInterval = field.m_dwMapTourTime = 0;
  int nFirst = 0, nDelay = 0;
  // "enter the first map to test = "
  if (!AskTestNumber("\xBF\xE9\xA4J\xB6}\xA9l\xB4\xFA\xB8\xD5\xA4\xA7\xA6\x61\xB9\xCF = ", 4, &nFirst) ||
      nFirst < 1 || nFirst > TestMapCount())
    return;
  // "enter the test's delay (seconds) = "
  if (!AskTestNumber("\xBF\xE9\xA4J\xB4\xFA\xB8\xD5\xA4\xA7\xA9\xB5\xBF\xF0\xAE\xC9\xB6\xA1(\xAC\xED) = ", 2, &nDelay))
    return;
  // Seconds to milliseconds: 5 gives 5000. A negative entry becomes 0 before the cast, which would
  // otherwise turn it into a huge unsigned delay.
  field.m_dwMapTourInterval = static_cast<DWORD>(nDelay < 0 ? 0 : nDelay) * 1000;
  field.m_iMapTourFirst = nFirst;
  field.m_bMapTour = 1;
}

void SkipMapTestDelay() {
  // The last change is put one whole delay back, so the next frame changes map (a time of the
  // delay's own value would not be past on a clock that started less than two delays ago).
  if (g_pPeople && g_pPeople->m_bMapTour)
    g_pPeople->m_dwMapTourTime = GetNowTime() - g_pPeople->m_dwMapTourInterval;
}

int IsMapTestRunning() { return g_pPeople && g_pPeople->m_bMapTour ? 1 : 0; }

void StartVideoTest() {
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(0);
  // The steps sit in a lambda so that each early return still reaches the line that shows the
  // mouse cursor again.
  [] {
    if (!HasTestGroup()) return;
    // "Input Bink file [ (1) Bink pack 1 (2) Bink pack 2 (3) Bink pack 3 ] = "
    int nContainer = g_DebugVideoTest.nContainer;
    bool bNumber = false;
    if (!AskTestNumber("Input Bink \xC0\xC9\xA1i (1).Bink\xBE\xE3\xA6X\xC0\xC9 1 (2).Bink\xBE\xE3\xA6X\xC0\xC9 2 (3) "
                       "Bink\xBE\xE3\xA6X\xC0\xC9 3 \xA1j= ",
                       1, &nContainer, &bNumber))
      return;
    // An entry without a number keeps the stored container: 2 is used again after an earlier 2,
    // while the initial 0 fails this test and ends the set-up.
    if (nContainer < 1 || nContainer > 3) return;
    g_DebugVideoTest.nContainer = nContainer;
    // "enter the first number = "
    int nNext = g_DebugVideoTest.nNextVideo;
    if (!AskTestNumber("\xBF\xE9\xA4J\xB6}\xA9l\xBDs\xB8\xB9 = ", 4, &nNext, &bNumber)) return;
    g_DebugVideoTest.nNextVideo = nNext;
    // The current mode has to be saved before the next line overwrites it.
    g_DebugVideoTest.nReturnMode = g_GameState.GameMode;
    g_GameState.GameMode = GAME_MODE_VIDEO_TEST;
  }();
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(1);
}

void ToggleTestManMode() {
  if (g_DebugFlags & kDebugTestMan) {
    ReleaseTestMan();
    return;
  }
  int nStart = 0, nDelay = 0;
  bool bNumber = false;
  if (!AskTestNumber("Input StartManID=", 4, &nStart, &bNumber)) return;
  // An entry without a number, or one below 1, starts at image 1; the delay below falls back to 0
  // in the same way.
  g_DebugTestMan.Test.nImageID = bNumber && nStart >= 1 ? nStart : 1;
  if (!AskTestNumber("Input DelayTime=", 5, &nDelay, &bNumber)) return;
  g_DebugTestMan.Test.nInterval = bNumber && nDelay >= 1 ? nDelay : 0;
  if (!g_DebugTestMan.pMan) {
    g_DebugTestMan.pMan = new ManClass(g_pMapData, g_pPeople);
    TrackMemory(g_DebugTestMan.pMan, sizeof(ManClass), __FILE__, __LINE__);
  }
  g_DebugTestMan.Test.bFirstCall = 1;
  g_DebugTestMan.Test.dwLastTime = GetNowTime();
  // Set last, so leaving either prompt keeps the mode off and ProcessTestMan idle.
  g_DebugFlags |= kDebugTestMan;
}

void ProcessTestMan() {
  if (!(g_DebugFlags & kDebugTestMan) || !g_DebugTestMan.pMan) return;
  if (g_DebugTestMan.pMan->RunImageTest(&g_DebugTestMan.Test)) return;
  // Past the last image: the step cleared bit 9; the character goes.
  ReleaseTestMan();
}

void ReleaseTestMan() {
  if (g_DebugTestMan.pMan) {
    UntrackMemory(g_DebugTestMan.pMan);
    delete g_DebugTestMan.pMan;
    g_DebugTestMan.pMan = nullptr;
  }
  // Cleared even when there is no character, so the flag cannot stay on without one.
  g_DebugFlags &= ~kDebugTestMan;
}

void ResetDebugTestState() {
  g_DebugVideoTest = {};
  g_DebugTestMan.pMan = nullptr;
  g_DebugTestMan.Test = ManClass::ImageTestState{};
}
