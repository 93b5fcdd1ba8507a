/*
 * Talks to an X server through one Xlib connection and turns what it holds into plain values:
 * window ids, numbers and 0xRRGGBB images. A caller opens the connection, gets a window id from
 * FindWindow and hands that id to the other methods; without a connection they return 0, false or
 * an empty image. Input goes through XTEST, which sends it to the server's focus window or pointer
 * position and not to a named window, so focus or position is set first. ReadBmp24File needs no
 * connection and yields the same pixel layout as Read, so the two images can be compared value by
 * value.
 */
#include "tests/support/x_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace wq7::test {
namespace {

// A window that goes away between a lookup and a read gives BadWindow or BadMatch: the call
// then fails instead of Xlib ending the test program.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The header keeps the connection as void*, so its includers don't pull in Xlib's macros; this is
// the one place that casts it back.
Display* XDisplayOf(void* p) { return static_cast<Display*>(p); }

// The caller must have checked that at + size lies within the bytes. The bytes 34 12 read with
// size 2 give 0x1234; the unsigned char cast keeps bytes of 0x80 and up from sign-extending over
// the higher ones.
std::uint32_t BmpLittleEndian(const std::string& bytes, size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

std::string XWindowTitle(Display* d, Window w) {
  std::string title;
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// The lowest set bit of a colour mask and the mask's value there, for 8-bit channels.
int XMaskShift(unsigned long mask) {
  int shift = 0;
  // A zero mask has no set bit and would loop forever without the first test; it gives 0. 0xFF00
  // gives 8.
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

RgbImage ReadBmp24File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RgbImage image;
  // 54 bytes are the file header (14) and the basic info header (40), so the fixed offsets read
  // below are in range. A file that could not be opened gives no bytes and ends here too.
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return image;
  const std::uint32_t offset = BmpLittleEndian(bytes, 10, 4);
  const auto width = static_cast<std::int32_t>(BmpLittleEndian(bytes, 18, 4));
  const auto height = static_cast<std::int32_t>(BmpLittleEndian(bytes, 22, 4));
  if (BmpLittleEndian(bytes, 28, 2) != 24 || width <= 0 || height <= 0 || width > 8192 || height > 8192) return image;
  // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
  const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (offset > bytes.size() || (bytes.size() - offset) / row < static_cast<size_t>(height)) return image;
  image.nWidth = width;
  image.nHeight = height;
  image.Pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // The bottom row is stored first: with height 3, y = 0 reads stored row 2. Each pixel is
    // stored blue, green, red, so the little-endian read gives 0xRRGGBB directly.
    const size_t line = offset + static_cast<size_t>(height - 1 - y) * row;
    for (int x = 0; x < width; ++x) image.Pixels[static_cast<size_t>(y) * width + x] = BmpLittleEndian(bytes, line + x * 3, 3);
  }
  return image;
}

XWindowConnection::XWindowConnection(const std::string& display) {
  // The handler is process-wide: it covers every Xlib connection in the program and stays in place
  // after this object dies.
  XSetErrorHandler(&IgnoreXErrors);
  m_pDisplay = XOpenDisplay(display.c_str());
}

XWindowConnection::~XWindowConnection() {
  if (m_pDisplay) XCloseDisplay(XDisplayOf(m_pDisplay));
}

unsigned long XWindowConnection::FindWindow(const std::string& title, int timeoutMs) {
  if (!m_pDisplay) return 0;
  Display* d = XDisplayOf(m_pDisplay);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Looks at least once, even with a timeout of 0, then again about every 50 ms.
  do {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // Only direct children of the root are seen, in stacking order from the bottom, so of two
    // windows with the same title the lower one wins.
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            XWindowTitle(d, children[i]) == title)
          found = children[i];
      }
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

bool XWindowConnection::Geometry(unsigned long window, int* x, int* y, int* width, int* height) {
  if (!m_pDisplay) return false;
  Display* d = XDisplayOf(m_pDisplay);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, window, &a)) return false;
  Window child = 0;
  int rx = 0, ry = 0;
  // The attributes give a position relative to the parent window; translating the window's own (0,
  // 0) gives its place on the root.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
  *x = rx;
  *y = ry;
  *width = a.width;
  *height = a.height;
  return true;
}

int XWindowConnection::WindowPid(unsigned long window) {
  if (!m_pDisplay) return 0;
  Display* d = XDisplayOf(m_pDisplay);
  // With True the atom is only looked up, not created; None means no client has ever named it, so
  // no window can carry the property.
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  int pid = 0;
  // Xlib hands back format 32 items as longs, whatever the size of long, hence the unsigned long
  // read below.
  if (XGetWindowProperty(d, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
          Success &&
      data && items == 1 && format == 32)
    pid = static_cast<int>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

RgbImage XWindowConnection::Read(unsigned long window) {
  RgbImage image;
  if (!m_pDisplay) return image;
  Display* d = XDisplayOf(m_pDisplay);
  XWindowAttributes a{};
  // XGetImage fails with BadMatch on a window that isn't viewable.
  if (!XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable) return image;
  XImage* x = XGetImage(d, window, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                        ZPixmap);
  if (!x) return image;
  image.nWidth = x->width;
  image.nHeight = x->height;
  image.Pixels.resize(static_cast<size_t>(x->width) * x->height);
  const int rs = XMaskShift(x->red_mask), gs = XMaskShift(x->green_mask), bs = XMaskShift(x->blue_mask);
  // In this layout the four bytes of a pixel, copied on a little-endian machine, already are
  // 0xRRGGBB plus an unused top byte, which the mask below clears. Other layouts go through the
  // slower XGetPixel and the shifts.
  const bool direct = x->bits_per_pixel == 32 && x->red_mask == 0xFF0000 && x->green_mask == 0xFF00 &&
                      x->blue_mask == 0xFF && x->byte_order == LSBFirst;
  for (int y = 0; y < x->height; ++y) {
    for (int col = 0; col < x->width; ++col) {
      std::uint32_t rgb = 0;
      if (direct) {
        // Rows are stepped by bytes_per_line, which may include padding beyond the width.
        std::memcpy(&rgb, x->data + static_cast<size_t>(y) * x->bytes_per_line + col * 4, 4);
      } else {
        const unsigned long p = XGetPixel(x, col, y);
        rgb = static_cast<std::uint32_t>((((p & x->red_mask) >> rs) & 0xFF) << 16 |
                                         (((p & x->green_mask) >> gs) & 0xFF) << 8 | (((p & x->blue_mask) >> bs) & 0xFF));
      }
      image.Pixels[static_cast<size_t>(y) * x->width + col] = rgb & 0xFFFFFF;
    }
  }
  // Frees the pixel data along with the image.
  XDestroyImage(x);
  return image;
}

bool XWindowConnection::PressKey(unsigned long window, unsigned long keysym) {
  if (!m_pDisplay) return false;
  Display* d = XDisplayOf(m_pDisplay);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) return false;
  const KeyCode code = XKeysymToKeycode(d, keysym);
  if (code == 0) return false;
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  // XSync sends the queued requests and waits until the server has handled them; without it the
  // pause could pass with the focus change still in Xlib's buffer.
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  XTestFakeKeyEvent(d, code, True, CurrentTime);
  XSync(d, False);
  // Held long enough for a program that reads the key state once a frame to see it down.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  XTestFakeKeyEvent(d, code, False, CurrentTime);
  XSync(d, False);
  return true;
}

bool XWindowConnection::MovePointer(unsigned long window, int x, int y) {
  if (!m_pDisplay) return false;
  Display* d = XDisplayOf(m_pDisplay);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event, &error, &major, &minor)) return false;
  int wx = 0, wy = 0, width = 0, height = 0;
  if (!Geometry(window, &wx, &wy, &width, &height)) return false;
  // XTEST takes screen coordinates: for a window at (100, 50), the point (10, 20) becomes (110,
  // 70).
  XTestFakeMotionEvent(d, DefaultScreen(d), wx + x, wy + y, CurrentTime);
  XSync(d, False);
  return true;
}

bool XWindowConnection::Click(unsigned long window, int x, int y, unsigned button) {
  // Success here also proves that the connection is open, so it isn't tested again.
  if (!MovePointer(window, x, y)) return false;
  Display* d = XDisplayOf(m_pDisplay);
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);
  // The pointer rests a moment first, as a hand does: a program that reads the mouse once a
  // frame sees it over the point before the button goes down.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  XTestFakeButtonEvent(d, button, True, CurrentTime);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  XTestFakeButtonEvent(d, button, False, CurrentTime);
  XSync(d, False);
  return true;
}

}  // namespace wq7::test
