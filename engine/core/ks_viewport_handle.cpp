// The viewport handle.
#include "engine/core/ks_viewport_handle.h"

#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_viewport.h"

#define KS_VIEWPORT_OR(...) KS_RESOLVE(KsViewport, viewport, KSGetViewport, __VA_ARGS__)

void KsViewportHandle::SetSize(int width, int height) const {
  KS_VIEWPORT_OR();
  viewport->SetSize(width, height);
}
void KsViewportHandle::GetSize(int* width, int* height) const {
  KS_VIEWPORT_OR();
  viewport->GetRect(nullptr, nullptr, width, height);
}
void KsViewportHandle::Render(KsID camera, int clearColor, int clearDepth) const {
  KS_VIEWPORT_OR();
  viewport->Render(camera, clearColor, clearDepth);
}
KsID KsViewportHandle::RenderScene(KsID scene, int clearColor, int clearDepth) const {
  KS_VIEWPORT_OR(0);
  return viewport->RenderScene(scene, clearColor, clearDepth);
}
void KsViewportHandle::RenderObjects(KsID, const KsID*, int, int, int) const {
  KS_VIEWPORT_OR();
  KS_HANDLE_STAND_IN("KsViewportHandle::RenderObjects", "the effects module");
}
void KsViewportHandle::RenderDepth(KsID) const {
  KS_VIEWPORT_OR();
  KS_HANDLE_STAND_IN("KsViewportHandle::RenderDepth", "the effects module");
}
void KsViewportHandle::RenderWithMaterial(KsID, const KsID*, int, int, int, int) const {
  KS_VIEWPORT_OR();
  KS_HANDLE_STAND_IN("KsViewportHandle::RenderWithMaterial", "the effects module");
}
void KsViewportHandle::RenderEffects(KsID) const {
  KS_VIEWPORT_OR();
  KS_HANDLE_STAND_IN("KsViewportHandle::RenderEffects", "the effects module");
}
void KsViewportHandle::SetRenderTarget(int material, int frame, int stage, int slot) const {
  KS_VIEWPORT_OR();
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
void KsViewportHandle::SetPostEffectValue1(float) const {
  KS_VIEWPORT_OR();
  KS_HANDLE_STAND_IN("KsViewportHandle::SetPostEffectValue1", "the post effects");
}
void KsViewportHandle::SetPostEffectValue2(float) const {
  KS_VIEWPORT_OR();
  KS_HANDLE_STAND_IN("KsViewportHandle::SetPostEffectValue2", "the post effects");
}
int KsViewportHandle::CreateBloom(int, int) const {
  KS_VIEWPORT_OR(0);
  KS_HANDLE_STAND_IN("KsViewportHandle::CreateBloom", "the post effects");
  return 0;
}
void KsViewportHandle::RenderBloom(KsID camera, int clearColor, int clearDepth) const {
  Render(camera, clearColor, clearDepth);  // without bloom the plain view is what shows
}
int KsViewportHandle::CreateHDR(int, int, float) const {
  KS_VIEWPORT_OR(0);
  KS_HANDLE_STAND_IN("KsViewportHandle::CreateHDR", "the post effects");
  return 0;
}
void KsViewportHandle::RenderHDR(KsID camera, int clearColor, int clearDepth) const {
  Render(camera, clearColor, clearDepth);
}
int KsViewportHandle::CreateExposureControl() const {
  KS_VIEWPORT_OR(0);
  KS_HANDLE_STAND_IN("KsViewportHandle::CreateExposureControl", "the post effects");
  return 0;
}
void KsViewportHandle::RenderExposureControl(KsID camera, int clearColor, int clearDepth) const {
  Render(camera, clearColor, clearDepth);
}
void KsViewportHandle::SetExposureParameters(float, float, float, float, float, float, float) const {
  KS_VIEWPORT_OR();
  KS_HANDLE_STAND_IN("KsViewportHandle::SetExposureParameters", "the post effects");
}
void KsViewportHandle::SetBlurParameters(float, float, float, float) const {
  KS_VIEWPORT_OR();
  KS_HANDLE_STAND_IN("KsViewportHandle::SetBlurParameters", "the post effects");
}
int KsViewportHandle::CreateDepthMap(int, int, int, float, float) const {
  KS_VIEWPORT_OR(0);
  KS_HANDLE_STAND_IN("KsViewportHandle::CreateDepthMap", "the post effects");
  return 0;
}
void KsViewportHandle::RenderDepthMap(KsID, int, int) const {}  // does nothing, as the viewport's own
int KsViewportHandle::ProjectPoint(KsID camera, const float* point, float* out, int mode, int withDepth) const {
  KS_VIEWPORT_OR(0);
  return viewport->ProjectPoint(camera, out, point, mode, withDepth);
}
KsID KsViewportHandle::HitObjects(const KsID* objects, int count, KsID camera, int sx, int sy) const {
  KS_VIEWPORT_OR(0);
  return viewport->HitObjects(objects, count, camera, sx, sy);
}
KsID KsViewportHandle::PickCharacter(const KsID*, int, KsID, int, int) const {
  KS_VIEWPORT_OR(0);
  KS_HANDLE_STAND_IN("KsViewportHandle::PickCharacter", "the character picking");
  return 0;
}
KsID KsViewportHandle::PickObjectNear(const KsID* objects, int count, KsID camera, int sx, int sy) const {
  KS_VIEWPORT_OR(0);
  return viewport->PickObjectNear(objects, count, camera, sx, sy);
}
KsID KsViewportHandle::PickSprite(const KsID* sprites, int count, int sx, int sy) const {
  KS_VIEWPORT_OR(0);
  return viewport->PickSprite(sprites, count, sx, sy);
}
int KsViewportHandle::HitPoint(KsID object, KsID camera, int sx, int sy, float* out) const {
  KS_VIEWPORT_OR(0);
  return viewport->HitPoint(object, camera, sx, sy, out);
}
