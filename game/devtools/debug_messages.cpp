/*
 * Collects short debug lines in an allocated list and draws them over the game picture together
 * with rate, engine, heap and position figures. InitDebugMessageList has to run with display bit 7
 * set before AddDebugMessage can store a line; once ReleaseDebugMessageList has run, the readers
 * find nothing. ShowDebugOverlay counts the frame and renews the rate when a window ends, and only
 * then consults the display bits to decide what is drawn. The text last added is held outside the
 * list, so it outlives a release and still suppresses a repeat.
 */
#include "game/devtools/debug_messages.h"

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_mem_sys.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"

namespace {

constexpr std::uint32_t kShowPageOpen = 0x1, kShowCoordinates = 0x4, kShowFrameRate = 0x8, kShowHeaps = 0x20,
                        kShowMessages = 0x80;

struct DebugMessageListStruct {
  char Line[kDebugMessageSlots][kDebugMessageLineSize];
};

DebugMessageListStruct* s_pDebugMessages = nullptr;
int s_nDebugMessageCount = 0;
char s_szLastDebugMessage[kDebugMessageLineSize] = {};

// Overlay state.
int s_nOverlayFrames = 0;
DWORD s_dwOverlayWindowStart = 0;
bool s_bOverlayStarted = false;
// -1 means no window has ended yet; ShowDebugOverlay and GetDebugFrameRate test for it before the
// measured rate is used.
int s_nOverlayFrameRate = -1;
double s_dOverlayFrameRate = 15.0;
int s_nOverlayTextures = 0, s_nOverlayObjects = 0, s_nOverlayVideoMemory = 0;

void RefreshOverlayFigures() {
  KsWorldHandle world;
  world.SetID(g_WorldID);
  // Both divisions drop their remainder, so the figure is rounded down to a whole number:
  // 5,000,000 becomes 4882 and then 4.
  s_nOverlayVideoMemory = world.Query(3) / 1024 / 1024;
  s_nOverlayTextures = world.Query(2);
  s_nOverlayObjects = world.Query(1);
}

// A line of the overlay with its shadow; y moves down one line.
void DrawOverlayLine(CWQGraphics* pGraphics, int x, int* py, const char* pszText) {
  pGraphics->AddDebugText(x + 1, *py + 1, pszText, 1, 0xFF000000);
  pGraphics->AddDebugText(x, *py, pszText, 1, 0xFF00FFFF);
  *py += 16;
}

void DrawOverlayCoordinates() {
  RoleManClass* pLead = g_pPeople ? g_pPeople->GetLeadRole() : nullptr;
  if (!g_pMapData || !pLead || !g_pMainText) return;
  int vx = 0, vy = 0, rx = 0, ry = 0;
  g_pMapData->GetViewOrigin(&vx, &vy);
  pLead->GetPosition(&rx, &ry);
  const int mx = g_pGuiMouse ? g_pGuiMouse->GetX() : 0, my = g_pGuiMouse ? g_pGuiMouse->GetY() : 0;
  char szLine[kDebugMessageLineSize];
  // The pairs are mouse on the map, view origin, lead on the map and lead on the screen. With the
  // origin at (100,50), the mouse at (20,30) and the lead at (160,90), the line reads
  // (120,80)(100,50)(160,90)(60,40).
  std::snprintf(szLine, sizeof szLine, "(%d,%d)(%d,%d)(%d,%d)(%d,%d)", mx + vx, my + vy, vx, vy, rx, ry, rx - vx,
                ry - vy);
  // Aimed here too: without the message list nothing else aims the main text this frame.
  g_pMainText->SetTarget(0, GetWorkSurface());
  g_pMainText->ShowItemText(120, 0, 3, szLine);
}

}  // namespace

void AddDebugMessage(int nKind, int a, int b, int c, const char* pszName) {
  if (!(g_DebugShowFlags & kShowMessages) || !s_pDebugMessages) return;
  // Zeroed because kind 6 and unknown kinds write no text here; they go through the comparison and
  // the copy below as an empty string.
  char szLine[kDebugMessageLineSize] = {};
  switch (nKind) {
    case 0:
      if (b == 0) {
        std::snprintf(szLine, sizeof szLine, "Event ON = %d", a);
        // Logged before the repeat test below, so a repeated report still reaches the error log
        // though the list drops it.
        WriteErrorLog("[ShowDebugMessage]Event ON = %d", a);
      } else {
        std::snprintf(szLine, sizeof szLine, "Event ON = %d-%d", a, b);
      }
      break;
    case 1:
      if (b == 0) {
        std::snprintf(szLine, sizeof szLine, "Event OFF= %d", a);
        WriteErrorLog("[ShowDebugMessage]Event OFF= %d", a);
      } else {
        std::snprintf(szLine, sizeof szLine, "Event = %d-%d", a, b);
      }
      break;
    case 2:
      std::snprintf(szLine, sizeof szLine, "Auto Dialog = %d", a);
      break;
    case 3:
      std::snprintf(szLine, sizeof szLine, "Dialog: Number=%d,ManID=%d,HeadID=%d", a, b, c);
      break;
    case 4:
      std::snprintf(szLine, sizeof szLine, "Insert NPC=%d", a);
      break;
    case 6:
      WriteErrorLog("[CombatException] Count=%d, Flow=%d, ?=%d, name=%s", a, b, c, pszName ? pszName : "");
      break;
    default:
      break;
  }
  if (std::strcmp(szLine, s_szLastDebugMessage) == 0) return;
  std::memcpy(s_szLastDebugMessage, szLine, sizeof szLine);
  // The count is also the number of the slot being written. At 24 it becomes 25 and the last slot
  // is filled; at 25 it goes back to 1, and the old text in slots 2 to 25 stays in memory but is
  // hidden, since readers stop at the count.
  s_nDebugMessageCount = s_nDebugMessageCount < kDebugMessageSlots ? s_nDebugMessageCount + 1 : 1;
  std::memcpy(s_pDebugMessages->Line[s_nDebugMessageCount - 1], szLine, sizeof szLine);
}

void InitDebugMessageList() {
  if (!(g_DebugShowFlags & kShowMessages) || s_pDebugMessages) return;
  s_pDebugMessages = static_cast<DebugMessageListStruct*>(
      AllocateMemory(1, sizeof(DebugMessageListStruct), __FILE__, __LINE__));
  if (!s_pDebugMessages) ExitGameReport(__FILE__, __LINE__, "Init Debug Message", 0);
  std::memset(s_pDebugMessages, 0, sizeof(DebugMessageListStruct));
  s_nDebugMessageCount = 0;
}

void ReleaseDebugMessageList() {
  if (s_pDebugMessages) FreeMemory(s_pDebugMessages);
  s_pDebugMessages = nullptr;
  s_nDebugMessageCount = 0;
}

void ShowDebugMessageList() {
  if (!s_pDebugMessages || !g_pMainText) return;
  g_pMainText->SetTarget(0, GetWorkSurface());
  for (int slot = 1; slot <= s_nDebugMessageCount; ++slot)
    g_pMainText->ShowItemText(10, 20 + 18 * (slot - 1), 3, s_pDebugMessages->Line[slot - 1]);
}

bool HasDebugMessageList() { return s_pDebugMessages != nullptr; }
int GetDebugMessageCount() { return s_nDebugMessageCount; }
const char* GetDebugMessageLine(int nSlot) {
  if (!s_pDebugMessages || nSlot < 1 || nSlot > s_nDebugMessageCount) return nullptr;
  return s_pDebugMessages->Line[nSlot - 1];
}

void ShowDebugOverlay() {
  const DWORD dwNow = GetNowTime();
  if (!s_bOverlayStarted) {
    s_bOverlayStarted = true;
    s_dwOverlayWindowStart = dwNow;
  }
  ++s_nOverlayFrames;
  // Unsigned subtraction, so the elapsed time stays right even if the clock value wraps past its
  // maximum within a window.
  const DWORD dwElapsed = dwNow - s_dwOverlayWindowStart;
  if (dwElapsed > 1000) {
    // Divides by the time really elapsed, not by 1000, because a window ends on the first frame
    // past the limit: 61 frames in 1020 ms give 59, the fraction being dropped.
    s_nOverlayFrameRate = static_cast<int>(static_cast<DWORD>(s_nOverlayFrames) * 1000 / dwElapsed);
    s_dOverlayFrameRate = s_nOverlayFrameRate;
    s_nOverlayFrames = 0;
    s_dwOverlayWindowStart = dwNow;
    g_FrameRateSum += s_nOverlayFrameRate;
    ++g_FrameRateSamples;
    RefreshOverlayFigures();
  }
  // Until the first window ends, the engine figures are refreshed on every call; afterwards this
  // happens once per window.
  if (s_nOverlayFrameRate == -1) {
    s_dOverlayFrameRate = 15.0;
    RefreshOverlayFigures();
  }
  // Placed after the measurement so that frames shown while a debug page is open still count
  // towards the rate and its running sum.
  if (g_DebugShowFlags & kShowPageOpen) return;
  ShowDebugMessageList();
  int y = 2;
  const int x = 2;
  if (g_DebugShowFlags & kShowCoordinates) DrawOverlayCoordinates();
  CWQGraphics* pGraphics = GetWQGraphics();
  if (!pGraphics) return;
  char szLine[kDebugMessageLineSize];
  if (g_DebugShowFlags & kShowFrameRate) {
    std::snprintf(szLine, sizeof szLine, "FPS: %4.1f, Tex=%4d, Objs=%4d, V-Mem=%4d", s_dOverlayFrameRate,
                  s_nOverlayTextures, s_nOverlayObjects, s_nOverlayVideoMemory);
    DrawOverlayLine(pGraphics, x, &y, szLine);
  }
  if (g_DebugShowFlags & kShowHeaps) {
    // "<name> LM=<bytes left>, FH=<next handle>, US=<live blocks> ES=<free-list entries>"
    for (int heap = 0; heap < 4; ++heap) DrawOverlayLine(pGraphics, x, &y, KSMemGetHeapInfo(heap));
  }
}

double GetDebugFrameRate() { return s_nOverlayFrameRate == -1 ? 15.0 : s_dOverlayFrameRate; }

void ResetDebugOverlay() {
  ReleaseDebugMessageList();
  s_szLastDebugMessage[0] = '\0';
  s_nOverlayFrames = 0;
  s_bOverlayStarted = false;
  s_dwOverlayWindowStart = 0;
  s_nOverlayFrameRate = -1;
  s_dOverlayFrameRate = 15.0;
}
