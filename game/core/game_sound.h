// The sound front-end: starts the base library's sound layer once at start-up with the music
// list of the design table ("MusicFileName", checked by "MusicFileIdStr"), the player's own
// music files from the "CMusic" folder and the sound bank; shuts it down; picks the battle
// music. Also the CD manager, which holds nothing. Called by the create-all and release-all
// lists and by the battle.
//
// Track numbering: 1..N are the list's tracks in file order, N + 1..N + P the player's files,
// ".wav" files before ".mp3" files, at most kUserMusicCount of them. A missing list, a list of
// another ID or one whose count or names do not fit the file end the program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/sound/qk_sound.h"
#include "platform/win32/win_types.h"

// The player music table: "..\CMusic\<name>" paths relative to the music folder.
constexpr int kUserMusicCount = 30;
constexpr int kUserMusicPathSize = 260;
extern char g_UserMusicPaths[kUserMusicCount][kUserMusicPathSize];

void InitGameSound();
void ReleaseGameSound();
void SetMusicData(SoundStartupRecord* record);
void SetSoundData(SoundStartupRecord* record);
void SetCDMusicMaps(SoundStartupRecord* record);
// Fills the player music table from "CMusic\*.wav", then "CMusic\*.mp3"; the count. A name
// too long for an entry is skipped and logged.
int ScanUserMusic();
// Plays a random player track when there are any, else the given track; both loop.
void PlayBattleMusic(int track);

// The music list's tracks (N) and all tracks (N + P); 0 before InitGameSound.
int GetListTrackCount();
int GetMusicTrackCount();
// The track name table (track n at index n - 1); null before InitGameSound.
const char* const* GetMusicTrackNames();

// Why a music list image was refused.
enum class MusicListError { kNone, kShort, kWrongId, kBadCount, kNameOutside };
// Checks the image (ID text of 40 bytes, count, packed names) against idStr and, when names is
// given, points names[0..count) at the track names inside it. *count gets N.
MusicListError ParseMusicList(const BYTE* image, std::size_t size, const char* idStr, const char** names,
                              int* count);

class CDManage {
 public:
  CDManage() = default;
  ~CDManage() = default;
  void SetMapID(int) {}
};
extern CDManage* g_pCDManage;
