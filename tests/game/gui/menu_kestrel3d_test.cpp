// The menus' 3D scene on the headless game: dialog scenes and their sprites, lit view scenes,
// dolls of the sample figure (slots, avatars, facial data, poses, pacing, release), props,
// the object table and the camera loader. With WQ7_SAVE_FRAMES_DIR set, the frames the pixel
// tests read are also saved there as PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/device/wq_graphics.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_device.h"
#include "game/field3d/facial_data.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/menu3d_fixture.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Runs the menus' 3D class against a live world and reads back what it made: objects looked up by
// ID, pixels of the back buffer, action nodes, and the calls noted by a recording avatar system
// and resource manager. Most tests start from a fixture with a ready view scene: loading fills a
// slot of the view, posing and updating work on that slot, and releasing empties it. Pixel tests
// clear, render and read, in that order. Tests that swap the global resource manager or avatar put
// the fixture's own back before their local ones go.
constexpr DWORD kMenuBlack = 0xFF000000;

// The back buffer as A8R8G8B8 pixels; saved as a PNG when WQ7_SAVE_FRAMES_DIR names a folder.
std::vector<DWORD> Menu3DFrame(const char* pszPng) {
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  // An empty variable counts as unset. The result of saving is not checked, so a folder that
  // cannot be written does not change the outcome of a test.
  if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
    D3DXSaveSurfaceToFileA((std::string(folder) + "/" + pszPng).c_str(), D3DXIFF_PNG, KSGetWorldBackBuffer(g_WorldID),
                           nullptr, nullptr);
  return ReadPixels(device);
}

// ColorFill covers the whole surface, whereas a device Clear would be limited to the current
// viewport. Must run before the render that is measured.
void ClearMenu3DScreen() {
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  ASSERT_EQ(device->ColorFill(KSGetWorldBackBuffer(g_WorldID), nullptr, kMenuBlack), D3D_OK);
}

// Pixels inside (or, with `outside`, outside) the rectangle that are not the colour.
int CountMenu3DPixelsNot(const std::vector<DWORD>& px, DWORD colour, RECT rc, bool outside) {
  const int w = GetScreenWidth(), h = GetScreenHeight();
  int n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Right and bottom are exclusive: {300, 200, 340, 220} holds exactly 40 x 20 pixels.
      const bool in = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
      // `in != outside` selects the wanted side of the rectangle. The alpha byte is forced to FF,
      // so only red, green and blue are compared, and the colour passed in must have alpha FF as
      // well.
      n += in != outside && (px[static_cast<size_t>(y) * w + x] | 0xFF000000) != colour;
    }
  return n;
}

// ---- Scenes

TEST(Menu3DWithoutWorld, MakesNoSceneAndLoadsNoCamera) {
  // World ID 0 stands for no world.
  MenuKestrel3D menu(0);
  // Marker values: a call that wrote its outputs, even with 0, would change them.
  KsID scene = 7, viewport = 9;
  menu.CreateDialogScene(&scene, &viewport);
  EXPECT_EQ(scene, 7u);
  EXPECT_EQ(viewport, 9u);
  EXPECT_EQ(menu.CreateViewScene(), 0u);
  EXPECT_EQ(menu.LoadCamera(1, "camera.qv3"), 0u);
  MenuGUIView view;
  // The view has a scene ID, so the missing world is the only reason left for loading nothing.
  view.dwSceneID = 5;
  int slot = -1;
  menu.LoadDoll("figure", &view, &slot);
  EXPECT_EQ(slot, -1) << "without a world no slot is even chosen";
}

TEST_F(Menu3DTest, DialogSceneSpriteDrawnByRenderViewLandsInPlace) {
  KsID scene = 0, viewport = 0;
  m_pMenu->CreateDialogScene(&scene, &viewport);
  ASSERT_NE(scene, 0u);
  ASSERT_NE(viewport, 0u);
  EXPECT_EQ(MenuHandle<KsSceneHandle>(scene).GetRenderGroupCount(), 1);
  int width = 0, height = 0;
  MenuHandle<KsViewportHandle>(viewport).GetSize(&width, &height);
  EXPECT_EQ(width, GetScreenWidth());
  EXPECT_EQ(height, GetScreenHeight());

  // A red 40 x 20 sprite whose top left corner is at (300, 200) of the screen (the screen
  // camera counts y from the bottom).
  MenuHandle<KsWorldHandle>(g_WorldID).SetTexturePath("UI\\FsFx\\");
  // The sprite's image is looked up in the texture path set just above.
  const KsSpriteHandle sprite = MenuHandle<KsSpriteHandle>(MenuHandle<KsSceneHandle>(scene).CreateSprite(0));
  sprite.SetImage(nullptr, 40, 20, nullptr, "FS_Red", 0, 0, 0, 0, 0, 0);
  // The sprite is placed by its lower edge: on a screen 600 high, a top at 200 and a height of 20
  // give y 380.
  sprite.SetPosition(300, GetScreenHeight() - 200 - 20, 1);
  ClearMenu3DScreen();
  m_pMenu->RenderView(scene, viewport, 0, 1);  // as the menus call it: the picture stays
  const std::vector<DWORD> px = Menu3DFrame("menu3d_dialog_sprite.png");
  const RECT rc = {300, 200, 340, 220};
  // Both counts together fix the place exactly: the rectangle is filled completely, and nothing
  // outside it is touched.
  EXPECT_EQ(CountMenu3DPixelsNot(px, 0xFFFF0000, rc, false), 0);
  EXPECT_EQ(CountMenu3DPixelsNot(px, kMenuBlack, rc, true), 0);
}

TEST_F(Menu3DTest, ViewScenesAreLitByMainLightAndAmbient) {
  const KsSceneHandle scene = MenuHandle<KsSceneHandle>(m_View.dwSceneID);
  struct Expect {
    const char* name;
    // Expected value of the red and blue channels, which are the same.
    float intensity, colour;
  } lights[] = {{"MainLight", 0.75f, 192.0f / 255}, {"Ambient", 1.0f, 127.0f / 255}};
  for (const Expect& e : lights) {
    SCOPED_TRACE(e.name);
    const KsLightExHandle light = MenuHandle<KsLightExHandle>(scene.GetObjectByName(e.name));
    ASSERT_NE(light.GetID(), 0u);
    EXPECT_FLOAT_EQ(light.GetIntensity(), e.intensity);
    float r = 0, g = 0, b = 0, x = 0, y = 0, z = 0;
    light.GetColor(&r, &g, &b);
    EXPECT_NEAR(r, e.colour, 1e-4f);
    EXPECT_NEAR(b, e.colour, 1e-4f);
    light.GetPosition(&x, &y, &z);
    // Both lights stand at the same point.
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({155, -114, 128}));
  }
  EXPECT_EQ(MenuHandle<KsSceneHandle>(m_View.dwSceneID).GetRenderGroupCount(), 1);
}

TEST_F(Menu3DTest, WithoutPixelShader2OrShadowsTheAmbientDimsAndShadowsStayOff) {
  KSDeviceRecord* record = KSGetDeviceRecord(0);
  ASSERT_NE(record, nullptr);
  // The test overwrites the capabilities kept for the device, so the real value is saved here and
  // put back after the loop.
  const DWORD level = record->Caps.PixelShaderVersion;
  struct Case {
    const char* what;
    int shadowBefore;
    DWORD pixelShader;
    // Set when either condition fails: a shader version below 2.0, or shadows switched off
    // beforehand. D3DPS_VERSION puts the major number above the minor one, so versions compare as
    // plain numbers.
    int dimmed;
  } cases[] = {
      {"shader 2, shadows on", 1, D3DPS_VERSION(2, 0), 0},
      {"shader 1.4", 1, D3DPS_VERSION(1, 4), 1},
      {"shader 3, shadows off", 0, D3DPS_VERSION(3, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew in each round, because CreateViewScene itself writes this switch; the second case
    // leaves it off.
    g_bLightShadow = c.shadowBefore;
    record->Caps.PixelShaderVersion = c.pixelShader;
    const KsID id = m_pMenu->CreateViewScene();
    const float* ambient = KSGetScene(id)->GetAmbientLight();
    const auto* light = static_cast<KsLight*>(KsGetObject(MenuHandle<KsSceneHandle>(id).GetObjectByName("Ambient")));
    ASSERT_NE(light, nullptr);
    // Dimming roughly halves the scene's ambient light, from 0.4 to about 0.2.
    EXPECT_NEAR(ambient[1], c.dimmed ? 0.1992f : 0.4f, 1e-3f);
    EXPECT_EQ(light->GetShadowFlag(), !c.dimmed);
    // A dimmed scene also turns the global switch off, not just the flag of its own light.
    EXPECT_EQ(g_bLightShadow, !c.dimmed);
  }
  record->Caps.PixelShaderVersion = level;
}

TEST_F(Menu3DTest, DeleteSceneRemovesItAndClearsTheId) {
  KsID scene = m_pMenu->CreateViewScene();
  ASSERT_NE(KSGetScene(scene), nullptr);
  // DeleteScene zeroes the variable it is given, so the lookup below needs a copy of the ID.
  const KsID deleted = scene;
  EXPECT_EQ(m_pMenu->DeleteScene(&scene), 1);
  EXPECT_EQ(scene, 0u);
  EXPECT_EQ(KSGetScene(deleted), nullptr);
}

TEST_F(Menu3DTest, RenderMainViewGivesTheDeviceTheWholeScreenBack) {
  IDirect3DDevice9* device = GetWQGraphics()->GetDevice();
  // Smaller than the screen and away from its corner, so a viewport that was not reset would show
  // in X, Width and Height alike.
  const D3DVIEWPORT9 small = {10, 10, 50, 40, 0.0f, 1.0f};
  ASSERT_EQ(device->SetViewport(&small), D3D_OK);
  m_pMenu->RenderMainView(0);
  D3DVIEWPORT9 now{};
  device->GetViewport(&now);
  EXPECT_EQ(now.X, 0u);
  EXPECT_EQ(now.Width, static_cast<DWORD>(GetScreenWidth()));
  EXPECT_EQ(now.Height, static_cast<DWORD>(GetScreenHeight()));
}

// ---- Dolls

TEST_F(Menu3DTest, TheFigureAsADollShowsInsideItsViewportOnly) {
  const RECT rc = {250, 150, 410, 350};
  const KsWorldHandle world = MenuHandle<KsWorldHandle>(g_WorldID);
  // Takes left, top, width and height, not the right and bottom of the RECT: 250, 150, 160, 200.
  m_View.dwViewportID = world.CreateViewport(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, 0);
  const KsViewportHandle viewport = MenuHandle<KsViewportHandle>(m_View.dwViewportID);
  // Blue differs from the black fill and from the figure, so one frame tells screen, background
  // and doll apart.
  viewport.SetBackgroundColor(0.0f, 0.0f, 1.0f, 1.0f);
  const KsCameraHandle camera =
      MenuHandle<KsCameraHandle>(MenuHandle<KsSceneHandle>(m_View.dwSceneID).CreateCamera(0));
  m_View.dwCameraID = camera.GetID();
  // The viewport's own proportion, 160 to 200, so that the figure is not stretched.
  camera.SetAspectRatio(160.0f / 200.0f);
  camera.SetNearPlane(0.5f);  // the figure is 2 units tall
  // Looks along negative z with y pointing up.
  float face[3] = {0, 0, -1}, up[3] = {0, 1, 0};
  camera.SetDirection(face, up);
  camera.SetPosition(0.0f, 1.0f, 2.2f);  // close enough that the figure overflows the viewport

  ASSERT_EQ(Load("figure"), 0);
  ClearMenu3DScreen();
  viewport.Render(camera.GetID(), 1, 1);
  const std::vector<DWORD> px = Menu3DFrame("menu3d_doll_viewport.png");
  EXPECT_EQ(CountMenu3DPixelsNot(px, kMenuBlack, rc, true), 0) << "nothing outside the viewport";
  const int figure = CountMenu3DPixelsNot(px, 0xFF0000FF, rc, false);
  EXPECT_GT(figure, 1000) << "the figure covers part of the viewport";
  // The viewport has 160 x 200 = 32000 pixels, so the figure must cover more than 1000 and fewer
  // than 31000 of them.
  EXPECT_LT(figure, 160 * 200 - 1000) << "and the background shows beside it";
}

TEST_F(Menu3DTest, LoadDollTakesTheFirstFreeSlotAndWritesItBack) {
  struct Case {
    const char* what;
    std::vector<int> taken;
    int slot, want;  // want: the slot reported, -1 when nothing loads
  } cases[] = {
      {"slots 0 and 1 taken", {0, 1}, -1, 2},
      {"gaps are filled first", {0, 2}, -1, 1},
      {"a named slot", {}, 5, 5},
      {"all nine taken", {0, 1, 2, 3, 4, 5, 6, 7, 8}, -1, -1},
      {"a slot past the nine", {}, 9, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A slot counts as free when its character ID is 0, so the occupied slots of a case can be set
    // up by hand.
    for (MenuGUIDoll& doll : m_View.Dolls) doll.dwCharacterID = 0;
    for (int taken : c.taken) Doll(taken).dwCharacterID = 0x05000001;  // a character the scene does not hold
    // The manager notes each name it is asked for. An unchanged count shows that a full view or a
    // bad slot is refused before anything is loaded.
    const size_t asked = m_pRc->names.size();
    const int slot = Load("figure", c.slot);
    if (c.want < 0) {
      EXPECT_EQ(m_pRc->names.size(), asked) << "the manager is not asked";
      // On refusal the caller's slot number keeps the value it came with, -1 or 9.
      EXPECT_EQ(slot, c.slot);
      continue;
    }
    ASSERT_EQ(slot, c.want);
    const KsCharacterHandle doll = MenuHandle<KsCharacterHandle>(Doll(slot).dwCharacterID);
    // The manager makes characters in a scene of its own; without the move, the view would not
    // draw the doll.
    EXPECT_EQ(doll.GetScene(), m_View.dwSceneID) << "moved into the view's scene";
  }
}

TEST_F(Menu3DTest, LoadDollDoesNothingWithoutItsPreconditions) {
  struct Case {
    const char* what;
    const char* name;
    bool withManager;
    // 0 is taken for "the view's own", so the case without a scene is marked with -1 and turned
    // into 0 in the loop.
    KsID scene;  // 0: the view's own
    bool loads;
  } cases[] = {
      {"null name", nullptr, true, 0, false},
      {"empty name", "", true, 0, false},
      {"no resource manager", "figure", false, 0, false},
      {"a view without scene", "figure", true, static_cast<KsID>(-1), false},
      {"a name the manager refuses", "missing", true, 0, false},
      {"all given", "figure", true, 0, true},
  };
  const KsID viewScene = m_View.dwSceneID;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_View.dwSceneID = c.scene == static_cast<KsID>(-1) ? 0 : viewScene;
    g_pKsRcManager = c.withManager ? m_pRc : nullptr;
    // A named slot, so that the outcome can be read from slot 0 in each case.
    int slot = 0;
    m_pMenu->LoadDoll(c.name, &m_View, &slot);
    // The last case loads with the same setup, which shows that each refusal above comes from its
    // one missing condition.
    EXPECT_EQ(Doll(0).dwCharacterID != 0, c.loads);
    Doll(0).dwCharacterID = 0;
  }
  g_pKsRcManager = m_pRc;
}

// Attachments of the figure: one under a bone, one under an object named like a prop, one
// without a parent; all hidden before the load.
struct Menu3DAttachments {
  KsID underBone, underProp, loose;
};
Menu3DAttachments AttachThreeToFigure(KsID character) {
  const KsCharacterHandle c = MenuHandle<KsCharacterHandle>(character);
  const KsSceneHandle scene = MenuHandle<KsSceneHandle>(c.GetScene());
  Menu3DAttachments a{scene.CreateObject(0), scene.CreateObject(0), scene.CreateObject(0)};
  // All three start out on the character; two are given another parent below, and the third keeps
  // the bone.
  for (KsID id : {a.underBone, a.underProp, a.loose}) c.AddAttachment(id, 2, 0);
  const KsObjectHandle prop = MenuHandle<KsObjectHandle>(scene.CreateObject(0));
  // The name ending in "Prop" is what sets this parent apart from a bone.
  prop.SetName("swordProp");
  MenuHandle<KsObjectHandle>(a.underProp).SetParent(prop.GetID());
  MenuHandle<KsObjectHandle>(a.loose).SetParent(0);
  // Hidden last, so that whatever is visible after the load was shown by the load itself.
  for (KsID id : {a.underBone, a.underProp, a.loose}) MenuHandle<KsObjectHandle>(id).Show(0);
  return a;
}

// A manager whose figure carries the three attachments.
class MenuAttachingRcManager : public MenuSampleRcManager {
 public:
  using MenuSampleRcManager::MenuSampleRcManager;
  // Adds the attachments before the caller gets the character, so LoadDoll already finds them.
  // Only those of the latest call are kept.
  DWORD GetCharacter(const char* pszName, DWORD dwUnused) override {
    const DWORD id = MenuSampleRcManager::GetCharacter(pszName, dwUnused);
    attachments = AttachThreeToFigure(id);
    return id;
  }
  Menu3DAttachments attachments{};
};

TEST_F(Menu3DTest, AvatarNamesMakeAnAvatarAndShowOnlyAttachmentsOutsideProps) {
  auto* rc = new MenuAttachingRcManager(g_WorldID);
  g_pKsRcManager = rc;
  struct Case {
    // What counts is the text after the last lowercase "l", or after the last "L" if there is
    // none: "hero_lead" goes on with "ead", while "model_Lead" goes on with "_Lead" and is no
    // avatar. A "_bone" in the name also makes one.
    const char* name;
    bool avatar;
    bool refuse;  // the avatar builder makes none
  } cases[] = {
      {"hero_lead", true, false},   // its last "l" is followed by "ead"
      {"Lead01", true, false},      // no "l": its last "L"
      {"model_Lead", false, false}, // the last "l" is model's, and no "_bone"
      {"arm_bone", true, false},
      {"arm_bone", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorded calls are cleared, so the counts below belong to this case alone; the expected
    // avatar ID is 101 each time.
    m_Avatar.created.clear();
    m_Avatar.weapons.clear();
    m_Avatar.refuse = c.refuse;
    // Frees slot 0, so the next load lands there again.
    m_pMenu->ReleaseDolls(&m_View, -1);
    ASSERT_EQ(Load(c.name), 0);
    const KsID character = Doll(0).dwCharacterID;
    const Menu3DAttachments& a = rc->attachments;
    auto shown = [](KsID id) { return MenuHandle<KsObjectHandle>(id).IsVisible(); };
    if (!c.avatar) {
      EXPECT_TRUE(m_Avatar.created.empty());
      EXPECT_EQ(shown(a.underBone), 0) << "left as the manager gave it";
      continue;
    }
    ASSERT_EQ(m_Avatar.created, std::vector<DWORD>{character});
    EXPECT_EQ(Doll(0).dwAvatarID, c.refuse ? 0u : 101u);
    // The weapon call is made even when the builder refused and the avatar ID is 0.
    ASSERT_EQ(m_Avatar.weapons.size(), 1u);
    EXPECT_EQ(m_Avatar.weapons[0].second, 0) << "no equipment shown";
    EXPECT_EQ(shown(a.underBone), 1);
    // With an avatar, only the attachment on a bone is shown. Without one, the parents are not
    // sorted out and all three appear.
    EXPECT_EQ(shown(a.underProp), c.refuse ? 1 : 0);
    EXPECT_EQ(shown(a.loose), c.refuse ? 1 : 0);
  }
  m_pMenu->ReleaseDolls(&m_View, -1);
  // The global must point back to the fixture's manager before this one is deleted.
  g_pKsRcManager = m_pRc;
  delete rc;
}

TEST_F(Menu3DTest, FacialDataComesFromTheDollsFile) {
  ASSERT_EQ(Load("Character\\figure.qvc"), 0);
  ASSERT_GE(Doll(0).nFacialID, 0);
  // The facial object is tied to the character it belongs to, not just to the slot.
  EXPECT_EQ(GetFacialObject(Doll(0).nFacialID)->m_dwCharacterID, Doll(0).dwCharacterID);
  EXPECT_STREQ(GetFacialObject(Doll(0).nFacialID)->m_Data.szName, "face");
  // A doll without facial data still loads; -1 marks the missing object, since 0 is a valid index.
  ASSERT_EQ(Load("Character\\nobody.qvc"), 1);
  EXPECT_EQ(Doll(1).nFacialID, -1);
  // Only slot 0 had a facial object, so releasing that one slot brings the count to 0.
  m_pMenu->ReleaseDolls(&m_View, 0);
  EXPECT_EQ(GetFacialCount(), 0) << "the released doll's facial object went";
}

TEST_F(Menu3DTest, ALoadedDollHasAnActionPerPoseAndAStartedTransition) {
  // Set before the load, which places the new character where its slot says.
  Doll(3).fPosition[0] = 1.5f;
  Doll(3).fPosition[2] = -2.0f;
  ASSERT_EQ(Load("figure", 3), 3);
  const MenuGUIDoll& doll = Doll(3);
  // Actions are stored from pose -1 on, so pose p lies at index p + 1, and pose -1 has no action.
  ASSERT_EQ(doll.PoseActions.size(), 6u) << "poses -1 and 0..4";
  EXPECT_EQ(doll.PoseAction(-1), 0u);
  for (int pose = 0; pose < 5; ++pose) {
    const KsActionNode* node = KsGetActionNode(doll.PoseAction(pose));
    ASSERT_NE(node, nullptr) << pose;
    EXPECT_EQ(node->GetPoseIndex(), pose);
  }
  const KsActionNode* transition = KsGetActionNode(doll.dwTransitionID);
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->GetCrossFade(), -5) << "a 5-frame transition";
  // The transition exists and is the current action, but has nothing to play until SetDollPose
  // gives it its inputs.
  EXPECT_EQ(transition->GetInputA(), nullptr);
  const KsCharacterHandle character = MenuHandle<KsCharacterHandle>(doll.dwCharacterID);
  EXPECT_EQ(character.GetCurrentAction(), doll.dwTransitionID);
  float x = 0, y = 0, z = 0;
  character.GetPosition(&x, &y, &z);
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({1.5f, 0.0f, -2.0f}));
  // A loaded doll starts at -1, whereas an empty slot holds 0.
  EXPECT_EQ(doll.nCurrentPose, -1) << "no pose yet";
}

// The time the doll's action has reached.
float Menu3DDollTime(const MenuGUIDoll& doll) {
  // -100 stands for no controller; it cannot be mistaken for a running time or for the -2 of an
  // ended action.
  const KsMotionController* controller = KsGetCharacter(doll.dwCharacterID)->GetMotionController();
  return controller ? controller->fTime : -100.0f;
}

TEST_F(Menu3DTest, SetDollPoseIgnoresTheCurrentTheNextAndMissingPoses) {
  ASSERT_EQ(Load("figure"), 0);
  // Arguments after the slot: the pose, the return flag and the cross-fade length. The current
  // pose becomes 1 and the next one 0.
  m_pMenu->SetDollPose(&m_View, 0, 1, 1, 0);
  ASSERT_EQ(Doll(0).nCurrentPose, 1);
  ASSERT_EQ(Doll(0).nNextPose, 0);
  struct Case {
    const char* what;
    int pose;
  } cases[] = {{"the current pose", 1}, {"the next pose", 0}, {"a pose the figure lacks", 5}, {"pose -2", -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A marker: a call that took effect would replace the 7 with the 0 it passes.
    Doll(0).bReturn = 7;
    m_pMenu->SetDollPose(&m_View, 0, c.pose, 0, 0);
    EXPECT_EQ(Doll(0).bReturn, 7) << "nothing changed";
    EXPECT_EQ(Doll(0).nCurrentPose, 1);
  }
  m_pMenu->SetDollPose(&m_View, 9, 2, 1, 0);  // no such slot
  m_pMenu->SetDollPose(&m_View, 4, 2, 1, 0);  // an empty slot
  EXPECT_EQ(Doll(4).nCurrentPose, 0);
}

TEST_F(Menu3DTest, SetDollPoseStartsAtOnceOrCrossFadesFromTheLastResult) {
  ASSERT_EQ(Load("figure"), 0);
  MenuGUIDoll& doll = Doll(0);
  // Fetched once and used to the end, since SetDollPose changes the inputs of this node and does
  // not make a new one.
  const KsActionNode* transition = KsGetActionNode(doll.dwTransitionID);
  // The first pose starts at once, even when a cross-fade is asked for.
  m_pMenu->SetDollPose(&m_View, 0, 2, 1, 5);
  EXPECT_EQ(doll.nCurrentPose, 2);
  // Pose 0 follows the first pose, so the transition runs from 2 to 0.
  EXPECT_EQ(doll.nNextPose, 0);
  EXPECT_EQ(doll.bReturn, 1);
  EXPECT_EQ(transition->GetInputA(), KsGetActionNode(doll.PoseAction(2)));
  EXPECT_EQ(transition->GetInputB(), KsGetActionNode(doll.PoseAction(0)));
  EXPECT_EQ(Menu3DDollTime(doll), 0.0f);

  struct Case {
    float lastResult;
    // A fade goes on from a positive last result, such as 12.5. The results -1 and -2 are no times
    // and start at 0, and so does a value that misses -2 by a rounding error.
    float start;
  } cases[] = {{-2.0f, 0.0f}, {-2.0000005f, 0.0f}, {-1.0f, 0.0f}, {12.5f, 12.5f}};
  int pose = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastResult);
    // Undoes the previous case, which left its pose here as the next one.
    doll.nNextPose = 0;
    doll.fLastResult = c.lastResult;
    m_pMenu->SetDollPose(&m_View, 0, pose, 0, 5);
    // During a fade the old pose stays current and the new one is only the next; both are inputs
    // of the transition.
    EXPECT_EQ(doll.nCurrentPose, 2);
    EXPECT_EQ(doll.nNextPose, pose);
    EXPECT_EQ(transition->GetCrossFade(), 5);
    EXPECT_EQ(transition->GetInputA(), KsGetActionNode(doll.PoseAction(2)));
    EXPECT_EQ(transition->GetInputB(), KsGetActionNode(doll.PoseAction(pose)));
    EXPECT_FLOAT_EQ(Menu3DDollTime(doll), c.start);
    // Alternates between 3 and 4. Neither is the current pose 2 nor the next pose 0, so no call is
    // ignored as a repeat.
    pose = pose == 3 ? 4 : 3;
  }
}

TEST_F(Menu3DTest, DollsAdvanceOncePer30MillisecondsOfEachView) {
  // With the clock set by hand, the steps depend on the numbers below and not on the speed of the
  // machine.
  SetTestClock(1000);
  ASSERT_EQ(Load("figure"), 0);
  m_pMenu->SetDollPose(&m_View, 0, 0, 0, 0);
  MenuGUIView other;
  other.dwSceneID = m_pMenu->CreateViewScene();
  int slot = -1;
  m_pMenu->LoadDoll("figure", &other, &slot);
  m_pMenu->SetDollPose(&other, 0, 0, 0, 0);

  // Frames every 10 ms: the first call only stamps the view; then a step per 30 ms.
  std::vector<float> times;
  // The calls come at 1000, 1010 and so on up to 1090. The stamp of 1000 makes 1030, 1060 and 1090
  // the calls that step, hence 1, 2 and 3.
  for (int frame = 0; frame < 10; ++frame) {
    m_pMenu->UpdateDolls(&m_View, 1.0f, 1, 0);
    times.push_back(Menu3DDollTime(Doll(0)));
    AdvanceTestClock(10);
  }
  EXPECT_EQ(times, (std::vector<float>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3}));
  // The other view keeps its own stamp: its first call only stamps it.
  m_pMenu->UpdateDolls(&other, 1.0f, 1, 0);
  EXPECT_EQ(Menu3DDollTime(other.Dolls[0]), 0.0f);
  // After a long pause a view goes on with one step.
  AdvanceTestClock(1000);
  // The view was last stepped at 1090 and the clock is at 2100, 33 intervals later. The first call
  // takes one step, from 3 to 4, and renews the stamp; the second finds no time passed.
  m_pMenu->UpdateDolls(&m_View, 1.0f, 1, 0);
  m_pMenu->UpdateDolls(&m_View, 1.0f, 1, 0);
  EXPECT_EQ(Menu3DDollTime(Doll(0)), 4.0f);
  m_pMenu->ReleaseDolls(&other, -1);
  ClearTestClock();
}

TEST_F(Menu3DTest, AnEndedPoseRestartsTheTransitionAndClearsTheReturnFlag) {
  SetTestClock(1000);
  ASSERT_EQ(Load("figure"), 0);
  MenuGUIDoll& doll = Doll(0);
  m_pMenu->SetDollPose(&m_View, 0, 3, 1, 0);  // hit, 10 frames, then idle
  m_pMenu->UpdateDolls(&m_View, 1.0f, 1, 0);   // stamps the view
  const KsActionNode* transition = KsGetActionNode(doll.dwTransitionID);
  const int length = transition->GetLength();
  // The hit must be longer than its 10 frames alone, as the following pose is part of the
  // transition.
  ASSERT_GT(length, 10);
  int updates = 0;
  // The limit of 200 turns a return flag that never clears into a failed expectation instead of an
  // endless loop.
  while (doll.bReturn && updates < 200) {
    AdvanceTestClock(30);
    m_pMenu->UpdateDolls(&m_View, 4.0f, 1, 0);
    ++updates;
  }
  // Each update plays 4 frames, so the count is the length divided by 4 and rounded up: 22 frames
  // would take 25 / 4 = 6 updates.
  EXPECT_EQ(updates, (length + 3) / 4) << "the transition played to its end";
  // -2 reports the end of an action. The poses stay as they were, and the same transition begins
  // again at 0.
  EXPECT_EQ(doll.fLastResult, -2.0f);
  EXPECT_EQ(doll.nCurrentPose, 3);
  EXPECT_EQ(doll.nNextPose, 0);
  EXPECT_EQ(transition->GetInputA(), KsGetActionNode(doll.PoseAction(3)));
  EXPECT_EQ(transition->GetInputB(), KsGetActionNode(doll.PoseAction(0)));
  EXPECT_EQ(Menu3DDollTime(doll), 0.0f) << "started again";
  // Without pose handling an ended pose stays ended.
  doll.bReturn = 1;
  // The same number of updates plays the restarted transition to its end once more, now with the
  // pose switch at 0.
  for (int i = 0; i < updates; ++i) {
    AdvanceTestClock(30);
    m_pMenu->UpdateDolls(&m_View, 4.0f, 0, 0);
  }
  EXPECT_EQ(Menu3DDollTime(doll), -2.0f);
  EXPECT_EQ(doll.bReturn, 1);
  ClearTestClock();
}

TEST_F(Menu3DTest, UpdateDollsFeedsFacialAndAvatarAndTurnsTheCamera) {
  SetTestClock(1000);
  ASSERT_EQ(Load("hero_lead"), 0);
  const KsCameraHandle camera =
      MenuHandle<KsCameraHandle>(MenuHandle<KsSceneHandle>(m_View.dwSceneID).CreateCamera(0));
  m_View.dwCameraID = camera.GetID();
  // A copy, because GetMatrix returns a pointer into the camera, whose values the update changes.
  const std::vector<float> before(camera.GetMatrix(0), camera.GetMatrix(0) + 12);
  m_pMenu->UpdateDolls(&m_View, 90.0f, 1, 1);  // stamps only
  AdvanceTestClock(30);
  m_pMenu->UpdateDolls(&m_View, 90.0f, 1, 1);
  // One entry after two calls: the call that only stamped the view did not advance the avatar
  // either.
  ASSERT_EQ(m_Avatar.updates.size(), 1u);
  // The avatar advances by 1.0 per step; the 90 passed to UpdateDolls does not reach it.
  EXPECT_EQ(m_Avatar.updates[0], (std::pair<DWORD, float>{101, 1.0f}));
  const float* m = camera.GetMatrix(0);
  EXPECT_NE(std::vector<float>(m, m + 12), before);
  // The cosine of 90 degrees is 0, so the first element vanishes. The absolute value makes the
  // sign of the rounding irrelevant.
  EXPECT_NEAR(std::fabs(m[0]), 0.0f, 1e-4f) << "a quarter turn about Z";
  // Turn switch off: the camera stays.
  const std::vector<float> turned(m, m + 12);
  AdvanceTestClock(30);
  m_pMenu->UpdateDolls(&m_View, 90.0f, 1, 0);
  EXPECT_EQ(std::vector<float>(camera.GetMatrix(0), camera.GetMatrix(0) + 12), turned);
  ClearTestClock();
}

TEST_F(Menu3DTest, ReleaseDollsEmptiesOneSlotOrAll) {
  // This name makes an avatar for each doll, so the release has one to delete per slot.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Load("arm_bone"), i);
  const KsID first = Doll(0).dwCharacterID, second = Doll(1).dwCharacterID;
  m_pMenu->ReleaseDolls(&m_View, 1);
  EXPECT_EQ(Doll(1).dwCharacterID, 0u);
  EXPECT_EQ(KsGetCharacter(second), nullptr) << "deleted from the scene";
  EXPECT_EQ(Doll(0).dwCharacterID, first);
  // 102 is the avatar of the second doll, the only one released so far.
  EXPECT_EQ(m_Avatar.deleted, std::vector<DWORD>{102});

  // Values a used doll could hold, to show that the release resets them and does not merely find
  // them at 0.
  Doll(0).bReturn = 1;
  Doll(0).fLastResult = 3.0f;
  m_pMenu->ReleaseDolls(&m_View, -1);
  for (const MenuGUIDoll& doll : m_View.Dolls) {
    EXPECT_EQ(doll.dwCharacterID, 0u);
    EXPECT_EQ(doll.dwAvatarID, 0u);
    EXPECT_EQ(doll.dwTransitionID, 0u);
    // The facial index goes back to -1 and not to 0, which would name the first facial object.
    EXPECT_EQ(doll.nFacialID, -1);
    EXPECT_EQ(doll.bReturn, 0);
    EXPECT_EQ(doll.fLastResult, 0.0f);
    EXPECT_EQ(doll.nCurrentPose, 0);
    EXPECT_TRUE(doll.PoseActions.empty()) << "a released slot keeps no pose of its doll";
  }
  EXPECT_EQ(KsGetCharacter(first), nullptr);
  m_pMenu->ReleaseDolls(&m_View, 9);  // no such slot: nothing
}

TEST_F(Menu3DTest, AvatarValuesAndEffects) {
  ASSERT_EQ(Load("hero_lead"), 0);
  struct Case {
    // The effect is the value's last three digits: 123456 % 1000 = 456. 100000 gives 0 and is
    // still passed on.
    int value, effect;
  } cases[] = {{123456, 456}, {5007, 7}, {999, 999}, {100000, 0}};
  for (const Case& c : cases) {
    m_Avatar.effects.clear();
    m_pMenu->AttachDollFx(&m_View, 0, c.value);
    EXPECT_EQ(m_Avatar.effects, (std::vector<std::pair<DWORD, int>>{{101, c.effect}})) << c.value;
  }
  // Loading the doll has already recorded a weapon call, which must not count here.
  m_Avatar.weapons.clear();
  m_pMenu->SetDollAvatar(&m_View, 0, 12003);
  m_pMenu->SetDollAvatar(&m_View, 9, 1);
  // The value arrives whole, unlike an effect, and the call for slot 9 leaves no entry.
  EXPECT_EQ(m_Avatar.weapons, (std::vector<std::pair<DWORD, int>>{{101, 12003}}));
}

// The battle fighter (two-handed weapon kind) as every doll, for the real avatar system.
class MenuFighterRcManager : public MenuSampleRcManager {
 public:
  explicit MenuFighterRcManager(KsID dwWorldID) : MenuSampleRcManager(dwWorldID) {
    m_Fighters = MenuHandle<KsSceneExHandle>(MenuHandle<KsWorldHandle>(dwWorldID).CreateScene(1));
  }
  // Returns a new fighter whatever the name is, so the name given to Load only decides whether an
  // avatar is made. The name must not be null, as it is stored as a string.
  DWORD GetCharacter(const char* pszName, DWORD) override {
    names.push_back(pszName);
    return m_Fighters.LoadCharacter("Fighter", 0);
  }
  // Weapon models by their full names.
  DWORD GetModel(const char* pszName) override {
    names.push_back(pszName);
    const KsObjectExHandle model = MenuHandle<KsObjectExHandle>(m_Fighters.CreateObject(0));
    // The object has to exist before a model can be loaded into it, so a failed load deletes it
    // again and reports 0.
    if (model.LoadModel(pszName)) return model.GetID();
    m_Fighters.DeleteObject(model.GetID());
    return 0;
  }

 private:
  // Fighters and weapon models are made here; the loaded doll and its weapons are then moved to
  // the view's scene.
  KsSceneExHandle m_Fighters;
};

TEST_F(Menu3DTest, ADollGiven1000ShowsWeapon1OnTheRealAvatar) {
  MenuHandle<KsWorldHandle>(g_WorldID).SetCharacterPath("Char");
  MenuHandle<KsWorldHandle>(g_WorldID).SetModelPath(".");
  MenuFighterRcManager rc(g_WorldID);
  Avatar avatar;
  // Both globals point to objects on this test's stack and are set back at the end, before those
  // objects are destroyed.
  g_pKsRcManager = &rc;
  g_pAvatar = &avatar;
  ASSERT_EQ(Load("fighter_bone"), 0);
  const DWORD id = Doll(0).dwAvatarID;
  AvatarRecord* r = avatar.GetRecord(id);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nSlotCount, 0) << "no weapon at the load";
  m_pMenu->SetDollAvatar(&m_View, 0, 1000);
  ASSERT_EQ(r->nSlotCount, 1);
  EXPECT_EQ(r->slots[0].nWeapon, 1);
  // A two-handed weapon has a model per hand, and each has to exist, be shown and be in the doll's
  // scene.
  for (int hand = 0; hand < 2; ++hand) {
    const KsObjectHandle model = MenuHandle<KsObjectHandle>(r->slots[0].models[hand]);
    ASSERT_NE(model.GetID(), 0u) << hand;
    EXPECT_EQ(model.IsVisible(), 1) << hand;
    EXPECT_EQ(model.GetScene(), m_View.dwSceneID) << hand;
  }
  m_pMenu->ReleaseDolls(&m_View, 0);
  // The record is looked up by its ID, as the pointer from above may no longer be used after the
  // release.
  EXPECT_EQ(avatar.GetRecord(id), nullptr) << "released with the doll";
  g_pAvatar = &m_Avatar;
  g_pKsRcManager = m_pRc;
}

// ---- Props

TEST_F(Menu3DTest, PropsAreLitWhiteClonesInTheirSlotsPlace) {
  // For props a slot is taken when its prop ID is set, whether or not it has a character. Slot 1
  // is therefore the first free one.
  Doll(0).dwPropID = 0x07000001;  // taken
  Doll(1).fPosition[1] = 2.5f;
  int slot = -1;
  m_pMenu->LoadProp("crate", &m_View, &slot);
  ASSERT_EQ(slot, 1);
  const KsObjectHandle prop = MenuHandle<KsObjectHandle>(Doll(1).dwPropID);
  EXPECT_EQ(prop.GetScene(), m_View.dwSceneID);
  float x = 0, y = 0, z = 0;
  prop.GetPosition(&x, &y, &z);
  EXPECT_EQ(y, 2.5f);
  // Fog is switched off for the prop, so its distance does not tint it.
  EXPECT_EQ(KsGetObject(prop.GetID())->GetRenderOptions()[KS_RO_FOG], 0u);
  int materials[8] = {};
  const int n = prop.GetMaterials(materials);
  ASSERT_GT(n, 0);
  // Full emissive light makes the prop white without help from the scene's lights; each of its
  // materials has to have it.
  for (int i = 0; i < n; ++i) EXPECT_EQ(KSGetMaterial(materials[i])->GetEmissive()[2], 1.0f);

  slot = 4;
  m_pMenu->LoadProp("missing", &m_View, &slot);
  EXPECT_EQ(Doll(4).dwPropID, 0u);
  m_pMenu->LoadProp("", &m_View, &slot);
  EXPECT_EQ(Doll(4).dwPropID, 0u);

  const KsID id = prop.GetID();
  // The made-up ID is removed, so that releasing all slots only deals with the real prop.
  Doll(0).dwPropID = 0;
  m_pMenu->ReleaseProps(&m_View, -1);
  EXPECT_EQ(Doll(1).dwPropID, 0u);
  EXPECT_EQ(KsGetObject(id), nullptr);
}

// ---- Object table and cameras

TEST(Menu3DObjectTable, GrowsAtThe32ndEntryAndReusesFreeEntries) {
  MenuKestrel3D menu(0);
  EXPECT_EQ(menu.GetObjectID(0), 0u) << "no table yet";
  // The first entry creates a table of 32, and 31 entries leave it at that size.
  for (int i = 0; i < 31; ++i) ASSERT_EQ(menu.AddObject(1000 + i, 1, 7, 0), i);
  EXPECT_EQ(menu.m_nObjectCapacity, 32);
  // This entry would still fit at index 31, but the table doubles as soon as the count reaches the
  // capacity.
  ASSERT_EQ(menu.AddObject(2000, 2, 8, 0), 31);
  EXPECT_EQ(menu.m_nObjectCapacity, 64);
  EXPECT_EQ(menu.m_nObjectCount, 32);
  EXPECT_EQ(menu.GetObjectID(30), 1030u) << "entries kept through the growth";
  // The owner is cleared to -1 because 0 can be a real owner.
  EXPECT_EQ(menu.m_pObjects[40].nOwner, -1) << "new entries are cleared with owner -1";
  EXPECT_EQ(menu.m_pObjects[40].dwObjectID, 0u);

  // An object ID of 0 marks an entry as free; the table does not shrink and the other indexes stay
  // valid.
  menu.m_pObjects[5].dwObjectID = 0;
  menu.m_pObjects[9].dwObjectID = 0;
  EXPECT_EQ(menu.AddObject(3000, 3, 9, 0), 5) << "the first free entry";
  EXPECT_EQ(menu.m_pObjects[5].nKind, 3);
  EXPECT_EQ(menu.m_pObjects[5].nOwner, 9);
  EXPECT_EQ(menu.FindObject(3000), 5);
  // Searching for 0 finds the first free entry, which is 9 now that 5 is used again.
  EXPECT_EQ(menu.FindObject(0), 9);
  EXPECT_EQ(menu.FindObject(4242), -1);
  // Below the table, the first entry past the count, and the first past the capacity.
  for (int index : {-1, 32, 64}) EXPECT_EQ(menu.GetObjectID(index), 0u) << index;
}

TEST_F(Menu3DTest, ClonedTableEntriesHangHiddenUnderTheirObject) {
  const KsSceneHandle scene = MenuHandle<KsSceneHandle>(m_View.dwSceneID);
  const KsObjectHandle model = MenuHandle<KsObjectHandle>(scene.CreateObject(0));
  ASSERT_EQ(model.Load("crate"), 1);
  // AddObject clones this object when its last argument is 1, so the template has to be set before
  // the call.
  m_pMenu->m_dwTemplateObjectID = model.GetID();
  const KsID owner = scene.CreateObject(0);
  const int index = m_pMenu->AddObject(owner, 1, 0, 1);
  const KsObjectHandle clone = MenuHandle<KsObjectHandle>(m_pMenu->m_pObjects[index].dwCloneID);
  ASSERT_NE(clone.GetID(), 0u);
  EXPECT_EQ(clone.GetParent(), owner);
  EXPECT_EQ(clone.IsVisible(), 0);
  int theirs[8] = {}, ours[8] = {};
  ASSERT_EQ(clone.GetMaterials(ours), model.GetMaterials(theirs));
  // The same material IDs on both sides: a change to one of them shows on the template and its
  // clones alike.
  EXPECT_EQ(ours[0], theirs[0]) << "materials shared";
}

TEST_F(Menu3DTest, UpdateObjectsAdvancesWhatEachEntrySwitchesOn) {
  // The tree's crown has a two-frame texture.
  MenuHandle<KsWorldHandle>(g_WorldID).SetTexturePath("Texture");
  const KsObjectHandle tree = MenuHandle<KsObjectHandle>(MenuHandle<KsSceneHandle>(m_View.dwSceneID).CreateObject(0));
  ASSERT_EQ(tree.Load("tree.lz3"), 1);
  int materials[8] = {};
  const int n = tree.GetMaterials(materials);
  const KsMaterial* crown = nullptr;
  // The crown is recognised as the one material with more than one frame.
  for (int i = 0; i < n; ++i)
    if (KSGetMaterial(materials[i])->GetFrameCount() > 1) crown = KSGetMaterial(materials[i]);
  ASSERT_NE(crown, nullptr);
  // A new entry starts with its texture animation off, which the first update relies on.
  const int index = m_pMenu->AddObject(tree.GetID(), 1, 0, 0);
  const float start = crown->GetFramePosition();
  m_pMenu->UpdateObjects(1.9f);
  EXPECT_EQ(crown->GetFramePosition(), start) << "no switch, no advance";
  m_pMenu->m_pObjects[index].bTextureAnimation = 1;
  m_pMenu->UpdateObjects(1.9f);
  EXPECT_NE(crown->GetFramePosition(), start);
}

TEST_F(Menu3DTest, CamerasLoadByTheirExtension) {
  // A camera at (1, 2, 3) with its near plane at 5, as a text file and as a binary file, in a
  // folder of the test's own.
  TempDir dir;
  dir.Write("shot.qv3", "Camera shot 1\nName shot\nPosition 1 0 0 0 1 2 3\nNear 5\n");
  // Declared after the folder and so destroyed before it: the process leaves the folder before it
  // is removed.
  ScopedCurrentDir cwd(dir.path());
  MenuHandle<KsWorldHandle>(g_WorldID).SetModelPath("");
  const KsCameraExHandle saved =
      MenuHandle<KsCameraExHandle>(MenuHandle<KsSceneHandle>(m_View.dwSceneID).CreateCamera(0));
  saved.SetPosition(1.0f, 2.0f, 3.0f);
  saved.SetNearPlane(5.0f);
  ASSERT_EQ(saved.SaveBinary(".\\view.bwm"), 1);
  // The case of the extension does not matter, and a name without one is read as the text format.
  for (const char* file : {"shot.qv3", "SHOT.QV3", "shot", "view.bwm", "VIEW.BWM"}) {
    SCOPED_TRACE(file);
    const KsCameraExHandle camera = MenuHandle<KsCameraExHandle>(m_pMenu->LoadCamera(m_View.dwSceneID, file));
    ASSERT_NE(camera.GetID(), 0u);
    float x = 0, y = 0, z = 0;
    camera.GetPosition(&x, &y, &z);
    EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({1, 2, 3}));
    EXPECT_EQ(camera.GetNearPlane(), 5.0f);
    EXPECT_EQ(camera.GetScene(), m_View.dwSceneID);
  }
  const KsSceneExHandle counted = MenuHandle<KsSceneExHandle>(m_View.dwSceneID);
  const int cameras = counted.CountEntities(4);
  // The file exists and starts like a camera, so its extension alone is the reason for the
  // refusal.
  dir.Write("shot.txt", "Camera shot 1\n");
  EXPECT_EQ(m_pMenu->LoadCamera(m_View.dwSceneID, "shot.txt"), 0u);
  EXPECT_EQ(counted.CountEntities(4), cameras) << "no camera made for another extension";
}

TEST_F(Menu3DTest, ACameraFileThatDoesNotLoadEndsTheGame) {
  RestoreGamePointers();  // the end of the game releases the game's own
  // Ending the game arrives here as an exception, so the message and the exit code can be checked
  // while the test program goes on.
  try {
    m_pMenu->LoadCamera(m_View.dwSceneID, "nowhere.qv3");
    // Reached only when LoadCamera returns, which it must not do for a file that does not load.
    ADD_FAILURE() << "loaded";
  } catch (const ExitGameException& e) {
    EXPECT_EQ(e.Message(), "Load nowhere.qv3 Failed");
    EXPECT_EQ(e.Code(), 0);
  }
}

}  // namespace
}  // namespace wq7::test
