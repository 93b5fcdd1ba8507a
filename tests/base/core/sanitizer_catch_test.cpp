// The sanitizer build catches faults in code compiled as the libraries are: a heap read past
// the end, a read after free, a stack read past the end, and a signed overflow each end the
// process with the sanitizer's report. Guards the build's options (such as the libraries'
// optimisation level), which could otherwise hide faults from every other test.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/sanitizer_faults.h"

namespace {

struct SanitizerCatchCase {
  const char* name;
  int (*fault)();
  const char* report;  // a regular expression the report must match
};

void PrintTo(const SanitizerCatchCase& c, std::ostream* out) { *out << c.name; }

const SanitizerCatchCase kSanitizerCatchCases[] = {
    {"HeapReadPastEnd", [] { return SanitizerFaultReadPastEnd(3); }, "heap-buffer-overflow"},
    {"HeapReadAfterFree", [] { return SanitizerFaultReadAfterFree(); }, "heap-use-after-free"},
    {"StackReadPastEnd", [] { return SanitizerFaultStackRead(4); }, "stack-buffer-overflow"},
    {"SignedOverflow", [] { return SanitizerFaultAdd(0x7fffffff, 1); }, "signed integer overflow"},
};

class SanitizerCatchTest : public ::testing::TestWithParam<SanitizerCatchCase> {};

TEST_P(SanitizerCatchTest, PlantedFaultEndsTheProcessWithItsReport) {
  const SanitizerCatchCase& c = GetParam();
  EXPECT_DEATH(c.fault(), c.report);
}

TEST(SanitizerCatchInBounds, SoundUseRunsThrough) {
  // The same functions with sound arguments: the deaths above come from the faults alone.
  EXPECT_EQ(SanitizerFaultStackRead(3), 4);
  EXPECT_EQ(SanitizerFaultAdd(0x7ffffffe, 1), 0x7fffffff);
}

INSTANTIATE_TEST_SUITE_P(Faults, SanitizerCatchTest, ::testing::ValuesIn(kSanitizerCatchCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
