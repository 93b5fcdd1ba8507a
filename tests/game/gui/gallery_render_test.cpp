// The sample gallery layout read by the game's dialog reader and drawn headless on the sample data
// set, at 1024 x 768 (DialogGallery.XML) and at 1280 x 768 (DialogGallery_1280.XML), shown with
// their appear motions run to the end: every control kind with the look its layout gives, the list box, tree, check marks, edit box and 3D
// view filled as a screen fills them, the animation after 12 frames. Each frame is compared with
// its reference image; WQ7_SAVE_FRAMES_DIR=<folder> also saves the frames as PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "game/core/game_state.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/menu/menu_gui_edit_box.h"
#include "game/gui/menu/menu_gui_list_box.h"
#include "game/gui/menu/menu_gui_scroll_bar.h"
#include "game/gui/menu/menu_gui_tree.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/menu3d_fixture.h"
#include "tests/game/gui/reference_image.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace wq7::test {
namespace {

const DialogLayoutFile kGalleryFiles = {"DialogGallery.XML", "DialogGallery_1280.XML"};
constexpr int kGalleryHeight = 768;

// Item names for the list box rows (Big5).
constexpr const char* kGalleryItems[] = {
    "\xc3\xc4\xaf\xf3",  // "herb"
    "\xaa\xf8\xbc\x43",  // "long sword"
    "\xa5\xac\xa6\xe7",  // "cloth robe"
    "\xbc\x43\xaa\x6b",  // "sword art"
    "\xa4\xdf\xaa\x6b",  // "inner art"
    "\xbb\xb4\xa5\x5c",  // "light-foot art"
    "\xac\x47\xa8\xc6",  // "story"
    "\xb4\xa3\xa5\xdc",  // "hint"
};

// The game started headless at the gallery's size, with the sample figure for every doll and
// its own menu scene object behind g_pMenuKestrel3D.
class GalleryRenderTest : public GameFixture {
 protected:
  void TearDown() override {
    for (MenuGUI* p = m_pFirst; p;) {
      MenuGUI* pNext = p->GetNextDialog();
      GUIDelete(p);
      p = pNext;
    }
    if (m_bStarted) {
      g_pMenuKestrel3D = m_pGameMenu;
      g_pKsRcManager = m_pSavedRc;
      g_pAvatar = m_pSavedAvatar;
      delete m_pMenu;
      delete m_pRc;
    }
    SetGUISoundPlayer(nullptr);
    ClearTestClock();
    EndGame();
  }

  void Start(int width) {
    char szLine[64];
    std::snprintf(szLine, sizeof szLine, "MAP=0 /w /sWidth=%d /sHeight=%d", width, kGalleryHeight);
    ASSERT_EQ(StartGame(szLine), 1);
    ASSERT_EQ(GetScreenWidth(), width);
    // The interface colours the game's start sets before any menu is read.
    g_GameState.TextColor1 = 0xEC9050;
    g_GameState.TextColor2 = 0xFFFFFF;
    const KsWorldHandle world = MenuHandle<KsWorldHandle>(g_WorldID);
    world.SetCharacterPath("Character");
    world.SetModelPath("Model");
    m_pSavedRc = g_pKsRcManager;
    m_pSavedAvatar = g_pAvatar;
    m_pRc = new MenuSampleRcManager(g_WorldID);
    g_pKsRcManager = m_pRc;
    g_pAvatar = &m_Avatar;
    m_pMenu = new MenuKestrel3D(g_WorldID);
    m_pGameMenu = g_pMenuKestrel3D;
    g_pMenuKestrel3D = m_pMenu;
    m_bStarted = true;
    SetTestClock(200000);
    SetGUISoundPlayer([](int, int) {});
  }

  MenuGUI* Dialog(const char* pszName) {
    for (MenuGUI* p = m_pFirst; p; p = p->GetNextDialog())
      if (std::string(p->GetName()) == pszName) return p;
    ADD_FAILURE() << "no dialog " << pszName;
    return nullptr;
  }

  // What a screen does after reading: rows in the list, cells and connectors in the tree, the
  // check marks, the edit box's text and a doll in the 3D view.
  void Fill() {
    MenuGUI* main = Dialog("GalleryMain");
    ASSERT_NE(main, nullptr);
    auto* list = static_cast<MenuGUIListBox*>(main->FindControl("Items", MENU_CONTROL_LISTBOX));
    ASSERT_NE(list, nullptr);
    auto* row = static_cast<MenuGUIStatic*>(list->GetRowControl());
    ASSERT_NE(row, nullptr);
    for (const char* pszItem : kGalleryItems) {
      MenuGUIStatic* clone = row->Clone();
      ASSERT_NE(clone, nullptr);
      clone->GetElement("Text")->SetText(pszItem);
      ASSERT_EQ(list->AddItem(clone), S_OK);
    }
    list->SelectItem(4);
    auto* bar = static_cast<MenuGUIScrollBar*>(main->FindControl("Bar", MENU_CONTROL_SCROLLBAR));
    ASSERT_NE(bar, nullptr);
    bar->SetTrackRange(0, 10);
    bar->SetPageSize(4);
    bar->SetTrackPos(3);

    auto* tree = static_cast<MenuGUITree*>(main->FindControl("Skills", MENU_CONTROL_TREE));
    ASSERT_NE(tree, nullptr);
    for (int n : {1, 2, 5, 6, 7}) {
      MenuGUIButton* cell = tree->GetCellTemplate()->Clone();
      ASSERT_NE(cell, nullptr);
      cell->SetVisible(true);
      tree->SetCellByNumber(n, cell);
      tree->SetCellEnabledByNumber(n, n != 7);
    }
    tree->ConnectByNumber(1, 5, 1);
    tree->ConnectByNumber(2, 6, 1);
    tree->ConnectByNumber(6, 7, 1);

    static_cast<MenuGUICheckBox*>(main->FindControl("Sound", MENU_CONTROL_CHECKBOX))->SetCheckedInternal(true, false);
    static_cast<MenuGUIRadioButton*>(main->FindControl("Normal", MENU_CONTROL_RADIOBUTTON))
        ->SetCheckedInternal(true, true, false);
    static_cast<MenuGUIEditBox*>(main->FindControl("Name", MENU_CONTROL_EDITBOX))->SetText(kGalleryItems[1]);
    main->FindControl("Doll", MENU_CONTROL_STATIC)->SetDollModel("figure", -1, 0);
    Dialog("GallerySide")->SetControlLock("Quit", MENU_CONTROL_BUTTON, 1);
  }

  // `updates` frames of 100 ms, then the picture: each dialog's scene, texts and 3D views.
  std::vector<DWORD> Frame(const char* pszPng, int updates) {
    for (int i = 0; i < updates; ++i) {
      AdvanceTestClock(100);
      for (MenuGUI* p = m_pFirst; p; p = p->GetNextDialog()) p->Update(0.1f);
    }
    IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
    EXPECT_EQ(device->ColorFill(KSGetWorldBackBuffer(g_WorldID), nullptr, 0xFF000000), D3D_OK);
    for (MenuGUI* p = m_pFirst; p; p = p->GetNextDialog()) {
      m_pMenu->RenderView(p->GetMenuScene(), p->GetMenuViewport(), 0, 1);
      p->Render();
      p->RenderViewPorts();
    }
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/" + pszPng).c_str(), D3DXIFF_PNG,
                             KSGetWorldBackBuffer(g_WorldID), nullptr, nullptr);
    std::vector<DWORD> px = ReadPixels(device);
    for (DWORD& c : px) c |= 0xFF000000;
    return px;
  }

  void ExpectGalleryMatches(int width, const char* pszPng) {
    Start(width);
    m_pFirst = ReadDialogLayout(m_pMenu, kGalleryFiles, __FILE__, __LINE__);
    Fill();
    // Shown as a screen shows them: every appear motion runs to its end within the frames.
    for (MenuGUI* p = m_pFirst; p; p = p->GetNextDialog()) p->ShowAll();
    const std::vector<DWORD> px = Frame(pszPng, 12);
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), px, (std::string(WQ7_GUI_REFERENCE_DIR "/") + pszPng).c_str(),
                           std::filesystem::current_path(), width, kGalleryHeight);
  }

  MenuGUI* m_pFirst = nullptr;
  MenuSampleRcManager* m_pRc = nullptr;
  MenuRecordingAvatar m_Avatar;
  MenuKestrel3D* m_pMenu = nullptr;
  MenuKestrel3D* m_pGameMenu = nullptr;
  CKsRcManager* m_pSavedRc = nullptr;
  Avatar* m_pSavedAvatar = nullptr;
  bool m_bStarted = false;
};

TEST_F(GalleryRenderTest, At1024ThePlainFileMatchesItsReferenceImage) { ExpectGalleryMatches(1024, "gallery_1024.png"); }

TEST_F(GalleryRenderTest, At1280TheWideFileMatchesItsReferenceImage) { ExpectGalleryMatches(1280, "gallery_1280.png"); }

}  // namespace
}  // namespace wq7::test
