// Windows conveniences of the archive library's system layer: the message pump, the 16-bit
// top-down bitmap block with its colour masks, and program start. The archive code itself does
// not use them; they belong to the same layer for the launcher's tools.
#pragma once

#include <cstdint>

#include "platform/win32/win_gdi.h"

// Compression of a bitmap whose pixels are described by three colour masks.
constexpr DWORD PAK_BI_BITFIELDS = 3;

// Dispatches every waiting window message of the thread; a quit message stops it and stays
// waiting for the caller's own message loop.
void PumpMessages();

// One zeroed block (FreeBlock) with a bitmap information header for width x height pixels of
// 16 bits, rows top-down, bit-field compression; then the masks 0xF800, 0x07E0, 0x001F; then
// the pixels. The three out pointers point into the block. Null for a size that is not
// positive or too big (nothing is set then).
void* CreateBitmap16(int width, int height, BITMAPINFOHEADER** header, std::uint32_t** masks, std::uint16_t** pixels);
// Turns top-down rows into bottom-up ones and back (negates the height).
void FlipBitmapRows(BITMAPINFOHEADER* header);

// Starts program with arguments, in a new process group, without a shell; its handle is not
// kept. Without arguments program may carry them: it is cut at the first blank before which it
// names an existing file and the rest (leading blanks dropped) becomes the arguments. The
// arguments are words separated by blanks; double quotes group a word and are removed.
// 1 when it started, else 0.
int StartProgram(const char* program, const char* arguments);
