/*
 * Runs the notices for arts that party members can now learn, from the candidate list to the
 * return to the earlier game mode. FillUniteSkillList collects role ids, StartUniteSkillLearn
 * saves the mode and hands a copy of the list to the learner, and ProcessUniteSkillLearn drives it
 * until it reports the end. Inside the learner, Next picks a role and an art, and Process shows
 * the notice, waits, teaches the art and calls Next again.
 */
#include "game/data/unite_skill.h"

#include <algorithm>

#include "base/core/clock.h"
#include "base/gfx/screen_layer.h"
#include "game/core/frame_end.h"
#include "game/core/game_state.h"
#include "game/data/item_class.h"
#include "game/data/martial_art_table.h"
#include "game/data/role_group.h"
#include "game/data/role_man.h"

namespace {

constexpr int kUniteNoticePanel = 78;
constexpr int kUniteNoticeRecord = 42;
constexpr int kUniteRoleSlots = 100;

}  // namespace

int LearnUniteSkillClass::Start(RoleManClass** ppRoles, const UniteSkillListStruct& list) {
  m_ppRoles = ppRoles;
  m_List = list;
  m_nPosition = 0;
  m_nMartialArt = 0;
  m_nRoleIndex = 0;
  m_bRedraw = 1;
  return Next();
}

RoleManClass* LearnUniteSkillClass::CurrentRole() const {
  return (m_ppRoles && m_nRoleIndex >= 0 && m_nRoleIndex < kUniteRoleSlots) ? m_ppRoles[m_nRoleIndex] : nullptr;
}

int LearnUniteSkillClass::Next() {
  const int nCount = std::min<int>(m_List.nCount, kUniteRoleSlots);
  while (m_nPosition >= 0 && m_nPosition < nCount) {
    // Ids in the list count from 1 and the role array from 0, so id 5 is slot 4.
    m_nRoleIndex = m_List.nRoleIds[m_nPosition] - 1;
    const RoleManClass* pRole = CurrentRole();
    m_nMartialArt = pRole ? pRole->FindLearnableMartialArt() : 0;
    // The position moves on only when the role is missing or has nothing to learn, so a role with
    // two arts gets two notices in a row.
    if (m_nMartialArt == 0) {
      ++m_nPosition;
      continue;
    }
    m_bRedraw = 1;
    m_dwShownAt = GetNowTime();
    return 1;
  }
  return 0;
}

int LearnUniteSkillClass::Process() {
  RoleManClass* pRole = CurrentRole();
  if (m_bRedraw) {
    m_bRedraw = 0;
    if (g_pItemNoticeView && pRole) {
      const POINT at = g_pItemNoticeView->DrawMenuPanel(kUniteNoticePanel, false);
      const char* pszArt = g_pMartialArtTableClass ? g_pMartialArtTableClass->GetMartialArtName(m_nMartialArt) : nullptr;
      const MsgArg args[] = {MsgArg(pRole->GetName()), MsgArg(pszArt ? pszArt : ""), MsgArg(1)};
      g_pItemNoticeView->ShowItemMsgBy(at.x, at.y, kUniteNoticeRecord, args, 3);
    }
  }
  PrepareScreenDraw();
  if (IsTimeInInterval(m_dwShownAt, kUniteSkillNoticeMs)) return 0;
  // Learning comes before Next, because Next asks the same role again and must no longer find this
  // art.
  if (pRole) pRole->LearnListedMartialArt(m_nMartialArt);
  return Next() ? 0 : 1;
}

// ---- The party group's candidates ----

bool RoleManGroupClass::FillUniteSkillList() {
  m_UniteList.nCount = 0;
  for (int id = 1; id <= kRoleSlotCount; ++id)
    if (const RoleManClass* p = GetRoleMan(id, true); p && p->FindLearnableMartialArt())
      m_UniteList.nRoleIds[m_UniteList.nCount++] = id;
  return m_UniteList.nCount > 0;
}

int RoleManGroupClass::StartUniteSkillLearn() {
  // Needs a list that already has candidates, then builds it afresh so that roles that no longer
  // qualify drop out.
  if (m_UniteList.nCount == 0 || !FillUniteSkillList()) return 0;
  m_UniteList.nSavedMode = g_GameState.GameMode;
  return m_pUniteSkill->Start(m_ppRoles, m_UniteList);
}

void RoleManGroupClass::ProcessUniteSkillLearn() {
  if (m_pUniteSkill->Process()) g_GameState.GameMode = m_UniteList.nSavedMode;
  ShowGameFrame();
}
