// The DirectX helper interface (see the header).
#include "engine/render/kestrel_dx.h"

#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_pass_steps.h"
#include "engine/render/ks_render_states.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_shader_description.h"
#include "engine/render/ks_viewport_record.h"

namespace {

// Lets code outside the back end reach a world's Direct3D side by ID. A world ID is turned into
// its device record, and object, element and material numbers are followed link by link to a
// buffer entry, a texture or a material block; a missing link ends the call quietly with null, 0
// or a default format. The state setter and the reset write the record's caches as well as the
// device, because the render passes compare against the same fields. Transforms go straight to the
// device.
KSDeviceRecord* RecordOf(KsID world) {
  const KsWorld* w = KSGetWorld(world);
  return w ? KSGetDeviceRecord(w->GetGraphicsSystemID()) : nullptr;
}

// The buffer entry of a mesh element of the object, its buffers built first; or null.
const KSBufferEntry* MeshEntry(KsID world, KsID objectID, int element) {
  // The record is not used here; the test keeps buffers from being built for a world that has no
  // device record.
  if (!RecordOf(world)) return nullptr;
  KsObject* object = KsGetObject(objectID);
  const KsGeometry* g = object ? object->GetGeometry(element) : nullptr;
  if (!g || !g->Mesh() || !object->BuildDeviceBuffers(-1)) return nullptr;
  // The buffer ID is read after the build has succeeded, so the group found is the one the build
  // left in place.
  const KSVertexBufferGroup* group = KSGetVertexBufferGroup(object->GetDeviceBufferID());
  // Entries are matched by element pointer, not by element number, so the group's order need not
  // follow the object's, and empty slots are passed over.
  for (int i = 0; group && i < group->EntryCount; ++i)
    if (group->ppEntries[i] && group->ppEntries[i]->pElement == g) return group->ppEntries[i];
  return nullptr;
}

// Unlike MeshEntry this neither builds buffers nor asks for a mesh, so it answers for other kinds
// of element too. A negative material number means the element has none.
KsMaterial* MeshMaterial(KsID objectID, int element) {
  const KsObject* object = KsGetObject(objectID);
  const KsGeometry* g = object ? object->GetGeometry(element) : nullptr;
  return g && g->Material >= 0 ? KSGetMaterial(g->Material) : nullptr;
}

// The cached render state of a number among the eleven, or null.
DWORD* CachedState(KSDeviceRecord* r, D3DRENDERSTATETYPE state) {
  switch (state) {
    case D3DRS_ZENABLE: return &r->ZEnable;
    case D3DRS_ZWRITEENABLE: return &r->ZWrite;
    case D3DRS_ALPHATESTENABLE: return &r->AlphaTest;
    case D3DRS_SRCBLEND: return &r->SrcBlend;
    case D3DRS_DESTBLEND: return &r->DestBlend;
    case D3DRS_ALPHAREF: return &r->AlphaRef;
    case D3DRS_FOGENABLE: return &r->FogEnable;
    case D3DRS_SPECULARENABLE: return &r->SpecularEnable;
    case D3DRS_LIGHTING: return &r->Lighting;
    case D3DRS_NORMALIZENORMALS: return &r->NormalizeNormals;
    case D3DRS_DEPTHBIAS: return &r->DepthBias;
    // D3DRS_ALPHABLENDENABLE ends here although the record has an AlphaBlendEnable field:
    // KSSetWorldRenderState neither sends nor caches it.
    default: return nullptr;
  }
}

}  // namespace

IDirect3DDevice9* KSGetWorldDevice(KsID world) {
  KSDeviceRecord* r = RecordOf(world);
  return r ? r->pDevice : nullptr;
}

IDirect3DSurface9* KSGetWorldBackBuffer(KsID world) {
  KSDeviceRecord* r = RecordOf(world);
  return r ? r->pBackBuffer : nullptr;
}

// Fog and the two shaders are switched off on the device directly. The other values are first
// written to the record, and KSApplyDefaultStates comes last so that it runs with the finished
// set. ZEnable, ZWrite, AlphaRef and NormalizeNormals are not assigned here.
void KSResetWorldRenderStates(KsID world) {
  KSDeviceRecord* r = RecordOf(world);
  if (!r) return;
  // With no current viewport recorded, a pass that compares against this pointer sends its
  // viewport again.
  r->pCurrentViewport = nullptr;
  r->FogEnable = 0;
  r->pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
  r->pDevice->SetVertexShader(nullptr);
  r->pDevice->SetPixelShader(nullptr);
  r->pCurrentShader = nullptr;
  r->MultiSample = 0;
  r->SpecularEnable = 1;
  r->Clipping = 1;
  r->AlphaBlendEnable = 0;
  r->SrcBlend = D3DBLEND_SRCALPHA;
  r->DestBlend = D3DBLEND_INVSRCALPHA;
  for (int s = 0; s < KS_MAX_STAGES; ++s) {
    r->FilterCode[s] = 2;
    r->AddressCode[s] = 0;
  }
  r->Lighting = 0;
  r->FogRequested = 0;
  r->FogMode = 1;
  r->FogColor[0] = r->FogColor[1] = r->FogColor[2] = 0.0f;
  r->FogStart = 10.0f;
  r->FogEnd = 1000.0f;
  r->FogDensity = 0.01f;
  r->DepthBias = 0;
  // The alpha test is switched on just where the device reports the greater-or-equal comparison.
  r->AlphaTest = (r->Caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL) ? 1 : 0;
  KSApplyDefaultStates(r);
}

// The stride is written on success alone; when null is returned the caller's variable keeps its
// old value.
IDirect3DVertexBuffer9* KSGetMeshVertexBuffer(KsID world, KsID object, int element, int* stride) {
  const KSBufferEntry* e = MeshEntry(world, object, element);
  if (!e) return nullptr;
  if (stride) *stride = e->Stride;
  return e->pVertexBuffer;
}

IDirect3DIndexBuffer9* KSGetMeshIndexBuffer(KsID world, KsID object, int element) {
  const KSBufferEntry* e = MeshEntry(world, object, element);
  return e ? e->pIndexBuffer : nullptr;
}

IDirect3DBaseTexture9* KSGetMeshTexture(KsID world, KsID object, int element, int layer) {
  KSDeviceRecord* r = RecordOf(world);
  KsMaterial* m = r && layer >= 0 ? MeshMaterial(object, element) : nullptr;
  if (!m) return nullptr;
  const float position = m->GetFramePosition();
  // The cast drops the fraction, so a frame position of 2.7 picks the texture of frame 2.
  return KSGetMaterialTexture(r, m, static_cast<int>(position), layer);
}

IDirect3DBaseTexture9* KsMaterialTargetTexture(KsID world, int material) {
  KSDeviceRecord* r = RecordOf(world);
  KsMaterial* m = r && material >= 0 ? KSGetMaterial(material) : nullptr;
  return m ? KSGetMaterialTexture(r, m, 0, 0) : nullptr;
}

const D3DMATERIAL9* KSGetMeshMaterial(KsID world, KsID object, int element) {
  KsMaterial* m = RecordOf(world) ? MeshMaterial(object, element) : nullptr;
  const KSMaterialRecord* record = m ? KSGetMaterialRecord(m->GetDeviceIndex()) : nullptr;
  return record ? &record->Block : nullptr;
}

D3DFORMAT KSGetWorldTextureFormat(KsID world, int alpha) {
  const KSDeviceRecord* r = RecordOf(world);
  const KSTextureFormat* f = r ? (alpha ? r->pCurrentAlpha : r->pCurrentOpaque) : nullptr;
  return f ? f->Format : D3DFMT_X8R8G8B8;
}

HRESULT KSDrawWorldLines(KsID world, int mode, const float* points, int count) {
  KSDeviceRecord* r = RecordOf(world);
  // Nothing to draw also returns 0, which equals S_OK, so the result does not tell whether lines
  // were sent.
  if (!r || !points || count < 1) return 0;
  KSSendFVF(r, D3DFVF_XYZ);
  // Points are taken in pairs: 5 points give 2 lines and the last point is unused. The stride of
  // 12 is three floats.
  if (mode == 1) return r->pDevice->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(count / 2), points, 12);
  // Here count is the number of segments, so a count of 4 reads 5 points, 60 bytes in all.
  return r->pDevice->DrawPrimitiveUP(D3DPT_LINESTRIP, static_cast<UINT>(count), points, 12);
}

void KSDrawWorldTriangles(KsID world, int layout, int vertexCount, int texSets, const int* setSizes,
                          const void* vertices) {
  KSDeviceRecord* r = RecordOf(world);
  if (!r || !vertices) return;
  // This comes before the layout is checked, so a call with an unknown layout draws nothing but
  // still drops the shaders.
  KSDropShaders(r);
  DWORD fvf = 0;
  int words = 0;
  switch (layout) {
    case 256: fvf = D3DFVF_XYZ, words = 3; break;
    case 512: fvf = D3DFVF_XYZ | D3DFVF_NORMAL, words = 6; break;
    // Words are 4-byte units: three position floats and one packed colour make 4.
    case 1280: fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE, words = 4; break;
    // XYZRHW positions are already in screen space, so the world, view and projection transforms
    // do not act on them.
    case 1536: fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE, words = 5; break;
    default: return;
  }
  if (texSets > 0 && setSizes) {
    fvf = KSMakeTexCoordFVF(fvf, texSets, setSizes, 0, 0);
    // The stride has to grow with the texture coordinates named in the FVF. Layout 1280 with two
    // sets of 2 floats gives 4 + 2 + 2 = 8 words, a stride of 32 bytes.
    for (int i = 0; i < texSets; ++i) words += setSizes[i];
  }
  KSSendFVF(r, fvf);
  // Leftover vertices are ignored: 7 vertices draw 2 triangles.
  r->pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertexCount / 3), vertices,
                              static_cast<UINT>(words * 4));
}

void KSClearViewport(KsID world, KsID viewportID, int clearTarget, int clearDepth) {
  KSDeviceRecord* r = RecordOf(world);
  const KsViewport* viewport = r ? KSGetViewport(viewportID) : nullptr;
  KSViewportRecord* v = viewport ? KSGetViewportRecord(viewport->GetRenderTarget()) : nullptr;
  if (!v) return;
  // The target must be set before the viewport, because SetRenderTarget resets the viewport to the
  // whole surface and the clear would then reach beyond this viewport's rectangle.
  r->pDevice->SetRenderTarget(0, r->pBackBuffer);
  r->pDevice->SetDepthStencilSurface(r->pCurrentDepthStencil);
  r->pDevice->SetViewport(&v->Viewport);
  // The viewport was sent without being recorded, so the pointer is cleared and no later pass
  // takes an older one for current.
  r->pCurrentViewport = nullptr;
  KSClearViewportRecord(v, clearTarget, clearDepth, 0, 0);
}

void KSSetCameraTransforms(KsID world, KsID cameraID) {
  KSDeviceRecord* r = RecordOf(world);
  KsObject* object = r ? KsGetObject(cameraID) : nullptr;
  if (!object) return;
  float view[16];
  KSMatrixToViewMatrix(object->GetWorldMatrix(), view);
  // Recorded for any kind of object, while the projection stays as it was unless the object is a
  // camera.
  r->pCurrentCamera = object;
  // Any object is accepted; only a camera has a projection of its own.
  auto* camera = object->GetKind() == KS_OBJECT_CAMERA ? static_cast<KsCamera*>(object) : nullptr;
  if (camera) {
    r->pDevice->SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(camera->GetProjectionMatrix()));
    camera->ClearProjectionChanged();
  }
  // With the view held in the world slot and an identity view, vertices given in world coordinates
  // come out right. A caller that later replaces D3DTS_WORLD must multiply the view into its own
  // matrix.
  r->pDevice->SetTransform(D3DTS_WORLD, reinterpret_cast<const D3DMATRIX*>(view));
  r->pDevice->SetTransform(D3DTS_VIEW, &g_KsIdentityMatrix);
}

HRESULT KSApplyMaterial(KsID world, int material, int blend, float opacity) {
  KSDeviceRecord* r = RecordOf(world);
  if (!r) return 0;
  // The result is 1 when the material was bound and 0 otherwise; both count as success for FAILED,
  // so compare the value itself. Opacity is truncated and not clamped here: 0.5 becomes 127 and
  // 1.0 becomes 255.
  return KSBindMaterial(r, KSGetMaterial(material), blend, static_cast<int>(opacity * 255.0f), 1, 1) ? 1 : 0;
}

HRESULT KSSetWorldRenderState(KsID world, D3DRENDERSTATETYPE state, DWORD value) {
  KSDeviceRecord* r = RecordOf(world);
  DWORD* cache = r ? CachedState(r, state) : nullptr;
  // An unchanged value returns 0 without a device call, the same result as S_OK from a real one.
  if (!cache || *cache == value) return 0;
  *cache = value;
  return r->pDevice->SetRenderState(state, value);
}

HRESULT KSSetWorldTransform(KsID world, D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) {
  KSDeviceRecord* r = RecordOf(world);
  return r ? r->pDevice->SetTransform(type, matrix) : 0;
}

int KSGetMaterialConstantCount(int material) {
  const KsMaterial* m = KSGetMaterial(material);
  const KsShader* shader = m ? m->GetShader() : nullptr;
  if (!shader) return 0;
  // Effects and plain shaders keep their records in separate tables, so the device index has a
  // meaning only once it is known which kind the shader is.
  if (shader->GetEffect()) {
    const KSEffectRecord* r = KSGetEffectRecord(shader->GetDeviceIndex());
    return r ? r->BindingCount : 0;
  }
  const KSShaderRecord* r = KSGetShaderRecord(shader->GetDeviceIndex());
  return r ? r->BindingCount : 0;
}
