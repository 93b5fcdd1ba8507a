// Feeds arbitrary bytes to the data library's file parser.
#include <cstdint>
#include <string_view>

#include "platform/datalib/source_data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SourceDataFile file;
  file.Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  return 0;
}
