// The menu tree on the headless game with the sample data set's UI\ZVMenu\ images: a tree of
// button cells with three connectors (a diagonal one by route 3, a vertical and a horizontal
// one) drawn through the dialog's menu viewport and compared with a reference image; the pieces
// show the connector images they were given. WQ7_SAVE_FRAMES_DIR=<folder> also saves the frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/game/gui/menu3d_fixture.h"
#include "tests/game/gui/reference_image.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace wq7::test {
namespace {

const char kTreeReference[] = WQ7_GUI_REFERENCE_DIR "/menu_tree.png";
// The dialog at (20, 30) holds the tree at (0, 0); the reference keeps this much of the screen.
constexpr RECT kTreeCrop = {0, 0, 200, 150};
constexpr int kTreeDialogX = 20, kTreeDialogY = 30;

class MenuGUITreeRenderTest : public Menu3DTest {
 protected:
  void SetUp() override {
    Menu3DTest::SetUp();
    m_pGameMenu = g_pMenuKestrel3D;
    g_pMenuKestrel3D = m_pMenu;
    KsID scene = 0, viewport = 0;
    m_pMenu->CreateDialogScene(&scene, &viewport);
    ASSERT_NE(viewport, 0u);
    m_pDialog = std::make_unique<MenuGUI>();
    m_pDialog->SetMenuScene(scene, viewport);
    m_pDialog->SetLocation(kTreeDialogX, kTreeDialogY);
  }
  void TearDown() override {
    m_pDialog.reset();
    g_pMenuKestrel3D = m_pGameMenu;
    Menu3DTest::TearDown();
  }

  // An element showing the image whole in every state, or one cell of MG_Grid by state.
  static void AddTreeImage(MenuGUIControl* p, const char* pszImage, int w, int h, bool bGrid) {
    MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, p);
    e->SetName("Image");
    e->SetImage(pszImage, 0);
    e->SetSize(w, h);
    for (int s = 0; s < MENU_STATE_COUNT; ++s) {
      const int nCell = !bGrid ? 0 : s == MENU_STATE_DISABLED ? 3 : s == MENU_STATE_MOUSEOVER ? 1 : 0;
      e->SetStateRect(bGrid ? nCell * 0.25 : 0.0, 0.0, bGrid ? (nCell + 1) * 0.25 : 1.0, 1.0, s);
    }
    p->AddElement(e);
  }

  // 3 x 2 cells 60 apart across and 50 down, cells 24 x 24 at (10, 10); lines 8 x 8.
  MenuGUITree* BuildTree() {
    MenuGUITree* tree = GUINew<MenuGUITree>(__FILE__, __LINE__, m_pDialog.get());
    tree->SetName("MartialTree");
    tree->SetSize(180, 110);
    tree->SetTreeSize(3, 2);
    tree->SetInterval(60, 50);
    MenuGUIButton* cell = GUINew<MenuGUIButton>(__FILE__, __LINE__, m_pDialog.get());
    cell->SetLocation(10, 10);
    cell->SetSize(24, 24);
    AddTreeImage(cell, "MG_Grid", 24, 24, true);
    tree->SetCellTemplate(cell);
    MenuGUIStatic* line = GUINew<MenuGUIStatic>(__FILE__, __LINE__, m_pDialog.get());
    line->SetSize(8, 8);
    AddTreeImage(line, "MS_LINE_0009", 8, 8, false);
    tree->SetLineTemplate(line);
    EXPECT_EQ(m_pDialog->AddTree(tree), S_OK);
    for (int n : {1, 3, 4, 5, 6}) {
      MenuGUIButton* p = tree->GetCellTemplate()->Clone();
      p->SetVisible(true);
      tree->SetCellByNumber(n, p);
      tree->SetCellEnabledByNumber(n, n != 6);
    }
    tree->ConnectByNumber(1, 5, 3);
    tree->ConnectByNumber(3, 6, 3);
    tree->ConnectByNumber(4, 5, 3);
    return tree;
  }

  std::vector<DWORD> Frame() {
    m_pDialog->Update(30.0f);
    IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
    EXPECT_EQ(device->ColorFill(KSGetWorldBackBuffer(g_WorldID), nullptr, 0xFF000000), D3D_OK);
    m_pMenu->RenderView(m_pDialog->GetMenuScene(), m_pDialog->GetMenuViewport(), 0, 1);
    m_pDialog->Render();
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/menu_tree.png").c_str(), D3DXIFF_PNG,
                             KSGetWorldBackBuffer(g_WorldID), nullptr, nullptr);
    const std::vector<DWORD> px = ReadPixels(device);
    std::vector<DWORD> out;
    for (int y = kTreeCrop.top; y < kTreeCrop.bottom; ++y)
      for (int x = kTreeCrop.left; x < kTreeCrop.right; ++x)
        out.push_back(px[static_cast<size_t>(y) * GetScreenWidth() + x] | 0xFF000000);
    return out;
  }

  std::unique_ptr<MenuGUI> m_pDialog;
  MenuKestrel3D* m_pGameMenu = nullptr;
};

TEST_F(MenuGUITreeRenderTest, TreeWithConnectorsMatchesItsReferenceImage) {
  MenuGUITree* tree = BuildTree();
  ASSERT_EQ(tree->GetPieceCount(), 6 + 2 + 2);
  for (int i = 0; i < tree->GetPieceCount(); ++i) EXPECT_NE(tree->GetPiece(i)->GetMenuElement(0)->m_dwSprite, 0u) << i;
  const std::vector<DWORD> px = Frame();
  const auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * kTreeCrop.right + x]; };
  // Cell 1 at (10, 10) in the dialog shows the button's normal face beside its outgoing line,
  // which starts at the cell's centre.
  EXPECT_EQ(at(kTreeDialogX + 14, kTreeDialogY + 14), 0xFF808890u);
  EXPECT_EQ(at(kTreeDialogX + 22, kTreeDialogY + 30), 0xFFE0C040u);
  // The vertical line of the second connector, between cells 3 and 6 (x 142).
  EXPECT_EQ(at(kTreeDialogX + 142, kTreeDialogY + 47), 0xFFE0C040u);
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), px, kTreeReference, std::filesystem::current_path(),
                         kTreeCrop.right, kTreeCrop.bottom);
}

}  // namespace
}  // namespace wq7::test
