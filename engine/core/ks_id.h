// Engine IDs and the registries that map them to entities. An ID is the entity class in the
// top byte and a registry slot in the low 24 bits; the API's handle classes resolve an ID on
// every call, so a stale or foreign ID resolves to nothing. Materials are plain indices.
// The world, font and material registries live here; the other modules own theirs.
#pragma once

#include "platform/win32/win_types.h"

using KsID = DWORD;

enum KsIDClass : DWORD {
  KSID_WORLD = 1,
  KSID_VIEWPORT = 2,
  KSID_SCENE = 3,
  KSID_CHARACTER = 5,
  KSID_OBJECT = 7,
  KSID_BLENDTREE = 8,
  KSID_ACTIONNODE = 9,
  KSID_SHADER = 13,
  KSID_GROUP = 14,
  KSID_FONT = 15,
  KSID_RENDERSURFACE = 0xFE,  // the render back end's own surfaces
};

inline KsID KSMakeID(DWORD idClass, DWORD slot) { return (idClass << 24) | (slot & 0xFFFFFF); }
inline DWORD KSGetIDClass(KsID id) { return id >> 24; }
inline DWORD KSGetIDSlot(KsID id) { return id & 0xFFFFFF; }

// How a registry hands out and gives back slots.
enum class KsIDTableKind {
  Standard,   // first free slot; grows by a step; array freed when the last entry goes
  Object,     // as Standard, and the count shrinks from the top on unregistration
  World,      // exactly 8 entries, never freed; a ninth registration is refused
  Character,  // always appends; capacity becomes count + step; slots never reused
  Material,   // as Standard, but the ID is the plain slot index
};

// One registry: count (high-water mark of handed-out slots), capacity, and an array of
// entity pointers in the Static heap, taken on the first registration. Entities that keep
// their slot pass the address of their slot field (set to -1 on unregistration).
// Single-threaded.
class KsIDTable {
 public:
  KsIDTable(DWORD idClass, int firstSize, int growStep, KsIDTableKind kind, const char* file);
  ~KsIDTable() = default;
  KsIDTable(const KsIDTable&) = delete;
  KsIDTable& operator=(const KsIDTable&) = delete;

  // Returns the ID (the plain slot for materials); 0 when refused (a ninth world, or no
  // memory), -1 for a refused material.
  KsID Register(void* entity, int* pSlot = nullptr);
  // Clears the entity's slot. Returns 1 when no entry is left in use, else 0.
  int Unregister(void* entity, int* pSlot = nullptr);
  // The entity of an ID, or null (wrong class, no table, slot past count, cleared slot).
  void* Get(KsID id) const;
  // The entity at a plain index (materials), or null.
  void* GetAt(int index) const;
  // The ID of an entity: from its stored slot when given, else by search; 0 when unknown.
  KsID GetID(const void* entity, const int* pSlot = nullptr) const;
  // Frees the array and empties the registry (deleting a world resets the characters;
  // tests reset every registry).
  void Reset();

  int GetCount() const { return m_nCount; }
  int GetCapacity() const { return m_nCapacity; }
  bool HasTable() const { return m_ppEntries != nullptr; }

 private:
  int FindSlot(const void* entity) const;
  bool Grow(int capacity);
  KsID MakeResult(int slot) const;

  DWORD m_IDClass;
  int m_nFirstSize;
  int m_nGrowStep;
  KsIDTableKind m_Kind;
  const char* m_pFile;
  int m_nCount = 0;
  int m_nCapacity = 0;
  void** m_ppEntries = nullptr;
};

class KsWorld;
class KsFont;
class KsMaterial;
class KsViewport;
class Ks3DScene;
class KsGroup;
class KsShader;

extern KsIDTable g_WorldIDTable;
extern KsIDTable g_ViewportIDTable;
extern KsIDTable g_SceneIDTable;
extern KsIDTable g_CharacterIDTable;
extern KsIDTable g_ObjectIDTable;
extern KsIDTable g_BlendTreeIDTable;
extern KsIDTable g_ActionNodeIDTable;
extern KsIDTable g_ShaderIDTable;
extern KsIDTable g_GroupIDTable;
extern KsIDTable g_FontIDTable;
extern KsIDTable g_MaterialIDTable;

// Worlds: at most 8. Unregistering returns 1 when all 8 entries are now empty.
KsID KSRegisterWorld(KsWorld* world, int* pSlot = nullptr);
int KSUnregisterWorld(KsWorld* world, int* pSlot = nullptr);
KsWorld* KSGetWorld(KsID id);
KsID KSGetWorldID(const KsWorld* world, const int* pSlot = nullptr);

KsID KSRegisterFont(KsFont* font, int* pSlot = nullptr);
void KSUnregisterFont(KsFont* font, int* pSlot = nullptr);
KsFont* KSGetFont(KsID id);
KsID KSGetFontID(const KsFont* font, const int* pSlot = nullptr);

// Materials: the result is the plain index (-1 when refused).
int KSRegisterMaterial(KsMaterial* material, int* pSlot = nullptr);
KsMaterial* KSGetMaterial(int index);

KsViewport* KSGetViewport(KsID id);
Ks3DScene* KSGetScene(KsID id);
KsGroup* KSGetGroup(KsID id);
KsShader* KSGetShader(KsID id);

// Empties every registry (for tests).
void KSResetAllIDTables();
