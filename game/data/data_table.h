// The common layout of the game's binary data tables and the one loader every table owner
// uses: a 40-byte ID text, the record count at offset 40, header words and data after it.
// Owners (events, items, shops, recipes, pets, ...) load through LoadDataTable, check their
// counts with the bounds helpers below, and turn stored text offsets into a pointer array.
#pragma once

#include <cstdint>

#include "platform/win32/win_types.h"

constexpr DWORD kDataTableIdSize = 40;
constexpr DWORD kDataTableCountOffset = 40;
constexpr DWORD kDataTableDataOffset = 44;
// The binary tables sit in ZIP archive 3.
constexpr int kDataTableZipId = 3;

// ASCII letters folded to lower case; ID texts compare without regard to case.
inline int LowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// A signed little-endian word at an offset the caller has checked.
inline std::int32_t ReadTableInt(const BYTE* p) {
  return static_cast<std::int32_t>(static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
                                   static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24);
}

// 1 when the ID text at offset 0 equals the design value, ASCII letters without regard to
// case, up to the first NUL of either; the stored text ends at the NUL or at byte 40, so
// anything after its NUL is ignored. 0 for a block shorter than the ID field.
int DataTableIdMatches(const BYTE* pBlock, DWORD dwSize, const char* pszIdStr);

// Loads a whole table through LoadPackFile (ZIP archive 3). A missing file ends the program:
// with pszMissingMsg as the report text (code 0), or, where the owner names none, "%s file
// open failed" with the file name (code 1). With an ID value, a wrong ID text or a file too
// short for the count word ends it with "%s file format error" and the file name (code 6).
// Returns the tracked block (free it with ReleaseDataTable) and its size.
BYTE* LoadDataTable(const char* pszFileName, const char* pszIdStr, const char* pszMissingMsg, DWORD* pdwSize);
// Frees a table block and clears the pointer; a null block does nothing.
void ReleaseDataTable(BYTE*& pBlock);
// Ends the program with "%s file format error" filled with the file name (code 6): the one
// report for a table whose counts or offsets do not fit its file (reported at the caller's
// source file and line).
[[noreturn]] void DataTableFormatError(const char* pszFileName, const char* pszSourceFile, int nLine);

// 1 when count records of recordSize bytes starting at offset lie inside a block of size
// bytes (a negative count never fits). The sum is computed in 64 bits.
int DataTableSpanFits(DWORD dwSize, std::int64_t nOffset, std::int64_t nCount, std::int64_t nRecordSize);

// Resolves an offset table of nCount u32 entries at dwTableOffset whose texts lie in the
// string block from dwStringStart to the end of the block: writes the address of text i to
// ppTexts[i]. The file block is never written (on 64-bit a pointer does not fit a stored
// word). Every offset must fall inside the string block and its text must end with a NUL
// inside the block; otherwise 0. On success, *pdwNextBlock (when given) receives the offset
// of the byte after the NUL of the last text (dwStringStart when nCount is 0): where a chained
// table's next string block starts.
int ResolveTextTable(const BYTE* pBlock, DWORD dwSize, DWORD dwTableOffset, DWORD nCount, DWORD dwStringStart,
                     const char** ppTexts, DWORD* pdwNextBlock);

// One offset table of a chain: where its entries lie, how many, and where its pointers go.
struct ChainedTextTable {
  DWORD dwTableOffset;
  DWORD nCount;
  const char** ppTexts;
};
// Resolves chained tables in order: the first table's texts are relative to dwFirstStringStart,
// each further table's to the byte after the NUL of the previous table's last text. 0 as soon
// as one table does not fit.
int ResolveChainedTextTables(const BYTE* pBlock, DWORD dwSize, const ChainedTextTable* pTables, int nTables,
                             DWORD dwFirstStringStart);
