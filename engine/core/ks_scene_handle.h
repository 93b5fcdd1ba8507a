// The scene handle (ID class 3): the game populates scenes through it (objects, cameras,
// lights, terrains, particle systems, forces, sprites, characters, groups) and loads and saves
// scene files. Bad ID: 0 for the creating and value operations, -1 for the render-group
// queries, outputs untouched, no effect for the rest.
#pragma once

#include "engine/core/ks_handle.h"

class KsSceneHandle : public KsHandle {
 public:
  KsID GetWorld() const;
  void SetAmbientLight(float r, float g, float b) const;
  int CountObjects(int drawnLists, int hiddenLists, int includeSkins) const;
  int GetObjectIDs(KsID* out, int drawnLists, int hiddenLists, int maximum, int includeSkins) const;
  KsID GetObjectByName(const char* name) const;
  // Parent 0 for none.
  KsID CreateObject(KsID parent) const;
  // Deletes with the object's links (parent, children, groups, character references).
  void DeleteObject(KsID object) const;
  KsID CreateCamera(KsID parent) const;
  void DeleteCamera(KsID camera) const;
  KsID CreateLight(KsID parent) const;
  void DeleteLight(KsID light) const;
  KsID CreateTerrain(KsID parent) const;
  void DeleteTerrain(KsID terrain) const;
  KsID CreateParticleSystem(KsID parent, int capacity) const;
  void DeleteParticleSystem(KsID system) const;
  KsID CreateForce(KsID parent) const;
  void DeleteForce(KsID force) const;
  KsID CreateSprite(KsID parent) const;
  void DeleteSprite(KsID sprite) const;
  // A character file (qvc) into a new character, or into the existing one named; its ID or 0.
  KsID LoadCharacter(const char* file, KsID existing) const;
  void DeleteCharacter(KsID character) const;
  KsID CreateGroup(DWORD flags, int capacity) const;
  void DeleteGroup(KsID group) const;
  int GetCurrentRenderGroup() const;
  void SetCurrentRenderGroup(int number) const;
  int GetRenderGroupCount() const;
  int GetObjectCount(const char* file) const;
  int LoadText(const char* file, KsID* ids) const;
  int LoadBinary(const char* file, KsID* ids, KsID* characters) const;
  // Shown objects only.
  void SaveBinary(const char* file) const;
  void SetupScreenCamera(int width, int height, int depth) const;
  void GetScreenSize(int* width, int* height, int* depth) const;
};
