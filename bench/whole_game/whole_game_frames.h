// The bookkeeping of the whole-game benchmark, apart from the game: the class of a frame by the
// game mode it ran, the per-class times and their summary, the title's idle baseline, the
// private-memory reading of /proc/self/status and the verdict against the limits. The
// benchmark (whole_game_bench.cpp) feeds it one frame at a time; its test feeds it by hand.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_stats.h"

namespace whole_game {

// What a frame was spent on, by the game mode whose handler ran it.
enum class FrameClass { kTitle, kField, kBattle, kMenu, kShop, kWorkshop, kOther };
constexpr std::size_t kFrameClassCount = 7;

constexpr std::array<const char*, kFrameClassCount> kFrameClassNames = {"title", "field",    "battle", "menu",
                                                                        "shop",  "workshop", "other"};

inline const char* FrameClassName(FrameClass c) { return kFrameClassNames[static_cast<std::size_t>(c)]; }

// Mode 0 is the title (its load and setup pages run in it too); 30..32 the battle from its start
// to its end; 46 the in-game main menu and its pages; 47 the shop; 60 the workshop. The field
// object's own modes (walking, talks, dialogs, chests, map changes, the world map, pets) are the
// field. The video, the story selection, the collection book, the game over and the return to
// the title are other.
inline FrameClass ClassifyGameMode(int nMode) {
  switch (nMode) {
    case 0: return FrameClass::kTitle;
    case 30: case 31: case 32: return FrameClass::kBattle;
    case 46: return FrameClass::kMenu;
    case 47: return FrameClass::kShop;
    case 60: return FrameClass::kWorkshop;
    default: break;
  }
  if ((nMode >= 2 && nMode <= 29) || (nMode >= 33 && nMode <= 38) || (nMode >= 40 && nMode <= 43))
    return FrameClass::kField;
  return FrameClass::kOther;
}

// The times of one class (ms) and their summary.
struct ClassTimes {
  std::vector<double> ms;
  double Mean() const { return bench_sample::Mean(ms); }
  double Median() const { return bench_sample::Median(ms); }
  double P95() const { return bench_sample::Percentile(ms, 95); }
  // The slowest frame (a map's or a battle's loading frame shows here); 0 without frames.
  double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// The pictures one pass of the game's loop presented, each with the time up to it: from the
// pass's start to its first present, then from each present to the next; the work after the
// last present (the pass's end) goes to the last picture. A pass that presented nothing is one
// frame of the whole pass. presents: the clock at each present, in order, within [start, end].
inline std::vector<double> PicturesOfPass(double start, const std::vector<double>& presents, double end) {
  if (presents.empty()) return {end - start};
  std::vector<double> ms;
  double from = start;
  for (double at : presents) {
    ms.push_back(at - from);
    from = at;
  }
  ms.back() += end - presents.back();
  return ms;
}

// A pass that loads (a battle's start, a map's entry, a game loaded or begun): it presents more
// than one picture (a transition drawn while it loads) or runs longer than kLoadPassMs.
constexpr double kLoadPassMs = 100.0;
inline bool IsLoadPass(std::size_t nPictures, double spanMs) { return nPictures > 1 || spanMs > kLoadPassMs; }

// What a load pass does, by the game mode before it (nModeBefore) and after it: a battle starts
// in mode 30; a load that ends in the field enters a map (a new or loaded game, a map change, the
// way back from a battle); anything else (the workshop's entry) is a load.
inline const char* LoadKind(int nModeBefore, int nModeAfter) {
  if (nModeBefore == 30 || (ClassifyGameMode(nModeBefore) != FrameClass::kBattle && nModeAfter == 30))
    return "battle start";
  if (ClassifyGameMode(nModeAfter) == FrameClass::kField) return "map entry";
  return "load";
}

// Every frame of a run, booked by class; the title's idle frames (its choices showing, no window
// message taken that frame) once more as the baseline the other classes are set against.
class FrameBook {
 public:
  // A presented picture: the number of the replay's frame (the loop pass, counted from 1) that
  // drew it, its number within that pass when the pass drew several (counted from 1; 0 when it
  // drew one), its class and time.
  struct Frame {
    std::size_t nFrame;
    FrameClass c;
    double ms;
    std::size_t nPicture = 0;
  };

  void Add(FrameClass c, double ms, bool bTitleIdle, std::size_t nFrame = 0, std::size_t nPicture = 0) {
    m_Classes[static_cast<std::size_t>(c)].ms.push_back(ms);
    if (c == FrameClass::kTitle && bTitleIdle) m_TitleIdle.ms.push_back(ms);
    m_Frames.push_back({nFrame, c, ms, nPicture});
  }
  // The n slowest frames, slowest first (frames of equal time by their number).
  std::vector<Frame> Slowest(std::size_t n) const {
    std::vector<Frame> frames = m_Frames;
    const auto slower = [](const Frame& a, const Frame& b) {
      if (a.ms != b.ms) return a.ms > b.ms;
      return a.nFrame != b.nFrame ? a.nFrame < b.nFrame : a.nPicture < b.nPicture;
    };
    n = std::min(n, frames.size());
    std::partial_sort(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(n), frames.end(), slower);
    frames.resize(n);
    return frames;
  }
  const ClassTimes& Of(FrameClass c) const { return m_Classes[static_cast<std::size_t>(c)]; }
  const ClassTimes& TitleIdle() const { return m_TitleIdle; }
  std::size_t Frames() const {
    std::size_t n = 0;
    for (const ClassTimes& c : m_Classes) n += c.ms.size();
    return n;
  }
  // The class's mean over the title's idle mean; 0 when either has no frames.
  double RatioToTitleIdle(FrameClass c) const {
    const ClassTimes& t = Of(c);
    if (t.ms.empty() || m_TitleIdle.ms.empty() || m_TitleIdle.Mean() <= 0) return 0;
    return t.Mean() / m_TitleIdle.Mean();
  }

 private:
  std::array<ClassTimes, kFrameClassCount> m_Classes;
  ClassTimes m_TitleIdle;
  std::vector<Frame> m_Frames;
};

// Private (anonymous) memory in MB from the text of /proc/<pid>/status: the resident peak (VmHWM)
// less the file-backed pages resident now (RssFile), as the battle benchmark reads it. Linux
// keeps no peak of the anonymous pages alone. -1 when either line is missing.
inline double PrivatePeakMbFromStatus(std::string_view status) {
  double hwm = -1, file = -1;
  while (!status.empty()) {
    const std::size_t end = status.find('\n');
    const std::string_view line = status.substr(0, end);
    auto value = [&line](std::string_view key, double* pOut) {
      if (line.substr(0, key.size()) == key) *pOut = std::strtod(std::string(line.substr(key.size())).c_str(), nullptr);
    };
    value("VmHWM:", &hwm);
    value("RssFile:", &file);
    if (end == std::string_view::npos) break;
    status.remove_prefix(end + 1);
  }
  if (hwm < 0 || file < 0) return -1;
  return (hwm - file) / 1024.0;
}

// The limits a run is held to: each of the field, battle and menu frame means, and the peak
// private memory in battle. The start (to the first title frame) is set against the game start
// benchmark's limits and reported, but does not fail the run: that benchmark holds it.
struct Limits {
  double dFrameMeanMs = 8.0;
  double dBattleMemoryMb = 128.0;
  double dStartMs = 1000.0;    // start to the first title frame
  double dStartToFloor = 3.0;  // the same over the floor's start
};

// The broken limits of a run as lines of text; empty when it keeps them all. A limited class
// without frames breaks its limit too: the replay never reached it, so the run says nothing of
// it. dBattleMemoryMb < 0: not measured (no battle frame, which is broken already).
inline std::vector<std::string> BrokenLimits(const FrameBook& book, double dBattleMemoryMb,
                                             const Limits& limits = {}) {
  std::vector<std::string> broken;
  char line[160];
  for (FrameClass c : {FrameClass::kField, FrameClass::kBattle, FrameClass::kMenu}) {
    const ClassTimes& t = book.Of(c);
    if (t.ms.empty()) {
      std::snprintf(line, sizeof line, "no %s frame in the replay", FrameClassName(c));
      broken.push_back(line);
    } else if (t.Mean() >= limits.dFrameMeanMs) {
      std::snprintf(line, sizeof line, "%s frame mean %.3f ms, limit %.1f ms", FrameClassName(c), t.Mean(),
                    limits.dFrameMeanMs);
      broken.push_back(line);
    }
  }
  if (dBattleMemoryMb >= limits.dBattleMemoryMb) {
    std::snprintf(line, sizeof line, "peak private memory in battle %.1f MB, limit %.0f MB", dBattleMemoryMb,
                  limits.dBattleMemoryMb);
    broken.push_back(line);
  }
  return broken;
}

// The start against the game start benchmark's limits: "" when within them, else why not.
// dFloorMs <= 0: no floor was measured, so only the absolute limit is checked.
inline std::string StartOverLimits(double dStartMs, double dFloorMs, const Limits& limits = {}) {
  char line[160];
  if (dStartMs >= limits.dStartMs) {
    std::snprintf(line, sizeof line, "over %.0f ms", limits.dStartMs);
    return line;
  }
  if (dFloorMs > 0 && dStartMs > limits.dStartToFloor * dFloorMs) {
    std::snprintf(line, sizeof line, "over %.2f times the floor", limits.dStartToFloor);
    return line;
  }
  return "";
}

}  // namespace whole_game
