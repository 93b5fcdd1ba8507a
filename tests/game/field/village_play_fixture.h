// The sample game's village (map 1) started as a new game, played frame by frame through the
// game's own input (scripted keys and mouse, as the devices give them) at a chosen frame time:
// the fixture of the tests of what a player finds by hand on the field.
#pragma once

#include <gtest/gtest.h>

#include "base/core/clock.h"
#include "game/core/data_library.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/map_class.h"
#include "game/field/people_class.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_input.h"
#include "tests/game/field/field_men.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/support/game_start.h"

namespace wq7::test {

class VillagePlayFixture : public GameFixture {
 protected:
  void SetUp() override {
    FixRandomSeed(5);
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=1 /w"), 1);
    g_pPeople->InitStartNewGame(g_pMapData, g_pDefaultData->GetDefaultData(394), nullptr);
    g_GameLinks.pfnFullScreenFadeOut = g_GameLinks.pfnFullScreenFadeIn = nullptr;
    g_DebugFlags |= kDebugNoRandomBattles;
    Frames(4);
  }
  void TearDown() override {
    g_DebugFlags &= ~kDebugNoRandomBattles;
    ClearFixedRandomSeed();
  }

  // The game time of a frame (33 ms, the replays' pace, unless a test sets another).
  static inline DWORD s_dwFrameMs = 33;

  // One frame of the game loop, a frame time after the last.
  static void PlayFrame() { RunGameFrame(s_dwFrameMs); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) PlayFrame();
  }
  // Frames for at least dwMs of game time.
  static void FramesFor(DWORD dwMs) { Frames(static_cast<int>((dwMs + s_dwFrameMs - 1) / s_dwFrameMs)); }
  template <class Fn>
  static bool FramesUntil(Fn done, DWORD dwMs) {
    for (DWORD t = 0; t < dwMs && !done(); t += s_dwFrameMs) PlayFrame();
    return done();
  }
  // A key pressed as a player presses it: down, held two frames, up.
  static void Key(int vk) {
    ScriptKey(vk, true);
    Frames(2);
    ScriptKey(vk, false);
    PlayFrame();
  }
  // The pointer to a point of the client area, a frame.
  static void PointAt(int x, int y) {
    POINT p{x, y};
    ClientToScreen(g_hMainWnd, &p);
    ScriptMouseMove(p.x, p.y);
    PlayFrame();
  }
  // A click of a button (0 left, 1 right) at a point of the client area: the move, the press
  // and the release a frame each.
  static void ClickAt(int x, int y, int nButton = 0) {
    PointAt(x, y);
    ScriptMouseButton(nButton, true);
    PlayFrame();
    ScriptMouseButton(nButton, false);
    PlayFrame();
  }
  // A man's centre on the screen (client pixels).
  static POINT ScreenCentre(const ManClass* pMan) {
    int vx = 0, vy = 0;
    g_pMapData->GetViewOrigin(&vx, &vy);
    return {pMan->m_PosX + pMan->m_FrameOffsetX + pMan->m_FrameWidth / 2 - vx + g_iMapOffsetX,
            pMan->m_PosY + pMan->m_FrameOffsetY + pMan->m_FrameHeight / 2 - vy + g_iMapOffsetY};
  }
  static PeopleClass& P() { return *g_pPeople; }
  static RoleManClass* Lead() { return g_pPeople->GetLeadRole(); }
  static RoleManGroupClass& Group() { return *g_pRoleManGroupControl->GetNowRoleManGroup(); }
  // The man of the id among the map's people, else among its objects.
  static ManClass* FindMan(int nId) { return FindFieldMan(nId); }
};

// The village played at the frame time that the test's parameter gives (ms), 33 again after.
class PacedVillagePlayFixture : public VillagePlayFixture, public ::testing::WithParamInterface<DWORD> {
 protected:
  void SetUp() override {
    s_dwFrameMs = GetParam();
    VillagePlayFixture::SetUp();
  }
  void TearDown() override {
    VillagePlayFixture::TearDown();
    s_dwFrameMs = 33;
  }
};

}  // namespace wq7::test
