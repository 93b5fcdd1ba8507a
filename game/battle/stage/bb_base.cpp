// The billboard player: key tracks, reset and play steps.
#include "game/battle/stage/bb_base.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_object_handle.h"

namespace {

constexpr const char* kBBBaseSource = "bb_base";
constexpr int kBBTrackGrowth = 4;

template <class H>
H BBHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// The block comes zeroed, so values past nCount stay 0; nCount must not exceed 4, which AddKey's
// clamp ensures.
BBKey* BBNewKey(int nFrame, const float* pValues, int nCount) {
  auto* k = static_cast<BBKey*>(AllocateZeroedMemory(1, sizeof(BBKey), kBBBaseSource, __LINE__));
  if (!k) ExitGameReport(kBBBaseSource, __LINE__, "BBBaseClass::AddKey", 0);
  k->nFrame = nFrame;
  for (int j = 0; j < nCount; ++j) k->fValue[j] = pValues[j];
  return k;
}

}  // namespace

BBBaseClass::BBBaseClass() = default;

BBBaseClass::~BBBaseClass() {
  for (BBTrack& t : m_Tracks) {
    // Keys are blocks of their own, so they are freed before the array that holds their pointers.
    for (int i = 0; i < t.nCount; ++i) FreeMemory(t.ppKeys[i]);
    if (t.ppKeys) FreeMemory(t.ppKeys);
    t = BBTrack{};
  }
}

BBTrack* BBBaseClass::GetTrack(int nKind) {
  return nKind >= 1 && nKind <= kBBTrackKinds ? &m_Tracks[nKind - 1] : nullptr;
}

int BBBaseClass::AddKey(int nKind, int nFrame, const float* pValues, int nCount) {
  BBTrack* t = GetTrack(nKind);
  if (!t) return 0;
  nCount = std::clamp(nCount, 0, 4);
  if (!t->ppKeys) {
    t->nCapacity = kBBTrackGrowth;
    t->ppKeys = static_cast<BBKey**>(
        AllocateZeroedMemory(static_cast<size_t>(t->nCapacity), sizeof(BBKey*), kBBBaseSource, __LINE__));
    if (!t->ppKeys) ExitGameReport(kBBBaseSource, __LINE__, "BBBaseClass::AddKey", 0);
    t->ppKeys[0] = BBNewKey(nFrame, pValues, nCount);
    t->nCount = 1;
    return 1;
  }
  // Room is made before the search, so that the memmove below has a free slot; a fifth key takes
  // the capacity from 4 to 8.
  if (t->nCount + 1 > t->nCapacity) {
    void* p = t->ppKeys;
    if (!ReallocateMemoryTo(&p, static_cast<size_t>(t->nCapacity + kBBTrackGrowth) * sizeof(BBKey*), kBBBaseSource,
                            __LINE__))
      ExitGameReport(kBBBaseSource, __LINE__, "BBBaseClass::AddKey", 0);
    t->ppKeys = static_cast<BBKey**>(p);
    t->nCapacity += kBBTrackGrowth;
  }
  for (int i = 0; i < t->nCount; ++i) {
    BBKey* k = t->ppKeys[i];
    if (k->nFrame == nFrame) {
      // Only the first nCount values are replaced: writing 9, 9 over (1, 2, 3, 4) leaves (9, 9, 3,
      // 4).
      for (int j = 0; j < nCount; ++j) k->fValue[j] = pValues[j];
      return 1;
    }
    if (k->nFrame > nFrame) {
      // With frames 0, 10 and 20, a key for 15 moves one pointer up and takes index 2. This keeps
      // the ascending order that ActiveKey relies on.
      std::memmove(&t->ppKeys[i + 1], &t->ppKeys[i], static_cast<size_t>(t->nCount - i) * sizeof(BBKey*));
      t->ppKeys[i] = BBNewKey(nFrame, pValues, nCount);
      ++t->nCount;
      return 1;
    }
  }
  t->ppKeys[t->nCount++] = BBNewKey(nFrame, pValues, nCount);
  return 1;
}

// nKind must be 1 to 15, as it indexes the tracks directly. With keys at 0, 10 and 20, time 12
// gives the key of 10; before the first key the result is null.
const BBKey* BBBaseClass::ActiveKey(int nKind) const {
  const BBTrack& t = m_Tracks[nKind - 1];
  const BBKey* found = nullptr;
  for (int i = 0; i < t.nCount; ++i) {
    if (static_cast<float>(t.ppKeys[i]->nFrame) > m_fTime) break;
    found = t.ppKeys[i];
  }
  return found;
}

void BBBaseClass::SetStartPosition(KsID object, float x, float y, float z) {
  m_fStartPosition[0] = x, m_fStartPosition[1] = y, m_fStartPosition[2] = z;
  if (object) BBHandle<KsObjectHandle>(object).SetPosition(x, y, z);
}

void BBBaseClass::SetFaceDirection(KsID object, float x, float y, float z) {
  m_fFaceDirection[0] = x, m_fFaceDirection[1] = y, m_fFaceDirection[2] = z;
  if (object) BBHandle<KsObjectHandle>(object).SetDirection(m_fFaceDirection, nullptr);
}

void BBBaseClass::SetUpDirection(KsID object, float x, float y, float z) {
  m_fUpDirection[0] = x, m_fUpDirection[1] = y, m_fUpDirection[2] = z;
  if (object) BBHandle<KsObjectHandle>(object).SetDirection(nullptr, m_fUpDirection);
}

void BBBaseClass::Reset(KsID object, int bPlacement) {
  m_nRemainingLife = m_nLife;
  m_fTime = 0;
  const KsObjectExHandle o = BBHandle<KsObjectExHandle>(object);
  if (bPlacement) {
    o.SetPosition(m_fStartPosition[0], m_fStartPosition[1], m_fStartPosition[2]);
    o.SetDirection(m_fFaceDirection, m_fUpDirection);
    // Without placement the velocity reached so far carries on, as do position and directions.
    std::copy(m_fStartVelocity, m_fStartVelocity + 3, m_fVelocity);
  }
  m_bAlive = m_bStartAlive;
  o.Show(1);
  o.SetOpacity(m_fStartOpacity);
  o.RemoveGeometry();
}

int BBBaseClass::Play(KsID object, float fStep, int bMotion) {
  if (!object) return 0;
  // Time advances first, so a key acts in the step that reaches its frame. It also runs on while
  // the alive switch is 0, which lets a later key of track 10 turn the object on again.
  m_fTime += fStep;
  if (const BBKey* k = ActiveKey(10)) m_bAlive = k->fValue[0] > 0.999f ? 1 : 0;
  if (!m_bAlive) return 0;
  const KsObjectHandle o = BBHandle<KsObjectHandle>(object);
  auto turn = [&](const BBKey* k, int mode) {
    // Half the angle in radians, as a rotation quaternion needs: 90 degrees gives 0.785, with sine
    // and cosine about 0.707. The axis must have unit length for a pure rotation.
    const float h = k->fValue[3] * 0.5f * 3.14159f / 180.0f;
    const float s = std::sin(h);
    o.SetQuaternion(std::cos(h), k->fValue[0] * s, k->fValue[1] * s, k->fValue[2] * s, mode);
  };
  if (bMotion) {
    // The move uses the velocity from before this step's acceleration: with velocity 10,
    // acceleration -2 and steps of 1 the moves are 10, 8, 6.
    o.Translate(fStep * m_fVelocity[0], fStep * m_fVelocity[1], fStep * m_fVelocity[2], 1);
    if (const BBKey* k = ActiveKey(15))
      for (int a = 0; a < 3; ++a) m_fVelocity[a] += fStep * k->fValue[a];
    if (const BBKey* k = ActiveKey(4)) turn(k, 2);
    if (const BBKey* k = ActiveKey(1)) turn(k, 1);
    if (const BBKey* k = ActiveKey(5)) o.Translate(k->fValue[0], k->fValue[1], k->fValue[2], 2);
    if (const BBKey* k = ActiveKey(2)) o.Translate(k->fValue[0], k->fValue[1], k->fValue[2], 1);
    if (const BBKey* k = ActiveKey(6)) o.Scale(k->fValue[0], k->fValue[1], k->fValue[2], 2);
    if (const BBKey* k = ActiveKey(3)) o.Scale(k->fValue[0], k->fValue[1], k->fValue[2], 1);
  }
  KsBillboardHandle element(object, 0);
  if (const BBKey* k = ActiveKey(9)) o.Show(k->fValue[0] > 0.999f ? 1 : 0);
  if (const BBKey* k = ActiveKey(11)) {
    float w = 0, h = 0;
    element.GetSize(&w, &h);
    element.SetSize(w + k->fValue[0], h + k->fValue[1]);
  }
  // Added anew in each step while the key is active: 0.1 takes an opacity of 0 to the 0.7 limit in
  // about seven steps.
  if (const BBKey* k = ActiveKey(8)) o.SetOpacity(std::clamp(o.GetOpacity() + k->fValue[0], 0.0f, 0.7f));
  if (const BBKey* k = ActiveKey(7)) {
    float c[3] = {0, 0, 0};
    element.GetColor(&c[0], &c[1], &c[2]);
    element.SetColor(std::clamp(c[0] + k->fValue[0], 0.0f, 1.0f), std::clamp(c[1] + k->fValue[1], 0.0f, 1.0f),
                     std::clamp(c[2] + k->fValue[2], 0.0f, 1.0f));
  }
  if (m_nRemainingLife != kBBLifeEndless) {
    // The cast drops the fraction: steps of 0.5 use up no life, steps of 1.9 take 1.
    m_nRemainingLife -= static_cast<int>(fStep);
    if (m_nRemainingLife < 0) {
      // A large step can land on -2, which the next call would read as endless life; storing -1
      // keeps it ended. With steps of 1, a life of 3 still runs at 0 and ends in the fourth step.
      m_nRemainingLife = kBBLifeEnded;
      element.Show(0);
      return 0;
    }
  }
  return 1;
}
