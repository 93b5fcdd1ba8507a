// The scene handle.
#include "engine/core/ks_scene_handle.h"

#include "engine/core/ks_handle_internal.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"

#define KS_SCENE_OR(...) KS_RESOLVE(Ks3DScene, scene, KSGetScene, __VA_ARGS__)

KsID KsSceneHandle::GetWorld() const {
  KS_SCENE_OR(0);
  return KSGetWorldID(scene->GetWorldPointer());
}
void KsSceneHandle::SetAmbientLight(float r, float g, float b) const {
  KS_SCENE_OR();
  scene->SetAmbientLight(r, g, b);
}
int KsSceneHandle::CountObjects(int drawnLists, int hiddenLists, int includeSkins) const {
  KS_SCENE_OR(0);
  return scene->CountObjects(drawnLists, hiddenLists, includeSkins);
}
int KsSceneHandle::GetObjectIDs(KsID* out, int drawnLists, int hiddenLists, int maximum, int includeSkins) const {
  KS_SCENE_OR(0);
  return scene->GetObjectIDs(out, drawnLists, hiddenLists, maximum, includeSkins);
}
KsID KsSceneHandle::GetObjectByName(const char* name) const {
  KS_SCENE_OR(0);
  return scene->GetObjectByName(name);
}
KsID KsSceneHandle::CreateObject(KsID parent) const {
  KS_SCENE_OR(0);
  return scene->CreateObject(parent);
}
void KsSceneHandle::DeleteObject(KsID object) const {
  KS_SCENE_OR();
  scene->DeleteObject(object, 1);
}
KsID KsSceneHandle::CreateCamera(KsID parent) const {
  KS_SCENE_OR(0);
  return scene->CreateCamera(parent);
}
void KsSceneHandle::DeleteCamera(KsID camera) const {
  KS_SCENE_OR();
  scene->DeleteCamera(camera, 1);
}
KsID KsSceneHandle::CreateLight(KsID parent) const {
  KS_SCENE_OR(0);
  return scene->CreateLight(parent);
}
void KsSceneHandle::DeleteLight(KsID light) const {
  KS_SCENE_OR();
  scene->DeleteLight(light, 1);
}
KsID KsSceneHandle::CreateTerrain(KsID parent) const {
  KS_SCENE_OR(0);
  return scene->CreateTerrain(parent);
}
void KsSceneHandle::DeleteTerrain(KsID terrain) const {
  KS_SCENE_OR();
  scene->DeleteTerrain(terrain, 1);
}
KsID KsSceneHandle::CreateParticleSystem(KsID parent, int capacity) const {
  KS_SCENE_OR(0);
  return scene->CreateParticleSystem(parent, capacity);
}
void KsSceneHandle::DeleteParticleSystem(KsID system) const {
  KS_SCENE_OR();
  scene->DeleteParticleSystem(system, 1);
}
KsID KsSceneHandle::CreateForce(KsID parent) const {
  KS_SCENE_OR(0);
  return scene->CreateForce(parent);
}
void KsSceneHandle::DeleteForce(KsID force) const {
  KS_SCENE_OR();
  scene->DeleteForce(force, 1);
}
KsID KsSceneHandle::CreateSprite(KsID parent) const {
  KS_SCENE_OR(0);
  return scene->CreateSprite(parent);
}
void KsSceneHandle::DeleteSprite(KsID sprite) const {
  KS_SCENE_OR();
  scene->DeleteSprite(sprite);
}
KsID KsSceneHandle::LoadCharacter(const char* file, KsID existing) const {
  KS_SCENE_OR(0);
  return scene->LoadCharacter(file, nullptr, existing);
}
void KsSceneHandle::DeleteCharacter(KsID character) const {
  KS_SCENE_OR();
  scene->DeleteCharacter(character);
}
KsID KsSceneHandle::CreateGroup(DWORD flags, int capacity) const {
  KS_SCENE_OR(0);
  return scene->CreateGroup(flags, capacity);
}
void KsSceneHandle::DeleteGroup(KsID group) const {
  KS_SCENE_OR();
  scene->DeleteGroup(group);
}
int KsSceneHandle::GetCurrentRenderGroup() const {
  KS_SCENE_OR(-1);
  return scene->GetCurrentRenderGroup();
}
void KsSceneHandle::SetCurrentRenderGroup(int number) const {
  KS_SCENE_OR();
  scene->SetCurrentRenderGroup(number);
}
int KsSceneHandle::GetRenderGroupCount() const {
  KS_SCENE_OR(-1);
  int n = 0;
  for (const KsRenderGroup* group = scene->GetRenderGroupList(); group; group = group->next) ++n;
  return n;
}
int KsSceneHandle::GetObjectCount(const char* file) const {
  KS_SCENE_OR(0);
  return scene->GetObjectCount(file);
}
int KsSceneHandle::LoadText(const char* file, KsID* ids) const {
  KS_SCENE_OR(0);
  return scene->LoadText(file, ids);
}
int KsSceneHandle::LoadBinary(const char* file, KsID* ids, KsID* characters) const {
  KS_SCENE_OR(0);
  return scene->LoadBinary(file, ids, characters, nullptr);
}
void KsSceneHandle::SaveBinary(const char* file) const {
  KS_SCENE_OR();
  scene->SaveBinary(file, nullptr, 0);
}
void KsSceneHandle::SetupScreenCamera(int width, int height, int depth) const {
  KS_SCENE_OR();
  scene->SetupScreenCamera(width, height, depth);
}
void KsSceneHandle::GetScreenSize(int* width, int* height, int* depth) const {
  KS_SCENE_OR();
  scene->GetScreenSize(width, height, depth);
}
