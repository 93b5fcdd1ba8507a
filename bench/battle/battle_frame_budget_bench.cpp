// The frame budget of a whole battle: the game started headless at 1024 x 768 on the sample data
// set, map 2's sure zone fought by six fighters (five roles and a pet) in auto battle, timed over
// 2000 battle frames after 100 warm-up ones with the clock stepped 16 ms a frame (gauges, AI,
// performances, numbers, HUD and menu all run). The enemies stand at 9999 HP and the party is kept
// at full HP by the developer flag, so the battle lasts. Against it, right after each battle
// frame, the scene as that frame left it (stage and characters, every object of the battle scene)
// posed and drawn again by the engine handles alone: both sides time the same frames, so the ratio
// does not move with where the battle stands, and where the game draws no HUD the two pictures
// must agree. Process CPU time a frame (all threads: the software
// renderer counts), each frame presented (the device draws what it kept back by then) and ending
// with D3D9FinishDrawing. Prints the mean and 95th percentile of both, the ratio and the peak
// private (anonymous) memory; exits 1 above a mean of 8 ms or 128 MB.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "bench/bench_game.h"
#include "bench/bench_stats.h"
#include "bench/bench_world.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "platform/d3d9/d3d9.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_window.h"

namespace {

using bench_sample::CpuSeconds;
using bench_sample::RunBenchGameFrame;

constexpr int kBudgetZoneArea = 4;
constexpr int kBudgetWarmUp = 100, kBudgetFrames = 2000;
constexpr DWORD kBudgetStepMs = 16;
constexpr double kBudgetMeanMs = 8.0;
constexpr double kBudgetMemoryMb = 128.0;
// The screen the game is started at, and the part of it where the battle draws no HUD but for
// banners and yells (below the top banner, left of the formation map, above the command panel):
// there the handles' picture of a frame is the game's. Compared every kCompareEvery of kCompareFrames frames.
constexpr unsigned kBudgetWidth = 1024, kBudgetHeight = 768;
constexpr RECT kSceneBand = {0, 64, 830, 420};
constexpr int kCompareFrames = 400, kCompareEvery = 25;

template <class H>
H BudgetHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// What the frames sent to GL, summed over the timed frames.
struct BudgetCounters {
  unsigned long long Draws = 0, DrawsLeftOut = 0, BlendsLeftOut = 0, BufferStorage = 0, BufferUploads = 0,
                     BufferUploadBytes = 0, BufferUploadsLeftOut = 0, TargetReadBacks = 0;
  void Add(const D3D9GlCounters& c) {
    Draws += c.Draws;
    DrawsLeftOut += c.DrawsLeftOut;
    BlendsLeftOut += c.BlendsLeftOut;
    BufferStorage += c.BufferStorage;
    BufferUploads += c.BufferUploads;
    BufferUploadBytes += c.BufferUploadBytes;
    BufferUploadsLeftOut += c.BufferUploadsLeftOut;
    TargetReadBacks += c.TargetReadBacks;
  }
};

struct BudgetTimes {
  std::vector<double> ms;
  BudgetCounters gl;
  double Mean() const { return bench_sample::Mean(ms); }
  double P95() const { return bench_sample::Percentile(ms, 95); }

  // Runs frame, timed and counted when bTimed. The two sides draw in turn on one device: neither
  // repeats the draws of the other's frame before (the same objects in the same poses).
  template <class Fn>
  void Frame(IDirect3DDevice9* pDevice, bool bTimed, Fn frame) {
    D3D9ForgetRepeats(pDevice);
    if (bTimed) D3D9ResetGlCounters(pDevice);
    const double start = CpuSeconds();
    frame();
    if (!bTimed) return;
    ms.push_back((CpuSeconds() - start) * 1e3);
    D3D9GlCounters c;
    D3D9GetGlCounters(pDevice, &c);
    gl.Add(c);
  }
};

// The objects of the battle scene now (effects come and go during a battle).
std::vector<KsID> SceneObjects(KsID scene) {
  std::vector<KsID> objects;
  if (!scene) return objects;
  const KsSceneHandle s = BudgetHandle<KsSceneHandle>(scene);
  objects.resize(static_cast<std::size_t>(std::max(s.CountObjects(1, 1, 1), 0)));
  objects.resize(static_cast<std::size_t>(
      std::max(s.GetObjectIDs(objects.data(), 1, 1, static_cast<int>(objects.size()), 1), 0)));
  return objects;
}

// The scene's objects posed again at the motion frame the game left them at and drawn by the
// handles alone, presented as the game's frame is: the device keeps draws back until their pixels
// are needed, and a later frame's clear would cover what was never drawn. Each object gets the
// game's placement back after its pose: a relative motion adds to the placement it finds, and the
// game's next frame must find its own.
void HandlesFrame(const std::vector<KsID>& objects, IDirect3DDevice9* pDevice) {
  for (KsID id : objects) {
    const KsObjectHandle o = BudgetHandle<KsObjectHandle>(id);
    if (o.GetMotionCount() == 0) continue;
    float placed[12];
    std::memcpy(placed, o.GetMatrix(0), sizeof placed);
    o.PlayMotion(o.GetMotionLength());
    o.SetMatrix(placed, 0);
  }
  BudgetHandle<KsViewportHandle>(g_pCombatKestrel3D->GetViewportID()).Render(g_pCombatKestrel3D->GetCameraID(), 1, 1);
  // With the command panel up, the menu draws the acting role's portrait.
  if (g_pCombatMenu && g_pCombatMenu->DrawsPortrait())
    g_pCombatMenu->DrawActorAlone([] {
      BudgetHandle<KsViewportHandle>(g_pCombatKestrel3D->GetPortraitViewport())
          .Render(g_pCombatKestrel3D->GetPortraitCamera(), 1, 1);
    });
  pDevice->Present(nullptr, nullptr, nullptr, nullptr);
  D3D9FinishDrawing();
}

struct BudgetRun {
  BudgetTimes battle, handles;
  std::size_t nMostObjects = 0;
  int nCompared = 0, nSameScene = 0;  // frames whose scene band was compared, and agreed
};

// The scene band of the picture just drawn.
std::vector<std::uint32_t> SceneBand(IDirect3DDevice9* pDevice) {
  const std::vector<std::uint32_t> all = bench_frames::ReadBackBuffer(pDevice, kBudgetWidth, kBudgetHeight);
  std::vector<std::uint32_t> band;
  if (all.empty()) return band;
  for (LONG y = kSceneBand.top; y < kSceneBand.bottom; ++y) {
    const auto row = all.begin() + static_cast<std::ptrdiff_t>(y) * kBudgetWidth;
    band.insert(band.end(), row + kSceneBand.left, row + kSceneBand.right);
  }
  return band;
}

// Each battle frame, then the same frame by the handles; false when the battle ended first.
bool TimeFrames(BudgetRun* pRun) {
  IDirect3DDevice9* pDevice = KSGetWorldDevice(g_WorldID);
  pRun->battle.ms.reserve(kBudgetFrames);
  pRun->handles.ms.reserve(kBudgetFrames);
  for (int i = 0; i < kBudgetWarmUp + kBudgetFrames; ++i) {
    const bool bTimed = i >= kBudgetWarmUp;
    pRun->battle.Frame(pDevice, bTimed, [] { RunBenchGameFrame(kBudgetStepMs); });
    if (g_GameState.GameMode != 31 || !g_pCombatKestrel3D) return false;
    const std::vector<KsID> objects = SceneObjects(g_pCombatKestrel3D->GetSceneID());
    pRun->nMostObjects = std::max(pRun->nMostObjects, objects.size());
    pRun->handles.Frame(pDevice, bTimed, [&] { HandlesFrame(objects, pDevice); });
  }
  return true;
}

// After the timing and the memory reading (a read-back holds pixels of its own): more frames of
// both sides, their scene bands compared every kCompareEvery frames; false when the battle ended.
bool CompareScenes(BudgetRun* pRun) {
  IDirect3DDevice9* pDevice = KSGetWorldDevice(g_WorldID);
  for (int i = 0; i < kCompareFrames; ++i) {
    RunBenchGameFrame(kBudgetStepMs);
    if (g_GameState.GameMode != 31 || !g_pCombatKestrel3D) return false;
    const bool bCompare = i % kCompareEvery == 0;
    const std::vector<std::uint32_t> game = bCompare ? SceneBand(pDevice) : std::vector<std::uint32_t>{};
    HandlesFrame(SceneObjects(g_pCombatKestrel3D->GetSceneID()), pDevice);
    if (bCompare) {
      ++pRun->nCompared;
      if (bench_frames::Compare(game, SceneBand(pDevice)).Agree()) ++pRun->nSameScene;
    }
  }
  return true;
}

// What the frames sent to GL, a frame.
void PrintGlCounters(const char* pszWhat, const BudgetTimes& t) {
  const double n = kBudgetFrames;
  std::printf("  %s a frame: %.1f draws (%.1f left out, %.1f without their blending), %.1f buffer stores, "
              "%.1f buffer uploads (%.1f KB; %.1f unlocks of unchanged bytes left out), %.1f read-backs\n",
              pszWhat, static_cast<double>(t.gl.Draws) / n, static_cast<double>(t.gl.DrawsLeftOut) / n,
              static_cast<double>(t.gl.BlendsLeftOut) / n,
              static_cast<double>(t.gl.BufferStorage) / n,
              static_cast<double>(t.gl.BufferUploads) / n,
              static_cast<double>(t.gl.BufferUploadBytes) / n / 1024.0,
              static_cast<double>(t.gl.BufferUploadsLeftOut) / n, static_cast<double>(t.gl.TargetReadBacks) / n);
}

// The peak of the process's private memory: the anonymous pages' high-water mark is not kept by
// Linux, so the resident peak (VmHWM) less the file-backed pages resident at the end is used.
double PeakPrivateMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  double hwm = 0, file = 0;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) hwm = std::stod(line.substr(6));
    if (line.rfind("RssFile:", 0) == 0) file = std::stod(line.substr(8));
  }
  return (hwm - file) / 1024.0;
}

// The battle running in auto battle; false when something on the way failed.
bool BudgetStartBattle(std::filesystem::path* pFolder) {
  if (!bench_sample::StartBenchGame(WQ7_SAMPLEDATA_EXE, "battle_frame_budget_bench",
                                    "MAP=2 /w /sWidth=1024 /sHeight=768"  /* kBudgetWidth x kBudgetHeight */, pFolder) ||
      !g_pPeople || !g_pRoleManGroupControl)
    return false;
  RoleManGroupClass& group = *g_pRoleManGroupControl->GetNowRoleManGroup();
  for (int id = 2; id <= 6; ++id) group.JoinRoleMan(id, 0);
  group.JoinPetMan(21, 0);
  g_GameState.BattleMode = 1;
  g_GameState.BattleSpeed = 100;
  g_pPeople->StartDebugBattle(kBudgetZoneArea, 0, 0);
  for (int i = 0; i < 10 && g_GameState.GameMode != 31; ++i) RunBenchGameFrame(kBudgetStepMs);
  if (g_GameState.GameMode != 31 || !g_pCombat || g_pCombat->GetPlayerTeam()->nCount != 6) return false;
  EnemyTeamStruct& enemies = *g_pCombat->GetEnemyTeam();
  for (int n = 0; n < enemies.nCount; ++n) enemies.Man[n].pRoleData->nHP = enemies.Man[n].pRoleData->nMaxHP = 9999;
  g_DebugFlags |= kDebugInvincible;
  for (int i = 0; i < 600 && !(g_pCombatMenu && g_pCombatMenu->GetNowRole() != 0 &&
                               g_pCombat->GetCombatInfo()->nMenuStep == kPageCommand);
       ++i)
    RunBenchGameFrame(kBudgetStepMs);
  PostMessageA(g_hMainWnd, WM_CHAR, 'u', 0);
  RunBenchGameFrame(kBudgetStepMs);
  return g_pCombat->GetCombatInfo()->nMenuWord == 1;
}

}  // namespace

int main() {
  std::filesystem::path folder;
  if (!BudgetStartBattle(&folder)) {
    std::fprintf(stderr, "the zone's battle did not start in auto battle on the sample data\n");
    return 1;
  }
  if (!g_pCombatKestrel3D || g_pCombatKestrel3D->GetDevice() != KSGetWorldDevice(g_WorldID)) {
    std::fprintf(stderr, "the battle scene draws on another device than the world's\n");
    return 1;
  }
  BudgetRun run;
  const bool bStillFighting = TimeFrames(&run);
  const BudgetTimes& battle = run.battle;
  const BudgetTimes& handles = run.handles;

  const double memory = PeakPrivateMb();
  const bool bCompared = bStillFighting && CompareScenes(&run);

  std::printf("battle frame (six fighters, auto battle): mean %.3f ms, 95th percentile %.3f ms\n", battle.Mean(),
              battle.P95());
  std::printf("the same frames' objects (at most %zu) by the engine handles: mean %.3f ms, 95th percentile %.3f ms\n",
              run.nMostObjects, handles.Mean(), handles.P95());
  PrintGlCounters("battle", battle);
  PrintGlCounters("handles", handles);
  std::printf("the handles' scene was the game's on %d of %d frames compared\n", run.nSameScene, run.nCompared);
  std::printf("ratio of the means %.2f; peak private memory %.1f MB\n",
              handles.Mean() > 0 ? battle.Mean() / handles.Mean() : 0.0, memory);
  g_DebugFlags &= ~kDebugInvincible;
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
  if (!folder.empty()) std::filesystem::remove_all(folder);
  if (!bStillFighting || !bCompared) {
    std::fprintf(stderr, "the battle ended before the timed and compared frames did\n");
    return 1;
  }
  // The game's banners and yells may cover the band (often, in auto battle); a frame or more
  // must agree, or the handles drew another view.
  if (run.nSameScene == 0) {
    std::fprintf(stderr, "the engine handles drew another scene than the game's\n");
    return 1;
  }
  if (battle.Mean() > kBudgetMeanMs || memory > kBudgetMemoryMb) {
    std::fprintf(stderr, "over budget: a mean of %.0f ms and %.0f MB allowed\n", kBudgetMeanMs, kBudgetMemoryMb);
    return 1;
  }
  return 0;
}
