// The whole sample game played by the real program from a replay: WQ7Zv, headless on a fresh
// sample data set, plays tests/e2e/whole_game.replay from the title through the village, the
// shop, two battles, the main menu, the workshop, a save, the title again and a load, and quits.
// The frames named in tests/e2e/whole_game.frames (written with the replay by
// whole_game_replay.py) must match the pictures in tests/e2e/reference/; WQ7_UPDATE_REFERENCES=1
// rewrites those from the run instead (look at them before checking them in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/apps/wq7/game_program.h"
#include "tests/game/gui/reference_image.h"
#include "tests/support/build_paths.h"
#include "tests/support/sample_faults.h"
#include "tests/support/temp_dir.h"

namespace wq7::test {
namespace {

namespace fs = std::filesystem;

// Long enough for the sanitizer build on a busy two-core machine.
constexpr int kReplayTimeoutMs = 40 * 60 * 1000;

struct Mark {
  std::string name;
  int frame = 0;
};

// The named frames of the replay, in replay order.
std::vector<Mark> Marks() {
  std::ifstream in(SourcePath("tests/e2e/whole_game.frames"));
  std::vector<Mark> marks;
  Mark m;
  while (in >> m.name >> m.frame) marks.push_back(m);
  return marks;
}

const Mark* FindMark(const std::vector<Mark>& marks, const std::string& name) {
  for (const Mark& m : marks)
    if (m.name == name) return &m;
  return nullptr;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file below the folder (relative names, sorted) with its bytes.
std::vector<std::pair<std::string, std::string>> FolderFiles(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.emplace_back(fs::relative(entry.path(), folder).string(), ReadBytes(entry.path()));
  std::sort(files.begin(), files.end());
  return files;
}

// One run of the replay: the game in a folder of its own, the marked frames saved under frames/.
class ReplayRun {
 public:
  // Plays the replay to its end, or only to frame `lastFrame` when it is above 0, with `extra`
  // added to the environment; the exit status.
  int Play(const std::vector<Mark>& marks, int lastFrame = 0, const std::vector<std::string>& extra = {}) {
    std::string at;
    for (const Mark& m : marks)
      if (lastFrame <= 0 || m.frame <= lastFrame) at += (at.empty() ? "" : ",") + std::to_string(m.frame);
    std::vector<std::string> env = {"WQ7_REPLAY=" + SourcePath("tests/e2e/whole_game.replay"),
                                    "WQ7_SAVE_FRAMES_DIR=frames", "WQ7_SAVE_FRAMES_AT=" + at};
    if (lastFrame > 0) env.push_back("WQ7_FRAME_LIMIT=" + std::to_string(lastFrame));
    env.insert(env.end(), extra.begin(), extra.end());
    fs::create_directories(game.Folder() / "frames");
    if (!game.Start(nullptr, {"MAP=0", "/w"}, env)) return -1;
    return game.Wait(kReplayTimeoutMs);
  }
  fs::path Frame(int frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frame);
    return game.Folder() / "frames" / name;
  }
  GameProgram game;
};

// Compares saved frames with their references through a folder of its own, made current (the
// image reader keeps to the current folder).
class FrameChecker {
 public:
  FrameChecker() { m_bDevice = MakeDevice(m_Device, 64, 64); }
  bool ok() const { return m_bDevice; }
  // Pixels that differ from the mark's reference beyond the tolerance; -1 when a picture is
  // missing or of another size.
  int Differences(const ReplayRun& run, const Mark& m) {
    const std::vector<DWORD> frame = Load(run.Frame(m.frame));
    const std::vector<DWORD> expected = Load(SourcePath("tests/e2e/reference/" + m.name + ".png"));
    if (frame.empty() || expected.empty()) return -1;
    return CountDifferentPixels(frame, expected);
  }
  void ExpectMatches(const ReplayRun& run, const Mark& m) {
    SCOPED_TRACE(m.name + " at frame " + std::to_string(m.frame));
    const std::vector<DWORD> frame = Load(run.Frame(m.frame));
    ASSERT_EQ(frame.size(), size_t{kWidth} * kHeight) << "the frame was not saved";
    ExpectMatchesReference(m_Device.device.get(), frame, ("tests/e2e/reference/" + m.name + ".png").c_str(), m_Dir.path(),
                           kWidth, kHeight);
  }

 private:
  static constexpr UINT kWidth = 1024, kHeight = 768;
  std::vector<DWORD> Load(const fs::path& path) {
    std::error_code error;
    fs::copy_file(path, m_Dir / "picture.png", fs::copy_options::overwrite_existing, error);
    if (error) return {};
    return LoadReferencePng(m_Device.device.get(), "picture.png", kWidth, kHeight);
  }
  TempDir m_Dir;
  ScopedCurrentDir m_Cwd{m_Dir.path()};
  TestDevice m_Device;
  bool m_bDevice = false;
};

// A run that played the replay while recording it: it ended well, with no stand-in or sanitizer
// report and nothing in the error log, it recorded the replay back byte for byte, and every
// marked frame matches its reference.
void ExpectPlayedAsRecorded(const ReplayRun& run, const std::vector<Mark>& marks) {
  const std::string output = run.game.Output();
  EXPECT_EQ(output.find("stand-in:"), std::string::npos) << output;
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  const fs::path errors = run.game.Folder() / "Error.log";
  EXPECT_TRUE(!fs::exists(errors) || fs::file_size(errors) == 0) << ReadBytes(errors);
  EXPECT_TRUE(ReadBytes(run.game.Folder() / "recorded.replay") == ReadBytes(SourcePath("tests/e2e/whole_game.replay")));
  FrameChecker check;
  ASSERT_TRUE(check.ok());
  for (const Mark& m : marks) check.ExpectMatches(run, m);
}

const std::vector<std::string> kRecord = {"WQ7_RECORD=recorded.replay"};

TEST(WholeGameReplay, PlaysFromTheTitleToALoadedSaveAsRecorded) {
  const std::vector<Mark> marks = Marks();
  ASSERT_FALSE(marks.empty()) << "tests/e2e/whole_game.frames";
  ReplayRun run;
  ASSERT_EQ(run.Play(marks, 0, kRecord), 0) << run.game.Output();
  ExpectPlayedAsRecorded(run, marks);
}

// No clock, address or hash order reaches what the game draws or saves; the first run is also
// checked as above, so that one build need not play the game a third time for that.
TEST(WholeGameReplay, TwoRunsPlayAsRecordedAndSaveAndDrawTheSame) {
  const std::vector<Mark> marks = Marks();
  ASSERT_FALSE(marks.empty()) << "tests/e2e/whole_game.frames";
  ReplayRun a, b;
  ASSERT_EQ(a.Play(marks, 0, kRecord), 0) << a.game.Output();
  ASSERT_EQ(b.Play(marks, 0, kRecord), 0) << b.game.Output();
  ExpectPlayedAsRecorded(a, marks);
  const auto saves = FolderFiles(a.game.Folder() / "Save");
  EXPECT_FALSE(saves.empty());
  EXPECT_TRUE(saves == FolderFiles(b.game.Folder() / "Save")) << "the Save folders differ";
  for (const Mark& m : marks)
    EXPECT_TRUE(ReadBytes(a.Frame(m.frame)) == ReadBytes(b.Frame(m.frame))) << m.name << " differs between runs";
}

// A planted fault fails the replay where it shows, and not before.
TEST(WholeGameReplay, APlantedFaultFailsAtTheFrameThatShowsIt) {
  struct Case {
    const char* fault;
    bool (*plant)(const fs::path& folder);
    const char* lastGood;  // the mark before the fault shows: still matches
    const char* shows;     // the first mark that shows it
  };
  const Case cases[] = {
      {"the smithy's weapon 1 % dearer", MakeSmithyWeaponDearer, "talk", "trade"},
      {"the boss with one more HP", GiveBossOneMoreHp, "battle", "victory"},
  };
  const std::vector<Mark> marks = Marks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const Mark* good = FindMark(marks, c.lastGood);
    const Mark* shows = FindMark(marks, c.shows);
    ASSERT_TRUE(good && shows);
    ReplayRun run;
    ASSERT_TRUE(c.plant(run.game.Folder().path()));
    ASSERT_EQ(run.Play(marks, shows->frame), 0) << run.game.Output();
    FrameChecker check;
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.Differences(run, *good), 0);
    EXPECT_GT(check.Differences(run, *shows), 0);
  }
}

}  // namespace
}  // namespace wq7::test
