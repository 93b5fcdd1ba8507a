// MissionClass of the outside data library: the mission table (20-byte MissionTable records)
// and the mission texts of the data edition selected by dllSetZV. The game shell makes one
// (g_pMissionData) and deletes it through its virtual destructor; the mission log reads it.
#pragma once

#include <cstdint>

#include "platform/datalib/source_data_file.h"

class MissionClass {
 public:
  MissionClass() = default;
  virtual ~MissionClass() = default;

  // The number of mission records.
  int GetMissionTableCount() const;
  // The records, in file order, or null when there are none. Valid until the next dllSetZV;
  // callers read it each time and never keep it.
  const MissionTable* GetAllMissionTable() const;
  // The Big5 text of a mission by its text index; "" (and one log line) when there is none.
  const char* GetMissionData(std::int32_t nTextIndex) const;
};
