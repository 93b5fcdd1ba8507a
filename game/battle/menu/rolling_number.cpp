/*
 * Moves a displayed integer towards its target, driven by one Update per frame. The first Update
 * after a target change only sets up the roll; later ones step once the interval since the last
 * tick has passed, and one more clears the running flag. RoleGaugeNumbers copies its entry's
 * values into three such counters before updating them.
 */
#include "game/battle/menu/rolling_number.h"

#include <algorithm>
#include <cstring>

#include "base/core/clock.h"
#include "game/battle/fight_man_data.h"
#include "game/data/role_data.h"

void RollingNumber::SetSpeed(int nInterval, int nStepCount) {
  m_nInterval = nInterval < 0 ? 10 : nInterval;
  m_nStepCount = nStepCount < 0 ? 10 : nStepCount;
}

void RollingNumber::Update() {
  if (!m_bRunning) {
    if (m_nShown == m_nTarget) return;
    m_nStepsLeft = m_nStepCount;
    // A step count of 0 would divide by zero: such a roll takes a single step.
    m_nStep = m_nStepCount > 0 ? (m_nTarget - m_nShown) / m_nStepCount : 0;
    if (m_nStep == 0) m_nStep = m_nTarget >= m_nShown ? 1 : -1;
    m_bRunning = 1;
    m_nLastTick = static_cast<std::int32_t>(GetNowTime());
    return;
  }
  if (m_nStepsLeft <= 0) {
    m_bRunning = 0;
    return;
  }
  if (IsTimeInInterval(static_cast<DWORD>(m_nLastTick), m_nInterval)) return;
  if (m_nStepsLeft == 1) {
    // The step was truncated by its division, so the last one lands on the target: 0 to 95 in 10
    // steps goes by 9 up to 81, then to 95.
    m_nShown = m_nTarget;
    m_nStepsLeft = 0;
  } else {
    m_nShown += m_nStep;
    --m_nStepsLeft;
    // Arrives early for short distances (3 by steps of 1 needs three of ten), and at once when the
    // target has moved behind the shown value.
    if ((m_nStep >= 0 && m_nShown >= m_nTarget) || (m_nStep < 0 && m_nShown <= m_nTarget)) {
      m_nShown = m_nTarget;
      m_nStepsLeft = 0;
    }
  }
  m_nLastTick = static_cast<std::int32_t>(GetNowTime());
}

void RoleGaugeNumbers::SetName(const char* pszName) {
  if (!pszName) pszName = "";
  const size_t n = std::min(std::strlen(pszName), sizeof m_szName - 1);
  std::memcpy(m_szName, pszName, n);
  m_szName[n] = '\0';
}

void RoleGaugeNumbers::Update() {
  if (!m_pEntry || !m_pEntry->pRoleData) return;
  m_Hp.SetTarget(m_pEntry->pRoleData->nHP);
  m_Mp.SetTarget(m_pEntry->pRoleData->nMP);
  m_Gauge.SetTarget(m_pEntry->nGauge);
  m_Hp.Update();
  m_Mp.Update();
  m_Gauge.Update();
}
