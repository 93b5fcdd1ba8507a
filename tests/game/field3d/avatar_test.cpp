// Effects hung on a character: the avatar's effect places a sphere emitter away from the origin
// at the character's base object, its particle system with its force, and marks it placed; a
// pose effect's particle emitter marked for a skin bears its particles from that skin.
#include "game/field3d/avatar.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "engine/effects/ks_fx_object.h"
#include "engine/effects/ks_fx_particles_ext.h"
#include "engine/effects/ks_fx_sphere_ext.h"
#include "game/field3d/ks_object_list.h"
#include "game/field3d/ks_person.h"
#include "game/field3d/ks_rc_manager.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

// The game is started once for the whole suite, while each test gets its own temporary folder,
// resource manager and scene. A fatal failure in SetUp skips the test body but still runs
// TearDown, where resetting an empty pointer does no harm.
class AvatarAttachTest : public GameFixture {
 protected:
  static void SetUpTestSuite() { StartSuiteGame(); }
  static void TearDownTestSuite() { EndSuiteGame(); }
  void SetUp() override {
    ASSERT_TRUE(SuiteGameRunning());
    m_pCd = std::make_unique<ScopedCurrentDir>(m_Files.path());
    // The current folder is already the temporary one, so the sample path must not depend on it.
    std::ifstream in(SampleDataFolder() / "Char/Figure.BWC", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string figure((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(figure.empty());
    m_Files.Write("Chars/Hero/c1.bwc", figure);
    m_pRc = std::make_unique<CKsRcManager>(g_WorldID);
    m_pRc->CreateScene();
    ASSERT_NE(m_pRc->GetSceneID(), 0u);
  }
  void TearDown() override {
    // The manager goes while its folder still exists. The object list is made anew last, because
    // the suite's game goes on to the next test.
    m_pRc.reset();
    m_pCd.reset();
    CreateKsObjectList();
  }

  TempDir m_Files;
  std::unique_ptr<ScopedCurrentDir> m_pCd;
  std::unique_ptr<CKsRcManager> m_pRc;
};

std::vector<float> WorldPosition(KsID id) {
  KsObjectHandle h;
  h.SetID(id);
  float p[3] = {};
  h.GetWorldPosition(&p[0], &p[1], &p[2]);
  return {p[0], p[1], p[2]};
}

TEST_F(AvatarAttachTest, ASphereEmitterIsPlacedAtTheCharacterWithItsParticlesAndMarked) {
  const KsID character = m_pRc->GetCharacter("Chars\\Hero\\c1.bwc");
  ASSERT_NE(character, 0u);
  KsCharacterHandle c;
  c.SetID(character);
  // Moved off the origin so that an emitter left at its default place cannot pass.
  c.SetPosition(100, 40, 0);
  KsFXExt fx(m_pRc->GetSceneID());
  auto* sphere = static_cast<KsFXSphereExt*>(fx.NewObject(-1, KS_FX_SPHERE, 1, 1));
  ASSERT_NE(sphere, nullptr);
  AttachFxToCharacter(&fx, character, 0);
  const std::vector<float> base = WorldPosition(c.GetBaseObject());
  // Checks that the move reached the base object. The position sums to 140, and the loose bound of
  // 50 leaves room for the base object's own offset.
  ASSERT_GT(base[0] + base[1] + base[2], 50.0f);
  EXPECT_EQ(sphere->GetPlacementMark(), 1);
  float emitter[3] = {};
  sphere->GetEmitterPosition(emitter);
  // Compared exactly, without a tolerance: the emitter must take over the very same floats.
  EXPECT_EQ(std::vector<float>(emitter, emitter + 3), base);
  // Force and particle system take the same place (under whatever they hang from).
  EXPECT_EQ(WorldPosition(sphere->GetParticleSystem()), WorldPosition(sphere->GetObjectID()));
}

TEST_F(AvatarAttachTest, APoseEmitterMarkedForASkinTakesThatSkinAsItsSource) {
  const KsID character = m_pRc->GetCharacter("Chars\\Hero\\c1.bwc");
  ASSERT_NE(character, 0u);
  KsCharacterHandle c;
  c.SetID(character);
  ASSERT_GT(c.GetSkinCount(), 0);
  // Takes the last skin, so that code which simply picks the first would fail on a figure with
  // several.
  const KsID skin = c.GetSkin(c.GetSkinCount() - 1);
  KsObjectHandle h;
  h.SetID(skin);
  std::string name = h.GetName();
  ASSERT_FALSE(name.empty());
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));  // case is ignored
  KsFxHolder holder;
  // The test owns the effect and deletes it at the end; the three emitter pointers must not be
  // used after that.
  holder.pEffect = new KsFXExt(m_pRc->GetSceneID());
  holder.dwCharacterID = character;
  // One emitter has mark and name, one has the name without the mark, and one has the mark with a
  // name that no skin bears. Only the first may get a source; the others stay at 0.
  auto* marked = static_cast<KsFXParticlesExt*>(holder.pEffect->NewObject(-1, KS_FX_PARTICLES, 1, 1));
  auto* unmarked = static_cast<KsFXParticlesExt*>(holder.pEffect->NewObject(-1, KS_FX_PARTICLES, 1, 1));
  auto* unknown = static_cast<KsFXParticlesExt*>(holder.pEffect->NewObject(-1, KS_FX_PARTICLES, 1, 1));
  marked->SetEmitterSourceName(name.c_str());
  marked->SetEmitterSourceMark(1);
  unmarked->SetEmitterSourceName(name.c_str());
  unknown->SetEmitterSourceName("NoSuchSkin");
  unknown->SetEmitterSourceMark(1);
  // Reads the effect and the character id from the holder, so both are set, and the emitters
  // prepared, before this call.
  holder.BindToCharacter();
  EXPECT_EQ(marked->GetEmitterSource(), skin);
  EXPECT_EQ(unmarked->GetEmitterSource(), 0u);
  EXPECT_EQ(unknown->GetEmitterSource(), 0u);
  delete holder.pEffect;
}

}  // namespace
}  // namespace wq7::test
