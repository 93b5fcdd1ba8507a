// Stand-in for the GUI framework's part that is not built yet: the dialog toolkit's device
// hook. The input objects, the key bindings, the dispatcher, the notice log and the in-map
// windows are the real ones (game/gui/input/, game/gui/windows/).
#pragma once

#include "game/gui/input/game_message.h"
#include "game/gui/input/gui_keyboard.h"
#include "game/gui/input/gui_mouse.h"
#include "game/gui/input/key_bindings.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"

// The dialog toolkit's resource manager does not exist yet: its device hooks do nothing.
inline void DialogResourcesOnDestroyDevice() {}
