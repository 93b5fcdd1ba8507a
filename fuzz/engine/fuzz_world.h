// For fuzz targets whose readers need a live engine: one headless world, made once.
#pragma once

class KsWorld;

// Moves into a fresh fuzz folder and makes a 64x64 headless world on a window of its own,
// with the leak check paused (what the font library keeps for good from the device's
// creation is no leak); aborts when the world cannot be made.
KsWorld* MakeFuzzWorld();
