// A dialog drawn through the real (headless) device from the sample data set's UI\Default.dds:
// a static, two buttons and a three-column list box with its scroll bar, compared with a
// reference image (reference_image.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/gui/toolkit/gui_dialog.h"
#include "game/gui/toolkit/gui_list_box.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_path.h"
#include "tests/game/gui/gui_fixture.h"
#include "tests/game/gui/reference_image.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using wq7::test::PointParam;
using wq7::test::ScopedCurrentDir;
using wq7::test::TempDir;

constexpr UINT kFrameWidth = 360, kFrameHeight = 180;
constexpr D3DCOLOR kBackground = 0xFF203040;
constexpr int kOkButton = 2;
const char kReference[] = WQ7_GUI_REFERENCE_DIR "/dialog.png";

const fs::path& SampleData() { return wq7::test::SampleDataSet(WQ7_SAMPLEDATA_EXE); }

class GUIRenderTest : public ::testing::Test {
 protected:
  // The dialog's texture name is relative, so a temporary directory holding a copy becomes the
  // current one. A test may then delete the file without touching the sample data.
  GUIRenderTest() : m_Cwd(m_Dir.path()) {
    fs::create_directories(m_Dir / "UI");
    fs::copy_file(SampleData() / "UI" / "Default.dds", m_Dir / "UI" / "Default.dds");
    FlushWin32PathCache();
    // The flag is global. Clearing it lets the list set its page on its first draw here, so the
    // image does not depend on which tests ran before.
    g_bGUIListBoxPageSizeSet = false;
    // Counted before any device exists, so the destructor can check that each Direct3D object made
    // by a test was released.
    m_LiveBefore = D3D9LiveObjectCount();
  }
  ~GUIRenderTest() override {
    // The dialog goes before the manager it was initialised with, and the manager's device objects
    // before the device and d3d. The live count is right only after all of them.
    m_pDialog.reset();
    m_Manager.OnDestroyDevice();
    m_Device.device.reset();
    m_Device.d3d.reset();
    EXPECT_EQ(D3D9LiveObjectCount(), m_LiveBefore);
    g_bGUIListBoxPageSizeSet = false;
    FlushWin32PathCache();
  }

  void Build() {
    ASSERT_TRUE(MakeDevice(m_Device, kFrameWidth, kFrameHeight));
    // The manager gets its device before the dialog adds controls, so textures and fonts they ask
    // for are created at once.
    ASSERT_EQ(m_Manager.OnCreateDevice(m_Device.device.get()), S_OK);
    m_pDialog = std::make_unique<CGUIDialog>();
    m_pDialog->Init(&m_Manager);
    // Control positions are relative to the dialog, so on screen each is 4 further right and down.
    m_pDialog->SetLocation(4, 4);
    ASSERT_EQ(m_pDialog->AddStatic(1, 8, 4, 220, 24, 0, "Dialog toolkit"), S_OK);
    ASSERT_EQ(m_pDialog->AddButton(kOkButton, 8, 34, 100, 34, 0, "OK", 0), S_OK);
    ASSERT_EQ(m_pDialog->AddButton(3, 120, 34, 100, 34, 0, "Cancel", 0), S_OK);
    CGUIListBox* list = nullptr;
    ASSERT_EQ(m_pDialog->AddListBox(4, 8, 80, 90, 84, 0, 3, &list), S_OK);
    for (const char* item : {"Sword", "Shield", "Helm", "Boots", "Ring", "Cloak", "Staff", "Bow", "Axe"})
      ASSERT_EQ(list->AddItem(item, nullptr), S_OK);
    // Item 4 is "Ring", in the second row and second column, so the frame shows a selected item
    // among plain ones.
    list->SelectItem(4);
  }

  // One frame; long enough for every colour to reach its state colour.
  std::vector<DWORD> Frame() {
    IDirect3DDevice9* device = m_Device.device.get();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    device->BeginScene();
    // Ten seconds count as 300 blend steps of 1/30 second. Even a rate of 0.9 would leave only
    // 0.9^300 of the way to go, so the colours are settled and frames can be compared exactly.
    EXPECT_EQ(m_pDialog->OnRender(10.0f), S_OK);
    device->EndScene();
    return ReadPixels(device);
  }

  // The smallest box of pixels other than the background inside the given area.
  static RECT Drawn(const std::vector<DWORD>& px, RECT area) {
    // The box starts inside out, with left at the area's right edge. The first pixel found turns
    // it round, and if none is found left stays at or beyond right.
    RECT box = {area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if ((PixelAt(px, kFrameWidth, x, y) & 0xFFFFFF) != (kBackground & 0xFFFFFF)) {
          // Right and bottom are one past the last pixel, as in other RECTs, so width is right -
          // left.
          box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }

  // Must stay declared before m_Cwd, whose initialiser uses its path.
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd;
  LONG m_LiveBefore = 0;
  TestDevice m_Device;
  CGUIDialogResourceManager m_Manager;
  std::unique_ptr<CGUIDialog> m_pDialog;
};

TEST_F(GUIRenderTest, DialogMatchesItsReferenceImage) {
  Build();
  wq7::test::ExpectMatchesReference(m_Device.device.get(), Frame(), kReference, m_Dir.path(), kFrameWidth, kFrameHeight);
}

TEST_F(GUIRenderTest, HoveredButtonFaceMovesOneLeftAndTwoUp) {
  Build();
  // The OK button at dialog (8, 34) is screen (12, 38); only its face draws in this area.
  const RECT area = {0, 32, 116, 76};
  // The area ends at x 116, before Cancel at 124. It starts at y 32, where the static ends, and
  // stops at 76, above the list at 84.
  const RECT normal = Drawn(Frame(), area);
  EXPECT_EQ(normal.left, 12);
  EXPECT_EQ(normal.top, 38);
  // (50, 50) falls inside the OK button, which covers 12..112 by 38..72 on screen.
  m_pDialog->MsgProc(nullptr, WM_MOUSEMOVE, 0, PointParam(50, 50));
  ASSERT_TRUE(m_pDialog->GetControl(kOkButton)->IsMouseOver());
  const RECT hovered = Drawn(Frame(), area);
  EXPECT_EQ(hovered.left, normal.left - 1);
  EXPECT_EQ(hovered.top, normal.top - 2);
  // Right and bottom move by the same amounts as left and top, so the face is shifted and not
  // resized.
  EXPECT_EQ(hovered.right, normal.right - 1);
  EXPECT_EQ(hovered.bottom, normal.bottom - 2);
}

TEST_F(GUIRenderTest, LostDeviceAndResetGiveTheSamePixelsWithoutReadingTheFile) {
  Build();
  const std::vector<DWORD> before = Frame();
  // Direct3D 9 refuses Reset while default-pool objects exist, so the manager must let go of them
  // first.
  m_Manager.OnLostDevice();
  // With the file gone, equal pixels after the reset prove that the texture was rebuilt from
  // memory.
  fs::remove(m_Dir / "UI" / "Default.dds");
  // Reset may write to its parameters, so it gets a copy.
  D3DPRESENT_PARAMETERS pp = m_Device.pp;
  ASSERT_EQ(m_Device.device->Reset(&pp), S_OK);
  ASSERT_EQ(m_Manager.OnResetDevice(), S_OK);
  EXPECT_EQ(wq7::test::CountDifferentPixels(Frame(), before, 0), 0);
}

TEST_F(GUIRenderTest, RectanglesAndLinesDrawInTheirColourAtTheDialogsPlace) {
  Build();
  IDirect3DDevice9* device = m_Device.device.get();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
  device->BeginScene();
  const RECT rc = {10, 20, 30, 26};
  EXPECT_EQ(m_pDialog->DrawRect(&rc, 0xFFFF0000), S_OK);
  // On screen the line runs from (44, 54) to (64, 54) and then down to (64, 74), clear of the 40 x
  // 40 area searched for the rectangle.
  const POINT line[3] = {{40, 50}, {60, 50}, {60, 70}};
  EXPECT_EQ(m_pDialog->DrawPolyLine(line, 3, 0xFF00FF00), S_OK);
  device->EndScene();
  const std::vector<DWORD> px = ReadPixels(device);
  // The dialog sits at (4, 4).
  const RECT drawn = Drawn(px, RECT{0, 0, 40, 40});
  EXPECT_EQ(drawn.left, 14);
  EXPECT_EQ(drawn.top, 24);
  EXPECT_EQ(drawn.right, 34);
  EXPECT_EQ(drawn.bottom, 30);
  EXPECT_EQ(PixelAt(px, kFrameWidth, 20, 26) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(PixelAt(px, kFrameWidth, 54, 54) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(PixelAt(px, kFrameWidth, 64, 64) & 0xFFFFFF, 0x00FF00u);
  // (54, 64) is the midpoint between the last point and the first. Background there shows that the
  // line is left open.
  EXPECT_EQ(PixelAt(px, kFrameWidth, 54, 64) & 0xFFFFFF, kBackground & 0xFFFFFF);
}

TEST_F(GUIRenderTest, CalcTextRectMeasuresWithTheElementsFont) {
  Build();
  CGUIElement* element = m_pDialog->GetControl(1)->GetElement(0);
  RECT rc = {0, 0, 0, 0};
  EXPECT_EQ(m_pDialog->CalcTextRect("Dialog toolkit", element, &rc), S_OK);
  // Only lower bounds are checked, since exact text sizes depend on the font that is available.
  EXPECT_GT(RectWidth(rc), 40);
  EXPECT_GE(RectHeight(rc), 10);
  // Works on a copy, so the control's own element keeps its font slot.
  CGUIElement noFont = *element;
  noFont.iFont = 5;  // a slot past the list reads as slot 0's index: the same font
  EXPECT_EQ(m_pDialog->CalcTextRect("x", &noFont, &rc), S_OK);
  // The font entries remain, but without device fonts there is nothing to measure with, and the
  // call fails instead of returning a size.
  m_Manager.OnDestroyDevice();  // fonts released
  EXPECT_EQ(m_pDialog->CalcTextRect("x", element, &rc), E_FAIL);
}

TEST_F(GUIRenderTest, HiddenDialogDrawsNothing) {
  Build();
  m_pDialog->SetVisible(false);
  // Frame also expects S_OK from OnRender, so being hidden is no error.
  const std::vector<DWORD> frame = Frame();
  const RECT box = Drawn(frame, RECT{0, 0, static_cast<LONG>(kFrameWidth), static_cast<LONG>(kFrameHeight)});
  EXPECT_GE(box.left, box.right);  // nothing found
}

}  // namespace
