// A draw whose first stage gives every fragment one colour (its texture read only where that
// texture holds one colour, the same diffuse colour at every vertex) is sent as that colour.
// Each case draws a quad over a gradient twice: alone, and with a second stage that passes the
// first one's result on unchanged, which keeps the texture sampled. The pixels must be the same;
// the counter tells whether the draw was sent as a constant.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/d3d9/d3d9_test_support.h"

namespace stage_constant {

constexpr UINT kSize = 64;
// A 16 x 16 texture (no smaller levels): the left half one colour, the right half another. Both
// have channels between 0 and 255 and alpha below 255.
constexpr UINT kTexels = 16;
constexpr DWORD kLeft = 0xc0203c78, kRight = 0x90e0a010;
constexpr DWORD kDiffuse = 0xd0ff8040;

// The quad: its corners' coordinates (u from u0 to u1, v from 0 to 1), each corner's diffuse
// colour.
struct Quad {
  float u0 = 1.f / 16, u1 = 6.f / 16;
  DWORD colours[4] = {kDiffuse, kDiffuse, kDiffuse, kDiffuse};
};

class D3D9StageAsConstant : public ::testing::Test {
 public:  // the case table's set-ups reach the device
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, kSize, kSize));
    d = t.device.get();
    d->BeginScene();
    MakeTexture(tex);
  }
  // A side x side texture of the two halves, texel (x, y) of the base level set to odd when
  // asked; any smaller levels hold the right half's colour.
  void MakeTexture(ComPtr<IDirect3DTexture9>& texture, UINT side = kTexels, UINT levels = 1, int oddX = -1,
                   int oddY = -1, DWORD odd = 0) {
    texture.reset();
    ASSERT_EQ(d->CreateTexture(side, side, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    for (UINT level = 0; level < levels; ++level) {
      D3DLOCKED_RECT lr;
      ASSERT_EQ(texture->LockRect(level, &lr, nullptr, 0), D3D_OK);
      const UINT n = side >> level;
      for (UINT y = 0; y < n; ++y)
        for (UINT x = 0; x < n; ++x) {
          DWORD c = level > 0 || x >= n / 2 ? kRight : kLeft;
          if (level == 0 && static_cast<int>(x) == oddX && static_cast<int>(y) == oddY) c = odd;
          std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
        }
      texture->UnlockRect(level);
    }
  }
  // A gradient, then the quad over all the target, blended by source alpha and its inverse, stage
  // 0 modulating the texture (point sampled) by the diffuse colour, then set by stage; with
  // passOn, stage 1 selects the current colour. The pixels, and whether the quad went as a
  // constant.
  std::vector<DWORD> Draw(IDirect3DTexture9* texture, const Quad& q, const std::function<void(IDirect3DDevice9*)>& stage,
                          bool passOn, bool* pConstant) {
    const float s = kSize;
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    EXPECT_EQ(DrawGradientForModulatedQuad(d, s, texture, D3DTEXF_POINT), D3D_OK);
    for (D3DSAMPLERSTATETYPE a : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV}) d->SetSamplerState(0, a, D3DTADDRESS_WRAP);
    if (passOn) {
      d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
      d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    }
    if (stage) stage(d);
    const TexturedScreenVertex front[4] = {{0, 0, 0.5f, 1, q.colours[0], q.u0, 0},
                                           {s, 0, 0.5f, 1, q.colours[1], q.u1, 0},
                                           {0, s, 0.5f, 1, q.colours[2], q.u0, 1},
                                           {s, s, 0.5f, 1, q.colours[3], q.u1, 1}};
    D3D9GlCounters before, after;
    EXPECT_TRUE(D3D9GetGlCounters(d, &before));
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, front, sizeof(TexturedScreenVertex)), D3D_OK);
    EXPECT_TRUE(D3D9GetGlCounters(d, &after));
    *pConstant = after.StagesAsConstant > before.StagesAsConstant;
    return ReadPixels(d);
  }
  // Draws with and without the second stage: whether the first went as a constant (the second
  // never may), and that both give the same pixels.
  bool DrawsAsSampling(IDirect3DTexture9* texture, const Quad& q,
                       const std::function<void(IDirect3DDevice9*)>& stage = nullptr) {
    bool constant = false, passedOnConstant = true;
    const std::vector<DWORD> got = Draw(texture, q, stage, false, &constant);
    const std::vector<DWORD> want = Draw(texture, q, stage, true, &passedOnConstant);
    EXPECT_FALSE(passedOnConstant);
    EXPECT_EQ(got.size(), want.size());
    int differing = 0;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) differing += (got[i] & 0xffffff) != (want[i] & 0xffffff);
    EXPECT_EQ(differing, 0);
    return constant;
  }

  TestDevice t;
  IDirect3DDevice9* d = nullptr;
  ComPtr<IDirect3DTexture9> tex;
};

TEST_F(D3D9StageAsConstant, AStageOfOneColourDrawsAsSampling) {
  auto stageOps = [](DWORD colourOp, DWORD colourArg, DWORD alphaOp, DWORD alphaArg) {
    return [=](IDirect3DDevice9* d) {
      d->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
      d->SetTextureStageState(0, colourOp == D3DTOP_SELECTARG2 ? D3DTSS_COLORARG2 : D3DTSS_COLORARG1, colourArg);
      d->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
      d->SetTextureStageState(0, alphaOp == D3DTOP_SELECTARG2 ? D3DTSS_ALPHAARG2 : D3DTSS_ALPHAARG1, alphaArg);
    };
  };
  auto sampler = [](D3DSAMPLERSTATETYPE type, DWORD value) {
    return [=](IDirect3DDevice9* d) { d->SetSamplerState(0, type, value); };
  };
  Quad twoColours;
  twoColours.colours[3] = 0xd0ff8041;
  Quad acrossHalves, nearHalf, pastLeftEdge, justInside;
  acrossHalves.u1 = 10.f / 16;
  nearHalf.u1 = 7.9f / 16;  // linear filtering there mixes in the right half's first texel
  pastLeftEdge.u0 = -3.f / 16;
  justInside.u1 = 6.5f / 16;
  struct Case {
    const char* name;
    Quad quad;
    std::function<void(IDirect3DDevice9*)> stage;
    bool constant;
  };
  const Case cases[] = {
      {"modulated inside one half", Quad{}, nullptr, true},
      {"the texture selected, alpha from the diffuse colour", Quad{},
       stageOps(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTOP_SELECTARG2, D3DTA_DIFFUSE), true},
      {"the current colour, which is the diffuse one in the first stage", Quad{},
       stageOps(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_CURRENT), true},
      {"filtered linearly inside one half", justInside, sampler(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), true},
      {"clamped past the edge of one half", pastLeftEdge, sampler(D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), true},
      {"across both halves", acrossHalves, nullptr, false},
      {"filtered linearly next to the other half", nearHalf, sampler(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), false},
      {"wrapped past the edge into the other half", pastLeftEdge, nullptr, false},
      {"corners of two diffuse colours", twoColours, nullptr, false},
      {"an operation other than selecting or multiplying", Quad{},
       stageOps(D3DTOP_ADD, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_TEXTURE), false},
      {"the texture complemented", Quad{},
       stageOps(D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTOP_MODULATE, D3DTA_TEXTURE), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawsAsSampling(tex.get(), c.quad, c.stage), c.constant);
  }
}

// A smaller level that the draw may read keeps the texture sampled: the quad shrinks the base
// level, whose part it reads holds one colour, and the smaller level holds another.
TEST_F(D3D9StageAsConstant, ReachableMipLevelsKeepTheTextureSampled) {
  ComPtr<IDirect3DTexture9> mipped;
  MakeTexture(mipped, 256, 2);
  ASSERT_TRUE(mipped);
  Quad shrunk;
  shrunk.u0 = 1.f / 256;
  shrunk.u1 = 100.f / 256;
  EXPECT_FALSE(DrawsAsSampling(mipped.get(), shrunk));
}

// The answer is read again after each upload: a lock that changes a texel the quad reads makes
// the texture sampled, and one that puts the colour back makes it a constant again.
TEST_F(D3D9StageAsConstant, ALockChangesTheAnswer) {
  EXPECT_TRUE(DrawsAsSampling(tex.get(), Quad{}));
  auto setTexel = [&](DWORD c) {
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    std::memcpy(static_cast<BYTE*>(lr.pBits) + 9 * lr.Pitch + 3 * 4, &c, 4);
    tex->UnlockRect(0);
  };
  setTexel(0xff00ff00);
  EXPECT_FALSE(DrawsAsSampling(tex.get(), Quad{}));
  setTexel(kLeft);
  EXPECT_TRUE(DrawsAsSampling(tex.get(), Quad{}));
}

}  // namespace stage_constant
