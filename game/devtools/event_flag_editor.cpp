/*
 * Shows and toggles the story flags held by g_pGameEvent, and writes or reads flag and treasure
 * listings below "Save\". EventFlagEditor loops over draw, key and action and keeps only the first
 * flag number of the page; the two page functions compute the next one from it, and the drawing
 * function reads the flags anew each time. The file commands share one name prompt and do nothing
 * when it is cancelled or refuses the name.
 */
#include "game/devtools/event_flag_editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/device/wq_graphics.h"
#include "game/data/event_class.h"
#include "game/devtools/debug_console.h"
#include "game/field/people_class.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_path.h"

namespace {

// Asks a name prefilled with the default; the path under "Save\" when confirmed.
bool AskSaveFolderName(const char* pszPrompt, const char* pszDefault, std::string* pPath) {
  char szName[256] = {};
  std::snprintf(szName, sizeof szName, "%s", pszDefault);
  if (!DebugInputText(pszPrompt, szName, 30, 3)) return false;
  // A typed name stays a file of the save folder: no folder parts, no way up.
  if (std::strpbrk(szName, "\\/:") || std::strstr(szName, "..")) return false;
  *pPath = std::string("Save\\") + szName;
  return true;
}

}  // namespace

int EventFlagPageUp(int nFirst) { return nFirst - kEventFlagPageSize < 1 ? 1 : nFirst - kEventFlagPageSize; }

int EventFlagPageDown(int nFirst, int nCapacity) {
  int n = nFirst + kEventFlagPageSize;
  // Past the end the last full page is shown: with 1000 flags, 751 goes to 1001 and comes back to
  // 751. With 100 flags the result is -149, which the next line lifts to 1.
  if (n + kEventFlagPageSize > nCapacity) n = nCapacity - (kEventFlagPageSize - 1);
  return n < 1 ? 1 : n;
}

void DrawEventFlagPage(int nFirst, int nPageSize, int nCapacity) {
  CWQGraphics* pGraphics = GetWQGraphics();
  int x = 0, y = 0;
  for (int i = 0; i < nPageSize && nFirst + i <= nCapacity; ++i) {
    const int n = nFirst + i;
    char szCell[32];
    std::snprintf(szCell, sizeof szCell, g_pGameEvent && g_pGameEvent->GetEventFlag(n) ? "%4d= 1" : "%4d=", n);
    if (pGraphics) pGraphics->AddDebugText(x, y, szCell, 1, 0xFFFFEFB0);
    x += 64;
    // Ten cells of 64 a row: 250 flags take 25 rows of 16, 400 in height, so the lines at 410 and
    // 426 stay clear of them.
    if ((i + 1) % 10 == 0) {
      x = 0;
      y += 16;
    }
  }
  char szTotal[64];
  std::snprintf(szTotal, sizeof szTotal, "Total Event = %d", nCapacity);
  DrawDebugLine(10, 410, szTotal, 4);
  DrawDebugLine(10, 426, "[PageUp] [PageDown]   [Enter]-Modify  [Esc]", 4);
}

void EventFlagEditor() {
  if (!g_pGameEvent) return;
  const int nCapacity = g_pGameEvent->GetEventCount();
  int nFirst = 1;
  for (;;) {
    BeginDebugPage();
    DrawEventFlagPage(nFirst, kEventFlagPageSize, nCapacity);
    EndDebugPage();
    int nKey = 0;
    if (!TakeDebugKey(&nKey)) continue;
    if (nKey == VK_ESCAPE) return;
    if (nKey == VK_PRIOR) nFirst = EventFlagPageUp(nFirst);
    if (nKey == VK_NEXT) nFirst = EventFlagPageDown(nFirst, nCapacity);
    if (nKey != VK_RETURN) continue;
    char szText[256] = {};
    if (!DebugInputText("Input Event = ", szText, 4, 4)) continue;
    char* pEnd = nullptr;
    const long n = std::strtol(szText, &pEnd, 10);
    // Text without a leading number, and numbers outside 1 to the capacity, change nothing; "12x"
    // counts as 12.
    if (pEnd == szText || n < 1 || n > nCapacity) continue;
    if (g_pGameEvent->GetEventFlag(static_cast<int>(n)))
      g_pGameEvent->ClearEventFlag(static_cast<int>(n));
    else
      g_pGameEvent->SetEventFlag(static_cast<int>(n));
  }
}

void SaveEventFlagsAs() {
  std::string path;
  if (g_pGameEvent && AskSaveFolderName("Save Event FileName = ", "Event.Sav", &path))
    g_pGameEvent->SaveFlagList(path.c_str());
}

void LoadEventFlagsFrom() {
  std::string path;
  if (g_pGameEvent && AskSaveFolderName("Load Event FileName = ", "Event.Sav", &path))
    g_pGameEvent->LoadFlagImage(path.c_str());
}

void SaveTreasureListAs() {
  std::string path;
  if (!g_pPeople || !AskSaveFolderName("Save Treasure FileName = ", "Treasure.Txt", &path)) return;
  // The field's writer opens the path as given: the game's Windows path is resolved here.
  std::string linuxPath;
  if (!ResolveWin32Path(path.c_str(), linuxPath)) return;
  // Taken before the report, because the report loads other maps and the return below needs the
  // one the party was on.
  const int nMap = g_pPeople->GetMapID();
  g_pPeople->WriteTreasureReport(linuxPath.c_str());
  // The writer loaded every map's schedule: the party enters its map again where it stands.
  if (nMap > 0) g_pPeople->RoleEnterOtherSmallMap(nMap, -1, -1);
}
