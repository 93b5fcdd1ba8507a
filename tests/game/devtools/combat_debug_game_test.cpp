// The battle's debug object in a battle of the started game (sample set, map 2, the developer's
// test battle), headless: what FIND and the solo display change in the stage's drawing, where
// the alignment boxes stand, how mouse drags move the current camera, and the help dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <vector>

#include "base/core/clock.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/combat_class.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_character.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/devtools/combat_debug.h"
#include "game/field3d/field3d_handle.h"
#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

class CombatDebugGameTest : public GameFixture {
 protected:
  CombatDebugGameTest() {
    CombatClass::ResetRunState();
    SetTestClock(500000);
    FixRandomSeed(96);
  }
  ~CombatDebugGameTest() override {
    SetDialogPassHook(nullptr);
    g_DebugFlags = 0;
    g_DebugShowFlags = 0;
    ClearFixedRandomSeed();
    ClearTestClock();
  }
  // The developer's test battle on map 2; its debug object.
  CombatDebugClass* StartTestBattle() {
    EXPECT_EQ(StartGame("MAP=2 /w"), 1);
    g_GameState.BattleMode = 1;
    g_GameState.BattleSpeed = 100;
    g_DebugFlags = kDebugDeveloper;
    SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F8, 0);
    Frame();
    EXPECT_EQ(g_GameState.GameMode, 31);
    Frame();
    return CombatDebugClass::GetInstance();
  }
  // The stage alone drawn into the back buffer (no time passes), read back.
  static std::vector<DWORD> StageFrame(CombatKestrel3D* k, const char* pszPng) {
    k->Render();
    return ReadScreen(pszPng);
  }
  // The screen point of a world point through the stage's current camera.
  static bool StagePoint(CombatKestrel3D* k, float x, float y, float z, int* pnX, int* pnY) {
    const float p[3] = {x, y, z};
    float s[3] = {};
    if (!Field3DHandle<KsViewportHandle>(k->GetViewportID()).ProjectPoint(k->GetCameraID(), p, s, 2, 0)) return false;
    *pnX = static_cast<int>(s[0]), *pnY = static_cast<int>(s[1]);
    return true;
  }
  // Dark (figure) pixels of a 1024-wide frame in the box around a character's foot point.
  static int DarkPixelsAbove(const std::vector<DWORD>& frame, int x, int y) {
    int n = 0;
    for (int row = std::max(0, y - 160); row < std::min(768, y + 5); ++row)
      for (int col = std::max(0, x - 45); col < std::min(1024, x + 45); ++col) {
        const DWORD c = frame[static_cast<size_t>(row) * 1024 + col];
        if (((c >> 16) & 0xFF) < 0x30 && ((c >> 8) & 0xFF) < 0x30 && (c & 0xFF) < 0x30) ++n;
      }
    return n;
  }
};

// "FIND" marks the first object of that name (the line is upper-cased; names match without
// case); the marked object is drawn with its bounding box, and nothing else changes. The solo
// display draws the chosen character alone.
TEST_F(CombatDebugGameTest, FindAndSoloChangeWhatTheStageDraws) {
  CombatDebugClass* d = StartTestBattle();
  ASSERT_NE(d, nullptr);
  CombatKestrel3D* k = d->GetScene3D();
  const KsSceneHandle scene = Field3DHandle<KsSceneHandle>(k->GetSceneID());
  const KsObjectHandle shadow = Field3DHandle<KsObjectHandle>(scene.GetObjectByName("shadow"));
  ASSERT_NE(shadow.GetID(), 0u);
  const std::vector<DWORD> before = StageFrame(k, "combat_find_before.png");
  d->ExecuteCommand("find nothing_by_this_name");
  EXPECT_EQ(StageFrame(k, "combat_find_none.png"), before);
  d->ExecuteCommand("find Shadow");
  EXPECT_EQ(shadow.GetMark(), 1);
  const std::vector<DWORD> after = StageFrame(k, "combat_find_marked.png");
  float x = 0, y = 0, z = 0;
  shadow.GetWorldPosition(&x, &y, &z);
  int sx = 0, sy = 0;
  ASSERT_TRUE(StagePoint(k, x, y, z, &sx, &sy));
  int nChanged = 0, nFar = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    ++nChanged;
    const int col = static_cast<int>(i % 1024), row = static_cast<int>(i / 1024);
    if (std::abs(col - sx) > 90 || std::abs(row - sy) > 60) ++nFar;
  }
  EXPECT_GT(nChanged, 40) << "the box's lines";
  EXPECT_EQ(nFar, 0) << "only round the marked shadow at " << sx << ", " << sy;

  // "SP side position" draws that character alone: the others' parts are hidden for the
  // drawing only; "hide" shows everyone again.
  CombatCharacterControl* pCharacters = d->GetOwner()->GetCharacterControl();
  struct Figure {
    int nSide, nSlot;
    KsID id;
    int x, y;
  };
  std::vector<Figure> figures;
  for (int nSide : {0, 1})
    for (int nSlot = 1; nSlot <= 25; ++nSlot)
      if (CombatCharacter* ch = pCharacters->FindCharacter(nSlot, nSide)) {
        Figure f{nSide, nSlot, ch->GetNowCharacterID(), 0, 0};
        float fx = 0, fy = 0, fz = 0;
        Field3DHandle<KsCharacterHandle>(f.id).GetPosition(&fx, &fy, &fz);
        ASSERT_TRUE(StagePoint(k, fx, fy, fz, &f.x, &f.y));
        figures.push_back(f);
      }
  ASSERT_GE(figures.size(), 3u);
  const std::vector<DWORD> all = StageFrame(k, "combat_solo_off.png");
  for (const Figure& f : figures) EXPECT_GT(DarkPixelsAbove(all, f.x, f.y), 200) << f.nSide << "/" << f.nSlot;

  const Figure& chosen = figures[1];
  char szLine[32];
  std::snprintf(szLine, sizeof szLine, "sp %d %d", chosen.nSide, chosen.nSlot);
  d->ExecuteCommand(szLine);
  ASSERT_EQ(k->GetSoloCount(), 1);
  const std::vector<DWORD> solo = StageFrame(k, "combat_solo_on.png");
  for (const Figure& f : figures) {
    SCOPED_TRACE(testing::Message() << f.nSide << "/" << f.nSlot);
    if (f.id == chosen.id)
      EXPECT_GT(DarkPixelsAbove(solo, f.x, f.y), 200);
    else
      EXPECT_EQ(DarkPixelsAbove(solo, f.x, f.y), 0);
  }
  // The hidden parts are back after the drawing.
  const CombatSceneRecord* r = k->GetRecord(k->GetCurrentScene());
  for (int i = 0; i < r->nUsed; ++i)
    if (r->pEntries[i].nKind == kCombatModelCharacterPart && r->pEntries[i].dwObject)
      EXPECT_NE(Field3DHandle<KsObjectHandle>(r->pEntries[i].dwObject).IsVisible(), 0) << r->pEntries[i].szName;

  d->ExecuteCommand("hide");
  EXPECT_EQ(StageFrame(k, "combat_solo_hidden.png"), all);
}



// Mouse drags edit the current camera, travel measured from the last step: in position mode the
// left button turns it about the world's Z axis by the travel in degrees, the middle one moves
// it along its own Z, the right one along its own X and Y (up is positive); in depth mode the
// buttons change the near plane, the lens and the far plane. A released button drags nothing.
TEST_F(CombatDebugGameTest, MouseDragsMoveTheCameraAndTheBoxesStandOnTheSlots) {
  CombatDebugClass* d = StartTestBattle();
  ASSERT_NE(d, nullptr);
  CombatCamera* pCamera = d->GetOwner()->GetCameraControl()->GetNowCamera();
  ASSERT_NE(pCamera, nullptr);
  const KsObjectHandle camera = Field3DHandle<KsObjectHandle>(pCamera->GetCameraID());
  auto Position = [&] {
    std::vector<float> p(3);
    camera.GetWorldPosition(&p[0], &p[1], &p[2]);
    return p;
  };
  auto Drag = [&](UINT down, UINT up, int x0, int y0, int x1, int y1) {
    d->ProcessCameraMouse(down, 0, MAKELPARAM(x0, y0));
    d->ProcessCameraMouse(WM_MOUSEMOVE, 0, MAKELPARAM((x0 + x1) / 2, (y0 + y1) / 2));
    d->ProcessCameraMouse(WM_MOUSEMOVE, 0, MAKELPARAM(x1, y1));
    d->ProcessCameraMouse(up, 0, MAKELPARAM(x1, y1));
  };
  const float kDistanceTolerance = 0.05f;
  d->SetCameraPositionMode(1);

  // Left: an orbit of 30 degrees about the Z axis; height and distance from the axis stay.
  std::vector<float> p0 = Position();
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, 100, 100, 130, 100);
  std::vector<float> p1 = Position();
  const float kTurn = 30.0f * 3.14159265f / 180.0f;
  const float ex = p0[0] * std::cos(kTurn) - p0[1] * std::sin(kTurn), ey = p0[0] * std::sin(kTurn) + p0[1] * std::cos(kTurn);
  const float ex2 = p0[0] * std::cos(kTurn) + p0[1] * std::sin(kTurn), ey2 = -p0[0] * std::sin(kTurn) + p0[1] * std::cos(kTurn);
  const bool bOrbit = (std::abs(p1[0] - ex) < 1 && std::abs(p1[1] - ey) < 1) || (std::abs(p1[0] - ex2) < 1 && std::abs(p1[1] - ey2) < 1);
  EXPECT_TRUE(bOrbit) << p0[0] << "," << p0[1] << " -> " << p1[0] << "," << p1[1];
  EXPECT_NEAR(p1[2], p0[2], kDistanceTolerance);

  // Middle: 25 along its own Z; right: 12 across and 5 up.
  auto Moved = [](const std::vector<float>& a, const std::vector<float>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  };
  p0 = Position();
  Drag(WM_MBUTTONDOWN, WM_MBUTTONUP, 200, 200, 225, 200);
  EXPECT_NEAR(Moved(p0, Position()), 25.0f, kDistanceTolerance);
  p0 = Position();
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, 300, 300, 312, 295);
  EXPECT_NEAR(Moved(p0, Position()), 13.0f, kDistanceTolerance);
  // A move without a button held drags nothing.
  p0 = Position();
  d->ProcessCameraMouse(WM_MOUSEMOVE, 0, MAKELPARAM(500, 500));
  EXPECT_EQ(Position(), p0);

  // Depth mode: near plane, lens and far plane grow by the horizontal travel.
  d->SetCameraDepthMode(1);
  const float fNear = pCamera->GetNearPlane(), fFar = pCamera->GetFarPlane(), fLens = pCamera->GetLens();
  Drag(WM_LBUTTONDOWN, WM_LBUTTONUP, 100, 100, 107, 140);
  Drag(WM_MBUTTONDOWN, WM_MBUTTONUP, 100, 100, 104, 100);
  Drag(WM_RBUTTONDOWN, WM_RBUTTONUP, 100, 100, 150, 90);
  EXPECT_FLOAT_EQ(pCamera->GetNearPlane(), fNear + 7);
  EXPECT_FLOAT_EQ(pCamera->GetLens(), fLens + 4);
  EXPECT_FLOAT_EQ(pCamera->GetFarPlane(), fFar + 50);
  EXPECT_EQ(Position(), p0) << "depth editing leaves the place";

  // Neither mode: nothing moves.
  d->SetCameraDepthMode(0);
  Drag(WM_MBUTTONDOWN, WM_MBUTTONUP, 100, 100, 160, 100);
  EXPECT_EQ(Position(), p0);

  // "COORD ON": boxes 1..25 stand on the players' formation slots, 26..50 on the enemies'; a slot
  // at the origin hides its box; 51 and 52 are loaded but not placed; "COORD OFF" hides all.
  d->ExecuteCommand("coord on");
  int nShown = 0;
  for (int n = 1; n <= 52; ++n) {
    SCOPED_TRACE(n);
    ASSERT_NE(d->GetBoxID(n), 0u);
    const KsObjectHandle box = Field3DHandle<KsObjectHandle>(d->GetBoxID(n));
    if (n > 50) continue;  // loaded, not placed
    const float* p = CombatControlClass::GetFormationPosition(n <= 25 ? 0 : 1, (n - 1) % 25 + 1);
    ASSERT_NE(p, nullptr);
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
      EXPECT_EQ(box.IsVisible(), 0);
      continue;
    }
    ++nShown;
    EXPECT_NE(box.IsVisible(), 0);
    float x = 0, y = 0, z = 0;
    box.GetWorldPosition(&x, &y, &z);
    EXPECT_FLOAT_EQ(x, p[0]);
    EXPECT_FLOAT_EQ(y, p[1]);
    EXPECT_FLOAT_EQ(z, p[2]);
  }
  EXPECT_GT(nShown, 10);
  d->ExecuteCommand("coord off");
  for (int n = 1; n <= 52; ++n) EXPECT_EQ(Field3DHandle<KsObjectHandle>(d->GetBoxID(n)).IsVisible(), 0) << n;
}

// "HELP" shows dialog 219 over the battle: its texts (reference picture); a key does not close
// it, the window's close does, and the battle goes on.
std::vector<DWORD> g_CombatHelpPixels;
RECT g_rcCombatHelp = {};
int g_nCombatHelpPasses = 0;
struct CombatHelpScreen : GameFixture {
  using GameFixture::ReadScreen;
};
void CombatHelpScript(HWND hDlg, int nPass) {
  g_nCombatHelpPasses = nPass + 1;
  if (nPass == 1) {
    GetDialogRect(hDlg, &g_rcCombatHelp);
    UINT width = 0;
    const std::vector<DWORD> screen = CombatHelpScreen::ReadScreen("combat_help_dialog.png", &width);
    g_CombatHelpPixels.clear();
    for (LONG y = g_rcCombatHelp.top; y < g_rcCombatHelp.bottom; ++y)
      for (LONG x = g_rcCombatHelp.left; x < g_rcCombatHelp.right; ++x)
        g_CombatHelpPixels.push_back(screen[static_cast<size_t>(y) * width + static_cast<size_t>(x)] | 0xFF000000u);
    PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_RETURN, 0);
  }
  if (nPass == 5) PostMessageA(hDlg, WM_CLOSE, 0, 0);
  if (nPass > 30) EndDialog(hDlg, -2);  // a stuck script ends here (and fails below)
}

TEST_F(CombatDebugGameTest, HelpShowsItsDialogUntilTheWindowIsClosed) {
  CombatDebugClass* d = StartTestBattle();
  ASSERT_NE(d, nullptr);
  const int nRuns = g_CombatDebugDialog[2].nRuns;
  SetDialogPassHook(CombatHelpScript);
  d->ExecuteCommand("help");
  EXPECT_EQ(g_CombatDebugDialog[2].nRuns, nRuns + 1);
  EXPECT_EQ(g_CombatDebugDialog[2].nResource, 219);
  EXPECT_GE(g_nCombatHelpPasses, 6) << "the keys left it open";
  EXPECT_LE(g_nCombatHelpPasses, 8) << "the close ended it";
  const LONG w = g_rcCombatHelp.right - g_rcCombatHelp.left, h = g_rcCombatHelp.bottom - g_rcCombatHelp.top;
  ASSERT_EQ(g_CombatHelpPixels.size(), static_cast<size_t>(w * h));
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), g_CombatHelpPixels,
                         WQ7_DEVTOOLS_REFERENCE_DIR "/combat_help_dialog.png", std::filesystem::current_path(),
                         static_cast<UINT>(w), static_cast<UINT>(h));
  SetDialogPassHook(nullptr);
  Frame();
  EXPECT_EQ(g_GameState.GameMode, 31) << "the battle goes on";
}


}  // namespace
}  // namespace wq7::test
