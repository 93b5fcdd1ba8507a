// CPU time of one mouse picking frame of the battle menu's target choice against the engine's
// bounding-box test alone on the same objects. The game is started headless on the sample data
// set, its developer test battle opened on map 2 and the first hero's attack taken to the target
// choice; the mouse stands over the enemy on slot 8. The menu's side builds its pick lists (the
// three enemies' skins tested one by one, their flattened dummy copies, their dummies and the
// heroes' dummies), casts the nearest-object ray, then moves the cursor and highlight; the other
// side hands all those objects to KsViewportHandle::HitObjects once. Both run in the same process;
// the ratio is printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/bench_game.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/battle/combat_class.h"
#include "game/battle/battle_talk.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fight_man.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/shell_globals.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"
#include "tests/support/game_start.h"

namespace {

using wq7::test::RunGameFrame;

struct PickBenchTiming {
  double seconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / frames : 0; }
};
PickBenchTiming g_PickMenu, g_PickHandles;
std::filesystem::path g_PickBenchFolder;
int g_nPickX = 0, g_nPickY = 0;

template <class H>
H PickBenchHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// Up to the target choice of the first hero's attack, the mouse over the enemy on slot 8.
bool PickBenchPrepare() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (!bench_sample::StartBenchGame(WQ7_SAMPLEDATA_EXE, "target_pick_bench", "MAP=2 /w", &g_PickBenchFolder)) return false;
  g_GameState.BattleMode = 1;
  g_GameState.BattleSpeed = 100;
  g_DebugFlags = kDebugDeveloper;
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F8, 0);
  RunGameFrame();
  if (g_GameState.GameMode != 31 || !g_pCombat || !g_pCombatMenu) {
    std::fprintf(stderr, "target_pick_bench: no battle (game mode %d)\n", static_cast<int>(g_GameState.GameMode));
    return false;
  }
  for (int i = 0; i < 400 && g_pCombat->GetCombatDialog()->GetTalkStep() != -1; ++i) {
    PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
    RunGameFrame();
  }
  for (int i = 0; i < 400 && g_pCombat->GetCameraControl()->GetMoveCommand()->nKind; ++i) RunGameFrame();
  FightManStruct& first = g_pCombat->GetPlayerTeam()->Man[0];
  first.nGauge = 10000, first.nState = 1;
  for (int i = 0; i < 20; ++i) RunGameFrame();
  PostMessageA(g_hMainWnd, WM_CHAR, 'a', 0);
  RunGameFrame();
  RunGameFrame();
  if (g_pCombat->GetCombatInfo()->nMenuStep != kPageTarget) {
    std::fprintf(stderr, "target_pick_bench: no target choice (page %d)\n", g_pCombat->GetCombatInfo()->nMenuStep);
    return false;
  }
  g_GameState.BattleCameraSwitch = 1;  // the models' skins are picked too
  CombatCharacter* c = g_pCombat->GetCharacterControl()->FindCharacter(8, 1);
  CVector3 at;
  if (!c || !c->GetCentrePosition(&at, 0)) return false;
  float screen[3] = {};
  PickBenchHandle<KsViewportHandle>(g_pCombatKestrel3D->GetViewportID())
      .ProjectPoint(g_pCombatKestrel3D->GetCameraID(), &at.x, screen, 2, 0);
  g_nPickX = static_cast<int>(screen[0]), g_nPickY = static_cast<int>(screen[1]);
  g_pGuiMouse->SetCursorPos(g_nPickX, g_nPickY);
  ready = 1;
  return true;
}

template <class Pick>
void PickBenchRun(benchmark::State& state, PickBenchTiming& timing, Pick pick) {
  for (auto _ : state) {
    const double start = bench_sample::CpuSeconds();
    pick();
    timing.seconds += bench_sample::CpuSeconds() - start;
    ++timing.frames;
  }
}

void BM_MenuPickingFrame(benchmark::State& state) {
  if (!PickBenchPrepare()) {
    state.SkipWithError("no battle on the sample data set");
    return;
  }
  CCombatMenu& menu = *g_pCombatMenu;
  PickBenchRun(state, g_PickMenu, [&] {
    // The held left button makes every call a picking frame; the choice it confirms is not
    // submitted here.
    menu.m_Clicks.bLButtonDown = 1;
    int nChosen = 0;
    menu.TargetChoiceByMouse(&nChosen);
    benchmark::DoNotOptimize(nChosen);
  });
  if (menu.m_TargetSlot != 8) state.SkipWithError("the pick missed the enemy on slot 8");
  menu.m_Clicks.bLButtonDown = 0;
}

void BM_HitObjectsAlone(benchmark::State& state) {
  if (!PickBenchPrepare()) {
    state.SkipWithError("no battle on the sample data set");
    return;
  }
  CombatControlClass& control = *g_pCombat->GetCombatControl();
  std::vector<KsID> objects;
  const EnemyTeamStruct& enemies = *g_pCombat->GetFightManData()->GetEnemyTeam();
  for (int i = 0; i < enemies.nCount; ++i) {
    const int s = enemies.nPosition[i];
    if (const CombatCharacter* c = g_pCombat->GetCharacterControl()->FindCharacter(s, 1); c && c->GetNowModel()) {
      const KsCharacterHandle character = PickBenchHandle<KsCharacterHandle>(c->GetNowModel()->GetCharacterID());
      for (int k = 0; k < character.GetSkinCount(); ++k) objects.push_back(character.GetSkin(k));
    }
    objects.push_back(control.GetEnemyDummyCopy(s));
    objects.push_back(control.GetEnemyDummy(s));
  }
  const PlayerTeamStruct& players = *g_pCombat->GetPlayerTeam();
  for (int i = 0; i < players.nCount; ++i) objects.push_back(control.GetPlayerDummy(players.nPosition[i]));
  const KsViewportHandle viewport = PickBenchHandle<KsViewportHandle>(g_pCombatKestrel3D->GetViewportID());
  const KsID camera = g_pCombatKestrel3D->GetCameraID();
  PickBenchRun(state, g_PickHandles, [&] {
    const KsID hit = viewport.HitObjects(objects.data(), static_cast<int>(objects.size()), camera, g_nPickX, g_nPickY);
    benchmark::DoNotOptimize(hit);
  });
}

BENCHMARK(BM_MenuPickingFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_HitObjectsAlone)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_PickMenu.frames && g_PickHandles.frames)
    std::printf("target picking frame / HitObjects on the same objects, process CPU time per frame: %.2f (%.1f us / %.1f us)\n",
                g_PickMenu.PerFrame() / g_PickHandles.PerFrame(), g_PickMenu.PerFrame() * 1e6, g_PickHandles.PerFrame() * 1e6);
  if (!g_PickBenchFolder.empty()) std::filesystem::remove_all(g_PickBenchFolder);
  return 0;
}
