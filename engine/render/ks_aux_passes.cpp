// The post-effect, depth and object-list passes of a viewport.
//
// Shader and effect records do not exist yet: where these passes would draw through a
// material's effect or vertex/pixel shader, they draw through fixed function with the same
// material (marked "fixed-function stand-in" below) until the effect records replace it.
#include "engine/render/ks_aux_passes.h"

#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_pass_steps.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_viewport_record.h"

int g_nDepthMaterial = -1;

namespace {

const D3DMATRIX* AsMatrix(const float* m) { return reinterpret_cast<const D3DMATRIX*>(m); }

// The object's vertex-buffer group, its buffers built first; null without geometry or buffers.
KSVertexBufferGroup* BuiltGroup(KsObject* object) {
  if (!object->GetGeometryHead() || !object->BuildDeviceBuffers(-1)) return nullptr;
  return KSGetVertexBufferGroup(object->GetDeviceBufferID());
}

// The object steps shared by the depth and object-list passes: world-view-projection, the
// clipping decision, the CPU skin and the device buffers; the group to draw, or null when the
// object is skipped (wholly outside, or no buffers).
KSVertexBufferGroup* PrepareListedObject(KSDeviceRecord* r, KsObject* object, const float* projection) {
  if (!object->GetGeometryHead()) return nullptr;
  float wvp[16];
  KSApplyProjection(wvp, object->GetWorldViewMatrix(), projection);
  if (!KSSendObjectClipping(r, object, wvp)) return nullptr;
  KSSkinOnCpu(object);
  return BuiltGroup(object);
}

// The visible entries of the group drawn under the world transform in force, FVF cached.
void DrawVisibleEntries(KSDeviceRecord* r, const KSVertexBufferGroup* group) {
  for (int i = 0; i < group->EntryCount; ++i) {
    const KSBufferEntry* e = group->ppEntries[i];
    if (!e || !e->Show) continue;
    KSSendFVF(r, e->FVF);
    KSDrawBufferEntry(r->pDevice, e);
  }
}

void SendFogOffCached(KSDeviceRecord* r) {
  if (!r->FogEnable) return;
  r->FogEnable = 0;
  r->pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
  if (r->RangeFog) r->pDevice->SetRenderState(D3DRS_RANGEFOGENABLE, 0);
}

}  // namespace

void KSRenderViewportEffects(int deviceIndex, KsViewport* viewport, KsObject* screen, KsStageTexture* const* targets,
                             int targetCount) {
  const KSVertexBufferGroup* group = screen ? BuiltGroup(screen) : nullptr;
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  KSViewportRecord* v = viewport ? KSGetViewportRecord(viewport->GetRenderTarget()) : nullptr;
  if (!group || !r || !r->pDevice || !v) return;
  IDirect3DDevice9* d = r->pDevice;
  KSEndDebugText(deviceIndex);
  KSRestoreBackBufferTarget(r, nullptr);
  KSTakenSurfaces taken;
  KSBindPassTargets(r, nullptr, targets, targetCount, 0, taken);
  const HRESULT begun = d->BeginScene();
  d->SetViewport(&v->Viewport);
  r->pCurrentViewport = nullptr;
  if (FAILED(begun)) return;
  KSForgetCamera(r);
  KSSendCached(d, D3DRS_ZENABLE, 0, r->ZEnable);
  KSSendCached(d, D3DRS_ZWRITEENABLE, 0, r->ZWrite);
  KSSendCached(d, D3DRS_ALPHABLENDENABLE, 0, r->AlphaBlendEnable);
  bool identityWorld = false;
  for (int i = group->EntryCount - 1; i >= 0; --i) {
    const KSBufferEntry* e = group->ppEntries[i];
    if (!e || !e->Show) continue;
    KsMaterial* material = e->pElement ? KSGetMaterial(e->pElement->Material) : nullptr;
    if (!material || !KSGetMaterialRecord(material->GetDeviceIndex())) continue;
    // Fixed-function stand-in for the entry's effect or shader: the quad's clip-space corners
    // need identity transforms, and its material's textures are modulated as bound.
    if (!identityWorld) {
      d->SetTransform(D3DTS_WORLD, &g_KsIdentityMatrix);
      identityWorld = true;
    }
    KSBindMaterial(r, material, 0, 255, 1, 1);
    KSDropShaders(r);
    KSSendCached(d, D3DRS_LIGHTING, static_cast<DWORD>(e->Lighting != 0), r->Lighting);
    KSSendFVF(r, e->FVF);
    KSDrawBufferEntry(d, e);
  }
  taken.Release();
  d->EndScene();
  r->FVF = 0;
}

void KSRenderViewportDepth(int deviceIndex, KsViewport* viewport, KsCamera* camera, KsStageTexture* target) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  KSViewportRecord* v = viewport ? KSGetViewportRecord(viewport->GetRenderTarget()) : nullptr;
  if (!r || !r->pDevice || !v || !camera) return;
  IDirect3DDevice9* d = r->pDevice;
  KSEndDebugText(deviceIndex);
  KSRestoreBackBufferTarget(r, nullptr);
  KSTakenSurfaces taken;
  KsStageTexture* targets[1] = {target};
  KSBindPassTargets(r, camera, targets, 1, 1, taken);
  if (v->Changed || r->pCurrentViewport != &v->Viewport) {
    d->SetViewport(&v->Viewport);
    r->pCurrentViewport = &v->Viewport;
    v->Changed = 0;
  }
  r->FogRequested = viewport->IsFogEnabled();
  SendFogOffCached(r);
  KSClearViewportRecord(v, 1, 1, 0, 0);

  float view[16];
  KSSendCamera(r, camera, view);
  Ks3DScene* scene = camera->GetScenePointer();
  if (!scene) return;
  for (KsRenderGroup* g = scene->GetRenderGroupList(); g; g = g->next)
    for (KsList<KsObject>* list : {&g->opaque, &g->alpha})
      for (KsListNode* n = list->GetHead(); n; n = n->pNext) {
        auto* object = static_cast<KsObject*>(n->pData);
        KSMatrix4x4Multiply(object->GetWorldViewMatrix(), object->GetWorldMatrix(), view);
      }
  KsMaterial* material = KSGetMaterial(g_nDepthMaterial);
  if (!material || FAILED(d->BeginScene())) return;

  // Fixed-function stand-in for the depth effect's first pass: the depth material is bound
  // once, without textures, and every object draws through it.
  KSDropShaders(r);
  KSBindMaterial(r, material, 0, 255, 1, 0);
  const float* projection = camera->GetProjectionMatrix();
  for (KsListNode* n = scene->GetNextDrawnObject(1); n; n = scene->GetNextDrawnObject(0)) {
    auto* object = static_cast<KsObject*>(n->pData);
    const KSVertexBufferGroup* group = PrepareListedObject(r, object, projection);
    if (!group) continue;
    d->SetTransform(D3DTS_WORLD, AsMatrix(object->GetWorldViewMatrix()));
    DrawVisibleEntries(r, group);
  }
  d->EndScene();
}

void KSRenderViewportObjects(int deviceIndex, KsViewport* viewport, KsCamera* camera, const KsID* objects, int count,
                             int clearColor, KsMaterial* material, KsStageTexture* const* targets, int targetCount) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !r->pDevice || !camera) return;
  KSTakenSurfaces taken;
  KSViewportRecord* v = KSOpenPass(deviceIndex, r, viewport, camera, targets, targetCount, 0, taken);
  if (!v) return;
  IDirect3DDevice9* d = r->pDevice;
  d->SetRenderState(D3DRS_FOGENABLE, 0);  // for this pass only: the cache keeps its value
  KSSendCached(d, D3DRS_LIGHTING, 1, r->Lighting);
  KSClearViewportRecord(v, clearColor, 1, 0, 0);
  float view[16];
  KSSendCamera(r, camera, view);
  KSBindMaterial(r, material, 0, 255, 1, 0);
  KSDropShaders(r);
  const float* projection = camera->GetProjectionMatrix();
  for (int i = 0; objects && i < count; ++i) {
    KsObject* object = KsGetObject(objects[i]);
    if (!object || !object->IsVisible()) continue;
    KSMatrix4x4Multiply(object->GetWorldViewMatrix(), object->GetWorldMatrix(), view);
    const KSVertexBufferGroup* group = PrepareListedObject(r, object, projection);
    if (!group) continue;
    d->SetTransform(D3DTS_WORLD, AsMatrix(object->GetWorldViewMatrix()));
    DrawVisibleEntries(r, group);
  }
  taken.Release();
  d->EndScene();
  d->SetRenderState(D3DRS_FOGENABLE, r->FogEnable);
}
