// The combo counter of the grade.
#include "game/battle/combo_counter.h"

#include <algorithm>

#include "game/core/data_library.h"
#include "platform/datalib/default_data_class.h"
#include "platform/win32/win_time.h"

void ComboCounter::Clear() {
  for (auto& side : m_Entries)
    for (Entry& e : side) e = Entry{0, 0, 0};
}

// Without default data the window is 0, so a combo ends at the first Update after the clock moves
// on.
int ComboCounter::Window() { return g_pDefaultData ? g_pDefaultData->GetDefaultData(kComboWindowData) : 0; }

const ComboCounter::Entry* ComboCounter::Find(int nSide, int nSlot) const {
  if (nSide < 0 || nSide > 1 || nSlot < 1 || nSlot > kComboSlots) return nullptr;
  return &m_Entries[nSide][nSlot - 1];
}

void ComboCounter::AddHit(int nSide, int nSlot, int n) {
  auto* e = const_cast<Entry*>(Find(nSide, nSlot));
  if (!e) return;
  e->nCount = std::min(e->nCount + n, kComboMaxCount);
  e->dwLastTime = timeGetTime();
  e->bActive = 1;
}

int ComboCounter::GetCombo(int nSide, int nSlot, int* pnLeft) const {
  const Entry* e = Find(nSide, nSlot);
  if (!e || !e->bActive) return 0;
  // The sum wraps like the timer itself, and the signed cast makes a passed deadline negative. A
  // hit at 1000 with a window of 500 leaves 300 at time 1200.
  if (pnLeft) *pnLeft = static_cast<int>(e->dwLastTime + static_cast<DWORD>(Window()) - timeGetTime());
  return std::clamp(e->nCount, 0, kComboMaxCount);
}

int ComboCounter::GetBest(int nSide, int* pnSlot, int* pnLeft) const {
  // Starting below zero lets an active slot with count 0 be chosen, and the strict comparison
  // keeps the lowest slot on a tie.
  int best = -1000, slot = 0;
  for (int s = 1; s <= kComboSlots; ++s) {
    const Entry* e = Find(nSide, s);
    if (e && e->bActive && e->nCount > best) best = e->nCount, slot = s;
  }
  int left = 0;
  if (slot) GetCombo(nSide, slot, &left);
  if (pnSlot) *pnSlot = slot;
  if (pnLeft) *pnLeft = left;
  return std::max(best, 0);
}

void ComboCounter::Update() {
  const DWORD now = timeGetTime();
  for (auto& side : m_Entries)
    for (Entry& e : side) {
      // A combo with exactly 0 left still runs. The active flag falls only here or in Clear, so
      // until Update runs, GetCombo can report a negative time left.
      if (e.bActive && static_cast<int>(e.dwLastTime + static_cast<DWORD>(Window()) - now) < 0) e.bActive = 0;
      if (!e.bActive) e.nCount = 0, e.dwLastTime = 0;
    }
}
