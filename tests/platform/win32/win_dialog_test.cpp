/*
 * Checks which button a message box answers with when nobody can press one, and where its text
 * goes. Without a presenter, MessageBoxA prints to stderr in UTF-8 and returns the default answer;
 * with one set, the presenter's reply is returned and nothing is printed. The presenter is shared
 * by the whole process, so the test that sets it removes it again.
 */
#include "platform/win32/win_dialog.h"

#include "tests/support/big5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wq7::test::Big5;

TEST(Win32MessageBox, DefaultAnswerFollowsTypeAndDefaultButton) {
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_ICONERROR, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // past the last button: the first
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetMessageBoxDefaultAnswer(c.type), c.answer) << std::hex << c.type;
    // MessageBoxA prints here, so stderr is captured to keep the test output quiet.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer) << std::hex << c.type;
    testing::internal::GetCapturedStderr();
  }
}

TEST(Win32MessageBox, PrintsBig5AsUtf8) {
  testing::internal::CaptureStderr();
  MessageBoxA(nullptr, Big5("\u627E\u4E0D\u5230\u6A94\u6848").c_str(), Big5("\u932F\u8AA4").c_str(),
              MB_OK | MB_ICONERROR);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("\u932F\u8AA4"), std::string::npos) << printed;            // caption
  EXPECT_NE(printed.find("\u627E\u4E0D\u5230\u6A94\u6848"), std::string::npos) << printed;  // text

  testing::internal::CaptureStderr();
  // A null caption is printed as "Error".
  MessageBoxA(nullptr, "no caption", nullptr, MB_OK);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error"), std::string::npos);
}

// What FakePresenter was last given, and the reply it is to return. It is global because the
// presenter is a plain function pointer and cannot carry state.
struct Shown {
  std::string text, caption;
  UINT type = 0;
  int reply = 0;
};
Shown g_shown;

int FakePresenter(HWND, const char* utf8Text, const char* utf8Caption, UINT uType) {
  g_shown.text = utf8Text;
  g_shown.caption = utf8Caption;
  g_shown.type = uType;
  return g_shown.reply;
}

TEST(Win32MessageBox, PresenterShowsTheBoxWhenSet) {
  SetMessageBoxPresenter(FakePresenter);
  // Clears what an earlier call left before the reply is chosen.
  g_shown = Shown{};
  g_shown.reply = IDNO;
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, Big5("\u96E2\u958B\uFF1F").c_str(), "WQ7", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // nothing printed
  EXPECT_EQ(g_shown.text, "\u96E2\u958B\uFF1F");
  EXPECT_EQ(g_shown.caption, "WQ7");
  EXPECT_EQ(g_shown.type, MB_YESNO | MB_ICONQUESTION);

  // A presenter that cannot show the box leaves it to stderr and the default answer.
  g_shown.reply = 0;
  // A reply of 0 means the box was not shown. MB_DEFBUTTON2 makes the expected default IDNO, the
  // second button of MB_YESNO.
  testing::internal::CaptureStderr();
  EXPECT_EQ(MessageBoxA(nullptr, "x", "WQ7", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("WQ7"), std::string::npos);
  SetMessageBoxPresenter(nullptr);
}

}  // namespace
