// The sprite batch of a text pass: glyphs drawn through it land as those of a DrawText with no
// sprite, and the device states the batch changes are back as they were after it.
#include "base/gfx/text_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/base/gfx/screen_fixture.h"
#include "tests/support/big5.h"

namespace {

using wq7::test::Big5;

class TextBatchTest : public ScreenFixture {
 protected:
  void SetUp() override {
    m_nScreenWidth = 256;
    m_nScreenHeight = 64;
    ScreenFixture::SetUp();
    // A 32-bit target, so that a blend or sampling change by one unit shows.
    ASSERT_EQ(m_pDevice->CreateRenderTarget(m_nScreenWidth, m_nScreenHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0,
                                            TRUE, &m_pTarget, nullptr),
              D3D_OK);
    ASSERT_EQ(m_pDevice->SetRenderTarget(0, m_pTarget), D3D_OK);
  }
  void TearDown() override {
    if (m_pTarget) m_pTarget->Release();
    ScreenFixture::TearDown();
  }
  std::vector<DWORD> TargetPixels() {
    std::vector<DWORD> out(static_cast<size_t>(m_nScreenWidth) * m_nScreenHeight);
    D3DLOCKED_RECT lr{};
    if (FAILED(m_pTarget->LockRect(&lr, nullptr, D3DLOCK_READONLY))) return {};
    for (int y = 0; y < m_nScreenHeight; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * m_nScreenWidth], static_cast<BYTE*>(lr.pBits) + y * lr.Pitch,
                  static_cast<size_t>(m_nScreenWidth) * 4);
    m_pTarget->UnlockRect();
    return out;
  }

  IDirect3DSurface9* m_pTarget = nullptr;
};

struct Line {
  int x, y;
  D3DCOLOR colour;
  std::string text;
};

// Each font of the debug texts and the queued texts (sizes, weights), with overlapping lines in a
// solid and a half-transparent colour.
TEST_F(TextBatchTest, GlyphsInABatchLandAsWithoutOne) {
  const struct {
    int height, width, weight;
    const char* face;
  } fonts[] = {{24, 10, 400, "Arial"}, {16, 0, 700, "Arial"}, {8, 6, 700, "Arial"}, {16, 0, 400, "AR PL UMing TW"}};
  const std::vector<Line> lines = {{2, 2, 0xFF000000, "FPS: 15.0, Tex=  12"},
                                   {1, 1, 0xFF00FFFF, "FPS: 15.0, Tex=  12"},
                                   {30, 9, 0x80FF4020, Big5("你好") + " (12,34)(56,78)"},
                                   {127, 40, 0xFFFFFFFF, "Event ON = 1000-1"}};
  for (const auto& spec : fonts) {
    SCOPED_TRACE(testing::Message() << spec.face << " " << spec.height << " " << spec.weight);
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontA(m_pDevice, spec.height, spec.width, spec.weight, 0, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, spec.face, &font),
              D3D_OK);
    std::vector<DWORD> pictures[2];
    for (int batched = 0; batched < 2; ++batched) {
      m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF406080, 1.0f, 0);
      ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
      ID3DXSprite* sprite = batched ? BeginTextBatch(m_pDevice) : nullptr;
      if (batched) ASSERT_NE(sprite, nullptr);
      for (const Line& l : lines) {
        RECT r{l.x, l.y, l.x + 400, l.y + spec.height};
        EXPECT_GT(font->DrawTextA(sprite, l.text.c_str(), -1, &r, 0, l.colour), 0);
      }
      EndTextBatch(sprite);
      m_pDevice->EndScene();
      pictures[batched] = TargetPixels();
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int drawn = 0, differing = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) {
      drawn += pictures[0][i] != 0xFF406080;
      differing += pictures[0][i] != pictures[1][i];
    }
    EXPECT_GT(drawn, 100) << "the lines reached the target";
    EXPECT_EQ(differing, 0);
    font->Release();
  }
}

// The states a batch sets for its glyphs (blending, alpha test, sampling) are the caller's again
// once it ends, so the frame's later drawing keeps its own.
TEST_F(TextBatchTest, StatesAreTheCallersAgainAfterTheBatch) {
  const struct {
    D3DSAMPLERSTATETYPE type;
    DWORD value;
  } samplers[] = {{D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC},
                  {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
                  {D3DSAMP_MIPFILTER, D3DTEXF_POINT},
                  {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}};
  const struct {
    D3DRENDERSTATETYPE type;
    DWORD value;
  } renders[] = {{D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE}};
  for (const auto& s : samplers) m_pDevice->SetSamplerState(0, s.type, s.value);
  for (const auto& s : renders) m_pDevice->SetRenderState(s.type, s.value);
  ID3DXFont* font = nullptr;
  ASSERT_EQ(D3DXCreateFontA(m_pDevice, 16, 0, 700, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH, "Arial", &font),
            D3D_OK);
  ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
  ID3DXSprite* sprite = BeginTextBatch(m_pDevice);
  ASSERT_NE(sprite, nullptr);
  RECT r{0, 0, 200, 16};
  font->DrawTextA(sprite, "abc", -1, &r, 0, 0xFFFFFFFF);
  EndTextBatch(sprite);
  m_pDevice->EndScene();
  for (const auto& s : samplers) {
    DWORD v = 0;
    m_pDevice->GetSamplerState(0, s.type, &v);
    EXPECT_EQ(v, s.value) << "sampler state " << s.type;
  }
  for (const auto& s : renders) {
    DWORD v = 0;
    m_pDevice->GetRenderState(s.type, &v);
    EXPECT_EQ(v, s.value) << "render state " << s.type;
  }
  font->Release();
}

TEST_F(TextBatchTest, NoDeviceGivesNoBatchAndEndingNoneIsHarmless) {
  EXPECT_EQ(BeginTextBatch(nullptr), nullptr);
  EndTextBatch(nullptr);
}

}  // namespace
