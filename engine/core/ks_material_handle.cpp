// The material handle and the material texture tests.
#include "engine/core/ks_material_handle.h"

#include <cstdio>
#include <cstring>

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_viewport.h"

// Forwards calls made through a plain material index to the KsMaterial behind it. Each operation
// opens with KS_MATERIAL_OR, which looks the index up, declares the local named material and
// returns the given fallback when there is none; an empty argument gives the bare return that void
// methods need. The macro is several statements whose local must stay in the method's scope, so it
// cannot be the body of an unbraced if. The texture tests at the end work on a KsMaterial directly
// and share one walk over its frames and stages.
#define KS_MATERIAL_OR(...)            \
  KsMaterial* material = Material();   \
  if (!material) return __VA_ARGS__

// The handle keeps no pointer, so the index is resolved again on each call and can be changed with
// SetID between calls.
KsMaterial* KsMaterialHandle::Material() const { return KSGetMaterial(m_nIndex); }

void KsMaterialHandle::SetAmbient(float r, float g, float b) const {
  KS_MATERIAL_OR();
  // KsMaterial takes a colour as a pointer to three floats, so the components are packed in r, g,
  // b order; opacity travels separately through SetOpacity.
  const float c[3] = {r, g, b};
  material->SetAmbient(c);
}
void KsMaterialHandle::SetDiffuse(float r, float g, float b) const {
  KS_MATERIAL_OR();
  const float c[3] = {r, g, b};
  material->SetDiffuse(c);
}
void KsMaterialHandle::SetSpecular(float r, float g, float b) const {
  KS_MATERIAL_OR();
  const float c[3] = {r, g, b};
  material->SetSpecular(c);
}
void KsMaterialHandle::SetEmissive(float r, float g, float b) const {
  KS_MATERIAL_OR();
  const float c[3] = {r, g, b};
  material->SetEmissive(c);
}
void KsMaterialHandle::SetPower(float power) const {
  KS_MATERIAL_OR();
  material->SetPower(power);
}
void KsMaterialHandle::SetOpacity(float opacity) const {
  KS_MATERIAL_OR();
  material->SetOpacity(opacity);
}
void KsMaterialHandle::SetName(const char* name) const {
  KS_MATERIAL_OR();
  // A null name is ignored just like an empty one, so a material's name cannot be cleared through
  // the handle.
  if (name && *name) material->SetName(name);
}
const char* KsMaterialHandle::GetName() const {
  // Callers must test for null before using the result as a string.
  KS_MATERIAL_OR(nullptr);
  return material->GetName();
}
void KsMaterialHandle::SetDrawFlag(int flag) const {
  KS_MATERIAL_OR();
  material->SetDrawFlag(flag);
}
int KsMaterialHandle::ReserveEffectData(int n) const {
  KS_MATERIAL_OR(0);
  return material->ReserveEffectData(n);
}
void KsMaterialHandle::SetEffectData(int index, float value) const {
  KS_MATERIAL_OR();
  material->SetEffectData(index, value);
}
float KsMaterialHandle::GetEffectData(int index) const {
  // A bad index reads as 0.0, which cannot be told apart from a stored value of 0.0.
  KS_MATERIAL_OR(0.0f);
  return material->GetEffectData(index);
}
void KsMaterialHandle::CreateTextureFrames(int frames, int stagesPerFrame) const {
  KS_MATERIAL_OR();
  material->CreateTextureFrames(frames, stagesPerFrame);
}
int KsMaterialHandle::LoadTexture(int frame, int stage, const char* file, int mipLevels, int colorKeyed, BYTE r,
                                  BYTE g, BYTE b) const {
  KS_MATERIAL_OR(-1);
  // The argument order changes here: mipLevels comes before the colour key in this method but
  // after it in KsMaterial::LoadTexture.
  const int code = material->LoadTexture(frame, stage, file, colorKeyed, r, g, b, mipLevels, 1, 0, nullptr);
  // Runs whatever the load returned. With the digits at 1, GetTextureInfo reports the full texture
  // name and returns 0 instead of a frame count.
  material->SetFrameDigits(1);
  return code;
}
int KsMaterialHandle::ShareTexture(int frame, int stage, int deviceIndex) const {
  KS_MATERIAL_OR(0);
  return material->ShareTexture(frame, stage, deviceIndex);
}
int KsMaterialHandle::CreateRenderTarget(int frame, int stage, int width, int height, const char* name, int kind,
                                         int alpha) const {
  KS_MATERIAL_OR(0);
  // The 0 after alpha stands where CreateCubeRenderTarget passes KS_TEXTURE_CUBE, so this call
  // does not ask for a cube texture.
  const int code = material->CreateRenderTarget(frame, stage, width, height, name, kind, alpha, 0, 1, 1);
  material->SetFrameDigits(1);
  return code;
}
int KsMaterialHandle::CreateViewportRenderTarget(int frame, int stage, const char* name, int kind, KsID viewportID,
                                                 int alpha) const {
  // CreateRenderTarget would answer 0 for a missing material; testing here first makes that case
  // -1, the same as a missing viewport.
  KS_MATERIAL_OR(-1);
  const KsViewport* viewport = KSGetViewport(viewportID);
  if (!viewport) return -1;
  int width = 0, height = 0;
  // Only the size matters, so the position outputs are passed as null.
  viewport->GetRect(nullptr, nullptr, &width, &height);
  return CreateRenderTarget(frame, stage, width, height, name, kind, alpha);
}
int KsMaterialHandle::CreateCubeRenderTarget(int frame, int stage, int kind, int edge) const {
  KS_MATERIAL_OR(-1);
  char name[32];
  // The longest result, "RTEnv_10000", takes 12 bytes with its terminator, well inside the 32.
  std::snprintf(name, sizeof name, "RTEnv_%d", KSRandomInt(0, 10000, -1));
  // Cube faces are square, so edge serves as both width and height.
  const int code = material->CreateRenderTarget(frame, stage, edge, edge, name, kind, 0, KS_TEXTURE_CUBE, 1, 0);
  material->SetFrameDigits(1);
  return code;
}
void KsMaterialHandle::RenderToTexture(int frame, int stage, KsID camera, KsID viewport, int clearColor) const {
  KS_MATERIAL_OR();
  material->RenderToTexture(frame, stage, camera, viewport, clearColor);
}
void KsMaterialHandle::RenderCubeMap(int frame, int stage, const float* position, KsID scene) const {
  KS_MATERIAL_OR();
  material->RenderCubeMap(frame, stage, position, scene);
}
void KsMaterialHandle::RenderEffectsToTexture(int frame, int stage, KsID object, KsID viewport) const {
  KS_MATERIAL_OR();
  material->RenderEffectsToTexture(frame, stage, object, viewport);
}
int KsMaterialHandle::GetTextureInfo(char* name, int* frameDigits, int* colorKeyed, BYTE* key) const {
  KS_MATERIAL_OR(0);
  const int digits = material->GetFrameDigits();
  // Written before the texture lookup, so the digits are valid even when the method returns 0 for
  // a missing texture.
  if (frameDigits) *frameDigits = digits;
  if (name) *name = '\0';
  const KsStageTexture* texture = material->GetTexture(0, 0);
  if (!texture) return 0;
  if (name) {
    // The bounded length keeps the read inside texture->Name even without a terminator. At most
    // KS_TEXTURE_NAME_LENGTH bytes are written including the final zero, so the caller's buffer
    // must be that large.
    const int length = static_cast<int>(strnlen(texture->Name, KS_TEXTURE_NAME_LENGTH - 1));
    // Cuts the frame number off the end: "fire03" with 2 digits has length 6, keeps 4 and gives
    // "fire". Digits of 1, zero, a negative count or more digits than characters leave the name
    // whole; digits equal to the length leave it empty.
    const int kept = digits != 1 && digits > 0 && digits <= length ? length - digits : length;
    std::memcpy(name, texture->Name, static_cast<size_t>(kept));
    name[kept] = '\0';
  }
  // The flag and the key are delivered together or not at all, and key must have room for four
  // bytes.
  if (colorKeyed && key) {
    *colorKeyed = texture->ColorKeyed;
    std::memcpy(key, texture->ColorKey, 4);
  }
  // A result of 0 therefore does not prove that the texture is missing; a caller that needs to
  // know can look at the name output.
  return digits == 1 ? 0 : material->GetFrameCount();
}
void* KsMaterialHandle::LockTexture(int frame, int stage, int* pitch) const {
  // On a bad index the method returns before pitch is touched, so the caller must check the
  // pointer before reading the pitch.
  KS_MATERIAL_OR(nullptr);
  return material->LockTexture(frame, stage, pitch);
}
void KsMaterialHandle::UnlockTexture(int frame, int stage) const {
  KS_MATERIAL_OR();
  material->UnlockTexture(frame, stage);
}
void KsMaterialHandle::SaveTexture(const char* file, int frame, int stage, int format) const {
  KS_MATERIAL_OR();
  material->SaveTexture(file, frame, stage, format);
}
void KsMaterialHandle::FillTexture(int frame, int stage,
                                   void (*callback)(D3DXVECTOR4*, const D3DXVECTOR2*, const D3DXVECTOR2*, void*),
                                   void (*cubeCallback)(D3DXVECTOR4*, const D3DXVECTOR3*, const D3DXVECTOR3*,
                                                        void*)) const {
  KS_MATERIAL_OR();
  material->FillTexture(frame, stage, callback, cubeCallback);
}
int KsMaterialHandle::HasCubeRenderTarget() const {
  KS_MATERIAL_OR(0);
  return material->HasCubeRenderTarget();
}
void KsMaterialHandle::SetFrameSpeed(float framesPerTick) const {
  KS_MATERIAL_OR();
  material->SetFrameSpeed(framesPerTick);
}
int KsMaterialHandle::NextFrame(int ticks, int mode) const {
  // The 0 for a bad index looks the same as the 0 that KsMaterial::NextFrame gives when a one-shot
  // animation has ended.
  KS_MATERIAL_OR(0);
  return material->NextFrame(ticks, mode);
}
void KsMaterialHandle::SetAddressMode(int stage, int value) const {
  KS_MATERIAL_OR();
  material->SetAddressMode(stage, value);
  // Called after the new value is stored, so the update works from the current stage settings;
  // SetFilter keeps the same order.
  material->UpdateStageStates();
}
void KsMaterialHandle::SetFilter(int stage, int value) const {
  KS_MATERIAL_OR();
  material->SetFilter(stage, value);
  material->UpdateStageStates();
}
void KsMaterialHandle::TranslateUV(int stage, float u, float v, int mode) const {
  KS_MATERIAL_OR();
  material->TranslateUV(stage, u, v, mode);
}
void KsMaterialHandle::RotateUV(int stage, float degrees, int mode) const {
  KS_MATERIAL_OR();
  material->RotateUV(stage, degrees, mode);
}
void KsMaterialHandle::ScaleUV(int stage, float u, float v, int mode) const {
  KS_MATERIAL_OR();
  material->ScaleUV(stage, u, v, mode);
}
KsID KsMaterialHandle::SetShader(KsID shader) const {
  // 0 means either a bad index or a material that had no shader before the call.
  KS_MATERIAL_OR(0);
  return material->SetShader(shader);
}
KsID KsMaterialHandle::GetShaderID() const {
  KS_MATERIAL_OR(0);
  return material->GetShaderID();
}
void KsMaterialHandle::LoadShader(const char* file) const {
  KS_MATERIAL_OR();
  material->LoadShader(file);
}
KsID KsMaterialHandle::SetShaderByName(const char* name, const char* technique) const {
  KS_MATERIAL_OR(0);
  return material->SetShaderByName(name, technique);
}
void KsMaterialHandle::ReleaseShader() const {
  KS_MATERIAL_OR();
  // Unlike SetShader with an ID of no shader, which only drops the reference, this can delete the
  // shader when the last reference goes.
  material->ReleaseShader();
}
void KsMaterialHandle::SetEffectParameterWord(int parameter, int value) const {
  KS_MATERIAL_OR();
  material->SetEffectParameterWord(parameter, value);
}

namespace {

// Every texture of every frame (frame 0 looked at even when the count is 0) until test says yes.
template <class Test>
int AnyTexture(const KsMaterial* material, Test test) {
  if (!material) return 0;
  // A frame count of 0 still gives one pass, over frame 0; a count of 3 gives frames 0 to 2.
  const int frames = material->GetFrameCount() > 0 ? material->GetFrameCount() : 1;
  for (int f = 0; f < frames; ++f) {
    const KsTextureFrame* frame = material->GetFrame(f);
    // A null frame ends the inner loop at once, so gaps in the frame table are skipped.
    for (int s = 0; frame && s < frame->StageCount; ++s)
      if (const KsStageTexture* texture = frame->ppStages[s]; texture && test(*texture)) return 1;
  }
  return 0;
}

}  // namespace

int KSHasAlphaTexture(const KsMaterial* material) {
  // A texture with both alpha and a colour key counts as colour-keyed only. A material can still
  // pass both tests when different textures satisfy them.
  return AnyTexture(material, [](const KsStageTexture& t) { return t.Alpha && !t.ColorKeyed; });
}
int KSHasColorKeyTexture(const KsMaterial* material) {
  return AnyTexture(material, [](const KsStageTexture& t) { return t.ColorKeyed != 0; });
}
