// Viewports: rectangles of a world's window that the engine draws into. A viewport keeps its
// rectangle, background colour, fog settings and up to four render-target slots (material
// textures that receive the drawing in place of the back buffer); its render operations build
// the target list and hand the camera's view to the back end's scene pass. Worlds create and
// delete viewports (KsWorld::CreateViewport, KsWorld::DeleteViewport).
#pragma once

#include "engine/core/ks_id.h"

class KsWorld;
class KsMaterial;
class KsObject;
class KsCamera;
struct KsStageTexture;
struct KsBloomRecord;
struct KsHDRRecord;
struct KsExposureRecord;
struct KsDepthMapRecord;

constexpr int KS_VIEWPORT_MAX_SLOTS = 4;

class KsViewport {
 public:
  KsViewport(KsWorld* world, int x, int y, int width, int height);
  ~KsViewport();
  KsViewport(const KsViewport&) = delete;
  KsViewport& operator=(const KsViewport&) = delete;

  KsWorld* GetWorld() const { return m_pWorld; }
  // The viewport's back-end viewport record index; -1 without one.
  int GetRenderTarget() const { return m_nRenderTarget; }
  int* GetSlotField() { return &m_nSlot; }

  void SetSize(int width, int height);
  void GetRect(int* x, int* y, int* width, int* height) const;
  void SetBackgroundColor(float r, float g, float b, float a);
  void GetBackgroundColor(float* r, float* g, float* b, float* a) const;

  void EnableFog(int on) { m_bFog = on; }
  int IsFogEnabled() const { return m_bFog; }
  void SetFogMode(int mode) { m_nFogMode = mode; }
  int GetFogMode() const { return m_nFogMode; }
  void SetFogDensity(float density) { m_fFogDensity = density; }
  float GetFogDensity() const { return m_fFogDensity; }
  void SetFogRange(float start, float end) {
    m_fFogStart = start;
    m_fFogEnd = end;
  }
  void GetFogRange(float* start, float* end) const;

  int GetSlotCount() const { return m_nSlotCount; }
  void SetRenderTargetSlot(KsMaterial* material, int frame, int stage, int slot);
  KsMaterial* GetRenderTargetSlot(int slot, int* frame, int* stage) const;
  // frame < 0: every slot of the material is emptied; else only the exact (material, frame, stage).
  void RemoveRenderTarget(const KsMaterial* material, int frame, int stage);

  // Limits the clears of the render calls to a box of render-target pixels (left, top, right,
  // bottom), drawing still reaching the whole viewport; null clears the whole viewport again.
  void SetClearBox(const int* box);
  void Render(KsID camera, int clearColor, int clearDepth);
  // Renders the scene through its screen camera; that camera's ID, 0 without a scene.
  KsID RenderScene(KsID scene, int clearColor, int clearDepth);
  KsID GetLastCamera() const { return m_LastCamera; }
  // The listed objects (shown or hidden) through the camera with the material in place of
  // their own; the target list has no back-buffer entry. Nothing for an unknown material.
  void RenderWithMaterial(KsID camera, const KsID* objects, int count, int material, int clearColor,
                          int clearDepth);
  // The listed objects that are shown, through the camera with the material's colours (no
  // textures); the depth buffer is always cleared.
  void RenderObjects(KsID camera, const KsID* objects, int count, int material, int clearColor);
  // The one object (a screen quad of a post effect) into the targets, nothing cleared; the
  // last camera stays.
  void RenderEffects(KsID object);
  // The camera's scene through the program's depth material into the first target (the back
  // buffer without one). The material is made on first use in this viewport's world; when it
  // cannot be, nothing is drawn and the next call tries again. The camera becomes the last one.
  void RenderDepth(KsID camera);

  // Where the point lands through the camera: mode 1 in the camera's screen range, mode 2 in
  // pixels from the top left. x and y are written once the point is in front of the camera;
  // 1 only when it lies strictly inside (and, in mode 1, between the depth planes).
  int ProjectPoint(KsID camera, float* out, const float* point, int mode, int withDepth);
  // The nearest of the objects whose bounding box the screen point's ray hits; 0 when none.
  KsID HitObjects(const KsID* objects, int count, KsID camera, int sx, int sy);
  // The nearest of the characters one of whose bone boxes the ray hits; 0 when none.
  KsID PickCharacter(const KsID* characters, int count, KsID camera, int sx, int sy);
  // 1 when a front-facing triangle of the object's meshes lies under the point; out (may be
  // null) gets the nearest hit's world position.
  int HitPoint(KsID object, KsID camera, int sx, int sy, float* out);
  // The sprite under the screen point with the highest depth number (the first on a tie); 0.
  KsID PickSprite(const KsID* sprites, int count, int sx, int sy) const;
  // The first object with a mesh triangle near the point's ray; 0 when none.
  KsID PickObjectNear(const KsID* objects, int count, KsID camera, int sx, int sy);

  float GetExposure() const { return m_fExposure; }
  float GetBlendWeight() const { return m_fBlendWeight; }

  // Post effects (ks_viewport_effects.cpp). Value 1 is the exposure level, value 2 the blend
  // weight; each is also written into the passes that exist. A Create... call builds the
  // record once for a size (the same size keeps it), 1 when built, 0 when a pass could not get
  // its effect (nothing is then kept and the Render... call renders plainly).
  void SetPostEffectValue1(float value);
  void SetPostEffectValue2(float value);
  void SetBlurParameters(int width, int height, float deviation, float multiplier);
  void SetExposureParameters(float exposure, float q1, float q2, float q3, float q4, float weight, float rate);
  int CreateBloom(int width, int height);
  void RenderBloom(KsID camera, int clearColor, int clearDepth, int iterations);
  int CreateHDR(int width, int height, float power);
  void RenderHDR(KsID camera, int clearColor, int clearDepth);
  int CreateExposureControl();
  void RenderExposureControl(KsID camera, int clearColor, int clearDepth);
  int CreateDepthMap(int width, int height, float a, float b, float c);
  void RenderDepthMap(KsID camera, int clearColor, int clearDepth);
  const KsBloomRecord* GetBloomRecord() const { return m_pBloom; }
  const KsHDRRecord* GetHDRRecord() const { return m_pHDR; }
  const KsExposureRecord* GetExposureRecord() const { return m_pExposure; }
  const KsDepthMapRecord* GetDepthMapRecord() const { return m_pDepthMap; }

 private:
  // The texture of every filled slot in slot order, then the null entry standing for the back
  // buffer when slot 0 is empty and a slot is left over; the entry count.
  int BuildTargetList(KsStageTexture** targets, int withBackBufferEntry) const;
  void RenderCamera(KsObject* camera, int clearColor, int clearDepth);
  // Deletes the post-effect records with their scenes and work viewports.
  void ReleasePostEffects();
  void ReleaseBloom();
  void ReleaseHDR();
  void ReleaseExposure();
  void ReleaseDepthMap();
  // The pick camera: the given one, else the last one rendered.
  KsCamera* PickCamera(KsID camera) const;
  // The screen point's ray in camera space.
  void PickRay(const KsCamera* camera, int sx, int sy, float* origin, float* direction) const;

  KsWorld* m_pWorld;
  int m_nSlot = -1;
  int m_nX, m_nY, m_nWidth, m_nHeight;
  int m_nRenderTarget = -1;
  float m_Background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  int m_bFog = 0;
  int m_nFogMode = 1;  // 1 linear, 2 exponential, else squared exponential
  float m_fFogDensity = 0.01f;
  float m_fFogStart = 10.0f;
  float m_fFogEnd = 300.0f;
  int m_nSlotCount;
  KsMaterial* m_pSlotMaterials[KS_VIEWPORT_MAX_SLOTS] = {};
  int m_SlotFrames[KS_VIEWPORT_MAX_SLOTS] = {-1, -1, -1, -1};
  int m_SlotStages[KS_VIEWPORT_MAX_SLOTS] = {};
  KsID m_LastCamera = 0;
  float m_fExposure = 2.0f;
  float m_fBlendWeight = 0.5f;
  float m_fBlurDeviation = 8.0f;
  float m_fBlurMultiplier = 1.5f;
  KsBloomRecord* m_pBloom = nullptr;
  KsHDRRecord* m_pHDR = nullptr;
  KsExposureRecord* m_pExposure = nullptr;
  KsDepthMapRecord* m_pDepthMap = nullptr;
};

KsID KSRegisterViewport(KsViewport* viewport);
void KSUnregisterViewport(KsViewport* viewport);
KsID KSGetViewportID(const KsViewport* viewport);
