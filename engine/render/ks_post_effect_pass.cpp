// The post-effect pass: the screen object's entries, last to first, through their material's
// effect or shader record.
#include "engine/render/ks_post_effect_pass.h"

#include "engine/core/ks_material.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_shader_constants.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_viewport_record.h"

namespace {

// The cache argument must be the record's word for the same state, because later cached sends
// compare against it to decide whether the device needs a call.
void SendCached(IDirect3DDevice9* d, D3DRENDERSTATETYPE state, DWORD value, DWORD& cache) {
  if (value == cache) return;
  cache = value;
  d->SetRenderState(state, value);
}

// An entry is drawn only when its element leads to a material that has both a device record and a
// shader; otherwise it is passed over without touching the device. A shader with an effect takes
// the technique route, and the vertex and pixel shader route serves the rest.
void DrawEntry(KSDeviceRecord* r, const KSBufferEntry* e) {
  KsMaterial* material = e->pElement ? KSGetMaterial(e->pElement->Material) : nullptr;
  KSMaterialRecord* record = material ? KSGetMaterialRecord(material->GetDeviceIndex()) : nullptr;
  const KsShader* shader = material ? material->GetShader() : nullptr;
  if (!record || !shader) return;
  if (shader->GetEffect()) {
    KSEffectRecord* effect = KSGetEffectRecord(shader->GetDeviceIndex());
    const int t = shader->GetTechniqueIndex();
    // The technique index is passed to the preparation, the parameters and the draw alike, so the
    // three agree. If the preparation returns 0, the entry is not drawn.
    if (!effect || !effect->pEffect || !KSPrepareEffect(r, effect, t)) return;
    KSSetEffectParameters(r, effect, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, record, t, nullptr, 1.0f,
                          nullptr);
    KSDrawEntryWithEffect(r, effect, t, material, e);
    return;
  }
  KSShaderRecord* program = KSGetShaderRecord(shader->GetDeviceIndex());
  if (!program) return;
  // Material, shader record and constants are all set before the draw, which itself sends only the
  // stream, the indices and the primitive call.
  KSBindMaterial(r, material, 0, 255, 0, 1);
  KSUseShaderRecord(r, program);
  KSSetShaderConstants(r, program, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, record);
  KSDrawBufferEntry(r->pDevice, e);
}

}  // namespace

void KSRenderViewportEffects(int deviceIndex, KsViewport* viewport, KsObject* screen, KsStageTexture* const* targets,
                             int targetCount) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  // BuildDeviceBuffers has to succeed before the buffer ID is read below, because that ID is used
  // to look up the group that is drawn.
  if (!r || !r->pDevice || !viewport || !screen || !screen->GetGeometryHead() || !screen->BuildDeviceBuffers(-1))
    return;
  KSViewportRecord* v = KSGetViewportRecord(viewport->GetRenderTarget());
  KSVertexBufferGroup* group = KSGetVertexBufferGroup(screen->GetDeviceBufferID());
  // All checks come before the first change to the device, so a call that stops here leaves the
  // debug text, the targets and the scene as they were.
  if (!v || !group) return;
  IDirect3DDevice9* d = r->pDevice;
  KSEndDebugText(deviceIndex);
  KSRestoreBackBufferTarget(r, nullptr);
  IDirect3DSurface9* taken[KS_VIEWPORT_MAX_SLOTS + 1] = {};
  int takenCount = 0;
  for (int i = 0; targets && i < targetCount && i <= KS_VIEWPORT_MAX_SLOTS; ++i) {
    KSTextureRecord* t = targets[i] ? KSGetTextureRecord(targets[i]->DeviceIndex) : nullptr;
    // A null first entry selects the back buffer with the current depth-stencil surface; t is null
    // then, so the next test ends this round.
    if (!targets[i] && i == 0) {
      d->SetRenderTarget(0, r->pBackBuffer);
      d->SetDepthStencilSurface(r->pCurrentDepthStencil);
    }
    if (!t || !t->pDeviceTexture || t->Kind == 2) continue;  // cube targets are not bound here
    IDirect3DSurface9* surface = nullptr;
    static_cast<IDirect3DTexture9*>(t->pDeviceTexture)->GetSurfaceLevel(0, &surface);
    if (!surface) continue;
    taken[takenCount++] = surface;
    d->SetRenderTarget(static_cast<DWORD>(i), surface);
    if (t->pDepthSurface) d->SetDepthStencilSurface(t->pDepthSurface);
  }
  const HRESULT begun = d->BeginScene();
  // Setting render target 0 makes Direct3D reset the viewport to the whole target, so the
  // rectangle is sent after the binding and without asking the cache.
  d->SetViewport(&v->Viewport);
  r->pCurrentViewport = nullptr;  // the next pass sends its own rectangle
  if (SUCCEEDED(begun)) {
    // Forgetting the camera makes the next KSSendCamera send its projection again, which is needed
    // once identity has replaced it on the device.
    if (r->pCurrentCamera) {
      d->SetTransform(D3DTS_PROJECTION, &g_KsIdentityMatrix);
      d->SetTransform(D3DTS_WORLD, &g_KsIdentityMatrix);
      r->pCurrentCamera = nullptr;
    }
    // These three go through the record's words, so a later pass that wants depth or blending sees
    // the difference and sends it.
    SendCached(d, D3DRS_ZENABLE, 0, r->ZEnable);
    SendCached(d, D3DRS_ZWRITEENABLE, 0, r->ZWrite);
    SendCached(d, D3DRS_ALPHABLENDENABLE, 0, r->AlphaBlendEnable);
    // With depth test and blending off, later draws cover earlier ones, so entry 0 ends on top:
    // three entries are drawn as 2, 1, 0.
    for (int i = group->EntryCount - 1; i >= 0; --i)
      if (const KSBufferEntry* e = group->ppEntries[i]; e && e->Show) DrawEntry(r, e);
  }
  // This gives back only the references taken by GetSurfaceLevel; the device keeps its own
  // reference to a bound target, so releasing before EndScene does not pull it away.
  for (int i = 0; i < takenCount; ++i) taken[i]->Release();
  if (SUCCEEDED(begun)) d->EndScene();
  // Clearing the word makes the next KSSendFVF with a nonzero code reach the device, whatever
  // format the entries left in force.
  r->FVF = 0;
}
