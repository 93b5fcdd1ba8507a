// Feeds arbitrary bytes to the engine's text-file routines as its readers use them: lines
// from a file and from the engine text buffer, each cleaned (with and without brackets),
// parsed for values after a keyword and split as a path.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_mem_sys.h"

namespace {

void UseLine(const char* line) {
  char cleaned[96];
  std::snprintf(cleaned, sizeof cleaned, "%s", line);
  KSCleanBracketLine(cleaned, sizeof cleaned);
  int values[4];
  float floats[3];
  KSParseIntegers(cleaned, "key", values, 4);
  KSParseIntegers(nullptr, nullptr, values, 4);
  KSParseFloats(cleaned, nullptr, floats, 3);
  std::vector<char> dir(std::strlen(line) + 1), name(dir.size()), ext(dir.size());
  KSGetFileType(line, dir.data(), name.data(), ext.data());
  char path[64];
  std::snprintf(path, sizeof path, "%s", line);
  KSParentPath(path);
  KSStringCompare(line, "Texture", 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool heaps = [] {
    KSMemCreateHeap(KS_HEAP_STATIC, 1 << 20, 4096, "Static Heap");
    return true;
  }();
  (void)heaps;
  if (size == 0) return 0;
  char line[64];  // short, so that long lines are cut
  if (FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {
    while (KSReadLine(file, line, sizeof line) >= 0) {
      UseLine(line);
      KSCleanLine(line);
    }
    std::fclose(file);
  }
  if (FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {
    while (KSReadPlainLine(file, line, sizeof line) >= 0) UseLine(line);
    std::fclose(file);
  }
  std::string text(reinterpret_cast<const char*>(data), size);
  KSSetTextBuffer(text.c_str(), static_cast<int>(size % 64));
  while (KSReadTextLine(nullptr, line, sizeof line) >= 0) UseLine(line);
  return 0;
}
