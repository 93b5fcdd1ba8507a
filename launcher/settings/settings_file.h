// The settings pages' text files ("GameModeZV.cfg", "Game3D.cfg") as a table of entries in file
// order: the page's keys first (each with its range and default), then the lines the page does
// not know, kept to be written back. The pages read a file into the table, edit the key
// entries through their controls and write the table back entry by entry.
#pragma once

#include <cstdio>

constexpr int GAMESET_NAME_SIZE = 32;  // a name or kept line holds at most 31 characters

struct GameSetEntry {
  char Name[GAMESET_NAME_SIZE];
  int Value;
  int Kept;  // 1: a line of the file the page does not know, whole in Name
};

struct GameSetKey {
  const char* pszName;
  int nMin, nMax, nDefault;
};

// A page's table: room for a fixed number of entries, the keys at the front in their order.
// Kept lines past the room are dropped.
class GameSetTable {
 public:
  GameSetTable(const GameSetKey* keys, int keyCount, int capacity);
  ~GameSetTable();
  GameSetTable(const GameSetTable&) = delete;
  GameSetTable& operator=(const GameSetTable&) = delete;

  // Empties the table, then puts in the keys with their defaults.
  void Reset();
  // The keys back to their defaults; kept lines stay.
  void SetDefaults();

  int GetCount() const { return m_nCount; }
  const GameSetEntry& GetEntry(int index) const { return m_pEntries[index]; }
  // Key values by the key's index in the page's key list.
  int GetValue(int key) const { return m_pEntries[key].Value; }
  void SetValue(int key, int value) { m_pEntries[key].Value = value; }

  // One logical line: a key's line ("Key=" at its start) sets the key when its number is
  // readable and in range, else is dropped; any other non-empty line is kept (cut to 31
  // characters) while there is room.
  void ReadLine(const char* line);
  // Every logical line of an open file.
  void ReadLines(FILE* file);
  // Reads the file over the current values; false when it cannot be opened.
  bool ReadFile(const char* winPath);
  // "%s=%d\n" for a key, "%s\n" for a kept line, in table order.
  void WriteEntries(FILE* file) const;
  // Writes the table beside the file and renames it into place, so a failed save leaves the
  // old file whole; false when the file could not be written completely.
  bool WriteFile(const char* winPath) const;

 private:
  const GameSetKey* m_pKeys;
  int m_nKeyCount;
  int m_nCapacity;
  int m_nCount = 0;
  GameSetEntry* m_pEntries;
};
