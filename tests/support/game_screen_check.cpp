#include "tests/support/game_screen_check.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <utility>
#include <vector>
#include <cstdio>
#include <thread>

namespace wq7::test {
namespace {

using Clock = std::chrono::steady_clock;

// A new screenshot: the last one removed, B typed until the game has written the file whole.
RgbImage TakeScreenshot(XWindowConnection& x, unsigned long window, const std::filesystem::path& file,
                        Clock::time_point end) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  RgbImage shot;
  while (shot.Pixels.empty() && Clock::now() < end) {
    if (!std::filesystem::exists(file)) x.PressKey(window, XK_b);
    // The file is complete once it holds every row.
    for (int i = 0; i < 20 && shot.Pixels.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      shot = ReadBmp24File(file.string());
    }
  }
  return shot;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// The pixels that moved on their own lately: those that differed between two reads of the
// window in a row within the last few seconds (a fade at the start is forgotten once it ended).
class MovingPixels {
 public:
  void Add(const RgbImage& read) {
    const Clock::time_point now = Clock::now();
    if (read.Pixels.empty() || (!m_Last.Pixels.empty() && (read.nWidth != m_Last.nWidth ||
                                                          read.nHeight != m_Last.nHeight))) {
      *this = MovingPixels();
      return;
    }
    if (m_Last.Pixels.empty()) {
      m_Last = read;
      m_Count.assign(read.Pixels.size(), 0);
      m_Since = now;
      return;
    }
    std::vector<bool> changed(read.Pixels.size());
    for (size_t i = 0; i < read.Pixels.size(); ++i)
      if (!Near(read.Pixels[i], m_Last.Pixels[i], kTolerance)) {
        changed[i] = true;
        if (m_Count[i]++ == 0) ++m_nMoving;
      }
    m_Changes.push_back({now, std::move(changed)});
    m_Last = read;
    while (now - m_Changes.front().first > kMemory) {
      const std::vector<bool>& old = m_Changes.front().second;
      for (size_t i = 0; i < old.size(); ++i)
        if (old[i] && --m_Count[i] == 0) --m_nMoving;
      m_Changes.pop_front();
      m_Since = m_Changes.front().first;
    }
  }
  bool Moving(size_t i) const { return i < m_Count.size() && m_Count[i] > 0; }
  int Count() const { return m_nMoving; }
  // The reads cover long enough a time to have seen what moves.
  bool Known() const { return !m_Changes.empty() && Clock::now() - m_Since >= kMemory - std::chrono::seconds(1); }

  static constexpr int kTolerance = 8;
  static constexpr std::chrono::seconds kMemory{3};

 private:
  RgbImage m_Last;
  std::vector<std::uint16_t> m_Count;  // per pixel: remembered changes that include it
  std::deque<std::pair<Clock::time_point, std::vector<bool>>> m_Changes;
  Clock::time_point m_Since;
  int m_nMoving = 0;
};

}  // namespace

GameScreenCheck CheckGameWindowShowsItsScreen(XWindowConnection& x, unsigned long window,
                                              const std::filesystem::path& gameFolder, int timeoutMs) {
  GameScreenCheck check;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  MovingPixels moving;
  // What moves on its own shows first (the title's video).
  while (!moving.Known() && Clock::now() < end) moving.Add(x.Read(window));
  // A screenshot taken while the whole picture changed (a fade) is not seen again: each shot is
  // looked for for a few seconds, then a new one is taken.
  while (!check.bMatched && Clock::now() < end) {
    const RgbImage shot = TakeScreenshot(x, window, gameFolder / "Catch" / "00000001.bmp", end);
    if (shot.Pixels.empty()) break;
    check.bShot = true;
    check.nPixels = shot.nWidth * shot.nHeight;
    const auto shotEnd = std::min(end, Clock::now() + std::chrono::seconds(5));
    do {
      const RgbImage shown = x.Read(window);
      moving.Add(shown);
      int off = 0, offStill = 0;
      if (shown.nWidth != shot.nWidth || shown.nHeight != shot.nHeight) {
        off = offStill = check.nPixels;
      } else {
        for (size_t i = 0; i < shot.Pixels.size(); ++i)
          if (!Near(shown.Pixels[i], shot.Pixels[i], MovingPixels::kTolerance)) {
            ++off;
            offStill += !moving.Moving(i);
          }
      }
      const int still = check.nPixels - moving.Count();
      // The whole picture as the shot shows it, or all of it that stays still.
      check.bMatched = off * 200 <= check.nPixels ||
                       (moving.Known() && moving.Count() * 5 <= check.nPixels * 2 && offStill * 200 <= still);
      if (check.nFewestOff < 0 || offStill < check.nFewestOff || check.bMatched) {
        check.nFewestOff = offStill;
        check.nMoving = moving.Count();
        char text[192];
        std::snprintf(text, sizeof text,
                      "window %dx%d, screenshot %dx%d: %d pixels off, %d of the %d still ones; window (0,0) %06X, "
                      "centre %06X",
                      shown.nWidth, shown.nHeight, shot.nWidth, shot.nHeight, off, offStill, still,
                      shown.Pixels.empty() ? 0u : shown.At(0, 0),
                      shown.Pixels.empty() ? 0u : shown.At(shown.nWidth / 2, shown.nHeight / 2));
        check.strDetail = text;
      }
    } while (!check.bMatched && Clock::now() < shotEnd);
  }
  if (!check.bShot) check.strDetail = "no screenshot";
  return check;
}

}  // namespace wq7::test
