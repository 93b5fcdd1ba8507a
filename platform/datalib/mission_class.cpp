/*
 * Each call asks for the loaded data afresh, so a count fits a record pointer only within one
 * loaded edition.
 */
#include "platform/datalib/mission_class.h"

int MissionClass::GetMissionTableCount() const {
  return static_cast<int>(GetSourceData().m_Missions.size());
}

const MissionTable* MissionClass::GetAllMissionTable() const {
  const auto& missions = GetSourceData().m_Missions;
  // data() of an empty vector need not be null, hence the test.
  return missions.empty() ? nullptr : missions.data();
}

const char* MissionClass::GetMissionData(std::int32_t nTextIndex) const {
  const auto& texts = GetSourceData().m_MissionTexts;
  const auto it = texts.find(nTextIndex);
  if (it == texts.end()) {
    SourceLogMissing("mission text", nTextIndex);
    return "";
  }
  return it->second.c_str();
}
