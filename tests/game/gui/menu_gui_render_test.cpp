// The menu toolkit on the headless game with the sample data set's UI\ZVMenu\ images: a dialog
// of a static (panel and Big5 text), a button and a check box drawn through its menu viewport
// and compared with a reference image; the button's over look after a mouse move; a fade's
// opacity under the test clock; image and frame lookups; scales; sprites freed and remade by
// hiding; and a static's 3D view. WQ7_SAVE_FRAMES_DIR=<folder> also saves the frames as PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/gfx/screen_layer.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "game/core/game3d_config.h"
#include "game/core/gui_mouse.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_button.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/menu3d_fixture.h"
#include "tests/game/gui/reference_image.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace wq7::test {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kMenuGuiBlack = 0xFF000000;
const char kMenuGuiReference[] = WQ7_GUI_REFERENCE_DIR "/menu_dialog.png";
// The part of the screen the reference holds: the dialog at (20, 30) and a margin.
constexpr RECT kMenuGuiCrop = {0, 0, 200, 130};
// "\xBF\xEF\xB3\xE6": "menu" in Big5.
constexpr char kMenuGuiBig5Text[] = "\xBF\xEF\xB3\xE6";

// A dialog scene from the shared menu scene object, with g_pMenuKestrel3D set for the test.
class MenuGUIRenderTest : public Menu3DTest {
 protected:
  // A game per test: the sample dialog's reference frame differed after some orders of the
  // suite's tests in one game.
  static void SetUpTestSuite() {}
  static void TearDownTestSuite() {}
  void SetUp() override {
    Menu3DTest::SetUp();
    SetTestClock(200000);
    m_pGameMenu = g_pMenuKestrel3D;
    g_pMenuKestrel3D = m_pMenu;
    m_dwSaved = KSGetNon2NTextures();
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
    g_Game3DConfig.NONPOW2 = 2;
    KSSetAtlasOptions(m_dwSaved, 512, 128);
    SetGUISoundPlayer(nullptr);
    Menu3DTest::TearDown();
  }

  template <class T>
  T* Add(const char* pszName, int x, int y, int w, int h) {
    T* p = GUINew<T>(__FILE__, __LINE__, m_pDialog.get());
    p->SetName(pszName);
    p->SetLocation(x, y);
    p->SetSize(w, h);
    EXPECT_EQ(m_pDialog->AddControl(p), S_OK);
    return p;
  }
  // An element of an image shown whole in every state (in this engine a rectangle's top is the
  // image's top row at 0).
  MenuGUIElement* AddImage(MenuGUIControl* p, const char* pszName, const char* pszImage, int nFrames, int w, int h) {
    MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, p);
    e->SetName(pszName);
    e->SetImage(pszImage, nFrames);
    e->SetSize(w, h);
    for (int s = 0; s < MENU_STATE_COUNT; ++s) e->SetStateRect(0.0, 0.0, 1.0, 1.0, s);
    p->AddElement(e);
    return e;
  }
  // The grid cell n of MG_Grid.tga for a state.
  static void GridCell(MenuGUIElement* e, int nState, int nCell) {
    e->SetStateRect(nCell * 0.25, 0.0, (nCell + 1) * 0.25, 1.0, nState);
  }

  // The panel with its text, a button and a checked check box.
  void BuildSampleDialog() {
    MenuGUIStatic* panel = Add<MenuGUIStatic>("Panel", 0, 0, 160, 90);
    AddImage(panel, "Back", "MG_Panel", 0, 160, 90);
    MenuGUIElement* text = GUINew<MenuGUIElement>(__FILE__, __LINE__, panel);
    text->SetName("Title");
    text->SetText(kMenuGuiBig5Text);
    text->SetOffset(0, 8.0f, 6.0f);
    text->SetTextStyle(0, 1, 0, 0, 0, 0, 0, 0, 1, 0);
    text->m_TextColor.Init(0xFFFFE080, 0xFFFFE080);
    text->m_ShadowColor.Init(0xFF000000, 0xFF000000);
    panel->AddElement(text);

    m_pButton = Add<MenuGUIButton>("OK", 10, 40, 48, 32);
    MenuGUIElement* face = AddImage(m_pButton, "Face", "MG_Grid", 0, 48, 32);
    for (int s = 0; s < MENU_STATE_COUNT; ++s) GridCell(face, s, s == MENU_STATE_MOUSEOVER ? 1 : s == 3 ? 2 : 0);

    m_pCheck = Add<MenuGUICheckBox>("Sound", 100, 48, 16, 16);
    GridCell(AddImage(m_pCheck, "Box", "MG_Grid", 0, 16, 16), 0, 3);
    AddImage(m_pCheck, "Check", "MG_Check", 0, 16, 16)->m_fDepthOffset = 0.5f;  // over the box
    m_pCheck->SetCheckedInternal(true, false);
  }

  // Update, the menu scene through the menu viewport, then the texts: a menu frame.
  std::vector<DWORD> Frame(const char* pszPng) {
    m_pDialog->Update(30.0f);
    IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
    EXPECT_EQ(device->ColorFill(KSGetWorldBackBuffer(g_WorldID), nullptr, kMenuGuiBlack), D3D_OK);
    m_pMenu->RenderView(m_pDialog->GetMenuScene(), m_pDialog->GetMenuViewport(), 0, 1);
    m_pDialog->Render();
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/" + pszPng).c_str(), D3DXIFF_PNG,
                             KSGetWorldBackBuffer(g_WorldID), nullptr, nullptr);
    return ReadPixels(device);
  }
  static DWORD At(const std::vector<DWORD>& px, int x, int y) {
    return px[static_cast<size_t>(y) * GetScreenWidth() + x] | 0xFF000000;
  }
  static std::vector<DWORD> Crop(const std::vector<DWORD>& px, RECT rc) {
    std::vector<DWORD> out;
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) out.push_back(At(px, x, y));
    return out;
  }
  static KsObjectHandle Sprite(const MenuGUIElement* e) { return MenuHandle<KsObjectHandle>(e->m_dwSprite); }

  std::unique_ptr<MenuGUI> m_pDialog;
  MenuGUIButton* m_pButton = nullptr;
  MenuGUICheckBox* m_pCheck = nullptr;
  int m_dwSaved = 0;
  MenuKestrel3D* m_pGameMenu = nullptr;
};

TEST_F(MenuGUIRenderTest, SampleDialogMatchesItsReferenceImage) {
  BuildSampleDialog();
  const std::vector<DWORD> px = Frame("menu_dialog.png");
  EXPECT_EQ(At(px, 20 + 80, 30 + 30), 0xFF203C78u) << "the panel's inside";
  EXPECT_EQ(At(px, 20 + 10 + 24, 30 + 40 + 16), 0xFF808890u) << "the button's normal cell";
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), Crop(px, kMenuGuiCrop), kMenuGuiReference, fs::current_path(),
                         kMenuGuiCrop.right, kMenuGuiCrop.bottom);
}

TEST_F(MenuGUIRenderTest, ButtonShowsItsOverLookAndTheCheckMarkOnlyWhileChecked) {
  BuildSampleDialog();
  m_pDialog->MsgProc(nullptr, WM_MOUSEMOVE, 0, (static_cast<LPARAM>(30 + 40 + 10) << 16) | (20 + 10 + 10));
  const std::vector<DWORD> px = Frame("menu_button_over.png");
  EXPECT_EQ(m_pButton->GetState(), MENU_STATE_MOUSEOVER);
  EXPECT_EQ(At(px, 20 + 10 + 24, 30 + 40 + 16), 0xFFE0B030u);
  const MenuGUIElement* check = m_pCheck->GetElement("Check");
  Frame("menu_checked.png");
  EXPECT_EQ(Sprite(check).IsVisible(), 1);
  m_pCheck->SetCheckedInternal(false, false);
  Frame("menu_unchecked.png");
  EXPECT_EQ(Sprite(check).IsVisible(), 0);
  EXPECT_EQ(Sprite(m_pCheck->GetElement("Box")).IsVisible(), 1);
}

// The sprite's colour is written only when the element's colour changes, and again whenever the
// sprite is remade or given its image again: a reload gives the normal state's colour, so a
// button reloaded while the mouse is over it must still show its over colour.
TEST_F(MenuGUIRenderTest, AnImageColourReachesTheSpriteOnAChangeAndAfterItsImageIsLoadedAgain) {
  BuildSampleDialog();
  MenuGUIElement* face = m_pButton->GetElement("Face");
  face->SetImageColor(255, 0, 0, -1, MENU_STATE_MOUSEOVER);
  const int x = 20 + 10 + 24, y = 30 + 40 + 16;
  const auto moveTo = [this](int mx, int my) {
    m_pDialog->MsgProc(nullptr, WM_MOUSEMOVE, 0, (static_cast<LPARAM>(my) << 16) | mx);
  };
  struct Step {
    const char* pszWhat;
    bool bOver;
    bool bReload;
    bool bRemake;
    DWORD dwExpected;
  };
  const Step steps[] = {
      {"normal", false, false, false, 0xFF808890u},
      {"over, red", true, false, false, 0xFFE00000u},
      {"over, unchanged", true, false, false, 0xFFE00000u},
      {"over, image loaded again", true, true, false, 0xFFE00000u},
      {"normal again", false, false, false, 0xFF808890u},
      {"over, sprite remade", true, false, true, 0xFFE00000u},
      {"normal, sprite remade", false, false, true, 0xFF808890u},
  };
  for (const Step& step : steps) {
    moveTo(step.bOver ? x - 14 : 5, step.bOver ? y - 6 : 5);
    if (step.bReload) face->LoadImage();
    if (step.bRemake) {
      m_pDialog->SetVisible(false);
      m_pDialog->SetVisible(true);
    }
    EXPECT_EQ(At(Frame("menu_colour.png"), x, y), step.dwExpected) << step.pszWhat;
  }
}

TEST_F(MenuGUIRenderTest, HalfwayIntoAFadeTheSpritesAreHalfOpaque) {
  MenuGUIStatic* panel = Add<MenuGUIStatic>("Panel", 0, 0, 64, 32);
  const MenuGUIElement* back = AddImage(panel, "Back", "MG_Panel", 0, 64, 32);
  MenuGUIMotion fade{};
  fade.dwFlags = MENU_FADE_ALPHA;
  fade.nEndOffset = 300;
  panel->SetMotionParams(0, &fade);
  panel->Show();
  AdvanceTestClock(150);
  const std::vector<DWORD> px = Frame("menu_fade_half.png");
  EXPECT_NEAR(Sprite(back).GetOpacity(), 0.5f, 1e-4f);
  EXPECT_NEAR(static_cast<int>((At(px, 20 + 32, 30 + 16) >> 16) & 255), 0x20 / 2, 2);
  AdvanceTestClock(150);
  Frame("menu_fade_done.png");
  EXPECT_NEAR(Sprite(back).GetOpacity(), 1.0f, 1e-4f);
}

// A sprite that turns opaque again at the end of its fade keeps its place in the drawing: a
// button fading in over its panel is still seen over it, whether both share a group or the
// button's group lies above the panel's.
TEST_F(MenuGUIRenderTest, AControlThatFadedInStaysOverItsPanel) {
  for (const int nButtonGroup : {0, 1}) {
    SCOPED_TRACE(nButtonGroup);
    m_pDialog->RemoveAllControls();
    MenuGUIStatic* panel = Add<MenuGUIStatic>("Panel", 0, 0, 160, 90);
    AddImage(panel, "Back", "MG_Panel", 0, 160, 90);
    m_pButton = Add<MenuGUIButton>("OK", 10, 40, 48, 32);
    m_pButton->SetGroup(nButtonGroup);
    GridCell(AddImage(m_pButton, "Face", "MG_Grid", 0, 48, 32), MENU_STATE_NORMAL, 2);
    MenuGUIMotion fade{};
    fade.dwFlags = MENU_FADE_ALPHA;
    fade.nEndOffset = 300;
    m_pButton->SetMotionParams(0, &fade);
    m_pDialog->ShowAll();
    const DWORD kRedCell = 0xFFC03020u;
    AdvanceTestClock(150);
    Frame("menu_fade_over_half.png");
    EXPECT_NEAR(Sprite(m_pButton->GetElement("Face")).GetOpacity(), 0.5f, 1e-4f);
    for (int i = 0; i < 3; ++i) {
      AdvanceTestClock(150);
      const std::vector<DWORD> px = Frame("menu_fade_over_done.png");
      EXPECT_EQ(At(px, 20 + 10 + 24, 30 + 40 + 16), kRedCell) << "frame " << i;
      EXPECT_EQ(At(px, 20 + 80, 30 + 30), 0xFF203C78u) << "the panel's inside";
    }
  }
}

TEST_F(MenuGUIRenderTest, ImagesAreFoundAsDdsThenTgaAndEveryFrameFile) {
  // Frame files 0 and 2 of a strip without 1, in the program's sample folder: gone again at the
  // end, so that a repeated run and the tests after this one find the folder as it was.
  const fs::path folder = fs::current_path() / "UI" / "ZVMenu";
  struct RemoveAtEnd {
    fs::path folder;
    ~RemoveAtEnd() {
      for (int i : {0, 2}) fs::remove(folder / ("MG_Gone000" + std::to_string(i) + ".tga"));
      FlushWin32PathCache();
    }
  } removeAtEnd{folder};
  fs::remove(folder / "MG_Gone0001.tga");
  for (int i : {0, 2}) fs::copy_file(folder / "MG_Frame0000.tga", folder / ("MG_Gone000" + std::to_string(i) + ".tga"));
  FlushWin32PathCache();
  struct Case {
    const char* image;
    int frames;
    bool sprite;
  };
  const Case cases[] = {{"MG_Panel", 0, true},  {"MG_Grid", 0, true},  {"MG_Frame", 3, true},
                        {"MG_Frame", 4, false}, {"MG_Gone", 3, false}, {"", 0, false},
                        {"Nothing", 0, false}};
  MenuGUIStatic* panel = Add<MenuGUIStatic>("Panel", 0, 0, 64, 32);
  for (const Case& c : cases) {
    MenuGUIElement* e = AddImage(panel, c.image, c.image, c.frames, 16, 16);
    e->LoadImage();
    EXPECT_EQ(e->m_dwSprite != 0, c.sprite) << c.image << " " << c.frames;
  }
  Frame("menu_lookups.png");  // the update tries again, with the same answers
  for (int i = 0; i < panel->GetMenuElementCount(); ++i)
    EXPECT_EQ(panel->GetMenuElement(i)->m_dwSprite != 0, cases[i].sprite) << cases[i].image;
}

TEST_F(MenuGUIRenderTest, FramesAreChosenOneBasedAndZeroHides) {
  MenuGUIStatic* panel = Add<MenuGUIStatic>("Panel", 0, 0, 64, 32);
  MenuGUIElement* strip = AddImage(panel, "Strip", "MG_Frame", 3, 16, 16);
  strip->SetImageFrame(2);
  ASSERT_NE(strip->m_dwSprite, 0u);
  std::vector<DWORD> px = Frame("menu_frame2.png");
  EXPECT_EQ(At(px, 20 + 8, 30 + 8), 0xFF30E030u) << "frame file 0001";
  strip->SetImageFrame(5);
  EXPECT_EQ(strip->m_nFrameShown, 5);
  EXPECT_EQ(strip->GetVisible(), 1) << "a frame past the strip changes only the frame shown";
  strip->SetImageFrame(0);
  px = Frame("menu_frame0.png");
  EXPECT_EQ(Sprite(strip).IsVisible(), 0);
  EXPECT_EQ(At(px, 20 + 8, 30 + 8), kMenuGuiBlack);
}

TEST_F(MenuGUIRenderTest, GaugesScaleToNothingAndBackAndPixelsFromMemoryShowOneNarrowerAndTaller) {
  MenuGUIStatic* panel = Add<MenuGUIStatic>("Gauge", 0, 0, 64, 32);
  MenuGUIElement* bar = AddImage(panel, "Bar", "MG_Panel", 0, 64, 32);
  bar->SetScale(0.0f, 100.0f);
  EXPECT_FLOAT_EQ(Sprite(bar).GetMatrix(0)[0], 1e-8f);
  bar->SetScale(50.0f, 100.0f);
  EXPECT_FLOAT_EQ(Sprite(bar).GetMatrix(0)[0], 0.5f);
  EXPECT_FLOAT_EQ(Sprite(bar).GetMatrix(0)[4], 1.0f);
  // The control's scale goes on top of the sprite's matrix.
  panel->SetScale(200.0f, 200.0f);
  Frame("menu_gauge.png");
  EXPECT_FLOAT_EQ(Sprite(bar).GetMatrix(0)[0], 1.0f);
  EXPECT_FLOAT_EQ(Sprite(bar).GetMatrix(0)[4], 2.0f);
  MenuGUIStatic* icon = Add<MenuGUIStatic>("Icon", 0, 0, 32, 32);
  MenuGUIElement* e = AddImage(icon, "Icon", "", 0, 32, 32);
  std::vector<DWORD> pixels(32 * 32, 0xFFFF0000);
  e->BuildSprite(0, pixels.data(), 32, 32, D3DFMT_A8R8G8B8);
  int w = 0, h = 0;
  MenuHandle<KsSpriteExHandle>(e->m_dwSprite).GetSize(&w, &h);
  EXPECT_EQ(w, 31);
  EXPECT_EQ(h, 33);
}

TEST_F(MenuGUIRenderTest, AtlasSwitchFollowsNonPow2AndIsRestored) {
  struct Case {
    int mode, before;
    bool forState;
    int after;
  };
  const Case cases[] = {{0, 1, false, 1}, {1, 0, false, 0}, {2, 0, false, 0}, {0, 1, true, 0},
                        {1, 0, true, 1},  {2, 0, true, 0}};
  MenuGUIStatic* panel = Add<MenuGUIStatic>("Panel", 0, 0, 64, 32);
  MenuGUIElement* e = AddImage(panel, "Back", "MG_Panel", 0, 64, 32);
  for (const Case& c : cases) {
    g_Game3DConfig.NONPOW2 = c.mode;
    KSSetAtlasOptions(c.before, 512, 128);
    if (c.forState)
      e->LoadImageForState(0);
    else
      e->LoadImage();
    EXPECT_EQ(KSGetNon2NTextures(), c.after) << c.mode << " " << c.forState;
    EXPECT_NE(e->m_dwSprite, 0u);
  }
}

TEST_F(MenuGUIRenderTest, HidingTheDialogFreesItsSpritesAndShowingRemakesThem) {
  BuildSampleDialog();
  Frame("menu_before_hide.png");
  MenuGUIElement* face = m_pButton->GetElement("Face");
  ASSERT_NE(face->m_dwSprite, 0u);
  m_pDialog->SetVisible(false);
  EXPECT_EQ(face->m_dwSprite, 0u);
  EXPECT_EQ(MenuHandle<KsSceneExHandle>(m_pDialog->GetMenuScene()).CountEntities(6), 0);
  m_pDialog->SetVisible(true);
  const std::vector<DWORD> px = Frame("menu_after_show.png");
  EXPECT_NE(face->m_dwSprite, 0u);
  EXPECT_EQ(At(px, 20 + 10 + 24, 30 + 40 + 16), 0xFF808890u);
}

TEST_F(MenuGUIRenderTest, TextsAreDrawnByTheirFiveCasesAndTextIdsWidenTheElement) {
  ASSERT_GT(g_pMainText->GetRecordCount(), 0);
  char message[MSG_FORMAT_BUFFER] = {}, withText[MSG_FORMAT_BUFFER] = {};
  g_pMainText->FormatItemMsg(message, 0);
  g_pMainText->FormatItemMsg(withText, 0, "abc");
  ASSERT_NE(message[0], 0) << "record 0 has a message";
  struct Case {
    int box, id;
    const char* text;
    std::string expected;
  };
  const Case cases[] = {{0, -1, "50%d %s", "50%d %s"}, {0, 0, "null", message}, {0, 0, "abc", "abc"},
                        {200, -1, "xyz", "xyz"},        {200, 0, "abc", withText}};
  MenuGUIStatic* label = Add<MenuGUIStatic>("Label", 0, 0, 64, 32);
  MenuGUIElement* e = GUINew<MenuGUIElement>(__FILE__, __LINE__, label);
  label->AddElement(e);
  for (const Case& c : cases) {
    e->SetText(c.text);
    e->m_nTextID[0] = c.id;
    e->SetBoxSize(c.box, c.box ? 20 : 0);
    g_pFonts->DrawQueuedText();  // empties the queue
    label->Render();
    std::string queued;
    for (int i = 0; i < g_pFonts->GetQueueHighWater(); ++i)
      if (g_pFonts->GetQueueEntry(i).bUsed) queued += g_pFonts->GetQueueEntry(i).szText;
    EXPECT_EQ(queued, c.expected) << c.text << " " << c.box;
  }
  // SetTextID: the element grows to the text, never shrinks.
  e->SetText("a much longer text than the element");
  e->SetSize(2, 2);
  e->SetTextID(0, 0);
  const int wide = e->m_nWidth;
  EXPECT_EQ(wide, g_pMainText->MeasureText(0, e->m_szText));
  EXPECT_EQ(e->m_nHeight, g_pMainText->GetItemFontHeight(0));
  e->SetText("a");
  e->SetTextID(0, 0);
  EXPECT_EQ(e->m_nWidth, wide);
}

TEST_F(MenuGUIRenderTest, StaticViewSitsInsideTheControlAndItsDollsLeaveWithTheDialog) {
  m_pDialog->SetLocation(0, 0);
  MenuGUIStatic* view = Add<MenuGUIStatic>("View", 50, 40, 200, 300);
  view->GetView().dwSceneID = m_pMenu->CreateViewScene();
  view->CreateViewPort();
  ASSERT_NE(view->GetView().dwViewportID, 0u);
  int x = 0, y = 0, w = 0, h = 0;
  KSGetViewport(view->GetView().dwViewportID)->GetRect(&x, &y, &w, &h);
  EXPECT_EQ(x, 60);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(w, 190);
  EXPECT_EQ(h, 295);
  const auto* camera = static_cast<const KsCamera*>(KsGetObject(view->GetView().dwCameraID));
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(camera->GetAspectRatio(), 200.0f / 300.0f);
  float px = 0, py = 0, pz = 0;
  MenuHandle<KsObjectHandle>(view->GetView().dwCameraID).GetPosition(&px, &py, &pz);
  EXPECT_EQ(px, 0.0f) << "no angles: the position as given";

  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  view->RenderViewPort();
  D3DVIEWPORT9 now{};
  device->GetViewport(&now);
  EXPECT_EQ(now.X, 0u);
  EXPECT_EQ(now.Y, 0u);
  EXPECT_EQ(now.Width, static_cast<DWORD>(GetScreenWidth()));
  EXPECT_EQ(now.Height, static_cast<DWORD>(GetScreenHeight()));
  view->SetDollModel("figure", 9, 0);
  view->SetDollModel("", -1, 0);
  EXPECT_EQ(view->GetView().Dolls[0].dwCharacterID, 0u) << "slot 9 and empty names are ignored";
  view->SetDollModel("figure", -1, 0);
  view->SetDollModel("figure", -1, 0);
  EXPECT_NE(view->GetView().Dolls[0].dwCharacterID, 0u);
  EXPECT_NE(view->GetView().Dolls[1].dwCharacterID, 0u) << "-1 fills the first free slot";
  m_pDialog->SetVisible(false);
  EXPECT_EQ(view->GetView().Dolls[0].dwCharacterID, 0u);
  EXPECT_EQ(view->GetView().Dolls[1].dwCharacterID, 0u);
}

}  // namespace
}  // namespace wq7::test
