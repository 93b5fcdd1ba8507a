// CPU time of one 30 ms update of nine combat characters of the sample fighter (models, motion,
// shadow, effects, status pass) against the same nine engine characters advanced alone by the
// same step. Headless on the sample data set; both run in turn in the same process and the
// ratio is printed.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_world.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/core/shell_globals.h"
#include "game/field3d/avatar.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/win_window.h"

namespace {

constexpr int kCombatBenchMen = 9;
constexpr float kCombatBenchStep = 1.05f;

bench_sample::RunTiming g_Characters, g_Engine;
std::filesystem::path g_Folder;
CombatControlClass* g_pBenchControl = nullptr;
std::vector<CombatCharacter*> g_Men;

// The sample set, a headless world, a battle scene, the control and nine fighters (players on
// slots 1..6, enemies on 1..3) idling; once per process.
bool CombatBenchPrepare() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  setenv("WQ7_HEADLESS", "1", 0);
  g_Folder = bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "combat_character_bench");
  if (g_Folder.empty()) return false;
  KSMemCreateDefaultHeaps();
  g_WorldID = bench_sample::CreateBenchWorld("combat", 320, 240);
  if (!g_WorldID) return false;
  g_pKsRcManager = new CKsRcManager(g_WorldID);
  g_pKsRcManager->CreateScene();
  g_pAvatar = new Avatar();
  g_pBenchControl = new CombatControlClass(nullptr);
  if (g_pBenchControl->StartCombat(1) != 1) return false;
  for (int i = 0; i < kCombatBenchMen; ++i) {
    const int side = i < 6 ? 0 : 1, slot = i < 6 ? i + 1 : i - 5;
    const int n = g_pBenchControl->LoadCombatCharacter(1, "Fighter", side, nullptr, slot);
    CombatCharacter* c = g_pBenchControl->GetCharacterControl()->GetCharacter(n);
    if (!c || !c->GetNowCharacterID()) return false;
    c->SetPosition(CVector3(CombatControlClass::GetFormationPosition(side, slot)), 1);
    g_Men.push_back(c);
  }
  ready = 1;
  return true;
}

template <class Step>
void CombatBenchRun(benchmark::State& state, bench_sample::RunTiming& timing, Step step) {
  if (!CombatBenchPrepare()) {
    state.SkipWithError("no headless world or sample data");
    return;
  }
  for (auto _ : state) {
    const double start = bench_sample::CpuSeconds();
    step();
    timing.seconds += bench_sample::CpuSeconds() - start;
    ++timing.runs;
  }
}

void BM_CombatCharacters(benchmark::State& state) {
  CombatBenchRun(state, g_Characters, [] { g_pBenchControl->GetCharacterControl()->UpdateAll(kCombatBenchStep); });
}

void BM_EngineCharacters(benchmark::State& state) {
  CombatBenchRun(state, g_Engine, [] {
    for (CombatCharacter* c : g_Men) {
      const KsCharacterHandle h = Field3DHandle<KsCharacterHandle>(c->GetNowCharacterID());
      h.PlayAction(h.GetCurrentAction(), kCombatBenchStep, 1, 1, 0, 0, 0, 0);
    }
  });
}

BENCHMARK(BM_CombatCharacters)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_EngineCharacters)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  delete g_pBenchControl;
  delete g_pCombatKestrel3D;
  g_pCombatKestrel3D = nullptr;
  delete g_pAvatar;
  g_pAvatar = nullptr;
  delete g_pKsRcManager;
  g_pKsRcManager = nullptr;
  if (g_WorldID) KSDeleteWorld(g_WorldID);
  if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder);
  if (g_Characters.runs && g_Engine.runs)
    std::printf("9 combat characters / 9 engine characters, CPU time per 30 ms update: %.2f (%.1f us / %.1f us)\n",
                g_Characters.PerRun() / g_Engine.PerRun(), g_Characters.PerRun() * 1e6, g_Engine.PerRun() * 1e6);
  return 0;
}
