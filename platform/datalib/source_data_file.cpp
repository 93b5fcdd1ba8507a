/*
 * Loads one edition's text file into tables and holds them in a single process-wide state that the
 * lookup classes query. The first GetSourceData loads edition 0 unless dllSetZV has already loaded
 * one. LoadEdition then empties the state, reads the file whole and hands it to Parse, which sorts
 * lines by their first word and skips bad ones. Lookups that find nothing report through
 * SourceLogMissing.
 */
#include "platform/datalib/source_data_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/win32/win_path.h"

namespace {

struct SourceLibraryState {
  bool bLoaded = false;
  int nEdition = 0;
  SourceDataFile data;
  // The kind and index pairs already reported as missing.
  std::set<std::pair<std::string, std::int32_t>> logged;
};

SourceLibraryState& State() {
  static SourceLibraryState state;
  return state;
}

// Opens a data file by its Windows path, relative to the current folder.
FILE* SourceOpenFile(const char* pszWinPath) { return Win32Fopen(pszWinPath, "rb"); }

bool ReadWholeFile(const char* pszWinPath, std::string& text) {
  FILE* pFile = SourceOpenFile(pszWinPath);
  if (!pFile) return false;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0) text.append(buffer, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart. After a failure
  // text may hold part of the file.
  const bool bOk = !std::ferror(pFile);
  std::fclose(pFile);
  return bOk;
}

// Reads one signed 32-bit decimal from the front of text; false when there is none or it
// does not fit. Leaves text after the number.
bool TakeInt(std::string_view& text, std::int32_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::string digits;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) digits += text[i++];
  // The limit of 16 characters, sign included, keeps strtoll within range. A longer number leaves
  // a digit at i, which the blank test below refuses.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits.size() < 16)
    digits += text[i++];
  if (digits.empty() || digits == "-" || digits == "+") return false;
  // A number must end at a blank or the end of the text, so "12x" is refused whole and not read as
  // 12.
  if (i < text.size() && text[i] != ' ') return false;
  errno = 0;
  const long long v = std::strtoll(digits.c_str(), nullptr, 10);
  if (errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<std::int32_t>(v);
  text.remove_prefix(i);
  return true;
}

bool OnlyBlanks(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// "<index> <text>": the text is what follows the single blank after the index.
bool TakeIndexedText(std::string_view rest, std::int32_t& index, std::string& text) {
  if (!TakeInt(rest, index)) return false;
  // Drops just one blank, so further leading blanks belong to the text; an index with nothing
  // after it gives an empty text.
  if (!rest.empty()) rest.remove_prefix(1);
  text.assign(rest);
  return true;
}

}  // namespace

// Adds to what the tables already hold and returns the number of bad lines. A repeated index takes
// the later value, while repeated missions are all kept.
int SourceDataFile::Parse(std::string_view text, const char* pszName) {
  int nBad = 0;
  int nLine = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; the rest is then consumed whole, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++nLine;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    const size_t blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    std::string_view rest = blank == std::string_view::npos ? std::string_view() : line.substr(blank);
    // Stays false for an unknown first word, so such a line counts as malformed too. A line
    // starting with a blank has an empty word and ends the same way.
    bool bOk = false;
    if (word == "DATA") {
      std::int32_t index, value;
      bOk = TakeInt(rest, index) && TakeInt(rest, value) && OnlyBlanks(rest);
      if (bOk) m_DefaultData[index] = value;
    } else if (word == "MESSAGE" || word == "MISSIONTEXT") {
      if (!rest.empty()) rest.remove_prefix(1);
      std::int32_t index;
      std::string value;
      bOk = TakeIndexedText(rest, index, value);
      if (bOk) (word == "MESSAGE" ? m_Messages : m_MissionTexts)[index] = std::move(value);
    } else if (word == "MISSION") {
      MissionTable record{};
      bOk = TakeInt(rest, record.nKind) && TakeInt(rest, record.nTextIndex) &&
            TakeInt(rest, record.nStartFlag) && TakeInt(rest, record.nFinishFlag) &&
            TakeInt(rest, record.nRoleId) && OnlyBlanks(rest);
      // Stored only when all five numbers were read and nothing follows them, so no half-filled
      // record gets in.
      if (bOk) m_Missions.push_back(record);
    }
    if (!bOk) {
      SourceLog("%s line %d: malformed line skipped", pszName, nLine);
      ++nBad;
    }
  }
  return nBad;
}

const char* GetSourceDataFileName(int nEdition) {
  switch (nEdition) {
    case 0: return "Cfg_ZV\\Source.txt";
    case 1: return "ZV\\Cfg\\Source.txt";
    default: return nullptr;
  }
}

namespace {

void LoadEdition(int nEdition) {
  SourceLibraryState& state = State();
  // Set before the read, so an unreadable file is tried and logged once, not at every lookup.
  state.bLoaded = true;
  state.nEdition = nEdition;
  state.data = SourceDataFile();
  // The new edition may lack other indices, so its gaps are logged afresh.
  state.logged.clear();
  const char* pszName = GetSourceDataFileName(nEdition);
  std::string text;
  if (!ReadWholeFile(pszName, text)) {
    SourceLog("cannot read %s; every index answers 0 or an empty text", pszName);
    return;
  }
  state.data.Parse(text, pszName);
}

}  // namespace

void dllSetZV(int nZV) {
  if (nZV != 1 && nZV != 2) {
    SourceLog("dllSetZV(%d): no such edition, kept edition %d", nZV, GetSourceEdition() + 1);
    return;
  }
  // Callers count editions from 1, the state from 0: dllSetZV(2) loads edition 1.
  LoadEdition(nZV - 1);
}

const SourceDataFile& GetSourceData() {
  if (!State().bLoaded) LoadEdition(0);
  return State().data;
}

int GetSourceEdition() { return State().nEdition; }

void SourceLog(const char* pszFormat, ...) {
  char text[512];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(text, sizeof text, pszFormat, args);
  va_end(args);
  std::fprintf(stderr, "Source: %s\n", text);
}

void SourceLogMissing(const char* pszWhat, std::int32_t nIndex) {
  // emplace reports true only for a new pair, so a lookup repeated every frame logs one line.
  if (State().logged.emplace(pszWhat, nIndex).second)
    SourceLog("%s %d has no value in %s", pszWhat, nIndex,
              GetSourceDataFileName(GetSourceEdition()));
}

// Clears bLoaded as well, so the next lookup loads edition 0, whichever was selected before.
void ResetSourceLibrary() { State() = SourceLibraryState(); }
