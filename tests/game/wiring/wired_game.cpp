/*
 * Runs the real game outside a test body and drives it with scripted input, one frame at a time.
 * StartWiredGame saves and empties the hooks, fixes clock and seed, starts the game and plays
 * through the title. A start that returns false leaves all this in place until EndWiredGame undoes
 * it. Keys and clicks go through Play, which feeds a frame's input before running that frame.
 */
#include "tests/game/wiring/wired_game.h"

#include <memory>
#include <utility>
#include <vector>

#include "base/core/clock.h"
#include "game/core/game_modes.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/man_class.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "game/screens/save_sections.h"
#include "game/title/menu_story_select.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/game/wiring/product_hooks.h"

namespace wq7::test {
namespace {

// The empty TestBody makes the fixture constructible without a TEST macro, and the using lines let
// the free functions below call its frame and start functions.
class WiredGame : public GameFixture {
 public:
  void TestBody() override {}
  using GameFixture::Frame;
  using GameFixture::StartGame;
};

std::unique_ptr<WiredGame> g_pGame;

void Play(InputScript& script) {
  while (script.PlayFrame()) WiredGame::Frame();
}

// The hooks' values before the start, put back at the end.
std::vector<std::pair<void**, void*>> g_SavedHooks;

// Empties every hook that a start-up fills (those that start set keep the compiler's value);
// the save sections' slots go back to their start hooks.
void EmptyHooks() {
  // Comes before the loop, so a slot it resets is saved with its start hook, not with a leftover.
  ResetSaveSectionHooks();
  g_SavedHooks.clear();
  for (const ProductHook& h : FindProductHooks().hooks) {
    if (h.bStartsSet) continue;
    g_SavedHooks.emplace_back(h.ppWord, *h.ppWord);
    *h.ppWord = nullptr;
  }
}

void RestoreHooks() {
  for (const auto& [ppWord, pValue] : g_SavedHooks) *ppWord = pValue;
  g_SavedHooks.clear();
}

}  // namespace

bool StartWiredGame() {
  EmptyHooks();
  g_pGame = std::make_unique<WiredGame>();
  SetTestClock(200000);
  FixRandomSeed(29);
  if (WiredGame::StartGame("MAP=0 /w /sWidth=1024 /sHeight=768") != 1) return false;
  WiredFrames(1);
  return NewGameFromTitle();
}

void EndWiredGame() {
  // The game object goes first, while the hooks it ran with are still installed; their earlier
  // values return last.
  g_pGame.reset();
  g_DebugFlags = 0;
  g_GameState.BattleMode = 0;
  ClearFixedRandomSeed();
  ClearTestClock();
  RestoreHooks();
}

bool NewGameFromTitle() {
  WiredKey(VK_SHIFT);
  WiredKey(VK_UP);
  WiredKey(VK_RETURN);
  if (!WiredFramesUntil([] { return g_GameState.GameMode == GAME_MODE_STORY_SELECT; }, 5)) return false;
  WiredKey(VK_LEFT);
  // Checked before Enter, so that a moved selection fails here and does not start another story.
  if (!g_pMenuStorySelect || g_pMenuStorySelect->GetStory() != 1) return false;
  WiredKey(VK_RETURN);
  return WiredFramesUntil([] { return g_GameState.GameMode == 2; }, 400);
}

bool LeaveToTitleByMenu() {
  WiredKey(VK_ESCAPE);
  // The waits between clicks are fixed and unchecked: a menu that is not ready in time shows only
  // as false from the last line.
  WiredFrames(40);
  WiredClick(496, 40);
  WiredFrames(30);
  WiredClick(419, 82);
  WiredFrames(40);
  WiredClick(411, 430);
  return WiredFramesUntil([] { return g_GameState.GameMode == GAME_MODE_TITLE; }, 150);
}

RoleManGroupClass& WiredGroup() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }

ManClass* WiredFindMan(int nId) {
  for (int i = 0; i < g_pPeople->m_iNpcCount; ++i)
    if (ManClass* p = g_pPeople->m_pNpcMan[i]; p && p->GetManID() == nId && p->m_pSchedule) return p;
  return nullptr;
}

void WiredFrame() { WiredGame::Frame(); }

void WiredFrames(int n) {
  for (int i = 0; i < n; ++i) WiredFrame();
}

void WiredKey(int vk) {
  InputScript s;
  s.KeyDown(vk).NextFrame().KeyUp(vk).NextFrame();
  Play(s);
}

void WiredClick(int x, int y) {
  POINT p{x, y};
  // The script takes screen coordinates: with the client area's origin at (8, 31), a click at
  // (496, 40) goes to (504, 71).
  ClientToScreen(g_hMainWnd, &p);
  InputScript s;
  s.MouseMove(p.x, p.y).NextFrame().MouseButton(0, true).NextFrame().MouseButton(0, false).NextFrame();
  Play(s);
}

}  // namespace wq7::test
