// Big5 <-> GB code tables and the in-place conversion that the fonts object runs on queued
// texts when the texts' encoding differs from its fonts' (never in the shipped game, which
// uses Big5 for both). Table A maps Big5 to GB, table B GB to Big5. Each table has 65536
// entries indexed by a double-byte character read little-endian (first byte low).
#pragma once

#include "platform/win32/win_types.h"

// Copies 65536 entries from each buffer into tables A and B, then frees both buffers with
// FreeMemory. Both must be given.
void LoadCodeTables(WORD* bufferA, WORD* bufferB);
// Does nothing (the tables are static).
void ReleaseCodeTables();
// In place over length bytes (the NUL counted): every byte of 0x80 or more starts a
// double-byte character that is replaced through table A (to == 0) or table B (to == 1).
// Nothing happens when length <= 0 or from == to. Returns 0.
int ConvertCodes(int from, int to, char* text, int length);
// ConvertCodes(1, 0, ...): table A, Big5 texts for GB fonts.
char* ConvertCodesA(char* text, int length);
// ConvertCodes(0, 1, ...): table B, GB texts for Big5 fonts.
char* ConvertCodesB(char* text, int length);

// Builds the two tables' buffers with iconv (code page 950 and GBK) as new tracked blocks for
// LoadCodeTables. A character without a counterpart becomes the full-width question mark of
// the target code. 1 on success, 0 when iconv lacks a code or memory runs out.
int BuildCodeTableBuffers(WORD** bufferA, WORD** bufferB);
// Zeroes both tables (tests).
void ClearCodeTables();
