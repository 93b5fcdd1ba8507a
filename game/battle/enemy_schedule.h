// EnemyScheduleClass: the one battle roster of the game extended by the enemy areas of the
// current map, one state row per area (placed, hidden, shown, defeated). The field owns it,
// switches it to each map, asks it every frame what to do with each area's map enemy and
// while walking for random encounters, and saves and loads its rows with the game (the
// section between the field's fourth and fifth check markers).
#pragma once

#include <cstdint>

#include "game/battle/fight_man_data.h"

class PeopleClass;
struct SaveFileDataStruct;
struct SaveReadCursor;

// One area's state row, in area order (the save section holds them as they stand).
struct EnemyAppearStateStruct {
  std::int32_t nState;        // 0 not placed, 1 hidden, 2 shown, 3 defeated
  std::int32_t nDefeatTime;   // play minutes when a respawning area was defeated
  std::int32_t nManIndex;     // 1-based number of the area's map enemy on the field
};
static_assert(sizeof(EnemyAppearStateStruct) == 12);

constexpr int kAreaStateNone = 0;
constexpr int kAreaStateHidden = 1;
constexpr int kAreaStateShown = 2;
constexpr int kAreaStateDefeated = 3;

// Why the save section was refused.
enum class EnemyScheduleSaveError {
  kNone,
  kShort,         // no count word
  kRowsOutside,   // the rows announced run past the end of the file
};

// Every accessor ignores area numbers outside 1..count (setters do nothing, getters answer
// 0). Failing to allocate the rows ends the program ("Init EnemyAppearState", code 4).
class EnemyScheduleClass : public FightManDataClass {
 public:
  EnemyScheduleClass() = default;
  ~EnemyScheduleClass() override;

  // Selects the map and gives it fresh zeroed rows.
  void SetNowMap(int nMap);
  void SelectMap(int nMap);
  void RestoreBattleScene() { m_nBattleScene = m_nMapBattleScene; }
  int GetNowMap() const { return m_nNowMap; }
  int GetAreaCount() const;
  const AreaRecordStruct* GetAreaTable(int* pnCount) const;
  // 0 nothing, 1 create the area's map enemy, 2 show it, 3 hide it.
  int GetAppearAction(int n);
  void SetAreaState(int n, int nValue);
  void SetAreaShown(int n) { SetAreaState(n, kAreaStateShown); }
  void SetAreaMan(int n, int nManIndex);
  int GetAreaMan(int n) const;
  int GetAreaState(int n) const;
  // State 3; a respawning area also stamps the play time (the play clock is brought up to
  // date first).
  void SetAreaDefeated(int n);
  int IsAreaActive(int n) const;
  // The number of the first random-encounter area that fires at this step count, or 0. The
  // last two arguments are not used.
  int CheckEncounter(int nSteps, RoleManGroupClass* pGroup = nullptr, void* pSpare = nullptr);

  // Writes the current map's area count and its rows, raising the running length; 1, or 0
  // on a short write.
  int SaveFileData(SaveFileDataStruct* pSave) const;
  // Checks the section first: on a refusal nothing changes, the cursor stays and the answer
  // is 0. Else min(n, m) rows are copied into the current map's m rows, the field relinks the
  // map enemy of each restored row (PeopleClass::SetEnemyAreaRecord), the cursor moves past all n
  // rows and the answer is 1. SetNowMap with the saved map comes first.
  int LoadFileData(SaveReadCursor* pCursor, PeopleClass* pPeople);
  // The same check alone; the cursor moves past the section only when it checks out.
  static EnemyScheduleSaveError CheckFileData(SaveReadCursor* pCursor);

 private:
  void InitAppearState();
  void ReleaseAppearState();
  EnemyAppearStateStruct* Row(int n) const;

  EnemyAppearStateStruct* m_pAppearState = nullptr;
};

// The play time in minutes of the game-state block.
int PlayTimeMinutes();
