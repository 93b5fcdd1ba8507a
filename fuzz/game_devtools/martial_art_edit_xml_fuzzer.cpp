// Feeds key/value documents to the martial-art edit converter's reader: the FILEKEY length and
// the record count are checked before anything is allocated, and every record is read whole.
#include <cstdint>

#include "game/devtools/martial_art_edit_xml.h"
#include "game/gui/xml/key_value_reader.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyValueReader doc;
  doc.ParseBuffer(reinterpret_cast<const char*>(data), size);
  MartialArtEditDocument d;
  if (ReadMartialArtEditDocument(doc, &d) == MartialArtXmlError::kNone) {
    if (d.FileKey.size() > kMartialArtFileKeyMax || d.Records.empty() ||
        d.Records.size() > static_cast<std::size_t>(kMartialArtXmlMaxCount))
      __builtin_trap();
  }
  return 0;
}
