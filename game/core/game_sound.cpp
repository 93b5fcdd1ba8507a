/*
 * Builds the start-up record for the sound library and owns the memory that the record points to.
 * InitGameSound translates the option flags, has SetMusicData join the design table's track list
 * with the player's files, adds the sound bank and CD maps, and hands the record over. The name
 * table points into both the loaded list image and the static path table, so ReleaseGameSound
 * shuts the library down before it frees the image and the table.
 */
#include "game/core/game_sound.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/pack_file.h"
#include "game/core/all_design_file.h"
#include "game/core/game_state.h"
#include "game/core/shell_options.h"
#include "platform/win32/win_file.h"

char g_UserMusicPaths[kUserMusicCount][kUserMusicPathSize];
CDManage* g_pCDManage = nullptr;

namespace {

constexpr std::size_t kMusicListIdSize = 40;
constexpr std::size_t kMusicListHeaderSize = 44;
constexpr char kUserMusicPrefix[] = "..\\CMusic\\";

BYTE* g_pMusicList = nullptr;       // the loaded list file
const char** g_ppTrackNames = nullptr;
int g_nListTracks = 0;              // N
int g_nAllTracks = 0;               // N + P

// Music track n of CD-audio set s plays CD track n + 1 (track 1 is the data track).
int g_CDMaps[4][kCDMapLength];
const int* g_pCDMapTable[4] = {g_CDMaps[0], g_CDMaps[1], g_CDMaps[2], g_CDMaps[3]};

// Appends matches from index count onward and returns the new count, so calls with different
// patterns fill one table in turn. A pattern without matches returns count unchanged.
int ScanUserMusicPattern(const char* pattern, int count) {
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return count;
  do {
    if (count >= kUserMusicCount) break;
    char* entry = g_UserMusicPaths[count];
    const int written = std::snprintf(entry, kUserMusicPathSize, "%s%s", kUserMusicPrefix, found.cFileName);
    if (written < 0 || written >= kUserMusicPathSize) {
      // A cut name would name another file: the file is left out.
      WriteErrorLog("Music file name too long, skipped: %s\n", found.cFileName);
      entry[0] = '\0';
      // In a do-while loop this jumps to the condition, so the search still moves on. The count
      // has not grown, and the next file reuses this entry.
      continue;
    }
    ++count;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return count;
}

}  // namespace

MusicListError ParseMusicList(const BYTE* image, std::size_t size, const char* idStr, const char** names,
                              int* count) {
  *count = 0;
  if (!image || size < kMusicListHeaderSize) return MusicListError::kShort;
  // One byte longer than the ID field, so the text is terminated even when all 40 bytes are used.
  char id[kMusicListIdSize + 1] = {};
  std::memcpy(id, image, kMusicListIdSize);
  if (strcasecmp(id, idStr) != 0) return MusicListError::kWrongId;
  std::int32_t n = 0;
  std::memcpy(&n, image + kMusicListIdSize, 4);
  // Every name takes at least its terminating zero.
  if (n < 0 || static_cast<std::size_t>(n) > size - kMusicListHeaderSize) return MusicListError::kBadCount;
  std::size_t at = kMusicListHeaderSize;
  for (std::int32_t i = 0; i < n; ++i) {
    // The position may equal size after the last name. In a 50-byte image holding "AB" and "CD" it
    // runs 44, 47, 50, and a count of 3 then ends in kNameOutside.
    const void* end = at < size ? std::memchr(image + at, 0, size - at) : nullptr;
    if (!end) return MusicListError::kNameOutside;
    // The names are not copied, so they last only as long as the image.
    if (names) names[i] = reinterpret_cast<const char*>(image + at);
    at = static_cast<std::size_t>(static_cast<const BYTE*>(end) - image) + 1;
  }
  *count = n;
  return MusicListError::kNone;
}

int ScanUserMusic() {
  int count = ScanUserMusicPattern("CMusic\\*.wav", 0);
  return ScanUserMusicPattern("CMusic\\*.mp3", count);
}

void SetMusicData(SoundStartupRecord* record) {
  DWORD size = 0;
  g_pMusicList = LoadPackFile(MusicFileName, 3, &size);
  if (!g_pMusicList) ExitGameReport(__FILE__, __LINE__, "SetMusicData()", FILE_ERROR_TEXT);
  const int players = ScanUserMusic();
  int tracks = 0;
  // The first pass checks the image and counts the names, which gives the table size; the second
  // pass below fills the table.
  if (ParseMusicList(g_pMusicList, size, MusicFileIdStr, nullptr, &tracks) != MusicListError::kNone)
    ExitGameReport(__FILE__, __LINE__, MusicFileName, FILE_ERROR_FORMAT);
  // The extra entry keeps the requested size above zero when there are no tracks at all.
  g_ppTrackNames = static_cast<const char**>(
      AllocateMemory(static_cast<std::size_t>(tracks + players) + 1, sizeof(const char*), __FILE__, __LINE__));
  if (!g_ppTrackNames) ExitGameReport(__FILE__, __LINE__, "Music File", FILE_ERROR_MEMORY);
  ParseMusicList(g_pMusicList, size, MusicFileIdStr, g_ppTrackNames, &tracks);
  for (int i = 0; i < players; ++i) g_ppTrackNames[tracks + i] = g_UserMusicPaths[i];
  g_nListTracks = tracks;
  g_nAllTracks = tracks + players;
  // The library is given an address inside the game-state block, so the eight words from offset 32
  // to 60 must keep their order.
  record->pSettings = reinterpret_cast<SoundSettings*>(&g_GameState.MusicLoopMode);
  record->nMusicCount = g_nAllTracks;
  std::snprintf(record->szMusicFolder, sizeof record->szMusicFolder, "%s", MusicFilepPath);
  record->ppMusicNames = g_ppTrackNames;
  SetCDMusicMaps(record);
}

void SetSoundData(SoundStartupRecord* record) {
  record->nSoundCount = 3000;
  std::snprintf(record->szSoundBank, sizeof record->szSoundBank, "%s", SoundBinFileName);
  std::snprintf(record->szSoundFormat, sizeof record->szSoundFormat, "%s", "Sound\\JX%03d.WAV");
  record->nSoundSource = 1;
}

void SetCDMusicMaps(SoundStartupRecord* record) {
  for (auto& map : g_CDMaps)
    for (int i = 0; i < kCDMapLength; ++i) map[i] = i + 2;
  record->nMusicSetCount = 4;
  record->ppCDMaps = g_pCDMapTable;
}

void InitGameSound() {
  SoundStartupRecord record{};
  if (g_OptionFlags & kOptionNoSound) record.dwFlags |= kSoundNoDigital;
  if (g_OptionFlags & kOptionNoCDAudio) record.dwFlags |= kSoundNoCDAudio;
  // Index 2 gives 'C'; -1 gives a zero character instead of a letter.
  record.cCDDrive = g_CDDriveIndex == -1 ? '\0' : static_cast<char>('A' + g_CDDriveIndex);
  SetMusicData(&record);
  SetSoundData(&record);
  InitSound(&record, 0);
}

void ReleaseGameSound() {
  ReleaseSound();
  FreeMemory(g_pMusicList);
  FreeMemory(g_ppTrackNames);
  g_pMusicList = nullptr;
  g_ppTrackNames = nullptr;
  g_nListTracks = g_nAllTracks = 0;
}

void PlayBattleMusic(int track) {
  const int players = g_nAllTracks - g_nListTracks;
  // Track numbers start at 1, hence the added 1: with 40 list tracks, a random 0 gives track 41,
  // the first player file.
  if (players > 0) track = g_nListTracks + GetRandom(players) + 1;
  PlayMusicTrack(track, -1, 1);
}

int GetListTrackCount() { return g_nListTracks; }
int GetMusicTrackCount() { return g_nAllTracks; }
const char* const* GetMusicTrackNames() { return g_ppTrackNames; }
