/*
 * The start-up options begin as zeros, and ClearShellOptions restores that state, so a new option
 * needs a line in both places.
 */
#include "game/core/shell_options.h"

std::uint32_t g_OptionFlags;
int g_MemoryTier;
int g_CDDriveIndex;
int g_FontSet;
int g_NoBinkSound;
int g_ScreenshotRequest;
int g_ScreenshotKind;
BattlePostEffectStruct g_BattlePostEffect;

void ClearShellOptions() {
  g_OptionFlags = 0;
  g_MemoryTier = 0;
  g_CDDriveIndex = 0;
  g_FontSet = 0;
  g_NoBinkSound = 0;
  g_ScreenshotRequest = 0;
  g_ScreenshotKind = 0;
  g_BattlePostEffect = {};
}
