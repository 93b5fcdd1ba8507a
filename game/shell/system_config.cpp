/*
 * Keeps the player's system settings between runs as text lines of a key and its numbers. Loading
 * first puts defaults into the game-state block and the shell globals, then lets each recognised
 * line overwrite its own group, so a line that is absent or too short leaves that group at its
 * defaults. Saving prints the same globals back, which means the order of the values must stay
 * alike in ApplySystemLine and SaveSystemConfig.
 */
#include "game/shell/system_config.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "base/core/error_log.h"
#include "engine/core/kestrel_text.h"
#include "game/core/all_design_file.h"
#include "game/core/config_scan.h"
#include "game/core/game_state.h"
#include "game/core/shell_options.h"
#include "game/core/shell_services.h"
#include "platform/win32/win_file.h"

namespace {

const char kVersion[] = "1.0.0.5";

int g_DeviceNumber;  // read from "DEVICE=" and kept; nothing uses it

// A search that may start only at index 0 is a prefix test; it is case-sensitive.
bool StartsWith(const std::string& line, const char* pszStart) {
  return line.rfind(pszStart, 0) == 0;
}

void SetSystemDefaults() {
  GameStateStruct& gs = g_GameState;
  const long nPages = sysconf(_SC_PHYS_PAGES);
  const long nPageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf gives -1 for a figure it cannot supply, which counts here as 0 MB and so as tier 0.
  // Widening before the multiplication keeps the byte count in 64 bits: 32768 pages of 4096 bytes
  // give 128 MB, tier 3.
  g_MemoryTier = MemoryTierFromMegabytes(nPages > 0 && nPageSize > 0
                                             ? static_cast<long long>(nPages) * nPageSize / 1048576
                                             : 0);
  gs.MusicVolume = gs.CDAudioVolume = gs.SoundVolume = 100;
  gs.BattleMode = 1;
  gs.TalkSound = 1;
  gs.DisplaySwitch = 1;
  gs.GuideSwitch = 1;
  gs.BattleSpeed = 100;
  gs.FieldTimers = 1;
  gs.MapDisplayOption = 0;
  gs.Reserved108 = 1;
  gs.Reserved112 = 1;
  gs.Reserved184 = 0;
  gs.FrameInterval = 25;
  // "SET=" defaults.
  gs.KeyRepeatDelay1 = 0;
  gs.DialogSpeed = 100;
  gs.KeyRepeatDelay2 = 0;
  gs.MapLayerSwitch = 0;
  gs.SystemSetting5 = 0;
  // These two start out different, 0 and 1; a SET line with at least eight numbers later gives
  // both the same value.
  gs.EffectsSetting = 0;
  gs.EffectsShown = 1;
  gs.FontChoice = 0;
  gs.MenuSwitch = 0;
  gs.BattleCameraSwitch = 1;
  g_MemoryCheck = 0;
  g_CDDriveIndex = -1;
  g_DeviceNumber = 0;
  g_FontSet = 0;
  g_OptionFlags |= kOptionNoCDAudio;
}

void ApplySystemLine(const std::string& line) {
  GameStateStruct& gs = g_GameState;
  if (StartsWith(line, "DEVICE")) {
    // "DEVICE=%d,%d,%s": two numbers and a word (not used) after the second comma.
    int v[2];
    const char* pEnd = nullptr;
    // The numbers count only when a comma and a non-empty word follow them: "DEVICE=0,1,x" is
    // taken, "DEVICE=0,1" is ignored as a whole.
    if (ScanConfigInts(line.c_str(), "DEVICE=", ',', v, 2, &pEnd) == 2 && *pEnd++ == ',') {
      while (std::isspace(static_cast<unsigned char>(*pEnd))) ++pEnd;
      if (*pEnd) {
        g_DeviceNumber = v[0];
        g_FontSet = v[1];
      }
    }
  } else if (StartsWith(line, "VOLUME")) {
    int v[3];
    if (ScanConfigInts(line.c_str(), "VOLUME=", ',', v, 3) == 3) {
      gs.MusicVolume = v[0];
      gs.CDAudioVolume = v[1];
      gs.SoundVolume = v[2];
    }
  } else if (StartsWith(line, "SET")) {
    int v[9];
    // "SET=%d,%d,...": a tenth and further numbers are ignored.
    const int nRead = ScanConfigInts(line.c_str(), "SET=", ',', v, 9);
    if (nRead >= 8) {
      gs.KeyRepeatDelay1 = v[0];
      gs.DialogSpeed = v[1];
      gs.KeyRepeatDelay2 = v[2];
      gs.MapLayerSwitch = v[3];
      gs.SystemSetting5 = v[4];
      gs.EffectsSetting = gs.EffectsShown = v[5];
      gs.FontChoice = v[6];
      gs.MenuSwitch = v[7];
    }
    // Files with eight values are accepted too; the ninth then falls back to 1, its default.
    gs.BattleCameraSwitch = nRead >= 9 ? v[8] : 1;
  } else if (StartsWith(line, "MemoryCheck")) {
    g_MemoryCheck = StartsWith(line, "MemoryCheck=ON") ? 1 : 0;
  }
}

}  // namespace

int MemoryTierFromMegabytes(long long nMegabytes) {
  // The first match wins, so the limits must stay in falling order.
  if (nMegabytes >= 250) return 4;
  if (nMegabytes >= 122) return 3;
  if (nMegabytes >= 90) return 2;
  if (nMegabytes >= 60) return 1;
  return 0;
}

void LoadSystemConfig() {
  SetSystemDefaults();
  FILE* pFile = GameConfigFileName[0] ? ShellOpenFile(GameConfigFileName, "rt") : nullptr;
  if (pFile) {
    char line[kConfigLineLength];
    while (KSReadLine(pFile, line, sizeof(line)) >= 0) {
      KSCleanLine(line);
      if (line[0]) ApplySystemLine(line);
    }
    std::fclose(pFile);
  }
  // The game always uses the traditional-Chinese glyph fonts.
  g_FontSet = 0;
}

int SaveSystemConfig() {
  if (!GameConfigFileName[0]) return 0;
  SetFileAttributesA(GameConfigFileName, FILE_ATTRIBUTE_NORMAL);  // clears the read-only bit
  // Written also when the file does not exist yet, so the setup's choices are not lost.
  FILE* pFile = ShellOpenFile(GameConfigFileName, "w+t");
  if (!pFile) return 0;
  const GameStateStruct& gs = g_GameState;
  // The closing 0 is the word the loader insists on after the second comma; without it the line
  // would be skipped.
  std::fprintf(pFile, "DEVICE=0,%d,0\n", g_FontSet);
  std::fprintf(pFile, "VOLUME=%d,%d,%d\n", gs.MusicVolume, gs.CDAudioVolume, gs.SoundVolume);
  // Values 8 and 9 are written too, so that a restart keeps them.
  std::fprintf(pFile, "SET=%d,%d,%d,%d,%d,%d,%d,%d,%d\n", gs.KeyRepeatDelay1, gs.DialogSpeed,
               gs.KeyRepeatDelay2, gs.MapLayerSwitch, gs.SystemSetting5, gs.EffectsSetting,
               gs.FontChoice, gs.MenuSwitch, gs.BattleCameraSwitch);
  // No branch of ApplySystemLine matches this line, so it has no effect on loading.
  std::fprintf(pFile, "Version=%s\n", kVersion);
  if (g_MemoryCheck == 1) std::fprintf(pFile, "MemoryCheck=ON\n");
  // Flushing first brings a late write error to light before the result is taken. The close stands
  // left of the && below, so it runs even after a failed write.
  const bool bOk = std::fflush(pFile) == 0 && !std::ferror(pFile);
  return std::fclose(pFile) == 0 && bOk ? 1 : 0;
}
