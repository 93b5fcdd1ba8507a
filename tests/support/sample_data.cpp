/*
 * Finds or writes the sample data set on the first call and keeps the outcome in function statics,
 * so later calls in the process reuse the folder whatever program they name.
 */
#include "tests/support/sample_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace wq7::test {

const std::filesystem::path& SampleDataSet(const char* program) {
  static std::filesystem::path set;
  static std::unique_ptr<TempDir> written;  // removed when the process ends
  static bool ok = false;
  if (set.empty()) {
    const char* shared = std::getenv("WQ7_SAMPLE_DATA_DIR");
    if (shared && *shared) {
      set = shared;
      ok = std::filesystem::is_directory(set);
    } else {
      written = std::make_unique<TempDir>();
      set = written->path();
      const std::string command = std::string("'") + program + "' '" + set.string() + "' >/dev/null";
      ok = std::system(command.c_str()) == 0;
    }
  }
  // Checked on every call, not just the first, so each test that asks for a set that failed to
  // appear fails itself.
  EXPECT_TRUE(ok) << "no sample data set: " << set << " (from " << program << ")";
  return set;
}

void CopySampleDataSet(const char* program, const std::filesystem::path& to) {
  // Files already in the target folder under other names stay.
  std::filesystem::copy(SampleDataSet(program), to,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

}  // namespace wq7::test
