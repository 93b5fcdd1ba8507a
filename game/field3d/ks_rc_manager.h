// CKsRcManager (g_pKsRcManager): where the game loads engine resources by file name (characters,
// models and cameras, effects, scene files). Made by the shell's start-up with the main world;
// used by the people manager, the menus' dolls, the shell's scene fader, the battle and the
// workshop. Masters stay in the manager's hidden scene; callers get copies, which they own.
#pragma once

#include "engine/core/ks_handle.h"
#include "game/field3d/ks_rc_cache.h"

class KsFXExt;

// The game's toon-shading switch: 1 at start; a scene lit on a device without pixel shader 2
// turns it off for the rest of the run.
extern int g_bLightShadow;

// The world's texture path (the folder above the file's folder) and model path (the file's own
// folder), each with a trailing backslash: "A\B\C.qvc" gives "A\" and "A\B\". A name with
// fewer than two folder separators uses its own folder for both. Outputs hold 260 bytes.
void SplitResourcePaths(const char* name, char* texturePath, char* modelPath);
// The toon values of a material whose shader technique is "PhongTOON" (value 0 to 0 without
// outlines, value 4 to the tone weight) or "TOONnoLINE" (value 0 to the tone weight).
void ApplyToonValues(int material);

// Caches are bounded (4 characters, 32 models, 16 effects, 2 scenes): when full, the least used
// go first, 4 at a time (2 for scenes). Cached masters live in the static engine heap whatever
// heap the caller selected. Main thread only.
class CKsRcManager {
 public:
  enum CacheKind { kCharacterCache, kModelCache, kEffectCache, kSceneCache, kSpareCache, kCacheCount };

  // Builds the caches; the manager made while no resource lists exist reads them and owns them
  // (its clear and its end drop them), any other shares them. No scene yet.
  explicit CKsRcManager(KsID world);
  // Clears the caches and deletes the manager's scene.
  virtual ~CKsRcManager();
  CKsRcManager(const CKsRcManager&) = delete;
  CKsRcManager& operator=(const CKsRcManager&) = delete;

  // With a world: the device options, then the manager's scene (10 render groups, black ambient).
  void CreateScene();
  void Start() { CreateScene(); }

  // Fetches: nothing (0 or null) without a world, a scene or a name. Each makes room, loads on a
  // miss (static heap selected) and hands out a copy, raising the entry's use count.
  // (Virtual so that the menu tests can put a recording manager behind the pointer.)
  virtual KsID GetCharacter(const char* name, DWORD unused = 0);
  // Ends the program when the model cannot be loaded or copied.
  virtual KsID GetModel(const char* name);
  KsFXExt* GetFx(const char* name);
  // A new buffer-heap array of object IDs (the caller owns it) and its count; copies with the
  // flag, else the cached masters themselves.
  KsID* GetScene(const char* name, int* count, int copy);
  // Cache without a copy: 1 when cached afterwards, 0 when it could not be loaded.
  int PreloadFx(const char* name);
  int PreloadModel(const char* name);
  // Fetches every named entry of the battle effect list, dropping the copies.
  void PreloadEffectList();

  // Uncached loaders: a character in the manager's scene (its ID or 0); an effect in the scene
  // (the manager's for 0), returned whether or not its file read (tracked; the caller deletes
  // it), null for an unknown extension or a name not found.
  KsID LoadCharacterUncached(const char* name);
  KsFXExt* LoadFxUncached(const char* name, KsID scene) { return LoadFx(name, scene); }
  KsFXExt* LoadFx(const char* name, KsID scene);

  void ClearAll();

  KsID GetWorldID() const { return m_dwWorldID; }
  KsID GetSceneID() const { return m_dwSceneID; }
  const KsRcCache& GetCache(CacheKind kind) const { return m_Caches[kind]; }
  int GetLimit(CacheKind kind) const { return m_nLimits[kind]; }

 private:
  bool CanFetch(const char* name) const;
  // Removes up to 4 (2 for scenes) least-used entries when the name is absent and the cache full.
  void MakeRoom(CacheKind kind, const char* name);
  void ReleaseEntry(CacheKind kind, KsRcCacheEntry* entry);
  // Adds a new entry of the name and finds it again; null when it could not be stored.
  KsRcCacheEntry* StoreEntry(CacheKind kind, KsRcCacheEntry* entry, const char* name);
  // Clears one cache; the resource lists go with it.
  void ClearCache(CacheKind kind);
  void SetSearchPaths(const char* name) const;
  KsID LoadCharacter(const char* name);
  // Object ID; sets *camera for a camera file. Ends the program when the file does not load.
  KsID LoadModel(const char* name, BYTE* camera);
  KsID* LoadSceneObjects(const char* name, int* count);
  KsRcCacheEntry* CacheModel(const char* name, int useCount);
  KsRcCacheEntry* CacheFx(const char* name, int useCount);
  void DeleteScene();

  KsID m_dwWorldID = 0;
  KsID m_dwSceneID = 0;
  KsRcCache m_Caches[kCacheCount];
  int m_nLimits[kCacheCount] = {4, 32, 16, 2, 32};
  bool m_bOwnsObjectList = false;
};

extern CKsRcManager* g_pKsRcManager;
