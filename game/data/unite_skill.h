// Unite-skill learning (LearnUniteSkillClass): when the main menu closes, the party group
// lists the team members that can now learn a martial art by the martial-art table's learning
// rules; the field then runs this learner in game mode 37, which shows one notice per art
// (general-menu panel 78 and main text record 42, through the item notice view) for 2000 ms
// and marks the art learned when its notice ends. The party group owns the one learner.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

class RoleManClass;

constexpr int kUniteSkillNoticeMs = 2000;

// The candidate roles and the game mode to return to.
struct UniteSkillListStruct {
  std::int32_t nRoleIds[100];
  std::int32_t nCount;
  std::int32_t nSavedMode;
};

class LearnUniteSkillClass {
 public:
  // Takes the party's role array (100 slots) and a copy of the list, then Next.
  int Start(RoleManClass** ppRoles, const UniteSkillListStruct& list);
  // 1 when a further art is to be shown (its notice begins now), 0 when the list is done. A
  // role stays current while it has arts to learn.
  int Next();
  // One frame: draws a new notice, and after 2000 ms the role learns the art; 1 once the
  // last art is learned.
  int Process();

  int GetMartialArt() const { return m_nMartialArt; }

 private:
  RoleManClass* CurrentRole() const;

  int m_nRoleIndex = 0;
  RoleManClass** m_ppRoles = nullptr;
  UniteSkillListStruct m_List = {};
  int m_nPosition = 0;
  int m_nMartialArt = 0;
  int m_bRedraw = 0;
  DWORD m_dwShownAt = 0;
};
