// The world handle (KSGetImageFileSize is the texture layer's, ks_texture_record.cpp).
#include "engine/core/ks_handle.h"

#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_device.h"

// Forwards the game's calls on a world handle to the world that its ID names. Each operation
// resolves the ID through the world registry at its start, directly or by way of SetPath and
// GetPath, and then passes its arguments on. The handle keeps no state but the ID, which is why
// the methods are const even when they change the world. The macro declares the local variable
// `world` and returns its argument when the lookup gives null, so it has to be the first statement
// of a method body.
#define KS_WORLD_OR(...) KS_RESOLVE(KsWorld, world, KSGetWorld, __VA_ARGS__)

int KsWorldHandle::Query(int code) const {
  // The argument becomes the return value for a bad ID: this line expands to a lookup followed by
  // `if (!world) return -1`. In void methods the argument is left empty, which gives a plain
  // `return`.
  KS_WORLD_OR(-1);
  return world->Query(code);
}
int KsWorldHandle::Resize(int width, int height, int depth, int fullScreen) const {
  KS_WORLD_OR(-1);
  return world->Resize(width, height, depth, fullScreen);
}
void KsWorldHandle::SetRenderMode(int mode) const {
  KS_WORLD_OR();
  world->SetRenderMode(mode);
}
int KsWorldHandle::GetPixelShaderVersion() const {
  KS_WORLD_OR(0);
  // The version is asked of the graphics system, not of the world, and only while the world is
  // running. A result of 0 can therefore mean a bad ID or a world that is not running, as well as
  // no known shader level.
  return world->IsRunning() ? KSGetPixelShaderVersion(world->GetGraphicsSystemID()) : 0;
}
KsID KsWorldHandle::CreateViewport(int x, int y, int width, int height, int /*renderTarget*/) const {
  KS_WORLD_OR(0);
  return world->CreateViewport(x, y, width, height);
}
void KsWorldHandle::DeleteViewport(KsID viewport) const {
  KS_WORLD_OR();
  world->DeleteViewport(viewport);
}
KsID KsWorldHandle::CreateScene(int renderGroupCount) const {
  // 0 works as the bad-ID result for the operations that return an ID, because entity classes
  // start at 1 and a packed ID is never 0.
  KS_WORLD_OR(0);
  return world->CreateScene(renderGroupCount);
}
void KsWorldHandle::DeleteScene(KsID scene) const {
  KS_WORLD_OR();
  world->DeleteScene(scene);
}
KsID KsWorldHandle::CreateBlendTree() const {
  KS_WORLD_OR(0);
  return world->CreateBlendTree();
}
void KsWorldHandle::DeleteBlendTree(KsID tree) const {
  KS_WORLD_OR();
  world->DeleteBlendTree(tree);
}
int KsWorldHandle::Present() const {
  KS_WORLD_OR(0);
  return world->Present();
}
void KsWorldHandle::RestoreDevice() const {
  KS_WORLD_OR();
  world->RestoreDevice();
}
int KsWorldHandle::CreateMaterial(const float* ambient, const float* diffuse, const float* specular, float power,
                                  const float* emissive, float opacity, DWORD spare) const {
  // A material is named by a plain index and 0 is a valid one, so a bad world ID has to give -1
  // here, unlike the operations that create entities with packed IDs.
  KS_WORLD_OR(-1);
  return world->CreateMaterial(ambient, diffuse, specular, power, emissive, opacity, spare);
}
void KsWorldHandle::ReleaseMaterial(int material) const {
  KS_WORLD_OR();
  world->ReleaseMaterial(material);
}
void KsWorldHandle::SetDebugFontSize(int sizeCode) const {
  KS_WORLD_OR();
  world->SetDebugFontSize(sizeCode);
}
void KsWorldHandle::DrawDebugText(int x, int y, const char* text, BYTE red, BYTE green, BYTE blue,
                                  BYTE alpha) const {
  KS_WORLD_OR();
  world->DrawDebugText(x, y, text, red, green, blue, alpha);
}
void KsWorldHandle::BeginScene() const {
  KS_WORLD_OR();
  world->BeginScene();
}
void KsWorldHandle::EndScene() const {
  KS_WORLD_OR();
  world->EndScene();
}
// The public path setters and getters below differ only in the slot constant they pass, so the ID
// check for all of them sits in this method and in GetPath. A new kind of path needs a slot
// constant and one such pair.
void KsWorldHandle::SetPath(int slot, const char* path) const {
  KS_WORLD_OR();
  world->SetPath(slot, path);
}
const char* KsWorldHandle::GetPath(int slot) const {
  KS_WORLD_OR(nullptr);
  return world->GetPath(slot);
}
void KsWorldHandle::SetScenePath(const char* path) const { SetPath(KS_PATH_SCENE, path); }
const char* KsWorldHandle::GetScenePath() const { return GetPath(KS_PATH_SCENE); }
void KsWorldHandle::SetTexturePath(const char* path) const { SetPath(KS_PATH_TEXTURE, path); }
const char* KsWorldHandle::GetTexturePath() const { return GetPath(KS_PATH_TEXTURE); }
void KsWorldHandle::SetAuxPath(const char* path) const { SetPath(KS_PATH_AUX, path); }
const char* KsWorldHandle::GetAuxPath() const { return GetPath(KS_PATH_AUX); }
void KsWorldHandle::SetModelPath(const char* path) const { SetPath(KS_PATH_MODEL, path); }
const char* KsWorldHandle::GetModelPath() const { return GetPath(KS_PATH_MODEL); }
void KsWorldHandle::SetCharacterPath(const char* path) const { SetPath(KS_PATH_CHARACTER, path); }
const char* KsWorldHandle::GetCharacterPath() const { return GetPath(KS_PATH_CHARACTER); }
void KsWorldHandle::SetShaderPath(const char* path) const { SetPath(KS_PATH_SHADER, path); }
const char* KsWorldHandle::GetShaderPath() const { return GetPath(KS_PATH_SHADER); }
void KsWorldHandle::SetExtraPath(const char* path) const { SetPath(KS_PATH_EXTRA, path); }
const char* KsWorldHandle::GetExtraPath() const { return GetPath(KS_PATH_EXTRA); }
void KsWorldHandle::GetRenderCounters(int* primitives, int* vertices) const {
  // On a bad ID the method returns before the outputs are written, so the caller's variables keep
  // their earlier values.
  KS_WORLD_OR();
  world->GetRenderCounters(primitives, vertices);
}
KsID KsWorldHandle::CreateFont(const char* face, int size, int bold, int italic) const {
  KS_WORLD_OR(0);
  return world->CreateFont(face, size, bold, italic);
}
void KsWorldHandle::DeleteFont(KsID font) const {
  KS_WORLD_OR();
  world->DeleteFont(font);
}
void KsWorldHandle::UseDepthStencil(int mode) const {
  KS_WORLD_OR();
  world->UseDepthStencil(mode);
}
void KsWorldHandle::SetTextureStageLimit(int n) const {
  KS_WORLD_OR();
  world->SetTextureStageLimit(n);
}
void KsWorldHandle::CreateDepthStencil(int width, int height) const {
  KS_WORLD_OR();
  world->CreateDepthStencil(width, height);
}
