// CombatMarker: the battle menu's target markers in the combat scene. Per battle it makes two
// looping effects on every formation slot (188 marks the slots a target may be chosen from, 189
// the slots the chosen area covers), an invisible dummy model on every slot for mouse picking,
// and the formation effect under each team whose formation is in force. The target choice shows
// marks through ShowMarks and hides them all through HideAll; the menu advances them each frame.
#pragma once

#include "platform/win32/win_types.h"

class CCombatMenu;
class CombatClass;
class CombatControlClass;
class CombatFx;
class CombatKestrel3D;
struct EnemyTeamStruct;
struct PlayerTeamStruct;

// The slots to mark: area slots and choice slots of each side (side 0 players, 1 enemies).
struct TargetMarkList {
  struct Slots {
    int Count;
    int Slot[25];
  };
  Slots PlayerArea;
  Slots PlayerChoice;
  Slots EnemyArea;
  Slots EnemyChoice;
};

// Owns its effects (tracked) and frees its dummy models' entries; marks that cannot be made stay
// null and are skipped. Slot numbers outside 1..15 (enemies) and 1..9 (players) are ignored.
class CombatMarker {
 public:
  struct Mark {
    int bShown;
    CombatFx* pFx;
  };
  struct KeptArea {
    int Count;
    int Slot[25];
  };

  CombatMarker() = default;
  ~CombatMarker() { ReleaseMarks(); ReleaseFormationFx(); }
  CombatMarker(const CombatMarker&) = delete;
  CombatMarker& operator=(const CombatMarker&) = delete;

  // At each battle start: the battle's pointers, new marks and dummies, no formation effect.
  void Init(CCombatMenu* pMenu);
  // At battle end.
  void Release();
  void CreateMarks();
  void ReleaseMarks();
  // Hides the dummies and every mark; the kept area lists stay.
  void HideAll();
  // An area list unlike the kept one first hides that side's area marks; marks already shown
  // keep running; choice marks of slots that left the list stay until HideAll.
  void ShowMarks(const TargetMarkList& list);
  void UpdateMarks(float fStep);
  void UpdateFormationFx(float fStep);
  void SetFormationFx(int nTeam, int nId);
  void ReleaseFormationFx();
  // Target side 0 the enemies' slot n, 1 the players'; else 0.
  DWORD GetSlotDummy(int nTargetSide, int n) const;

  CCombatMenu* m_pMenu = nullptr;
  CombatControlClass* m_pControl = nullptr;
  CombatKestrel3D* m_pKestrel3D = nullptr;
  CombatClass* m_pCombat = nullptr;
  PlayerTeamStruct* m_pPlayerTeam = nullptr;
  EnemyTeamStruct* m_pEnemyTeam = nullptr;
  int m_nSpare = 0;
  DWORD m_EnemyDummy[25] = {};
  DWORD m_PlayerDummy[25] = {};
  Mark m_EnemyChoice[15] = {};
  Mark m_EnemyArea[15] = {};
  KeptArea m_EnemyAreaKept = {};
  Mark m_PlayerChoice[9] = {};
  Mark m_PlayerArea[9] = {};
  KeptArea m_PlayerAreaKept = {};
  int m_nPlayerFormationFx = 0;
  CombatFx* m_pPlayerFormationFx = nullptr;
  int m_nEnemyFormationFx = 0;
  CombatFx* m_pEnemyFormationFx = nullptr;
};
