// The post-effect, depth and object-list passes of a viewport.
#include "engine/render/ks_aux_passes.h"

#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_viewport.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_font_record.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_pass_steps.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_shader_constants.h"
#include "engine/render/ks_viewport_record.h"

// Draws a viewport in three special ways: a screen object through its materials' programs, the
// whole scene through the one effect of the material g_nDepthMaterial, and a given list of objects
// under one shared material. Each pass finds its device and viewport records, binds its targets,
// opens a scene, draws the shown buffer entries and closes the scene again. The passes share the
// device record's caches, so a state sent around a cache is put back or its cache entry cleared.
// The depth and list passes also refresh the objects' world-view matrices, which must happen
// before the objects are prepared.
int g_nDepthMaterial = -1;

namespace {

// The object's vertex-buffer group, its buffers built first; null without geometry or buffers.
KSVertexBufferGroup* BuiltGroup(KsObject* object) {
  // The group is looked up after the build, so a failed build gives null and not a group from an
  // earlier one.
  if (!object->GetGeometryHead() || !object->BuildDeviceBuffers(-1)) return nullptr;
  return KSGetVertexBufferGroup(object->GetDeviceBufferID());
}

// The object steps shared by the depth and object-list passes: world-view-projection, the
// clipping decision, the CPU skin and the device buffers; the group to draw, or null when the
// object is skipped (wholly outside, or no buffers).
KSVertexBufferGroup* PrepareListedObject(KSDeviceRecord* r, KsObject* object, const float* projection, float* wvp) {
  if (!object->GetGeometryHead()) return nullptr;
  KSApplyProjection(wvp, object->GetWorldViewMatrix(), projection);
  // The clipping decision needs the matrix made just above, and it comes before skinning and the
  // buffer build so that an object wholly outside costs neither.
  if (!KSSendObjectClipping(r, object, wvp)) return nullptr;
  // Skinning goes first so that the vertices it changes are in place when the buffers are built.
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

// One entry of a post-effect quad through its material's effect or shader record, with no
// matrices or scene: only material and material-data values reach the program. Entries
// without a material record or a program are passed over.
void DrawPostEffectEntry(KSDeviceRecord* r, const KSBufferEntry* e) {
  KsMaterial* material = e->pElement ? KSGetMaterial(e->pElement->Material) : nullptr;
  KSMaterialRecord* record = material ? KSGetMaterialRecord(material->GetDeviceIndex()) : nullptr;
  const KsShader* shader = material ? material->GetShader() : nullptr;
  if (!record || !shader) return;
  // An effect is prepared and drawn by its own route. A plain shader needs the material bound and
  // the program in use before its constants are set and the entry is drawn.
  if (shader->GetEffect()) {
    KSEffectRecord* effect = KSEffectRecordOf(shader);
    const int t = shader->GetTechniqueIndex();
    // A technique that cannot be prepared skips this entry alone; the caller goes on with the
    // next.
    if (!KSPrepareEffect(r, effect, t)) return;
    KSSetEffectParameters(r, effect, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, record, t, nullptr, 1.0f,
                          nullptr);
    KSDrawEntryWithEffect(r, effect, t, material, e);
    return;
  }
  KSShaderRecord* program = KSShaderRecordOf(shader);
  if (!program) return;
  KSBindMaterial(r, material, 0, 255, 0, 1);
  KSUseShaderRecord(r, program);
  KSSetShaderConstants(r, program, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, record);
  KSDrawBufferEntry(r->pDevice, e);
}

void SendFogOffCached(KSDeviceRecord* r) {
  // With the cache already at 0 nothing is sent, the range-fog state included. RangeFog itself is
  // kept, so the record still knows that range fog was asked for.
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
  // Gathers the surfaces taken while the pass targets are bound; Release is called once the
  // drawing is done.
  KSTakenSurfaces taken;
  KSBindPassTargets(r, nullptr, targets, targetCount, 0, taken);
  const HRESULT begun = d->BeginScene();
  d->SetViewport(&v->Viewport);
  // The viewport was sent directly, so the cached pointer is cleared, before the scene check, and
  // a later pass sends its own viewport even if BeginScene failed.
  r->pCurrentViewport = nullptr;
  if (FAILED(begun)) return;
  KSForgetCamera(r);
  // The quads are drawn without depth test, depth writes or blending, so a later one simply covers
  // an earlier one.
  KSSendCached(d, D3DRS_ZENABLE, 0, r->ZEnable);
  KSSendCached(d, D3DRS_ZWRITEENABLE, 0, r->ZWrite);
  KSSendCached(d, D3DRS_ALPHABLENDENABLE, 0, r->AlphaBlendEnable);
  // Runs from the last entry to the first: with three entries, entry 2 is drawn first and entry 0
  // ends up on top.
  for (int i = group->EntryCount - 1; i >= 0; --i)
    if (const KSBufferEntry* e = group->ppEntries[i]; e && e->Show) DrawPostEffectEntry(r, e);
  taken.Release();
  d->EndScene();
  // The cached FVF is cleared after drawing through programs, so a leftover value is not taken for
  // the format in force.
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
  // Sent when the rectangle changed or another viewport was current. It has to come before the
  // clear, which Direct3D limits to the viewport in force.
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
        // Stores world times view in the object for both the opaque and the alpha lists. The
        // drawing loop below reads these matrices, so this loop has to finish first.
        KSMatrix4x4Multiply(object->GetWorldViewMatrix(), object->GetWorldMatrix(), view);
      }
  // The depth material's effect, first pass only, begun once for the whole scene.
  KsMaterial* material = KSGetMaterial(g_nDepthMaterial);
  const KsShader* shader = material ? material->GetShader() : nullptr;
  KSEffectRecord* effect = KSEffectRecordOf(shader);
  const int t = shader ? shader->GetTechniqueIndex() : -1;
  // BeginScene stands last in the test, so it runs when the effect and technique are usable, and
  // an early return leaves no scene open. The target has already been cleared by then.
  if (!effect || t < 0 || t >= effect->TechniqueCount || !effect->ppTechniques[t] || FAILED(d->BeginScene())) return;
  KSPrepareEffect(r, effect, t);
  ID3DXEffect* fx = effect->pEffect;
  UINT passes = 0;
  fx->Begin(&passes, 0);
  // Begin reports the number of passes; it is stored when the technique has no count yet. This
  // function itself runs pass 0 alone.
  if (effect->ppTechniques[t]->PassCount < 1) effect->ppTechniques[t]->PassCount = static_cast<int>(passes);
  fx->BeginPass(0);
  const float* projection = camera->GetProjectionMatrix();
  // The argument 1 starts the walk over the scene's drawn objects and 0 continues it. The position
  // is kept by the scene, so a second walk must not be started inside this loop.
  for (KsListNode* n = scene->GetNextDrawnObject(1); n; n = scene->GetNextDrawnObject(0)) {
    auto* object = static_cast<KsObject*>(n->pData);
    float wvp[16];
    const KSVertexBufferGroup* group = PrepareListedObject(r, object, projection, wvp);
    if (!group) continue;
    const float* wv = object->GetWorldViewMatrix();
    d->SetTransform(D3DTS_WORLD, KSAsMatrix(wv));
    KSSetEffectParameters(r, effect, wvp, wv, view, projection, object->GetWorldMatrix(), scene, nullptr, t,
                          object->GetSkinCharacter(), 1.0f, camera);
    // The parameters are changed while the pass is active, and Direct3D effects pass such changes
    // to the device only on CommitChanges; without it an object would be drawn with the previous
    // one's matrices.
    fx->CommitChanges();
    for (int i = 0; i < group->EntryCount; ++i)
      if (const KSBufferEntry* e = group->ppEntries[i]; e && e->Show) KSDrawBufferEntry(d, e);
  }
  fx->EndPass();
  fx->End();
  r->FVF = 0;
  d->EndScene();
}

void KSRenderViewportObjects(int deviceIndex, KsViewport* viewport, KsCamera* camera, const KsID* objects, int count,
                             int clearColor, KsMaterial* material, KsStageTexture* const* targets, int targetCount) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !r->pDevice || !camera) return;
  KSTakenSurfaces taken;
  // No BeginScene appears in this function: a record returned here is taken to mean that the scene
  // is open, and the EndScene below closes it.
  KSViewportRecord* v = KSOpenPass(deviceIndex, r, viewport, camera, targets, targetCount, 0, taken);
  if (!v) return;
  IDirect3DDevice9* d = r->pDevice;
  d->SetRenderState(D3DRS_FOGENABLE, 0);  // for this pass only: the cache keeps its value
  KSSendCached(d, D3DRS_LIGHTING, 1, r->Lighting);
  KSClearViewportRecord(v, clearColor, 1, 0, 0);
  float view[16];
  KSSendCamera(r, camera, view);
  // Bound once, so the listed objects are drawn with this material whatever their elements name.
  KSBindMaterial(r, material, 0, 255, 1, 0);
  KSDropShaders(r);
  const float* projection = camera->GetProjectionMatrix();
  for (int i = 0; objects && i < count; ++i) {
    KsObject* object = KsGetObject(objects[i]);
    // IDs that no longer lead to an object and hidden objects are skipped without ending the list.
    if (!object || !object->IsVisible()) continue;
    KSMatrix4x4Multiply(object->GetWorldViewMatrix(), object->GetWorldMatrix(), view);
    float wvp[16];
    const KSVertexBufferGroup* group = PrepareListedObject(r, object, projection, wvp);
    if (!group) continue;
    // The view is already part of this matrix, so it must not be applied a second time through the
    // view transform.
    d->SetTransform(D3DTS_WORLD, KSAsMatrix(object->GetWorldViewMatrix()));
    DrawVisibleEntries(r, group);
    // An object marked for an extra pass has the same entries drawn again with the same transform
    // and material.
    if (object->GetExtraPass()) DrawVisibleEntries(r, group);
  }
  taken.Release();
  d->EndScene();
  // Undoes the direct switch-off above by sending the cached value, so device and cache agree
  // again for the next pass.
  d->SetRenderState(D3DRS_FOGENABLE, r->FogEnable);
}
