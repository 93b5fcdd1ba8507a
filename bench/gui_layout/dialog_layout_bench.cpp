// Reading a dialog layout of 300 controls, as a screen does when it opens: a new
// DialogXMLReader parses the file and builds three chained dialogs of 100 controls each
// (buttons with a five-state face and a caption, statics with a picture and a Big5 label,
// check boxes, radio buttons, sliders with their thumb, list boxes with row template, marker and
// scroll bar; 750 elements, 500 KB of Big5 XML), written by the sample data's layout writer.
// Against it, the same file parsed by the XML reader base alone (Xerces-C DOM, no walk). No menu
// scene: the time is the reading and building, not the sprites. The share of the walk is printed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/sampledata/layout_writer.h"
#include "base/gfx/screen_layer.h"
#include "bench/bench_main.h"
#include "game/gui/layout/dialog_xml_reader.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"

namespace {

constexpr int kDialogs = 3, kControlsPerDialog = 100;
constexpr const char kLayoutName[] = "BenchLayout.XML";
constexpr std::string_view kBenchLabel = "\xa7\xde\xaf\xe0";  // "skills"

struct Timing {
  double seconds = 0;
  long reads = 0;
  double PerRead() const { return reads ? seconds / static_cast<double>(reads) : 0; }
};
Timing g_Read, g_Parse;
std::filesystem::path g_Folder;
int g_nControls = 0, g_nElements = 0;

void Face(sampledata::LayoutControl& control, int width, int height) {
  auto& face = control.Element("Face").Image("MG_Grid").Size(width, height);
  int cell = 0;
  for (std::string_view word : {sampledata::kStateNormal, sampledata::kStateDisable, sampledata::kStateOver,
                                sampledata::kStatePress, sampledata::kStateLock})
    face.State(word).UV(cell * 0.25, 0.0, (cell + 1) * 0.25, 1.0), cell = (cell + 1) % 4;
  ++g_nElements;
}

void Caption(sampledata::LayoutControl& control) {
  control.Element("Caption").Text(kBenchLabel).Order(0.1).State(sampledata::kStateNormal).Pos(8, 4)
      .TextAttribute(1, 1, 0).FGColor(255, 240, 200).BGColor(0, 0, 0);
  ++g_nElements;
}

// Control i of a dialog: a kind by i mod 10, placed on a grid of 10 x 10.
void AddControl(sampledata::LayoutDialog& dialog, int i) {
  const std::string name = "C" + std::to_string(i);
  const int x = 10 + (i % 10) * 100, y = 10 + (i / 10) * 70;
  static constexpr const char* kKinds[10] = {"Button", "Static", "Button", "CheckBox", "Static",
                                             "Button", "RadioButton", "Static", "Slider", "ListBox"};
  const std::string_view kind = kKinds[i % 10];
  auto& c = dialog.Control(kind, name).Position(x, y).Size(90, 32).Group(1);
  ++g_nControls;
  if (kind == "Slider") {
    Face(c, 90, 8);
    Face(c.Part("Button", "Thumb").Position(0, -6).Size(12, 20), 12, 20);
  } else if (kind == "ListBox") {
    Face(c, 90, 60);
    auto& row = c.Part("Static", "ItemData").Position(0, 0).Size(74, 20);
    Face(row, 74, 20);
    Caption(row);
    Face(c.Part("Static", "Select").Size(8, 20), 8, 20);
    auto& bar = c.Part("ScrollBar", "Bar").Position(74, 0).Size(16, 60);
    Face(bar.Part("Button", "UpArrow").Size(16, 16), 16, 16);
    Face(bar.Part("Button", "DownArrow").Position(0, 44).Size(16, 16), 16, 16);
    Face(bar.Part("Button", "Thumb").Position(0, 16).Size(16, 12), 16, 12);
  } else {
    Face(c, 90, 32);
    Caption(c);
    if (kind == "RadioButton") c.ButtonGroup(1);
    if (kind != "Static") c.Tip(kBenchLabel).FadeIn().Type("Left").Start(0).End(300);
  }
}

// The layout in a folder of its own, made current; once per process.
bool Prepare() {
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  char pattern[] = "/tmp/dialog_layout_bench_XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) return false;
  g_Folder = pattern;
  sampledata::LayoutFile file("Bench", 1024, 768);
  for (int d = 0; d < kDialogs; ++d) {
    auto& dialog = file.Dialog("Dialog" + std::to_string(d)).Area(0, 0, 1024, 768);
    for (int i = 0; i < kControlsPerDialog; ++i) AddControl(dialog, i);
  }
  std::ofstream(kLayoutName, std::ios::binary) << file.ToXml();
  SetScreenSize(1024, 768);
  ready = 1;
  return true;
}

// The parse alone: the root element is taken and not walked.
class ParseOnlyReader : public XMLReader {
 public:
  int HandleNode(const xercesc::DOMNode*) override { return 1; }
};

template <class Body>
void Run(benchmark::State& state, Timing& timing, Body body) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++timing.reads;
  }
}

void BM_ReadLayout(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("no layout file");
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    MenuGUI* pFirst = nullptr;
    {
      DialogXMLReader reader(nullptr);
      reader.ParseFile(kLayoutName);
      pFirst = reader.GetFirstDialog();
    }
    g_Read.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++g_Read.reads;
    int nControls = 0;
    while (pFirst) {
      MenuGUI* pNext = pFirst->GetNextDialog();
      nControls += pFirst->GetControlCount();
      GUIDelete(pFirst);
      pFirst = pNext;
    }
    if (nControls != g_nControls) return state.SkipWithError("the layout did not read whole");
  }
}

void BM_ParseOnly(benchmark::State& state) {
  if (!Prepare()) return state.SkipWithError("no layout file");
  Run(state, g_Parse, [] {
    ParseOnlyReader reader;
    reader.ParseFile(kLayoutName);
  });
}

BENCHMARK(BM_ReadLayout)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder);
  if (g_Read.reads && g_Parse.reads)
    std::printf("layout of %d controls, %d elements: read %.3f ms, parse alone %.3f ms (walk and build %.0f%%)\n",
                g_nControls, g_nElements, g_Read.PerRead() * 1e3, g_Parse.PerRead() * 1e3,
                100.0 * (g_Read.PerRead() - g_Parse.PerRead()) / g_Read.PerRead());
  return 0;
}
