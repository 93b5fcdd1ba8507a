// The common registry algorithm and the registries of the engine's entity classes.
#include "engine/core/ks_id.h"

#include "engine/core/ks_mem_sys.h"

// Maps engine IDs to entity pointers through one table class, with one global table per entity
// class. Register picks a slot by the table's kind and packs it with the class into an ID; Get
// unpacks the ID, checks class and range and returns the pointer; Unregister clears the slot.
// Tables hold pointers only, so entities are created and destroyed elsewhere. The array is taken
// on the first registration, and lookups before that find nothing.
KsIDTable g_WorldIDTable(KSID_WORLD, 8, 0, KsIDTableKind::World, "KsWorld");
KsIDTable g_ViewportIDTable(KSID_VIEWPORT, 128, 4, KsIDTableKind::Standard, "KsViewport");
KsIDTable g_SceneIDTable(KSID_SCENE, 128, 2, KsIDTableKind::Standard, "Ks3DScene");
KsIDTable g_CharacterIDTable(KSID_CHARACTER, 512, 128, KsIDTableKind::Character, "KsCharacter");
KsIDTable g_ObjectIDTable(KSID_OBJECT, 10240, 1024, KsIDTableKind::Object, "KsObject");
KsIDTable g_BlendTreeIDTable(KSID_BLENDTREE, 256, 128, KsIDTableKind::Standard, "KsBlendTree");
KsIDTable g_ActionNodeIDTable(KSID_ACTIONNODE, 512, 256, KsIDTableKind::Standard, "KsActionNode");
KsIDTable g_ShaderIDTable(KSID_SHADER, 128, 64, KsIDTableKind::Standard, "KsShader");
KsIDTable g_GroupIDTable(KSID_GROUP, 4, 4, KsIDTableKind::Standard, "Ks3DScene");
KsIDTable g_FontIDTable(KSID_FONT, 8, 4, KsIDTableKind::Standard, "KsWorld");
KsIDTable g_MaterialIDTable(0, 4096, 2048, KsIDTableKind::Material, "KsMaterial");

KsIDTable::KsIDTable(DWORD idClass, int firstSize, int growStep, KsIDTableKind kind, const char* file)
    : m_IDClass(idClass), m_nFirstSize(firstSize), m_nGrowStep(growStep), m_Kind(kind), m_pFile(file) {}

// Entries past the old capacity are set to null, since a free slot is recognised by its null
// pointer. On failure the members are left as they were, so the table stays usable at its old
// size.
bool KsIDTable::Grow(int capacity) {
  auto** entries = static_cast<void**>(
      KSMemReallocStatic(m_ppEntries, capacity * static_cast<int>(sizeof(void*)), m_pFile, __LINE__));
  if (!entries) return false;
  for (int i = m_nCapacity; i < capacity; ++i) entries[i] = nullptr;
  m_ppEntries = entries;
  m_nCapacity = capacity;
  return true;
}

// For class 14 and slot 2 the ID is 0x0E000002; a material in slot 2 is just 2.
KsID KsIDTable::MakeResult(int slot) const {
  if (m_Kind == KsIDTableKind::Material) return static_cast<KsID>(slot);
  return KSMakeID(m_IDClass, static_cast<DWORD>(slot));
}

KsID KsIDTable::Register(void* entity, int* pSlot) {
  // Slot 0 is a valid material index, so materials need -1 for refusal. A packed ID has a class of
  // at least 1 in its top byte and is never 0.
  const KsID refused = m_Kind == KsIDTableKind::Material ? static_cast<KsID>(-1) : 0;
  if (!m_ppEntries) {
    m_ppEntries = static_cast<void**>(
        KSMemAllocStatic(m_nFirstSize * static_cast<int>(sizeof(void*)), m_pFile, __LINE__));
    if (!m_ppEntries) return refused;
    m_nCapacity = m_nFirstSize;
    for (int i = 0; i < m_nCapacity; ++i) m_ppEntries[i] = nullptr;
    m_nCount = 0;
  }

  int slot = -1;
  if (m_Kind == KsIDTableKind::World) {
    if (m_nCount == 0)
      for (int i = 0; i < m_nCapacity; ++i) m_ppEntries[i] = nullptr;
    for (int i = 0; i < m_nCount && slot < 0; ++i)
      if (!m_ppEntries[i]) slot = i;
    if (slot < 0) {
      // The world count never goes down, so after eight worlds a new one fits only in a cleared
      // slot.
      if (m_nCount >= m_nCapacity) return 0;
      slot = m_nCount++;
    }
  } else if (m_Kind == KsIDTableKind::Character) {
    // The slot is taken first; the table grows once the count leaves one entry free.
    slot = m_nCount++;
    // With the first size of 512, registering in slot 510 makes the count 511; 512 >= 512 then
    // grows the table to 511 + 128 = 639. If that fails, the count is put back and the slot stays
    // unused.
    if (m_nCount + 1 >= m_nCapacity && !Grow(m_nCount + m_nGrowStep)) {
      --m_nCount;
      return refused;
    }
  } else {
    // The lowest free slot wins, so an ID is handed out again once its slot has been cleared. In
    // the group table (size 4, step 4), three used slots and no gap give 4 >= 4: it grows to 8 and
    // slot 3 is used.
    for (int i = 0; i < m_nCount && slot < 0; ++i)
      if (!m_ppEntries[i]) slot = i;
    if (slot < 0) {
      // The table grows while one entry is still free.
      if (m_nCount + 1 >= m_nCapacity && !Grow(m_nCapacity + m_nGrowStep)) return refused;
      slot = m_nCount++;
    }
  }
  m_ppEntries[slot] = entity;
  if (pSlot) *pSlot = slot;
  return MakeResult(slot);
}

int KsIDTable::FindSlot(const void* entity) const {
  if (!m_ppEntries || !entity) return -1;
  for (int i = 0; i < m_nCount; ++i)
    if (m_ppEntries[i] == entity) return i;
  return -1;
}

int KsIDTable::Unregister(void* entity, int* pSlot) {
  int slot = -1;
  if (pSlot) {
    // A stored slot counts only if it still holds this very entity, so a wrong one cannot clear
    // another's entry. There is no fallback to a search; the call then returns 0 and leaves *pSlot
    // as it was.
    if (*pSlot >= 0 && *pSlot < m_nCount && m_ppEntries && m_ppEntries[*pSlot] == entity) slot = *pSlot;
  } else {
    slot = FindSlot(entity);
  }
  if (slot < 0) return 0;
  m_ppEntries[slot] = nullptr;
  if (pSlot) *pSlot = -1;

  if (m_Kind == KsIDTableKind::World) {
    for (int i = 0; i < m_nCapacity; ++i)
      if (m_ppEntries[i]) return 0;
    return 1;
  }
  // Characters never report an empty table, and their array stays until Reset.
  if (m_Kind == KsIDTableKind::Character) return 0;

  int highest = -1;
  for (int i = m_nCount - 1; i >= 0 && highest < 0; --i)
    if (m_ppEntries[i]) highest = i;
  if (highest < 0) {
    Reset();
    return 1;
  }
  // With slots 0 to 2 in use and 3 and 4 empty, the count falls from 5 to 3. Gaps below the
  // highest used slot remain for Register to fill.
  if (m_Kind == KsIDTableKind::Object) m_nCount = highest + 1;
  return 0;
}

void* KsIDTable::Get(KsID id) const {
  if (m_Kind == KsIDTableKind::Material) return GetAt(static_cast<int>(id));
  if (KSGetIDClass(id) != m_IDClass || !m_ppEntries) return nullptr;
  DWORD slot = KSGetIDSlot(id);
  // The limit is the count, not the capacity, so slots that were never handed out do not resolve.
  if (slot >= static_cast<DWORD>(m_nCount)) return nullptr;
  return m_ppEntries[slot];
}

void* KsIDTable::GetAt(int index) const {
  if (!m_ppEntries || index < 0 || index >= m_nCount) return nullptr;
  return m_ppEntries[index];
}

KsID KsIDTable::GetID(const void* entity, const int* pSlot) const {
  if (!entity || !m_ppEntries) return 0;
  // A stored slot is taken as it stands, without comparing its entry with the entity; the -1
  // written by Unregister gives 0.
  int slot = pSlot ? *pSlot : FindSlot(entity);
  if (slot < 0) return 0;
  return MakeResult(slot);
}

void KsIDTable::Reset() {
  if (m_ppEntries) KSMemFree(m_ppEntries);
  m_ppEntries = nullptr;
  m_nCount = 0;
  m_nCapacity = 0;
}

KsID KSRegisterWorld(KsWorld* world, int* pSlot) { return g_WorldIDTable.Register(world, pSlot); }
int KSUnregisterWorld(KsWorld* world, int* pSlot) { return g_WorldIDTable.Unregister(world, pSlot); }
KsWorld* KSGetWorld(KsID id) { return static_cast<KsWorld*>(g_WorldIDTable.Get(id)); }
KsID KSGetWorldID(const KsWorld* world, const int* pSlot) { return g_WorldIDTable.GetID(world, pSlot); }

KsID KSRegisterFont(KsFont* font, int* pSlot) { return g_FontIDTable.Register(font, pSlot); }
void KSUnregisterFont(KsFont* font, int* pSlot) { g_FontIDTable.Unregister(font, pSlot); }
KsFont* KSGetFont(KsID id) { return static_cast<KsFont*>(g_FontIDTable.Get(id)); }
KsID KSGetFontID(const KsFont* font, const int* pSlot) { return g_FontIDTable.GetID(font, pSlot); }

int KSRegisterMaterial(KsMaterial* material, int* pSlot) {
  // The refusal value 0xFFFFFFFF turns back into -1 in this cast.
  return static_cast<int>(g_MaterialIDTable.Register(material, pSlot));
}
KsMaterial* KSGetMaterial(int index) { return static_cast<KsMaterial*>(g_MaterialIDTable.GetAt(index)); }

KsViewport* KSGetViewport(KsID id) { return static_cast<KsViewport*>(g_ViewportIDTable.Get(id)); }
Ks3DScene* KSGetScene(KsID id) { return static_cast<Ks3DScene*>(g_SceneIDTable.Get(id)); }
KsGroup* KSGetGroup(KsID id) { return static_cast<KsGroup*>(g_GroupIDTable.Get(id)); }
KsShader* KSGetShader(KsID id) { return static_cast<KsShader*>(g_ShaderIDTable.Get(id)); }

// Frees the arrays but neither deletes entities nor resets the slots they store. The list is
// written by hand, so a new registry must be added to it.
void KSResetAllIDTables() {
  KsIDTable* tables[] = {&g_WorldIDTable,     &g_ViewportIDTable,   &g_SceneIDTable,  &g_CharacterIDTable,
                         &g_ObjectIDTable,    &g_BlendTreeIDTable,  &g_ActionNodeIDTable,
                         &g_ShaderIDTable,    &g_GroupIDTable,      &g_FontIDTable,   &g_MaterialIDTable};
  for (KsIDTable* table : tables) table->Reset();
}
