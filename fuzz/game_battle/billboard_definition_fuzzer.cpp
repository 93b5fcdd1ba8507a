// Feeds billboard definition documents to the definition reader: every key is read, key
// counts and texts come from the input and must stay within the record's fields and the key
// array it allocates; the record is then freed.
#include <cstdint>

#include "game/battle/stage/billboard_definition.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyValueReader reader;
  reader.ParseBuffer(reinterpret_cast<const char*>(data), size);
  BillboardDefinition d = {};
  ReadBillboardDefinition(reader, &d);
  volatile float sum = 0;
  for (int i = 0; i < d.nKeyCount; ++i) sum = sum + d.pKeys[i].fFirst[3] + static_cast<float>(d.pKeys[i].nType);
  FreeBillboardDefinition(&d);
  return 0;
}
