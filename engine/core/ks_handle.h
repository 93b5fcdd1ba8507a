// The engine's public face for the game: small handle classes that hold one engine ID (a
// material index for materials) and forward each call to the entity it names. This header has
// the common base and the world handle; the other families have a header each
// (ks_viewport_handle.h, ks_scene_handle.h, ks_object_handle.h, ks_kind_handles.h,
// ks_material_handle.h, ks_animation_handles.h, ks_extension_handles.h).
//
// Rules every handle keeps: no virtual operations; every call resolves the ID anew (no cached
// pointer), so a stale ID, an ID of another class or, for kind handles, an object of another
// kind gives the operation's bad-ID result and changes nothing; copying copies the ID; a
// handle owns nothing, so destroying one never deletes its entity (worlds and scenes create and
// delete entities). These headers show the game no engine internals. Single-threaded.
#pragma once

#include "platform/win32/win_types.h"

using KsID = DWORD;

class KsHandle {
 public:
  void SetID(KsID id) { m_ID = id; }
  KsID GetID() const { return m_ID; }

 protected:
  KsID m_ID = 0;
};

// Width and height of an image file (each output only when given): 1, or 0 when it cannot be read.
int KSGetImageFileSize(const char* file, int* width, int* height);

// A world (ID class 1). Bad ID: -1 for Query, Resize and CreateMaterial, null for the path
// getters, 0 for the other value operations, no effect for the rest.
class KsWorldHandle : public KsHandle {
 public:
  int Query(int code) const;
  int Resize(int width, int height, int depth, int fullScreen) const;
  void SetRenderMode(int mode) const;
  // The device's pixel-shader level: 1 (1.x), 2, 3 or 4; else 0.
  int GetPixelShaderVersion() const;
  KsID CreateViewport(int x, int y, int width, int height, int renderTarget) const;
  void DeleteViewport(KsID viewport) const;
  KsID CreateScene(int renderGroupCount) const;
  void DeleteScene(KsID scene) const;
  KsID CreateBlendTree() const;
  void DeleteBlendTree(KsID tree) const;
  int Present() const;
  void RestoreDevice() const;
  int CreateMaterial(const float* ambient, const float* diffuse, const float* specular, float power,
                     const float* emissive, float opacity, DWORD spare) const;
  void ReleaseMaterial(int material) const;
  void SetDebugFontSize(int sizeCode) const;
  void DrawDebugText(int x, int y, const char* text, BYTE red, BYTE green, BYTE blue, BYTE alpha) const;
  void BeginScene() const;
  void EndScene() const;
  void SetScenePath(const char* path) const;
  const char* GetScenePath() const;
  void SetTexturePath(const char* path) const;
  const char* GetTexturePath() const;
  void SetAuxPath(const char* path) const;
  const char* GetAuxPath() const;
  void SetModelPath(const char* path) const;
  const char* GetModelPath() const;
  void SetCharacterPath(const char* path) const;
  const char* GetCharacterPath() const;
  void SetShaderPath(const char* path) const;
  const char* GetShaderPath() const;
  void SetExtraPath(const char* path) const;
  const char* GetExtraPath() const;
  void GetRenderCounters(int* primitives, int* vertices) const;
  KsID CreateFont(const char* face, int size, int bold, int italic) const;
  void DeleteFont(KsID font) const;
  void UseDepthStencil(int mode) const;
  void SetTextureStageLimit(int n) const;
  void CreateDepthStencil(int width, int height) const;

 private:
  void SetPath(int slot, const char* path) const;
  const char* GetPath(int slot) const;
};
