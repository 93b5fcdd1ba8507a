// A layout read on the running headless game: each dialog gets its own menu scene and
// viewport, and a static's "ViewPort" becomes a lit view scene whose camera the layout's
// "Face" angles move before placing it.
#include <gtest/gtest.h>

#include <string>

#include "base/gfx/screen_layer.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "tests/game/gui/menu3d_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Holds one chain at a time: ReadLayout overwrites m_pFirst, so a second call in the same test
// would leave the first chain with nobody to free it.
class DialogLayoutViewTest : public Menu3DTest {
 protected:
  // Deletes the dialogs before the base fixture takes down what they were built on. The next
  // pointer is read first, because the dialog that holds it is gone after GUIDelete.
  void TearDown() override {
    for (MenuGUI* p = m_pFirst; p;) {
      MenuGUI* pNext = p->GetNextDialog();
      GUIDelete(p);
      p = pNext;
    }
    Menu3DTest::TearDown();
  }
  MenuGUI* ReadLayout(const std::string& body) {
    // The design size is set to the client size, so no fit rule shifts anything and the expected
    // positions follow from the layout's numbers alone.
    const std::string size = "<Default_Width>" + std::to_string(GetScreenWidth()) +
                             "</Default_Width><Default_Height>" + std::to_string(GetScreenHeight()) +
                             "</Default_Height>";
    const std::string path =
        m_Dir.Write("View.XML", "<?xml version=\"1.0\" encoding=\"Big5\"?><L>" + size + body + "</L>").string();
    m_pFirst = ReadDialogLayoutPath(m_pMenu, path.c_str(), __FILE__, __LINE__);
    return m_pFirst;
  }

  TempDir m_Dir;
  MenuGUI* m_pFirst = nullptr;
};

TEST_F(DialogLayoutViewTest, EachDialogHasItsSceneAndAStaticViewTurnsItsCameraByFace) {
  MenuGUI* pDialog = ReadLayout(
      "<Dialog Name=\"a\"><Area X=\"20\" Y=\"30\"/><Static Name=\"view\"><Position X=\"50\" Y=\"40\"/>"
      "<Size Width=\"200\" Height=\"150\"/><ViewPort><Camera X=\"0\" Y=\"-300\" Z=\"10\"><Face Y=\"30\"/></Camera>"
      "</ViewPort></Static><Static Name=\"plain\"/></Dialog><Dialog Name=\"b\"/>");
  ASSERT_NE(pDialog, nullptr);
  MenuGUI* pSecond = pDialog->GetNextDialog();
  ASSERT_NE(pSecond, nullptr);
  EXPECT_NE(pDialog->GetMenuScene(), 0u);
  EXPECT_NE(pDialog->GetMenuViewport(), 0u);
  EXPECT_NE(pSecond->GetMenuScene(), pDialog->GetMenuScene());

  MenuGUIControl* pView = pDialog->FindControl("view", MENU_CONTROL_STATIC);
  ASSERT_NE(pView, nullptr);
  const MenuGUIView& view = pView->GetView();
  EXPECT_NE(view.dwSceneID, 0u);
  ASSERT_NE(view.dwViewportID, 0u);
  int x = 0, y = 0, w = 0, h = 0;
  KSGetViewport(view.dwViewportID)->GetRect(&x, &y, &w, &h);
  // The viewport lies inside the static: 20 + 50 + 10 across and 30 + 40 + 5 down, with the size
  // cut by the same 10 and 5, so the right and bottom edges stay at 270 and 220.
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 75);
  EXPECT_EQ(w, 190);
  EXPECT_EQ(h, 145);
  // sin 30 x 300 across, (1 - cos 30) x 300 back toward the doll, then placed.
  EXPECT_NEAR(view.fCamera[0], 150.0f, 0.01f);
  EXPECT_NEAR(view.fCamera[1], -300.0f + 40.19f, 0.01f);
  EXPECT_EQ(view.fCamera[2], 10.0f);
  float px = 0, py = 0, pz = 0;
  // The camera object must stand where the record says; a record turned without placing the camera
  // would pass the checks above and fail here.
  MenuHandle<KsObjectHandle>(view.dwCameraID).GetPosition(&px, &py, &pz);
  EXPECT_NEAR(px, 150.0f, 0.01f);
  EXPECT_NEAR(py, -259.81f, 0.01f);
  EXPECT_EQ(pz, 10.0f);
  const auto* camera = static_cast<const KsCamera*>(KsGetObject(view.dwCameraID));
  ASSERT_NE(camera, nullptr);
  // 190 / 145 would be about 1.310, so the ratio is not that of the inset viewport; the static's
  // own 200 / 150 gives 1.333.
  EXPECT_NEAR(camera->GetAspectRatio(), 1.333f, 0.001f);

  EXPECT_EQ(pDialog->FindControl("plain", MENU_CONTROL_STATIC)->GetView().dwSceneID, 0u) << "no ViewPort, no view";
}

}  // namespace
}  // namespace wq7::test
