// Line readers, cleaners, keyword parsers, paths, file types and the file search.
#include "engine/core/kestrel_text.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/core/ks_base_link.h"
#include "engine/core/ks_mem_sys.h"
#include "platform/win32/win_path.h"

namespace {

const char kKestrelFile[] = "Kestrel";

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Big5 double-byte characters: a lead byte 0x81..0xFE and a trail byte 0x40..0x7E or
// 0xA1..0xFE. Trail bytes include "\", "[", "]", "{" and "}", which are part of the
// character there and never line or bracket syntax.
bool IsBig5Lead(int c) { return c >= 0x81 && c <= 0xFE; }
bool IsBig5Trail(int c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

// Names compare over their first 255 characters with "a".."z" taken as capitals; both bytes of
// a Big5 character stay as they are (its second byte may look like a letter). The byte that
// folding gives at position i (i < 255, s[i] not 0); second tells, and is updated, whether
// s[i] is the second byte of a Big5 character.
char KSFoldedNameByte(const char* s, int i, bool& second) {
  if (second) {
    second = false;
    return s[i];
  }
  if (i + 1 < 255 && IsBig5Lead(static_cast<unsigned char>(s[i])) && IsBig5Trail(static_cast<unsigned char>(s[i + 1]))) {
    second = true;
    return s[i];
  }
  return Upper(s[i]);
}

// The last "\" of a path that is a separator (not the second byte of a Big5 character), or
// null.
char* LastBackslash(char* path) {
  char* last = nullptr;
  for (char* p = path; *p; ++p) {
    if (IsBig5Lead(static_cast<unsigned char>(p[0])) && IsBig5Trail(static_cast<unsigned char>(p[1])))
      ++p;
    else if (*p == '\\')
      last = p;
  }
  return last;
}
const char* LastBackslash(const char* path) { return LastBackslash(const_cast<char*>(path)); }

// Copies at most limit - 1 characters with a terminator.
void CopyCut(char* out, const char* in, int limit) {
  int i = 0;
  if (in)
    for (; i < limit - 1 && in[i]; ++i) out[i] = in[i];
  out[i] = 0;
}

// The engine text buffer.
char* g_pKsTextBuffer = nullptr;
int g_nKsTextCapacity = 0;
int g_nKsTextPosition = 0;

// A character source with one character of push-back: a file or the engine text buffer.
struct KsCharSource {
  FILE* file;
  int Get() { return KSGetTextChar(file); }
  void Unget(int c) {
    if (c < 0) return;
    if (file) std::ungetc(c, file);
    else if (g_nKsTextPosition > 0) --g_nKsTextPosition;
  }
};

// Reads a CR or CRLF as one line end: after a CR, a following LF is consumed.
int NextChar(KsCharSource& src) {
  int c = src.Get();
  if (c == '\r') {
    int d = src.Get();
    if (d != '\n') src.Unget(d);
    return '\n';
  }
  return c;
}

// A physical line: up to a line end, a zero byte or the end; tabs as blanks.
int ReadPlain(KsCharSource& src, char* out, int capacity) {
  if (!out || capacity < 1) return -1;
  int n = 0;
  bool ended = false;
  for (;;) {
    int c = NextChar(src);
    if (c < 0) break;
    if (c == '\n' || c == 0) {
      ended = true;
      break;
    }
    if (c == '\t') c = ' ';
    if (n < capacity - 1) out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
  if (n == 0 && !ended) return -1;
  return n;
}

// The split state of the keyword parsers: the line given last and the position in it.
char g_szKsParseLine[512];
int g_nKsParsePos = 0;

// Next blank-separated token of the parse line, or null.
const char* NextToken() {
  char* p = g_szKsParseLine + g_nKsParsePos;
  while (*p == ' ') ++p;
  if (!*p) {
    g_nKsParsePos = static_cast<int>(p - g_szKsParseLine);
    return nullptr;
  }
  char* start = p;
  while (*p && *p != ' ') ++p;
  if (*p) *p++ = 0;
  g_nKsParsePos = static_cast<int>(p - g_szKsParseLine);
  return start;
}

template <typename Store>
void ParseValues(const char* line, const char* keyword, int count, Store store) {
  if (line) {
    CopyCut(g_szKsParseLine, line, sizeof g_szKsParseLine);
    g_nKsParsePos = 0;
  }
  if (keyword) {
    const char* token;
    do {
      token = NextToken();
      if (!token) return;
    } while (!KSStringCompare(token, keyword, 1));
  }
  for (int i = 0; i < count; ++i) {
    const char* token = NextToken();
    if (!token) return;
    store(i, token);
  }
}

struct KsFileTypeEntry {
  const char* extension;
  int type;
};
const KsFileTypeEntry kKsFileTypes[] = {
    {"bmp", KS_FILE_BMP}, {"jpg", KS_FILE_JPG}, {"tga", KS_FILE_TGA}, {"lz3", KS_FILE_LZ3},
    {"kkk", KS_FILE_LZ3}, {"lzc", KS_FILE_LZC}, {"kkc", KS_FILE_LZC}, {"qv3", KS_FILE_QV3},
    {"qvc", KS_FILE_QVC}, {"qvn", KS_FILE_QVN}, {"qvk", KS_FILE_QVK}, {"qvs", KS_FILE_QVS},
    {"qv4", KS_FILE_QV4}, {"x", KS_FILE_X},     {"cfx", KS_FILE_CFX}, {"obj", KS_FILE_OBJ},
    {"bw3", KS_FILE_BW3}, {"bwc", KS_FILE_BWC}, {"bwm", KS_FILE_BWM}, {"bwn", KS_FILE_BWN},
};

bool IsEmpty(const char* text) { return !text || !*text; }

// Tests one candidate: builds it into out and asks the opener.
bool Try(char* out, const char* directory, const char* name, const char* extension) {
  KSMakePath(out, directory, name, extension ? extension : "");
  return KSFileExists(out) != 0;
}

// Directory or search-path pass of KSFindFile; candidates are null-terminated.
bool SearchPass(char* out, const char* directory, const char* name, const char* extension,
                const char* path1, const char* path2, const char* const* candidates, int count) {
  if (!IsEmpty(directory)) {
    if (!IsEmpty(extension)) return Try(out, directory, name, extension);
    for (int i = 0; i < count; ++i)
      if (Try(out, directory, name, candidates[i])) return true;
    return false;
  }
  const char* paths[2] = {path1, path2};
  for (const char* path : paths) {
    if (!IsEmpty(extension)) {
      if (Try(out, path, name, extension)) return true;
      continue;
    }
    for (int i = 0; i < count; ++i)
      if (Try(out, path, name, candidates[i])) return true;
  }
  return false;
}

}  // namespace

std::string KSFoldedName(const char* s) {
  std::string folded;
  bool second = false;
  for (int i = 0; s && i < 255 && s[i]; ++i) folded += KSFoldedNameByte(s, i, second);
  return folded;
}

int KSStringCompare(const char* a, const char* b, int foldCase) {
  if (!a || !b) return 0;
  if (!foldCase) return std::strcmp(a, b) == 0 ? 1 : 0;
  int diff = static_cast<unsigned char>(a[0]) - static_cast<unsigned char>(b[0]);
  if (diff != 0 && diff != 32 && diff != -32) return 0;
  // Folded byte by byte without copies: texture and name lists are searched with this, one
  // call per entry.
  bool secondA = false;  // the byte at i is the second byte of a Big5 character
  bool secondB = false;
  for (int i = 0; i < 255; ++i) {
    const char ca = a[i];
    const char cb = b[i];
    if (!ca || !cb) return ca == cb ? 1 : 0;
    const char fa = KSFoldedNameByte(a, i, secondA);
    const char fb = KSFoldedNameByte(b, i, secondB);
    if (fa != fb) return 0;
  }
  return 1;  // both agree over the 255 characters compared
}

void KSMakePath(char* out, const char* directory, const char* name, const char* extension) {
  if (!out) return;
  if (!name) name = "";
  if (!extension) extension = "";
  if (directory)
    std::snprintf(out, KS_PATH_LENGTH, "%s\\%s.%s", directory, name, extension);
  else
    std::snprintf(out, KS_PATH_LENGTH, "%s.%s", name, extension);
}

int KSReadLine(FILE* file, char* out, int capacity) {
  if (!file || !out || capacity < 1) return -1;
  KsCharSource src{file};
  int n = 0;
  bool ended = false;
  bool continued = false;
  bool comment = false;
  bool blankOnly = true;
  bool afterLead = false;
  for (;;) {
    int c = NextChar(src);
    if (c < 0) break;
    if (afterLead) {
      afterLead = false;
      if (IsBig5Trail(c)) {
        // The second byte of a Big5 character is stored as it is, even a backslash.
        if (!comment && n < capacity - 1) out[n++] = static_cast<char>(c);
        continue;
      }
    }
    if (c == '\n' || c == 0) {
      if (continued) {
        // The line goes on with the next physical line.
        continued = false;
        continue;
      }
      ended = true;
      break;
    }
    if (c == '\\') {
      continued = true;
      continue;
    }
    if (c == '\t') c = ' ';
    else if (c == '/') c = '\\';
    afterLead = IsBig5Lead(c);
    if (comment) continue;
    if (blankOnly && c != ' ') {
      blankOnly = false;
      if (c == '#') {
        // A comment line: nothing of it is kept, continued parts included.
        comment = true;
        n = 0;
        continue;
      }
    }
    if (n < capacity - 1) out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
  if (n == 0 && !ended) return -1;
  return n;
}

int KSReadPlainLine(FILE* file, char* out, int capacity) {
  if (!file) return -1;
  KsCharSource src{file};
  return ReadPlain(src, out, capacity);
}

void KSSetTextBuffer(const char* text, int sizeHint) {
  if (!text) text = "";
  int needed = static_cast<int>(std::strlen(text)) + 1;
  if (!g_pKsTextBuffer) {
    int size = (sizeHint > 0 ? sizeHint : 0) + 1;
    g_pKsTextBuffer = static_cast<char*>(KSMemAllocStatic(size, kKestrelFile, __LINE__));
    if (!g_pKsTextBuffer) return;
    g_nKsTextCapacity = size;
    g_pKsTextBuffer[0] = 0;
  }
  if (needed > g_nKsTextCapacity) {
    char* grown = static_cast<char*>(KSMemReallocStatic(g_pKsTextBuffer, needed, kKestrelFile, __LINE__));
    if (!grown) return;
    g_pKsTextBuffer = grown;
    g_nKsTextCapacity = needed;
  }
  std::memcpy(g_pKsTextBuffer, text, static_cast<std::size_t>(needed));
  g_nKsTextPosition = 0;
}

void KSFreeTextBuffer() {
  if (g_pKsTextBuffer) KSMemFree(g_pKsTextBuffer);
  g_pKsTextBuffer = nullptr;
  g_nKsTextCapacity = 0;
  g_nKsTextPosition = 0;
}

int KSGetTextChar(FILE* file) {
  if (file) {
    int c = std::fgetc(file);
    return c == EOF ? -1 : c;
  }
  if (!g_pKsTextBuffer || g_nKsTextPosition >= g_nKsTextCapacity) return -1;
  // The terminator is the last character; nothing after it.
  if (g_nKsTextPosition > 0 && g_pKsTextBuffer[g_nKsTextPosition - 1] == 0) return -1;
  return static_cast<unsigned char>(g_pKsTextBuffer[g_nKsTextPosition++]);
}

int KSReadTextLine(FILE* file, char* out, int capacity) {
  KsCharSource src{file};
  return ReadPlain(src, out, capacity);
}

long KSTextBytesLeft(FILE* file) {
  if (!file) {
    if (!g_pKsTextBuffer || g_nKsTextPosition >= g_nKsTextCapacity) return 0;
    return static_cast<long>(strnlen(g_pKsTextBuffer + g_nKsTextPosition,
                                     static_cast<std::size_t>(g_nKsTextCapacity - g_nKsTextPosition)));
  }
  const long at = std::ftell(file);
  if (at < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return end < 0 ? -1 : end - at;
}

void KSCleanLine(char* line) {
  if (!line) return;
  char copy[2048];
  CopyCut(copy, line, sizeof copy);
  for (char* p = copy; *p; ++p)
    if (*p == '\t' || *p == '"') *p = ' ';
  char* start = copy;
  while (*start == ' ') ++start;
  int len = static_cast<int>(std::strlen(start));
  while (len > 0 && start[len - 1] == ' ') --len;
  std::memmove(line, start, static_cast<std::size_t>(len));
  line[len] = 0;
}

void KSCleanBracketLine(char* line, int capacity) {
  if (!line || capacity < 1) return;
  KSCleanLine(line);
  char spaced[2048];
  int limit = capacity < static_cast<int>(sizeof spaced) ? capacity : static_cast<int>(sizeof spaced);
  int n = 0;
  auto put = [&](char c) {
    if (n < limit - 1) spaced[n++] = c;
  };
  for (const char* p = line; *p; ++p) {
    if (IsBig5Lead(static_cast<unsigned char>(*p)) && IsBig5Trail(static_cast<unsigned char>(p[1]))) {
      // A Big5 character is kept whole, whatever its second byte.
      put(*p);
      put(*++p);
      continue;
    }
    bool bracket = *p == '{' || *p == '}' || *p == '[' || *p == ']';
    if (bracket && n > 0 && spaced[n - 1] != ' ') put(' ');
    put(*p);
    if (bracket && p[1] && p[1] != ' ') put(' ');
  }
  spaced[n] = 0;
  std::memcpy(line, spaced, static_cast<std::size_t>(n) + 1);
}

void KSParseIntegers(const char* line, const char* keyword, int* values, int count) {
  ParseValues(line, keyword, count, [values](int i, const char* token) {
    if (!values) return;
    // A number past the int range reads as the nearest int, never as its wrapped low bits.
    long long v = std::strtoll(token, nullptr, 10);
    values[i] = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
  });
}

void KSParseFloats(const char* line, const char* keyword, float* values, int count) {
  ParseValues(line, keyword, count, [values](int i, const char* token) {
    if (values) values[i] = std::strtof(token, nullptr);  // past the float range: +-infinity
  });
}

int KSGetFileType(const char* path, char* directory, char* name, char* extension) {
  if (!path || (!directory && !name && !extension)) return -1;
  const char* slash = LastBackslash(path);
  const char* file = slash ? slash + 1 : path;
  if (directory) {
    std::size_t len = slash ? static_cast<std::size_t>(slash - path) : 0;
    std::memcpy(directory, path, len);
    directory[len] = 0;
  }
  const char* dot = std::strchr(file, '.');
  if (name) {
    std::size_t len = dot ? static_cast<std::size_t>(dot - file) : std::strlen(file);
    std::memcpy(name, file, len);
    name[len] = 0;
  }
  const char* ext = dot ? dot + 1 : "";
  if (!extension) return -1;
  std::strcpy(extension, ext);
  if (!*ext) return -1;
  for (const KsFileTypeEntry& entry : kKsFileTypes)
    if (KSStringCompare(ext, entry.extension, 1)) return entry.type;
  return -1;
}

void KSParentPath(char* path) {
  if (!path) return;
  int len = static_cast<int>(std::strlen(path));
  char* slash = LastBackslash(path);
  while (len > 0 && slash == path + len - 1) {
    path[--len] = 0;
    slash = LastBackslash(path);
  }
  if (slash) *slash = 0;
}

int KSFileExists(const char* path) { return KSBaseCanOpenPackFile(path) ? 1 : 0; }

int KSFindFile(char* out, const char* directory, const char* name, const char* extension,
               const char* searchPath1, const char* searchPath2, const char* candidate1,
               const char* candidate2, const char* candidate3, const char* candidate4) {
  if (!out || !name) return 0;
  // The candidates are tried one after another in a few folders: one look at each folder.
  const Win32PathLookupRun run;
  char path1[512];
  char path2[512];
  CopyCut(path1, searchPath1, sizeof path1);
  CopyCut(path2, searchPath2, sizeof path2);
  const char* candidates[4] = {candidate1, candidate2, candidate3, candidate4};
  int count = candidate4 ? 4 : 3;
  for (int pass = 0; pass < 2; ++pass) {
    if (SearchPass(out, directory, name, extension, path1, path2, candidates, count)) return 1;
    KSParentPath(path1);
    KSParentPath(path2);
  }
  return 0;
}

int KSFindSequenceFile(char* out, const char* directory, const char* name, const char* extension,
                       const char* searchPath1, const char* searchPath2, const char* candidate1,
                       const char* candidate2, const char* candidate3) {
  if (!out || !name) return 0;
  const Win32PathLookupRun run;
  char path1[512];
  char path2[512];
  CopyCut(path1, searchPath1, sizeof path1);
  CopyCut(path2, searchPath2, sizeof path2);
  const char* candidates[3] = {candidate1, candidate2, candidate3};

  // A name such as "walk01" of an "lsi"/"lst" sequence is looked up as "walk".
  int nameLen = static_cast<int>(std::strlen(name));
  bool twoDigits = nameLen > 2 && name[nameLen - 1] >= '0' && name[nameLen - 1] <= '9' &&
                   name[nameLen - 2] >= '0' && name[nameLen - 2] <= '9';
  char stem[KS_PATH_LENGTH];
  CopyCut(stem, name, sizeof stem);
  if (twoDigits && nameLen - 2 < KS_PATH_LENGTH) stem[nameLen - 2] = 0;

  auto tryCandidate = [&](const char* dir, const char* candidate, bool fold) {
    bool sequence = candidate && (fold ? (KSStringCompare(candidate, "lsi", 1) || KSStringCompare(candidate, "lst", 1))
                                       : (std::strcmp(candidate, "lsi") == 0 || std::strcmp(candidate, "lst") == 0));
    if (!sequence) return Try(out, dir, name, candidate);
    if (!twoDigits) return false;
    if (!Try(out, dir, stem, candidate)) return false;
    KSMakePath(out, dir, name, candidate);
    return true;
  };

  if (!IsEmpty(directory)) {
    if (!IsEmpty(extension)) return Try(out, directory, name, extension) ? 1 : 0;
    for (const char* candidate : candidates)
      if (tryCandidate(directory, candidate, false)) return 1;
    return 0;
  }
  for (const char* path : {static_cast<const char*>(path1), static_cast<const char*>(path2)}) {
    if (!IsEmpty(extension)) {
      if (Try(out, path, name, extension)) return 1;
      continue;
    }
    for (const char* candidate : candidates)
      if (tryCandidate(path, candidate, true)) return 1;
  }
  return 0;
}

const BYTE* KSTakeBytes(const BYTE* block, int* offset, int n, int length) {
  if (!block || !offset || n < 0 || *offset < 0 || *offset > length || n > length - *offset) return nullptr;
  const BYTE* p = block + *offset;
  *offset += n;
  return p;
}

BYTE* KSAppendBytes(BYTE* buffer, int* length, const void* source, int n, int* capacity) {
  if (!length || !capacity || n < 0 || (n > 0 && !source)) return buffer;
  if (static_cast<long long>(*length) + n >= *capacity) {
    long long want = static_cast<long long>(*capacity) + 1024000;
    // A piece longer than one step still fits.
    if (want <= static_cast<long long>(*length) + n) want = static_cast<long long>(*length) + n + 1024000;
    // A size the heaps cannot describe is refused; the old buffer stays as it was.
    if (want > INT_MAX) return nullptr;
    int grown = static_cast<int>(want);
    BYTE* moved = static_cast<BYTE*>(KSMemReallocInOwnHeap(buffer, grown, kKestrelFile, __LINE__));
    if (!moved) return nullptr;
    buffer = moved;
    *capacity = grown;
  }
  std::memcpy(buffer + *length, source, static_cast<std::size_t>(n));
  *length += n;
  return buffer;
}
