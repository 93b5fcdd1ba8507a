// A texture every texel of which holds one colour, each channel 0 or 255, is given to its stage
// as that colour, not sampled. Each case draws a filtered, blended quad over a gradient twice: with the one-colour
// texture, and with a texture whose base level holds the same colour but whose smaller level
// differs (so it is sampled; the enlarged quad reads only the base level). The pixels must be
// the same; the counter tells which draw took the constant.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/d3d9/d3d9_test_support.h"

namespace uniform_texture {

constexpr UINT kSize = 64;

class D3D9UniformTexture : public ::testing::Test {
 public:  // the case table's set-ups reach the device
  void SetUp() override {
    ASSERT_TRUE(MakeDevice(t, kSize, kSize));
    d = t.device.get();
    d->BeginScene();
  }
  // An 8 x 8 texture with a smaller level; the base level holds colour, but the texel at (x, y)
  // holds odd when given; the smaller level holds lower.
  void MakeTexture(ComPtr<IDirect3DTexture9>& tex, DWORD colour, DWORD lower, D3DFORMAT format = D3DFMT_A8R8G8B8,
                   int oddX = -1, DWORD odd = 0) {
    tex.reset();
    EXPECT_EQ(d->CreateTexture(8, 8, 2, 0, format, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    if (!tex) return;
    for (UINT level = 0; level < 2; ++level) {
      D3DLOCKED_RECT lr;
      EXPECT_EQ(tex->LockRect(level, &lr, nullptr, 0), D3D_OK);
      const UINT side = 8 >> level;
      for (UINT y = 0; y < side; ++y)
        for (UINT x = 0; x < side; ++x) {
          DWORD c = level == 0 ? colour : lower;
          if (level == 0 && static_cast<int>(x) == oddX && y == 3) c = odd;
          if (format == D3DFMT_R5G6B5) {
            const WORD packed = static_cast<WORD>(((c >> 19 & 31) << 11) | ((c >> 10 & 63) << 5) | (c >> 3 & 31));
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 2, &packed, 2);
          } else {
            std::memcpy(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch + x * 4, &c, 4);
          }
        }
      tex->UnlockRect(level);
    }
  }
  // A gradient background, then the texture enlarged over the whole target with linear
  // filtering, stage 0 set by stage, blended by source alpha and its inverse; the pixels and
  // whether the stage took the texture as a constant.
  std::vector<DWORD> Draw(IDirect3DTexture9* tex, const std::function<void(IDirect3DDevice9*)>& stage,
                          bool* pConstant) {
    const float s = kSize;
    EXPECT_EQ(DrawGradientForModulatedQuad(d, s, tex, D3DTEXF_LINEAR), D3D_OK);
    if (stage) stage(d);
    const TexturedScreenVertex front[4] = {{0, 0, 0.5f, 1, 0x20ffffff, 0, 0},
                                           {s, 0, 0.5f, 1, 0xc0ff8000, 1, 0},
                                           {0, s, 0.5f, 1, 0x7f0040ff, 0, 1},
                                           {s, s, 0.5f, 1, 0xff33cc66, 1, 1}};
    D3D9GlCounters before, after;
    EXPECT_TRUE(D3D9GetGlCounters(d, &before));
    EXPECT_EQ(d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, front, sizeof(TexturedScreenVertex)), D3D_OK);
    EXPECT_TRUE(D3D9GetGlCounters(d, &after));
    *pConstant = after.UniformTexturesAsConstant > before.UniformTexturesAsConstant;
    return ReadPixels(d);
  }

  // The texture tested (null for none) draws the pixels the sampled one does, which GL samples;
  // constant: whether the tested one is taken as a constant.
  void ExpectDrawnAsSampled(IDirect3DTexture9* tested, IDirect3DTexture9* sampled,
                            const std::function<void(IDirect3DDevice9*)>& stage, bool constant) {
    bool testedConstant = !constant, sampledConstant = true;
    const std::vector<DWORD> got = Draw(tested, stage, &testedConstant);
    const std::vector<DWORD> want = Draw(sampled, stage, &sampledConstant);
    EXPECT_EQ(testedConstant, constant);
    EXPECT_FALSE(sampledConstant);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(ColourDifferences(got, want), 0);
  }

  TestDevice t;
  IDirect3DDevice9* d = nullptr;
};

TEST_F(D3D9UniformTexture, AOneColourTextureDrawsAsSampling) {
  struct Case {
    const char* name;
    DWORD colour;
    D3DFORMAT format;
    std::function<void(IDirect3DDevice9*)> stage;
    bool constant;  // whether the one-colour texture is taken as a constant
  };
  const Case cases[] = {
      {"opaque black", 0xff000000, D3DFMT_A8R8G8B8, nullptr, true},
      {"opaque white", 0xffffffff, D3DFMT_A8R8G8B8, nullptr, true},
      {"transparent red", 0x00ff0000, D3DFMT_A8R8G8B8, nullptr, true},
      {"added to the diffuse colour", 0xff00ff00, D3DFMT_A8R8G8B8,
       [](IDirect3DDevice9* d) { d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD); }, true},
      {"its alpha replicated and complemented", 0x00ff00ff, D3DFMT_A8R8G8B8,
       [](IDirect3DDevice9* d) {
         d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE | D3DTA_COMPLEMENT);
       },
       true},
      {"blended by its alpha", 0xffffff00, D3DFMT_A8R8G8B8,
       [](IDirect3DDevice9* d) { d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDTEXTUREALPHA); }, true},
      {"a packed format", 0xffff00ff, D3DFMT_R5G6B5, nullptr, true},
      {"a channel between 0 and 255", 0xff8000ff, D3DFMT_A8R8G8B8, nullptr, false},
      {"a stage that reads the texture factor", 0xff336699, D3DFMT_A8R8G8B8,
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80ff0000);
         d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
       },
       false},
      {"border addressing", 0xff336699, D3DFMT_A8R8G8B8,
       [](IDirect3DDevice9* d) {
         d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER);
         d->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xff00ff00);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IDirect3DTexture9> uniform, sampled;
    MakeTexture(uniform, c.colour, c.colour, c.format);
    MakeTexture(sampled, c.colour, ~c.colour | 0xff000000, c.format);
    ASSERT_TRUE(uniform && sampled);
    ExpectDrawnAsSampled(uniform.get(), sampled.get(), c.stage, c.constant);
  }
}

// A stage without a texture reads white, given to the combiner as that colour as well: it draws
// as a white texture sampled does (one whose smaller level differs).
TEST_F(D3D9UniformTexture, AStageWithoutATextureDrawsAsWhiteSampled) {
  struct Case {
    const char* name;
    std::function<void(IDirect3DDevice9*)> stage;
    bool constant;
  };
  const Case cases[] = {
      {"multiplied by the diffuse colour", nullptr, true},
      {"added to the diffuse colour",
       [](IDirect3DDevice9* d) { d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD); }, true},
      {"its alpha replicated and complemented",
       [](IDirect3DDevice9* d) {
         d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE | D3DTA_COMPLEMENT);
       },
       true},
      {"a stage that reads the texture factor",
       [](IDirect3DDevice9* d) {
         d->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80ff0000);
         d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
       },
       false},
  };
  ComPtr<IDirect3DTexture9> white;
  MakeTexture(white, 0xffffffff, 0xff000000);
  ASSERT_TRUE(white);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectDrawnAsSampled(nullptr, white.get(), c.stage, c.constant);
  }
}

// The answer is read again after each upload: a lock that changes one texel makes the texture
// sampled, and one that puts the colour back makes it a constant again.
TEST_F(D3D9UniformTexture, ALockChangesTheAnswer) {
  constexpr DWORD kColour = 0xff0000ff, kOdd = 0xffffffff;
  ComPtr<IDirect3DTexture9> tex;
  MakeTexture(tex, kColour, kColour);
  ASSERT_TRUE(tex);
  bool constant = false;
  Draw(tex.get(), nullptr, &constant);
  EXPECT_TRUE(constant);

  auto setTexel = [&](DWORD c) {
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    std::memcpy(static_cast<BYTE*>(lr.pBits) + 3 * lr.Pitch + 5 * 4, &c, 4);
    tex->UnlockRect(0);
  };
  setTexel(kOdd);
  ComPtr<IDirect3DTexture9> reference;
  MakeTexture(reference, kColour, kColour, D3DFMT_A8R8G8B8, 5, kOdd);
  bool referenceConstant = true;
  const std::vector<DWORD> want = Draw(reference.get(), nullptr, &referenceConstant);
  const std::vector<DWORD> got = Draw(tex.get(), nullptr, &constant);
  EXPECT_FALSE(constant);
  EXPECT_FALSE(referenceConstant);
  EXPECT_TRUE(got == want);

  setTexel(kColour);
  Draw(tex.get(), nullptr, &constant);
  EXPECT_TRUE(constant);
}

}  // namespace uniform_texture
