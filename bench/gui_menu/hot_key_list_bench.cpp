// The hot-key page's item list over a bag of 800 usable stacks (the bag sorted, every stack
// looked up and filtered by kind and user, and its row cloned, filled and added) beside
// ItemBagSort of the same bag alone, in turn within one loop. On the sample data set without a
// device or world (the main menu layout is read without a menu scene); the mean time of the
// list is printed against its goal of 8 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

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
#include "game/mainmenu/menu_hot_key.h"

namespace {

using HotKeyListTiming = bench_sample::RunTiming;
HotKeyListTiming g_HotKeyList, g_HotKeyBagSort;

MenuHotKey* g_pHotKeyPage = nullptr;
ItemBagStruct* g_pHotKeyBag = nullptr;
int g_nHotKeyMemberCount = 1;
RoleManClass* g_pHotKeyMembers[kMainMenuRoles] = {};
std::vector<int> g_HotKeyItems;  // the sample items the hot-key item tab lists for role 1

// Without a device the icon stores cannot make their surfaces: a step that prepares icons ends
// in the fatal report, thrown here and caught once the rows are made.
template <class Step>
void RunWithoutDevice(Step step) {
  try {
    step();
  } catch (...) {
  }
}

// The bag in reverse order of id, so that every sort has work to do.
void ShuffleHotKeyBag() {
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    g_pHotKeyBag->Stacks[i] = ItemStackStruct{};
    g_pHotKeyBag->Stacks[i].nItemId = g_HotKeyItems[g_HotKeyItems.size() - 1 - i % g_HotKeyItems.size()];
    g_pHotKeyBag->Stacks[i].nCount = 1 + i % 99;
  }
  g_pHotKeyBag->nCount = kItemBagMaxStacks;
}

bool PrepareHotKeyPage() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "hot_key_list_bench").empty()) return false;
  SetExitGameThrows(true);
  LoadDesignTable();
  g_pItemClass = new ItemClass;
  // The usable items (type 14, the kinds the tab lists) that role 1 may use.
  for (int id = 1; id < 1000; ++id) {
    const ItemDataStruct* pItem = ItemRecord(id);
    if (!pItem || pItem->nType != 14 || !(pItem->nUsableMask & 1)) continue;
    const int k = pItem->nEffectKind;
    if (k == 4 || k == 6 || k == 7 || k == 10 || k == 53) g_HotKeyItems.push_back(id);
  }
  if (g_HotKeyItems.empty()) return false;
  g_pRoleManGroupControl = new RoleManGroupControlClass;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  if (!pGroup) return false;
  g_pHotKeyMembers[0] = pGroup->InsertRoleData(1, false, false, false);
  if (!g_pHotKeyMembers[0]) return false;
  g_pHotKeyBag = pGroup->GetPlayerGroupItem();
  MenuGUI* pDialog = nullptr;
  for (MenuGUI* p = ReadDialogLayout(nullptr, kLayoutDialogINI, __FILE__, __LINE__); p; p = p->GetNextDialog())
    if (std::string(p->GetName()) == "MartialHotKey") pDialog = p;
  if (!pDialog) return false;
  g_pHotKeyPage = new MenuHotKey(pDialog);
  ShuffleHotKeyBag();
  // Opening prepares the item icon slots, which needs a device: the page opens without the item
  // table, which only the lists read.
  ItemClass* pItems = g_pItemClass;
  g_pItemClass = nullptr;
  RunWithoutDevice([] { g_pHotKeyPage->OpenHotKey(nullptr, nullptr, &g_nHotKeyMemberCount, g_pHotKeyMembers, 0, 0); });
  g_pItemClass = pItems;
  if (g_pHotKeyPage->GetShownCount() < 1) return false;
  g_pHotKeyPage->SetListType(1);
  for (int i = 0; i < 3; ++i) {
    ShuffleHotKeyBag();
    RunWithoutDevice([] { g_pHotKeyPage->RefreshSelection(); });
  }
  ready = 1;
  return true;
}

void BM_HotKeyItemListBesideBagSort(benchmark::State& state) {
  if (!PrepareHotKeyPage()) return state.SkipWithError("no sample data set, usable item or hot-key page");
  for (auto _ : state) {
    ShuffleHotKeyBag();
    g_HotKeyList.Time([] { RunWithoutDevice([] { g_pHotKeyPage->RefreshSelection(); }); });
    ShuffleHotKeyBag();
    g_HotKeyBagSort.Time([] { ItemBagSort(g_pHotKeyBag); });
  }
  if (g_pHotKeyPage->GetListCount() != kItemBagMaxStacks) state.SkipWithError("the list is not 800 rows");
}

BENCHMARK(BM_HotKeyItemListBesideBagSort)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_HotKeyList.runs && g_HotKeyBagSort.runs)
    std::printf("hot-key item list %.3f ms (ItemBagSort alone %.3f ms), goal under 8 ms\n",
                g_HotKeyList.PerRun() * 1e3, g_HotKeyBagSort.PerRun() * 1e3);
  return 0;
}
