// The pack manager: 16 fixed pack slots, each holding the XFileSystem of one .pak archive under
// "Pack\" (opened once at start-up when its file exists, kept for the whole run). The
// pack-aware lookup (pack_file.h) is its only client. Single thread.
#pragma once

#include <cstdio>

#include "platform/win32/win_types.h"

class XFileSystem;

constexpr int kPackSlotCount = 16;

// The archive file of a slot ("" for the slots never used).
const char* GetPackSlotName(int slot);
// Opens every slot whose file exists (each object is tracked under ".\Src\XfPackManager").
void InitXfPackManager();
// Closes and frees every open slot.
void ReleaseXfPackManager();
// The slot's archive object, or null.
XFileSystem* GetXfPackSlot(int slot);
// The member of the slot's archive as a stream of its own (positions from the member's first
// byte, ending at its end) and its length; null for a slot outside 0..15, a null or empty
// path, an empty slot or a member not found.
FILE* OpenXfPackSlotFile(int slot, const char* memberPath, DWORD* sizeOut);
// True when the name is not empty and the file opens for reading.
bool PackFileExists(const char* name);
