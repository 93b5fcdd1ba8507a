// Steps shared by the viewport passes of the back end (the scene pass in ks_scene_pass.cpp, the
// post-effect, depth and object-list passes in ks_aux_passes.cpp): the opening (targets bound,
// scene begun, viewport rectangle sent), the camera's projection, the CPU skin step and the
// cached sends of single states. Every send goes through the device record's caches, so a pass
// costs no call for a state that is already in force. Main thread only.
#pragma once

#include "engine/core/ks_viewport.h"
#include "engine/render/ks_device_record.h"

class KsCamera;
class KsObject;
struct KSBufferEntry;

// An engine matrix (16 floats, row major) as Direct3D takes it.
inline const D3DMATRIX* KSAsMatrix(const float* m) { return reinterpret_cast<const D3DMATRIX*>(m); }

// The surfaces a pass took for its targets; released when the pass is done with them (after
// EndScene, or when the pass gives up before).
struct KSTakenSurfaces {
  IDirect3DSurface9* Surfaces[KS_VIEWPORT_MAX_SLOTS + 1] = {};
  int Count = 0;
  KSTakenSurfaces() = default;
  KSTakenSurfaces(const KSTakenSurfaces&) = delete;
  KSTakenSurfaces& operator=(const KSTakenSurfaces&) = delete;
  ~KSTakenSurfaces() { Release(); }
  void Release();
};

// The opening of a pass: the debug-text scene ended, render targets reset to the back buffer,
// the targets bound (null list: the back buffer; a null entry at index 0: the back buffer and
// the current depth-stencil surface; at a higher index: nothing), BeginScene, then the viewport
// rectangle sent when it changed or is not the one last sent. A cube target takes the camera's
// face, or is not bound at all when bindCubes is 0. The viewport record, or null when the pass
// ends here (no viewport, no record, or BeginScene failed).
KSViewportRecord* KSOpenPass(int deviceIndex, KSDeviceRecord* record, KsViewport* viewport, const KsCamera* camera,
                             KsStageTexture* const* targets, int targetCount, int bindCubes, KSTakenSurfaces& taken);
// Binds the targets only (the steps between the target reset and BeginScene of KSOpenPass).
void KSBindPassTargets(KSDeviceRecord* record, const KsCamera* camera, KsStageTexture* const* targets, int targetCount,
                       int bindCubes, KSTakenSurfaces& taken);

// The camera's view matrix (the inverse of its world matrix) into view, and D3DTS_PROJECTION
// sent when the camera is not the remembered one or its projection changed (the camera is then
// remembered and its changed flag cleared). D3DTS_VIEW stays identity.
void KSSendCamera(KSDeviceRecord* record, KsCamera* camera, float* view);
// A remembered camera is forgotten, with D3DTS_PROJECTION and D3DTS_WORLD back to identity.
void KSForgetCamera(KSDeviceRecord* record);

// The clipping decision for an object about to be drawn under world-view-projection wvp: 0
// when its frustum test (with its viewing check on) finds it wholly outside, so the pass skips
// it; otherwise D3DRS_CLIPPING goes through its cache (off for an object wholly inside and
// always on a device made with clipping off) and the result is 1.
int KSSendObjectClipping(KSDeviceRecord* record, const KsObject* object, const float* wvp);
// A skin whose character has bones and skins on the CPU is deformed now (when marked).
void KSSkinOnCpu(KsObject* object);

// One render state through its cache word.
inline void KSSendCached(IDirect3DDevice9* device, D3DRENDERSTATETYPE state, DWORD value, DWORD& cache) {
  if (value == cache) return;
  cache = value;
  device->SetRenderState(state, value);
}
// The FVF through its cache.
void KSSendFVF(KSDeviceRecord* record, DWORD fvf);
// Vertex and pixel shaders to none when a shader record is current.
void KSDropShaders(KSDeviceRecord* record);
// Stream, indices and DrawIndexedPrimitive of one buffer entry.
void KSDrawBufferEntry(IDirect3DDevice9* device, const KSBufferEntry* entry);
