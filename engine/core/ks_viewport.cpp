// Viewports: construction, rectangle, colours, render-target slots and the render operations.
#include "engine/core/ks_viewport.h"

#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_aux_passes.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_viewport_record.h"

KsID KSRegisterViewport(KsViewport* viewport) { return g_ViewportIDTable.Register(viewport, viewport->GetSlotField()); }
void KSUnregisterViewport(KsViewport* viewport) { g_ViewportIDTable.Unregister(viewport, viewport->GetSlotField()); }
KsID KSGetViewportID(const KsViewport* viewport) { return g_ViewportIDTable.GetID(viewport); }

KsViewport::KsViewport(KsWorld* world, int x, int y, int width, int height)
    : m_pWorld(world), m_nX(x), m_nY(y), m_nWidth(width), m_nHeight(height) {
  const int targets = KSGetMaxRenderTargets();
  m_nSlotCount = targets < KS_VIEWPORT_MAX_SLOTS ? targets : KS_VIEWPORT_MAX_SLOTS;
  if (m_nSlotCount < 0) m_nSlotCount = 0;
  m_nRenderTarget = KSCreateViewportRecord(world, x, y, width, height);
  SetBackgroundColor(0.0f, 0.0f, 0.0f, 1.0f);
}

KsViewport::~KsViewport() {
  ReleasePostEffects();
  for (int i = 0; i < KS_VIEWPORT_MAX_SLOTS; ++i) {
    if (m_pSlotMaterials[i]) m_pSlotMaterials[i]->SetRenderViewport(nullptr);
    m_pSlotMaterials[i] = nullptr;
  }
  if (m_pWorld) m_pWorld->GetViewportList().Remove(this);
  KSReleaseViewportRecord(m_nRenderTarget);
  m_nRenderTarget = -1;
}

void KsViewport::SetSize(int width, int height) {
  if (m_nRenderTarget < 0) return;
  m_nWidth = width;
  m_nHeight = height;
  KSSetViewportSize(m_nRenderTarget, width, height);
}

void KsViewport::GetRect(int* x, int* y, int* width, int* height) const {
  if (x) *x = m_nX;
  if (y) *y = m_nY;
  if (width) *width = m_nWidth;
  if (height) *height = m_nHeight;
}

void KsViewport::SetBackgroundColor(float r, float g, float b, float a) {
  if (m_nRenderTarget < 0) return;
  m_Background[0] = r;
  m_Background[1] = g;
  m_Background[2] = b;
  m_Background[3] = a;
  KSSetViewportBackground(m_nRenderTarget, r, g, b, a);
}

void KsViewport::GetBackgroundColor(float* r, float* g, float* b, float* a) const {
  if (m_nRenderTarget < 0) return;
  if (r) *r = m_Background[0];
  if (g) *g = m_Background[1];
  if (b) *b = m_Background[2];
  if (a) *a = m_Background[3];
}

void KsViewport::GetFogRange(float* start, float* end) const {
  if (start) *start = m_fFogStart;
  if (end) *end = m_fFogEnd;
}

void KsViewport::SetRenderTargetSlot(KsMaterial* material, int frame, int stage, int slot) {
  if (slot < 0 || slot >= m_nSlotCount) return;
  if (m_pSlotMaterials[slot]) m_pSlotMaterials[slot]->SetRenderViewport(nullptr);
  m_pSlotMaterials[slot] = material;
  m_SlotFrames[slot] = frame;
  m_SlotStages[slot] = stage;
  if (material) material->SetRenderViewport(this);
}

KsMaterial* KsViewport::GetRenderTargetSlot(int slot, int* frame, int* stage) const {
  if (slot < 0 || slot >= m_nSlotCount) return nullptr;
  if (frame) *frame = m_SlotFrames[slot];
  if (stage) *stage = m_SlotStages[slot];
  return m_pSlotMaterials[slot];
}

void KsViewport::RemoveRenderTarget(const KsMaterial* material, int frame, int stage) {
  for (int i = 0; i < m_nSlotCount; ++i) {
    if (m_pSlotMaterials[i] != material) continue;
    if (frame >= 0 && (m_SlotFrames[i] != frame || m_SlotStages[i] != stage)) continue;
    m_pSlotMaterials[i] = nullptr;
    m_SlotFrames[i] = -1;
    m_SlotStages[i] = 0;
  }
}

int KsViewport::BuildTargetList(KsStageTexture** targets, int withBackBufferEntry) const {
  int n = 0;
  for (int i = 0; i < m_nSlotCount; ++i)
    if (m_pSlotMaterials[i]) targets[n++] = m_pSlotMaterials[i]->GetTexture(m_SlotFrames[i], m_SlotStages[i]);
  if (withBackBufferEntry && n > 0 && !m_pSlotMaterials[0] && n < m_nSlotCount - 1) targets[n++] = nullptr;
  return n;
}

void KsViewport::RenderCamera(KsObject* camera, int clearColor, int clearDepth) {
  KsStageTexture* targets[KS_VIEWPORT_MAX_SLOTS + 1];
  const int n = BuildTargetList(targets, 1);
  KSRenderViewport(m_pWorld->GetGraphicsSystemID(), this, static_cast<KsCamera*>(camera), clearColor, clearDepth,
                   n ? targets : nullptr, n);
}

void KsViewport::SetClearBox(const int* box) {
  if (m_nRenderTarget >= 0) KSSetViewportClearBox(m_nRenderTarget, box);
}

void KsViewport::Render(KsID camera, int clearColor, int clearDepth) {
  if (m_nRenderTarget < 0) return;
  KsObject* object = KsGetObject(camera);
  if (!object) return;
  RenderCamera(object, clearColor, clearDepth);
  m_LastCamera = camera;
}

KsID KsViewport::RenderScene(KsID sceneID, int clearColor, int clearDepth) {
  Ks3DScene* scene = KSGetScene(sceneID);
  if (!scene || m_nRenderTarget < 0) return 0;
  KsCamera* camera = scene->GetScreenCamera();
  if (!camera) return 0;
  RenderCamera(camera, clearColor, clearDepth);
  m_LastCamera = KsGetObjectID(camera);
  return m_LastCamera;
}

void KsViewport::RenderWithMaterial(KsID cameraID, const KsID* objects, int count, int materialIndex, int clearColor,
                                    int clearDepth) {
  if (m_nRenderTarget < 0) return;
  KsObject* camera = KsGetObject(cameraID);
  KsMaterial* material = KSGetMaterial(materialIndex);
  if (!camera || !material) return;
  KsStageTexture* targets[KS_VIEWPORT_MAX_SLOTS + 1];
  const int n = BuildTargetList(targets, 0);
  KSRenderViewportWithMaterial(m_pWorld->GetGraphicsSystemID(), this, static_cast<KsCamera*>(camera), objects, count,
                               clearColor, clearDepth, material, n ? targets : nullptr, n);
}

void KsViewport::RenderObjects(KsID cameraID, const KsID* objects, int count, int materialIndex, int clearColor) {
  if (m_nRenderTarget < 0) return;
  KsObject* camera = KsGetObject(cameraID);
  KsMaterial* material = KSGetMaterial(materialIndex);
  if (!camera || !material) return;
  KsStageTexture* targets[KS_VIEWPORT_MAX_SLOTS + 1];
  const int n = BuildTargetList(targets, 1);
  KSRenderViewportObjects(m_pWorld->GetGraphicsSystemID(), this, static_cast<KsCamera*>(camera), objects, count,
                          clearColor, material, n ? targets : nullptr, n);
}

void KsViewport::RenderEffects(KsID objectID) {
  if (m_nRenderTarget < 0) return;
  KsObject* object = KsGetObject(objectID);
  if (!object) return;
  KsStageTexture* targets[KS_VIEWPORT_MAX_SLOTS + 1];
  const int n = BuildTargetList(targets, 1);
  KSRenderViewportEffects(m_pWorld->GetGraphicsSystemID(), this, object, n ? targets : nullptr, n);
}

namespace {

// Attaches the effect file "DepthEffect" with its technique "GenDepth" (found like every
// effect file of the world); false when it cannot be had.
bool AttachDepthEffect(KsMaterial* material) { return material->SetShaderByName("DepthEffect", "GenDepth") != 0; }

// The program's depth material, made in the world: no colours, power 1, opacity 1, with the
// depth effect. False when it cannot be made (it is then released, to be tried again).
bool MakeDepthMaterial(KsWorld* world) {
  const int index = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
  KsMaterial* material = KSGetMaterial(index);
  if (!material) return false;
  if (!AttachDepthEffect(material)) {
    world->ReleaseMaterial(index);
    return false;
  }
  g_nDepthMaterial = index;
  return true;
}

}  // namespace

void KsViewport::RenderDepth(KsID cameraID) {
  if (m_nRenderTarget < 0) return;
  KsObject* camera = KsGetObject(cameraID);
  if (!camera) return;
  if (!KSGetMaterial(g_nDepthMaterial) && !MakeDepthMaterial(m_pWorld)) return;
  KsStageTexture* targets[KS_VIEWPORT_MAX_SLOTS + 1];
  const int n = BuildTargetList(targets, 0);
  KSRenderViewportDepth(m_pWorld->GetGraphicsSystemID(), this, static_cast<KsCamera*>(camera), n ? targets[0] : nullptr);
  m_LastCamera = cameraID;
}

// A material leaving the world leaves every slot of the viewport.
void KSClearViewportTargets(KsViewport* viewport, const KsMaterial* material) {
  viewport->RemoveRenderTarget(material, -1, 0);
}
