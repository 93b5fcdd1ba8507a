// CPU time per frame of a battle with the battle system edit dialog (218) open: the 3D battle
// control's frame of the sample battle scene with the dialog's Dear ImGui frame drawn over it,
// against the same battle frame alone. Headless on the sample data set; each frame ends with
// D3D9FinishDrawing; both run in the same process and the ratio is printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/stage/combat_control.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/devtools/combat_dialogs.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing
#include "platform/dialog/dialog_painter.h"
#include "platform/win32/win_time.h"

namespace {

using bench_sample::CpuSeconds;

constexpr int kWidth = 1024, kHeight = 768;

struct DialogBenchTiming {
  double seconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / frames : 0; }
};
DialogBenchTiming g_Plain, g_WithDialog;
std::filesystem::path g_DialogBenchFolder;

bool PrepareDialogBench() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  setenv("WQ7_HEADLESS", "1", 0);
  g_DialogBenchFolder = bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "combat_dialog_bench");
  if (g_DialogBenchFolder.empty()) return false;
  KSMemCreateDefaultHeaps();
  g_WorldID = bench_sample::CreateBenchWorld("dialog", kWidth, kHeight);
  if (!g_WorldID) return false;
  SetScreenSize(kWidth, kHeight);
  g_pKsRcManager = new CKsRcManager(g_WorldID);
  g_pKsRcManager->CreateScene();
  g_GameState.GameMode = 31;
  SetTestClock(100000);
  ready = 1;
  return true;
}

// Dialog 218 as the modal loop holds it, with its check boxes as the game shows them.
std::unique_ptr<DialogWindow> MakeSystemDialog() {
  RegisterCombatDialogs();
  const DialogResource* r = FindDialogResource(218);
  if (!r) return nullptr;
  auto d = std::make_unique<DialogWindow>();
  d->pResource = r;
  for (int i = 0; i < r->nControls; ++i) {
    const DialogControlResource& c = r->pControls[i];
    DialogControl control;
    control.nId = c.nId;
    control.nKind = c.nKind;
    control.Text = c.pszText;
    control.dwState = c.dwState;
    control.rc = {c.x, c.y, c.x + c.cx, c.y + c.cy};
    control.bChecked = (i % 2) == 0;
    d->Controls.push_back(std::move(control));
  }
  return d;
}

void RunDialogBench(benchmark::State& state, DialogBenchTiming& timing, bool bDialog) {
  if (!PrepareDialogBench()) {
    state.SkipWithError("no headless world or sample data");
    return;
  }
  auto control = std::make_unique<CombatControlClass>(nullptr);
  control->StartCombat(1);
  control->LoadCombatScene(1);
  control->GetCameraControl()->GetCamera(1);
  control->GetCameraControl()->SetCamera(1, nullptr, -1, 0);
  for (int i = 0; i < 3; ++i) AdvanceTestClock(30), control->FrameMove();  // first draws load and compile
  std::unique_ptr<DialogWindow> dialog = MakeSystemDialog();
  std::unique_ptr<DialogPainter> painter;
  if (bDialog && dialog) painter = std::make_unique<DialogPainter>(KSGetWorldDevice(g_WorldID));
  // Over the battle frame drawn just before it (the modal loop draws over the kept frame).
  if (painter) painter->SetRestoreBackground(false);
  std::vector<std::pair<int, int>> commands;
  if (painter) painter->Frame(dialog.get(), &commands);  // the font atlas is built once
  for (auto _ : state) {
    const double start = CpuSeconds();
    AdvanceTestClock(30);
    control->FrameMove();
    if (painter) painter->Frame(dialog.get(), &commands);
    D3D9FinishDrawing();
    timing.seconds += CpuSeconds() - start;
    ++timing.frames;
  }
  painter.reset();
  control->EndCombat();
  control.reset();
  delete g_pCombatKestrel3D;
  g_pCombatKestrel3D = nullptr;
  delete g_pFloatingNum;
  g_pFloatingNum = nullptr;
}

void BM_BattleFrame(benchmark::State& state) { RunDialogBench(state, g_Plain, false); }
void BM_BattleFrameWithDialog(benchmark::State& state) { RunDialogBench(state, g_WithDialog, true); }

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BattleFrameWithDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_pKsRcManager;
  g_pKsRcManager = nullptr;
  if (g_WorldID) KSDeleteWorld(g_WorldID);
  if (!g_DialogBenchFolder.empty()) std::filesystem::remove_all(g_DialogBenchFolder);
  if (g_Plain.frames && g_WithDialog.frames)
    std::printf("battle frame with dialog 218 / the same frame without it, process CPU time per frame: %.2f (%.3f ms / %.3f ms)\n",
                g_WithDialog.PerFrame() / g_Plain.PerFrame(), g_WithDialog.PerFrame() * 1e3, g_Plain.PerFrame() * 1e3);
  return 0;
}
