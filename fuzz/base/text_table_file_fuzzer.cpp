// Feeds text tables to TextTableFile: every line through every token reader.
#include <cstdint>

#include "base/file/text_table_file.h"
#include "fuzz/base/fuzz_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HoldFuzzFile("t.txt", data, size);
  TextTableFile file;
  if (!file.Open("t.txt")) return 0;
  char out[32];
  // The cap of 200 lines bounds the work per input. The line number modulo 4 picks the group of
  // readers, so an input needs four lines to reach all of them.
  for (int lines = 0; lines < 200 && file.ReadLine(); ++lines) {
    char* p = file.GetLine();
    switch (lines % 4) {
      case 0:
        file.ReadHashToken(&p, out, sizeof out);
        file.ReadQuotedToken(&p, out, sizeof out);
        file.ReadWord(&p, out, sizeof out);
        file.ReadInt(&p);
        break;
      case 1:
        file.ReadIntComma(&p);
        TextTableFile::SkipComma(&p);
        file.ReadIntComma(&p);
        TextTableFile::BitTextToInt(p);
        break;
      case 2:
        p = TextTableFile::SkipTokens(p, 3);
        // The limit passed is 4 although out holds 32 bytes, so even a short word meets the
        // reader's size bound.
        file.ReadWord(&p, out, 4);
        break;
      default:
        TextTableFile::CutAtSemicolons(p);
        file.ReadInt(&p);
        break;
    }
  }
  return 0;
}
