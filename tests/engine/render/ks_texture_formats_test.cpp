// The texture format table on scripted format support, format kinds, the channel layout and
// the texture-memory guard.
#include <gtest/gtest.h>

#include "engine/render/ks_device.h"
#include "engine/render/ks_texture_formats.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Runs the texture format code against a scripted adapter, so each test decides which formats
// pass. Build fills the global format table and puts a device record in slot 0; the tests then
// read the table, the record's default and current pairs, and the answers for a slot and kind.
// Table entries go in twos, alpha format first and opaque second. Channel layouts and powers of
// two need no table, and the memory test makes a whole world instead of calling Build.
class TextureFormatTest : public RenderTest {
 protected:
  // Builds the table for a display format with these texture formats passing, with a device
  // record in slot 0 that holds the default pair.
  void Build(D3DFORMAT display, std::vector<D3DFORMAT> passing) {
    D3D9ScriptedAdapter a = MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5});
    a.TextureFormats = std::move(passing);
    UseAdapters({a});
    m_Record = {};
    ComPtr<IDirect3D9> d3d(Direct3DCreate9(D3D_SDK_VERSION));
    m_Record.pD3D = d3d.get();
    // The display format has to be set before the table is built, because the default pair is
    // chosen to suit it.
    KSSetDisplayFormat(display);
    KSBuildTextureFormatTable(&m_Record);
    // The record only borrows this pointer; it is cleared before the local owner releases the
    // interface at the end of the method.
    m_Record.pD3D = nullptr;
    // Selecting a kind without a pair leaves the current pair as it was, so the tests need a known
    // one to start from.
    m_Record.pCurrentAlpha = m_Record.pDefaultAlpha;
    m_Record.pCurrentOpaque = m_Record.pDefaultOpaque;
    KSSetDeviceRecord(0, &m_Record);
  }
  void TearDown() override {
    // The record is a member of the fixture, so slot 0 must not keep its address after the test. A
    // test that skipped Build may have another record there, which is left alone.
    if (KSGetDeviceRecord(0) == &m_Record) KSSetDeviceRecord(0, nullptr);
    RenderTest::TearDown();
  }
  std::vector<D3DFORMAT> Table() const {
    std::vector<D3DFORMAT> t;
    for (int i = 0; i < g_nTextureFormatCount; ++i) t.push_back(g_TextureFormats[i].Format);
    return t;
  }

  KSDeviceRecord m_Record{};
};

const std::vector<D3DFORMAT> kFullSet = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5,
                                         D3DFMT_DXT1,     D3DFMT_DXT2,     D3DFMT_DXT3,     D3DFMT_DXT4,
                                         D3DFMT_DXT5};

TEST_F(TextureFormatTest, TableOrderAndTheDefaultPairOfAnX8R8G8B8Display) {
  Build(D3DFMT_X8R8G8B8, kFullSet);
  // A DXT format serves as both alpha and opaque member, so it fills two entries: nine passing
  // formats give 14 entries, or seven pairs.
  const std::vector<D3DFORMAT> expected = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5,
                                           D3DFMT_DXT1,     D3DFMT_DXT1,     D3DFMT_DXT2,     D3DFMT_DXT2,
                                           D3DFMT_DXT3,     D3DFMT_DXT3,     D3DFMT_DXT4,     D3DFMT_DXT4,
                                           D3DFMT_DXT5,     D3DFMT_DXT5};
  EXPECT_EQ(Table(), expected);
  EXPECT_EQ(m_Record.pDefaultOpaque->Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(m_Record.pDefaultAlpha->Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(KSGetDefaultTextureKind(0), 1);
}

TEST_F(TextureFormatTest, AnR5G6B5DisplayTakesThe16BitPairAndKind2) {
  Build(D3DFMT_R5G6B5, kFullSet);
  EXPECT_EQ(m_Record.pDefaultOpaque->Format, D3DFMT_R5G6B5);
  EXPECT_EQ(m_Record.pDefaultAlpha->Format, D3DFMT_A4R4G4B4);
  EXPECT_EQ(KSGetDefaultTextureKind(0), 2);
}

TEST_F(TextureFormatTest, KindsSelectTheirFirstPairAndKind10IsOnlyChecked) {
  Build(D3DFMT_X8R8G8B8, kFullSet);
  struct Case {
    int kind;
    int check;
    D3DFORMAT alpha, opaque;
  };
  // The rows run in order on one record. Kind 4 leaves DXT3 current, and kinds 5, 10 and 11 then
  // change nothing, although 10 passes the check.
  const Case cases[] = {
      {2, 1, D3DFMT_A4R4G4B4, D3DFMT_R5G6B5},  {3, 1, D3DFMT_DXT1, D3DFMT_DXT1},
      {1, 1, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}, {4, 1, D3DFMT_DXT3, D3DFMT_DXT3},
      {5, 0, D3DFMT_DXT3, D3DFMT_DXT3},         {10, 1, D3DFMT_DXT3, D3DFMT_DXT3},
      {11, 0, D3DFMT_DXT3, D3DFMT_DXT3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KSCheckRenderTargetFormat(0, c.kind), c.check) << c.kind;
    KSSelectRenderTargetFormat(0, c.kind);
    EXPECT_EQ(m_Record.pCurrentAlpha->Format, c.alpha) << c.kind;
    EXPECT_EQ(m_Record.pCurrentOpaque->Format, c.opaque) << c.kind;
  }
  // Build filled slot 0 only, so kind 1, which passes there, fails for slot 1.
  EXPECT_EQ(KSCheckRenderTargetFormat(1, 1), 0);
}

TEST_F(TextureFormatTest, ALoneMemberFillsItsPairSoLaterPairsStayAligned) {
  Build(D3DFMT_R5G6B5, {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_R5G6B5, D3DFMT_L16});
  // A8R8G8B8 passes without X8R8G8B8 and so takes both places; otherwise A1R5G5B5 would land at
  // index 1 and each later pair would be split.
  const std::vector<D3DFORMAT> expected = {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5,
                                           D3DFMT_R5G6B5,   D3DFMT_L16,      D3DFMT_L16};
  EXPECT_EQ(Table(), expected);
  EXPECT_EQ(m_Record.pDefaultAlpha->Format, D3DFMT_A1R5G5B5);
  KSSelectRenderTargetFormat(0, 5);
  EXPECT_EQ(m_Record.pCurrentOpaque->Format, D3DFMT_L16);
  EXPECT_EQ(KSCheckRenderTargetFormat(0, 10), 1);
}

TEST_F(TextureFormatTest, ADisplayFormatNoPairHoldsTakesAPairOfItsBitCount) {
  // X1R5G5B5 is not in the set, but it has 16 bits, as R5G6B5 does.
  Build(D3DFMT_X1R5G5B5, kFullSet);
  EXPECT_EQ(m_Record.pDefaultOpaque->Format, D3DFMT_R5G6B5);
  EXPECT_EQ(KSGetDefaultTextureKind(0), 2);
}

TEST_F(TextureFormatTest, ChannelLayouts) {
  struct Case {
    D3DFORMAT format;
    KSChannelLayout layout;
  };
  // Entries run alpha, red, green, blue. Drop is the number of low bits an 8-bit channel loses,
  // Shift its place in the pixel: green 255 in R5G6B5 becomes 255 >> 2 = 63, then 63 << 5 =
  // 0x07E0.
  const Case cases[] = {{D3DFMT_X8R8G8B8, {{0, 16, 8, 0}, {0, 0, 0, 0}}},  {D3DFMT_A8R8G8B8, {{24, 16, 8, 0}, {0, 0, 0, 0}}},
                        {D3DFMT_R5G6B5, {{0, 11, 5, 0}, {0, 3, 2, 3}}},    {D3DFMT_X1R5G5B5, {{0, 10, 5, 0}, {0, 3, 3, 3}}},
                        {D3DFMT_A1R5G5B5, {{15, 10, 5, 0}, {7, 3, 3, 3}}}, {D3DFMT_A4R4G4B4, {{12, 8, 4, 0}, {4, 4, 4, 4}}},
                        {D3DFMT_DXT1, {{0, 0, 0, 0}, {0, 0, 0, 0}}}};
  for (const Case& c : cases) {
    KSSetTextureChannelLayout(c.format);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(g_ChannelLayout.Shift[i], c.layout.Shift[i]) << c.format;
      EXPECT_EQ(g_ChannelLayout.Drop[i], c.layout.Drop[i]) << c.format;
    }
  }
}

TEST_F(TextureFormatTest, PowersOfTwo) {
  // Zero counts as a power of two here, and 2147483648 is the top bit of 32, which a signed int
  // could not hold.
  for (unsigned n : {0u, 1u, 256u, 2147483648u}) EXPECT_EQ(KSIsPowerOfTwo(n), 1) << n;
  for (unsigned n : {3u, 640u}) EXPECT_EQ(KSIsPowerOfTwo(n), 0) << n;
}

TEST_F(TextureFormatTest, MemoryGuardAt800And900KilobytesLeft) {
  D3D9AdapterScript script = ScriptOf({MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5})});
  script.AvailableTextureMem = 900 * 1024;
  UseScript(script);
  KsID world = MakeWorld();
  ASSERT_NE(world, 0u);
  IDirect3DDevice9* device = RecordOf(world)->pDevice;
  EXPECT_EQ(KSCheckTextureMemory(device, 64 * 1024), 1);
  EXPECT_EQ(KSGetTextureMemoryExhausted(), 0);
  // The same 64 KB request is now refused though 800 KB remain, so the guard holds back a reserve
  // rather than testing whether the request fits. The refusal also sets the exhausted flag.
  m_Script.AvailableTextureMem = 800 * 1024;
  EXPECT_EQ(KSCheckTextureMemory(device, 64 * 1024), 0);
  EXPECT_EQ(KSGetTextureMemoryExhausted(), 1);
  EXPECT_EQ(KSGetWorld(world)->Query(3), 800 * 1024);
}

}  // namespace
}  // namespace wq7::test
