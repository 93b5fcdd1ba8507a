/*
 * Turns the lines of JoyStick.cfg into button tables and can turn a table back into numbers.
 * Loading matches a line's prefix, reads exactly as many numbers as the set has actions, and
 * inverts them: the line gives a button per action, the table a key code per button. The order of
 * each key array is therefore part of the file format. The tables are shared state, and a pointer
 * from GetJoystickMapping lasts only until that set is rebuilt or released.
 */
#include "game/core/joystick_config.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "game/core/shell_services.h"

namespace {

const int kWalkKeys[] = {57, 1, 50, 34, 17, 16, 23, 31, 18};  // Space Esc M G W Q I S E
const int kMenuKeys[] = {57, 1, 201, 209};                    // Space Esc PageUp PageDown
const int kCombatKeys[] = {57, 1, 201, 209, 33, 23, 30, 31, 19, 22,
                           2, 3, 4, 5, 6, 7, 46};  // ... F I A S R U, keys 1-6, C
const int kDialogKeys[] = {57, 1};                 // Space Esc

// Indexed by set number minus one; an empty vector means the set has no table.
std::vector<JoyButtonEntry> g_JoyButtonTables[4];

// The numbers of the last lines read; slots a shorter line does not fill keep earlier
// numbers, so a table's size may come from an earlier line (the extra entries do nothing).
int g_JoyNumbers[kJoyMaxNumbers];

bool IsValidSet(int nSet) { return nSet >= 1 && nSet <= 4; }

struct JoyLine {
  const char* pszStart;
  int nSet;
};

// The prefixes are compared exactly, with case and padding blanks, so "Walk =" with a single blank
// matches none of them.
const JoyLine kJoyLines[] = {
    {"Walk  =", kJoySetWalk},
    {"Menu  =", kJoySetMenu},
    {"Dialog=", kJoySetDialog},
    {"Combat=", kJoySetCombat},
};

// Reads "%2d" numbers separated by blanks after the line start; true with exactly nCount.
bool ReadJoyNumbers(const std::string& line, size_t nStart, int nCount, int* pnOut) {
  std::string pattern;
  for (int i = 0; i < nCount; ++i) pattern += i ? " %2d" : "%2d";
  int n[kJoyMaxNumbers] = {};
  // All 17 slots are passed whatever the count, because sscanf ignores arguments beyond its
  // conversions. "%2d" takes at most two digits, so "123" is read as 12 and then 3.
  const int nRead = std::sscanf(line.c_str() + nStart, pattern.c_str(), &n[0], &n[1], &n[2],
                                &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10], &n[11],
                                &n[12], &n[13], &n[14], &n[15], &n[16]);
  // Copying only after a full match leaves the caller's numbers untouched when a line is too short
  // or malformed.
  if (nRead != nCount) return false;
  std::copy(n, n + nCount, pnOut);
  return true;
}

}  // namespace

const int* GetJoystickSetKeys(int nSet, int* pnCount) {
  switch (nSet) {
    case kJoySetWalk: *pnCount = 9; return kWalkKeys;
    case kJoySetMenu: *pnCount = 4; return kMenuKeys;
    case kJoySetCombat: *pnCount = 17; return kCombatKeys;
    case kJoySetDialog: *pnCount = 2; return kDialogKeys;
    default: *pnCount = 0; return nullptr;
  }
}

int BuildJoystickMapping(const int* pnNumbers, int nSet) {
  if (!IsValidSet(nSet)) return 0;
  int nCount = 0;
  const int* pKeys = GetJoystickSetKeys(nSet, &nCount);
  // The maximum runs over all 17 slots, so pnNumbers must hold that many, and every button used
  // below lies inside the table. Dialog numbers 2 and 1 with zeros after them give two entries:
  // button 1 gets Esc (1), button 2 Space (57).
  const int nEntries = std::max(0, *std::max_element(pnNumbers, pnNumbers + kJoyMaxNumbers));
  std::vector<JoyButtonEntry>& table = g_JoyButtonTables[nSet - 1];
  table.assign(static_cast<size_t>(nEntries), JoyButtonEntry{0, -1});
  for (int i = 0; i < nCount; ++i) {
    const int nButton = pnNumbers[i];
    // When two actions name the same button, the later action wins.
    if (nButton > 0) table[nButton - 1].nKeyCode = pKeys[i];  // negative numbers name no button
  }
  return nEntries;
}

void ReadJoystickMapping(int* pnNumbers, int nSet) {
  if (!IsValidSet(nSet)) return;
  int nCount = 0;
  const int* pKeys = GetJoystickSetKeys(nSet, &nCount);
  const std::vector<JoyButtonEntry>& table = g_JoyButtonTables[nSet - 1];
  // An action whose key code is in no entry, for instance because a later action took its button,
  // keeps the number the caller had there.
  for (int i = 0; i < nCount; ++i)
    for (size_t e = 0; e < table.size(); ++e)
      if (table[e].nKeyCode == pKeys[i]) pnNumbers[i] = static_cast<int>(e) + 1;
}

const JoyButtonEntry* GetJoystickMapping(int nSet, int* pnCount) {
  if (!IsValidSet(nSet) || g_JoyButtonTables[nSet - 1].empty()) {
    *pnCount = 0;
    return nullptr;
  }
  *pnCount = static_cast<int>(g_JoyButtonTables[nSet - 1].size());
  return g_JoyButtonTables[nSet - 1].data();
}

void LoadJoystickConfig() {
  FILE* pFile = ShellOpenFile("JoyStick.cfg", "rt");
  if (!pFile) return;
  std::fill(std::begin(g_JoyNumbers), std::end(g_JoyNumbers), 0);
  char buffer[kConfigLineLength];
  while (KSReadLine(pFile, buffer, sizeof(buffer)) >= 0) {
    const std::string line = buffer;
    for (const JoyLine& joyLine : kJoyLines) {
      const size_t nStart = std::strlen(joyLine.pszStart);
      if (line.compare(0, nStart, joyLine.pszStart) != 0) continue;
      int nCount = 0;
      GetJoystickSetKeys(joyLine.nSet, &nCount);
      if (ReadJoyNumbers(line, nStart, nCount, g_JoyNumbers))
        BuildJoystickMapping(g_JoyNumbers, joyLine.nSet);
      break;
    }
  }
  std::fclose(pFile);
}

void ReleaseJoystickMappings() {
  for (auto& table : g_JoyButtonTables) {
    table.clear();
    // clear() alone keeps the capacity, so this asks for the memory back as well.
    table.shrink_to_fit();
  }
}
