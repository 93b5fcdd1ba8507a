// The equipment page's list over a bag of 800 weapon stacks (FillEquipList: the bag sorted,
// every stack looked up and filtered by slot and role, and its row cloned, filled and added)
// beside ItemBagSort of the same bag alone, in turn within one loop. On the sample data set
// without a device or world (the main menu layout is read without a menu scene); the mean time
// of the list is printed against its goal of 16 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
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
#include "game/mainmenu/menu_equipment.h"

namespace {

using EquipListTiming = bench_sample::RunTiming;
EquipListTiming g_EquipList, g_BagSort;

// Without a device the item icon store cannot make its surface: the list's last step (preparing
// the icon slots) ends in the fatal report, thrown here and caught once the rows are made.
void FillEquipListWithoutDevice(MenuEquipment* pPage) {
  try {
    pPage->FillEquipList();
  } catch (...) {
  }
}
MenuEquipment* g_pEquipPage = nullptr;
ItemBagStruct* g_pEquipBag = nullptr;
int g_nEquipRoleCount = 1;
RoleManClass* g_pEquipRoles[kMainMenuRoles] = {};

// The bag in reverse order of type and id, so that every sort has work to do.
void ShuffleEquipBag() {
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    g_pEquipBag->Stacks[i] = ItemStackStruct{};
    // The eight sample weapons both heroes may wear, from the highest id down.
    static constexpr int kWeapons[8] = {23, 22, 17, 16, 15, 14, 13, 12};
    g_pEquipBag->Stacks[i].nItemId = kWeapons[i % 8];
    g_pEquipBag->Stacks[i].nCount = 1 + i % 99;
  }
  g_pEquipBag->nCount = kItemBagMaxStacks;
}

bool PrepareEquipPage() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "equipment_list_bench").empty()) return false;
  SetExitGameThrows(true);
  LoadDesignTable();
  g_pItemClass = new ItemClass;
  g_pRoleManGroupControl = new RoleManGroupControlClass;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  if (!pGroup) return false;
  g_pEquipRoles[0] = pGroup->InsertRoleData(1, false, false, false);
  if (!g_pEquipRoles[0]) return false;
  g_pEquipBag = pGroup->GetPlayerGroupItem();
  MenuGUI* pDialog = nullptr;
  for (MenuGUI* p = ReadDialogLayout(nullptr, kLayoutDialogINI, __FILE__, __LINE__); p; p = p->GetNextDialog())
    if (std::string(p->GetName()) == "Equipment") pDialog = p;
  if (!pDialog) return false;
  g_pEquipPage = new MenuEquipment(pDialog);
  g_pEquipPage->m_pRoleCount = &g_nEquipRoleCount;
  g_pEquipPage->m_Roles[0] = g_pEquipRoles[0];
  g_pEquipPage->m_pItemBag = g_pEquipBag;
  g_pEquipPage->m_nEquipSlot = 0;
  for (int i = 0; i < 3; ++i) {
    ShuffleEquipBag();
    FillEquipListWithoutDevice(g_pEquipPage);
  }
  ready = 1;
  return true;
}

void BM_FillEquipListBesideBagSort(benchmark::State& state) {
  if (!PrepareEquipPage()) return state.SkipWithError("no sample data set");
  for (auto _ : state) {
    ShuffleEquipBag();
    g_EquipList.Time([] { FillEquipListWithoutDevice(g_pEquipPage); });
    ShuffleEquipBag();
    g_BagSort.Time([] { ItemBagSort(g_pEquipBag); });
  }
  if (g_pEquipPage->m_nEquipListCount != kItemBagMaxStacks + 1) state.SkipWithError("the list is not 801 rows");
}

BENCHMARK(BM_FillEquipListBesideBagSort)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_EquipList.runs && g_BagSort.runs)
    std::printf("FillEquipList %.3f ms (ItemBagSort alone %.3f ms), goal under 16 ms\n", g_EquipList.PerRun() * 1e3,
                g_BagSort.PerRun() * 1e3);
  return 0;
}
