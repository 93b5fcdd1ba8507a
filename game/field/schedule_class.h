// The NPC schedules of the small maps and the regrowth timers of picked herbs: ScheduleClass
// loads the schedule file of the current map, keeps where each entry's character sits in the
// field's lists, answers whether an entry must be made, shown or removed, and saves its data
// and timers as two save sections. Owned by the field object (PeopleClass::m_pSchedule).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/man_class.h"
#include "platform/win32/win_types.h"

struct SaveFileDataStruct;
struct SaveReadCursor;

constexpr int kScheduleEntryBytes = 28;
constexpr int kScheduleStepBytes = 64;
constexpr int kScheduleIdBytes = 40;
constexpr int kScheduleIndexBytes = 16;
constexpr int kObjectTimerMax = 500;

// Kind bits of a schedule entry (word 5).
constexpr std::int32_t kScheduleKindChest = 0x4;
constexpr std::int32_t kScheduleKindHiddenChest = 0x8;
constexpr std::int32_t kScheduleKindPerson = 0x80;
constexpr std::int32_t kScheduleKindObject = 0x100;
constexpr std::int32_t kScheduleKindGround = 0x200;
constexpr std::int32_t kScheduleKindHerb = 0x8000;
constexpr std::int32_t kScheduleKindOre = 0x80000;

// List kinds of a placed entry.
constexpr int kScheduleListNone = 0, kScheduleListPeople = 1, kScheduleListObjects = 2, kScheduleListGround = 3;

// GetEntryState answers.
constexpr int kEntryStateKeep = 0, kEntryStateMake = 1, kEntryStateShow = 2, kEntryStateRemove = 3;

struct ObjectTimerStruct {
  std::int32_t nFlag;
  std::int32_t nStartMinute;
  std::int32_t nPeriod;
};
static_assert(sizeof(ObjectTimerStruct) == 12);

// One group of a loaded schedule: its data block as the file holds it (entries, then their
// scripts; word 6 of an entry stays the script's byte offset after the entry array), the
// entries converted to records whose step reference points into the block, and the run-time
// words of each entry.
struct ScheduleGroupData {
  std::int32_t nEntryCount = 0;
  std::int32_t nDataSize = 0;
  std::vector<std::int32_t> Block;  // nDataSize bytes, word aligned
  std::vector<ScheduleDataStruct> Entries;
  std::vector<std::int32_t> Kinds, Positions, Present;
};

// Why a schedule file or a schedule save section was refused.
enum class ScheduleDataFault {
  kNone,
  kShort,        // the data ends before a part it announces
  kBadId,        // the ID text differs
  kBadCount,     // a negative or too large group, entry or data count
  kBadIndex,     // a group block outside the file
  kBadEntries,   // the entries do not fit their block
  kBadScript,    // a script offset or step count outside the block
};

// Builds a group from its data block (copied); the entries' scripts are checked against it.
ScheduleDataFault BuildScheduleGroup(const BYTE* pBlock, std::int32_t nDataSize, std::int32_t nEntryCount,
                                     ScheduleGroupData* pGroup);
// Parses a whole schedule file against the ID text; on success fills the groups and the
// fourth index word of the last group.
ScheduleDataFault ParseScheduleFile(const BYTE* pData, std::size_t nSize, const char* pszId,
                                    std::vector<ScheduleGroupData>* pGroups, std::int32_t* pnKeptWord);

// Ownership: the groups' blocks and records are the schedule's; characters borrow the records
// (ManClass::AttachSchedule) until the next load or release. Single thread.
class ScheduleClass {
 public:
  ScheduleClass() = default;
  ScheduleClass(const ScheduleClass&) = delete;
  ScheduleClass& operator=(const ScheduleClass&) = delete;

  // Empty groups for the current group count (the name is not used).
  void InitScheduleData(int nIndex);
  // Loads the schedule of map nMap (fatal "schedule Map id error" below 1; a bad file ends the
  // game with code 6; a missing one leaves the map without entries).
  void LoadMapSchedule(int nMap);
  void Release();

  int GetGroupCount() const { return static_cast<int>(m_Groups.size()); }
  int GetEntryCount(int nGroup) const;
  const ScheduleDataStruct* GetEntries(int nGroup) const;
  // 1-based index; null outside the group.
  const ScheduleDataStruct* GetEntry(int nGroup, int nIndex) const;
  void SetEntrySlot(int nGroup, int nIndex, int nPosition, int nKind);
  void GetEntrySlot(int nGroup, int nIndex, int* pnPosition, int* pnKind) const;
  void SetEntryPresent(int nGroup, int nIndex, int nValue);
  int GetEntryPresent(int nGroup, int nIndex) const;
  // 0 keep, 1 make, 2 show the hidden character, 3 remove (after the regrowth check).
  int GetEntryState(int nGroup, int nIndex);
  // A herb was picked: its variant drawn again and its regrowth timer (re)started.
  void StartObjectTimer(int nGroup, int nIndex);
  int IsDrawSurfaceOn() const { return 1; }
  int GetMapId() const { return m_nMapId; }
  std::int32_t GetKeptWord() const { return m_nKeptWord; }

  int GetObjectTimerCount() const { return m_nTimerCount; }
  const ObjectTimerStruct* GetObjectTimer(int n) const;

  // The NPC schedule section: 1 written, 0 at the first short write.
  int SaveScheduleData(SaveFileDataStruct* pSave) const;
  // 1 read; 0 when the section is refused (the schedule is then unchanged).
  int LoadScheduleData(SaveReadCursor* pCursor);
  // The schedule-change section (the object timers).
  int SaveObjectTimers(SaveFileDataStruct* pSave) const;
  int LoadObjectTimers(SaveReadCursor* pCursor);

  // The developer's chest and herb list of every map; the map loaded before is loaded again.
  void WriteTreasureReport(const char* pszPath);

 private:
  bool IsEntryVisible(const ScheduleDataStruct& entry) const;
  void CheckRegrowth(const ScheduleDataStruct& entry);
  ObjectTimerStruct* FindTimer(int nFlag);
  const ScheduleGroupData* Group(int nGroup) const;
  int SlotIndex(int nGroup, int nIndex) const;

  std::vector<ScheduleGroupData> m_Groups;
  std::int32_t m_nKeptWord = 0;
  ObjectTimerStruct m_Timers[kObjectTimerMax] = {};
  int m_nTimerCount = 0;
  int m_nMapId = 0;
};

// The play-time minute of the game state, brought up to date from the local clock.
int GetPlayTimeMinute();
