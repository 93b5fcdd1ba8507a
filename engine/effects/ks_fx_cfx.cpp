/*
 * Holds the low-level pieces for reading and writing effect files. A line is read into a buffer,
 * cut into tokens in place and turned into numbers, while a channel name is mapped to its code and
 * the count of values that belong to it. Tokens point into the line buffer, so they last only
 * until the next line is read into it. Chunk writing, temporary names and the date serve output;
 * the date can be replaced by a hook.
 */
#include "engine/effects/ks_fx_cfx.h"

#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_geometry_handle.h"
#include "engine/effects/ks_fx_blend.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx_object.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_path.h"

// ---- Lines.

int KSFXReadLine(FILE* file, char* line, int continuation) {
  // stored tells an empty line, which returns 0, from the end of the file, which returns -1. With
  // continuation, "ab\" followed by "cd" gives "abcd" and 4. line must hold KS_FX_LINE_LENGTH
  // bytes.
  int length = 0;
  bool stored = false, joined = false;
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    if (c == '\n') {
      // A dropped backslash carries the line over this line end.
      if (joined) {
        joined = false;
        continue;
      }
      stored = true;
      break;
    }
    if (c == '\0') {
      stored = true;
      break;
    }
    char ch = static_cast<char>(c);
    if (ch == '\t') ch = ' ';
    // The else matters: a slash just turned into a backslash is kept as a path separator and never
    // joins lines.
    if (ch == '/') ch = '\\';
    else if (ch == '\\' && continuation) {
      joined = true;
      continue;
    }
    // Past the buffer the rest of the line is skipped.
    if (length < KS_FX_LINE_LENGTH - 1) line[length++] = ch;
    stored = true;
  }
  line[length] = '\0';
  if (length > 0) return length;
  return stored ? 0 : -1;
}

int KSReadFXLine(FILE* file, char* line) { return KSFXReadLine(file, line, 0); }

// ---- Tokens and numbers.

const char* KsFXTokens::Next() {
  while (*m_pNext == ' ') ++m_pNext;
  if (!*m_pNext) return nullptr;
  char* token = m_pNext;
  while (*m_pNext && *m_pNext != ' ') ++m_pNext;
  // The space is overwritten to end the token. At the end of the text the pointer stays on the
  // terminator, so further calls keep returning null.
  if (*m_pNext) *m_pNext++ = '\0';
  return token;
}

// The count is tested before Next, so no token is used up once out is full. A short line returns
// fewer than n and leaves the rest of out unset; text that is no number reads as 0.
int KsFXTokens::Floats(float* out, int n) {
  int read = 0;
  for (const char* token; read < n && (token = Next());) out[read++] = static_cast<float>(std::atof(token));
  return read;
}

int KsFXTokens::Integers(int* out, int n) {
  int read = 0;
  for (const char* token; read < n && (token = Next());) out[read++] = KSFXAtoi(token);
  return read;
}

// long may be wider than int, so the result is limited: "3000000000" gives INT_MAX.
int KSFXAtoi(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

int KSFXTruncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483520.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

// Writes one character for each one read, so out may be text itself; otherwise it needs the same
// length plus the terminator.
void KSToForwardSlashes(char* out, const char* text) {
  for (; *text; ++text, ++out) *out = *text == '\\' ? '/' : *text;
  *out = '\0';
}

namespace {

// Works on a copy because KSCleanLine edits its argument. Null counts as empty text, and empty
// text passes. One leading sign is allowed and, with allowPoint, a single point: "-1.5" passes,
// "1.2.3" and "1e5" do not.
int KSFXNumberTest(const char* text, int allowPoint) {
  char copy[KS_FX_LINE_LENGTH];
  std::strncpy(copy, text ? text : "", sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  KSCleanLine(copy);
  const char* at = copy;
  if (*at == '-' || *at == '+') ++at;
  int points = 0;
  for (; *at && *at != '\r' && *at != '\v'; ++at) {
    if (*at >= '0' && *at <= '9') continue;
    if (allowPoint && *at == '.' && ++points == 1) continue;
    return 0;
  }
  return 1;
}

}  // namespace

int KSIsNumber(const char* text) { return KSFXNumberTest(text, 1); }
int KSIsInteger(const char* text) { return KSFXNumberTest(text, 0); }

int KSReadFXObjectCount(const char* fileName) {
  FILE* file = Win32Fopen(fileName, "rb");
  if (!file) return 0;
  char line[KS_FX_LINE_LENGTH];
  int count = 0, header = 0;
  while (KSReadLine(file, line, sizeof line) >= 0) {
    KSCleanLine(line);
    if (!line[0] || line[0] == '#') continue;
    KsFXTokens tokens(line);
    const char* keyword = tokens.Next();
    if (!header) {
      if (!KSStringCompare(keyword, "FX", 1)) continue;
      const char* version = tokens.Next();
      const char* third = tokens.Next();
      // The header needs two more tokens, the second not negative; otherwise reading stops and the
      // count stays 0. Object lines are looked at only after a valid header.
      if (!version || !third || std::atof(third) < 0.0) break;
      header = 1;
    } else if (KSStringCompare(keyword, "Object", 1) || KSStringCompare(keyword, "Objects", 1)) {
      if (const char* value = tokens.Next()) {
        count = KSFXAtoi(value);
        break;
      }
    }
  }
  std::fclose(file);
  return count;
}

int KSMakeTempFileName(char* out) {
  char folder[260];
  if (GetTempPathA(sizeof folder, folder) == 0) {
    MessageBoxA(nullptr, "Get Temp Path Failed!!", nullptr, MB_OK);
    return 0;
  }
  // With a unique number of 0 GetTempFileNameA also creates the file, so the caller has to remove
  // it. out needs room for a full path of 260 characters.
  if (GetTempFileNameA(folder, "Tep", 0, out) == 0) {
    MessageBoxA(nullptr, "Get TempFile Failed!!", nullptr, MB_OK);
    return 0;
  }
  return 1;
}

// The header is 12 bytes in the order type, index, size, unlike the parameters. Type 0 writes data
// alone, and null data writes the header alone: type 5, index 2 and size 16 with data come to 28
// bytes. A short write returns 0 and leaves what was written.
int KSWriteChunk(int fd, DWORD type, const void* data, DWORD size, DWORD index) {
  if (type != 0) {
    const std::uint32_t header[3] = {type, index, size};
    // The cast keeps the comparison signed; against an unsigned sizeof, a result of -1 would look
    // like a huge count.
    if (::write(fd, header, sizeof header) < static_cast<ssize_t>(sizeof header)) return 0;
  }
  if (data && ::write(fd, data, size) < static_cast<ssize_t>(size)) return 0;
  return 1;
}

// A percentage of 50 gives a blue of 0.5. Colour and opacity go to the one element, but the blend
// mode is applied to the whole object.
void KSTintBillboard(void* /*unused*/, KsID object, int element, float percentage) {
  KsBillboardHandle billboard(object, element);
  billboard.SetColor(0.0f, 0.0f, percentage / 100.0f);
  billboard.SetOpacity(0.3f);
  KSFXApplyBlendMode(object, KS_FX_BLEND_ALPHA, 0);
}

// ---- Channel tables.

namespace {

struct KsFXChannelEntry {
  const char* pszName;
  int nValues;
};

// Indexed by code; 0 is no channel.
constexpr KsFXChannelEntry kFXChannels[] = {
    {"NONE", 0},        {"LocalRotation", 4},  {"LocalTranslation", 3}, {"LocalScale", 3},
    {"GlobalRotation", 4}, {"GlobalTranslation", 3}, {"GlobalScale", 3}, {"VertexColor", 3},
    {"Opacity", 1},     {"Visibility", 1},     {"Enable", 1},           {"Resize", 2},
    {"UV_Translate", 2}, {"UV_Rotate", 1},     {"UV_Scale", 2},         {"Emit", 1},
};

// Indexed by code - 100.
constexpr const char* kFXBlendChannels[] = {
    "NONE",           "LocalRotationBlend", "LocalTranslationBlend", "LocalScaleBlend",
    "GlobalRotationBlend", "GlobalTranslationBlend", "GlobalScaleBlend", "VertexColorBlend",
    "OpacityBlend",   "VisibilityBlend",   "EnableBlend",           "ResizeBlend",
    "UV_TranslateBlend", "UV_RotateBlend",  "UV_ScaleBlend",         "EmitBlend",
    "RollBlend",      "StillImageBlend",   "VertexColorBlendByParticle", "OpacityBlendByParticle",
    "ResizeBlendByParticle",
};

constexpr int kFXChannelCount = static_cast<int>(sizeof kFXChannels / sizeof kFXChannels[0]);
constexpr int kFXBlendCount = static_cast<int>(sizeof kFXBlendChannels / sizeof kFXBlendChannels[0]);

}  // namespace

const char* KSFXChannelName(int code) {
  if (code >= 0 && code < kFXChannelCount) return kFXChannels[code].pszName;
  if (code >= 100 && code < 100 + kFXBlendCount) return kFXBlendChannels[code - 100];
  return "NONE";
}

// Both searches start at 1, so "NONE" is never found. "ResizeBlend" gives 111 with 2 values when
// extended is set and 0 otherwise; "LocalScaleBlend" gives 0 either way, though KSFXChannelName
// knows it as 103.
int KSFXChannelCode(const char* name, int extended, int* valueCount) {
  for (int code = 1; code < kFXChannelCount; ++code)
    if (KSStringCompare(name, kFXChannels[code].pszName, 1)) {
      *valueCount = kFXChannels[code].nValues;
      return code;
    }
  if (extended)
    for (int i = 1; i < kFXBlendCount; ++i) {
      // Only the blend channels some extended kind holds are read.
      const int values = KSFXBlendValueCount(100 + i);
      if (values > 0 && KSStringCompare(name, kFXBlendChannels[i], 1)) {
        *valueCount = values;
        return 100 + i;
      }
    }
  *valueCount = 0;
  return 0;
}

// ---- The writers' date.

namespace {
void (*g_pfnFXDateHook)(SYSTEMTIME*) = nullptr;
}  // namespace

// The hook is shared by the whole program; passing null returns to the local clock.
void KSFXSetDateHook(void (*hook)(SYSTEMTIME* date)) { g_pfnFXDateHook = hook; }

void KSFXGetDate(SYSTEMTIME* date) {
  if (g_pfnFXDateHook)
    g_pfnFXDateHook(date);
  else
    GetLocalTime(date);
}
