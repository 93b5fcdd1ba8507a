// Default datum n of the outside data (DefaultDataClass::GetDefaultData), 0 while the game
// shell has not made the default data object (tests, early start-up).
#pragma once

#include "game/core/data_library.h"
#include "platform/datalib/default_data_class.h"

inline int DefaultData(int n) { return g_pDefaultData ? g_pDefaultData->GetDefaultData(n) : 0; }
