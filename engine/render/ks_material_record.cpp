// Material back-end records and the ambient light.
#include "engine/render/ks_material_record.h"

#include <cmath>

#include "engine/core/ks_material.h"

namespace {

DWORD PackColor(DWORD alpha, const float* rgb) {
  return (alpha & 0xFF) << 24 | KSPackComponent(rgb[0]) << 16 | KSPackComponent(rgb[1]) << 8 |
         KSPackComponent(rgb[2]);
}

// Ignores c.a: the alpha byte is always the one passed in.
DWORD PackColor(DWORD alpha, const D3DCOLORVALUE& c) {
  const float rgb[3] = {c.r, c.g, c.b};
  return PackColor(alpha, rgb);
}

void SetColorValue(D3DCOLORVALUE& out, const float* rgb, float alpha) { out = {rgb[0], rgb[1], rgb[2], alpha}; }

// Block colours, packed colours (alpha 0xFF) and power from the material.
void CopyFromMaterial(KSMaterialRecord* r, const KsMaterial* m) {
  r->Block.Power = m->GetPower();
  // The block takes the record's current opacity, so Opacity must be set before this runs. The
  // packed colours below get alpha 0xFF until KSApplyMaterialOpacity packs them again.
  SetColorValue(r->Block.Ambient, m->GetAmbient(), r->Opacity);
  SetColorValue(r->Block.Diffuse, m->GetDiffuse(), r->Opacity);
  SetColorValue(r->Block.Specular, m->GetSpecular(), r->Opacity);
  SetColorValue(r->Block.Emissive, m->GetEmissive(), r->Opacity);
  r->Ambient = PackColor(0xFF, m->GetAmbient());
  r->Diffuse = PackColor(0xFF, m->GetDiffuse());
  r->Specular = PackColor(0xFF, m->GetSpecular());
  r->Emissive = PackColor(0xFF, m->GetEmissive());
  const float power = m->GetPower();
  // Converting a float that does not fit an int is undefined, so NaN, infinity and magnitudes from
  // 2.0e9 up store 0. Other values lose their fraction: 12.7 gives 12.
  r->Power = std::isfinite(power) && std::fabs(power) < 2.0e9f ? static_cast<int>(power) : 0;
}

}  // namespace

DWORD KSPackComponent(float c) {
  // Kept to 8 bits, so 1.2 packs as 50; values no integer holds pack as 0.
  const double v = static_cast<double>(c) * 255.0;
  // The bound sits just below the long long limit of about 9.22e18, which keeps the cast below
  // defined.
  if (!std::isfinite(v) || std::fabs(v) >= 9.0e18) return 0;
  // Truncates, then wraps instead of clamping: 0.5 gives 127, and -1.0 becomes -255, whose low
  // byte is 1.
  return static_cast<DWORD>(static_cast<long long>(v)) & 0xFF;
}

// The index is returned but not written to the material here, while KSUpdateMaterial finds the
// record through the material's GetDeviceIndex.
int KSCreateMaterialRecord(int deviceIndex, KsMaterial* material) {
  if (!KSGetDeviceRecord(deviceIndex) || !material) return -1;
  auto* r = KSNewRecord<KSMaterialRecord>(__LINE__);
  if (!r) return -1;
  r->pMaterial = material;
  r->Alpha = 255;
  // Set before CopyFromMaterial, which reads it for the alpha of the block colours.
  r->Opacity = 1.0f;
  CopyFromMaterial(r, material);
  const int index = g_MaterialRecordTable.Register(r);
  if (index < 0) KSMemFree(r);
  return index;
}

int KSUpdateMaterial(int deviceIndex, KsMaterial* material) {
  if (!KSGetDeviceRecord(deviceIndex) || !material) return 0;
  KSMaterialRecord* r = KSGetMaterialRecord(material->GetDeviceIndex());
  if (!r) return 0;
  // Opacity survives the update, since only colours and power are copied again.
  CopyFromMaterial(r, material);
  return 1;
}

void KSApplyMaterialOpacity(KSMaterialRecord* r) {
  if (!r) return;
  // Maps 0..255 to 0..1; an Alpha of 51 gives 0.2.
  r->Opacity = static_cast<float>(r->Alpha) / 255.0f;
  for (D3DCOLORVALUE* c : {&r->Block.Ambient, &r->Block.Diffuse, &r->Block.Specular, &r->Block.Emissive})
    c->a = r->Opacity;
  const auto alpha = static_cast<DWORD>(r->Alpha);
  // Packs from the block and not from the material, so it also works for the default record, whose
  // pMaterial is null.
  r->Ambient = PackColor(alpha, r->Block.Ambient);
  r->Diffuse = PackColor(alpha, r->Block.Diffuse);
  r->Specular = PackColor(alpha, r->Block.Specular);
  r->Emissive = PackColor(alpha, r->Block.Emissive);
}

void KSReleaseMaterialRecord(int deviceIndex, int recordIndex) {
  if (!KSGetDeviceRecord(deviceIndex)) return;
  g_MaterialRecordTable.Unregister(recordIndex);
}

void KSSetAmbientLight(KSDeviceRecord* r, float red, float green, float blue) {
  if (!r) return;
  // The tolerance is below one 8-bit step (about 0.0039). The comparison is with the last applied
  // colour, so small changes add up until one passes.
  if (std::fabs(red - r->Ambient[0]) <= 0.001f && std::fabs(green - r->Ambient[1]) <= 0.001f &&
      std::fabs(blue - r->Ambient[2]) <= 0.001f)
    return;
  r->Ambient[0] = red;
  r->Ambient[1] = green;
  r->Ambient[2] = blue;
  const float rgb[3] = {red, green, blue};
  r->AmbientPacked = PackColor(0, rgb);
  r->pDevice->SetRenderState(D3DRS_AMBIENT, r->AmbientPacked);
}

void KSCreateDefaultMaterialRecord(KSDeviceRecord* r, int deviceIndex) {
  // Lives only for this call; its colours and power are copied into the record.
  KsMaterial material(nullptr);
  r->DefaultMaterialRecord = KSCreateMaterialRecord(deviceIndex, &material);
  // The material is discarded here: the record must not point at it.
  if (KSMaterialRecord* record = KSGetMaterialRecord(r->DefaultMaterialRecord)) record->pMaterial = nullptr;
  // Each 0.4 packs as 102, so the render state becomes 0x00666666.
  KSSetAmbientLight(r, 0.4f, 0.4f, 0.4f);
}

void KSReleaseDefaultMaterialRecord(KSDeviceRecord* r, int deviceIndex) {
  KSReleaseMaterialRecord(deviceIndex, r->DefaultMaterialRecord);
  // Without this, the fallback in KSBindMaterial could look up a slot that another material has
  // since taken.
  r->DefaultMaterialRecord = -1;
}
