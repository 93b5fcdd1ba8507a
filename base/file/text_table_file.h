// TextTableFile: a line reader with token parsers for the text tables that tools turn into
// binary tables. Blank lines and lines starting with ";" or "//" are passed over; tokens are
// words, #hashed texts# and "quoted texts". A format error shows "#<line> line format error"
// in a box titled with the file's name. An optional binary output file goes with it.
#pragma once

#include <cstdio>

class TextTableFile {
 public:
  static constexpr int kLineSize = 512;

  TextTableFile() = default;
  ~TextTableFile() { Close(); }
  TextTableFile(const TextTableFile&) = delete;
  TextTableFile& operator=(const TextTableFile&) = delete;

  // Opens the text file (and creates the binary file when a name is given); on failure shows
  // "%s open Failed" with the failing name, closes what was opened and returns 0.
  int Open(const char* textName, const char* binaryName = nullptr);
  void Close();

  // Reads to the next line that holds something; 1, or 0 at the end of the file (the current
  // line is then empty). Every line read counts one to the line number.
  int ReadLine();
  // The current line, from its first non-blank character, without its line feed.
  char* GetLine() { return m_szLine; }

  // Passes n tokens (each after leading blanks) and the blanks after them.
  static char* SkipTokens(char* text, int n);
  // The integer token at *text ("x..." reads as 0); a bad number shows the line error and
  // gives 0. The token is passed.
  int ReadInt(char** text);
  // The word at *text into out (outSize bytes); 0 and the line error when there is none.
  int ReadWord(char** text, char* out, int outSize);
  // A #hashed# or "quoted" token: when *text starts with the mark, copies up to the closing
  // mark (or the end) and passes the token; 1, else 0.
  int ReadHashToken(char** text, char* out, int outSize);
  int ReadQuotedToken(char** text, char* out, int outSize);
  // Shows "#%d line format error" titled with the file's name.
  void ShowLineError();

  // Replaces every ";" by a text end.
  static void CutAtSemicolons(char* text);
  // Moves *text past the first comma: 1, or 0 when there is none.
  static int SkipComma(char** text);
  // Reads "%d," or "%d" at *text and passes it.
  int ReadIntComma(char** text);
  // A text of 0 and 1 characters as a number, the last character being bit 0.
  static int BitTextToInt(const char* text);

  // The binary output file: 1 when all bytes were written; positions.
  int WriteBinary(const void* data, int size);
  long SeekBinary(long position);
  long TellBinary() const;
  // The text file's position.
  int SeekText(long position);
  long TellText() const;

  int GetLineNumber() const { return m_nLineNumber; }
  void SetLineNumber(int line) { m_nLineNumber = line; }
  void ResetLineNumber() { m_nLineNumber = 0; }
  const char* GetFileName() const { return m_szFileName; }

 private:
  char m_szFileName[kLineSize] = {};
  FILE* m_pFile = nullptr;
  int m_nLineNumber = 0;
  char m_szLine[kLineSize] = {};
  int m_nBinaryFile = -1;
};
