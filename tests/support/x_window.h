// Windows of an X server as a user's screen shows them: a connection of the test's own (Xlib)
// that finds top-level windows by title, reads their pixels back from the server (XGetImage)
// and types keys into them (XTEST). The display tests of the game and of the Direct3D stand-in
// use it on an Xvfb of their own; X errors are counted instead of ending the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wq7::test {

// Pixels as 0xRRGGBB, rows top first.
struct RgbImage {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * nWidth + x]; }
};

// A 24-bit bottom-up BMP file as written by the game's screenshot key; empty on any other file.
RgbImage ReadBmp24File(const std::string& path);

class XWindowConnection {
 public:
  // Connects to the named display (":N").
  explicit XWindowConnection(const std::string& display);
  ~XWindowConnection();
  XWindowConnection(const XWindowConnection&) = delete;
  XWindowConnection& operator=(const XWindowConnection&) = delete;

  bool ok() const { return m_pDisplay != nullptr; }
  // The first mapped top-level window whose title is `title`, waited for up to timeoutMs; 0
  // when none came.
  unsigned long FindWindow(const std::string& title, int timeoutMs);
  // The window's size and place on the screen; false for a window that is gone.
  bool Geometry(unsigned long window, int* x, int* y, int* width, int* height);
  // The process that owns the window (_NET_WM_PID), or 0.
  int WindowPid(unsigned long window);
  // The window's pixels as the server holds them; empty when it cannot be read.
  RgbImage Read(unsigned long window);
  // Gives the window the keyboard focus and types the key (an X keysym) down and up.
  bool PressKey(unsigned long window, unsigned long keysym);
  // Moves the pointer to (x, y) of the window and clicks the button (1 left, 3 right) there.
  bool Click(unsigned long window, int x, int y, unsigned button = 1);
  // Moves the pointer to (x, y) of the window, as a hand that hovers there.
  bool MovePointer(unsigned long window, int x, int y);

 private:
  void* m_pDisplay = nullptr;
};

}  // namespace wq7::test
