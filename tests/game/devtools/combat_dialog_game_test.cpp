// The battle system edit dialog over a battle of the started game (sample set, map 2, the
// developer's test battle), headless: F11 opens it over the battle's last frame once per
// press, mouse clicks on its check boxes switch the flags, Esc ends it and the battle goes on
// (its next frame takes the next press).
// The dialog's pixels are compared with a reference picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/clock.h"
#include "engine/render/kestrel_dx.h"
#include "game/battle/battle_talk.h"
#include "game/battle/combat_class.h"
#include "game/core/game_state.h"
#include "game/core/shell_globals.h"
#include "game/devtools/art_preview_settings.h"
#include "game/devtools/combat_debug.h"
#include "game/field/people_class.h"
#include "platform/dialog/win_dialog_box.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "platform/win32/win_window.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

// The fixture's screen reader, reachable from the dialog's pass hook.
struct CombatDialogScreen : GameFixture {
  using GameFixture::ReadScreen;
};

int g_nCombatDialogPasses = 0;
std::vector<DWORD> g_CombatDialogPixels;
RECT g_rcCombatDialog = {};

void CombatDialogClickAt(HWND hDlg, int nId) {
  int x = 0, y = 0;
  ASSERT_TRUE(GetDlgItemCentre(hDlg, nId, &x, &y)) << nId;
  // The box is at the left of its control.
  RECT rc{};
  GetDialogRect(hDlg, &rc);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(x - 70), static_cast<WORD>(y));
  PostMessageA(g_hMainWnd, WM_MOUSEMOVE, 0, at);
  PostMessageA(g_hMainWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(g_hMainWnd, WM_LBUTTONUP, 0, at);
}

// Pass 1: the first drawn frame is read; then three clicks by mouse; then Esc.
void CombatDialogScript(HWND hDlg, int nPass) {
  g_nCombatDialogPasses = nPass + 1;
  if (nPass == 1) {
    GetDialogRect(hDlg, &g_rcCombatDialog);
    UINT width = 0;
    const std::vector<DWORD> screen = CombatDialogScreen::ReadScreen("combat_system_dialog.png", &width);
    g_CombatDialogPixels.clear();
    for (LONG y = g_rcCombatDialog.top; y < g_rcCombatDialog.bottom; ++y)
      for (LONG x = g_rcCombatDialog.left; x < g_rcCombatDialog.right; ++x)
        g_CombatDialogPixels.push_back(screen[static_cast<size_t>(y) * width + static_cast<size_t>(x)] | 0xFF000000u);
    CombatDialogClickAt(hDlg, 1188);
    CombatDialogClickAt(hDlg, 1185);
    CombatDialogClickAt(hDlg, 1190);
  }
  if (nPass == 12) PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_ESCAPE, 0);
  if (nPass > 40) EndDialog(hDlg, -2);  // a stuck script ends here (and fails below)
}

class CombatDialogGameTest : public GameFixture {
 protected:
  CombatDialogGameTest() {
    CombatClass::ResetRunState();
    SetTestClock(500000);
    FixRandomSeed(97);
  }
  ~CombatDialogGameTest() override {
    SetDialogPassHook(nullptr);
    g_DebugFlags = 0;
    g_DebugShowFlags = 0;
    ClearFixedRandomSeed();
    ClearTestClock();
  }
};

TEST_F(CombatDialogGameTest, F11OpensTheSystemDialogOverTheBattleAndEscLetsTheBattleGoOn) {
  ASSERT_EQ(StartGame("MAP=2 /w"), 1);
  g_GameState.BattleMode = 1;
  g_GameState.BattleSpeed = 100;
  g_DebugFlags = kDebugDeveloper;
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F8, 0);
  Frame();
  ASSERT_EQ(g_GameState.GameMode, 31);
  Frame();
  CombatDebugClass* d = CombatDebugClass::GetInstance();
  ASSERT_NE(d, nullptr) << "every battle has its debug object";
  d->SetCameraDepthMode(1);  // the hidden depth box starts checked
  const int nRuns = g_CombatDebugDialog[0].nRuns;
  SetDialogPassHook(CombatDialogScript);

  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F11, 0);
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(g_CombatDebugDialog[0].nRuns, nRuns + 1) << "once per press";
  EXPECT_GT(g_nCombatDialogPasses, 12);
  EXPECT_LE(g_nCombatDialogPasses, 14) << "Esc ended it";
  const CombatDebugState& s = *d->GetDebugState();
  EXPECT_EQ(s.dwEditFlags, kCombatEditCameraPosition) << "1188 checked turns the depth editing off";
  EXPECT_EQ(g_DebugShowFlags & 8, 8u) << "1185: the frame-rate line";
  EXPECT_EQ(g_DebugFlags & kDebugInvincible, kDebugInvincible) << "1190: no party character dies";

  const LONG w = g_rcCombatDialog.right - g_rcCombatDialog.left, h = g_rcCombatDialog.bottom - g_rcCombatDialog.top;
  ASSERT_EQ(g_CombatDialogPixels.size(), static_cast<size_t>(w * h));
  ExpectMatchesReference(KSGetWorldDevice(g_WorldID), g_CombatDialogPixels,
                         WQ7_DEVTOOLS_REFERENCE_DIR "/combat_system_dialog.png", std::filesystem::current_path(),
                         static_cast<UINT>(w), static_cast<UINT>(h));

  // The battle goes on: its frames run and take the next press.
  ASSERT_EQ(g_GameState.GameMode, 31);
  SetDialogPassHook([](HWND hDlg, int) { EndDialog(hDlg, 0); });
  SendMessageA(g_hMainWnd, WM_KEYDOWN, VK_F11, 0);
  Frame();
  EXPECT_EQ(g_CombatDebugDialog[0].nRuns, nRuns + 2);

  // The sample set's tool files: the 52 boxes load, the converter's document makes a table,
  // the art preview file reads.
  d->ExecuteCommand("coord on");
  EXPECT_STREQ(d->GetMessageText(), "\xb8\xfc\xa4\x4a\xbe\xd4\xb0\xab\xb9\xef\xa6\xec Box \xa6\xa8\xa5\x5c");
  EXPECT_NE(d->GetBoxID(52), 0u);
  ASSERT_EQ(d->ConvertMartialArtEditXml(), 1);
  EXPECT_EQ(std::filesystem::file_size("Bin/Combat/MartialArtEditXml.bin"), 44u + 2 * 776u);
  FILE* f = std::fopen("Data/Characters/Figure.fmp", "rb");
  ASSERT_NE(f, nullptr);
  const ArtPreviewSettings fmp = ReadArtPreviewSettings(f);
  std::fclose(f);
  EXPECT_EQ(fmp.Ints.size(), 8u);
}

}  // namespace
}  // namespace wq7::test
