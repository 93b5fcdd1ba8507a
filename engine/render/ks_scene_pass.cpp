// The standard scene pass: opening, fog, clear, camera, lights, world-view matrices and the
// alpha sort, the objects' buffer entries through fixed function, and the closing.
#include "engine/render/ks_scene_pass.h"

#include <cmath>
#include <cstring>

#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_render_states.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_viewport_record.h"

int KSMaterialShadersEnabled = 1;

namespace {

constexpr int kMaxLights = 8;

const D3DMATRIX* AsMatrix(const float* m) { return reinterpret_cast<const D3DMATRIX*>(m); }

void SendCached(IDirect3DDevice9* d, D3DRENDERSTATETYPE state, DWORD value, DWORD& cache) {
  if (value == cache) return;
  cache = value;
  d->SetRenderState(state, value);
}

// The surfaces a pass took for its targets; released after EndScene (or when it gives up).
struct TakenSurfaces {
  IDirect3DSurface9* Surfaces[KS_VIEWPORT_MAX_SLOTS + 1] = {};
  int Count = 0;
  ~TakenSurfaces() {
    for (int i = 0; i < Count; ++i) Surfaces[i]->Release();
  }
};

void BindTargets(KSDeviceRecord* r, const KsCamera* camera, KsStageTexture* const* targets, int count,
                 TakenSurfaces& taken) {
  IDirect3DDevice9* d = r->pDevice;
  if (!targets) count = 0;
  for (int i = 0; i < count && i <= KS_VIEWPORT_MAX_SLOTS; ++i) {
    const KsStageTexture* target = targets[i];
    if (!target) {
      if (i == 0) {
        d->SetRenderTarget(0, r->pBackBuffer);
        d->SetDepthStencilSurface(r->pCurrentDepthStencil);
      }
      continue;
    }
    KSTextureRecord* t = KSGetTextureRecord(target->DeviceIndex);
    if (!t || !t->pDeviceTexture) continue;
    IDirect3DSurface9* surface = nullptr;
    if (t->Kind == 2) {
      const auto face = static_cast<D3DCUBEMAP_FACES>(camera ? camera->GetCubeFace() : 0);
      static_cast<IDirect3DCubeTexture9*>(t->pDeviceTexture)->GetCubeMapSurface(face, 0, &surface);
    } else {
      static_cast<IDirect3DTexture9*>(t->pDeviceTexture)->GetSurfaceLevel(0, &surface);
    }
    if (!surface) continue;
    taken.Surfaces[taken.Count++] = surface;
    d->SetRenderTarget(static_cast<DWORD>(i), surface);
    if (t->pDepthSurface) d->SetDepthStencilSurface(t->pDepthSurface);
  }
}

// Opening shared by the passes: the debug-text scene closed, targets reset and bound, the
// scene begun, the viewport rectangle sent. The viewport record, or null when the pass ends.
KSViewportRecord* OpenPass(int deviceIndex, KSDeviceRecord* r, KsViewport* viewport, const KsCamera* camera,
                           KsStageTexture* const* targets, int count, TakenSurfaces& taken) {
  KSEndDebugText(deviceIndex);
  if (!viewport) return nullptr;
  KSViewportRecord* v = KSGetViewportRecord(viewport->GetRenderTarget());
  if (!v) return nullptr;
  KSRestoreBackBufferTarget(r, nullptr);
  BindTargets(r, camera, targets, count, taken);
  IDirect3DDevice9* d = r->pDevice;
  if (FAILED(d->BeginScene())) return nullptr;
  if (v->Changed || r->pCurrentViewport != &v->Viewport) {
    d->SetViewport(&v->Viewport);
    r->pCurrentViewport = &v->Viewport;
    v->Changed = 0;
  }
  return v;
}

void ApplyFog(KSDeviceRecord* r, const KsViewport* viewport) {
  r->FogRequested = viewport->IsFogEnabled();
  if (!r->FogRequested) {
    if (r->FogEnable) {
      r->FogEnable = 0;
      r->pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
      if (r->RangeFog) r->pDevice->SetRenderState(D3DRS_RANGEFOGENABLE, 0);
    }
    return;
  }
  KSViewportFog fog{};
  fog.Mode = viewport->GetFogMode();
  fog.Density = viewport->GetFogDensity();
  viewport->GetFogRange(&fog.Start, &fog.End);
  float alpha = 0.0f;
  viewport->GetBackgroundColor(&fog.Color[0], &fog.Color[1], &fog.Color[2], &alpha);
  KSApplyViewportFog(r, fog);
}

// Back to front: ascending view depth, equal depths keep their order; nodes are relinked.
void SortAlphaList(KsList<KsObject>& list) {
  auto depth = [](KsListNode* n) { return *static_cast<KsObject*>(n->pData)->GetViewDepthSlot(); };
  for (int bound = list.GetCount() - 1; bound > 0; --bound) {
    bool exchanged = false;
    KsListNode* node = list.GetHead();
    for (int i = 0; i < bound && node && node->pNext; ++i) {
      KsListNode* next = node->pNext;
      if (depth(node) > depth(next)) {
        list.MoveTowardTail(node);  // node now follows next
        exchanged = true;
      } else {
        node = next;
      }
    }
    if (!exchanged) break;
  }
}

void PrepareGroups(Ks3DScene* scene, const float* view) {
  for (KsRenderGroup* g = scene->GetRenderGroupList(); g; g = g->next) {
    for (KsList<KsObject>* list : {&g->opaque, &g->alpha}) {
      for (KsListNode* n = list->GetHead(); n; n = n->pNext) {
        auto* object = static_cast<KsObject*>(n->pData);
        float* wv = object->GetWorldViewMatrix();
        KSMatrix4x4Multiply(wv, object->GetWorldMatrix(), view);
        float centre[3];
        KSTransformPoint(centre, object->GetBoundingSphereData(), wv);
        *object->GetViewDepthSlot() = centre[2];
      }
    }
    if (g->alpha.GetCount() > 0 && (g->flags & 1)) SortAlphaList(g->alpha);
  }
}

void DrawEntry(IDirect3DDevice9* d, const KSBufferEntry* e) {
  d->SetStreamSource(0, e->pVertexBuffer, 0, static_cast<UINT>(e->Stride));
  d->SetIndices(e->pIndexBuffer);
  d->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(e->PrimitiveType), 0, 0, static_cast<UINT>(e->VertexCount),
                          0, static_cast<UINT>(e->PrimitiveCount));
}

// The world matrix of a billboard entry facing the camera: turning (low 24 bits 0) or upright.
void BillboardWorld(const KsBillboardData& b, const float* wv, float* out) {
  float centre[3];
  KSTransformPoint(centre, b.Position, wv);
  if ((b.Type & 0xFFFFFF) == 0) {
    const float c = std::cos(b.Rotation), s = std::sin(b.Rotation), y = b.FloatWord;
    const float m[16] = {c, s, 0, 0, -s * y, c * y, 0, 0, 0, 0, 1, 0, centre[0], centre[1], centre[2], 1};
    std::memcpy(out, m, sizeof m);
  } else {
    std::memcpy(out, wv, 16 * sizeof(float));
    out[0] = 1, out[1] = 0, out[4] = 0, out[5] = 1;
    out[12] = centre[0], out[13] = centre[1], out[14] = centre[2];
  }
}

class StandardPass {
 public:
  explicit StandardPass(KSDeviceRecord* r) : m_r(r), m_d(r->pDevice) {}

  void DrawObject(KsObject* object) {
    float* wv = object->GetWorldViewMatrix();
    KSVertexBufferGroup* group = nullptr;
    if (object->GetGeometryHead()) {
      float wvp[16];
      KSApplyProjection(wvp, wv, m_pProjection);
      DWORD clipping = 1;
      if (object->GetViewingCheck()) {
        const int where = object->TestFrustum(wvp);
        if (where == 1) return;
        clipping = where == 3 ? 1 : 0;
      }
      if (g_nClippingOff) clipping = 0;
      SendCached(m_d, D3DRS_CLIPPING, clipping, m_r->Clipping);
      if (object->BuildDeviceBuffers(-1)) group = KSGetVertexBufferGroup(object->GetDeviceBufferID());
    }
    if (!group) {
      m_d->SetTransform(D3DTS_WORLD, AsMatrix(wv));
    } else {
      KSApplyObjectRenderStates(m_r, m_d, object->GetRenderOptions());
      object->RunPreRender();
      if (!object->GetMaterialOpacityColours()) m_nAlpha = static_cast<int>(object->GetOpacity() * 255.0f);
      m_d->SetTransform(D3DTS_WORLD, AsMatrix(wv));
      SendCached(m_d, D3DRS_ALPHABLENDENABLE, static_cast<DWORD>(object->IsAlpha() != 0), m_r->AlphaBlendEnable);
      bool worldIsBillboard = false;
      for (int i = 0; i < group->EntryCount; ++i) {
        const KSBufferEntry* e = group->ppEntries[i];
        if (e && e->Show) DrawEntryOf(object, e, worldIsBillboard);
      }
    }
    if (!m_r->Lighting) {
      m_r->Lighting = 1;
      m_d->SetRenderState(D3DRS_LIGHTING, 1);
    }
    object->RunPostRender();
    if (object->GetShowBoundingBox()) KSDrawBoundingBox(m_r, object);
  }

  const float* m_pProjection = nullptr;

 private:
  void DrawEntryOf(KsObject* object, const KSBufferEntry* e, bool& worldIsBillboard) {
    const KsGeometry* element = e->pElement;
    const KsBillboardData* billboard = element ? element->Billboard() : nullptr;
    if (billboard && (billboard->Type >> 24) == 0) {
      float world[16];
      BillboardWorld(*billboard, object->GetWorldViewMatrix(), world);
      m_d->SetTransform(D3DTS_WORLD, AsMatrix(world));
      worldIsBillboard = true;
    } else if (worldIsBillboard) {
      m_d->SetTransform(D3DTS_WORLD, AsMatrix(object->GetWorldViewMatrix()));
      worldIsBillboard = false;
    }
    KsMaterial* material = element ? KSGetMaterial(element->Material) : nullptr;
    if (material && object->GetMaterialOpacityColours()) m_nAlpha = static_cast<int>(material->GetOpacity() * 255.0f);
    KSBindMaterial(m_r, material, object->IsAlpha(), m_nAlpha, 1, object->GetDeviceEntryMode());
    if (m_r->pCurrentShader) {
      m_d->SetVertexShader(nullptr);
      m_d->SetPixelShader(nullptr);
      m_r->pCurrentShader = nullptr;
    }
    SendCached(m_d, D3DRS_LIGHTING, static_cast<DWORD>(e->Lighting != 0), m_r->Lighting);
    if (m_r->FVF != e->FVF) {
      m_r->FVF = e->FVF;
      m_d->SetFVF(e->FVF);
    }
    DrawEntry(m_d, e);
    m_r->PrimitiveCount += e->PrimitiveCount;
    m_r->VertexCount += e->VertexCount;
  }

  KSDeviceRecord* m_r;
  IDirect3DDevice9* m_d;
  int m_nAlpha = 255;
};

void ForgetCamera(KSDeviceRecord* r) {
  if (!r->pCurrentCamera) return;
  r->pDevice->SetTransform(D3DTS_PROJECTION, &g_KsIdentityMatrix);
  r->pDevice->SetTransform(D3DTS_WORLD, &g_KsIdentityMatrix);
  r->pCurrentCamera = nullptr;
}

void ClearTextureUse(const KSDeviceRecord* r) {
  for (int i = 0; i < g_TextureRecordTable.GetCount(); ++i)
    if (KSTextureRecord* t = KSGetTextureRecord(i); t && t->pDevice == r) t->Used = 0;
}

void RenderSceneStandard(int deviceIndex, KSDeviceRecord* r, KsViewport* viewport, KsCamera* camera, int clearColor, int clearDepth,
                         KsStageTexture* const* targets, int targetCount) {
  TakenSurfaces taken;
  KSViewportRecord* v = OpenPass(deviceIndex, r, viewport, camera, targets, targetCount, taken);
  if (!v) return;
  IDirect3DDevice9* d = r->pDevice;
  ApplyFog(r, viewport);
  KSClearViewportRecord(v, clearColor, clearDepth, 0, 0);
  Ks3DScene* scene = camera ? camera->GetScenePointer() : nullptr;
  if (!scene) {
    ForgetCamera(r);
    d->EndScene();
    return;
  }
  const float* ambient = scene->GetAmbientLight();
  KSSetAmbientLight(r, ambient[0], ambient[1], ambient[2]);
  float view[16];
  camera->GetViewMatrix(view);
  if (r->pCurrentCamera != camera || camera->IsProjectionChanged()) {
    r->pCurrentCamera = camera;
    d->SetTransform(D3DTS_PROJECTION, AsMatrix(camera->GetProjectionMatrix()));
    camera->ClearProjectionChanged();
  }

  int lights = 0;
  for (KsListNode* n = scene->GetLightList().GetHead(); n && lights < kMaxLights; n = n->pNext) {
    auto* light = static_cast<KsLight*>(n->pData);
    if (light->IsOn()) KSSetHardwareLight(r, lights++, light, view);
  }
  r->LightsInUse = lights;

  PrepareGroups(scene, view);
  r->PrimitiveCount = r->VertexCount = 0;
  ClearTextureUse(r);
  for (KsListNode* n = scene->GetParticleSystemList().GetHead(); n; n = n->pNext)
    static_cast<KsParticleSystem*>(n->pData)->UpdateParticleRolling(view);

  StandardPass pass(r);
  pass.m_pProjection = camera->GetProjectionMatrix();
  for (KsListNode* n = scene->GetNextDrawnObject(1); n; n = scene->GetNextDrawnObject(0))
    pass.DrawObject(static_cast<KsObject*>(n->pData));

  for (int i = 0; i < r->LightsInUse; ++i) d->LightEnable(static_cast<DWORD>(i), FALSE);
  r->LightsInUse = 0;
  d->EndScene();
}

}  // namespace

void KSRenderViewport(int deviceIndex, KsViewport* viewport, KsCamera* camera, int clearColor, int clearDepth,
                      KsStageTexture* const* targets, int targetCount) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !r->pDevice) return;
  RenderSceneStandard(deviceIndex, r, viewport, camera, clearColor, clearDepth, targets, targetCount);
}

void KSRenderCubeMapFaces(int deviceIndex, KsViewport* viewport, KsCamera* camera, const float* p,
                          KsStageTexture* cubeTarget) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !camera) return;
  // Axis codes 0 X, 1 Y, 2 Z; each face turns with replace, then global steps.
  struct Turn {
    int Axis;
    float Degrees;
  };
  static constexpr Turn kFaces[6][2] = {{{0, 90}, {2, -90}}, {{0, 90}, {2, 90}}, {{0, 180}, {-1, 0}},
                                        {{-1, 0}, {-1, 0}},  {{0, 90}, {-1, 0}}, {{0, -90}, {1, 180}}};
  for (int face = 0; face < 6; ++face) {
    camera->SetCubeFace(face);
    if (kFaces[face][0].Axis < 0) {
      camera->Translate(p[0], p[1], p[2], 0, 1);
    } else {
      camera->Rotate(kFaces[face][0].Axis, kFaces[face][0].Degrees, 0, 1);
      if (kFaces[face][1].Axis >= 0) camera->Rotate(kFaces[face][1].Axis, kFaces[face][1].Degrees, 2, 1);
      camera->Translate(p[0], p[1], p[2], 2, 1);
    }
    KsStageTexture* targets[1] = {cubeTarget};
    KSRenderViewport(deviceIndex, viewport, camera, 1, 1, targets, 1);
  }
  KSApplyDefaultStates(r);
}

void KSGetRenderStatistics(int deviceIndex, int* primitives, int* vertices) {
  const KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (primitives) *primitives = r ? r->PrimitiveCount : 0;
  if (vertices) *vertices = r ? r->VertexCount : 0;
}

void KSSetViewportBackground(int viewportRecord, float r, float g, float b, float a) {
  KSViewportRecord* v = KSGetViewportRecord(viewportRecord);
  if (!v) return;
  v->ClearColor = D3DCOLOR_ARGB(KSPackComponent(a), KSPackComponent(r), KSPackComponent(g), KSPackComponent(b));
}

void KSDrawBoundingBox(KSDeviceRecord* r, KsObject* object) {
  IDirect3DDevice9* d = r->pDevice;
  SendCached(d, D3DRS_LIGHTING, 0, r->Lighting);
  KSBindMaterial(r, nullptr, 0, 255, 1, 1);
  const float* b = object->GetBoundingBoxData();  // min x, max x, min y, max y, min z, max z
  const float corners[8][3] = {{b[1], b[3], b[4]}, {b[0], b[3], b[4]}, {b[0], b[3], b[5]}, {b[1], b[3], b[5]},
                               {b[1], b[2], b[4]}, {b[0], b[2], b[4]}, {b[0], b[2], b[5]}, {b[1], b[2], b[5]}};
  static constexpr WORD kLines[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
  KSBufferEntry entry{};
  if (!KSMakeEntryBuffers(d, &entry, corners, sizeof corners, kLines, 24, sizeof kLines)) {
    KSReleaseField(entry.pVertexBuffer);
    KSReleaseField(entry.pIndexBuffer);
    return;
  }
  if (r->pCurrentShader) {
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
    r->pCurrentShader = nullptr;
  }
  if (r->FVF != D3DFVF_XYZ) {
    r->FVF = D3DFVF_XYZ;
    d->SetFVF(D3DFVF_XYZ);
  }
  entry.PrimitiveType = D3DPT_LINELIST;
  entry.VertexCount = 8;
  entry.PrimitiveCount = 12;
  entry.Stride = 12;
  DrawEntry(d, &entry);
  KSReleaseField(entry.pVertexBuffer);
  KSReleaseField(entry.pIndexBuffer);
}

void KSSetHardwareLight(KSDeviceRecord* r, int index, KsLight* light, const float* view) {
  if (index < 0 || index >= kMaxLights) return;
  float* m = light->GetWorldViewMatrix();
  KSMatrix4x4Multiply(m, light->GetWorldMatrix(), view);
  D3DLIGHT9 l{};
  switch (light->GetType()) {
    case 1: l.Type = D3DLIGHT_POINT; break;
    case 2: l.Type = D3DLIGHT_DIRECTIONAL; break;
    case 3: l.Type = D3DLIGHT_SPOT; break;
    default: return;
  }
  const float range = light->GetRange();
  l.Attenuation0 = 1.0f;
  l.Attenuation1 = 0.0f;
  // Range 0 gives an infinite coefficient, as division by zero does.
  l.Attenuation2 = range != 0.0f ? 1.0f / (range * range) : INFINITY;
  l.Range = range;
  float c[3];
  light->GetColor(&c[0], &c[1], &c[2]);
  const float intensity = light->GetIntensity();
  l.Diffuse = {c[0] * intensity, c[1] * intensity, c[2] * intensity, 0.0f};
  l.Specular = l.Diffuse;
  l.Ambient = {0.2f * l.Diffuse.r, 0.2f * l.Diffuse.g, 0.2f * l.Diffuse.b, 0.0f};
  l.Position = {m[12], m[13], m[14]};
  float axis[3] = {0, 0, 0};
  const int code = light->GetFaceAxis();
  axis[code % 3] = code < 3 ? 1.0f : -1.0f;
  float dir[3] = {axis[0] * m[0] + axis[1] * m[4] + axis[2] * m[8], axis[0] * m[1] + axis[1] * m[5] + axis[2] * m[9],
                  axis[0] * m[2] + axis[1] * m[6] + axis[2] * m[10]};
  KSVec3Normalize(dir);
  l.Direction = {dir[0], dir[1], dir[2]};
  if (l.Type == D3DLIGHT_SPOT) {
    float inner = 0, outer = 0, falloff = 0;
    light->GetConeAngles(&inner, &outer, &falloff);
    l.Theta = inner / 180.0f * 3.14159f;
    l.Phi = outer / 180.0f * 3.14159f;
    l.Falloff = falloff;
  }
  r->pDevice->SetLight(static_cast<DWORD>(index), &l);
  r->pDevice->LightEnable(static_cast<DWORD>(index), TRUE);
}
