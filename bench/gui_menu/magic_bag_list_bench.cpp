// The item bag page's list over a bag of 800 weapon stacks (every stack looked up and filtered,
// its row cloned, filled and added, then each row's recipe found among 2048 recipes and its
// yield and cost written) beside the same list without a compound table, in turn within one
// loop. On the sample data set without a device or world (the main menu layout is read without a
// menu scene); the mean time of the list with recipes is printed against its goal of 8 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "base/core/error_log.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "game/core/all_design_file.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/role_man.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/mainmenu/main_menu_select.h"
#include "game/mainmenu/menu_magic_bag.h"
#include "game/workshop/working_house_data.h"

namespace {

bench_sample::RunTiming g_MagicBagWithRecipes, g_MagicBagWithout;
MenuMagicBag* g_pMagicBagPage = nullptr;
std::unique_ptr<CWorkingHouseData> g_pMagicBagRecipes;
int g_nMagicBagRoleCount = 1;
RoleManClass* g_pMagicBagRoles[kMainMenuRoles] = {};

// 2048 recipes whose sources run over the item ids 12..511 from the last recipe down.
bool WriteMagicBagRecipes() {
  std::string b(CompoundTableFileIdStr);
  b.resize(40, '\0');
  auto put = [&b](std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  };
  put(2);
  put(0);
  put(44 + 24);
  put(0);
  put(kMagicBagRecipeIds);
  put(44 + 24);
  put(0);
  for (int id = 1; id <= kMagicBagRecipeIds; ++id) {
    for (int w = 0; w < 29; ++w)
      put(w == 13 ? 12 + (kMagicBagRecipeIds - id) % 500 : w == 17 ? 10 : w == 25 ? 13 : w == 26 ? 1 : 0);
  }
  std::ofstream("magic_bag_bench_compound.dat", std::ios::binary) << b;
  std::strcpy(CompoundTableName, "magic_bag_bench_compound.dat");
  return true;
}

template <class Step>
void RunWithoutDevice(Step step) {
  try {
    step();
  } catch (...) {
  }
}

bool PrepareMagicBagPage() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "magic_bag_list_bench").empty()) return false;
  SetExitGameThrows(true);
  LoadDesignTable();
  g_pItemClass = new ItemClass;
  if (!WriteMagicBagRecipes()) return false;
  g_pMagicBagRecipes = std::make_unique<CWorkingHouseData>();
  g_pRoleManGroupControl = new RoleManGroupControlClass;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  if (!pGroup) return false;
  g_pMagicBagRoles[0] = pGroup->InsertRoleData(1, false, false, false);
  if (!g_pMagicBagRoles[0]) return false;
  pGroup->AddSpiritValue(100);
  ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    pBag->Stacks[i] = ItemStackStruct{};
    pBag->Stacks[i].nItemId = 12 + i % 12;
    pBag->Stacks[i].nCount = 1 + i % 99;
  }
  pBag->nCount = kItemBagMaxStacks;
  MenuGUI* pDialog = nullptr;
  for (MenuGUI* p = ReadDialogLayout(nullptr, kLayoutDialogINI, __FILE__, __LINE__); p; p = p->GetNextDialog())
    if (std::string(p->GetName()) == "MagicBag") pDialog = p;
  if (!pDialog) return false;
  g_pMagicBagPage = new MenuMagicBag(pDialog);
  g_pWorkingHouseProcess = g_pMagicBagRecipes.get();
  // The help panels' icons need a device: the open ends there, after the list is made.
  RunWithoutDevice(
      [] { g_pMagicBagPage->OpenMagicBag(nullptr, nullptr, nullptr, &g_nMagicBagRoleCount, g_pMagicBagRoles, 0); });
  ready = 1;
  return true;
}

void BM_MagicBagListWithRecipesBesideWithout(benchmark::State& state) {
  if (!PrepareMagicBagPage()) return state.SkipWithError("no sample data set or item bag page");
  for (auto _ : state) {
    g_pWorkingHouseProcess = g_pMagicBagRecipes.get();
    g_MagicBagWithRecipes.Time([] { g_pMagicBagPage->RefreshItemList(); });
    g_pWorkingHouseProcess = nullptr;
    g_MagicBagWithout.Time([] { g_pMagicBagPage->RefreshItemList(); });
  }
  g_pWorkingHouseProcess = g_pMagicBagRecipes.get();
  g_pMagicBagPage->RefreshItemList();
  if (g_pMagicBagPage->GetRowCount() < kItemBagMaxStacks || g_pMagicBagPage->GetRowRecipe(kItemBagMaxStacks - 1) < 1)
    state.SkipWithError("the list is not 800 rows with recipes");
}

BENCHMARK(BM_MagicBagListWithRecipesBesideWithout)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_MagicBagWithRecipes.runs && g_MagicBagWithout.runs)
    std::printf("item bag list with 2048 recipes %.3f ms (without recipes %.3f ms), goal under 8 ms\n",
                g_MagicBagWithRecipes.PerRun() * 1e3, g_MagicBagWithout.PerRun() * 1e3);
  return 0;
}
