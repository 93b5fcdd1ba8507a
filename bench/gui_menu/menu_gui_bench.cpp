// Frame time of a menu dialog of 60 controls (30 buttons of three images, 30 statics of two: 150
// sprites; one text each: 60 texts) updated and drawn as a menu frame does it (Update, the menu
// scene through the menu viewport, the text pass), against the same 150 sprites and 60 texts drawn
// straight through the engine handles and the text layer. Headless, on the sample data set's
// UI\ZVMenu\ images; each frame ends with D3D9FinishDrawing; the ratio is printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "bench/bench_main.h"
#include "bench/bench_sample_data.h"
#include "bench/bench_world.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/core/ks_world.h"
#include "engine/render/kestrel_dx.h"
#include "game/core/shell_globals.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu3d/menu_handle.h"
#include "game/gui/menu3d/menu_kestrel3d.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/d3d9/d3d9.h"  // D3D9FinishDrawing
#include "platform/win32/win_window.h"

namespace {

// The dialog side lets a menu dialog create and place its sprites and texts, while the direct side
// builds the same pictures by hand in a scene of its own. A one-time setup gives both the same
// world, fonts and text table through globals, and shared tables and helpers give both the same
// places, images and captions. Each benchmark makes a scene and viewport, times its frames through
// one loop into its own total, and deletes both again. At the end main takes the globals down
// before the world they were built on, then prints the ratio.
constexpr int kWidth = 800, kHeight = 600;
constexpr int kControls = 60;  // even: buttons, odd: statics

// Sums over all calls of one benchmark function, which the library may repeat with growing
// iteration counts; the mean is 0 without frames.
struct Timing {
  double seconds = 0;
  long frames = 0;
  double PerFrame() const { return frames ? seconds / frames : 0; }
};
Timing g_Menu, g_Direct;
std::filesystem::path g_Folder;
std::unique_ptr<FontsClass> g_Fonts;
std::unique_ptr<TextMsgClass> g_Text;
std::unique_ptr<MenuKestrel3D> g_Menu3D;

// dx and dy are pixels from the control's top left corner, with y growing downwards.
struct Picture {
  const char* image;
  int width, height, dx, dy;
};
constexpr Picture kButtonPictures[3] = {{"MG_Grid", 96, 32, 0, 0}, {"MG_Check", 16, 16, 8, 8}, {"MG_Panel", 32, 8, 40, 24}};
constexpr Picture kStaticPictures[2] = {{"MG_Panel", 96, 32, 0, 0}, {"MG_Check", 16, 16, 76, 8}};

// Six columns by ten rows: i = 13 is column 1, row 2, at (140, 126). The last, i = 59, is at (660,
// 532), so its 120 x 48 control ends at (780, 580), inside the screen.
POINT ControlPlace(int i) { return {10 + (i % 6) * 130, 10 + (i / 6) * 58}; }

TextStyleRecord BenchStyle() {
  TextStyleRecord style;
  style.nRed = 255, style.nGreen = 230, style.nBlue = 120;
  style.dwFlags = 1;
  return style;
}

// The sample data set as the current folder, a headless world of the screen's size, the
// fonts over Direct3D fonts and an empty main text table; once per process.
bool Prepare() {
  // -1 is not tried, 0 failed, 1 ready. It turns 0 before the work starts, so an early return is
  // final and later calls do not create the heaps or the world again.
  static int ready = -1;
  if (ready >= 0) return ready == 1;
  ready = 0;
  setenv("WQ7_HEADLESS", "1", 0);
  g_Folder = bench_sample::EnterFreshSampleDataSet(WQ7_SAMPLEDATA_EXE, "menu_gui_bench");
  if (g_Folder.empty()) return false;
  KSMemCreateHeap(KS_HEAP_STATIC, 16 << 20, 65536, "Static Heap");
  KSMemCreateHeap(KS_HEAP_COMBAT, 1 << 16, 1024, "Combat Heap");
  KSMemCreateHeap(KS_HEAP_BUFFER, 4 << 20, 4096, "Buffer Heap");
  KSMemCreateHeap(KS_HEAP_NAME, 1 << 16, 1024, "Name Heap");
  KSMemSelectHeap(0);
  KSMemRestoreHeap();
  g_WorldID = bench_sample::CreateBenchWorld("menu", kWidth, kHeight);
  if (!g_WorldID) return false;
  SetScreenSize(kWidth, kHeight);
  FontSettings settings{};
  settings.dwD3DFontMode = 1;
  std::strcpy(settings.FontTypeFile.szFileName, "Font\\CH\\FontType.bin");
  g_Fonts = std::make_unique<FontsClass>(settings, KSGetWorldDevice(g_WorldID), 0, 0);
  g_pFonts = g_Fonts.get();
  constexpr DWORD kTableSize = 16;
  BYTE* table = static_cast<BYTE*>(AllocateMemory(kTableSize, 1, __FILE__, __LINE__));
  std::memset(table, 0, kTableSize);
  // The eight bytes are seven characters and their closing zero; the other eight stay zero from
  // the memset.
  std::memcpy(table, "MSGV2.0", 8);
  g_Text = std::make_unique<TextMsgClass>(table, kTableSize, g_Fonts.get());
  g_pMainText = g_Text.get();
  g_Menu3D = std::make_unique<MenuKestrel3D>(g_WorldID);
  ready = 1;
  return true;
}

void Run(benchmark::State& state, Timing& timing, void (*drawFrame)(void*), void* context) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    drawFrame(context);
    D3D9FinishDrawing();
    timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++timing.frames;
  }
}

void AddPictures(MenuGUIControl* pControl, const Picture* pictures, int count, int nControl) {
  for (int k = 0; k < count; ++k) {
    MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, pControl);
    char name[16];
    std::snprintf(name, sizeof name, "Image%d", k);
    e->SetName(name);
    e->SetImage(pictures[k].image, 0);
    e->SetSize(pictures[k].width, pictures[k].height);
    // Depth steps of 0.1 follow the order of the pictures (0, 0.1, 0.2), the same steps as the
    // sprites in BM_Direct.
    e->m_fDepthOffset = static_cast<float>(k) * 0.1f;
    // All states get the same offset and the full image, so the picture does not change with the
    // state a control is in.
    for (int s = 0; s < MENU_STATE_COUNT; ++s) {
      e->SetOffset(s, static_cast<float>(pictures[k].dx), static_cast<float>(pictures[k].dy));
      e->SetStateRect(0.0, 0.0, 1.0, 1.0, s);
    }
    pControl->AddElement(e);
  }
  MenuGUIElement* text = GUINew<MenuGUIElement>(__FILE__, __LINE__, pControl);
  text->SetName("Text");
  char caption[32];
  std::snprintf(caption, sizeof caption, "Item %d", nControl);
  text->SetText(caption);
  const TextStyleRecord style = BenchStyle();
  for (int s = 0; s < MENU_STATE_COUNT; ++s) {
    text->SetTextStyle(s, style.nFont, 0, 0, 0, 0, 0, 0, style.dwFlags, 0);
    // The same 30 and 8 pixels that DrawDirect adds to a control's place.
    text->SetOffset(s, 30.0f, 8.0f);
  }
  pControl->AddElement(text);
}

// Update runs first because it makes the sprites that RenderScene then draws; Render comes after
// the scene, so the texts lie on top of it.
void DrawMenu(void* p) {
  auto* dialog = static_cast<MenuGUI*>(p);
  dialog->Update(30.0f);
  MenuHandle<KsViewportHandle>(dialog->GetMenuViewport()).RenderScene(dialog->GetMenuScene(), 1, 1);
  dialog->Render();
}

void BM_MenuDialog(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no headless world or sample data");
    return;
  }
  KsID scene = 0, viewport = 0;
  g_Menu3D->CreateDialogScene(&scene, &viewport);
  {
    // The inner block destroys the dialog before the scene and viewport it was given are deleted
    // below.
    MenuGUI dialog;
    dialog.SetMenuScene(scene, viewport);
    for (int i = 0; i < kControls; ++i) {
      MenuGUIControl* p = (i % 2 == 0) ? static_cast<MenuGUIControl*>(GUINew<MenuGUIButton>(__FILE__, __LINE__, &dialog))
                                       : GUINew<MenuGUIStatic>(__FILE__, __LINE__, &dialog);
      const POINT at = ControlPlace(i);
      p->SetLocation(at.x, at.y);
      p->SetSize(120, 48);
      if (i % 2 == 0)
        AddPictures(p, kButtonPictures, 3, i);
      else
        AddPictures(p, kStaticPictures, 2, i);
      dialog.AddControl(p);
    }
    DrawMenu(&dialog);  // the sprites are made in the first update
    Run(state, g_Menu, &DrawMenu, &dialog);
  }
  g_Menu3D->DeleteScene(&scene);
  MenuHandle<KsWorldHandle>(g_WorldID).DeleteViewport(viewport);
}

struct DirectFrame {
  KsID scene, viewport;
};

// The sprites stay in the scene from frame to frame and are only rendered here, while the texts
// are queued anew each frame and drawn by DrawQueuedText. The captions are also formatted in each
// frame, where the dialog got its own once in AddPictures.
void DrawDirect(void* p) {
  auto* frame = static_cast<DirectFrame*>(p);
  MenuHandle<KsViewportHandle>(frame->viewport).RenderScene(frame->scene, 1, 1);
  const TextStyleRecord style = BenchStyle();
  char caption[32];
  for (int i = 0; i < kControls; ++i) {
    const POINT at = ControlPlace(i);
    std::snprintf(caption, sizeof caption, "Item %d", i);
    g_pMainText->ShowStyledText(at.x + 30, at.y + 8, style, "%s", caption);
  }
  g_pFonts->DrawQueuedText();
}

void BM_Direct(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("no headless world or sample data");
    return;
  }
  DirectFrame frame{};
  g_Menu3D->CreateDialogScene(&frame.scene, &frame.viewport);
  const KsSceneHandle scene = MenuHandle<KsSceneHandle>(frame.scene);
  // Set before the SetImage calls below, which pass bare image names without a folder.
  MenuHandle<KsWorldHandle>(g_WorldID).SetTexturePath("UI\\ZVMenu\\");
  for (int i = 0; i < kControls; ++i) {
    const bool button = i % 2 == 0;
    const Picture* pictures = button ? kButtonPictures : kStaticPictures;
    const POINT at = ControlPlace(i);
    for (int k = 0; k < (button ? 3 : 2); ++k) {
      const KsSpriteHandle sprite = MenuHandle<KsSpriteHandle>(scene.CreateSprite(0));
      const int anchor[2] = {0, pictures[k].height};
      const float white[3] = {1.0f, 1.0f, 1.0f};
      sprite.SetImage(anchor, pictures[k].width, pictures[k].height, white, pictures[k].image, 0, 0, 0, 0, 0, 1);
      // Sprite y counts up from the bottom of the screen, so the top-down place is taken from
      // kHeight: picture 1 of control 13 is at x = 140 + 76 = 216, y = 600 - (126 + 8) = 466,
      // depth 0.1.
      sprite.SetPositionF(static_cast<float>(at.x + pictures[k].dx),
                          static_cast<float>(kHeight - (at.y + pictures[k].dy)), static_cast<float>(k) * 0.1f);
    }
  }
  Run(state, g_Direct, &DrawDirect, &frame);
  g_Menu3D->DeleteScene(&frame.scene);
  MenuHandle<KsWorldHandle>(g_WorldID).DeleteViewport(frame.viewport);
}

BENCHMARK(BM_MenuDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Direct)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!bench_sample::RunBenchmarks(&argc, argv)) return 1;
  // The order matters: the text table was given a pointer to the fonts, and the fonts the world's
  // device, so each goes before what it was built on. The raw globals are cleared before their
  // objects are destroyed and so never dangle.
  g_Menu3D.reset();
  g_pMainText = nullptr;
  g_Text.reset();
  g_pFonts = nullptr;
  g_Fonts.reset();
  if (g_WorldID) KSDeleteWorld(g_WorldID);
  if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder);
  // A benchmark filter can leave one side without frames; the division needs both.
  if (g_Menu.frames && g_Direct.frames)
    std::printf("menu dialog / direct frame time: %.2f (%.3f ms / %.3f ms)\n", g_Menu.PerFrame() / g_Direct.PerFrame(),
                g_Menu.PerFrame() * 1e3, g_Direct.PerFrame() * 1e3);
  return 0;
}
