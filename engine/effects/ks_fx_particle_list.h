// KsFXParticleList: the live particles of a particle system for one step, each with the index
// of its billboard element in the object that carries the billboards. Pools below 512
// particles are listed on the stack; larger ones take a list from the engine's buffer heap,
// freed with the list.
#pragma once

#include "engine/core/ks_handle.h"

class KsObject;

class KsFXParticleList {
 public:
  explicit KsFXParticleList(KsID system);
  ~KsFXParticleList();
  KsFXParticleList(const KsFXParticleList&) = delete;
  KsFXParticleList& operator=(const KsFXParticleList&) = delete;

  int GetCount() const { return m_nCount; }
  // The particle's index in the pool.
  int GetParticle(int i) const { return m_pList[i]; }
  // Its billboard element in the carrier object; -1 when it has none.
  int GetElement(int i) const;
  KsID GetCarrier() const { return m_Carrier; }

 private:
  static constexpr int kStackParticles = 512;
  KsID m_System = 0;
  KsID m_Carrier = 0;
  const KsObject* m_pCarrier = nullptr;
  int m_nCount = 0;
  int* m_pList = m_Local;
  int m_Local[kStackParticles];
};
