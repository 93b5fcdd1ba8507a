/*
 * Builds small PSD files in memory, byte by byte, and loads them through PSDClass to check
 * decoding, composition, error boxes and the refusal of oversized loads. Psd() turns the layer and
 * channel descriptions into file bytes, with the Be writer supplying the big-endian fields. The
 * fixture collects message boxes in a static list, so a test can read the text a failed load
 * showed. Images are numbered from 1, and planes handed out by the canvas and split calls are
 * freed by the test.
 */
#include "base/gfx/psd_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "platform/win32/win_dialog.h"
#include "tests/support/big5.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<BYTE>;

// Big-endian fixture writer.
struct Be {
  // The writers return *this, so a chain of calls appends its fields in reading order.
  Bytes b;
  Be& U8(int v) {
    b.push_back(static_cast<BYTE>(v));
    return *this;
  }
  // Each half keeps its low byte, so negative values come out in two's complement: -3 gives 0xFF
  // 0xFD. Negative layer counts and the channel id -1 depend on this.
  Be& U16(int v) { return U8(v >> 8).U8(v); }
  Be& U32(long long v) { return U16(static_cast<int>((v >> 16) & 0xFFFF)).U16(static_cast<int>(v & 0xFFFF)); }
  Be& Raw(const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  Be& Text(const char* t) {
    while (*t) U8(*t++);
    return *this;
  }
};

struct TestChannel {
  // 0, 1 and 2 are red, green and blue; -1 is transparency.
  int id;
  Bytes data;          // raw plane, or PackBits rows when counts is not empty
  // One entry per row, giving that row's compressed length in bytes.
  std::vector<int> counts;
};
struct TestLayer {
  // Stored in the order of the file's layer record, with bottom and right exclusive: left 1 and
  // right 3 make two columns.
  int top, left, bottom, right;
  std::vector<TestChannel> channels;
  int opacity = 255;
};

// A PSD of width x height with the given layers (layer count stored as storedCount when not
// 0) and a raw merged picture of channels planes.
Bytes Psd(int width, int height, const std::vector<TestLayer>& layers, const std::vector<Bytes>& merged,
          int storedCount = 0) {
  Be f;
  // The header is 26 bytes: signature, version, six reserved bytes, plane count, height before
  // width, 8 bits per plane and colour mode 3, RGB.
  f.Text("8BPS").U16(1).U32(0).U16(0).U16(static_cast<int>(merged.size())).U32(height).U32(width).U16(8).U16(3);
  f.U32(0).U32(0);  // colour-mode data, image resources
  // Built apart from f because its length has to be written ahead of it.
  Be info;
  if (!layers.empty()) {
    info.U16(storedCount ? storedCount : static_cast<int>(layers.size()));
    for (const TestLayer& l : layers) {
      info.U32(l.top).U32(l.left).U32(l.bottom).U32(l.right).U16(static_cast<int>(l.channels.size()));
      for (const TestChannel& c : l.channels) info.U16(c.id).U32(static_cast<long long>(c.data.size()) + 2);
      info.Text("8BIMnorm").U8(l.opacity).U8(0).U8(0).U8(0).U32(0);
    }
    for (const TestLayer& l : layers)
      for (const TestChannel& c : l.channels) {
        // Compression 0 is followed by raw bytes, 1 by the row lengths and then the PackBits rows.
        info.U16(c.counts.empty() ? 0 : 1);
        for (int n : c.counts) info.U16(n);
        info.Raw(c.data);
      }
    // The layer information must have an even length.
    if (info.b.size() & 1) info.U8(0);
  }
  Be section;
  // Without layers the section is just a zero length. The last zero is the length of the global
  // mask data.
  if (!layers.empty()) section.U32(static_cast<long long>(info.b.size())).Raw(info.b).U32(0);
  f.U32(static_cast<long long>(section.b.size())).Raw(section.b);
  if (!merged.empty()) {
    f.U16(0);
    for (const Bytes& plane : merged) f.Raw(plane);
  }
  return f.b;
}

class PsdReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Boxes().clear();
    // The presenter captures nothing and so reaches its list through the static Boxes(); answering
    // IDOK keeps a failure from waiting for a user.
    SetMessageBoxPresenter([](HWND, const char* text, const char*, UINT) {
      Boxes().push_back(text);
      return IDOK;
    });
  }
  void TearDown() override { SetMessageBoxPresenter(nullptr); }
  static std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
  }
};

TEST_F(PsdReaderTest, FileWithoutLayersIsOneMergedImage) {
  // 2 x 1: red plane, green plane, blue plane.
  Bytes file = Psd(2, 1, {}, {{10, 20}, {30, 40}, {50, 60}});
  PSDClass psd;
  ASSERT_EQ(psd.LoadFromMemory(file.data(), file.size()), 1);
  EXPECT_EQ(psd.GetImageCount(), 1);
  EXPECT_EQ(psd.GetWidth(), 2);
  RECT r{};
  ASSERT_EQ(psd.GetImageRect(&r, 1), 1);
  EXPECT_EQ(r.right, 2);
  EXPECT_EQ(r.bottom, 1);
  const BYTE* picture = psd.GetImage(1, 0);
  ASSERT_NE(picture, nullptr);
  // The planes are interleaved as B, G, R: the first pixel takes 50, 30, 10.
  EXPECT_EQ(Bytes(picture, picture + 6), (Bytes{50, 30, 10, 60, 40, 20}));
  BYTE* green = psd.GetGreenCanvas(1);
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green[1], 40);
  FreeMemory(green);
  BYTE *rr, *gg, *bb;
  ASSERT_EQ(psd.SplitImage(1, &rr, &gg, &bb), 1);
  EXPECT_EQ(rr[0], 10);
  EXPECT_EQ(bb[1], 60);
  FreeMemory(rr);
  FreeMemory(gg);
  FreeMemory(bb);
}

TEST_F(PsdReaderTest, LayersComposeOverTheBackgroundWhereOpaqueEnough) {
  // Canvas 3 x 2; one layer at (1, 0)-(3, 1) with transparency 0, 200 and raw colours.
  TestLayer layer{0, 1, 1, 3, {{-1, {0, 200}, {}}, {0, {1, 2}, {}}, {1, {3, 4}, {}}, {2, {5, 6}, {}}}};
  Bytes file = Psd(3, 2, {layer}, {Bytes(6, 0), Bytes(6, 0), Bytes(6, 0)});
  PSDClass psd;
  ASSERT_EQ(psd.LoadFromMemory(file.data(), file.size()), 1);
  EXPECT_EQ(psd.GetImageCount(), 1);
  EXPECT_EQ(psd.GetTransparentLayerCount(), 1);
  const BYTE* p = psd.GetImage(1, 0);
  ASSERT_NE(p, nullptr);
  // Background pure green (B 0, G 255, R 0) except the one opaque layer pixel at (2, 0).
  EXPECT_EQ(Bytes(p, p + 9), (Bytes{0, 255, 0, 0, 255, 0, 6, 4, 2}));
  EXPECT_EQ(Bytes(p + 9, p + 18), (Bytes{0, 255, 0, 0, 255, 0, 0, 255, 0}));
  BYTE* alpha = psd.GetAlphaCanvas(1);
  ASSERT_NE(alpha, nullptr);
  // The layer's two values are set into a canvas-sized plane, with 0 wherever the layer does not
  // reach.
  EXPECT_EQ(Bytes(alpha, alpha + 6), (Bytes{0, 0, 200, 0, 0, 0}));
  FreeMemory(alpha);
  BYTE* red = psd.GetRedCanvas(1);
  EXPECT_EQ(red[2], 2);
  FreeMemory(red);
  RECT r{};
  psd.GetImageRect(&r, 1);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.right, 3);
}

TEST_F(PsdReaderTest, PackBitsChannelsDecode) {
  // One 4 x 1 layer channel: run of 3 x 9 (control -2), then literal 1 x 7 (control 0).
  TestLayer layer{0, 0, 1, 4, {{0, {0xFE, 9, 0, 7}, {4}}, {1, {0xFD, 1}, {2}}, {2, {0xFD, 2}, {2}}}};
  // Control 0xFD is -3 and repeats its byte four times, so two bytes fill the whole row.
  Bytes file = Psd(4, 1, {layer}, {Bytes(4, 0), Bytes(4, 0), Bytes(4, 0)});
  PSDClass psd;
  ASSERT_EQ(psd.LoadFromMemory(file.data(), file.size()), 1);
  const BYTE* p = psd.GetImage(1, 0);
  EXPECT_EQ(p[2], 9);
  EXPECT_EQ(p[11], 7);
  EXPECT_EQ(p[10], 1);
  EXPECT_EQ(p[9], 2);
}

TEST_F(PsdReaderTest, NegativeLayerCountSetsTheMergedAlphaFlag) {
  TestLayer empty{0, 0, 0, 0, {}};
  // A negative count still means three layers; the sign says that the merged picture's first extra
  // plane holds its transparency.
  Bytes file = Psd(1, 1, {empty, empty, empty}, {Bytes{1}, Bytes{2}, Bytes{3}}, -3);
  PSDClass psd;
  ASSERT_EQ(psd.LoadFromMemory(file.data(), file.size()), 1);
  EXPECT_EQ(psd.GetImageCount(), 3);
  EXPECT_EQ(psd.HasMergedExtraPlane(), 1);
  EXPECT_EQ(psd.GetImage(2, 0), nullptr);  // an empty layer has no picture
}

TEST_F(PsdReaderTest, OpacityScalesTheTransparencyPlane) {
  TestLayer layer{0, 0, 1, 1, {{-1, {200}, {}}, {0, {1}, {}}, {1, {1}, {}}, {2, {1}, {}}}, 128};
  Bytes file = Psd(1, 1, {layer}, {Bytes{0}, Bytes{0}, Bytes{0}});
  PSDClass psd;
  ASSERT_EQ(psd.LoadFromMemory(file.data(), file.size()), 1);
  const BYTE* alpha = psd.GetAlpha(1, 0);
  ASSERT_NE(alpha, nullptr);
  // Opacity 128 of 255 counts as 50 percent, so 200 becomes 100.
  EXPECT_EQ(alpha[0], 200 * 50 / 100);
}

TEST_F(PsdReaderTest, LayerOutsideTheCanvasFailsWithItsNumber) {
  TestLayer inside{0, 0, 1, 1, {{0, {1}, {}}}};
  TestLayer outside{0, 0, 1, 3, {{0, {1, 2, 3}, {}}}};
  // The outside layer ends at column 3 on a canvas two wide. The first layer is valid, yet the
  // failed load must keep neither.
  Bytes file = Psd(2, 1, {inside, outside}, {Bytes(2, 0)});
  PSDClass psd;
  EXPECT_EQ(psd.LoadFromMemory(file.data(), file.size()), 0);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back(), "第2層Layer的範圍錯誤");
  EXPECT_EQ(psd.GetImageCount(), 0);
}

TEST_F(PsdReaderTest, IndexErrors) {
  Bytes file = Psd(1, 1, {}, {Bytes{1}, Bytes{2}, Bytes{3}});
  PSDClass psd;
  ASSERT_EQ(psd.LoadFromMemory(file.data(), file.size()), 1);
  Boxes().clear();
  EXPECT_EQ(psd.GetImage(0, 0), nullptr);
  EXPECT_EQ(psd.GetImage(2, 0), nullptr);
  RECT untouched{7, 7, 7, 7};
  EXPECT_EQ(psd.GetImageRect(&untouched, 2), 0);
  EXPECT_EQ(untouched.left, 7);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0], "Error PSD Image Index");
}

TEST_F(PsdReaderTest, BrokenFilesFailCleanly) {
  Bytes good = Psd(2, 2, {TestLayer{0, 0, 2, 2, {{0, {0xFF, 1, 0xFF, 2}, {2, 2}}}}}, {Bytes(4, 1)});
  PSDClass psd;
  ASSERT_EQ(psd.LoadFromMemory(good.data(), good.size()), 1);
  // Every cut of the file fails without reading past it.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    // The copy ends exactly at the cut, so a read past it leaves the vector. A cut of 0 passes an
    // empty buffer.
    Bytes part(good.begin(), good.begin() + cut);
    EXPECT_EQ(psd.LoadFromMemory(part.data(), part.size()), 0) << cut;
  }
  EXPECT_EQ(Boxes().back(), "載入PSD檔案發生錯誤");
  Bytes indexed = good;
  // Offset 25 is the low byte of the colour mode, changed from 3, RGB, to 2, indexed.
  indexed[25] = 2;
  EXPECT_EQ(psd.LoadFromMemory(indexed.data(), indexed.size()), 0);
  // A PackBits run longer than its row.
  Bytes overrun = Psd(2, 1, {TestLayer{0, 0, 1, 2, {{0, {0xF0, 1}, {2}}}}}, {Bytes(2, 0)});
  // Control 0xF0 is -16, a run of 17 bytes for a row of two.
  EXPECT_EQ(psd.LoadFromMemory(overrun.data(), overrun.size()), 0);
}

// Every layer's picture is canvas-sized and a run-length row may be empty, so a small file can
// declare gigabytes of planes and pictures: a load past its budget is refused before any of
// them is allocated.
TEST_F(PsdReaderTest, LoadsPastTheirBudgetAreRefusedBeforeAllocating) {
  constexpr int kSide = 2048;  // 12 MB a picture, 4 MB a plane
  const TestLayer dot{0, 0, 1, 1, {{0, {1}, {}}}};
  TestChannel empty{0, {}, std::vector<int>(kSide, 0)};
  // Ten pictures need about 120 MB and load; thirty would need about 360 MB. The hundred channels
  // would decode to about 400 MB of planes from row lengths that are all zero.
  struct Case {
    const char* what;
    std::vector<TestLayer> layers;
    bool loads;
    const char* box;  // the last message box of a refused load
  };
  const Case cases[] = {
      {"ten one-pixel layers", std::vector<TestLayer>(10, dot), true, nullptr},
      {"thirty one-pixel layers", std::vector<TestLayer>(30, dot), false, "記憶體配置失敗"},
      {"a layer of a hundred empty run-length channels",
       {TestLayer{0, 0, kSide, kSide, std::vector<TestChannel>(100, empty)}}, false, "載入PSD檔案發生錯誤"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = Psd(kSide, kSide, c.layers, {Bytes(static_cast<size_t>(kSide) * kSide, 0)});
    ResetMemoryTracker();
    // Tracking starts before the object exists and ends after it is destroyed, so the peak covers
    // the whole load.
    g_MemoryCheck = 1;
    int loaded = 0;
    {
      PSDClass psd;
      loaded = psd.LoadFromMemory(file.data(), file.size());
    }
    const int peak = GetMemoryTrackerCounters().nPeakBlockBytes;
    g_MemoryCheck = 0;
    ResetMemoryTracker();
    EXPECT_EQ(loaded, c.loads ? 1 : 0);
    // A load that succeeds does allocate the pictures, so the limits below hold only for refused
    // ones.
    if (c.loads) continue;
    EXPECT_LT(peak, 8 << 20);  // the merged plane and the small layers' planes
    EXPECT_EQ(Boxes().empty() ? "" : Boxes().back(), c.box);
  }
}

TEST_F(PsdReaderTest, LoadsFromAFileAndSettingsClamp) {
  wq7::test::TempDir dir;
  Bytes file = Psd(1, 1, {}, {Bytes{1}, Bytes{2}, Bytes{3}});
  std::string path = dir.Write("pic.psd", std::string(file.begin(), file.end())).string();
  PSDClass psd;
  EXPECT_EQ(psd.Load(path.c_str()), 1);
  EXPECT_EQ(psd.Load((dir / "missing.psd").string().c_str()), 0);
  psd.SetBackgroundColor(-5, 300, 7);
  int r, g, b;
  psd.GetBackgroundColor(&r, &g, &b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 7);
  // A null plane counts as fully opaque: 255 fills the one pixel of the rectangle from x 1 to 2,
  // and the rest stays 0.
  BYTE* placed = PSDClass::PlacePlaneOnCanvas(nullptr, 3, 1, 1, 0, 2, 1);
  EXPECT_EQ(Bytes(placed, placed + 3), (Bytes{0, 255, 0}));
  FreeMemory(placed);
}

}  // namespace
