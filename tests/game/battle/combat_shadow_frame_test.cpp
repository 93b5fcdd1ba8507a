// The fighters' shadows in the running game: a test battle on the sample data set, headless,
// nobody's gauge filling, a fixed camera; the ground around each fighter's feet is darker with
// its shadow than with the shadow made fully transparent.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/battle/combat_class.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/shell_globals.h"
#include "tests/game/battle/battle_fixture.h"

namespace wq7::test {
namespace {

// Reads the screen twice, once with the shadows and once with their opacity at zero, and compares
// single pixels at ground points projected through the stage camera. The points are computed once,
// before the first reading, so camera and fighters must hold still until the second.
class CombatShadowFrameTest : public BattleFrameFixture {
 protected:
  CombatShadowFrameTest() : BattleFrameFixture(2) {}

  // Gauges are emptied before each frame, so what one frame adds cannot build up over the many
  // frames run here.
  static void HeldFrame() {
    for (int i = 0; i < g_pCombat->GetPlayerTeam()->nCount; ++i) g_pCombat->GetPlayerTeam()->Man[i].nGauge = 0;
    for (int i = 0; i < g_pCombat->GetEnemyTeam()->nCount; ++i) g_pCombat->GetEnemyTeam()->Man[i].nGauge = 0;
    Frame();
  }
  // Sum of the three low colour bytes, 0 to 765; the top byte is ignored.
  static int Brightness(DWORD rgb) { return static_cast<int>(((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255)); }
};

TEST_F(CombatShadowFrameTest, EveryFighterStandsOnAShadow) {
  ASSERT_NO_FATAL_FAILURE(StartMap2TestBattle(HeldFrame));
  ASSERT_EQ(g_pCombat->GetCameraControl()->SetCamera(1, nullptr, 1, 1), 1);
  for (int i = 0; i < 40; ++i) HeldFrame();

  CombatCharacterControl& chars = *g_pCombat->GetCharacterControl();
  CombatKestrel3D& stage = *g_pCombat->GetCombatControl()->GetKestrel3D();
  KsViewportHandle viewport;
  viewport.SetID(stage.GetViewportID());
  struct Probe {
    CombatCharacter* c;
    int x, y;
  };
  // Three ground points beside and before each fighter's feet, inside its shadow's rim.
  std::vector<Probe> probes;
  for (const int side : {0, 1}) {
    const int nCount = side == 0 ? g_pCombat->GetPlayerTeam()->nCount : g_pCombat->GetEnemyTeam()->nCount;
    for (int n = 0; n < nCount; ++n) {
      // Characters are looked up by formation slot and side, so the member index goes through
      // nPosition first.
      const int slot = side == 0 ? g_pCombat->GetPlayerTeam()->nPosition[n] : g_pCombat->GetEnemyTeam()->nPosition[n];
      CombatCharacter* c = chars.FindCharacter(slot, side);
      ASSERT_NE(c, nullptr);
      ASSERT_NE(c->GetShadow(), 0u) << "side " << side << " fighter " << n + 1;
      CVector3 at;
      c->GetNowPosition(&at);
      for (const auto& d : {CVector3(-14, 0, 0), CVector3(14, 0, 0), CVector3(0, -14, 0)}) {
        float out[3] = {};
        ASSERT_TRUE(viewport.ProjectPoint(stage.GetCameraID(), at + d, out, 2, 0));
        probes.push_back({c, static_cast<int>(out[0]), static_cast<int>(out[1])});
      }
    }
  }
  // Three probes a fighter make this at least two fighters; with no probes the comparison loop
  // would pass without checking anything.
  ASSERT_GE(probes.size(), 6u);

  UINT width = 0;
  const std::vector<DWORD> withShadows = ReadScreen("combat_shadows.png", &width);
  for (const Probe& p : probes) {
    KsObjectHandle shadow;
    shadow.SetID(p.c->GetShadow());
    shadow.SetOpacity(0.0f);
  }
  // The new opacity needs a drawn frame before the second reading can show it.
  HeldFrame();
  const std::vector<DWORD> without = ReadScreen("combat_shadows_none.png", &width);
  ASSERT_EQ(withShadows.size(), without.size());
  const int height = static_cast<int>(withShadows.size() / width);
  for (const Probe& p : probes) {
    ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < static_cast<int>(width) && p.y < height);
    // Pixels lie row by row: at a width of 640, point (10, 2) is index 1290.
    const size_t i = static_cast<size_t>(p.y) * width + static_cast<size_t>(p.x);
    // The margin of 20 keeps tiny differences from passing: ground at 300 without the shadow must
    // read 279 or less with it.
    EXPECT_LT(Brightness(withShadows[i]) + 20, Brightness(without[i]))
        << "the ground at (" << p.x << ", " << p.y << ") is darker in the shadow";
  }
}

}  // namespace
}  // namespace wq7::test
