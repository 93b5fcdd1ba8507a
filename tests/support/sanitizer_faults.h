// Faults planted on purpose for the sanitizer build's own check (tests/base/core/
// sanitizer_catch_test.cpp). They are compiled with the options of the product's libraries,
// not those of the test code, so the check fails when the libraries' optimisation level
// lets a fault slip past AddressSanitizer or UndefinedBehaviorSanitizer.
#pragma once

// Reads the int just past the end of a block of `count` ints on the heap.
int SanitizerFaultReadPastEnd(int count);
// Reads an int of a heap block after the block was freed.
int SanitizerFaultReadAfterFree();
// Reads element `index` of a four-int array on the stack.
int SanitizerFaultStackRead(int index);
// a + b in int arithmetic: overflows for the arguments the check passes.
int SanitizerFaultAdd(int a, int b);
