// The floating combat numbers: pools, templates, the number layout and its queue.
#include "game/battle/stage/floating_num.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "engine/core/ks_extension_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/render/ks_texture_record.h"
#include "game/core/shell_globals.h"
#include "platform/win32/win_time.h"

CFloatingNum* g_pFloatingNum = nullptr;

namespace {

constexpr const char* kFloatingNumSource = "floating_num";
constexpr DWORD kFloatingNumLayoutSpacing = 10;  // ms between two layouts
constexpr float kFloatingNumNear = 16.0f;        // summed per-axis distance of a neighbour
constexpr float kFloatingNumStagger = 5.0f;      // play steps
constexpr float kFloatingNumRise = 20.0f;        // numbers and miss marks
constexpr float kFloatingNumBounceRise = 100.0f;
constexpr int kFloatingNumRenderGroup = 8;
constexpr const char* kFloatingNumPoolNames[kFloatingNumKinds] = {"m_LoseHpData", "m_PlusHpData", "m_MissData",
                                                                   "m_PlusMpData", "m_BounceData"};
// The loops over GetPool's arrays run to these counts, so each must equal its member array's
// length in the header.
constexpr int kFloatingNumPoolSizes[kFloatingNumKinds] = {128, 32, 128, 32, 128};
// The update walks the MP pool before the mark pools.
constexpr int kFloatingNumUpdateOrder[kFloatingNumKinds] = {0, 1, 3, 2, 4};

// The layout state of the run.
int g_bFloatingNumClockStarted = 0;
DWORD g_dwFloatingNumLastLayout = 0;
// Requests wait from the first index up to the end index, possibly with gaps where TakeRequest has
// picked one from the middle; both are 0 when the queue is empty.
int g_nFloatingNumFirst = 0;
int g_nFloatingNumEnd = 0;

template <class H>
H FloatingNumHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}

// Widening to 64 bits keeps the sign: with the last layout at 8 and now at 5 the result is 3,
// where DWORD subtraction would give 4294967293.
DWORD FloatingNumSince(DWORD now) {
  // The absolute difference, so a clock that went back also counts.
  const auto d = static_cast<long long>(now) - static_cast<long long>(g_dwFloatingNumLastLayout);
  return static_cast<DWORD>(d < 0 ? -d : d);
}

}  // namespace

void CFloatingNum::ResetLayoutState() {
  g_bFloatingNumClockStarted = 0;
  g_dwFloatingNumLastLayout = 0;
  g_nFloatingNumFirst = g_nFloatingNumEnd = 0;
}

long long CFloatingNum::GetLastLayoutTime() {
  return g_bFloatingNumClockStarted ? static_cast<long long>(g_dwFloatingNumLastLayout) : -1;
}

CFloatingNum::CFloatingNum() { LoadBillboardDefinitions(); }

CFloatingNum::~CFloatingNum() { Release(); }

FloatingNumSlot* CFloatingNum::GetPool(int nKind) {
  switch (nKind) {
    case 0: return m_LoseHpData;
    case 1: return m_PlusHpData;
    case 2: return m_MissData;
    case 3: return m_PlusMpData;
    case 4: return m_BounceData;
    default: return nullptr;
  }
}

int CFloatingNum::GetPoolSize(int nKind) {
  return nKind >= 0 && nKind < kFloatingNumKinds ? kFloatingNumPoolSizes[nKind] : 0;
}

template <class F>
void CFloatingNum::ForEachSlotInUpdateOrder(F fn) {
  for (int kind : kFloatingNumUpdateOrder) {
    FloatingNumSlot* pool = GetPool(kind);
    for (int i = 0; i < kFloatingNumPoolSizes[kind]; ++i) fn(pool[i]);
  }
}

int CFloatingNum::CountPendingRequests() const {
  int n = 0;
  for (const FloatingNumRequest& r : m_Requests) n += r.bPending ? 1 : 0;
  return n;
}

void CFloatingNum::Load(KsID scene) {
  for (int kind = 0; kind < kFloatingNumKinds; ++kind) {
    FloatingNumSlot* pool = GetPool(kind);
    for (int i = 0; i < kFloatingNumPoolSizes[kind]; ++i) {
      auto* p = new (std::nothrow) BBTextClass(scene, kind);
      if (!p) ExitGameReport(kFloatingNumSource, __LINE__, kFloatingNumPoolNames[kind], 0);
      TrackMemory(p, static_cast<int>(sizeof(BBTextClass)), kFloatingNumSource, __LINE__);
      pool[i].pText = p;
      p->Load();
    }
  }
  const int nAutoScale = KSGetTextureAutoScale();
  KSSetTextureAutoScale(0);
  const KsSceneHandle s = FloatingNumHandle<KsSceneHandle>(scene);
  const KsWorldHandle world = FloatingNumHandle<KsWorldHandle>(g_WorldID);
  const BillboardDefinition* d = g_BillboardDefinitions;
  // Names are read up to their field's end (a full field has no terminator).
  constexpr int kFloatingNumNameBytes = static_cast<int>(sizeof d->szTextureName);
  char name[kFloatingNumNameBytes + 16];
  for (int kind = 0; kind < kFloatingNumKinds; ++kind) {
    int n = d[kind].nTextureCount;
    // A kind with a single image is not a digit set and gets no digit templates; the cap at 10
    // matches the second dimension of m_DigitTemplates.
    if (n == 1) n = 0;
    if (n > 10) n = 10;
    for (int j = 0; j < n; ++j) {
      const KsID id = s.CreateObject(0);
      m_DigitTemplates[kind][j] = id;
      world.SetTexturePath(d[kind].szTexturePath);
      std::snprintf(name, sizeof name, "%.*s%02d", kFloatingNumNameBytes, d[kind].szTextureName, j);
      FloatingNumHandle<KsObjectHandle>(id).AddBillboard(0, 0, -100, 1, 1, name, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 2);
    }
  }
  std::snprintf(name, sizeof name, "%.*s%02d", kFloatingNumNameBytes, d[0].szTextureName, 0);
  // Template n - 1 has n billboards, the units at x 0 and each higher digit one spacing further
  // towards -x, the same units-first order in which LayoutNumber adds digits. All eight use the
  // first kind's image 00; the digit templates of the shown kind are passed later.
  for (int n = 1; n <= kFloatingNumMaxDigits; ++n) {
    const KsID id = s.CreateObject(0);
    m_NumberTemplates[n - 1] = id;
    world.SetTexturePath(d[0].szTexturePath);
    const KsObjectHandle o = FloatingNumHandle<KsObjectHandle>(id);
    for (int e = 0; e < n; ++e)
      o.AddBillboard(-kBBDigitSpacing * static_cast<float>(e), 0, 0, 1, 1, name, 0, 1, 1, 1, 0, 0, 0, 0,
                     e == 0 ? 0u : 0x1000000u, e == n - 1 ? 1 : 0, 0);
  }
  world.SetTexturePath(d[2].szTexturePath);
  auto mark = [&](const BillboardDefinition& m) {
    const KsID id = s.CreateObject(0);
    FloatingNumHandle<KsObjectHandle>(id).AddBillboard(0, 0, -100, 1, 1, m.szTextureName, 0, m.fColor[0], m.fColor[1],
                                                       m.fColor[2], m.bColorKey, m.KeyColor[0], m.KeyColor[1],
                                                       m.KeyColor[2], 0, 1, 0);
    return id;
  };
  m_MissTemplate = mark(d[2]);
  // The bounce image is looked up under the miss mark's texture path, still set.
  m_BounceTemplate = mark(d[4]);
  KSSetTextureAutoScale(nAutoScale);
}

void CFloatingNum::MoveToScene(KsID scene, int bRenderGroup) {
  // LayoutNumber hands m_Scene to UseObject and Load does not set it, so a scene has to be entered
  // before numbers are shown.
  m_Scene = scene;
  for (int kind = 0; kind < kFloatingNumKinds; ++kind) {
    FloatingNumSlot* pool = GetPool(kind);
    for (int i = 0; i < kFloatingNumPoolSizes[kind]; ++i) {
      FloatingNumSlot& s = pool[i];
      if (s.pText) {
        const KsObjectHandle o = FloatingNumHandle<KsObjectHandle>(s.pText->GetObjectID());
        o.ChangeScene(scene);
        if (bRenderGroup) o.SetRenderGroup(kFloatingNumRenderGroup);
        s.pText->Reset(2);
      }
      s.bBusy = 0;
    }
  }
}

void CFloatingNum::SetScene(KsID scene) { MoveToScene(scene, 1); }

void CFloatingNum::ReturnToScene(KsID scene) { MoveToScene(scene, 0); }

// Takes the first idle slot of the pool. Marks start at once, whereas numbers go through
// LayoutNumber, which may queue them. A negative kind arrives as a large unsigned value and is
// refused.
void CFloatingNum::ShowNumber(int nValue, const float* pPosition, unsigned nKind, int nMode) {
  if (nKind > 4 || !pPosition) return;
  const int kind = static_cast<int>(nKind);
  FloatingNumSlot* pool = GetPool(kind);
  FloatingNumSlot* slot = nullptr;
  for (int i = 0; i < kFloatingNumPoolSizes[kind] && !slot; ++i)
    if (!pool[i].bBusy) slot = &pool[i];
  if (!slot || !slot->pText) return;
  if (kind == 2 || kind == 4)
    ShowMark(slot, nValue, pPosition, kind, nMode);
  else
    LayoutNumber(slot, nValue, pPosition, nMode, m_DigitTemplates[kind]);
}

void CFloatingNum::ShowMark(FloatingNumSlot* s, int nValue, const float* p, int nKind, int nMode) {
  s->bBusy = 1;
  s->nValue = nValue;
  s->nMode = nMode;
  s->fPosition[0] = p[0], s->fPosition[1] = p[1], s->fPosition[2] = p[2];
  s->pText->Reset(nMode);
  s->pText->UseMark(nKind == 2 ? m_MissTemplate : m_BounceTemplate);
  s->fPosition[2] += nKind == 2 ? kFloatingNumRise : kFloatingNumBounceRise;
  s->pText->Translate(s->fPosition[0], s->fPosition[1], s->fPosition[2], 2);
}

// Picks a random waiting request, falling back to the first index when the pick is not pending.
// With entries 0, 1 and 2 waiting (first 0, end 3), picking 1 leaves the indices alone and makes a
// gap. Once entry 0 is taken the first index is 1; the next call that lands on 1 moves past the
// gap and returns false, so it lays nothing out.
bool CFloatingNum::TakeRequest(FloatingNumRequest* pOut) {
  // The span includes the end index, because at 199 that index stops moving although its entry can
  // be filled.
  int chosen = g_nFloatingNumFirst + GetRandom(g_nFloatingNumEnd - g_nFloatingNumFirst + 1);
  if (chosen < 0 || chosen >= kFloatingNumQueueSize || !m_Requests[chosen].bPending) chosen = g_nFloatingNumFirst;
  if (chosen == g_nFloatingNumFirst && ++g_nFloatingNumFirst == g_nFloatingNumEnd)
    g_nFloatingNumFirst = g_nFloatingNumEnd = 0;
  // On an empty queue the choice is 0: the step above makes the first index 1, this one makes the
  // end -1, and the negative test sets both back to 0.
  if (chosen == g_nFloatingNumEnd) {
    --g_nFloatingNumEnd;
    if (g_nFloatingNumFirst == g_nFloatingNumEnd || g_nFloatingNumEnd < 0) g_nFloatingNumFirst = g_nFloatingNumEnd = 0;
  }
  FloatingNumRequest& r = m_Requests[chosen];
  if (!r.bPending) return false;
  r.bPending = 0;
  *pOut = r;
  return true;
}

// A number with a slot is laid out now or queued; a null slot, as Update passes, asks for a
// waiting request instead. The first call starts the clock at now, so its elapsed time is 0 and
// its number is queued.
void CFloatingNum::LayoutNumber(FloatingNumSlot* pSlot, int nValue, const float* pPosition, int nMode,
                                const KsID* pDigitTemplates) {
  const DWORD now = timeGetTime();
  if (!g_bFloatingNumClockStarted) {
    g_bFloatingNumClockStarted = 1;
    g_dwFloatingNumLastLayout = now;
  }
  if (FloatingNumSince(now) < kFloatingNumLayoutSpacing) {
    // Update leaves here without touching the clock, so its polling does not postpone waiting
    // numbers.
    if (!pSlot) return;
    // A number that comes too soon restarts the spacing: with the last layout at 100 ms, one
    // arriving at 104 is queued and nothing is laid out before 114.
    g_dwFloatingNumLastLayout = now;
    FloatingNumRequest& r = m_Requests[g_nFloatingNumEnd];
    // A full queue refuses the new number (its slot stays free) instead of overwriting the
    // request that waits in its last entry.
    if (r.bPending) return;
    r.bPending = 1;
    r.pSlot = pSlot;
    r.nValue = nValue;
    r.fPosition[0] = pPosition[0], r.fPosition[1] = pPosition[1], r.fPosition[2] = pPosition[2];
    r.nMode = nMode;
    r.pDigitTemplates = pDigitTemplates;
    pSlot->bBusy = 1;
    // With none taken in between, the 200th request fills entry 199 and the end stays there; the
    // next one finds that entry pending and is refused.
    if (g_nFloatingNumEnd < kFloatingNumQueueSize - 1) ++g_nFloatingNumEnd;
    return;
  }
  // Set before the queue is looked at, so an Update that finds nothing waiting also begins a new
  // 10 ms spacing.
  g_dwFloatingNumLastLayout = now;
  float position[3];
  if (!pSlot) {
    FloatingNumRequest r;
    if (!TakeRequest(&r)) return;
    pSlot = r.pSlot, nValue = r.nValue, nMode = r.nMode, pDigitTemplates = r.pDigitTemplates;
    position[0] = r.fPosition[0], position[1] = r.fPosition[1], position[2] = r.fPosition[2];
  } else {
    position[0] = pPosition[0], position[1] = pPosition[1], position[2] = pPosition[2];
  }
  int digits[kFloatingNumMaxDigits];
  int n = 0;
  int rest = nValue;
  // Splits units first: 305 gives 5, 0, 3 and n = 3. The loop runs at least once, so 0 is one
  // digit and the template index n - 1 is never negative; beyond eight digits the leading ones are
  // dropped, 123456789 giving 23456789.
  do {
    digits[n++] = rest % 10;
    rest /= 10;
  } while (rest != 0 && n < kFloatingNumMaxDigits);
  pSlot->bBusy = 1;
  pSlot->nValue = nValue;
  pSlot->nMode = nMode;
  pSlot->fPosition[0] = position[0], pSlot->fPosition[1] = position[1], pSlot->fPosition[2] = position[2];
  BBTextClass* t = pSlot->pText;
  if (!t) return;
  t->Reset(nMode);
  t->UseObject(m_NumberTemplates[n - 1], m_Scene);
  if (n == 1) {
    t->AddDigit(digits[0], kBBDigitSingleRole, pDigitTemplates, 1);
  } else {
    for (int i = 0; i < n; ++i)
      t->AddDigit(digits[i], i == 0 ? kBBDigitUnits : i == n - 1 ? kBBDigitTop : kBBDigitMiddle, pDigitTemplates, 0);
  }
  pSlot->fPosition[2] += kFloatingNumRise;
  t->Translate(pSlot->fPosition[0], pSlot->fPosition[1], pSlot->fPosition[2], 2);
  // A number of any kind is compared with the lost-HP pool only, using the neighbours' current
  // positions. Offsets of 6, 5 and 4 add up to 15 and count as near. Neighbours delayed by 5 and
  // 10 steps give a delay of 15; with none near, the number still waits 5.
  float longest = 0;
  for (FloatingNumSlot& other : m_LoseHpData) {
    if (&other == pSlot || !other.bBusy || !other.pText) continue;
    float p[3] = {0, 0, 0};
    other.pText->GetPosition(&p[0], &p[1], &p[2]);
    const float d = std::fabs(p[0] - pSlot->fPosition[0]) + std::fabs(p[1] - pSlot->fPosition[1]) +
                    std::fabs(p[2] - pSlot->fPosition[2]);
    if (d < kFloatingNumNear && other.fDelay > longest) longest = other.fDelay;
  }
  pSlot->fDelay = longest + kFloatingNumStagger;
}

void CFloatingNum::UpdateSlot(FloatingNumSlot* s, float fStep) {
  if (!s->bBusy || !s->pText) return;
  if (s->fDelay > 0) {
    // Clamping to exactly 0 is what lets the test below pass. A delay of 5 with steps of 2 goes 3,
    // 1, 0, and the billboard already plays in that third call, with the whole step.
    s->fDelay -= fStep;
    if (s->fDelay < 0) s->fDelay = 0;
  }
  if (s->fDelay == 0 && !s->pText->Play(fStep)) {
    s->pText->Reset(2);
    s->bBusy = 0;
  }
}

void CFloatingNum::Update(float fStep) {
  // Slots advance before the layout, so a number laid out in this call keeps its full delay until
  // the next one.
  ForEachSlotInUpdateOrder([&](FloatingNumSlot& s) { UpdateSlot(&s, fStep); });
  LayoutNumber(nullptr, 0, nullptr, 0, nullptr);
}

void CFloatingNum::Release() {
  ForEachSlotInUpdateOrder([&](FloatingNumSlot& s) {
    if (s.pText) {
      UntrackMemory(s.pText);
      delete s.pText;
    }
    // Emptying the slot lets Release run again, as the destructor does after an explicit call,
    // without deleting a text twice.
    s = FloatingNumSlot{};
  });
  auto empty = [](KsID id) {
    if (id) FloatingNumHandle<KsObjectExHandle>(id).RemoveGeometry();
  };
  for (auto& kind : m_DigitTemplates)
    for (KsID id : kind) empty(id);
  for (KsID id : m_NumberTemplates) empty(id);
  empty(m_MissTemplate);
  empty(m_BounceTemplate);
}
