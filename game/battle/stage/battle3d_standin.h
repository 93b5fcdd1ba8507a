// Stand-ins for the parts of the battle's 3D side that have not landed: the battle menu's
// third-block words. The 3D battle control (combat_control.h) and its
// action queue make and call them; they keep just enough state for the battle to run and for
// tests to see what it asked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/memory_tracker.h"
#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_object_handle.h"
#include "game/battle/stage/combat_character_control.h"
#include "game/battle/stage/combat_fx.h"
#include "game/battle/stage/combat_progress_data.h"
#include "game/battle/stage/floating_num.h"
#include "game/battle/stage/martial_art_edit.h"
#include "game/core/standin_log.h"
#include "game/field3d/avatar.h"
#include "game/field3d/field3d_handle.h"
#include "game/field3d/ks_rc_manager.h"
#include "platform/win32/win_types.h"

// The battle menu's words that allow the third block's entries 5, 6, 7 and 9 to act: allowed.
inline int CombatMenuAllowsExtraEntry(int) { return 1; }

// The shared scene statistics switch that '+' flips.
inline int g_bShowSceneStatistics = 0;

