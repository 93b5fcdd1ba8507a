// Shared fixture of the save tests: the globals that a save or a load reads and writes, set up
// empty (an event table read from an empty "Data\EventData.dat", no item table and no bubbles,
// m_People as the party, a fresh state block), and put back with the save hooks after each test.
#pragma once

#include <memory>

#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/data/event_class.h"
#include "game/data/item_class.h"
#include "game/field/people_class.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/screens/save_file.h"
#include "game/screens/save_sections.h"
#include "tests/game/data/data_fixture.h"

namespace wq7::test {

class SaveStateTest : public GameDataTest {
 protected:
  SaveStateTest() {
    PutTable(EventDataFileName, EventDataFileIdStr, "Data\\EventData.dat", "WQ7 EventData",
             TableFile("WQ7 EventData", 0, LeWriter{}));
    m_Event = std::make_unique<EventClass>(kGameEventCapacity);
    m_Event->InitEventProcessData();
    g_pGameEvent = m_Event.get();
    g_pItemClass = nullptr;
    g_pBubbleManager = nullptr;
    g_pPeople = &m_People;
    g_GameState = GameStateStruct{};
  }
  ~SaveStateTest() override {
    ResetSaveSectionHooks();
    SetClearReadOnlyHook(nullptr);
    g_pGameEvent = nullptr;
    g_pPeople = nullptr;
  }

  std::unique_ptr<EventClass> m_Event;
  PeopleClass m_People;
};

}  // namespace wq7::test
