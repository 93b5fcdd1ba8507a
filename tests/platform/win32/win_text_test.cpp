/*
 * Checks the text calls of the Win32 layer: the printf-style pair wsprintfA and wvsprintfA, the
 * Big5 to UTF-8 conversion and the debug output. Format runs one wsprintfA call and returns its
 * text as a string, so the rule table can hold calls and expected results side by side. The limit
 * and va_list tests pass buffers of their own instead, because they look at the returned length or
 * at bytes behind the terminator.
 */
#include "platform/win32/win_text.h"

#include "tests/support/big5.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

using wq7::test::Big5;

template <class... Args>
std::string Format(const char* format, Args... args) {
  char buffer[kWsprintfLimit + 16];
  const int length = wsprintfA(buffer, format, args...);
  // The returned length leaves out the terminator. A negative return would become a huge size_t
  // here and fail as well.
  EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer)) << format;
  return buffer;
}

TEST(Win32Wsprintf, FormatRules) {
  // Typed values, so that what passes through the ellipsis has the 32-bit size that "l" reads.
  const DWORD big = 4'000'000'000u;
  const LONG negative = -5;
  const struct {
    std::string got;
    const char* expected;
  } cases[] = {
      {Format("%d", -42), "-42"},
      {Format("%i", 7), "7"},
      {Format("%d", INT_MIN), "-2147483648"},
      {Format("%u", -1), "4294967295"},
      {Format("%x %X", 255, 255), "ff FF"},
      {Format("%#x %#X", 255, 255), "0xff 0XFF"},
      {Format("%#x", 0), "0"},
      {Format("%08X", 0xBEEF), "0000BEEF"},
      {Format("%#010x", 255), "0x000000ff"},
      {Format("%5d|%-5d|", 42, 42), "   42|42   |"},
      {Format("%05d", -42), "-0042"},
      {Format("%-05d|", 42), "42   |"},  // "-" wins over "0"
      {Format("%.3d", 7), "007"},
      {Format("%lu %ld %lx", big, negative, big), "4000000000 -5 ee6b2800"},  // "l" is 32-bit
      {Format("%hd", 12), "12"},
      {Format("[%s]", "abc"), "[abc]"},
      {Format("[%5s][%-5s]", "ab", "ab"), "[   ab][ab   ]"},
      {Format("%.2s", "abcdef"), "ab"},
      {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
      {Format("%c%3c", 'A', 'B'), "A  B"},
      {Format("%d%%", 50), "50%"},
      {Format("a%fb"), "afb"},  // no floating point: the type is copied and takes no argument
      {Format("%s", "\xA4\xA4\xA4\xE5"), "\xA4\xA4\xA4\xE5"},  // Big5 "zhong wen" passes through
      {Format("Map%03d.map", 7), "Map007.map"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Win32Wsprintf, OutputStopsAt1024WithTheTerminator) {
  char buffer[2048];
  // The fill makes a stray write visible: 1023 characters and the terminator take indexes 0 to
  // 1023, so index 1024 must still hold 'Z'.
  std::memset(buffer, 'Z', sizeof buffer);
  const std::string longText(2000, 'a');
  EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str()), 1023);
  EXPECT_EQ(std::strlen(buffer), 1023u);
  EXPECT_EQ(buffer[1024], 'Z');  // nothing written past the limit

  // A Big5 character that does not fit whole is left out, not cut in half.
  const std::string justFits = std::string(1021, 'a') + "\xA4\xA4";
  EXPECT_EQ(wsprintfA(buffer, "%s", justFits.c_str()), 1023);
  // 1022 + 2 bytes would leave no room for the terminator, so the result ends at 1022; with 1021
  // the pair just fits.
  const std::string halfOut = std::string(1022, 'a') + "\xA4\xA4";
  EXPECT_EQ(wsprintfA(buffer, "%s", halfOut.c_str()), 1022);
  EXPECT_EQ(std::string(buffer), std::string(1022, 'a'));
  // Padding counts too.
  EXPECT_EQ(wsprintfA(buffer, "%2000d", 1), 1023);
}

int CallThroughVaList(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = wvsprintfA(buffer, format, args);
  va_end(args);
  return length;
}

TEST(Win32Wsprintf, VaListForm) {
  char buffer[64];
  EXPECT_EQ(CallThroughVaList(buffer, "%s=%u", "hp", 120u), 6);
  EXPECT_STREQ(buffer, "hp=120");
}

TEST(Win32Text, Big5BecomesUtf8) {
  EXPECT_EQ(Win32Big5ToUtf8(Big5("\u932F\u8AA4 error")), "\u932F\u8AA4 error");
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(Win32Big5ToUtf8("a\xFF" "b"), "a\uFFFD" "b");  // not Big5
  EXPECT_EQ(Win32Big5ToUtf8("a\xA4"), "a\uFFFD");          // cut in half
  EXPECT_EQ(Win32Big5ToUtf8(""), "");
}

TEST(Win32Text, DebugOutputGoesToStderr) {
  testing::internal::CaptureStderr();
  OutputDebugStringA(Big5("\u8F09\u5165 map01\n").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "\u8F09\u5165 map01\n");
}

}  // namespace
