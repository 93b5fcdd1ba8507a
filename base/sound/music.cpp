// Background music by track number, as a stream from the music folder or as a CD track, with
// its state in the sound settings words; and CD audio, which here never finds a drive.
#include <cmath>
#include <cstdio>

#include "base/sound/sound_state.h"

namespace {
SoundSettings* Settings() { return g_Sound.pSettings; }
}  // namespace

void PlayMusicTrack(int track, int loops, int mode) {
  if (track < 1 || track > g_Sound.record.nMusicCount) return;
  SoundSettings* s = Settings();
  if (s && s->nMusicPlaying && s->nMusicTrack == track && g_Sound.nMusicActive == 1) return;
  StopMusicTrack();
  if (mode == 1) {
    PlayMusicStream(track, loops);
  } else if (mode == 0) {
    const int set = s ? s->nMusicSet : 0;
    if (!g_Sound.record.ppCDMaps || set < 1 || set > g_Sound.record.nMusicSetCount) return;
    const int* map = g_Sound.record.ppCDMaps[set - 1];
    // Tracks past a map's end have no CD track.
    const int cdTrack = map && track <= kCDMapLength ? map[track - 1] : 0;
    if (cdTrack > 0) PlayCDTrack(cdTrack, loops);
  } else {
    return;
  }
  if (s) {
    s->nMusicTrack = track;
    s->nMusicMode = mode;
  }
  g_Sound.nMusicActive = 1;
}

void StopMusicTrack() {
  g_Sound.nMusicActive = 0;
  CloseMusicStream();
  StopCDAudio();
  if (Settings()) Settings()->nMusicPlaying = 0;
}

void PlayMusicStream(int track, int loops) {
  CloseMusicStream();
  if (!g_Sound.hDriver || track < 1 || track > g_Sound.record.nMusicCount || !g_Sound.record.ppMusicNames) return;
  const char* trackName = g_Sound.record.ppMusicNames[track - 1];
  if (!trackName) return;
  char name[kSoundPathSize * 2];
  std::snprintf(name, sizeof(name), "%s%s", g_Sound.record.szMusicFolder, trackName);
  g_Sound.hStream = AIL_open_stream(g_Sound.hDriver, name, 0);
  if (!g_Sound.hStream) return;
  if (Settings()) SetMusicVolume(Settings()->nMusicVolume);
  if (loops < 1) {
    AIL_set_stream_loop_count(g_Sound.hStream, 0);
    if (Settings()) Settings()->nMusicPlaying = 1;
  } else {
    AIL_service_stream(g_Sound.hStream, loops);
  }
  AIL_start_stream(g_Sound.hStream);
}

void CloseMusicStream() {
  if (!g_Sound.hStream) return;
  AIL_close_stream(g_Sound.hStream);
  g_Sound.hStream = nullptr;
}

void SetMusicVolume(int percent) {
  if (!g_Sound.hDriver || !g_Sound.hStream) return;
  const float level = static_cast<float>(percent) / 100.0f;
  AIL_set_stream_volume_levels(g_Sound.hStream, level, level);
}

int GetMusicVolume() {
  if (!g_Sound.hStream) return 0;
  float left = 0.0f, right = 0.0f;
  AIL_stream_volume_levels(g_Sound.hStream, &left, &right);
  // Truncated on purpose: the fade of the sound front-end steps down from this value.
  return static_cast<int>(static_cast<double>(left) * 100.0);
}

void ServiceSound() {
  SoundSettings* s = Settings();
  if (s && s->nMusicPlaying && s->nMusicMode == 0) ServiceCDAudio();
}

int OpenCDAudio(char driveLetter) {
  g_Sound.cCDDrive = driveLetter;
  g_Sound.hCD = driveLetter ? AIL_redbook_open_drive(driveLetter) : AIL_redbook_open(0);
  if (!g_Sound.hCD) return 0;
  g_Sound.nCDTracks = static_cast<int>(AIL_redbook_tracks(g_Sound.hCD));
  g_Sound.nCDPlaying = static_cast<int>(AIL_redbook_status(g_Sound.hCD));
  if (Settings()) SetCDVolume(Settings()->nCDVolume);
  return 1;
}

void CloseCDAudio() {
  if (!g_Sound.hCD) return;
  AIL_redbook_stop(g_Sound.hCD);
  AIL_redbook_close(g_Sound.hCD);
  g_Sound.hCD = nullptr;
}

void PlayCDTrack(int track, int loops) {
  if (!g_Sound.hCD || track <= 0) return;
  StopCDAudio();
  if (track + 1 > g_Sound.nCDTracks) return;
  if (Settings()) Settings()->nMusicPlaying = loops == 1 ? 0 : 1;
  g_Sound.nCDLoops = loops;
  g_Sound.nCDTrack = track + 1;  // disc track 1 holds data
  g_Sound.nCDPlaying = static_cast<int>(AIL_redbook_status(g_Sound.hCD));
  StartCDTrack();
}

void StartCDTrack() {
  if (!g_Sound.hCD || !Settings() || Settings()->nCDVolume == 0) return;
  U32 start = 0, end = 0;
  AIL_redbook_track_info(g_Sound.hCD, static_cast<U32>(g_Sound.nCDTrack), &start, &end);
  AIL_redbook_play(g_Sound.hCD, start + 1, end);
  if (AIL_redbook_status(g_Sound.hCD) != REDBOOK_PLAYING) g_Sound.nCDPlaying = 0;
}

void ServiceCDAudio() {
  SoundSettings* s = Settings();
  if (!g_Sound.hCD || !s || g_Sound.nCDPlaying != 1 || s->nMusicPlaying != 1) return;
  if (AIL_redbook_status(g_Sound.hCD) != REDBOOK_STOPPED) return;
  if (g_Sound.nCDLoops > 0 && --g_Sound.nCDLoops < 1) {
    s->nMusicPlaying = 0;
    return;
  }
  StartCDTrack();
}

int StopCDAudio() {
  if (!g_Sound.hCD) return 0;
  AIL_redbook_stop(g_Sound.hCD);
  if (Settings()) Settings()->nMusicPlaying = 0;
  return 1;
}

void SetCDVolume(int percent) {
  if (g_Sound.hCD) AIL_redbook_set_volume_level(g_Sound.hCD, static_cast<float>(percent) / 100.0f);
}

int GetCDStatus() { return g_Sound.hCD ? static_cast<int>(AIL_redbook_status(g_Sound.hCD)) : 0; }

void EjectCD() {
  if (g_Sound.hCD) AIL_redbook_eject(g_Sound.hCD);
}
void PauseCDAudio() {
  if (g_Sound.hCD) AIL_redbook_pause(g_Sound.hCD);
}
void ResumeCDAudio() {
  if (g_Sound.hCD) AIL_redbook_resume(g_Sound.hCD);
}

HSTREAM GetMusicStream() { return g_Sound.hStream; }
