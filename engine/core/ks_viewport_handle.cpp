// The viewport handle.
#include "engine/core/ks_viewport_handle.h"

#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_viewport.h"

// Forwards the game's calls to the KsViewport behind the handle's ID. Each method first resolves
// the ID through this macro into a local named viewport, then makes a single call on it and hands
// back its result, if there is one. When the ID names no viewport, the method leaves early with
// the macro's argument as its result: nothing for the void methods, 0 for the others. No method
// keeps the resolved pointer, so the lookup is made afresh on every call.
#define KS_VIEWPORT_OR(...) KS_RESOLVE(KsViewport, viewport, KSGetViewport, __VA_ARGS__)

void KsViewportHandle::SetSize(int width, int height) const {
  KS_VIEWPORT_OR();
  viewport->SetSize(width, height);
}
void KsViewportHandle::GetSize(int* width, int* height) const {
  // On a bad ID neither output is written, so the caller should set both before the call.
  KS_VIEWPORT_OR();
  // GetRect also reports the position; the two nulls leave it out.
  viewport->GetRect(nullptr, nullptr, width, height);
}
void KsViewportHandle::Render(KsID camera, int clearColor, int clearDepth) const {
  KS_VIEWPORT_OR();
  viewport->Render(camera, clearColor, clearDepth);
}
void KsViewportHandle::SetClearBox(const int* box) const {
  KS_VIEWPORT_OR();
  viewport->SetClearBox(box);
}
KsID KsViewportHandle::RenderScene(KsID scene, int clearColor, int clearDepth) const {
  // The 0 stands for "no camera", the same answer the viewport gives when nothing was drawn.
  KS_VIEWPORT_OR(0);
  return viewport->RenderScene(scene, clearColor, clearDepth);
}
void KsViewportHandle::RenderObjects(KsID camera, const KsID* objects, int count, int material,
                                     int clearColor) const {
  KS_VIEWPORT_OR();
  viewport->RenderObjects(camera, objects, count, material, clearColor);
}
void KsViewportHandle::RenderDepth(KsID camera) const {
  KS_VIEWPORT_OR();
  viewport->RenderDepth(camera);
}
void KsViewportHandle::RenderWithMaterial(KsID camera, const KsID* objects, int count, int material,
                                          int clearColor, int clearDepth) const {
  KS_VIEWPORT_OR();
  viewport->RenderWithMaterial(camera, objects, count, material, clearColor, clearDepth);
}
void KsViewportHandle::RenderEffects(KsID object) const {
  KS_VIEWPORT_OR();
  viewport->RenderEffects(object);
}
void KsViewportHandle::SetRenderTarget(int material, int frame, int stage, int slot) const {
  KS_VIEWPORT_OR();
  // The viewport wants the material itself, so the index is looked up here. The result goes on
  // without a test because an index of -1 is a valid request to empty the slot.
  viewport->SetRenderTargetSlot(KSGetMaterial(material), frame, stage, slot);
}
void KsViewportHandle::SetBackgroundColor(float r, float g, float b, float a) const {
  KS_VIEWPORT_OR();
  viewport->SetBackgroundColor(r, g, b, a);
}
void KsViewportHandle::SetFog(int on) const {
  KS_VIEWPORT_OR();
  viewport->EnableFog(on);
}
void KsViewportHandle::SetFogRange(float start, float end) const {
  KS_VIEWPORT_OR();
  viewport->SetFogRange(start, end);
}
void KsViewportHandle::SetFogDensity(float density) const {
  KS_VIEWPORT_OR();
  viewport->SetFogDensity(density);
}
void KsViewportHandle::SetFogMode(int mode) const {
  KS_VIEWPORT_OR();
  viewport->SetFogMode(mode);
}
void KsViewportHandle::SetPostEffectValue1(float exposure) const {
  KS_VIEWPORT_OR();
  viewport->SetPostEffectValue1(exposure);
}
void KsViewportHandle::SetPostEffectValue2(float blendWeight) const {
  KS_VIEWPORT_OR();
  viewport->SetPostEffectValue2(blendWeight);
}
int KsViewportHandle::CreateBloom(int width, int height) const {
  // A bad viewport ID thus reads the same as an effect that could not be built.
  KS_VIEWPORT_OR(0);
  return viewport->CreateBloom(width, height);
}
void KsViewportHandle::RenderBloom(KsID camera, int clearColor, int clearDepth, int iterations) const {
  KS_VIEWPORT_OR();
  viewport->RenderBloom(camera, clearColor, clearDepth, iterations);
}
int KsViewportHandle::CreateHDR(int width, int height, float power) const {
  KS_VIEWPORT_OR(0);
  return viewport->CreateHDR(width, height, power);
}
void KsViewportHandle::RenderHDR(KsID camera, int clearColor, int clearDepth) const {
  KS_VIEWPORT_OR();
  viewport->RenderHDR(camera, clearColor, clearDepth);
}
int KsViewportHandle::CreateExposureControl() const {
  KS_VIEWPORT_OR(0);
  return viewport->CreateExposureControl();
}
void KsViewportHandle::RenderExposureControl(KsID camera, int clearColor, int clearDepth) const {
  KS_VIEWPORT_OR();
  viewport->RenderExposureControl(camera, clearColor, clearDepth);
}
void KsViewportHandle::SetExposureParameters(float exposure, float q1, float q2, float q3, float q4, float weight,
                                             float rate) const {
  KS_VIEWPORT_OR();
  viewport->SetExposureParameters(exposure, q1, q2, q3, q4, weight, rate);
}
void KsViewportHandle::SetBlurParameters(int width, int height, float deviation, float multiplier) const {
  KS_VIEWPORT_OR();
  viewport->SetBlurParameters(width, height, deviation, multiplier);
}
int KsViewportHandle::CreateDepthMap(int width, int height, float a, float b, float c) const {
  KS_VIEWPORT_OR(0);
  return viewport->CreateDepthMap(width, height, a, b, c);
}
void KsViewportHandle::RenderDepthMap(KsID camera, int clearColor, int clearDepth) const {
  KS_VIEWPORT_OR();
  viewport->RenderDepthMap(camera, clearColor, clearDepth);
}
int KsViewportHandle::ProjectPoint(KsID camera, const float* point, float* out, int mode, int withDepth) const {
  KS_VIEWPORT_OR(0);
  // The viewport takes the output before the input, the reverse of this method's own order. Both
  // are float pointers, so a swap that drops const would be the only thing the compiler notices.
  return viewport->ProjectPoint(camera, out, point, mode, withDepth);
}
KsID KsViewportHandle::HitObjects(const KsID* objects, int count, KsID camera, int sx, int sy) const {
  // 0 covers a bad viewport, a missing camera and a plain miss alike; the caller cannot tell them
  // apart.
  KS_VIEWPORT_OR(0);
  return viewport->HitObjects(objects, count, camera, sx, sy);
}
KsID KsViewportHandle::PickCharacter(const KsID* characters, int count, KsID camera, int sx, int sy) const {
  // The result is an entry of the characters array, not the ID of the bone that was hit.
  KS_VIEWPORT_OR(0);
  return viewport->PickCharacter(characters, count, camera, sx, sy);
}
KsID KsViewportHandle::PickObjectNear(const KsID* objects, int count, KsID camera, int sx, int sy) const {
  // The first match in array order wins here, not the nearest one, so the caller's order of
  // objects matters.
  KS_VIEWPORT_OR(0);
  return viewport->PickObjectNear(objects, count, camera, sx, sy);
}
KsID KsViewportHandle::PickSprite(const KsID* sprites, int count, int sx, int sy) const {
  // No camera is needed, since sprites are placed in viewport pixels.
  KS_VIEWPORT_OR(0);
  return viewport->PickSprite(sprites, count, sx, sy);
}
int KsViewportHandle::HitPoint(KsID object, KsID camera, int sx, int sy, float* out) const {
  // With 0 as the answer, out holds whatever the caller put there.
  KS_VIEWPORT_OR(0);
  return viewport->HitPoint(object, camera, sx, sy, out);
}
