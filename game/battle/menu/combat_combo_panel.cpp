// The battle menu's two combo counter panels: panel 0 shows the best running combo of side 0,
// panel 1 that of side 1 (the grade's combo counter). Each is a set of sprites in a screen scene
// of the battle world: a base, a double-hit mark and up to three animated digits. A panel shows
// once its count reaches 2, counts its shown number up one step at a time and hides 5 seconds
// after the count fell below 2; panel 1 also prints a line with a default-data value. The
// counting state lasts for the program's run.
#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/battle/combo_counter.h"
#include "game/battle/grade_class.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/data/default_value.h"
#include "game/gui/windows/window_services.h"

namespace {

// Clocks: 0 the count step, 1 the hide timer, 2..6 base, double hit, units, tens, hundreds.
struct CombatComboState {
  int nShown;
  int bStepped;
  int bHideRunning;
  DWORD dwClock[7];
  bool bClockSet[7];
};
CombatComboState g_CombatComboState[2];
constexpr int kComboStepClock = 0, kComboHideClock = 1, kComboAnimClock = 2;

template <class H>
H CombatComboHandle(DWORD id) {
  H h;
  h.SetID(id);
  return h;
}

// A clock first read counts as 500 ms old, so the first step comes at once.
DWORD& CombatComboClock(int k, int c) {
  CombatComboState& s = g_CombatComboState[k];
  if (!s.bClockSet[c]) s.dwClock[c] = GetNowTime() - 500, s.bClockSet[c] = true;
  return s.dwClock[c];
}

bool CombatComboDue(int k, int c, int nPeriod) { return !IsTimeInInterval(CombatComboClock(k, c), nPeriod + 1); }

int CombatComboX() {
  int x0 = 0, y0 = 0;
  CombatHudPanelZero(&x0, &y0);
  return GetScreenWidth() - x0;
}

}  // namespace

void CCombatMenu::ResetComboRunState() { std::memset(g_CombatComboState, 0, sizeof g_CombatComboState); }

void CCombatMenu::InitComboDisplay() {
  m_ComboScene = m_ComboViewport = 0;
  std::memset(m_ComboPanel, 0, sizeof m_ComboPanel);
  CombatKestrel3D* k3d = m_pCombatControl ? m_pCombatControl->GetKestrel3D() : nullptr;
  if (!k3d) return;
  const int w = GetScreenWidth(), h = GetScreenHeight(), x = CombatComboX();
  const KsWorldHandle world = CombatComboHandle<KsWorldHandle>(k3d->GetWorldID());
  m_ComboScene = world.CreateScene(1);
  if (!m_ComboScene) return;
  const KsSceneHandle scene = CombatComboHandle<KsSceneHandle>(m_ComboScene);
  scene.SetupScreenCamera(w, h, 1000);
  m_ComboViewport = world.CreateViewport(0, 0, w, h, 0);
  CombatComboHandle<KsViewportHandle>(m_ComboViewport).SetBackgroundColor(0.6f, 0.2f, 0.3f, 0.0f);
  for (CombatComboPanel& p : m_ComboPanel) {
    for (DWORD* id : {&p.Base, &p.DoubleHit, &p.Spare[0], &p.Spare[1]}) {
      *id = scene.CreateSprite(0);
      CombatComboHandle<KsObjectHandle>(*id).Show(0);
    }
  }
  auto image = [&](DWORD id, const char* pszName, int width, int height, int frames, int px, int py, int depth) {
    const KsSpriteHandle s = CombatComboHandle<KsSpriteHandle>(id);
    // Stands on its bottom-left corner: so placed, the digits and the double hit lie inside
    // the base (on top-left corners they stood above it and left the base empty).
    s.SetImage(nullptr, width, height, nullptr, pszName, frames, 0, 0, 0, 0, 1);
    s.SetPosition(px, py, depth);
    s.Show(0);
  };
  for (int k = 0; k < 2; ++k) {
    CombatComboPanel& p = m_ComboPanel[k];
    const int y = h - 65 - 117 * k;
    image(p.DoubleHit, "UI\\Combo\\DoubleHit", 64, 64, 4, x + 717 + 217 * k, y, 10);
    for (int d = 0; d < 10; ++d) {
      char szName[32];
      std::snprintf(szName, sizeof szName, "%s\\Combo\\%d-", "UI", d);
      const struct {
        DWORD* pId;
        int nX;
      } columns[] = {{&p.Units[d], 672}, {&p.Tens[d], 639}, {&p.Hundreds[d], 606}};
      for (const auto& c : columns) {
        *c.pId = scene.CreateSprite(0);
        image(*c.pId, szName, 64, 64, 4, x + c.nX + 217 * k, y, 30);
      }
    }
    image(p.Base, "UI\\Combo\\Base", 256, 128, 5, x + 581 + 217 * k, h - 105 - 117 * k, 0);
  }
}

void CCombatMenu::ReleaseComboDisplay() {
  if (m_ComboScene && m_pKestrel3D) CombatComboHandle<KsWorldHandle>(m_pKestrel3D->GetWorldID()).DeleteScene(m_ComboScene);
  m_ComboScene = m_ComboViewport = 0;
  std::memset(m_ComboPanel, 0, sizeof m_ComboPanel);
}

int CCombatMenu::GetComboShown(int k) { return k == 0 || k == 1 ? g_CombatComboState[k].nShown : 0; }

void CCombatMenu::StepComboPanel(int k, int c) {
  CombatComboState& s = g_CombatComboState[k];
  CombatComboPanel& p = m_ComboPanel[k];
  auto show = [](DWORD id, int bShow) { CombatComboHandle<KsObjectHandle>(id).Show(bShow); };
  auto rewind = [](DWORD id) { CombatComboHandle<KsObjectHandle>(id).PlayTextureAnimation(0, 0); };
  // 1. Count up one step a period.
  if (s.nShown < c) {
    if (CombatComboDue(k, kComboStepClock, k == 0 ? 150 : 200)) {
      s.dwClock[kComboStepClock] = GetNowTime();
      ++s.nShown;
      s.bStepped = 1;
    } else {
      s.bStepped = 0;
    }
    if (s.nShown > c) s.nShown = c;
  } else {
    s.bStepped = 0;
  }
  bool digitsShown[3] = {};
  if (c < 2) {
    // 2. The hide timer, started once; it is not stopped when the count rises again.
    if (!s.bHideRunning) {
      s.bHideRunning = 1;
      s.dwClock[kComboHideClock] = GetNowTime();
    } else if (!IsTimeInInterval(s.dwClock[kComboHideClock], 5000)) {
      s.bHideRunning = 0;
      p.bShown = 0;
      show(p.Base, 0), show(p.DoubleHit, 0);
      s.nShown = 0, s.bStepped = 0;
      for (int d = 0; d < 10; ++d) show(p.Units[d], 0), show(p.Tens[d], 0), show(p.Hundreds[d], 0);
    }
  } else {
    // 3. The last three digits of the shown count.
    for (int d = 0; d < 10; ++d) show(p.Units[d], 0), show(p.Tens[d], 0), show(p.Hundreds[d], 0);
    const int u = s.nShown % 10, t = s.nShown / 10 % 10, h = s.nShown / 100 % 10;
    const bool bFirst = !p.bShown;
    if (bFirst) {
      p.bShown = 1;
      show(p.DoubleHit, 1), rewind(p.DoubleHit);
      show(p.Base, 1), rewind(p.Base);
    }
    const bool bRestart = bFirst || s.bStepped;
    show(p.Units[u], 1);
    if (bRestart) rewind(p.Units[u]);
    digitsShown[0] = true;
    if (s.nShown >= 10) {
      show(p.Tens[t], 1);
      if (bRestart) rewind(p.Tens[t]);
      digitsShown[1] = true;
    }
    if (s.nShown >= 100) {
      show(p.Hundreds[h], 1);
      if (bRestart) rewind(p.Hundreds[h]);
      digitsShown[2] = true;
    }
  }
  if (!p.bShown) return;
  // 4. Animations: the double hit loops, the others stop on their last frame.
  auto animate = [&](int nClock, int nPeriod, DWORD id, int nMode) {
    if (!CombatComboDue(k, nClock, nPeriod)) return;
    s.dwClock[nClock] = GetNowTime();
    CombatComboHandle<KsObjectHandle>(id).PlayTextureAnimation(1, nMode);
  };
  animate(kComboAnimClock + 1, 100, p.DoubleHit, 2);
  animate(kComboAnimClock, 20, p.Base, 1);
  const int digit[3] = {s.nShown % 10, s.nShown / 10 % 10, s.nShown / 100 % 10};
  const DWORD* columns[3] = {p.Units, p.Tens, p.Hundreds};
  for (int i = 0; i < 3; ++i)
    if (digitsShown[i]) animate(kComboAnimClock + 2 + i, 50, columns[i][digit[i]], 1);
  // 5. Panel 1's line: main text 297 with default datum 240 + count (255 past 15).
  if (k == 1) {
    const int n = s.nShown <= 15 ? 240 + s.nShown : 255;
    m_nComboLineData = n;
    if (!g_pMainText) return;
    char szLine[MSG_FORMAT_BUFFER] = {};
    g_pMainText->FormatMsg(szLine, 297, DefaultData(n));
    g_pMainText->ShowItemText(CombatComboX() + 1014, 168, 522, szLine);
  }
}

void CCombatMenu::UpdateComboDisplay(float) {
  if (!m_ComboScene) return;
  GradeClass* grade = m_pCombatControl ? m_pCombatControl->GetGrade() : nullptr;
  for (int k = 0; k < 2; ++k) {
    int slot = 0, left = 0;
    const int c = grade ? grade->GetComboCounter()->GetBest(k, &slot, &left) : 0;
    StepComboPanel(k, c);
  }
}

void CCombatMenu::RenderComboDisplay() {
  if (!m_ComboScene || (!m_ComboPanel[0].bShown && !m_ComboPanel[1].bShown)) return;
  CombatComboHandle<KsViewportHandle>(m_ComboViewport).RenderScene(m_ComboScene, 0, 1);
}
