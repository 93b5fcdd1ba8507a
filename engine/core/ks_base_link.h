// The engine's only calls into the base library: its random generator, the pack-aware
// opener, the tracked allocator, the error log and the fatal exit report. Each is one
// forwarding function, so the engine depends on the base library in these few places.
#pragma once

#include <cstddef>
#include <cstdio>

// The base library's random generator (0..32767), shared with the game.
int KSBaseNextRandom();
// Seeds the base library's random generator with the current time (a world's creation).
void KSBaseSeedRandom();

// Opens a file loose or from the pack archives (no size, no text mode); null when absent.
FILE* KSBaseOpenPackFile(const char* name);
// Whether KSBaseOpenPackFile would find the file, without opening a loose file.
bool KSBaseCanOpenPackFile(const char* name);

// Tracked allocation of n bytes (not cleared) under the caller's source file and line.
void* KSBaseAllocate(std::size_t n, const char* file, int line);
// The same with the bytes cleared.
void* KSBaseAllocateZeroed(std::size_t n, const char* file, int line);
void KSBaseFree(void* block);

// One line into the error log (printf style).
void KSBaseErrorLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The fatal exit report: logs, shows and ends the program. Never returns.
[[noreturn]] void KSBaseExitGame(const char* file, int line, const char* message);
