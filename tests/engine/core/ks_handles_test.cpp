// The public handles: every operation with a valid ID, a stale ID, an ID of another class and,
// for kind handles, an object of another kind (each bad ID gives its row's value and changes
// nothing), and the edge cases of the handle families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/core/ks_group.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_particle_force.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/objects/ks_sprite.h"
#include "engine/objects/ks_terrain.h"
#include "tests/engine/render/texture_fixture.h"

namespace wq7::test {
namespace {

// What a handle row works on.
enum HandleTarget {
  // The order of these values is part of the logic. SetUp and Snapshot loop from kOnModel to
  // kOnSprite, and OtherKind compares with kOnCamera and kOnSprite, so the scene object kinds must
  // stay together with the model first. kOnMaterial must stay last because it sizes the ids array.
  // A new object kind goes between kOnModel and kOnSprite and needs a case in MakeObject.
  kOnWorld,
  kOnViewport,
  kOnScene,
  kOnModel,
  kOnCamera,
  kOnLight,
  kOnTerrain,
  kOnParticles,
  kOnForce,
  kOnSprite,
  kOnCharacter,
  kOnTree,
  kOnAction,
  kOnGroup,
  kOnFont,
  kOnMaterial,
};

// Rows whose operation returns nothing give this value for bad and valid IDs alike. For them the
// result check cannot fail, so the comparison of snapshots is what tests them.
constexpr double kNoResult = 12345.0;  // the result of an operation without one

// Binds a temporary handle of class H to the ID and returns it by value. The handle does not own
// the entity, so a row can build one, call it and drop it within a single expression. For material
// handles the ID is a table index and the rows convert it to int first.
template <class H>
H HandleOn(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// Reduces a pointer to 1 or 0, so that it fits the double result of a row and prints the same in
// each run. Replacing one non-null pointer by another therefore does not show in a snapshot.
double Ptr(const void* p) { return p ? 1.0 : 0.0; }

// The fixture's camera, model and material, for rows whose operation takes them.
struct HandleRowArgs {
  // Zero IDs and material -1 stand for "nothing" until SetUp has run. -1 is needed for the
  // material because 0 is a usable table index.
  KsID camera = 0, model = 0;
  int material = -1;
};
// Row calls are lambdas that receive just one ID, so the further entities they need reach them
// through this global. It outlives each fixture, which is why SetUp assigns it anew; reading it
// before SetUp would give IDs of an earlier test or the defaults.
HandleRowArgs g_HandleRowArgs;

// One line of the table: an operation, the entity it works on and what must come out. The test
// calls it with the bad IDs first and with a valid one last, so each row leaves its change behind
// for the rows after it.
struct HandleRow {
  // Also steers the test: a name that begins with "Object::" skips the call with another kind of
  // object, because those operations work on any kind. A camera operation filed under that prefix
  // would lose the check.
  const char* name;
  HandleTarget target;
  // Every result is squeezed into a double so that one table can hold them all. New IDs become 1
  // or 0 by comparison with 0, and output parameters are folded into one number, for example w *
  // 1000 + h.
  std::function<double(KsID)> call;
  // Compared exactly, so it has to be a value the double holds without rounding.
  double bad;          // the result for every bad ID
  double valid;        // the result for the valid ID; NAN: not checked
  // Checked in both directions: a row with true must alter the snapshot text and a row with false
  // must leave it as it was. A setter that writes the value already in place fails a row marked
  // true.
  bool changes;        // the valid call changes the fixture
  // Rows that delete set this, so that the fixture's own entities survive. Snapshot dereferences
  // several of them without a null check and later rows still use them.
  bool fresh = false;  // the valid call consumes its entity (deletes): it gets a new one
};

// Holds one live entity for each target and a text picture of their state. A test makes a call on
// some ID and compares the pictures taken before and after, which shows unwanted side effects
// without naming them one by one.
class HandleTableTest : public TextureTest {
 protected:
  void SetUp() override {
    Record();  // the device's draws show in the snapshot
    TextureTest::SetUp();
    // Several rows name this scene as slot 0 of the scene class instead of taking sceneID, so it
    // has to be created before otherSceneID. Its 2 is the count that the GetRenderGroupCount row
    // expects.
    sceneID = m_pWorld->CreateScene(2);
    scene = KSGetScene(sceneID);
    // A second scene in the same world. Objects may move into it, while characters must refuse
    // skins and attachments that come from it.
    otherSceneID = m_pWorld->CreateScene(1);
    // The camera and material rows name this viewport as slot 0 of its class, so no other viewport
    // may be created before it.
    viewportID = m_pWorld->CreateViewport(0, 0, 64, 48);
    // Fills ids for all object kinds in enum order, the model first. ids must be complete before
    // g_HandleRowArgs is set at the end of SetUp.
    for (int t = kOnModel; t <= kOnSprite; ++t) ids[t] = MakeObject(static_cast<HandleTarget>(t));
    ids[kOnCharacter] = MakeCharacter();
    treeID = m_pWorld->CreateBlendTree();
    // The poses have different lengths on purpose: 0 to 10 is 10 frames and 10 to 30 is 20 frames.
    // The frame count tests can then tell a sum (26 or 34) from the shorter input (10).
    KsGetBlendTree(treeID)->SetPose(0, 0, 10, 10);
    KsGetBlendTree(treeID)->SetPose(1, 10, 30, 30);
    ids[kOnAction] = KsGetBlendTree(treeID)->CreatePoseAction(0);
    ids[kOnGroup] = scene->CreateGroup(0, 4);
    ids[kOnFont] = m_pWorld->CreateFont("Sans", 12, 0, 0);
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    ids[kOnMaterial] = static_cast<KsID>(m_pWorld->CreateMaterial(grey, grey, grey, 10, nullptr, 1, 0));
    // Stale shows that a single ReleaseMaterial removes a material nobody has referenced. The
    // fixture therefore takes a reference of its own on the material that the rows and Snapshot go
    // on using.
    KSGetMaterial(static_cast<int>(ids[kOnMaterial]))->AddReference();
    ids[kOnWorld] = m_World;
    ids[kOnViewport] = viewportID;
    ids[kOnScene] = sceneID;
    ids[kOnTree] = treeID;
    // Comes after all ids are filled, since the values are copied here and later changes to ids
    // would not reach the rows.
    g_HandleRowArgs = {ids[kOnCamera], ids[kOnModel], static_cast<int>(ids[kOnMaterial])};
  }

  // Makes an object of the given kind in the fixture's scene. The particle system gets a pool of
  // 8, which ParticlesAreBornWhereTheEmittersSay fills exactly.
  KsID MakeObject(HandleTarget t) {
    switch (t) {
      case kOnModel: return scene->CreateObject(0);
      case kOnCamera: return scene->CreateCamera(0);
      case kOnLight: return scene->CreateLight(0);
      case kOnTerrain: return scene->CreateTerrain(0);
      case kOnParticles: return scene->CreateParticleSystem(0, 8);
      case kOnForce: return scene->CreateForce(0);
      // Covers kOnSprite and any target without a case. Fresh ends here too, so asking it for a
      // world or an action would give a sprite; the rows that set fresh work on viewports, models
      // and characters.
      default: return scene->CreateSprite(0);
    }
  }
  // Builds a character by hand: create it for the scene, give it a base object from the same
  // scene, hand it to the scene, then register it to get an ID. Without the append the scene's
  // DeleteCharacter, used by Stale, would have nothing in its list to delete.
  KsID MakeCharacter() {
    KsCharacter* character = KsNewCharacter(scene);
    character->SetBaseObject(scene->CreateObject(0));
    scene->AppendCharacter(character);
    return KsRegisterCharacter(character);
  }

  // A new entity of the target's class (the valid ID of rows that delete).
  KsID Fresh(HandleTarget t) {
    // Kinds of object fall through to MakeObject. The entities are made with other sizes than the
    // fixture's own and are meant to be deleted again by the caller or by the row.
    switch (t) {
      case kOnViewport: return m_pWorld->CreateViewport(0, 0, 8, 8);
      case kOnScene: return m_pWorld->CreateScene(1);
      case kOnCharacter: return MakeCharacter();
      case kOnTree: return m_pWorld->CreateBlendTree();
      case kOnGroup: return scene->CreateGroup(0, 1);
      case kOnFont: return m_pWorld->CreateFont("Sans", 10, 0, 0);
      case kOnMaterial: return static_cast<KsID>(m_pWorld->CreateMaterial(nullptr, nullptr, nullptr, 1, nullptr, 1, 0));
      default: return MakeObject(t);
    }
  }

  // An ID of the target's class whose entity is gone (made and deleted just now).
  KsID Stale(HandleTarget t) {
    // Each case creates an entity and deletes it within the same statement: the assignment inside
    // the argument keeps the ID for the return. The ID was valid a moment ago, so it has the right
    // class and a slot that existed, and just the lookup can tell that it is dead.
    KsID id = 0;
    switch (t) {
      // Worlds are not created and deleted here, so an ID with the right class and an unused slot
      // takes the place of a dead one.
      case kOnWorld: return KSMakeID(KSID_WORLD, 6);  // a slot never used here
      case kOnViewport: m_pWorld->DeleteViewport(id = Fresh(t)); return id;
      case kOnScene: m_pWorld->DeleteScene(id = Fresh(t)); return id;
      case kOnCharacter: scene->DeleteCharacter(id = Fresh(t)); return id;
      case kOnTree: m_pWorld->DeleteBlendTree(id = Fresh(t)); return id;
      // The actions are removed along with their tree here. A separate tree is used because
      // deleting the fixture's would take its poses and the action under test with it.
      case kOnAction: {
        const KsID tree = m_pWorld->CreateBlendTree();
        KsGetBlendTree(tree)->SetPose(0, 0, 5, 5);
        id = KsGetBlendTree(tree)->CreatePoseAction(0);
        m_pWorld->DeleteBlendTree(tree);
        return id;
      }
      case kOnGroup: scene->DeleteGroup(id = Fresh(t)); return id;
      case kOnFont: m_pWorld->DeleteFont(id = Fresh(t)); return id;
      // Materials are released, not deleted: without a second reference one release is enough to
      // empty the slot.
      case kOnMaterial: m_pWorld->ReleaseMaterial(static_cast<int>(id = Fresh(t))); return id;
      default: scene->DeleteObject(id = Fresh(t), 1); return id;
    }
  }

  // An ID of another class: scene IDs for everything but scenes, which get an object's.
  KsID OtherClass(HandleTarget t) const {
    // The scene ID serves as the wrong class for the other targets, so scenes themselves need a
    // different one.
    if (t == kOnScene) return ids[kOnModel];
    // A material is addressed by a plain index without a class inside it, so an ID of another
    // class could hit a real material. An index far beyond the table is the nearest equivalent.
    if (t == kOnMaterial) return 9999;  // an index past the table
    return sceneID;
  }
  // For kind handles: an object of another kind (a light for cameras, else the model).
  KsID OtherKind(HandleTarget t) const {
    // 0 means that there is no such case and the test leaves the call out. That holds for targets
    // that are not scene objects and for kOnModel, which lies before kOnCamera.
    if (t < kOnCamera || t > kOnSprite) return 0;
    // Cameras get the light and the other kinds, lights included, get the model. The ID resolves
    // to a live object each time, so the handle has to look at the kind to refuse it.
    return t == kOnCamera ? ids[kOnLight] : ids[kOnModel];
  }

  // Everything the fixture's entities show, as text.
  std::string Snapshot() const {
    // Values are printed with the stream's default of six significant digits, so a row that should
    // show a change has to alter a printed value by more than that. A setter for state that is not
    // printed here needs its field added before its row can expect a change.
    std::ostringstream s;
    s << KSCountWorldObjects(m_pWorld);
    // Counting live entries makes creation and deletion visible for classes whose entities are not
    // printed in full, such as the blend tree made by World::CreateBlendTree.
    for (const KsIDTable* table : {&g_SceneIDTable, &g_ViewportIDTable, &g_GroupIDTable, &g_FontIDTable,
                                   &g_BlendTreeIDTable, &g_ActionNodeIDTable, &g_CharacterIDTable})
      s << ' ' << LiveEntries(*table);
    // Materials are counted apart from the registries above, again by non-null entries.
    int materials = 0;
    for (int i = 0; i < g_MaterialIDTable.GetCount(); ++i) materials += g_MaterialIDTable.GetAt(i) != nullptr;
    s << ' ' << materials << '|';
    for (int slot : {KS_PATH_SCENE, KS_PATH_TEXTURE, KS_PATH_AUX, KS_PATH_MODEL, KS_PATH_CHARACTER, KS_PATH_SHADER})
      s << m_pWorld->GetPath(slot) << ',';
    s << m_pWorld->GetRenderMode() << '|';
    // Used without a null check, as are the scene, the tree and the group below. The fixture's
    // entities have to stay alive for the whole test, which is why deleting rows work on fresh
    // ones.
    const KsViewport* viewport = KSGetViewport(viewportID);
    int vx, vy, vw, vh;
    float c[4], f[2];
    // The position is fetched because GetRect delivers it, but just the width and height go into
    // the text. A row that moves the viewport would have to print vx and vy as well.
    viewport->GetRect(&vx, &vy, &vw, &vh);
    viewport->GetBackgroundColor(&c[0], &c[1], &c[2], &c[3]);
    viewport->GetFogRange(&f[0], &f[1]);
    s << vw << 'x' << vh << ' ' << c[0] << c[1] << c[2] << c[3] << ' ' << viewport->IsFogEnabled()
      << viewport->GetFogMode() << viewport->GetFogDensity() << f[0] << f[1] << ' '
      << viewport->GetRenderTargetSlot(0, nullptr, nullptr) << ' ' << viewport->GetExposure()
      << viewport->GetBlendWeight() << Ptr(viewport->GetBloomRecord()) << Ptr(viewport->GetHDRRecord())
      << Ptr(viewport->GetExposureRecord()) << Ptr(viewport->GetDepthMapRecord()) << '|';
    // The recorded device calls are part of the state. A render call that alters no entity still
    // counts as a change, and one on a bad ID must leave both numbers as they were.
    s << CountCalls("BeginScene") << ' ' << CountCalls("Clear") << '|';
    int sw, sh, sd;
    scene->GetScreenSize(&sw, &sh, &sd);
    s << scene->GetAmbientLight()[0] << scene->GetCurrentRenderGroup() << sw << sh << sd
      << scene->CountObjects(1, 1, 1) << '|';
    for (int t = kOnModel; t <= kOnSprite; ++t) s << ObjectState(KsGetObject(ids[t])) << '|';
    s << KindState() << '|';
    // Guarded, so a character that has gone takes its section out of the text. That counts as a
    // difference too, and the test fails with a readable result instead of a crash.
    if (const KsCharacter* ch = KsGetCharacter(ids[kOnCharacter])) {
      float p[3];
      ch->GetPosition(p);
      // The base object is printed in full, including its extra pass word.
      // CharacterEx::SetExtraPass is listed as changing nothing because this character has no
      // skins and the base object keeps its word.
      s << ObjectState(ch->GetBaseObject()) << ch->GetName() << p[0] << p[1] << p[2] << ch->GetSkinCount() << ch->GetAttachmentCount()
        << ch->GetRootMotionScales()[0] << ch->GetShaderSkinning() << '|';
    }
    if (const KsActionNode* a = KsGetActionNode(ids[kOnAction]))
      s << a->GetPoseIndex() << Ptr(a->GetInputA()) << Ptr(a->GetInputB()) << a->GetCrossFade() << '|';
    s << KsGetBlendTree(treeID)->GetPoseCount() << KsGetBlendTree(treeID)->GetActions().GetCount() << '|';
    s << KSGetGroup(ids[kOnGroup])->GetMemberCount() << KSGetGroup(ids[kOnGroup])->GetMember(0) << '|';
    // Array values are represented by their first element, so material rows have to change that
    // one: SetAmbient(1, 0, 0) turns 0.5 into 1, while a change to green or blue alone would go
    // unnoticed.
    if (const KsMaterial* m = KSGetMaterial(static_cast<int>(ids[kOnMaterial])))
      s << m->GetAmbient()[0] << m->GetDiffuse()[0] << m->GetSpecular()[0] << m->GetEmissive()[0] << m->GetPower()
        << m->GetOpacity() << (m->GetName() ? m->GetName() : "") << m->GetDrawFlag() << m->GetEffectDataCount()
        << m->GetFrameCount() << m->GetFrameSpeed() << m->GetFilter(0) << m->GetAddressMode(0) << m->GetUVMatrix(0)[6]
        << m->HasCubeRenderTarget();
    return s.str();
  }
  // Entries of a registry that resolve.
  static int LiveEntries(const KsIDTable& table) {
    // Freed slots stay in the table as null entries, so the table's count alone would not go down
    // after a deletion.
    int n = 0;
    for (int i = 0; i < table.GetCount(); ++i) n += table.GetAt(i) != nullptr;
    return n;
  }
  // Prints the state that all kinds of object share. A null object gives "gone", so a deletion
  // shows as a difference and not as a crash.
  static std::string ObjectState(const KsObject* o) {
    std::ostringstream s;
    if (!o) return "gone";
    s << o->GetName() << ' ' << o->IsVisible() << o->GetOpacity() << o->GetRenderGroup() << o->GetParentID()
      << o->GetGeometryCount(-1) << Ptr(o->GetUserData()) << Ptr(o->GetLODTable()) << o->GetMaterialOpacityColours()
      << o->GetFaceAxis() << o->GetUpAxis() << o->GetMotionTrackCount() << o->GetExtraPass()
      << o->GetDeviceEntryMode() << o->GetWord452() << o->GetWord456() << ' ';
    // All twelve matrix elements are printed because translation, rotation and scaling touch
    // different ones. In the layout of m12 the position sits in the last three.
    for (int i = 0; i < 12; ++i) s << o->GetLocalMatrix()[i] << ',';
    // The const_cast is needed because GetRenderOptions is not a const method while snapshots work
    // on const objects. The options are just read here.
    for (int i = 0; i < KS_RENDER_OPTION_WORDS; ++i) s << const_cast<KsObject*>(o)->GetRenderOptions()[i];
    return s.str();
  }
  // Adds what belongs to one kind. The casts are unchecked and rely on two things: ids holds an
  // object of exactly that kind in each place, and no row deletes these objects.
  std::string KindState() const {
    std::ostringstream s;
    const auto* cam = static_cast<const KsCamera*>(KsGetObject(ids[kOnCamera]));
    s << cam->GetProjectionType() << cam->GetAspectRatio() << cam->GetLens() << cam->GetAperture() << cam->GetFOV()
      << cam->GetNearPlane() << cam->GetFarPlane() << cam->GetOrthoScale() << cam->GetProjectionMatrix()[0] << ' ';
    const auto* light = static_cast<const KsLight*>(KsGetObject(ids[kOnLight]));
    float r, g, b;
    light->GetColor(&r, &g, &b);
    float cone[3];
    light->GetConeAngles(&cone[0], &cone[1], &cone[2]);
    s << light->GetType() << r << g << b << light->GetIntensity() << light->GetRange() << light->GetShadowFlag()
      << light->GetLightingCoefficients()[0] << cone[0] << cone[1] << cone[2] << ' ';
    const auto* ps = static_cast<const KsParticleSystem*>(KsGetObject(ids[kOnParticles]));
    // Of the vectors just element 0 is printed, so a row has to change the first component to be
    // seen, as SetParticleVelocity does with {1, 2, 3}.
    s << ps->GetParticleLife()[0] << ps->GetParticleMass()[0] << ps->GetParticleVelocity()[0]
      << ps->GetPositionSpread()[0] << ps->GetParticleSize()[0] << ps->GetFade() << ps->GetRollingMode()
      << ps->GetMaterial() << ps->GetMaxParticles() << ps->GetLiveCount() << ps->GetBillboardType() << ' ';
    const auto* force = static_cast<const KsParticleForce*>(KsGetObject(ids[kOnForce]));
    // A function pointer cannot be converted to const void* implicitly, hence the
    // reinterpret_cast. The text tells whether a function is set, not which one.
    s << force->GetForceType() << force->GetStrength() << Ptr(reinterpret_cast<const void*>(force->GetUserFunction()))
      << ' ';
    const auto* sprite = static_cast<const KsSprite*>(KsGetObject(ids[kOnSprite]));
    int x, y, d, w, h;
    sprite->GetPosition(&x, &y, &d);
    sprite->GetSize(&w, &h);
    s << x << y << d << w << h;
    return s.str();
  }

  KsID sceneID = 0, otherSceneID = 0, viewportID = 0, treeID = 0;
  Ks3DScene* scene = nullptr;
  // Indexed by HandleTarget and sized by its last value. Material entries hold a table index in
  // the ID type and are cast back to int for use.
  KsID ids[kOnMaterial + 1] = {};
};

// The rows run from top to bottom on one fixture and build on each other. GetParticleCapacity
// expects the 16 set before it, GetParticles expects 4 because the emitters above made 1 + 1 + 2,
// and Action::GetFrameCount expects 20 because SetPose(1) came first. GetCurrentRenderGroup must
// stay ahead of the row that sets the group to 0. Inserting or moving a row can change the values
// that later rows must give.
std::vector<HandleRow> HandleRows() {
  // Stands in the valid column where the row does not pin a number. The bad value and the change
  // flag of such a row are still checked.
  const double X = NAN;
  // An identity rotation in the first nine elements and the position 4, 5, 6 in the last three.
  // AddGeometryKind5 reads the same twelve floats as four control points of three coordinates.
  static float m12[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6};
  // Scratch output shared by many rows. Some set element 0 to 7 first and fold it into the result
  // as code * 10 + fv[0]. FollowTerrain on a bad ID gives -3 * 10 + 7 = -23, which proves both the
  // code and that the buffer was left alone. These locals are static so that the lambdas can use
  // them without captures and after this function has returned.
  static float fv[24];
  // Its four elements match the maximum of 4 that the QueryTriangle row passes.
  static int iv[4];
  // The GetObjectIDs row passes 8 as its maximum, so this array must not become smaller than that.
  static KsID idv[8];
  // Element 0 is set to 'x' before a call. For GetShaderTechniqueName both expected values are
  // 'x', which shows that the name is left unwritten when the ID is bad and when the material has
  // no shader.
  static char text[64];
  // A triangle (positions only), a straight curve of two points and a flat 2 x 2 patch.
  static const float tri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  static const WORD triIndices[3] = {0, 1, 2};
  // A spline of degree 1 over two points needs 2 + 1 + 1 = 4 knots. The same vector serves the
  // curve and both directions of the 2 x 2 patch.
  static const float knots[4] = {0, 0, 1, 1};
  // The snapshot prints just element 0 of the camera's projection matrix, so the 2 in front is
  // what has to differ from the matrix left by the camera rows before it.
  static const float projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, -1, 0, 0, 1, 0};
  // A lambda without captures converts to the plain function pointer that SetForceValue takes. A
  // lambda with captures would not compile here.
  static void (*const userForce)(float*) = [](float* f) { f[2] += 1; };
  // The columns are name, target, call, bad result, valid result, change flag and the optional
  // fresh flag. Rows with output parameters start them at -5, so an untouched set shows up as a
  // sum: -15 for three values, -10 for two, and -5 * 1000 - 5 = -5005 for the viewport size.
  return {
      // World.
      {"World::Query", kOnWorld, [](KsID id) { return double(HandleOn<KsWorldHandle>(id).Query(6)); }, -1, 0, false},
      {"World::SetRenderMode", kOnWorld, [](KsID id) { HandleOn<KsWorldHandle>(id).SetRenderMode(3); return kNoResult; }, kNoResult, kNoResult, true},
      {"World::GetPixelShaderVersion", kOnWorld, [](KsID id) { return double(HandleOn<KsWorldHandle>(id).GetPixelShaderVersion()); }, 0, X, false},
      {"World::CreateViewport", kOnWorld, [](KsID id) { return double(HandleOn<KsWorldHandle>(id).CreateViewport(0, 0, 4, 4, 0) != 0); }, 0, 1, true},
      {"World::DeleteViewport", kOnViewport, [](KsID id) { HandleOn<KsWorldHandle>(KSMakeID(KSID_WORLD, 0)).DeleteViewport(id); return kNoResult; }, kNoResult, kNoResult, true, true},
      {"World::CreateScene", kOnWorld, [](KsID id) { return double(HandleOn<KsWorldHandle>(id).CreateScene(1) != 0); }, 0, 1, true},
      {"World::CreateBlendTree", kOnWorld, [](KsID id) { return double(HandleOn<KsWorldHandle>(id).CreateBlendTree() != 0); }, 0, 1, true},
      {"World::CreateMaterial", kOnWorld, [](KsID id) { return double(HandleOn<KsWorldHandle>(id).CreateMaterial(nullptr, nullptr, nullptr, 1, nullptr, 1, 0) >= 0); }, 0, 1, true},
      {"World::SetScenePath", kOnWorld, [](KsID id) { HandleOn<KsWorldHandle>(id).SetScenePath("Scn"); return kNoResult; }, kNoResult, kNoResult, true},
      {"World::GetModelPath", kOnWorld, [](KsID id) { return Ptr(HandleOn<KsWorldHandle>(id).GetModelPath()); }, 0, 1, false},
      {"World::SetCharacterPath", kOnWorld, [](KsID id) { HandleOn<KsWorldHandle>(id).SetCharacterPath("Chr"); return kNoResult; }, kNoResult, kNoResult, true},
      {"World::CreateFont", kOnWorld, [](KsID id) { return double(HandleOn<KsWorldHandle>(id).CreateFont("Sans", 9, 0, 0) != 0); }, 0, 1, true},
      // Viewport.
      {"Viewport::SetSize", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetSize(32, 24); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::GetSize", kOnViewport, [](KsID id) { int w = -5, h = -5; HandleOn<KsViewportHandle>(id).GetSize(&w, &h); return double(w * 1000 + h); }, -5005, X, false},
      {"Viewport::RenderScene", kOnViewport, [](KsID id) { return double(HandleOn<KsViewportHandle>(id).RenderScene(KSMakeID(KSID_SCENE, 0), 1, 1) != 0); }, 0, 1, true},
      {"Viewport::SetRenderTarget", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetRenderTarget(0, 0, 0, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::SetBackgroundColor", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetBackgroundColor(1, 0, 0, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::SetFog", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetFog(1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::SetFogRange", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetFogRange(1, 2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::SetFogDensity", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetFogDensity(0.5f); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::SetFogMode", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetFogMode(2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::RenderObjects", kOnViewport, [](KsID id) { const auto& a = g_HandleRowArgs; HandleOn<KsViewportHandle>(id).RenderObjects(a.camera, &a.model, 1, a.material, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::RenderWithMaterial", kOnViewport, [](KsID id) { const auto& a = g_HandleRowArgs; HandleOn<KsViewportHandle>(id).RenderWithMaterial(a.camera, &a.model, 1, a.material, 1, 1); return kNoResult; }, kNoResult, kNoResult, true},
      // Only quads whose material has an effect are drawn (the effect handle tests draw one).
      {"Viewport::RenderEffects", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).RenderEffects(g_HandleRowArgs.model); return kNoResult; }, kNoResult, kNoResult, false},
      // Without shader support the depth material cannot be made: nothing is drawn or kept.
      {"Viewport::RenderDepth", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).RenderDepth(g_HandleRowArgs.camera); return kNoResult; }, kNoResult, kNoResult, false},
      {"Viewport::SetPostEffectValue1", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetPostEffectValue1(2.2f); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::SetPostEffectValue2", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetPostEffectValue2(0.25f); return kNoResult; }, kNoResult, kNoResult, true},
      // Bloom and HDR are built-in effects; exposure control needs an effect file this world
      // lacks (0, nothing kept, the plain view drawn).
      {"Viewport::CreateBloom", kOnViewport, [](KsID id) { return double(HandleOn<KsViewportHandle>(id).CreateBloom(256, 192)); }, 0, 1, true},
      {"Viewport::RenderBloom", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).RenderBloom(g_HandleRowArgs.camera, 1, 1, 4); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::CreateHDR", kOnViewport, [](KsID id) { return double(HandleOn<KsViewportHandle>(id).CreateHDR(64, 48, 2.0f)); }, 0, 1, true},
      {"Viewport::RenderHDR", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).RenderHDR(g_HandleRowArgs.camera, 1, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::CreateExposureControl", kOnViewport, [](KsID id) { return double(HandleOn<KsViewportHandle>(id).CreateExposureControl()); }, 0, 0, false},
      {"Viewport::RenderExposureControl", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).RenderExposureControl(g_HandleRowArgs.camera, 1, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Viewport::SetExposureParameters", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetExposureParameters(1, 2, 3, 4, 5, 0.5f, 1); return kNoResult; }, kNoResult, kNoResult, false},
      {"Viewport::SetBlurParameters", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).SetBlurParameters(64, 48, 4, 2); return kNoResult; }, kNoResult, kNoResult, false},
      // The depth map needs no effect: a new record is kept and answers 0.
      {"Viewport::CreateDepthMap", kOnViewport, [](KsID id) { return double(HandleOn<KsViewportHandle>(id).CreateDepthMap(32, 32, 1, 2, 3)); }, 0, 0, true},
      {"Viewport::RenderDepthMap", kOnViewport, [](KsID id) { HandleOn<KsViewportHandle>(id).RenderDepthMap(g_HandleRowArgs.camera, 1, 1); return kNoResult; }, kNoResult, kNoResult, false},
      {"Viewport::PickCharacter", kOnViewport, [](KsID id) { return double(HandleOn<KsViewportHandle>(id).PickCharacter(&g_HandleRowArgs.model, 1, g_HandleRowArgs.camera, 1, 1)); }, 0, 0, false},
      {"Viewport::PickSprite", kOnViewport, [](KsID id) { return double(HandleOn<KsViewportHandle>(id).PickSprite(idv, 0, 1, 1)); }, 0, 0, false},
      // Scene.
      {"Scene::GetWorld", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).GetWorld() != 0); }, 0, 1, false},
      {"Scene::SetAmbientLight", kOnScene, [](KsID id) { HandleOn<KsSceneHandle>(id).SetAmbientLight(1, 1, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Scene::CountObjects", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CountObjects(1, 1, 1) > 0); }, 0, 1, false},
      {"Scene::GetObjectIDs", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).GetObjectIDs(idv, 1, 1, 8, 1) > 0); }, 0, 1, false},
      {"Scene::CreateObject", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CreateObject(0) != 0); }, 0, 1, true},
      {"Scene::CreateCamera", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CreateCamera(0) != 0); }, 0, 1, true},
      {"Scene::CreateLight", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CreateLight(0) != 0); }, 0, 1, true},
      {"Scene::CreateTerrain", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CreateTerrain(0) != 0); }, 0, 1, true},
      {"Scene::CreateParticleSystem", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CreateParticleSystem(0, 4) != 0); }, 0, 1, true},
      {"Scene::CreateForce", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CreateForce(0) != 0); }, 0, 1, true},
      {"Scene::CreateSprite", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CreateSprite(0) != 0); }, 0, 1, true},
      {"Scene::CreateGroup", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).CreateGroup(0, 2) != 0); }, 0, 1, true},
      {"Scene::DeleteObject", kOnModel, [](KsID id) { HandleOn<KsSceneHandle>(KSMakeID(KSID_SCENE, 0)).DeleteObject(id); return kNoResult; }, kNoResult, kNoResult, true, true},
      {"Scene::DeleteCharacter", kOnCharacter, [](KsID id) { HandleOn<KsSceneHandle>(KSMakeID(KSID_SCENE, 0)).DeleteCharacter(id); return kNoResult; }, kNoResult, kNoResult, true, true},
      {"Scene::LoadCharacter", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).LoadCharacter("missing", 0)); }, 0, 0, false},
      {"SceneEx::LoadCharacter", kOnScene, [](KsID id) { return double(HandleOn<KsSceneExHandle>(id).LoadCharacter("missing", 0)); }, 0, 0, false},
      {"Scene::GetCurrentRenderGroup", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).GetCurrentRenderGroup()); }, -1, 1, false},
      {"Scene::SetCurrentRenderGroup", kOnScene, [](KsID id) { HandleOn<KsSceneHandle>(id).SetCurrentRenderGroup(0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Scene::GetRenderGroupCount", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).GetRenderGroupCount()); }, -1, 2, false},
      {"Scene::GetObjectCount", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).GetObjectCount("missing")); }, 0, 0, false},
      {"Scene::LoadText", kOnScene, [](KsID id) { return double(HandleOn<KsSceneHandle>(id).LoadText("missing", idv)); }, 0, 0, false},
      {"Scene::SetupScreenCamera", kOnScene, [](KsID id) { HandleOn<KsSceneHandle>(id).SetupScreenCamera(320, 240, 900); return kNoResult; }, kNoResult, kNoResult, true},
      {"Scene::GetScreenSize", kOnScene, [](KsID id) { int w = -5, h = -5, d = -5; HandleOn<KsSceneHandle>(id).GetScreenSize(&w, &h, &d); return double(w + h + d); }, -15, X, false},
      // Object (any kind).
      {"Object::GetScene", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).GetScene() != 0); }, 0, 1, false},
      {"Object::GetKind", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).GetKind()); }, 0, 1, false},
      {"Object::SetName", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetName("Crate"); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::GetName", kOnModel, [](KsID id) { return Ptr(HandleOn<KsObjectHandle>(id).GetName()); }, 0, 1, false},
      {"Object::SetParent", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).SetParent(0)); }, 0, 1, false},
      {"Object::Show", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).Show(0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::IsVisible", kOnCamera, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).IsVisible()); }, 0, X, false},
      {"Object::SetOpacity", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetOpacity(0.5f); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::GetOpacity", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).GetOpacity()); }, 1.0, X, false},
      {"Object::UseMaterialOpacity", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).UseMaterialOpacity(1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::SetRenderOption", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetRenderOption(9, 2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::ReleaseDeviceBuffers", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).ReleaseDeviceBuffers()); }, 0, 1, false},
      {"Object::SetRenderGroup", kOnSprite, [](KsID id) { HandleOn<KsObjectHandle>(id).SetRenderGroup(0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::GetRenderGroup", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).GetRenderGroup()); }, -1, X, false},
      {"Object::Clone", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).Clone() != 0); }, 0, 1, true},
      {"Object::Translate", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).Translate(1, 2, 3, 2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::Rotate", kOnLight, [](KsID id) { HandleOn<KsObjectHandle>(id).Rotate(1, 30, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::SetQuaternion", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetQuaternion(0, 0, 1, 0, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::Scale", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).Scale(2, 2, 2, 2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::GetMatrix", kOnModel, [](KsID id) { return Ptr(HandleOn<KsObjectHandle>(id).GetMatrix(1)); }, 0, 1, false},
      {"Object::SetMatrix", kOnCamera, [](KsID id) { HandleOn<KsObjectHandle>(id).SetMatrix(m12, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::SetPosition", kOnSprite, [](KsID id) { HandleOn<KsObjectHandle>(id).SetPosition(7, 8, 9); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::GetPosition", kOnModel, [](KsID id) { float x = -5, y = -5, z = -5; HandleOn<KsObjectHandle>(id).GetPosition(&x, &y, &z); return double(x + y + z); }, -15, X, false},
      {"Object::SetWorldPosition", kOnForce, [](KsID id) { HandleOn<KsObjectHandle>(id).SetWorldPosition(1, 1, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::SetDirectionAxes", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetDirectionAxes(0, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::GetTerrainTriangle", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).GetTerrainTriangle()); }, -3, -1, false},
      {"Object::MoveForward", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).MoveForward(2, 0, 0, 0, 0)); }, -3, 0, true},
      {"Object::TurnRight", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).TurnRight(90)); }, -3, 0, true},
      {"Object::Load", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).Load("missing")); }, 0, 0, false},
      {"Object::LoadLOD", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).LoadLOD(5, "missing", 0, 1)); }, 0, 0, false},
      {"Object::SetLODCount", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetLODCount(2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::GetGeometryCount", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).GetGeometryCount()); }, 0, 0, false},
      {"Object::AddBillboard", kOnModel, [](KsID id) { const float p[3] = {}, s[2] = {1, 1}; return double(HandleOn<KsObjectHandle>(id).AddBillboard(0, p, s, -1, nullptr)); }, -1, 0, true},
      {"Object::GetMaterialCount", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).GetMaterialCount()); }, 0, 0, false},
      {"Object::AddMotionTrack", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).AddMotionTrack(0, 1, 1, iv, fv)); }, -1, -1, false},
      {"Object::CreateMotion", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).CreateMotion(2, 10, nullptr); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::SetGeometryMode", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetGeometryMode(2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::SetWord452", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetWord452(5); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::SetWord456", kOnSprite, [](KsID id) { HandleOn<KsObjectHandle>(id).SetWord456(6); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::SetExtraPass", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).SetExtraPass(1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::AddMesh", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).AddMesh(0x100, -1, 1, 3, 0, nullptr, tri, 1, triIndices, 1, 1)); }, -1, X, true},
      {"Object::AddGeometryKind4", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).AddGeometryKind4(1, tri, 2, knots, nullptr, -1, 4)); }, -1, X, true},
      {"Object::AddGeometryKind5", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).AddGeometryKind5(1, 1, m12, 2, 2, knots, knots, nullptr, -1, 0, 2, 2)); }, -1, X, true},
      {"Object::BuildMergedGeometry", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).BuildMergedGeometry(-1, 0x100); return kNoResult; }, kNoResult, kNoResult, true},
      {"Object::FollowTerrain", kOnModel, [](KsID id) { fv[0] = 7; return double(HandleOn<KsObjectHandle>(id).FollowTerrain(fv, 1) * 10 + fv[0]); }, -23, 7, false},
      {"Object::ResetSkinData", kOnModel, [](KsID id) { HandleOn<KsObjectHandle>(id).ResetSkinData(); return kNoResult; }, kNoResult, kNoResult, false},
      {"Object::GetSkinDataCount", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).GetSkinDataCount()); }, 0, 0, false},
      {"Object::GetSkinDataEntry", kOnModel, [](KsID id) { fv[0] = 7; return double(HandleOn<KsObjectHandle>(id).GetSkinDataEntry(0, fv, fv, fv, fv) * 10 + fv[0]); }, 7, 7, false},
      {"Object::CopySkinDataEntry", kOnModel, [](KsID id) { return double(HandleOn<KsObjectHandle>(id).CopySkinDataEntry(0, fv, 4)); }, 0, 0, false},
      {"Object::DeformSkinData", kOnModel, [](KsID id) { fv[0] = 7; return double(HandleOn<KsObjectHandle>(id).DeformSkinData(fv, 0, 0) * 10 + fv[0]); }, 7, 7, false},
      {"Object::SetUserData", kOnModel, [](KsID id) { return Ptr(HandleOn<KsObjectHandle>(id).SetUserData(16)); }, 0, 1, true},
      // Cameras.
      {"Camera::SetProjectionType", kOnCamera, [](KsID id) { HandleOn<KsCameraHandle>(id).SetProjectionType(2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Camera::SetAspectRatio", kOnCamera, [](KsID id) { HandleOn<KsCameraHandle>(id).SetAspectRatio(2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Camera::SetLens", kOnCamera, [](KsID id) { HandleOn<KsCameraHandle>(id).SetLens(35); return kNoResult; }, kNoResult, kNoResult, true},
      {"Camera::SetFOV", kOnCamera, [](KsID id) { HandleOn<KsCameraHandle>(id).SetFOV(60); return kNoResult; }, kNoResult, kNoResult, true},
      {"Camera::SetNearPlane", kOnCamera, [](KsID id) { HandleOn<KsCameraHandle>(id).SetNearPlane(1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Camera::SetFarPlane", kOnCamera, [](KsID id) { HandleOn<KsCameraHandle>(id).SetFarPlane(50); return kNoResult; }, kNoResult, kNoResult, true},
      {"Camera::SetOrthoScale", kOnCamera, [](KsID id) { HandleOn<KsCameraHandle>(id).SetOrthoScale(3); return kNoResult; }, kNoResult, kNoResult, true},
      {"Camera::GetProjectionMatrix", kOnCamera, [](KsID id) { return double(HandleOn<KsCameraHandle>(id).GetProjectionMatrix(fv)); }, 0, 1, false},
      {"Camera::SetProjectionMatrix", kOnCamera, [](KsID id) { HandleOn<KsCameraHandle>(id).SetProjectionMatrix(projection); return kNoResult; }, kNoResult, kNoResult, true},
      {"Camera::HasFovAnimation", kOnCamera, [](KsID id) { return double(HandleOn<KsCameraHandle>(id).HasFovAnimation()); }, 0, 0, false},
      {"Camera::RenderViewport", kOnCamera, [](KsID id) { return double(HandleOn<KsCameraHandle>(id).RenderViewport(KSMakeID(KSID_VIEWPORT, 0), 1, 1)); }, 0, 1, true},
      {"CameraEx::GetFOV", kOnCamera, [](KsID id) { return double(HandleOn<KsCameraExHandle>(id).GetFOV() > 0); }, 0, 1, false},
      {"CameraEx::GetProjectionType", kOnCamera, [](KsID id) { return double(HandleOn<KsCameraExHandle>(id).GetProjectionType()); }, 0, 2, false},
      // Lights.
      {"Light::SetLightType", kOnLight, [](KsID id) { HandleOn<KsLightHandle>(id).SetLightType(2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Light::SetColor", kOnLight, [](KsID id) { HandleOn<KsLightHandle>(id).SetColor(1, 0, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Light::SetIntensity", kOnLight, [](KsID id) { HandleOn<KsLightHandle>(id).SetIntensity(3); return kNoResult; }, kNoResult, kNoResult, true},
      {"Light::SetRange", kOnLight, [](KsID id) { HandleOn<KsLightHandle>(id).SetRange(9); return kNoResult; }, kNoResult, kNoResult, true},
      {"Light::SetAttenuation", kOnLight, [](KsID id) { HandleOn<KsLightHandle>(id).SetAttenuation(30, 45, 2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Light::SetShadowFlag", kOnLight, [](KsID id) { HandleOn<KsLightHandle>(id).SetShadowFlag(7); return kNoResult; }, kNoResult, kNoResult, true},
      {"Light::LoadProjectedTexture", kOnLight, [](KsID id) { return double(HandleOn<KsLightHandle>(id).LoadProjectedTexture("missing")); }, 0, 0, false},
      {"LightEx::GetIntensity", kOnLight, [](KsID id) { return double(HandleOn<KsLightExHandle>(id).GetIntensity()); }, -1.0, X, false},
      {"LightEx::GetColor", kOnLight, [](KsID id) { float r = -5, g = -5, b = -5; HandleOn<KsLightExHandle>(id).GetColor(&r, &g, &b); return double(r + g + b); }, -15, X, false},
      // Terrains.
      {"Terrain::BuildTriangleSets", kOnTerrain, [](KsID id) { return double(HandleOn<KsTerrainHandle>(id).BuildTriangleSets()); }, 0, X, false},
      {"Terrain::GetNeighbourTriangle", kOnTerrain, [](KsID id) { return double(HandleOn<KsTerrainHandle>(id).GetNeighbourTriangle(0, 0)); }, -1, -1, false},
      {"Terrain::QueryTriangle", kOnTerrain, [](KsID id) { return double(HandleOn<KsTerrainHandle>(id).QueryTriangle(0, iv, 4)); }, -1, -1, false},
      // Particle systems.
      {"Particles::SetParticleLife", kOnParticles, [](KsID id) { HandleOn<KsParticleSystemHandle>(id).SetParticleLife(5, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::SetParticleMass", kOnParticles, [](KsID id) { HandleOn<KsParticleSystemHandle>(id).SetParticleMass(5, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::SetParticleVelocity", kOnParticles, [](KsID id) { const float v[3] = {1, 2, 3}; HandleOn<KsParticleSystemHandle>(id).SetParticleVelocity(v, nullptr); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::SetParticlePosition", kOnParticles, [](KsID id) { HandleOn<KsParticleSystemHandle>(id).SetParticlePosition(3, 3, 3); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::SetParticleSize", kOnParticles, [](KsID id) { HandleOn<KsParticleSystemHandle>(id).SetParticleSize(7, 7, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::SetFade", kOnParticles, [](KsID id) { HandleOn<KsParticleSystemHandle>(id).SetFade(7); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::SetParticleRolling", kOnParticles, [](KsID id) { HandleOn<KsParticleSystemHandle>(id).SetParticleRolling(3, 10); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::SetMaxParticles", kOnParticles, [](KsID id) { HandleOn<KsParticleSystemHandle>(id).SetMaxParticles(16); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::GetParticleObject", kOnParticles, [](KsID id) { return double(HandleOn<KsParticleSystemHandle>(id).GetParticleObject() != 0); }, 0, 1, false},
      {"Particles::GetParticleCapacity", kOnParticles, [](KsID id) { return double(HandleOn<KsParticleSystemHandle>(id).GetParticleCapacity()); }, 0, 16, false},
      {"Particles::EmitFromParent", kOnParticles, [](KsID id) { return double(HandleOn<KsParticleSystemHandle>(id).EmitFromParent(1, 0)); }, -1, 1, true},
      {"Particles::EmitBetween", kOnParticles, [](KsID id) { const float p[3] = {1, 2, 3}, v[3] = {}; return double(HandleOn<KsParticleSystemHandle>(id).EmitBetween(p, v, 1)); }, 0, 1, true},
      {"Particles::EmitFromPoints", kOnParticles, [](KsID id) { return double(HandleOn<KsParticleSystemHandle>(id).EmitFromPoints(tri, 3, 2)); }, 0, 2, true},
      {"Particles::GetParticles", kOnParticles, [](KsID id) { int out[16] = {}; return double(HandleOn<KsParticleSystemHandle>(id).GetParticles(out, 16)); }, 0, 4, false},
      {"Particles::SetPoolValue", kOnParticles, [](KsID id) { HandleOn<KsParticleSystemHandle>(id).SetPoolValue(1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Particles::GetParticleState", kOnParticles, [](KsID id) { return double(HandleOn<KsParticleSystemHandle>(id).GetParticleState(0)); }, -1, X, false},
      {"Particles::GetParticleValue", kOnParticles, [](KsID id) { return Ptr(HandleOn<KsParticleSystemHandle>(id).GetParticleValue(0, 0)); }, 0, X, false},
      {"Particles::SetParticleTexture", kOnParticles, [](KsID id) { return double(HandleOn<KsParticleSystemHandle>(id).SetParticleTexture("none", 1, nullptr, 0, 0, 0, 0, 2)); }, -1, X, true},
      // Forces.
      {"Force::SetForceType", kOnForce, [](KsID id) { HandleOn<KsForceHandle>(id).SetForceType(3); return kNoResult; }, kNoResult, kNoResult, true},
      {"Force::SetMagnitude", kOnForce, [](KsID id) { HandleOn<KsForceHandle>(id).SetMagnitude(2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Force::SetForceValue", kOnForce, [](KsID id) { HandleOn<KsForceHandle>(id).SetForceValue(userForce); return kNoResult; }, kNoResult, kNoResult, true},
      // Sprites.
      {"Sprite::SetLargeImage", kOnSprite, [](KsID id) { static const DWORD kPixels[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu}; HandleOn<KsSpriteHandle>(id).SetLargeImage(nullptr, 3, 5, nullptr, kPixels, 2, 2, 21, 1, 0, 0, 0, 0, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Sprite::SetPosition", kOnSprite, [](KsID id) { HandleOn<KsSpriteHandle>(id).SetPosition(10, 20, 3); return kNoResult; }, kNoResult, kNoResult, true},
      {"Sprite::SetPositionF", kOnSprite, [](KsID id) { HandleOn<KsSpriteHandle>(id).SetPositionF(11, 21, 4); return kNoResult; }, kNoResult, kNoResult, true},
      {"SpriteEx::GetSize", kOnSprite, [](KsID id) { int w = -5, h = -5; HandleOn<KsSpriteExHandle>(id).GetSize(&w, &h); return double(w + h); }, -10, X, false},
      // Characters.
      {"Character::GetScene", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).GetScene() != 0); }, 0, 1, false},
      {"Character::SetName", kOnCharacter, [](KsID id) { HandleOn<KsCharacterHandle>(id).SetName("Hero"); return kNoResult; }, kNoResult, kNoResult, true},
      {"Character::GetBaseObject", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).GetBaseObject() != 0); }, 0, 1, false},
      {"Character::GetBone", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).GetBone(0)); }, 0, 0, false},
      {"Character::AddSkin", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).AddSkin(0)); }, -1, -1, false},
      {"Character::GetAttachmentBone", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).GetAttachmentBone(0)); }, -1, -1, false},
      {"Character::GetCurrentAction", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).GetCurrentAction()); }, 0, 0, false},
      {"Character::PlayFrame", kOnCharacter, [](KsID id) { HandleOn<KsCharacterHandle>(id).PlayFrame(5, 1); return kNoResult; }, kNoResult, kNoResult, false},
      {"Character::PlayAction", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).PlayAction(0, 0, 0, 0, 0, 0, 0, 0)); }, -1.0, X, false},
      {"Character::SetPosition", kOnCharacter, [](KsID id) { HandleOn<KsCharacterHandle>(id).SetPosition(4, 5, 6); return kNoResult; }, kNoResult, kNoResult, true},
      {"Character::SetRootMotionScale", kOnCharacter, [](KsID id) { HandleOn<KsCharacterHandle>(id).SetRootMotionScale(2, 2, 2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Character::SetUpdateMode", kOnCharacter, [](KsID id) { HandleOn<KsCharacterHandle>(id).SetUpdateMode(1, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Character::MoveForward", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).MoveForward(1, 0, 0, 0, 0)); }, -3, 0, true},
      {"Character::TurnRight", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).TurnRight(10) != -3); }, 0, 1, true},
      {"Character::GetStateWord", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).GetStateWord()); }, -3, 0, false},
      {"Character::GetActionWeight", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterHandle>(id).GetActionWeight(KSMakeID(KSID_ACTIONNODE, 0))); }, 0, 0, false},
      {"Character::FollowTerrain", kOnCharacter, [](KsID id) { fv[0] = 7; return double(HandleOn<KsCharacterHandle>(id).FollowTerrain(fv, 1) * 10 + fv[0]); }, 7, 7, false},
      {"Character::ApplyBonePair", kOnCharacter, [](KsID id) { HandleOn<KsCharacterHandle>(id).ApplyBonePair("Root", 0, 10, 0, "Spine"); return kNoResult; }, kNoResult, kNoResult, false},
      {"CharacterEx::SetExtraPass", kOnCharacter, [](KsID id) { HandleOn<KsCharacterExHandle>(id).SetExtraPass(1); return kNoResult; }, kNoResult, kNoResult, false},
      {"CharacterEx::RemoveSkin", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterExHandle>(id).RemoveSkin(0)); }, -1, 0, false},
      {"CharacterEx::FindBone", kOnCharacter, [](KsID id) { return double(HandleOn<KsCharacterExHandle>(id).FindBone("Spine")); }, -1, -1, false},
      // Blend trees and actions.
      {"Tree::CreatePoseAction", kOnTree, [](KsID id) { return double(HandleOn<KsBlendTreeHandle>(id).CreatePoseAction(1) != 0); }, 0, 1, true},
      {"Tree::GetPoseCount", kOnTree, [](KsID id) { return double(HandleOn<KsBlendTreeHandle>(id).GetPoseCount()); }, 0, 2, false},
      {"Tree::GetPose", kOnTree, [](KsID id) { return double(HandleOn<KsBlendTreeHandle>(id).GetPose(1, &iv[0], &iv[1], &iv[2])); }, 0, 1, false},
      {"Action::SetPose", kOnAction, [](KsID id) { return double(HandleOn<KsActionHandle>(id).SetPose(1)); }, 0, 1, true},
      {"Action::SetInputA", kOnAction, [](KsID id) { return double(HandleOn<KsActionHandle>(id).SetInputA(id)); }, 0, 0, false},
      {"Action::SetCrossFade", kOnAction, [](KsID id) { HandleOn<KsActionHandle>(id).SetCrossFade(4); return kNoResult; }, kNoResult, kNoResult, true},
      {"Action::GetFrameCount", kOnAction, [](KsID id) { return double(HandleOn<KsActionHandle>(id).GetFrameCount()); }, 0, 20, false},
      // Groups and fonts.
      {"Group::AddMember", kOnGroup, [](KsID id) { HandleOn<KsGroupHandle>(id).AddMember(KSMakeID(KSID_OBJECT, 0)); return kNoResult; }, kNoResult, kNoResult, true},
      {"Group::GetScene", kOnGroup, [](KsID id) { return double(HandleOn<KsGroupHandle>(id).GetScene() != 0); }, 0, 1, false},
      {"Font::DrawText", kOnFont, [](KsID id) { return double(HandleOn<KsFontHandle>(id).DrawText("", 5, 0, 1, 1, 1, 1)); }, 0, X, false},
      // Materials.
      {"Material::SetAmbient", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetAmbient(1, 0, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::SetDiffuse", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetDiffuse(1, 0, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::SetPower", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetPower(3); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::SetOpacity", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetOpacity(0.25f); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::SetName", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetName("Rust"); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::SetDrawFlag", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetDrawFlag(0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::SetEffectData", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetEffectData(5, 2); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::GetEffectData", kOnMaterial, [](KsID id) { return double(HandleOn<KsMaterialHandle>(int(id)).GetEffectData(99)); }, 0, 0, false},
      {"Material::LoadTexture", kOnMaterial, [](KsID id) { return double(HandleOn<KsMaterialHandle>(int(id)).LoadTexture(0, 0, "missing", 0, 0, 0, 0, 0)); }, -1, -1, true},
      {"Material::SetFrameSpeed", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetFrameSpeed(0.5f); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::SetFilter", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetFilter(0, 1); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::TranslateUV", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).TranslateUV(0, 0.5f, 0.5f, 0); return kNoResult; }, kNoResult, kNoResult, true},
      {"Material::GetTextureInfo", kOnMaterial, [](KsID id) { text[0] = 'x'; return double(HandleOn<KsMaterialHandle>(int(id)).GetTextureInfo(text, nullptr, nullptr, nullptr)); }, 0, 0, false},
      {"Material::CreateCubeRenderTarget", kOnMaterial, [](KsID id) { const int code = HandleOn<KsMaterialHandle>(int(id)).CreateCubeRenderTarget(0, 1, 1, 16); return code >= 0 ? 1.0 : code; }, -1, 1, true},
      {"Material::FillTexture", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).FillTexture(0, 1, nullptr, [](D3DXVECTOR4* out, const D3DXVECTOR3*, const D3DXVECTOR3*, void*) { out->x = 1; }); return kNoResult; }, kNoResult, kNoResult, false},
      {"Material::RenderEffectsToTexture", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).RenderEffectsToTexture(0, 0, g_HandleRowArgs.model, KSMakeID(KSID_VIEWPORT, 0)); return kNoResult; }, kNoResult, kNoResult, false},
      // Without shader support no shader is made: the material stays without one.
      {"Material::SetShaderByName", kOnMaterial, [](KsID id) { return double(HandleOn<KsMaterialHandle>(int(id)).SetShaderByName("glow", "Soft")); }, 0, 0, false},
      {"Material::LoadShader", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).LoadShader("glow"); return double(HandleOn<KsMaterialHandle>(int(id)).GetShaderID()); }, 0, 0, false},
      {"Material::SetShader", kOnMaterial, [](KsID id) { return double(HandleOn<KsMaterialHandle>(int(id)).SetShader(KSMakeID(KSID_SHADER, 0))); }, 0, 0, false},
      {"Material::SetEffectParameterWord", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).SetEffectParameterWord(0, 7); return kNoResult; }, kNoResult, kNoResult, false},
      {"Material::ReleaseShader", kOnMaterial, [](KsID id) { HandleOn<KsMaterialHandle>(int(id)).ReleaseShader(); return kNoResult; }, kNoResult, kNoResult, false},
      {"MaterialEx::GetShaderTechniqueName", kOnMaterial, [](KsID id) { text[0] = 'x'; HandleOn<KsMaterialExHandle>(int(id)).GetShaderTechniqueName(text); return double(text[0]); }, 'x', 'x', false},
      {"MaterialEx::SetColors", kOnMaterial, [](KsID id) { const float c[3] = {0, 1, 0}; HandleOn<KsMaterialExHandle>(int(id)).SetColors(nullptr, nullptr, c, nullptr, 0.75f); return kNoResult; }, kNoResult, kNoResult, true},
  };
}

// For each row the bad IDs come first, against the state left by earlier rows, and the valid call
// comes last. If a bad call did slip through, its change would show at once and not be hidden by
// the valid one.
TEST_F(HandleTableTest, EveryRowGivesItsBadIDValueAndChangesNothing) {
  for (const HandleRow& row : HandleRows()) {
    SCOPED_TRACE(row.name);
    // Built anew for each row, because the loop below writes the stale ID into it.
    std::vector<std::pair<const char*, KsID>> bad = {{"other class", OtherClass(row.target)}};
    // rfind with position 0 tests whether the name starts with the prefix. Object operations
    // accept any kind of object, so calling them with another kind would be a valid call and not a
    // refusal.
    if (const KsID kind = OtherKind(row.target); kind && std::string(row.name).rfind("Object::", 0) != 0) bad.push_back({"other kind", kind});
    // The 0 is a marker that the loop replaces. Creating the stale entity late keeps its slot the
    // most recently freed one.
    bad.push_back({"stale", 0});  // made just before the call
    // Taken by reference so that the marker can be overwritten in place.
    for (auto& [what, id] : bad) {
      SCOPED_TRACE(what);
      // Has to happen before the snapshot: making and deleting an entity may itself leave traces,
      // and these must not be blamed on the call under test.
      if (!id) id = Stale(row.target);
      const std::string before = Snapshot();
      const double result = row.call(id);
      // An exact comparison of doubles. It works because the expected values are whole numbers
      // that convert without rounding.
      EXPECT_EQ(result, row.bad);
      EXPECT_EQ(Snapshot(), before);
    }
    // A fresh entity is created before the snapshot, so the text counts it. Its deletion by the
    // row then lowers the count and shows as the expected change.
    const KsID valid = row.fresh ? Fresh(row.target) : ids[row.target];
    const std::string before = Snapshot();
    const double result = row.call(valid);
    // NaN is unequal to everything, itself included, so without this test the unpinned rows would
    // fail each time.
    if (!std::isnan(row.valid)) EXPECT_EQ(result, row.valid) << "valid ID";
    // Result and change are independent. Material::LoadTexture with an unknown name answers -1 for
    // the valid ID and still alters the material, while SetParent(0) answers 1 and alters nothing
    // visible.
    EXPECT_EQ(Snapshot() != before, row.changes) << "valid ID";
  }
}

// A handle that was never given an ID has to answer like one with a bad ID. The handles are const,
// which works because their operations change the entity and not the handle.
TEST_F(HandleTableTest, DefaultHandlesResolveToNothing) {
  const KsWorldHandle world;
  EXPECT_EQ(world.Query(1), -1);
  EXPECT_EQ(world.CreateScene(1), 0u);
  EXPECT_EQ(world.GetModelPath(), nullptr);
  const KsMaterialHandle material;
  // The default is -1 and not 0, because index 0 is a real place in the material table.
  EXPECT_EQ(material.GetID(), -1);
  EXPECT_EQ(material.LoadTexture(0, 0, "fire0000", 0, 0, 0, 0, 0), -1);
  const KsCharacterExHandle character;
  EXPECT_EQ(character.FindBone("Spine"), -1);
  // The ID passed in belongs to a live model, so the -1 comes from the handle itself. A valid
  // character without skins answers 0 to RemoveSkin in the table above.
  EXPECT_EQ(character.RemoveSkin(ids[kOnModel]), -1);
}

// The inner block ends the first handle's life before the second is bound. If a handle owned its
// entity, the position would be lost or the lookup would give null.
TEST_F(HandleTableTest, DestroyingAHandleLeavesItsEntityToTheNextHandle) {
  {
    KsObjectHandle first;
    first.SetID(ids[kOnModel]);
    first.SetPosition(1, 2, 3);
  }
  KsObjectHandle second;
  second.SetID(ids[kOnModel]);
  // A copy carries the same ID and so reads the same object: the position set through the first
  // handle comes back as 1 + 2 + 3 = 6.
  const KsObjectHandle copy = second;
  float x = 0, y = 0, z = 0;
  copy.GetPosition(&x, &y, &z);
  EXPECT_EQ(x + y + z, 6.0f);
  EXPECT_NE(KsGetObject(ids[kOnModel]), nullptr);
}

// Compares the pixels of the back buffer, which catches drawing that leaves the entities' state as
// it was.
TEST_F(HandleTableTest, RenderSceneOnABadViewportDrawsNothing) {
  KsViewportHandle viewport = HandleOn<KsViewportHandle>(viewportID);
  viewport.SetBackgroundColor(0, 0, 1, 1);
  // A valid render fills the buffer with blue and gives the image to compare with.
  ASSERT_NE(viewport.RenderScene(sceneID, 1, 1), 0u);
  const std::vector<DWORD> blue = ReadBackBuffer(m_pRecord);
  // The background turns red after the image was taken. Any drawing through this viewport from
  // here on would turn the buffer red, so the refused calls cannot pass unnoticed.
  viewport.SetBackgroundColor(1, 0, 0, 1);
  EXPECT_EQ(HandleOn<KsViewportHandle>(sceneID).RenderScene(sceneID, 1, 1), 0u);
  // Here the camera is valid and the viewport argument is the bad ID, so the argument has to be
  // checked as well as the handle's own ID.
  EXPECT_EQ(HandleOn<KsCameraHandle>(ids[kOnCamera]).RenderViewport(sceneID, 1, 1), 0);
  EXPECT_EQ(ReadBackBuffer(m_pRecord), blue);
}

TEST_F(HandleTableTest, OpacityChangesBelowAThousandthAreIgnored) {
  const KsObjectHandle object = HandleOn<KsObjectHandle>(ids[kOnModel]);
  object.SetOpacity(0.5f);
  // 0.5009 differs from 0.5 by 0.0009, which is under the threshold of 0.001, so the old value
  // stays.
  object.SetOpacity(0.5009f);
  EXPECT_EQ(object.GetOpacity(), 0.5f);
  // The difference counts from the stored 0.5 and not from the refused 0.5009: 0.002 is above the
  // threshold and the value is taken as given.
  object.SetOpacity(0.502f);
  EXPECT_EQ(object.GetOpacity(), 0.502f);
}

TEST_F(HandleTableTest, ObjectsChangeScenesOnlyWithinTheirWorld) {
  // A second world on the stack with a scene of its own. It is declared before the scene, so C++
  // destroys the scene first.
  KsWorld strangerWorld;
  Ks3DScene stranger(&strangerWorld, 1);
  // Registration gives the foreign scene an ID that resolves. The refusal below must then come
  // from the comparison of worlds and not from a failed lookup.
  const KsID strangerID = KSRegisterScene(&stranger);
  const KsObjectHandle system = HandleOn<KsObjectHandle>(ids[kOnParticles]);
  // The particle system keeps a second object of its own that has to stay in the same scene as the
  // system.
  const KsID carrier = HandleOn<KsParticleSystemHandle>(ids[kOnParticles]).GetParticleObject();
  system.ChangeScene(strangerID);
  EXPECT_EQ(system.GetScene(), sceneID);
  system.ChangeScene(otherSceneID);
  EXPECT_EQ(system.GetScene(), otherSceneID);
  EXPECT_EQ(HandleOn<KsObjectHandle>(carrier).GetScene(), otherSceneID);  // the carrier goes along
  // The scene is a local variable, so its entry must leave the table before the function ends;
  // otherwise the table would keep a pointer to a destroyed scene.
  KSUnregisterScene(&stranger);
}

// A camera handle on a light still works as an object handle, since the light is a live object.
// Just the operations that belong to cameras are refused, with the same values as for a bad ID.
TEST_F(HandleTableTest, KindOperationsRefuseOtherKindsWhileObjectOperationsWork) {
  const KsID light = ids[kOnLight];
  const float fov = static_cast<KsCamera*>(KsGetObject(ids[kOnCamera]))->GetFOV();
  // Ignored: the handle finds a light where it needs a camera. The next call through the same ID
  // goes through and moves the light to 4, 5, 6, whose sum of 15 is checked below.
  HandleOn<KsCameraHandle>(light).SetFOV(fov + 20);
  HandleOn<KsCameraHandle>(light).SetPosition(4, 5, 6);
  float p[3];
  KsGetObject(light)->GetPosition(p);
  EXPECT_EQ(p[0] + p[1] + p[2], 15.0f);
  EXPECT_EQ(HandleOn<KsCameraExHandle>(light).GetFOV(), 0.0f);
  EXPECT_EQ(HandleOn<KsLightExHandle>(ids[kOnCamera]).GetIntensity(), -1.0f);
  // On a real particle system -1 asks for the system's own material, so this argument makes sure
  // that the -1 result comes from the refused kind.
  EXPECT_EQ(HandleOn<KsParticleSystemHandle>(ids[kOnModel]).GetParticleState(-1), -1);
  EXPECT_EQ(HandleOn<KsParticleSystemHandle>(ids[kOnModel]).GetParticleObject(), 0u);
}

// A numbered sequence is described by the name without its digits and by the digit count. Loading
// a single texture through the handle ends that description, and the full name is given again.
TEST_F(HandleTableTest, TextureInfoCutsTheFrameDigits) {
  WriteFile("Tex/fire0000.tga", TgaImage(4, 4, 0xFFFF0000));
  WriteFile("Tex/fire0001.tga", TgaImage(4, 4, 0xFF00FF00));
  KsMaterial* m = KSGetMaterial(static_cast<int>(ids[kOnMaterial]));
  m->CreateTextureFrames(2, 1);
  // The values 1, 2 and 3 are the colour key passed with the texture; key[2] below must give back
  // the 3.
  m->LoadTexture(0, 0, "fire0000", 1, 1, 2, 3, 0, 1, 0, nullptr);
  m->LoadTexture(1, 0, "fire0001", 1, 1, 2, 3, 0, 1, 0, nullptr);
  // The name is cut by this count: "fire0000" without its last four characters is "fire". It is
  // set by hand because the frames were loaded one by one.
  m->SetFrameDigits(4);
  const KsMaterialHandle material = HandleOn<KsMaterialHandle>(static_cast<int>(ids[kOnMaterial]));
  material.CreateTextureFrames(5, 1);  // already has frames: nothing
  EXPECT_EQ(m->GetFrameCount(), 2);
  char name[64] = "?";
  int digits = 0, keyed = 0;
  BYTE key[4] = {};
  // The result is the number of frames for a sequence, here 2.
  EXPECT_EQ(material.GetTextureInfo(name, &digits, &keyed, key), 2);
  EXPECT_STREQ(name, "fire");
  EXPECT_EQ(digits, 4);
  EXPECT_EQ(keyed, 1);
  EXPECT_EQ(key[2], 3);
  // Loads into the first frame through the handle. The digit count falls back to 1, so the texture
  // no longer counts as part of a sequence.
  EXPECT_GE(material.LoadTexture(0, 0, "fire0000", 0, 0, 0, 0, 0), 0);
  // 0 is no failure here: the name and the digit count are still written. It also shows that the
  // last two outputs may be null.
  EXPECT_EQ(material.GetTextureInfo(name, &digits, nullptr, nullptr), 0);
  EXPECT_STREQ(name, "fire0000");
  EXPECT_EQ(digits, 1);
}

// Both kinds of action share one node type and store the overlap as a signed number. A positive
// value makes the inputs overlap and shortens the whole, a negative one adds frames between them.
TEST_F(HandleTableTest, CrossFadeAndTransitionDifferOnlyInSign) {
  const KsBlendTreeHandle tree = HandleOn<KsBlendTreeHandle>(treeID);
  const KsID a = tree.CreatePoseAction(0), b = tree.CreatePoseAction(1);
  const KsActionNode* fade = KsGetActionNode(tree.CreateCrossFadeAction(a, b, 4));
  const KsActionNode* transition = KsGetActionNode(tree.CreateTransitionAction(a, b, 4));
  EXPECT_EQ(fade->GetCrossFade(), 4);
  EXPECT_EQ(transition->GetCrossFade(), -4);
  EXPECT_EQ(fade->GetKind(), transition->GetKind());
  EXPECT_EQ(fade->GetInputA(), transition->GetInputA());
  EXPECT_EQ(fade->GetInputB(), transition->GetInputB());
  // Frame counts: 10 + 20 - 4 and 10 + 20 + 4; a mix takes the shorter input.
  EXPECT_EQ(HandleOn<KsActionHandle>(KsGetActionNodeID(const_cast<KsActionNode*>(fade))).GetFrameCount(), 26);
  // The const_cast is needed because the lookup from node to ID takes a non-const pointer. The
  // node is not changed.
  EXPECT_EQ(HandleOn<KsActionHandle>(KsGetActionNodeID(const_cast<KsActionNode*>(transition))).GetFrameCount(), 34);
  EXPECT_EQ(HandleOn<KsActionHandle>(tree.CreateMixAction(a, b)).GetFrameCount(), 10);
  EXPECT_EQ(HandleOn<KsActionHandle>(a).SetInputA(b), 0);  // pose nodes take no inputs
}

// Inputs may form a loop, since SetInputB accepts the node itself. Counting frames walks through
// the inputs and therefore has to stop at a loop and not recurse forever.
TEST_F(HandleTableTest, ActionFrameCountsSurviveALoopOfInputs) {
  const KsBlendTreeHandle tree = HandleOn<KsBlendTreeHandle>(treeID);
  const KsID a = tree.CreatePoseAction(0);
  // 0 leaves the second input empty, to be filled by SetInputB below.
  const KsID mix = tree.CreateMixAction(a, 0);
  ASSERT_EQ(HandleOn<KsActionHandle>(mix).SetInputB(mix), 1);  // the mix feeds itself
  // The answer is 0 although the first input has 10 frames.
  EXPECT_EQ(HandleOn<KsActionHandle>(mix).GetFrameCount(), 0);
}

// A character refuses objects of another scene even though their IDs are valid and both scenes
// share a world. The refused calls add nothing, so the first accepted skin gets index 0.
TEST_F(HandleTableTest, SkinsAndAttachmentsComeFromTheCharactersScene) {
  const KsCharacterHandle character = HandleOn<KsCharacterHandle>(ids[kOnCharacter]);
  const KsID stranger = KSGetScene(otherSceneID)->CreateObject(0);
  EXPECT_EQ(character.AddSkin(stranger), -1);
  EXPECT_EQ(character.AddAttachment(stranger, 0, 0), -1);
  EXPECT_EQ(character.GetSkinCount(), 0);
  EXPECT_EQ(character.AddSkin(ids[kOnModel]), 0);
  EXPECT_EQ(character.GetSkin(0), ids[kOnModel]);
}

// Two triangles sharing the edge 1-2, corners listed per triangle (six vertices, four places).
constexpr float kQuadCorners[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
// Each triangle has three vertices of its own. Vertices 1 and 4 share the place (1, 0, 0) and
// vertices 2 and 3 the place (0, 1, 0), so merging equal places turns six vertices into four.
constexpr WORD kQuadIndices[6] = {0, 1, 2, 3, 4, 5};

// Covers the life of an object's elements: adding them in order, marking them for a rebuild and
// merging them into one mesh.
TEST_F(HandleTableTest, ElementBuildersReturnTheirIndexAndMergingSharesCorners) {
  const KsObjectHandle object = HandleOn<KsObjectHandle>(ids[kOnModel]);
  const float knots[4] = {0, 0, 1, 1};
  // Four points for the surface. The curve takes the first two of them, a straight line from (0,
  // 0, 0) to (1, 0, 0).
  const float patch[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  // The builders return the index of the new element. The three calls give 0, 1 and 2, and the
  // checks below use these positions.
  EXPECT_EQ(object.AddMesh(0x100, -1, 1, 6, 0, nullptr, kQuadCorners, 2, kQuadIndices, 1, 1), 0);
  EXPECT_EQ(object.AddGeometryKind4(1, patch, 2, knots, nullptr, -1, 4), 1);
  EXPECT_EQ(object.AddGeometryKind5(1, 1, patch, 2, 2, knots, knots, nullptr, -1, 0, 2, 2), 2);
  const KsObject* o = KsGetObject(ids[kOnModel]);
  EXPECT_EQ(o->GetGeometry(0)->Mesh()->VertexCount, 6);
  EXPECT_EQ(o->GetGeometry(1)->Kind, KS_GEOMETRY_NURBS_CURVE);
  EXPECT_EQ(o->GetGeometry(2)->Kind, KS_GEOMETRY_NURBS_SURFACE);

  // New elements may carry change flags from being built. Clearing them first means that any flag
  // found later was set by SetGeometryMode.
  for (int i = 0; i < 3; ++i) o->GetGeometry(i)->ChangeMask = 0;
  object.SetGeometryMode(1);  // unchanged: nothing to rebuild
  EXPECT_EQ(o->GetGeometry(1)->ChangeMask, 0u);
  object.SetGeometryMode(3);
  // The comparison is for equality, so the mode change must set this one flag and no other, and
  // must reach all three elements whatever their kind.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(o->GetGeometry(i)->ChangeMask, KS_CHANGE_REBUILD) << i;

  object.BuildMergedGeometry(-1, 0x100);
  // The three elements are replaced by one, so the check comes before element 0 is used. Pointers
  // to elements taken before the merge must not be used after it.
  ASSERT_EQ(object.GetGeometryCount(), 1);
  const KsMeshData* merged = o->GetGeometry(0)->Mesh();
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->VertexCount, 4);
  // Just the two triangles of the mesh are counted; the curve and the surface add none to the
  // merged element.
  EXPECT_EQ(merged->TriangleCount, 2);
}

TEST_F(HandleTableTest, QueryTriangleListsTheTrianglesAroundIt) {
  // A 3 x 3 grid of vertices, two triangles a cell: (a, b, d) and (a, d, c).
  std::vector<float> points;
  // Vertex numbers run along a row first, so the vertex at (i, j) has the number j * 3 + i and the
  // middle one is 4.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) points.insert(points.end(), {float(i), float(j), 0.0f});
  std::vector<WORD> triangles;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      // The first cell has a = 0, b = 1, c = 3, d = 4 and gives triangle 0 as (0, 1, 4) and
      // triangle 1 as (0, 4, 3). Two triangles for each of the four cells make the 8 passed to
      // AddMesh.
      const WORD a = WORD(j * 3 + i), b = WORD(a + 1), c = WORD(a + 3), d = WORD(a + 4);
      triangles.insert(triangles.end(), {a, b, d, a, d, c});
    }
  const KsTerrainHandle terrain = HandleOn<KsTerrainHandle>(ids[kOnTerrain]);
  terrain.AddMesh(0x100, -1, 1, 9, 0, nullptr, points.data(), 8, triangles.data(), 1, 1);
  // The sets have to be built after the mesh is added and before the queries. In the table above a
  // terrain without a mesh answers -1 to QueryTriangle.
  ASSERT_EQ(terrain.BuildTriangleSets(), 1);
  int around[8] = {};
  const int n = terrain.QueryTriangle(0, around, 8);
  ASSERT_EQ(n, 6);  // every triangle touching (0, 1, 4): all but itself and (3, 7, 6)
  std::vector<int> found(around, around + n);
  // The order of the neighbours is not part of the contract, so the result is sorted before the
  // comparison.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<int>{1, 2, 3, 4, 6, 7}));
  // The array has one element more than the maximum passed, so writing beyond the limit would
  // overwrite the last -9. The result is the number written, not the 6 that exist.
  int few[3] = {-9, -9, -9};
  EXPECT_EQ(terrain.QueryTriangle(0, few, 2), 2);
  EXPECT_EQ(few[2], -9);  // never past the maximum
  // The mesh has triangles 0 to 7, so 8 is the first index out of range.
  EXPECT_EQ(terrain.QueryTriangle(8, around, 8), -1);
}

// The emitters add 1, 1, 4 and 2 particles and fill the pool of 8 exactly. Changing one of these
// calls shifts the counts and indices in all checks after it.
TEST_F(HandleTableTest, ParticlesAreBornWhereTheEmittersSay) {
  const KsParticleSystemHandle system = HandleOn<KsParticleSystemHandle>(ids[kOnParticles]);
  auto* ps = static_cast<KsParticleSystem*>(KsGetObject(ids[kOnParticles]));
  system.SetPosition(10, 20, 30);
  // Removes the spread around the birth place. With a spread the positions could not be compared
  // for equality.
  system.SetParticlePosition(0, 0, 0);
  // Two emitter points double what the parent and path emitters give, while EmitBetween still
  // makes a single particle for each call.
  ps->SetEmitterPointCount(2);
  const float at[3] = {1, 2, 3}, velocity[3] = {0, 0, 5};
  ASSERT_EQ(system.EmitBetween(at, velocity, 0), 1);
  // With the last argument 1 the system's position is added: (1, 2, 3) and (10, 20, 30) give (11,
  // 22, 33). With 0 the place is taken as given.
  ASSERT_EQ(system.EmitBetween(at, velocity, 1), 1);  // from the system's world position
  // Value 0 of a particle points to its position. The three floats are copied into a vector, which
  // compares by content and prints well when a check fails.
  const auto position = [&](int i) {
    const float* p = static_cast<const float*>(system.GetParticleValue(i, 0));
    return std::vector<float>(p, p + 3);
  };
  EXPECT_EQ(position(0), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(position(1), (std::vector<float>{11, 22, 33}));
  // Value 1 is the velocity, and its third component is the 5 passed to the emitter.
  EXPECT_EQ(static_cast<const float*>(system.GetParticleValue(1, 1))[2], 5.0f);

  EXPECT_EQ(system.EmitFromParent(2, 1), 4);  // two particles at each of the two points
  const float path[6] = {0, 0, 0, 4, 0, 0};
  // The refused path adds no particles, so the total stays at 6 and the next call still finds room
  // for two.
  EXPECT_EQ(system.EmitFromPoints(path, 1, 3), 0);  // a path needs two points
  EXPECT_EQ(system.EmitFromPoints(path, 2, 1), 2);  // one place, a particle per emitter point
  int live[16];
  // 16 is the room in the array. The count of 8 comes from the pool, and the indices show that its
  // records were filled from the front without gaps.
  ASSERT_EQ(system.GetParticles(live, 16), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(live[i], i);
  // A full pool answers 0 from both emitters and no living particle is replaced.
  EXPECT_EQ(system.EmitBetween(at, velocity, 0), 0);  // the pool of 8 is full
  EXPECT_EQ(system.EmitFromParent(1, 0), 0);
  EXPECT_EQ(system.GetParticles(live, 3), 3);  // only the first n records are looked at

  // Without a texture name the call still gives the system a material and returns its index, which
  // the special index -1 reads back below.
  const int material = system.SetParticleTexture(nullptr, 0, nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(system.GetParticleState(-1), material);  // the system's own material
  // An index beyond the pool gives -1, as a bad ID does.
  EXPECT_EQ(system.GetParticleState(99), -1);
}

// Counts the device's indexed draw calls. The object has one mesh, so it costs one call without
// the extra pass and two with it, on both render paths.
TEST_F(HandleTableTest, ExtraPassDrawsTheObjectOnceMore) {
  const KsObjectHandle object = HandleOn<KsObjectHandle>(ids[kOnModel]);
  object.AddMesh(0x100, -1, 1, 6, 0, nullptr, kQuadCorners, 2, kQuadIndices, 1, 1);
  object.SetPosition(0, 0, -100);  // in front of the camera, which looks down -z
  const KsViewportHandle viewport = HandleOn<KsViewportHandle>(viewportID);
  const KsID list[1] = {ids[kOnModel]};
  const int material = static_cast<int>(ids[kOnMaterial]);
  const auto draws = [&] {
    // Remembers the length of the log, so that just the calls made after this point are counted.
    // It is taken again before the second render call, or the first one's draws would be counted
    // twice.
    size_t from = m_Log.Calls.size();
    viewport.RenderObjects(ids[kOnCamera], list, 1, material, 1);
    const int objects = CountCalls("DrawIndexedPrimitive", from);
    from = m_Log.Calls.size();
    viewport.RenderWithMaterial(ids[kOnCamera], list, 1, material, 1, 1);
    return std::pair{objects, CountCalls("DrawIndexedPrimitive", from)};
  };
  EXPECT_EQ(draws(), std::pair(1, 1));
  object.SetExtraPass(1);
  EXPECT_EQ(draws(), std::pair(2, 2));

  // Through a character: its skins get the word, its attachments keep theirs.
  const KsCharacterExHandle character = HandleOn<KsCharacterExHandle>(ids[kOnCharacter]);
  const KsID skin = scene->CreateObject(0), attachment = scene->CreateObject(0);
  ASSERT_GE(character.AddSkin(skin), 0);
  // The attachment goes on with -1 in place of a bone. It has to be added before SetExtraPass,
  // otherwise its unchanged 0 would prove nothing.
  ASSERT_GE(character.AddAttachment(attachment, -1, 0), 0);
  character.SetExtraPass(3);
  EXPECT_EQ(KsGetObject(skin)->GetExtraPass(), 3);
  EXPECT_EQ(KsGetObject(attachment)->GetExtraPass(), 0);
}

// Follows values through the handles into the objects themselves and back, where the table tests
// just see that something changed.
TEST_F(HandleTableTest, KindSettersReachTheirObjects) {
  const KsCameraHandle camera = HandleOn<KsCameraHandle>(ids[kOnCamera]);
  float given[16], back[16];
  // The numbers 1 to 16 are all different, so a transposed or shifted copy would not compare
  // equal.
  for (int i = 0; i < 16; ++i) given[i] = float(i + 1);
  camera.SetProjectionMatrix(given);
  ASSERT_EQ(camera.GetProjectionMatrix(back), 1);
  EXPECT_TRUE(std::equal(given, given + 16, back));
  camera.SetFOV(40);  // a setter builds the projection anew
  camera.GetProjectionMatrix(back);
  // Element 1 held the given 2. A projection computed from the field of view does not have it
  // there, so the hand-made matrix has been replaced: a matrix set directly lasts until the next
  // setter.
  EXPECT_NE(back[1], 2.0f);

  HandleOn<KsLightHandle>(ids[kOnLight]).SetAttenuation(30, 45, 2);
  float inner = 0, outer = 0, falloff = 0;
  static_cast<KsLight*>(KsGetObject(ids[kOnLight]))->GetConeAngles(&inner, &outer, &falloff);
  EXPECT_EQ(std::vector<float>({inner, outer, falloff}), (std::vector<float>{30, 45, 2}));

  // SetPoolValue ends up as the billboard type of the system.
  HandleOn<KsParticleSystemHandle>(ids[kOnParticles]).SetPoolValue(1);
  EXPECT_EQ(static_cast<KsParticleSystem*>(KsGetObject(ids[kOnParticles]))->GetBillboardType(), 1u);

  // The force's user function acts in mode 8.
  const KsForceHandle force = HandleOn<KsForceHandle>(ids[kOnForce]);
  // The type has to be 8 for Apply to call the function; setting the function alone does not
  // switch the force over.
  force.SetForceType(8);
  force.SetForceValue([](float* f) { f[0] += 4; });
  // The braces set all fields to zero, so the 4 added by the function is the whole result.
  KsParticle particle{};
  static_cast<KsParticleForce*>(KsGetObject(ids[kOnForce]))->Apply(&particle);
  EXPECT_EQ(particle.Force[0], 4.0f);
}

TEST_F(HandleTableTest, CubeRenderTargetIsNamedForTheEnvironment) {
  const KsMaterialHandle material = HandleOn<KsMaterialHandle>(static_cast<int>(ids[kOnMaterial]));
  KsMaterial* m = KSGetMaterial(static_cast<int>(ids[kOnMaterial]));
  // Starts from another value than 1, so the check below shows that creating the target resets the
  // digit count.
  m->SetFrameDigits(4);
  ASSERT_GE(material.CreateCubeRenderTarget(0, 0, 1, 32), 0);
  EXPECT_EQ(material.HasCubeRenderTarget(), 1);
  EXPECT_EQ(m->GetFrameDigits(), 1);
  const KsStageTexture* t = m->GetTexture(0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(t->Name).rfind("RTEnv_", 0), 0u) << t->Name;
  // The number begins after the six characters of "RTEnv_", which the line above has checked. It
  // is not fixed, so the test accepts the range from 0 to 10000.
  const int number = std::atoi(t->Name + 6);
  EXPECT_GE(number, 0);
  EXPECT_LE(number, 10000);
  int width = 0, height = 0;
  EXPECT_EQ(m->GetTextureSize(0, 0, &width, &height), 1);
  // Packs both sizes into one comparison: 32 * 100 + 32 = 3232.
  EXPECT_EQ(width * 100 + height, 3232);
}

// Starts from a red image and fills it by callback. Red in the row read back would mean that a
// texel was skipped.
TEST_F(HandleTableTest, FillTextureRewritesEveryTexel) {
  WriteFile("Tex/plain.tga", TgaImage(4, 4, 0xFFFF0000));
  const KsMaterialHandle material = HandleOn<KsMaterialHandle>(static_cast<int>(ids[kOnMaterial]));
  ASSERT_GE(material.LoadTexture(0, 0, "plain", 1, 0, 0, 0, 0), 0);
  // The callback gets the texture coordinate of each texel. With four texels in a row the left two
  // have x below 0.5 and turn green, the right two turn black.
  material.FillTexture(0, 0, [](D3DXVECTOR4* out, const D3DXVECTOR2* uv, const D3DXVECTOR2*, void*) {
    *out = D3DXVECTOR4(0, uv->x < 0.5f ? 1.0f : 0.0f, 0, 1);  // green on the left half
  });
  int pitch = 0;
  const auto* bits = static_cast<const DWORD*>(material.LockTexture(0, 0, &pitch));
  ASSERT_NE(bits, nullptr);
  // Copied while the texture is locked, because the pointer must not be used after UnlockTexture.
  // Just the first row of four texels is read, so the pitch is not needed.
  const std::vector<DWORD> row(bits, bits + 4);
  material.UnlockTexture(0, 0);
  // The texels are 32-bit values with alpha on top, then red, green and blue: opaque green twice,
  // then opaque black twice.
  EXPECT_EQ(row, (std::vector<DWORD>{0xFF00FF00u, 0xFF00FF00u, 0xFF000000u, 0xFF000000u}));
}

TEST_F(HandleTableTest, ImageFileSizeWithoutOutputs) {
  WriteFile("Tex/size.tga", TgaImage(8, 4, 0xFF000000));
  // Null outputs are allowed, so the call can serve as a test whether an image exists and can be
  // read: 1 for a readable file, 0 otherwise.
  EXPECT_EQ(KSGetImageFileSize("Tex\\size.tga", nullptr, nullptr), 1);
  EXPECT_EQ(KSGetImageFileSize("Tex\\none.tga", nullptr, nullptr), 0);
  int w = 0, h = 0;
  EXPECT_EQ(KSGetImageFileSize("Tex\\size.tga", &w, &h), 1);
  // Width 8 and height 4 pack into 8 * 100 + 4 = 804; swapped values would give 408.
  EXPECT_EQ(w * 100 + h, 804);
}

}  // namespace
}  // namespace wq7::test
