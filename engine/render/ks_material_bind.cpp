// Material binding: the material block, the textures of the current frame on consecutive
// stages with their sampler and stage states, the end of the stage cascade and alpha blending,
// each state through the device record's caches.
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_render_states.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_texture_record.h"

namespace {

// Skips the device call when the cached value already matches, so the cache is right only while
// stage states are changed through it. A stage or type outside the cache array is sent to the
// device every time.
void SetStageCached(KSDeviceRecord* r, DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage < KS_MAX_STAGES && type < KS_STAGE_STATE_COUNT) {
    if (r->StageStates[stage][type] == value) return;
    r->StageStates[stage][type] = value;
  }
  r->pDevice->SetTextureStageState(stage, type, value);
}

// Indexes the cache without a range check, so the stage must lie inside pStageTexture.
void SetStageTexture(KSDeviceRecord* r, int stage, IDirect3DBaseTexture9* texture) {
  if (r->pStageTexture[stage] == texture) return;
  r->pDevice->SetTexture(static_cast<DWORD>(stage), texture);
  r->pStageTexture[stage] = texture;
}

// The record's Direct3D texture, made on demand; null when it cannot be.
IDirect3DBaseTexture9* DeviceTexture(KSDeviceRecord* r, KSTextureRecord* t) {
  if (!t->pDeviceTexture) KSRealizeDeviceTexture(r, t);
  return t->pDeviceTexture;
}

}  // namespace

// Sends the material block, then textures and stage states, then blending and alpha test. Returns
// the record that was used, which is the default one when the material is null or has no record,
// and null when neither exists.
KSMaterialRecord* KSBindMaterial(KSDeviceRecord* r, KsMaterial* material, int forceBlend, int alphaByte,
                                 int setStageOperations, int useTextures) {
  IDirect3DDevice9* d = r->pDevice;
  KSMaterialRecord* record = material ? KSGetMaterialRecord(material->GetDeviceIndex()) : nullptr;
  if (!record) record = KSGetMaterialRecord(r->DefaultMaterialRecord);
  const KsTextureFrame* frame =
      material && useTextures && material->HasTexture() ? material->GetCurrentFrame() : nullptr;
  if (record) {
    // Has to come before SetMaterial: KSApplyMaterialOpacity turns this byte into the alpha of the
    // block's colours. The default record is overwritten in the same way when it stands in.
    record->Alpha = alphaByte;
    KSApplyMaterialOpacity(record);
    d->SetMaterial(&record->Block);
  }
  int blend = 0, alphaTest = 0;
  if (!frame) {
    // An empty stage 0 is taken to mean that the device is already untextured, so repeated
    // untextured binds cost no calls.
    if (r->pStageTexture[0]) {
      SetStageTexture(r, 0, nullptr);
      SetStageTexture(r, 1, nullptr);
    }
  } else {
    // A frame with 4 stages on a device limited to 2 binds only its first 2;
    // KSSetTextureStageLimit sets that limit.
    const int n = frame->StageCount < r->TextureBlendStages ? frame->StageCount : r->TextureBlendStages;
    for (int i = 0; i < n; ++i) {
      const KsStageTexture* stage = frame->ppStages[i];
      KSTextureRecord* t = stage ? KSGetTextureRecord(stage->DeviceIndex) : nullptr;
      // The stage is emptied but keeps its number, so later textures stay on their own stages. Its
      // sampler and stage states are left as they were.
      if (!t) {
        SetStageTexture(r, i, nullptr);
        continue;
      }
      IDirect3DBaseTexture9* texture = DeviceTexture(r, t);
      const auto s = static_cast<DWORD>(i);
      const auto filter = static_cast<DWORD>(material->GetFilter(i));
      // The cache holds the engine's filter code, not the Direct3D value; one code drives the min,
      // mag and mip filters together.
      if (filter != r->FilterCode[i]) {
        r->FilterCode[i] = filter;
        const DWORD f = KSFilterOf(filter);
        d->SetSamplerState(s, D3DSAMP_MINFILTER, f);
        d->SetSamplerState(s, D3DSAMP_MAGFILTER, f);
        d->SetSamplerState(s, D3DSAMP_MIPFILTER, f);
      }
      const auto address = static_cast<DWORD>(material->GetAddressMode(i));
      if (address != r->AddressCode[i]) {
        r->AddressCode[i] = address;
        d->SetSamplerState(s, D3DSAMP_ADDRESSU, KSAddressModeOf(address));
        d->SetSamplerState(s, D3DSAMP_ADDRESSV, KSAddressModeOf(address));
      }
      float m[16];
      KSMatrix3x4To4x4(material->GetUVMatrix(i), m);
      // Relies on the D3DTS_TEXTURE0 to D3DTS_TEXTURE7 values being consecutive. The transform has
      // no cache and is sent on every bind.
      d->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + i), reinterpret_cast<const D3DMATRIX*>(m));
      SetStageTexture(r, i, texture);
      t->Used = 1;
      // One such texture on any stage is enough for the whole material: alpha turns on blending, a
      // colour key turns on both blending and the alpha test.
      if (t->ColorKey || t->Alpha) blend = 1;
      if (t->ColorKey) alphaTest = 1;
      if (setStageOperations) {
        SetStageCached(r, s, D3DTSS_ALPHAOP, static_cast<DWORD>(stage->AlphaOp));
        SetStageCached(r, s, D3DTSS_ALPHAARG1, static_cast<DWORD>(stage->AlphaArg1));
        SetStageCached(r, s, D3DTSS_ALPHAARG2, static_cast<DWORD>(stage->AlphaArg2));
        SetStageCached(r, s, D3DTSS_COLOROP, static_cast<DWORD>(stage->ColorOp));
        SetStageCached(r, s, D3DTSS_COLORARG1, static_cast<DWORD>(stage->ColorArg1));
        SetStageCached(r, s, D3DTSS_COLORARG2, static_cast<DWORD>(stage->ColorArg2));
        // This state carries the coordinate set in its low bits and the generation mode in its
        // high bits, so the sphere map flag takes the place of the set number.
        SetStageCached(r, s, D3DTSS_TEXCOORDINDEX,
                       stage->MapKind == 4 ? D3DTSS_TCI_SPHEREMAP : static_cast<DWORD>(stage->TexCoordSet));
      }
    }
    // n is now the first unused stage. Direct3D ends the cascade at the first stage whose colour
    // operation is D3DTOP_DISABLE, so with 2 textures, disabling stage 2 is enough and higher
    // stages may keep old states. This happens even when setStageOperations is 0.
    if (n < KS_MAX_STAGES) {
      if (r->pStageTexture[n]) SetStageTexture(r, n, nullptr);
      if (n < KSGetMaxTextures()) {
        SetStageCached(r, static_cast<DWORD>(n), D3DTSS_COLOROP, D3DTOP_DISABLE);
        SetStageCached(r, static_cast<DWORD>(n), D3DTSS_ALPHAOP, D3DTOP_DISABLE);
      }
    }
  }
  // forceBlend can only add blending: with 0, a texture that has alpha or a colour key still turns
  // it on.
  const auto blendOn = static_cast<DWORD>(forceBlend ? 1 : blend);
  if (blendOn != r->AlphaBlendEnable) {
    r->AlphaBlendEnable = blendOn;
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, blendOn);
  }
  // The test is only switched on here; a later bind without a colour key leaves it on.
  if (alphaTest && !r->AlphaTest) {
    r->AlphaTest = 1;
    d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
  }
  return record;
}

IDirect3DBaseTexture9* KSGetMaterialTexture(KSDeviceRecord* r, KsMaterial* material, int frame, int stage) {
  if (!material) return nullptr;
  const KsStageTexture* texture = nullptr;
  // A negative frame means the current one, and the stage is range-checked here; otherwise the
  // lookup is left to GetTexture. A missing link along the way gives null.
  if (frame < 0) {
    const KsTextureFrame* current = material->GetCurrentFrame();
    if (current && stage >= 0 && stage < current->StageCount) texture = current->ppStages[stage];
  } else {
    texture = material->GetTexture(frame, stage);
  }
  KSTextureRecord* t = texture ? KSGetTextureRecord(texture->DeviceIndex) : nullptr;
  // May create the Direct3D texture, so this lookup can allocate device resources.
  return t ? DeviceTexture(r, t) : nullptr;
}

void KSSetTextureStageLimit(int deviceIndex, int n) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r) return;
  const auto stages = static_cast<int>(r->Caps.MaxTextureBlendStages);
  // With 8 stages in the caps, 2 gives 2 and 20 gives 8. The limit takes effect at the next
  // textured bind.
  r->TextureBlendStages = n < stages ? n : stages;
}

