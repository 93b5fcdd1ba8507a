// The battle menu's yells: up to 50 animated "Yell" bubbles in a screen scene of the battle world,
// each with a text that shows under it for 1200 ms once its five-frame bubble animation (one frame
// per 60 ms) has ended. The martial-art performance shows a name caption as a yell through the
// yell link (stage/combat_yell_link.h), which the menu fills while it exists.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "base/text/text_msg.h"
#include "engine/core/ks_handle.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"
#include "engine/core/ks_viewport_handle.h"
#include "game/battle/menu/combat_menu.h"
#include "game/battle/stage/combat_control.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/battle/stage/combat_yell_link.h"

namespace {

template <class H>
H CombatYellHandle(DWORD id) {
  H h;
  h.SetID(id);
  return h;
}

// The parking place of a free slot's sprite, off the screen.
void CombatYellPark(DWORD sprite) {
  const KsSpriteHandle s = CombatYellHandle<KsSpriteHandle>(sprite);
  s.Show(0);
  s.SetPosition(1000, GetScreenHeight() - 1000, 200);
}

int CombatYellLinkAdd(const char* pszText, int x, int y) { return g_pCombatMenu ? g_pCombatMenu->AddYell(pszText, x, y) : -1; }
int CombatYellLinkUpdate(int nSlot) { return g_pCombatMenu ? g_pCombatMenu->UpdateYell(nSlot) : 0; }
void CombatYellLinkRemove(int nSlot) {
  if (g_pCombatMenu) g_pCombatMenu->RemoveYell(nSlot);
}

}  // namespace

void CCombatMenu::InitYell() {
  m_YellSceneID = m_YellViewportID = 0;
  m_YellCount = 0;
  std::memset(m_Yell, 0, sizeof m_Yell);
  m_YellStyle = TextStyleRecord{};
  m_YellStyle.nFont = 8;
  m_YellStyle.dwFlags = 4;
  g_CombatYellLink = {&CombatYellLinkAdd, &CombatYellLinkUpdate, &CombatYellLinkRemove};
  CombatKestrel3D* k3d = m_pCombatControl ? m_pCombatControl->GetKestrel3D() : nullptr;
  if (!k3d) return;
  const int w = GetScreenWidth(), h = GetScreenHeight();
  const KsWorldHandle world = CombatYellHandle<KsWorldHandle>(k3d->GetWorldID());
  m_YellSceneID = world.CreateScene(1);
  if (!m_YellSceneID) return;
  const KsSceneHandle scene = CombatYellHandle<KsSceneHandle>(m_YellSceneID);
  scene.SetupScreenCamera(w, h, 1000);
  m_YellViewportID = world.CreateViewport(0, 0, w, h, 0);
  CombatYellHandle<KsViewportHandle>(m_YellViewportID).SetBackgroundColor(0.6f, 0.2f, 0.3f, 0.0f);
  char szPath[32];
  std::snprintf(szPath, sizeof szPath, "%s\\Combat\\", "UI");
  world.SetTexturePath(szPath);
  for (YellRecord& y : m_Yell) {
    y.SpriteID = scene.CreateSprite(0);
    if (!y.SpriteID) continue;
    const KsSpriteHandle s = CombatYellHandle<KsSpriteHandle>(y.SpriteID);
    const int anchor[2] = {0, 64};  // hangs from its top-left corner, so it centres on its point
    s.SetImage(anchor, 128, 64, nullptr, "Yell", 5, 0, 0, 0, 0, 1);
    s.SetRenderOption(2, 0);
    CombatYellPark(y.SpriteID);
  }
}

void CCombatMenu::DeleteYellScene() {
  if (g_CombatYellLink.pfnAdd == &CombatYellLinkAdd) g_CombatYellLink = {};
  if (m_YellSceneID && m_pKestrel3D) CombatYellHandle<KsWorldHandle>(m_pKestrel3D->GetWorldID()).DeleteScene(m_YellSceneID);
  m_YellSceneID = m_YellViewportID = 0;
  for (YellRecord& y : m_Yell) y.SpriteID = 0;
}

void CCombatMenu::ResetYell() {
  m_YellCount = 0;
  for (YellRecord& y : m_Yell) {
    y.Used = 0;
    y.Text[0] = '\0';
    y.StartTime = y.EndTime = 0;
    y.X = y.Y = 0;
  }
}

void CCombatMenu::ReleaseYell() {
  for (int i = 0; i < kCombatYellCount; ++i) RemoveYell(i);
}

int CCombatMenu::AddYell(const char* pszText, int x, int y) {
  if (!pszText || !*pszText) return -1;
  int slot = -1;
  for (int i = 0; i < kCombatYellCount && slot < 0; ++i)
    if (!m_Yell[i].Used) slot = i;
  if (slot < 0) return -1;
  if (slot + 1 > m_YellCount) m_YellCount = slot + 1;
  YellRecord& r = m_Yell[slot];
  r.Used = 1;
  std::snprintf(r.Text, sizeof r.Text, "%s", pszText);
  r.StartTime = r.EndTime = 0;
  r.X = x, r.Y = y;
  if (r.SpriteID) {
    const KsSpriteHandle s = CombatYellHandle<KsSpriteHandle>(r.SpriteID);
    s.PlayTextureAnimation(0, 0);
    s.Show(0);
    // Centred on (x, y): the top-left corner 64 and 32 pixels up and left, y counted upwards.
    s.SetPosition(x - 64, GetScreenHeight() - (y - 32), 200);
  }
  r.StartTime = GetNowTime();
  return slot;
}

int CCombatMenu::UpdateYell(int nSlot) {
  if (nSlot < 0 || nSlot >= kCombatYellCount || !m_Yell[nSlot].Used) return 0;
  YellRecord& r = m_Yell[nSlot];
  const KsObjectHandle sprite = CombatYellHandle<KsObjectHandle>(r.SpriteID);
  if (r.SpriteID) sprite.Show(1);
  const DWORD now = GetNowTime();
  if (r.EndTime == 0 && !IsTimeInInterval(r.StartTime, 61)) {
    r.StartTime = now;
    // Without a sprite the bubble has no frames: it has ended at once.
    if (!r.SpriteID || sprite.PlayTextureAnimation(1, 1) == 0) r.EndTime = now ? now : 1;
  }
  if (r.EndTime != 0 && !IsTimeInInterval(r.EndTime, 1201)) return 0;
  return 1;
}

void CCombatMenu::RemoveYell(int nSlot) {
  if (nSlot < 0 || nSlot >= kCombatYellCount) return;
  m_Yell[nSlot].Used = 0;
  if (m_Yell[nSlot].SpriteID) CombatYellPark(m_Yell[nSlot].SpriteID);
  for (const YellRecord& y : m_Yell)
    if (y.Used) return;
  m_YellCount = 0;
}

void CCombatMenu::RenderYells() {
  if (!m_YellSceneID || m_YellCount <= 0) return;
  CombatYellHandle<KsViewportHandle>(m_YellViewportID).RenderScene(m_YellSceneID, 0, 1);
  if (!g_pMainText) return;
  for (int i = 0; i < m_YellCount && i < kCombatYellCount; ++i)
    if (m_Yell[i].Used && m_Yell[i].EndTime) g_pMainText->ShowStyledText(m_Yell[i].X, m_Yell[i].Y - 9, m_YellStyle, "%s", m_Yell[i].Text);
}
