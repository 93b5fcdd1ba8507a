// The field's part of a save file as the save file's "field" slot (game/screens/save_sections.h
// registers these three): the writer, the check that walks the whole part without changing
// anything, and the reader that rebuilds the field from a part that passed the check. Each
// works on g_pPeople; without a field object nothing is written, checked or read. The part's
// layout and steps are PeopleClass::SaveFileData and PeopleClass::LoadFileData (field_save.cpp).
#pragma once

#include <cstdint>

struct SaveFileDataStruct;
struct SaveReadCursor;

// Bytes of the fixed pieces of the field's part.
constexpr int kFieldSaveBlankBytes = 135000;
constexpr int kFieldSaveMapRecordBytes = 24;
constexpr int kFieldSaveWorkshopBytes = 82448;
constexpr int kFieldSavePetWords = 28;

// Why a field part was refused (the check's answer; kNone passes).
enum class FieldSaveError {
  kNone,
  kBlank,        // the blank block or the map record runs past the end
  kMap,          // the saved map is not one of the link table's small maps
  kEventFlags,   // the story flags' own check refused them
  kParty,        // the party's own check refused it
  kWorkshop,     // the workshop block runs past the end
  kMarker,       // a check marker differs or is cut short
  kSchedules,    // the NPC schedules' own check refused them
  kPeopleCount,  // a count is negative, above its list's capacity or past the bytes left
  kMan,          // a man block is cut short or malformed
  kTimers,       // the object timers' own check refused them
  kEnemies,      // the enemy schedule's own check refused it
  kPet,          // the follow-pet record is cut short
};

// The whole field part walked from the cursor: kNone and the cursor past the part, or the first
// fault with the cursor unchanged. A refused marker writes "Load File Check Key Error" to the
// error log. Nothing else changes.
FieldSaveError CheckFieldSaveData(SaveReadCursor* pCursor);
const char* FieldSaveErrorText(FieldSaveError e);

// The slot's hooks: 1 written (without a field: nothing, 1), 0 on a short write.
int WriteFieldSaveSection(SaveFileDataStruct* pSave);
// 1 and the cursor past the part when it checks out (without a field: nothing to walk, 1).
int CheckFieldSaveSection(SaveReadCursor* pCursor);
// Rebuilds the field from a part that passed the check.
void ReadFieldSaveSection(SaveReadCursor* pCursor);
