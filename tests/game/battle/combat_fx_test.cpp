// The battle's effects on the started game's world: an effect's advance up to its life (and
// past it when endless), a fly effect by id from the control's effect list, its glide over the
// effect's life in 25 ms steps, and its release once it has ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_object.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "engine/core/ks_object_handle.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/martial_art.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/battle/stage/combat_character_control.h"
#include <algorithm>
#include "game/core/shell_globals.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/win_time.h"
#include "tests/game/battle/martial_art_edit_sample.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/game/headless_world.h"
#include "game/field3d/ks_object_list.h"
#include "tests/support/temp_dir.h"
#include "tests/game/battle/floating_num_sample.h"
#include "tests/support/le_writer.h"

namespace wq7::test {
namespace {

// A one-billboard effect of the given life.
std::string CombatFxEffectFile(int life) {
  // The life is written twice, for the effect as a whole and for its billboard, so both end on the
  // same frame.
  const std::string l = std::to_string(life);
  return "FX v 1\n\nFXLife " + l +
         "\nTexturePath .\nModelPath .\n\nBeginObject 1 Billboard\n   Name Spark\n   Parent NULL\n"
         "   Size 20.000 20.000\n   Texture spark\n   Life " +
         l +
         "\n   RenderGroup 6\n   Init Enable 1\n   Init Position 0.000 0.000 0.000\n"
         "   Init FaceDirection 0.000 -1.000 0.000\n   Init UpDirection 0.000 0.000 1.000\nEndObject\n";
}

// Builds a name list: a 48-byte header (4 mark, 40 id, 4 count), 8 bytes for each name, then the
// names, each closed by a zero byte.
std::string CombatFxBfl(std::string_view id, const std::vector<std::string>& names) {
  LeWriter w;
  w.Bytes("BFL@").Fixed(id, 40).I32(static_cast<std::int32_t>(names.size()));
  // Offsets count from the start of the file. With the names "ab" and "c" the first is at 48 + 16
  // = 64 and the second at 67, past two letters and the zero byte.
  std::uint32_t at = 48 + 8 * static_cast<std::uint32_t>(names.size());
  for (const std::string& name : names) {
    w.U32(at).U32(0);
    at += static_cast<std::uint32_t>(name.size() + 1);
  }
  // The names must follow in the same order as the offsets above. An empty name still takes up its
  // one zero byte.
  for (const std::string& name : names) w.Bytes(name).Zeros(1);
  return w.str();
}

// Gives each test its own headless engine, world and temporary data directory, and tears them down
// in an order that respects who uses what.
class CombatFxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessEngine(1 << 22, 1 << 22);
    g_WorldID = CreateHeadlessWorld(320, 240);
    ASSERT_NE(g_WorldID, 0u);
    // The game's data paths are relative, so the temporary directory becomes the current one
    // before the manager and the control are built.
    m_pCd = std::make_unique<ScopedCurrentDir>(m_Files.path());
    WriteFloatingNumSampleFiles();
    for (const char* list : {"KestrelRcModel", "KestrelRcCamera", "KestrelRcScene", "KestrelFxList"})
      m_Files.Write(std::string("Bin/KestrelRc/") + list + ".BFL", CombatFxBfl(list, {}));
    m_Files.Write("Fx/Glide/short.cfx", CombatFxEffectFile(4));
    m_Files.Write("Fx/Glide/endless.cfx", CombatFxEffectFile(-2));
    // Ids count from 1: the four-frame effect is id 1 and the endless one id 2.
    std::vector<std::string> effects = {"Fx\\Glide\\short.cfx", "Fx\\Glide\\endless.cfx"};
    effects.resize(12);  // 3..12 empty
    m_Files.Write("Bin/Combat/EffectCombine.BFL", CombatFxBfl("WQ7Effect", effects));
    m_pRc = std::make_unique<CKsRcManager>(g_WorldID);
    m_pRc->CreateScene();
    // The global only borrows the manager. The fixture owns it, so TearDown clears the global
    // before freeing the object.
    g_pKsRcManager = m_pRc.get();
    m_Scene = m_pRc->GetSceneID();
    CombatControlClass::ResetRunState();
    wq7::test::WriteMartialArtEditFile();
    m_pControl = std::make_unique<CombatControlClass>(nullptr);
  }
  // The control goes first, while the manager, the world and the engine it was built on still
  // exist.
  void TearDown() override {
    m_pControl.reset();
    // No member of the fixture owns these two globals, so they are freed by hand. Each is taken
    // off the memory tracker before its delete, and a null one is skipped.
    for (auto* p : {static_cast<void*>(g_pCombatKestrel3D), static_cast<void*>(g_pFloatingNum)})
      if (p) UntrackMemory(p);
    delete g_pCombatKestrel3D;
    delete g_pFloatingNum;
    // Globals outlive the fixture, so a pointer left here would dangle in the next test.
    g_pCombatKestrel3D = nullptr;
    g_pFloatingNum = nullptr;
    g_pKsRcManager = nullptr;
    m_pRc.reset();
    DestroyKsObjectList();
    // Leaves the temporary directory before m_Files removes it, since Windows can't delete a
    // process's current directory.
    m_pCd.reset();
    g_WorldID = 0;
    StopHeadlessEngine();
  }
  // One update after the 25 ms the effect waits for.
  int Step(CombatEffect& e) {
    AdvanceTestClock(25);
    return e.Update(1.0f);
  }

  // Declared first and so destroyed last, after the members that may still use its files.
  TempDir m_Files;
  std::unique_ptr<ScopedCurrentDir> m_pCd;
  std::unique_ptr<CKsRcManager> m_pRc;
  std::unique_ptr<CombatControlClass> m_pControl;
  KsID m_Scene = 0;
};

TEST_F(CombatFxTest, AdvanceStopsAtTheLifeUnlessEndless) {
  CombatFx fx(m_Scene, 0, "Fx\\Glide\\short.cfx");
  ASSERT_NE(fx.GetFx(), nullptr);
  fx.Play();
  EXPECT_EQ(fx.IsPlaying(), 1);
  // A life of 4 allows four advances, to frame 4. The fifth answers 0.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fx.Advance(1.0f, -100.0f), 1) << i;
  EXPECT_EQ(fx.Advance(1.0f, -100.0f), 0);
  EXPECT_FLOAT_EQ(fx.GetFx()->GetFrame(), 4.0f);  // the ended advance moved nothing
  fx.Play();  // from the start again
  EXPECT_FLOAT_EQ(fx.GetFx()->GetFrame(), 0.0f);
  EXPECT_EQ(fx.Advance(1.0f, -100.0f), 1);
  fx.Stop();
  EXPECT_EQ(fx.IsPlaying(), 0);

  CombatFx endless(m_Scene, 0, "Fx\\Glide\\endless.cfx");
  ASSERT_NE(endless.GetFx(), nullptr);
  endless.Play();
  // Fifty steps go far past the four frames at which the other effect ends. ASSERT stops at the
  // first failure instead of reporting each later step too.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(endless.Advance(1.0f, -100.0f), 1) << i;
  EXPECT_FLOAT_EQ(endless.GetFx()->GetFrame(), 50.0f);
  // Playing it again rewinds its objects' frame counters and its own frame.
  endless.Play();
  EXPECT_FLOAT_EQ(endless.GetFx()->GetFrame(), 0.0f);
  EXPECT_FLOAT_EQ(endless.GetFx()->GetObject(0)->GetFrame(), 0.0f);

  CombatFx missing(m_Scene, 0, "Fx\\Glide\\nothing.txt");  // no effect kind: nothing loads
  EXPECT_EQ(missing.GetFx(), nullptr);
  // Playing and advancing have to cope with an effect that never loaded.
  missing.Play();
  EXPECT_EQ(missing.Advance(1.0f, -100.0f), 0);
}

TEST_F(CombatFxTest, EffectIdZeroHoldsNothing) {
  CombatEffect e;
  e.Init(m_Scene, 0);
  // Id 0 is a valid way to say "no effect": it counts as finished at once, unlike the ids in the
  // next test, which stop the game.
  EXPECT_EQ(e.IsFinished(), 1);
  EXPECT_EQ(Step(e), 0);
  EXPECT_EQ(e.GetPhase(0), -1);
}

TEST_F(CombatFxTest, AnEmptyOrMissingNameIsFatal) {
  CombatEffect e;
  // Id 12 is in the list with an empty name, while 13 lies past its end. Both must end in the same
  // message, which names the id.
  EXPECT_EQ(FatalMessageOf([&] { e.Init(m_Scene, 12); }), "Load Fx Failed ID: 12");
  EXPECT_EQ(FatalMessageOf([&] { e.Init(m_Scene, 13); }), "Load Fx Failed ID: 13");
}

TEST_F(CombatFxTest, GlideOverALifeOfFourLandsOnTheSixthUpdateThenTheEffectIsReleased) {
  CombatEffect e;
  e.Init(m_Scene, 1);
  ASSERT_NE(e.GetCombatFx(), nullptr);
  ASSERT_EQ(e.GetLife(), 4);
  e.SetStartPosition(CVector3(0, 0, 0));
  // Mode 3 spreads the way over the effect's life: 40 units over 4 frames make a step of 10.
  e.SetMove(CVector3(40, 0, 0), 3);
  EXPECT_EQ(e.IsFinished(), 0);
  // The effect stands at frame 0 of 4: frame 2 is still to come (0), frame 4 is outside its life
  // (2), and frame 0 is already reached (1).
  EXPECT_EQ(e.GetPhase(2), 0);
  EXPECT_EQ(e.GetPhase(4), 2);
  EXPECT_EQ(e.GetPhase(0), 1);
  // The answer is a set of bits, so bit 1 is tested by itself.
  EXPECT_EQ(Step(e) & 1, 1);  // starts the glide
  // Without 25 ms more nothing moves.
  const int held = e.Update(1.0f);
  EXPECT_EQ(held & 1, 1);
  // The first update started the glide without moving, and the call without 25 ms changed nothing,
  // so the fifth update stands at 3 steps of 10.
  for (int n = 2; n <= 5; ++n) Step(e);
  CVector3 at;
  e.GetPosition(&at);
  EXPECT_FLOAT_EQ(at.x, 30.0f);  // start + step x 3 on the fifth update
  EXPECT_EQ(e.GetMoveMode(), 3);
  const int state = Step(e);  // lands, the effect has ended and nothing moves
  EXPECT_EQ(e.GetMoveMode(), 0);
  // Bit 4 reports the release, and the effect is gone within the same update. A pointer taken from
  // GetCombatFx earlier is no longer valid after it.
  EXPECT_EQ(state & 4, 4);
  EXPECT_EQ(e.GetCombatFx(), nullptr);
  EXPECT_EQ(e.IsFinished(), 1);
}

TEST_F(CombatFxTest, PlacedEffectKeepsAdvancingOnlyWhileItLives) {
  CombatEffect e;
  e.Init(m_Scene, 2);  // endless
  ASSERT_NE(e.GetCombatFx(), nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Step(e), 1) << i;
  EXPECT_NE(e.GetCombatFx(), nullptr);
  // Mode 1 puts the effect at the point within a single update, without a glide.
  e.SetMove(CVector3(5, 6, 7), 1);
  Step(e);
  CVector3 at;
  e.GetPosition(&at);
  EXPECT_EQ(at, CVector3(5, 6, 7));
}

TEST_F(CombatFxTest, PlacingMovesEachSphereEmitterToThePointOnceAndMarksIt) {
  CombatEffect e;
  e.Init(m_Scene, 2);
  ASSERT_NE(e.GetCombatFx(), nullptr);
  KsFXExt* fx = e.GetCombatFx()->GetFx();
  // The effect file holds just a billboard, so the sphere is added by hand.
  auto* sphere = static_cast<KsFXSphereExt*>(fx->NewObject(-1, KS_FX_SPHERE, 1, 1));
  ASSERT_NE(sphere, nullptr);
  // Hung on the effect's root, which the placing moves as well.
  sphere->SetHostObject(fx->GetRootObjectID());
  e.PlaceAt(CVector3(50, 60, 70));
  EXPECT_EQ(sphere->GetPlacementMark(), 1);
  EXPECT_EQ(e.GetCombatFx()->m_bEmittersPlaced, 1);
  float emitter[3] = {};
  sphere->GetEmitterPosition(emitter);
  EXPECT_EQ((std::vector<float>(emitter, emitter + 3)), (std::vector<float>{50, 60, 70}));
  // World positions are compared because the host has moved to the same point. Had the sphere also
  // kept the point as its offset from the root, it would stand at 100, 120, 140.
  for (KsID id : {sphere->GetObjectID(), sphere->GetParticleSystem()}) {
    KsObjectHandle h;
    h.SetID(id);
    float w[3] = {};
    h.GetWorldPosition(&w[0], &w[1], &w[2]);
    EXPECT_EQ((std::vector<float>(w, w + 3)), (std::vector<float>{50, 60, 70})) << id;
  }
  // Only the first placing moves the emitters; later ones move the root.
  e.PlaceAt(CVector3(1, 2, 3));
  sphere->GetEmitterPosition(emitter);
  EXPECT_EQ(emitter[0], 50.0f);
}


// ---- The performance's effect stages on these effects ----

class MartialArtStageTest : public CombatFxTest {};

// One actor and three targets (bare characters: every action frame counts as reached); fly
// placement 0 of the four-frame effect tinted red at 40 %, then the same effect on each target.
TEST_F(MartialArtStageTest, AFlyToEachTargetThenAnEffectOnEachOfThemThenTheRecordEnds) {
  CombatCharacterControl* chars = m_pControl->GetCharacterControl();
  CMartialArtControl* queue = m_pControl->GetMartialArtControl();
  // Zeroed first, so that the stages not set below stay off. The record must live as long as the
  // slot points to it.
  MartialArtEditRecord e{};
  e.nFlyEffect = 1;
  e.nFlyEffectType = 0;
  e.nFlyEffectMix = 1;
  e.nFlyEffectMixColor = 2;
  e.nFlyEffectMixRate = 40;
  e.nFlyEffectNext = 3;
  e.nTargetEffect = 1;
  e.nTargetHitFrame = -1;
  auto r = std::make_unique<CombatProgressData>();
  ClearCombatProgressData(r.get());
  r->Kind = kCombatKindItem;
  r->ActorSide = 0, r->ActorCount = 1, r->ActorEntry[0] = 1, r->ActorSlot[0] = 1;
  r->TargetSide = 1;
  ASSERT_EQ(queue->PushProgressData(r.get()), 1);
  // The queue works on its own slot, so what follows is written there and not to the record that
  // was pushed.
  CombatProgressData& slot = *queue->GetSlot(0);
  slot.Started = 1;
  slot.Edit = &e;
  slot.ActorChars[slot.ActorCharCount++] = chars->GetCharacter(chars->AddCharacter(0, 1));
  for (int t = 1; t <= 3; ++t) {
    // The count goes up in the next statement, not here, so that entry and slot share one index.
    slot.TargetEntry[slot.TargetCount] = t;
    slot.TargetSlot[slot.TargetCount++] = t;
    slot.TargetChars[slot.TargetCharCount++] = chars->GetCharacter(chars->AddCharacter(1, t));
  }
  int nFlyMax = 0, nTargetMax = 0, bTinted = 0, nFlyDoneFrame = -1, nTargetsFrame = -1;
  // The limit of 60 passes keeps a record that never ends from hanging the test; the check on Busy
  // after the loop then reports it.
  for (int f = 0; f < 60 && slot.Busy; ++f) {
    // 30 ms is more than the 25 ms an effect waits for, so each pass lets the effects advance.
    AdvanceTestClock(30);
    queue->UpdatePerformances();
    // Peaks are kept because effects are released as they end. They are read between the two queue
    // calls, before Update can close the record.
    nFlyMax = std::max(nFlyMax, static_cast<int>(slot.FlyEffectCount));
    nTargetMax = std::max(nTargetMax, static_cast<int>(slot.TargetEffectCount));
    if (slot.MixOverlay[1]) bTinted = 1;
    // Taken on the first pass that shows the flag, so the frame number and the tint check belong
    // to the moment the stage ends.
    if (nFlyDoneFrame < 0 && slot.StageFlags[kArtFlyDone]) {
      nFlyDoneFrame = f;
      EXPECT_EQ(slot.MixOverlay[1], 0) << "the tint goes with its stage";
    }
    if (nTargetsFrame < 0 && slot.TargetEffectCount) {
      nTargetsFrame = f;
      // At least 1, because the fly effect may already be past frame 3 when the targets' effects
      // are first seen.
      EXPECT_GE(slot.FlyEffects[0]->GetPhase(3), 1) << "the targets' effects wait for fly frame 3";
    }
    queue->Update();
  }
  EXPECT_FALSE(slot.Busy);
  EXPECT_EQ(nFlyMax, 3) << "one fly effect to each target";
  EXPECT_EQ(nTargetMax, 3);
  EXPECT_EQ(bTinted, 1);
  EXPECT_GE(nTargetsFrame, 0);
  // -1 would mean that the fly stage never ended, and 0 that it ended on the first pass without
  // flying.
  EXPECT_GT(nFlyDoneFrame, 0);
}

}  // namespace
}  // namespace wq7::test
