// The render-state cache on the recording back end: object states sent only when they
// change, viewport fog through its caches, and the default state set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/render/ks_device.h"
#include "engine/render/ks_render_states.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Checks which render states reach the device by comparing the recorded calls with the exact list
// expected. The first fixture makes a world with recording on, keeps its device record and clears
// the log, so a test sees only the calls it causes itself. Those tests then hand a state block or
// a fog description to the cache and read the log. The single-stage tests script the adapter first
// and make the world themselves, because the device reads its caps and options at creation.
class RenderStateTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Record();
    m_World = MakeWorld();
    ASSERT_NE(m_World, 0u);
    m_pRecord = RecordOf(m_World);
    m_Log.Clear();
  }
  // The block of an ordinary opaque object.
  static void Block(DWORD* s) {
    // Callers pass an uninitialised array, so each state index the cache reads must get its value
    // here, or the comparison works on garbage.
    s[KS_RS_ZENABLE] = 1;
    s[KS_RS_ZWRITE] = 1;
    s[KS_RS_FOGENABLE] = 1;
    s[KS_RS_MULTISAMPLE] = 0;
    s[KS_RS_SPECULAR] = 1;
    s[KS_RS_LIGHTING] = 1;
    s[KS_RS_SRCBLEND] = D3DBLEND_ONE;
    s[KS_RS_DESTBLEND] = D3DBLEND_ZERO;
    s[KS_RS_DEPTHBIAS] = 0;
    s[KS_RS_NORMALIZENORMALS] = 1;
    s[KS_RS_ALPHATEST] = 0;
  }
  // Builds the same text as the recorder writes, for example SetRenderState(137, 0) for lighting
  // off. Float states must be passed as their bit pattern.
  static std::string RS(D3DRENDERSTATETYPE state, DWORD value) {
    return "SetRenderState(" + std::to_string(static_cast<int>(state)) + ", " + std::to_string(value) + ")";
  }

  KsID m_World = 0;
  KSDeviceRecord* m_pRecord = nullptr;
};

TEST_F(RenderStateTest, ASecondObjectWithAnEqualBlockSendsNothing) {
  DWORD block[KS_RS_COUNT];
  Block(block);
  KSApplyObjectRenderStates(m_pRecord, m_pRecord->pDevice, block);
  const std::vector<std::string> expected = {
      RS(D3DRS_SRCBLEND, D3DBLEND_ONE), RS(D3DRS_DESTBLEND, D3DBLEND_ZERO), RS(D3DRS_SPECULARENABLE, 1),
      RS(D3DRS_NORMALIZENORMALS, 1),    RS(D3DRS_LIGHTING, 1),              RS(D3DRS_ALPHATESTENABLE, 0)};
  EXPECT_EQ(Calls(), expected);  // Z enable and Z write are already 1; fog is not requested
  const size_t mark = m_Log.Calls.size();
  // A second array with equal contents shows that blocks are compared by value and not by address.
  DWORD same[KS_RS_COUNT];
  Block(same);
  KSApplyObjectRenderStates(m_pRecord, m_pRecord->pDevice, same);
  EXPECT_EQ(m_Log.Calls.size(), mark);
}

TEST_F(RenderStateTest, TheObjectFogWordCountsOnlyWhileFogIsRequested) {
  DWORD block[KS_RS_COUNT];
  Block(block);
  KSApplyObjectRenderStates(m_pRecord, m_pRecord->pDevice, block);
  EXPECT_EQ(CountCalls("SetRenderState") - 6, 0);
  m_Log.Clear();
  // With the other states cached by the first call, the fog word of the block is now the one
  // difference left to send.
  m_pRecord->FogRequested = 1;
  KSApplyObjectRenderStates(m_pRecord, m_pRecord->pDevice, block);
  EXPECT_EQ(Calls(), std::vector<std::string>{RS(D3DRS_FOGENABLE, 1)});
}

TEST_F(RenderStateTest, FogModeTwoThenOneAndATinyColourChange) {
  ASSERT_EQ(m_pRecord->FogKind, 1);  // the stand-in fogs per vertex
  m_pRecord->FogRequested = 1;
  KSViewportFog fog{2, 0.05f, 10.0f, 300.0f, {0.5f, 0.25f, 1.0f}};
  KSApplyViewportFog(m_pRecord, fog);
  const std::vector<std::string> calls = Calls();
  auto has = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) != calls.end(); };
  EXPECT_TRUE(has(RS(D3DRS_FOGENABLE, 1)));
  // Channels are cut, not rounded: 0.5 x 255 = 127.5 gives 0x7F and 0.25 x 255 = 63.75 gives 0x3F.
  EXPECT_TRUE(has(RS(D3DRS_FOGCOLOR, 0x7F3FFF)));
  EXPECT_TRUE(has(RS(D3DRS_FOGVERTEXMODE, D3DFOG_EXP)));
  EXPECT_EQ(CountCalls("SetRenderState"), m_pRecord->RangeFog ? 5 : 4);  // enable (+range), colour, density, mode

  m_Log.Clear();
  fog.Mode = 1;
  // The float does change, but 0.5000005 x 255 is still 127.5001 and packs to 0x7F, so no colour
  // may be sent.
  fog.Color[0] += 0.0000005f;
  KSApplyViewportFog(m_pRecord, fog);
  float start = 10.0f, end = 300.0f;
  DWORD startBits, endBits;
  std::memcpy(&startBits, &start, 4);
  std::memcpy(&endBits, &end, 4);
  // The start equals the creation cache (10); the end and the mode change; the colour does not.
  EXPECT_EQ(Calls(), (std::vector<std::string>{RS(D3DRS_FOGEND, endBits), RS(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR)}));
  (void)startBits;
}

TEST_F(RenderStateTest, NoFogIsSentWithoutARequestOrAFogKind) {
  // Start and end both differ from the values cached at creation (10 and 1000), so a send that
  // slipped past either gate would show in the log.
  KSViewportFog fog{1, 0.05f, 20.0f, 300.0f, {1, 1, 1}};
  KSApplyViewportFog(m_pRecord, fog);  // not requested
  m_pRecord->FogRequested = 1;
  m_pRecord->FogKind = 0;
  KSApplyViewportFog(m_pRecord, fog);
  EXPECT_TRUE(m_Log.Calls.empty());
}

class SingleStageTest : public RenderTest {};

TEST_F(SingleStageTest, DefaultStatesCoverTheDeviceStagesAndDisableStageOne) {
  D3D9AdapterScript script = ScriptOf({MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5})});
  script.PatchCaps = [](D3DCAPS9& caps) { caps.MaxSimultaneousTextures = caps.MaxTextureBlendStages = 1; };
  UseScript(script);
  Record();
  KsID world = MakeWorld();
  ASSERT_NE(world, 0u);
  int stage0 = 0, others = 0;
  bool stage1Disabled = false;
  for (const D3D9Call& c : m_Log.Calls) {
    if (c.Name == "SetSamplerState") (c.Args[0] == "0" ? stage0 : others)++;
    if (c.Name == "SetTextureStageState" && c.Args[0] == "1") {
      EXPECT_EQ(c.ToString(), "SetTextureStageState(1, 1, 1)");  // COLOROP = DISABLE
      stage1Disabled = true;
    }
  }
  EXPECT_EQ(stage0, 5);
  EXPECT_EQ(others, 0);
  // Without this flag the loop above would also pass when no call for stage 1 had been made.
  EXPECT_TRUE(stage1Disabled);
  const KSDeviceRecord* r = RecordOf(world);
  EXPECT_EQ(r->StageStates[1][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_DISABLE));
  EXPECT_EQ(r->StageStates[0][D3DTSS_ALPHAOP], static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(r->TextureBlendStages, 1);
}

TEST_F(SingleStageTest, CreationCachesAndTheClippingSwitch) {
  D3D9AdapterScript script = ScriptOf({MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5})});
  script.PatchCaps = [](D3DCAPS9& caps) {
    caps.DevCaps &= ~(D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_TLVERTEXVIDEOMEMORY);
    caps.AlphaCmpCaps = 0;
  };
  UseScript(script);
  KsID world = MakeWorld();
  ASSERT_NE(world, 0u);
  const KSDeviceRecord* r = RecordOf(world);
  EXPECT_EQ(g_nClippingOff, 1);
  EXPECT_EQ(r->AlphaTest, 0u);
  EXPECT_EQ(r->AlphaRef, 191u);
  EXPECT_EQ(r->SrcBlend, static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(r->ZWrite, 1u);
  // The fog mode test above depends on this start value: its own start of 10 is not sent because
  // it equals this one.
  EXPECT_EQ(r->FogStart, 10.0f);
  EXPECT_EQ(r->FogEnd, 1000.0f);
  EXPECT_EQ(r->FogDensity, 1.0f);
  EXPECT_EQ(r->PresentParams.SwapEffect, D3DSWAPEFFECT_COPY);
  EXPECT_EQ(r->PresentParams.BackBufferFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(r->PresentParams.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(r->PresentParams.Windowed, TRUE);
  // A later device with full caps keeps the switch.
  UseAdapters({MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5})});
  ASSERT_NE(MakeWorld(), 0u);
  EXPECT_EQ(g_nClippingOff, 1);
}

TEST_F(SingleStageTest, GameOptionsReachTheDevice) {
  UseAdapters({MakeAdapter({{640, 480}}, {D3DFMT_R5G6B5})});
  // Both options go in before the world is made, since creation copies them into the present
  // parameters. Without the option the swap effect is COPY, as the test above shows, so DISCARD
  // proves that it arrived.
  KSSetSwapEffectOption(D3DSWAPEFFECT_DISCARD);
  KSSetClipOption(1);
  KsID world = MakeWorld();
  ASSERT_NE(world, 0u);
  EXPECT_EQ(RecordOf(world)->PresentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(g_nClippingOff, 1);
}

}  // namespace
}  // namespace wq7::test
