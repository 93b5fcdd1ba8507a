// Pushed PCM on the sound library stand-in's mixer: the video player's sound track. A PCM stream
// is a playing stream of the open digital driver fed by its owner; it plays what was pushed, in
// order, at its own rate, and silence while nothing is queued. The mix tap shows tests the mixed
// output. Calls come from the main thread; the mixer reads the queue under its lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sound/mss.h"

// A playing stream of the open digital driver at rate Hz with 1 or 2 channels; null when no
// driver is open or the format is not one. Close it with AIL_close_stream.
HSTREAM OpenPcmStream(int rate, int channels);
// Queues count frames (interleaved 16-bit samples of the stream's channel count).
void PushPcmStream(HSTREAM stream, const std::int16_t* frames, std::size_t count);
// Frames queued and not yet mixed.
std::size_t GetPcmStreamQueued(HSTREAM stream);
// Drops everything queued (a video that jumps back to its start).
void ClearPcmStream(HSTREAM stream);

// Called on the audio thread with every block of mixed stereo frames; null removes it.
using MixTap = void (*)(const std::int16_t* frames, int count, void* user);
void SetMixTap(MixTap tap, void* user);
