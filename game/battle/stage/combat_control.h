// The 3D side of one battle, CombatControlClass: the battle's data lists (combatant edit
// records, combatant model names, effect names, scene names), the formation tables and the
// stand-position pools around each slot, the input recorded from window messages, and the
// per-frame stepping of the scene, characters, camera and numbers. The battle object makes one
// per battle; characters, effects and the martial-art code read the lists through
// g_pCombatControl.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/battle/grade_class.h"
#include "game/battle/stage/combat_camera_control.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_debug_link.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_kestrel3d.h"
#include "game/battle/stage/combat_progress_data.h"
#include "game/battle/stage/floating_num.h"
#include "game/battle/stage/martial_art_control.h"
#include "game/battle/stage/martial_art_edit.h"
#include "game/field3d/ks_object_list.h"
#include "platform/win32/win_types.h"

class CombatClass;
struct FightManStruct;
struct PlayerTeamStruct;
struct EnemyTeamStruct;
struct ExtraManStruct;

constexpr int kFormationSides = 3;   // 0 players, 1 enemies, 2 special actors
constexpr int kFormationSlots = 25;  // slots 1..25
constexpr int kFormationPoolSize = 6;
constexpr int kDefaultEffectEntry = 200;

// The formation tables shared by every battle: position, facing and up of each side's slots
// (index slot - 1). Only AimEnemyFormation changes them (the enemy facings of slots 1..15).
extern float g_FormationPosition[kFormationSides][kFormationSlots][3];
extern float g_FormationDirection[kFormationSides][kFormationSlots][3];
extern float g_FormationUpVector[kFormationSides][kFormationSlots][3];

// The input recorded since the last frame (nine words, read whole by the debug console).
struct CombatInputBlock {
  std::int32_t nKey = -1;  // scan code, -1 none
  std::int32_t bConfirm = 0;
  std::int32_t bLeftHeld = 0;
  std::int32_t bLeftClick = 0;
  std::int32_t bRightHeld = 0;
  std::int32_t bRightClick = 0;
  std::int32_t nUnused[2] = {0, 0};
  std::int32_t bCtrl = 0;
};

// Frame interval (ms, -1 every frame) and the animation frames one 30 ms update advances.
struct CombatTimingBlock {
  std::int32_t nInterval = -1;
  float fTimeStep = 1.05f;
};

// The battle object and its roster's three team blocks.
struct CombatOwnerRecord {
  CombatClass* pCombat = nullptr;
  PlayerTeamStruct* pPlayerTeam = nullptr;
  EnemyTeamStruct* pEnemyTeam = nullptr;
  ExtraManStruct* pExtraTeam = nullptr;
};

// Up to six stand positions taken around one slot.
struct FormationPool {
  std::int32_t nCount = 0;
  std::int32_t bTaken[kFormationPoolSize] = {};
};

// The combatant edit table "FightManEdit.FAI": ID "FightManEdit" in a 40-byte field, a u32
// count at 40, then 16-byte records {first value, second value, data size, data offset}.
constexpr char kFightManEditId[] = "FightManEdit";
constexpr std::size_t kFightManEditHeader = 44;
constexpr std::size_t kFightManEditRecordSize = 16;
struct FightManEditRecord {
  std::uint32_t dwFirst;
  std::uint32_t dwSecond;
  std::uint32_t dwSize;
  std::uint32_t dwOffset;
};
// Checks the whole table against the file: the ID, the record table and every record's data
// block inside the bytes. The record count, or -1 for a file that fails any check.
int ParseFightManEditTable(const BYTE* data, std::size_t size);
// Record n (1-based) of a checked table.
FightManEditRecord GetFightManEditRecord(const BYTE* data, int n);

// A list the control owns: freed with it, also when its construction ends in a fatal report.
struct CombatBflList : BflList {
  CombatBflList() = default;
  ~CombatBflList() { Release(); }
  CombatBflList(const CombatBflList&) = delete;
  CombatBflList& operator=(const CombatBflList&) = delete;
};

class CombatControlClass {
 public:
  explicit CombatControlClass(CombatClass* pCombat);
  ~CombatControlClass();
  CombatControlClass(const CombatControlClass&) = delete;
  CombatControlClass& operator=(const CombatControlClass&) = delete;

  void InitCombatControl();
  void ReleaseCombatControl();
  int StartCombat(int nScene);
  int LoadCombatScene(int nScene);
  void EndCombat();
  void FrameMove();
  int MsgProc(UINT message, WPARAM wParam, LPARAM lParam);
  int UpdateMartialArt();
  // The selection dummies of every used enemy and player slot ("SelDumy.bw3").
  void PlaceSelectDummies();
  // Dummy of slot 1..25 (0 none): player, enemy, and the enemy's flattened copy.
  KsID GetPlayerDummy(int nSlot) const { return nSlot >= 1 && nSlot <= kFormationSlots ? m_PlayerDummies[nSlot - 1] : 0; }
  KsID GetEnemyDummy(int nSlot) const { return nSlot >= 1 && nSlot <= kFormationSlots ? m_EnemyDummies[nSlot - 1] : 0; }
  KsID GetEnemyDummyCopy(int nSlot) const {
    return nSlot >= 1 && nSlot <= kFormationSlots ? m_EnemyDummyCopies[nSlot - 1] : 0;
  }
  // Creates the combatant of edit entry n and gives it its shadow: its index; 0 without scene
  // object or character control, -1 for an entry outside the table. A non-zero nSlot is set as
  // the character's formation slot.
  int LoadCombatCharacter(int n, const char* pszName, int nSide, FightManStruct* pExtra, int nSlot = 0);

  CombatKestrel3D* GetKestrel3D() { return m_pKestrel3D; }
  CombatKestrel3D* GetScene3D() { return m_pKestrel3D; }
  CombatCharacterControl* GetCharacterControl() { return m_pCharacterControl; }
  CombatCameraControl* GetCameraControl() { return m_pCameraControl; }
  CMartialArtControl* GetMartialArtControl() { return m_MartialArtControl; }
  CombatDebugLink* GetDebugObj() { return m_pDebugObj; }
  CFloatingNum* GetFloatingNum() { return m_FloatingNum; }
  GradeClass* GetGrade() { return m_Grade; }
  CombatClass* GetCombat() { return m_Owner.pCombat; }
  CombatOwnerRecord* GetOwner() { return &m_Owner; }
  CombatTimingBlock* GetSharedBlock() { return &m_Timing; }
  CombatInputBlock* GetInput() { return &m_Input; }
  int GetSceneID() const { return m_pKestrel3D ? m_pKestrel3D->GetSceneID() : 0; }

  // Lists. The edit data is a tracked copy the caller frees with FreeMemory.
  void GetFightManEditData(int n, BYTE** ppData, DWORD* pFirst, DWORD* pSecond);
  // The data size of record n, 0 outside the table.
  DWORD GetFightManEditDataSize(int n) const;
  const char* GetManCombineName(int n) const { return m_ManList.Lookup(n); }
  // With bUseDefault and *pId 0: entry 200 when the list has it and it is not empty (200 is
  // written back), else null.
  const char* GetEffectName(int* pId, int bUseDefault) const;
  int FindEffectId(const char* pszName) const;
  const char* GetSceneName(int n) const { return m_SceneList.Lookup(n); }
  int GetFightManEditCount() const { return m_nFightManEditCount; }
  int GetEffectCount() const { return m_EffectList.nCount; }

  // The three floats of a slot in the shared tables, or null for a bad side or slot.
  static float* GetFormationPosition(int nSide, int nSlot);
  static float* GetFormationDirection(int nSide, int nSlot);
  static float* GetFormationUpVector(int nSide, int nSlot);
  // The battle object's copies of the same vectors ((0, 0, 0) for a bad side or slot).
  CVector3 GetFormationPosition(int nSide, int nSlot, int) const { return CVector3(GetFormationPosition(nSide, nSlot)); }
  CVector3 GetFormationDirection(int nSide, int nSlot, int) const { return CVector3(GetFormationDirection(nSide, nSlot)); }
  CVector3 GetFormationUpVector(int nSide, int nSlot, int) const { return CVector3(GetFormationUpVector(nSide, nSlot)); }

  // Stand positions around a slot: the index 0..5 taken (offset written), or -1.
  int GetEnemyBody(CVector3* pOut, int nSideFlag, int nSlot);
  int GetEnemyAhead(CVector3* pOut, int nSideFlag, int nSlot);
  void ReleaseEnemyBody(int nIndex, int nSideFlag, int nSlot);
  void ReleaseEnemyAhead(int nIndex, int nSideFlag, int nSlot);
  const FormationPool* GetPool(int bBody, int nSideFlag, int nSlot) const;

  void ResetFormationPools();
  void AimEnemyFormation();
  void UpdateObjects(float fTimeStep);
  // The throttles that all battles share (frame interval, 30 ms update, status toggle).
  static void ResetRunState();

 private:
  void LoadManCombineList();
  void LoadEffectCombineList();
  void LoadSceneList();
  void LoadFightManEditTable();
  void ClearInput(int bFull);
  // The battle-wide status effects (ids 45..66) kept in step with the battle's records.
  void UpdateStatusEffects();
  int TakePoolIndex(FormationPool* pPool, int nSideFlag, float fDistance, CVector3* pOut);
  void ReturnPoolIndex(FormationPool* pPool, int nIndex, const char* pszOverRelease);
  FormationPool* Pool(int bBody, int nSideFlag, int nSlot);

  char m_szFailure[260] = {};
  CombatKestrel3D* m_pKestrel3D = nullptr;
  CombatCharacterControl* m_pCharacterControl = nullptr;
  CombatCameraControl* m_pCameraControl = nullptr;
  CombatInputBlock m_Input;
  CombatDebugLink* m_pDebugObj = nullptr;  // null without the developer tools' link
  CombatTimingBlock m_Timing;
  BYTE* m_pFightManEdit = nullptr;
  DWORD m_dwFightManEditSize = 0;
  int m_nFightManEditCount = 0;
  CombatBflList m_ManList;
  CombatBflList m_EffectList;
  CombatBflList m_SceneList;
  CMartialArtControl* m_MartialArtControl = nullptr;
  CFloatingNum* m_FloatingNum = nullptr;
  GradeClass* m_Grade = nullptr;  // grades each action as its performance starts
  CombatOwnerRecord m_Owner;
  // [body][side flag][slot - 1]
  FormationPool m_Pools[2][2][kFormationSlots];
  KsID m_PlayerDummies[kFormationSlots] = {};
  KsID m_EnemyDummies[kFormationSlots] = {};
  KsID m_EnemyDummyCopies[kFormationSlots] = {};
};

extern CombatControlClass* g_pCombatControl;
