// The field character's update and display: fades and end actions, the update interval, the
// depth band, the 2D picture blended into the work surface in both pixel formats, the 3D
// person's scale, the screen tests, and the sample set's animated object.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "game/core/index_image.h"
#include "game/data/man_class.h"
#include "tests/game/data/man_fixture.h"
#include "tests/support/sample_data.h"

namespace wq7::test {
namespace {

// ---- Update ----

TEST_F(ManTest, AFadeRunsAloneAndTheCallAfterItsEndUpdatesTheMan) {
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(2)}));
  Put2DImage({SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(2, 2, 255, 0, 0, 0)});
  auto man = Make2DMan(30, 10, 10);
  // Makes the man overdue before the fade begins. If his frame then stays at 0, the fade held it
  // back and not the interval.
  AdvanceTestClock(1000);
  // Mode 1 raises the alpha. From 250 a single step reaches the limit, so the value must stop at
  // 255 and the mode return to 0 in the same call.
  man->SetFade(1, 250);
  man->Process();
  EXPECT_EQ(man->GetAlpha(), 255);
  EXPECT_EQ(man->m_FadeMode, 0);
  EXPECT_EQ(man->m_SeqPos, 0) << "nothing else happens while the fade runs";
  // The clock has not moved since the last call, so this frame step uses the time that was already
  // due; the fade did not consume it.
  man->Process();
  EXPECT_EQ(man->m_SeqPos, 1);
  EXPECT_EQ(man->m_LastTime, 101000u);

  // Mode 2 lowers the alpha, and from 5 one step must stop at 0 instead of passing below it.
  man->SetFade(2, 5);
  man->Process();
  EXPECT_EQ(man->GetAlpha(), 0);
  EXPECT_EQ(man->m_FadeMode, 0);
}

TEST_F(ManTest, AnObjectWhoseActionEndedAppliesItsEndActionFlags) {
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(2)}));
  Put2DImage({SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(2, 2, 255, 0, 0, 0)});
  struct Case {
    int endAction, loop;
    DWORD status;
  };
  // Value 1 turns the loop on and 2 turns it off. Value 4 marks the man as off the map and leaves
  // the loop off as well. With 3, both loop bits are set and turning it on wins.
  for (const Case& c : {Case{1, 1, 0}, Case{2, 0, 0}, Case{4, 0, kManStatusOffMap}, Case{3, 1, 0}}) {
    auto man = Make2DMan(30, 10, 10);
    man->m_ManInfo.State = kManStateObject;
    man->m_EndAction = c.endAction;
    // Starts from the opposite of the expected value, so the check cannot pass when Process does
    // nothing.
    man->m_3DLoop = 1 - c.loop;
    man->m_SeqPos = 1;  // the last frame of the loop shows
    man->Process();
    EXPECT_EQ(man->m_3DLoop, c.loop) << c.endAction;
    EXPECT_EQ(man->m_StatusFlag & kManStatusOffMap, c.status) << c.endAction;
  }
}

TEST_F(ManTest, TheUpdateIntervalFollowsTheMansKindAndSkipsAreHonoured) {
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(3)}));  // 100 ms frames
  Put2DImage({SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(2, 2, 255, 0, 0, 0)});
  struct Case {
    const char* what;
    int state;
    DWORD move, status;
    int extra, custom;
    DWORD wait;
    int stepped;
  };
  // Waits sit on or next to the limit of a 100 ms frame. Chasing and fleeing use a third, 100 / 3
  // = 33, so 33 steps and 32 does not; a role without running actions uses half, 50. The custom
  // interval of 10 replaces the frame time. The last two wait 1000 ms, so only their status bit
  // can hold them back.
  const Case cases[] = {
      {"plain man before its interval", 5, 0, 0, 0, 0, 99, 0},
      {"plain man after its interval", 5, 0, 0, 0, 0, 100, 1},
      {"chasing wanderer: a third", 3, 0x4, 0, 0, 0, 33, 1},
      {"fleeing wanderer: a third", 3, 0x8, 0, 0, 0, 32, 0},
      {"custom interval", 5, 0, 0, 2, 10, 10, 1},
      {"role without running actions: half", 1, 0, 0, 0, 0, 50, 1},
      {"skip the next update", 5, 0, kManStatusSkipUpdate, 0, 0, 1000, 0},
      {"keyboard step under way", 5, 0, kManStatusKeyStep, 0, 0, 1000, 0},
  };
  // Keeps man 30 from being the controlled role, so that the intervals tested are those of the
  // other men.
  m_Field.nControlRole = 99;
  for (const Case& c : cases) {
    auto man = Make2DMan(30, 10, 10);
    man->m_ManInfo.State = c.state;
    man->m_MoveFlag = c.move;
    man->m_StatusFlag = c.status;
    man->m_ExtraFlag = c.extra;
    man->m_CustomFrameTime = c.custom;
    // Dates the last update back by the wait instead of moving the clock, so that the cases do not
    // affect each other.
    man->m_LastTime = GetNowTime() - c.wait;
    man->Process();
    EXPECT_EQ(man->m_SeqPos, c.stepped) << c.what;
    // The skip bit serves for one update and is cleared by the call that obeys it, otherwise the
    // man would stand still for good.
    if (c.status == kManStatusSkipUpdate) {
      EXPECT_EQ(man->m_StatusFlag, 0u) << c.what;
    }
  }
}

TEST_F(ManTest, TheScheduleClockBitsAreServedBeforeTheAnimation) {
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(3)}));
  Put2DImage({SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(2, 2, 255, 0, 0, 0), SolidFrame(2, 2, 255, 0, 0, 0)});
  auto man = Make2DMan(30, 10, 10);
  // This bit stamps the schedule time with the present, clears itself, and lets the same call go
  // on to the animation.
  man->m_StatusFlag = kManStatusRestartClock;
  man->Process();
  EXPECT_EQ(man->m_ScheduleTime, GetNowTime());
  EXPECT_EQ(man->m_StatusFlag, 0u);
  EXPECT_EQ(man->m_SeqPos, 1) << "the update goes on";

  man->m_StatusFlag = kManStatusReappear | kManStatusHidden;  // hidden men wait, whatever the clock says
  // Time 0 is long past, so being hidden is the only thing that can keep the man from reappearing
  // here.
  man->m_ScheduleTime = 0;
  AdvanceTestClock(1000);
  man->Process();
  EXPECT_EQ(man->m_StatusFlag & kManStatusReappear, kManStatusReappear);
  man->m_StatusFlag = kManStatusReappear;
  // Due in 10 ms. After the clock moves by exactly 10 the two times are equal, and that already
  // counts as due.
  man->m_ScheduleTime = GetNowTime() + 10;
  man->Process();
  EXPECT_EQ(man->m_StatusFlag & kManStatusReappear, kManStatusReappear) << "not yet time";
  EXPECT_EQ(man->m_SeqPos, 1);
  AdvanceTestClock(10);
  // Cleared so that the check below sees the redraw request made by the reappearance itself.
  man->m_Redraw = 0;
  man->Process();
  EXPECT_EQ(man->m_StatusFlag & kManStatusReappear, 0u);
  EXPECT_EQ(man->m_Redraw, 1);
  // The update time is stamped too, so the man's first frame after reappearing lasts its full
  // interval.
  EXPECT_EQ(man->m_LastTime, GetNowTime());
  EXPECT_EQ(man->m_SeqPos, 1) << "the reappearing call ends there";

  g_GameState.GameMode = 13;  // a scene holds the men while its word 13 is 0
  // Static because the hook is a plain function pointer: a lambda that captured a local variable
  // could not be converted to one.
  static int s_nWord13;
  s_nWord13 = 0;
  g_GameDataHooks.pfnGetSceneBlockWord13 = [](PeopleClass*) { return s_nWord13; };
  man->m_StatusFlag = 0;
  // Makes the man overdue, so the first call below is stopped by the scene word alone. The second
  // call steps without any further clock movement.
  AdvanceTestClock(1000);
  man->Process();
  EXPECT_EQ(man->m_SeqPos, 1);
  s_nWord13 = 1;
  man->Process();
  EXPECT_EQ(man->m_SeqPos, 2);
}

// Each case draws one man on a black surface and looks at one pixel. The hooks read the statics
// below, so a case sets its field state by assigning to them.
TEST_F(ManTest, ShowDrawsOnlyTheMenTheFieldLetsBeSeen) {
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(1)}));
  Put2DImage({SolidFrame(4, 4, 255, 255, 255, 255)});
  static int s_nHold, s_nStarted, s_nHasItem;
  static ManClass* s_pLead;
  g_GameDataHooks.pfnGetHoldFlag = [](PeopleClass*) { return s_nHold; };
  g_GameDataHooks.pfnIsMapStarted = [](PeopleClass*) { return s_nStarted; };
  g_GameDataHooks.pfnTeamHasEquippedItem = [](int item) { return item == 1194 ? s_nHasItem : 0; };
  g_GameDataHooks.pfnGetControlRoleMan = [] { return s_pLead; };
  // The value of ability kind 67 is the reach within which the lead reveals a man; here it is 64
  // pixels.
  g_GameDataHooks.pfnGetControlRoleAbilityValue = [](int kind) { return kind == 67 ? 64 : 0; };
  ManClass lead;
  s_pLead = &lead;
  struct Case {
    const char* what;
    int state;
    DWORD kind, status;
    int hold, started, hasItem, leadX;
    bool drawn;
  };
  // The hold and map-started words matter only for wanderers and for kind bit 20: the plain man is
  // drawn while held and before the start. A hold of 2 hides as 1 does. The revealed man stands at
  // x 10, so a lead at 74 is exactly 64 away and still reaches him, while 75 does not. Without the
  // item he stays hidden even with the lead on the same spot.
  const Case cases[] = {
      {"plain man", 5, 0, 0, 1, 0, 0, 0, true},
      {"kind bit 19", 5, kManKindHiddenTouch, 0, 0, 1, 0, 0, false},
      {"disabled", 5, 0, kManStatusDisabled, 0, 1, 0, 0, false},
      {"wanderer before the map started", 3, 0, 0, 0, 0, 0, 0, false},
      {"wanderer while held", 3, 0, 0, 1, 1, 0, 0, false},
      {"wanderer on a running map", 3, 0, 0, 0, 1, 0, 0, true},
      {"kind bit 20 on a running map", 5, kManKindAfterMapStart, 0, 0, 1, 0, 0, true},
      {"kind bit 20 while held", 5, kManKindAfterMapStart, 0, 2, 1, 0, 0, false},
      {"revealed without the item", 5, kManKindRevealed, 0, 0, 1, 0, 10, false},
      {"revealed, lead within reach", 5, kManKindRevealed, 0, 0, 1, 1, 10 + 64, true},
      {"revealed, lead out of reach", 5, kManKindRevealed, 0, 0, 1, 1, 10 + 65, false},
      {"sound only", 5, kManKindSoundOnly, 0, 0, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    SetPixels(GetWorkSurface(), std::vector<WORD>(64 * 48, 0));
    auto man = Make2DMan(30, 10, 10);
    // The hooks installed above ignore their argument, so this address only tells that there is a
    // scene.
    man->m_pScene = reinterpret_cast<PeopleClass*>(&s_nHold);
    man->m_ManInfo.State = c.state;
    man->SetKindFlag(c.kind);
    man->m_StatusFlag = c.status;
    s_nHold = c.hold, s_nStarted = c.started, s_nHasItem = c.hasItem;
    lead.m_PosX = c.leadX;
    lead.m_PosY = 10;
    man->Show();
    // The 4 x 4 frame is centred on (10, 10) and covers 8 to 11 both ways, so this pixel lies
    // inside it. The surface was blacked before the case, so any other value means that the man
    // was drawn.
    EXPECT_EQ(Pixels(GetWorkSurface())[10 * 64 + 10] != 0, c.drawn) << c.what;
  }
}

// ---- Depth band and frame building ----

TEST_F(ManTest, TheDepthBandScalesByYAndLeavesOutMenThatOptOut) {
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(1)}));
  Put2DImage({SolidFrame(8, 8, 255, 0, 0, 0)});
  auto man = Make2DMan(30, 10, 10);
  // Before the band is filled in, the answer is 0 for every y tried, which callers must read as no
  // scaling and not as a size of nothing.
  const int empty[][2] = {{200, 0}, {450, 0}};
  for (const auto& c : empty) EXPECT_EQ(man->GetDepthPercent(c[0]), c[1]) << "no band";
  // Pairs of y and percent: 100 % at y 400 and 50 % at y 200.
  m_Field.band[0] = 400, m_Field.band[1] = 100, m_Field.band[2] = 200, m_Field.band[3] = 50;
  // Between the two ends the percent runs in a line: y 300 gives 50 + 100 x 50 / 200 = 75. At y
  // 250 it is 62.5, rounded up to 63. Beyond either end the end value holds, so 100 gives 50 and
  // 450 gives 100.
  const int cases[][2] = {{100, 50}, {200, 50}, {300, 75}, {250, 63}, {400, 100}, {450, 100}};
  for (const auto& c : cases) EXPECT_EQ(man->GetDepthPercent(c[0]), c[1]) << c[0];

  struct Build {
    int y;
    DWORD kind;
    int depthOn, width, offset, scale;
  };
  // The 8 pixel frame with offset -4 shrinks together with its offset, so that it stays centred:
  // 50 % gives 4 and -2, 75 % gives 6 and -3. Full size is reported as scale 0, not 100. The last
  // two stand at y 200 but keep full size, one through its kind bit and one because scaling is
  // switched off.
  for (const Build& b : {Build{200, 0, 1, 4, -2, 50}, Build{300, 0, 1, 6, -3, 75}, Build{450, 0, 1, 8, -4, 0},
                         Build{200, kManKindNoDepthScale, 1, 8, -4, 0}, Build{200, 0, 0, 8, -4, 0}}) {
    man->SetKindFlag(b.kind);
    man->m_DepthScaleOn = b.depthOn;
    man->SetPosition(10, b.y);
    // Size and offset are worked out here from the present position, so the frame has to be
    // prepared again after each move.
    man->PrepareFrame();
    EXPECT_EQ(man->m_FrameWidth, b.width) << b.y << "/" << b.kind << "/" << b.depthOn;
    EXPECT_EQ(man->m_FrameOffsetX, b.offset) << b.y;
    EXPECT_EQ(man->GetScalePercent(), b.scale) << b.y;
  }
}

// ---- Blending into the work surface, in both pixel formats ----

class ManBlendTest : public ManTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    ManTest::SetUp();
    // Set after the base set-up, so the mode of the parameter replaces whatever that left behind.
    g_ScreenState.nPixelMode = GetParam();
  }
};

// d moved towards s by level / 31, field by field (5-bit fields; 6-bit green in 5-6-5).
WORD Mixed(WORD d, WORD s, int level, bool is565) {
  auto field = [&](int shift, int mask) {
    const int a = (s >> shift) & mask, b = (d >> shift) & mask;
    // The difference may be negative, and the division then drops its fraction towards zero: from
    // 20 to 10 at level 9 is -90 / 31 = -2, giving 18. Rounding down would give 17 and fail
    // against the drawn pixels.
    return (b + (a - b) * level / 31) << shift;
  };
  return static_cast<WORD>(is565 ? field(11, 31) | field(5, 63) | field(0, 31) : field(10, 31) | field(5, 31) | field(0, 31));
}

TEST_P(ManBlendTest, OpaquePixelsAreCopiedFaintOnesMixedAndTheHeroesAlwaysMixed) {
  const bool is565 = GetParam() == PIXEL_MODE_565;
  // Red, green and blue are all non-zero in both formats, so a field that is mixed wrongly or left
  // out changes the result.
  const WORD background = is565 ? 0x3A4B : 0x1A4B;
  const BYTE palette[768] = {0, 0, 0, 50, 100, 200};  // entry 1: blue 50, green 100, red 200
  const BYTE one = 1;
  WORD source = 0;
  // The expected colour comes from the paletted conversion, so the test does not repeat its
  // rounding for each pixel format.
  ConvertPalettedTo16Bit(&one, &source, palette, 1);
  struct Case {
    int manID, frameAlpha, alpha;
    int level;  // -1 copied, 0 untouched
  };
  // The levels fit (frame alpha / 8) x man alpha / 255 in whole numbers: 31 x 80 / 255 = 9, and a
  // frame alpha of 80 gives 10. An ordinary man is mixed up to 10 and copied from 11, which is
  // what 88 gives. Men 1 and 2 are mixed at 12 and 19, where man 30 is copied. A frame alpha of 7
  // gives 0 and leaves the background.
  const Case cases[] = {{30, 255, 255, -1}, {30, 255, 100, -1}, {30, 255, 80, 9}, {30, 88, 255, -1},
                        {30, 80, 255, 10},  {30, 7, 255, 0},    {1, 255, 100, 12}, {2, 255, 160, 19},
                        {30, 255, 160, -1}};
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({ObjectRecord(1)}));
  for (const Case& c : cases) {
    Put2DImage({SolidFrame(4, 4, static_cast<std::uint8_t>(c.frameAlpha), 50, 100, 200)});
    SetPixels(GetWorkSurface(), std::vector<WORD>(64 * 48, background));
    auto man = Make2DMan(c.manID, 10, 10);
    // Mode 0 sets the alpha without starting a fade, so Show uses exactly this value.
    man->SetFade(0, c.alpha);
    man->Show();
    const std::vector<WORD> pixels = Pixels(GetWorkSurface());
    const WORD expected = c.level < 0 ? source : c.level == 0 ? background : Mixed(background, source, c.level, is565);
    for (int y = 8; y < 12; ++y)
      for (int x = 8; x < 12; ++x) ASSERT_EQ(pixels[y * 64 + x], expected) << c.manID << "/" << c.alpha << " at " << x << "," << y;
    // One pixel above and one to the right of the frame, to show that drawing stops at its edges.
    EXPECT_EQ(pixels[7 * 64 + 8], background);
    EXPECT_EQ(pixels[8 * 64 + 12], background);
  }
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, ManBlendTest, ::testing::Values(PIXEL_MODE_555, PIXEL_MODE_565));

TEST_F(ManTest, FramesAreClippedToTheScreenAndAFrameOutsideTheImageDrawsNothing) {
  sampledata::ManImageRecordSpec spec;
  spec.nBoxWidth = spec.nBoxHeight = 4;
  spec.actions = {{0, 2, 100, 0, 0, 0}};
  spec.sequence = {1, 5, 0};  // frame 5 of an image of one
  PutFile("ManEdit2D.dat", sampledata::MakeManEditTable({sampledata::MakeManImageRecord(spec)}));
  Put2DImage({SolidFrame(4, 4, 255, 255, 255, 255)});
  SetPixels(GetWorkSurface(), std::vector<WORD>(64 * 48, 0));
  m_Field.nViewX = 10;
  // The corner is the position minus the view and half the frame: 11 - 10 - 2 = -1 and 47 - 2 =
  // 45. Columns 0 to 2 and rows 45 to 47 remain, which makes nine pixels.
  auto man = Make2DMan(30, 11, 47);  // screen corner (-1, 45): one column and one row cut away
  man->Show();
  std::vector<WORD> pixels = Pixels(GetWorkSurface());
  int drawn = 0;
  for (WORD p : pixels) drawn += p != 0;
  EXPECT_EQ(drawn, 3 * 3);
  EXPECT_NE(pixels[47 * 64 + 2], 0);
  // Moves on to the entry that names frame 5. The number is reported as 0, and Show then has to
  // leave the whole surface black.
  man->NextFrame();
  EXPECT_EQ(man->GetFrameNumber(), 0);
  SetPixels(GetWorkSurface(), std::vector<WORD>(64 * 48, 0));
  man->Show();
  pixels = Pixels(GetWorkSurface());
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 64 * 48);
}

// ---- 3D persons and screen tests ----

TEST_F(ManTest, ThreeDPersonsAreDrawnAtTheirScreenPositionWithTheirScale) {
  // 3D persons take their records from ManEdit.dat, not from the 2D table. Sixty records are
  // written because the cases go up to image 53.
  PutFile("ManEdit.dat", sampledata::MakeManEditTable(std::vector<std::string>(60, ObjectRecord(1))));
  m_Field.nViewX = 100;
  m_Field.nViewY = 50;
  m_Field.band[0] = 400, m_Field.band[1] = 100, m_Field.band[2] = 200, m_Field.band[3] = 50;
  struct Case {
    int manID, image, y;
    float scale;
  };
  // The first two show the depth band alone, 100 % at y 400 and 50 % at y 200. The others stand at
  // y 400, where the band adds nothing, so their scale comes from the man (23 is halved, 921
  // doubled) or from the image (50 is drawn at 1.3). Image 53 shows that a neighbouring number
  // gets no such factor.
  for (const Case& c : {Case{30, 1, 400, 1.0f}, Case{30, 1, 200, 0.5f}, Case{23, 1, 400, 0.5f},
                        Case{921, 1, 400, 2.0f}, Case{30, 50, 400, 1.3f}, Case{30, 53, 400, 1.0f}}) {
    m_Field.draws.clear();
    ManClass man(FakeMap(), nullptr);
    man.m_ManInfo.ManID = c.manID;
    man.m_ManInfo.DefaultImageID = man.m_ManInfo.NowImageID = c.image;
    ASSERT_EQ(man.LoadManImage(c.image), 1);
    man.SetPosition(120, c.y);
    // The view follows the man, so a change of y alters his scale but not his place: 120 - 100 =
    // 20 and y - (y - 40) = 40.
    m_Field.nViewY = c.y - 40;  // the man stands at (20, 40) on the screen
    man.Show();
    ASSERT_EQ(m_Field.draws.size(), 1u) << c.manID << "/" << c.image;
    EXPECT_EQ(m_Field.draws[0].x, 20);
    EXPECT_EQ(m_Field.draws[0].y, 40);
    EXPECT_FLOAT_EQ(m_Field.draws[0].scale, c.scale) << c.manID << "/" << c.image;
  }
}

TEST_F(ManTest, ScreenTestsFollowTheViewAndEffectsCountAsAlwaysOnScreen) {
  PutFile("ManEdit.dat", sampledata::MakeManEditTable({ObjectRecord(1)}));
  ManClass person(FakeMap(), nullptr);
  person.m_ManInfo.DefaultImageID = person.m_ManInfo.NowImageID = 1;
  person.LoadManImage(1);  // 87 x 175 at (-44, -150)
  ManClass effect(FakeMap(), nullptr);
  effect.m_ManInfo.ManID = 3501;
  effect.m_ManInfo.DefaultImageID = effect.m_ManInfo.NowImageID = 1;
  effect.LoadManImage(1);
  effect.SetPosition(-5000, -5000);
  EXPECT_EQ(effect.IsInScreen(), 1);
  struct Case {
    int x, y, in;
  };
  // The view is 64 x 48 at (1000, 1000).
  m_Field.nViewX = m_Field.nViewY = 1000;
  // Edges that merely touch count as on screen. At x 957 the box ends at 957 - 44 + 87 = 1000, the
  // left edge of the view; at 1108 it starts at 1064, the right edge. Likewise y 1198 puts its top
  // at 1048 and y 975 its bottom at 1000. One pixel further in each direction is off screen.
  for (const Case& c : {Case{1000, 1000, 1}, Case{956, 1100, 0}, Case{957, 1100, 1}, Case{1108, 1100, 1},
                        Case{1109, 1100, 0}, Case{1000, 1198, 1}, Case{1000, 1199, 0}, Case{1000, 975, 1},
                        Case{1000, 974, 0}}) {
    person.SetPosition(c.x, c.y);
    EXPECT_EQ(person.IsInScreen(), c.in) << c.x << "," << c.y;
  }
  person.SetPosition(1000, 1000);
  // The man stands inside the view here, so only the hidden flag can take him off screen. The flag
  // has to be tested before mode 13, which would otherwise show him.
  person.AddStatusFlag(kManStatusHidden);
  EXPECT_EQ(person.IsInScreen(), 0);
  g_GameState.GameMode = 13;
  EXPECT_EQ(person.IsInScreen(), 0) << "hidden men stay off screen in every mode";
  person.ClearStatusFlag(kManStatusHidden);
  person.SetPosition(-5000, -5000);
  EXPECT_EQ(person.IsInScreen(), 1) << "mode 13 shows every man";
}

// ---- The sample data set's animated object ----

#ifdef WQ7_SAMPLEDATA_EXE
class SampleManTest : public ManTest {
 protected:
  void SetUp() override {
    ManTest::SetUp();
    CopySampleDataSet(WQ7_SAMPLEDATA_EXE, m_Dir.path());
    // The table is emptied and loaded again once the sample files have been copied, so that the
    // lantern is looked up in the sample set.
    ClearDesignTable();
    LoadDesignTable();
  }
};

TEST_F(SampleManTest, TheSampleLanternLoadsAndPlaysItsFrames) {
  ManClass lantern(FakeMap(), nullptr);
  lantern.m_ManInfo.ManID = 45;
  lantern.m_ManInfo.State = kManStateObject;
  lantern.m_ManInfo.DefaultImageID = lantern.m_ManInfo.NowImageID = 5001;
  ASSERT_EQ(lantern.LoadManImage(5001), 1);
  lantern.SetPosition(32, 30);
  std::vector<int> frames;
  std::set<std::vector<WORD>> pictures;
  // Each round draws first, notes the frame and picture, and only then moves the clock by 120 ms
  // and updates, so round one shows the starting frame. Five rounds over four frames prove the
  // return to the first.
  for (int step = 0; step < 5; ++step) {
    SetPixels(GetWorkSurface(), std::vector<WORD>(64 * 48, 0));
    lantern.Show();
    frames.push_back(lantern.GetFrameNumber());
    // A set keeps equal pictures once. The fifth round repeats the first, so four entries mean
    // that the four frames all differ and that the repeat is identical.
    pictures.insert(Pixels(GetWorkSurface()));
    AdvanceTestClock(120);
    lantern.Process();
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 1}));
  EXPECT_EQ(pictures.size(), 4u) << "each frame draws its own picture";
  const std::vector<WORD> last = Pixels(GetWorkSurface());
  // Row 30 - 20 + 12 = 22 at column 32, the lantern's own x: 12 rows below a frame top that lies
  // 20 above its position.
  EXPECT_NE(last[(30 - 20 + 12) * 64 + 32], 0) << "the post is drawn";
}
#endif

}  // namespace
}  // namespace wq7::test
