// Memory on transparent huge pages: the kernel maps each whole 2 MB page in one step instead of
// in 512 page faults, which on a virtual machine can each cost tens of microseconds. For memory
// that is filled soon after it is made (a huge page is resident as a whole).
#pragma once

#include <cstddef>

// The size of a huge page: a block of this size or more holds a whole one.
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// A block of bytes starting on a 2 MB boundary, huge pages asked for on its whole 2 MB pages
// (harmless where the kernel offers none); null when there is no memory. Freed with std::free.
void* AllocateHugePageBlock(std::size_t bytes);

// Grows the C heap by `bytes` at once and asks for huge pages on what it grew by. The blocks
// allocated next fill it without a page fault per 4 KB; blocks of 128 KB and more come from it
// too while it lasts, instead of from mappings of their own. Freed memory at the top of the
// heap is kept up to twice the reserve, so the reserve is not given back. Only the first call
// reserves; false when nothing was reserved (a later call, or an allocator without such a
// heap, as under the address sanitizer).
bool ReserveHugePageHeap(std::size_t bytes);

// Hands the whole free pages inside the C heap back to the kernel (the reserve's as well): for
// the end of a phase that freed much, whose pages the heap would otherwise keep resident until
// blocks of their size are asked for again. They come back zero-filled, a 4 KB page a fault,
// when used: from the first call on, the reserve asks for huge pages no more (the kernel would
// fill its 2 MB pages whole again in the background). False when there is nothing of the kind
// to do (an allocator without such a heap).
bool GiveBackFreeHeapPages();
