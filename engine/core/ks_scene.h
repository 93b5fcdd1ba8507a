// Ks3DScene: the container of what is drawn together: scene objects in render groups, the
// per-kind lists (lights, cameras, sprites, particle systems), object groups, the screen
// camera and the ambient light. A world creates and deletes its scenes (KsWorld::CreateScene);
// viewports walk a scene's render groups to draw it; the API's scene handle forwards here.
//
// Placement invariant: every object of the scene stands in exactly one list of the render
// group whose number it records: hidden when not visible, else alpha when alpha, else opaque.
// Lights, cameras, sprites and particle systems also stand in their per-kind list. The scene
// owns its objects, characters (a chain through each character's next link) and groups.
// Destruction order: characters, per-kind lists (nodes only), groups from the end of the group
// list, then every render group's opaque, alpha and hidden objects, each unregistered and
// destroyed as its kind. No operation reports an error: an unknown group number selects
// group 0, a foreign or unknown ID makes a delete do nothing. Single-threaded; the two walks
// share one walk state per scene.
#pragma once

#include <cstdio>

#include "engine/core/ks_id.h"
#include "engine/core/ks_list.h"

class KsWorld;
class KsObject;
class KsCamera;
class KsLight;
class KsGroup;
class KsCharacter;

struct KsRenderGroup {
  int number = 0;
  DWORD flags = 1;
  KsList<KsObject> opaque;
  KsList<KsObject> alpha;
  KsList<KsObject> hidden;
  KsRenderGroup* next = nullptr;
};

class Ks3DScene {
 public:
  // A count below 1 makes one group; the last group is current.
  Ks3DScene(KsWorld* world, int renderGroupCount);
  ~Ks3DScene();
  Ks3DScene(const Ks3DScene&) = delete;
  Ks3DScene& operator=(const Ks3DScene&) = delete;

  KsWorld* GetWorldPointer() const { return m_pWorld; }

  KsRenderGroup* FindRenderGroup(int number) const;
  // An unknown number selects group 0.
  KsRenderGroup* SetCurrentRenderGroup(int number);
  int GetCurrentRenderGroup() const { return m_nCurrentRenderGroup; }
  KsList<KsObject>* GetOpaqueList(int number) const;
  KsList<KsObject>* GetAlphaList(int number) const;
  KsList<KsObject>* GetHiddenList(int number) const;
  // The list of a group that the flags choose; null for an unknown group.
  KsList<KsObject>* GetPlacementList(int number, int visible, int alpha) const;
  KsRenderGroup* GetRenderGroupList() const { return m_pFirstGroup; }
  KsList<KsObject>& GetLightList() { return m_Lights; }
  KsList<KsObject>& GetCameraList() { return m_Cameras; }
  KsList<KsObject>& GetSpriteList() { return m_Sprites; }
  KsList<KsObject>& GetParticleSystemList() { return m_ParticleSystems; }
  KsList<KsGroup>& GetGroupList() { return m_Groups; }
  // The per-kind list of an object kind, null for kinds without one.
  KsList<KsObject>* GetKindList(int kind);

  // New objects in the current render group; a parent ID that is no object of this scene
  // becomes 0. Model objects go to the head of the opaque list; cameras and lights start
  // hidden, at the head of the hidden list, and are appended to their per-kind list.
  KsID CreateObject(KsID parent);
  KsID CreateCamera(KsID parent);
  KsID CreateLight(KsID parent);
  // Detach, unregister and destroy; nothing for an ID that is no object of this scene.
  void DeleteObject(KsID id, int clearCharacterReferences);
  void DeleteCamera(KsID id, int clearCharacterReferences);
  void DeleteLight(KsID id, int clearCharacterReferences);
  // Terrains (ground for walking) start hidden, at the head; the parent is not checked.
  KsID CreateTerrain(KsID parent);
  void DeleteTerrain(KsID id, int clearCharacterReferences);
  // Particle systems and forces start hidden, at the head, the parent unchecked; a system with a
  // capacity above 0 gets its pool. A force starts with mode 1 (gravity) and strength 10.
  KsID CreateParticleSystem(KsID parent, int capacity);
  KsID CreateForce(KsID parent);
  // Sprites go to the end of the opaque list and the sprite list.
  KsID CreateSprite(KsID parent);
  void DeleteParticleSystem(KsID id, int clearCharacterReferences);
  void DeleteForce(KsID id, int clearCharacterReferences);
  void DeleteSprite(KsID id);
  // Drops the object's group memberships; with unlink also its parent and children, and with
  // clearCharacterReferences as well every reference the scene's characters hold to it (its
  // own character's skin or attachment, bones, base objects); takes it out of its per-kind
  // list and render-group list and frees its node.
  void DetachObject(KsObject* object, int unlink, int clearCharacterReferences);
  // Puts the object into this scene's lists: per-kind list at the end, a new node at the head
  // of its render group's list (group 0 when the group is unknown here).
  void AttachMovedObject(KsObject* object);

  // Walks over the opaque then alpha lists (drawn) or the hidden lists, group by group.
  // restart = 1 begins a walk; starting one walk ends the other. Null at the end.
  KsListNode* GetNextDrawnObject(int restart);
  KsListNode* GetNextHiddenObject(int restart);
  int CountObjects(int drawnLists, int hiddenLists, int includeSkins) const;
  int GetObjectIDs(KsID* out, int drawnLists, int hiddenLists, int maximum, int includeSkins) const;
  // First object (opaque, alpha, hidden of each group) whose name matches without case; 0.
  KsID GetObjectByName(const char* name) const;
  KsLight* FindLightByName(const char* name) const;
  KsCamera* FindCameraByName(const char* name) const;

  void SetAmbientLight(float r, float g, float b);
  const float* GetAmbientLight() const { return m_Ambient; }
  // The screen camera: orthogonal, width across, at (w / 2, h / 2, 1005), planes 4 and 1100.
  void SetupScreenCamera(int width, int height, int depth);
  // Made on first use from the stored screen size, at z 100 with the camera's own planes.
  KsCamera* GetScreenCamera();
  void GetScreenSize(int* width, int* height, int* depth) const;

  // Marks every descendant's world matrix stale (not the object itself).
  static void UpdateSubtree(KsObject* object);

  // The character chain. Append links at the end; Remove unlinks when the character is on the
  // chain and clears its link in any case.
  KsCharacter* GetFirstCharacter() const { return m_pFirstCharacter; }
  void AppendCharacter(KsCharacter* character);
  void RemoveCharacter(KsCharacter* character);
  // Only a character of this scene: it leaves its groups and the chain, is unregistered and
  // destroyed with its objects.
  void DeleteCharacter(KsID id);
  // Finds a character file by name along the world's extra and character paths (qv4, qvc,
  // lzc) and reads it into a new character, or into the existing one (merging its motions).
  // With a stream given, a qv4 character is read from the stream. The character's ID, or 0;
  // a new character that failed is destroyed, a reload that failed keeps what was read.
  KsID LoadCharacter(const char* name, FILE* stream, KsID existing);
  // The first character of the chain with this name (without regard to case), or null.
  KsCharacter* FindCharacterByName(const char* name) const;

  // Scene files (ks_scene_file.cpp: text scenes and camera files; ks_scene_binary.cpp). A
  // scene file is found along the extra and scene paths as qv4, qvn or qv3. The ID arrays
  // must hold the count that GetObjectCount (or the camera file's count) gives.
  int FindSceneFile(const char* name, char* out) const;
  int LoadText(const char* name, KsID* ids);
  int GetObjectCount(const char* name) const;
  int LoadCameraFile(const char* name, KsID* ids);
  int GetCameraCount(const char* name) const;
  void SaveBinary(const char* name, FILE* file, int includeHidden);
  int LoadBinary(const char* name, KsID* ids, KsID* characters, FILE* file);
  static int ReadObjectCount(const char* path);

  // Object groups (ks_group.cpp).
  KsID CreateGroup(DWORD flags, int capacity);
  void DeleteGroup(KsID id);

 private:
  using ListSelector = KsList<KsObject> KsRenderGroup::*;
  KsObject* FindOwnObject(KsID id) const;
  KsID PlaceNewObject(KsObject* object, KsID parent, int checkParent, int hidden);
  void DeleteOwnObject(KsID id, int clearCharacterReferences);
  void ForgetInCharacters(KsObject* object);
  void DestroyCharacter(KsCharacter* character);
  KsListNode* NextInWalk(int restart, bool drawn);
  void MakeScreenCamera(float z);
  template <class F>
  void ForEachListed(int drawnLists, int hiddenLists, F visit) const;

  KsWorld* m_pWorld;
  int m_nRenderGroupCount = 1;
  int m_nCurrentRenderGroup = 0;
  KsRenderGroup* m_pFirstGroup = nullptr;
  KsRenderGroup* m_pWalkGroup = nullptr;
  KsListNode* m_pWalkNode = nullptr;
  int m_bWalkInAlpha = 1;
  KsCharacter* m_pFirstCharacter = nullptr;
  KsList<KsObject> m_Lights;
  KsList<KsObject> m_Cameras;
  KsList<KsObject> m_Sprites;
  KsList<KsGroup> m_Groups;
  KsList<KsObject> m_ParticleSystems;
  float m_Ambient[3] = {0.4f, 0.4f, 0.4f};
  KsCamera* m_pScreenCamera = nullptr;
  int m_nScreenWidth = 1024;
  int m_nScreenHeight = 768;
  int m_nScreenDepth = 1000;
};

// The scene registry (ID class 3); scenes do not keep their slot.
KsID KSRegisterScene(Ks3DScene* scene);
void KSUnregisterScene(Ks3DScene* scene);
KsID KSGetSceneID(const Ks3DScene* scene);
