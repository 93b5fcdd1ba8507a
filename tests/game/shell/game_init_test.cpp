// The initialisation on the sample data set: the first mode, the direct start, the edition
// switch of the command line, and every failure with its report text and the window destroyed;
// the test fixture's game shared by a suite.
#include <gtest/gtest.h>

#include "base/core/error_log.h"
#include "base/device/device_hooks.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_device_record.h"
#include "engine/render/ks_window.h"
#include "game/collection/menu_collection.h"
#include "game/core/all_design_file.h"
#include "game/core/bink_sdk.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "game/field/map_class.h"
#include "game/field/route_finder.h"
#include "game/shell/game_init.h"
#include "game/shell/game_managers.h"
#include "game/title/start_menu_select.h"
#include "platform/datalib/source_data_file.h"
#include "platform/win32/win_window.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

using GameInitTest = GameFixture;

TEST_F(GameInitTest, LauncherLineOpensTheTitle) {
  ASSERT_EQ(StartGame("MAP=0 /w /sWidth=1024 /sHeight=768"), 1);
  EXPECT_TRUE(IsWindow(g_hMainWnd));
  EXPECT_EQ(g_GameState.GameMode, 0);
  // The title is open at its choices with the first attract video playing.
  EXPECT_EQ(g_pStartMenuSelect->GetSubScreen(), 0);
  EXPECT_EQ(g_pStartMenuSelect->IsAttractVideo(), 1);
  ASSERT_NE(g_pBinkSdk, nullptr);
  EXPECT_NE(g_pBinkSdk->GetBink(), nullptr);
  RECT rc{};
  GetClientRect(g_hMainWnd, &rc);
  EXPECT_EQ(rc.right - rc.left, 1024);
  EXPECT_EQ(rc.bottom - rc.top, 768);
  EXPECT_EQ(g_ScreenDepth, 16);
}

// A failed 2D object of the device wrapper (its state block, quad buffer or sprite) goes to the
// GUI's trace: the trace box when the report asks for one.
TEST_F(GameInitTest, TheDeviceWrappersFailuresReachTheTraceBox) {
  ASSERT_EQ(StartGame(), 1);
  Boxes().clear();
  GraphicsTrace("wq_graphics.cpp", 86, D3DERR_OUTOFVIDEOMEMORY,
                "m_pDevice->CreateStateBlock( D3DSBT_ALL, &m_pStateBlock )", 1);
  GraphicsTrace("wq_graphics.cpp", 113, E_FAIL, "D3DXCreateSprite", 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0],
            "Unexpected error encountered: wq_graphics.cpp(86): m_pDevice->CreateStateBlock( D3DSBT_ALL, "
            "&m_pStateBlock ) hr=0x8876017c (D3DERR_OUTOFVIDEOMEMORY)\n");
}

TEST_F(GameInitTest, ThreeDOptionsReachTheEngineBeforeTheMainWorldIsMade) {
  g_Game3DConfig.HighZ = 0;
  g_Game3DConfig.SwapEffect = 1;
  g_Game3DConfig.LightMap = 0;
  ASSERT_EQ(StartGame(), 1);
  EXPECT_EQ(KSGetMainWorld(), g_WorldID);
  EXPECT_EQ(KSGetWorldWindow(g_WorldID), g_hMainWnd);
  EXPECT_EQ(KSGetDeviceStencilDepth(), 0);
  KsWorld* pWorld = KSGetWorld(g_WorldID);
  ASSERT_NE(pWorld, nullptr);
  EXPECT_STREQ(pWorld->GetShaderPath(), ".\\Data\\Shader");
  const KSDeviceRecord* pRecord = KSGetDeviceRecord(pWorld->GetGraphicsSystemID());
  ASSERT_NE(pRecord, nullptr);
  EXPECT_EQ(pRecord->PresentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(pRecord->PresentParams.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(pRecord->PresentParams.BackBufferWidth, static_cast<UINT>(g_ScreenWidth));
}

// The launcher's texture detail: TexSize 1 prefers the "s_" file, AutoScale halves or quarters.
TEST_F(GameInitTest, TextureDetailOfTheThreeDOptionsReachesTheEngineTextureLoads) {
  const struct {
    int texSize, autoScale;
    const char* name;
    int width;
  } cases[] = {{0, 0, "stone", 64}, {1, 0, "s_stone", 32}, {0, 1, "stone", 32}, {1, 2, "s_stone", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "TexSize " << c.texSize << ", AutoScale " << c.autoScale);
    g_Game3DConfig.TexSize = c.texSize;
    g_Game3DConfig.AutoScale = c.autoScale;
    ASSERT_EQ(StartGame(), 1);
    KsWorld* pWorld = KSGetWorld(g_WorldID);
    ASSERT_NE(pWorld, nullptr);
    pWorld->SetPath(KS_PATH_TEXTURE, "Texture");
    KsMaterial* m = KSGetMaterial(pWorld->CreateMaterial(nullptr, nullptr, nullptr, 20.0f, nullptr, 1.0f, 0));
    ASSERT_NE(m, nullptr);
    ASSERT_GE(m->LoadTexture(0, 0, "stone", 0, 0, 0, 0, 1, 0, 0, nullptr), 0);
    EXPECT_STREQ(m->GetTexture(0, 0)->Name, c.name);
    EXPECT_EQ(m->GetTexture(0, 0)->Width, c.width);
    pWorld->ReleaseMaterial(m->GetIndex());
    EndGame();
  }
}

// The game's effects switch, whoever sets it (configuration, setup page, field command, a loaded
// save), stops the particle emitters at once.
TEST_F(GameInitTest, TheGamesEffectsSwitchStopsTheParticleEmitters) {
  ASSERT_EQ(StartGame(), 1);
  KsWorld* pWorld = KSGetWorld(g_WorldID);
  ASSERT_NE(pWorld, nullptr);
  Ks3DScene* pScene = KSGetScene(pWorld->CreateScene(1));
  ASSERT_NE(pScene, nullptr);
  auto* pSystem = static_cast<KsParticleSystem*>(KsGetObject(pScene->CreateParticleSystem(0, 10)));
  ASSERT_NE(pSystem, nullptr);
  g_GameState.EffectsShown = 1;
  EXPECT_EQ(pSystem->EmitAtEmitterPoints(2, 1), 2);
  g_GameState.EffectsShown = 0;
  EXPECT_EQ(pSystem->EmitAtEmitterPoints(2, 1), 0);
  g_GameState.EffectsShown = 1;
  EXPECT_EQ(pSystem->EmitAtEmitterPoints(2, 1), 2);
}

TEST_F(GameInitTest, DirectStartEntersTheMapWithTheRole) {
  ASSERT_EQ(StartGame("MAP=2 ROLE=5 /w"), 1);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(g_pPeople->m_nMap, 2);
  EXPECT_EQ(g_pRoleManGroupControl->GetNowRoleIndex(), 5);
}

TEST_F(GameInitTest, EditionSwitchOfTheCommandLineComesBeforeTheManagers) {
  ASSERT_EQ(StartGame("/ZV=1 /w"), 1);
  EXPECT_EQ(g_GameState.Edition, 1);
  EXPECT_EQ(GetSourceEdition(), 1);  // dllSetZV with the edition + 1
}

TEST_F(GameInitTest, BaseEditionTellsTheDataLibraryEditionOne) {
  ASSERT_EQ(StartGame("/w"), 1);
  EXPECT_EQ(GetSourceEdition(), 0);
}

TEST_F(GameInitTest, FailuresAnswerZeroWithTheirReportAndNoWindow) {
  struct Case {
    const char* line;
    bool bNoWorld;    // the engine's entry has not run, so no window can be made
    bool* knob;       // a failure switched on for the case
    const char* box;  // the exit report of the shut-down shows the pending report text
  };
  const Case cases[] = {
      {"/w", true, nullptr, nullptr},                                  // no window, no world
      {"/w", false, &g_bRouteGridFails, "Report: Memory not enough"},  // route grid
      // a direct start map the map table does not hold: the map load's report
      {"MAP=999 /w", false, nullptr, "Report: Map number #999 failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Boxes().clear();
    g_ScreenWidth = 1024;
    if (c.bNoWorld) KSResetWindowLayer();
    if (c.knob) *c.knob = true;
    EXPECT_EQ(StartGame(c.line), 0);
    if (c.bNoWorld) RegisterWindowClass();
    EXPECT_EQ(g_hMainWnd, nullptr);
    EXPECT_EQ(g_pStartMenuSelect, nullptr);
    if (c.box)
      EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    else
      EXPECT_TRUE(Boxes().empty());
    if (c.knob) *c.knob = false;
  }
}

TEST_F(GameInitTest, ManagerFailureEndsTheGameThroughTheWholeShutDown) {
  SetManagerCreateFailure("g_pPeople");
  try {
    StartGame();
    FAIL() << "no fatal report";
  } catch (const ExitGameException& report) {
    EXPECT_EQ(report.Message(), "Init People Grup error");
  }
  EXPECT_EQ(g_hMainWnd, nullptr);
  EXPECT_EQ(g_pMapData, nullptr);  // released by the shut-down
  EXPECT_EQ(g_pStartMenuSelect, nullptr);
}

// ---- One game for a suite ----

int g_nSuiteStarts = 0;

class SuiteGameTest : public GameFixture {
 protected:
  static void SetUpTestSuite() {
    g_nSuiteStarts = 0;
    StartSuiteGame("MAP=0 /w", [] { ++g_nSuiteStarts; });
  }
  static void TearDownTestSuite() { EndSuiteGame(); }
  void SetUp() override { ASSERT_TRUE(SuiteGameRunning()); }
};

// Another test's fixture made and ended inside the suite's game.
class FixtureProbe : public GameFixture {
 public:
  void TestBody() override {}
};

TEST_F(SuiteGameTest, ATestsFixtureLeavesTheSuitesGameRunning) {
  const HWND hWnd = g_hMainWnd;
  const int starts = g_nSuiteStarts;
  Boxes().push_back("box");
  { FixtureProbe probe; }
  EXPECT_EQ(g_hMainWnd, hWnd);
  EXPECT_NE(g_pStartMenuSelect, nullptr);
  EXPECT_TRUE(Boxes().empty()) << "each test starts with no boxes";
  EXPECT_TRUE(SuiteGameRunning());
  EXPECT_EQ(g_nSuiteStarts, starts) << "no new start";
}

// A test that ended the game (as a fatal report does) leaves the next one a fresh start, with
// the suite's step before the start run again.
TEST_F(SuiteGameTest, AnEndedGameIsStartedAgain) {
  const int starts = g_nSuiteStarts;
  EndGame();
  ASSERT_EQ(g_hMainWnd, nullptr);
  EXPECT_TRUE(SuiteGameRunning());
  EXPECT_NE(g_hMainWnd, nullptr);
  EXPECT_NE(g_pStartMenuSelect, nullptr);
  EXPECT_EQ(g_nSuiteStarts, starts + 1);
}

}  // namespace
}  // namespace wq7::test
