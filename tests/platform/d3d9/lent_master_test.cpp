// System-memory textures uploaded to a default-pool texture by UpdateTexture: GL holds their
// bytes and the system-memory copy is freed, yet every use of the master (a lock, another
// upload, after the device texture is gone or changed, after a device reset) gives its bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/gl_objects.h"
#include "tests/platform/d3d9/d3d9_test_support.h"

namespace {

constexpr UINT kSize = 16;
constexpr UINT kLevels = 2;

UINT BytesPerPixel(D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 ? 4 : 2; }

// A byte pattern of each level that differs by level, row and column (and by seed).
std::vector<BYTE> Pattern(D3DFORMAT f, UINT level, int seed) {
  const UINT side = kSize >> level, bpp = BytesPerPixel(f);
  std::vector<BYTE> bytes(side * side * bpp);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7 + level * 31 + seed * 13 + 1);
  return bytes;
}

GlSurface* Level(IDirect3DTexture9* t, UINT level) {
  IDirect3DSurface9* s = nullptr;
  if (FAILED(t->GetSurfaceLevel(level, &s))) return nullptr;
  s->Release();  // the texture owns its levels
  return static_cast<GlSurface*>(s);
}

void Write(IDirect3DTexture9* t, D3DFORMAT f, int seed) {
  for (UINT l = 0; l < kLevels; ++l) {
    const std::vector<BYTE> bytes = Pattern(f, l, seed);
    const UINT row = (kSize >> l) * BytesPerPixel(f);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(t->LockRect(l, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < (kSize >> l); ++y)
      std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &bytes[y * row], row);
    ASSERT_EQ(t->UnlockRect(l), D3D_OK);
  }
}

// Whether every level of t holds the pattern of seed.
::testing::AssertionResult Holds(IDirect3DTexture9* t, D3DFORMAT f, int seed) {
  for (UINT l = 0; l < kLevels; ++l) {
    const std::vector<BYTE> want = Pattern(f, l, seed);
    const UINT row = (kSize >> l) * BytesPerPixel(f);
    D3DLOCKED_RECT lr{};
    if (t->LockRect(l, &lr, nullptr, D3DLOCK_READONLY) != D3D_OK) return ::testing::AssertionFailure() << "no lock";
    bool same = true;
    for (UINT y = 0; y < (kSize >> l); ++y)
      same = same && std::memcmp(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch, &want[y * row], row) == 0;
    t->UnlockRect(l);
    if (!same) return ::testing::AssertionFailure() << "level " << l << " differs from pattern " << seed;
  }
  return ::testing::AssertionSuccess();
}

class LentMasterTest : public ::testing::TestWithParam<D3DFORMAT> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(m_Device, 64, 64));
    ASSERT_EQ(Dev()->CreateTexture(kSize, kSize, kLevels, 0, Format(), D3DPOOL_SYSTEMMEM, &m_Master, nullptr), D3D_OK);
    Write(m_Master.get(), Format(), 1);
  }
  IDirect3DDevice9* Dev() { return m_Device.device.get(); }
  D3DFORMAT Format() const { return GetParam(); }
  // A new default-pool texture filled from the master.
  void Upload(ComPtr<IDirect3DTexture9>& out) {
    ASSERT_EQ(Dev()->CreateTexture(kSize, kSize, kLevels, 0, Format(), D3DPOOL_DEFAULT, &out, nullptr), D3D_OK);
    ASSERT_EQ(Dev()->UpdateTexture(m_Master.get(), out.get()), D3D_OK);
  }
  bool Lent() {
    for (UINT l = 0; l < kLevels; ++l)
      if (!Level(m_Master.get(), l)->BytesLent()) return false;
    return true;
  }

  TestDevice m_Device;
  ComPtr<IDirect3DTexture9> m_Master;
};

TEST_P(LentMasterTest, AnUploadLendsTheBytesAndALockOfTheMasterTakesThemBack) {
  ComPtr<IDirect3DTexture9> onDevice;
  Upload(onDevice);
  EXPECT_TRUE(Lent()) << "GL holds the master's bytes: no copy of its own";
  EXPECT_TRUE(Holds(onDevice.get(), Format(), 1));
  EXPECT_TRUE(Holds(m_Master.get(), Format(), 1));
  EXPECT_FALSE(Lent()) << "a lock of the master takes its copy back";
}

TEST_P(LentMasterTest, TheMasterKeepsItsBytesWhenTheDeviceTextureGoesOrChanges) {
  struct Case {
    const char* name;
    void (*act)(IDirect3DTexture9* onDevice, D3DFORMAT f);
  };
  const Case cases[] = {
      {"written through a lock", [](IDirect3DTexture9* t, D3DFORMAT f) { Write(t, f, 2); }},
      {"read through a lock", [](IDirect3DTexture9* t, D3DFORMAT f) { EXPECT_TRUE(Holds(t, f, 1)); }},
  };
  for (const Case& c : cases) {
    ComPtr<IDirect3DTexture9> onDevice;
    Upload(onDevice);
    ASSERT_TRUE(Lent()) << c.name;
    c.act(onDevice.get(), Format());
    onDevice.reset();
    EXPECT_TRUE(Holds(m_Master.get(), Format(), 1)) << c.name;
  }
}

TEST_P(LentMasterTest, AMasterRestoresItsTextureAfterADeviceReset) {
  ComPtr<IDirect3DTexture9> onDevice;
  Upload(onDevice);
  ASSERT_TRUE(Lent());
  // A reset needs every default-pool resource released; the master survives it.
  onDevice.reset();
  D3DPRESENT_PARAMETERS pp = m_Device.pp;
  ASSERT_EQ(Dev()->Reset(&pp), D3D_OK);
  Upload(onDevice);
  EXPECT_TRUE(Holds(onDevice.get(), Format(), 1));
  EXPECT_TRUE(Lent()) << "lent again to the new texture";
  // A second texture from the same master: the first keeps its bytes, the master lends anew.
  ComPtr<IDirect3DTexture9> second;
  Upload(second);
  onDevice.reset();
  EXPECT_TRUE(Holds(second.get(), Format(), 1));
  EXPECT_TRUE(Holds(m_Master.get(), Format(), 1));
}

TEST_P(LentMasterTest, ANewFillOfTheMasterReachesTheNextUploadAndKeepsItsCopy) {
  ComPtr<IDirect3DTexture9> onDevice;
  Upload(onDevice);
  ASSERT_TRUE(Lent());
  Write(m_Master.get(), Format(), 3);
  EXPECT_TRUE(Holds(onDevice.get(), Format(), 1)) << "the device texture changes only by an upload";
  ASSERT_EQ(Dev()->UpdateTexture(m_Master.get(), onDevice.get()), D3D_OK);
  EXPECT_TRUE(Holds(onDevice.get(), Format(), 3));
  EXPECT_FALSE(Lent()) << "a master rewritten after a loan keeps its copy: no read-back at each rewrite";
  EXPECT_TRUE(Holds(m_Master.get(), Format(), 3));
  // Released, the device texture gives back nothing: the master's copy is its own.
  onDevice.reset();
  EXPECT_TRUE(Holds(m_Master.get(), Format(), 3));
}

TEST_P(LentMasterTest, AMasterReleasedFirstLeavesTheDeviceTextureWhole) {
  ComPtr<IDirect3DTexture9> onDevice;
  Upload(onDevice);
  m_Master.reset();
  EXPECT_TRUE(Holds(onDevice.get(), Format(), 1));
}

INSTANTIATE_TEST_SUITE_P(Formats, LentMasterTest, ::testing::Values(D3DFMT_A8R8G8B8, D3DFMT_R5G6B5),
                         [](const ::testing::TestParamInfo<D3DFORMAT>& i) {
                           return i.param == D3DFMT_A8R8G8B8 ? std::string("A8R8G8B8") : std::string("R5G6B5");
                         });

// A format that GL does not hold byte for byte (unused bits) keeps the master's own copy.
TEST(LentMaster, AFormatGlDoesNotHoldExactlyKeepsItsCopy) {
  TestDevice t;
  ASSERT_TRUE(MakeDevice(t, 64, 64));
  ComPtr<IDirect3DTexture9> master, onDevice;
  ASSERT_EQ(t.device->CreateTexture(kSize, kSize, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &master, nullptr), D3D_OK);
  ASSERT_EQ(t.device->CreateTexture(kSize, kSize, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &onDevice, nullptr), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(master->LockRect(0, &lr, nullptr, 0), D3D_OK);
  std::memset(lr.pBits, 0x12, static_cast<size_t>(lr.Pitch) * kSize);  // unused bits 0x12 too
  master->UnlockRect(0);
  ASSERT_EQ(t.device->UpdateTexture(master.get(), onDevice.get()), D3D_OK);
  EXPECT_FALSE(Level(master.get(), 0)->BytesLent());
  ASSERT_EQ(master->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(static_cast<BYTE*>(lr.pBits)[3], 0x12) << "the unused byte as written";
  master->UnlockRect(0);
}

}  // namespace
