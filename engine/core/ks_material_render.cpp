// Drawing into a material's render-target textures: a camera's view, a post-effect quad, and
// the six faces of a cube map around a point through one work viewport and camera kept for the
// whole program.
#include "engine/core/ks_material.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_stage_texture.h"
#include "engine/core/ks_viewport.h"
#include "engine/core/ks_world.h"
#include "engine/objects/ks_camera.h"
#include "engine/render/ks_aux_passes.h"
#include "engine/render/ks_scene_pass.h"
#include "engine/render/ks_viewport_record.h"

namespace {

// Each render method turns its IDs into pointers, checks its target with TargetOf, and returns
// without drawing when something is missing; otherwise it hands the work to the render passes. The
// cube map path also keeps the IDs of a work viewport and camera here, shared by all materials.
// They are looked up again on each call, so objects that have since gone are made anew.
KsID g_CubeMapViewport = 0;
KsID g_CubeMapCamera = 0;

// The render target of (frame, stage) with that texture type, or null.
KsStageTexture* TargetOf(const KsMaterial* m, int frame, int stage, int type) {
  if (frame < 0 || frame >= m->GetFrameCount() || stage < 0) return nullptr;
  KsStageTexture* t = m->GetTexture(frame, stage);
  // The type must match exactly, so a cube target is refused where a 2D one is wanted, and so is
  // an ordinary texture that is not a render target.
  return t && t->Type == type && t->RenderTarget ? t : nullptr;
}

}  // namespace

void KsMaterial::RenderToTexture(int frame, int stage, DWORD cameraID, DWORD viewportID, int clearColor) {
  KsStageTexture* target = TargetOf(this, frame, stage, KS_TEXTURE_2D);
  KsViewport* viewport = KSGetViewport(viewportID);
  // The cast is not checked at run time, so cameraID must be the ID of a camera and not of another
  // kind of object.
  auto* camera = static_cast<KsCamera*>(KsGetObject(cameraID));
  if (!target || !viewport || !camera) return;
  // The pass takes an array of targets; this one has a single entry, matching the count of 1.
  KsStageTexture* targets[1] = {target};
  KSRenderViewport(m_pWorld->GetGraphicsSystemID(), viewport, camera, clearColor, 1, targets, 1);
}

void KsMaterial::RenderEffectsToTexture(int frame, int stage, DWORD objectID, DWORD viewportID) {
  KsStageTexture* target = TargetOf(this, frame, stage, KS_TEXTURE_2D);
  KsViewport* viewport = KSGetViewport(viewportID);
  KsObject* object = KsGetObject(objectID);
  if (!target || !viewport || !object) return;
  KsStageTexture* targets[1] = {target};
  KSRenderViewportEffects(m_pWorld->GetGraphicsSystemID(), viewport, object, targets, 1);
}

void KsMaterial::RenderCubeMap(int frame, int stage, const float* position, DWORD sceneID) {
  KsStageTexture* target = TargetOf(this, frame, stage, KS_TEXTURE_CUBE);
  Ks3DScene* scene = KSGetScene(sceneID);
  if (!target || !scene) return;
  KsViewport* viewport = KSGetViewport(g_CubeMapViewport);
  if (!viewport) {
    g_CubeMapViewport = m_pWorld->CreateViewport(0, 0, target->Width, target->Height);
    viewport = KSGetViewport(g_CubeMapViewport);
    // Without a viewport nothing is drawn, and the next call tries to create one again.
    if (!viewport) return;
  } else {
    // The shared viewport may still have the size of the previous target: after a 256-texel cube,
    // a 128-texel one needs it shrunk before drawing.
    KSSetViewportSize(viewport->GetRenderTarget(), target->Width, target->Height);
  }
  auto* camera = static_cast<KsCamera*>(KsGetObject(g_CubeMapCamera));
  if (!camera) {  // never made, or its scene is gone: a fresh one
    g_CubeMapCamera = scene->CreateCamera(0);
    camera = static_cast<KsCamera*>(KsGetObject(g_CubeMapCamera));
    if (!camera) return;
    camera->SetAspectRatio(1.0f);
    // Six square views of 90 degrees together cover every direction around the point without gaps.
    // Both values are set only at creation, so other code must not change them on this camera.
    camera->SetFOV(90.0f);
  } else if (camera->GetScenePointer() != scene) {
    // The camera is shared between scenes, so it moves to the requested one before drawing.
    camera->ChangeScene(scene, 1, 0);
  }
  static constexpr float kOrigin[3] = {0, 0, 0};
  // A null position renders from the origin.
  KSRenderCubeMapFaces(m_pWorld->GetGraphicsSystemID(), viewport, camera, position ? position : kOrigin, target);
}

int KsMaterial::HasCubeRenderTarget() const {
  // Searches all frames, not just the current one, and stops at the first match; with no frames
  // the answer is 0.
  for (int f = 0; f < m_nFrameCount; ++f) {
    const KsTextureFrame* frame = GetFrame(f);
    for (int s = 0; frame && s < frame->StageCount; ++s) {
      const KsStageTexture* t = frame->ppStages[s];
      if (t && t->Type == KS_TEXTURE_CUBE && t->RenderTarget) return 1;
    }
  }
  return 0;
}
