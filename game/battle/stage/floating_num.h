// CFloatingNum (g_pFloatingNum): the rising numbers and marks over the combatants of a battle.
// Five pools of billboard texts (bb_text.h), one per kind: 0 lost HP (128), 1 gained HP (32),
// 2 miss mark (128), 3 MP (32), 4 bounce mark (128), and template objects that every display is
// cloned from. The 3D battle control makes one in the first battle, loads it into the resource
// manager's holding scene, moves its billboards into each battle scene (SetScene) and back
// (ReturnToScene) and advances it in its 30 ms update; the grading and the battle show numbers.
//
// Numbers are laid out at least 10 ms apart (module-wide clock): a number that comes sooner
// waits in a 200-entry queue, and each Update lays out at most one waiting number. A lost-HP
// number near other busy lost-HP numbers waits 5 play steps longer than the longest of them.
// A full pool, a kind above 4 and a full queue drop the display. Main thread only.
#pragma once

#include "engine/core/ks_handle.h"
#include "game/battle/stage/bb_text.h"

constexpr int kFloatingNumKinds = 5;
constexpr int kFloatingNumQueueSize = 200;
constexpr int kFloatingNumMaxDigits = 8;

struct FloatingNumSlot {
  int bBusy;  // 0 idle, 1 queued, waiting or playing
  float fPosition[3];
  int nValue;
  BBTextClass* pText;  // owned
  int nMode;           // drift mode for BBTextClass::Reset
  float fDelay;        // play steps before the billboard starts to play
};

struct FloatingNumRequest {
  int bPending;
  FloatingNumSlot* pSlot;
  int nValue;
  float fPosition[3];
  int nMode;
  const KsID* pDigitTemplates;
};

class CFloatingNum {
 public:
  // Loads the billboard definitions (fatal when a file is missing); everything else empty.
  CFloatingNum();
  ~CFloatingNum();
  CFloatingNum(const CFloatingNum&) = delete;
  CFloatingNum& operator=(const CFloatingNum&) = delete;

  // Creates every billboard text and the templates in the scene (textures at full size).
  void Load(KsID scene);
  // Moves every billboard into the scene (render group 8), resets it and frees its slot.
  void SetScene(KsID scene);
  // The same without the render group change.
  void ReturnToScene(KsID scene);
  // Starts a display of the value at the point (x, y, z, z up) of kind 0..4 with drift mode
  // 0 (towards -x), 1 (+x) or 2; marks take value 0.
  void ShowNumber(int nValue, const float* pPosition, unsigned nKind, int nMode);
  // Advances every display by the step, then lays out one waiting number.
  void Update(float fStep);
  void Release();

  KsID GetScene() const { return m_Scene; }
  // Pool of a kind (null above 4) and its slot count.
  FloatingNumSlot* GetPool(int nKind);
  static int GetPoolSize(int nKind);
  const KsID* GetDigitTemplates(int nKind) const { return m_DigitTemplates[nKind]; }
  KsID GetNumberTemplate(int nDigits) const { return m_NumberTemplates[nDigits - 1]; }
  KsID GetMissTemplate() const { return m_MissTemplate; }
  KsID GetBounceTemplate() const { return m_BounceTemplate; }
  // Requests waiting for their layout.
  int CountPendingRequests() const;
  // The module-wide layout clock and queue indices back to the start of a run (tests).
  static void ResetLayoutState();
  // The last layout time, or -1 before the first layout call.
  static long long GetLastLayoutTime();

 private:
  void MoveToScene(KsID scene, int bRenderGroup);
  void ShowMark(FloatingNumSlot* pSlot, int nValue, const float* pPosition, int nKind, int nMode);
  void LayoutNumber(FloatingNumSlot* pSlot, int nValue, const float* pPosition, int nMode, const KsID* pDigitTemplates);
  bool TakeRequest(FloatingNumRequest* pOut);
  void UpdateSlot(FloatingNumSlot* pSlot, float fStep);
  template <class F>
  void ForEachSlotInUpdateOrder(F fn);

  KsID m_Scene = 0;
  FloatingNumSlot m_LoseHpData[128] = {};
  FloatingNumSlot m_PlusHpData[32] = {};
  FloatingNumSlot m_MissData[128] = {};
  FloatingNumSlot m_PlusMpData[32] = {};
  FloatingNumSlot m_BounceData[128] = {};
  KsID m_DigitTemplates[kFloatingNumKinds][10] = {};
  KsID m_NumberTemplates[kFloatingNumMaxDigits] = {};
  KsID m_MissTemplate = 0;
  KsID m_BounceTemplate = 0;
  FloatingNumRequest m_Requests[kFloatingNumQueueSize] = {};
};

extern CFloatingNum* g_pFloatingNum;
