// Stand-ins for back-end operations whose data comes with later code: material binding.
// Each answers as the back end does while none of those records exists. Deleted when their
// owners land.
#pragma once

class KsWorld;

// Texture stages used per draw: min(n, the device's blend stages).
void KSSetTextureStageLimit(int deviceIndex, int n);
// The two counters the render passes accumulate for the last frame (0 and 0 without a device).
void KSGetRenderCounters(int deviceIndex, int* primitives, int* vertices);
