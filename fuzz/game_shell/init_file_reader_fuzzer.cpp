// Feeds arbitrary bytes to the design table's key/value reader (as a memory image) and to the
// configuration files' line reader.
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/core/error_log.h"
#include "engine/core/kestrel_text.h"
#include "game/core/init_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetExitGameThrows(true);
  const char* text = reinterpret_cast<const char*>(data);
  {
    InitFileReader reader;
    if (reader.OpenMemory(text, static_cast<int>(size))) {
      DesignStringMap map;
      try {
        reader.RecordMarkAndString(map);
      } catch (const ExitGameException&) {
        // a key line without "=" ends the game: an expected outcome
      }
      std::string value;
      reader.FindValue("key", value);
    }
  }
  if (size > 0) {
    if (FILE* pFile = fmemopen(const_cast<char*>(text), size, "rb")) {
      char line[64];  // short, so that long lines are cut
      while (KSReadLine(pFile, line, sizeof(line)) >= 0) KSCleanLine(line);
      std::fclose(pFile);
    }
  }
  return 0;
}
