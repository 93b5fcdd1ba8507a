// The data behind the outside data library's objects: one text file per data edition, read
// when dllSetZV selects the edition (or on first use, edition 1), and the mission record.
// DefaultDataClass, CDefaultMessage and MissionClass answer from the edition loaded here;
// apps/sampledata writes the files.
//
// File format (bytes; texts are Big5 as the game shows them; lines end in LF or CR LF):
//   # a comment line; empty lines are ignored
//   DATA <index> <value>                     default datum <index> (signed 32-bit decimals)
//   MESSAGE <index> <text>                   default message <index>: the rest of the line
//                                            after the single blank that follows the index
//   MISSION <kind> <text> <start> <finish> <role>
//                                            one MissionTable record, in file order
//   MISSIONTEXT <index> <text>               mission text <index>, as MESSAGE
// A later line for the same index replaces an earlier one. A malformed line is skipped with
// one log line naming the file and line number.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// One mission record as the mission log reads it from MissionClass::GetAllMissionTable.
struct MissionTable {
  std::int32_t nKind;        // 1 main line, 2 side line
  std::int32_t nTextIndex;   // index for MissionClass::GetMissionData
  std::int32_t nStartFlag;   // story flag: listed only while set
  std::int32_t nFinishFlag;  // story flag: set means finished
  std::int32_t nRoleId;      // the role whose log holds the mission
};
static_assert(sizeof(MissionTable) == 20, "MissionTable records are 20 bytes");

// The parsed content of one edition's file.
struct SourceDataFile {
  std::map<std::int32_t, std::int32_t> m_DefaultData;
  std::map<std::int32_t, std::string> m_Messages;
  std::vector<MissionTable> m_Missions;
  std::map<std::int32_t, std::string> m_MissionTexts;

  // Parses a whole file; returns the number of malformed lines (each logged with the name).
  int Parse(std::string_view text, const char* pszName);
};

// The Windows path of an edition's file: edition 0 "Cfg_ZV\Source.txt", 1 "ZV\Cfg\Source.txt";
// null for any other edition.
const char* GetSourceDataFileName(int nEdition);

// Selects the data edition: 1 the base edition, 2 the expansion edition (edition index + 1).
// Reads that edition's file again; another value is logged and changes nothing.
void dllSetZV(int nZV);

// The data of the selected edition (read on first use when dllSetZV has not run yet).
const SourceDataFile& GetSourceData();

// The edition index whose data is served (0 base, 1 expansion).
int GetSourceEdition();

// Writes one log line of the library (to stderr, prefixed "Source: ").
void SourceLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// Logs "what index" once per kind and index until the next edition load; used by the
// lookups so that a missing index costs one log line, not one per frame.
void SourceLogMissing(const char* pszWhat, std::int32_t nIndex);

// Forgets the loaded data and the selected edition (for tests).
void ResetSourceLibrary();
