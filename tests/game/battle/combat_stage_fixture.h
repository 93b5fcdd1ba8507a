// The battle stage on the headless engine with the sample data set: a 640 x 384 world, the
// resource manager with its lists, and a 3D battle control made on it. With
// WQ7_SAVE_FRAMES_DIR set, frames the tests read are saved there as PNG files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "engine/core/ks_handle.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/stage/combat_control.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/field3d/ks_object_list.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/game/battle/martial_art_edit_sample.h"
#include "tests/game/headless_world.h"
#include "tests/game/shell/fatal_report.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {

// Brings up a headless engine, a world, the resource manager and the battle control for each test,
// and takes them down again through the same globals the game code uses. SetUp builds each layer
// before the one that needs it, and TearDown starts with the control and stops the engine last. A
// test calls StartStage first, then works on the scene and reads pixels through Frame.
constexpr int kCombatStageWidth = 640, kCombatStageHeight = 384;

class CombatStageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessEngine(1 << 23, 1 << 23);
    SetScreenSize(kCombatStageWidth, kCombatStageHeight);
    g_WorldID = CreateHeadlessWorld(kCombatStageWidth, kCombatStageHeight);
    ASSERT_NE(g_WorldID, 0u);
#ifdef WQ7_SAMPLEDATA_EXE
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
#endif
    // The working directory moves to the temporary folder before the game objects are made, so
    // relative file names resolve there.
    m_pCd = std::make_unique<ScopedCurrentDir>(m_Dir.path());
    g_GameState = GameStateStruct{};
    g_GameState.GameMode = 31;
    g_GameState.BattleCameraSwitch = 1;
    g_BattlePostEffect = BattlePostEffectStruct{};
    g_bCombatAmbientSwitch = 1;
    m_pRc = std::make_unique<CKsRcManager>(g_WorldID);
    m_pRc->CreateScene();
    g_pKsRcManager = m_pRc.get();
    CombatControlClass::ResetRunState();
    ResetCombatCameraPersist();
    // The file has to exist before the control is constructed on the next line.
    wq7::test::WriteMartialArtEditFile();
    m_pControl = std::make_unique<CombatControlClass>(nullptr);
  }
  void TearDown() override {
    // The control goes first, while the scene, the resource manager and the world still exist.
    m_pControl.reset();
    // Tracker entries are dropped while the pointers are still valid. Either global may be null,
    // which delete accepts without a check.
    for (auto* p : {static_cast<void*>(g_pCombatKestrel3D), static_cast<void*>(g_pFloatingNum)})
      if (p) UntrackMemory(p);
    delete g_pCombatKestrel3D;
    delete g_pFloatingNum;
    g_pCombatKestrel3D = nullptr;
    g_pFloatingNum = nullptr;
    g_pKsRcManager = nullptr;
    m_pRc.reset();
    DestroyKsObjectList();
    ResetCombatCameraPersist();
    m_pCd.reset();
    g_WorldID = 0;
    g_GameState = GameStateStruct{};
    g_bCombatAmbientSwitch = 1;
    StopHeadlessEngine();
  }

  // Scene 1 started and loaded, camera 1 shown.
  void StartStage() {
    // A failing ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(m_pControl->StartCombat(1), 1);
    ASSERT_EQ(m_pControl->LoadCombatScene(1), 1);
    CombatCameraControl* cameras = m_pControl->GetCameraControl();
    ASSERT_NE(cameras->GetCamera(1), nullptr);
    ASSERT_EQ(cameras->SetCamera(1, nullptr, 1, 1), 1);
  }
  // Usable only while g_pCombatKestrel3D is set; TearDown clears it.
  CombatKestrel3D& Scene() { return *g_pCombatKestrel3D; }

  // The back buffer as A8R8G8B8 pixels; saved as a PNG when WQ7_SAVE_FRAMES_DIR names a folder.
  std::vector<DWORD> Frame(const char* pszPng) {
    IDirect3DDevice9* device = KSGetWorldDevice(g_WorldID);
    // An empty variable counts as unset. The result of the save is ignored, so a folder that
    // cannot be written does not fail the test.
    if (const char* folder = std::getenv("WQ7_SAVE_FRAMES_DIR"); folder && *folder)
      D3DXSaveSurfaceToFileA((std::string(folder) + "/" + pszPng).c_str(), D3DXIFF_PNG,
                             KSGetWorldBackBuffer(g_WorldID), nullptr, nullptr);
    return ReadPixels(device);
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlasts everything
  // that may use it.
  TempDir m_Dir;
  std::unique_ptr<ScopedCurrentDir> m_pCd;
  std::unique_ptr<CKsRcManager> m_pRc;
  std::unique_ptr<CombatControlClass> m_pControl;
  ScopedFatalCatcher m_Fatal;
};

}  // namespace wq7::test
