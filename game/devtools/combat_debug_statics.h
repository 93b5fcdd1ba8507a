// The battle tools' objects that live among the program's static objects (made in the fixed
// order of game/shell/static_objects.cpp, destroyed at exit): the console's command history
// (g_CombatDebugTrace) and the records of the tools' five dialog places (g_CombatDebugDialog).
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win_types.h"

// The console's command history, one for the program run: an opening of the console empties it.
class CommandHistory {
 public:
  // Nothing when the exact line (bytes) is listed; else appended, the cursor past the end.
  void Add(const char* pszLine);
  // Null at the start; else the cursor moves back and that line is returned.
  const char* Prev();
  // Null past the end; else the line at the cursor, and the cursor moves on.
  const char* Next();
  int Contains(const char* pszLine) const;
  void Clear();
  int GetCount() const { return static_cast<int>(m_Lines.size()); }
  int GetCursor() const { return m_nCursor; }

 private:
  std::vector<std::string> m_Lines;
  int m_nCursor = 0;
};
using CombatDebugTrace = CommandHistory;

// One dialog place of the battle tools: the resource run there and how often it has run.
// Places 0, 1 and 2 hold the system edit (218), martial-art edit (217) and help (219) dialogs.
struct CombatDebugDialog {
  int nResource = 0;
  int nRuns = 0;
};

extern CombatDebugTrace g_CombatDebugTrace;
extern CombatDebugDialog g_CombatDebugDialog[5];
