/*
 * Parses text tables through a cursor: the token readers take a char** and move it past what they
 * consumed. Open sets up the text stream and, when named, a raw descriptor for the output;
 * ReadLine then fills the one line buffer, and callers walk a pointer into it. The next ReadLine
 * overwrites that buffer, so tokens must be copied out before it. The line number counted by
 * ReadLine is what the error box of the parsers shows.
 */
#include "base/file/text_table_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/win_dialog.h"
#include "platform/win32/win_path.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char* SkipBlanks(char* text) {
  while (*text && IsBlank(*text)) ++text;
  return text;
}

// Copies the token between the opening mark at *text and its closing mark (or the end).
int ReadMarked(char** text, char mark, char* out, int outSize) {
  char* p = SkipBlanks(*text);
  // The cursor stays where it was, leading blanks included, so the caller can try another kind of
  // token.
  if (*p != mark) return 0;
  const char* start = p + 1;
  const char* end = std::strchr(start, mark);
  const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
  if (out && outSize > 0) {
    // One byte is kept for the text end: a token of 5 characters with outSize 4 stores 3. The
    // cursor still passes the whole token.
    const std::size_t kept = length < static_cast<std::size_t>(outSize) ? length : static_cast<std::size_t>(outSize) - 1;
    std::memcpy(out, start, kept);
    out[kept] = '\0';
  }
  *text = TextTableFile::SkipTokens(p, 1);
  return 1;
}

}  // namespace

int TextTableFile::Open(const char* textName, const char* binaryName) {
  Close();
  const char* failed = nullptr;
  m_pFile = textName ? Win32Fopen(textName, "rt") : nullptr;
  // A null name becomes an empty text, because a non-null failed is what selects the error path.
  if (!m_pFile) failed = textName ? textName : "";
  if (!failed && binaryName) {
    std::string path;
    // Runs only after the text file opened, so a missing text file does not truncate an existing
    // output.
    m_nBinaryFile = ResolveWin32Path(binaryName, path) ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    if (m_nBinaryFile < 0) failed = binaryName;
  }
  if (failed) {
    const std::string text = std::string(failed) + " open Failed";
    MessageBoxA(nullptr, text.c_str(), "", MB_OK);
    Close();
    return 0;
  }
  std::snprintf(m_szFileName, sizeof m_szFileName, "%s", textName);
  return 1;
}

void TextTableFile::Close() {
  if (m_pFile) std::fclose(m_pFile);
  if (m_nBinaryFile >= 0) close(m_nBinaryFile);
  m_pFile = nullptr;
  m_nBinaryFile = -1;
  m_nLineNumber = 0;
}

int TextTableFile::ReadLine() {
  char buffer[kLineSize];
  m_szLine[0] = '\0';
  while (m_pFile && std::fgets(buffer, sizeof buffer, m_pFile)) {
    ++m_nLineNumber;
    char* p = SkipBlanks(buffer);
    std::size_t length = std::strlen(p);
    while (length && (p[length - 1] == '\n' || p[length - 1] == '\r')) p[--length] = '\0';
    if (length == 0 || p[0] == ';' || (p[0] == '/' && p[1] == '/')) continue;
    // The end mark fits too, since both buffers have kLineSize bytes.
    std::memcpy(m_szLine, p, length + 1);
    return 1;
  }
  return 0;
}

char* TextTableFile::SkipTokens(char* text, int n) {
  char* p = text;
  for (int i = 0; i < n && *p; ++i) {
    p = SkipBlanks(p);
    if (!*p) break;
    // A marked token runs to its partner, blanks included: passing one token of "a b" 12, quotes
    // included, stops at 12. Without a partner the rest of the text is the token.
    if (*p == '#' || *p == '"') {
      char* close = std::strchr(p + 1, *p);
      p = close ? close + 1 : p + std::strlen(p);
    } else {
      while (*p && !IsBlank(*p)) ++p;
    }
    p = SkipBlanks(p);
  }
  return p;
}

void TextTableFile::ShowLineError() {
  const std::string text = "#" + std::to_string(m_nLineNumber) + " line format error";
  MessageBoxA(nullptr, text.c_str(), m_szFileName, MB_OK);
}

int TextTableFile::ReadInt(char** text) {
  char* p = SkipBlanks(*text);
  int value = 0;
  // sscanf takes the leading digits only, while SkipTokens passes the whole word: "12ab" gives 12
  // and leaves nothing of it.
  if (*p != 'x' && *p != 'X' && std::sscanf(p, "%d", &value) != 1) {
    ShowLineError();
    value = 0;
  }
  *text = SkipTokens(p, 1);
  return value;
}

int TextTableFile::ReadWord(char** text, char* out, int outSize) {
  char* p = SkipBlanks(*text);
  if (!*p) {
    ShowLineError();
    if (out && outSize > 0) out[0] = '\0';
    return 0;
  }
  char* end = p;
  while (*end && !IsBlank(*end)) ++end;
  if (out && outSize > 0) {
    const std::size_t length = static_cast<std::size_t>(end - p);
    const std::size_t kept = length < static_cast<std::size_t>(outSize) ? length : static_cast<std::size_t>(outSize) - 1;
    std::memcpy(out, p, kept);
    out[kept] = '\0';
  }
  *text = SkipBlanks(end);
  return 1;
}

int TextTableFile::ReadHashToken(char** text, char* out, int outSize) { return ReadMarked(text, '#', out, outSize); }

int TextTableFile::ReadQuotedToken(char** text, char* out, int outSize) { return ReadMarked(text, '"', out, outSize); }

void TextTableFile::CutAtSemicolons(char* text) {
  // The loop test looks at the character after the one just replaced, so the walk goes on past
  // each cut: "a;b;c" becomes three texts.
  for (char* p = text; *p; ++p)
    if (*p == ';') *p = '\0';
}

int TextTableFile::SkipComma(char** text) {
  char* comma = std::strchr(*text, ',');
  if (!comma) return 0;
  *text = comma + 1;
  return 1;
}

int TextTableFile::ReadIntComma(char** text) {
  char* p = SkipBlanks(*text);
  char* end = nullptr;
  const long value = std::strtol(p, &end, 10);
  // No digits: the cursor is not moved. For "12,34" it ends on "34".
  if (end == p) {
    ShowLineError();
    return 0;
  }
  if (*end == ',') ++end;
  *text = end;
  return static_cast<int>(value);
}

int TextTableFile::BitTextToInt(const char* text) {
  int value = 0;
  // "101" runs through 1, 2 and 5; the first other character ends the number.
  for (const char* p = text; *p == '0' || *p == '1'; ++p) value = value << 1 | (*p - '0');
  return value;
}

int TextTableFile::WriteBinary(const void* data, int size) {
  if (m_nBinaryFile < 0 || size < 0) return 0;
  return write(m_nBinaryFile, data, static_cast<std::size_t>(size)) == size ? 1 : 0;
}

long TextTableFile::SeekBinary(long position) {
  return m_nBinaryFile < 0 ? -1 : static_cast<long>(lseek(m_nBinaryFile, position, SEEK_SET));
}

long TextTableFile::TellBinary() const {
  return m_nBinaryFile < 0 ? -1 : static_cast<long>(lseek(m_nBinaryFile, 0, SEEK_CUR));
}

// The line number does not follow the seek; SetLineNumber sets it to match.
int TextTableFile::SeekText(long position) { return m_pFile ? std::fseek(m_pFile, position, SEEK_SET) : -1; }

long TextTableFile::TellText() const { return m_pFile ? std::ftell(m_pFile) : -1; }
