// The sample data set for tests that read it through the game's readers.
#pragma once

#include <filesystem>

#include "tests/support/build_paths.h"  // the sample data program: WQ7_SAMPLEDATA_EXE

namespace wq7::test {

// The sample data set, read only. Under CTest the set is written once per run by the
// fixture test `sampledata.set` into WQ7_SAMPLE_DATA_DIR; a test program started by hand
// runs the sample data program once per process instead. Fails the calling test when the
// program fails.
const std::filesystem::path& SampleDataSet(const char* program);

// Copies the sample data set into `to`: each test gets a set of its own to change, and
// pays for a copy, not a run.
void CopySampleDataSet(const char* program, const std::filesystem::path& to);

}  // namespace wq7::test
