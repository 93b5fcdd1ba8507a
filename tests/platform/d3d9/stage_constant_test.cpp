// A draw whose first stage gives every fragment one colour (its texture read only where that
// texture holds one colour, the same diffuse colour at every vertex) is sent as that colour; one
// that gives one colour only inside (a skin's inside within its border, stretched over a panel)
// is sent in pieces, the inside as that colour. Each case draws a quad over a gradient twice:
// alone, and with a second stage that passes the first one's result on unchanged, which keeps
// the texture sampled and the draw whole. The pixels must be the same; the counters tell how the
// draw was sent.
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

// Stage 1 off, or passing stage 0's result on unchanged (which keeps stage 0 as it is).
void SetSecondStage(IDirect3DDevice9* d, bool passOn) {
  d->SetTextureStageState(1, D3DTSS_COLOROP, passOn ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, passOn ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
  d->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
}

// A case's set-up of one sampler state of stage 0.
std::function<void(IDirect3DDevice9*)> Sampler(D3DSAMPLERSTATETYPE type, DWORD value) {
  return [=](IDirect3DDevice9* d) { d->SetSamplerState(0, type, value); };
}

// A case drawn twice by draw(passOn, &sent): alone, and with the second stage passing the first
// one's result on. Both must give the same pixels, and the second must not be sent the other
// way; whether the first was.
bool SentOtherwiseAsSampled(const std::function<std::vector<DWORD>(bool, bool*)>& draw) {
  bool sent = false, passedOnSent = true;
  const std::vector<DWORD> got = draw(false, &sent);
  const std::vector<DWORD> want = draw(true, &passedOnSent);
  EXPECT_FALSE(passedOnSent);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(ColourDifferences(got, want), 0);
  return sent;
}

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
    SetSecondStage(d, false);
    EXPECT_EQ(DrawGradientForModulatedQuad(d, s, texture, D3DTEXF_POINT), D3D_OK);
    for (D3DSAMPLERSTATETYPE a : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV}) d->SetSamplerState(0, a, D3DTADDRESS_WRAP);
    SetSecondStage(d, passOn);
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
    return SentOtherwiseAsSampled(
        [&](bool passOn, bool* pConstant) { return Draw(texture, q, stage, passOn, pConstant); });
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
      {"filtered linearly inside one half", justInside, Sampler(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), true},
      {"clamped past the edge of one half", pastLeftEdge, Sampler(D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), true},
      {"across both halves", acrossHalves, nullptr, false},
      {"filtered linearly next to the other half", nearHalf, Sampler(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), false},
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

// ---- One colour inside

constexpr UINT kPanel = 512;
// A 32 x 16 skin: a border two texels wide of one colour, the inside of another. Stretched over
// the panel, its inside is about 390 x 280 pixels.
constexpr UINT kSkinW = 32, kSkinH = 16;
constexpr DWORD kBorder = 0xffc8d8f0, kInside = 0xa0203c78, kSpot = 0xff00ff00;

// The panel's corners (x, y, 1/w, u, v) and their diffuse colours.
struct Panel {
  float x0 = 16, y0 = 24, x1 = 500, y1 = 480;
  float rhw[4] = {1, 1, 1, 1};
  float u[4] = {0, 1, 0, 1}, v[4] = {0, 0, 1, 1};
  DWORD colours[4] = {kDiffuse, kDiffuse, kDiffuse, kDiffuse};
};

class D3D9StageConstantInside : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, kPanel, kPanel));
    d = t.device.get();
    d->BeginScene();
    MakeSkin();
  }
  void MakeSkin() {
    ASSERT_EQ(d->CreateTexture(kSkinW, kSkinH, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &skin, nullptr), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(skin->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < kSkinH; ++y)
      for (UINT x = 0; x < kSkinW; ++x) {
        DWORD c = x < 2 || y < 2 || x >= kSkinW - 2 || y >= kSkinH - 2 ? kBorder : kInside;
        std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
      }
    skin->UnlockRect(0);
  }
  // The gradient, the panel (with passOn, stage 1 passes stage 0's result on), then an opaque
  // band across the whole target under the scissor the stage set up: the pixels, and whether the
  // panel went in pieces.
  std::vector<DWORD> Draw(const Panel& p, const std::function<void(IDirect3DDevice9*)>& stage, bool passOn,
                          bool* pInside) {
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    SetSecondStage(d, false);
    EXPECT_EQ(DrawGradientForModulatedQuad(d, kPanel, skin.get(), D3DTEXF_POINT), D3D_OK);
    for (D3DSAMPLERSTATETYPE a : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV}) d->SetSamplerState(0, a, D3DTADDRESS_CLAMP);
    SetSecondStage(d, passOn);
    if (stage) stage(d);
    // Each corner's x and y over its 1/w, as a projection would give them.
    auto corner = [&](int i, float x, float y) {
      return TexturedScreenVertex{x, y, 0.5f, p.rhw[i], p.colours[i], p.u[i], p.v[i]};
    };
    const TexturedScreenVertex quad[4] = {corner(0, p.x0, p.y0), corner(1, p.x1, p.y0), corner(2, p.x0, p.y1),
                                          corner(3, p.x1, p.y1)};
    D3D9GlCounters before, after;
    EXPECT_TRUE(D3D9GetGlCounters(d, &before));
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedScreenVertex)), D3D_OK);
    EXPECT_TRUE(D3D9GetGlCounters(d, &after));
    *pInside = after.StagesConstantInside > before.StagesConstantInside;
    d->SetTexture(0, nullptr);
    SetSecondStage(d, false);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const float s = kPanel;
    const TexturedScreenVertex band[4] = {{0, 100, 0.5f, 1, 0xff402010, 0, 0},
                                          {s, 100, 0.5f, 1, 0xff402010, 0, 0},
                                          {0, 104, 0.5f, 1, 0xff402010, 0, 0},
                                          {s, 104, 0.5f, 1, 0xff402010, 0, 0}};  // above the inside
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, band, sizeof(TexturedScreenVertex)), D3D_OK);
    return ReadPixels(d);
  }
  bool DrawsAsSampling(const Panel& p, const std::function<void(IDirect3DDevice9*)>& stage = nullptr) {
    return SentOtherwiseAsSampled([&](bool passOn, bool* pInside) { return Draw(p, stage, passOn, pInside); });
  }

  TestDevice t;
  IDirect3DDevice9* d = nullptr;
  ComPtr<IDirect3DTexture9> skin;
};

TEST_F(D3D9StageConstantInside, AStretchedSkinDrawsAsSampling) {
  auto scissor = [](IDirect3DDevice9* d) {
    const RECT box = {40, 40, 460, 400};
    d->SetScissorRect(&box);
    d->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  };
  Panel flipped, perspective, turned, small, twoColours, mirrored;
  std::swap(flipped.u[0], flipped.u[1]), std::swap(flipped.u[2], flipped.u[3]);
  perspective.rhw[1] = perspective.rhw[3] = 0.5f;
  // u along y and v along x.
  turned.u[1] = 0, turned.u[2] = 1, turned.v[1] = 1, turned.v[2] = 0;
  small.x1 = 300, small.y1 = 260;
  twoColours.colours[3] = 0xd0ff8041;
  // Coordinates past the skin's edges, clamped: the middle is still the inside.
  mirrored.u[0] = mirrored.u[2] = -0.1f, mirrored.u[1] = mirrored.u[3] = 1.1f;
  struct Case {
    const char* name;
    Panel panel;
    std::function<void(IDirect3DDevice9*)> stage;
    bool inside;
  };
  const Case cases[] = {
      {"point sampled", Panel{}, nullptr, true},
      {"filtered linearly", Panel{}, Sampler(D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), true},
      {"u running right to left", flipped, nullptr, true},
      {"clamped past the edges", mirrored, nullptr, true},
      {"under a scissor box, which the band after it keeps", Panel{}, scissor, true},
      {"in perspective", perspective, nullptr, false},
      {"coordinates across the axes", turned, nullptr, false},
      {"too small to pay for the pieces", small, nullptr, false},
      {"corners of two diffuse colours", twoColours, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DrawsAsSampling(c.panel, c.stage), c.inside);
  }
}

// Only the part of one colour around the middle is the inside: a texel of another colour put in
// the skin's inside by a lock still shows where the skin puts it (the part is found again after
// each upload), and once it is gone again the whole inside is one colour again.
TEST_F(D3D9StageConstantInside, TheInsideIsThePartOfOneColourAroundTheMiddle) {
  auto setSpot = [&](DWORD c) {
    D3DLOCKED_RECT lr;
    ASSERT_EQ(skin->LockRect(0, &lr, nullptr, 0), D3D_OK);
    std::memcpy(static_cast<BYTE*>(lr.pBits) + 5 * lr.Pitch + 20 * 4, &c, 4);
    skin->UnlockRect(0);
  };
  EXPECT_TRUE(DrawsAsSampling(Panel{}));
  setSpot(kSpot);
  EXPECT_TRUE(DrawsAsSampling(Panel{}));
  setSpot(kInside);
  EXPECT_TRUE(DrawsAsSampling(Panel{}));
}

}  // namespace stage_constant
