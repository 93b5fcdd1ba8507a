// Combat characters on a headless battle scene with the sample fighter: the action table and
// models, paths with their shadow, turns, jumps, fades, knock-back, action and status effects,
// the model's end modes and camera presets, the avatar's weapons and the character control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_extension_handles.h"
#include "game/battle/stage/combat_fx.h"
#include "tests/game/battle/combat_character_fixture.h"
#include "tests/game/gui/reference_image.h"

namespace wq7::test {
namespace {

using CombatCharacterTest = CombatStageTest;
using CombatActionFxListTest = CombatStageTest;
using CombatStatusFxListTest = CombatStageTest;
using CFightManTest = CombatStageTest;
using AvatarTest = CombatStageTest;

// Compares each axis within 0.01 with non-fatal checks, so one wrong position reports x, y and z
// together and the test goes on; the label tells apart several calls in one test.
void ExpectCombatNear(const CVector3& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 0.01f) << what;
  EXPECT_NEAR(v.y, y, 0.01f) << what;
  EXPECT_NEAR(v.z, z, 0.01f) << what;
}

// Reads the object's own GetPosition; the shadow check reads the model's centre with
// GetWorldPosition instead, because that object sits inside the character.
CVector3 CombatObjectPosition(KsID id) {
  CVector3 v;
  Field3DHandle<KsObjectHandle>(id).GetPosition(&v.x, &v.y, &v.z);
  return v;
}

// ---- Actions and models ----

TEST_F(CombatCharacterTest, StartsIdleWithItsModelLoadedOnFirstUse) {
  CombatCharacter* c = Fighter(1, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetNowAction(), 1);
  EXPECT_EQ(c->GetIdleAction(), 1);
  // The fourteen records of CombatStageFighterActions, which edit entry 1 holds.
  EXPECT_EQ(c->GetActionCount(), 14);
  ASSERT_NE(c->GetNowModel(), nullptr);
  EXPECT_EQ(c->GetNowModel()->IsLoaded(), 1);
  EXPECT_EQ(c->GetNowModel()->GetPose(), 1);
  EXPECT_NE(c->GetNowModel()->GetFacialSlot(), -1) << "the fighter's facial file";
  // Every action of edit entry 1 names model 1, so the second file of the model list must stay
  // unloaded until something asks for it.
  EXPECT_EQ(c->GetModelList()->Get(2), nullptr) << "model 2 is used by no action played";
  // An action without a record changes nothing.
  EXPECT_EQ(c->PrepareAction(99), 0);
  c->PlayAction(99);
  EXPECT_EQ(c->GetNowAction(), 1);
  // The edit record claims 100 actions but holds two.
  CombatCharacter* d = Fighter(1, 3, nullptr, 2);
  // The count comes from the size of the data, not from the count word: the record says 100, but
  // its 32 bytes hold two actions of 16 bytes each.
  EXPECT_EQ(d->GetActionCount(), 2);
  EXPECT_EQ(d->FindAction(12)->nPose, 4);
}

TEST_F(CombatCharacterTest, RunsAPathToSlot5WithItsShadowThenIsKnockedBackAndRunsHome) {
  // The HP above zero matters: a fighter at zero HP ends its knock-back differently, as the two
  // tests on beaten fighters show.
  FightManStruct* e = Entry(1, 80);
  CombatCharacter* c = Fighter(1, 2, e);
  const CVector3 home(CombatControlClass::GetFormationPosition(1, 2));
  const CVector3 slot5(CombatControlClass::GetFormationPosition(1, 5));
  for (int i = 0; i < 5; ++i) c->Update(1.05f);
  EXPECT_EQ(c->GetNowAction(), 1) << "idles";
  RenderStage("combat_character_idle.png");

  // The first value is the action played while moving (3), the second the start action (2), the
  // fourth the final action (1). The fifth is the jump height, 0 here for a path on the ground.
  const int run[kCombatMoveParams] = {3, 2, 0, 1, 0, 0, 0, 0};
  c->SetPosition(slot5, 3, run);
  c->Update(1.05f);
  EXPECT_EQ(c->GetNowAction(), 2) << "the start action first";
  bool bRan = false;
  // The running action is over by the time the path ends, so the condition, called after every
  // update, also records whether action 3 was seen on the way.
  ASSERT_GT(UpdateUntil(c, [&] {
              bRan = bRan || c->GetNowAction() == 3;
              return c->GetMoveMode() == 0;
            }),
            0);
  EXPECT_TRUE(bRan);
  EXPECT_EQ(c->GetNowAction(), 1) << "the final action";
  CVector3 at;
  c->GetNowPosition(&at);
  ExpectCombatNear(at, slot5.x, slot5.y, slot5.z, "arrived");
  c->Update(1.05f);
  CVector3 centre;
  Field3DHandle<KsObjectHandle>(c->GetNowModel()->GetCentreObject()).GetWorldPosition(&centre.x, &centre.y, &centre.z);
  // The shadow takes x and y from the model's centre but keeps its own height of 1, whatever
  // height the centre has.
  ExpectCombatNear(CombatObjectPosition(c->GetShadow()), centre.x, centre.y, 1.0f, "shadow under the centre");
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(c->GetShadow()).IsVisible(), 1);
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), RenderStage("combat_character_slot5.png"),
                         WQ7_BATTLE_REFERENCE_DIR "/combat_character_slot5.png", m_Dir.path(), kWidth, kHeight);

  // Pushed along -y in mode 1: an enemy lands 300 further, waits, runs back.
  c->StartKnockBack(0, -1, 0, 1);
  EXPECT_EQ(c->GetState(), kCombatStateKnockBack);
  // At step 4 the throw is over and the fighter stands idle at the far point, before its run back;
  // the position has to be read here, since later steps move it again.
  ASSERT_GT(UpdateUntil(c, [&] { return c->GetKnockBackStep() == 4; }), 0);
  c->GetNowPosition(&at);
  ExpectCombatNear(at, slot5.x, slot5.y - 300.0f, 0.0f, "thrown back");
  EXPECT_EQ(c->GetNowAction(), 1);
  RenderStage("combat_character_thrown.png");
  ASSERT_GT(UpdateUntil(c, [&] { return c->GetKnockBackStep() == 0; }), 0);
  EXPECT_EQ(c->GetState(), 0);
  c->GetNowPosition(&at);
  // Home is the place where the push began, slot 5, and not the formation slot 2 on which the
  // fighter was loaded.
  ExpectCombatNear(at, slot5.x, slot5.y, 0.0f, "home again");
  (void)home;
}

TEST_F(CombatCharacterTest, AFrameTurnOf4StepsOncePerUpdate) {
  CombatCharacter* c = Fighter(0, 1);
  // Mode 1 with one motion update fixes the starting face at +x; without it the turn would start
  // from the formation direction that Fighter sets.
  c->SetDirection(CVector3(1, 0, 0), CVector3(0, 0, 1), 1);
  c->UpdateMotion(1.0f);
  c->SetDirection(CVector3(0, 1, 0), CVector3(0, 0, 1), 2, 4);
  CVector3 face, up;
  // The turn outlasts its value of 4: after three updates the face is a third of the way, the mode
  // is still 2 after the fifth, and the sixth ends it. The third-update value is (0.667, 0.333)
  // divided by its length 0.745, which gives (0.894, 0.447).
  for (int i = 1; i <= 6; ++i) {
    c->UpdateMotion(1.0f);
    if (i == 3) {
      c->GetNowDirection(&face, &up);
      // (0.667, 0.333, 0) as the engine keeps it: a unit vector.
      ExpectCombatNear(face, 0.8944f, 0.4472f, 0.0f, "third update");
    }
    EXPECT_EQ(c->GetTurnMode(), i < 6 ? 2 : 0) << i;
  }
  c->GetNowDirection(&face, &up);
  ExpectCombatNear(face, 0, 1, 0, "ended");
}

TEST_F(CombatCharacterTest, AJumpOf100OverANineFrameMovePeaksBeforeItsThirdFrameEnds) {
  CombatCharacter* c = Fighter(1, 2);
  ASSERT_EQ(c->GetActionFrameCount(12), 9);
  const CVector3 start(CombatControlClass::GetFormationPosition(1, 2));
  // Action 12 is the move action and 100 the jump height; start and final action are 0, so the
  // path has just the move itself to play.
  const int jump[kCombatMoveParams] = {12, 0, 0, 0, 100, 0, 0, 0};
  c->SetPosition(start + CVector3(0, 200, 0), 3, jump);
  bool bSaw3 = false, bSaw4 = false;
  for (int i = 0; i < 20 && c->GetMoveMode(); ++i) {
    // The height follows the frame of the model, which UpdateMotion does not advance. The test
    // therefore drives both by hand, reading the position first and stepping the model afterwards,
    // so that whole frames line up with the heights checked.
    c->UpdateMotion(1.0f);
    // Step 3 is the moving part of the path; frames seen in other steps belong to no jump and are
    // skipped.
    if (c->GetPathStep() != 3) continue;
    const float t = c->GetNowModel()->GetFrame();
    CVector3 at;
    c->GetNowPosition(&at);
    // The exact comparison holds because the frame grows by 1.0 per pass, which a float represents
    // without rounding.
    if (t == 3.0f) {
      bSaw3 = true;
      EXPECT_NEAR(at.z, 96.48f, 0.01f);
    }
    // From frame 4 on the fighter must be back on the ground for the rest of the nine-frame
    // action, so each later frame is checked too.
    if (t >= 4.0f) {
      bSaw4 = true;
      EXPECT_NEAR(at.z, 0.0f, 0.001f) << t;
    }
    c->GetNowModel()->Update(1.0f);  // one frame per update
  }
  // Without these two flags the test would pass even if the loop never reached the frames it is
  // meant to check.
  EXPECT_TRUE(bSaw3);
  EXPECT_TRUE(bSaw4);
}

// Edit entry 1 plays its actions on the field figure (model 2), whose pose 0 is defined: the
// model's node plays each pose and then blends into pose 0, running 34 frames past the action.
class CombatFigureMotionTest : public CombatStageTest {
 protected:
  // SetUp calls this before it builds the control. The base version runs first because it also
  // writes the model and effect lists; the edit table is then replaced by one with a single entry,
  // so entries 2 and 3 do not exist in this fixture.
  void WriteCombatLists() override {
    CombatStageTest::WriteCombatLists();
    std::vector<CombatStageAction> figure = CombatStageFighterActions();
    for (CombatStageAction& a : figure) a.model = 2;
    m_Dir.Write("Bin/Combat/FightManEdit.FAI",
                CombatStageEditTable({{static_cast<std::uint32_t>(figure.size()), figure}}));
  }
};

// The path follows the move action's 29 frames whatever the node plays after them, at whole and
// broken frame steps: the runner never passes its target and arrives with the action's frames.
TEST_F(CombatFigureMotionTest, APathStopsOnItsTargetWhenTheModelPlaysOnPastTheMoveAction) {
  // Each step size loads a fresh fighter on the same slot, so every run covers the same distance
  // from a standing start; the earlier fighters stay in the control but are no longer updated.
  for (float fStep : {1.0f, 1.05f, 2.0f}) {
    CombatCharacter* c = Fighter(1, 2);
    ASSERT_EQ(c->GetActionFrameCount(kCombatActionRun), 29);
    const CVector3 from(CombatControlClass::GetFormationPosition(1, 2));
    const CVector3 to(CombatControlClass::GetFormationPosition(1, 5));
    const CVector3 way = to - from;
    const float fLength = std::hypot(way.x, way.y);
    // With no start action the run begins in the first update, which is why the node can be
    // inspected right after it.
    const int run[kCombatMoveParams] = {kCombatActionRun, 0, 0, kCombatActionIdle, 0, 0, 0, 0};
    c->SetPosition(to, 3, run);
    float fFurthest = 0.0f;
    int nUpdates = 0;
    // The limit of 100 leaves room for a path that wrongly follows the node's 63 frames, so such
    // an error shows up in the distance and update checks below instead of as a path cut short.
    for (; nUpdates < 100 && c->GetMoveMode(); ++nUpdates) {
      c->Update(fStep);
      if (nUpdates == 0) {
        const KsCharacterHandle h = Field3DHandle<KsCharacterHandle>(c->GetNowCharacterID());
        EXPECT_EQ(Field3DHandle<KsActionHandle>(h.GetCurrentAction()).GetFrameCount(), 29 + 5 + 29)
            << "the node plays on into pose 0";
      }
      CVector3 at;
      c->GetNowPosition(&at);
      // The dot product with the way, divided by its length, is the distance covered along the
      // path; a value above the full length means the runner overshot, even if a later update
      // brought it back.
      fFurthest = std::max(fFurthest, ((at.x - from.x) * way.x + (at.y - from.y) * way.y) / fLength);
    }
    EXPECT_LE(fFurthest, fLength + 0.01f) << fStep << ": never past the target";
    // The bound is the action's 29 frames at this step plus three updates of slack: 32 updates at
    // 1.0, 30 at 1.05 and 17 at 2.0.
    EXPECT_LE(nUpdates, static_cast<int>(29 / fStep) + 3) << fStep << ": arrives with the action, not the node";
    EXPECT_EQ(c->GetMoveMode(), 0) << fStep;
    CVector3 at;
    c->GetNowPosition(&at);
    ExpectCombatNear(at, to.x, to.y, to.z, "arrived");
  }
}

TEST_F(CombatCharacterTest, AFadeOutAtStep105EndsOnItsFourthUpdateHiddenWithoutActionEffects) {
  CombatCharacter* c = Fighter(1, 2);
  c->StartFadeOut(1);
  // The second call must not restart the fade or change its length; the count of four updates
  // below holds for the first call's value.
  c->StartFadeOut(5);  // one runs already
  for (int i = 1; i <= 3; ++i) {
    c->Update(1.05f);
    EXPECT_EQ(c->IsFading(), 1) << i;
  }
  c->Update(1.05f);
  EXPECT_EQ(c->IsFading(), 0);
  EXPECT_EQ(c->GetFadeOpacity(), 0.0f);
  EXPECT_EQ(c->GetNowModel()->IsHidden(), 1);
  // The end of the fade also drops the list of action effects, so code that plays an action
  // afterwards has to cope with a null list; the next call proves that it does.
  EXPECT_EQ(c->GetActionFxList(), nullptr);
  c->PlayAction(15);  // plays without effects from now on
  EXPECT_EQ(c->GetNowAction(), 15);
}

TEST_F(CombatCharacterTest, TheGlowPulsesBetweenHalfAndFullRedInTenStepsEachWay) {
  CombatCharacter* c = Fighter(1, 2);
  c->SetGlow(1);
  // The first step sets the starting value of 0.5; the ten that follow add 0.05 each up to 1.0.
  c->StepGlow(1.0f);
  EXPECT_FLOAT_EQ(c->GetGlowRed(), 0.5f);
  for (int i = 0; i < 10; ++i) c->StepGlow(1.0f);
  EXPECT_NEAR(c->GetGlowRed(), 1.0f, 0.0001f);
  // Nine steps down leave 0.55, still above the lower end, and the tenth reaches 0.5.
  for (int i = 0; i < 9; ++i) c->StepGlow(1.0f);
  EXPECT_GT(c->GetGlowRed(), 0.5f);
  c->StepGlow(1.0f);
  EXPECT_NEAR(c->GetGlowRed(), 0.5f, 0.0001f);
}

// The pixels of a frame that are the colour 0xRRGGBB darkened by some light (a scale of 0.2 to
// 1 of it, each channel within 6), or with bExact, the colour itself.
int CountShadesOf(const std::vector<DWORD>& pixels, DWORD rgb, bool bExact) {
  // Splits the colour into red, green and blue; the top byte of the pixel takes no part in the
  // comparison.
  const float want[3] = {static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
                         static_cast<float>(rgb & 0xFF)};
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [&](DWORD p) {
    const float got[3] = {static_cast<float>((p >> 16) & 0xFF), static_cast<float>((p >> 8) & 0xFF),
                          static_cast<float>(p & 0xFF)};
    // The light's scale is taken from red, so the wanted colour needs a red above zero. For the
    // cloth (192, 40, 40) a pixel (96, 20, 20) gives 0.5 and matches, while (96, 40, 40) misses
    // the expected green of 20 by more than 6. The upper limit of 1.02 leaves room for rounding.
    const float k = bExact ? 1.0f : got[0] / want[0];
    if (k < 0.2f || k > 1.02f) return false;
    for (int c = 0; c < 3; ++c)
      if (std::fabs(got[c] - k * want[c]) > 6.0f) return false;
    return true;
  }));
}

// The battle gives its fighters a white emissive colour once a highlight goes off, which washes
// a lit colour out to white: the sample fighter's colours are its texture's, kept under both.
TEST_F(CombatCharacterTest, TheFighterShowsItsTextureColoursLitAndAfterItsHighlightGoesOff) {
  Field3DHandle<KsSceneHandle>(m_Scene).SetAmbientLight(0.6f, 0.6f, 0.6f);
  CombatCharacter* c = Fighter(1, 2);
  for (int i = 0; i < 5; ++i) c->Update(1.05f);
  const std::vector<DWORD> lit = RenderStage("combat_character_lit.png");
  c->SetGlow(1);
  c->StepGlow(1.0f);
  // The glow has to be on for a step before it goes off, since what is tested is the material that
  // the end of a highlight leaves behind.
  c->SetGlow(0);
  const std::vector<DWORD> bright = RenderStage("combat_character_unhighlighted.png");
  const struct {
    const char* part;
    DWORD rgb;
    int minPixels;
  } kParts[] = {{"cloth", 0xC02828, 80}, {"skin", 0xF0B8A0, 15}, {"boots", 0x4A3020, 5}};
  for (const auto& p : kParts) {
    // The lit frame may show the colours darkened, the second must show them unchanged; the
    // smaller the part is on screen, the fewer pixels it has to supply.
    EXPECT_GE(CountShadesOf(lit, p.rgb, false), p.minPixels) << p.part << ", lit";
    EXPECT_GE(CountShadesOf(bright, p.rgb, true), p.minPixels) << p.part << ", full-bright";
  }
}

// ---- Knock-back ----

TEST_F(CombatCharacterTest, KnockBackIsRefusedWhileBusyOrAnotherActionPlays) {
  CombatCharacter* c = Fighter(1, 2);
  c->SetState(1);
  c->StartKnockBack(0, -1, 0, 1);
  EXPECT_EQ(c->GetKnockBackStep(), 0);
  // Clearing the busy state first leaves the playing action 6 as the one reason for the second
  // refusal.
  c->SetState(0);
  c->PlayAction(6);
  c->StartKnockBack(0, -1, 0, 1);
  EXPECT_EQ(c->GetKnockBackStep(), 0);
  EXPECT_EQ(c->GetState(), 0);
}

TEST_F(CombatCharacterTest, APlayerAtZeroHpFallsAtTheEndOfItsKnockBack) {
  // Side 0 with zero HP: the fighter is beaten before the push, yet the knock-back still runs to
  // its end and the fall comes after it.
  FightManStruct* e = Entry(0, 0);
  CombatCharacter* c = Fighter(0, 2, e);
  c->StartKnockBack(0, 1, 0, 1);
  ASSERT_EQ(c->GetKnockBackStep(), 1);
  ASSERT_GT(UpdateUntil(c, [&] { return c->GetKnockBackStep() == 0; }), 0);
  EXPECT_EQ(c->GetNowAction(), 14);
  EXPECT_EQ(e->bDownShown, 1);
  EXPECT_EQ(c->GetState(), 0);
  // The knock-back ends when the fall starts, so the test waits until the fall's last frame is
  // held and then runs a few more updates to show that nothing replaces it.
  ASSERT_GT(UpdateUntil(c, [&] { return (c->GetNowActionFlags() & kFightManHeld) != 0; }), 0);
  for (int i = 0; i < 5; ++i) c->Update(1.05f);
  EXPECT_EQ(c->GetNowAction(), 14) << "held, not looped back to idle";
  EXPECT_EQ(c->GetNowActionFlags() & (kFightManHeld | kFightManPlaying), kFightManHeld);
  CVector3 at;
  c->GetNowPosition(&at);
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), RenderStage("combat_character_fallen.png", &at),
                         WQ7_BATTLE_REFERENCE_DIR "/combat_character_fallen.png", m_Dir.path(), kWidth, kHeight);
}

TEST_F(CombatCharacterTest, ABeatenEnemyEndsItsKnockBackWhereItIsAndIsFreeAgain) {
  FightManStruct* e = Entry(1, 50);
  CombatCharacter* c = Fighter(1, 2, e);
  c->StartKnockBack(0, -1, 0, 1);
  c->Update(1.05f);
  c->Update(1.05f);  // the path starts
  // The HP drops while the fighter is in flight, so the very next update has to clear both the
  // knock-back step and the path. The busy state must go as well, because StartKnockBack refuses a
  // fighter whose state is still set.
  e->pRoleData->nHP = 0;
  c->Update(1.05f);
  EXPECT_EQ(c->GetKnockBackStep(), 0);
  EXPECT_EQ(c->GetMoveMode(), 0);
  EXPECT_EQ(c->GetState(), 0) << "not busy for ever";
}

// ---- Effects ----

TEST_F(CombatActionFxListTest, Slot2PlaysEffect1AndSlot1NoneAndTheOldEffectStops) {
  CombatCharacter* c = Fighter(1, 2);
  // The effect value in an action record is one above the effect's number: action 15 carries 2 and
  // plays effect 1, action 16 carries 1 and plays none.
  c->PlayAction(15);
  CombatFx* fx = c->GetActionFxList()->GetActionFx(15);
  ASSERT_NE(fx, nullptr);
  EXPECT_STREQ(fx->GetName(), "Effect\\Torch.cfx");
  EXPECT_EQ(fx->IsPlaying(), 1);
  EXPECT_EQ(fx->GetUseCount(), 1);
  c->PlayAction(16);
  EXPECT_EQ(c->GetActionFxList()->GetActionFx(16), nullptr);
  EXPECT_EQ(fx->IsPlaying(), 0);
  c->PlayAction(15);
  // The same pointer shows that the stopped effect was kept and started again rather than loaded
  // anew; its use count goes on from 1 to 2, and eviction relies on that count.
  EXPECT_EQ(c->GetActionFxList()->GetActionFx(15), fx) << "reused";
  EXPECT_EQ(fx->GetUseCount(), 2);
}

TEST_F(CombatActionFxListTest, ATenthLiveEffectEvictsTheLeastUsedButNeverThePreviousActions) {
  CombatActionFxList list(m_Scene);
  const int uses[9] = {3, 1, 4, 1, 5, 9, 2, 6, 5};  // actions 1..9
  for (int a = 1; a <= 9; ++a) {
    auto* fx = new CombatFx(m_Scene, 0, "");
    // Registered by hand because the test creates the effect itself; SetActionFx then hands it to
    // the list, and the test does not delete it.
    TrackMemory(fx, sizeof(CombatFx), __FILE__, __LINE__);
    for (int u = 0; u < uses[a - 1]; ++u) fx->AddUse();
    list.SetActionFx(a, fx);
  }
  // Actions 2 and 4 both have one use; with -1 no action is exempt, so the lower one wins.
  EXPECT_EQ(list.FindLeastUsedFx(-1), 2) << "first of equals";
  // Nine live: the tenth (action 10, effect 1) evicts action 4, not action 2 (previous).
  list.StartActionFx(0, 10, 2, 0, 0, 2);
  EXPECT_EQ(list.GetActionFx(4), nullptr);
  EXPECT_NE(list.GetActionFx(2), nullptr);
  ASSERT_NE(list.GetActionFx(10), nullptr);
  // Nine effects, less the evicted one, plus the new one.
  EXPECT_EQ(list.CountLiveFx(), 9);
  // Eight live admit a ninth without eviction.
  list.DeleteActionFxAt(10);
  list.StartActionFx(0, 11, 3, 0, 0, 1);
  EXPECT_EQ(list.CountLiveFx(), 9);
  EXPECT_NE(list.GetActionFx(11), nullptr);
}

TEST_F(CombatStatusFxListTest, AStatusThatGoesOffHidesAndComesBackOnTheIdleModel) {
  FightManStruct* e = Entry(1, 80);
  CombatCharacter* c = Fighter(1, 2, e);
  // A status number is one above its index in the role's array, so index 4 is status 5 and index
  // 49 is status 50. SetUp gives both an effect, so the missing effect of status 50 is the list's
  // choice and not a gap in the table.
  CombatStatusFxList* list = c->GetStatusFxList();
  e->pRoleData->Status[4].nWords[0] = 1;    // status 5
  e->pRoleData->Status[49].nWords[0] = 1;   // status 50: the battle object's
  c->Update(1.05f);
  CombatFx* fx = list->GetFx(5);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(list->IsShown(5), 1);
  EXPECT_EQ(fx->IsPlaying(), 1);
  EXPECT_EQ(list->GetFx(50), nullptr);
  EXPECT_EQ(list->IsShown(50), 0);
  e->pRoleData->Status[4].nWords[0] = 0;
  c->Update(1.05f);
  EXPECT_EQ(list->IsShown(5), 0);
  EXPECT_EQ(fx->IsPlaying(), 0);
  c->PlayAction(6);  // another action; the effect stays with the idle model
  e->pRoleData->Status[4].nWords[0] = 1;
  c->Update(1.05f);
  // Going off stops the effect but keeps the object, so the status comes back with the same
  // pointer.
  EXPECT_EQ(list->GetFx(5), fx);
  EXPECT_EQ(fx->IsPlaying(), 1);
}

// ---- Models ----

TEST_F(CFightManTest, EndModesLoopHoldOrGoBackToIdle) {
  CombatCharacter* c = Fighter(1, 2);
  // The pointer stays good for the whole test because each action played here uses model 1.
  CFightMan* m = c->GetNowModel();
  // Mode 0: the pose that ended starts again in the same update.
  c->PlayAction(12, 0);
  ASSERT_GT(UpdateUntil(c, [&] { return m->IsEnded() == 1; }), 0);
  EXPECT_NE(m->GetFlags() & kFightManReachedEnd, 0);
  c->Update(1.05f);
  EXPECT_LT(m->GetFrame(), 3.0f) << "playing from its start";
  EXPECT_EQ(c->GetNowAction(), 12);
  // Mode 1: held.
  c->PlayAction(12, 1, 0, 0, 1);
  ASSERT_GT(UpdateUntil(c, [&] { return m->IsEnded() == 1; }), 0);
  for (int i = 0; i < 3; ++i) {
    // The mask looks at three flags together: held and reached-end must be set and playing must be
    // clear, and further updates may not change that.
    EXPECT_EQ(m->GetFlags() & (kFightManPlaying | kFightManHeld | kFightManReachedEnd), kFightManHeld | kFightManReachedEnd);
    c->Update(1.05f);
  }
  // Mode 2: back to the idle action.
  c->PlayAction(13, 2);
  ASSERT_GT(UpdateUntil(c, [&] { return c->GetNowAction() == 1; }), 0);
}

TEST_F(CFightManTest, PlayingThePlayingPoseAnswers0UnlessRestarted) {
  CombatCharacter* c = Fighter(1, 2);
  CFightMan* m = c->GetNowModel();
  // Pose 1 is the idle pose and already plays, so the call does nothing and answers 0.
  EXPECT_EQ(m->PlayPose(1, 0, 0), 0);
  c->Update(1.05f);
  EXPECT_EQ(m->PlayPose(1, 0, 0), 0);
  EXPECT_EQ(m->PlayPose(1, 0, 1), 1);
  // An exact comparison: a restart clears the other flags and leaves just this one.
  EXPECT_EQ(m->GetFlags(), kFightManJustStarted);
  EXPECT_EQ(m->PlayPose(7, 0, 1), 0) << "no such pose";
}

TEST_F(CFightManTest, CameraPresetsPlaceThePortraitCamera) {
  CombatCharacter* c = Fighter(1, 2);
  const KsID camera = g_pCombatKestrel3D->GetPortraitCamera();
  c->SetCameraView(24);
  ExpectCombatNear(CombatObjectPosition(camera), 58.14f, -159.75f, 50.41f, "preset 24");
  // A position that no preset produces, so that any move by the presets below would be noticed.
  Field3DHandle<KsObjectHandle>(camera).SetPosition(1, 2, 3);
  for (int preset : {9, 20, 31, 50, 0}) {
    c->SetCameraView(preset);
    ExpectCombatNear(CombatObjectPosition(camera), 1, 2, 3, "unchanged");
  }
  // TearDown resets the game state, so the edition does not carry over into later tests.
  g_GameState.Edition = 1;
  c->SetCameraView(5);
  ExpectCombatNear(CombatObjectPosition(camera), 1, 2, 3, "no fifth preset in the expansion");
  c->SetCameraView(1);
  // The view is tilted by 13 degrees at a distance of 120: 1 - cos 13° is about 0.0256, times 120
  // is 3.08, so y ends at about -116.92.
  EXPECT_NEAR(CombatObjectPosition(camera).y, -120.0f + (1 - std::cos(13 * 3.14159f / 180)) * 120.0f, 0.01f);
}

// ---- Avatar ----

TEST_F(AvatarTest, WeaponValuesNameTheWeaponAndItsEffect) {
  CombatCharacter* c = Fighter(1, 2);
  const DWORD id = c->GetNowModel()->GetAvatarID();
  AvatarRecord* r = m_pAvatar->GetRecord(id);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->bKindKnown, 1);
  EXPECT_EQ(r->nWeaponKind, 0);
  ASSERT_EQ(r->handParts.size(), 2u);
  EXPECT_EQ(r->handParts[0].nHand, 0);
  EXPECT_EQ(r->handParts[1].nHand, 1);
  // The last three digits are the FX entry and the thousands the weapon, where the leading 1 does
  // not count: 107003 gives weapon 7 and entry 3. The slot is made and gets its effect even though
  // no model file was found.
  m_pAvatar->SetWeapon(id, 107003);  // weapon 7 (no files), FX entry 3
  ASSERT_EQ(r->nSlotCount, 1);
  EXPECT_EQ(r->slots[0].nWeapon, 7);
  EXPECT_EQ(r->slots[0].models[0], 0u);
  EXPECT_NE(r->slots[0].effects[0], nullptr);
  // Below 1000 the weapon number is 0, so no second slot is added.
  m_pAvatar->SetWeapon(id, 500);  // weapon 0: nothing
  EXPECT_EQ(r->nSlotCount, 1);
  // Bad IDs are ignored.
  EXPECT_EQ(m_pAvatar->GetRecord(id & 0x00FFFFFF), nullptr);
  EXPECT_EQ(m_pAvatar->GetRecord(id + 5), nullptr);
}

TEST_F(AvatarTest, WeaponFilesListRightHandFirstOnlyWhenTheyExist) {
  for (const char* f : {"AR07_3.BW3", "AL07_2.BW3", "AR07_1.BW3", "BR07_1.BW3", "BL07_1.BW3"})
    m_Dir.Write(std::string("Data/weapon/weapon/") + f, "x");
  // The files were written while the engine was already running; dropping the cached paths makes
  // the lookup see them.
  FlushWin32PathCache();
  // Right-hand files come before left-hand ones, each in rising number, and gaps such as AR07_2
  // are passed over.
  EXPECT_EQ(Avatar::ListWeaponFiles(0, 7),
            (std::vector<std::string>{"Data\\weapon\\weapon\\AR07_1.BW3", "Data\\weapon\\weapon\\AR07_3.BW3",
                                      "Data\\weapon\\weapon\\AL07_2.BW3"}));
  // Kind 1 lists its right-hand file alone, although BL07_1 was written too.
  EXPECT_EQ(Avatar::ListWeaponFiles(1, 7), (std::vector<std::string>{"Data\\weapon\\weapon\\BR07_1.BW3"}));
  EXPECT_TRUE(Avatar::ListWeaponFiles(7, 7).empty());
  // A leading letter gives the kind (B is 1, C is 2, D is 3), and the ending _2 or wepL means hand
  // 1. A name that fits no kind answers -1 with hand 0.
  const struct {
    const char* name;
    int kind, hand;
  } cases[] = {{"r0003_wepR", 0, 0}, {"r0003_wepL", 0, 1}, {"B_2", 1, 1}, {"D01_2", 3, 1},
               {"Hand_1", 6, 0},     {"weapon", -1, 0},    {"C", 2, 0}};
  for (const auto& t : cases) {
    EXPECT_EQ(Avatar::KindOfAttachment(t.name), t.kind) << t.name;
    EXPECT_EQ(Avatar::HandOfAttachment(t.name), t.hand) << t.name;
  }
}

TEST_F(AvatarTest, AWeaponSetBeforeShowsItsOldSlotWithoutLoading) {
  CombatCharacter* c = Fighter(1, 2);
  const DWORD id = c->GetNowModel()->GetAvatarID();
  AvatarRecord* r = m_pAvatar->GetRecord(id);
  m_pAvatar->SetWeapon(id, 1000);
  ASSERT_EQ(r->nSlotCount, 1);
  // Index 0 is the right-hand model and index 1 the left; the parents checked below confirm it.
  const KsID right = r->slots[0].models[0], left = r->slots[0].models[1];
  ASSERT_NE(right, 0u);
  ASSERT_NE(left, 0u);
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(right).IsVisible(), 1);
  const KsCharacterHandle h = Field3DHandle<KsCharacterHandle>(c->GetNowCharacterID());
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(right).GetParent(), h.GetBoneByName("forearm_r"));
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(left).GetParent(), h.GetBoneByName("forearm_l"));
  // Value 0 hides the weapon but keeps its slot and models, which is what lets the next call show
  // the same object again without adding a slot.
  m_pAvatar->SetWeapon(id, 0);
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(right).IsVisible(), 0);
  m_pAvatar->SetWeapon(id, 1000);
  EXPECT_EQ(r->nSlotCount, 1);
  EXPECT_EQ(r->slots[0].models[0], right);
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(right).IsVisible(), 1);
  CVector3 at;
  c->GetNowPosition(&at);
  RenderStage("combat_character_weapon.png", &at);
}

TEST_F(AvatarTest, ACharacterWithoutAKindGetsNoWeaponButAnEffect) {
  const KsID figure = m_pRc->GetCharacter("Char\\Figure.BWC");
  ASSERT_NE(figure, 0u);
  const DWORD id = m_pAvatar->CreateAvatar(figure);
  AvatarRecord* r = m_pAvatar->GetRecord(id);
  ASSERT_NE(r, nullptr);
  // No kind could be read from this figure, so SetWeapon adds no slot for it, while AttachFx works
  // without a kind.
  EXPECT_EQ(r->bKindKnown, 0);
  m_pAvatar->SetWeapon(id, 1000);
  EXPECT_EQ(r->nSlotCount, 0);
  EXPECT_EQ(m_pAvatar->AttachFx(id, 1), 1);
  AvatarFx* first = r->pEffect;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(m_pAvatar->AttachFx(id, 2), 1) << "an empty name changes nothing";
  EXPECT_EQ(r->pEffect, first);
  // The FX list has three entries, so 40 names nothing; unlike the empty entry 2, this removes the
  // running effect and answers 0.
  EXPECT_EQ(m_pAvatar->AttachFx(id, 40), 0) << "no name: the effect goes";
  EXPECT_EQ(r->pEffect, nullptr);
  m_pAvatar->DeleteAvatar(id);
  EXPECT_EQ(m_pAvatar->GetRecord(id), nullptr);
  m_pAvatar->SetWeapon(id, 1000);  // ignored
}

TEST_F(AvatarTest, APlayerFighterWearsItsRolesWeapon) {
  FightManStruct* e = Entry(0, 100);
  // The weapon has to be in the role before the fighter is loaded, since the test never calls
  // SetWeapon itself. The item's model value 1001 then reads as weapon 1 with FX entry 1.
  e->pRoleData->Equipment[0].nItemId = m_nWeaponItem;
  CombatCharacter* c = Fighter(0, 2, e);
  EXPECT_EQ(c->GetWeaponValue(), 1001);
  AvatarRecord* r = m_pAvatar->GetRecord(c->GetNowModel()->GetAvatarID());
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->nSlotCount, 1);
  EXPECT_EQ(r->slots[0].nWeapon, 1);
  EXPECT_NE(r->slots[0].effects[0], nullptr);
  // The model's own weapon attachments hide under the prop rule only for props; these show.
  const KsCharacterHandle h = Field3DHandle<KsCharacterHandle>(c->GetNowCharacterID());
  EXPECT_EQ(Field3DHandle<KsObjectHandle>(h.GetAttachment(0)).IsVisible(), 1);
}

// ---- Control ----

TEST(CombatCharacterControlTest, IndicesAreNeverReusedAndEmptyEntriesAreSkipped) {
  CombatCharacterControl control;
  EXPECT_EQ(control.AddCharacter(0, 1), 0);
  EXPECT_EQ(control.AddCharacter(1, 1), 1);
  EXPECT_EQ(control.AddCharacter(1, 1), 2);
  EXPECT_EQ(control.DeleteCharacter(1), 1);
  EXPECT_EQ(control.GetCharacter(1), nullptr);
  // The answer tells whether the index lies in the list, not whether a character was there: the
  // emptied index 1 gives 1, while 3 and -1 give 0.
  EXPECT_EQ(control.DeleteCharacter(1), 1) << "an empty entry";
  EXPECT_EQ(control.DeleteCharacter(3), 0);
  EXPECT_EQ(control.DeleteCharacter(-1), 0);
  // The freed index 1 is not handed out again, so an index held elsewhere can never come to mean
  // another character.
  EXPECT_EQ(control.AddCharacter(2, 3), 3);
  // The count includes the emptied entry, so code that loops up to it must expect null from
  // GetCharacter.
  EXPECT_EQ(control.GetCharacterCount(), 4);
  control.UpdateAll(1.05f);
  EXPECT_EQ(control.FindCharacter(1, 1), control.GetCharacter(2));
  EXPECT_EQ(control.GetCharacter(4), nullptr);
  for (int i = 0; i < 40; ++i) control.AddCharacter(0, 9);  // grows past 32 entries
  // Four entries from before plus the forty added.
  EXPECT_EQ(control.GetCharacterCount(), 44);
}

TEST(CombatCharacterControlTest, FindSkipsSlot0AndRemovedCharactersAndTakesTheFirst) {
  CombatCharacterControl control;
  control.AddCharacter(0, 0);
  control.AddCharacter(1, 4);
  control.AddCharacter(1, 4);
  // Slot 0 means no place in the formation, so a character added there cannot be found by slot.
  EXPECT_EQ(control.FindCharacter(0, 0), nullptr);
  // FindCharacter takes the slot first and then the side, the reverse of AddCharacter.
  EXPECT_EQ(control.FindCharacter(4, 1), control.GetCharacter(1));
  // A removed character keeps its index and can still be fetched by it; the search alone passes
  // over it and goes on to the next match.
  control.GetCharacter(1)->SetRemoved(1);
  EXPECT_EQ(control.FindCharacter(4, 1), control.GetCharacter(2));
  control.GetCharacter(2)->SetRemoved(1);
  EXPECT_EQ(control.FindCharacter(4, 1), nullptr);
  EXPECT_EQ(control.FindCharacter(4, 0), nullptr);
}

}  // namespace
}  // namespace wq7::test
