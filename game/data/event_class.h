// The story flags and their trigger table (EventClass): numbered on/off flags that record
// what the story has reached, read and set by the field, the battle, the menus and the
// developer tools; a trigger table (design key EventDataFileName) of rules that set or clear
// a flag when other flags or a role's progress say so; and the flags' save section. The game
// holds one object, g_pGameEvent, with 9999 flags; flags 1..50 belong to the current map.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/data/save_section.h"
#include "platform/win32/win_types.h"

// A trigger record: the record of the trigger file and of the save section.
struct EventDataStruct {
  std::int32_t nDone;    // 0 not yet fired, 1 fired (stored 0; saved)
  std::int32_t nKind;    // 1..4, -1..-4 (repeating), 21 (role test); others never act
  std::int32_t nTarget;  // the flag set or cleared
  std::int32_t nCond[4]; // flag conditions; for kind 21: test, role id, id or level, least level
};
static_assert(sizeof(EventDataStruct) == 28, "trigger record is 28 bytes");

// Reasons of the trigger pass (process mask bits).
constexpr DWORD kEventMaskFlag = 1;
constexpr DWORD kEventMaskAbility = 16;
constexpr DWORD kEventMaskMartialArt = 32;
constexpr DWORD kEventMaskLevel = 64;

constexpr int kGameEventCapacity = 9999;
constexpr int kMapEventFlagCount = 50;

// Flag numbers outside 1..capacity are ignored by every operation (reads give 0). Flags hold
// 0 or 1 unless copied in raw (a save or a developer image); conditions treat other values
// as set where they test for set and as not 1 where they test for 1. Single thread.
class EventClass {
 public:
  // Allocates capacity zeroed flags ("Event", code 4, when the allocation fails). The
  // trigger table is not loaded until InitEventProcessData.
  explicit EventClass(int nCapacity);
  ~EventClass();
  EventClass(const EventClass&) = delete;
  EventClass& operator=(const EventClass&) = delete;

  void SetEventFlag(int n);
  void ClearEventFlag(int n);
  DWORD GetEventFlag(int n) const;
  // 0 neither given; 1 flag a set (not 0) and flag b not 1; else 2.
  int CheckEventFlag(int a, int b) const;
  void SetAndClearEventFlag(int a, int b);
  int ClearAllEventFlags();
  void ClearMapEventFlags();
  void ClearEventFlagRange(int a, int b);
  void ClearEventFlags51To100() { ClearEventFlagRange(51, 100); }
  int IsMapEventFlagsClear() const;
  // Mode 1 both, 2 either, 3 not both; 0 for another mode.
  int CheckEventFlagsByMode(int a, int b, int nMode) const;
  int CheckBothEventFlags(int a, int b) const;
  int CheckEitherEventFlag(int a, int b) const;
  int CheckNotBothEventFlags(int a, int b) const;
  int GetEventCount() const { return m_nCapacity; }

  // Reloads the trigger table (every done word back to 0) and clears the process mask.
  // Missing file: fatal "InitEventProcessData"; a bad file: "%s file format error".
  void InitEventProcessData();
  void ReleaseEventData();
  void AddEventProcessMask(DWORD dwBits) { m_dwProcessMask |= dwBits; }
  DWORD GetEventProcessMask() const { return m_dwProcessMask; }
  // The trigger pass; the shell runs it once a frame outside the battle modes.
  void ProcessEventData();
  int GetTriggerCount() const { return m_nTriggerCount; }
  EventDataStruct* GetTrigger(int i) const;  // 0-based; null outside the table

  // Writes the section {F, F flags, T, T records}; 1, or 0 at the first short write.
  int SaveFileData(SaveFileDataStruct* pSave);
  // Reads a section at the cursor and advances past it: the first min(F, capacity) flags are
  // copied (the rest skipped), the trigger table is reloaded and every file record equal to
  // a stored done record in all six words after the done word is marked done. 0, with the
  // cursor and the object unchanged, when the section's counts do not fit what is left of
  // the file.
  int LoadFileData(SaveReadCursor* pCursor);
  // 1 and the cursor past the section when its counts fit what is left of the file, else 0
  // with the cursor unchanged.
  static int CheckFileData(SaveReadCursor* pCursor);

  // Developer files: one "Event%4d: %s\r\n" line per flag.
  int DumpEventFlagText(const char* pszPath) const;
  // The developer pages' pair: SaveFlagList writes the 14-byte listing lines (a file that cannot
  // be opened is skipped; a short write closes it and stops); LoadFlagImage reads back either
  // that listing (capacity lines exactly) or a raw image of exactly capacity x 4 bytes, and
  // changes no flag for any other file. Neither reports a debug message nor runs the triggers.
  int SaveFlagList(const char* pszPath) const { return DumpEventFlagText(pszPath); }
  bool LoadFlagImage(const char* pszPath);
  // The core of LoadFlagImage over a file's bytes.
  bool ReadFlagImage(const BYTE* pBytes, std::size_t nSize);

 private:
  bool IsValid(int n) const { return n >= 1 && n <= m_nCapacity; }
  int ConditionResult(std::int32_t c) const;
  void EvaluateAll(EventDataStruct& rec);
  void EvaluateAny(EventDataStruct& rec);
  void ReportRange(int a, int b);

  int m_nCapacity = 0;
  DWORD* m_pFlags = nullptr;
  DWORD m_dwProcessMask = 0;
  BYTE* m_pTable = nullptr;
  EventDataStruct* m_pRecords = nullptr;
  int m_nTriggerCount = 0;
};

extern EventClass* g_pGameEvent;
