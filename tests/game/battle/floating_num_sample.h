// The sample set's floating-number files (definitions and images) written under the current
// folder, for every test that starts a battle (the floating numbers read their definitions
// when the first battle makes them).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/sampledata/floating_num_files.h"
#include "platform/win32/win_path.h"

namespace wq7::test {

inline void WriteFloatingNumSampleFiles() {
  for (const auto& [path, bytes] : sampledata::FloatingNumFiles()) {
    std::string p = path;
    for (char& c : p)
      if (c == '\\') c = '/';
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  FlushWin32PathCache();
}

}  // namespace wq7::test
