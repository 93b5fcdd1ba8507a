/*
 * Splits an open stream into logical lines and, as a separate step, blanks out a line's quotes and
 * trims it.
 */
#include "game/shell/config_line_reader.h"

bool ReadConfigLine(FILE* pFile, std::string& line) {
  line.clear();
  int c = std::fgetc(pFile);
  if (c == EOF) return false;
  for (;;) {
    for (; c != EOF; c = std::fgetc(pFile)) {
      if (c == '\0' || c == '\n') break;
      if (c == '\r') {
        const int next = std::fgetc(pFile);
        if (next != '\n' && next != EOF) std::ungetc(next, pFile);
        break;
      }
      line += c == '\t' ? ' ' : c == '/' ? '\\' : static_cast<char>(c);
    }
    // The slash was already turned into a backslash above, so "a/" before a line end joins the
    // next line too; an empty line still returns true.
    if (c == EOF || line.empty() || line.back() != '\\') return true;
    line.pop_back();  // a trailing backslash joins the next line
    c = std::fgetc(pFile);
  }
}

void CleanConfigLine(std::string& line) {
  for (char& c : line)
    if (c == '\t' || c == '"') c = ' ';
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) {
    line.clear();
    return;
  }
  line.erase(0, first);
  line.erase(line.find_last_not_of(' ') + 1);
}
