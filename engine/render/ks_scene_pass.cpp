// The scene passes: the standard pass (opening, fog, clear, camera, lights, world-view matrices
// and the alpha sort, the objects' buffer entries through their material's effect, shader
// record or fixed function, and the closing), the shader-only pass of render mode 2, and the
// override-material pass, which runs the standard object steps over a list with one material.
#include "engine/render/ks_scene_pass.h"

#include <cmath>
#include <cstring>

#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_light.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_particle_system.h"
#include "engine/render/ks_buffer_group.h"
#include "engine/render/ks_material_record.h"
#include "engine/render/ks_pass_steps.h"
#include "engine/render/ks_render_states.h"
#include "engine/render/ks_shader_constants.h"
#include "engine/render/ks_texture_record.h"
#include "engine/render/ks_viewport_record.h"

// Turns a viewport, its camera and its objects into Direct3D 9 calls on one device record. The
// public render functions look up that record, and a pass then opens the target, clears it, stores
// a world-view matrix in each object and hands the objects to a pass class. That class builds the
// object's device buffers and sends each shown entry with its material. The device record is the
// shared state: it caches render states, holds the light count and adds up the statistics, so a
// state sent past it must be recorded or put back. DrawObject does not compute the world-view
// matrix, so the matrix has to be written first.
int KSMaterialShadersEnabled = 1;

namespace {

// Light slots 0 to 7 are used. Lights that are on after the eighth one in list order are not sent.
constexpr int kMaxLights = 8;


// FogRequested holds what the viewport asks for and FogEnable what the cache says the device has.
// Switching fog off therefore costs device calls only when it was on, while switching it on goes
// through KSApplyViewportFog with the full settings.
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
  // The getter fills four components, but fog takes only the three colours. Distant geometry thus
  // fades into the viewport's own background colour.
  float alpha = 0.0f;
  viewport->GetBackgroundColor(&fog.Color[0], &fog.Color[1], &fog.Color[2], &alpha);
  KSApplyViewportFog(r, fog);
}

// Back to front: ascending view depth, equal depths keep their order; nodes are relinked.
void SortAlphaList(KsList<KsObject>& list) {
  // Reads the depth that PrepareGroups stored in the object, so each object of the list needs its
  // slot written before the sort starts.
  auto depth = [](KsListNode* n) { return *static_cast<KsObject*>(n->pData)->GetViewDepthSlot(); };
  // Each sweep carries the largest depth to the end of its range, so the next sweep can stop one
  // node earlier. With depths -9, -2, -5 the first sweep keeps -9 in place and moves -2 behind -5;
  // the second compares just -9 with -5, exchanges nothing and ends the sort.
  for (int bound = list.GetCount() - 1; bound > 0; --bound) {
    bool exchanged = false;
    KsListNode* node = list.GetHead();
    for (int i = 0; i < bound && node && node->pNext; ++i) {
      KsListNode* next = node->pNext;
      // The comparison is strict so that equal depths are not exchanged; with >= they would swap
      // places and could flicker between frames.
      if (depth(node) > depth(next)) {
        // The cursor stays on the same node after an exchange, because that node has moved one
        // place on and must now be compared with its new follower.
        list.MoveTowardTail(node);  // node now follows next
        exchanged = true;
      } else {
        node = next;
      }
    }
    if (!exchanged) break;
  }
}

// Stores the world-view matrix and view depth in every object of both lists of each group. The
// results live in the objects, so this has to run again for each camera, before its drawing
// starts.
void PrepareGroups(Ks3DScene* scene, const float* view) {
  for (KsRenderGroup* g = scene->GetRenderGroupList(); g; g = g->next) {
    for (KsList<KsObject>* list : {&g->opaque, &g->alpha}) {
      for (KsListNode* n = list->GetHead(); n; n = n->pNext) {
        auto* object = static_cast<KsObject*>(n->pData);
        float* wv = object->GetWorldViewMatrix();
        KSMatrix4x4Multiply(wv, object->GetWorldMatrix(), view);
        float sphere[3], centre[3];
        // The depth is that of the bounding sphere's centre in view space, not of the object's
        // origin. Geometry modelled away from its pivot is thus sorted by where it really lies.
        object->GetBoundingSphere(sphere, nullptr);
        KSTransformPoint(centre, sphere, wv);
        *object->GetViewDepthSlot() = centre[2];
      }
    }
    // The sort waits until the loops above have written all depths of the group. Without flag bit
    // 0 the alpha objects keep their list order, and opaque objects are not sorted in either case.
    if (g->alpha.GetCount() > 0 && (g->flags & 1)) SortAlphaList(g->alpha);
  }
}

// ---- Shader and effect paths -------------------------------------------------------------

// The matrices and scene an entry is drawn with through a program or an effect.
struct ProgramInputs {
  // The first three pointers are null in the inputs a pass is built with and are filled in a copy
  // for each entry, since they change with the object. All the pointers are borrowed and must stay
  // valid until the draw is done.
  const float* WorldViewProjection;
  const float* WorldView;
  const float* World;
  const float* View;
  const float* Projection;
  Ks3DScene* Scene;
  KsCamera* Camera;
};

// A null material, or one without a record, gives the device's default record, so that shader
// constants still have colours to read. The result can be null when the default is missing too.
KSMaterialRecord* RecordOf(KSDeviceRecord* r, const KsMaterial* material) {
  KSMaterialRecord* m = material ? KSGetMaterialRecord(material->GetDeviceIndex()) : nullptr;
  return m ? m : KSGetMaterialRecord(r->DefaultMaterialRecord);
}

// One entry through a vertex/pixel shader record. stageOperations: -1 sends the stage
// operations only when the record has no pixel program.
void DrawWithShaderRecord(KSDeviceRecord* r, KSShaderRecord* sr, const KsShader* shader, KsMaterial* material,
                          KsObject* object, int alphaByte, int stageOperations, const ProgramInputs& in,
                          const KSBufferEntry* e) {
  // Direct3D ignores the texture stage operations while a pixel program is set, so they are left
  // out then. A record with just a vertex program still needs them to blend its textures. The
  // shader-only pass hands in 0, which keeps them out in both cases.
  if (stageOperations < 0) stageOperations = sr->pPixelShader ? 0 : 1;
  KSBindMaterial(r, material, object->IsAlpha(), alphaByte, stageOperations, object->GetDeviceEntryMode());
  KSUseShaderRecord(r, sr);
  KSSetShaderConstants(r, sr, in.WorldViewProjection, in.WorldView, in.Projection, in.World, in.View, in.Scene,
                       RecordOf(r, material));
  // The callback comes after the engine's constants and directly before the draw, so registers it
  // writes itself win over the bound values.
  if (shader && shader->GetRenderCallback()) shader->GetRenderCallback()(const_cast<KsShader*>(shader));
  // Cleared again after the callback: the entry is drawn with a vertex declaration, and the cache
  // must not claim a fixed-function format for the next entry.
  r->FVF = 0;
  KSDrawBufferEntry(r->pDevice, e);
}

// One entry through an effect; a technique index out of range draws nothing.
void DrawWithEffect(KSDeviceRecord* r, KSEffectRecord* er, const KsShader* shader, KsMaterial* material,
                    KsObject* object, float opacity, const ProgramInputs& in, const KSBufferEntry* e) {
  const int t = shader->GetTechniqueIndex();
  // This has to come first. It selects the technique and also checks t, which
  // KSDrawEntryWithEffect uses as an array index without a check of its own.
  if (!KSPrepareEffect(r, er, t)) return;
  KSSetEffectParameters(r, er, in.WorldViewProjection, in.WorldView, in.View, in.Projection, in.World, in.Scene,
                        RecordOf(r, material), t, object->GetSkinCharacter(), opacity, in.Camera);
  KSDrawEntryWithEffect(r, er, t, material, e);
}

// The billboard materials of the shader-only pass ("Billboard_NoTex", "Billboard_Tex1"), made
// once per world on first use; made again when the world that held them went.
int g_BillboardMaterials[2] = {-1, -1};

// The stored index may name a material that has gone or that belongs to another world, so it is
// looked up and its world compared on each call. The result is null when no material could be
// created, and callers must test for that.
KsMaterial* BillboardMaterial(KsWorld* world, int textured) {
  int& index = g_BillboardMaterials[textured ? 1 : 0];
  KsMaterial* material = KSGetMaterial(index);
  if (material && material->GetWorld() == world) return material;
  index = world->CreateMaterial(nullptr, nullptr, nullptr, 1.0f, nullptr, 1.0f, 0);
  material = KSGetMaterial(index);
  if (material) material->SetBuiltinShader(textured ? 8 : 7);
  return material;
}

// The world matrix of a billboard entry facing the camera: turning (low 24 bits 0) or upright.
void BillboardWorld(const KsBillboardData& b, const float* wv, float* out) {
  float centre[3];
  // The entry's position is given in object space. Taking it through the world-view matrix makes
  // the result a view-space frame, which callers use in place of a world-view matrix.
  KSTransformPoint(centre, b.Position, wv);
  // The turning kind drops the object's own rotation and scale. It spins the quad by Rotation in
  // the screen plane and scales its second axis by FloatWord: with Rotation 0 and FloatWord 2 the
  // first rows are 1 0 0 and 0 2 0, so the quad faces the camera at double height.
  if ((b.Type & 0xFFFFFF) == 0) {
    const float c = std::cos(b.Rotation), s = std::sin(b.Rotation), y = b.FloatWord;
    const float m[16] = {c, s, 0, 0, -s * y, c * y, 0, 0, 0, 0, 1, 0, centre[0], centre[1], centre[2], 1};
    std::memcpy(out, m, sizeof m);
  } else {
    std::memcpy(out, wv, 16 * sizeof(float));
    // Only the x and y parts of the first two rows are replaced, which lines the quad up with the
    // screen axes. Their z parts and the whole third row still come from the object's matrix.
    out[0] = 1, out[1] = 0, out[4] = 0, out[5] = 1;
    out[12] = centre[0], out[13] = centre[1], out[14] = centre[2];
  }
}

// The override-material pass's one path for all entries, chosen before the objects.
struct OverridePath {
  // At most one of Effect and Shader is set. With both null the entries go through fixed function.
  KsMaterial* Material = nullptr;
  KSEffectRecord* Effect = nullptr;  // technique already set
  KSShaderRecord* Shader = nullptr;  // already current
};

// The object and entry steps of the standard pass. Each entry goes through its material's
// effect or shader record (while material shaders are enabled) or fixed function. With an
// override every entry takes its material and the path chosen for it.
class StandardPass {
 public:
  // A null override lets each entry pick its own material and path. The inputs are copied, but the
  // override is kept by address and must outlive the pass.
  StandardPass(KSDeviceRecord* r, const ProgramInputs& in, const OverridePath* override = nullptr)
      : m_r(r), m_d(r->pDevice), m_In(in), m_pOverride(override) {}

  // When KSSendObjectClipping returns 0 the object ends there, without callbacks or box. An object
  // that has no geometry or no buffers is not dropped: it still gets its world transform, its
  // post-render callback and, if asked for, its bounding box.
  void DrawObject(KsObject* object) {
    float* wv = object->GetWorldViewMatrix();
    KSVertexBufferGroup* group = nullptr;
    if (object->GetGeometryHead()) {
      KSApplyProjection(m_WorldViewProjection, wv, m_In.Projection);
      if (!KSSendObjectClipping(m_r, object, m_WorldViewProjection)) return;
      // Skinning runs before the buffer build so that the build can take up the vertices of the
      // current pose.
      KSSkinOnCpu(object);
      if (object->BuildDeviceBuffers(-1)) group = KSGetVertexBufferGroup(object->GetDeviceBufferID());
    }
    if (!group) {
      // There are no entries to draw, but the bounding box below is drawn under the world
      // transform in force, so the object's matrix must be on the device.
      m_d->SetTransform(D3DTS_WORLD, KSAsMatrix(wv));
    } else {
      KSApplyObjectRenderStates(m_r, m_d, object->GetRenderOptions());
      // Opacity and the alpha flag are read after this callback, so a change it makes to either
      // applies to this very draw.
      object->RunPreRenderCallback();
      // The cast drops the fraction, so opacity 0.5 becomes 127. With material opacity colours on,
      // DrawEntryOf sets the value from each entry's material instead.
      if (!object->GetMaterialOpacityColours()) m_nAlpha = static_cast<int>(object->GetOpacity() * 255.0f);
      m_d->SetTransform(D3DTS_WORLD, KSAsMatrix(wv));
      KSSendCached(m_d, D3DRS_ALPHABLENDENABLE, static_cast<DWORD>(object->IsAlpha() != 0), m_r->AlphaBlendEnable);
      // Starts false for each object because the object's own matrix has just been sent.
      // DrawEntryOf then carries the flag from entry to entry.
      bool worldIsBillboard = false;
      for (int i = 0; i < group->EntryCount; ++i) {
        const KSBufferEntry* e = group->ppEntries[i];
        if (e && e->Show) DrawEntryOf(object, e, worldIsBillboard);
      }
    }
    // A fixed-function entry may have switched lighting off. It is sent as on again so that the
    // post-render callback and the next object start from the same state.
    KSSendCached(m_d, D3DRS_LIGHTING, 1, m_r->Lighting);
    object->RunPostRenderCallback();
    if (object->GetShowBoundingBox() || object->GetMark()) KSDrawBoundingBox(m_r, object);
  }

 private:
  // Works on a copy so that the pass-wide inputs stay unchanged. The projection pointer leads to
  // the member that DrawObject fills, so the result is valid only until the next object begins.
  ProgramInputs InputsOf(KsObject* object) const {
    ProgramInputs in = m_In;
    in.WorldViewProjection = m_WorldViewProjection;
    in.WorldView = object->GetWorldViewMatrix();
    in.World = object->GetWorldMatrix();
    return in;
  }

  // The shader or effect path of an entry whose material has a shader; false when the entry
  // goes through fixed function.
  bool DrawProgrammable(KsObject* object, KsMaterial* material, const KSBufferEntry* e) {
    const KsShader* shader = material->GetShader();
    KSEffectRecord* er = KSEffectRecordOf(shader);
    KSShaderRecord* sr = er ? nullptr : KSShaderRecordOf(shader);
    // An effect takes precedence, and a shader record is looked up only without one. When the
    // shader has neither, nothing has been sent yet and the caller can still use fixed function.
    if (!er && !sr) return false;
    const ProgramInputs in = InputsOf(object);
    // The effect gets the rounded byte back as a fraction, 127 giving about 0.498, so its opacity
    // matches what the other paths use.
    if (er) DrawWithEffect(m_r, er, shader, material, object, static_cast<float>(m_nAlpha) / 255.0f, in, e);
    else DrawWithShaderRecord(m_r, sr, shader, material, object, m_nAlpha, -1, in, e);
    // This is also the result when the technique index was out of range and nothing was drawn, so
    // such an entry does not fall back to fixed function.
    return true;
  }

  // An entry of the override-material pass along the path chosen for the pass.
  void DrawOverridden(KsObject* object, const KSBufferEntry* e) {
    KsMaterial* material = m_pOverride->Material;
    const ProgramInputs in = InputsOf(object);
    if (KSEffectRecord* er = m_pOverride->Effect) {
      // The shader cannot be null here, because an effect record is found only through one. The
      // technique index was checked before the first object, so it is used directly.
      const int t = material->GetShader()->GetTechniqueIndex();
      KSSetEffectParameters(m_r, er, in.WorldViewProjection, in.WorldView, in.View, in.Projection, in.World, in.Scene,
                            RecordOf(m_r, material), t, object->GetSkinCharacter(),
                            static_cast<float>(m_nAlpha) / 255.0f, in.Camera);
      KSDrawEntryWithEffect(m_r, er, t, material, e);
    } else if (KSShaderRecord* sr = m_pOverride->Shader) {
      // Constants are sent for every entry because the matrices and the opacity belong to the
      // object. The shader's render callback is not called here; it ran once when the path was
      // chosen.
      KSSetShaderConstants(m_r, sr, in.WorldViewProjection, in.WorldView, in.Projection, in.World, in.View, in.Scene,
                           RecordOf(m_r, material));
      KSBindMaterial(m_r, material, object->IsAlpha(), m_nAlpha, sr->pPixelShader ? 0 : 1, 1);
      KSDrawBufferEntry(m_d, e);
    } else {
      KSSendFVF(m_r, e->FVF);
      KSSendCached(m_d, D3DRS_LIGHTING, static_cast<DWORD>(e->Lighting != 0), m_r->Lighting);
      // The last argument is a fixed 1, so the override material's textures are bound whatever
      // entry mode the object has.
      KSBindMaterial(m_r, material, object->IsAlpha(), m_nAlpha, 1, 1);
      KSDrawBufferEntry(m_d, e);
    }
  }

  // Settles the world transform, then the material and opacity, then the drawing path. The
  // statistics are added before the path is chosen, so an entry whose effect draws nothing is
  // counted as well.
  void DrawEntryOf(KsObject* object, const KSBufferEntry* e, bool& worldIsBillboard) {
    const KsGeometry* element = e->pElement;
    const KsBillboardData* billboard = element ? element->Billboard() : nullptr;
    if (billboard && (billboard->Type >> 24) == 0) {
      float world[16];
      BillboardWorld(*billboard, object->GetWorldViewMatrix(), world);
      m_d->SetTransform(D3DTS_WORLD, KSAsMatrix(world));
      // The flag is the caller's, so the object's matrix is restored only when a later entry needs
      // it and not after each billboard.
      worldIsBillboard = true;
    } else if (worldIsBillboard && !billboard) {
      // Only a non-billboard entry restores the object's matrix: a billboard with a non-zero
      // top byte is drawn in the frame of the camera-facing billboard before it.
      m_d->SetTransform(D3DTS_WORLD, KSAsMatrix(object->GetWorldViewMatrix()));
      worldIsBillboard = false;
    }
    KsMaterial* material = m_pOverride ? m_pOverride->Material : element ? KSGetMaterial(element->Material) : nullptr;
    if (material && object->GetMaterialOpacityColours()) m_nAlpha = static_cast<int>(material->GetOpacity() * 255.0f);
    m_r->PrimitiveCount += e->PrimitiveCount;
    m_r->VertexCount += e->VertexCount;
    if (m_pOverride) return DrawOverridden(object, e);
    // DrawProgrammable stands last in the condition because it does the drawing itself. If it
    // returns false, the entry carries on into the fixed-function steps below.
    if (material && KSMaterialShadersEnabled && material->GetShader() && DrawProgrammable(object, material, e)) return;
    KSBindMaterial(m_r, material, object->IsAlpha(), m_nAlpha, 1, object->GetDeviceEntryMode());
    // A program left by the previous entry would go on processing these vertices, so it is dropped
    // before the fixed-function draw.
    KSDropShaders(m_r);
    KSSendCached(m_d, D3DRS_LIGHTING, static_cast<DWORD>(e->Lighting != 0), m_r->Lighting);
    KSSendFVF(m_r, e->FVF);
    KSDrawBufferEntry(m_d, e);
  }

  KSDeviceRecord* m_r;
  IDirect3DDevice9* m_d;
  ProgramInputs m_In;
  const OverridePath* m_pOverride;
  // Opacity as a byte, 0..1 mapped to 0..255. DrawObject or DrawEntryOf sets it and the drawing
  // methods read it.
  int m_nAlpha = 255;
  float m_WorldViewProjection[16] = {};
};

// The roll depends on the view, so it is updated again for each camera that renders the scene,
// ahead of the drawing.
void RollParticles(Ks3DScene* scene, const float* view) {
  for (KsListNode* n = scene->GetParticleSystemList().GetHead(); n; n = n->pNext)
    static_cast<KsParticleSystem*>(n->pData)->UpdateParticleRolling(view);
}

// The texture table is shared between devices, so empty slots and the records of other devices are
// passed over. The shader-only pass does not reset these marks.
void ClearTextureUse(const KSDeviceRecord* r) {
  for (int i = 0; i < g_TextureRecordTable.GetCount(); ++i)
    if (KSTextureRecord* t = KSGetTextureRecord(i); t && t->pDevice == r) t->Used = 0;
}

// Once KSOpenPass has returned a record, each way out must call EndScene, as the early return for
// a missing scene does. When it returns null, the function leaves without that call.
void RenderSceneStandard(int deviceIndex, KSDeviceRecord* r, KsViewport* viewport, KsCamera* camera, int clearColor, int clearDepth,
                         KsStageTexture* const* targets, int targetCount) {
  KSTakenSurfaces taken;
  KSViewportRecord* v = KSOpenPass(deviceIndex, r, viewport, camera, targets, targetCount, 1, taken);
  if (!v) return;
  IDirect3DDevice9* d = r->pDevice;
  ApplyFog(r, viewport);
  // Fog and clear come before the test for a scene, so a viewport without a camera or a scene is
  // still cleared.
  KSClearViewportRecord(v, clearColor, clearDepth, 0, 0);
  Ks3DScene* scene = camera ? camera->GetScenePointer() : nullptr;
  if (!scene) {
    KSForgetCamera(r);
    d->EndScene();
    return;
  }
  const float* ambient = scene->GetAmbientLight();
  KSSetAmbientLight(r, ambient[0], ambient[1], ambient[2]);
  float view[16];
  // Fills view as well as sending the camera. Lights, world-view matrices and particles below all
  // use that matrix, so this has to precede them.
  KSSendCamera(r, camera, view);

  int lights = 0;
  for (KsListNode* n = scene->GetLightList().GetHead(); n && lights < kMaxLights; n = n->pNext) {
    auto* light = static_cast<KsLight*>(n->pData);
    // A light that is off takes no slot, which keeps the slots in use consecutive from 0. Lights
    // that are on, off, on go to slots 0 and 1, and the closing loop can disable them by count.
    if (light->IsOn()) KSSetHardwareLight(r, lights++, light, view);
  }
  // Set before any object is drawn, because shader bindings that ask for the number of lights read
  // this field.
  r->LightsInUse = lights;

  PrepareGroups(scene, view);
  // The counts start from zero in each pass, and KSGetRenderStatistics reports what they hold
  // afterwards.
  r->PrimitiveCount = r->VertexCount = 0;
  ClearTextureUse(r);
  RollParticles(scene, view);

  StandardPass pass(r, {nullptr, nullptr, nullptr, view, camera->GetProjectionMatrix(), scene, camera});
  // The argument 1 starts the walk and 0 continues it. The position is kept by the scene, so a
  // callback that starts another walk over the same scene would disturb this loop.
  for (KsListNode* n = scene->GetNextDrawnObject(1); n; n = scene->GetNextDrawnObject(0))
    pass.DrawObject(static_cast<KsObject*>(n->pData));

  // Lights stay enabled on the device until told otherwise, so a later pass with fewer lights
  // would inherit them. The zero count also makes passes without lights report none to their
  // shaders.
  for (int i = 0; i < r->LightsInUse; ++i) d->LightEnable(static_cast<DWORD>(i), FALSE);
  r->LightsInUse = 0;
  d->EndScene();
}

// The shader-only pass (render mode 2): every entry through a shader record or an effect, no
// fog, lights, clipping decision, transforms or bounding boxes; entries with neither are not drawn.
class ShaderOnlyPass {
 public:
  ShaderOnlyPass(KSDeviceRecord* r, const ProgramInputs& in) : m_r(r), m_In(in) {}

  // The projected matrix is a local handed down to the entries, since nothing goes through device
  // transforms here. It is filled only for objects with geometry, and a group exists only for
  // those, so it is not read unset.
  void DrawObject(KsObject* object) {
    KSVertexBufferGroup* group = nullptr;
    float wvp[16];
    if (object->GetGeometryHead()) {
      KSApplyProjection(wvp, object->GetWorldViewMatrix(), m_In.Projection);
      // Just the result 1 drops an object. With the viewing check off it is drawn without being
      // tested.
      if (object->GetViewingCheck() && object->TestFrustum(wvp) == 1) return;  // no callbacks either
      KSSkinOnCpu(object);
      if (object->BuildDeviceBuffers(-1)) group = KSGetVertexBufferGroup(object->GetDeviceBufferID());
    }
    if (group) {
      KSApplyObjectRenderStates(m_r, m_r->pDevice, object->GetRenderOptions());
      object->RunPreRenderCallback();
      KSSendCached(m_r->pDevice, D3DRS_ALPHABLENDENABLE, static_cast<DWORD>(object->IsAlpha() != 0),
                   m_r->AlphaBlendEnable);
      for (int i = 0; i < group->EntryCount; ++i) {
        const KSBufferEntry* e = group->ppEntries[i];
        if (e && e->Show) DrawEntryOf(object, e, wvp);
      }
    }
    object->RunPostRenderCallback();
  }

 private:
  void DrawEntryOf(KsObject* object, const KSBufferEntry* e, const float* wvp) {
    const KsGeometry* element = e->pElement;
    KsMaterial* material = element ? KSGetMaterial(element->Material) : nullptr;
    // The material's opacity comes first here and the object's is used only without a material.
    // The standard pass lets GetMaterialOpacityColours decide instead.
    float opacity = material ? material->GetOpacity() : object->GetOpacity();
    ProgramInputs in = m_In;
    in.WorldViewProjection = wvp;
    in.WorldView = object->GetWorldViewMatrix();
    in.World = object->GetWorldMatrix();
    const KsBillboardData* billboard = element ? element->Billboard() : nullptr;
    // Declared at this level because the inputs point at them until the draw at the end of the
    // method.
    float bwv[16], bwvp[16];
    const KsShader* shader = material ? material->GetShader() : nullptr;
    KsMaterial* drawMaterial = material;
    if (billboard) {
      // A billboard is drawn with one of the two built-in shaders, picked by whether its own
      // material has a texture. Its own material is still the one bound, and the built-in one
      // replaces it only when there is none.
      KsMaterial* own = BillboardMaterial(m_r->pWorld, material && material->HasTexture());
      shader = own ? own->GetShader() : nullptr;
      if (!material) drawMaterial = own;
      if ((billboard->Type >> 24) == 0) {
        BillboardWorld(*billboard, object->GetWorldViewMatrix(), bwv);
        KSApplyProjection(bwvp, bwv, m_In.Projection);
        // The billboard's matrix is already in view space, so it serves as world and as world-view
        // matrix. With the view set to identity, world times view still equals world-view for a
        // shader that multiplies them itself.
        in.WorldView = in.World = bwv;
        in.WorldViewProjection = bwvp;
        in.View = &g_KsIdentityMatrix.m[0][0];
      }
    }
    // Billboards go through a shader record only, so the effect lookup is skipped for them.
    KSEffectRecord* er = billboard ? nullptr : KSEffectRecordOf(shader);
    KSShaderRecord* sr = er ? nullptr : KSShaderRecordOf(shader);
    if (!er && !sr) return;
    const int alphaByte = static_cast<int>(opacity * 255.0f);
    if (er) DrawWithEffect(m_r, er, shader, drawMaterial, object, opacity, in, e);
    else DrawWithShaderRecord(m_r, sr, shader, drawMaterial, object, alphaByte, 0, in, e);
    // Counted after the test above, so entries with neither an effect nor a shader record stay out
    // of the totals.
    m_r->PrimitiveCount += e->PrimitiveCount;
    m_r->VertexCount += e->VertexCount;
  }

  KSDeviceRecord* m_r;
  ProgramInputs m_In;
};

// Follows the standard pass but only reads the view matrix from the camera, so the camera reaches
// the programs as constants. The matrices and the alpha sort are still prepared in the same way.
void RenderSceneShaderOnly(int deviceIndex, KSDeviceRecord* r, KsViewport* viewport, KsCamera* camera,
                           int clearColor, int clearDepth, KsStageTexture* const* targets, int targetCount) {
  KSTakenSurfaces taken;
  KSViewportRecord* v = KSOpenPass(deviceIndex, r, viewport, camera, targets, targetCount, 1, taken);
  if (!v) return;
  KSClearViewportRecord(v, clearColor, clearDepth, 0, 0);
  Ks3DScene* scene = camera ? camera->GetScenePointer() : nullptr;
  if (!scene) {
    r->pCurrentCamera = nullptr;
    r->pDevice->EndScene();
    return;
  }
  const float* ambient = scene->GetAmbientLight();
  KSSetAmbientLight(r, ambient[0], ambient[1], ambient[2]);
  float view[16];
  camera->GetViewMatrix(view);
  PrepareGroups(scene, view);
  r->PrimitiveCount = r->VertexCount = 0;
  RollParticles(scene, view);
  ShaderOnlyPass pass(r, {nullptr, nullptr, nullptr, view, camera->GetProjectionMatrix(), scene, camera});
  for (KsListNode* n = scene->GetNextDrawnObject(1); n; n = scene->GetNextDrawnObject(0))
    pass.DrawObject(static_cast<KsObject*>(n->pData));
  r->pDevice->EndScene();
}

}  // namespace

void KSRenderViewport(int deviceIndex, KsViewport* viewport, KsCamera* camera, int clearColor, int clearDepth,
                      KsStageTexture* const* targets, int targetCount) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !r->pDevice) return;
  KsWorld* world = viewport ? viewport->GetWorld() : nullptr;
  if (world && world->GetRenderMode() == 2) {
    // Both billboard materials are requested before the pass opens, so that the lookups during
    // drawing can find them ready.
    BillboardMaterial(world, 0);
    BillboardMaterial(world, 1);
    RenderSceneShaderOnly(deviceIndex, r, viewport, camera, clearColor, clearDepth, targets, targetCount);
    return;
  }
  RenderSceneStandard(deviceIndex, r, viewport, camera, clearColor, clearDepth, targets, targetCount);
}

// The caller's list sets the drawing order: there is no scene walk, alpha sort or particle
// rolling, and no hardware lights are sent. Each object's world-view matrix is computed just
// before it is drawn.
void KSRenderViewportWithMaterial(int deviceIndex, KsViewport* viewport, KsCamera* camera, const KsID* objects,
                                  int count, int clearColor, int clearDepth, KsMaterial* material,
                                  KsStageTexture* const* targets, int targetCount) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !r->pDevice || !camera || !material) return;
  KSTakenSurfaces taken;
  KSViewportRecord* v = KSOpenPass(deviceIndex, r, viewport, camera, targets, targetCount, 0, taken);
  if (!v) return;
  IDirect3DDevice9* d = r->pDevice;
  d->SetRenderState(D3DRS_FOGENABLE, 0);  // for this pass only: the cache keeps its value
  KSSendCached(d, D3DRS_LIGHTING, 1, r->Lighting);
  KSClearViewportRecord(v, clearColor, clearDepth, 0, 0);
  float view[16];
  KSSendCamera(r, camera, view);
  r->PrimitiveCount = r->VertexCount = 0;
  // The material's shader chooses the path once for all objects: its effect (a technique out
  // of range draws nothing), its shader record, or fixed function.
  const KsShader* shader = material->GetShader();
  OverridePath path{material, KSEffectRecordOf(shader), nullptr};
  path.Shader = path.Effect ? nullptr : KSShaderRecordOf(shader);
  // False keeps the objects from being drawn, while the target is still cleared and the scene
  // properly ended.
  bool drawable = true;
  if (path.Effect) {
    drawable = KSPrepareEffect(r, path.Effect, shader->GetTechniqueIndex()) != 0;
  } else if (path.Shader) {
    KSUseShaderRecord(r, path.Shader);
    // Called once for the whole list and before the engine's constants, so bound values sent later
    // replace what it writes to the same registers. In the standard pass the callback comes after
    // them.
    if (shader->GetRenderCallback()) shader->GetRenderCallback()(const_cast<KsShader*>(shader));
  } else {
    KSDropShaders(r);
  }
  StandardPass pass(r, {nullptr, nullptr, nullptr, view, camera->GetProjectionMatrix(), camera->GetScenePointer(), camera},
                    &path);
  for (int i = 0; drawable && objects && i < count; ++i) {
    KsObject* object = KsGetObject(objects[i]);
    if (!object) continue;
    KSMatrix4x4Multiply(object->GetWorldViewMatrix(), object->GetWorldMatrix(), view);
    pass.DrawObject(object);
    // The second draw repeats all the object steps, so its callbacks run twice and its primitives
    // are counted twice.
    if (object->GetExtraPass()) pass.DrawObject(object);
  }
  d->EndScene();
  taken.Release();
  d->SetRenderState(D3DRS_FOGENABLE, r->FogEnable);
}

// The one camera is turned and moved for each face, and each face is a complete KSRenderViewport
// call. The scene is therefore prepared, sorted and drawn six times.
void KSRenderCubeMapFaces(int deviceIndex, KsViewport* viewport, KsCamera* camera, const float* p,
                          KsStageTexture* cubeTarget) {
  KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (!r || !camera) return;
  // Axis codes 0 X, 1 Y, 2 Z; each face turns with replace, then global steps.
  struct Turn {
    // -1 stands for no turn. In the first place it means that the face is only moved, in the
    // second that one turn is enough.
    int Axis;
    float Degrees;
  };
  static constexpr Turn kFaces[6][2] = {{{0, 90}, {2, -90}}, {{0, 90}, {2, 90}}, {{0, 180}, {-1, 0}},
                                        {{-1, 0}, {-1, 0}},  {{0, 90}, {-1, 0}}, {{0, -90}, {1, 180}}};
  for (int face = 0; face < 6; ++face) {
    camera->SetCubeFace(face);
    if (kFaces[face][0].Axis < 0) {
      // Without a turn the move itself has to be the replacing step. Face 3 would otherwise keep
      // the 180 degree turn about X that face 2 left in the camera.
      camera->Translate(p[0], p[1], p[2], 0, 1);
    } else {
      camera->Rotate(kFaces[face][0].Axis, kFaces[face][0].Degrees, 0, 1);
      if (kFaces[face][1].Axis >= 0) camera->Rotate(kFaces[face][1].Axis, kFaces[face][1].Degrees, 2, 1);
      // The move comes after the turns, because a global turn made afterwards would swing the
      // position around the origin.
      camera->Translate(p[0], p[1], p[2], 2, 1);
    }
    KsStageTexture* targets[1] = {cubeTarget};
    KSRenderViewport(deviceIndex, viewport, camera, 1, 1, targets, 1);
  }
  KSApplyDefaultStates(r);
}

// Either pointer may be null, so a caller can ask for one of the counts alone.
void KSGetRenderStatistics(int deviceIndex, int* primitives, int* vertices) {
  const KSDeviceRecord* r = KSGetDeviceRecord(deviceIndex);
  if (primitives) *primitives = r ? r->PrimitiveCount : 0;
  if (vertices) *vertices = r ? r->VertexCount : 0;
}

// Nothing is sent to the device here; the packed colour stays in the record. D3DCOLOR_ARGB takes
// alpha first, hence the order of the arguments.
void KSSetViewportBackground(int viewportRecord, float r, float g, float b, float a) {
  KSViewportRecord* v = KSGetViewportRecord(viewportRecord);
  if (!v) return;
  v->ClearColor = D3DCOLOR_ARGB(KSPackComponent(a), KSPackComponent(r), KSPackComponent(g), KSPackComponent(b));
}

// Builds a vertex and an index buffer for this one draw and releases them on both ways out.
// Lighting goes through the cache, so later cached sends know that it is off.
void KSDrawBoundingBox(KSDeviceRecord* r, KsObject* object) {
  IDirect3DDevice9* d = r->pDevice;
  KSSendCached(d, D3DRS_LIGHTING, 0, r->Lighting);
  KSBindMaterial(r, nullptr, 0, 255, 1, 1);
  const float* b = object->GetBoundingBoxData();  // min x, max x, min y, max y, min z, max z
  // Corners 0 to 3 run round the box at maximum y, and 4 to 7 repeat the same order at minimum y,
  // so corner i + 4 lies straight below corner i.
  const float corners[8][3] = {{b[1], b[3], b[4]}, {b[0], b[3], b[4]}, {b[0], b[3], b[5]}, {b[1], b[3], b[5]},
                               {b[1], b[2], b[4]}, {b[0], b[2], b[4]}, {b[0], b[2], b[5]}, {b[1], b[2], b[5]}};
  // Index pairs for the twelve edges: four round the upper ring, four round the lower one, then
  // 0-4, 1-5, 2-6 and 3-7 joining them.
  static constexpr WORD kLines[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
  // Zeroed so that both buffer fields hold a defined value even when making the buffers fails half
  // way.
  KSBufferEntry entry{};
  if (!KSMakeEntryBuffers(d, &entry, corners, sizeof corners, kLines, 24, sizeof kLines)) {
    KSReleaseField(entry.pVertexBuffer);
    KSReleaseField(entry.pIndexBuffer);
    return;
  }
  KSDropShaders(r);
  KSSendFVF(r, D3DFVF_XYZ);
  entry.PrimitiveType = D3DPT_LINELIST;
  entry.VertexCount = 8;
  entry.PrimitiveCount = 12;
  // Three floats of 4 bytes, which is what D3DFVF_XYZ describes. The 24 indices above make the 12
  // lines.
  entry.Stride = 12;
  KSDrawBufferEntry(d, &entry);
  KSReleaseField(entry.pVertexBuffer);
  KSReleaseField(entry.pIndexBuffer);
}

// Objects are sent with their world-view matrix as the world transform, so lights have to be given
// in view space too. The product is also stored in the light, even when its type is then rejected.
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
  // Ambient is a fifth of the diffuse colour with the intensity already in it. Colour 1, 0.5, 0 at
  // intensity 2 gives diffuse 2, 1, 0 and ambient 0.4, 0.2, 0.
  l.Ambient = {0.2f * l.Diffuse.r, 0.2f * l.Diffuse.g, 0.2f * l.Diffuse.b, 0.0f};
  l.Position = {m[12], m[13], m[14]};
  float axis[3] = {0, 0, 0};
  const int code = light->GetFaceAxis();
  // Codes 0 to 2 are the positive X, Y and Z axes and 3 to 5 the negative ones. Code 4 gives 4 % 3
  // = 1 and a value of -1, which is minus Y.
  axis[code % 3] = code < 3 ? 1.0f : -1.0f;
  // Only the upper three rows are applied, since a direction must not take up the translation.
  // Normalising afterwards removes any scale in the matrix.
  float dir[3] = {axis[0] * m[0] + axis[1] * m[4] + axis[2] * m[8], axis[0] * m[1] + axis[1] * m[5] + axis[2] * m[9],
                  axis[0] * m[2] + axis[1] * m[6] + axis[2] * m[10]};
  KSVec3Normalize(dir);
  l.Direction = {dir[0], dir[1], dir[2]};
  if (l.Type == D3DLIGHT_SPOT) {
    float inner = 0, outer = 0, falloff = 0;
    light->GetConeAngles(&inner, &outer, &falloff);
    // The light keeps its cone angles in degrees and Direct3D expects radians: 90 becomes about
    // 1.57.
    l.Theta = inner / 180.0f * 3.14159f;
    l.Phi = outer / 180.0f * 3.14159f;
    l.Falloff = falloff;
  }
  r->pDevice->SetLight(static_cast<DWORD>(index), &l);
  r->pDevice->LightEnable(static_cast<DWORD>(index), TRUE);
}
