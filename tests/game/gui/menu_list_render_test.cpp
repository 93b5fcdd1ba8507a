// The menu list box drawn on the headless game with the sample data set's UI\ZVMenu\ images:
// six rows cloned from the hidden row control, a page of four scrolled to the selection, the
// marker over the selected row and the scroll bar's arrows and thumb, compared with a
// reference image. WQ7_SAVE_FRAMES_DIR=<folder> also saves the frame as PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "game/core/game3d_config.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/menu3d_fixture.h"
#include "tests/game/gui/reference_image.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace wq7::test {
namespace {

const char kMenuListReference[] = WQ7_GUI_REFERENCE_DIR "/menu_list_box.png";
// The dialog at (20, 30) and a margin.
constexpr RECT kMenuListCrop = {0, 0, 160, 120};

class MenuListRenderTest : public Menu3DTest {
 protected:
  void SetUp() override {
    Menu3DTest::SetUp();
    SetTestClock(200000);
    m_pGameMenu = g_pMenuKestrel3D;
    g_pMenuKestrel3D = m_pMenu;
    KsID scene = 0, viewport = 0;
    m_pMenu->CreateDialogScene(&scene, &viewport);
    ASSERT_NE(viewport, 0u);
    m_pDialog = std::make_unique<MenuGUI>();
    m_pDialog->SetMenuScene(scene, viewport);
    m_pDialog->SetLocation(20, 30);
    SetGUISoundPlayer([](int, int) {});
  }
  void TearDown() override {
    m_pDialog.reset();
    g_pMenuKestrel3D = m_pGameMenu;
    ClearTestClock();
    SetGUISoundPlayer(nullptr);
    Menu3DTest::TearDown();
  }
  template <class T>
  T* Make(int x, int y, int w, int h) {
    T* p = GUINew<T>(__FILE__, __LINE__, m_pDialog.get());
    p->SetLocation(x, y);
    p->SetSize(w, h);
    return p;
  }
  // An element showing cell n of the 4 x 1 grid image (grey, gold, red, dark) in every state.
  static MenuGUIElement* AddCell(MenuGUIControl* p, const char* pszName, int nCell, int w, int h) {
    MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, p);
    e->SetName(pszName);
    e->SetImage("MG_Grid", 0);
    e->SetSize(w, h);
    for (int s = 0; s < MENU_STATE_COUNT; ++s) e->SetStateRect(nCell * 0.25, 0.0, (nCell + 1) * 0.25, 1.0, s);
    p->AddElement(e);
    return e;
  }
  MenuGUIButton* MakeButton(int x, int y, int w, int h, int nCell) {
    MenuGUIButton* b = Make<MenuGUIButton>(x, y, w, h);
    AddCell(b, "Face", nCell, w, h);
    return b;
  }

  std::unique_ptr<MenuGUI> m_pDialog;
  MenuKestrel3D* m_pGameMenu = nullptr;
};

TEST_F(MenuListRenderTest, ListOfSixClonedRowsMatchesItsReferenceImage) {
  auto* list = Make<MenuGUIListBox>(0, 0, 130, 80);
  list->SetName("List");
  ASSERT_EQ(m_pDialog->AddListBox(list), S_OK);
  auto* row = Make<MenuGUIStatic>(4, 0, 100, 20);
  row->SetName("ItemData");
  AddCell(row, "Back", 0, 96, 18);
  list->SetRowControl(row);
  auto* bar = Make<MenuGUIScrollBar>(112, 0, 12, 80);
  bar->SetUpArrow(MakeButton(0, 0, 12, 12, 2));
  bar->SetDownArrow(MakeButton(0, 68, 12, 12, 2));
  bar->SetThumb(MakeButton(0, 0, 12, 16, 1));
  list->SetScrollBar(bar);
  auto* marker = Make<MenuGUIStatic>(0, 0, 100, 20);
  AddCell(marker, "Mark", 1, 8, 18)->m_fDepthOffset = 0.5f;  // over the row
  list->SetSelectionMarker(marker);
  for (int i = 0; i < 6; ++i) {
    MenuGUIStatic* clone = row->Clone();
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(list->AddItem(clone), S_OK);
  }
  list->SelectItem(5);
  ASSERT_EQ(list->GetScrollPos(), 2);

  // The list box places the marker after updating it: it shows on its slot from the next frame.
  m_pDialog->Update(30.0f);
  m_pDialog->Update(30.0f);
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  ASSERT_EQ(device->ColorFill(KSGetWorldBackBuffer(g_WorldID), nullptr, 0xFF000000), D3D_OK);
  m_pMenu->RenderView(m_pDialog->GetMenuScene(), m_pDialog->GetMenuViewport(), 0, 1);
  m_pDialog->Render();
  if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
    D3DXSaveSurfaceToFileA((std::string(folder) + "/menu_list_box.png").c_str(), D3DXIFF_PNG,
                           KSGetWorldBackBuffer(g_WorldID), nullptr, nullptr);
  const std::vector<DWORD> px = ReadPixels(device);
  auto at = [&px](int x, int y) { return px[static_cast<size_t>(y) * GetScreenWidth() + x] | 0xFF000000; };
  EXPECT_EQ(at(20 + 4 + 50, 30 + 10), 0xFF808890u) << "a row's grey cell";
  EXPECT_EQ(at(20 + 4 + 4, 30 + 3 * 20 + 10), 0xFFE0B030u) << "the marker on slot 3";
  std::vector<DWORD> crop;
  for (int y = kMenuListCrop.top; y < kMenuListCrop.bottom; ++y)
    for (int x = kMenuListCrop.left; x < kMenuListCrop.right; ++x) crop.push_back(at(x, y));
  ExpectMatchesReference(device, crop, kMenuListReference, std::filesystem::current_path(), kMenuListCrop.right,
                         kMenuListCrop.bottom);
}

}  // namespace
}  // namespace wq7::test
