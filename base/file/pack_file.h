// The pack-aware file lookup: every data file of the game and every text file of the engine is
// opened or loaded by name through here, from the loose files, the pack slots and the ZIP
// archives in fixed orders; the first source that has the name wins, so patch and expansion
// archives override the base ones:
//   OpenPackFile       loose; pack slots 9, 13, 14, 12, 11, 10, 15, 0, 2
//   LoadPackFile       ZIP 0; pack slot 14; ZIP 6; the caller's ZIP id; loose
//   OpenPackImageFile, ReadPackImageFile
//                      pack slot 8; pack slot 14; loose
// A stream of a pack member is a stream of its own: positions count from the member's first
// byte and it ends where the member ends. Blocks are tracked (FreeMemory). Nothing here ends
// the program; a name no source has gives null and, through the loose step, a pending report
// message such as "<name> file open failed".
#pragma once

#include <cstdio>

#include "platform/win32/win_types.h"

// Where OpenPackImageFile found a file: the start offset and size inside the stream it
// returned. Member streams start at the member, so the start offset is 0 and the size is the
// member's length; a loose file gives 0 and 0.
struct PackImagePlacement {
  DWORD dwStart;
  DWORD dwSize;
};

// The file as a stream and its length; with textMode, "\r\n" reads as "\n". Null when no
// source has it (no message).
FILE* OpenPackFile(const char* name, DWORD* sizeOut, int textMode);
// Whether OpenPackFile would find the file: a loose file is checked without opening it, a
// pack member is opened and closed again.
bool CanOpenPackFile(const char* name);
// The whole file in a new tracked block and its length.
BYTE* LoadPackFile(const char* name, int zipId, DWORD* sizeOut);
// The flag and pack number are passed by callers and not used.
FILE* OpenPackImageFile(const char* name, int flag, int packNumber, PackImagePlacement* placement);
// Reads the first count bytes of the file into the buffer (the three values are not used);
// 1 when all count bytes came.
int ReadPackImageFile(const char* name, DWORD value1, DWORD value2, DWORD value3, void* buffer, DWORD count);
// The member's stream from one pack slot.
FILE* OpenXfPackSlotStream(const char* name, int slot, DWORD* sizeOut, int textMode);
// The member of one pack slot in a new tracked block; sizeOut is required.
BYTE* LoadXfPackSlotFile(const char* name, int slot, DWORD* sizeOut);
