// The GUI framework's parts the shell calls: the input objects, the key bindings, the
// dispatcher, the notice log, the in-map windows (game/gui/input/, game/gui/windows/) and the
// battle dialogs' device hooks (game/gui/combat/).
#pragma once

#include "game/gui/combat/combat_resources.h"
#include "game/gui/input/game_message.h"
#include "game/gui/input/gui_keyboard.h"
#include "game/gui/input/gui_mouse.h"
#include "game/gui/input/key_bindings.h"
#include "game/gui/windows/bubble_manager.h"
#include "game/gui/windows/menu_select.h"
