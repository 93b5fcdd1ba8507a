#include "game/shell/full_screen_effect.h"
#include "game/shell/game_init.h"

#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/huge_pages.h"
#include "base/core/memory_tracker.h"
#include "base/device/device_hooks.h"
#include "base/device/wq_graphics.h"
#include "base/file/pack_manager.h"
#include "base/file/zip_manager.h"
#include "base/gfx/color_mix.h"
#include "base/gfx/screen_layer.h"
#include "base/input/direct_input.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_window.h"
#include "game/core/game3d_config.h"
#include "game/core/game_state.h"
#include "game/core/gui_keyboard.h"
#include "game/core/gui_mouse.h"
#include "game/core/key_bindings.h"
#include "game/core/shell_globals.h"
#include "game/core/shell_options.h"
#include "game/data/event_class.h"
#include "game/data/role_group_control.h"
#include "game/field/people_class.h"
#include "game/field/map_class.h"
#include "game/field/route_finder.h"
#include "game/field3d/ks_people_manager.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/toolkit/gui_resource_manager.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
#include "game/gui/xml/xml_reader.h"
#include "game/shell/command_line.h"
#include "game/shell/game_frame.h"
#include "game/shell/game_managers.h"
#include "game/shell/game_window.h"
#include "game/shell/layer_links.h"
#include "game/shell/message_routes.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_window.h"

namespace {
constexpr const char kMainSource[] = ".\\Src\\6RMain.cpp";
constexpr const char kInitComClassSource[] = ".\\Src\\6RInitComClass.cpp";

// The window, the device, the textures, the menus and the managers that the start makes fill
// some tens of megabytes of the C heap (the engine's heaps have mappings of their own).
constexpr std::size_t kStartHeapReserve = std::size_t{48} << 20;

void CreateEngineManagers() {
  if (!g_pKsRcManager) {
    g_pKsRcManager = new (std::nothrow) CKsRcManager(g_WorldID);
    TrackMemory(g_pKsRcManager, sizeof(CKsRcManager), kMainSource, 688);
    if (g_pKsRcManager) g_pKsRcManager->Start();
  }
  if (!g_pKsPeopleManager) {
    g_pKsPeopleManager = new (std::nothrow) CKsPeopleManager(g_WorldID);
    TrackMemory(g_pKsPeopleManager, sizeof(CKsPeopleManager), kMainSource, 693);
  }
}

// The layouts InitGameClass reads, on a client area g_ScreenWidth wide: the story selection's.
// The main menu's, the collection's, the workshop's and the trade menu's are read over the
// frames after the start (StepLaterBuilds of the frame services).
std::vector<std::string> StartLayoutPaths() {
  char szPath[kLayoutPathLength];
  MakeLayoutPath(szPath, ChooseLayoutFileFor(kLayoutStorySelect, g_ScreenWidth));
  return {szPath};
}

// Parses the start screens' layouts on a worker while the window, the device and the managers
// before those screens are made; whatever the start did not take is freed at its end.
class StartLayoutsAhead {
 public:
  StartLayoutsAhead() { BeginXMLParsesAhead(StartLayoutPaths()); }
  ~StartLayoutsAhead() { EndXMLParsesAhead(); }
  StartLayoutsAhead(const StartLayoutsAhead&) = delete;
  StartLayoutsAhead& operator=(const StartLayoutsAhead&) = delete;
};
}  // namespace

int InitGame(HINSTANCE, const char* pszCommandLine) {
  ReserveHugePageHeap(kStartHeapReserve);
  InstallGameLinks();
  CommandLineOptions options;
  g_bWheelByScroll = 1;
  ReadCommandLine(pszCommandLine, &options);
  const StartLayoutsAhead layouts;
  if (!InitGameWindow("Wind Quest 4 ZV", options.nFullScreen)) {
    DestroyWindow(g_hMainWnd);
    return 0;
  }
  ShowCursor(FALSE);  // the game draws its own
  InitZipManager();
  InitXfPackManager();
  CreateEngineManagers();
  if (g_pKsPeopleManager)
    g_pKsPeopleManager->Init(g_hMainWnd, 0, 0, g_ScreenWidth, g_ScreenHeight, g_ScreenDepth, options.nFullScreen);
  if (!InitGameObjects()) {
    DestroyWindow(g_hMainWnd);
    return 0;
  }
  if (g_pPeople) {
    g_pPeople->SetGameDifficulty(0);
    if (options.nStartRole && g_pRoleManGroupControl) g_pRoleManGroupControl->SetNowRoleIndex(options.nStartRole);
    if (!options.nStartMap) {
      EnterTitle(1);
    } else {
      if (!g_pPeople->DirectStart(g_pMapData, options.nStartMap)) {
        DestroyWindow(g_hMainWnd);
        return 0;
      }
      if (g_pRoleManGroupControl) {
        g_pRoleManGroupControl->InitStartNewGame();
        g_pRoleManGroupControl->ProcessStartNewGameStory(0, nullptr);
      }
      g_pPeople->PlaceNewGameObjects();
      g_pPeople->PlaceNewGameItems();
      if (g_pGameEvent) g_pGameEvent->InitEventProcessData();
    }
  }
  return 1;
}

int InitGameWindow(const char* pszTitle, int nFullScreen) {
  g_ScreenDepth = 16;
  // The device options of the 3D configuration reach the engine before its device is made.
  KSSetSwapEffectOption(g_Game3DConfig.SwapEffect);
  KSSetClipOption(g_Game3DConfig.Clip);
  KSSetHighZOption(g_Game3DConfig.HighZ);
  // Texture detail: "s_" files first, and the scale-down of file textures.
  KSSetSmallTextures(g_Game3DConfig.TexSize);
  KSSetTextureAutoScale(g_Game3DConfig.AutoScale);
  // The particle emitters read the game's effects switch itself.
  KSSetParticleEffectsSwitch(&g_GameState.EffectsShown);
  // The full-screen effect follows the shared device reset while it exists.
  KSSetFullScreenEffectDeviceHooks(
      [] {
        if (g_pFullScreenEffect) g_pFullScreenEffect->OnLostDevice();
      },
      [] {
        if (g_pFullScreenEffect) g_pFullScreenEffect->OnResetDevice();
      });
  // So do the battle dialogs' resources while their manager exists.
  KSSetDialogResourceDeviceHooks(CombatMenuRcOnLostDevice, CombatMenuRcOnResetDevice);
  // The 2D device wrapper reports its failures through the GUI's trace (output and box).
  SetGraphicsTraceHook([](const char* pszFile, int nLine, HRESULT hr, const char* pszText, int bBox) {
    GUITrace(pszFile, static_cast<DWORD>(nLine), hr, pszText, bBox);
  });
  const KsID dwWorld = KSCreateGameWindow(pszTitle, 0, 0, g_ScreenWidth, g_ScreenHeight, 16, nFullScreen);
  if (!dwWorld) return 0;
  g_WorldID = dwWorld;
  if (KsWorld* pWorld = KSGetWorld(dwWorld)) {
    pWorld->SetPath(KS_PATH_SHADER, ".\\Data\\Shader");
    if (!g_Game3DConfig.LightMap) pWorld->SetTextureStageLimit(1);
  }
  g_hMainWnd = KSGetWorldWindow(dwWorld);
  g_ClientRect = {0, 0, g_ScreenWidth, g_ScreenHeight};
  SetClipRect(0, 0, g_ScreenWidth, g_ScreenHeight);
  IDirect3D9* pDirect3D = KSGetWorldDirect3D(dwWorld);
  IDirect3DDevice9* pDevice = KSGetWorldDirect3DDevice(dwWorld);
  if (!CreateWQGraphics(g_hMainWnd, nFullScreen, g_ScreenWidth, g_ScreenHeight, pDirect3D, pDevice)) {
    SetFileErrorMessage(FILE_ERROR_TEXT, "DirectX Init Error!");
    return 0;
  }
  InitScreenLayer(g_hMainWnd, nFullScreen, g_ScreenWidth, g_ScreenHeight, 16, pDirect3D, pDevice);
  SetScreenBitDepth(16);
  AttachWorkSurface(GetWQGraphics()->GetBackBuffer());
  AttachBackSurface(GetWQGraphics()->GetBackBuffer());
  UpdateClientRect();
  if (!nFullScreen) SetClipRect(g_ClientRect.left, g_ClientRect.top, g_ClientRect.right, g_ClientRect.bottom);
  SetBattlePostEffectDefaults(0);
  return 1;
}

void SetBattlePostEffectDefaults(int nMode) { g_BattlePostEffect = {nMode, 256, 192, 4, 2.2f, 0.5f}; }

int InitGameObjects() {
  SeedRandom();
  if (PATH_CreateGrid(1024, 768) != 0) {
    SetFileErrorMessage(FILE_ERROR_TEXT, "Memory not enough");
    return 0;
  }
  if (!InitBaseGameClass()) return 0;
  InitGameClass();
  if (g_pGuiMouse) g_pGuiMouse->SetCursorPos(400, 300);
  return 1;
}

int InitBaseGameClass() {
  if (!InitDirectInput(g_hInstance, g_hMainWnd, (g_OptionFlags & kOptionNoDirectInput) ? 0 : 1)) return 0;
  GuiMouse::Create(g_hMainWnd);
  GuiKeyboard::Create();
  InstallMessageRoutes();
  InitMixColorTables(0);
  CreateFullScreenEffect();
  return 1;
}

void CreateFullScreenEffect() {
  g_pFullScreenEffect = new (std::nothrow) CFullScreenEffect(g_WorldID);
  TrackMemory(g_pFullScreenEffect, sizeof(CFullScreenEffect), kInitComClassSource, 80);
  if (!g_pFullScreenEffect) ExitGameReport(kInitComClassSource, 82, "Init g_pFullScreenEffect error", 0);
}
