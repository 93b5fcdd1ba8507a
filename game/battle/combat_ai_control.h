// The enemy AI CombatAIControl: for every ready enemy it picks an action class from the enemy's
// AI mode record (HP conditions, a class sequence, a fallback), draws an attack record of that
// class from the enemy kind's table, picks a target the record's pattern can reach and queues
// the action into the martial-art control. The battle object makes one per battle and runs
// ProcessAI on every fighting frame; the AI mode file (ParseAIModeFile) stays loaded meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win_types.h"

class CombatClass;
class CombatDataProcessClass;
class CMartialArtControl;
class FightDataProcess;
class FightManDataClass;
struct CombatInfoStruct;
struct CombatProgressData;
struct EnemyTeamStruct;
struct FightManStruct;
struct MetierRecordStruct;
struct PlayerTeamStruct;

// One AI mode record (20 words): id; groups 1 and 2 {kind 1..3, HP threshold, chance, class};
// group 3 {kind 1..2, ten classes ended by 0}.
struct AIModeRecord {
  std::int32_t nWords[20];
};
static_assert(sizeof(AIModeRecord) == 80, "an AI mode record is 80 bytes");

constexpr std::size_t kAIModeHeaderSize = 52;

enum class AIModeFileError {
  kNone,
  kShort,     // shorter than its header
  kBadId,     // the ID text differs from the expected one
  kBadCount,  // a negative count, or records that do not fit the file
};

// Checks a whole AI mode file: the 40-byte ID text (case ignored), the count at 44 and the
// record offset at 48 against the bytes. On kNone *pnCount and *ppFirst name the records.
AIModeFileError ParseAIModeFile(const BYTE* pData, DWORD dwSize, const char* pszId, int* pnCount,
                                const AIModeRecord** ppFirst);

// Borrows the battle's parts; owns only the file. A missing part, a missing file or one that
// fails its checks ends the program through the fatal exit report. Main thread only.
class CombatAIControl {
 public:
  explicit CombatAIControl(CombatClass* pCombat);
  ~CombatAIControl();
  CombatAIControl(const CombatAIControl&) = delete;
  CombatAIControl& operator=(const CombatAIControl&) = delete;

  // The per-frame entry: every ready enemy decides (after 1000 ms in real-time battles).
  void ProcessAI();

  const AIModeRecord* FindAIMode(int nId) const;
  // 1 with the member (1-based enemy index) that qualifies and won the roll, 0, or -1 for a
  // kind that is not a condition.
  int CheckHPCondition(int nKind, int nThreshold, int nChance, int* pnMember);
  // 1 with a class, 0, or -1 for a kind that is not a sequence. The cursor is one for the AI.
  int CheckSequence(int nKind, const std::int32_t* pList, int* pnClass);
  // Whether a pattern reaches enemy-block or player-block member n (1-based).
  int CanReachPlayer(int nPattern, int n);
  int CanReachEnemy(int nPattern, int n);
  // Slot blocked from the front, else whether the lanes x rows shape hits anybody.
  int CheckAreaShape(int nSlot, int nGrid, int nLanes, int nRows);
  // The first member of the grid's team standing on the slot (1-based), or 0.
  int FindMemberAtSlot(int nGrid, int nSlot);
  // Appends the members standing in the area around a slot of the record's target side.
  void AddAreaTargets(CombatProgressData* pRecord, int nSlot, int nLanes, int nRows);
  int GetSequenceCursor() const { return m_nSequence; }

 private:
  void ThinkEnemy();
  void ChooseAction(int nClass, int nMember);
  int HasCandidate(const MetierRecordStruct* pRecord);
  int ChooseTarget(const MetierRecordStruct* pRecord);
  int CollectTargets(int bPlayers, int bOwn, int nPattern);
  int HpPercent(const FightManStruct* pMan, int bInteger) const;
  void LoseTurn();
  void SetActor(CombatProgressData* pRecord);
  void SetTargets(CombatProgressData* pRecord, int nPattern);
  void StartActors(CombatProgressData* pRecord);
  void PushAction(CombatProgressData* pRecord);
  void QueueAction();
  void LoadAIModeFile();
  FightManStruct* Actor();

  CombatClass* m_pCombat;
  PlayerTeamStruct* m_pPlayerTeam = nullptr;
  EnemyTeamStruct* m_pEnemyTeam = nullptr;
  FightManDataClass* m_pFightManData = nullptr;
  // The decision context, cleared before each decision.
  int m_nActor = 0;
  int m_nActorSlot = 0;
  int m_nTarget = 0;
  int m_nTargetSlot = 0;
  int m_nAttackID = 0;
  int m_nTargetSide = 0;
  const MetierRecordStruct* m_pAttackData = nullptr;
  CombatDataProcessClass* m_pDataProcess = nullptr;
  CombatInfoStruct* m_pInfo = nullptr;
  FightDataProcess* m_pFightDataProcess = nullptr;
  // Per enemy: start time, interval and waiting flag of the real-time wait.
  DWORD m_ThinkDelay[25][3] = {};
  CMartialArtControl* m_pMartialArtControl = nullptr;
  BYTE* m_pFile = nullptr;
  int m_nModeCount = 0;
  const AIModeRecord* m_pModes = nullptr;
  int m_nSequence = -1;
};
