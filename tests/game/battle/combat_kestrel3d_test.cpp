// The battle stage on the engine with the sample data set: the sample scene through camera 1
// against its reference picture, scene effect markers and their loop, the ambient rule, the
// camera window, the scene records, fog tints, the portrait's own viewport; and the control's selection dummies and
// combatant shadows placed on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ks_id.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_scene.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "game/battle/stage/combat_fx.h"
#include "game/core/shell_options.h"
#include "platform/d3d9/d3d9.h"
#include "tests/game/battle/martial_art_edit_sample.h"
#include "tests/game/battle/combat_stage_fixture.h"
#include "tests/game/gui/reference_image.h"

#ifdef WQ7_SAMPLEDATA_EXE
namespace wq7::test {
namespace {

// The tests reach the stage through Scene() and the control through m_pControl. Those that need
// the sample scene call StartStage(), the others call StartCombat() alone and so begin with only
// what the battle itself puts in the record.
class CombatKestrel3DTest : public CombatStageFixture {};

// Walks the used entries in order and returns the first exact, case-sensitive match; entries
// without an object are skipped. A null record gives nullptr. The result points into the record's
// own array, so it must not be used after that record is released.
const CombatModelEntry* CombatStageEntryNamed(const CombatSceneRecord* r, const char* name) {
  for (int i = 0; r && i < r->nUsed; ++i)
    if (r->pEntries[i].dwObject && std::string(r->pEntries[i].szName) == name) return &r->pEntries[i];
  return nullptr;
}

TEST_F(CombatKestrel3DTest, SampleSceneThroughCamera1MatchesItsReference) {
  StartStage();
  // The reference shows the stage after one control frame. A different number of calls would leave
  // the looping scene effect on another frame of its life.
  m_pControl->FrameMove();
  const std::vector<DWORD> px = Frame("combat_stage_camera1.png");
  ASSERT_EQ(px.size(), static_cast<size_t>(kCombatStageWidth * kCombatStageHeight));
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), px, WQ7_BATTLE_REFERENCE_DIR "/combat_stage_camera1.png",
                         m_Dir.path(), kCombatStageWidth, kCombatStageHeight);
}

TEST_F(CombatKestrel3DTest, SceneObjectsAreListedUpperCasedAndAFireMarkerPlaysItsEffectInALoop) {
  StartStage();
  const CombatSceneRecord* r = Scene().GetRecord(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bLoaded, 1);
  const CombatModelEntry* marker = CombatStageEntryNamed(r, "FX_FIRE_01");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->nKind, kCombatModelSceneObject);
  // The ambient test asks the engine for this object as "Ambient". The record's list needs the
  // upper-case spelling, because the lookup compares names exactly.
  EXPECT_NE(CombatStageEntryNamed(r, "AMBIENT"), nullptr);
  KsObjectHandle object;
  object.SetID(marker->dwObject);
  EXPECT_EQ(object.IsVisible(), 0);  // the marker hides behind its effect

  ASSERT_EQ(Scene().GetSceneFxCount(), 1);
  CombatFx* fx = Scene().GetSceneFx(0);
  EXPECT_STREQ(fx->GetName(), "Data\\Fx\\Scene_effect\\Fire.cfx");
  ASSERT_NE(fx->GetFx(), nullptr);
  float x = 0, y = 0, z = 0;
  KsObjectHandle root;
  // The effect has a root object of its own, separate from the marker, so its position shows
  // whether the effect was really moved to the marker.
  root.SetID(fx->GetFx()->GetRootObjectID());
  root.GetPosition(&x, &y, &z);
  EXPECT_FLOAT_EQ(y, 450.0f);  // where the marker stands

  // A life of 30 frames: the control's frames play it again from the start.
  std::vector<float> frames;
  // frames[i] holds the effect's frame after i + 1 calls. Thirty-three calls cover one life and
  // the start of the next: frames[29] is 30, frames[30] is 1 and frames[32] is 3. The loop
  // therefore restarts at 1, with no call spent on a frame 0.
  for (int i = 0; i < 33; ++i) {
    m_pControl->FrameMove();
    frames.push_back(fx->GetFx()->GetFrame());
  }
  EXPECT_FLOAT_EQ(frames[29], 30.0f);
  EXPECT_FLOAT_EQ(frames[30], 1.0f);
  EXPECT_FLOAT_EQ(frames[32], 3.0f);
}

// The ground and the trees wear textures without transparency: they are drawn unblended with
// depth writes on, so what was drawn before them stays where it is nearer.
TEST_F(CombatKestrel3DTest, GroundAndTreesOfTheSampleStageAreDrawnOpaque) {
  StartStage();
  const CombatSceneRecord* r = Scene().GetRecord(1);
  ASSERT_NE(r, nullptr);
  for (const char* name : {"GROUND", "TREE", "BUSH"}) {
    SCOPED_TRACE(name);
    const CombatModelEntry* e = CombatStageEntryNamed(r, name);
    ASSERT_NE(e, nullptr);
    const KsObject* object = KsGetObject(e->dwObject);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->IsAlpha(), 0);
    // GetRenderOptions() cannot be called through a pointer to const, hence the cast; the options
    // are only read here.
    EXPECT_EQ(const_cast<KsObject*>(object)->GetRenderOptions()[1], 1u);  // Z write
  }
}

TEST_F(CombatKestrel3DTest, OnlyALowerCaseMarkerMakesAnEffectAndASecondLoadAddsNothing) {
  // Each name breaks one half of the marker rule: the first has its prefix in upper case, the
  // second is lower case but cut short. Both must still be listed as objects, which is the + 2
  // below.
  m_Dir.Write("Scene/Marks/marks.qvn",
              "Scene marks 1\nObject 2\nBeginObject 1 GHOST\nName FX_Fire_01\nBeginObject 2 GHOST\nName fx_Fi\n");
  ASSERT_EQ(m_pControl->StartCombat(1), 1);
  // StartCombat() has already filled some entries, so the count is taken before the load and the
  // later checks measure only what the load adds.
  const int nDummies = Scene().GetRecord(1)->nUsed;
  Scene().LoadScene("Scene\\Marks\\marks.qvn");
  EXPECT_EQ(Scene().GetSceneFxCount(), 0);  // upper case, and a name too short for a word
  EXPECT_EQ(Scene().GetRecord(1)->nUsed, nDummies + 2);
  // This is another file than the first one, and still nothing is added: the limit is one loaded
  // scene per record, not one load per file name.
  Scene().LoadScene("Scene\\Battle01\\battle01.qvn");
  EXPECT_EQ(Scene().GetSceneFxCount(), 0);
  EXPECT_EQ(Scene().GetRecord(1)->nUsed, nDummies + 2);
}

TEST_F(CombatKestrel3DTest, AmbientLightFollowsTheAmbientSwitch) {
  StartStage();
  const KsID scene = Scene().GetSceneID();
  KsSceneHandle handle;
  handle.SetID(scene);
  auto* light = static_cast<KsLight*>(KsGetObject(handle.GetObjectByName("Ambient")));
  ASSERT_NE(light, nullptr);
  // The switch takes effect in Render(), so each change is followed by a render before the light
  // is read.
  g_bCombatAmbientSwitch = 0;
  Scene().Render();
  // The pointer is fetched once and read again after the second render. This relies on it pointing
  // at the scene's live values, not at a snapshot.
  const float* ambient = KSGetScene(scene)->GetAmbientLight();
  EXPECT_NEAR(ambient[0], 0.4f, 1e-5f);  // 0.5 x 0.4 x intensity 2
  EXPECT_NEAR(ambient[2], 0.4f, 1e-5f);
  EXPECT_EQ(light->GetShadowFlag(), 0);
  g_bCombatAmbientSwitch = 1;
  Scene().Render();
  EXPECT_EQ(ambient[1], 0.0f);
  EXPECT_EQ(light->GetShadowFlag(), 1);
}

TEST_F(CombatKestrel3DTest, CameraWindowFollowsTheScreenUnless1280By768) {
  ASSERT_EQ(m_pControl->StartCombat(1), 1);
  // The range is left, bottom, width and height, as a share of a 1280 x 768 screen. For 1024 x 768
  // the shares are 1024 / 1280 = 0.8 and 768 / 768 = 1, giving -0.8, -1, 1.6, 2; for 640 x 384
  // both are 0.5.
  const struct {
    int w, h;
    float range[4];
  } cases[] = {{1024, 768, {-0.8f, -1, 1.6f, 2}}, {640, 384, {-0.5f, -0.5f, 1, 1}}, {1280, 768, {-1, -1, 2, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    // The size must be set before the load, since the window is read straight from the new camera
    // with no frame in between.
    SetScreenSize(c.w, c.h);
    const KsID id = Scene().LoadCamera("Camera\\Combat\\Cam01.bwm");
    auto* camera = static_cast<KsCamera*>(KsGetObject(id));
    ASSERT_NE(camera, nullptr);
    float r[4];
    camera->GetScreenRange(&r[0], &r[1], &r[2], &r[3]);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.range[i], 1e-5f) << i;
    // The aspect ratio stays at 1280 / 768 for each size; only the window changes with the screen.
    EXPECT_NEAR(camera->GetAspectRatio(), 1.666666f, 1e-5f);
  }
  EXPECT_EQ(Scene().LoadCamera(""), 0u);
}

TEST_F(CombatKestrel3DTest, SceneZeroIsFatalAndAReleasedRecordTakesItsEffectsAlong) {
  EXPECT_EQ(FatalMessageOf([&] { Scene().CreateCombatScene(0); }), "CreateCombatScene");
  StartStage();
  ASSERT_EQ(Scene().GetSceneFxCount(), 1);
  // Kept in a local because the stage object outlives the battle: it is still queried after
  // EndCombat(), and the next control must find the same one.
  CombatKestrel3D* scene = g_pCombatKestrel3D;
  m_pControl->EndCombat();
  EXPECT_EQ(scene->GetRecord(1), nullptr);
  EXPECT_EQ(scene->GetSceneFxCount(), 0);
  // The record is already gone, so a second release reports 0 where a release that frees a record
  // reports 1.
  EXPECT_EQ(scene->ReleaseCombatScene(), 0);
  // The next battle takes the same object and loads the scene again.
  wq7::test::WriteMartialArtEditFile();
  // The new control is constructed before the assignment destroys the old one, so for a moment
  // both exist. The shared stage has to survive the old control's destructor.
  m_pControl = std::make_unique<CombatControlClass>(nullptr);
  EXPECT_EQ(g_pCombatKestrel3D, scene);
  StartStage();
  EXPECT_EQ(scene->GetSceneFxCount(), 1);
}

TEST(CombatKestrel3D, FogTintsTakeThirtyTwoHandlesAndNoneOfStrengthZero) {
  CombatKestrel3D scene(0);
  // Handle 0 means no tint. A refused tint uses up no slot, as the next one added still gets
  // handle 1.
  EXPECT_EQ(scene.AddFogTint(1, 0, 0, 0.0f), 0);
  for (int i = 1; i <= 32; ++i) ASSERT_EQ(scene.AddFogTint(1, 0, 0, 0.5f), i);
  EXPECT_EQ(scene.AddFogTint(1, 0, 0, 0.5f), 0);
  scene.RemoveFogTint(7);
  // All 32 slots were full, so the freed 7 is the only handle left to give out again.
  EXPECT_EQ(scene.AddFogTint(0, 1, 0, 1.0f), 7);
  // Sixty characters are offered and fifty kept; the surplus is dropped without an error.
  std::vector<KsID> ids(60, 5);
  scene.SetDebugCharacters(ids.data(), 60);
  EXPECT_EQ(scene.GetOverlayCharacterCount(), 50);
}

// Pure red and pure green pixels of a frame: the overlay's bone and attachment label colours.
std::pair<int, int> CombatStageLabelPixels(const std::vector<DWORD>& px) {
  // Thresholds allow for slightly blended label edges. Each colour also demands that the other two
  // channels stay below 60, so yellow or white pixels, with red and green both high, count as
  // neither.
  int red = 0, green = 0;
  for (DWORD c : px) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    if (r > 200 && g < 60 && b < 60) ++red;
    if (g > 200 && r < 60 && b < 60) ++green;
  }
  return {red, green};
}

TEST_F(CombatKestrel3DTest, DebugOverlaysLabelTheListedCharactersBonesInRedAndAttachmentsInGreen) {
  StartStage();
  const int hero = m_pControl->LoadCombatCharacter(1, "Hero", 0, nullptr, 4);
  ASSERT_GE(hero, 0);
  m_pControl->FrameMove();
  KsID character = m_pControl->GetCharacterControl()->GetCharacter(hero)->GetNowCharacterID();
  ASSERT_NE(character, 0u);
  KsCharacterHandle handle;
  handle.SetID(character);
  ASSERT_GT(handle.GetBoneCount(), 0);
  int frame = 0;
  // No FrameMove() runs between these renders, so the scene stands still and the counts differ
  // only by the labels. The running number gives each picture its own file name.
  auto render = [&](int bones, int attachments) {
    Scene().SetDebugOverlays(bones, attachments);
    Scene().Render();
    const std::string name = "combat_stage_overlays_" + std::to_string(++frame) + ".png";
    return CombatStageLabelPixels(Frame(name.c_str()));
  };
  Scene().SetDebugCharacters(&character, 1);
  // The baseline already has the character listed but both overlays off, so red and green that
  // belong to the scene itself are not taken for labels.
  const auto none = render(0, 0);
  const auto bones = render(1, 0);
  EXPECT_GT(bones.first, none.first + 20) << "bone names drawn in red";
  EXPECT_EQ(bones.second, none.second);
  if (handle.GetAttachmentCount() > 0) {
    const auto attachments = render(0, 1);
    EXPECT_GT(attachments.second, none.second + 20) << "attachment names drawn in green";
  }
  // Nobody listed: nothing labelled.
  Scene().SetDebugCharacters(nullptr, 0);
  EXPECT_EQ(render(1, 1), none);
}

// The portrait draws into its own 113 x 114 viewport at (6, screen height - 260), through the
// portrait camera: cleared to the stage's background there, and nothing outside it.
TEST_F(CombatKestrel3DTest, ThePortraitDrawsOnlyIntoItsOwnViewport) {
  StartStage();
  m_pControl->FrameMove();
  IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
  // Black is the mark for "not drawn": after this clear, a pixel with any colour in it must come
  // from the portrait.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
  Scene().RenderPortrait();
  const std::vector<DWORD> frame = Frame("combat_stage_portrait.png");
  ASSERT_EQ(frame.size(), static_cast<size_t>(kCombatStageWidth * kCombatStageHeight));
  // Right and bottom are exclusive: columns 6 to 118 make 113, and 113 x 114 gives 12882 pixels.
  const RECT portrait{6, kCombatStageHeight - 260, 6 + 113, kCombatStageHeight - 260 + 114};
  int nInsideDrawn = 0, nOutsideDrawn = 0;
  for (int y = 0; y < kCombatStageHeight; ++y)
    for (int x = 0; x < kCombatStageWidth; ++x) {
      const bool bInside = x >= portrait.left && x < portrait.right && y >= portrait.top && y < portrait.bottom;
      // The mask drops alpha, which the clear set to 0xFF and which would otherwise make each
      // pixel count as drawn.
      const bool bDrawn = (frame[static_cast<size_t>(y * kCombatStageWidth + x)] & 0xFFFFFFu) != 0;
      (bInside ? nInsideDrawn : nOutsideDrawn) += bDrawn;
    }
  // Every pixel counts, not just the figure's, because the viewport is first cleared to a
  // background that is not black.
  EXPECT_EQ(nInsideDrawn, 113 * 114);
  EXPECT_EQ(nOutsideDrawn, 0);
}

// ---- The control on the stage ----

class CombatControlStageTest : public CombatStageFixture {};

TEST_F(CombatControlStageTest, DummiesStandOnTheSlotsLoweredByRowWithoutCharacterPicking) {
  for (int bPick : {0, 1}) {
    SCOPED_TRACE(bPick);
    // Set before StartCombat(), because the dummies get their heights there; no frame runs before
    // they are read.
    g_GameState.BattleCameraSwitch = bPick;
    ASSERT_EQ(m_pControl->StartCombat(1), 1);
    // The switch changes only the enemy side: slot 2 rises from -60 to 0 and slot 12 from -20 to
    // 0, the copy along with it. The player's dummy stays at -40 in both passes.
    const struct {
      KsID id;
      float x, y, z;
    } cases[] = {
        {m_pControl->GetEnemyDummy(2), 145, 170, bPick ? 0.0f : -60.0f},
        {m_pControl->GetEnemyDummy(12), 177, 505, bPick ? 0.0f : -20.0f},
        {m_pControl->GetEnemyDummyCopy(12), 177, 505, bPick ? 0.0f : -20.0f},
        {m_pControl->GetPlayerDummy(8), -114, -312, -40.0f},
    };
    for (const auto& c : cases) {
      KsObjectHandle h;
      h.SetID(c.id);
      ASSERT_NE(c.id, 0u);
      float x = 0, y = 0, z = 0;
      h.GetPosition(&x, &y, &z);
      EXPECT_NEAR(x, c.x, 1e-3f);
      EXPECT_NEAR(y, c.y, 1e-3f);
      EXPECT_NEAR(z, c.z, 1e-3f);
      EXPECT_EQ(h.IsVisible(), 0);
    }
    // A slot number past the end answers 0 instead of an object.
    EXPECT_EQ(m_pControl->GetEnemyDummy(16), 0u);
    EXPECT_EQ(m_pControl->GetPlayerDummy(10), 0u);
    float face[3], up[3];
    KsObjectHandle h;
    h.SetID(m_pControl->GetEnemyDummy(3));
    h.GetDirection(face, up);
    // The two components make a unit vector by themselves (0.069 + 0.931 = 1), so the dummy faces
    // level along the ground, about 15 degrees off the negative y axis.
    EXPECT_NEAR(face[0], -0.263f, 1e-3f);
    EXPECT_NEAR(face[1], -0.965f, 1e-3f);
    m_pControl->EndCombat();
    wq7::test::WriteMartialArtEditFile();
    // A fresh control makes the second pass create its dummies under the other switch value.
    m_pControl = std::make_unique<CombatControlClass>(nullptr);
  }
}

TEST_F(CombatControlStageTest, CombatantsGetAShadowButOne) {
  ASSERT_EQ(m_pControl->StartCombat(1), 1);
  const int first = m_pControl->LoadCombatCharacter(1, "Hero", 0, nullptr, 4);
  ASSERT_GE(first, 0);
  const KsID shadow = static_cast<KsID>(m_pControl->GetCharacterControl()->GetCharacter(first)->GetShadow());
  ASSERT_NE(shadow, 0u);
  // Models are listed under their path as written, unlike scene objects, whose names are
  // upper-cased.
  const CombatModelEntry* e = CombatStageEntryNamed(Scene().GetRecord(1), "Data\\shadow\\shadow\\shadow.BW3");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->dwObject, shadow);
  EXPECT_EQ(e->nKind, kCombatModelShadow);
  // "容仙" anywhere in the name: no shadow.
  const int second = m_pControl->LoadCombatCharacter(2, "x\xAE\x65\xA5\x50y", 1, nullptr, 2);
  EXPECT_EQ(m_pControl->GetCharacterControl()->GetCharacter(second)->GetShadow(), 0u);
}

// The emissive colour of the object's first material, or -1s when it has none.
std::vector<float> CombatStageEmissiveOf(KsID object) {
  const KsObjectHandle h = Field3DHandle<KsObjectHandle>(object);
  int materials[64] = {};
  // The array holds 64 materials, so an object with more is turned away before it can be overrun.
  // The -1s equal no real colour, which makes a failed read fail the comparison.
  if (h.GetMaterialCount() < 1 || h.GetMaterialCount() > 64 || h.GetMaterials(materials) < 1) return {-1, -1, -1};
  const KsMaterial* m = KSGetMaterial(materials[0]);
  if (!m) return {-1, -1, -1};
  return {m->GetEmissive()[0], m->GetEmissive()[1], m->GetEmissive()[2]};
}

constexpr char kCombatStageShadow[] = "Data\\shadow\\shadow\\shadow.BW3";

// The battle's shadows are copies of the cached model the field's people wear as their shadows,
// sharing its materials: the battle's white must not outlast the battle.
TEST_F(CombatControlStageTest, ABattleLeavesTheCachedShadowInItsOwnColours) {
  const KsID field = m_pRc->GetModel(kCombatStageShadow);
  ASSERT_NE(field, 0u);
  const std::vector<float> before = CombatStageEmissiveOf(field);
  // If the model were white from the start, a battle that forgot to restore it would go unnoticed.
  ASSERT_NE(before, (std::vector<float>{1, 1, 1}));
  // The second battle catches a colour saved wrongly: had the first left the material changed, the
  // second would store that as the original.
  for (int battle = 0; battle < 2; ++battle) {
    SCOPED_TRACE(battle);
    if (battle) {
      wq7::test::WriteMartialArtEditFile();
      m_pControl = std::make_unique<CombatControlClass>(nullptr);
    }
    ASSERT_EQ(m_pControl->StartCombat(1), 1);
    const int first = m_pControl->LoadCombatCharacter(1, "Hero", 0, nullptr, 4);
    const int second = m_pControl->LoadCombatCharacter(2, "Hero", 1, nullptr, 2);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const KsID shadow = static_cast<KsID>(m_pControl->GetCharacterControl()->GetCharacter(second)->GetShadow());
    // The battle draws its models emissive white, but a shadow gives no light.
    EXPECT_EQ(CombatStageEmissiveOf(shadow), (std::vector<float>{0, 0, 0}));
    m_pControl->EndCombat();
    EXPECT_EQ(CombatStageEmissiveOf(field), before);
    // Asks the cache again, since later users get the model this way and not through the old ID.
    EXPECT_EQ(CombatStageEmissiveOf(m_pRc->GetModel(kCombatStageShadow)), before);
  }
}

// Two scene records may whiten the same material; its colour comes back only when the last goes,
// whichever order they go in.
TEST_F(CombatKestrel3DTest, AWhitenedMaterialComesBackWhenTheLastRecordHoldingItGoes) {
  const KsID field = m_pRc->GetModel(kCombatStageShadow);
  ASSERT_NE(field, 0u);
  const std::vector<float> before = CombatStageEmissiveOf(field), white = {1, 1, 1};
  for (const bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst);
    CombatKestrel3D scene(g_WorldID);
    for (int n : {1, 2}) {
      // Creating a record also makes it current, so the LoadModel() that follows puts its entry
      // there. Both records then hold the same shared material.
      scene.CreateCombatScene(n);
      ASSERT_NE(scene.LoadModel(kCombatStageShadow, kCombatModelShadow), 0u);
    }
    // For a number that exists, this call only selects the record, so that the release hits the
    // chosen one. In the first pass record 1 goes while 2 still holds the material, and it stays
    // white; releasing 2 then restores it.
    scene.CreateCombatScene(firstGoesFirst ? 1 : 2);
    EXPECT_EQ(scene.ReleaseCombatScene(), 1);
    EXPECT_EQ(CombatStageEmissiveOf(field), white);
    scene.CreateCombatScene(firstGoesFirst ? 2 : 1);
    EXPECT_EQ(scene.ReleaseCombatScene(), 1);
    EXPECT_EQ(CombatStageEmissiveOf(field), before);
  }
  // A destroyed stage gives its records' colours back too.
  {
    // The inner block ends this stage without a release, so the check after the brace sees what
    // the destructor alone gives back.
    CombatKestrel3D scene(g_WorldID);
    scene.CreateCombatScene(1);
    ASSERT_NE(scene.LoadModel(kCombatStageShadow, kCombatModelShadow), 0u);
    EXPECT_EQ(CombatStageEmissiveOf(field), white);
  }
  EXPECT_EQ(CombatStageEmissiveOf(field), before);
}

}  // namespace
}  // namespace wq7::test
#endif
