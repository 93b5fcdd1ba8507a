// RollingNumber: a shown integer that steps towards a new value over a few short intervals
// instead of jumping; RoleGaugeNumbers: three of them (HP, MP, gauge) following one roster entry.
// The battle menu's role panels keep seven RoleGaugeNumbers and Update them every frame; the
// victory window uses single counters. Time comes from GetNowTime (tests set the clock).
#pragma once

#include <cstdint>

struct FightManStruct;

// A roll takes at most step-count intervals (plus one Update to stop), whatever the distance;
// a target changed during a roll is reached by that roll's last step; a new roll starts only
// after the running one ended. Displays read m_nShown directly.
class RollingNumber {
 public:
  RollingNumber() = default;
  explicit RollingNumber(int nValue) : m_nShown(nValue), m_nTarget(nValue) {}

  // A negative argument means 10.
  void SetSpeed(int nInterval, int nStepCount);
  // The roll starts at the next Update.
  void SetTarget(int nValue) { m_nTarget = nValue; }
  // Shown and target at once, no roll.
  void SetValue(int nValue) { m_nShown = m_nTarget = nValue; }
  int GetTarget() const { return m_nTarget; }
  int GetShown() const { return m_nShown; }
  bool IsRolling() const { return m_bRunning && m_nStep > 0; }
  // Once per frame.
  void Update();

  std::int32_t m_bRunning = 0;
  std::int32_t m_nLastTick = 0;
  std::int32_t m_nStepsLeft = 0;
  std::int32_t m_nSpare = 0;
  std::int32_t m_nShown = 0;
  std::int32_t m_nTarget = 0;
  std::int32_t m_nStep = 0;
  std::int32_t m_nInterval = 10;
  std::int32_t m_nStepCount = 10;
};

// Follows one roster entry: Update sets the three targets from the entry's role (current HP, MP)
// and the entry's gauge, then rolls them; an entry without role data leaves all three alone.
class RoleGaugeNumbers {
 public:
  static constexpr int kNameSize = 20;

  void SetEntry(FightManStruct* pEntry) { m_pEntry = pEntry; }
  FightManStruct* GetEntry() const { return m_pEntry; }
  // Copies the name when it and its NUL fit the 20-byte field; a longer one is cut to fit.
  void SetName(const char* pszName);
  const char* GetName() const { return m_szName; }
  void SetSpare(int nValue) { m_nSpare = nValue; }
  void SetFlag(int nValue) { m_nFlag = nValue; }
  int GetFlag() const { return m_nFlag; }
  void SetActive(int bActive) { m_bActive = bActive; }
  int IsActive() const { return m_bActive; }
  void SetHpTarget(int n) { m_Hp.SetTarget(n); }
  int GetHpTarget() const { return m_Hp.GetTarget(); }
  void SetMpTarget(int n) { m_Mp.SetTarget(n); }
  int GetMpTarget() const { return m_Mp.GetTarget(); }
  void SetGaugeTarget(int n) { m_Gauge.SetTarget(n); }
  int GetGaugeTarget() const { return m_Gauge.GetTarget(); }
  void Update();

  FightManStruct* m_pEntry = nullptr;
  RollingNumber m_Hp;
  RollingNumber m_Mp;
  RollingNumber m_Gauge;
  char m_szName[kNameSize] = {};
  std::int32_t m_nSpare = 0;
  std::int32_t m_bActive = 0;
  std::int32_t m_nFlag = 0;
  std::int32_t m_nUnused[8] = {};
};
