// The launcher's main window with the real update engine and local servers: creation from the
// skin (size, place, caption, connection check), painting into a cairo image from solid-colour
// bitmaps, the commands of the buttons, the timer that follows the patch thread, the patch
// thread's changes arriving as posted messages, and every way out.
#include "launcher/ui/prelude_wnd.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "launcher/net/net_settings.h"
#include "launcher/ui/launcher_settings.h"
#include "launcher/ui/prelude_app.h"
#include "launcher/update/patch_thread.h"
#include "launcher/update/update_settings.h"
#include "platform/appframe/app_loop.h"
#include "platform/win32/win_input.h"
#include "tests/launcher/ui/ui_test_support.h"
#include "tests/launcher/update/update_test_fixture.h"
#include "tests/platform/appframe/bmp_writer.h"
#include "tests/support/big5.h"

namespace wq7::test {
namespace {

constexpr int kW = 60, kH = 40;
uint32_t BackPixel(int x, int y) { return static_cast<uint32_t>((x * 4) << 16 | (y * 6) << 8 | 0x11); }

// Buttons of the test skin: name, rectangle and the colour of each state's bitmap (0: none).
struct TestButton {
  const char* name;
  RECT rect;
  uint32_t colours[4];
};
const TestButton kButtons[] = {
    {"StartGame", {2, 30, 10, 36}, {0x0000F0, 0x00F000, 0xF00000, 0x808080}},
    {"Patch", {6, 30, 14, 36}, {0xF0F000, 0, 0, 0x404040}},  // overlaps StartGame, drawn after it
    {"Joystick", {20, 30, 26, 36}, {0x00F0F0, 0, 0, 0}},
    {"ExitGame", {30, 30, 36, 36}, {0xF000F0, 0, 0, 0}},
    {"GameStation", {40, 30, 46, 36}, {0, 0, 0, 0}},
    {"Job", {50, 30, 56, 36}, {0, 0, 0, 0}},
};

class PreludeWndTest : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    AppPump();
    AppResetQuit();
    AppSetScreenForTests(1024, 768, {0, 0, 1024, 768});
    ResetLauncherSettings();
    WriteInstalledVersion("1.0.0");
  }
  void TearDown() override {
    m_pWnd.reset();
    StopPatchThread();
    AppPump();
    AppResetQuit();
    CPreludeWnd::SetSettingsSheetHook(nullptr);
    AppSetScreenForTests(1024, 768, {0, 0, 1024, 768});
    UpdateTest::TearDown();
  }

  // The skin in the game folder; home is the address the connection check tries.
  void WriteSkin(const std::string& home, bool withBackground = true) {
    std::string xml = "<Face><BackImage Image='Back.bmp' Width='60' Height='40'/>";
    xml += "<Home url='" + home + "'/><HomepageArea X='10' Y='5' Width='20' Height='15'/>";
    xml += "<VersionArea X='32' Y='2' Width='26' Height='12'/><PostMsgArea X='32' Y='16' Width='26' Height='12'/>";
    for (const TestButton& b : kButtons) {
      xml += std::string("<Btn NameID='") + b.name + "' X='" + std::to_string(b.rect.left) + "' Y='" +
             std::to_string(b.rect.top) + "' Width='" + std::to_string(b.rect.right - b.rect.left) + "' Height='" +
             std::to_string(b.rect.bottom - b.rect.top) + "'";
      const char* states[4] = {"Normal", "Focus", "Down", "Disable"};
      for (int s = 0; s < 4; ++s) {
        if (b.colours[s] == 0) continue;
        const std::string file = std::string(b.name) + std::to_string(s) + ".bmp";
        // Bitmaps smaller than the button: the rest of its rectangle shows the background.
        std::ofstream(m_Game / file, std::ios::binary) << SolidBmp(6, 4, b.colours[s]);
        xml += std::string(" ") + states[s] + "='" + file + "'";
      }
      xml += "/>";
    }
    xml += "</Face>";
    std::ofstream(m_Game / "zvloader.xml", std::ios::binary) << xml;
    if (withBackground) std::ofstream(m_Game / "Back.bmp", std::ios::binary) << Bmp24(kW, kH, BackPixel);
  }

  bool CreateWindow() {
    m_pWnd = std::make_unique<CPreludeWnd>();
    return m_pWnd->Create("QkPrelude", 0, 0, 300, 200);
  }
  std::string HttpHome() const { return "http://127.0.0.1:" + std::to_string(g_NetSettings.nHttpPort) + "/"; }

  CSkinButton* Button(const char* name) { return m_pWnd->GetButtons().FindButton(name); }
  void Press(const char* name) {
    const RECT& r = Button(name)->GetRect();
    m_pWnd->WindowProc(WM_LBUTTONDOWN, 0, MAKELPARAM(r.right - 1, r.top));
    AppPump();
  }

  // Paints the rectangle into a fresh image filled with magenta; pixels as 0xRRGGBB.
  std::vector<uint32_t> Paint(const RECT& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    m_pWnd->PaintInto(cr, paint);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<uint32_t> pixels(kW * kH);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        pixels[y * kW + x] =
            *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) + y * stride + x * 4) & 0xFFFFFF;
    cairo_surface_write_to_png(surface, (m_Game / "paint.png").c_str());
    cairo_surface_destroy(surface);
    return pixels;
  }

  std::unique_ptr<CPreludeWnd> m_pWnd;
};

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST_F(PreludeWndTest, CreationSizesPlacesAndNamesTheWindowFromTheSkin) {
  WriteSkin("http://127.0.0.1:1/");
  AppSetScreenForTests(1280, 1024, {100, 50, 1124, 818});  // a work area that does not start at 0
  ASSERT_TRUE(CreateWindow());
  EXPECT_EQ(m_pWnd->GetClientWidth(), kW);
  EXPECT_EQ(m_pWnd->GetClientHeight(), kH);
  EXPECT_EQ(m_pWnd->GetPosition().x, 100 + (1024 - kW) / 2);
  EXPECT_EQ(m_pWnd->GetPosition().y, 50 + (768 - kH) / 2);
  EXPECT_EQ(Utf8FromBig5(m_pWnd->GetCaption()), "雲海英雄錄4");
  EXPECT_EQ(m_pWnd->GetVersionText(), "V1.1");
  EXPECT_EQ(Utf8FromBig5(m_pWnd->GetMessageText()), "遊戲版本1.0.0");
  EXPECT_FALSE(m_pWnd->IsConnected());
  EXPECT_EQ(m_pWnd->GetButtons().GetCount(), 6);
}

TEST_F(PreludeWndTest, NoSkinNoWindowAndTheProgramEnds) {
  m_pWnd = std::make_unique<CPreludeWnd>();
  EXPECT_FALSE(m_pWnd->Create("QkPrelude", 0, 0, 300, 200));
  EXPECT_FALSE(m_pWnd->IsCreated());
  EXPECT_TRUE(AppIsQuitPosted());
  CPreludeApp app;
  EXPECT_FALSE(app.InitInstance());
}

TEST_F(PreludeWndTest, PaintingDrawsTheBackgroundButtonsInListOrderAndTexts) {
  WriteSkin("http://127.0.0.1:1/");
  ASSERT_TRUE(CreateWindow());
  const RECT version = m_pWnd->GetSkin().rcVersion, message = m_pWnd->GetSkin().rcPostMsg;
  // The colour each button shows over its bitmap's 6 x 4 pixels, later buttons on top.
  auto expected = [&](int x, int y) -> int64_t {
    int64_t colour = BackPixel(x, y);
    for (const TestButton& b : kButtons) {
      const uint32_t c = b.colours[Button(b.name)->GetState()];
      if (c != 0 && Inside(b.rect, x, y) && x < b.rect.left + 6 && y < b.rect.top + 4) colour = c;
    }
    if (Inside(version, x, y) || Inside(message, x, y)) return -1;  // text or background
    return colour;
  };
  auto check = [&](const std::vector<uint32_t>& pixels, const char* what) {
    int text[2] = {0, 0};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int64_t want = expected(x, y);
        if (want >= 0) {
          ASSERT_EQ(pixels[y * kW + x], want) << what << " at " << x << "," << y;
        } else if (pixels[y * kW + x] != BackPixel(x, y)) {
          ++text[Inside(version, x, y) ? 0 : 1];
        }
      }
    EXPECT_GT(text[0], 10) << what << ": the version text";
    EXPECT_GT(text[1], 10) << what << ": the message text";
  };
  check(Paint({0, 0, kW, kH}), "normal");

  // Pressed and disabled states show their own bitmaps; a state without one shows nothing.
  Button("StartGame")->SetState(SKIN_DOWN);
  Button("Patch")->SetState(SKIN_DOWN);
  Button("Joystick")->SetState(SKIN_DISABLE);
  check(Paint({0, 0, kW, kH}), "pressed");
  Button("Patch")->SetState(SKIN_DISABLE);
  check(Paint({0, 0, kW, kH}), "disabled");
}

TEST_F(PreludeWndTest, PaintingStaysInsideThePaintRectangle) {
  WriteSkin("http://127.0.0.1:1/");
  ASSERT_TRUE(CreateWindow());
  const RECT paint = {12, 8, 40, 33};  // across the home area, a button and the version area
  const std::vector<uint32_t> pixels = Paint(paint);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!Inside(paint, x, y)) {
        ASSERT_EQ(pixels[y * kW + x], 0xFF00FFu) << x << "," << y;
      }
    }
  EXPECT_EQ(pixels[10 * kW + 20], BackPixel(20, 10));  // inside the home area: the skin
  EXPECT_EQ(pixels[31 * kW + 21], 0x00F0F0u);           // Joystick
}

TEST_F(PreludeWndTest, WithoutBackgroundOnlyButtonsAndTextsArePainted) {
  WriteSkin("http://127.0.0.1:1/", false);
  ASSERT_TRUE(CreateWindow());
  const std::vector<uint32_t> pixels = Paint({0, 0, kW, kH});
  EXPECT_EQ(pixels[0], 0xFF00FFu);
  EXPECT_EQ(pixels[31 * kW + 3], 0x0000F0u);
}

TEST_F(PreludeWndTest, OfflineStartGameWarnsAndPatchDoesNothing) {
  WriteSkin("http://127.0.0.1:1/");
  ASSERT_TRUE(CreateWindow());
  MessageBoxRecorder boxes;
  Press("Patch");
  EXPECT_FALSE(IsPatchThreadRunning());
  EXPECT_EQ(m_pWnd->GetTimerId(), 0u);
  Press("StartGame");
  EXPECT_FALSE(IsPatchThreadRunning());
  EXPECT_FALSE(AppIsQuitPosted());
  EXPECT_EQ(boxes.Boxes(), (std::vector<std::string>{"警告|您的電腦目前無法連上網路"}));
}

TEST_F(PreludeWndTest, PatchIsDisabledByTheTimerWhileTheThreadRunsThenEnabled) {
  StartServers();  // no update.ini: the sequence pauses, then ends
  // Pauses long enough that the 100 ms timer ticks several times while the thread runs, also
  // when this process waits for a processor: the "Patch" button is disabled only by a tick.
  g_UpdateSettings.nPausePercent = 60;
  WriteSkin(HttpHome());
  ASSERT_TRUE(CreateWindow());
  ASSERT_TRUE(m_pWnd->IsConnected());
  EXPECT_EQ(m_pWnd->GetTimerId(), kPatchTimer);
  std::set<std::string> seen;
  auto watch = [&] {
    if (Button("Patch")->GetState() == SKIN_DISABLE) seen.insert("patch off");
    if (Button("StartGame")->GetState() == SKIN_DISABLE) seen.insert("start off");
  };
  ASSERT_TRUE(AppRunUntil(
      [&] {
        watch();
        return seen.size() == 2;
      },
      3000));
  ASSERT_TRUE(AppRunUntil([&] { return !IsPatchThreadRunning() && m_pWnd->GetTimerId() == 0; }, 5000));
  AppPump();
  EXPECT_EQ(Button("Patch")->GetState(), SKIN_NORMAL);
  EXPECT_EQ(Button("StartGame")->GetState(), SKIN_NORMAL);
  EXPECT_FALSE(m_pWnd->HasTimer(kPatchTimer));

  // A press starts it all again.
  Press("Patch");
  EXPECT_EQ(m_pWnd->GetTimerId(), kPatchTimer);
  EXPECT_TRUE(AppRunUntil([&] { return Button("Patch")->GetState() == SKIN_DISABLE; }, 3000));
}

TEST_F(PreludeWndTest, StartGameAfterTheUpdateStartsTheGameAndQuits) {
  StartServers();
  g_UpdateSettings.nPausePercent = 0;
  WriteUpdateIni("1.0.0", "1.1");  // nothing newer
  WriteSkin(HttpHome());
  WriteRecordingProgram(m_Game / "WQ7Zv", "game_args.txt");
  ASSERT_TRUE(CreateWindow());
  // The thread enables "StartGame" again as its very last step.
  ASSERT_TRUE(AppRunUntil(
      [&] { return IsPatchDone() && !IsPatchThreadRunning() && Button("StartGame")->GetState() == SKIN_NORMAL; },
      10000));
  Press("StartGame");
  EXPECT_EQ(WaitForFile(m_Game / "game_args.txt"), "3\nMAP=0\n/sWidth=1024\n/sHeight=768\n");
  EXPECT_TRUE(AppIsQuitPosted());
  EXPECT_FALSE(m_pWnd->IsClosing());
}

std::vector<int> g_StatesInSheet;

TEST_F(PreludeWndTest, TheSheetRunsWithEveryButtonDisabledAndEnablesThemAll) {
  WriteSkin("http://127.0.0.1:1/");
  ASSERT_TRUE(CreateWindow());
  Press("Joystick");  // no sheet yet: nothing happens
  for (int i = 0; i < m_pWnd->GetButtons().GetCount(); ++i)
    EXPECT_NE(m_pWnd->GetButtons().GetButton(i)->GetState(), SKIN_DISABLE);

  Button("Patch")->SetState(SKIN_DISABLE);  // even a button disabled before comes back enabled
  g_StatesInSheet.clear();
  CPreludeWnd::SetSettingsSheetHook([](CPreludeWnd* wnd) {
    for (int i = 0; i < wnd->GetButtons().GetCount(); ++i) g_StatesInSheet.push_back(wnd->GetButtons().GetButton(i)->GetState());
  });
  Press("Joystick");
  EXPECT_EQ(g_StatesInSheet, std::vector<int>(6, SKIN_DISABLE));
  for (int i = 0; i < m_pWnd->GetButtons().GetCount(); ++i)
    EXPECT_EQ(m_pWnd->GetButtons().GetButton(i)->GetState(), SKIN_NORMAL);
}

TEST_F(PreludeWndTest, EscapeQuitsWithTheClosingFlagClearAndExitGameSetsIt) {
  WriteSkin("http://127.0.0.1:1/");
  ASSERT_TRUE(CreateWindow());
  m_pWnd->WindowProc(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(AppIsQuitPosted());
  EXPECT_FALSE(m_pWnd->IsClosing());
  AppResetQuit();
  m_pWnd->WindowProc(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(AppIsQuitPosted());
  Press("ExitGame");
  EXPECT_TRUE(AppIsQuitPosted());
  EXPECT_TRUE(m_pWnd->IsClosing());
}

TEST_F(PreludeWndTest, CommandNamesCompareExactly) {
  WriteSkin("http://127.0.0.1:1/");
  ASSERT_TRUE(CreateWindow());
  m_pWnd->RunButtonCommand("exitgame");
  m_pWnd->RunButtonCommand("EXITGAME");
  EXPECT_FALSE(AppIsQuitPosted());
  EXPECT_FALSE(m_pWnd->IsClosing());
}

TEST_F(PreludeWndTest, ThePatchThreadsChangesArriveAsPostedMessages) {
  WriteSkin("http://127.0.0.1:1/");
  ASSERT_TRUE(CreateWindow());
  m_pWnd->TakeInvalidations();
  std::thread([&] {
    m_pWnd->SetButtonEnabled("StartGame", false);
    m_pWnd->SetMessageText("news");
  }).join();
  EXPECT_EQ(m_pWnd->GetMessageText(), "news");
  EXPECT_EQ(Button("StartGame")->GetState(), SKIN_NORMAL);  // not before the main loop runs
  AppPump();
  EXPECT_EQ(Button("StartGame")->GetState(), SKIN_DISABLE);
  EXPECT_GE(m_pWnd->TakeInvalidations(), 2);  // the button and the message area
}

TEST_F(PreludeWndTest, RestartLauncherStartsTheNewLauncherAndQuits) {
  WriteSkin("http://127.0.0.1:1/");
  ASSERT_TRUE(CreateWindow());
  WriteRecordingProgram(m_Game / "Prelude", "restarted.txt");
  EXPECT_TRUE(m_pWnd->RestartLauncher("Prelude"));
  EXPECT_EQ(WaitForFile(m_Game / "restarted.txt"), "0\n");
  AppPump();
  EXPECT_TRUE(AppIsQuitPosted());
  AppResetQuit();
  EXPECT_FALSE(m_pWnd->RestartLauncher("Missing"));
  AppPump();
  EXPECT_FALSE(AppIsQuitPosted());
}

TEST_F(PreludeWndTest, LeavingTheProgramStopsThePatchThreadAndWaitsForIt) {
  StartServers();  // no update.ini: the sequence would pause for 10 s
  g_UpdateSettings.nPausePercent = 500;
  WriteSkin(HttpHome());
  std::ofstream(m_Game / kLauncherSettingsFile) << "HttpPort=" << g_NetSettings.nHttpPort << "\n";
  CPreludeApp app;
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(IsPatchThreadRunning());
  app.GetMainWnd()->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(app.Run(), 0);
  app.ExitInstance();
  EXPECT_FALSE(IsPatchThreadRunning());
  EXPECT_EQ(app.GetMainWnd(), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
}

}  // namespace
}  // namespace wq7::test
