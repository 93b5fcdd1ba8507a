/*
 * Debug layer of a battle: an event trace and console line, formation boxes, axis lines, a
 * mouse-driven camera and the dialog that switches them. One object registers itself as the
 * current instance, through which the free trace function and the dialog procedure reach it.
 * Process runs per frame, copies the input record and opens the dialog on its key. The dialog
 * changes bits in the shared debug state; the box display and the camera mouse code act on that
 * state, and some bits are mirrored in global flags.
 */
#include "game/devtools/combat_debug.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/device/wq_graphics.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "game/battle/combat_class.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/battle/stage/martial_art.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/core/shell_globals.h"
#include "game/devtools/combat_dialogs.h"
#include "game/field3d/field3d_handle.h"
#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"

namespace {

// Set by the constructor and cleared by the destructor; null means that no battle debug object
// exists, which its users must test.
CombatDebugClass* g_pCombatDebugInstance = nullptr;

// "載入戰鬥對位 Box 成功" / "載入戰鬥對位 Box 失敗" (alignment boxes loaded / failed).
constexpr char kCombatDebugBoxesLoaded[] = "\xb8\xfc\xa4\x4a\xbe\xd4\xb0\xab\xb9\xef\xa6\xec Box \xa6\xa8\xa5\x5c";
constexpr char kCombatDebugBoxesFailed[] = "\xb8\xfc\xa4\x4a\xbe\xd4\xb0\xab\xb9\xef\xa6\xec Box \xa5\xa2\xb1\xd1";
constexpr char kCombatDebugBoxModel[] = "Data\\Debug\\CoordinatesBox.BW3";
constexpr int kCombatDebugTextRecord = 3;

void CombatDebugAddText(int x, int y, const char* pszText, std::uint32_t dwColour) {
  if (CWQGraphics* g = GetWQGraphics()) g->AddDebugText(x, y, pszText, 1, dwColour);
}

}  // namespace

// Held as a variable so that another text output can take the place of the default without changes
// to the callers.
void (*g_pfnCombatDebugText)(int x, int y, const char* pszText, std::uint32_t dwColour) = CombatDebugAddText;

// The drag flags are static, so they are shared by all instances and outlive any one of them.
int CombatDebugClass::s_bDragAny = 0;
int CombatDebugClass::s_bDragLeft = 0;
int CombatDebugClass::s_bDragMiddle = 0;
int CombatDebugClass::s_bDragRight = 0;

// ---- Life ----

CombatDebugClass::CombatDebugClass(CombatControlClass* pOwner) : m_pOwner(pOwner) {
  g_pCombatDebugInstance = this;
  Init();
}

CombatDebugClass::~CombatDebugClass() {
  m_szMessage[0] = 0;
  // Clears the pointer only if it still names this object, so destroying an older instance leaves
  // a newer one registered.
  if (g_pCombatDebugInstance == this) g_pCombatDebugInstance = nullptr;
}

CombatDebugClass* CombatDebugClass::GetInstance() { return g_pCombatDebugInstance; }

// Resets the state and trace, then caches the owner's parts. Without an owner it stops after the
// reset, so code that uses the cached pointers has to test them.
void CombatDebugClass::Init() {
  m_State = CombatDebugState{};
  m_TraceLines.clear();
  if (!m_pOwner) return;
  m_pOwnerRecord = m_pOwner->GetOwner();
  m_pShared = m_pOwner->GetSharedBlock();
  m_pKestrel3D = m_pOwner->GetKestrel3D();
  m_pCharacterControl = m_pOwner->GetCharacterControl();
  m_pCameraControl = m_pOwner->GetCameraControl();
  m_pMartialArtControl = m_pOwner->GetMartialArtControl();
  CombatClass* pCombat = m_pOwner->GetCombat();
  m_pFightDataProcess = pCombat ? pCombat->GetFightDataProcess() : nullptr;
  CMartialArt* pArt = m_pMartialArtControl ? m_pMartialArtControl->GetMartialArt() : nullptr;
  if (pArt) {
    int nCount = 0;
    // The dialog edits the battle's loaded table in place, as the next performance reads it.
    m_State.pEditRecords = const_cast<MartialArtEditRecord*>(pArt->GetEditTable(&nCount));
    // The count is forced to 0 when there is no table, so pointer and count agree.
    m_State.nEditCount = m_State.pEditRecords ? nCount : 0;
  }
}

// Returns a copy of the owner's record in which the teams the combat object currently has replace
// the recorded ones. A team that the combat object lacks keeps its recorded pointer, and the
// owner's own record is not changed.
CombatOwnerRecord CombatDebugClass::Roster() const {
  CombatOwnerRecord r;
  if (m_pOwnerRecord) r = *m_pOwnerRecord;
  if (CombatClass* c = r.pCombat) {
    if (c->GetPlayerTeam()) r.pPlayerTeam = c->GetPlayerTeam();
    if (c->GetEnemyTeam()) r.pEnemyTeam = c->GetEnemyTeam();
    if (c->GetExtraTeam()) r.pExtraTeam = c->GetExtraTeam();
  }
  return r;
}

CombatDebugLink* CreateCombatDebug(CombatControlClass* pOwner) {
  // The nothrow form gives null when memory runs out, so the caller has to test the result.
  return new (std::nothrow) CombatDebugClass(pOwner);
}

// ---- Trace ----

void CombatDebugClass::AddFlagTrace(int bOn, int nFirst, int nLast) {
  // The line number is the count of lines before it, so numbering starts at 0 after each Init. The
  // call (1, 12, -1) first gives "0 Flag 12 ON", and (0, 3, 7) after it gives "1 Flag 3~7 OFF".
  const int n = static_cast<int>(m_TraceLines.size());
  const char* pszState = bOn ? "ON" : "OFF";
  char szLine[96];
  if (nLast == -1) std::snprintf(szLine, sizeof szLine, "%d Flag %d %s", n, nFirst, pszState);
  else std::snprintf(szLine, sizeof szLine, "%d Flag %d~%d %s", n, nFirst, nLast, pszState);
  m_TraceLines.emplace_back(szLine);
}

void TraceEventFlag(int bOn, int nFirst, int nLast) {
  if (CombatDebugClass* p = CombatDebugClass::GetInstance()) p->AddFlagTrace(bOn, nFirst, nLast);
}

std::vector<CombatDebugText> CombatDebugClass::GetDrawTexts() const {
  std::vector<CombatDebugText> texts;
  if (m_State.bTraceVisible) {
    texts.push_back({0, 330, "==EVENT TRACE==", 0});
    // Newest first, from y 450 upwards, at most six lines.
    int y = 450;
    // The lines take y 450, 430, 410, 390, 370 and 350; a seventh would land on 330, where the
    // heading stands.
    for (int i = static_cast<int>(m_TraceLines.size()) - 1; i >= 0 && y >= 350; --i, y -= 20)
      texts.push_back({0, y, m_TraceLines[static_cast<std::size_t>(i)], 0});
  }
  if (m_State.bConsoleOpen) texts.push_back({0, 580, std::string("WQ:\\") + m_State.szInput, 0});
  return texts;
}

void CombatDebugClass::Draw() {
  if (!g_pMainText) return;
  for (const CombatDebugText& t : GetDrawTexts()) {
    // The console line is recognised by its y of 580 alone, so moving it in GetDrawTexts means
    // changing this test as well.
    if (t.y == 580) g_pMainText->SetTarget(0, nullptr);
    g_pMainText->ShowItemText(t.x, t.y, kCombatDebugTextRecord, t.text.c_str());
  }
}

// ---- Frame ----

void CombatDebugClass::Process() {
  if (!m_pOwner) return;
  if (const CombatInputBlock* in = m_pOwner->GetInput()) {
    // The copy is made by size, not by field, so the build stops if the input record and the
    // member array drift apart.
    static_assert(sizeof(CombatInputBlock) == sizeof m_nInput, "the input record is nine words");
    std::memcpy(m_nInput, in, sizeof m_nInput);
  }
  DrawStatusTables();
  // 87 is the keyboard scan code of F11; its Windows virtual-key code would be 122.
  if (m_nInput[0] == 87) RunSystemDialog();  // F11
}

void CombatDebugClass::RunSystemDialog() {
  RunCombatDialog(218, SystemEditDlgProc);
}

// ---- Boxes and axes ----

void CombatDebugClass::LoadCoordinatesBoxes() {
  // A handle in the first slot marks the set as loaded, so showing the boxes again does not load
  // the models twice.
  if (m_Boxes[0]) return;
  int nLoaded = 0;
  for (KsID& box : m_Boxes) {
    box = m_pKestrel3D ? m_pKestrel3D->LoadModel(kCombatDebugBoxModel, 0) : 0;
    // A box that fails to load keeps handle 0 and the others are still tried; the message reports
    // success only if the whole set loaded.
    if (!box) continue;
    ++nLoaded;
    const KsObjectHandle h = Field3DHandle<KsObjectHandle>(box);
    h.SetRenderOption(3, 0);  // ALPHA
    h.SetRenderOption(2, 0);  // Z_BUFFER_WRITE
  }
  const char* pszText = nLoaded == kCombatDebugBoxes ? kCombatDebugBoxesLoaded : kCombatDebugBoxesFailed;
  std::snprintf(m_szMessage, sizeof m_szMessage, "%s", pszText);
}

void CombatDebugClass::ShowCoordinatesBoxes() {
  LoadCoordinatesBoxes();
  for (int i = 0; i < 50; ++i) {
    // The first 25 boxes belong to side 0 and the rest to side 1, with positions counted from 1:
    // box 30 is side 1, position 6.
    const int nSide = i < 25 ? 0 : 1;
    const float* p = CombatControlClass::GetFormationPosition(nSide, i % 25 + 1);
    const KsObjectHandle h = Field3DHandle<KsObjectHandle>(m_Boxes[i]);
    // A position at exactly the origin is treated as unset, like a missing one, and its box is
    // hidden.
    if (!p || (p[0] == 0 && p[1] == 0 && p[2] == 0)) {
      h.Show(0);
      continue;
    }
    h.SetPosition(p[0], p[1], p[2]);
    h.Show(1);
  }
}

void CombatDebugClass::HideCoordinatesBoxes() {
  for (KsID box : m_Boxes) Field3DHandle<KsObjectHandle>(box).Show(0);
  // Hiding also drops the display bit, whereas ShowCoordinatesBoxes leaves setting it to the
  // dialog.
  m_State.dwDisplayFlags &= ~kCombatShowBoxes;
}

void CombatDebugClass::CreateAxisLines() {
  const KsID scene = m_pKestrel3D ? m_pKestrel3D->GetSceneID() : 0;
  if (!scene) return;
  m_dwAxis = Field3DHandle<KsSceneHandle>(scene).CreateObject(0);
  if (!m_dwAxis) return;
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_pKestrel3D->GetWorldID());
  const KsObjectHandle axis = Field3DHandle<KsObjectHandle>(m_dwAxis);
  static const float kEnds[3][3] = {{50, 0, 0}, {0, 50, 0}, {0, 0, 50}};
  // Each axis runs 50 units from the origin in its own colour: X red, Y green, Z blue. For i = 1
  // the colour is (0, 1, 0, 1) and the line ends at (0, 50, 0).
  for (int i = 0; i < 3; ++i) {
    const float colour[4] = {i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 1.0f};
    const int material = world.CreateMaterial(colour, colour, colour, 20.0f, colour, 1.0f, 0);
    const float points[6] = {0, 0, 0, kEnds[i][0], kEnds[i][1], kEnds[i][2]};
    axis.AddLines(0, material, points, 2);
  }
}

// ---- Modes ----

void CombatDebugClass::SetCameraPositionMode(int bOn) {
  // The two camera modes exclude each other. Switching one on calls the other's setter with 0, and
  // that branch only clears a bit, so the mutual calls end there.
  if (bOn) {
    m_State.dwEditFlags |= kCombatEditCameraPosition;
    SetCameraDepthMode(0);
  } else {
    m_State.dwEditFlags &= ~kCombatEditCameraPosition;
  }
}

void CombatDebugClass::SetCameraDepthMode(int bOn) {
  if (bOn) {
    m_State.dwEditFlags |= kCombatEditCameraDepth;
    SetCameraPositionMode(0);
  } else {
    m_State.dwEditFlags &= ~kCombatEditCameraDepth;
  }
}

void CombatDebugClass::SetSkipMode(int bOn) {
  if (bOn) m_State.dwEditFlags |= kCombatEditSkip;
  else m_State.dwEditFlags &= ~kCombatEditSkip;
}

// ---- Mouse camera ----

namespace {
// Each button has its own anchor, so drags with several buttons held measure their travel
// separately.
int g_nCombatDragAnchor[3][2];  // left, middle, right: x, y
}

// Turns mouse messages into camera changes while one of the camera modes is on. It returns 0 on
// every path, even after a drag, so the result does not tell the caller whether the camera moved.
int CombatDebugClass::ProcessCameraMouse(UINT message, WPARAM, LPARAM lParam) {
  const bool bPosition = (m_State.dwEditFlags & kCombatEditCameraPosition) != 0;
  const bool bDepth = (m_State.dwEditFlags & kCombatEditCameraDepth) != 0;
  if (!bPosition && !bDepth) return 0;
  CombatCamera* pCamera = m_pCameraControl ? m_pCameraControl->GetNowCamera() : nullptr;
  if (!pCamera) return 0;
  // The coordinates are signed 16-bit values and can be negative beyond the window's left or top
  // edge; the cast turns 0xFFFB into -5 instead of 65531.
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  auto anchor = [&](int n, int* pFlag) {
    g_nCombatDragAnchor[n][0] = x, g_nCombatDragAnchor[n][1] = y;
    *pFlag = 1;
    s_bDragAny = 1;
  };
  switch (message) {
    case WM_LBUTTONDOWN: anchor(0, &s_bDragLeft); break;
    case WM_MBUTTONDOWN: anchor(1, &s_bDragMiddle); break;
    case WM_RBUTTONDOWN: anchor(2, &s_bDragRight); break;
    case WM_LBUTTONUP: s_bDragLeft = s_bDragAny = 0; break;
    case WM_MBUTTONUP: s_bDragMiddle = s_bDragAny = 0; break;
    case WM_RBUTTONUP: s_bDragRight = s_bDragAny = 0; break;
    case WM_MOUSEMOVE: {
      if (!s_bDragAny) break;
      // Gives the travel since the last move and then re-anchors, so that each message applies
      // only the new part: from an anchor at x 100, moves to 110 and 115 yield 10 and 5. Without
      // the new anchor the second would add 15.
      auto travel = [&](int n, int* pdx, int* pdy) {
        *pdx = x - g_nCombatDragAnchor[n][0];
        *pdy = g_nCombatDragAnchor[n][1] - y;  // upward
        g_nCombatDragAnchor[n][0] = x, g_nCombatDragAnchor[n][1] = y;
      };
      int dx = 0, dy = 0;
      if (s_bDragLeft) {
        travel(0, &dx, &dy);
        // Position mode turns the camera about the world's Z axis by the travel in degrees (an
        // orbit round the battlefield); the camera's own Z would only roll the view.
        if (bPosition)
          Field3DHandle<KsObjectHandle>(pCamera->GetCameraID()).Rotate(2, static_cast<float>(dx), 2);
        else
          pCamera->DragDebugValue(CombatCamera::kNearPlane, static_cast<float>(dx));
      }
      // The button tests are independent, so one move can serve several held buttons. The middle
      // button dollies in position mode and changes the lens in depth mode.
      if (s_bDragMiddle) {
        travel(1, &dx, &dy);
        pCamera->DragDebugValue(bPosition ? CombatCamera::kDollyZ : CombatCamera::kLens, static_cast<float>(dx));
      }
      if (s_bDragRight) {
        travel(2, &dx, &dy);
        // Position mode uses both directions of the travel to pan; depth mode uses only the
        // horizontal one, for the far plane.
        if (bPosition) {
          pCamera->DragDebugValue(CombatCamera::kPanX, static_cast<float>(dx));
          pCamera->DragDebugValue(CombatCamera::kPanY, static_cast<float>(dy));
        } else {
          pCamera->DragDebugValue(CombatCamera::kFarPlane, static_cast<float>(dx));
        }
      }
      break;
    }
    default: break;
  }
  return 0;
}

// ---- Dialog 218 ----

INT_PTR SystemEditDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  CombatDebugClass* p = CombatDebugClass::GetInstance();
  // With no debug object there is no state to edit, so the dialog can only be closed.
  if (!p) {
    if (message == WM_CLOSE) EndDialog(hDlg, 0);
    return 0;
  }
  CombatDebugState& s = *p->GetDebugState();
  // Carries a check box into its flag bit and returns the new state, so a caller can act on it at
  // once; the check lambda below goes the other way, from bit to box.
  auto copy = [&](int nId, std::uint32_t* pWord, std::uint32_t dwBit) {
    if (IsDlgButtonChecked(hDlg, nId)) *pWord |= dwBit;
    else *pWord &= ~dwBit;
    return (*pWord & dwBit) != 0;
  };
  auto check = [&](int nId, std::uint32_t dwWord, std::uint32_t dwBit) {
    CheckDlgButton(hDlg, nId, (dwWord & dwBit) ? BST_CHECKED : BST_UNCHECKED);
  };
  switch (message) {
    case WM_INITDIALOG:
      // Global switches that are already on are taken into the display bits before the boxes are
      // ticked, so the dialog opens showing them.
      if (g_DebugFlags & kDebugInvincible) s.dwDisplayFlags |= kCombatShowInvincible;
      if (g_DebugShowFlags & 8) s.dwDisplayFlags |= kCombatShowFrameRate;
      check(1185, s.dwDisplayFlags, kCombatShowFrameRate);
      check(1184, s.dwDisplayFlags, kCombatShowBoxes);
      check(1183, s.dwDisplayFlags, kCombatShowTeamValues);
      check(1187, s.dwDisplayFlags, kCombatShowStatuses);
      check(1191, s.dwDisplayFlags, kCombatShowActionQueue);
      check(1190, s.dwDisplayFlags, kCombatShowInvincible);
      check(1188, s.dwEditFlags, kCombatEditCameraPosition);
      check(1186, s.dwEditFlags, kCombatEditSkip);
      check(1189, s.dwEditFlags, kCombatEditCameraDepth);
      if (s.dwDisplayFlags & kCombatShowBoxes) p->ShowCoordinatesBoxes();
      else p->HideCoordinatesBoxes();
      p->SetCameraPositionMode((s.dwEditFlags & kCombatEditCameraPosition) != 0);
      // The depth bit is read after the position setter has run. If both bits were set, that
      // setter has already cleared depth, so position mode wins.
      p->SetCameraDepthMode((s.dwEditFlags & kCombatEditCameraDepth) != 0);
      p->SetSkipMode((s.dwEditFlags & kCombatEditSkip) != 0);
      if (p->GetScene3D()) CheckDlgButton(hDlg, 1192, g_bShowSceneStatistics ? BST_CHECKED : BST_UNCHECKED);
      // A nonzero result here lets Windows give the keyboard focus to the dialog's default
      // control.
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 1183: copy(1183, &s.dwDisplayFlags, kCombatShowTeamValues); return 1;
        case 1187: copy(1187, &s.dwDisplayFlags, kCombatShowStatuses); return 1;
        case 1191: copy(1191, &s.dwDisplayFlags, kCombatShowActionQueue); return 1;
        case 1184:
          if (copy(1184, &s.dwDisplayFlags, kCombatShowBoxes)) p->ShowCoordinatesBoxes();
          else p->HideCoordinatesBoxes();
          return 1;
        case 1185:
          // The frame rate switch lives in two places, the display bit and bit 8 of the global
          // show flags, and both must change together. The invincible switch below is paired with
          // its global flag in the same way.
          if (copy(1185, &s.dwDisplayFlags, kCombatShowFrameRate)) g_DebugShowFlags |= 8;
          else g_DebugShowFlags &= ~8u;
          return 1;
        case 1190:
          if (copy(1190, &s.dwDisplayFlags, kCombatShowInvincible)) g_DebugFlags |= kDebugInvincible;
          else g_DebugFlags &= ~kDebugInvincible;
          return 1;
        case 1186: copy(1186, &s.dwEditFlags, kCombatEditSkip); return 1;
        case 1188:
          // Switching this mode on clears the depth mode, so the other check box is redrawn from
          // its bit afterwards. Unticking leaves the other mode as it is. Control 1189 mirrors
          // this.
          if (copy(1188, &s.dwEditFlags, kCombatEditCameraPosition)) p->SetCameraDepthMode(0);
          check(1189, s.dwEditFlags, kCombatEditCameraDepth);
          return 1;
        case 1189:
          if (copy(1189, &s.dwEditFlags, kCombatEditCameraDepth)) p->SetCameraPositionMode(0);
          check(1188, s.dwEditFlags, kCombatEditCameraPosition);
          return 1;
        case 1192:
          // Flips the global instead of reading the check box; the two start out equal because the
          // box was set from the global when the dialog opened.
          if (p->GetScene3D()) g_bShowSceneStatistics = !g_bShowSceneStatistics;
          return 1;
        default: break;
      }
      return 0;
    case WM_CLOSE: EndDialog(hDlg, 0); return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
      // 27 is Escape both as a virtual key and as a character, so one test serves all three
      // messages.
      if (wParam == 27) EndDialog(hDlg, 0);
      return 0;
    default: return 0;
  }
}
