/*
 * Reads text line by line from an open file or from a copy held in memory, and looks up "key =
 * value" entries in it. m_nSourceKind selects the source: 1 is memory, otherwise the file.
 * ReadDataLine filters the lines of ReadLine, and the two lookup functions rewind and then scan
 * through it. All of them share one read position and one line buffer, so a lookup moves the place
 * of a caller who is reading in sequence.
 */
#include "game/core/init_file_reader.h"

#include <cctype>
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "game/core/shell_services.h"

namespace {
const char kInitFileReaderSource[] = ".\\Src\\InitFileReader.cpp";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

InitFileReader::~InitFileReader() { Release(); }

void InitFileReader::Release() {
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
  m_Image.clear();
  m_bHasImage = false;
  m_nReadOffset = 0;
}

void InitFileReader::OpenFile(const char* pszFileName) {
  if (!IsFileExist(pszFileName)) {
    char message[320];
    std::snprintf(message, sizeof message, "Couldn't Fine File %s", pszFileName ? pszFileName : "");
    ShellExitReport(kInitFileReaderSource, 37, message, 1);  // the report text spells it so
  }
  Release();
  m_FileName = pszFileName;
  m_pFile = ShellOpenFile(pszFileName, "rt");
  if (!m_pFile) return;
  m_nSourceKind = 0;
  m_nLineCounter = 0;
  m_Line.clear();
}

int InitFileReader::OpenMemory(const char* pText, int nLength) {
  // Refused input leaves the previous source open and in place.
  if (!pText || nLength <= 0) return 0;
  Release();
  // The text is copied, so the caller may free its buffer afterwards.
  m_Image.assign(pText, static_cast<size_t>(nLength));
  m_bHasImage = true;
  m_nReadOffset = 0;
  m_nSourceKind = 1;
  return 1;
}

// Returns a pointer into m_Line, valid until the next read or open; null means the end or no
// source. LF, CR and CR LF each end a line, so "a\r\n\r\nb" gives "a", an empty line and "b". A
// final line break adds no extra empty line.
char* InitFileReader::ReadLine(int bUpper) {
  m_Line.clear();
  bool bAny = false;
  if (m_nSourceKind == 1) {
    if (!m_bHasImage || m_nReadOffset >= m_Image.size()) return nullptr;
    while (m_nReadOffset < m_Image.size()) {
      const char c = m_Image[m_nReadOffset++];
      if (c == '\r') {
        if (m_nReadOffset < m_Image.size() && m_Image[m_nReadOffset] == '\n') ++m_nReadOffset;
        break;
      }
      if (c == '\n') break;
      m_Line += c;
    }
    bAny = true;
  } else {
    if (!m_pFile) return nullptr;
    int c;
    while ((c = std::fgetc(m_pFile)) != EOF) {
      bAny = true;
      if (c == '\r') {
        const int next = std::fgetc(m_pFile);
        // After a lone CR the character just read belongs to the next line, so it is pushed back.
        if (next != '\n' && next != EOF) std::ungetc(next, m_pFile);
        break;
      }
      if (c == '\n') break;
      m_Line += static_cast<char>(c);
    }
    if (!bAny) return nullptr;
  }
  ++m_nLineCounter;
  if (bUpper)
    for (char& c : m_Line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return m_Line.data();
}

char* InitFileReader::ReadDataLine(int bUpper) {
  for (;;) {
    char* pszLine = ReadLine(bUpper);
    // Only an answer of 1 is skipped; an overlong line, answered with -1, is returned as data.
    if (!pszLine || IsCommentLine(pszLine) != 1) return pszLine;
  }
}

int InitFileReader::IsCommentLine(const char* pszLine) {
  if (std::strlen(pszLine) >= static_cast<size_t>(kLineBufferSize)) return -1;
  while (IsBlank(*pszLine)) ++pszLine;
  // A line that is empty or holds only blanks counts as a comment.
  if (*pszLine == '\0') return 1;
  if (*pszLine == ';') return 1;
  if (pszLine[0] == '/' && pszLine[1] == '/') return 1;
  return 0;
}

void InitFileReader::StripComment(char* pszLine) {
  char* pCut = std::strchr(pszLine, ';');
  if (!pCut) pCut = std::strstr(pszLine, "//");
  if (pCut) *pCut = '\0';
  // Blanks left before the cut go too: "speed 5 ; fast" becomes "speed 5". The text is shortened
  // in place.
  size_t n = std::strlen(pszLine);
  while (n > 0 && IsBlank(pszLine[n - 1])) pszLine[--n] = '\0';
}

int InitFileReader::Rewind() {
  if (m_nSourceKind == 1) {
    if (!m_bHasImage) return 0;
    m_nReadOffset = 0;
    return 1;
  }
  if (!m_pFile) return 0;
  std::rewind(m_pFile);
  m_nLineCounter = 0;
  return 1;
}

// Returns 0 for a line without a word, -1 when there is no '=' (the key is already set by then)
// and 1 with both parts. "Speed = 12" gives "Speed" and "12".
int InitFileReader::SplitKeyLine(const std::string& line, std::string& key, std::string& value) {
  size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  size_t end = start;
  while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
  if (end == start) return 0;
  // The key is the first blank-delimited word, so "Key=value" makes the key "Key=value".
  key = line.substr(start, std::min<size_t>(end - start, kMaxKeyLength));
  size_t equals = line.find('=');
  if (equals == std::string::npos) return -1;
  ++equals;
  while (equals < line.size() && IsBlank(line[equals])) ++equals;
  // The value runs to the end of the line, trailing blanks included.
  value = line.substr(equals);
  return 1;
}

void InitFileReader::RecordMarkAndString(DesignStringMap& map) {
  map.clear();
  Rewind();
  while (const char* pszLine = ReadDataLine(0)) {
    std::string key, value;
    const int result = SplitKeyLine(pszLine, key, value);
    if (result == 0) continue;
    if (result < 0) ShellExitReport(kInitFileReaderSource, 372, "RecordMarkAndString error", 0);
    // A later line with the same key replaces the earlier value, whereas FindValue stops at the
    // first match.
    map[key] = value;
  }
}

int InitFileReader::FindValue(const char* pszKey, std::string& value) {
  Rewind();
  while (const char* pszLine = ReadDataLine(0)) {
    std::string key, found;
    if (SplitKeyLine(pszLine, key, found) != 1) continue;
    // Case is ignored. Keys were cut to kMaxKeyLength, so a longer pszKey finds nothing. Without a
    // match the caller's value stays untouched.
    if (strcasecmp(key.c_str(), pszKey) != 0) continue;
    value = found;
    return 1;
  }
  return 0;
}

int IsFileExist(const char* pszFileName) {
  if (!pszFileName || !*pszFileName) return 0;
  // Existence is tested by opening for reading, so a file that cannot be opened counts as missing.
  FILE* pFile = ShellOpenFile(pszFileName, "r");
  if (!pFile) return 0;
  std::fclose(pFile);
  return 1;
}

int IsEqual(int a, int b) { return a == b ? 1 : 0; }
