// The Compound menu's list built for a tab (CWorkingHouseMenu::BuildCompoundList) over a compound
// table of 2048 recipes, a bag of 800 stacks and nine party roles in full equipment, against the
// bag and worn counts of the same recipes taken alone (the lookups the list makes), in turn within
// one loop, in one process: the game started headless on the sample data set with that table,
// the workshop entered and its Compound menu open. The time per build and the ratio are printed
// at the end; the goal is under 8 ms a build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_game.h"
#include "bench/bench_main.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/item_bag.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/field/people_class.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_data.h"
#include "game/workshop/working_house_menu.h"
#include "platform/win32/win_time.h"

namespace {

constexpr int kCompoundBenchRecipes = 2048;
std::filesystem::path g_CompoundFolder;
CWorkingHouse* g_pCompoundHouse = nullptr;
bench_sample::RunTiming g_BuildTiming, g_CountTiming;
long g_nCountSink = 0;

void CompoundPut32(std::string& s, std::int32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
}

// Recipe n on tab n % 7 + 1 with three materials among the sample items 1..59.
std::string CompoundBenchTable() {
  std::string s("WQ7 Compound");
  s.resize(40, '\0');
  CompoundPut32(s, 2);
  const int levelOffset = 44 + 24, recipeOffset = levelOffset + 32;
  CompoundPut32(s, 1), CompoundPut32(s, levelOffset), CompoundPut32(s, 0);
  CompoundPut32(s, kCompoundBenchRecipes), CompoundPut32(s, recipeOffset), CompoundPut32(s, 0);
  for (std::int32_t w : {6, 100, 7, 1, 0, 0, 0, 0}) CompoundPut32(s, w);
  for (int n = 0; n < kCompoundBenchRecipes; ++n) {
    std::int32_t w[29] = {};
    std::snprintf(reinterpret_cast<char*>(&w[1]), 32, "R%04d", n + 1);
    w[9] = n % 7 + 1;
    w[10] = -1;
    for (int k = 0; k < 3; ++k) w[11 + 2 * k] = 1 + (n * 7 + k * 13) % 59, w[12 + 2 * k] = 1 + k;
    w[17] = n % 50;
    w[18] = 6;
    w[25] = 1 + n % 59;
    w[26] = 1;
    for (std::int32_t v : w) CompoundPut32(s, v);
  }
  return s;
}

bool PrepareCompound() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  const auto writeRecipes = [](const std::filesystem::path& set) {
    std::ofstream(set / "Data" / "Compound.dat", std::ios::binary) << CompoundBenchTable();
  };
  if (!bench_sample::StartBenchGame(WQ7_SAMPLEDATA_EXE, "compound_list_bench", "MAP=1 /w /sWidth=1024 /sHeight=768",
                                    &g_CompoundFolder, writeRecipes) ||
      !g_pPeople)
    return false;
  if (!g_pWorkingHouseProcess || g_pWorkingHouseProcess->GetCompoundCount() != kCompoundBenchRecipes) return false;
  g_pCompoundHouse = static_cast<CWorkingHouse*>(g_pPeople->GetWorkingHouse());
  RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr;
  if (!g_pCompoundHouse || !pGroup) return false;
  // Nine roles, each in full equipment; a bag of 800 stacks.
  for (int id = 1; id <= 9; ++id) {
    if (!pGroup->GetRoleMan(id, true)) pGroup->JoinRoleMan(id, 0);
    if (RoleManClass* p = pGroup->GetRoleMan(id, true))
      for (int slot = 0; slot < kRoleEquipSlots; ++slot) p->GetRoleData()->Equipment[slot].nItemId = 12 + (id + slot) % 24;
  }
  ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    pBag->Stacks[i] = ItemStackStruct{};
    pBag->Stacks[i].nItemId = 1 + i % 59;
    pBag->Stacks[i].nCount = 1 + i % 99;
  }
  pBag->nCount = kItemBagMaxStacks;
  g_GameLinks.pfnFullScreenFadeIn = nullptr;
  g_pCompoundHouse->EnterWorkingHouse(0);
  for (int i = 0; i < 3; ++i) AdvanceTestClock(40), g_pCompoundHouse->ProcessWorkingHouse();
  g_pCompoundHouse->SetState(WHS_COMPOUND_OPEN);
  AdvanceTestClock(40);
  g_pCompoundHouse->ProcessWorkingHouse();
  ready = g_pCompoundHouse->GetState() == WHS_COMPOUND && g_pCompoundHouse->GetMenu() ? 1 : 0;
  return ready == 1;
}

// The bag and worn counts of every recipe of the tab, as the list takes them.
long CompoundCountsAlone(int nTab, const ItemBagStruct* pBag, RoleManClass* const* ppRoles, int nRoles) {
  long n = 0;
  for (int id = 1; id <= kCompoundBenchRecipes; ++id) {
    const std::int32_t* r = g_pWorkingHouseProcess->GetCompoundData(id);
    if (!r || r[9] != nTab + 1) continue;
    for (int k = 0; k < 3; ++k) {
      n += ItemBagGetItemCount(pBag, r[11 + 2 * k]);
      for (int i = 0; i < nRoles; ++i)
        for (const ItemStackStruct& slot : ppRoles[i]->GetRoleData()->Equipment) n += slot.nItemId == r[11 + 2 * k];
    }
  }
  return n;
}

void BM_BuildCompoundListAgainstCountsAlone(benchmark::State& state) {
  if (!PrepareCompound()) return state.SkipWithError("the Compound menu did not open headless with the bench table");
  CWorkingHouseMenu* pMenu = g_pCompoundHouse->GetMenu();
  ItemBagStruct* pBag = g_pRoleManGroupControl->GetNowRoleManGroup()->GetPlayerGroupItem();
  int nTab = 0;
  for (auto _ : state) {
    g_BuildTiming.Time([&] { pMenu->BuildCompoundList(nTab); });
    g_CountTiming.Time(
        [&] { g_nCountSink += CompoundCountsAlone(nTab, pBag, pMenu->m_pPartyRoles, pMenu->m_nPartyRoleCount); });
    nTab = (nTab + 1) % 7;
  }
  if (pMenu->m_nPartyRoleCount != 9) state.SkipWithError("the party is not nine roles");
}

BENCHMARK(BM_BuildCompoundListAgainstCountsAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_hMainWnd) DestroyWindow(g_hMainWnd);
  if (!g_CompoundFolder.empty()) std::filesystem::remove_all(g_CompoundFolder);
  bench_sample::PrintRatio("BuildCompoundList / its counts alone", g_BuildTiming, g_CountTiming,
                           " a tab, goal under 8 ms");
  return 0;
}
