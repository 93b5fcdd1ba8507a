// Steps shared by the viewport passes (see the header).
#include "engine/render/ks_pass_steps.h"

#include "engine/core/ks_stage_texture.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_device.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_viewport_record.h"

// Setting Count back to 0 makes a second call do nothing, which matters because the destructor
// calls this again after a pass has released its surfaces itself.
void KSTakenSurfaces::Release() {
  for (int i = 0; i < Count; ++i) Surfaces[i]->Release();
  Count = 0;
}

// The loop bound is the size of KSTakenSurfaces::Surfaces, so the list cannot overflow as long as
// taken arrives empty. An entry that yields no surface is skipped, and its slot keeps whatever was
// bound before.
void KSBindPassTargets(KSDeviceRecord* r, const KsCamera* camera, KsStageTexture* const* targets, int count,
                       int bindCubes, KSTakenSurfaces& taken) {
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
      if (!bindCubes) continue;
      // Without a camera the face is 0, which is the positive X side of the cube.
      const auto face = static_cast<D3DCUBEMAP_FACES>(camera ? camera->GetCubeFace() : 0);
      static_cast<IDirect3DCubeTexture9*>(t->pDeviceTexture)->GetCubeMapSurface(face, 0, &surface);
    } else {
      static_cast<IDirect3DTexture9*>(t->pDeviceTexture)->GetSurfaceLevel(0, &surface);
    }
    if (!surface) continue;
    // GetSurfaceLevel and GetCubeMapSurface each add a reference, so every surface obtained here
    // goes on the list to be released later.
    taken.Surfaces[taken.Count++] = surface;
    d->SetRenderTarget(static_cast<DWORD>(i), surface);
    // There is one depth-stencil surface for all slots; when several targets bring their own, the
    // one with the highest index stays bound.
    if (t->pDepthSurface) d->SetDepthStencilSurface(t->pDepthSurface);
  }
}

// The debug text is ended before any check, so its scene is closed even when the result is null. A
// null result also means that no scene was begun here, and the caller must not call EndScene for
// it.
KSViewportRecord* KSOpenPass(int deviceIndex, KSDeviceRecord* r, KsViewport* viewport, const KsCamera* camera,
                             KsStageTexture* const* targets, int count, int bindCubes, KSTakenSurfaces& taken) {
  KSEndDebugText(deviceIndex);
  if (!viewport) return nullptr;
  KSViewportRecord* v = KSGetViewportRecord(viewport->GetRenderTarget());
  if (!v) return nullptr;
  KSRestoreBackBufferTarget(r, nullptr);
  KSBindPassTargets(r, camera, targets, count, bindCubes, taken);
  IDirect3DDevice9* d = r->pDevice;
  // A failed BeginScene leaves the surfaces to the caller's list, which releases them.
  if (FAILED(d->BeginScene())) return nullptr;
  // The cache compares the address of the record's rectangle, not its numbers, so Changed is
  // needed to catch an edited rectangle in the same record.
  if (v->Changed || r->pCurrentViewport != &v->Viewport) {
    d->SetViewport(&v->Viewport);
    r->pCurrentViewport = &v->Viewport;
    v->Changed = 0;
  }
  return v;
}

// The view matrix is written before the early return because the caller needs it on every call,
// even when the projection is already in force.
void KSSendCamera(KSDeviceRecord* r, KsCamera* camera, float* view) {
  camera->GetViewMatrix(view);
  if (r->pCurrentCamera == camera && !camera->IsProjectionChanged()) return;
  r->pCurrentCamera = camera;
  r->pDevice->SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(camera->GetProjectionMatrix()));
  camera->ClearProjectionChanged();
}

void KSForgetCamera(KSDeviceRecord* r) {
  if (!r->pCurrentCamera) return;
  r->pDevice->SetTransform(D3DTS_PROJECTION, &g_KsIdentityMatrix);
  r->pDevice->SetTransform(D3DTS_WORLD, &g_KsIdentityMatrix);
  r->pCurrentCamera = nullptr;
}

// With the viewing check on, a test result of 1 returns before any state is sent, 3 turns clipping
// on and other results turn it off. With the check off the object is not tested and clipping stays
// on. g_nClippingOff is applied last, so it overrides the state but not the skipping of objects
// outside.
int KSSendObjectClipping(KSDeviceRecord* r, const KsObject* object, const float* wvp) {
  DWORD clipping = 1;
  if (object->GetViewingCheck()) {
    const int where = object->TestFrustum(wvp);
    if (where == 1) return 0;
    clipping = where == 3 ? 1 : 0;
  }
  if (g_nClippingOff) clipping = 0;
  KSSendCached(r->pDevice, D3DRS_CLIPPING, clipping, r->Clipping);
  return 1;
}

void KSSkinOnCpu(KsObject* object) {
  // The order of the two tests matters: the character is dereferenced without a check, so it may
  // be asked for only once IsSkinned has answered yes.
  if (!object->IsSkinned() || object->GetSkinCharacter()->GetShaderSkinning()) return;
  object->DeformSkin();
}

// A cached 0 stands for no known format: the next nonzero code is then sent.
void KSSendFVF(KSDeviceRecord* r, DWORD fvf) {
  if (r->FVF == fvf) return;
  r->FVF = fvf;
  r->pDevice->SetFVF(fvf);
}

void KSDropShaders(KSDeviceRecord* r) {
  if (!r->pCurrentShader) return;
  r->pDevice->SetVertexShader(nullptr);
  r->pDevice->SetPixelShader(nullptr);
  r->pCurrentShader = nullptr;
}

// Indices count from the start of the entry's own vertex buffer, since the base vertex is 0.
// Format, shaders and textures must already be in force.
void KSDrawBufferEntry(IDirect3DDevice9* d, const KSBufferEntry* e) {
  d->SetStreamSource(0, e->pVertexBuffer, 0, static_cast<UINT>(e->Stride));
  d->SetIndices(e->pIndexBuffer);
  d->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(e->PrimitiveType), 0, 0, static_cast<UINT>(e->VertexCount),
                          0, static_cast<UINT>(e->PrimitiveCount));
}
