// The sample data set for tests that read it through the game's readers.
#pragma once

#include <filesystem>

namespace wq7::test {

// Runs the sample data program once per test process and copies what it wrote into
// `to`: each test gets a set of its own to change, and pays for a copy, not a run.
// Fails the calling test when the program fails.
void CopySampleDataSet(const char* program, const std::filesystem::path& to);

}  // namespace wq7::test
