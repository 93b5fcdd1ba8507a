/*
 * Turns key messages into one pending debug key code and later acts on it by opening a developer
 * page, a query or a test. TranslateDebugKey stores the code and ProcessDebugKey carries it out,
 * provided g_DebugFlags allows it; the two code prompts set those flags. Carrying out a key does
 * not clear it, so ClearDebugKey has to follow or the next ProcessDebugKey repeats the action.
 * InstallDevtoolsLinks puts these functions into the game's link tables, through which the game
 * reaches them.
 */
#include "game/devtools/debug_keys.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/sound/qk_sound.h"
#include "base/text/text_msg.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/event_class.h"
#include "game/data/game_data_hooks.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/devtools/combat_debug.h"
#include "game/devtools/debug_console.h"
#include "game/devtools/debug_messages.h"
#include "game/devtools/debug_option_pages.h"
#include "game/devtools/debug_tests.h"
#include "game/devtools/party_editor.h"
#include "game/field/people_class.h"
#include "game/field3d/ks_people_manager.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/mainmenu/main_menu_select.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

int g_DebugViewportBackground = 0;

namespace {

// The pending key, -1 for none. A newer key overwrites one not yet handled.
int s_nDebugKey = -1;

// The codes, held only shifted. The level-one code is stored as shift(upper(code)); the
// developer code as code - shift, so that neither stands in memory as typed.
constexpr int kDebugCodeSize = 21;
// The defaults, already in their shifted forms.
constexpr char kDefaultLevelOneShifted[] = "\x54\x59\x5C\x5E\x5A\x57\x6D\x61";
constexpr char kDefaultDeveloperShifted[] = "\x40";
// These starting values must stay equal to the two defaults above, or ResetDebugPromptCodes would
// not bring back the state at program start.
char s_szLevelOneShifted[kDebugCodeSize] = "\x54\x59\x5C\x5E\x5A\x57\x6D\x61";
char s_szDeveloperShifted[kDebugCodeSize] = "\x40";

// The shift grows with the position, 7, 10, 13 and so on, so equal letters are stored as different
// bytes: A (65) becomes 72 at position 0 and 78 at position 2. Sums are cut to a byte and wrap at
// 256.
unsigned char LevelOneShift(int i) { return static_cast<unsigned char>(3 * i + 7); }
unsigned char DeveloperShift(int i) { return static_cast<unsigned char>(5 * i + 11); }

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The flag is kept even when there is no people manager to pass the colour to.
void SetDebugViewportBackground(int bOn) {
  g_DebugViewportBackground = bOn;
  if (g_pKsPeopleManager) g_pKsPeopleManager->SetTargetBackgrounds(0.5f, 0.5f, 0.5f, bOn ? 0.5f : 0.0f);
}

// A console page opened by a key: display bit 0 held and the cursor hidden while it runs.
void RunKeyPage(void (*pfnPage)()) {
  // Flag and cursor are set to fixed values afterwards, not to their earlier ones, so the cursor
  // is shown after every page opened this way.
  g_DebugShowFlags |= kShowDebugPageOpen;
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(0);
  pfnPage();
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(1);
  g_DebugShowFlags &= ~kShowDebugPageOpen;
}

RoleManGroupClass* DebugKeysGroup() {
  return g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
}

// Shows the line at (0, 432) and waits for Esc.
void ShowQueryAnswer(const char* pszLine) {
  for (;;) {
    BeginDebugPage();
    DrawDebugLine(0, 432, pszLine, 3);
    EndDebugPage();
    int nKey = 0;
    // A WM_QUIT or an exhausted replay also arrives as Esc, so the loop cannot hold up the
    // program's end.
    if (TakeDebugKey(&nKey) && nKey == VK_ESCAPE) return;
  }
}

// Asks for a number until one is typed; false when cancelled.
bool AskDebugNumber(const char* pszPrompt, int nMax, int* pnValue) {
  // Declared outside the loop, so a rejected entry stays in the input for correction. An entry is
  // rejected only when strtol finds no number at its start: 12ab is taken as 12.
  char szText[256] = {};
  for (;;) {
    if (!DebugInputText(pszPrompt, szText, nMax, 3)) return false;
    char* pEnd = nullptr;
    const long n = std::strtol(szText, &pEnd, 10);
    if (pEnd != szText) {
      *pnValue = static_cast<int>(n);
      return true;
    }
  }
}

}  // namespace

int GetDebugKey() { return s_nDebugKey; }
void ClearDebugKey() { s_nDebugKey = -1; }

// Returns 1 for a key taken here. A digit is stored too but returns 0, so the caller does not see
// it as taken. F10 is tested twice because Windows normally sends it as WM_SYSKEYDOWN.
int TranslateDebugKey(UINT message, WPARAM wParam) {
  if (message == WM_SYSKEYDOWN && wParam == VK_F10) {
    s_nDebugKey = 68;
    return 1;
  }
  if (message == WM_KEYDOWN) {
    switch (wParam) {
      case VK_ADD:
        g_bLightShadow = g_bLightShadow ? 0 : 1;
        s_nDebugKey = 107;
        return 1;
      case VK_F1: case VK_F2: case VK_F3: case VK_F4: case VK_F5: case VK_F6: case VK_F7:
        // F1 to F7 have consecutive key codes, so F3 gives 59 + 2 = 61.
        s_nDebugKey = 59 + static_cast<int>(wParam - VK_F1);
        return 1;
      case VK_F9:
        s_nDebugKey = 67;
        return 1;
      case VK_F10:
        s_nDebugKey = 68;
        return 1;
      case VK_F11:
        s_nDebugKey = 87;
        return 1;
      default:
        return 0;
    }
  }
  // The digits 1 to 9 become 2 to 10; ProcessDebugKey uses 10, the digit 9.
  if (message == WM_CHAR && wParam >= '1' && wParam <= '9') s_nDebugKey = static_cast<int>(wParam) - 47;
  return 0;
}

// Either flag opens the first group of keys (F5, F6, F9); the second group needs the developer
// flag. Returns 1 when the key was handled, 0 when it has no action or is not allowed.
int ProcessDebugKey() {
  if (!(g_DebugFlags & (kDebugLevelOne | kDebugDeveloper))) return 0;
  const bool bDeveloper = (g_DebugFlags & kDebugDeveloper) != 0;
  switch (s_nDebugKey) {
    case 63:
      ShowEventFlag();
      return 1;
    case 64:
      ShowItemCount();
      return 1;
    case 67:
      if (!DebugKeysGroup()) return 0;
      RunKeyPage(PartyEditor);
      return 1;
    default:
      break;
  }
  if (!bDeveloper) return 0;
  switch (s_nDebugKey) {
    case 68:
      RunKeyPage(GameOptionsPage);
      return 1;
    case 87:
      RunKeyPage(DisplayOptionsPage);
      return 1;
    case 65:
      // The menu layout is reloaded before opening only if it was loaded for another edition than
      // the current one.
      if (g_pMainMenuSelect && g_pMainMenuSelect->GetLayoutEdition() != g_GameState.Edition &&
          g_GameLinks.pfnReloadMenuXML)
        g_GameLinks.pfnReloadMenuXML();
      if (g_pMainMenuSelect) g_pMainMenuSelect->OpenMainMenu(g_pPeople);
      return 1;
    case 62:
      SkipMapTestDelay();
      return 1;
    case 61:
      StartVideoTest();
      return 1;
    case 60:
      StartMapTest();
      return 1;
    case 59:
      if (g_pPeople) g_pPeople->StartDebugBattle(1, 1, 1);
      return 1;
    case 10:
      SetDebugViewportBackground(g_DebugViewportBackground ? 0 : 1);
      return 1;
    default:
      return 0;
  }
}

void PromptDebugCode() {
  char szText[256] = {};
  if (!DebugInputText("Enter = ", szText, 20, 4)) return;
  char szShifted[256] = {};
  // The entry is put through the same upper-casing and shift as the stored code, and the shifted
  // forms are compared. PromptDeveloperCode works the other way: it shifts the stored code back
  // and compares plain text.
  for (int i = 0; szText[i]; ++i) {
    const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(szText[i])));
    szShifted[i] = static_cast<char>(static_cast<unsigned char>(c + LevelOneShift(i)));
  }
  if (!EqualNoCase(szShifted, s_szLevelOneShifted)) return;
  g_DebugFlags |= kDebugLevelOne;
  PlaySampleSound(GetRandom(2) ? 92 : 91, 0);
}

void PromptDeveloperCode() {
  char szExpected[kDebugCodeSize] = {};
  for (int i = 0; s_szDeveloperShifted[i]; ++i)
    szExpected[i] = static_cast<char>(static_cast<unsigned char>(s_szDeveloperShifted[i]) + DeveloperShift(i));
  char szText[256] = {};
  if (!DebugInputText("Enter = ", szText, 20, 4)) return;
  if (!EqualNoCase(szText, szExpected)) return;
  // The developer code grants both levels, the level-one code only its own.
  g_DebugFlags |= kDebugLevelOne | kDebugDeveloper;
  PlaySampleSound(364, 0);
}

void SetDebugPromptCodes(const char* pszLevelOne, const char* pszDeveloper) {
  if (pszLevelOne) {
    std::memset(s_szLevelOneShifted, 0, sizeof s_szLevelOneShifted);
    // The array was zeroed first and at most 20 characters are written, so a NUL always follows. A
    // null argument leaves that code unchanged.
    for (int i = 0; pszLevelOne[i] && i < kDebugCodeSize - 1; ++i) {
      const unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(pszLevelOne[i])));
      s_szLevelOneShifted[i] = static_cast<char>(static_cast<unsigned char>(c + LevelOneShift(i)));
    }
  }
  if (pszDeveloper) {
    std::memset(s_szDeveloperShifted, 0, sizeof s_szDeveloperShifted);
    for (int i = 0; pszDeveloper[i] && i < kDebugCodeSize - 1; ++i)
      s_szDeveloperShifted[i] =
          static_cast<char>(static_cast<unsigned char>(pszDeveloper[i]) - DeveloperShift(i));
  }
}

void ResetDebugPromptCodes() {
  std::memset(s_szLevelOneShifted, 0, sizeof s_szLevelOneShifted);
  std::memset(s_szDeveloperShifted, 0, sizeof s_szDeveloperShifted);
  std::memcpy(s_szLevelOneShifted, kDefaultLevelOneShifted, sizeof kDefaultLevelOneShifted);
  std::memcpy(s_szDeveloperShifted, kDefaultDeveloperShifted, sizeof kDefaultDeveloperShifted);
}

void ShowEventFlag() {
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(0);
  int n = 0;
  if (AskDebugNumber("Input Event ID = ", 4, &n)) {
    char szLine[64];
    // Without an event object the flag is shown as 0.
    std::snprintf(szLine, sizeof szLine, "[%d] = %d", n, g_pGameEvent && g_pGameEvent->GetEventFlag(n) ? 1 : 0);
    ShowQueryAnswer(szLine);
  }
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(1);
}

void ShowItemCount() {
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(0);
  RoleManGroupClass* pGroup = DebugKeysGroup();
  int n = 0;
  // Group and item table are tested first, so nothing is asked when either is missing. A number
  // outside 1 to the item count closes the query without an answer.
  if (pGroup && g_pItemClass && AskDebugNumber("Input Item ID = ", 4, &n) && n >= 1 &&
      n <= g_pItemClass->GetItemCount()) {
    const char* pszName = g_pItemClass->GetItemName(n);
    char szLine[300];
    std::snprintf(szLine, sizeof szLine, "%d.%s = %d", n, pszName ? pszName : "",
                  ItemBagGetItemCount(pGroup->GetPlayerGroupItem(), n));
    ShowQueryAnswer(szLine);
  }
  if (g_pMouseCursor) g_pMouseCursor->ShowMouseCursor(1);
}

void InstallDevtoolsLinks() {
  g_GameLinks.pfnTranslateDebugKey = TranslateDebugKey;
  g_GameLinks.pfnProcessDebugKey = ProcessDebugKey;
  g_GameLinks.pfnClearDebugKey = ClearDebugKey;
  g_GameLinks.pfnUpdateDebugOverlay = ShowDebugOverlay;
  // Prompt 1 asks for the level-one code, every other number for the developer code.
  g_GameLinks.pfnDeveloperPrompt = [](int nPrompt) { nPrompt == 1 ? PromptDebugCode() : PromptDeveloperCode(); };
  g_GameLinks.pfnFieldDebugStep = ProcessTestMan;
  g_GameDataHooks.pfnAddDebugMessage = [](int nKind, int a, int b, int c, int) {
    AddDebugMessage(nKind, a, b, c, nullptr);
  };
  g_GameLinks.pfnCreateCombatDebug = CreateCombatDebug;
  g_GameDataHooks.pfnTraceEventFlag = TraceEventFlag;
}

// The prompt codes and g_DebugFlags are not touched here; the codes have their own reset.
void ResetDevtoolsState() {
  s_nDebugKey = -1;
  g_DebugViewportBackground = 0;
  ResetDebugOverlay();
  ResetDebugTestState();
}
