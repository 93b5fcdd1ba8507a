// The numbers of the game modes that more than one layer names (the game state's GameMode
// selects each frame's handler and each message's route).
#pragma once

// Game modes with a shell handler; every other mode belongs to the field object.
enum GameModeEnum {
  GAME_MODE_TITLE = 0,
  GAME_MODE_FIELD = 2,
  GAME_MODE_BATTLE_START = 30,
  GAME_MODE_BATTLE = 31,
  GAME_MODE_BATTLE_END = 32,
  GAME_MODE_VIDEO = 39,
  GAME_MODE_TITLE_SUB = 44,
  GAME_MODE_MAIN_MENU = 46,
  GAME_MODE_SHOP = 47,
  GAME_MODE_FIELD_QUIT_READY = 48,
  GAME_MODE_GAME_OVER_FIELD = 49,
  GAME_MODE_GAME_OVER_2 = 50,
  GAME_MODE_GAME_OVER_BATTLE = 51,
  GAME_MODE_GAME_OVER_SCREEN = 52,
  GAME_MODE_RETURN_TO_TITLE = 53,
  GAME_MODE_VIDEO_TEST = 59,
  GAME_MODE_STORY_SELECT = 64,
  GAME_MODE_COLLECTION = 69,
};
