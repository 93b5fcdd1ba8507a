// Fixtures of the floating numbers' tests: the sample definitions and images written into the
// current folder, and a headless world with a scene (10 render groups) in a temporary folder,
// the test clock, the layout state and the billboard table reset around each test.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/ks_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "game/battle/stage/billboard_definition.h"
#include "game/battle/stage/floating_num.h"
#include "game/core/shell_globals.h"
#include "tests/game/battle/floating_num_sample.h"
#include "tests/game/headless_world.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

template <class H>
H FloatingNumTestHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

class FloatingNumWorldTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 240;
  void SetUp() override {
    StartHeadlessEngine(32 << 20, 8 << 20);
    g_WorldID = CreateHeadlessWorld(kWidth, kHeight);
    ASSERT_NE(g_WorldID, 0u);
    m_Scene = FloatingNumTestHandle<KsWorldHandle>(g_WorldID).CreateScene(10);
    ASSERT_NE(m_Scene, 0u);
    WriteFloatingNumSampleFiles();
    CFloatingNum::ResetLayoutState();
    ReleaseBillboardDefinitions();
  }
  void TearDown() override {
    ReleaseBillboardDefinitions();
    CFloatingNum::ResetLayoutState();
    g_WorldID = 0;
    StopHeadlessEngine();
  }

  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  KsID m_Scene = 0;
};

}  // namespace wq7::test
