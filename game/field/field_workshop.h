// The field's way to its workshop: FieldWorkshopLink is the workshop object as the field uses it
// (the workshop layer sits above the field and fills the factory g_pfnMakeWorkingHouse at
// start-up). PeopleClass makes the one workshop with itself, hands it game mode 60's frames and
// window messages, enters it (field command 951, the 'G' key, the map toolbar), opens its
// Immortal menu (field command 950) and writes and reads its save block.
#pragma once

#include "engine/core/ks_handle.h"
#include "platform/win32/win_types.h"

class MenuKestrel3D;
struct SaveFileDataStruct;
struct SaveReadCursor;

class FieldWorkshopLink {
 public:
  virtual ~FieldWorkshopLink() = default;
  // nHow: 1 by field command 951, 0 by the 'G' key or the toolbar.
  virtual void EnterWorkingHouse(int nHow) = 0;
  // Field command 950: the talk ends and the Immortal menu opens.
  virtual void EndTalkToImmortal() = 0;
  // Game mode 60: one frame, and one window message (nonzero when used).
  virtual void ProcessWorkingHouse() = 0;
  virtual int MsgProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // The new-game reset of the save block.
  virtual void InitWorkingHouseData() = 0;
  // The save block as a save-file section: 1 written (0 on a short write); read from a cursor,
  // refused (0, nothing read) when the section is cut short.
  virtual int SaveWorkingHouseData(SaveFileDataStruct& save) = 0;
  virtual int LoadWorkingHouseData(SaveReadCursor& cursor) = 0;
};

// Made by the workshop layer with the world and the menus' shared 3D object; null leaves the
// field without a workshop.
inline FieldWorkshopLink* (*g_pfnMakeWorkingHouse)(KsID dwWorldID, MenuKestrel3D* pMenu3D) = nullptr;
