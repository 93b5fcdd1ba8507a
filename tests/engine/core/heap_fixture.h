// A test fixture that gives the four engine heaps small pools for one test and destroys
// them afterwards, so tests of code that allocates in the heaps start empty and stay fast.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_world.h"

namespace wq7::test {

class SmallHeapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KSMemCreateHeap(KS_HEAP_STATIC, 1 << 20, 4096, "Static Heap");
    KSMemCreateHeap(KS_HEAP_COMBAT, 1 << 16, 1024, "Combat Heap");
    KSMemCreateHeap(KS_HEAP_BUFFER, 1 << 20, 1024, "Buffer Heap");
    KSMemCreateHeap(KS_HEAP_NAME, 1 << 16, 1024, "Name Heap");
    KSMemSelectHeap(0);
    KSMemRestoreHeap();
    KSMemClearReports();
  }
  void TearDown() override {
    KSResetAllIDTables();
    KSFreeTextBuffer();
    // The scene walk's buffer lives in the static heap.
    KSTraversalFree();
    KSMemDestroyAllHeaps();
    KSMemSelectHeap(0);
    KSMemRestoreHeap();
  }
};

}  // namespace wq7::test
