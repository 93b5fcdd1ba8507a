// CPU time of one frame of the action queue (the performer's walk with its watchdog, then the
// scheduler's readiness rules) over 64 queued attacks that wait on their target's earlier
// action, against a plain walk over the 64 slots' busy and phase words. The 3D battle control
// runs without an engine world on bare characters, in a fresh folder under /tmp with the sample
// edit and floating-number files; both run in the same process and the ratio is printed.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "apps/sampledata/floating_num_files.h"
#include "apps/sampledata/martial_art_edit_file.h"
#include "bench/bench_main.h"
#include "bench/bench_world.h"
#include "game/battle/fight_man_data.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/data/role_data.h"
#include "platform/win32/win_time.h"

namespace {

using bench_sample::CpuSeconds;

struct QueueTiming {
  double seconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / static_cast<double>(frames) : 0; }
};
QueueTiming g_Queue, g_Walk;
std::string g_QueueFolder;
std::unique_ptr<CombatControlClass> g_pQueueControl;
std::unique_ptr<PlayerTeamStruct> g_pQueuePlayers;
std::unique_ptr<EnemyTeamStruct> g_pQueueEnemies;
std::unique_ptr<RoleDataStruct> g_pQueueRoles;

bool PrepareQueue() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  g_QueueFolder = "/tmp/martial_art_queue_bench_XXXXXX";
  if (!mkdtemp(g_QueueFolder.data()) || chdir(g_QueueFolder.c_str()) != 0) return false;
  auto files = sampledata::FloatingNumFiles();
  files.emplace_back("Bin\\Combat\\MartialArtEdit.bin", sampledata::MartialArtEditFile());
  for (const auto& [path, bytes] : files) {
    std::string p = path;
    for (char& c : p)
      if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  SetTestClock(1000);
  g_pQueueControl = std::make_unique<CombatControlClass>(nullptr);
  g_pQueuePlayers = std::make_unique<PlayerTeamStruct>();
  g_pQueueEnemies = std::make_unique<EnemyTeamStruct>();
  g_pQueueRoles = std::unique_ptr<RoleDataStruct>(new RoleDataStruct[2]{});
  CombatCharacterControl* chars = g_pQueueControl->GetCharacterControl();
  for (int side = 0; side < 2; ++side) {
    FightManStruct& m = side == 0 ? g_pQueuePlayers->Man[0] : g_pQueueEnemies->Man[0];
    (side == 0 ? g_pQueuePlayers->nCount : g_pQueueEnemies->nCount) = 1;
    (side == 0 ? g_pQueuePlayers->nPosition : g_pQueueEnemies->nPosition)[0] = 1;
    g_pQueueRoles.get()[side].nHP = g_pQueueRoles.get()[side].nMaxHP = 100;
    m.pRoleData = &g_pQueueRoles.get()[side];
    m.nCharacter = chars->AddCharacter(side, 1);
  }
  // The enemy's own earlier action holds every attack on it.
  g_pQueueEnemies->Man[0].nSequence = 1;
  CombatOwnerRecord* owner = g_pQueueControl->GetOwner();
  owner->pPlayerTeam = g_pQueuePlayers.get();
  owner->pEnemyTeam = g_pQueueEnemies.get();
  CMartialArtControl* queue = g_pQueueControl->GetMartialArtControl();
  auto r = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(r.get());
  r->Kind = kCombatKindItem;
  r->UseId = 1;
  r->ActorSide = 0, r->ActorCount = 1, r->ActorEntry[0] = 1, r->ActorSlot[0] = 1;
  r->TargetSide = 1, r->TargetCount = 1, r->TargetEntry[0] = 1, r->TargetSlot[0] = 1;
  // Sequence 1 goes to a record cleared at once: every queued one comes after the enemy's stamp.
  queue->PushProgressData(r.get());
  queue->ClearAllProgress();
  while (queue->PushProgressData(r.get())) {
  }
  g_pQueueEnemies->Man[0].nSequence = 1;
  ready = queue->GetBusyCount() == CMartialArtControl::kSlots ? 1 : 0;
  return ready == 1;
}

void BM_QueueFrame(benchmark::State& state) {
  if (!PrepareQueue()) {
    state.SkipWithError("the queue could not be filled");
    return;
  }
  CMartialArtControl* queue = g_pQueueControl->GetMartialArtControl();
  for (auto _ : state) {
    const double start = CpuSeconds();
    queue->UpdatePerformances();
    queue->Update();
    g_Queue.seconds += CpuSeconds() - start;
    ++g_Queue.frames;
  }
  if (queue->GetBusyCount() != CMartialArtControl::kSlots) state.SkipWithError("a record left the queue");
}

// The same 64 slots: each slot's busy, started and phase words read and compared.
void BM_PlainWalk(benchmark::State& state) {
  if (!PrepareQueue()) {
    state.SkipWithError("the queue could not be filled");
    return;
  }
  CMartialArtControl* queue = g_pQueueControl->GetMartialArtControl();
  for (auto _ : state) {
    const double start = CpuSeconds();
    int n = 0;
    for (int i = 0; i < CMartialArtControl::kSlots; ++i) {
      const CombatProgressData* r = queue->GetSlot(i);
      if (r->Busy && !r->Started && r->Phase != r->WatchPhase + 1) ++n;
    }
    benchmark::DoNotOptimize(n);
    g_Walk.seconds += CpuSeconds() - start;
    ++g_Walk.frames;
  }
}

BENCHMARK(BM_QueueFrame)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_pQueueControl) g_pQueueControl->GetMartialArtControl()->ClearAllProgress();
  g_pQueueControl.reset();
  if (!g_QueueFolder.empty()) std::filesystem::remove_all(g_QueueFolder);
  if (g_Queue.frames && g_Walk.frames)
    std::printf("64 queued records: queue frame / plain walk, CPU time per frame: %.1f (%.2f us / %.3f us)\n",
                g_Queue.PerFrame() / g_Walk.PerFrame(), g_Queue.PerFrame() * 1e6, g_Walk.PerFrame() * 1e6);
  return 0;
}
