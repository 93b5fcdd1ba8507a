// The whole-game benchmark's bookkeeping: which class a game mode's frame is booked to, the
// title's idle baseline and the ratios over it, the private memory read from a status text, and
// which limits a run breaks.
#include "bench/whole_game/whole_game_frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace whole_game {
namespace {

// The cases sit on the edges of the mode ranges: 2 and 29 are the ends of the first field range,
// 39 is the gap between the second and the third, and 43 and 44 are the last field mode and the
// one after it. Modes in no range, -1 among them, fall through to kOther.
TEST(WholeGameFrameClass, EachGameModeGoesToItsClass) {
  const struct {
    int nMode;
    FrameClass expected;
  } cases[] = {
      {0, FrameClass::kTitle},    {2, FrameClass::kField},   {5, FrameClass::kField},
      {25, FrameClass::kField},   {29, FrameClass::kField},  {30, FrameClass::kBattle},
      {31, FrameClass::kBattle},  {32, FrameClass::kBattle}, {37, FrameClass::kField},
      {41, FrameClass::kField},   {43, FrameClass::kField},  {46, FrameClass::kMenu},
      {47, FrameClass::kShop},    {60, FrameClass::kWorkshop},
      // The video, the title's sub-state, the game over, the story selection, the collection book.
      {1, FrameClass::kOther},    {39, FrameClass::kOther},  {44, FrameClass::kOther},
      {48, FrameClass::kOther},   {52, FrameClass::kOther},  {53, FrameClass::kOther},
      {64, FrameClass::kOther},   {69, FrameClass::kOther},  {-1, FrameClass::kOther},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyGameMode(c.nMode), c.expected) << "mode " << c.nMode;
}

// The idle mean is (2 + 4) / 2 = 3 and the field mean (9 + 3) / 2 = 6, so the ratio is 2. Were the
// 50 ms frame let into the baseline, its mean would be 56 / 3 and the ratio would drop to about
// 0.32.
TEST(WholeGameFrameBook, OnlyIdleTitleFramesMakeTheBaseline) {
  FrameBook book;
  book.Add(FrameClass::kTitle, 2.0, true);
  book.Add(FrameClass::kTitle, 4.0, true);
  book.Add(FrameClass::kTitle, 50.0, false);  // a key handled: title, not idle
  book.Add(FrameClass::kField, 9.0, true);    // idle is the title's alone
  book.Add(FrameClass::kField, 3.0, false);
  EXPECT_EQ(book.Frames(), 5u);
  EXPECT_EQ(book.Of(FrameClass::kTitle).ms.size(), 3u);
  EXPECT_DOUBLE_EQ(book.TitleIdle().Mean(), 3.0);
  EXPECT_DOUBLE_EQ(book.Of(FrameClass::kTitle).Max(), 50.0);
  // Max tests for an empty list first, since std::max_element would return the end iterator there,
  // which must not be dereferenced.
  EXPECT_DOUBLE_EQ(book.Of(FrameClass::kShop).Max(), 0.0) << "no shop frames";
  EXPECT_DOUBLE_EQ(book.RatioToTitleIdle(FrameClass::kField), 2.0);
  EXPECT_DOUBLE_EQ(book.RatioToTitleIdle(FrameClass::kBattle), 0.0) << "no battle frames";
}

TEST(WholeGameFrameBook, SlowestFramesComeWithTheirNumbersAndClasses) {
  FrameBook book;
  const struct {
    FrameClass c;
    double ms;
  } frames[] = {{FrameClass::kTitle, 3}, {FrameClass::kField, 640}, {FrameClass::kField, 5},
                {FrameClass::kBattle, 1300}, {FrameClass::kMenu, 5}, {FrameClass::kWorkshop, 12}};
  // Frame numbers count from 1, hence i + 1. The picture number keeps its default 0, which marks a
  // pass that drew one picture.
  for (std::size_t i = 0; i < std::size(frames); ++i) book.Add(frames[i].c, frames[i].ms, false, i + 1);
  const std::vector<FrameBook::Frame> slowest = book.Slowest(4);
  ASSERT_EQ(slowest.size(), 4u);
  EXPECT_EQ(slowest[0].nFrame, 4u);
  EXPECT_EQ(slowest[0].c, FrameClass::kBattle);
  EXPECT_DOUBLE_EQ(slowest[0].ms, 1300);
  EXPECT_EQ(slowest[1].nFrame, 2u);
  EXPECT_EQ(slowest[2].nFrame, 6u);
  EXPECT_EQ(slowest[3].nFrame, 3u) << "of equal times, the earlier frame first";
  // Slowest cuts n to the number of frames before sorting; without that the middle iterator of
  // partial_sort would lie past the end.
  EXPECT_EQ(book.Slowest(100).size(), std::size(frames)) << "no more than were played";
  EXPECT_TRUE(FrameBook().Slowest(3).empty());
}

// In the third row the steps are 30 - 0, 40 - 30 and 45 - 40, and the tail 245 - 45 = 200 makes
// the last one 205. The pictures thus add up to the span of the pass, so no time is lost from the
// book.
TEST(WholeGamePictures, EachPresentEndsAPictureAndThePassTailGoesToTheLast) {
  const struct {
    double start;
    std::vector<double> presents;
    double end;
    std::vector<double> expected;
  } cases[] = {
      {10, {}, 25, {15}},                   // nothing presented: the pass is one frame
      {10, {20}, 22, {12}},                 // one picture: the whole pass, as before
      {0, {30, 40, 45}, 245, {30, 10, 205}},  // a transition's steps, then the load's own work
      {5, {5, 5}, 5, {0, 0}},
  };
  // The vectors are compared exactly, without a tolerance. This works because the times are whole
  // numbers, which doubles hold without rounding.
  for (const auto& c : cases) EXPECT_EQ(PicturesOfPass(c.start, c.presents, c.end), c.expected) << c.start;
}

// Either condition is enough for a load: 2 pictures in 10 ms count, and so does one picture in 101
// ms. In the LoadKind rows, 32 to 2 is a map entry because the mode after it decides once the
// battle start is ruled out, while 31 to 31 neither begins in 30 nor ends in the field.
TEST(WholeGameLoads, APassLoadsWhenItPresentsSeveralPicturesOrRunsLong) {
  EXPECT_FALSE(IsLoadPass(1, 99.0));
  EXPECT_FALSE(IsLoadPass(0, 50.0));
  EXPECT_TRUE(IsLoadPass(1, 101.0));
  EXPECT_TRUE(IsLoadPass(2, 10.0));
  const struct {
    int nBefore, nAfter;
    const char* expected;
  } cases[] = {
      {30, 31, "battle start"}, {2, 30, "battle start"}, {5, 2, "map entry"},  {46, 2, "map entry"},
      {64, 2, "map entry"},     {5, 60, "load"},         {32, 2, "map entry"}, {31, 31, "load"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(LoadKind(c.nBefore, c.nAfter), c.expected) << c.nBefore << " to " << c.nAfter;
}

// Three pictures tie at 20 ms behind the 90 ms one. Frame 6 comes first among them although it was
// added last, then picture 1 of frame 7; picture 3 falls outside the list of three.
TEST(WholeGameFrameBook, PicturesOfAPassKeepTheirNumbersInTheSlowestList) {
  FrameBook book;
  book.Add(FrameClass::kBattle, 20, false, 7, 1);
  book.Add(FrameClass::kBattle, 90, false, 7, 2);
  book.Add(FrameClass::kBattle, 20, false, 7, 3);
  book.Add(FrameClass::kField, 20, false, 6);
  const std::vector<FrameBook::Frame> slowest = book.Slowest(3);
  ASSERT_EQ(slowest.size(), 3u);
  EXPECT_EQ(slowest[0].nPicture, 2u);
  EXPECT_EQ(slowest[1].nFrame, 6u);
  EXPECT_EQ(slowest[2].nPicture, 1u) << "of equal times in one pass, the earlier picture first";
  EXPECT_EQ(book.Of(FrameClass::kBattle).ms.size(), 3u) << "each picture is a frame of its class";
}

// The title frame is booked to its class but not to the baseline, so the ratio returns 0 before it
// divides by the mean of an empty list.
TEST(WholeGameFrameBook, NoIdleTitleFramesGiveNoRatio) {
  FrameBook book;
  book.Add(FrameClass::kTitle, 2.0, false);
  book.Add(FrameClass::kMenu, 4.0, false);
  EXPECT_DOUBLE_EQ(book.RatioToTitleIdle(FrameClass::kMenu), 0.0);
}

TEST(WholeGamePrivateMemory, PeakLessFileBackedPagesFromTheStatusText) {
  const char* status =
      "Name:\twhole_game_bench\n"
      "VmPeak:\t 2000000 kB\n"
      "VmHWM:\t  204800 kB\n"
      "VmRSS:\t  150000 kB\n"
      "RssAnon:\t  100000 kB\n"
      "RssFile:\t   51200 kB\n"
      "RssShmem:\t       0 kB\n";
  // (204800 - 51200) / 1024 = 150. The number is read by strtod, which skips the tab and spaces
  // before it and stops at the unit.
  EXPECT_DOUBLE_EQ(PrivatePeakMbFromStatus(status), 150.0);
  // Without a final line break.
  EXPECT_DOUBLE_EQ(PrivatePeakMbFromStatus("RssFile:\t1024 kB\nVmHWM:\t3072 kB"), 2.0);
}

// Both readings start at -1 and stay there until their line is found, so one missing line is
// enough to return -1. An empty text never enters the loop.
TEST(WholeGamePrivateMemory, AMissingLineIsNotAReading) {
  EXPECT_LT(PrivatePeakMbFromStatus("VmHWM:\t204800 kB\n"), 0);
  EXPECT_LT(PrivatePeakMbFromStatus("RssFile:\t51200 kB\n"), 0);
  EXPECT_LT(PrivatePeakMbFromStatus(""), 0);
  // A key matches with its colon: a longer name is another line.
  EXPECT_LT(PrivatePeakMbFromStatus("VmHWMx:\t1 kB\nRssFile:\t1 kB\n"), 0);
}

// A run whose limited classes all have frames at the given means.
FrameBook BookWithMeans(double field, double battle, double menu) {
  // One frame for each limited class makes its mean exactly the given value.
  FrameBook book;
  book.Add(FrameClass::kTitle, 1.0, true);
  book.Add(FrameClass::kField, field, false);
  book.Add(FrameClass::kBattle, battle, false);
  book.Add(FrameClass::kMenu, menu, false);
  return book;
}

// A value equal to its limit already breaks it, as 8.0 and 128.0 show. Memory of -1 lies below the
// limit and so adds no line of its own. The last row breaks three means and the memory, four in
// all.
TEST(WholeGameLimits, EachLimitedMeanAndTheBattleMemoryBreakAlone) {
  const struct {
    const char* what;
    double field, battle, menu, memory;
    std::size_t nBroken;
  } cases[] = {
      {"all under", 7.9, 7.9, 7.9, 127.9, 0},
      {"field at the limit", 8.0, 1, 1, 100, 1},
      {"battle over", 1, 9.5, 1, 100, 1},
      {"menu over", 1, 1, 8.1, 100, 1},
      {"memory at the limit", 1, 1, 1, 128.0, 1},
      {"memory not measured", 1, 1, 1, -1, 0},
      {"everything over", 9, 9, 9, 200, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BrokenLimits(BookWithMeans(c.field, c.battle, c.menu), c.memory).size(), c.nBroken) << c.what;
  // The mean counts, not a single slow frame.
  FrameBook book = BookWithMeans(1, 1, 1);
  book.Add(FrameClass::kBattle, 20.0, false);
  // This frame brings the battle mean to (1 + 20 + 1) / 3, about 7.33 ms; without it the mean
  // would be 10.5 and break the limit.
  book.Add(FrameClass::kBattle, 1.0, false);
  EXPECT_TRUE(BrokenLimits(book, 100).empty());
  const std::vector<std::string> broken = BrokenLimits(BookWithMeans(1, 9.5, 1), 100);
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken[0], "battle frame mean 9.500 ms, limit 8.0 ms");
}

TEST(WholeGameLimits, AClassTheReplayNeverReachedBreaksItsLimit) {
  FrameBook book;
  book.Add(FrameClass::kTitle, 1.0, true);
  book.Add(FrameClass::kField, 1.0, false);
  book.Add(FrameClass::kShop, 1.0, false);
  // The lines follow the fixed order field, battle, menu, whatever order the frames were added in.
  // The shop has no limit, so its frame has no effect here.
  EXPECT_EQ(BrokenLimits(book, -1),
            (std::vector<std::string>{"no battle frame in the replay", "no menu frame in the replay"}));
}

// The absolute limit is checked first and is broken on equality, so 1000 fails though it is only
// twice its floor of 500. The floor check needs more than three times: 800 / 200 = 4 breaks it,
// 600 / 200 = 3 does not.
TEST(WholeGameLimits, StartAgainstTheAbsoluteLimitAndTheFloor) {
  EXPECT_EQ(StartOverLimits(600, 250), "");
  EXPECT_EQ(StartOverLimits(1000, 500), "over 1000 ms");
  EXPECT_EQ(StartOverLimits(800, 200), "over 3.00 times the floor");
  EXPECT_EQ(StartOverLimits(600, 200), "") << "three times the floor is still within";
  EXPECT_EQ(StartOverLimits(900, -1), "") << "no floor measured: the absolute limit alone";
}

}  // namespace
}  // namespace whole_game
