// The talk box drawn by the started game (headless, 1024 x 768, on the sample data set whose
// panel 0 holds an 800 x 600 reference screen): each of the three layouts lands offset by
// (112, 168) with its picture, head, Big5 name and typed text, and matches its reference image
// in reference/ (made once and looked at). Speaker 4 is no party role and takes record 904's
// name and head. WQ7_SAVE_FRAMES_DIR=<folder> also saves the frames there as PNG files;
// WQ7_UPDATE_REFERENCES=1 rewrites the references.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/device/wq_graphics.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "engine/render/kestrel_dx.h"
#include "engine/render/ks_window.h"
#include "game/core/shell_globals.h"
#include "game/core/frame_end.h"
#include "game/core/bink_sdk.h"
#include "game/data/anim_script.h"
#include "game/data/game_data_hooks.h"
#include "game/field/auto_dialog.h"
#include "game/field/dialog_base.h"
#include "game/field/dialog_head.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_time.h"
#include "tests/game/gui/reference_image.h"
#include "tests/game/shell/game_fixture.h"

namespace wq7::test {
namespace {

constexpr int kOffsetX = 112, kOffsetY = 168;  // (1024 - 800) / 2, 768 - 600
constexpr D3DCOLOR kTalkBackground = 0xFF304050;
// "Long, long ago..." and "Let us go." in Big5, on two rows.
constexpr char kTalkText[] = "\xAB\xDC\xA4\x5B\xAB\xDC\xA4\x5B\xA5\x48\xAB\x65\xA1\x4B\xA1\x4B*"
                             "\xA7\xDA\xAD\xCC\xA8\xAB\xA7\x61\xA1\x43";

class TalkBoxRenderTest : public GameFixture {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ASSERT_EQ(StartGame("MAP=0 /w /sWidth=1024 /sHeight=768"), 1);
    ASSERT_NE(g_pMainText, nullptr);
  }
  void TearDown() override { EndGame(); }

  // One talk box on a cleared screen, its text typed whole, the frame ended; the screen.
  std::vector<DWORD> Draw(DialogBase& talk, int bHead, int nSpeaker, int nHead, const char* pngName) {
    g_pFonts->ClearTextGroup(0);
    g_pFonts->ClearTextGroup(kTalkTextGroup);
    GetWQGraphics()->ClearBackBufferOnly(kTalkBackground);
    talk.DrawTalkBox(bHead, nSpeaker, nHead, nullptr, 1);
    talk.StartText(kTalkText);
    talk.ProcessMessage(WM_KEYDOWN, VK_RETURN, 0);
    talk.TypeText();
    talk.ClearInput();
    m_Named = Queued(0);
    ShowGameFrame();
    return ReadScreen(pngName);
  }
  static DWORD At(const std::vector<DWORD>& screen, int x, int y) { return screen[static_cast<size_t>(y) * 1024 + x]; }
  void ExpectReference(const std::vector<DWORD>& screen, const char* name) {
    ExpectMatchesReference(KSGetWorldDevice(g_WorldID), screen, (std::string(WQ7_FIELD_REFERENCE_DIR "/") + name).c_str(),
                           std::filesystem::current_path(), 1024, 768);
  }
  struct Placed {
    std::string text;
    int x, y;
  };
  static std::vector<Placed> Queued(int group) {
    std::vector<Placed> out;
    for (int i = 0; i < g_pFonts->GetQueueHighWater(); ++i) {
      const TextQueueEntry& e = g_pFonts->GetQueueEntry(i);
      if (e.bUsed && e.nGroup == group) out.push_back({e.szText, static_cast<int>(e.rcRect.left), static_cast<int>(e.rcRect.top)});
    }
    return out;
  }
  // The text of the list that starts at (x, y), or "".
  static std::string At(const std::vector<Placed>& list, int x, int y) {
    for (const Placed& p : list)
      if (p.x == x && p.y == y) return p.text;
    return "";
  }

  std::vector<Placed> m_Named;  // group 0 (the speaker's name) before the frame ended
};

TEST_F(TalkBoxRenderTest, EachLayoutLandsOffsetByTheReferenceScreenAndMatchesItsPicture) {
  DialogBase talk;
  ASSERT_EQ(talk.GetHeads()->GetHeadCount(), 3);
  struct Case {
    const char* name;
    int bHead, nSpeaker, nHead, nLayout;
    int nBoxX, nTextX, nNameX;  // box panel, text and name record x in the 800 x 600 layout
    const char* pszName;        // Big5
    bool bHeadShown;
  };
  const Case cases[] = {
      // Speaker 4 is no party role: record 904's name "storyteller" and head 3.
      {"talk_box_speaker.png", 0, 4, 0, 0, 66, 190, 190, "\xBB\xA1\xAE\xD1\xA4\x48", true},
      // A party role's line with head 1: record 901's name.
      {"talk_box_role.png", 1, 1, 1, 1, 66, 190, 190, "\xA7\xF5\xAD\xB7", true},
      // Record 905 has no head: the wide box without one.
      {"talk_box_no_head.png", 0, 5, 0, 2, 51, 24, 24, "\xB8\xF4\xA4\x48", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DWORD> screen = Draw(talk, c.bHead, c.nSpeaker, c.nHead, c.name);
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(talk.GetLayoutKind(), c.nLayout);
    EXPECT_EQ(talk.GetTextX(), kOffsetX + c.nBoxX + c.nTextX);
    EXPECT_EQ(talk.GetTextY(), kOffsetY + 432 + 46);
    EXPECT_EQ(At(m_Named, kOffsetX + c.nBoxX + c.nNameX, kOffsetY + 432 + 14), c.pszName);
    EXPECT_EQ(At(Queued(kTalkTextGroup), talk.GetTextX(), talk.GetTextY()), "\xAB\xDC");
    // The picture's gold line one row below its top at box + (4, 4); the screen left of it.
    const DWORD line = At(screen, kOffsetX + c.nBoxX + 100, kOffsetY + 432 + 4 + 1);
    EXPECT_GT(line >> 16 & 0xFF, 0xC0u) << std::hex << line;
    EXPECT_EQ(At(screen, kOffsetX + c.nBoxX + 2, kOffsetY + 500), At(screen, 10, 10)) << "left of the box";
    EXPECT_NE(At(screen, kOffsetX + c.nBoxX + 40, kOffsetY + 500), At(screen, 10, 10)) << "inside the box";
    // The head's middle at the head panel (80, 448) + offsets + (60, 68), where the heads are opaque.
    const DWORD face = At(screen, kOffsetX + 80 + 60, kOffsetY + 448 + 90);
    if (c.bHeadShown)
      EXPECT_GT(face & 0xFFFFFF, 0x404040u) << std::hex << face;
    ExpectReference(screen, c.name);
  }
}

// The sample video's script (Data\AnimScript.dat) holds a talk row at frame 21: through the
// links the start-up installs, the script player's own auto dialog plays talk 1 of table 1 of
// file 999 (default data 91) over the held video frame, and the video goes on once it ends.
TEST_F(TalkBoxRenderTest, TheSampleVideosScriptPlaysItsTalkThroughTheGameDataLinks) {
  ASSERT_NE(g_GameDataHooks.pfnCreateAutoDialog, nullptr);
  PlayAnimScript player;
  BinkPlayRecord request{};
  request.nVideoNumber = 1;
  request.dwFlags = 0x21;
  request.nReturnMode = 2;
  request.nPlayMode = kVideoPlayMode;
  ASSERT_EQ(player.PlayScript(&request), 1);
  ASSERT_TRUE(player.IsScripted());
  for (int i = 0; i < 60 && !player.IsTalking(); ++i) {
    AdvanceTestClock(kAnimScriptTickMs);
    player.ProcessPlay();
  }
  ASSERT_TRUE(player.IsTalking()) << "the talk row did not start a talk";
  const int nHeldFrame = GetBinkAnimScriptVideo()->GetFrameNumber();
  // Confirm types the first line whole.
  for (int i = 0; i < 2; ++i) {
    AdvanceTestClock(100);
    player.ProcessPlay();
    if (i == 0) player.MsgProc(WM_KEYDOWN, VK_RETURN, 0);
  }
  EXPECT_EQ(GetBinkAnimScriptVideo()->GetFrameNumber(), nHeldFrame) << "the talk holds the video's frame";
  // "The story starts here." by the storyteller (record 904), typed whole on the first row.
  std::string typed;
  for (const Placed& p : Queued(kTalkTextGroup)) typed += p.text;
  EXPECT_EQ(typed, "\xAC\x47\xA8\xC6\xB1\x71\xB3\x6F\xB8\xCC\xB6\x7D\xA9\x6C\xA1\x43");
  const std::vector<DWORD> screen = ReadScreen("video_talk.png");
  ASSERT_FALSE(screen.empty());
  // The box's picture line over the video, and the head (3, green) of the storyteller.
  EXPECT_GT(At(screen, kOffsetX + 66 + 100, kOffsetY + 432 + 5) >> 16 & 0xFF, 0xC0u);
  const DWORD face = At(screen, kOffsetX + 80 + 60, kOffsetY + 448 + 90);
  EXPECT_GT(face >> 8 & 0xFF, face >> 16 & 0xFF) << std::hex << face;
  for (int i = 0; i < 200 && player.IsTalking(); ++i) {
    player.MsgProc(WM_KEYDOWN, VK_RETURN, 0);
    AdvanceTestClock(100);
    player.ProcessPlay();
  }
  EXPECT_FALSE(player.IsTalking()) << "confirm moves through both lines";
  for (int i = 0; i < 2; ++i) {
    AdvanceTestClock(kAnimScriptTickMs);
    player.ProcessPlay();
  }
  EXPECT_GT(GetBinkAnimScriptVideo()->GetFrameNumber(), nHeldFrame) << "the video goes on";
}

}  // namespace
}  // namespace wq7::test
