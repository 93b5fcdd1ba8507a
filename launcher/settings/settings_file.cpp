#include "launcher/settings/settings_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/ui/game_start.h"
#include "platform/win32/win_file.h"
#include "platform/win32/win_path.h"

GameSetTable::GameSetTable(const GameSetKey* keys, int keyCount, int capacity)
    : m_pKeys(keys), m_nKeyCount(keyCount), m_nCapacity(capacity), m_pEntries(new GameSetEntry[capacity]) {
  Reset();
}

GameSetTable::~GameSetTable() { delete[] m_pEntries; }

void GameSetTable::Reset() {
  std::memset(m_pEntries, 0, sizeof(GameSetEntry) * static_cast<size_t>(m_nCapacity));
  for (int i = 0; i < m_nKeyCount; ++i)
    std::snprintf(m_pEntries[i].Name, GAMESET_NAME_SIZE, "%s", m_pKeys[i].pszName);
  m_nCount = m_nKeyCount;
  SetDefaults();
}

void GameSetTable::SetDefaults() {
  for (int i = 0; i < m_nKeyCount; ++i) m_pEntries[i].Value = m_pKeys[i].nDefault;
}

namespace {
// The "%d" of a key's line: optional blanks and sign, then digits; false without a digit or
// when the number does not fit an int.
bool ScanInt(const char* text, int* value) {
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
  *value = static_cast<int>(number);
  return true;
}
}  // namespace

void GameSetTable::ReadLine(const char* line) {
  if (line[0] == '\0') return;
  for (int i = 0; i < m_nKeyCount; ++i) {
    const size_t length = std::strlen(m_pKeys[i].pszName);
    if (std::strncmp(line, m_pKeys[i].pszName, length) != 0 || line[length] != '=') continue;
    int value = 0;
    if (ScanInt(line + length + 1, &value) && value >= m_pKeys[i].nMin && value <= m_pKeys[i].nMax)
      m_pEntries[i].Value = value;
    return;
  }
  if (m_nCount >= m_nCapacity) return;
  GameSetEntry& entry = m_pEntries[m_nCount++];
  std::snprintf(entry.Name, GAMESET_NAME_SIZE, "%s", line);
  entry.Value = 0;
  entry.Kept = 1;
}

void GameSetTable::ReadLines(FILE* file) {
  char line[kConfigLineSize];
  while (ReadConfigLine(file, line) != -1) ReadLine(line);
}

bool GameSetTable::ReadFile(const char* winPath) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(Win32Fopen(winPath, "r"), std::fclose);
  if (!file) return false;
  ReadLines(file.get());
  return true;
}

void GameSetTable::WriteEntries(FILE* file) const {
  for (int i = 0; i < m_nCount; ++i) {
    if (m_pEntries[i].Kept)
      std::fprintf(file, "%s\n", m_pEntries[i].Name);
    else
      std::fprintf(file, "%s=%d\n", m_pEntries[i].Name, m_pEntries[i].Value);
  }
}

bool GameSetTable::WriteFile(const char* winPath) const {
  // A save cut short (a full disk, a size limit) must not leave half a file where the game
  // reads it: the new text goes to a file beside it, renamed into place when complete.
  const std::string temporary = std::string(winPath) + ".new";
  FILE* file = Win32Fopen(temporary.c_str(), "w");
  if (!file) return false;
  WriteEntries(file);
  const bool written = std::ferror(file) == 0 && std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (written && closed && MoveFileExA(temporary.c_str(), winPath, MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileA(temporary.c_str());
  return false;
}
