// The cfx effect file: the text utilities of the effect module and what the two readers
// (KsFX::Load, KsFXExt::Load in ks_fx_cfx_reader.cpp) and the two writers (KsFX::Save,
// KsFXExt::Save in ks_fx_cfx_writer.cpp) share: the one line reader, blank-separated tokens,
// the channel and blend tables, and the date the writers stamp.
//
// Lines hold at most 255 characters: a longer line is cut there and the rest of it skipped.
#pragma once

#include <cstdio>

#include "engine/core/ks_handle.h"
#include "platform/win32/win_time.h"

class KsFX;

// A line buffer of the readers: 255 characters and the terminator.
constexpr int KS_FX_LINE_LENGTH = 256;
// Object identifiers that a file can give: 1 to 1023.
constexpr int KS_FX_MAX_OBJECTS = 1024;

// Copies the text into out (strlen + 1 bytes) with every "\" turned into "/".
void KSToForwardSlashes(char* out, const char* text);
// One line of an effect file into line (KS_FX_LINE_LENGTH bytes): "/" read as "\", tabs as
// blanks, a line feed or NUL ends it (not stored), a backslash stays. Its length, 0 for an
// empty line, -1 at the end of the file when nothing was read.
int KSReadFXLine(FILE* file, char* line);
// 1 when the text (cleaned, at most 255 characters, an optional sign) holds only digits and
// at most one "."; a carriage return or vertical tab ends the test early. "" and "-" are 1.
int KSIsNumber(const char* text);
// As KSIsNumber with digits only.
int KSIsInteger(const char* text);
// The count of the "Object"/"Objects" line after a valid "FX" header line of the file; 0 when
// it cannot be opened, has no valid header (a third token below 0) or no count line.
int KSReadFXObjectCount(const char* fileName);
// A new empty temporary file named "Tep....tmp" in the temporary folder, its path into out
// (MAX_PATH bytes): 1, or 0 after a message box.
int KSMakeTempFileName(char* out);
// One chunk of the engine's chunked files through the low-level write: with a type, a header
// of type, index and size (32-bit words); then, with data, size bytes. 1 when all was written.
int KSWriteChunk(int fd, DWORD type, const void* data, DWORD size, DWORD index);
// Tints a billboard element blue by the percentage (colour 0 0 percentage/100, opacity 0.3)
// and gives its object alpha blending.
void KSTintBillboard(void* unused, KsID object, int element, float percentage);

// ---- Shared by the readers and writers.

// The line reader of both readers: KSReadFXLine, and with the continuation switch the base
// form, in which a backslash is dropped and lets the line go on over the next line end.
int KSFXReadLine(FILE* file, char* line, int continuation);

// The blank-separated tokens of one cleaned line, split in place.
class KsFXTokens {
 public:
  explicit KsFXTokens(char* line) : m_pNext(line) {}
  // The next token, or null.
  const char* Next();
  // Up to n reals (atof) from the next tokens; the number read.
  int Floats(float* out, int n);
  // Up to n integers (KSFXAtoi) from the next tokens; the number read.
  int Integers(int* out, int n);

 private:
  char* m_pNext;
};

// atoi that saturates at the int range instead of overflowing.
int KSFXAtoi(const char* text);
// The real truncated toward zero, saturated at the int range (NaN gives 0).
int KSFXTruncate(float value);

// The name of a channel code as the writers print it: the channel table for 0 to 15, the
// blend table for 100 to 120; "NONE" for any other code.
const char* KSFXChannelName(int code);
// The code of a key line's channel name (ASCII case ignored) and its value count: the channel
// table, and with the extended switch also the blend channels the extended reader takes; 0
// for "NONE" and unknown names.
int KSFXChannelCode(const char* name, int extended, int* valueCount);

// The local date the writers stamp into the header: GetLocalTime unless a test sets a hook
// (null restores it).
void KSFXSetDateHook(void (*hook)(SYSTEMTIME* date));
void KSFXGetDate(SYSTEMTIME* date);

// Reads an effect file from the stream into the effect: the extended dialect (KsFXExt::Load)
// or the base one (KsFX::Load). Lines ending past start + length are not read (a length below
// 0: to the end of the stream). The readers' core; the stream stays open.
void KSFXReadEffect(KsFX* fx, FILE* stream, long start, long length, int extended);
