// The sample martial-art edit file written under the current folder, for every test that makes
// a 3D battle control (its performer loads the file and cannot run without it).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/sampledata/martial_art_edit_file.h"
#include "platform/win32/win_path.h"

namespace wq7::test {

// Writes the bytes (the sample file by default) as "Bin\Combat\MartialArtEdit.bin".
inline void WriteMartialArtEditFile(const std::string& bytes = sampledata::MartialArtEditFile()) {
  std::filesystem::create_directories("Bin/Combat");
  std::ofstream("Bin/Combat/MartialArtEdit.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FlushWin32PathCache();
}

}  // namespace wq7::test
