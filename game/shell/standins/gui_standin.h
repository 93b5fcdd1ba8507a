// Stand-in for the GUI framework's parts that are not built yet: the speech-bubble manager,
// the menu selection windows and the dialog toolkit's device hook. The input objects, the
// key bindings and the dispatcher are the real ones (game/gui/input/).
#pragma once

#include "game/gui/input/game_message.h"
#include "game/gui/input/gui_keyboard.h"
#include "game/gui/input/gui_mouse.h"
#include "game/gui/input/key_bindings.h"
#include "game/shell/standins/standin_log.h"

class BubbleManager {
 public:
  BubbleManager() { LogStandInMade("BubbleManager"); }
};

class MenuSelect {
 public:
  MenuSelect() { LogStandInMade("MenuSelect"); }
};

inline BubbleManager* g_pBubbleManager = nullptr;
inline MenuSelect* g_pMenuSelect = nullptr;

// The dialog toolkit's resource manager does not exist yet: its device hooks do nothing.
inline void DialogResourcesOnDestroyDevice() {}
