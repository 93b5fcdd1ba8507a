// The system configuration file (named by the design value GameConfigFileName): volumes and
// the player's system settings. LoadSystemConfig sets the defaults and reads it at start-up
// into the game-state block and the shell options; SaveSystemConfig writes it back when the
// system setup menu closes.
#pragma once

// Sets the defaults (game-state words, memory tier, CD drive, font set, option bit 0x2) and
// reads the file; a missing file leaves the defaults.
void LoadSystemConfig();

// Writes DEVICE, VOLUME, SET (values 1 to 9), Version and, when tracking is on, MemoryCheck
// lines; creates the file when it does not exist. Returns 1 when the file was written.
int SaveSystemConfig();

// The memory tier from the physical memory in MB: 250 or more 4, 122 3, 90 2, 60 1, else 0.
int MemoryTierFromMegabytes(long long nMegabytes);
