/*
 * Holds the hook table and routes sound and music through it, choosing between hook and base
 * library at each call, so a hook may be set or cleared between calls.
 */
#include "game/data/game_data_hooks.h"

#include "base/sound/qk_sound.h"

GameDataHooks g_GameDataHooks;

// Assigning a fresh table resets the nested Movement group too.
void ResetGameDataHooks() { g_GameDataHooks = GameDataHooks{}; }

void PlayDataSound(int nId, int nChannel) {
  if (g_GameDataHooks.pfnPlaySampleSound)
    g_GameDataHooks.pfnPlaySampleSound(nId, nChannel);
  else
    PlaySampleSound(nId, nChannel);
}

void PlayDataMusic(int nTrack, int nLoops, int nMode) {
  if (g_GameDataHooks.pfnPlayMusicTrack)
    g_GameDataHooks.pfnPlayMusicTrack(nTrack, nLoops, nMode);
  else
    PlayMusicTrack(nTrack, nLoops, nMode);
}

void StopDataMusic() {
  if (g_GameDataHooks.pfnStopMusicTrack)
    g_GameDataHooks.pfnStopMusicTrack();
  else
    StopMusicTrack();
}
