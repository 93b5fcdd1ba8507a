// The check every save-section fuzzer runs: sections are checked and read one after another
// into fresh objects until one is refused, and each object read is written back. Nothing may
// read past the end of the save, the cursor never moves past it, the check agrees with the
// read, and a refused section leaves the cursor where it was.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/data/save_section.h"

template <typename Section>
void FuzzSaveSections(const std::uint8_t* data, std::size_t size) {
  SaveReadCursor cursor{data, data + size};
  for (int block = 0; block < 8; ++block) {
    SaveReadCursor check = cursor;
    const int whole = Section::CheckFileData(&check);
    Section section;
    const BYTE* before = cursor.pPos;
    if (section.LoadFileData(&cursor) == -1) {
      if (whole || cursor.pPos != before) std::abort();
      return;
    }
    if (!whole || cursor.pPos != check.pPos || cursor.pPos > cursor.pEnd) std::abort();
    SaveFileDataStruct save;
    save.pFile = std::tmpfile();
    if (!save.pFile) std::abort();
    section.SaveFileData(&save);
    std::fclose(save.pFile);
  }
}
