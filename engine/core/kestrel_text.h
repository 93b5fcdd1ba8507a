// The engine's text, path and file-type utilities: the line readers of the engine's text
// files (scene, character, motion, shader and effect files, and the game's 3D options files),
// line cleaners, blank-separated keyword parsers, path building and splitting, the file-type
// table, and the file search along a world's search paths through the pack-aware opener.
#pragma once

#include <cstdio>
#include <string>

#include "platform/win32/win_types.h"

// Longest path the search functions build, terminator included: outputs of KSMakePath,
// KSFindFile and KSFindSequenceFile must hold this many bytes.
constexpr int KS_PATH_LENGTH = 512;

// File-type codes of KSGetFileType.
enum KsFileType {
  KS_FILE_UNKNOWN = -1,
  KS_FILE_BMP = 1,
  KS_FILE_JPG = 2,
  KS_FILE_TGA = 3,
  KS_FILE_LZ3 = 5,
  KS_FILE_LZC = 6,
  KS_FILE_QV3 = 14,
  KS_FILE_QVC = 15,
  KS_FILE_QVN = 16,
  KS_FILE_QVK = 17,
  KS_FILE_QVS = 18,
  KS_FILE_QV4 = 19,
  KS_FILE_X = 20,
  KS_FILE_CFX = 21,
  KS_FILE_OBJ = 22,
  KS_FILE_BW3 = 64,
  KS_FILE_BWC = 65,
  KS_FILE_BWM = 66,
  KS_FILE_BWN = 67,
};

// 1 when equal (ASCII letters folded when asked, never the second byte of a Big5 character;
// up to 255 characters compared), else 0; 0 when either is null.
int KSStringCompare(const char* a, const char* b, int foldCase);
// The bytes KSStringCompare(a, b, 1) compares: two names match exactly when these are equal.
std::string KSFoldedName(const char* s);

// "dir\name.ext", or "name.ext" for a null directory; cut to KS_PATH_LENGTH.
void KSMakePath(char* out, const char* directory, const char* name, const char* extension);

// One logical line of an engine text file into out (capacity bytes, terminator included):
// tabs read as blanks, "/" as "\", a backslash anywhere continues the line over the next
// line end, CR, LF and CRLF end a line, and a line whose first non-blank character is "#"
// is a comment and reads as empty. The second byte of a Big5 character is always stored as
// it is (a 0x5C there is no backslash). A longer line is cut; the rest of it is skipped.
// Returns the stored length, 0 for an empty line, -1 at the end of the file.
int KSReadLine(FILE* file, char* out, int capacity);
// One physical line, tabs as blanks; same results.
int KSReadPlainLine(FILE* file, char* out, int capacity);

// The engine text buffer: one global text read as if it were a file.
void KSSetTextBuffer(const char* text, int sizeHint);
// Frees the engine text buffer (when the last world goes).
void KSFreeTextBuffer();
// Like KSReadPlainLine; without a file it reads the engine text buffer.
int KSReadTextLine(FILE* file, char* out, int capacity);
// Bytes left to read in the file or in the engine text buffer; -1 when a file cannot tell.
long KSTextBytesLeft(FILE* file);
// Next byte (0..255) of the file or of the engine text buffer (its terminator included);
// -1 at the end.
int KSGetTextChar(FILE* file);

// Tabs and double quotes become blanks; leading and trailing blanks are removed.
void KSCleanLine(char* line);
// As KSCleanLine, and each of "{", "}", "[", "]" is set apart by a blank on each side (not
// the second byte of a Big5 character); the line grows, so capacity (bytes) bounds it.
void KSCleanBracketLine(char* line, int capacity);

// Up to count values from the blank-separated tokens of line (after the keyword when one
// is given, compared without case). A null line goes on in the line given last. Numbers
// past the range read as the nearest int, or as an infinity.
void KSParseIntegers(const char* line, const char* keyword, int* values, int count);
void KSParseFloats(const char* line, const char* keyword, float* values, int count);

// Splits a path at its last backslash and first dot after it; returns the extension's
// file type, or -1. Each output, when given, must hold the path's length + 1 bytes. Here
// and in KSParentPath the second byte of a Big5 character is never a backslash.
int KSGetFileType(const char* path, char* directory, char* name, char* extension);
// Removes trailing backslashes, then cuts the path at its last backslash.
void KSParentPath(char* path);
// 1 when the file opens loose or from a pack archive.
int KSFileExists(const char* path);

// Finds a file in a directory, or along two search paths and then their parents, trying
// the extension or else the candidate extensions in order. 1 with the path in out, or 0.
int KSFindFile(char* out, const char* directory, const char* name, const char* extension,
               const char* searchPath1, const char* searchPath2, const char* candidate1,
               const char* candidate2, const char* candidate3, const char* candidate4);
// The same without the parents, with three candidates; "lsi" and "lst" sequences named
// with two trailing digits are found by the name without them.
int KSFindSequenceFile(char* out, const char* directory, const char* name, const char* extension,
                       const char* searchPath1, const char* searchPath2, const char* candidate1,
                       const char* candidate2, const char* candidate3);

// The n bytes at offset (advanced by n), or null when they are not all inside the block.
const BYTE* KSTakeBytes(const BYTE* block, int* offset, int n, int length);
// Appends n bytes, growing the buffer in its heap by 1024000 bytes (or more) when full;
// returns the buffer, which may have moved, or null when it could not grow (the old
// buffer is then still valid).
BYTE* KSAppendBytes(BYTE* buffer, int* length, const void* source, int n, int* capacity);
