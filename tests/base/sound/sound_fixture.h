// A data folder with a sound bank and music files, and the sound layer started on it with
// SDL's dummy audio driver (or the driver a test sets before Start).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/sound/qk_sound.h"
#include "platform/win32/win_path.h"
#include "tests/support/temp_dir.h"
#include "tone_files.h"

class SoundFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetExitGameThrows(true);
    g_MemoryCheck = 1;
    ResetMemoryTracker();
    m_pCwd = std::make_unique<wq7::test::ScopedCurrentDir>(m_Dir.path());
    FlushWin32PathCache();
  }
  void TearDown() override {
    ReleaseSound();
    m_pCwd.reset();
    FlushWin32PathCache();
    g_MemoryCheck = 0;
    ResetMemoryTracker();
  }
  // Bank of `count` sounds: sound n is a tone of `frames` frames at amplitude 4000 + n.
  void WriteBank(int count, int frames = 22050) {
    std::vector<std::string> files;
    for (int n = 1; n <= count; ++n) files.push_back(wq7::test::ToneWav(frames, 4000 + n));
    m_Dir.Write("Sound/Sound.bin", wq7::test::SoundBank(files));
  }
  int Start(int soundCount = 3000, int use3D = 0, std::uint32_t flags = 0) {
    m_Record = SoundStartupRecord{};
    m_Record.dwFlags = flags;
    m_Record.pSettings = &m_Settings;
    m_Record.nSoundSource = 1;
    std::snprintf(m_Record.szSoundFormat, sizeof(m_Record.szSoundFormat), "Sound\\JX%%03d.WAV");
    std::snprintf(m_Record.szSoundBank, sizeof(m_Record.szSoundBank), "Sound\\Sound.bin");
    m_Record.nSoundCount = soundCount;
    m_Record.nMusicCount = static_cast<int>(m_MusicNames.size());
    std::snprintf(m_Record.szMusicFolder, sizeof(m_Record.szMusicFolder), "Music\\");
    m_Record.ppMusicNames = m_MusicNames.data();
    m_Record.nMusicSetCount = 4;
    m_Record.ppCDMaps = m_CDMapPointers;
    return InitSound(&m_Record, use3D);
  }

  wq7::test::TempDir m_Dir;
  std::unique_ptr<wq7::test::ScopedCurrentDir> m_pCwd;
  SoundSettings m_Settings{1, 0, 0, 80, 0, 100, 1};
  SoundStartupRecord m_Record{};
  std::vector<const char*> m_MusicNames{"Title.wav", "Field.mp3", "Missing.wav"};
  int m_CDMap[kCDMapLength] = {2, 3, 4};
  const int* m_CDMapPointers[4] = {m_CDMap, m_CDMap, m_CDMap, m_CDMap};
};
