// Death tests of every test program run in a fresh start of the program ("threadsafe"), not in a
// fork of the running one: the tests start games whose GL driver, sound and timer threads stay
// after them, and a fork keeps none of those threads but their locks and the exit handlers that
// wait on them, so a forked child could crash or hang in its exit instead of exiting with the
// code under test. GTEST_DEATH_TEST_STYLE still chooses otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Set when the tests start, after GoogleTest has read its flags: a flag set before that could
// be overwritten by the library's own start-up.
class ThreadsafeDeathTests : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!std::getenv("GTEST_DEATH_TEST_STYLE")) GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};
[[maybe_unused]] ::testing::Environment* const kThreadsafeDeathTests =
    ::testing::AddGlobalTestEnvironment(new ThreadsafeDeathTests);
}  // namespace
