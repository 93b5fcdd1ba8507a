// The workshop on the headless game (sample data set): the state machine driven by keys, clicks
// and the field's calls; its two throttles on the test clock; the save block; the camera moves;
// the keeper; the talk and the menu frame; and a frame of the room and of an open menu.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/text/fonts.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/effects/ks_fx_ext.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/data/game_data_hooks.h"
#include "game/data/save_section.h"
#include "game/field/dialog.h"
#include "game/field/people_class.h"
#include "game/field3d/ks_rc_manager.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/menu/menu_gui_control.h"
#include "game/workshop/working_house.h"
#include "game/workshop/working_house_actor.h"
#include "game/workshop/working_house_camera.h"
#include "game/workshop/working_house_dialog.h"
#include "game/workshop/working_house_fx.h"
#include "game/workshop/working_house_menu.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/shell/game_fixture.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

int g_nWorkingHouseFades = 0;

class WorkingHouseTest : public GameFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartGame(), 1);
    ASSERT_NE(g_pPeople, nullptr);
    m_pHouse = static_cast<CWorkingHouse*>(g_pPeople->GetWorkingHouse());
    ASSERT_NE(m_pHouse, nullptr);
    // The shell's blocking fade waits on the real clock: counted here instead.
    g_nWorkingHouseFades = 0;
    g_GameLinks.pfnFullScreenFadeIn = [](int) { ++g_nWorkingHouseFades; };
    SetTestClock(1000000);
    g_GameState.GameMode = 2;
  }
  void TearDown() override { EndGame(); }

  // One frame 40 ms later (past both throttles).
  void Run(int n = 1) {
    for (int i = 0; i < n; ++i) {
      AdvanceTestClock(40);
      m_pHouse->ProcessWorkingHouse();
    }
  }
  void Enter(int how = 0) {
    m_pHouse->EnterWorkingHouse(how);
    Run();
  }
  void Key(WPARAM vk) {
    m_pHouse->MsgProc(WM_KEYDOWN, vk, 0);
    m_pHouse->MsgProc(WM_KEYUP, vk, 0);
  }
  // The key pressed, a frame, the key released.
  void Press(WPARAM vk) {
    m_pHouse->MsgProc(WM_KEYDOWN, vk, 0);
    Run();
    m_pHouse->MsgProc(WM_KEYUP, vk, 0);
  }
  void Click(UINT down, UINT up) {
    m_pHouse->MsgProc(down, 0, 0);
    m_pHouse->MsgProc(up, 0, 0);
  }
  // A screen point over the object through the workshop's viewport and camera, or false.
  bool PointOver(KsID object, int* px, int* py) const {
    KsViewportHandle viewport;
    viewport.SetID(m_pHouse->GetViewportID());
    for (int y = 4; y < 768; y += 8)
      for (int x = 4; x < 1024; x += 8)
        if (viewport.HitObjects(&object, 1, m_pHouse->GetCameraID(), x, y) == object) {
          *px = x, *py = y;
          return true;
        }
    return false;
  }
  // Runs frames until the state is reached (at most n frames); the frames taken or -1.
  int RunUntil(int state, int n = 200) {
    for (int i = 1; i <= n; ++i) {
      Run();
      if (m_pHouse->GetState() == state) return i;
    }
    return -1;
  }

  CWorkingHouse* m_pHouse = nullptr;
};

// The error log of the current folder (its name's case as the file system has it).
std::string WorkingHouseErrorLog() {
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "error.log") continue;
    std::ifstream log(entry.path());
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  }
  return {};
}

// Frames are drawn again without presenting and read back; a frame must not be one colour.
bool WorkingHouseFrameHasDetail(const std::vector<DWORD>& pixels) {
  for (DWORD p : pixels)
    if (p != pixels.front()) return true;
  return false;
}

TEST_F(WorkingHouseTest, RoomStatesMenusAndCameras) {
  // ---- Entering loads the room once, with its markers and parts.
  EXPECT_EQ(m_pHouse->GetState(), WHS_ENTER);
  EXPECT_EQ(m_pHouse->GetSceneID(), 0u);
  Enter();
  EXPECT_EQ(g_GameState.GameMode, 60);
  EXPECT_EQ(m_pHouse->GetState(), WHS_IDLE);
  ASSERT_NE(m_pHouse->GetSceneID(), 0u);
  EXPECT_EQ(m_pHouse->GetSaveBlock().nSceneLoaded, 1);
  EXPECT_EQ(g_nWorkingHouseFades, 1);
  for (int i = 0; i < 4; ++i) EXPECT_NE(m_pHouse->GetMarkers()[i], 0u) << "marker " << i;
  int nMarkers = 0, nHidden = 0, nMotion = -1;
  for (int i = 0; i < m_pHouse->GetSceneObjectCount(); ++i) {
    const WorkingHouseSceneObject* p = m_pHouse->GetSceneObject(i);
    KsObjectHandle h;
    h.SetID(p->dwObject);
    if (p->bMotion) nMotion = i;
    if (p->pszName && std::strncmp(p->pszName, "SEL_", 4) == 0) {
      ++nMarkers;
      nHidden += h.IsVisible() ? 0 : 1;
    }
  }
  EXPECT_EQ(nMarkers, 6);  // names kept in upper case
  EXPECT_EQ(nHidden, 6);
  EXPECT_GE(nMotion, 0);
  EXPECT_EQ(m_pHouse->GetSceneObjectCapacity() % 32, 0);
  EXPECT_GT(m_pHouse->GetSceneObjectCapacity(), m_pHouse->GetSceneObjectCount());
  ASSERT_NE(m_pHouse->GetCameraCtrl(), nullptr);
  EXPECT_NE(m_pHouse->GetCameraID(), 0u);
  ASSERT_NE(m_pHouse->GetActor(), nullptr);
  EXPECT_NE(m_pHouse->GetActor()->GetCharacterID(), 0u);
  ASSERT_NE(m_pHouse->GetFx(), nullptr);
  EXPECT_NE(m_pHouse->GetFx()->GetFx(), nullptr);
  ASSERT_NE(m_pHouse->GetMenu(), nullptr);
  EXPECT_NE(m_pHouse->GetTalk(), nullptr);
  // The scene effect restarts at frame 0 each time it reaches its end.
  {
    KsFXExt* pFx = m_pHouse->GetFx()->GetFx();
    const int life = pFx->GetLife();
    ASSERT_GT(life, 0);
    int nRestarts = 0;
    float last = pFx->GetFrame();
    for (int i = 0; i < 2 * life + 4; ++i) {
      m_pHouse->GetFx()->Update(1.0f);
      if (pFx->GetFrame() < last) {
        ++nRestarts;
        EXPECT_EQ(pFx->GetFrame(), 0.0f);
      }
      last = pFx->GetFrame();
    }
    EXPECT_GE(nRestarts, 2);  // a pass is the life and the restart step
    EXPECT_LE(nRestarts, 3);
  }
  Run(10);
  ASSERT_EQ(m_pHouse->RenderScene(), 1);
  EXPECT_TRUE(WorkingHouseFrameHasDetail(ReadScreen("workshop_idle.png")));

  // ---- The two throttles: the state machine at most every 20 ms, the scene every 30 ms.
  {
    const WorkingHouseSceneObject* lantern = m_pHouse->GetSceneObject(nMotion);
    KsObjectHandle h;
    h.SetID(lantern->dwObject);
    Run();
    const float frame = h.GetMotionLength();
    Key(VK_UP);
    m_pHouse->ProcessWorkingHouse();  // the same millisecond
    EXPECT_EQ(m_pHouse->GetState(), WHS_IDLE);
    AdvanceTestClock(19);
    m_pHouse->ProcessWorkingHouse();
    EXPECT_EQ(m_pHouse->GetState(), WHS_IDLE);
    AdvanceTestClock(1);
    m_pHouse->ProcessWorkingHouse();  // 20 ms: the state runs, the scene (20 of 30 ms) not
    EXPECT_EQ(m_pHouse->GetState(), WHS_RECYCLE_OPEN);
    EXPECT_EQ(h.GetMotionLength(), frame);
    AdvanceTestClock(20);
    m_pHouse->ProcessWorkingHouse();  // 40 ms since the scene's last step
    EXPECT_NE(h.GetMotionLength(), frame);
    m_pHouse->SetState(WHS_IDLE);
    m_pHouse->GetMenu()->SetDialog(nullptr);
    m_pHouse->GetCameraCtrl()->SetMoveRequest(0);
  }

  // ---- Idle keys, clicks and markers reach their states.
  const struct {
    const char* name;
    WPARAM vk;
    int state;
  } keys[] = {{"Up", VK_UP, WHS_RECYCLE_OPEN},    {"Left", VK_LEFT, WHS_COMPOUND_OPEN},
              {"Right", VK_RIGHT, WHS_LEVELUP_OPEN}, {"Down", VK_DOWN, WHS_IMMORTAL_OPEN},
              {"Enter", VK_RETURN, WHS_TALK},        {"Space", VK_SPACE, WHS_TALK},
              {"Esc", VK_ESCAPE, WHS_LEAVE},         {"G", 'G', WHS_LEAVE}};
  for (const auto& k : keys) {
    m_pHouse->SetState(WHS_IDLE);
    Key(k.vk);
    Run();
    EXPECT_EQ(m_pHouse->GetState(), k.state) << k.name;
  }
  m_pHouse->SetState(WHS_IDLE);
  Click(WM_RBUTTONDOWN, WM_RBUTTONUP);
  Run();
  EXPECT_EQ(m_pHouse->GetState(), WHS_LEAVE) << "right click";
  m_pHouse->SetState(WHS_IDLE);
  m_pHouse->MsgProc(WM_RBUTTONUP, 0, 0);  // a release without its press is no click
  Run();
  EXPECT_EQ(m_pHouse->GetState(), WHS_IDLE);
  const int markerStates[4] = {WHS_COMPOUND_OPEN, WHS_RECYCLE_OPEN, WHS_LEVELUP_OPEN, WHS_TALK};
  for (int i = 0; i < 4; ++i) {
    int x = 0, y = 0;
    ASSERT_TRUE(PointOver(m_pHouse->GetMarkers()[i], &x, &y)) << "marker " << i;
    g_pGuiMouse->SetCursorPos(x, y);
    m_pHouse->SetState(WHS_IDLE);
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    Run();
    EXPECT_EQ(m_pHouse->GetState(), markerStates[i]) << "marker " << i;
  }
  m_pHouse->GetTalk()->End();
  m_pHouse->SetState(WHS_IDLE);
  m_pHouse->GetCameraCtrl()->SetMoveRequest(0);

  // ---- In the idle state no message reaches a workshop dialog.
  MenuGUI* pLevelUp = m_pHouse->GetLayoutDialog("LevelUp");
  ASSERT_NE(pLevelUp, nullptr);
  EXPECT_EQ(m_pHouse->GetMenu()->MsgProc(nullptr, WM_LBUTTONDOWN, 0, 0), 0);

  // ---- A station opens with its camera move and closes by Esc; the return reloads nothing.
  const KsID scene = m_pHouse->GetSceneID();
  const int nObjects = m_pHouse->GetSceneObjectCount();
  Key(VK_UP);
  Run(2);
  EXPECT_EQ(m_pHouse->GetState(), WHS_RECYCLE);
  EXPECT_EQ(m_pHouse->GetCameraCtrl()->GetCurrentIndex(), 3);
  EXPECT_EQ(m_pHouse->GetMenu()->GetDialog(), m_pHouse->GetLayoutDialog("Recycle"));
  // While a sub-dialog is in front, Esc does not close the menu.
  MenuGUI* pRecycle = m_pHouse->GetLayoutDialog("Recycle");
  pRecycle->EnableKeyboardInput(false);
  Key(VK_ESCAPE);
  Run();
  EXPECT_EQ(m_pHouse->GetState(), WHS_RECYCLE);
  // A left press where the get dialog has no control closes it and gives the input back.
  MenuGUI* pGet = m_pHouse->GetLayoutDialog("GetDialog");
  ASSERT_NE(pGet, nullptr);
  pGet->SetVisible(true);
  pGet->ShowAll();
  m_pHouse->GetMenu()->MsgProc(nullptr, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
  EXPECT_FALSE(pGet->IsVisible());
  EXPECT_TRUE(pRecycle->IsKeyboardInputEnabled());
  // A frame runs between the key's press and release, as in play: the menu's list takes
  // the release itself.
  Press(VK_ESCAPE);
  EXPECT_EQ(m_pHouse->GetState(), WHS_RECYCLE_CLOSE);
  // Request 8 was taken by the same frame's scene update: camera 4 plays, its end awaited.
  EXPECT_EQ(m_pHouse->GetCameraCtrl()->GetCurrentIndex(), 4);
  EXPECT_EQ(m_pHouse->GetCameraCtrl()->GetMoveRequest(), 9);
  EXPECT_GT(RunUntil(WHS_IDLE), 0);
  EXPECT_EQ(m_pHouse->GetCameraCtrl()->GetMoveRequest(), 0);
  EXPECT_EQ(m_pHouse->GetSceneID(), scene);
  EXPECT_EQ(m_pHouse->GetSceneObjectCount(), nObjects);
  EXPECT_EQ(g_nWorkingHouseFades, 1);

  // ---- "CLOSE" closes on a release, never on a key-down alone.
  Key(VK_RIGHT);
  Run(2);
  ASSERT_EQ(m_pHouse->GetState(), WHS_LEVELUP);
  Run(20);
  ASSERT_EQ(m_pHouse->RenderScene(), 1);
  EXPECT_TRUE(WorkingHouseFrameHasDetail(ReadScreen("workshop_levelup.png")));
  const struct {
    UINT msg;
    WPARAM wp;
    bool closes;
  } closes[] = {{WM_LBUTTONUP, 0, true},   {WM_RBUTTONUP, 0, true},   {WM_KEYUP, 13, true},
                {WM_KEYUP, 27, true},      {WM_KEYUP, 32, true},      {WM_CHAR, 13, true},
                {WM_SYSKEYUP, 32, true},   {WM_KEYDOWN, 13, false},   {WM_KEYUP, 'A', false},
                {WM_LBUTTONDOWN, 0, false}};
  for (const auto& c : closes) {
    m_pHouse->SetState(WHS_LEVELUP);
    CWorkingHouseMenu::CloseCallback(c.msg, c.wp, 0, m_pHouse->GetMenu());
    EXPECT_EQ(m_pHouse->GetState(), c.closes ? WHS_LEVELUP_CLOSE : WHS_LEVELUP) << c.msg << " " << c.wp;
  }
  m_pHouse->SetState(WHS_LEVELUP);
  CWorkingHouseMenu::CloseCallback(WM_LBUTTONUP, 0, 0, nullptr);
  EXPECT_EQ(m_pHouse->GetState(), WHS_LEVELUP);
  // The layout's "CLOSE" button is bound to it.
  MenuGUIControl* pClose = pLevelUp->FindControl("CLOSE", MENU_CONTROL_ANY);
  ASSERT_NE(pClose, nullptr);
  Key(VK_ESCAPE);
  Run();
  EXPECT_EQ(m_pHouse->GetState(), WHS_LEVELUP_CLOSE);
  EXPECT_EQ(m_pHouse->GetCameraCtrl()->GetCurrentIndex(), 6);
  EXPECT_EQ(m_pHouse->GetCameraCtrl()->GetMoveRequest(), 13);
  EXPECT_GT(RunUntil(WHS_IDLE), 0);
  EXPECT_EQ(m_pHouse->GetMenu()->GetDialog(), nullptr);

  // ---- Camera moves: request 6 plays camera 3 and clears once its track holds the end.
  CWorkingHouseCameraCtrl* pCameras = m_pHouse->GetCameraCtrl();
  pCameras->SetMoveRequest(6);
  pCameras->Update(1.0f);
  EXPECT_EQ(pCameras->GetCurrentIndex(), 3);
  EXPECT_EQ(pCameras->GetMoveRequest(), 7);
  int nUpdates = 1;
  while (pCameras->GetMoveRequest() != 0 && nUpdates < 100) pCameras->Update(1.0f), ++nUpdates;
  EXPECT_EQ(pCameras->GetMoveRequest(), 0);
  EXPECT_GT(nUpdates, 20);  // the 24-frame move plays out
  EXPECT_TRUE(pCameras->GetTrack(3).dwFlags & kCameraTrackHeld);
  KsObjectHandle camera;
  camera.SetID(pCameras->GetCameraID());
  const float held = camera.GetMotionLength();
  pCameras->Update(1.0f);
  EXPECT_EQ(camera.GetMotionLength(), held);  // held until the next request
  // A missing camera entry counts as ended at once: its request clears in two updates.
  CKsRcManager* pManager = g_pKsRcManager;
  g_pKsRcManager = nullptr;
  CWorkingHouseCameraCtrl empty(m_pHouse->GetSceneID());
  g_pKsRcManager = pManager;
  EXPECT_EQ(empty.GetCameraID(), 0u);
  empty.SetMoveRequest(6);
  empty.Update(1.0f);
  EXPECT_EQ(empty.GetMoveRequest(), 7);
  empty.Update(1.0f);
  EXPECT_EQ(empty.GetMoveRequest(), 0);

  // ---- Leaving releases the scene and gives the field back; menu frame and talk stay.
  g_GameState.MapMusic = 2;
  Key(VK_ESCAPE);
  Run();
  ASSERT_EQ(m_pHouse->GetState(), WHS_LEAVE);
  Run();
  EXPECT_EQ(m_pHouse->GetState(), WHS_ENTER);
  EXPECT_EQ(g_GameState.GameMode, 2);
  EXPECT_EQ(m_pHouse->GetSceneID(), 0u);
  EXPECT_EQ(m_pHouse->GetViewportID(), 0u);
  EXPECT_EQ(m_pHouse->GetSceneObjectCount(), 0);
  EXPECT_EQ(m_pHouse->GetSaveBlock().nSceneLoaded, 0);
  EXPECT_EQ(m_pHouse->GetActor(), nullptr);
  EXPECT_EQ(m_pHouse->GetCameraCtrl(), nullptr);
  EXPECT_NE(m_pHouse->GetMenu(), nullptr);
  EXPECT_NE(m_pHouse->GetTalk(), nullptr);
  Enter();
  EXPECT_NE(m_pHouse->GetSceneID(), 0u);
  EXPECT_EQ(g_nWorkingHouseFades, 2);
}

TEST_F(WorkingHouseTest, TalkAndKeeper) {
  // ---- Entry by the field command talks once by itself.
  Enter(1);
  EXPECT_EQ(m_pHouse->GetHow(), 1);
  Run();
  ASSERT_EQ(m_pHouse->GetState(), WHS_TALK);
  CWorkingHouseActor* pKeeper = m_pHouse->GetActor();
  ASSERT_NE(pKeeper, nullptr);
  EXPECT_EQ(pKeeper->GetBehaviour()->nMode, 3);
  EXPECT_EQ(m_pHouse->GetTalk()->GetTalkState(), WHT_RUNNING);
  m_pHouse->GetTalk()->End();
  Run();
  EXPECT_EQ(m_pHouse->GetHow(), 0);
  EXPECT_EQ(m_pHouse->GetState(), WHS_ENTER);
  const KsID scene = m_pHouse->GetSceneID();
  Run(3);
  EXPECT_EQ(m_pHouse->GetState(), WHS_IDLE);
  EXPECT_EQ(m_pHouse->GetSceneID(), scene);
  EXPECT_EQ(g_nWorkingHouseFades, 1);

  // ---- A missing line is logged and ends the talk.
  Key(VK_RETURN);
  Run(2);
  ASSERT_EQ(m_pHouse->GetTalk()->GetTalkState(), WHT_RUNNING);
  m_pHouse->GetTalk()->GetDialog()->ResetTables();
  g_MemoryCheck = 1;  // the error log is written
  const std::string logBefore = WorkingHouseErrorLog();
  EXPECT_EQ(m_pHouse->GetTalk()->Poll(), 1);
  EXPECT_EQ(m_pHouse->GetTalk()->GetTalkState(), WHT_ENDING);
  EXPECT_EQ(pKeeper->GetBehaviour()->nMode, 0);  // the talk's own end takes him out of talk mode
  const std::string text = WorkingHouseErrorLog();
  ASSERT_GT(text.size(), logBefore.size());
  EXPECT_NE(text.find("TalkInfo.NowTalkIndex Error", logBefore.size()), std::string::npos) << text;
  Run();
  EXPECT_EQ(m_pHouse->GetTalk()->GetTalkState(), WHT_IDLE);
  EXPECT_EQ(m_pHouse->GetTalk()->Poll(), 0);  // an idle talk polls 0 and changes nothing
  EXPECT_EQ(m_pHouse->GetTalk()->GetTalkState(), WHT_IDLE);
  Run(2);
  ASSERT_EQ(m_pHouse->GetState(), WHS_IDLE);

  // ---- Field command 950 clears the talk texts and opens the Immortal menu.
  Key(VK_SPACE);
  Run(2);
  ASSERT_EQ(m_pHouse->GetState(), WHS_TALK);
  ASSERT_NE(g_pFonts, nullptr);
  const TextDrawState draw{};
  g_pFonts->QueueText(8, 8, "abc", draw, kWorkingHouseTextGroup, 1);
  m_pHouse->EndTalkToImmortal();
  for (int i = 0; i < g_pFonts->GetQueueHighWater(); ++i) {
    const TextQueueEntry& e = g_pFonts->GetQueueEntry(i);
    EXPECT_FALSE(e.bUsed && (e.nGroup == kWorkingHouseTextGroup || e.nGroup == kWorkingHouseTextGroup2)) << i;
  }
  EXPECT_EQ(m_pHouse->GetTalk()->GetTalkState(), WHT_IDLE);
  EXPECT_EQ(m_pHouse->GetState(), WHS_IMMORTAL_OPEN);
  EXPECT_EQ(pKeeper->GetBehaviour()->nMode, 3);  // he keeps still until a talk ends its own way
  Run();
  EXPECT_EQ(m_pHouse->GetState(), WHS_IMMORTAL);
  EXPECT_EQ(m_pHouse->GetMenu()->GetDialog(), m_pHouse->GetLayoutDialog("Immortal"));
  // A frame runs between the key's press and release, as in play: the menu's list takes
  // the release itself.
  Press(VK_ESCAPE);
  EXPECT_EQ(m_pHouse->GetState(), WHS_IMMORTAL_CLOSE);
  EXPECT_GT(RunUntil(WHS_IDLE), 0);

  // ---- The keeper: a pose he holds changes nothing.
  const int poseA = pKeeper->GetPoseA(), poseB = pKeeper->GetPoseB(), keep = pKeeper->GetKeep();
  pKeeper->PlayPose(poseA, 1 - keep, 10);
  EXPECT_EQ(pKeeper->GetPoseA(), poseA);
  EXPECT_EQ(pKeeper->GetPoseB(), poseB);
  EXPECT_EQ(pKeeper->GetKeep(), keep);

  // ---- Far from home he walks back 5 a step and stops within 10.
  WorkingHouseActorBehaviour& b = *pKeeper->GetBehaviour();
  b.nMode = 0;
  b.bWalkingHome = 0;
  pKeeper->SetBehaviourState(0);
  KsCharacterHandle keeper;
  keeper.SetID(pKeeper->GetCharacterID());
  keeper.SetPosition(b.fHome[0] + 400.0f, b.fHome[1], b.fHome[2]);
  auto distance = [&] {
    float x, y, z;
    keeper.GetPosition(&x, &y, &z);
    return std::sqrt((x - b.fHome[0]) * (x - b.fHome[0]) + (y - b.fHome[1]) * (y - b.fHome[1]) +
                     (z - b.fHome[2]) * (z - b.fHome[2]));
  };
  pKeeper->Update(1.0f);
  EXPECT_EQ(pKeeper->GetBehaviourState(), 8);
  EXPECT_EQ(b.bWalkingHome, 1);
  float last = distance();
  int nSteps = 0;
  while (pKeeper->GetBehaviourState() == 8 && nSteps < 200) {
    pKeeper->Update(1.0f);
    ++nSteps;
    const float now = distance();
    if (pKeeper->GetBehaviourState() == 8 || now < last) EXPECT_NEAR(last - now, 5.0f, 0.05f) << "step " << nSteps;
    last = now;
  }
  EXPECT_LT(last, 10.0f);
  EXPECT_GE(last, 5.0f - 0.05f);
  EXPECT_EQ(nSteps, 79);
  pKeeper->Update(1.0f);  // 9: standing again
  EXPECT_EQ(pKeeper->GetBehaviourState(), 0);

  // ---- Talk mode turns him until he faces the camera, then he stands.
  pKeeper->SetTalkMode(1);
  EXPECT_EQ(pKeeper->GetBehaviourState(), 16);
  int nTurns = 0;
  while (pKeeper->GetBehaviourState() != 18 && nTurns < 200) pKeeper->Update(1.0f), ++nTurns;
  ASSERT_EQ(pKeeper->GetBehaviourState(), 18);
  float face[3], up[3], cameraFace[3], cameraUp[3];
  keeper.GetDirection(face, up);
  KsObjectHandle camera;
  camera.SetID(m_pHouse->GetCameraID());
  camera.GetWorldDirection(cameraFace, cameraUp);
  const float dot = face[0] * cameraFace[0] + face[1] * cameraFace[1] + face[2] * cameraFace[2];
  const float la = std::sqrt(face[0] * face[0] + face[1] * face[1] + face[2] * face[2]);
  const float lb = std::sqrt(cameraFace[0] * cameraFace[0] + cameraFace[1] * cameraFace[1] + cameraFace[2] * cameraFace[2]);
  EXPECT_GT(std::acos(dot / (la * lb)), 2.5132f - 0.06f);
  pKeeper->Update(1.0f);
  EXPECT_EQ(pKeeper->GetBehaviourState(), 0);
  for (int i = 0; i < 50; ++i) pKeeper->Update(1.0f);
  EXPECT_EQ(pKeeper->GetBehaviourState(), 0);  // talk mode holds him in place
}

TEST_F(WorkingHouseTest, SaveBlock) {
  WorkingHouseSaveBlock& block = m_pHouse->GetSaveBlock();
  // ---- A new game resets a played block.
  EXPECT_EQ(block.nRecycleLevel, 6);
  EXPECT_EQ(block.nCompoundLevel, 6);
  block.nRecycleLevel = 9, block.nCompoundLevel = 7, block.nActivePoints = 1234;
  block.Recipes[3].dwAvailable = 1;
  ASSERT_NE(g_GameDataHooks.pfnResetWorkshopForNewGame, nullptr);
  g_GameDataHooks.pfnResetWorkshopForNewGame();
  EXPECT_EQ(block.nRecycleLevel, 6);
  EXPECT_EQ(block.nCompoundLevel, 6);
  EXPECT_EQ(block.nActivePoints, 0);
  EXPECT_EQ(block.Recipes[3].dwAvailable, 0u);

  // ---- Levels 9 and 7 with 1234 points save and load the same bytes.
  block.nRecycleLevel = 9, block.nCompoundLevel = 7, block.nActivePoints = 1234;
  block.Recipes[2047].dwMakeable = 1;
  block.nSceneLoaded = 1;
  std::vector<BYTE> before(kWorkingHouseBlockSize);
  std::memcpy(before.data(), &block, kWorkingHouseBlockSize);
  TempDir dir;
  SaveFileDataStruct save;
  save.pFile = std::fopen((dir / "save.bin").c_str(), "w+b");
  ASSERT_NE(save.pFile, nullptr);
  save.Header.nLength = 624;
  EXPECT_EQ(m_pHouse->SaveWorkingHouseData(save), 1);
  EXPECT_EQ(save.Header.nLength, 624 + 82448);
  EXPECT_EQ(std::ftell(save.pFile), 82448);
  std::fclose(save.pFile);
  const std::string bytes = dir.Read("save.bin");
  ASSERT_EQ(bytes.size(), kWorkingHouseBlockSize);
  EXPECT_EQ(std::memcmp(bytes.data(), before.data(), kWorkingHouseBlockSize), 0);
  m_pHouse->InitWorkingHouseData();
  SaveReadCursor cursor{reinterpret_cast<const BYTE*>(bytes.data()),
                        reinterpret_cast<const BYTE*>(bytes.data()) + bytes.size()};
  EXPECT_EQ(m_pHouse->LoadWorkingHouseData(cursor), 1);
  EXPECT_EQ(cursor.pPos, cursor.pEnd);
  EXPECT_EQ(block.nSceneLoaded, 0);  // saved with the scene loaded, loaded clear
  block.nSceneLoaded = 1;
  EXPECT_EQ(std::memcmp(&block, before.data(), kWorkingHouseBlockSize), 0);

  // ---- A short write leaves the running length; a short section is refused.
  save.pFile = std::fopen((dir / "save.bin").c_str(), "rb");
  save.Header.nLength = 624;
  EXPECT_EQ(m_pHouse->SaveWorkingHouseData(save), 0);
  EXPECT_EQ(save.Header.nLength, 624);
  std::fclose(save.pFile);
  SaveReadCursor shortCursor{cursor.pEnd - (kWorkingHouseBlockSize - 1), cursor.pEnd};
  EXPECT_EQ(m_pHouse->LoadWorkingHouseData(shortCursor), 0);
  EXPECT_EQ(shortCursor.pPos, cursor.pEnd - (kWorkingHouseBlockSize - 1));
  EXPECT_EQ(block.nRecycleLevel, 9);
}

}  // namespace
}  // namespace wq7::test
