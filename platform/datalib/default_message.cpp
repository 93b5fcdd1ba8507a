/*
 * Returns the stored string's own characters, not a copy, so replacing the loaded data ends the
 * pointer's life.
 */
#include "platform/datalib/default_message.h"

#include "platform/datalib/source_data_file.h"

const char* CDefaultMessage::GetString(std::int32_t nIndex) const {
  const auto& messages = GetSourceData().m_Messages;
  const auto it = messages.find(nIndex);
  if (it == messages.end()) {
    SourceLogMissing("default message", nIndex);
    return "";
  }
  return it->second.c_str();
}
