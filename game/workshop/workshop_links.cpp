#include "game/workshop/workshop_links.h"

#include <new>

#include "base/core/memory_tracker.h"
#include "game/data/game_data_hooks.h"
#include "game/field/people_class.h"
#include "game/field/field_workshop.h"
#include "game/workshop/working_house.h"

void InstallWorkshopLinks() {
  g_pfnMakeWorkingHouse = [](KsID dwWorldID, MenuKestrel3D* pMenu3D) -> FieldWorkshopLink* {
    // The game's start: the layout is read over the frames after the title shows.
    return new (std::nothrow) CWorkingHouse(dwWorldID, pMenu3D, CWorkingHouse::kBuildLater);
  };
  g_GameDataHooks.pfnResetWorkshopForNewGame = [] {
    if (FieldWorkshopLink* p = g_pPeople ? g_pPeople->GetWorkingHouse() : nullptr) p->InitWorkingHouseData();
  };
}
