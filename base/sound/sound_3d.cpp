// 3D positional sound through the sound library's 3D provider: the listener and up to 13 3D
// sample handles. The game starts the layer without it; release steps still run.
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/screen_layer.h"
#include "base/sound/sound_state.h"
#include "platform/win32/win_dialog.h"

namespace {

// Bounds the provider and name arrays in Init3DSound; enumeration stops when they are full.
constexpr int kMaxProviders = 64;
constexpr char kWantedProvider[] = "Miles Fast 2D Positional Audio";

// Handle 0 is the listener, so sample handles start at 1. n3DCount is one past the last handle: 14
// when all 13 samples were allocated, and 0 before start-up, when no handle passes.
bool ValidSampleHandle(int handle) { return handle >= 1 && handle < g_Sound.n3DCount; }

// Lets position and orientation calls treat the listener (handle 0) and the samples alike; null
// without a provider or outside the range.
H3DPOBJECT ObjectOf(int handle) {
  if (!g_Sound.hProvider || handle < 0 || handle >= g_Sound.n3DCount) return nullptr;
  return handle == 0 ? g_Sound.hListener : g_Sound.records3D[handle].hSample;
}

void ShowProviderError(const char* title) { MessageBoxA(GetScreenMainWindow(), AIL_last_error(), title, MB_OK); }

// Makes the data playable in 3D: PCM kept, IMA ADPCM decoded into new memory, anything else
// freed. Null when nothing is left to play.
void* Make3DSampleData(void* data) {
  // Takes over the data: it comes back to the caller, is replaced by a decoded copy, or is freed
  // here, so the caller must use only the returned pointer.
  AILSOUNDINFO info{};
  const bool wav = AIL_WAV_info(data, &info) != 0;
  if (wav && info.format == 1) return data;  // PCM
  if (wav && info.format == 0x11) {           // IMA ADPCM
    void* decoded = nullptr;
    U32 size = 0;
    if (AIL_decompress_ADPCM(&info, &decoded, &size)) {
      // The compressed data is freed only after decoding, which reads from it. If decoding fails,
      // control falls through to the free below.
      FreeSoundData(data);
      TrackMemory(decoded, static_cast<int>(size), "", 0);
      return decoded;
    }
  }
  FreeSoundData(data);
  return nullptr;
}

// Replaces the sound of one handle. The old data is freed first, so callers pass a handle that is
// done or already ended.
bool Load3D(int handle, int id) {
  Sound3DRecord& r = g_Sound.records3D[handle];
  FreeSoundData(r.pData);
  void* data = g_Sound.record.nSoundSource == 0 ? LoadSoundFile(id) : LoadSoundFromBank(id);
  if (!data) return false;
  data = Make3DSampleData(data);
  if (!data) return false;
  r.pData = data;
  // Percent to the library's 0 to 1 scale: 75 becomes 0.75.
  AIL_set_3D_sample_volume(r.hSample, static_cast<float>(g_Sound.pSettings->nEffectVolume) / 100.0f);
  if (!AIL_set_3D_sample_file(r.hSample, data)) ExitGame(__FILE__, __LINE__, "set_3D_sample_file error!");
  r.nId = id;
  return true;
}

}  // namespace

// Returns 0 on success and 1 on failure, which InitSound adds to its count of failed parts.
int Init3DSound() {
  HPROENUM next = HPROENUM_FIRST;
  HPROVIDER providers[kMaxProviders] = {};
  char* names[kMaxProviders] = {};
  int count = 0;
  int wanted = -1;
  // The library moves the cursor in next at each call. The loop goes on after the wanted provider
  // is found, so that the fallback below has the whole list.
  while (count < kMaxProviders && AIL_enumerate_3D_providers(&next, &providers[count], &names[count])) {
    if (wanted < 0 && names[count] && std::strcmp(names[count], kWantedProvider) == 0) wanted = count;
    ++count;
  }
  // The fallback covers only a wanted provider that fails to open; when it is not listed at all,
  // 3D sound does not start.
  if (wanted < 0) return 1;
  HPROVIDER opened = 0;
  if (AIL_open_3D_provider(providers[wanted]) == M3D_NOERR) {
    opened = providers[wanted];
  } else {
    ShowProviderError("AIL Open 3D Provider");
    for (int i = 0; i < count && !opened; ++i) {
      if (AIL_open_3D_provider(providers[i]) == M3D_NOERR) opened = providers[i];
      else ShowProviderError(names[i] ? names[i] : "");
    }
    if (!opened) return 1;
  }
  // Set before the Set3D calls at the end, which do nothing without a provider.
  g_Sound.hProvider = opened;
  std::memset(g_Sound.records3D, 0, sizeof(g_Sound.records3D));
  g_Sound.hListener = AIL_open_3D_listener(opened);
  if (!g_Sound.hListener) return 1;
  // Record 0 is kept for the listener's position and orientation. If the sixth allocation fails,
  // record stops at 6 and handles 1 to 5 are usable.
  int record = 1;
  for (; record < kSampleHandleCount; ++record) {
    H3DSAMPLE sample = AIL_allocate_3D_sample_handle(opened);
    if (!sample) break;
    g_Sound.records3D[record].hSample = sample;
    const float predelay = 150.0f;
    AIL_set_3D_sample_preference(sample, "Predelay time", &predelay);
  }
  g_Sound.n3DCount = record;
  // These defaults need the provider and n3DCount in place, because the effects level is sent to
  // each allocated sample.
  Set3DRoomType(0);
  Set3DSpeakerType(0);
  Set3DEffectsLevel(0.0f);
  return 0;
}

// Samples are ended and their data freed first, then handles, listener and provider go, each
// before the thing it was opened from. n3DCount is cleared last because the loops need it.
void Release3DSound() {
  EndAll3DSamples();
  if (!g_Sound.hProvider) return;
  for (int i = 1; i < g_Sound.n3DCount; ++i)
    if (g_Sound.records3D[i].hSample) AIL_release_3D_sample_handle(g_Sound.records3D[i].hSample);
  if (g_Sound.hListener) AIL_close_3D_listener(g_Sound.hListener);
  AIL_close_3D_provider(g_Sound.hProvider);
  g_Sound.hListener = nullptr;
  g_Sound.hProvider = 0;
  g_Sound.n3DCount = 0;
  std::memset(g_Sound.records3D, 0, sizeof(g_Sound.records3D));
}

void EndAll3DSamples() {
  for (int i = 1; i < g_Sound.n3DCount; ++i) {
    Sound3DRecord& r = g_Sound.records3D[i];
    // The sample is ended before its data is freed, since the library plays straight from that
    // buffer. The handle itself stays allocated for the next sound.
    if (r.hSample) AIL_end_3D_sample(r.hSample);
    FreeSoundData(r.pData);
    r.nId = 0;
  }
}

// Returns the handle that plays the sound, or 0. Without a provider the request goes to the plain
// sample handles and 0 is returned although the sound may play.
int Play3DSample(int id, int handle) {
  if (!g_Sound.pSettings || g_Sound.pSettings->nEffectVolume == 0 || id < 1 || id > g_Sound.record.nSoundCount)
    return 0;
  if (!g_Sound.hProvider) {
    PlaySampleSound(id, handle);
    return 0;
  }
  if (!ValidSampleHandle(handle)) return 0;
  // A handle from 2 up that holds data is restarted if done, or left playing; the id is not
  // compared with the loaded one.
  if (handle >= 2 && g_Sound.records3D[handle].pData) {
    if (AIL_3D_sample_status(g_Sound.records3D[handle].hSample) == SMP_DONE)
      AIL_start_3D_sample(g_Sound.records3D[handle].hSample);
    return handle;
  }
  // The first finished handle is taken, which may differ from the one asked for, so the caller
  // must go by the returned handle.
  int chosen = -1;
  for (int i = 1; i < g_Sound.n3DCount && chosen < 0; ++i)
    if (AIL_3D_sample_status(g_Sound.records3D[i].hSample) == SMP_DONE) chosen = i;
  if (chosen < 0) return 0;
  if (!Load3D(chosen, id)) return 0;
  AIL_start_3D_sample(g_Sound.records3D[chosen].hSample);
  return chosen;
}

int Preload3DSamples(int count, const int* ids, const int* handles) {
  if (!g_Sound.hProvider || !g_Sound.pSettings || !ids || !handles || count < 1 || count >= g_Sound.n3DCount)
    return 0;
  // All requests are checked before EndAll3DSamples, so a bad list leaves the current sounds
  // alone.
  for (int k = 0; k < count; ++k)
    if (ids[k] < 1 || ids[k] > g_Sound.record.nSoundCount || !ValidSampleHandle(handles[k])) return 0;
  EndAll3DSamples();
  for (int k = 1; k <= count; ++k)
    if (!Load3D(k, ids[k - 1])) {
      // All or nothing: one failed load drops the sounds already loaded.
      EndAll3DSamples();
      return 0;
    }
  return 1;
}

// The record keeps the caller's order while the provider gets y and z swapped: (1, 2, 3) is sent
// as (1, 3, 2). Handle 0 moves the listener.
int Set3DSamplePosition(int handle, float x, float y, float z) {
  H3DPOBJECT object = ObjectOf(handle);
  if (!object) return 0;
  Sound3DRecord& r = g_Sound.records3D[handle];
  r.fPosition[0] = x;
  r.fPosition[1] = y;
  r.fPosition[2] = z;
  AIL_set_3D_position(object, x, z, y);  // the provider's up axis is the second
  return 1;
}

int Set3DSampleDistances(int handle, float first, float second) {
  if (!g_Sound.hProvider || !ValidSampleHandle(handle)) return 0;
  Sound3DRecord& r = g_Sound.records3D[handle];
  r.fMaxDistance = first;
  r.fMinDistance = second;
  AIL_set_3D_sample_distances(r.hSample, first, second);
  return 1;
}

int Set3DSampleOrientation(int handle, float x, float y, float z) {
  H3DPOBJECT object = ObjectOf(handle);
  if (!object) return 0;
  Sound3DRecord& r = g_Sound.records3D[handle];
  r.fOrientation[0] = x;
  r.fOrientation[1] = y;
  r.fOrientation[2] = z;
  // The facing direction has y and z swapped as for positions; the last three values fix the up
  // vector on the provider's second axis.
  AIL_set_3D_orientation(object, x, z, y, 0.0f, 1.0f, 0.0f);
  return 1;
}

int Set3DSampleLoopCount(int handle, int count) {
  if (!g_Sound.hProvider || !ValidSampleHandle(handle) || count < 0) return 0;
  g_Sound.records3D[handle].nLoopCount = count;
  AIL_set_3D_sample_loop_count(g_Sound.records3D[handle].hSample, static_cast<U32>(count));
  return 1;
}

// Handle 0 ends every sample and frees its data. A single handle is only ended and keeps its data,
// so it can be started again without a load.
void Stop3DSample(int handle) {
  if (handle == 0) {
    EndAll3DSamples();
  } else if (g_Sound.hProvider && ValidSampleHandle(handle)) {
    AIL_end_3D_sample(g_Sound.records3D[handle].hSample);
  }
}

void Restart3DSamples() {
  if (!g_Sound.hProvider) return;
  for (int i = 1; i < g_Sound.n3DCount; ++i) {
    H3DSAMPLE sample = g_Sound.records3D[i].hSample;
    if (!sample || !g_Sound.records3D[i].pData) continue;
    AIL_end_3D_sample(sample);
    if (AIL_3D_sample_status(sample) == SMP_DONE) AIL_start_3D_sample(sample);
  }
}

void Set3DRoomType(int type) {
  if (g_Sound.hProvider) AIL_set_3D_room_type(g_Sound.hProvider, type);
}

void Set3DSpeakerType(int type) {
  if (g_Sound.hProvider) AIL_set_3D_speaker_type(g_Sound.hProvider, type);
}

void Set3DEffectsLevel(float level) {
  // Written as a negated range test so that NaN is refused too.
  if (!g_Sound.hProvider || !(level >= 0.0f && level <= 1.0f)) return;
  g_Sound.fEffectsLevel = level;
  for (int i = 1; i < g_Sound.n3DCount; ++i)
    if (g_Sound.records3D[i].hSample) AIL_set_3D_sample_effects_level(g_Sound.records3D[i].hSample, level);
}

int Get3DHandleCount() { return g_Sound.n3DCount; }
const void* Get3DSampleData(int handle) {
  return handle >= 1 && handle < g_Sound.n3DCount ? g_Sound.records3D[handle].pData : nullptr;
}
int Get3DSampleId(int handle) { return handle >= 1 && handle < g_Sound.n3DCount ? g_Sound.records3D[handle].nId : 0; }
float Get3DEffectsLevel() { return g_Sound.fEffectsLevel; }
