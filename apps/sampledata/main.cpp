// sampledata: writes the sample data set into the folder given on the command line.
// Usage: sampledata <folder>. The output is the same on every run.

#include <cstdio>

#include "apps/sampledata/sample_data_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  SampleDataSet set(argv[1]);
  if (!WriteSampleDataSet(set)) {
    std::fprintf(stderr, "sampledata: %s\n", set.Error().c_str());
    return 1;
  }
  std::printf("sampledata: %d files written to %s\n", set.FileCount(), argv[1]);
  return 0;
}
