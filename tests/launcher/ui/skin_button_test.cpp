// Skin buttons and their list: the exact WM_SKINBUTTON messages of the hover and press passes,
// overlapping buttons, two buttons of one name, disabled buttons and enabling by name or id.
#include "launcher/ui/skin_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/appframe/app_loop.h"
#include "platform/appframe/app_window.h"

namespace wq7::test {
namespace {

// The owner window: keeps every WM_SKINBUTTON as "name:state" ("#id:state" for buttons
// without a name).
class OwnerWnd : public CAppWnd {
 public:
  std::vector<std::string> TakeMessages() {
    AppPump();
    return std::exchange(m_Messages, {});
  }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SKINBUTTON) {
      const auto* button = reinterpret_cast<const CSkinButton*>(lParam);
      const std::string name = button->GetNameID().empty() ? "#" + std::to_string(button->GetID()) : button->GetNameID();
      m_Messages.push_back(name + ":" + std::to_string(wParam));
    }
    return 0;
  }

 private:
  std::vector<std::string> m_Messages;
};

using Messages = std::vector<std::string>;

class SkinButtonTest : public ::testing::Test {
 protected:
  void SetUp() override { AppPump(); }
  CSkinButton* Add(const char* name, RECT rect) {
    auto* button = new CSkinButton(&m_Owner, rect, name);
    m_List.AddButton(button);
    return button;
  }
  OwnerWnd m_Owner;
  CSkinButtonList m_List;
};

TEST_F(SkinButtonTest, HoverAndPressPassesPostExactlyThisSequence) {
  Add("A", {0, 0, 10, 10});
  Add("B", {20, 0, 30, 10});
  CSkinButton* c = Add("C", {40, 0, 50, 10});
  c->SetState(SKIN_DISABLE);

  struct Step {
    const char* action;
    int x, y;
    Messages expected;
  };
  const Step steps[] = {
      {"move", 5, 5, {"A:1", "B:0"}},
      {"move", 6, 5, {"A:1", "B:0"}},  // every move re-posts every enabled button
      {"move", 25, 5, {"A:0", "B:1"}},
      {"down", 25, 5, {"B:2"}},
      {"move", 25, 6, {"A:0", "B:1"}},  // a pressed button drops back at the next move
      {"move", 10, 5, {"A:0", "B:0"}},  // right edge outside
      {"move", 20, 9, {"A:0", "B:1"}},  // left and top edges inside
      {"down", 45, 5, {}},              // disabled: no press
      {"move", 45, 5, {"A:0", "B:0"}},  // and no hover
      {"down", 15, 5, {}},              // between buttons
  };
  for (const Step& s : steps) {
    if (std::string(s.action) == "move") m_List.OnMouseMove(s.x, s.y);
    else m_List.OnLButtonDown(s.x, s.y);
    EXPECT_EQ(m_Owner.TakeMessages(), s.expected) << s.action << " " << s.x << "," << s.y;
  }
  EXPECT_EQ(c->GetState(), SKIN_DISABLE);
}

TEST_F(SkinButtonTest, OverlappingButtonsBothHoverAndTheFirstWinsThePress) {
  CSkinButton* first = Add("First", {0, 0, 10, 10});
  CSkinButton* second = Add("Second", {5, 0, 15, 10});
  m_List.OnMouseMove(7, 5);
  EXPECT_EQ(m_Owner.TakeMessages(), (Messages{"First:1", "Second:1"}));
  m_List.OnLButtonDown(7, 5);
  EXPECT_EQ(m_Owner.TakeMessages(), (Messages{"First:2"}));
  EXPECT_EQ(first->GetState(), SKIN_DOWN);
  EXPECT_EQ(second->GetState(), SKIN_FOCUS);
  // With the first disabled, the second gets the press.
  m_List.EnableButton("First", false, false);
  m_List.OnLButtonDown(7, 5);
  EXPECT_EQ(m_Owner.TakeMessages(), (Messages{"Second:2"}));
}

TEST_F(SkinButtonTest, EnablingByNameReachesOnlyTheFirstOfTwoNamesakes) {
  CSkinButton* one = Add("Patch", {0, 0, 10, 10});
  CSkinButton* two = Add("Patch", {20, 0, 30, 10});
  EXPECT_TRUE(m_List.EnableButton("Patch", false, true));
  EXPECT_EQ(m_Owner.TakeMessages(), (Messages{"Patch:3"}));
  EXPECT_EQ(one->GetState(), SKIN_DISABLE);
  EXPECT_EQ(two->GetState(), SKIN_NORMAL);
  EXPECT_EQ(m_List.FindButton("Patch"), one);
  // Both can still be pressed while enabled.
  m_List.OnLButtonDown(25, 5);
  EXPECT_EQ(two->GetState(), SKIN_DOWN);
  EXPECT_FALSE(m_List.EnableButton("patch", true, true));  // the name compares exactly
  EXPECT_EQ(one->GetState(), SKIN_DISABLE);
}

TEST_F(SkinButtonTest, EnableAndDisablePostOnlyRealChangesWithNotify) {
  CSkinButton* b = Add("StartGame", {0, 0, 10, 10});
  struct Step {
    bool enable, notify;
    int stateBefore, stateAfter;
    Messages expected;
  };
  const Step steps[] = {
      {true, true, SKIN_NORMAL, SKIN_NORMAL, {}},          // not disabled: stays
      {true, true, SKIN_FOCUS, SKIN_FOCUS, {}},
      {false, true, SKIN_DOWN, SKIN_DISABLE, {"StartGame:3"}},
      {false, true, SKIN_DISABLE, SKIN_DISABLE, {}},       // no change, no message
      {true, true, SKIN_DISABLE, SKIN_NORMAL, {"StartGame:0"}},
      {false, false, SKIN_NORMAL, SKIN_DISABLE, {}},       // without notify: silent
  };
  for (const Step& s : steps) {
    b->SetState(s.stateBefore);
    m_List.EnableButton("StartGame", s.enable, s.notify);
    EXPECT_EQ(b->GetState(), s.stateAfter);
    EXPECT_EQ(m_Owner.TakeMessages(), s.expected);
  }
  EXPECT_FALSE(m_List.EnableButton("Missing", true, true));
}

TEST_F(SkinButtonTest, NumericIdsAndTheWholeList) {
  auto* byId = new CSkinButton(&m_Owner, RECT{0, 0, 5, 5}, 7);
  byId->SetImageIds(1, 2, 3, 4);
  m_List.AddButton(byId);
  Add("Job", {10, 0, 15, 5});
  EXPECT_EQ(byId->GetNameID(), "");
  EXPECT_EQ(byId->GetImageKind(), SKIN_IMAGE_RESOURCE);
  EXPECT_EQ(byId->GetImageId(2), 3);
  EXPECT_TRUE(m_List.EnableButtonById(7, false, true));
  EXPECT_FALSE(m_List.EnableButtonById(8, false, true));
  EXPECT_EQ(m_Owner.TakeMessages(), (Messages{"#7:3"}));
  m_List.DisableAll();  // every button posts, changed or not
  EXPECT_EQ(m_Owner.TakeMessages(), (Messages{"#7:3", "Job:3"}));
  m_List.EnableAll();
  EXPECT_EQ(m_Owner.TakeMessages(), (Messages{"#7:0", "Job:0"}));
  EXPECT_EQ(m_List.GetCount(), 2);
  EXPECT_EQ(m_List.GetButton(2), nullptr);
  EXPECT_EQ(m_List.GetButton(-1), nullptr);
}

TEST_F(SkinButtonTest, ImageFilesBySetterAndState) {
  CSkinButton* b = Add("X", {0, 0, 1, 1});
  b->SetImageFile(2, "down.bmp");
  b->SetImageFile(4, "ignored.bmp");
  b->SetImageFile(-1, "ignored.bmp");
  EXPECT_EQ(b->GetImageFile(2), "down.bmp");
  EXPECT_EQ(b->GetImageFile(0), "");
  b->SetImageFiles("n", "f", "d", "x");
  EXPECT_EQ(b->GetImageKind(), SKIN_IMAGE_FILE);
  EXPECT_EQ(b->GetImageFile(3), "x");
}

}  // namespace
}  // namespace wq7::test
