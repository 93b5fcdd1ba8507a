// The collection book's enemy page shown over a table of 2048 enemies (ShowPage: the list cleared,
// every entry looked up in the enemy table, filtered, its row cloned from the template, named and
// enabled or not, and the empty panel), against cloning, naming and adding the same rows to the
// same "List" directly, in turn within one loop. On the sample data set with its collection
// table replaced, without a device or world; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "apps/sampledata/collection_table_writer.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "game/battle/fight_area_data.h"
#include "game/collection/collection_class.h"
#include "game/collection/menu_collection.h"
#include "game/core/all_design_file.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_static.h"

namespace {

constexpr int kBookEnemies = 2048;

using BookTiming = bench_sample::RunTiming;
BookTiming g_ShowPage, g_DirectBookRows;
MenuCollection* g_pBenchBook = nullptr;
int g_nBenchRows = 0;

void AddBookRowsDirectly();

bool PrepareBook() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  if (bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "collection_page_bench").empty()) return false;
  // 2048 enemies over the sample's five enemy records, every third one collected.
  std::array<collection_sample::Page, 6> pages;
  for (int i = 0; i < kBookEnemies; ++i) collection_sample::AddEntry(pages[4], 0, 1 + i % 5, i % 3 == 0);
  std::ofstream("bin/WQ7ZV_Collection.bin", std::ios::binary)
      << collection_sample::BuildTable("WQ7ZVCollectTable", pages, 0);
  LoadDesignTable();
  g_pFightAreaDataClass = new FightAreaDataClass;
  g_pCollectionClass = new CollectionClass;
  g_pBenchBook = new MenuCollection(nullptr);
  g_pBenchBook->m_nCurrentPage = COLLECTION_PAGE_ENEMY;
  // Warm-up of both ways (first allocations, first look-ups).
  for (int i = 0; i < 3; ++i) {
    g_pBenchBook->ShowPage(COLLECTION_PAGE_ENEMY);
    g_nBenchRows = g_pBenchBook->m_nRowCount;
    AddBookRowsDirectly();
  }
  ready = g_nBenchRows > 0 ? 1 : 0;
  return ready == 1;
}

MenuGUIListBox* BenchBookList() {
  return static_cast<MenuGUIListBox*>(
      g_pBenchBook->GetPageDialog(COLLECTION_PAGE_ENEMY)->FindControl("List", MENU_CONTROL_LISTBOX));
}

// The same number of rows cloned from the list's template, named and added.
void AddBookRowsDirectly() {
  MenuGUIListBox* pList = BenchBookList();
  auto* pTemplate = static_cast<MenuGUIStatic*>(pList->GetRowControl());
  pList->RemoveAllItems();
  for (int i = 0; i < g_nBenchRows; ++i) {
    MenuGUIStatic* pRow = pTemplate->Clone();
    pRow->GetElement("Name")->SetText("enemy");
    pRow->SetEnabled(i % 3 == 0);
    pList->AddItem(pRow);
  }
}

// Both ways in turn within one loop, so that the allocator's state weighs on both alike.
void BM_EnemyPageAgainstDirectRows(benchmark::State& state) {
  if (!PrepareBook()) return state.SkipWithError("no sample data set or no enemy rows");
  for (auto _ : state) {
    g_ShowPage.Time([] { g_pBenchBook->ShowPage(COLLECTION_PAGE_ENEMY); });
    g_DirectBookRows.Time(AddBookRowsDirectly);
  }
}

BENCHMARK(BM_EnemyPageAgainstDirectRows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_ShowPage.runs && g_DirectBookRows.runs)
    std::printf("ShowPage (enemies, %d rows) / direct rows: %.2f (%.3f ms / %.3f ms), goal under 1.5\n", g_nBenchRows,
                g_ShowPage.PerRun() / g_DirectBookRows.PerRun(), g_ShowPage.PerRun() * 1e3,
                g_DirectBookRows.PerRun() * 1e3);
  return 0;
}
