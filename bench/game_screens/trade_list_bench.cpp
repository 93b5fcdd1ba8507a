// The shop's sell list over a bag of 800 weapon stacks (MakeSellList: every stack looked up,
// filtered by tab, priced, and its row cloned from the template, filled and added), against
// cloning the same 800 rows from the template of the same "ItemList" and adding them directly
// with the same three texts, in turn within one loop. On the sample data set without a device
// or world (the layout is read without a menu scene); the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "game/core/all_design_file.h"
#include "game/data/item_bag.h"
#include "game/data/item_class.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"
#include "game/shop/menu_trade.h"

namespace {

using TradeTiming = bench_sample::RunTiming;
TradeTiming g_SellList, g_DirectRows;
MenuTradeClass* g_pBenchShop = nullptr;

void AddRowsDirectly();

bool PrepareShop() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "trade_list_bench").empty()) return false;
  LoadDesignTable();
  g_pItemClass = new ItemClass;
  g_pRoleManGroupControl = new RoleManGroupControlClass;
  RoleManGroupClass* pGroup = g_pRoleManGroupControl->GetNowRoleManGroup();
  if (!pGroup) return false;
  ItemBagStruct* pBag = pGroup->GetPlayerGroupItem();
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    pBag->Stacks[i] = ItemStackStruct{};
    pBag->Stacks[i].nItemId = 12 + i % 12;  // the twelve sample weapons
    pBag->Stacks[i].nCount = 1 + i % 99;
  }
  pBag->nCount = kItemBagMaxStacks;
  g_pBenchShop = new MenuTradeClass(nullptr);
  g_pBenchShop->m_nTypeTab = TRADE_TAB_WEAPON;
  // Warm-up of both ways (first allocations, first look-ups).
  for (int i = 0; i < 3; ++i) {
    g_pBenchShop->MakeSellList();
    AddRowsDirectly();
  }
  ready = 1;
  return true;
}

MenuGUIListBox* BenchList() {
  return static_cast<MenuGUIListBox*>(g_pBenchShop->m_pMainDialog->FindControl("ItemList", MENU_CONTROL_LISTBOX));
}

// The 800 rows cloned from the list's template and added with three texts each.
void AddRowsDirectly() {
  MenuGUIListBox* pList = BenchList();
  auto* pTemplate = static_cast<MenuGUIStatic*>(pList->GetRowControl());
  pList->RemoveAllItems();
  for (int i = 0; i < kItemBagMaxStacks; ++i) {
    MenuGUIStatic* pRow = pTemplate->Clone();
    char szText[16];
    pRow->GetElement("ItemTitle")->SetText("item");
    std::snprintf(szText, sizeof szText, "%d", i);
    pRow->GetElement("ItemPrice")->SetText(szText);
    pRow->GetElement("ItemCount")->SetText(szText);
    pList->AddItem(pRow);
  }
}

// Both ways in turn within one loop, so that the allocator's state (which the first of two
// separate runs pays for) weighs on both alike.
void BM_SellListAgainstDirectRows(benchmark::State& state) {
  if (!PrepareShop()) return state.SkipWithError("no sample data set");
  for (auto _ : state) {
    g_SellList.Time([] { g_pBenchShop->MakeSellList(); });
    g_DirectRows.Time(AddRowsDirectly);
  }
  if (g_pBenchShop->m_nListCount != kItemBagMaxStacks) state.SkipWithError("the list is not 800 rows");
}

BENCHMARK(BM_SellListAgainstDirectRows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  bench_sample::PrintRatio("MakeSellList / direct rows", g_SellList, g_DirectRows, ", goal under 1.5");
  return 0;
}
