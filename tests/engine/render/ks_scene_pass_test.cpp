// The viewport scene pass against the recording back end and the pixels it leaves: viewports
// and their target slots, the alpha sort, lights, projection, clipping and culling, target
// binding, statistics, material binding, the CPU skin step, the post-effect, depth, object-list
// and override-material passes, and drawn frames read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ks_material.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_aux_passes.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_viewport_record.h"
#include "platform/d3d9/gl_device.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/engine/render/texture_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// Cube corners for a box of half size h: 24 vertices (4 per face), position, normal, uv.
std::vector<float> ScenePassCubeVertices(float h) {
  // One entry per face, and each face gets four vertices of its own, because a corner shared by
  // three faces would need three normals. The silhouette tests rely on this: they start from 24
  // separate vertices and expect them to be welded to 8.
  static const float kFaces[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  std::vector<float> v;
  for (const auto& n : kFaces) {
    // Two axes spanning the face, chosen so that u x v = n (counter-clockwise seen from outside).
    float u[3], w[3];
    if (n[0] != 0) {
      // For n = (1, 0, 0) this gives u = (0, 0, -1) and w = (0, 1, 0), whose cross product is (1,
      // 0, 0) again. If a sign here is turned round, the face winds the other way and is taken for
      // a back face.
      u[0] = 0, u[1] = 0, u[2] = -n[0], w[0] = 0, w[1] = 1, w[2] = 0;
    } else if (n[1] != 0) {
      u[0] = 1, u[1] = 0, u[2] = 0, w[0] = 0, w[1] = 0, w[2] = -n[1];
    } else {
      u[0] = n[2], u[1] = 0, u[2] = 0, w[0] = 0, w[1] = 1, w[2] = 0;
    }
    // The corners run around the face, so the index pattern 0, 1, 2, 0, 2, 3 used by Cube splits
    // it into two triangles of the same winding.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      // The corner is the face centre plus or minus both axes, scaled by h. With h = 5, the +z
      // face and corner (-1, -1) it is 5 x ((0, 0, 1) - (1, 0, 0) - (0, 1, 0)) = (-5, -5, 5). The
      // normal stays unscaled, and the corner range -1 to 1 becomes 0 to 1 for the texture pair,
      // which makes eight floats a vertex.
      for (int i = 0; i < 3; ++i) v.push_back(h * (n[i] + c[0] * u[i] + c[1] * w[i]));
      for (int i = 0; i < 3; ++i) v.push_back(n[i]);
      v.push_back((c[0] + 1) / 2);
      v.push_back((c[1] + 1) / 2);
    }
  }
  return v;
}

// Records the creation index of each object as its pre-render callback runs (the log of the
// test that runs: callbacks get only the object's ID).
struct ScenePassDrawLog {
  // The place of an object in this list is the number written to Drawn, so a test chooses the
  // numbering by the order in which it fills the list: creation order or list order.
  std::vector<KsObject*> Objects;
  std::vector<int> Drawn;
};
// Points at a local of the running test, so it must not be used after that test ends; TearDown
// sets it back to null.
ScenePassDrawLog* g_pScenePassLog = nullptr;
void ScenePassLogDraw(KsID self) {
  // With no log set the loop ends at once, and an object that is not in the log leaves no entry.
  ScenePassDrawLog* log = g_pScenePassLog;
  for (size_t k = 0; log && k < log->Objects.size(); ++k)
    if (log->Objects[k] == KsGetObject(self)) log->Drawn.push_back(static_cast<int>(k));
}
// Counts the callbacks that run.
int g_nScenePassCallbacks = 0;
// The count is shared by all tests of the program, so a test sets it to 0 before it relies on it.
void ScenePassCount(KsID) { ++g_nScenePassCallbacks; }

// The effects the passes draw through, in the stand-in's GLSL format: a post-effect quad that
// shows its material's texture, and the depth material's "GenDepth" (depth as grey).
constexpr char kScenePassCopyDescription[] =
    "Effect copy.fx\nVertexType position texture 1 2\nTechnique 1\n0 Copy 1 renderMap 0 0\n"
    "Constant 1\n0 E Material Diffuse tint\n";
// The vertex block takes x and y as they are and puts depth at 0.5, so the camera has no part in
// where the quad lands. The texture is multiplied by the material's diffuse colour: a white
// material shows it unchanged, a red one would keep its red channel alone.
constexpr char kScenePassCopyEffect[] =
    "@effect 1\n"
    "@block quad\n#version 120\nattribute vec3 POSITION;\nattribute vec2 TEXCOORD0;\nvarying vec2 uv;\n"
    "void main() { gl_Position = vec4(POSITION.xy, 0.5, 1.0); uv = TEXCOORD0; }\n"
    "@block copy\n#version 120\nuniform sampler2D renderMap;\nuniform vec4 tint;\nvarying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(renderMap, uv) * tint; }\n"
    "@technique Copy\n@pass quad copy\n";
constexpr char kScenePassDepthDescription[] =
    "Effect DepthEffect.fx\nVertexType position normal\nTechnique 1\n0 GenDepth\n"
    "Constant 1\n0 E Matrix LocalToScreen WorldViewProj\n";
// The pass line stands twice, which lets the depth test tell a draw with the first pass from a
// draw that runs through them all.
constexpr char kScenePassDepthEffect[] =
    "@effect 1\n"
    "@block position\n#version 120\nattribute vec3 POSITION;\nuniform mat4 WorldViewProj;\n"
    "void main() { gl_Position = WorldViewProj * vec4(POSITION, 1.0); }\n"
    "@block depth\n#version 120\nvoid main() { gl_FragColor = vec4(vec3(gl_FragCoord.z), 1.0); }\n"
    "@technique GenDepth\n@pass position depth\n@pass position depth\n";

// Gives each test a 64 x 48 world with one scene, one camera and one viewport over the whole back
// buffer. The camera stands at z = 100 and looks down -z, so an object at the origin is 100 away
// and one at z = 500 is behind it. Tests add objects with the helpers, note the length of the log,
// draw, and then look at the calls from that mark on.
class ScenePassTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Recording has to be on before the world is made, since the device is created with the world
    // and the tests later unwrap the recording device to read its state back.
    Record();
    m_World = MakeWorld(64, 48, 32);
    ASSERT_NE(m_World, 0u);
    world = KSGetWorld(m_World);
    record = RecordOf(m_World);
    scene = KSGetScene(world->CreateScene(1));
    camera = static_cast<KsCamera*>(KsGetObject(scene->CreateCamera(0)));
    camera->Translate(0, 0, 100, 0, 1);
    viewport = KSGetViewport(world->CreateViewport(0, 0, 64, 48));
    ASSERT_NE(viewport, nullptr);
    m_Effects.Write("copy.qvs", kScenePassCopyDescription);
    m_Effects.Write("copy.fx", kScenePassCopyEffect);
    m_Effects.Write("DepthEffect.qvs", kScenePassDepthDescription);
    m_Effects.Write("DepthEffect.fx", kScenePassDepthEffect);
    // An effect is looked up by name in this folder, as a description and an effect file of the
    // same base name. The path must be set before the first material or pass asks for one.
    world->SetPath(KS_PATH_SHADER, m_Effects.path().string().c_str());
  }
  void TearDown() override {
    KSDeleteWorld(m_World);
    // The log it pointed to was a local of the test body, which is gone by now. Left set, a
    // callback in a later test would write into dead memory.
    g_pScenePassLog = nullptr;
    RenderTest::TearDown();
  }

  // A lit cube of half size h at (x, y, z) with the material (or none).
  KsObject* Cube(float h, float x, float y, float z, int material = -1) {
    auto* object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
    const std::vector<float> v = ScenePassCubeVertices(h);
    std::vector<WORD> triangles;
    // Each face adds its base vertex to the same six indices: face 2 gives 8, 9, 10, 8, 10, 11.
    // Six faces make the 12 triangles passed below.
    for (WORD f = 0; f < 6; ++f)
      for (WORD i : {0, 1, 2, 0, 2, 3}) triangles.push_back(static_cast<WORD>(f * 4 + i));
    const int sets[1] = {2};
    const DWORD flags[1] = {0};
    object->AddMeshElement(KS_LAYOUT_NORMAL, material, 1, 24, 1, sets, v.data(), 12, triangles.data(), 1, flags, 0, 1);
    object->Translate(x, y, z, 0, 1);
    return object;
  }
  // Returns the material's index in the world, not an object ID; Cube and ScreenQuad take it as it
  // is and KSGetMaterial turns it into the material. The colour is passed for the first two colour
  // arguments, so it holds under ambient light as well as under a lamp.
  int Material(float r, float g, float b) {
    const float colour[3] = {r, g, b};
    const float black[3] = {0, 0, 0};
    return world->CreateMaterial(colour, colour, black, 1.0f, black, 1.0f, 0);
  }
  // A quad over the whole view in clip space (x, y, z, u, v), as the post effects draw, its
  // material drawing through the copy effect.
  KsObject* ScreenQuad(int material) {
    // The check is EXPECT because an ASSERT macro can stand only in a function that returns void.
    // The call changes the material itself, so anything else that uses it afterwards also draws
    // through the copy effect.
    EXPECT_NE(KSGetMaterial(material)->SetShaderByName("copy", "Copy"), 0u);
    auto* object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
    const float v[20] = {-1, -1, 0.1f, 0, 0, 1, -1, 0.1f, 1, 0, 1, 1, 0.1f, 1, 1, -1, 1, 0.1f, 0, 1};
    const WORD triangles[6] = {0, 1, 2, 0, 2, 3};
    const int sets[1] = {2};
    const DWORD flags[2] = {0, 0};
    object->AddMeshElement(KS_LAYOUT_POSITION, material, 1, 4, 1, sets, v, 2, triangles, 1, flags, 0, 1);
    // The vertices are already in clip space, so testing their box against the camera's frustum
    // would compare two different spaces and could drop the quad.
    object->SetViewingCheck(0);
    return object;
  }
  // The values of render state `state` sent from call index `from` on.
  std::vector<std::string> StatesSent(D3DRENDERSTATETYPE state, size_t from) const {
    std::vector<std::string> out;
    for (size_t i = from; i < m_Log.Calls.size(); ++i)
      if (m_Log.Calls[i].Name == "SetRenderState" && m_Log.Calls[i].Args[0] == std::to_string(state))
        out.push_back(m_Log.Calls[i].Args[1]);
    return out;
  }
  void Draw(int clearColor = 1, int clearDepth = 1) {
    viewport->Render(KsGetObjectID(camera), clearColor, clearDepth);
  }
  std::vector<std::string> CallsNamed(const std::string& name, size_t from) const {
    std::vector<std::string> out;
    for (size_t i = from; i < m_Log.Calls.size(); ++i)
      if (m_Log.Calls[i].Name == name) out.push_back(m_Log.Calls[i].ToString());
    return out;
  }

  KsID m_World = 0;
  KsWorld* world = nullptr;
  KSDeviceRecord* record = nullptr;
  TempDir m_Effects;
  // Cube and ScreenQuad add to whatever scene this points at. A test may aim it at another scene
  // for a while and must set it back before it fills the main one.
  Ks3DScene* scene = nullptr;
  KsCamera* camera = nullptr;
  KsViewport* viewport = nullptr;
};

// ---- Viewports and their target slots.

TEST_F(ScenePassTest, NewViewportHasTheDefaults) {
  // The start values differ from the defaults, so a getter that left its outputs alone would fail
  // the comparison.
  float r = -1, g = -1, b = -1, a = -1, start = 0, end = 0;
  viewport->GetBackgroundColor(&r, &g, &b, &a);
  viewport->GetFogRange(&start, &end);
  EXPECT_EQ((std::vector<float>{r, g, b, a}), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(viewport->IsFogEnabled(), 0);
  EXPECT_EQ(viewport->GetFogMode(), 1);
  EXPECT_FLOAT_EQ(viewport->GetFogDensity(), 0.01f);
  EXPECT_EQ(start, 10.0f);
  EXPECT_EQ(end, 300.0f);
  EXPECT_EQ(viewport->GetExposure(), 2.0f);
  EXPECT_EQ(viewport->GetBlendWeight(), 0.5f);
  EXPECT_EQ(viewport->GetSlotCount(), 1);  // the stand-in device has one render target
  // The clear colour is packed as alpha, red, green, blue. Opaque black is 0xFF000000, which the
  // recorded Clear calls further down show in decimal as 4278190080.
  EXPECT_EQ(KSGetViewportRecord(viewport->GetRenderTarget())->ClearColor, 0xFF000000u);
}

TEST_F(ScenePassTest, BackgroundColourIsPackedIntoTheRecord) {
  viewport->SetBackgroundColor(1.0f, 0.5f, 0.0f, 0.25f);
  // Alpha comes first and fractions are cut: 0.25 x 255 = 63.75 gives 3F, 1.0 gives FF, 0.5 x 255
  // = 127.5 gives 7F and 0 gives 00.
  EXPECT_EQ(KSGetViewportRecord(viewport->GetRenderTarget())->ClearColor, 0x3FFF7F00u);
}

TEST_F(ScenePassTest, SlotsForgetAndRemoveMaterials) {
  const int saved = g_nMaxRenderTargets;
  // A viewport takes its number of slots from this global when it is created. It is raised for
  // that one call and put back at once, so later viewports again get what the device allows.
  g_nMaxRenderTargets = 4;
  KsViewport* four = KSGetViewport(world->CreateViewport(0, 0, 32, 32));
  g_nMaxRenderTargets = saved;
  ASSERT_EQ(four->GetSlotCount(), 4);
  KsMaterial* first = KSGetMaterial(Material(1, 0, 0));
  KsMaterial* second = KSGetMaterial(Material(0, 1, 0));

  // The arguments after the material are frame, stage and slot. Putting the second material into
  // the occupied slot 1 must also make the first one forget its viewport, or it would go on
  // pointing at a viewport that no longer draws into it.
  four->SetRenderTargetSlot(first, 0, 0, 1);
  EXPECT_EQ(first->GetRenderViewport(), four);
  four->SetRenderTargetSlot(second, 0, 0, 1);
  EXPECT_EQ(first->GetRenderViewport(), nullptr);
  EXPECT_EQ(second->GetRenderViewport(), four);

  // The same material now holds slots 0 and 2 with different frames and stages, which is what the
  // two removals below tell apart.
  four->SetRenderTargetSlot(first, 2, 1, 0);
  four->SetRenderTargetSlot(first, 3, 0, 2);
  four->RemoveRenderTarget(first, 2, 0);  // stage differs: kept
  EXPECT_EQ(four->GetRenderTargetSlot(0, nullptr, nullptr), first);
  four->RemoveRenderTarget(first, -1, 0);  // every slot of the material, whatever frame and stage
  EXPECT_EQ(four->GetRenderTargetSlot(0, nullptr, nullptr), nullptr);
  EXPECT_EQ(four->GetRenderTargetSlot(2, nullptr, nullptr), nullptr);
  // Removing every slot of one material must leave the slots of another alone.
  EXPECT_EQ(four->GetRenderTargetSlot(1, nullptr, nullptr), second);

  world->ReleaseMaterial(second->GetIndex());  // leaving the world empties its slot
  EXPECT_EQ(four->GetRenderTargetSlot(1, nullptr, nullptr), nullptr);
}

TEST_F(ScenePassTest, RenderSceneWithoutASceneDrawsNothing) {
  const size_t from = m_Log.Calls.size();
  // The world's ID is valid but belongs to another class, so the lookup has to check the class and
  // not just whether the ID exists. The call then returns 0 before a scene is begun.
  EXPECT_EQ(viewport->RenderScene(m_World, 1, 1), 0u);
  EXPECT_EQ(CountCalls("BeginScene", from), 0);
  EXPECT_NE(viewport->RenderScene(KSGetSceneID(scene), 1, 1), 0u);
  EXPECT_EQ(CountCalls("BeginScene", from), 1);
}

TEST_F(ScenePassTest, DeletedViewportReleasesItsRecord) {
  // The slot number is read before the deletion, since the viewport pointer is dead afterwards.
  const int slot = viewport->GetRenderTarget();
  world->DeleteViewport(KSGetViewportID(viewport));
  EXPECT_EQ(KSGetViewportRecord(slot), nullptr);
  EXPECT_EQ(world->GetViewportList().GetHead(), nullptr);
}

// ---- The pass.

TEST_F(ScenePassTest, NullCameraOnlyClearsAsAsked) {
  const size_t from = m_Log.Calls.size();
  KSRenderViewport(world->GetGraphicsSystemID(), viewport, nullptr, 0, 0, nullptr, 0);
  EXPECT_EQ(CountCalls("Clear", from), 0);
  KSRenderViewport(world->GetGraphicsSystemID(), viewport, nullptr, 1, 0, nullptr, 0);
  // The flag 1 stands for the colour target, without depth. The mark was not moved after the first
  // call, so the single entry also shows that a pass with neither flag cleared nothing.
  EXPECT_EQ(CallsNamed("Clear", from), (std::vector<std::string>{"Clear(0, 1, 4278190080, 1, 0)"}));
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive", from), 0);
}

// A clear box limits the pass's clears to it (an empty one clears nothing); a null box gives
// back the clear of the whole viewport.
TEST_F(ScenePassTest, ClearBoxLimitsTheClears) {
  // Left, top, right and bottom reach the device as given: the box goes beyond the 64 x 48
  // viewport and the recorded rectangle is still 10, 20, 110, 220.
  const int box[4] = {10, 20, 110, 220};
  const int empty[4] = {50, 50, 50, 90};
  const size_t from = m_Log.Calls.size();
  viewport->SetClearBox(box);
  KSRenderViewport(world->GetGraphicsSystemID(), viewport, nullptr, 0, 1, nullptr, 0);
  viewport->SetClearBox(empty);
  // This pass asks for colour and depth with a box whose left and right are both 50. It has no
  // entry in the expected list; handing the device a count of zero rectangles instead would have
  // cleared the whole viewport.
  KSRenderViewport(world->GetGraphicsSystemID(), viewport, nullptr, 1, 1, nullptr, 0);
  viewport->SetClearBox(nullptr);
  KSRenderViewport(world->GetGraphicsSystemID(), viewport, nullptr, 0, 1, nullptr, 0);
  EXPECT_EQ(CallsNamed("Clear", from), (std::vector<std::string>{"Clear(1, 2, 4278190080, 1, 0, 10, 20, 110, 220)",
                                                                 "Clear(0, 2, 4278190080, 1, 0)"}));
}

// An alpha list with these depths from head to tail is drawn in this order of list positions.
struct AlphaSortCase {
  std::vector<float> Depths;
  int SortFlag;
  std::vector<int> Drawn;
};

TEST_F(ScenePassTest, AlphaListIsDrawnBackToFrontKeepingTies) {
  // The camera stands at the origin, so the lowest z is the farthest. Depths -5, -20, -10 are
  // drawn as positions 1, 2, 0. In the second case positions 0 and 1 are both at -10 and keep
  // their list order after position 2. With the flag at 0 the list is drawn as it stands.
  const AlphaSortCase cases[] = {
      {{-5, -20, -10}, 1, {1, 2, 0}},
      {{-10, -10, -30}, 1, {2, 0, 1}},
      {{-5, -20, -10}, 0, {0, 1, 2}},
  };
  for (const AlphaSortCase& c : cases) {
    Ks3DScene* s = KSGetScene(world->CreateScene(1));
    s->GetRenderGroupList()->flags = static_cast<DWORD>(c.SortFlag);
    auto* cam = static_cast<KsCamera*>(KsGetObject(s->CreateCamera(0)));
    for (size_t i = 0; i < c.Depths.size(); ++i) {
      auto* o = static_cast<KsObject*>(KsGetObject(s->CreateObject(0)));
      const float p[3] = {0, 0, 0};
      const float size[2] = {1, 1};
      const float colour[3] = {1, 1, 1};
      o->AddBillboardElement(0, p, size, -1, colour, 1);
      // An opacity below 1 is what places the object in the alpha list that is walked below.
      o->SetOpacity(0.5f);
      o->SetViewingCheck(0);
    }
    ScenePassDrawLog log;
    g_pScenePassLog = &log;
    size_t position = 0;
    // The depths are given out by walking the list and not in creation order, because the place in
    // the list is what the expected numbers refer to.
    for (KsListNode* n = s->GetAlphaList(0)->GetHead(); n; n = n->pNext, ++position) {
      auto* o = static_cast<KsObject*>(n->pData);
      o->Translate(0, 0, c.Depths[position], 0, 1);
      o->SetPreRenderCallback(ScenePassLogDraw);
      log.Objects.push_back(o);
    }
    ASSERT_EQ(position, c.Depths.size());
    viewport->Render(KsGetObjectID(cam), 1, 1);
    EXPECT_EQ(log.Drawn, c.Drawn) << "sort flag " << c.SortFlag << ", first depth " << c.Depths[0];
    world->DeleteScene(KSGetSceneID(s));
  }
}

// The sort depth is the view depth of the bounding sphere's centre, not of the object's origin:
// objects at one place whose spheres lie at different depths are drawn farthest sphere first.
TEST_F(ScenePassTest, AlphaSortDepthIsTheBoundingSphereCentre) {
  scene->GetRenderGroupList()->flags = 1;
  ScenePassDrawLog log;
  g_pScenePassLog = &log;
  for (float z : {-5.0f, -20.0f, -10.0f}) {
    auto* o = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
    const float p[3] = {0, 0, 0};
    const float size[2] = {1, 1};
    const float colour[3] = {1, 1, 1};
    o->AddBillboardElement(0, p, size, -1, colour, 1);
    o->SetOpacity(0.5f);
    o->SetViewingCheck(0);
    const float centre[3] = {0, 0, z};
    // The object itself stays at the origin and only its sphere's centre moves. A sort by origin
    // would see three equal depths and fall back to the list order instead of giving -20, -10, -5.
    o->SetBounds(-1, 1, -1, 1, z - 1, z + 1, centre, 1);
    o->SetPreRenderCallback(ScenePassLogDraw);
    log.Objects.push_back(o);
  }
  auto* cam = static_cast<KsCamera*>(KsGetObject(scene->CreateCamera(0)));
  viewport->Render(KsGetObjectID(cam), 1, 1);
  g_pScenePassLog = nullptr;
  EXPECT_EQ(log.Drawn, (std::vector<int>{1, 2, 0}));
}

// The object handle sets the callbacks; each runs with the drawn object's ID, and a clone
// draws with the same callbacks.
TEST_F(ScenePassTest, RenderCallbacksSetThroughTheHandleRunWithTheObjectsIDAndAreCloned) {
  // The callbacks are plain function pointers, so the lambdas cannot capture a local; the static
  // vector stands in its place. It outlives the test, hence the clear before use.
  static std::vector<std::string> calls;
  calls.clear();
  KsObject* cube = Cube(2, 0, 0, 0);
  KsObjectHandle handle;
  handle.SetID(KsGetObjectID(cube));
  handle.SetPreRenderCallback([](KsID id) { calls.push_back("pre " + std::to_string(id)); });
  handle.SetPostRenderCallback([](KsID id) { calls.push_back("post " + std::to_string(id)); });
  Draw();
  const std::string id = std::to_string(KsGetObjectID(cube));
  EXPECT_EQ(calls, (std::vector<std::string>{"pre " + id, "post " + id}));
  const KsID copy = cube->Clone(0);
  // The source is hidden while the clone is shown, so the two entries expected next can only come
  // from the callbacks the clone took over.
  cube->Show(0);
  KsGetObject(copy)->Show(1);
  calls.clear();
  Draw();
  EXPECT_EQ(calls, (std::vector<std::string>{"pre " + std::to_string(copy), "post " + std::to_string(copy)}));
  handle.SetPreRenderCallback(nullptr);
  KsGetObject(copy)->Show(0);
  cube->Show(1);
  calls.clear();
  Draw();
  EXPECT_EQ(calls, (std::vector<std::string>{"post " + id}));
}

TEST_F(ScenePassTest, OpaqueListIsNeverReordered) {
  for (float z : {-5.0f, -30.0f, -10.0f}) Cube(1, 0, 0, z);
  ScenePassDrawLog log;
  g_pScenePassLog = &log;
  // The log is filled from the head of the list, so 0, 1, 2 means the order of the list. New
  // objects go to the head, which makes the depths -10, -30, -5: sorted neither from the front nor
  // from the back.
  for (KsListNode* n = scene->GetOpaqueList(0)->GetHead(); n; n = n->pNext) {
    log.Objects.push_back(static_cast<KsObject*>(n->pData));
    log.Objects.back()->SetPreRenderCallback(ScenePassLogDraw);
  }
  Draw();
  EXPECT_EQ(log.Drawn, (std::vector<int>{0, 1, 2}));
}

TEST_F(ScenePassTest, LightsOnInListOrderUpToEightAndDisabledAfter) {
  for (int i = 0; i < 10; ++i) {
    auto* light = static_cast<KsLight*>(KsGetObject(scene->CreateLight(0)));
    // The range also serves as a name tag: it tells which light ended up in which hardware slot.
    // Ten lights less the one turned off leave nine, one more than the limit of eight.
    light->SetRange(static_cast<float>(i + 1));
    if (i == 1) light->TurnOn(0);
  }
  Cube(5, 0, 0, 0);
  const size_t from = m_Log.Calls.size();
  Draw();
  const std::vector<std::string> enabled = CallsNamed("LightEnable", from);
  // Eight lights are switched on and the same eight off again after the draw. The check is fatal
  // because the loop below reads entries up to 15.
  ASSERT_EQ(enabled.size(), 16u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(enabled[i], "LightEnable(" + std::to_string(i) + ", 1)");
    EXPECT_EQ(enabled[8 + i], "LightEnable(" + std::to_string(i) + ", 0)");
  }
  D3DLIGHT9 second{};
  D3D9UnwrapRecording(record->pDevice)->GetLight(1, &second);
  EXPECT_EQ(second.Range, 3.0f);  // the light that is off does not count
  EXPECT_EQ(record->LightsInUse, 0);
}

TEST_F(ScenePassTest, ProjectionIsSentAgainOnlyWhenItChanged) {
  Cube(5, 0, 0, 0);
  // Counts the projection matrices sent from the mark on; world, view and texture matrices go
  // through the same call and are told apart by the first argument.
  auto projections = [&](size_t from) {
    int n = 0;
    for (size_t i = from; i < m_Log.Calls.size(); ++i)
      if (m_Log.Calls[i].Name == "SetTransform" && m_Log.Calls[i].Args[0] == std::to_string(D3DTS_PROJECTION)) ++n;
    return n;
  };
  size_t from = m_Log.Calls.size();
  Draw();
  EXPECT_EQ(projections(from), 1);
  from = m_Log.Calls.size();
  Draw();
  // The second draw uses the same camera with nothing changed, so the matrix kept from the first
  // draw still holds. Changing the field of view below must bring the send back.
  EXPECT_EQ(projections(from), 0);
  camera->SetFOV(40.0f);
  from = m_Log.Calls.size();
  Draw();
  EXPECT_EQ(projections(from), 1);
}

TEST_F(ScenePassTest, ClippingFollowsTheFrustumAndOutsideObjectsAreSkipped) {
  int& callbacks = g_nScenePassCallbacks;
  callbacks = 0;
  // New objects go to the head of the list: drawn are the inside cube, then the crossing one.
  const float leftEdge = -100.0f / camera->GetProjectionMatrix()[0];  // at the camera's distance
  Cube(5, leftEdge, 0, 0);  // across the left plane: clipping on
  Cube(2, 0, 0, 0);         // wholly inside: clipping off
  KsObject* away = Cube(2, 0, 0, 500);  // behind the camera
  away->SetPreRenderCallback(ScenePassCount);
  away->SetPostRenderCallback(ScenePassCount);
  const size_t from = m_Log.Calls.size();
  Draw();
  EXPECT_EQ(StatesSent(D3DRS_CLIPPING, from), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(callbacks, 0);
  // The cube behind the camera costs no draw call, and the zero count above shows that its
  // callbacks are skipped along with it.
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive", from), 2);
}

TEST_F(ScenePassTest, StatisticsAreTheDrawnEntriesSums) {
  Cube(2, 0, 0, 0);
  Cube(2, 10, 0, 0);
  Cube(2, 0, 0, 500);  // culled
  Draw();
  int primitives = -1, vertices = -1;
  KSGetRenderStatistics(world->GetGraphicsSystemID(), &primitives, &vertices);
  // Two cubes of 12 triangles and 24 vertices each; the culled third one adds nothing.
  EXPECT_EQ(primitives, 24);
  EXPECT_EQ(vertices, 48);
  // An unknown graphics system gives zeros and does not leave the previous numbers in the outputs.
  KSGetRenderStatistics(9, &primitives, &vertices);
  EXPECT_EQ(primitives, 0);
  EXPECT_EQ(vertices, 0);
}

TEST_F(ScenePassTest, TargetListWithANullFirstEntryBindsTheBackBufferThenTheTexture) {
  KsMaterial* m = KSGetMaterial(Material(1, 1, 1));
  ASSERT_GE(m->CreateRenderTarget(0, 0, 16, 16, "target", 0, 0, 0, 1, 1), 0);
  // A null entry stands for the back buffer, so target 0 stays on the screen while the texture is
  // bound as target 1.
  KsStageTexture* targets[2] = {nullptr, m->GetTexture(0, 0)};
  const size_t from = m_Log.Calls.size();
  KSRenderViewport(world->GetGraphicsSystemID(), viewport, camera, 1, 1, targets, 2);
  const std::vector<std::string> bound = CallsNamed("SetRenderTarget", from);
  ASSERT_GE(bound.size(), 2u);
  // The first 18 characters are the call name and the target index; what follows is a pointer that
  // changes from run to run. The last two binds are taken because the pass may bind targets
  // earlier while it opens.
  EXPECT_EQ(bound[bound.size() - 2].substr(0, 18), "SetRenderTarget(0,");
  EXPECT_EQ(bound.back().substr(0, 18), "SetRenderTarget(1,");
  EXPECT_NE(bound.back(), "SetRenderTarget(1, null)");
}

// ---- Material binding.

TEST_F(ScenePassTest, SameMaterialTwiceSendsOnlyTheBlockAndTextureMatrices) {
  KsMaterial* m = KSGetMaterial(Material(1, 1, 1));
  const DWORD white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  ASSERT_GE(m->CreateTextureFromPixels(0, 0, 2, 2, "white", white, D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0), 0);
  m->SetFramePosition(0.0f);
  // This first bind fills the caches of stage states, samplers and textures. The bind after the
  // mark is the one that is measured.
  KSBindMaterial(record, m, 0, 255, 1, 1);
  const size_t from = m_Log.Calls.size();
  KSBindMaterial(record, m, 0, 255, 1, 1);
  EXPECT_EQ(m_Log.Names().size() - from, 2u);
  EXPECT_EQ(CountCalls("SetMaterial", from), 1);
  EXPECT_EQ(CountCalls("SetTransform", from), 1);
  m->SetFilter(0, 1);
  const size_t afterFilter = m_Log.Calls.size();
  KSBindMaterial(record, m, 0, 255, 1, 1);
  // Changing the filter makes the sampler states of the stage differ from the cache again, and the
  // next bind sends those three.
  EXPECT_EQ(CountCalls("SetSamplerState", afterFilter), 3);
}

TEST_F(ScenePassTest, StageLimitOfOneDisablesStageOne) {
  KsMaterial* m = KSGetMaterial(Material(1, 1, 1));
  const DWORD white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  for (int stage = 0; stage < 3; ++stage)
    ASSERT_GE(m->CreateTextureFromPixels(0, stage, 2, 2, "white", white, D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0), 0);
  m->SetFramePosition(0.0f);
  KSSetTextureStageLimit(world->GetGraphicsSystemID(), 1);
  // The cached values are set to MODULATE by hand. If the cache already held DISABLE for stage 1,
  // nothing would be sent and the test could not see that the stage limit is kept.
  record->StageStates[1][D3DTSS_COLOROP] = D3DTOP_MODULATE;
  record->StageStates[1][D3DTSS_ALPHAOP] = D3DTOP_MODULATE;
  const size_t from = m_Log.Calls.size();
  KSBindMaterial(record, m, 0, 255, 1, 1);
  // The material has textures on stages 0, 1 and 2, but the limit lets only stage 0 through.
  EXPECT_EQ(CountCalls("SetTexture", from), 1);
  const std::vector<std::string> states = CallsNamed("SetTextureStageState", from);
  const std::string disableColour = "SetTextureStageState(1, " + std::to_string(D3DTSS_COLOROP) + ", 1)";
  const std::string disableAlpha = "SetTextureStageState(1, " + std::to_string(D3DTSS_ALPHAOP) + ", 1)";
  EXPECT_NE(std::find(states.begin(), states.end(), disableColour), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), disableAlpha), states.end());
}

// ---- The CPU skin step.

TEST_F(ScenePassTest, SkinsAreDeformedOnTheCpuUnlessTheirCharacterSkinsOnTheDevice) {
  // Runs the same skin twice: with 0 the processor must move the vertices before the draw, with 1
  // the mesh must be left as it is because the device is to do the work.
  for (int shaderSkinning : {0, 1}) {
    KsCharacter character(scene);
    ASSERT_EQ(character.AddBoneSegment(0, scene->CreateObject(0), 1), 0);
    character.GetBoneSegment(0)->SkinMatrix[12] = 3.0f;  // the bone moves its vertices by 3 along x
    character.SetUpdateMode(shaderSkinning, 0);
    KsObject* skin = Cube(2, 0, 0, 0);
    KsMeshData* mesh = skin->GetGeometryHead()->Mesh();
    mesh->WeightCount = 1;
    // Each vertex hangs on bone 0 with full weight, so the whole cube follows the bone and vertex
    // 0 must end up exactly 3 further along x.
    mesh->Weights.assign(static_cast<size_t>(mesh->VertexCount), KsVertexWeight{0, 1.0f});
    skin->AttachSkin(&character);
    Draw();
    // An undeformed mesh draws straight from its frame data. The pointers differ once the skin
    // step has written its own copy, and the frame itself keeps the bind pose.
    const bool deformed = mesh->DrawnVertices != mesh->Frame(0);
    EXPECT_EQ(deformed, shaderSkinning == 0) << "shader skinning " << shaderSkinning;
    if (deformed) EXPECT_FLOAT_EQ(mesh->DrawnVertices[0], mesh->Frame(0)[0] + 3.0f);
    // The character is a local of this loop, so the skin has to let go of it before the round
    // ends. The object is deleted as well, or it would be drawn again in the next round.
    skin->AttachSkin(nullptr);
    scene->DeleteObject(KsGetObjectID(skin), 1);
  }
}

// ---- The post-effect, depth, object-list and override-material passes.

TEST_F(ScenePassTest, PostEffectPassDrawsEntriesLastToFirstWithoutDepthBlendOrClear) {
  const int red = Material(1, 0, 0);
  KsObject* quad = ScreenQuad(red);
  // Two more entries with 3 and 5 vertices tell the draws apart; one without a material is
  // passed over.
  const float v[25] = {};
  const WORD triangle[3] = {0, 1, 2};
  const int sets[1] = {2};
  const DWORD flags[1] = {0};
  // With the quad's 4 vertices the list now reads 4, 3, 4 without a material, 5. Drawn from last
  // to first with the third entry passed over, that gives 5, 3, 4.
  quad->AddMeshElement(KS_LAYOUT_POSITION, red, 1, 3, 1, sets, v, 1, triangle, 1, flags, 0, 1);
  quad->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 4, 1, sets, v, 1, triangle, 1, flags, 0, 1);
  quad->AddMeshElement(KS_LAYOUT_POSITION, red, 1, 5, 1, sets, v, 1, triangle, 1, flags, 0, 1);
  Cube(2, 0, 0, 0)->SetRenderOption(8, 5);  // blended, depth writes kept
  Draw();  // leaves depth, depth writes and blending on
  ASSERT_EQ(record->AlphaBlendEnable, 1u);
  const KsID id = KsGetObjectID(quad);

  const size_t from = m_Log.Calls.size();
  viewport->RenderEffects(id);
  std::vector<std::string> drawn;
  // Keeps the call up to the vertex count, the fourth argument, which is the part that tells the
  // entries apart.
  for (const std::string& call : CallsNamed("DrawIndexedPrimitive", from)) drawn.push_back(call.substr(0, 31));
  EXPECT_EQ(drawn, (std::vector<std::string>{"DrawIndexedPrimitive(4, 0, 0, 5", "DrawIndexedPrimitive(4, 0, 0, 3",
                                             "DrawIndexedPrimitive(4, 0, 0, 4"}));
  EXPECT_EQ(CountCalls("Clear", from), 0);
  // One 0 is expected for each of these three states because the draw before left them at 1. Had
  // they been off already, the cache would have sent nothing and the test would prove little.
  EXPECT_EQ(StatesSent(D3DRS_ZENABLE, from), (std::vector<std::string>{"0"}));
  EXPECT_EQ(StatesSent(D3DRS_ZWRITEENABLE, from), (std::vector<std::string>{"0"}));
  EXPECT_EQ(StatesSent(D3DRS_ALPHABLENDENABLE, from), (std::vector<std::string>{"0"}));
  EXPECT_EQ(record->pCurrentViewport, nullptr);  // the next pass sends its own rectangle
  // The effects pass uses no camera, so the one remembered from the last scene draw has to stay:
  // picking without a camera falls back on it.
  EXPECT_EQ(viewport->GetLastCamera(), KsGetObjectID(camera));

  const size_t again = m_Log.Calls.size();
  Draw();
  EXPECT_EQ(CountCalls("SetViewport", again), 1);
  viewport->RenderEffects(KsGetObjectID(camera));  // no geometry: nothing at all
  viewport->RenderEffects(0);
  // The one scene begun since the mark belongs to Draw; an ID without geometry and an ID of 0 both
  // return before opening a scene.
  EXPECT_EQ(CountCalls("BeginScene", again), 1);
}

TEST_F(ScenePassTest, DepthPassMakesItsMaterialOnceAndDrawsTheSceneWithoutCallbacks) {
  // The index is a global and may still hold a value from another test's world, so it is reset to
  // make this world create its own material.
  g_nDepthMaterial = -1;
  int& callbacks = g_nScenePassCallbacks;
  callbacks = 0;
  KsObject* counted = Cube(2, 0, 0, 0);
  counted->SetPreRenderCallback(ScenePassCount);
  counted->SetPostRenderCallback(ScenePassCount);
  Cube(2, 6, 0, 0)->Show(0);
  Cube(2, 0, 0, 500);  // behind the camera
  viewport->EnableFog(1);
  Draw();
  ASSERT_EQ(record->FogEnable, 1u);
  callbacks = 0;
  int primitives = 0, vertices = 0;
  // The numbers of the normal draw are kept here and compared after the depth pass, which must not
  // replace them with its own.
  KSGetRenderStatistics(world->GetGraphicsSystemID(), &primitives, &vertices);

  // A second camera, 20 nearer, makes it visible that the depth pass records the camera it was
  // given as the last one.
  KsCamera* other = static_cast<KsCamera*>(KsGetObject(scene->CreateCamera(0)));
  other->Translate(0, 0, 80, 0, 1);
  const size_t from = m_Log.Calls.size();
  viewport->RenderDepth(KsGetObjectID(other));
  const int depthMaterial = g_nDepthMaterial;
  ASSERT_NE(KSGetMaterial(depthMaterial), nullptr);
  EXPECT_EQ(KSGetMaterial(depthMaterial)->GetWorld(), world);
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive", from), 1);  // the shown cube in view only
  // One effect pass for the scene: of GenDepth's two passes only the first.
  EXPECT_EQ(CallsNamed("Effect.BeginPass", from), (std::vector<std::string>{"Effect.BeginPass(0)"}));
  EXPECT_EQ(CountCalls("Effect.Begin", from), 1);
  // The flag 3 is colour and depth together: the depth picture is written as grey into the colour
  // target, so both have to start fresh.
  EXPECT_EQ(CallsNamed("Clear", from), (std::vector<std::string>{"Clear(0, 3, 4278190080, 1, 0)"}));
  // Fog was on after the normal draw. It is switched off once and not brought back, since fog
  // would tint the grey that stands for depth.
  EXPECT_EQ(StatesSent(D3DRS_FOGENABLE, from), (std::vector<std::string>{"0"}));
  EXPECT_EQ(record->FogEnable, 0u);
  EXPECT_EQ(callbacks, 0);
  int afterPrimitives = -1, afterVertices = -1;
  KSGetRenderStatistics(world->GetGraphicsSystemID(), &afterPrimitives, &afterVertices);
  EXPECT_EQ(afterPrimitives, primitives);
  EXPECT_EQ(afterVertices, vertices);
  EXPECT_EQ(viewport->GetLastCamera(), KsGetObjectID(other));

  viewport->RenderDepth(KsGetObjectID(camera));
  EXPECT_EQ(g_nDepthMaterial, depthMaterial);  // made once
  world->ReleaseMaterial(depthMaterial);       // gone: made again on the next use
  EXPECT_EQ(g_nDepthMaterial, -1);
  viewport->RenderDepth(KsGetObjectID(camera));
  EXPECT_NE(KSGetMaterial(g_nDepthMaterial), nullptr);
}

TEST_F(ScenePassTest, ObjectListPassDrawsShownObjectsWithOneUntexturedMaterial) {
  const int green = Material(0, 1, 0);
  const DWORD white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  KsMaterial* m = KSGetMaterial(green);
  // The override material is given a texture on purpose, so the pass has something to leave
  // unbound; the check on the SetTexture calls below would mean little without it.
  ASSERT_GE(m->CreateTextureFromPixels(0, 0, 2, 2, "white", white, D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0), 0);
  m->SetFramePosition(0.0f);
  int& callbacks = g_nScenePassCallbacks;
  callbacks = 0;
  KsObject* shown = Cube(2, 0, 0, 0, Material(1, 0, 0));
  shown->SetPreRenderCallback(ScenePassCount);
  shown->SetPostRenderCallback(ScenePassCount);
  KsObject* hidden = Cube(2, 6, 0, 0);
  hidden->Show(0);
  // The list mixes a shown object, a hidden one and an ID that belongs to nothing. The last two
  // must be passed over without stopping the rest, which leaves one draw.
  const KsID ids[3] = {KsGetObjectID(shown), KsGetObjectID(hidden), 12345};
  viewport->EnableFog(1);
  Draw();
  ASSERT_EQ(record->FogEnable, 1u);
  callbacks = 0;

  const size_t from = m_Log.Calls.size();
  viewport->RenderObjects(KsGetObjectID(camera), ids, 3, green, 0);
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive", from), 1);
  EXPECT_EQ(CallsNamed("Clear", from), (std::vector<std::string>{"Clear(0, 2, 4278190080, 1, 0)"}));  // depth only
  // Fog goes off for the pass and back on at its end, unlike in the depth pass, which leaves it
  // off.
  EXPECT_EQ(StatesSent(D3DRS_FOGENABLE, from), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(record->FogEnable, 1u);
  EXPECT_EQ(callbacks, 0);
  for (const std::string& call : CallsNamed("SetTexture", from)) EXPECT_NE(call.find("null"), std::string::npos) << call;
  D3DMATERIAL9 sent{};
  // Read from the device itself and not from the log, since the log does not show the contents of
  // the structure. Green in place of the cube's own red shows that the override was used.
  D3D9UnwrapRecording(record->pDevice)->GetMaterial(&sent);
  EXPECT_EQ(sent.Diffuse.g, 1.0f);
  EXPECT_EQ(sent.Diffuse.r, 0.0f);

  const size_t refused = m_Log.Calls.size();
  viewport->RenderObjects(KsGetObjectID(camera), ids, 3, 999, 1);  // no such material
  viewport->RenderObjects(0, ids, 3, green, 1);                    // no camera
  EXPECT_EQ(CountCalls("BeginScene", refused), 0);
}

TEST_F(ScenePassTest, OverrideMaterialPassDrawsListedHiddenObjectsWithTheMaterial) {
  const int green = Material(0, 1, 0);
  int& callbacks = g_nScenePassCallbacks;
  callbacks = 0;
  KsObject* hidden = Cube(2, 0, 0, 0, Material(1, 0, 0));
  // Unlike the object-list pass, this one draws a listed object even though it is hidden.
  hidden->Show(0);
  hidden->SetPreRenderCallback(ScenePassCount);
  hidden->SetPostRenderCallback(ScenePassCount);
  KsObject* away = Cube(2, 0, 0, 500);  // listed but wholly outside
  Cube(2, 6, 0, 0);                     // in the scene but not listed
  const KsID ids[2] = {KsGetObjectID(hidden), KsGetObjectID(away)};

  const size_t from = m_Log.Calls.size();
  viewport->RenderWithMaterial(KsGetObjectID(camera), ids, 2, green, 1, 1);
  EXPECT_EQ(CountCalls("DrawIndexedPrimitive", from), 1);
  // One call before and one after the single drawn object: this pass runs the callbacks, which the
  // depth and object-list passes leave out.
  EXPECT_EQ(callbacks, 2);
  // Fog is not enabled in this viewport, yet 0 is sent twice, so these two sends do not go through
  // the comparison with the cached value.
  EXPECT_EQ(StatesSent(D3DRS_FOGENABLE, from), (std::vector<std::string>{"0", "0"}));
  D3DMATERIAL9 sent{};
  D3D9UnwrapRecording(record->pDevice)->GetMaterial(&sent);
  EXPECT_EQ(sent.Diffuse.g, 1.0f);
  EXPECT_EQ(sent.Diffuse.r, 0.0f);
  int primitives = -1, vertices = -1;
  KSGetRenderStatistics(world->GetGraphicsSystemID(), &primitives, &vertices);
  // The statistics are those of this pass alone: one cube of 12 triangles and 24 vertices. The
  // listed cube outside the view adds nothing.
  EXPECT_EQ(primitives, 12);
  EXPECT_EQ(vertices, 24);

  const size_t refused = m_Log.Calls.size();
  viewport->RenderWithMaterial(KsGetObjectID(camera), ids, 2, 999, 1, 1);
  EXPECT_EQ(CountCalls("BeginScene", refused), 0);
}

TEST_F(ScenePassTest, AuxiliaryPassesSkipCubeTargetsTheScenePassDrawsIntoTheirFace) {
  KsMaterial* m = KSGetMaterial(Material(1, 1, 1));
  ASSERT_GE(m->CreateRenderTarget(0, 0, 16, 16, "cube", 0, 0, KS_TEXTURE_CUBE, 1, 1), 0);
  KsStageTexture* targets[1] = {m->GetTexture(0, 0)};
  const KsID ids[1] = {KsGetObjectID(Cube(2, 0, 0, 0))};
  const int device = world->GetGraphicsSystemID();
  // Each opening binds the back buffer once; a bound face is one more target 0.
  size_t from = m_Log.Calls.size();
  KSRenderViewportObjects(device, viewport, camera, ids, 1, 1, nullptr, targets, 1);
  KSRenderViewportWithMaterial(device, viewport, camera, ids, 1, 1, 1, KSGetMaterial(Material(1, 1, 1)), targets, 1);
  KSRenderViewportEffects(device, viewport, ScreenQuad(Material(1, 1, 1)), targets, 1);
  EXPECT_EQ(CountCalls("BeginScene", from), 3);
  // Three passes give three binds, one back buffer each, so none of them bound the cube texture.
  // They still open their scene and draw.
  EXPECT_EQ(CountCalls("SetRenderTarget", from), 3);
  from = m_Log.Calls.size();
  KSRenderViewport(device, viewport, camera, 1, 1, targets, 1);
  // The scene pass makes one bind more than the others: the back buffer first and then the face of
  // the cube.
  EXPECT_EQ(CountCalls("SetRenderTarget", from), 2);
}

// ---- Lights and the frustum test.

TEST_F(ScenePassTest, HardwareLightValues) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  auto* light = static_cast<KsLight*>(KsGetObject(scene->CreateLight(0)));
  IDirect3DDevice9* device = D3D9UnwrapRecording(record->pDevice);
  D3DLIGHT9 out{};

  light->SetType(1);
  light->SetRange(10);
  KSSetHardwareLight(record, 0, light, identity);
  device->GetLight(0, &out);
  // The quadratic attenuation is 1 / range squared: a range of 10 gives 1 / 100 = 0.01.
  EXPECT_FLOAT_EQ(out.Attenuation2, 0.01f);
  EXPECT_EQ(out.Range, 10.0f);

  light->SetRange(0);
  KSSetHardwareLight(record, 0, light, identity);
  device->GetLight(0, &out);
  // A range of 0 divides by zero, which gives infinity in floating point. The value is passed on
  // without a clamp.
  EXPECT_TRUE(std::isinf(out.Attenuation2));

  light->SetType(2);
  light->SetAxisCodes(5, 1);
  KSSetHardwareLight(record, 1, light, identity);
  device->GetLight(1, &out);
  // A light of type 2 gets a direction taken from its axis codes, here straight down -z, while its
  // position stays zero.
  EXPECT_EQ((std::vector<float>{out.Direction.x, out.Direction.y, out.Direction.z}), (std::vector<float>{0, 0, -1}));
  EXPECT_EQ((std::vector<float>{out.Position.x, out.Position.y, out.Position.z}), (std::vector<float>{0, 0, 0}));

  light->SetType(3);
  light->SetConeAngles(30, 45, 1);
  KSSetHardwareLight(record, 2, light, identity);
  device->GetLight(2, &out);
  // Cone angles are set in degrees and reach the device in radians: 30 becomes 0.5236 and 45
  // becomes 0.7854.
  EXPECT_NEAR(out.Theta, 0.5236f, 1e-4f);
  EXPECT_NEAR(out.Phi, 0.7854f, 1e-4f);

  // A light of type 0 takes no hardware slot: neither its values nor an enable is sent, and slot 2
  // keeps the spot light.
  light->SetType(0);
  light->SetRange(77);
  const size_t from = m_Log.Calls.size();
  KSSetHardwareLight(record, 2, light, identity);
  EXPECT_EQ(CountCalls("SetLight", from), 0);
  EXPECT_EQ(CountCalls("LightEnable", from), 0);
}

TEST_F(ScenePassTest, FrustumClasses) {
  KsObject* object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
  // Clip space equals object space: the frustum is -1 < x, y < 1, 0 < z < 1.
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  struct {
    // Lowest and highest x, then y, then z. The result is 1 for a box wholly outside one plane, 2
    // for one wholly inside and 3 for one that crosses, and the scene pass uses this to skip an
    // object or to switch clipping.
    float Box[6];
    int Expected;
  } cases[] = {
      {{-0.5f, 0.5f, -0.5f, 0.5f, -2.0f, 0.0f}, 1},   // every Z <= 0
      {{-1.5f, -0.5f, -0.5f, 0.5f, 0.2f, 0.8f}, 3},  // across the left plane
      {{-0.5f, 0.5f, -0.5f, 0.5f, 0.2f, 0.8f}, 2},   // inside
      {{-0.5f, 1.0f, -0.5f, 0.5f, 0.2f, 0.8f}, 3},   // touching x = w is outside (strict)
  };
  for (const auto& c : cases) {
    object->SetBounds(c.Box[0], c.Box[1], c.Box[2], c.Box[3], c.Box[4], c.Box[5], nullptr, 0);
    EXPECT_EQ(object->TestFrustum(identity), c.Expected) << c.Box[0] << " " << c.Box[4];
  }
}

// ---- Silhouette edges.

TEST_F(ScenePassTest, ClosedCubeWeldsAndKeepsItsTwelveEdges) {
  KsObject* cube = Cube(5, 0, 0, 0);  // 24 vertices, none shared
  cube->BuildEdges();
  // 12 triangles with 3 sides each, every side shared by two triangles, make 18 edges: the cube's
  // 12 and one diagonal on each of the 6 faces.
  ASSERT_EQ(cube->GetEdgeCount(), 18);
  int kept = 0, twoFaced = 0;
  for (int i = 0; i < 18; ++i) {
    int a = -2, b = -2, fa = -2, fb = -2;
    cube->GetEdge(i, &a, &b, &fa, &fb);
    // A dropped edge keeps its place in the array with a negative vertex index, so the edge count
    // stays 18 and a reader must check the index. The six diagonals, which lie between coplanar
    // triangles, are the ones dropped.
    kept += a >= 0 ? 1 : 0;
    twoFaced += fb >= 0 ? 1 : 0;
  }
  EXPECT_EQ(kept, 12);
  EXPECT_EQ(twoFaced, 18);
  float v[3] = {9, 9, 9};
  // Index 7 is the last of the 8 welded corners. The start value of 9 is no coordinate of a cube
  // with half size 5, so it shows whether something was written.
  cube->GetEdgeVertex(7, v, 3);
  EXPECT_EQ(std::fabs(v[0]), 5.0f);
  v[0] = 9;
  cube->GetEdgeVertex(8, v, 3);  // past the 8 welded vertices, though below the edge count
  EXPECT_EQ(v[0], 9.0f);

  // Turned about two axes, the cube shows three faces; its outline is a hexagon of 6 edges
  // between faces turned toward and away from the view.
  cube->Rotate(1, 30.0f, 0, 1);
  cube->Rotate(0, 20.0f, 2, 1);
  float view[16];
  camera->GetViewMatrix(view);
  const size_t from = m_Log.Calls.size();
  cube->DrawSilhouetteEdges(view, 0.0f, 0);
  EXPECT_EQ(CountCalls("DrawPrimitiveUP", from), 6);
}

TEST_F(ScenePassTest, OpenTriangleHasThreeOneFacedEdgesDrawnOnlyWhenAsked) {
  KsObject* object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
  const float corners[9] = {-5, -5, 0, 5, -5, 0, 0, 5, 0};
  const WORD one[3] = {0, 1, 2};
  object->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 3, 0, nullptr, corners, 1, one, 1, nullptr, 0, 1);
  object->BuildEdges();
  ASSERT_EQ(object->GetEdgeCount(), 3);
  for (int i = 0; i < 3; ++i) {
    int a = -2, fb = 0;
    object->GetEdge(i, &a, nullptr, nullptr, &fb);
    EXPECT_GE(a, 0);
    // With one triangle no edge has a second face, and -1 marks that. The null arguments above
    // show that outputs the caller does not want may be left out.
    EXPECT_EQ(fb, -1);
  }
  float view[16];
  camera->GetViewMatrix(view);
  size_t from = m_Log.Calls.size();
  object->DrawSilhouetteEdges(view, 0.0f, 0);
  // The open edges have no second face to compare with the first, so they are drawn only when the
  // last argument asks for them.
  EXPECT_EQ(CountCalls("DrawPrimitiveUP", from), 0);
  from = m_Log.Calls.size();
  object->DrawSilhouetteEdges(view, 0.5f, 1);
  EXPECT_EQ(CountCalls("DrawPrimitiveUP", from), 3);
}

TEST_F(ScenePassTest, ClonesShareEdgeDataUnlessTheirMeshesAreCopied) {
  KsObject* source = Cube(5, 0, 0, 0);
  source->BuildEdges();
  KsObject* shared = KsGetObject(source->Clone(0));
  KsObject* copied = KsGetObject(source->Clone(1));
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(shared->GetEdgeData(), source->GetEdgeData());
  EXPECT_NE(copied->GetEdgeData(), nullptr);
  EXPECT_NE(copied->GetEdgeData(), source->GetEdgeData());
  EXPECT_EQ(copied->GetEdgeCount(), 18);
  // The clone made with 0 uses the same edge record as its source. Deleting the source may not
  // free that record while the clone still refers to it.
  scene->DeleteObject(KsGetObjectID(source), 0);  // the shared record stays with its other user
  EXPECT_EQ(shared->GetEdgeCount(), 18);
  // Cloning an object whose edges were never built must not create edge data.
  EXPECT_EQ(KsGetObject(Cube(1, 0, 0, 0)->Clone(0))->GetEdgeData(), nullptr);
}

// ---- Projection and picking.

TEST_F(ScenePassTest, ProjectionOfPoints) {
  const KsID cam = KsGetObjectID(camera);
  float out[3] = {-7, -7, -7};
  // The camera is at z = 100 and looks down -z, so this point lies 100 behind it.
  const float behind[3] = {0, 0, 200};
  EXPECT_EQ(viewport->ProjectPoint(cam, out, behind, 1, 1), 0);
  EXPECT_EQ(out[0], -7.0f);  // nothing written for a point behind the camera

  const float centre[3] = {0, 0, 0};
  ASSERT_EQ(viewport->ProjectPoint(cam, out, centre, 2, 1), 1);
  // Mode 2 gives pixels, so the view axis falls on the middle of the 64 x 48 viewport. Mode 1
  // below gives normalised coordinates, where the same point is 0.
  EXPECT_NEAR(out[0], 32.0f, 1e-3f);
  EXPECT_NEAR(out[1], 24.0f, 1e-3f);
  EXPECT_GT(out[2], 0.0f);
  ASSERT_EQ(viewport->ProjectPoint(cam, out, centre, 1, 0), 1);
  EXPECT_NEAR(out[0], 0.0f, 1e-6f);

  // The left edge: a view-space point whose normalised x is exactly -1 (the camera's own x
  // scale, with depth 1 so that no rounding moves it inside).
  camera->SetNearPlane(0.5f);
  const float* projection = camera->GetProjectionMatrix();
  // z = 99 is a depth of 1 in front of the camera, beyond the near plane of 0.5. There x = -1 /
  // P[0] projects to P[0] * x / 1 = -1. The border itself counts as outside, so the result is 0.
  const float edge[3] = {-1.0f / projection[0], 0.0f, 99.0f};
  for (int mode : {1, 2}) {
    EXPECT_EQ(viewport->ProjectPoint(cam, out, edge, mode, 0), 0) << "mode " << mode;
    EXPECT_LE(out[0], mode == 1 ? -1.0f + 1e-6f : 1e-4f);  // written even on 0
  }
  // A mode other than 1 and 2 is refused, even for a point in the middle of the view.
  EXPECT_EQ(viewport->ProjectPoint(cam, out, centre, 3, 0), 0);
}

TEST_F(ScenePassTest, BoxPickTakesTheNearerInEitherOrder) {
  KsObject* nearer = Cube(5, 0, 0, 20);
  KsObject* farther = Cube(5, 0, 0, -20);
  // The same two cubes are listed in both orders, so a pick that simply took the first or the last
  // hit would fail one of the two checks. From z = 100 the nearer one is 80 away and the other
  // 120.
  const KsID a[2] = {KsGetObjectID(farther), KsGetObjectID(nearer)};
  const KsID b[2] = {KsGetObjectID(nearer), KsGetObjectID(farther)};
  const KsID cam = KsGetObjectID(camera);
  EXPECT_EQ(viewport->HitObjects(a, 2, cam, 32, 24), KsGetObjectID(nearer));
  EXPECT_EQ(viewport->HitObjects(b, 2, cam, 32, 24), KsGetObjectID(nearer));
  // The pixel in the corner misses both boxes, which gives 0, as does a null list.
  EXPECT_EQ(viewport->HitObjects(a, 2, cam, 1, 1), 0u);
  EXPECT_EQ(viewport->HitObjects(nullptr, 2, cam, 32, 24), 0u);
  Draw();  // the last camera stands in for a missing one
  EXPECT_EQ(viewport->HitObjects(a, 2, 0, 32, 24), KsGetObjectID(nearer));
}

TEST_F(ScenePassTest, HitPointIgnoresBackFaces) {
  KsObject* object = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
  // One triangle around the view axis; its winding decides which side faces the camera.
  const float front[9] = {-5, -5, 0, 5, -5, 0, 0, 5, 0};
  // Both objects use the same three points and differ only in index order, so the second is seen
  // from its back and must not be hit.
  const WORD ccw[3] = {0, 1, 2}, cw[3] = {0, 2, 1};
  object->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 3, 0, nullptr, front, 1, ccw, 1, nullptr, 0, 1);
  const KsID id = KsGetObjectID(object), cam = KsGetObjectID(camera);
  float world[3] = {};
  ASSERT_EQ(viewport->HitPoint(id, cam, 32, 24, world), 1);
  // The triangle lies in the plane z = 0, so a hit through the middle pixel has to come back with
  // world z close to 0.
  EXPECT_NEAR(world[2], 0.0f, 1e-3f);
  EXPECT_EQ(viewport->PickObjectNear(&id, 1, cam, 32, 24), id);

  KsObject* back = static_cast<KsObject*>(KsGetObject(scene->CreateObject(0)));
  back->AddMeshElement(KS_LAYOUT_POSITION, -1, 1, 3, 0, nullptr, front, 1, cw, 1, nullptr, 0, 1);
  EXPECT_EQ(viewport->HitPoint(KsGetObjectID(back), cam, 32, 24, nullptr), 0);
}

// ---- The DirectX helper interface.

TEST_F(ScenePassTest, HelperDrawsLinesAndTriangles) {
  const float points[15] = {};
  struct {
    // In mode 1 the points are taken in pairs: five points give two lines and the odd one is left
    // over.
    int Mode, Count;
    std::string Drawn;
  } lines[] = {{1, 5, "DrawPrimitiveUP(2, 2,"}, {2, 3, "DrawPrimitiveUP(3, 3,"}};
  for (const auto& c : lines) {
    const size_t from = m_Log.Calls.size();
    KSDrawWorldLines(m_World, c.Mode, points, c.Count);
    const std::vector<std::string> drawn = CallsNamed("DrawPrimitiveUP", from);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].substr(0, c.Drawn.size()), c.Drawn) << drawn[0];
  }
  // Each vertex has 11 floats: 6 before the texture coordinates, then a pair and a triple as the
  // sizes say. That makes the stride of 44 bytes expected below, and three vertices are one
  // triangle.
  const float vertices[3 * 11] = {};
  const int sizes[2] = {2, 3};
  size_t from = m_Log.Calls.size();
  KSDrawWorldTriangles(m_World, 512, 3, 2, sizes, vertices);
  const std::vector<std::string> drawn = CallsNamed("DrawPrimitiveUP", from);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], "DrawPrimitiveUP(4, 1, ptr, 44)");  // (6 + 2 + 3) x 4 bytes
  from = m_Log.Calls.size();
  // No texture sets and no size list: the call returns without drawing.
  KSDrawWorldTriangles(m_World, 768, 3, 0, nullptr, vertices);
  EXPECT_EQ(CountCalls("DrawPrimitiveUP", from), 0);
}

TEST_F(ScenePassTest, HelperSendsCachedRenderStatesOnlyOnChange) {
  // Sets the cache to a known value first, so the change to 0 after the mark must be sent once.
  // The repeated 0 is held back, and so is the cull mode, which already has that value.
  KSSetWorldRenderState(m_World, D3DRS_LIGHTING, 1);
  size_t from = m_Log.Calls.size();
  KSSetWorldRenderState(m_World, D3DRS_LIGHTING, 0);
  KSSetWorldRenderState(m_World, D3DRS_LIGHTING, 0);
  KSSetWorldRenderState(m_World, D3DRS_CULLMODE, D3DCULL_CW);
  EXPECT_EQ(Calls(from), (std::vector<std::string>{"SetRenderState(137, 0)"}));
}

TEST_F(ScenePassTest, HelperHandsOutTheWorldsObjects) {
  EXPECT_EQ(KSGetWorldDevice(0), nullptr);
  EXPECT_EQ(KSGetWorldBackBuffer(KSGetSceneID(scene)), nullptr);  // an ID of another class
  EXPECT_EQ(KSGetWorldDevice(m_World), record->pDevice);
  EXPECT_EQ(KSGetWorldBackBuffer(m_World), record->pBackBuffer);

  const int red = Material(1, 0, 0);
  KsObject* cube = Cube(2, 0, 0, 0, red);
  const float p[3] = {0, 0, 0}, size[2] = {1, 1}, colour[3] = {1, 1, 1};
  cube->AddBillboardElement(0, p, size, -1, colour, 1);
  int stride = -1;
  EXPECT_NE(KSGetMeshVertexBuffer(m_World, KsGetObjectID(cube), 0, &stride), nullptr);
  EXPECT_EQ(stride, 32);  // position, normal, one pair
  // Entry 1 is the billboard, which is no mesh. The stride is reset to -1 to show that a refused
  // call leaves the output alone.
  stride = -1;
  EXPECT_EQ(KSGetMeshVertexBuffer(m_World, KsGetObjectID(cube), 1, &stride), nullptr);
  EXPECT_EQ(stride, -1);
  EXPECT_NE(KSGetMeshIndexBuffer(m_World, KsGetObjectID(cube), 0), nullptr);
  const D3DMATERIAL9* block = KSGetMeshMaterial(m_World, KsGetObjectID(cube), 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->Diffuse.r, 1.0f);

  KSApplyMaterial(m_World, red, 0, 0.5f);
  // Opacity is stored as a byte with the fraction cut: 0.5 x 255 = 127.5 becomes 127.
  EXPECT_EQ(KSGetMaterialRecord(KSGetMaterial(red)->GetDeviceIndex())->Alpha, 127);
}

// ---- Frames read back.

DWORD ScenePassPixel(const std::vector<DWORD>& pixels, int width, int x, int y) {
  // Pixels are stored row by row from the top left, one packed value each, with red in bits 16 to
  // 23 and blue in the lowest byte.
  return pixels[static_cast<size_t>(y * width + x)];
}
int ScenePassRed(DWORD c) { return static_cast<int>((c >> 16) & 255); }
int ScenePassBlue(DWORD c) { return static_cast<int>(c & 255); }

// Adds what a picture needs to the scene fixture: a blue background and one white light. Red or
// green objects then differ from the background in a whole channel, so the tests can compare
// channels with wide limits and need no exact shades.
class ScenePassFrameTest : public ScenePassTest {
 protected:
  void SetUp() override {
    ScenePassTest::SetUp();
    viewport->SetBackgroundColor(0, 0, 1, 1);
    auto* light = static_cast<KsLight*>(KsGetObject(scene->CreateLight(0)));
    light->SetType(2);
    light->SetAxisCodes(5, 1);  // shining down -z, onto the cubes' front faces
    light->SetColor(1, 1, 1);
  }
  std::vector<DWORD> Frame(const char* png) {
    // The frame is presented before it is read, so this is called once a test has finished all its
    // drawing.
    world->Present();
    return ReadBackBuffer(record, png);
  }
};

TEST_F(ScenePassFrameTest, LitCubeIsDrawnAtItsProjectedPlace) {
  Cube(5, 0, 0, 0, Material(1, 0, 0));
  Draw();
  const std::vector<DWORD> pixels = Frame("scene_pass_lit_cube.png");
  ASSERT_EQ(pixels.size(), 64u * 48u);
  const DWORD centre = ScenePassPixel(pixels, 64, 32, 24);
  EXPECT_GT(ScenePassRed(centre), 200);
  EXPECT_LT(ScenePassBlue(centre), 40);
  // A corner well away from the cube must hold the exact background. The mask drops the alpha
  // byte, which is not part of the check.
  EXPECT_EQ(ScenePassPixel(pixels, 64, 2, 2) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ScenePassFrameTest, LinearFogFadesTowardTheBackground) {
  viewport->EnableFog(1);
  viewport->SetFogRange(50.0f, 400.0f);
  const int red = Material(1, 0, 0);
  Cube(3, -8, 0, 40, red);    // 60 away: almost no fog
  Cube(8, 12, 0, -200, red);  // 300 away: mostly fog
  Draw();
  const std::vector<DWORD> pixels = Frame("scene_pass_fog.png");
  // The middle of each front face: 40 + 3 = 43 and -200 + 8 = -192. These are 57 and 292 from the
  // camera, so with fog from 50 to 400 the shares are 7 / 350 = 2 % and 242 / 350 = 69 %.
  const float nearX[3] = {-8, 0, 43}, farX[3] = {12, 0, -192};
  float a[3], b[3];
  ASSERT_EQ(viewport->ProjectPoint(KsGetObjectID(camera), a, nearX, 2, 0), 1);
  ASSERT_EQ(viewport->ProjectPoint(KsGetObjectID(camera), b, farX, 2, 0), 1);
  const DWORD nearPixel = ScenePassPixel(pixels, 64, static_cast<int>(a[0]), static_cast<int>(a[1]));
  const DWORD farPixel = ScenePassPixel(pixels, 64, static_cast<int>(b[0]), static_cast<int>(b[1]));
  EXPECT_GT(ScenePassRed(nearPixel), 200);
  EXPECT_LT(ScenePassBlue(nearPixel), 60);
  EXPECT_GT(ScenePassBlue(farPixel), ScenePassRed(farPixel));
  EXPECT_GT(ScenePassRed(farPixel), 10);  // faded, not gone
}

TEST_F(ScenePassFrameTest, AlphaObjectBlendsOverAnOpaqueOne) {
  Cube(5, 0, 0, 0, Material(1, 0, 0));
  KsObject* glass = Cube(3, 0, 0, 20, Material(0, 1, 0));
  glass->SetOpacity(0.5f);
  Draw();
  const std::vector<DWORD> pixels = Frame("scene_pass_alpha.png");
  const DWORD centre = ScenePassPixel(pixels, 64, 32, 24);
  // Half of the green cube over the lit red one leaves about 128 in both channels. The tolerance
  // of 12 takes up rounding and small differences in the lighting.
  EXPECT_NEAR(ScenePassRed(centre), 128, 12);
  EXPECT_NEAR(static_cast<int>((centre >> 8) & 255), 128, 12);
}

TEST_F(ScenePassFrameTest, ViewportClearsOnlyItsRectangle) {
  Draw();
  KsViewport* inner = KSGetViewport(world->CreateViewport(16, 8, 16, 12));
  inner->SetBackgroundColor(0, 1, 0, 1);
  inner->Render(KsGetObjectID(camera), 1, 1);
  const std::vector<DWORD> pixels = Frame("scene_pass_viewport.png");
  // The inner rectangle covers x from 16 to 31 and y from 8 to 19. The four points are its first
  // and last pixel and the pixels just beyond them, so a rectangle off by one would fail.
  EXPECT_EQ(ScenePassPixel(pixels, 64, 16, 8) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(ScenePassPixel(pixels, 64, 31, 19) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(ScenePassPixel(pixels, 64, 15, 8) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(ScenePassPixel(pixels, 64, 32, 20) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(ScenePassFrameTest, SceneRenderedIntoATextureIsShownOnAQuad) {
  // The picture: the lit red cube on blue, in a scene of its own, into a 32 x 32 target.
  Ks3DScene* inner = KSGetScene(world->CreateScene(1));
  auto* innerCamera = static_cast<KsCamera*>(KsGetObject(inner->CreateCamera(0)));
  innerCamera->Translate(0, 0, 100, 0, 1);
  // The target is square while the back buffer is 4 to 3, so the aspect ratio is set to 1 to
  // match.
  innerCamera->SetAspectRatio(1.0f);
  auto* light = static_cast<KsLight*>(KsGetObject(inner->CreateLight(0)));
  light->SetType(2);
  light->SetAxisCodes(5, 1);
  // Aims the Cube helper at the inner scene, so the red cube appears in the picture and not
  // directly in the main scene.
  scene = inner;
  Cube(5, 0, 0, 0, Material(1, 0, 0));
  const int screen = Material(1, 1, 1);
  KsMaterial* m = KSGetMaterial(screen);
  ASSERT_GE(m->CreateRenderTarget(0, 0, 32, 32, "picture", 0, 0, 0, 1, 1), 0);
  m->SetFramePosition(0.0f);
  KsViewport* square = KSGetViewport(world->CreateViewport(0, 0, 32, 32));
  square->SetBackgroundColor(0, 0, 1, 1);

  const DWORD loaded[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  ASSERT_GE(m->CreateTextureFromPixels(0, 1, 2, 2, "loaded", loaded, D3DFMT_A8R8G8B8, 1, 0, 0, 0, 0), 0);
  const size_t from = m_Log.Calls.size();
  m->RenderToTexture(0, 1, KsGetObjectID(innerCamera), KSGetViewportID(square), 1);  // not a target
  m->RenderCubeMap(0, 0, nullptr, KSGetSceneID(inner));                              // not a cube
  EXPECT_EQ(CountCalls("BeginScene", from), 0);
  // The loaded texture served only for the refused call. It is released so that stage 1 does not
  // take part when the material is drawn below.
  m->ReleaseTexture(0, 1);

  m->RenderToTexture(0, 0, KsGetObjectID(innerCamera), KSGetViewportID(square), 1);

  // The quad in the main scene, facing the camera and filling the middle of the view.
  scene = KSGetScene(KSGetSceneID(camera->GetScenePointer()));
  // The front face of this cube is the quad. Its material is white, so the picture in its texture
  // comes out in its own colours.
  Cube(12, 0, 0, 0, screen);
  viewport->SetBackgroundColor(0, 0, 0, 1);
  Draw();
  const std::vector<DWORD> pixels = Frame("scene_pass_render_to_texture.png");
  const DWORD centre = ScenePassPixel(pixels, 64, 32, 24);
  EXPECT_GT(ScenePassRed(centre), 150);
  EXPECT_LT(ScenePassBlue(centre), 60);
  float edge[3];
  // On the front face at z = 12 this point has the texture coordinates (2 / 24, 22 / 24), close to
  // a corner of the picture, where its blue background shows.
  const float quadCorner[3] = {-10, 10, 12};  // inside the quad, outside the small cube's image
  ASSERT_EQ(viewport->ProjectPoint(KsGetObjectID(camera), edge, quadCorner, 2, 0), 1);
  const DWORD side = ScenePassPixel(pixels, 64, static_cast<int>(edge[0]), static_cast<int>(edge[1]));
  EXPECT_GT(ScenePassBlue(side), 150);
  EXPECT_LT(ScenePassRed(side), 60);
  EXPECT_EQ(ScenePassPixel(pixels, 64, 1, 1) & 0xFFFFFF, 0u);  // outside the quad
}

TEST_F(ScenePassFrameTest, SkinnedCubeIsDrawnWhereItsBoneMovedIt) {
  KsCharacter character(scene);
  ASSERT_EQ(character.AddBoneSegment(0, scene->CreateObject(0), 1), 0);
  KsObject* skin = Cube(5, 0, 0, 0, Material(1, 0, 0));
  KsMeshData* mesh = skin->GetGeometryHead()->Mesh();
  mesh->WeightCount = 1;
  mesh->Weights.assign(static_cast<size_t>(mesh->VertexCount), KsVertexWeight{0, 1.0f});
  skin->AttachSkin(&character);
  skin->SetViewingCheck(0);  // its box stays where the mesh was built
  Draw();                    // buffers built from the bind pose
  character.GetBoneSegment(0)->SkinMatrix[12] = 20.0f;
  // The bone matrix was written directly into the segment, so nothing has told the skin about it.
  // Without this mark the second draw could go on using the vertices of the first.
  skin->SetSkinPending();
  Draw();
  const std::vector<DWORD> pixels = Frame("scene_pass_skin.png");
  // The middle of the front face, (0, 0, 5), moved by the bone's 20 along x.
  const float moved[3] = {20, 0, 5};
  float at[3];
  ASSERT_EQ(viewport->ProjectPoint(KsGetObjectID(camera), at, moved, 2, 0), 1);
  EXPECT_GT(ScenePassRed(ScenePassPixel(pixels, 64, static_cast<int>(at[0]), static_cast<int>(at[1]))), 200);
  EXPECT_EQ(ScenePassPixel(pixels, 64, 32, 24) & 0xFFFFFF, 0x0000FFu);  // gone from the bind pose
  // The character is a local and is destroyed at the end of the test, before TearDown deletes the
  // world with the skin in it.
  skin->AttachSkin(nullptr);
}

TEST_F(ScenePassFrameTest, PostEffectQuadShowsTheSceneRenderedIntoItsTexture) {
  Cube(5, 0, 0, 0, Material(1, 0, 0));
  const int screen = Material(1, 1, 1);
  KsMaterial* m = KSGetMaterial(screen);
  ASSERT_GE(m->CreateRenderTarget(0, 0, 64, 48, "scene", 0, 0, 0, 1, 1), 0);
  m->SetFramePosition(0.0f);
  // While slot 0 holds the material's texture the viewport draws into that texture. Clearing the
  // slot after the draw sends the next one to the back buffer again.
  viewport->SetRenderTargetSlot(m, 0, 0, 0);
  Draw();  // the lit cube on blue, into the texture
  viewport->SetRenderTargetSlot(nullptr, 0, 0, 0);
  viewport->SetBackgroundColor(0, 1, 0, 1);
  Draw();  // green on the back buffer, covered by the quad below
  KsObject* quad = ScreenQuad(screen);
  quad->Show(0);  // not part of the scene's own drawing
  viewport->RenderEffects(KsGetObjectID(quad));
  const std::vector<DWORD> pixels = Frame("scene_pass_post_effect.png");
  const DWORD centre = ScenePassPixel(pixels, 64, 32, 24);
  EXPECT_GT(ScenePassRed(centre), 200);
  EXPECT_LT(ScenePassBlue(centre), 40);
  // Two pixels near opposite corners must show the picture's blue. Green there would mean that the
  // quad leaves part of the back buffer uncovered.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{62, 46}})
    EXPECT_EQ(ScenePassPixel(pixels, 64, x, y) & 0xFFFFFF, 0x0000FFu) << x << ", " << y;
}

TEST_F(ScenePassFrameTest, CubeMapFacesShowTheirSixNeighbours) {
  // Six cubes of six colours around the origin, one on each axis.
  struct Neighbour {
    float X, Y, Z, R, G, B;
  };
  const Neighbour around[6] = {{50, 0, 0, 1, 0, 0}, {-50, 0, 0, 0, 1, 0}, {0, 50, 0, 0, 0, 1},
                               {0, -50, 0, 1, 1, 0}, {0, 0, 50, 0, 1, 1}, {0, 0, -50, 1, 0, 1}};
  for (const Neighbour& n : around) Cube(20, n.X, n.Y, n.Z, Material(n.R, n.G, n.B));
  // Full ambient light gives every side of the cubes its material's colour whichever way it faces;
  // with the one directional light alone most sides would stay dark.
  scene->SetAmbientLight(1, 1, 1);
  KsMaterial* small = KSGetMaterial(Material(1, 1, 1));
  KsMaterial* large = KSGetMaterial(Material(1, 1, 1));
  ASSERT_GE(small->CreateRenderTarget(0, 0, 16, 16, "small", 0, 0, KS_TEXTURE_CUBE, 1, 1), 0);
  ASSERT_GE(large->CreateRenderTarget(0, 0, 32, 32, "large", 0, 0, KS_TEXTURE_CUBE, 1, 1), 0);
  EXPECT_EQ(small->HasCubeRenderTarget(), 1);
  auto viewportCount = [&] {
    size_t n = 0;
    for (KsListNode* node = world->GetViewportList().GetHead(); node; node = node->pNext) ++n;
    return n;
  };
  const size_t viewports = viewportCount();

  // Two targets of different size are rendered one after the other, so that the second has to
  // reuse and resize the viewport made for the first.
  small->RenderCubeMap(0, 0, nullptr, KSGetSceneID(scene));
  const size_t from = m_Log.Calls.size();
  large->RenderCubeMap(0, 0, nullptr, KSGetSceneID(scene));
  EXPECT_EQ(CountCalls("Clear", from), 6);
  // Finds where the last of the six faces ended, so that only the calls made after it are searched
  // for the default states.
  size_t lastEnd = from;
  for (size_t i = from; i < m_Log.Calls.size(); ++i)
    if (m_Log.Calls[i].Name == "EndScene") lastEnd = i;
  EXPECT_GT(CountCalls("SetSamplerState", lastEnd), 0);  // the default states, sent after the sixth face
  EXPECT_EQ(viewportCount(), viewports + 1);  // one work viewport
  const KSViewportRecord* work = KSGetViewportRecord(
      static_cast<KsViewport*>(world->GetViewportList().GetTail()->pData)->GetRenderTarget());
  // The work viewport was made for the 16 x 16 target and now has the size of the second one.
  EXPECT_EQ(work->Viewport.Width, 32u);
  EXPECT_EQ(work->Viewport.Height, 32u);

  KSTextureRecord* t = KSGetTextureRecord(large->GetTexture(0, 0)->DeviceIndex);
  std::vector<DWORD> centres;
  for (int face = 0; face < 6; ++face) {
    const std::vector<DWORD> texels = ReadTexture(D3D9UnwrapRecording(record->pDevice), t->pDeviceTexture, face);
    ASSERT_EQ(texels.size(), 32u * 32u);
    // The middle texel of a face looks straight along its axis and so hits the neighbour on that
    // side.
    centres.push_back(texels[16 * 32 + 16] & 0xFFFFFF);
  }
  // Faces 0 to 5 look along the world's +X, -X, +Z, -Z, +Y and -Y (the world is z-up, so
  // the cube's "up" faces 2 and 3 hold the world's up and down).
  EXPECT_EQ(centres, (std::vector<DWORD>{0xFF0000, 0x00FF00, 0x00FFFF, 0xFF00FF, 0x0000FF, 0xFFFF00}));

  small->ReleaseTexture(0, 0);
  EXPECT_EQ(small->HasCubeRenderTarget(), 0);
}

}  // namespace
}  // namespace wq7::test
