/*
 * Looks the index up in the loaded edition; a stored 0 is returned without the log line.
 */
#include "platform/datalib/default_data_class.h"

#include "platform/datalib/source_data_file.h"

std::int32_t DefaultDataClass::GetDefaultData(std::int32_t nIndex) const {
  const auto& data = GetSourceData().m_DefaultData;
  const auto it = data.find(nIndex);
  if (it == data.end()) {
    SourceLogMissing("default data", nIndex);
    return 0;
  }
  return it->second;
}
