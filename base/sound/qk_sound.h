// The base library's sound layer on the sound library stand-in (platform/sound/mss.h): start-up
// and shut-down, sound effects by id on 14 sample handles (loaded on demand from the sound bank
// or one file per id), background music streams by track number with their state words, CD
// audio (no drive here) and 3D positional sound (which the game never turns on).
// The game's sound front-end fills a SoundStartupRecord and calls InitSound once.
#pragma once

#include <cstdint>

#include "platform/sound/mss.h"

// The seven sound settings words. The layer reads and writes them live at the address the
// start-up record gives: the game points it at the words at offset 32 of its game-state block
// (the layer never includes the game's headers).
struct SoundSettings {
  std::int32_t nMusicMode;     // 0 CD, 1 stream: mode of the playing track
  std::int32_t nMusicTrack;    // playing music track
  std::int32_t nMusicPlaying;  // 1 while music loops
  std::int32_t nMusicVolume;   // percent
  std::int32_t nCDVolume;      // percent, 0 = CD music off
  std::int32_t nEffectVolume;  // percent, 0 = effects off
  std::int32_t nMusicSet;      // 1-based
};
static_assert(sizeof(SoundSettings) == 28);

constexpr int kSoundPathSize = 260;
// Flags of the start-up record.
constexpr std::uint32_t kSoundNoCDAudio = 1;
constexpr std::uint32_t kSoundNoDigital = 2;
// Entries of one CD track map (music track n at index n - 1).
constexpr int kCDMapLength = 50;

struct SoundStartupRecord {
  std::uint32_t dwFlags;
  SoundSettings* pSettings;
  char cCDDrive;                         // 'A'.., 0 = the first CD drive
  int nSoundSource;                      // 0 one file per id, 1 bank file, 2 bank in the merged archive
  char szSoundFormat[kSoundPathSize];    // per-id file names, one integer conversion
  char szSoundBank[kSoundPathSize];
  int nMergeFile;
  int nMergeEntry;
  int nSoundCount;
  int nMusicCount;
  char szMusicFolder[kSoundPathSize];
  const char* const* ppMusicNames;       // track n at index n - 1
  int nMusicSetCount;
  const int* const* ppCDMaps;            // set s at index s - 1: kCDMapLength entries
};

constexpr int kSampleHandleCount = 14;

// Number of parts that failed to start (0 = all started).
int InitSound(const SoundStartupRecord* record, int use3D);
void ReleaseSound();
// Plays sound id 1..count on any handle (channel 0) or replays a channel's sound.
void PlaySampleSound(int id, int channel);
void StopSampleSound(int channel);
void StopAllSampleSounds();
// The handle 1..14 used, or 0.
int PlaySoundFile(const char* fileName);
HDIGDRIVER GetDigitalDriver();
// The id's sound data, tracked (no source file, line 0); null when there is none.
void* LoadSoundFile(int id);
void* LoadSoundFromBank(int id);

// Music (stream or CD track) by track number 1..count; loops below 1 play without end.
void PlayMusicTrack(int track, int loops, int mode);
void StopMusicTrack();
void SetMusicVolume(int percent);
// The stream's left level in percent, truncated; 0 without a stream.
int GetMusicVolume();
void ServiceSound();
void PlayMusicStream(int track, int loops);
void CloseMusicStream();
int OpenCDAudio(char driveLetter);
void CloseCDAudio();
void PlayCDTrack(int track, int loops);
int StopCDAudio();
void StartCDTrack();
void ServiceCDAudio();
void SetCDVolume(int percent);
int GetCDStatus();
void EjectCD();
void PauseCDAudio();
void ResumeCDAudio();

// 3D positional sound.
int Init3DSound();
void Release3DSound();
void EndAll3DSamples();
int Play3DSample(int id, int handle);
int Preload3DSamples(int count, const int* ids, const int* handles);
int Set3DSamplePosition(int handle, float x, float y, float z);
int Set3DSampleDistances(int handle, float first, float second);
int Set3DSampleOrientation(int handle, float x, float y, float z);
int Set3DSampleLoopCount(int handle, int count);
void Stop3DSample(int handle);
void Restart3DSamples();
void Set3DRoomType(int type);
void Set3DSpeakerType(int type);
void Set3DEffectsLevel(float level);

// ---- state views for tests and diagnostics ----
int GetSampleHandleCount();
HSAMPLE GetSampleHandle(int channel);       // 1..count
const void* GetSampleData(int channel);     // 1..count
int GetLastSoundId();
int GetLastSoundChannel();                  // -1 none
// Samples played (started or restarted by PlaySampleSound) since the sound layer started; the
// id of the n-th of them (0-based), or 0 when n is outside the last kPlayedSoundLogSize.
constexpr int kPlayedSoundLogSize = 64;
int GetPlayedSoundCount();
int GetPlayedSoundId(int n);
HSTREAM GetMusicStream();
int Get3DHandleCount();
const void* Get3DSampleData(int handle);
int Get3DSampleId(int handle);
float Get3DEffectsLevel();
