// Path, file and ini-line helpers of the launcher's update code: file names and folders of
// paths and addresses, files opened with their folders created, whole-file reads, the XOR
// unscrambling of key files, and the line/key/value/section cutting of "update.ini" style texts.
// Functions that return a text keep it in a process-wide text of their own that their next call
// replaces; a null argument gives a null result. One thread at a time (the patch thread).
#pragma once

#include <cstdio>

// The part after the last "\" or "/" (the whole text when there is none).
const char* GetFileName(const char* path);
// The text up to and including the last "\" or "/" ("" when there is none).
const char* GetFolder(const char* path);
// text with every occurrence of pattern replaced by replacement (" " -> "%20", "." -> ",").
const char* ReplaceAll(const char* text, const char* pattern, const char* replacement);

// When the file cannot be opened for reading, creates every folder along the path; true when
// the file can be opened for reading afterwards.
bool EnsureFolders(const char* path);
// Opens path with mode ("wb"), creating its folders and trying once more when that fails.
FILE* OpenWithFolders(const char* path, const char* mode);
// The size of the file in bytes; 0 when it cannot be opened.
int FileSize(const char* path);
// A new buffer (delete[]) with the whole file and two zero bytes after it, and its size;
// null for a missing or empty file.
unsigned char* ReadWholeFile(const char* path, int* size);
// Byte i of buffer ^= key[i % keyLength]; nothing when buffer or key is null or keyLength is 0.
void XorWithKey(unsigned char* buffer, int count, const unsigned char* key, int keyLength);

// Moves the cursor past a run of the given character.
void SkipChars(char** cursor, char character);
// Cuts the next line off a text in memory (ended by "\r", else by "\n"), terminating it in
// place; copies at most max - 1 characters to out. False when the text is used up.
bool NextLine(char** cursor, char* out, int max);
// The text after the first "=" (leading blanks skipped) to the line end; with a key, only
// when the name before "=" equals key ignoring case. Null without "=".
const char* ValueOf(const char* line, const char* key);
// The text before the first "=", trailing blanks removed; null without "=".
const char* KeyOf(const char* line);
// The text up to and including the first "]"; null without "]".
const char* SectionOf(const char* line);
// The text after the first "]"; null without "]".
const char* AfterSection(const char* line);
