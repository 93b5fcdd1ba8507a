// Shell options that the start-up readers fill and the rest of the game reads: option
// switches, memory tier, CD drive and glyph-font set. (The memory tracker's switch,
// g_MemoryCheck, is the base library's.)
#pragma once

#include <cstdint>

// g_OptionFlags bits.
constexpr std::uint32_t kOptionNoDirectInput = 0x1;  // "/NINPUT"
constexpr std::uint32_t kOptionNoCDAudio = 0x2;      // "/NAUDIO"; always set by the system configuration
constexpr std::uint32_t kOptionNoSound = 0x4;        // "/NSOUND"
constexpr std::uint32_t kOptionCantonese = 0x10;     // "/Cantonese"

extern std::uint32_t g_OptionFlags;
extern int g_MemoryTier;     // 0..4 from the physical memory, or the command line
extern int g_CDDriveIndex;   // -1: no CD drive configured
extern int g_FontSet;        // glyph-font set; always 0 after the system configuration

extern int g_NoBinkSound;        // "/NBS": videos play without sound
extern int g_ScreenshotRequest;  // 0 none, 1 pending; cleared by the end of frame
extern int g_ScreenshotKind;     // 1 JPEG, 2 BMP

// Settings of the battle scene's post effect (SetBattlePostEffectDefaults).
struct BattlePostEffectStruct {
  int nMode;  // 0 off, 1 on
  int nBufferWidth;
  int nBufferHeight;
  int nLevels;
  float fValue1;
  float fValue2;
};
extern BattlePostEffectStruct g_BattlePostEffect;

// Zeroes the whole group above (the game main does this once before reading the
// configuration files).
void ClearShellOptions();
