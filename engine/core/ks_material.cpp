// Materials: construction, colours, names, effect values, cloning, destruction and the
// material table operations; the world's material creation and release.
#include "engine/core/ks_material.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/ks_id.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_material_links.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_shader.h"
#include "engine/core/ks_world.h"
#include "engine/render/ks_aux_passes.h"
#include "engine/render/ks_material_record.h"

namespace {

// A zero-filled array of n floats in the Static heap, or null.
float* NewFloats(int n, int line) {
  auto* p = static_cast<float*>(KSMemAllocStatic(n * static_cast<int>(sizeof(float)), "KsMaterial", line));
  // The count is in floats and the allocation in bytes, so n = 4 asks for 16 bytes and clears four
  // values. Callers must handle null.
  if (p) std::fill(p, p + n, 0.0f);
  return p;
}

}  // namespace

// The per-stage arrays have no initialisers in the class, so they are filled here for all eight
// stages: filter code 2, address code 0 and an identity 3x4 coordinate matrix.
KsMaterial::KsMaterial(KsWorld* world) : m_pWorld(world) {
  std::fill(std::begin(m_Filter), std::end(m_Filter), 2);
  std::fill(std::begin(m_Address), std::end(m_Address), 0);
  for (float* m : m_UVMatrix) KSMatrix3x4Identity(m);
}

KsMaterial::~KsMaterial() {
  if (!m_pWorld) return;
  // The viewport drops its target slots for this material first, while the object is still whole,
  // so it is not left pointing at freed memory.
  if (m_pRenderViewport) {
    KSClearViewportTargets(m_pRenderViewport, this);
    m_pRenderViewport = nullptr;
  }
  KSReleaseMaterialRecord(m_pWorld->GetGraphicsSystemID(), m_nDeviceIndex);
  KSMemFree(m_pScroll);
  m_pScroll = nullptr;
  ReleaseShader();
  KSMemFree(m_pEffectValues);
  m_pEffectValues = nullptr;
  m_nEffectCount = 0;
  KSMemFree(m_pName);
  m_pName = nullptr;
  if (m_ppFrames) {
    // Frames go one by one before the pointer array, because each frame gives back its slots'
    // references to texture records that other materials may share.
    for (int i = 0; i < m_nFrameCount; ++i) DeleteFrame(i);
    KSMemFree(m_ppFrames);
    m_ppFrames = nullptr;
  }
  m_nFrameCount = 0;
  m_fFramePosition = -1.0f;
}

// Returns 0 without a world, since the back end is addressed through the world's graphics system
// ID.
int KsMaterial::UpdateRecord() {
  return m_pWorld ? KSUpdateMaterial(m_pWorld->GetGraphicsSystemID(), this) : 0;
}

// Reads exactly three floats and does not test for null; CreateMaterial checks each colour before
// calling. The same holds for the other colour setters.
int KsMaterial::SetAmbient(const float* rgb) {
  std::copy(rgb, rgb + 3, m_Ambient);
  return UpdateRecord();
}
int KsMaterial::SetDiffuse(const float* rgb) {
  std::copy(rgb, rgb + 3, m_Diffuse);
  return UpdateRecord();
}
int KsMaterial::SetSpecular(const float* rgb) {
  std::copy(rgb, rgb + 3, m_Specular);
  return UpdateRecord();
}
int KsMaterial::SetEmissive(const float* rgb) {
  std::copy(rgb, rgb + 3, m_Emissive);
  return UpdateRecord();
}
int KsMaterial::SetPower(float power) {
  m_fPower = power;
  return UpdateRecord();
}

void KsMaterial::SetName(const char* name) {
  if (!name || !*name) return;
  const int size = static_cast<int>(std::strlen(name)) + 1;
  auto* copy = static_cast<char*>(KSMemAllocName(size, "KsMaterial", __LINE__));
  if (!copy) return;
  std::memcpy(copy, name, static_cast<size_t>(size));
  // The old name is freed only after the copy is complete, so a failed allocation keeps it and
  // passing the material's own GetName() works.
  KSMemFree(m_pName);
  m_pName = copy;
}

// Only ever grows the array and returns the count actually in place, which is below n when memory
// ran out. Growing may move the array, so pointers from GetEffectDataPointer must not be kept
// across a call.
int KsMaterial::ReserveEffectData(int n) {
  if (!m_pEffectValues) {
    if (n > 0 && (m_pEffectValues = NewFloats(n, __LINE__))) m_nEffectCount = n;
  } else if (n > m_nEffectCount) {
    auto* grown = static_cast<float*>(
        KSMemReallocStatic(m_pEffectValues, n * static_cast<int>(sizeof(float)), "KsMaterial", __LINE__));
    if (grown) {
      // Only the new tail is cleared: growing from 4 to 7 zeroes values 4, 5 and 6 and keeps 0 to
      // 3.
      std::fill(grown + m_nEffectCount, grown + n, 0.0f);
      m_pEffectValues = grown;
      m_nEffectCount = n;
    }
  }
  return m_nEffectCount;
}

// The first write reserves at least four values: index 1 gives 4, index 6 gives 7. Later writes
// past the end grow the array just enough to hold the index.
void KsMaterial::SetEffectData(int index, float value) {
  if (index < 0) return;
  if (!m_pEffectValues)
    ReserveEffectData(std::max(index + 1, 4));
  else if (index >= m_nEffectCount)
    ReserveEffectData(index + 1);
  // Tested again because the reservation may have failed; the value is then dropped.
  if (index < m_nEffectCount) m_pEffectValues[index] = value;
}

float KsMaterial::GetEffectData(int index) const {
  const float* p = GetEffectDataPointer(index);
  return p ? *p : 0.0f;
}

float* KsMaterial::GetEffectDataPointer(int index) const {
  return m_pEffectValues && index >= 0 && index < m_nEffectCount ? &m_pEffectValues[index] : nullptr;
}

int KsMaterial::GetStageCount() const {
  if (!m_ppFrames || !m_bHasTexture || !m_ppFrames[0]) return 0;
  return m_ppFrames[0]->StageCount;
}

// The copy is made by CreateMaterial, so it has its own index and back-end record and starts with
// a use count of 0. Its texture flag stays 0, so its GetStageCount gives 0 until the flag is set.
int KsMaterial::Clone() {
  if (!m_pWorld) return -1;
  const int index = m_pWorld->CreateMaterial(m_Ambient, m_Diffuse, m_Specular, m_fPower, m_Emissive, m_fOpacity,
                                             m_Spare);
  KsMaterial* copy = KSGetMaterial(index);
  if (!copy) return index;
  copy->m_fFrameSpeed = m_fFrameSpeed;
  if (m_ppFrames) {
    copy->m_ppFrames = static_cast<KsTextureFrame**>(
        KSMemAllocStatic(m_nFrameCount * static_cast<int>(sizeof(KsTextureFrame*)), "KsMaterial", __LINE__));
    if (copy->m_ppFrames) {
      copy->m_nFrameCount = m_nFrameCount;
      copy->m_fFramePosition = 0.0f;
      std::copy(std::begin(m_Address), std::end(m_Address), copy->m_Address);
      std::copy(std::begin(m_Filter), std::end(m_Filter), copy->m_Filter);
      copy->m_pShader = m_pShader;
      // Balances the ReleaseShader call in the copy's destructor.
      if (m_pShader) m_pShader->AddRef(1);
      for (int f = 0; f < m_nFrameCount; ++f) {
        // Cleared first, so a missing source frame or a failed allocation leaves null instead of
        // an uninitialised pointer.
        copy->m_ppFrames[f] = nullptr;
        const KsTextureFrame* source = m_ppFrames[f];
        if (!source) continue;
        auto* frame =
            static_cast<KsTextureFrame*>(KSMemAllocStatic(sizeof(KsTextureFrame), "KsMaterial", __LINE__));
        if (!frame) continue;
        *frame = {};  // a copy's frames are not listed: no node
        if (source->StageCount > 0) {
          frame->ppStages = static_cast<KsStageTexture**>(KSMemAllocStatic(
              source->StageCount * static_cast<int>(sizeof(KsStageTexture*)), "KsMaterial", __LINE__));
          if (frame->ppStages) {
            // Set only once the slot array exists; if that allocation fails, the frame stays with
            // 0 stages and no slots.
            frame->StageCount = source->StageCount;
            for (int s = 0; s < source->StageCount; ++s) {
              frame->ppStages[s] = source->ppStages[s];
              // Counted per slot, not per material: a record standing in two slots gains two
              // references.
              if (frame->ppStages[s]) ++frame->ppStages[s]->RefCount;
            }
          }
        }
        copy->m_ppFrames[f] = frame;
      }
    }
  }
  if (m_pEffectValues) {
    copy->ReserveEffectData(m_nEffectCount);
    // Bounded by both counts, as the copy's reservation may have failed.
    for (int i = 0; i < m_nEffectCount && i < copy->m_nEffectCount; ++i)
      copy->m_pEffectValues[i] = m_pEffectValues[i];
  }
  return index;
}

// A linear search by address through the table shared by all worlds.
int KSGetMaterialIndex(const KsMaterial* material) {
  if (!g_MaterialIDTable.HasTable() || !material) return -1;
  for (int i = 0; i < g_MaterialIDTable.GetCount(); ++i)
    if (g_MaterialIDTable.GetAt(i) == material) return i;
  return -1;
}

void KSUnregisterMaterial(KsMaterial* material) {
  const int index = KSGetMaterialIndex(material);
  // A material that never got a slot is passed over, which lets CreateMaterial hand one to
  // DeleteMaterial when registration fails.
  if (index < 0) return;
  // The program's depth material goes with its world; the next depth render makes another.
  if (index == g_nDepthMaterial) g_nDepthMaterial = -1;
  g_MaterialIDTable.Unregister(material, material->GetSlotField());
}

int KSGetMaterialDeviceIndex(int index) {
  const KsMaterial* material = KSGetMaterial(index);
  return material ? material->GetDeviceIndex() : 0;
}

// The world's material operations.

int KsWorld::CreateMaterial(const float* ambient, const float* diffuse, const float* specular, float power,
                            const float* emissive, float opacity, DWORD spare) {
  if (!m_bRunning) return -1;
  void* memory = KSMemAllocStatic(static_cast<int>(sizeof(KsMaterial)), "KsWorld", __LINE__);
  if (!memory) return -1;
  auto* material = new (memory) KsMaterial(this);
  material->SetReferenceCount(0);
  // A null colour keeps the constructor's default, for example 0.3 grey for ambient and 0.7 for
  // diffuse.
  if (ambient) material->SetAmbient(ambient);
  if (diffuse) material->SetDiffuse(diffuse);
  if (specular) material->SetSpecular(specular);
  material->SetPower(power);
  if (emissive) material->SetEmissive(emissive);
  material->SetOpacity(opacity);
  material->SetSpare(spare);
  // The record is made once every value is set. Opacity and spare have no record update of their
  // own, so they must be in place before this.
  material->SetDeviceIndex(KSCreateMaterialRecord(m_nSlot, material));
  const int index = KSRegisterMaterial(material, material->GetSlotField());
  if (index < 0) DeleteMaterial(material);
  return index;
}

int KsWorld::GetSkeletonLineMaterial() {
  const KsMaterial* kept = KSGetMaterial(m_nSkeletonLineMaterial);
  // The table is shared, so the kept index may by now name another world's material; the owner is
  // checked before reuse.
  if (kept && kept->GetWorld() == this) return m_nSkeletonLineMaterial;
  const float white[3] = {1.0f, 1.0f, 1.0f};
  m_nSkeletonLineMaterial = CreateMaterial(white, white, white, 20.0f, white, 1.0f, 0);
  // One use of the world's own keeps it past the lines that draw with it.
  if (KsMaterial* made = KSGetMaterial(m_nSkeletonLineMaterial)) made->AddReference();
  return m_nSkeletonLineMaterial;
}

void KsWorld::DeleteMaterial(KsMaterial* material) {
  KSUnregisterMaterial(material);
  // The object was built by placement new in heap memory, so the destructor is called by hand and
  // the block freed separately; plain delete would not match.
  material->~KsMaterial();
  KSMemFree(material);
}

void KsWorld::ReleaseMaterial(int index) {
  KsMaterial* material = KSGetMaterial(index);
  if (!material) return;
  // Runs on every release, even when other uses remain and the material survives.
  for (KsListNode* node = m_ViewportList.GetHead(); node; node = node->pNext)
    KSClearViewportTargets(static_cast<KsViewport*>(node->pData), material);
  if (material->GetReferenceCount() > 0) material->SetReferenceCount(material->GetReferenceCount() - 1);
  // A count of 2 drops to 1 and the material stays; a count of 1, or a new material still at 0, is
  // deleted by this call.
  if (material->GetReferenceCount() < 1) DeleteMaterial(material);
}

void KsWorld::DeleteAllMaterials() {
  // The count is read anew each round because deleting a material clears its slot, and the table
  // itself is freed with the last one. Materials of other worlds are left alone.
  for (int i = 0; i < g_MaterialIDTable.GetCount(); ++i) {
    auto* material = static_cast<KsMaterial*>(g_MaterialIDTable.GetAt(i));
    if (material && material->GetWorld() == this) DeleteMaterial(material);
  }
}
