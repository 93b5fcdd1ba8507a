// ComboCounter: the hits each character has taken in its running combo, by side (0 players,
// 1 enemies) and formation slot 1..25. The grade (grade_class.h) owns one and adds a hit for
// every blow it shows; a combo lasts while hits come within the window (default-data value
// 240, milliseconds) of each other. The battle menu reads the best combo of each side.
#pragma once

#include "platform/win32/win_types.h"

constexpr int kComboSlots = 25;
constexpr int kComboMaxCount = 99;
constexpr int kComboWindowData = 240;

class ComboCounter {
 public:
  ComboCounter() { Clear(); }
  void Clear();
  // count += n (capped at 99) on side 0 or 1 and slot 1..25; others do nothing.
  void AddHit(int nSide, int nSlot, int n);
  // The running combo's count (0 when none) and, when running, the milliseconds left.
  int GetCombo(int nSide, int nSlot, int* pnLeft = nullptr) const;
  // The first slot with the greatest running count of the side: its count (at least 0), the
  // slot (0 when none) and its milliseconds left (0 when none).
  int GetBest(int nSide, int* pnSlot, int* pnLeft) const;
  // Once per frame: combos whose window has passed end, and ended slots are cleared.
  void Update();

 private:
  struct Entry {
    int bActive;
    int nCount;
    DWORD dwLastTime;
  };
  static int Window();
  const Entry* Find(int nSide, int nSlot) const;
  Entry m_Entries[2][kComboSlots];
};
