// The global game-state block g_GameState: 456 bytes of game-wide state (game mode, music,
// volumes, system settings, play time, count-down, text colours, data edition) that every
// subsystem reads and writes directly and that every save file holds whole. Its layout is a
// file format: offsets, widths and the reserved words are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

struct GameStateStruct {
  std::int32_t GameMode;            // 0: the game mode of the frame and message dispatch
  std::int32_t PrevGameMode;        // 4: saved by the field around its sub-mode 7
  std::int32_t FieldFlags;          // 8: field display bits 0, 2..6; bit 28/29 music fade requests
  std::int32_t SkipFrame;           // 12: 1 suppresses the rest of a frame's field work
  std::int32_t KeyRepeatDelay1;     // 16: ms, "SET=" value 1
  std::int32_t DialogSpeed;         // 20: "SET=" value 2
  std::int32_t MapMusic;            // 24: music track of the current map
  std::int32_t KeepMusic;           // 28: 1 keeps the music across map changes
  std::int32_t MusicLoopMode;       // 32: first of the sound library's eight settings words
  std::int32_t CurrentMusic;        // 36
  std::int32_t MusicPlaying;        // 40
  std::int32_t MusicVolume;         // 44: 0..100, "VOLUME=" value 1
  std::int32_t CDAudioVolume;       // 48: "VOLUME=" value 2
  std::int32_t SoundVolume;         // 52: 0..100, "VOLUME=" value 3
  std::int32_t CDMusicSet;          // 56
  std::int32_t BattleMode;          // 60
  std::int32_t Difficulty;          // 64: 0, 1 or 2
  std::int32_t PlayRefHour;         // 68: reference of the play-time clock
  std::int32_t PlayRefMinute;       // 72
  std::int32_t PlayHours;           // 76
  std::int32_t PlayMinutes;         // 80: 0..59
  std::int32_t FrameInterval;       // 84: ms
  std::int32_t KeyRepeatDelay2;     // 88: ms, "SET=" value 3
  std::int32_t Reserved92;          // 92: read by the world map as an extra margin
  std::int32_t SystemSetting5;      // 96: "SET=" value 5
  std::int32_t MapLayerSwitch;      // 100: "SET=" value 4
  std::int32_t TalkSound;           // 104: 1 plays dialog voices
  std::int32_t Reserved108;         // 108: set to 1 by the configuration reader
  std::int32_t Reserved112;         // 112: set to 1 by the configuration reader
  std::int32_t EffectsSetting;      // 116: "SET=" value 6
  std::int32_t FieldTimers;         // 120: 1 lets the field's timed actions run
  std::int32_t CountDownRunning;    // 124
  std::int32_t CountDownExpired;    // 128
  std::int32_t CountDownSeconds;    // 132
  std::int32_t CountDownFlag;       // 136: story flag toggled on expiry (action 1)
  std::int32_t CountDownTick;       // 140: ms of the multimedia timer
  std::int32_t CountDownAction;     // 144: 1 toggle the flag, 2 game over
  std::int32_t DisplaySwitch;       // 148
  std::int32_t Reserved152;         // 152: read by the world map as an offset
  std::int32_t Reserved156;         // 156: read by the world map as an offset
  std::int32_t Reserved160;         // 160
  std::int32_t StartTime;           // 164: timer at the start or load of the current game
  std::int32_t FontChoice;          // 168: 0 or 1, "SET=" value 7
  std::int32_t Reserved172;         // 172
  std::int32_t EffectsShown;        // 176: 1 shows the optional effects; "SET=" value 6
  std::int32_t MenuSwitch;          // 180: "SET=" value 8
  std::int32_t Reserved184;         // 184: set to 0 by the configuration reader
  std::int32_t GuideSwitch;         // 188: 1 shows the notice bubbles
  std::int32_t BattleSpeed;         // 192: percent
  std::int32_t MapDisplayOption;    // 196
  std::int32_t BattleState;         // 200: 1 or 9, set by the battle
  std::int32_t BattleCameraSwitch;  // 204: "SET=" value 9
  std::int32_t TextColor1;          // 208: 0x00RRGGBB
  std::int32_t TextColor2;          // 212: 0x00RRGGBB
  std::int32_t MenuRefresh;         // 216: 1 asks the menus to redraw
  std::int32_t Edition;             // 220: data edition, 0 base, 1 expansion
  std::int32_t Reserved[58];        // 224..452: saved and loaded, used by nothing
};

static_assert(sizeof(GameStateStruct) == 456, "the game-state block is saved whole: 456 bytes");
static_assert(offsetof(GameStateStruct, FieldFlags) == 8);
static_assert(offsetof(GameStateStruct, SkipFrame) == 12);
static_assert(offsetof(GameStateStruct, KeyRepeatDelay1) == 16);
static_assert(offsetof(GameStateStruct, DialogSpeed) == 20);
static_assert(offsetof(GameStateStruct, MapMusic) == 24);
static_assert(offsetof(GameStateStruct, KeepMusic) == 28);
static_assert(offsetof(GameStateStruct, MusicLoopMode) == 32);
static_assert(offsetof(GameStateStruct, CDAudioVolume) == 48);
static_assert(offsetof(GameStateStruct, CDMusicSet) == 56);
static_assert(offsetof(GameStateStruct, FrameInterval) == 84);
static_assert(offsetof(GameStateStruct, Reserved92) == 92);
static_assert(offsetof(GameStateStruct, MapLayerSwitch) == 100);
static_assert(offsetof(GameStateStruct, FieldTimers) == 120);
static_assert(offsetof(GameStateStruct, DisplaySwitch) == 148);
static_assert(offsetof(GameStateStruct, Reserved152) == 152);
static_assert(offsetof(GameStateStruct, Reserved156) == 156);
static_assert(offsetof(GameStateStruct, StartTime) == 164);
static_assert(offsetof(GameStateStruct, EffectsShown) == 176);
static_assert(offsetof(GameStateStruct, MapDisplayOption) == 196);
static_assert(offsetof(GameStateStruct, TextColor1) == 208);
static_assert(offsetof(GameStateStruct, TextColor2) == 212);
static_assert(offsetof(GameStateStruct, MenuRefresh) == 216);
static_assert(offsetof(GameStateStruct, Edition) == 220);
static_assert(offsetof(GameStateStruct, Reserved) == 224);

// Offset of the block in a save file.
constexpr std::size_t kGameStateSaveOffset = 624;

extern GameStateStruct g_GameState;
