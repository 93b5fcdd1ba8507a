/*
 * Runs two key-driven option pages, each a loop that draws its lines, takes a key and acts on it
 * until something closes the page. The display page flips one bit of g_DebugShowFlags per letter
 * and keeps the message list in step with its own bit. The game page flips bits of g_DebugFlags or
 * calls reloads, editors and tests, and GamePageResult tells its loop whether to go on. Lines and
 * keys are tied together only by position and letter, so the texts and the key handling have to be
 * changed together.
 */
#include "game/devtools/debug_option_pages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/text/fonts.h"
#include "game/core/game_links.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/devtools/debug_console.h"
#include "game/devtools/debug_keys.h"
#include "game/devtools/debug_messages.h"
#include "game/devtools/debug_tests.h"
#include "game/devtools/event_flag_editor.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "platform/win32/win_input.h"

namespace {

// A display line: its key letter's bit of g_DebugShowFlags and its two texts.
struct DisplayOptionLine {
  std::uint32_t dwBit;
  const char* pszOn;
  const char* pszOff;
};
// Indexed by key letter minus 'A', so the order of the entries is the key assignment: 'E' gives
// index 4, the message bit 0x80. In the texts, a character that is itself a hex digit is written
// as an escape after another escape (\xBD\x64), because a hex escape would otherwise swallow it
// and no longer fit one byte.
const DisplayOptionLine kDisplayOptionLines[15] = {
    {0x8, "A. FrameRate=ON", "A. FrameRate=OFF"},
    {0x20, "B. ShowUseMemory=ON", "B. ShowUseMemory=OFF"},
    // C. walkable area
    {0x10000000, "C. \xA5i\xA8\xAB\xBD\x64\xB3\xF2=ON", "C. \xA5i\xA8\xAB\xBD\x64\xB3\xF2=OFF"},
    {0x40, "D. ShowMapEvent=ON", "D. ShowMapEvent=OFF"},
    {0x80, "E. ShowDebugMessage=ON", "E. ShowDebugMessage=OFF"},
    {0x4, "F. Show X,Y=ON", "F. Show X,Y=OFF"},
    {0x100, "G. Show Combat Message=ON", "G. Show Combat Message=OFF"},
    {0x2000, "H. Test Cursor=ON", "H. Test Cursor=OFF"},
    // I. swimming area
    {0x20000000, "I. \xB4\xE5\xAA\x61\xBD\x64\xB3\xF2=ON", "I. \xB4\xE5\xAA\x61\xBD\x64\xB3\xF2=OFF"},
    // J. flying area
    {0x40000000, "J. \xAD\xB8\xA6\xE6\xBD\x64\xB3\xF2=ON", "J. \xAD\xB8\xA6\xE6\xBD\x64\xB3\xF2=OFF"},
    // K. highlight area
    {0x80000000, "K. \xA5[\xABG\xBD\x64\xB3\xF2=ON", "K. \xA5[\xABG\xBD\x64\xB3\xF2=OFF"},
    // L. shadow area
    {0x1000000, "L. \xB3\xB1\xBCv\xBD\x64\xB3\xF2=ON", "L. \xB3\xB1\xBCv\xBD\x64\xB3\xF2=OFF"},
    // M. background-transparent area
    {0x2000000, "M. \xADI\xB4\xBA\xB3z\xAA\xC5\xBD\x64\xB3\xF2=ON", "M. \xADI\xB4\xBA\xB3z\xAA\xC5\xBD\x64\xB3\xF2=OFF"},
    // N. first effect layer
    {0x4000000, "N. \xAFS\xAE\xC4\xB2\xC4\xA4@\xBCh=ON", "N. \xAFS\xAE\xC4\xB2\xC4\xA4@\xBCh=OFF"},
    // O. character layers
    {0x8000000, "O. \xC5\xE3\xA5\xDC\xA4H\xAA\xAB\xB9\xCF\xBCh=ON", "O. \xC5\xE3\xA5\xDC\xA4H\xAA\xAB\xB9\xCF\xBCh=OFF"},
};

// A game-page toggle of g_DebugFlags: the first text shows while the bit is set.
const char* GameToggleText(std::uint32_t dwBit, const char* pszSet, const char* pszClear) {
  return (g_DebugFlags & dwBit) ? pszSet : pszClear;
}

// What a game-page key did.
enum class GamePageResult { kIgnored, kStays, kCloses };

// Guards the two battle keys, which work in the quit-ready mode as well as in the plain field
// mode; map entry tests for the field mode alone.
bool InFieldModes() {
  return g_GameState.GameMode == GAME_MODE_FIELD || g_GameState.GameMode == GAME_MODE_FIELD_QUIT_READY;
}

// Performs one key's action and reports what the page does next. GameOptionsPage leaves on kCloses
// only; kStays and kIgnored both lead to another round, which redraws the lines with their new
// state.
GamePageResult GameOptionsKey(int nKey) {
  switch (nKey) {
    case 'A':
      if (g_GameLinks.pfnReloadMainText) g_GameLinks.pfnReloadMainText();
      return GamePageResult::kCloses;
    case 'B':
      return GamePageResult::kStays;
    case 'C':
      EventFlagEditor();
      return GamePageResult::kStays;
    case 'D':
      // Outside the field mode the key does nothing and the page stays. In it the page closes even
      // if no valid map was entered, since DebugEnterMap returns no result.
      if (g_GameState.GameMode != GAME_MODE_FIELD) return GamePageResult::kStays;
      DebugEnterMap();
      return GamePageResult::kCloses;
    case 'E':
      g_DebugFlags ^= kDebugNoRandomBattles;
      return GamePageResult::kStays;
    case 'F': case 'Q': {
      if (!InFieldModes()) return GamePageResult::kStays;
      // DebugEnterFight returns nothing, so a changed game mode is taken as the sign that a battle
      // began. If the prompt was left, the number was out of range or there is no enemy area, the
      // mode is still the same and the page stays open.
      const int nMode = g_GameState.GameMode;
      DebugEnterFight(nKey == 'Q' ? 1 : 0);
      if (g_GameState.GameMode == nMode) return GamePageResult::kStays;
      // Q: the battle start's transition word, as every battle start sets it.
      if (nKey == 'Q') g_GameState.SkipFrame = 1;
      return GamePageResult::kCloses;
    }
    case 'G':
      SaveEventFlagsAs();
      return GamePageResult::kStays;
    case 'H':
      LoadEventFlagsFrom();
      return GamePageResult::kStays;
    case 'I':
      g_DebugFlags ^= kDebugNoWalkLimits;
      return GamePageResult::kStays;
    case 'J':
      g_DebugFlags ^= kDebugAllLinks;
      return GamePageResult::kStays;
    case 'K':
      g_DebugFlags ^= kDebugAllJumps;
      return GamePageResult::kStays;
    case 'L':
      g_DebugFlags ^= kDebugFreeLeave;
      return GamePageResult::kStays;
    case 'M':
      return GamePageResult::kCloses;  // no mini-game is entered
    case 'N':
      ToggleTestManMode();
      return GamePageResult::kCloses;
    case 'O':
      g_DebugFlags ^= kDebugParticles;
      return GamePageResult::kStays;
    case 'P':
      SaveTreasureListAs();
      return GamePageResult::kCloses;
    case 'R':
      // A switch of 0 and 1 held by the graphics object, not a bit of g_DebugFlags; a nonzero mask
      // becomes 0 and 0 becomes 1.
      if (CWQGraphics* pGraphics = GetWQGraphics()) pGraphics->SetMapMask(pGraphics->GetMapMask() ? 0 : 1);
      return GamePageResult::kStays;
    case 'S':
      g_DebugFlags ^= kDebugFastWalk;
      return GamePageResult::kStays;
    case 'T':
      if (g_GameLinks.pfnResetDebugState) g_GameLinks.pfnResetDebugState();
      return GamePageResult::kStays;
    case 'U':
      if (g_pPeople) g_pPeople->ReloadMap();
      return GamePageResult::kCloses;
    case 'V':
      ChangeDialogFont();
      return GamePageResult::kStays;
    case 'W':
      if (g_GameLinks.pfnReloadMenuXML) g_GameLinks.pfnReloadMenuXML();
      return GamePageResult::kCloses;
    case 'X':
      OldPagesPage();
      return GamePageResult::kStays;
    default:
      return GamePageResult::kIgnored;
  }
}

}  // namespace

void DrawDisplayOptionsPage() {
  for (int i = 0; i < 15; ++i) {
    const DisplayOptionLine& line = kDisplayOptionLines[i];
    // Rows are 20 pixels apart from y = 20, so line A stands at 20 and line O at 300.
    DrawDebugLine(10, 20 + 20 * i, (g_DebugShowFlags & line.dwBit) ? line.pszOn : line.pszOff);
  }
}

void DisplayOptionsPage() {
  for (;;) {
    BeginDebugPage();
    DrawDisplayOptionsPage();
    EndDebugPage();
    int nKey = 0;
    // Without a key the loop simply goes round again, so the page keeps being drawn while it
    // waits.
    if (!TakeDebugKey(&nKey)) continue;
    if (nKey == VK_ESCAPE) return;
    // This range test protects the table: only A to O give an index from 0 to 14.
    if (nKey < 'A' || nKey > 'O') continue;
    const std::uint32_t dwBit = kDisplayOptionLines[nKey - 'A'].dwBit;
    g_DebugShowFlags ^= dwBit;
    // The bit must already be flipped here, because InitDebugMessageList reads it. The release has
    // to come first, since the init returns early while a list exists. When switching off, the
    // init finds the bit clear and creates nothing.
    if (dwBit == kShowDebugMessages) {
      // On: a new, empty list (the last line added is kept); off: the list is freed.
      ReleaseDebugMessageList();
      InitDebugMessageList();
    }
  }
}

void DrawGameOptionsPage() {
  if (g_pMapData) {
    char szLine[300];
    const char* pszName = g_pMapData->GetNowMapName();
    // The row at y = 0, above line A, shows the current map's number and name; without map data it
    // is left out.
    std::snprintf(szLine, sizeof szLine, "%d.%s", g_pMapData->GetMapID(), pszName ? pszName : "");
    DrawDebugLine(10, 0, szLine);
  }
  const CWQGraphics* pGraphics = GetWQGraphics();
  const int bMapMask = pGraphics ? pGraphics->GetMapMask() : 0;
  // Line i belongs to the letter 'A' + i in GameOptionsKey, so an entry inserted here moves the
  // letters of those after it. The toggle texts are chosen afresh at each draw. For line E the
  // meaning is reversed: its bit forbids random battles, so a set bit shows OFF.
  const char* const lines[24] = {
      "A. ReLoadTextFile",
      "B. ReLoadMenuFile",
      "C. Event",
      "D. Enter Map",
      GameToggleText(kDebugNoRandomBattles, "E. Enter Combat = OFF", "E. Enter Combat = ON"),
      "F. Enter Combat",
      "G. Save  Event",
      "H. Load  Event",
      // I. no walking limits
      GameToggleText(kDebugNoWalkLimits, "I. \xB5L\xA6\x61\xAD\xAD\xBC\xD2\xA6\xA1 = ON",
                     "I. \xB5L\xA6\x61\xAD\xAD\xBC\xD2\xA6\xA1 = OFF"),
      // J. every map link open
      GameToggleText(kDebugAllLinks, "J. \xB6}\xB1\xD2\xA9\xD2\xA6\xB3\xA6\x61\xB9\xCF\xB3s\xB5\xB2 = ON",
                     "J. \xB6}\xB1\xD2\xA9\xD2\xA6\xB3\xA6\x61\xB9\xCF\xB3s\xB5\xB2 = OFF"),
      GameToggleText(kDebugAllJumps, "K. MapJumpMode     = ON", "K. MapJumpMode     = OFF"),
      GameToggleText(kDebugFreeLeave, "L. FreeLeaveMode   = ON", "L. FreeLeaveMode   = OFF"),
      "M. Enter Small Game",
      GameToggleText(kDebugTestMan, "N. TestManMode   = ON", "N. TestManMode   = OFF"),
      // O. particle effects
      GameToggleText(kDebugParticles, "O. \xB2\xC9\xA4l\xAFS\xAE\xC4 = ON", "O. \xB2\xC9\xA4l\xAFS\xAE\xC4 = OFF"),
      "P. Save Treasure Lacate",  // the line's own spelling
      "Q. \xA9\xDB\xA6\xA1\xB3]\xA9w\xBE\xE3\xA6X",  // Q. martial-art set-up
      // R. open the map mask (shown the other way round from the switch)
      bMapMask ? "R. \xB6}\xA6\x61\xB9\xCF\xBE\x42\xB8n = Off" : "R. \xB6}\xA6\x61\xB9\xCF\xBE\x42\xB8n = On",
      GameToggleText(kDebugFastWalk, "S. Walk Speed Fast=ON", "S. Walk Speed Fast=OFF"),
      "T. \xC3\xF6\xB3\xAC\xA9\xD2\xA6\xB3\xB1K\xA7\xDE",          // T. every cheat off
      "U. \xA6\xE6\xB5{\xB8\xEA\xAE\xC6\xAD\xAB\xB8\xFC",          // U. reload the schedule data
      "V. \xA7\xF3\xB4\xAB\xB9\xEF\xB8\xDC\xA6r\xAB\xAC",          // V. change the dialog font
      "W. Reload Menu XML",
      "X. Old Pages",
  };
  for (int i = 0; i < 24; ++i) DrawDebugLine(10, 20 + 20 * i, lines[i]);
}

void GameOptionsPage() {
  for (;;) {
    BeginDebugPage();
    DrawGameOptionsPage();
    EndDebugPage();
    int nKey = 0;
    if (!TakeDebugKey(&nKey)) continue;
    if (nKey == VK_ESCAPE) return;
    if (GameOptionsKey(nKey) == GamePageResult::kCloses) return;
  }
}

void ChangeDialogFont() {
  if (!g_pFonts) return;
  const int nFaces = g_pFonts->GetFaceCount();
  if (nFaces < 1) return;
  // An array of line pointers, each line with its own buffer. The array and the buffers belong to
  // this function and are freed at its end, whether or not a font was chosen.
  char** ppLines = static_cast<char**>(AllocateMemory(static_cast<size_t>(nFaces), sizeof(char*), __FILE__, __LINE__));
  if (!ppLines) return;
  for (int i = 0; i < nFaces; ++i) {
    ppLines[i] = static_cast<char*>(AllocateMemory(1, 260, __FILE__, __LINE__));
    // The null stays in the array for a line that got no memory, and the freeing loop below tests
    // for it.
    if (!ppLines[i]) continue;
    const char* pszFace = g_pFonts->GetFaceName(i + 1);
    // Faces are numbered from 1 both on screen and in g_pFonts: i = 0 prints as "01. " and the
    // name of face 1. The typed number can therefore be passed on without conversion.
    std::snprintf(ppLines[i], 260, "%02d. %s", i + 1, pszFace ? pszFace : "");
  }
  char szText[256] = {};
  if (DebugInputTextWithList("Input FontIndex = ", szText, 4, 3, ppLines, nFaces)) {
    char* pEnd = nullptr;
    const long n = std::strtol(szText, &pEnd, 10);
    CWQGraphics* pGraphics = GetWQGraphics();
    // Text without a leading number leaves pEnd at the start of the buffer and changes nothing, as
    // does a number outside 1 to nFaces. The range is checked while n is still a long, so
    // narrowing it to int cannot alter it.
    if (pEnd != szText && n >= 1 && n <= nFaces && pGraphics)
      g_pFonts->ChangeFontFace(pGraphics->GetDevice(), 4, static_cast<int>(n));
  }
  for (int i = 0; i < nFaces; ++i)
    if (ppLines[i]) FreeMemory(ppLines[i]);
  FreeMemory(ppLines);
}
