/*
 * Asks the engine once, on construction, for the live particle indices and their carrier, and
 * looks up billboard elements on demand by matching a particle's geometry in that carrier.
 */
#include "engine/effects/ks_fx_particle_list.h"

#include "engine/core/ks_mem_sys.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/objects/ks_object.h"

KsFXParticleList::KsFXParticleList(KsID system) : m_System(system) {
  const KsParticleSystemHandle handle = FXSystemHandle(system);
  const int capacity = handle.GetParticleCapacity();
  if (capacity <= 0) return;
  if (capacity >= kStackParticles) {
    m_pList = static_cast<int*>(KSMemAllocBuffer((capacity + 1) * static_cast<int>(sizeof(int)), __FILE__, __LINE__));
    // On failure the pointer goes back to the local array, so the destructor frees nothing, and
    // the count stays 0.
    if (!m_pList) {
      m_pList = m_Local;
      return;
    }
  }
  m_nCount = handle.GetParticles(m_pList, capacity);
  m_Carrier = handle.GetParticleObject();
  m_pCarrier = KsGetObject(m_Carrier);
}

KsFXParticleList::~KsFXParticleList() {
  if (m_pList != m_Local) KSMemFreeBuffer(m_pList);
}

int KsFXParticleList::GetElement(int i) const {
  const auto* geometry = static_cast<const KsGeometry*>(FXSystemHandle(m_System).GetParticleValue(m_pList[i], 5));
  return geometry && m_pCarrier ? m_pCarrier->GetGeometryIndex(geometry) : -1;
}
