// For fuzz targets whose readers need a live engine: one headless world, made once.
#pragma once

class KsWorld;

// Moves into a fresh fuzz folder and makes a 64x64 headless world on a window of its own,
// with the leak check paused (what the font library keeps for good from the device's
// creation is no leak); aborts when the world cannot be made.
//
// What makes an input cheap: the engine's heaps are made first, as the game makes them, so
// that what a reader frees goes back to a pool instead of the process heap (without heaps
// the engine never frees, and libFuzzer's leak check then runs after every input); their
// sanitizer guards keep a write past a block visible. The static pool is larger than the
// game's, with room for the largest tables a reader accepts: a block that does not fit comes
// from the process heap and stays there until the heap goes, so inputs that read such tables
// would pile them up until the memory limit stopped the run. A kept scene with one object
// keeps the world's scene and object tables alive, so a scene made and deleted per input does
// not allocate and clear them each time.
KsWorld* MakeFuzzWorld();
