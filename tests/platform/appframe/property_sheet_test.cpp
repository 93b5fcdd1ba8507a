// Property sheets without a display: controls by id keep their state, radio groups check one
// button each, disabled controls ignore the user, a track bar reports only on release, and the
// modal run ends every page with OnOK or OnCancel.
#include "platform/appframe/property_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win_dialog.h"

namespace wq7::test {
namespace {

// The expected call lists spell these ids as numbers: kFull is 100, kWindowed 101. The ids of a
// radio group stay consecutive, because CheckRadioButton is given the first and the last one.
enum { kFull = 100, kWindowed, kAuto, kManual, kSizes = 110, kBrightness = 120, kApply = 130, kNote = 140 };

// A page with two radio groups, a combo box, a track bar, a button and a label. It logs its
// handler calls in m_Calls, so tests can see which actions reach the page and in what order.
class DisplayPage : public CPropertyPage {
 public:
  std::vector<std::string> m_Calls;

  DisplayPage() : CPropertyPage("Display") {
    // True in the last argument starts a new radio group and the radio after it joins, so kFull
    // and kWindowed exclude each other without touching kAuto.
    AddRadio(kFull, "Full screen", {10, 10, 120, 30}, true);
    AddRadio(kWindowed, "Windowed", {10, 40, 120, 60}, false);
    AddRadio(kAuto, "Automatic", {150, 10, 260, 30}, true);
    AddRadio(kManual, "Manual", {150, 40, 260, 60}, false);
    AddCombo(kSizes, {10, 70, 200, 95});
    AddTrackBar(kBrightness, {10, 100, 200, 130});
    AddButton(kApply, "Apply", {10, 140, 90, 165});
    AddLabel(kNote, "", {100, 140, 300, 165});
  }

 protected:
  BOOL OnInitDialog() override {
    m_Calls.push_back("init");
    // None of the settings made here shows up in m_Calls: changes made by code do not notify the
    // page, only those made as the user do.
    CheckRadioButton(kFull, kWindowed, kWindowed);
    SetCheck(kAuto, true);
    ComboAddString(kSizes, "1024 x 768");
    ComboAddString(kSizes, "1280 x 768");
    ComboSetCurSel(kSizes, 0);
    SetTrackPos(kBrightness, 50);
    return TRUE;
  }
  void OnCommand(int id, int code) override {
    // Code 0 is a button click and 1 a combo selection, as the expected lists show.
    m_Calls.push_back("command " + std::to_string(id) + " " + std::to_string(code));
  }
  void OnTrackRelease(int id, int pos) override {
    m_Calls.push_back("track " + std::to_string(id) + " " + std::to_string(pos));
  }
  void OnOK() override { m_Calls.push_back("ok"); }
  void OnCancel() override { m_Calls.push_back("cancel"); }
};

class PropertySheetTest : public ::testing::Test {
 protected:
  // The runner is static and shared by all sheets. If it stayed set, the test without a runner
  // would run it too.
  void TearDown() override { CPropertySheet::SetModalRunner(nullptr); }
};

TEST_F(PropertySheetTest, TheRunnerPlaysTheUserAndOkEndsEveryPage) {
  DisplayPage page;
  CPropertySheet sheet("Settings");
  sheet.AddPage(&page);
  // Stands in for the modal loop: it runs after the page's OnInitDialog, and its return value
  // decides between OnOK and OnCancel.
  CPropertySheet::SetModalRunner([](CPropertySheet& s) {
    auto& p = *s.GetPage(0);
    EXPECT_TRUE(p.GetCheck(kWindowed));
    EXPECT_FALSE(p.GetCheck(kFull));
    p.ClickButton(kFull);              // the group's other button clears
    EXPECT_FALSE(p.GetCheck(kWindowed));
    EXPECT_TRUE(p.GetCheck(kAuto));    // the other group keeps its choice
    p.SelectComboItem(kSizes, 1);
    // 140 lies above the range and is cut to 100, both in the report and in the stored position.
    p.ReleaseTrackBar(kBrightness, 140);
    p.EnableControl(kApply, false);
    p.ClickButton(kApply);             // disabled: ignored
    p.SelectComboItem(kSizes, 7);      // no such item: no choice
    return IDOK;
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // The two "command 110 1" entries come from items 1 and 7: the invalid choice is reported as
  // well. The click on the disabled button would have been "command 130 0".
  EXPECT_EQ(page.m_Calls, (std::vector<std::string>{"init", "command 100 0", "command 110 1", "track 120 100",
                                                     "command 110 1", "ok"}));
  EXPECT_EQ(page.ComboGetCurSel(kSizes), -1);
  EXPECT_EQ(page.GetTrackPos(kBrightness), 100);
}

TEST_F(PropertySheetTest, TrackBarReportsOnlyOnRelease) {
  DisplayPage page;
  page.SetTrackPos(kBrightness, 30);
  // Positions set by code are cut to the range too: -5 becomes 0.
  page.SetTrackPos(kBrightness, -5);
  EXPECT_EQ(page.GetTrackPos(kBrightness), 0);
  EXPECT_TRUE(page.m_Calls.empty());
  page.ReleaseTrackBar(kBrightness, 42);
  EXPECT_EQ(page.m_Calls, (std::vector<std::string>{"track 120 42"}));
}

TEST_F(PropertySheetTest, WithoutARunnerTheSheetIsCancelled) {
  DisplayPage page;
  CPropertySheet sheet("Settings");
  sheet.AddPage(&page);
  // DoModal does not wait for input here: it initialises the page, cancels it and returns.
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(page.m_Calls, (std::vector<std::string>{"init", "cancel"}));
}

TEST_F(PropertySheetTest, ControlsAreFoundByIdOnly) {
  DisplayPage page;
  page.SetText(kNote, "saved");
  EXPECT_EQ(page.GetText(kNote), "saved");
  EXPECT_FALSE(page.HasControl(999));
  page.SetText(999, "x");  // nothing happens
  page.ClickButton(999);
  // For an unknown id the getters fall back to "not checked" and "no choice".
  EXPECT_EQ(page.GetCheck(999), false);
  EXPECT_EQ(page.ComboGetCurSel(999), -1);
  // The id exists but belongs to a label, so the string is not added.
  page.ComboAddString(kNote, "not a combo");
  EXPECT_EQ(page.ComboGetCount(kNote), 0);
  // "init" is missing as well, because the page never ran in a sheet.
  EXPECT_TRUE(page.m_Calls.empty());
}

}  // namespace
}  // namespace wq7::test
