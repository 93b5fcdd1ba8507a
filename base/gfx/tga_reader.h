// The TGA reader of the 2D library: ReadTGA decodes an uncompressed or run-length true-colour
// (or colour-mapped index) picture into a new top-down buffer, LoadTGA makes a 16-bit surface
// from one. Nothing in the game calls them; they are part of the library as shipped.
#pragma once

#include <cstddef>

#include "platform/win32/win_types.h"

class CQKSurface;

// Decodes a TGA file (fromMemory 0: source is a file name) or the sourceSize bytes at source
// (fromMemory non-zero) into a new tracked buffer (free with FreeMemory), rows top-down.
// to32 0: 3 bytes B, G, R per pixel (1 for 8-bit files), only 24-bit uncompressed pictures
// converted; to32 1: 4 bytes R, G, B, A (1 for 8-bit files). Pictures of other kinds leave a
// zeroed buffer. Returns 1, or 0 when the file cannot be read, is cut short or a buffer cannot
// be had.
int ReadTGA(const void* source, BYTE** pixels, int* width, int* height, int to32, int fromMemory,
            size_t sourceSize = 0);

// A new tracked 16-bit surface with the picture drawn at (0, 0), drawWidth x drawHeight of it
// (0: the picture's own size); useColorKey gives it the screen colour key. Null on failure
// (a failed read is reported as "LoadTGA error").
CQKSurface* LoadTGA(const void* source, int drawWidth, int drawHeight, int fromMemory, int useColorKey,
                    size_t sourceSize = 0);
