// The battle screens' resource manager: the program's one CGUIDialogResourceManager, kept in
// g_CombatMenuRcManage by the battle object (made with it, deleted with it). The shell wires the
// three device hooks below into the engine's device reset and the window's destruction; each
// does nothing while no manager exists.
#pragma once

#include "game/gui/toolkit/gui_resource_manager.h"

// Adds nothing to the toolkit's manager: the battle's dialogs draw through it.
class CCombatMenuRcManager : public CGUIDialogResourceManager {
 public:
  ~CCombatMenuRcManager() override = default;
};

extern CCombatMenuRcManager* g_CombatMenuRcManage;

// OnLostDevice before the engine resets the main device, OnResetDevice after it.
void CombatMenuRcOnLostDevice();
void CombatMenuRcOnResetDevice();
// OnDestroyDevice when the main window is destroyed.
void CombatMenuRcOnDestroyDevice();
