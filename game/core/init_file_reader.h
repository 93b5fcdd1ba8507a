// InitFileReader: reads line-based text (a file, or a copy held in memory), skips comment
// lines ("//" or ";" after leading blanks) and builds a key -> value map of "key = value"
// lines. The design table (all_design_file.h) is its user. Also the small helpers
// IsFileExist and IsEqual of the shell's utilities.
#pragma once

#include <cstdio>
#include <map>
#include <string>

// Key -> value, keys compared with regard to case.
using DesignStringMap = std::map<std::string, std::string>;

// Lines end at CR, LF or CR LF, and a last line without a line end is read like any other
// (so files edited on Linux, Windows or old Macs read alike); the line end is not part of
// the returned line. A reader is not copyable and is used on one thread.
class InitFileReader {
 public:
  static constexpr int kLineBufferSize = 520;  // lines this long or longer are never comments
  static constexpr int kMaxKeyLength = 259;

  InitFileReader() = default;
  ~InitFileReader();
  InitFileReader(const InitFileReader&) = delete;
  InitFileReader& operator=(const InitFileReader&) = delete;

  // Opens a file by its Windows path; a missing file ends the game with the fatal report
  // "Couldn't Fine File %s" (code 1).
  void OpenFile(const char* pszFileName);
  // Reads from a copy of the text; 1, or 0 when the text is null or the length 0.
  int OpenMemory(const char* pText, int nLength);

  // The next line (upper-cased when asked), or null at the end. Valid until the next read.
  char* ReadLine(int bUpper);
  // The next line that is not a comment line (IsCommentLine 1), or null at the end.
  char* ReadDataLine(int bUpper);
  // -1 for a line of 520 characters or more; 1 when it is empty or starts, after leading
  // blanks, with "//" or ";"; else 0.
  static int IsCommentLine(const char* pszLine);
  // The number of lines read so far plus one.
  int GetLineNumber() const { return m_nLineCounter + 1; }
  // Cuts the line at its first ";", or when it has none at its first "//"; then removes
  // trailing blanks.
  static void StripComment(char* pszLine);
  // Back to the start; 1, or 0 when nothing is open. The memory reader keeps its counter.
  int Rewind();
  // The value of the first line whose first word equals the key ignoring case; the
  // destination is left as it was when there is none. Returns 1 when found.
  int FindValue(const char* pszKey, std::string& value);
  // Fills the map with every key/value line; a later line with the same key wins. A line
  // with a key but no "=" ends the game with the fatal report "RecordMarkAndString error".
  void RecordMarkAndString(DesignStringMap& map);

 private:
  // Splits a data line into its first word and the value after the first "=" and the blanks
  // that follow it. Returns 0 for a line without a word, -1 for a word without "=".
  static int SplitKeyLine(const std::string& line, std::string& key, std::string& value);
  void Release();

  int m_nSourceKind = 0;  // 0 file, 1 text in memory
  std::string m_FileName;
  FILE* m_pFile = nullptr;
  int m_nLineCounter = 0;
  std::string m_Image;  // the reader's own copy of the text
  bool m_bHasImage = false;
  size_t m_nReadOffset = 0;
  std::string m_Line;
};

// 1 when the file can be opened for reading, 0 otherwise and for a null or empty name.
int IsFileExist(const char* pszFileName);

// 1 when the two integers are equal, else 0.
int IsEqual(int a, int b);
