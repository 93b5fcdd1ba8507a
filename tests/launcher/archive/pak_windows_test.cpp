// The Windows conveniences of the archive library's system layer: the message pump, the 16-bit
// bitmap block and program start.
#include "launcher/archive/pak_windows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "launcher/archive/pak_system.h"
#include "platform/win32/input_script.h"
#include "platform/win32/win_message.h"
#include "platform/win32/win_path.h"
#include "platform/win32/win_window.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

std::vector<UINT> g_Dispatched;

LRESULT CALLBACK RecordProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER) g_Dispatched.push_back(msg);
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

TEST(PakWindows, PumpDispatchesWaitingMessagesAndLeavesTheQuit) {
  ResetWin32ForTests();
  g_Dispatched.clear();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = RecordProc;
  wc.lpszClassName = "PumpTest";
  ASSERT_NE(RegisterClassExA(&wc), 0);
  HWND hWnd = CreateWindowExA(0, "PumpTest", "", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  PostMessageA(hWnd, WM_USER + 1, 0, 0);
  PostMessageA(hWnd, WM_USER + 2, 0, 0);
  PumpMessages();
  EXPECT_EQ(g_Dispatched, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  // A quit stops the pump and is still there for the program's own loop.
  PostMessageA(hWnd, WM_USER + 3, 0, 0);
  PostQuitMessage(7);
  PumpMessages();
  EXPECT_EQ(g_Dispatched.back(), static_cast<UINT>(WM_USER + 3));
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  ResetWin32ForTests();
}

TEST(PakWindows, Bitmap16IsOneTopDownBlockWithItsMasks) {
  BITMAPINFOHEADER* header = nullptr;
  std::uint32_t* masks = nullptr;
  std::uint16_t* pixels = nullptr;
  void* block = CreateBitmap16(5, 3, &header, &masks, &pixels);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<void*>(header), block);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(masks), static_cast<unsigned char*>(block) + 40);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(pixels), static_cast<unsigned char*>(block) + 52);
  EXPECT_EQ(header->biSize, 40u);
  EXPECT_EQ(header->biWidth, 5);
  EXPECT_EQ(header->biHeight, -3);
  EXPECT_EQ(header->biPlanes, 1);
  EXPECT_EQ(header->biBitCount, 16);
  EXPECT_EQ(header->biCompression, PAK_BI_BITFIELDS);
  EXPECT_EQ(header->biSizeImage, 30u);
  EXPECT_EQ(masks[0], 0xF800u);
  EXPECT_EQ(masks[1], 0x07E0u);
  EXPECT_EQ(masks[2], 0x001Fu);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(pixels[i], 0) << i;
  pixels[14] = 0xFFFF;  // the last pixel lies inside the block
  FlipBitmapRows(header);
  EXPECT_EQ(header->biHeight, 3);
  FlipBitmapRows(header);
  EXPECT_EQ(header->biHeight, -3);
  FreeBlock(block);
  EXPECT_EQ(CreateBitmap16(0, 3, &header, &masks, &pixels), nullptr);
  EXPECT_EQ(CreateBitmap16(70000, 70000, &header, &masks, &pixels), nullptr);  // over 4 GiB
}

class PakStartProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    FlushWin32PathCache();
    // A program that writes its arguments, one a line, to args.txt.
    std::ofstream(m_Dir.path() / "show.sh") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > args.tmp\n"
                                                "mv args.tmp args.txt\n";
    ::chmod((m_Dir.path() / "show.sh").c_str(), 0755);
  }
  void TearDown() override { FlushWin32PathCache(); }

  // The arguments the program saw, once it has written them (empty after 5 s).
  std::string Seen() {
    const auto file = m_Dir.path() / "args.txt";
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = m_Dir.Read("args.txt");
    std::filesystem::remove(file);
    return text;
  }

  TempDir m_Dir;
  ScopedCurrentDir m_Cd{m_Dir.path()};
};

TEST_F(PakStartProgram, ArgumentsComeSeparatelyOrAfterTheProgramsName) {
  ASSERT_EQ(StartProgram("show.sh", "  one \"two words\""), 1);
  EXPECT_EQ(Seen(), "one\ntwo words\n");
  // Without arguments the program text is cut after the name of an existing file.
  ASSERT_EQ(StartProgram("show.sh   -x y", nullptr), 1);
  EXPECT_EQ(Seen(), "-x\ny\n");
  ASSERT_EQ(StartProgram("show.sh", ""), 1);
  EXPECT_EQ(Seen(), "");
  EXPECT_EQ(StartProgram("missing.sh a", nullptr), 0);
  EXPECT_EQ(StartProgram("", nullptr), 0);
}

}  // namespace
}  // namespace wq7::test
