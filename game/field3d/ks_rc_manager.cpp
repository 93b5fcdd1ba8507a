/*
 * Reads characters, models, effects and scene object lists from files and keeps a master of each
 * in a cache by name. A Get call checks CanFetch, lets MakeRoom evict, loads and stores a master
 * on a miss, then hands out a clone and raises the use count that eviction goes by. Masters live
 * in the manager's own scene, so CreateScene must run before a Get or Preload call can succeed.
 * Masters are loaded with heap 4 selected, and the former heap is restored before the clone is
 * made. The uncached loaders pass the loaded object straight to the caller.
 */
#include "game/field3d/ks_rc_manager.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/kestrel_text.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"
#include "engine/effects/ks_fx_ext.h"
#include "game/core/game3d_config.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_object_list.h"

int g_bLightShadow = 1;
CKsRcManager* g_pKsRcManager = nullptr;

namespace {
constexpr int kRcPathSize = 260;
constexpr int kSceneRenderGroups = 10;
constexpr char kEffectList[] = "Bin\\Combat\\EffectCombine.BFL";

// The extension of a name (after the first dot of its last component), empty when none.
std::vector<char> ExtensionOf(const char* name, std::vector<char>* directory = nullptr,
                              std::vector<char>* base = nullptr) {
  // No part can be longer than the whole name, so three buffers of its length plus the terminator
  // hold any split. They start zeroed, so a missing part reads as an empty string.
  const std::size_t n = std::strlen(name) + 1;
  std::vector<char> extension(n, 0), dir(n, 0), file(n, 0);
  KSGetFileType(name, dir.data(), file.data(), extension.data());
  if (directory) *directory = dir;
  if (base) *base = file;
  return extension;
}

bool IsExtension(const std::vector<char>& extension, const char* wanted) {
  return KSStringCompare(extension.data(), wanted, 1) != 0;
}

// The first material of an object, -1 without one.
int FirstMaterial(KsID object) {
  const KsObjectHandle handle = Field3DHandle<KsObjectHandle>(object);
  const int count = handle.GetMaterialCount();
  if (count <= 0) return -1;
  // The buffer is sized by the count because GetMaterials fills in the list, although only its
  // first element is used. The -1 returned for an object without materials is ignored by
  // ApplyToonValues.
  std::vector<int> materials(static_cast<std::size_t>(count), -1);
  return handle.GetMaterials(materials.data()) > 0 ? materials[0] : -1;
}

// Copies at most size - 1 bytes and terminates.
void CopyBounded(char* out, int size, const char* text) {
  std::snprintf(out, static_cast<std::size_t>(size), "%s", text ? text : "");
}
}  // namespace

void SplitResourcePaths(const char* name, char* texturePath, char* modelPath) {
  texturePath[0] = modelPath[0] = 0;
  if (!name) return;
  const char* last = std::strrchr(name, '\\');
  if (!last) return;
  const std::size_t folder = static_cast<std::size_t>(last - name) + 1;  // with the backslash
  // A folder of exactly 260 characters is refused too, since the terminator needs a place; both
  // paths then stay empty.
  if (folder >= static_cast<std::size_t>(kRcPathSize)) return;
  std::memcpy(modelPath, name, folder);
  modelPath[folder] = 0;
  // The folder above: the previous backslash. With none the name's own folder serves both.
  const char* above = nullptr;
  for (const char* p = last - 1; p >= name; --p)
    if (*p == '\\') {
      above = p;
      break;
    }
  const std::size_t parent = above ? static_cast<std::size_t>(above - name) + 1 : folder;
  std::memcpy(texturePath, name, parent);
  texturePath[parent] = 0;
}

void ApplyToonValues(int material) {
  KsMaterialExHandle handle;
  handle.SetID(material);
  if (material < 0 || !handle.GetShaderID()) return;
  char technique[64] = {};
  handle.GetShaderTechniqueName(technique);
  technique[sizeof technique - 1] = 0;
  // The tone weight has a different index in each technique: 4 in PhongTOON, 0 in TOONnoLINE. In
  // PhongTOON index 0 is set to zero when OutLine is off and otherwise keeps its loaded value.
  // Materials with another technique are not touched.
  if (std::strcmp(technique, "PhongTOON") == 0) {
    if (!g_Game3DConfig.OutLine) handle.SetEffectData(0, 0.0f);
    handle.SetEffectData(4, g_Game3DConfig.ToneWeight);
  } else if (std::strcmp(technique, "TOONnoLINE") == 0) {
    handle.SetEffectData(0, g_Game3DConfig.ToneWeight);
  }
}

// The ownership flag is taken in the initializer list, before the body calls CreateKsObjectList.
// Read afterwards, the pointer would no longer tell whether a list existed before this manager.
CKsRcManager::CKsRcManager(KsID world) : m_dwWorldID(world), m_bOwnsObjectList(g_pKsObjectList == nullptr) {
  CreateKsObjectList();
}

CKsRcManager::~CKsRcManager() {
  // The caches go first, while the scene in which their effects were created still exists.
  for (int kind = 0; kind < kCacheCount; ++kind) ClearCache(static_cast<CacheKind>(kind));
  DeleteScene();
}

void CKsRcManager::CreateScene() {
  // Without a world m_dwSceneID stays 0, and CanFetch then refuses each request.
  if (!m_dwWorldID) return;
  KSSetStencilDepth(g_Game3DConfig.HighZ);
  KSSetTrueColorTextures(1);
  KSSetDefaultMipmapLevels(1);
  m_dwSceneID = Field3DHandle<KsWorldHandle>(m_dwWorldID).CreateScene(kSceneRenderGroups);
  Field3DHandle<KsSceneHandle>(m_dwSceneID).SetAmbientLight(0.0f, 0.0f, 0.0f);
}

void CKsRcManager::DeleteScene() {
  if (m_dwSceneID) Field3DHandle<KsWorldHandle>(m_dwWorldID).DeleteScene(m_dwSceneID);
  // Zeroing the ID makes a second call harmless, as when ClearAll is followed by the destructor.
  m_dwSceneID = 0;
}

void CKsRcManager::ClearCache(CacheKind kind) {
  // This frees the entries and their owned effects but deletes no characters, models or scene
  // objects by ID, unlike ReleaseEntry. ClearAll and the destructor follow it with DeleteScene.
  m_Caches[kind].Clear();
  // Only the manager that read the lists drops them: another manager's end left the game's
  // users (battle cameras, workshop scene, map effects) without their lists.
  if (m_bOwnsObjectList) DestroyKsObjectList();
}

void CKsRcManager::ClearAll() {
  for (int kind = 0; kind < kCacheCount; ++kind) ClearCache(static_cast<CacheKind>(kind));
  DeleteScene();
}

bool CKsRcManager::CanFetch(const char* name) const { return m_dwWorldID && m_dwSceneID && name && *name; }

// Deletes the engine objects of one entry, then the entry itself. Effects need no branch here
// because the cache deletes an owned effect when it frees the entry.
void CKsRcManager::ReleaseEntry(CacheKind kind, KsRcCacheEntry* entry) {
  const KsSceneHandle scene = Field3DHandle<KsSceneHandle>(m_dwSceneID);
  if (kind == kCharacterCache) {
    if (entry->dwEngineID) scene.DeleteCharacter(entry->dwEngineID);
  } else if (kind == kModelCache) {
    if (entry->dwEngineID) scene.DeleteObject(entry->dwEngineID);
  } else if (kind == kSceneCache && entry->pIDs) {
    // The effect (if any) and the array go with the entry; the objects go here.
    for (DWORD i = 0; i < entry->dwIDCount; ++i) scene.DeleteObject(entry->pIDs[i]);
  }
  // This must come last: it frees the entry and the ID array that the code above still reads.
  m_Caches[kind].Remove(entry);
}

// Must run before the caller looks up its entry, since eviction frees entries and would leave an
// earlier pointer dangling. A name already cached evicts nothing. Evicting in batches spares the
// next misses: with a limit of 20 and 20 models cached, a new name brings the count down to 16, so
// after its load three more new names fit before the next eviction.
void CKsRcManager::MakeRoom(CacheKind kind, const char* name) {
  KsRcCache& cache = m_Caches[kind];
  if (cache.Find(name) || cache.CountUsed() < m_nLimits[kind]) return;
  const int batch = kind == kSceneCache ? 2 : 4;
  for (int i = 0; i < batch; ++i) {
    KsRcCacheEntry* least = cache.FindLeastUsed();
    if (!least) break;
    ReleaseEntry(kind, least);
  }
}

// Takes over the entry: when Add fails it has already freed it, so callers must not touch it after
// a null result. The name has to fit in 259 characters, because the final lookup compares the full
// name with the stored copy.
KsRcCacheEntry* CKsRcManager::StoreEntry(CacheKind kind, KsRcCacheEntry* entry, const char* name) {
  CopyBounded(entry->szName, static_cast<int>(sizeof entry->szName), name);
  if (m_Caches[kind].Add(entry) < 0) return nullptr;
  return m_Caches[kind].Find(name);
}

// The paths are state of the whole world and are overwritten by the next call, so each loader that
// uses them sets them right before it reads its file.
void CKsRcManager::SetSearchPaths(const char* name) const {
  char texturePath[kRcPathSize], modelPath[kRcPathSize];
  SplitResourcePaths(name, texturePath, modelPath);
  const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
  world.SetTexturePath(texturePath);
  world.SetModelPath(modelPath);
}

// An unknown extension returns 0 silently and a failed load is logged and returns 0, so callers
// must handle 0. LoadModel, in contrast, ends the game when a load fails.
KsID CKsRcManager::LoadCharacter(const char* name) {
  const std::vector<char> extension = ExtensionOf(name);
  SetSearchPaths(name);
  KsID id = 0;
  if (IsExtension(extension, "bwc"))
    id = Field3DHandle<KsSceneExHandle>(m_dwSceneID).LoadCharacter(name, 0);
  else if (IsExtension(extension, "qvc"))
    id = Field3DHandle<KsSceneHandle>(m_dwSceneID).LoadCharacter(name, 0);
  else
    return 0;
  if (!id) {
    WriteErrorLog("Failed when Load Character %s", name);
    return 0;
  }
  if (g_bLightShadow) {
    const KsCharacterHandle character = Field3DHandle<KsCharacterHandle>(id);
    // Toon values are set on the master once, after loading; GetCharacter does not repeat this for
    // its clones. Only the first material of each skin and attachment is treated.
    for (int i = 0; i < character.GetSkinCount(); ++i) ApplyToonValues(FirstMaterial(character.GetSkin(i)));
    for (int i = 0; i < character.GetAttachmentCount(); ++i)
      ApplyToonValues(FirstMaterial(character.GetAttachment(i)));
  }
  return id;
}

// The camera flag is written only for a bwm file, so the caller must zero it beforehand. GetModel
// later uses it to pick the clone call.
KsID CKsRcManager::LoadModel(const char* name, BYTE* camera) {
  const std::vector<char> extension = ExtensionOf(name);
  const KsSceneHandle scene = Field3DHandle<KsSceneHandle>(m_dwSceneID);
  SetSearchPaths(name);
  KsID id = 0;
  int loaded = 0;
  if (IsExtension(extension, "bw3")) {
    id = scene.CreateObject(0);
    loaded = Field3DHandle<KsObjectExHandle>(id).LoadBinary(name);
  } else if (IsExtension(extension, "bwm")) {
    id = scene.CreateCamera(0);
    loaded = Field3DHandle<KsCameraExHandle>(id).LoadBinary(name);
    *camera = 1;
  } else if (IsExtension(extension, "qv3")) {
    id = scene.CreateObject(0);
    loaded = Field3DHandle<KsObjectHandle>(id).Load(name);
  } else {
    return 0;
  }
  // The object is created before its file is read, so a failed read leaves an empty object that
  // has to be deleted.
  if (!id || !loaded) {
    if (id) scene.DeleteObject(id);
    char message[kRcPathSize + 32];
    std::snprintf(message, sizeof message, "Failed when Load Model %s", name);
    ExitGame(__FILE__, __LINE__, message);
  }
  if (g_bLightShadow) ApplyToonValues(FirstMaterial(id));
  return id;
}

// Scene 0 stands for the manager's own scene, which is what the effect cache uses. The caller owns
// the result and must call UntrackMemory before deleting it, to match the TrackMemory here.
KsFXExt* CKsRcManager::LoadFx(const char* name, KsID scene) {
  if (!name || !*name) return nullptr;
  std::vector<char> directory, base;
  std::vector<char> extension = ExtensionOf(name, &directory, &base);
  char path[KS_PATH_LENGTH];
  CopyBounded(path, sizeof path, name);
  // A name without an extension is searched for as cfx or bfx, also in the world's current extra
  // and model paths. The path found then decides which loader runs, so the extension is taken
  // again from it.
  if (!extension[0]) {
    const KsWorldHandle world = Field3DHandle<KsWorldHandle>(m_dwWorldID);
    const char* extra = world.GetExtraPath();
    const char* model = world.GetModelPath();
    if (!KSFindFile(path, directory[0] ? directory.data() : nullptr, base.data(), nullptr, extra ? extra : "",
                    model ? model : "", "cfx", "bfx", nullptr, nullptr)) {
      WriteErrorLog("Can't Find %s", name);
      return nullptr;
    }
    extension = ExtensionOf(path);
  }
  const bool binary = IsExtension(extension, "bfx");
  if (!binary && !IsExtension(extension, "cfx")) return nullptr;
  auto* effect = new (std::nothrow) KsFXExt(scene ? scene : m_dwSceneID);
  if (!effect) ExitGame(__FILE__, __LINE__, "");
  TrackMemory(effect, sizeof(KsFXExt), __FILE__, __LINE__);
  // A file that does not read still gives the (empty) effect.
  if (binary)
    effect->LoadBinary(path);
  else
    effect->Load(path);
  return effect;
}

KsID* CKsRcManager::LoadSceneObjects(const char* name, int* count) {
  *count = 0;
  const std::vector<char> extension = ExtensionOf(name);
  const bool binary = IsExtension(extension, "BWN");
  if (!binary && extension[0] && !IsExtension(extension, "qvn")) return nullptr;
  const KsSceneExHandle scene = Field3DHandle<KsSceneExHandle>(m_dwSceneID);
  SetSearchPaths(name);
  // The count is asked for before loading because the loader writes one ID per object into an
  // array that must already be large enough.
  const int n = binary ? scene.GetSavedObjectCount(name) : scene.GetObjectCount(name);
  // The count is the file's word: a table whose size does not fit the heap's int is refused.
  if (n <= 0 || n > std::numeric_limits<int>::max() / static_cast<int>(sizeof(KsID))) return nullptr;
  auto* ids = static_cast<KsID*>(KSMemAlloc(n * static_cast<int>(sizeof(KsID)), __FILE__, __LINE__));
  if (!ids) return nullptr;
  std::memset(ids, 0, static_cast<std::size_t>(n) * sizeof(KsID));
  scene.SetCurrentRenderGroup(0);
  if (binary)
    Field3DHandle<KsSceneHandle>(m_dwSceneID).LoadBinary(name, ids, nullptr);
  else
    scene.LoadText(name, ids);
  // Render groups are brought into 0 to 3: a loaded object with group -1 gets 0, one with group 7
  // gets 3. IDs that stayed 0 are not moved to group 0.
  for (int i = 0; i < n; ++i) {
    const KsObjectHandle object = Field3DHandle<KsObjectHandle>(ids[i]);
    const int group = object.GetRenderGroup();
    if (group < 0 && ids[i]) object.SetRenderGroup(0);
    else if (group > 3) object.SetRenderGroup(3);
  }
  *count = n;
  return ids;
}

KsID CKsRcManager::GetCharacter(const char* name, DWORD) {
  if (!CanFetch(name)) return 0;
  MakeRoom(kCharacterCache, name);
  KsRcCacheEntry* entry = m_Caches[kCharacterCache].Find(name);
  if (!entry) {
    KSMemSelectHeap(4);
    const KsID id = LoadCharacter(name);
    KsRcCacheEntry* made = id ? KsRcCache::NewEntry() : nullptr;
    if (made) {
      made->nUseCount = 1;
      made->dwEngineID = id;
      entry = StoreEntry(kCharacterCache, made, name);
    }
    // The heap is restored before the failure return, so a failed load does not leave heap 4
    // selected for the caller.
    KSMemRestoreHeap();
    if (!entry) return 0;
  }
  const KsID copy = Field3DHandle<KsCharacterHandle>(entry->dwEngineID).Clone();
  if (g_bLightShadow) Field3DHandle<KsCharacterHandle>(copy).SetUpdateMode(0, 1);
  // A new character is stored with count 1 and stands at 2 after its first fetch.
  ++entry->nUseCount;
  return copy;
}

// Each call reads the file again and the cache never learns of the result, so eviction cannot
// delete it.
KsID CKsRcManager::LoadCharacterUncached(const char* name) {
  if (!m_dwWorldID || !m_dwSceneID || !name || !*name) return 0;
  return LoadCharacter(name);
}

// The use count given applies only to a new entry; one already cached keeps its own. PreloadModel
// passes 1 and GetModel 2, which it then raises to 3, so a model that was preloaded but not yet
// fetched is evicted before fetched ones.
KsRcCacheEntry* CKsRcManager::CacheModel(const char* name, int useCount) {
  KsRcCacheEntry* entry = m_Caches[kModelCache].Find(name);
  if (entry) return entry;
  BYTE camera = 0;
  const KsID id = LoadModel(name, &camera);
  if (!id) return nullptr;
  KsRcCacheEntry* made = KsRcCache::NewEntry();
  if (!made) return nullptr;
  made->nUseCount = useCount;
  made->dwEngineID = id;
  made->bCamera = camera;
  return StoreEntry(kModelCache, made, name);
}

KsID CKsRcManager::GetModel(const char* name) {
  if (!CanFetch(name)) return 0;
  MakeRoom(kModelCache, name);
  KSMemSelectHeap(4);
  KsRcCacheEntry* entry = CacheModel(name, 2);
  KSMemRestoreHeap();
  if (!entry) return 0;
  const KsObjectHandle master = Field3DHandle<KsObjectHandle>(entry->dwEngineID);
  // A camera master has to be cloned through the camera handle; the object handle serves the other
  // models.
  const KsID copy = entry->bCamera ? Field3DHandle<KsCameraHandle>(entry->dwEngineID).Clone() : master.Clone();
  if (!copy) ExitGame(__FILE__, __LINE__, "Failed on clone Model");
  // The master's matrix is set on the clone explicitly; when the master returns none, the clone
  // keeps what Clone gave it.
  if (const float* local = master.GetMatrix(0)) Field3DHandle<KsObjectHandle>(copy).SetMatrix(local, 2);
  ++entry->nUseCount;
  return copy;
}

KsRcCacheEntry* CKsRcManager::CacheFx(const char* name, int useCount) {
  KsRcCacheEntry* entry = m_Caches[kEffectCache].Find(name);
  if (entry) return entry;
  KsFXExt* effect = LoadFx(name, 0);
  if (!effect) return nullptr;
  KsRcCacheEntry* made = KsRcCache::NewEntry();
  // Without an entry nobody would own the loaded effect, so it is untracked and deleted here.
  if (!made) {
    UntrackMemory(effect);
    delete effect;
    return nullptr;
  }
  made->nUseCount = useCount;
  made->pEffect = effect;
  // With this flag set, removing the entry or clearing the cache also deletes the effect.
  made->bEffectOwned = 1;
  return StoreEntry(kEffectCache, made, name);
}

// The caller owns the returned copy, which is tracked separately from the master, and must untrack
// and delete it as PreloadEffectList does.
KsFXExt* CKsRcManager::GetFx(const char* name) {
  if (!CanFetch(name)) return nullptr;
  MakeRoom(kEffectCache, name);
  KSMemSelectHeap(4);
  KsRcCacheEntry* entry = CacheFx(name, 2);
  KSMemRestoreHeap();
  if (!entry) return nullptr;
  ++entry->nUseCount;
  if (!entry->pEffect) return nullptr;
  // The cast gives null when the clone is missing or is not a KsFXExt, and the caller then gets no
  // effect.
  auto* copy = dynamic_cast<KsFXExt*>(entry->pEffect->Clone());
  if (!copy) return nullptr;
  TrackMemory(copy, sizeof(KsFXExt), __FILE__, __LINE__);
  const float* local = Field3DHandle<KsObjectHandle>(entry->pEffect->GetRootObjectID()).GetMatrix(0);
  if (local) Field3DHandle<KsObjectHandle>(copy->GetRootObjectID()).SetMatrix(local, 2);
  return copy;
}

// Returns a new array of object IDs and stores its length in count, which stays 0 on failure. With
// copy non-zero the IDs are clones. With 0 they are the cached masters themselves, so a change to
// such an object also shows in clones made later.
KsID* CKsRcManager::GetScene(const char* name, int* count, int copy) {
  if (count) *count = 0;
  if (!CanFetch(name) || !count) return nullptr;
  MakeRoom(kSceneCache, name);
  KsRcCacheEntry* entry = m_Caches[kSceneCache].Find(name);
  if (!entry) {
    // The static heap, as for the other fetches: no cached master lives in a heap that a
    // battle resets.
    KSMemSelectHeap(4);
    int n = 0;
    KsID* ids = LoadSceneObjects(name, &n);
    KsRcCacheEntry* made = ids ? KsRcCache::NewEntry() : nullptr;
    if (made) {
      made->nUseCount = 2;
      made->pIDs = ids;
      made->dwIDCount = static_cast<DWORD>(n);
      entry = StoreEntry(kSceneCache, made, name);
    } else if (ids) {
      KSMemFree(ids);
    }
    KSMemRestoreHeap();
    if (!entry) return nullptr;
  }
  const int n = static_cast<int>(entry->dwIDCount);
  // The caller gets an array of its own even when the masters are handed out, because the cached
  // one is freed with its entry.
  auto* out = static_cast<KsID*>(KSMemAllocBuffer(n * static_cast<int>(sizeof(KsID)), __FILE__, __LINE__));
  if (!out) return nullptr;
  std::memset(out, 0, static_cast<std::size_t>(n) * sizeof(KsID));
  for (int i = 0; i < n; ++i) {
    if (!copy) {
      out[i] = entry->pIDs[i];
      continue;
    }
    const KsObjectHandle master = Field3DHandle<KsObjectHandle>(entry->pIDs[i]);
    out[i] = master.Clone();
    if (!out[i]) ExitGame(__FILE__, __LINE__, "Failed on clone LoadScene");
    if (const float* local = master.GetMatrix(0)) Field3DHandle<KsObjectHandle>(out[i]).SetMatrix(local, 2);
  }
  if (!copy) entry->bMastersHandedOut = 1;
  *count = n;
  ++entry->nUseCount;
  return out;
}

// Loads the master without cloning it. A new effect stays at count 2, while a first GetFx would
// leave it at 3. The result is 1 also when the effect was already cached.
int CKsRcManager::PreloadFx(const char* name) {
  if (!CanFetch(name)) return 0;
  MakeRoom(kEffectCache, name);
  KSMemSelectHeap(4);
  KsRcCacheEntry* entry = CacheFx(name, 2);
  KSMemRestoreHeap();
  return entry ? 1 : 0;
}

int CKsRcManager::PreloadModel(const char* name) {
  if (!CanFetch(name)) return 0;
  MakeRoom(kModelCache, name);
  KSMemSelectHeap(4);
  KsRcCacheEntry* entry = CacheModel(name, 1);
  KSMemRestoreHeap();
  return entry ? 1 : 0;
}

void CKsRcManager::PreloadEffectList() {
  BflList list;
  // A missing file or a wrong magic preloads nothing.
  if (ReadBflList(kEffectList, "WQ7Effect", &list) != BflReadResult::kRead) return;
  // List entries are numbered from 1, so the loop includes nCount itself. Empty names are skipped.
  for (int n = 1; n <= list.nCount; ++n) {
    const char* name = list.Lookup(n);
    if (!name || !*name) continue;
    // Only the cached master is wanted, so the clone is dropped at once. As GetFx also evicts, a
    // list longer than the effect limit does not stay cached as a whole.
    if (KsFXExt* copy = GetFx(name)) {
      UntrackMemory(copy);
      delete copy;
    }
  }
  list.Release();
}
