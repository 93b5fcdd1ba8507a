// The engine's DirectX helper interface: code outside the back end reaches the Direct3D objects
// behind a world (device, back buffer, an object's buffers, textures and material block) and
// draws lines and triangles through the world's state caches. Pointers handed out are the
// back end's own: no reference is added and the caller never releases them.
#pragma once

#include "engine/core/ks_id.h"
#include "platform/d3d9/d3d9.h"

IDirect3DDevice9* KSGetWorldDevice(KsID world);
IDirect3DSurface9* KSGetWorldBackBuffer(KsID world);
// Puts the state caches back to fixed defaults and sends the default state set.
void KSResetWorldRenderStates(KsID world);
// The buffers of a mesh element (built first); 0 for other elements. stride (may be null) gets
// the vertex stride in bytes.
IDirect3DVertexBuffer9* KSGetMeshVertexBuffer(KsID world, KsID object, int element, int* stride);
IDirect3DIndexBuffer9* KSGetMeshIndexBuffer(KsID world, KsID object, int element);
IDirect3DBaseTexture9* KSGetMeshTexture(KsID world, KsID object, int element, int layer);
// The device texture of a material's frame 0, stage 0 (a render target once a viewport is bound
// to it); null for a bad world or material or without a texture.
IDirect3DBaseTexture9* KsMaterialTargetTexture(KsID world, int material);
const D3DMATERIAL9* KSGetMeshMaterial(KsID world, KsID object, int element);
// The current opaque or alpha texture format; D3DFMT_X8R8G8B8 without one.
D3DFORMAT KSGetWorldTextureFormat(KsID world, int alpha);
// Mode 1: count / 2 separate lines; otherwise a strip of count segments (count + 1 points).
HRESULT KSDrawWorldLines(KsID world, int mode, const float* points, int count);
// A triangle list of layout 256, 512, 1280 or 1536 with texture sets; other layouts draw nothing.
void KSDrawWorldTriangles(KsID world, int layout, int vertexCount, int texSets, const int* setSizes,
                          const void* vertices);
void KSClearViewport(KsID world, KsID viewport, int clearTarget, int clearDepth);
// Projection from the camera, the camera's view as the world transform, identity view.
void KSSetCameraTransforms(KsID world, KsID camera);
HRESULT KSApplyMaterial(KsID world, int material, int blend, float opacity);
// Sends one of the eleven cached render states when it changed; others are neither cached nor sent.
HRESULT KSSetWorldRenderState(KsID world, D3DRENDERSTATETYPE state, DWORD value);
HRESULT KSSetWorldTransform(KsID world, D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
int KSGetMaterialConstantCount(int material);
