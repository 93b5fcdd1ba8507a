// The texture-memory monitor: the 30 s grace after start, sizing into tiers, the once-a-second
// check and the low-memory flag; and the quad vertices handed to the vertex-buffer queue.
#include <gtest/gtest.h>

#include "base/device/graphics.h"
#include "base/device/texture_memory_monitor.h"
#include "platform/win32/win_time.h"

namespace {

// Stands in for the world's texture memory. The hook is a plain function without arguments, so the
// tests pass the value through this global.
DWORD g_dwWorldBytes = 0;
DWORD WorldBytes() { return g_dwWorldBytes; }

// Runs the monitor on a test clock and fake memory figures, so the grace period costs no real
// time. The clock has to be set before the monitor is initialised, because both of its stamps are
// taken from it.
class TextureMemoryMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestClock(100000);
    ResetTextureMemoryMonitorState();
    // 1000 MB free lies above the threshold of the tier used here, so the low-memory flag stays
    // down until a test lowers the figure.
    g_TextureMemoryHooks = {WorldBytes, 1000};
    InitTextureMemoryMonitor(&m_Monitor);
  }
  void TearDown() override {
    ResetTextureMemoryMonitorState();
    g_TextureMemoryHooks = {nullptr, 0};
    ClearTestClock();
  }
  // Advances past the start's grace period and checks once, sizing the memory.
  void SizeWith(DWORD megabytes) {
    g_dwWorldBytes = megabytes * 1024 * 1024;
    AdvanceTestClock(30000);
    CheckTextureMemory(&m_Monitor);
  }
  TextureMemoryMonitor m_Monitor{};
};

// Initialising clears the tier to -1, meaning not sized yet; restarting leaves a tier that is
// already known alone.
TEST_F(TextureMemoryMonitorTest, StartsUnsizedWithTheGraceStampNow) {
  EXPECT_EQ(m_Monitor.nTier, -1);
  EXPECT_EQ(m_Monitor.dwStartTime, 100000u);
  EXPECT_EQ(m_Monitor.dwGraceStamp, 100000u);
  m_Monitor.nTier = 3;
  RestartTextureMemoryMonitor(&m_Monitor);
  EXPECT_EQ(m_Monitor.nTier, 3);
}

// Pairs such as 16 and 17 or 70 and 71 sit on either side of a limit, which shows that the upper
// limit belongs to the lower tier. 4 MB is too little to be sized and leaves -1.
TEST_F(TextureMemoryMonitorTest, MemorySizesGiveTiers) {
  const struct {
    DWORD megabytes;
    int tier;
  } cases[] = {{4, -1}, {5, 0}, {16, 0}, {17, 1}, {31, 2}, {70, 2}, {71, 3}, {101, 4}, {201, 5}, {501, 6}, {1001, 7}};
  for (const auto& c : cases) {
    // Starts every case with a fresh monitor and clock; otherwise the tier of the case before
    // would carry over.
    SetUp();
    SizeWith(c.megabytes);
    EXPECT_EQ(m_Monitor.nTier, c.tier) << c.megabytes << " MB";
    EXPECT_EQ(m_Monitor.dwStartMegabytes, c.megabytes);
  }
}

TEST_F(TextureMemoryMonitorTest, NothingHappensDuringTheGracePeriod) {
  g_dwWorldBytes = 64u * 1024 * 1024;
  g_TextureMemoryHooks.nShellFreeMegabytes = 0;
  // Steps of 1002 ms pass the once-a-second limit, so only the grace period holds the check back.
  // 29 steps make 29,058 ms and the thirtieth 30,060 ms, just past the 30,000. That same check
  // sizes the memory and raises the flag.
  for (int i = 0; i < 29; ++i) {
    AdvanceTestClock(1002);
    CheckTextureMemory(&m_Monitor);
  }
  EXPECT_EQ(m_Monitor.nTier, -1);
  EXPECT_EQ(g_nLowTextureMemory, 0);
  AdvanceTestClock(1002);
  CheckTextureMemory(&m_Monitor);
  EXPECT_EQ(m_Monitor.nTier, 2);
  EXPECT_EQ(g_nLowTextureMemory, 1);
}

TEST_F(TextureMemoryMonitorTest, LowFreeMemoryRaisesTheFlagAtMostOnceASecond) {
  SizeWith(64);  // tier 2: threshold 20 MB
  EXPECT_EQ(g_nLowTextureMemory, 0);
  g_TextureMemoryHooks.nShellFreeMegabytes = 19;
  AdvanceTestClock(1000);
  CheckTextureMemory(&m_Monitor);
  EXPECT_EQ(g_nLowTextureMemory, 0);  // within 1001 ms of the last check
  AdvanceTestClock(1);
  CheckTextureMemory(&m_Monitor);
  EXPECT_EQ(g_nLowTextureMemory, 1);
  // While the flag is up every check renews the grace stamp.
  AdvanceTestClock(5000);
  CheckTextureMemory(&m_Monitor);
  // The sum follows the clock: start, grace period, the 1001 ms to the check that raised the flag,
  // then 5000 ms more.
  EXPECT_EQ(m_Monitor.dwGraceStamp, 100000u + 30000 + 1001 + 5000);
}

// Even with no free memory at all, tier 6 leaves the flag down.
TEST_F(TextureMemoryMonitorTest, LargeTiersNeverRaiseTheFlag) {
  SizeWith(600);  // tier 6
  g_TextureMemoryHooks.nShellFreeMegabytes = 0;
  AdvanceTestClock(2000);
  CheckTextureMemory(&m_Monitor);
  EXPECT_EQ(g_nLowTextureMemory, 0);
}

TEST(QuadVertices, FullScreenCornersSitHalfAPixelOut) {
  RHWVertex quad[4];
  MakeQuadVertices(quad, 0, 0, 800, 600, 0x80FF0000);
  // Corners run top left, top right, bottom left, bottom right, the order of a triangle strip.
  // Direct3D 9 puts pixel centres on whole coordinates, so the half pixel lines texels up with
  // pixels.
  const float corners[4][2] = {{-0.5f, -0.5f}, {799.5f, -0.5f}, {-0.5f, 599.5f}, {799.5f, 599.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(quad[i].x, corners[i][0]) << i;
    EXPECT_FLOAT_EQ(quad[i].y, corners[i][1]) << i;
    EXPECT_EQ(quad[i].z, 0.0f);
    EXPECT_EQ(quad[i].rhw, 1.0f);
    EXPECT_EQ(quad[i].dwDiffuse, 0x80FF0000u);
  }
  // Four vertices of 28 bytes; the vertex-buffer queue depends on this layout.
  EXPECT_EQ(sizeof(quad), 112u);
}

}  // namespace
