// Faults planted on purpose; see sanitizer_faults.h. Blocks pass through a volatile pointer
// so that the optimiser can neither see through them nor drop them.
#include "tests/support/sanitizer_faults.h"

namespace {
int* volatile g_SanitizerFaultBlock = nullptr;
}  // namespace

int SanitizerFaultReadPastEnd(int count) {
  g_SanitizerFaultBlock = new int[count]();
  int* block = g_SanitizerFaultBlock;
  const int value = block[count];
  delete[] block;
  return value;
}

int SanitizerFaultReadAfterFree() {
  g_SanitizerFaultBlock = new int[4]();
  delete[] g_SanitizerFaultBlock;
  return g_SanitizerFaultBlock[1];
}

int SanitizerFaultStackRead(int index) {
  int values[4] = {1, 2, 3, 4};
  int* volatile first = values;  // through a pointer: the bounds check of arrays does not see it
  return first[index];
}

int SanitizerFaultAdd(int a, int b) { return a + b; }
