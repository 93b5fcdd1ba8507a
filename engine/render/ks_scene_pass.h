// The viewport scene pass: what one camera sees of its scene, drawn into one viewport (the
// back buffer or up to four texture targets). Opening (targets, scene, viewport rectangle),
// fog, clear, camera, hardware lights, world-view matrices and the back-to-front sort of alpha
// lists, then every drawn object's buffer entries through their material's effect, shader
// record or fixed function, and the closing; render mode 2 runs the shader-only pass instead.
// The override-material pass shares its object steps; the post-effect, depth and object-list
// passes are in ks_aux_passes.h. Material binding and the hardware lights it uses are here too.
// Main thread only.
#pragma once

#include "engine/core/ks_id.h"
#include "engine/render/ks_device_record.h"

class KsViewport;
class KsCamera;
class KsLight;
class KsMaterial;
class KsObject;
struct KsStageTexture;
struct KSMaterialRecord;

// 0 draws every entry through fixed function even when its material has a shader.
extern int KSMaterialShadersEnabled;

// Draws the camera's scene into the viewport; a null camera only clears. targets null: the
// back buffer; a null entry at index 0 stands for the back buffer, at a higher index for none.
void KSRenderViewport(int deviceIndex, KsViewport* viewport, KsCamera* camera, int clearColor, int clearDepth,
                      KsStageTexture* const* targets, int targetCount);
// The override-material pass: the listed objects that exist (shown or not) through the camera,
// every entry drawn with the material in place of its own (its effect, shader record or fixed
// function, chosen once; an effect technique out of range draws nothing), with the standard
// pass's object steps (clipping, CPU skin, render states, callbacks, opacity, billboards,
// statistics). Fog is off for the pass (the cached fog state is sent again after); nothing without a camera or a material.
void KSRenderViewportWithMaterial(int deviceIndex, KsViewport* viewport, KsCamera* camera, const KsID* objects,
                                  int count, int clearColor, int clearDepth, KsMaterial* material,
                                  KsStageTexture* const* targets, int targetCount);
// The six faces of the cube target from the position, each cleared and drawn through the camera
// (which keeps face 5's orientation); the default states are sent again after.
void KSRenderCubeMapFaces(int deviceIndex, KsViewport* viewport, KsCamera* camera, const float* position,
                          KsStageTexture* cubeTarget);
// Primitives and vertices of the last scene pass (0 and 0 for a bad device index).
void KSGetRenderStatistics(int deviceIndex, int* primitives, int* vertices);
// The viewport record's background colour as packed ARGB; a missing record is ignored.
void KSSetViewportBackground(int viewportRecord, float r, float g, float b, float a);
// The box outline of the object's bounding box, under the world transform in force.
void KSDrawBoundingBox(KSDeviceRecord* record, KsObject* object);

// Sets and enables light index (0..7) in view space from the light; other indices and light
// types other than 1 point, 2 directional, 3 spot change nothing.
void KSSetHardwareLight(KSDeviceRecord* record, int index, KsLight* light, const float* view);

// Binds the material (null: the device's default record): its block, the textures of its
// current frame (when useTextures is not 0) with sampler and stage states, and alpha blend.
// The record used, or null when not even the default exists.
KSMaterialRecord* KSBindMaterial(KSDeviceRecord* record, KsMaterial* material, int forceBlend, int alphaByte,
                                 int setStageOperations, int useTextures);
// The Direct3D texture of the material at (frame, stage), frame < 0 the current one; or null.
IDirect3DBaseTexture9* KSGetMaterialTexture(KSDeviceRecord* record, KsMaterial* material, int frame, int stage);
// Texture stages material binding may use: min(n, the device's blend stages); bad index ignored.
void KSSetTextureStageLimit(int deviceIndex, int n);
