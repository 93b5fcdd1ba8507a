// Sound start-up and shut-down, the 14 sample handles with their replay rules, and the sound
// bank and per-id sound files.
#include <cstdio>
#include <cstring>

#include "base/core/byte_order.h"
#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/file/table_file.h"
#include "base/sound/sound_state.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_path.h"

// The one instance. InitSound and ReleaseSound both assign a fresh state over it, so handles and
// pointers read from it earlier no longer count after either call.
SoundLayerState g_Sound;

namespace {

// Ids of the expansion's sounds, played only where its patch archive is installed.
constexpr int kPatchSoundFirst = 1090;
// Both ends are inclusive. PlaySampleSound drops these ids before any load when the archive file
// is missing.
constexpr int kPatchSoundLast = 2158;

bool HaveSettings() { return g_Sound.pSettings != nullptr; }

// Reads the setting at each call, so a changed effect volume takes hold at the next play. It does
// not test pSettings; callers do.
void SetSampleVolume(HSAMPLE sample) {
  const float level = static_cast<float>(g_Sound.pSettings->nEffectVolume) / 100.0f;
  AIL_set_sample_volume_levels(sample, level, level);
}

// Ended first, because the handle plays straight from the buffer being freed. An empty handle is
// fine: FreeSoundData ignores null.
void EndAndFree(int handle) {
  AIL_end_sample(g_Sound.hSamples[handle]);
  FreeSoundData(g_Sound.pSampleData[handle]);
}

// Initialises the handle with the data and starts it; the data belongs to the handle.
void StartWithData(int handle, void* data) {
  // Any old data must be freed by the caller, as the pointer is overwritten here. The volume is
  // set after AIL_init_sample, which puts the handle back to its defaults.
  HSAMPLE sample = g_Sound.hSamples[handle];
  g_Sound.pSampleData[handle] = data;
  AIL_init_sample(sample);
  SetSampleVolume(sample);
  if (!AIL_set_sample_file(sample, data, 0)) ExitGame(__FILE__, __LINE__, "set_sample_file error!");
  AIL_start_sample(sample);
}

// Gives a 0-based index, or -1 when all handles are busy. A finished handle may still hold its
// data, kept for a replay.
int FirstDoneHandle() {
  for (int i = 0; i < g_Sound.nHandleCount; ++i)
    if (AIL_sample_status(g_Sound.hSamples[i]) == SMP_DONE) return i;
  return -1;
}

// A ring: play number 65 is written at index 64 % 64 = 0, over the oldest entry, while
// nPlayedCount keeps the total.
void NotePlayed(int id) { g_Sound.nPlayedIds[g_Sound.nPlayedCount++ % kPlayedSoundLogSize] = id; }

bool PatchArchivePresent() { return GetFileAttributesA("Pack\\Patch.dat") != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Takes the pointer by reference and nulls it, so a second call on the same slot does nothing.
void FreeSoundData(void*& data) {
  if (!data) return;
  UntrackMemory(data);
  AIL_mem_free_lock(data);
  data = nullptr;
}

int InitSound(const SoundStartupRecord* record, int use3D) {
  AIL_set_redist_directory("redist\\");
  AIL_startup();
  g_Sound = SoundLayerState{};
  // Set before the record is checked, so ReleaseSound shuts the library down even after a start
  // with a null record.
  g_Sound.bStarted = true;
  if (!record) return 1;
  g_Sound.pSettings = record->pSettings;
  // A shallow copy: the settings block, the music names and the CD maps are still the caller's and
  // must outlive the layer.
  g_Sound.record = *record;
  if (!(record->dwFlags & kSoundNoCDAudio)) OpenCDAudio(record->cCDDrive);
  // Without digital sound the function ends here, so 3D sound is not started either.
  if (record->dwFlags & kSoundNoDigital) return 0;
  int failed = 0;
  g_Sound.hDriver = AIL_open_digital_driver(22050, 16, 2, 0);
  if (!g_Sound.hDriver) {
    // Every sound call does nothing without the driver: the game goes on without sound.
    WriteErrorLog("InitSound: no sound device (%s), the game runs silent", AIL_last_error());
    failed = 1;
  } else {
    while (g_Sound.nHandleCount < kSampleHandleCount) {
      HSAMPLE sample = AIL_allocate_sample_handle(g_Sound.hDriver);
      // Fewer handles than 14 is no failure; nHandleCount is the limit used everywhere else.
      if (!sample) break;
      g_Sound.hSamples[g_Sound.nHandleCount++] = sample;
    }
  }
  if (use3D == 1) failed += Init3DSound();
  return failed;
}

// Sound data and handles go while the driver is open, and the library is shut down last because
// the data lives on its heap. A second call returns at once.
void ReleaseSound() {
  if (!g_Sound.bStarted) return;
  Release3DSound();
  StopAllSampleSounds();
  for (int i = 0; i < g_Sound.nHandleCount; ++i) AIL_release_sample_handle(g_Sound.hSamples[i]);
  g_Sound.nHandleCount = 0;
  CloseCDAudio();
  CloseMusicStream();
  if (g_Sound.hDriver) AIL_close_digital_driver(g_Sound.hDriver);
  g_Sound.hDriver = nullptr;
  AIL_shutdown();
  g_Sound = SoundLayerState{};
}

HDIGDRIVER GetDigitalDriver() { return g_Sound.hDriver; }

// Tries three ways in turn: replay what the given channel holds, replay the last sound, or load
// the id into the first finished handle.
void PlaySampleSound(int id, int channel) {
  if (!HaveSettings() || !g_Sound.hDriver || g_Sound.pSettings->nEffectVolume == 0) return;
  if (id < 1 || id > g_Sound.record.nSoundCount) return;
  if (id >= kPatchSoundFirst && id <= kPatchSoundLast && !PatchArchivePresent()) return;
  if (channel >= 1 && channel <= g_Sound.nHandleCount && g_Sound.pSampleData[channel - 1]) {
    HSAMPLE sample = g_Sound.hSamples[channel - 1];
    g_Sound.nLastId = id;
    g_Sound.nLastChannel = channel - 1;
    // A sample still playing is not restarted or logged; it only gets the current volume.
    if (AIL_sample_status(sample) == SMP_DONE) AIL_start_sample(sample), NotePlayed(id);
    SetSampleVolume(sample);
    return;
  }
  // Repeating the last id costs no file read once its handle is done. While it still plays, the
  // request falls through and a second copy starts on another handle.
  if (id == g_Sound.nLastId && g_Sound.nLastChannel >= 0 && g_Sound.pSampleData[g_Sound.nLastChannel] &&
      AIL_sample_status(g_Sound.hSamples[g_Sound.nLastChannel]) == SMP_DONE) {
    HSAMPLE sample = g_Sound.hSamples[g_Sound.nLastChannel];
    SetSampleVolume(sample);
    AIL_start_sample(sample);
    NotePlayed(id);
    return;
  }
  const int handle = FirstDoneHandle();
  // With every handle busy the new sound is dropped; nothing playing is cut off.
  if (handle < 0) return;
  if (g_Sound.pSampleData[handle]) EndAndFree(handle);
  void* data = g_Sound.record.nSoundSource == 0 ? LoadSoundFile(id) : LoadSoundFromBank(id);
  if (!data) return;
  StartWithData(handle, data);
  g_Sound.nLastId = id;
  g_Sound.nLastChannel = handle;
  NotePlayed(id);
}

void StopSampleSound(int channel) {
  if (channel < 1 || channel > g_Sound.nHandleCount || !g_Sound.hDriver) return;
  EndAndFree(channel - 1);
  // Forgets the last sound when its handle was emptied.
  if (g_Sound.nLastChannel == channel - 1) {
    g_Sound.nLastId = 0;
    g_Sound.nLastChannel = -1;
  }
}

void StopAllSampleSounds() {
  if (!g_Sound.hDriver) return;
  for (int i = 0; i < g_Sound.nHandleCount; ++i) EndAndFree(i);
  g_Sound.nLastId = 0;
  g_Sound.nLastChannel = -1;
  EndAll3DSamples();
}

// Returns a 1-based handle, the form StopSampleSound takes as its channel.
int PlaySoundFile(const char* fileName) {
  if (!HaveSettings() || !g_Sound.hDriver) return 0;
  const int handle = FirstDoneHandle();
  if (handle < 0) return 0;
  if (g_Sound.pSampleData[handle]) EndAndFree(handle);
  void* data = AIL_file_read(fileName, nullptr);
  if (!data) return 0;
  TrackMemory(data, AIL_file_size(fileName), "", 0);
  StartWithData(handle, data);
  // The file has no sound id: the handle is remembered, the id forgotten, so a later request
  // for the previous id does not replay this file.
  g_Sound.nLastId = 0;
  g_Sound.nLastChannel = handle;
  return handle + 1;
}

void* LoadSoundFile(int id) {
  char name[kSoundPathSize + 16];
  std::snprintf(name, sizeof(name), g_Sound.record.szSoundFormat, id);
  void* data = AIL_file_read(name, nullptr);
  if (data) TrackMemory(data, AIL_file_size(name), "", 0);
  return data;
}

// Bank layout: a 32-bit little-endian count, then 8 bytes per sound (offset, size), then the data.
// Offsets count from the bank's base, also inside the merged archive. An id out of range gives
// null and a log line; read errors end in ExitGameReport.
void* LoadSoundFromBank(int id) {
  const char* bankName = g_Sound.record.szSoundBank;
  FILE* bank = nullptr;
  long base = 0;
  long limit = -1;  // bytes of the bank from its base
  if (g_Sound.record.nSoundSource == 2) {
    if (g_FileMerge.GetFileCount() <= 0) ExitGame(__FILE__, __LINE__, "FileMerge Not construct");
    MergeEntryPlacement placement{};
    bank = g_FileMerge.OpenEntry(g_Sound.record.nMergeFile, g_Sound.record.nMergeEntry, &placement);
    if (!bank) ExitGameReport(__FILE__, __LINE__, bankName, FILE_ERROR_OPEN);
    base = static_cast<long>(placement.dwOffset);
    // The entry's size is the limit, so a bad offset cannot reach the archive's next entry.
    limit = static_cast<long>(placement.dwSize);
  } else {
    bank = Win32Fopen(bankName, "rb");
    if (!bank) ExitGameReport(__FILE__, __LINE__, bankName, FILE_ERROR_OPEN);
    std::fseek(bank, 0, SEEK_END);
    limit = std::ftell(bank);
  }
  auto fail = [&](int code) {
    std::fclose(bank);
    ExitGameReport(__FILE__, __LINE__, bankName, code);
  };
  std::uint8_t word[8];
  std::fseek(bank, base, SEEK_SET);
  if (limit < 4 || std::fread(word, 1, 4, bank) != 4) fail(FILE_ERROR_READ);
  const std::uint32_t count = Le32(word);
  // The sign is tested before the cast, since id 0 would otherwise become a huge unsigned index.
  if (id - 1 < 0 || static_cast<std::uint32_t>(id - 1) >= count) {
    WriteErrorLog("Sound id Error:%04d/%04d. Out of Range!", id - 1, static_cast<int>(count));
    std::fclose(bank);
    return nullptr;
  }
  // Id 3 has its entry at 4 + 2 * 8 = 20, so the bank must hold at least 28 bytes.
  const long entryAt = 4 + static_cast<long>(id - 1) * 8;
  if (entryAt + 8 > limit) fail(FILE_ERROR_READ);
  std::fseek(bank, base + entryAt, SEEK_SET);
  if (std::fread(word, 1, 8, bank) != 8) fail(FILE_ERROR_READ);
  const std::uint32_t offset = Le32(word), size = Le32(word + 4);
  // Data past the bank's end is a short read, found before anything is allocated.
  if (static_cast<std::uint64_t>(offset) + size > static_cast<std::uint64_t>(limit)) fail(FILE_ERROR_READ);
  std::fseek(bank, base + static_cast<long>(offset), SEEK_SET);
  void* data = AIL_mem_alloc_lock(size);
  if (!data) {
    std::fclose(bank);
    ExitGameReport(__FILE__, __LINE__, "WAV", FILE_ERROR_MEMORY);
  }
  // Tracked before the read, because the failure path frees through FreeSoundData, which also
  // untracks.
  TrackMemory(data, static_cast<int>(size), "", 0);
  if (std::fread(data, 1, size, bank) != size) {
    void* owned = data;
    FreeSoundData(owned);
    fail(FILE_ERROR_READ);
  }
  std::fclose(bank);
  return data;
}

int GetSampleHandleCount() { return g_Sound.nHandleCount; }
HSAMPLE GetSampleHandle(int channel) {
  return channel >= 1 && channel <= g_Sound.nHandleCount ? g_Sound.hSamples[channel - 1] : nullptr;
}
const void* GetSampleData(int channel) {
  return channel >= 1 && channel <= g_Sound.nHandleCount ? g_Sound.pSampleData[channel - 1] : nullptr;
}
int GetLastSoundId() { return g_Sound.nLastId; }
int GetLastSoundChannel() { return g_Sound.nLastChannel; }
int GetPlayedSoundCount() { return g_Sound.nPlayedCount; }
int GetPlayedSoundId(int n) {
  // After 70 plays, n from 6 to 69 can be asked for; number 5 was overwritten by number 69, as
  // both fall on index 5.
  if (n < 0 || n >= g_Sound.nPlayedCount || n < g_Sound.nPlayedCount - kPlayedSoundLogSize) return 0;
  return g_Sound.nPlayedIds[n % kPlayedSoundLogSize];
}
