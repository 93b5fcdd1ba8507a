#include "tests/support/sample_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace wq7::test {

void CopySampleDataSet(const char* program, const std::filesystem::path& to) {
  static std::unique_ptr<TempDir> written;  // removed when the process ends
  static bool ok = false;
  if (!written) {
    written = std::make_unique<TempDir>();
    const std::string command = std::string("'") + program + "' '" + written->path().string() + "' >/dev/null";
    ok = std::system(command.c_str()) == 0;
  }
  ASSERT_TRUE(ok) << "the sample data program failed: " << program;
  std::filesystem::copy(written->path(), to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace wq7::test
