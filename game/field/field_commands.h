// The field command record and the small records of the command states. A command is a code
// with two arguments; schedule steps, dialog lines, the auto dialog's end and the collection
// book send it to PeopleClass::ProcessEventCommand (field_commands.cpp), which runs it through
// the party (field_commands_party.cpp), scene (field_commands_scene.cpp) or state
// (field_command_states.cpp) group; the talks' game modes are in field_dialog_modes.cpp.
#pragma once

#include <cstdint>

#include "game/data/role_group.h"

// The command record (return mode, code, first and second argument): the game data's type.
using EventCommand = FieldCommandStruct;

// A mark shown over a man (codes 151..180): the marked man's id, the repeat count (1..100),
// the mark's own id (5001..5030) and its direction (0..9).
struct FieldMarkStruct {
  std::int32_t nMarkedMan;
  std::int32_t nRepeat;
  std::int32_t nMarkId;
  std::int32_t nDirection;
};

// Game modes of the command states.
constexpr int kCmdModeWalk = 2;
constexpr int kCmdModeTalkStart = 4;
constexpr int kCmdModeAutoStart = 7;
constexpr int kCmdModeSelection = 14;
constexpr int kCmdModeConfirmPrepare = 22;
constexpr int kCmdModeConfirm = 23;
constexpr int kCmdModeWorldMap = 24;
constexpr int kCmdModeMapChange = 25;
constexpr int kCmdModeCamera = 26;
constexpr int kCmdModeBattle = 30;
constexpr int kCmdModeReturn = 41;
constexpr int kCmdModeVideo = 43;
constexpr int kCmdModeMainMenu = 46;
constexpr int kCmdModeShop = 47;
constexpr int kCmdModeGameOver = 49;
constexpr int kCmdModeTitle = 53;
constexpr int kCmdModeQuit = 54;
constexpr int kCmdModeWorkshop = 60;
constexpr int kCmdModeStorySelect = 64;

// The first word of a packed argument (value / 100) and the second (value % 100); integer
// division truncates towards zero.
constexpr int CommandHigh(int v) { return v / 100; }
constexpr int CommandLow(int v) { return v % 100; }

// The field's entries of the schedule step's link table (run command, command context, step
// helpers); set while a field object lives.
void InstallFieldCommandHooks();
void RemoveFieldCommandHooks();
