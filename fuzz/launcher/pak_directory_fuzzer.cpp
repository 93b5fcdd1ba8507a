// Feeds arbitrary bytes to the launcher archive's end-record search and directory parser, as
// an archive of either kind (with or without an executable prefix) and as raw directory bytes.
#include <cstddef>
#include <cstdint>

#include "launcher/archive/pak_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PakSource source;
  source.pMemory = data;
  source.nMemorySize = static_cast<std::int64_t>(size);
  PakArchiveInfo info;
  PakReadArchive(source, PakMzPrefix::Accept, false, PAK_DEFAULT_XOR_BYTE, info);
  PakReadArchive(source, PakMzPrefix::Reject, true, PAK_DEFAULT_XOR_BYTE, info);
  std::vector<PakParsedRecord> records;
  PakParseDirectory(data, size, records);
  return 0;
}
