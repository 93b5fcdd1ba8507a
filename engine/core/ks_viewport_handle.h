// The viewport handle (ID class 2): the game renders scenes and cameras and picks what lies
// under a screen point through it. Bad ID: 0 for value operations (outputs untouched), no
// effect for the rest.
#pragma once

#include "engine/core/ks_handle.h"

class KsViewportHandle : public KsHandle {
 public:
  void SetSize(int width, int height) const;
  void GetSize(int* width, int* height) const;
  void Render(KsID camera, int clearColor, int clearDepth) const;
  // Clears of the render calls reach only this box (left, top, right, bottom in render-target
  // pixels); null gives back clears of the whole viewport.
  void SetClearBox(const int* box) const;
  // The camera used; 0 (nothing drawn) for a bad viewport or scene.
  KsID RenderScene(KsID scene, int clearColor, int clearDepth) const;
  void RenderObjects(KsID camera, const KsID* objects, int count, int material, int clearColor) const;
  void RenderDepth(KsID camera) const;
  void RenderWithMaterial(KsID camera, const KsID* objects, int count, int material, int clearColor,
                          int clearDepth) const;
  void RenderEffects(KsID object) const;
  // A material index of -1 empties the slot.
  void SetRenderTarget(int material, int frame, int stage, int slot) const;
  // Also the fog colour.
  void SetBackgroundColor(float r, float g, float b, float a) const;
  void SetFog(int on) const;
  void SetFogRange(float start, float end) const;
  void SetFogDensity(float density) const;
  void SetFogMode(int mode) const;
  // Post effects: a Create... call gives 1 when the effect is built or kept, 0 when it cannot
  // be (a new depth map always answers 0); the Render... calls render plainly without one.
  void SetPostEffectValue1(float exposure) const;
  void SetPostEffectValue2(float blendWeight) const;
  int CreateBloom(int width, int height) const;
  void RenderBloom(KsID camera, int clearColor, int clearDepth, int iterations) const;
  int CreateHDR(int width, int height, float power) const;
  void RenderHDR(KsID camera, int clearColor, int clearDepth) const;
  int CreateExposureControl() const;
  void RenderExposureControl(KsID camera, int clearColor, int clearDepth) const;
  void SetExposureParameters(float exposure, float q1, float q2, float q3, float q4, float weight,
                             float rate) const;
  void SetBlurParameters(int width, int height, float deviation, float multiplier) const;
  int CreateDepthMap(int width, int height, float a, float b, float c) const;
  void RenderDepthMap(KsID camera, int clearColor, int clearDepth) const;
  int ProjectPoint(KsID camera, const float* point, float* out, int mode, int withDepth) const;
  KsID HitObjects(const KsID* objects, int count, KsID camera, int sx, int sy) const;
  KsID PickCharacter(const KsID* characters, int count, KsID camera, int sx, int sy) const;
  KsID PickObjectNear(const KsID* objects, int count, KsID camera, int sx, int sy) const;
  KsID PickSprite(const KsID* sprites, int count, int sx, int sy) const;
  int HitPoint(KsID object, KsID camera, int sx, int sy, float* out) const;
};
