// Material back-end records (packing, opacity, updates), the device's default record and the
// ambient light that is sent only on real changes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ks_material.h"
#include "engine/render/ks_material_record.h"
#include "tests/engine/render/render_fixture.h"

namespace wq7::test {
namespace {

// Checks how a material's float colours become the packed values and float block of its device
// record, and when changes reach the device. Creating a material fills a record, applying opacity
// alters it in place, and a setter on the material repacks it. The ambient light lives on the
// device record instead and is compared with its last value before it is sent. The log is not
// cleared after set-up, so tests count calls from a remembered position.
class MaterialRecordTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    Record();
    m_World = MakeWorld(320, 240, 32);
    ASSERT_NE(m_World, 0u);
    m_pWorld = KSGetWorld(m_World);
    m_pRecord = RecordOf(m_World);
  }
  // Index of a material with diffuse (1, 0.5, 0) and power 12.7.
  int MakeMaterial() {
    const float diffuse[3] = {1.0f, 0.5f, 0.0f};
    return m_pWorld->CreateMaterial(nullptr, diffuse, nullptr, 12.7f, nullptr, 1.0f, 0);
  }
  int AmbientSends(size_t from) const {
    int n = 0;
    // The comma after the state number keeps a longer number with the same leading digits from
    // matching.
    for (const std::string& call : Calls(from))
      if (call.rfind("SetRenderState(" + std::to_string(D3DRS_AMBIENT) + ",", 0) == 0) ++n;
    return n;
  }

  KsID m_World = 0;
  KsWorld* m_pWorld = nullptr;
  KSDeviceRecord* m_pRecord = nullptr;
};

TEST_F(MaterialRecordTest, NewRecordPacksColoursAndTruncatesPower) {
  KsMaterial* material = KSGetMaterial(MakeMaterial());
  ASSERT_NE(material, nullptr);
  const KSMaterialRecord* r = KSGetMaterialRecord(material->GetDeviceIndex());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->pMaterial, material);
  // Packing truncates: 0.5 x 255 = 127.5 becomes 127, which is 0x7F.
  EXPECT_EQ(r->Diffuse, 0xFFFF7F00u);
  EXPECT_EQ(r->Ambient, 0xFF4C4C4Cu);  // the default 0.3
  // The integer power loses its fraction, while the float block keeps the full 12.7.
  EXPECT_EQ(r->Power, 12);
  EXPECT_FLOAT_EQ(r->Block.Power, 12.7f);
  EXPECT_EQ(r->Opacity, 1.0f);
  EXPECT_EQ(r->Alpha, 255);
  EXPECT_EQ(r->Block.Diffuse.a, 1.0f);
}

TEST_F(MaterialRecordTest, PackedComponentsKeepTheLowEightBits) {
  struct Case {
    float c;
    DWORD packed;
  } cases[] = {{1.2f, 50}, {1.0f, 255}, {0.5f, 127}, {0.0f, 0}, {-0.1f, 231}, {NAN, 0}, {1e30f, 0}};
  // Nothing is clamped: 1.2 x 255 = 306 and 306 - 256 = 50; -0.1 x 255 truncates to -25, whose low
  // byte is 231. NaN and values too large for an integer give 0.
  for (const Case& c : cases) EXPECT_EQ(KSPackComponent(c.c), c.packed) << c.c;
}

TEST_F(MaterialRecordTest, DrawingAlphaSetsOpacityUntilTheNextUpdateRepacks) {
  KsMaterial* material = KSGetMaterial(MakeMaterial());
  KSMaterialRecord* r = KSGetMaterialRecord(material->GetDeviceIndex());
  // 128 / 255 = 0.50196 is the opacity expected in all four block colours, and 0x80 the alpha of
  // all four packed ones.
  r->Alpha = 128;
  KSApplyMaterialOpacity(r);
  EXPECT_NEAR(r->Opacity, 0.50196f, 1e-5f);
  for (const D3DCOLORVALUE* c : {&r->Block.Ambient, &r->Block.Diffuse, &r->Block.Specular, &r->Block.Emissive})
    EXPECT_EQ(c->a, r->Opacity);
  for (DWORD packed : {r->Ambient, r->Diffuse, r->Specular, r->Emissive}) EXPECT_EQ(packed >> 24, 0x80u);
  EXPECT_EQ(r->Diffuse, 0x80FF7F00u);

  const float green[3] = {0, 1, 0};
  // The update repacks with alpha 0xFF but leaves the block's alpha at the drawing opacity, so the
  // two disagree from here on.
  EXPECT_EQ(material->SetDiffuse(green), 1);
  EXPECT_NEAR(r->Block.Diffuse.a, 0.50196f, 1e-5f);
  EXPECT_EQ(r->Diffuse, 0xFF00FF00u);
  // Only the diffuse colour was set, yet the ambient alpha is back too: an update repacks the
  // other colours as well.
  EXPECT_EQ(r->Ambient >> 24, 0xFFu);
  EXPECT_EQ(material->SetPower(3.9f), 1);
  EXPECT_EQ(r->Power, 3);
}

TEST_F(MaterialRecordTest, AmbientIsSentOnlyWhenAChannelMovesPastTheTolerance) {
  // Device creation set 0.4, 0.4, 0.4.
  EXPECT_EQ(m_pRecord->AmbientPacked, 0x00666666u);
  const size_t from = m_Log.Calls.size();
  KSSetAmbientLight(m_pRecord, 0.4005f, 0.4f, 0.4f);
  EXPECT_EQ(AmbientSends(from), 0);
  // A move of 0.002 is sent although 0.402 still packs to 0x66, so the comparison works on the
  // floats and not on the packed colour.
  KSSetAmbientLight(m_pRecord, 0.402f, 0.4f, 0.4f);
  EXPECT_EQ(AmbientSends(from), 1);
  EXPECT_EQ(m_pRecord->AmbientPacked, 0x00666666u);
  KSSetAmbientLight(m_pRecord, 1.0f, 0.0f, 0.5f);
  EXPECT_EQ(m_pRecord->AmbientPacked, 0x00FF007Fu);
  EXPECT_EQ(AmbientSends(from), 2);
}

TEST_F(MaterialRecordTest, DeviceOwnsADefaultRecordForItsLifetime) {
  const KSMaterialRecord* r = KSGetMaterialRecord(m_pRecord->DefaultMaterialRecord);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->pMaterial, nullptr);  // the default material was discarded
  // 0xB2 is 178, which is what 0.7 packs to.
  EXPECT_EQ(r->Diffuse, 0xFFB2B2B2u);
  const int material = MakeMaterial();
  EXPECT_NE(KSGetMaterialDeviceIndex(material), m_pRecord->DefaultMaterialRecord);
  KSDeleteWorld(m_World);
  EXPECT_EQ(g_MaterialRecordTable.GetCapacity(), 0);  // every record went with the world
  EXPECT_EQ(KSGetMaterial(material), nullptr);
}

TEST_F(MaterialRecordTest, MissingDeviceOrRecordChangesNothing) {
  // Built directly rather than through CreateMaterial, so it has no device record.
  KsMaterial loose(m_pWorld);
  EXPECT_EQ(KSCreateMaterialRecord(5, &loose), -1);
  EXPECT_EQ(KSUpdateMaterial(m_pWorld->GetGraphicsSystemID(), &loose), 0);  // index -1
  const int count = g_MaterialRecordTable.GetCount();
  KSReleaseMaterialRecord(5, 0);
  KSReleaseMaterialRecord(m_pWorld->GetGraphicsSystemID(), 999);
  EXPECT_EQ(g_MaterialRecordTable.GetCount(), count);
  // The count alone could hide a wrong release, so the default record is looked up as well.
  EXPECT_NE(KSGetMaterialRecord(m_pRecord->DefaultMaterialRecord), nullptr);
}

}  // namespace
}  // namespace wq7::test
