// The list box's own per-frame work (Update and the text pass of the dialog) for a list of
// 1,000 rows against one of a single page (4 rows), each row a clone of a row control with
// two text-less elements (no images: without a world they would be looked up every frame).
// Without a device: this measures the list box and its rows, not drawing; the ratio is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "bench/bench_main.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/toolkit/gui_alloc.h"

namespace {

struct ListTiming {
  double seconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / frames : 0; }
};
ListTiming g_Long, g_Page;

template <class T = MenuGUIStatic>
T* MakeListPart(MenuGUI& dialog, int x, int y, int w, int h) {
  auto* p = GUINew<T>(__FILE__, __LINE__, &dialog);
  p->SetLocation(x, y);
  p->SetSize(w, h);
  return p;
}

void RunList(benchmark::State& state, ListTiming& timing, int nRows) {
  MenuGUI dialog;
  auto* list = GUINew<MenuGUIListBox>(__FILE__, __LINE__, &dialog);
  list->SetLocation(10, 10);
  list->SetSize(200, 80);
  dialog.AddListBox(list);
  MenuGUIStatic* row = MakeListPart(dialog, 0, 0, 180, 20);
  for (const char* name : {"Back", "ItemTitle"}) {
    auto* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, row);
    e->SetName(name);
    e->SetSize(180, 20);
    row->AddElement(e);
  }
  list->SetRowControl(row);
  auto* bar = MakeListPart<MenuGUIScrollBar>(dialog, 200, 0, 12, 80);
  bar->SetUpArrow(MakeListPart<MenuGUIButton>(dialog, 0, 0, 12, 12));
  bar->SetDownArrow(MakeListPart<MenuGUIButton>(dialog, 0, 68, 12, 12));
  bar->SetThumb(MakeListPart<MenuGUIButton>(dialog, 0, 0, 12, 16));
  list->SetScrollBar(bar);
  list->SetSelectionMarker(MakeListPart(dialog, 0, 0, 180, 20));
  for (int i = 0; i < nRows; ++i) list->AddItem(row->Clone());
  list->SelectItem(nRows / 2);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    dialog.Update(30.0f);
    dialog.Render();
    timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++timing.frames;
  }
}

void BM_ListOf1000(benchmark::State& state) { RunList(state, g_Long, 1000); }
void BM_ListOfAPage(benchmark::State& state) { RunList(state, g_Page, 4); }

BENCHMARK(BM_ListOf1000)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_ListOfAPage)->Unit(benchmark::kMicrosecond)->MinTime(0.5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (g_Long.frames && g_Page.frames)
    std::printf("1,000 rows / one page frame time: %.1f (%.2f us / %.2f us)\n", g_Long.PerFrame() / g_Page.PerFrame(),
                g_Long.PerFrame() * 1e6, g_Page.PerFrame() * 1e6);
  return 0;
}
