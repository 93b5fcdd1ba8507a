// The battle dialog toolkit drawn through the real (headless) device on the 2D screen layer,
// with the sample data set's UI\Default.dds and font table: a combat dialog with styled Big5
// text compared with a reference image, point sampling, the drawn switch, styled texts drawn
// as they stand, the list box's decorations, and the manager's device hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "base/text/fonts.h"
#include "base/text/text_msg.h"
#include "engine/render/ks_window.h"
#include "game/gui/combat/combat_dialog.h"
#include "game/gui/combat/combat_gui_functions.h"
#include "game/gui/combat/combat_resources.h"
#include "platform/win32/win_path.h"
#include "tests/base/gfx/screen_fixture.h"
#include "tests/game/gui/reference_image.h"
#include "tests/platform/d3d9/d3d9_test_support.h"
#include "tests/support/sample_data.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

namespace fs = std::filesystem;

constexpr UINT kCombatFrameWidth = 256, kCombatFrameHeight = 128;
constexpr D3DCOLOR kCombatBackground = 0xFF102030;
constexpr float kSettled = 10.0f;
const char kCombatReference[] = WQ7_GUI_REFERENCE_DIR "/combat_dialog.png";
const RECT kButtonFace = {0, 0, 136, 54};  // in UI\Default.dds

// Style 1-based font 1 (the sample table's 16-pixel slot), gold with a black shadow.
TextStyleRecord GoldStyle() {
  TextStyleRecord style;
  style.nRed = 255, style.nGreen = 230, style.nBlue = 120;
  style.dwFlags = 1;
  return style;
}

// A message table without records or messages: the styled output needs none.
BYTE* EmptyMessageTable(DWORD* size) {
  *size = 16;
  BYTE* image = static_cast<BYTE*>(AllocateMemory(*size, 1, __FILE__, __LINE__));
  std::memset(image, 0, *size);
  std::memcpy(image, "MSGV2.0", 8);
  return image;
}

// A combat dialog on the battle's manager (g_CombatMenuRcManage) and the main text table over
// Direct3D fonts, in a folder holding the sample set's UI\Default.dds and font table.
class CombatRenderTest : public ScreenFixture {
 protected:
  CombatRenderTest() {
    m_nScreenWidth = kCombatFrameWidth;
    m_nScreenHeight = kCombatFrameHeight;
  }
  void SetUp() override {
    const fs::path& set = SampleDataSet(WQ7_SAMPLEDATA_EXE);
    fs::create_directories(m_Dir.path() / "UI");
    fs::create_directories(m_Dir.path() / "Font" / "Ch");
    fs::copy_file(set / "UI" / "Default.dds", m_Dir.path() / "UI" / "Default.dds");
    fs::copy_file(set / "Font" / "Ch" / "FontType.bin", m_Dir.path() / "Font" / "Ch" / "FontType.bin");
    m_pCwd = std::make_unique<ScopedCurrentDir>(m_Dir.path());
    FlushWin32PathCache();
    g_bCombatListBoxPageSizeSet = false;
    ScreenFixture::SetUp();

    FontSettings settings{};
    settings.dwD3DFontMode = 1;
    std::strcpy(settings.FontTypeFile.szFileName, "Font\\CH\\FontType.bin");
    m_pFonts = std::make_unique<FontsClass>(settings, m_pDevice, 0, 0);
    g_pFonts = m_pFonts.get();
    DWORD size = 0;
    BYTE* table = EmptyMessageTable(&size);
    m_pText = std::make_unique<TextMsgClass>(table, size, m_pFonts.get());
    g_pMainText = m_pText.get();

    m_nLiveWithoutManager = D3D9LiveObjectCount();
    g_CombatMenuRcManage = new CCombatMenuRcManager;
    ASSERT_EQ(g_CombatMenuRcManage->OnCreateDevice(m_pDevice), S_OK);
    m_pDialog = std::make_unique<CCombatDialog>();
    m_pDialog->Init(g_CombatMenuRcManage);
    m_pDialog->SetLocation(8, 8);
  }
  void TearDown() override {
    m_pDialog.reset();
    CombatMenuRcOnDestroyDevice();
    delete g_CombatMenuRcManage;
    g_CombatMenuRcManage = nullptr;
    g_pMainText = nullptr;
    m_pText.reset();
    g_pFonts = nullptr;
    m_pFonts.reset();
    ScreenFixture::TearDown();
    g_bCombatListBoxPageSizeSet = false;
    m_pCwd.reset();
    FlushWin32PathCache();
  }

  // The dialog's pass, then the queued texts, as a frame draws them.
  std::vector<DWORD> Frame(float fElapsedTime = kSettled) {
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, kCombatBackground, 1.0f, 0);
    m_pDevice->BeginScene();
    EXPECT_EQ(m_pDialog->OnRender(fElapsedTime), S_OK);
    m_pDevice->EndScene();
    g_pFonts->DrawQueuedText();
    return ReadPixels(m_pDevice);
  }
  // The dialog's pass alone: its styled texts stay in the fonts' queue.
  void RenderOnly(float fElapsedTime = kSettled) {
    m_pDevice->BeginScene();
    m_pDialog->OnRender(fElapsedTime);
    m_pDevice->EndScene();
  }
  std::vector<std::string> QueuedTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < m_pFonts->GetQueueHighWater(); ++i)
      if (m_pFonts->GetQueueEntry(i).bUsed) texts.push_back(m_pFonts->GetQueueEntry(i).szText);
    return texts;
  }
  const TextQueueEntry& Queued(int i) const { return m_pFonts->GetQueueEntry(i); }
  static int QueuedAlpha(const TextQueueEntry& entry) { return static_cast<int>(entry.dwColor >> 24); }

  // A static showing a part of UI\Default.dds, fading out entirely when hidden (the battle's set-up).
  CCombatStatic* ImageStatic(int id, int x, int y, int width, int height, const RECT& rcTexture,
                             const TextStyleRecord* pStyle, const char* strText) {
    m_pDialog->AddCStatic(id, x, y, width, height, 0, 0, pStyle, "%s", strText);
    CombatGUI_SetElementTexture(m_pDialog.get(), id, 0, 0, &rcTexture);
    CombatGUI_SetNormalOnly(m_pDialog.get(), id);
    return m_pDialog->GetStatic(id);
  }

  // The smallest box of pixels other than the background inside the area.
  static RECT Drawn(const std::vector<DWORD>& px, RECT area) {
    RECT box = {area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (PixelAt(px, kCombatFrameWidth, x, y) != PixelAt(px, kCombatFrameWidth, 0, kCombatFrameHeight - 1)) {
          box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }

  TempDir m_Dir;
  std::unique_ptr<ScopedCurrentDir> m_pCwd;
  std::unique_ptr<FontsClass> m_pFonts;
  std::unique_ptr<TextMsgClass> m_pText;
  std::unique_ptr<CCombatDialog> m_pDialog;
  LONG m_nLiveWithoutManager = 0;
};

TEST_F(CombatRenderTest, CombatDialogMatchesItsReferenceImage) {
  const TextStyleRecord gold = GoldStyle();
  // A panel with a styled Big5 caption ("attack" and a percentage, drawn as it stands).
  ImageStatic(1, 4, 4, 136, 54, kButtonFace, &gold, "\xA7\xF0\xC0\xBB 95%");
  // The selection bar stretched to twice its height under a D3DX caption with its shadow.
  CCombatStatic* bar = ImageStatic(2, 4, 66, 112, 18, RECT{17, 269, 241, 287}, nullptr, "Lv 12");
  bar->SetScale(1.0f, 2.0f);
  // The battle's red message line: text alone, word-wrapped.
  m_pDialog->AddCStatic(3, 150, 4, 90, 60, 0, 0, nullptr, "%s", "Escape failed this time");
  CombatGUI_SetTextColor(m_pDialog.get(), 3, 0xFFFF0000);
  CombatGUI_SetElementFormat(m_pDialog.get(), 3, 0, DT_WORDBREAK);
  // A blanked digit draws nothing.
  ImageStatic(4, 150, 70, 40, 40, kButtonFace, &gold, "9")->SetDrawn(0);
  ExpectMatchesReference(m_pDevice, Frame(), kCombatReference, m_Dir.path(), kCombatFrameWidth, kCombatFrameHeight);
}

TEST_F(CombatRenderTest, DialogImagesAreDrawnUnfilteredWhenMagnified) {
  // The face's two frame columns (light, then dark) three times as wide.
  CCombatStatic* s = ImageStatic(1, 0, 0, 20, 20, RECT{0, 10, 20, 30}, nullptr, "");
  s->SetScale(3.0f, 1.0f);
  const std::vector<DWORD> px = Frame();
  const UINT y = 8 + 10;
  const DWORD light = PixelAt(px, kCombatFrameWidth, 8, y), dark = PixelAt(px, kCombatFrameWidth, 11, y);
  EXPECT_GT(Red(light), Red(dark) + 60);
  for (UINT x = 8; x < 11; ++x) EXPECT_EQ(PixelAt(px, kCombatFrameWidth, x, y), light) << x;
  for (UINT x = 11; x < 14; ++x) EXPECT_EQ(PixelAt(px, kCombatFrameWidth, x, y), dark) << x;
}

TEST_F(CombatRenderTest, ADrawnSwitchOfZeroDrawsNeitherImageNorTextWhileVisible) {
  const TextStyleRecord gold = GoldStyle();
  CCombatStatic* s = ImageStatic(1, 4, 4, 136, 54, kButtonFace, &gold, "\xA4\x40");  // "one"
  s->SetDrawn(0);
  ASSERT_TRUE(s->GetVisible());
  const std::vector<DWORD> px = Frame();
  const RECT box = Drawn(px, RECT{0, 0, static_cast<LONG>(kCombatFrameWidth), static_cast<LONG>(kCombatFrameHeight)});
  EXPECT_GE(box.left, box.right);  // nothing found
  s->SetDrawn(1);
  const RECT drawn = Drawn(Frame(), RECT{0, 0, 200, 100});
  EXPECT_EQ(drawn.left, 12);
  EXPECT_EQ(drawn.top, 12);
}

TEST_F(CombatRenderTest, StyledTextIsDrawnAsItStandsAtTheFontsAlpha) {
  const TextStyleRecord gold = GoldStyle();
  ImageStatic(1, 30, 20, 50, 20, kButtonFace, &gold, "50%% %s%d%n");
  CombatGUI_SetTextColor(m_pDialog.get(), 1, 0x80FFFFFF);
  // An empty styled text draws its image and queues nothing.
  ImageStatic(2, 100, 20, 20, 20, kButtonFace, &gold, "");
  RenderOnly();
  ASSERT_EQ(QueuedTexts(), (std::vector<std::string>{"50%% %s%d%n"}));
  EXPECT_EQ(Queued(0).rcRect.left, 8 + 30);
  EXPECT_EQ(Queued(0).rcRect.top, 8 + 20);
  EXPECT_EQ(QueuedAlpha(Queued(0)), 128);
  EXPECT_EQ(Queued(0).dwColor & 0xFFFFFF, 0xFFE678u);
  EXPECT_EQ(TextMsgClass::GetTextAlpha(), 255);
}

TEST_F(CombatRenderTest, ListBoxDrawsItemsBesideTheirSecondColumnUnderItsTitle) {
  m_pDialog->SetLocation(0, 30);
  CCombatListBox* list = nullptr;
  ASSERT_EQ(m_pDialog->AddCListBox(1, 20, 40, 100, 60, 0, 0, 1, &list), S_OK);
  const TextStyleRecord gold = GoldStyle();
  list->SetItemStyle(&gold);
  for (int r : {COMBAT_LISTBOX_TITLE, COMBAT_LISTBOX_DESCRIPTION, COMBAT_LISTBOX_SECOND_COLUMN}) {
    CCombatListBoxRecord* record = list->GetRecord(r);
    record->Element.SetFont(0, 0xFFFFFFFF, 0);
    record->Style.Set(&gold);
    record->nTextX = 3, record->nTextY = 1;
  }
  EXPECT_EQ(list->GetRecord(COMBAT_LISTBOX_RECORD_COUNT), nullptr);
  list->GetRecord(COMBAT_LISTBOX_TITLE)->SetText("Skills");
  list->GetRecord(COMBAT_LISTBOX_DESCRIPTION)->SetText("Heals");
  list->AddItem("Cure", nullptr, 1);
  list->AddItem("Fire", nullptr, 0);
  list->AddSecondItem("10", 1);
  list->AddSecondItem("25", 1);
  list->SelectItem(0);
  RenderOnly();
  ASSERT_EQ(QueuedTexts(), (std::vector<std::string>{"Cure", "10", "Fire", "25", "Skills", "Heals"}));
  // Text area: the box less its border (6) and margin (5); rows of the 14-pixel font.
  const POINT at[] = {{31, 30 + 46}, {31 + 65, 30 + 46}, {31, 30 + 60}, {31 + 65, 30 + 60},
                      {15 + 3, 30 + 18 + 1}, {115 + 3, 30 - 22 + 1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Queued(i).rcRect.left, at[i].x) << i;
    EXPECT_EQ(Queued(i).rcRect.top, at[i].y) << i;
  }
  // A dim item, and its second column, at 100 of 255.
  const int alphas[] = {255, 255, 100, 100, 255, 255};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(QueuedAlpha(Queued(i)), alphas[i]) << i;

  // A new selection fades the description in anew: one frame at rate 0.7 from 0.
  g_pFonts->DrawQueuedText();
  list->SelectItem(1);
  RenderOnly(1.0f / 30.0f);
  ASSERT_EQ(QueuedTexts().back(), "Heals");
  EXPECT_EQ(QueuedAlpha(Queued(static_cast<int>(QueuedTexts().size()) - 1)), 76);
}

TEST_F(CombatRenderTest, ListBoxTitleIsTwentyFourPixelsHighAboveTheBox) {
  CCombatListBox* list = nullptr;
  ASSERT_EQ(m_pDialog->AddCListBox(1, 20, 40, 100, 60, 0, 0, 1, &list), S_OK);
  // Only the title shows: the box's back, selection and scroll bar are made transparent.
  CGUIElement* title = &list->GetRecord(COMBAT_LISTBOX_TITLE)->Element;
  title->SetTexture(0, &kButtonFace, 0xFFFFFFFF);
  for (CGUIControl* part : {static_cast<CGUIControl*>(list), static_cast<CGUIControl*>(list->GetScrollBar())})
    for (int i = 0; i < part->GetElementCount(); ++i) part->GetElement(static_cast<UINT>(i))->TextureColor.Init(0);
  const RECT drawn = Drawn(Frame(), RECT{0, 0, static_cast<LONG>(kCombatFrameWidth), static_cast<LONG>(kCombatFrameHeight)});
  const RECT want = {8 + 15, 8 + 18, 8 + 138, 8 + 42};
  EXPECT_TRUE(EqualRect(&drawn, &want)) << drawn.left << "," << drawn.top << "," << drawn.right << "," << drawn.bottom;
}

TEST_F(CombatRenderTest, TheEnginesDeviceResetReachesTheManagerThroughItsHooks) {
  ImageStatic(1, 4, 4, 136, 54, kButtonFace, nullptr, "OK");
  const std::vector<DWORD> before = Frame();
  // The lost hook alone: the manager's state block is gone, so its dialogs draw nothing.
  KSSetDialogResourceDeviceHooks(CombatMenuRcOnLostDevice, nullptr);
  EXPECT_EQ(KSResetMainWorldDevice(0), 1);
  EXPECT_EQ(g_CombatMenuRcManage->m_pStateBlock, nullptr);
  // Both hooks, as the shell sets them: the same picture after the reset.
  KSSetDialogResourceDeviceHooks(CombatMenuRcOnLostDevice, CombatMenuRcOnResetDevice);
  EXPECT_EQ(KSResetMainWorldDevice(0), 1);
  KSResetWindowLayer();
  EXPECT_EQ(CountDifferentPixels(Frame(), before, 0), 0);

  CombatMenuRcOnLostDevice();
  EXPECT_EQ(g_CombatMenuRcManage->m_pStateBlock, nullptr);
  CombatMenuRcOnResetDevice();
  EXPECT_EQ(CountDifferentPixels(Frame(), before, 0), 0);
  // The window's destruction releases everything the manager made on the device.
  CombatMenuRcOnDestroyDevice();
  EXPECT_EQ(D3D9LiveObjectCount(), m_nLiveWithoutManager);
}

}  // namespace
}  // namespace wq7::test
