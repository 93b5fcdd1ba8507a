// Fonts and debug text: the font table, character sets, measured widths, text scenes, debug
// text states and Big5 glyphs drawn headless.
#include <gtest/gtest.h>

#include "engine/core/ks_font.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_present.h"
#include "engine/render/ks_viewport_record.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Checks fonts against both the log of device calls and the pixels drawn. A world asks for a font,
// gets an ID whose KsFont points at a device font record, and text goes out between Begin and End.
// The world keeps one current font and the device record one current viewport, so many checks
// concern what becomes of those two pointers when something is presented, deleted or released.
// Each test starts on a fresh 320 x 240 world with an empty log.
class FontTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Record();
    m_World = MakeWorld(320, 240);
    ASSERT_NE(m_World, 0u);
    m_pWorld = KSGetWorld(m_World);
    m_pRecord = RecordOf(m_World);
    m_nDevice = m_pWorld->GetGraphicsSystemID();
    // Creating the world already made device calls; dropping them lets CountCalls count from zero.
    m_Log.Clear();
  }

  KsID m_World = 0;
  KsWorld* m_pWorld = nullptr;
  KSDeviceRecord* m_pRecord = nullptr;
  int m_nDevice = -1;
};

TEST_F(FontTest, TheFourthFontGrowsTheTableTo6AndAnEmptyTableStartsAgainAtZero) {
  std::vector<KsID> fonts;
  for (int i = 0; i < 3; ++i) fonts.push_back(m_pWorld->CreateFont("Terminal", 16, 0, 0));
  EXPECT_EQ(g_FontRecordTable.GetCapacity(), 4);
  // Three records leave one of the four slots free, yet adding the fourth already grows the table.
  fonts.push_back(m_pWorld->CreateFont("Terminal", 16, 1, 0));
  EXPECT_EQ(g_FontRecordTable.GetCapacity(), 6);
  EXPECT_EQ(KSGetFont(fonts[3])->GetDeviceFont(), 3);
  const KsID other = MakeWorld(64, 64);
  KSReleaseFont(KSGetWorld(other)->GetGraphicsSystemID(), 0);  // a font of another device: nothing
  EXPECT_NE(KSGetFontRecord(0), nullptr);
  for (KsID id : fonts) m_pWorld->DeleteFont(id);
  EXPECT_EQ(g_FontRecordTable.GetCapacity(), 0);
  EXPECT_EQ(KSGetFont(fonts[0]), nullptr);
  // With the table emptied to capacity 0, numbering restarts, so index 0 is handed out again
  // although the old IDs stay dead.
  KsID again = m_pWorld->CreateFont("Terminal", 16, 0, 0);
  EXPECT_EQ(KSGetFont(again)->GetDeviceFont(), 0);
}

TEST_F(FontTest, FontDefaultsAndAFailedFontStillGetsAnID) {
  KsFont font(m_pWorld);
  EXPECT_STREQ(font.GetFaceName(), "Terminal");
  EXPECT_EQ(font.GetSize(), 32);
  EXPECT_EQ(font.GetDeviceFont(), -1);
  EXPECT_EQ(KSCreateFont(7, &font, 0, 0), -1);  // no device
  EXPECT_EQ(KSDrawFontText(m_nDevice, 5, 0, 0, "x", 1, 2, 3, 4), 0);  // no font record
  // Null text draws nothing and returns the x it was given, so a caller can go on from there.
  EXPECT_EQ(font.DrawText(nullptr, 12, 0, 255, 255, 255, 255), 12);
}

TEST_F(FontTest, DrawTextAdvancesByTheMeasuredWidth) {
  KsFont* font = KSGetFont(m_pWorld->CreateFont("Terminal", 20, 0, 0));
  ASSERT_NE(font, nullptr);
  font->Begin(0);
  // DrawText returns the x where the text ends, not its width, hence the subtraction of 10 below.
  const int end = font->DrawText("abcd", 10, 10, 255, 255, 255, 255);
  const int longer = font->DrawText("abcdefgh", 10, 40, 255, 255, 255, 255);
  font->End();
  EXPECT_GT(end, 10);
  EXPECT_LT(end - 10, 20 * 4);  // the measured width, not height x bytes
  EXPECT_GT(longer, end);
}

TEST_F(FontTest, TextScenesSetTheViewportOnlyWhenItChanges) {
  const int slot = KSCreateViewportRecord(m_pWorld, 10, 10, 100, 100);
  // Forgetting the current viewport makes the first pass send one, whatever was set before.
  m_pRecord->pCurrentViewport = nullptr;
  for (int viewport : {slot, slot, -1, 99, slot}) {
    KSBeginViewportScene(m_nDevice, viewport);
    KSEndScene(m_nDevice);
  }
  EXPECT_EQ(CountCalls("SetViewport"), 3);  // slot, default (-1; 99 names it too), slot
  EXPECT_EQ(CountCalls("BeginScene"), 5);
  EXPECT_EQ(KSBeginViewportScene(7, 0), 0);
}

TEST_F(FontTest, DebugTextStates) {
  // The second begin finds the text open and starts no other scene; the second end is ignored in
  // the same way.
  KSBeginDebugText(m_nDevice);
  KSBeginDebugText(m_nDevice);
  EXPECT_EQ(CountCalls("BeginScene"), 1);
  KSDrawDebugText(m_nDevice, 0, 0, "FPS", 255, 255, 255, 255);
  KSEndDebugText(m_nDevice);
  KSEndDebugText(m_nDevice);
  EXPECT_EQ(CountCalls("EndScene"), 1);
  EXPECT_EQ(KSIsDebugTextOpen(), 0);

  // Codes on either side of 1 to 4 switch debug text off: not even the begin and end pair may
  // reach the device.
  for (int code : {0, 5}) {
    m_Log.Clear();
    m_pWorld->SetDebugFontSize(code);
    m_pWorld->BeginScene();
    m_pWorld->DrawDebugText(0, 0, "off", 255, 255, 255, 255);
    m_pWorld->EndScene();
    EXPECT_TRUE(m_Log.Calls.empty()) << code;
  }
  const std::pair<int, int> sizes[] = {{1, 12}, {2, 16}, {3, 20}, {4, 36}};
  for (auto [code, height] : sizes) {
    m_pWorld->SetDebugFontSize(code);
    EXPECT_EQ(g_nDebugFontHeight, height);
    EXPECT_NE(m_pRecord->pDebugFont, nullptr);
  }
}

TEST_F(FontTest, PresentEndsAnOpenRunAndDeletingAFontEndsItsRun) {
  KsFont* font = KSGetFont(m_pWorld->CreateFont("Terminal", 16, 0, 0));
  font->Begin(0);
  // Beginning the font that is already current continues its run, so one BeginScene is logged.
  font->Begin(0);
  EXPECT_EQ(CountCalls("BeginScene"), 1);
  EXPECT_EQ(m_pWorld->GetCurrentFont(), font);
  m_pWorld->Present();
  EXPECT_EQ(font->IsBegun(), 0);
  EXPECT_EQ(m_pWorld->GetCurrentFont(), nullptr);
  // The order matters: the open scene has to be closed before the frame is presented, so EndScene
  // must be the last call but one.
  const std::vector<std::string> names = m_Log.Names();
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "EndScene");
  EXPECT_EQ(names.back(), "Present");

  KsID second = m_pWorld->CreateFont("Terminal", 16, 0, 0);
  KSGetFont(second)->Begin(0);
  // The font is deleted in the middle of its run. The world must drop its current font, or the
  // Present below would try to end the run of a deleted object.
  m_pWorld->DeleteFont(second);
  EXPECT_EQ(m_pWorld->GetCurrentFont(), nullptr);
  m_pWorld->Present();
}

TEST_F(FontTest, Big5FaceGetsTheBig5CharacterSetAndDrawsGlyphs) {
  // "\xb2\xd3\xa9\xfa\xc5\xe9" is the face name "細明體".
  KsFont* font = KSGetFont(m_pWorld->CreateFont("\xb2\xd3\xa9\xfa\xc5\xe9", 32, 0, 0));
  ASSERT_NE(font, nullptr);
  ASSERT_GE(font->GetDeviceFont(), 0);
  // A black background is needed for the pixel count: whatever is lit afterwards comes from the
  // text.
  m_pRecord->pDevice->BeginScene();
  KSClearViewportRecord(&m_pRecord->DefaultViewport, 1, 1, 1, 0xFF000000);
  m_pRecord->pDevice->EndScene();
  font->Begin(0);
  // "\xa4\xa4\xa4\xe5" is "中文".
  const int end = font->DrawText("\xa4\xa4\xa4\xe5", 20, 20, 255, 255, 255, 255);
  font->End();
  // Text starts at 20 and the font size is 32, so an end beyond 52 shows that more than one glyph
  // width was advanced.
  EXPECT_GT(end, 20 + 32);
  const std::vector<DWORD> px = ReadBackBuffer(m_pRecord, "render_big5_text.png");
  ASSERT_EQ(px.size(), 320u * 240u);
  int lit = 0, outside = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      // For white or grey text the three channels are equal, so this amounts to each channel being
      // above 64; faint smoothed edges are not counted.
      const bool on = (px[y * 320 + x] & 0xFFFFFF) > 0x404040;
      // The box runs from the start x to the measured end and 40 rows down, a little more than the
      // size of 32. A lit pixel beyond it means the measured width or position is wrong.
      const bool inText = x >= 20 && x < end && y >= 20 && y < 20 + 40;
      (inText ? lit : outside) += on ? 1 : 0;
    }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace wq7::test

namespace wq7::test {
namespace {

TEST_F(FontTest, FontsFollowADeviceResetAndStillDraw) {
  KsFont* font = KSGetFont(m_pWorld->CreateFont("Terminal", 24, 0, 0));
  ASSERT_NE(font, nullptr);
  // The font is made before the reset and used after it without being created again, so its device
  // side has to survive or be rebuilt.
  KSResetDeviceByIndex(m_nDevice, 1);
  ASSERT_NE(m_pRecord->pBackBuffer, nullptr);
  m_pRecord->pDevice->BeginScene();
  KSClearViewportRecord(&m_pRecord->DefaultViewport, 1, 1, 1, 0xFF000000);
  m_pRecord->pDevice->EndScene();
  font->Begin(0);
  const int end = font->DrawText("WQ7", 4, 4, 255, 255, 255, 255);
  font->End();
  EXPECT_GT(end, 4);
  const std::vector<DWORD> px = ReadBackBuffer(m_pRecord, "render_text_after_reset.png");
  int lit = 0;
  for (DWORD c : px) lit += (c & 0xFFFFFF) > 0x404040 ? 1 : 0;
  EXPECT_GT(lit, 20);
}

TEST_F(FontTest, AReleasedViewportRecordIsNoLongerTheDevicesCurrentViewport) {
  const int slot = KSCreateViewportRecord(m_pWorld, 0, 0, 50, 50);
  KSBeginViewportScene(m_nDevice, slot);
  KSEndScene(m_nDevice);
  // The device record points into the viewport record itself, so releasing the record must clear
  // the pointer. Otherwise a new record at the same address could pass for the current one and its
  // SetViewport would be skipped.
  EXPECT_EQ(m_pRecord->pCurrentViewport, &KSGetViewportRecord(slot)->Viewport);
  KSReleaseViewportRecord(slot);
  EXPECT_EQ(m_pRecord->pCurrentViewport, nullptr);
  m_Log.Clear();
  const int again = KSCreateViewportRecord(m_pWorld, 10, 10, 20, 20);  // may reuse the same memory
  KSBeginViewportScene(m_nDevice, again);
  KSEndScene(m_nDevice);
  EXPECT_EQ(CountCalls("SetViewport"), 1);
}

}  // namespace
}  // namespace wq7::test
