// Streams handed out by the pack-aware lookup: a member of a pack archive as a stream of its
// own (positions count from the member's first byte, the end of the member is the end of the
// stream, so no reader can run into the next member), and the text-mode view of a stream
// (carriage return and line feed read as one line feed, as the Windows runtime does).
#pragma once

#include <cstdio>

#include "platform/win32/win_types.h"

// A read-only stream over size bytes of archive from start on. Takes the archive stream
// (closed with the new one); null (and the archive closed) on failure.
FILE* OpenMemberStream(FILE* archive, DWORD start, DWORD size);
// Reads the rest of source (closing it) and returns a read-only stream of the text with every
// "\r\n" read as "\n"; null on failure.
FILE* OpenTextModeStream(FILE* source);
