// The workshop object: construction from its layout, entering and leaving, the frame and the
// state machine, input, the talk, drawing, and the save block.
#include "game/workshop/working_house.h"

#include <cstring>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/sound/qk_sound.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/render/ks_window.h"
#include "game/core/frame_end.h"
#include "game/core/game_links.h"
#include "game/core/game_state.h"
#include "game/core/gui_mouse.h"
#include "game/core/input_state.h"
#include "game/core/key_bindings.h"
#include "game/data/role_group.h"
#include "game/data/role_group_control.h"
#include "game/data/save_section.h"
#include "game/gui/input/mouse_cursor.h"
#include "game/gui/layout/dialog_layout.h"
#include "game/gui/menu/menu_gui.h"
#include "game/gui/toolkit/gui_alloc.h"
#include "game/gui/windows/menu_select.h"
#include "game/workshop/working_house_actor.h"
#include "game/workshop/working_house_camera.h"
#include "game/workshop/working_house_dialog.h"
#include "game/workshop/working_house_fx.h"
#include "game/workshop/working_house_menu.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

// Runs one visit to the workshop as a state machine over m_nState, advanced by ProcessWorkingHouse
// at most once per 20 ms. Window messages and the joystick both end up as one key code plus click
// flags; a step reads these, may change the state, and the frame's end wipes them. Each station
// goes through an open, a running and a close state, then falls back through WHS_ENTER to
// WHS_IDLE. The menu shares the state, since ProcessEnter hands it a pointer to m_nState. The
// dialogs may be read late, so the entry points call FinishLayout before they touch m_pDialogs.
const char* const kWorkingHouseDialogNames[7] = {"Recycle",     "Compound",       "LevelUp",  "Immortal",
                                                 "InputDialog", "QuestionDialog", "GetDialog"};

namespace {

// Indices into m_pDialogs, which LayoutRead fills by position in kWorkingHouseDialogNames; the two
// orders must stay the same.
enum WorkingHouseDialogIndex { kWHRecycle, kWHCompound, kWHLevelUp, kWHImmortal, kWHInput, kWHQuestion, kWHGet };

constexpr int kWorkingHouseMusic = 17;
constexpr int kWorkingHouseCursor = 17;
constexpr int kWorkingHouseJoyRepeat = 250;
constexpr int kWHJoySetWalk = 1, kWHJoySetMenu = 2, kWHJoySetDialog = 4;
constexpr int kWorkingHouseNewLevel = 6;
// DirectInput codes the workshop acts on.
constexpr int kWHKeyEsc = 1, kWHKeyEnter = 28, kWHKeyG = 34, kWHKeySpace = 57;
constexpr int kWHKeyUp = 200, kWHKeyPageUp = 201, kWHKeyLeft = 203, kWHKeyRight = 205, kWHKeyDown = 208, kWHKeyPageDown = 209;

void WorkingHouseJoystick(int nSet) {
  if (!g_pDxJoyProcess) return;
  g_pDxJoyProcess->SetRepeatDelay(kWorkingHouseJoyRepeat, 1);
  g_pDxJoyProcess->SetButtonMapping(nSet, 1);
}

// A joystick key code as the virtual key the talk and menus take; 0 for the others.
WPARAM WorkingHouseVirtualKey(int nCode) {
  // Enter and Space both become VK_RETURN, so either one confirms in the talk and the menus.
  switch (nCode) {
    case kWHKeyEsc: return VK_ESCAPE;
    case kWHKeyEnter:
    case kWHKeySpace: return VK_RETURN;
    case kWHKeyUp: return VK_UP;
    case kWHKeyPageUp: return VK_PRIOR;
    case kWHKeyLeft: return VK_LEFT;
    case kWHKeyRight: return VK_RIGHT;
    case kWHKeyDown: return VK_DOWN;
    case kWHKeyPageDown: return VK_NEXT;
    default: return 0;
  }
}

// Null until the menu selection object exists, so callers test the result before use.
MapToolBarWnd* WorkingHouseToolBar() { return g_pMenuSelect ? &g_pMenuSelect->GetToolBar() : nullptr; }

// Throttle: 1 when at least the interval passed since the last run (which then becomes now).
int WorkingHouseTimeToRun(DWORD* pdwLast, int* pbStarted, DWORD dwInterval) {
  const DWORD dwNow = GetNowTime();
  // The first call sets the last run 100 ms back; both intervals used here (20 and 30 ms) are
  // shorter, so that call runs at once.
  if (!*pbStarted) {
    *pdwLast = dwNow - 100;
    *pbStarted = 1;
  }
  // The unsigned subtraction stays right when the clock value wraps. With a last run at 1000 and
  // an interval of 20, a call at 1019 gives 19 and is refused, while one at 1020 runs.
  if (dwNow - *pdwLast < dwInterval) return 0;
  *pdwLast = dwNow;
  return 1;
}

}  // namespace

int ReadWorkingHouseBlock(SaveReadCursor* pCursor, WorkingHouseSaveBlock* pBlock) {
  // The block is taken only when the whole of it is left in the file.
  if (!pBlock || SaveBytesLeft(pCursor) < sizeof *pBlock) return 0;
  std::memset(pBlock, 0, sizeof *pBlock);
  std::memcpy(pBlock, pCursor->pPos, sizeof *pBlock);
  pCursor->pPos += sizeof *pBlock;
  // The scene of the saved moment is not loaded now: the next visit must load it.
  pBlock->nSceneLoaded = 0;
  return 1;
}

CWorkingHouse::CWorkingHouse(KsID dwWorldID, MenuKestrel3D* pMenu3D) {
  Init(dwWorldID, pMenu3D);
  // Fatal "Allocate DialogXMLReader Error" / "Generate MenuGUI Failed" inside.
  LayoutRead(ReadDialogLayoutPath(pMenu3D, kLayoutWorkingHouse, __FILE__, __LINE__));
}

// Leaves m_pDialogs empty until the queued read delivers its chain to LayoutRead.
CWorkingHouse::CWorkingHouse(KsID dwWorldID, MenuKestrel3D* pMenu3D, BuildLater) {
  Init(dwWorldID, pMenu3D);
  ReadLayoutLater(new (std::nothrow) DialogLayoutBuild(pMenu3D, kLayoutWorkingHouse, __FILE__, __LINE__), __FILE__,
                  __LINE__);
}

// Common part of both constructors, run before the layout is requested. InitWorkingHouseData is
// virtual, but during construction the call resolves to this class's own version.
void CWorkingHouse::Init(KsID dwWorldID, MenuKestrel3D* pMenu3D) {
  m_dwSceneID = m_dwViewportID = 0;
  InitWorkingHouseData();
  ResetInput(1);
  m_nState = WHS_ENTER;
  m_dwWorldID = dwWorldID;
  m_pMenu3D = pMenu3D;
  m_nHow = 0;
}

// Matches names exactly, case included. A dialog with an unknown name gets no slot but stays in
// the chain, so it is still hidden here and deleted by the destructor. A name missing from the
// layout leaves its slot null, and with a repeated name the later dialog wins.
void CWorkingHouse::LayoutRead(MenuGUI* pFirstDialog) {
  m_pFirstDialog = pFirstDialog;
  for (MenuGUI* p = m_pFirstDialog; p; p = p->GetNextDialog()) {
    for (int i = 0; i < 7; ++i)
      if (std::strcmp(p->GetName(), kWorkingHouseDialogNames[i]) == 0) m_pDialogs[i] = p;
    // Every dialog starts hidden: a station or sub-dialog shows when its menu opens it.
    p->SetVisible(false);
  }
}

CWorkingHouse::~CWorkingHouse() {
  DropLaterLayout();  // the dialogs of an unfinished read, before the scene they live in
  for (MenuGUI* p = m_pFirstDialog; p;) {
    // The link is read first because GUIDelete ends the life of the dialog that holds it.
    MenuGUI* pNext = p->GetNextDialog();
    GUIDelete(p);
    p = pNext;
  }
  m_pFirstDialog = nullptr;
  FreeSceneObjects();
  // Takes the pointer by reference, so the member itself becomes null and a part that was never
  // made is skipped.
  auto release = [](auto*& p) {
    if (!p) return;
    UntrackMemory(p);
    delete p;
    p = nullptr;
  };
  release(m_pFx);
  release(m_pCameraCtrl);
  release(m_pMenu);
  release(m_pDialog);
  ReleaseScene();
}

// Finishes a pending layout first; otherwise a lookup before the queued read would find empty
// slots.
MenuGUI* CWorkingHouse::GetLayoutDialog(const char* pszName) {
  FinishLayout();
  for (int i = 0; i < 7; ++i)
    if (std::strcmp(pszName, kWorkingHouseDialogNames[i]) == 0) return m_pDialogs[i];
  return nullptr;
}

// Keeps its own time stamp, apart from the state machine's. With state steps exactly 20 ms apart,
// the scene interval of 30 ms lets every second step through: 0, 40, 80.
int CWorkingHouse::TimeToUpdateScene() {
  return WorkingHouseTimeToRun(&m_dwLastUpdate, &m_bUpdateStarted, kSceneInterval);
}

KsID CWorkingHouse::GetCameraID() const { return m_pCameraCtrl ? m_pCameraCtrl->GetCameraID() : 0; }

// Zeroing the block also clears nSceneLoaded, so the next ProcessEnter loads the scene.
void CWorkingHouse::InitWorkingHouseData() {
  std::memset(&m_Block, 0, sizeof m_Block);
  m_Block.nRecycleLevel = kWorkingHouseNewLevel;
  m_Block.nCompoundLevel = kWorkingHouseNewLevel;
}

// With 0 only the key and the finished clicks go, and a held button survives, so a press in one
// frame and its release in a later one still make a click. With 1 the held flags go too, and a
// release after a state change no longer counts as a click.
void CWorkingHouse::ResetInput(int bAll) {
  m_nKey = -1;
  m_bLeftClick = m_bRightClick = 0;
  if (bAll) m_bLeftHeld = m_bRightHeld = 0;
}

// Only prepares the visit: the scene is loaded by the first ProcessEnter step. An nHow of 1 makes
// the idle state start the keeper's talk without any input.
void CWorkingHouse::EnterWorkingHouse(int nHow) {
  FinishLayout();
  g_GameState.GameMode = 60;
  m_nState = WHS_ENTER;
  m_nHow = nHow;
  PlayMusicTrack(kWorkingHouseMusic, -1, 1);
}

void CWorkingHouse::EndTalkToImmortal() {
  if (m_pDialog) m_pDialog->End();
  // The talk is over as when it ends by itself: entered by the door's command, the idle state
  // would otherwise start it again after every visit of the menu, and the player never leaves.
  m_nHow = 0;
  // This path skips ProcessEnter, which otherwise restores the menu button set after a talk, so it
  // is done here.
  WorkingHouseJoystick(kWHJoySetMenu);
  m_nState = WHS_IMMORTAL_OPEN;
  ResetInput(1);
}

void CWorkingHouse::ProcessWorkingHouse() {
  FinishLayout();
  if (!WorkingHouseTimeToRun(&m_dwLastProcess, &m_bProcessStarted, kStateInterval)) return;
  // A key from a window message wins; the joystick is read only when there is none. Forwarding
  // stays inside this block because MsgProc has already passed keyboard messages on, and a second
  // delivery would repeat them.
  if (m_nKey == -1 && g_pDxJoyProcess) {
    m_nKey = g_pDxJoyProcess->GetAction(1);
    if (const int nButton = g_pDxJoyProcess->GetPressedButton(); nButton != -1) m_nKey = nButton;
    ForwardJoystickKey();
  }
  RunStateStep();
  UpdateScene(1.0f);
  const int bDrawn = RenderScene();
  // Runs after the state step and the drawing, so a talk that ends here changes the state for the
  // next frame's step.
  if (m_nState == WHS_TALK) ProcessTalk();
  if (bDrawn) FlipScreen();
  // Sits behind the throttle's early return, so input that arrives between two steps waits for the
  // next one instead of being lost.
  ResetInput(0);
}

void CWorkingHouse::ForwardJoystickKey() {
  if (m_nKey == -1) return;
  // A code without a virtual key gives 0, and the pair of messages is still sent with it.
  const WPARAM vk = WorkingHouseVirtualKey(m_nKey);
  if (m_nState == WHS_TALK) {
    if (!m_pDialog) return;
    m_pDialog->MsgProc(WM_KEYDOWN, vk, 0);
    m_pDialog->MsgProc(WM_KEYUP, vk, 0);
  } else if (m_nState == WHS_RECYCLE || m_nState == WHS_COMPOUND || m_nState == WHS_LEVELUP ||
             m_nState == WHS_IMMORTAL) {
    if (!m_pMenu) return;
    const HWND hWnd = KSGetWorldWindow(m_dwWorldID);
    m_pMenu->MsgProc(hWnd, WM_KEYDOWN, vk, 0);
    m_pMenu->MsgProc(hWnd, WM_KEYUP, vk, 0);
  }
}

int CWorkingHouse::MsgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // While the talk runs it gets every message alone; nothing is recorded in the key or click
  // flags.
  if (m_nState == WHS_TALK && m_pDialog) return m_pDialog->MsgProc(message, wParam, lParam);
  // A result of 1 from the menu drops the input gathered so far, including a held button, so a
  // release the menu took cannot complete a click. The message itself still goes through the
  // switch below.
  if (m_pMenu && m_pMenu->MsgProc(KSGetWorldWindow(m_dwWorldID), message, wParam, lParam) == 1) ResetInput(1);
  const int nResult = IsConfirmMessage(message, wParam) ? 1 : 0;
  switch (message) {
    case WM_LBUTTONDOWN: m_bLeftHeld = 1; return 1;
    case WM_LBUTTONUP:
      // A click needs both halves: a release whose press was not seen here is answered with 1 but
      // sets no click.
      if (m_bLeftHeld) m_bLeftClick = 1, m_bLeftHeld = 0;
      return 1;
    case WM_RBUTTONDOWN: m_bRightHeld = 1; return 1;
    case WM_RBUTTONUP:
      if (m_bRightHeld) m_bRightClick = 1, m_bRightHeld = 0;
      return 1;
    case WM_KEYDOWN:
      // Virtual keys are turned into the same codes the joystick delivers, so the state steps
      // compare against one set of codes.
      switch (wParam) {
        case VK_RETURN: m_nKey = kWHKeyEnter; return 1;
        case VK_ESCAPE: m_nKey = kWHKeyEsc; return 1;
        case VK_SPACE: m_nKey = kWHKeySpace; return 1;
        case VK_LEFT: m_nKey = kWHKeyLeft; return 1;
        case VK_UP: m_nKey = kWHKeyUp; return 1;
        case VK_RIGHT: m_nKey = kWHKeyRight; return 1;
        case VK_DOWN: m_nKey = kWHKeyDown; return 1;
        case 'G': m_nKey = kWHKeyG; return 1;
        default: return nResult;
      }
    default: return nResult;
  }
}

void CWorkingHouse::RunStateStep() {
  switch (m_nState) {
    case WHS_ENTER: ProcessEnter(); break;
    case WHS_IDLE: ProcessIdle(); break;
    case WHS_LEAVE: ProcessLeave(); break;
    // Neither state has a step here: the talk is polled by ProcessTalk after drawing, and the
    // compound page is left to the menu, which can write the state through its pointer.
    case WHS_TALK:
    case WHS_COMPOUND: break;
    default: ProcessStation(m_nState); break;
  }
}

// Serves both the arrival and the return from a talk or station. On a return nSceneLoaded is
// already 1, so the loading is skipped and only the cursor, input and joystick set are restored.
void CWorkingHouse::ProcessEnter() {
  if (m_Block.nSceneLoaded == 0) {
    LoadScene();
    // The camera control is made anew for each visit while the menu outlives it, so the menu must
    // get the current pointer after every load.
    if (m_pMenu) m_pMenu->Attach(&m_nState, m_pCameraCtrl);
    // One frame is drawn before the fade-in starts, so the fade has the room to show.
    UpdateScene(1.0f);
    RenderScene();
    if (g_GameLinks.pfnFullScreenFadeIn) g_GameLinks.pfnFullScreenFadeIn(1);
  }
  if (g_pMouseCursor) g_pMouseCursor->SetCursorType(kWorkingHouseCursor);
  m_Block.nSceneLoaded = 1;
  m_nState = WHS_IDLE;
  ResetInput(1);
  WorkingHouseJoystick(kWHJoySetMenu);
}

void CWorkingHouse::ProcessLeave() {
  ReleaseScene();
  // Must go with the release: with the flag left at 1, the next ProcessEnter would skip LoadScene
  // and go on without a scene.
  m_Block.nSceneLoaded = 0;
  m_nState = WHS_ENTER;
  g_GameState.GameMode = 2;
  if (g_GameState.PrevGameMode == 2 && g_pDxJoyProcess) g_pDxJoyProcess->SetButtonMapping(kWHJoySetWalk, 1);
  if (MapToolBarWnd* pToolBar = WorkingHouseToolBar()) pToolBar->SetWorkshopMode(0);
  PlayMusicTrack(g_GameState.MapMusic, -1, 1);
  if (RoleManGroupClass* pGroup = g_pRoleManGroupControl ? g_pRoleManGroupControl->GetNowRoleManGroup() : nullptr)
    pGroup->UpdateWeaponModel();
}

void CWorkingHouse::ProcessStation(int nState) {
  CWorkingHouseMenu* pMenu = m_pMenu;
  auto request = [this](int n) {
    if (m_pCameraCtrl) m_pCameraCtrl->SetMoveRequest(n);
  };
  // A station counts as closed when the camera's move request is back to 0 and its dialog has
  // finished fading. A missing camera control or dialog counts as done, so the close state cannot
  // hang on it.
  auto closed = [this](int nDialog) {
    const bool bCameraDone = !m_pCameraCtrl || m_pCameraCtrl->GetMoveRequest() == 0;
    return bCameraDone && (!m_pDialogs[nDialog] || m_pDialogs[nDialog]->IsFadeFinished());
  };
  switch (nState) {
    case WHS_RECYCLE_OPEN:
      request(6);
      m_nState = WHS_RECYCLE;
      if (pMenu) pMenu->OpenRecycle(m_pDialogs[kWHRecycle], m_pDialogs[kWHInput], m_pDialogs[kWHGet]);
      break;
    case WHS_RECYCLE: {
      // A dialog with its keyboard or mouse input switched off has a sub-dialog in front; the key
      // is dropped so that Esc does not close the station beneath it.
      MenuGUI* pDialog = pMenu ? pMenu->GetDialog() : nullptr;
      // A sub-dialog in front takes the keys.
      if (pDialog && !(pDialog->IsKeyboardInputEnabled() && pDialog->IsMouseInputEnabled())) {
        ResetInput(0);
        break;
      }
      // Esc starts the close: the state becomes WHS_RECYCLE_CLOSE, the camera gets request 8 and
      // the dialog begins to hide. Later steps wait for both to end, then go through WHS_ENTER
      // back to idle.
      if (m_nKey == kWHKeyEsc) {
        m_nState = WHS_RECYCLE_CLOSE;
        request(8);
        if (pMenu) pMenu->HideDialog();
      }
      break;
    }
    case WHS_RECYCLE_CLOSE:
      if (closed(kWHRecycle)) m_nState = WHS_ENTER;
      break;
    case WHS_COMPOUND_OPEN:
      request(2);
      m_nState = WHS_COMPOUND;
      if (pMenu)
        pMenu->OpenCompound(m_pDialogs[kWHCompound], m_pDialogs[kWHQuestion], m_pDialogs[kWHGet], m_pDialogs[kWHInput]);
      break;
    case WHS_COMPOUND_CLOSE:
    case WHS_LEVELUP_CLOSE:
      if (closed(nState == WHS_COMPOUND_CLOSE ? kWHCompound : kWHLevelUp)) {
        m_nState = WHS_ENTER;
        if (pMenu) pMenu->SetDialog(nullptr);
      }
      break;
    case WHS_LEVELUP_OPEN:
      request(10);
      m_nState = WHS_LEVELUP;
      if (pMenu) pMenu->OpenLevelUp(m_pDialogs[kWHLevelUp]);
      break;
    case WHS_LEVELUP:
      if (m_nKey == kWHKeyEsc) {
        m_nState = WHS_LEVELUP_CLOSE;
        request(12);
        if (pMenu) pMenu->HideDialog();
      }
      break;
    // This station makes no camera request, so its close state waits for the dialog's fade alone.
    case WHS_IMMORTAL_OPEN:
      m_nState = WHS_IMMORTAL;
      if (pMenu) pMenu->OpenImmortal(m_pDialogs[kWHImmortal]);
      break;
    case WHS_IMMORTAL:
      if (m_nKey == kWHKeyEsc) {
        m_nState = WHS_IMMORTAL_CLOSE;
        if (pMenu) pMenu->HideDialog();
      }
      break;
    case WHS_IMMORTAL_CLOSE:
      if (!m_pDialogs[kWHImmortal] || m_pDialogs[kWHImmortal]->IsFadeFinished()) {
        m_nState = WHS_ENTER;
        if (pMenu) pMenu->SetDialog(nullptr);
      }
      break;
    default: break;
  }
}

void CWorkingHouse::ProcessIdle() {
  // Keys come before the mouse, and each handled key returns, so one step starts at most one
  // action.
  switch (m_nKey) {
    case kWHKeyEnter:
    case kWHKeySpace: StartTalk(); return;
    case kWHKeyUp: m_nState = WHS_RECYCLE_OPEN; ResetInput(1); return;
    case kWHKeyLeft: m_nState = WHS_COMPOUND_OPEN; ResetInput(1); return;
    case kWHKeyRight: m_nState = WHS_LEVELUP_OPEN; ResetInput(1); return;
    case kWHKeyDown: m_nState = WHS_IMMORTAL_OPEN; ResetInput(1); return;
    default: break;
  }
  int bLeaveRequest = 0;
  MapToolBarWnd* pToolBar = WorkingHouseToolBar();
  // With the pointer over the tool bar, a left click is not tested against the room behind it.
  if (pToolBar && pToolBar->IsMouseOver()) {
    bLeaveRequest = pToolBar->MsgProc(0, 0, 0) != 0;
  } else if (m_bLeftClick) {
    const int x = g_pGuiMouse ? g_pGuiMouse->GetX() : 0, y = g_pGuiMouse ? g_pGuiMouse->GetY() : 0;
    KsViewportHandle viewport;
    viewport.SetID(m_dwViewportID);
    // Picks among the four markers only: 0 opens Compound, 1 Recycle, 2 LevelUp, and the last one
    // starts the talk, as does a hit on the keeper.
    const KsID dwHit = viewport.HitObjects(m_dwMarkers, 4, GetCameraID(), x, y);
    if (dwHit) {
      if (dwHit == m_dwMarkers[0]) m_nState = WHS_COMPOUND_OPEN;
      else if (dwHit == m_dwMarkers[1]) m_nState = WHS_RECYCLE_OPEN;
      else if (dwHit == m_dwMarkers[2]) m_nState = WHS_LEVELUP_OPEN;
      else StartTalk();
      return;
    }
    if (m_pActor && m_pActor->HitTest(x, y)) {
      StartTalk();
      return;
    }
  }
  if (m_pMenu) m_pMenu->Process();
  // Comes before the leave test, so while m_nHow is 1 and the keeper exists this step never
  // reaches it. That is why both ways of ending a talk set m_nHow back to 0.
  if (m_pActor && m_nHow == 1) {
    StartTalk();
    return;
  }
  if (m_bRightClick || m_nKey == kWHKeyEsc || m_nKey == kWHKeyG || bLeaveRequest) m_nState = WHS_LEAVE;
  ResetInput(0);
}

// Without a talk object nothing changes and the state stays as it was. The full input reset keeps
// the key or click that started the talk from acting again.
void CWorkingHouse::StartTalk() {
  if (!m_pDialog) return;
  m_pDialog->Start();
  m_nState = WHS_TALK;
  if (m_pActor) m_pActor->SetTalkMode(1);
  WorkingHouseJoystick(kWHJoySetDialog);
  ResetInput(1);
}

void CWorkingHouse::ProcessTalk() {
  // A non-zero Poll means the talk is still running.
  if (!m_pDialog || m_pDialog->Poll() != 0) return;
  if (m_nHow == 1) m_nHow = 0;
  // Goes to WHS_ENTER rather than straight to idle, because that step puts back the cursor and the
  // menu button set.
  m_nState = WHS_ENTER;
  ResetInput(1);
}

// Draws the room first, then the menu, then the tool bar on top. Returns 0 without a scene, and
// the caller then skips the screen flip.
int CWorkingHouse::RenderScene() {
  if (!m_dwSceneID) return 0;
  KsViewportHandle viewport;
  viewport.SetID(m_dwViewportID);
  if (m_pCameraCtrl) viewport.Render(m_pCameraCtrl->GetCameraID(), 1, 1);
  if (m_pMenu) m_pMenu->Render();
  // The range test relies on WHS_ENTER, WHS_IDLE and WHS_LEAVE being consecutive values (1 to 3);
  // the tool bar is not drawn in a talk or at a station.
  if (m_nState >= WHS_ENTER && m_nState <= WHS_LEAVE)
    if (MapToolBarWnd* pToolBar = WorkingHouseToolBar()) pToolBar->Draw();
  return 1;
}

int CWorkingHouse::SaveWorkingHouseData(SaveFileDataStruct& save) {
  // One write of the whole block; the running length grows only when every byte was written.
  return SaveWriteCountedBytes(&save, &m_Block, sizeof m_Block);
}

// A block that is too short leaves m_Block as it was and returns 0.
int CWorkingHouse::LoadWorkingHouseData(SaveReadCursor& cursor) { return ReadWorkingHouseBlock(&cursor, &m_Block); }
