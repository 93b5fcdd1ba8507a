// The auxiliary viewport passes beside the scene pass: the post-effect pass (one screen quad
// into the viewport's targets), the depth pass (the camera's scene through the depth effect)
// and the object-list pass (listed objects through one fixed-function material). The viewport's
// render operations call them (KsViewport::RenderEffects, RenderDepth, RenderObjects); the
// override-material pass is with the scene pass (ks_scene_pass.h). Main thread only.
#pragma once

#include "engine/core/ks_id.h"

class KsViewport;
class KsCamera;
class KsMaterial;
class KsObject;
struct KsStageTexture;

// The program's depth material index, -1 until KsViewport::RenderDepth makes it (and again once
// the material is gone). Tests set it back to -1.
extern int g_nDepthMaterial;

// Draws the screen object's visible entries from the last to the first into the targets through
// their material's effect or shader record (entries with neither are passed over), with depth
// test, depth writes and alpha blending off and nothing cleared; cube targets are not bound. The viewport rectangle is sent and then forgotten, so the next pass sends its own.
// Nothing happens without geometry, device buffers, device record, viewport or its record.
void KSRenderViewportEffects(int deviceIndex, KsViewport* viewport, KsObject* screen, KsStageTexture* const* targets,
                             int targetCount);
// Clears colour and depth of the target (null, or one without a texture: the back buffer) and
// draws every drawn object of the camera's scene through the first pass of the depth material's
// effect technique (begun once for the scene) into it, without callbacks, material binding or
// statistics; fog is left off. Nothing is drawn without a camera, a depth material with an
// effect, a technique in range or a begun scene.
void KSRenderViewportDepth(int deviceIndex, KsViewport* viewport, KsCamera* camera, KsStageTexture* target);
// Draws the listed objects that exist, have geometry and are visible through the camera with
// the material (null: the device's default record) without its textures: lighting on, fog off
// for the pass (the cached fog state is sent again after), the depth buffer always cleared and
// the colour when clearColor is set. No render options, callbacks, billboards or statistics.
void KSRenderViewportObjects(int deviceIndex, KsViewport* viewport, KsCamera* camera, const KsID* objects, int count,
                             int clearColor, KsMaterial* material, KsStageTexture* const* targets, int targetCount);
