// Large blocks on transparent huge pages: the kernel maps each whole 2 MB page of such a block
// in one step instead of in 512 page faults, which on a virtual machine can each cost tens of
// microseconds. For blocks that are filled whole as soon as they are made (a huge page is
// resident as a whole).
#pragma once

#include <cstddef>

// The size of a huge page: a block of this size or more holds a whole one.
constexpr std::size_t kHugePageSize = std::size_t{2} << 20;

// A block of bytes starting on a 2 MB boundary, huge pages asked for on its whole 2 MB pages
// (harmless where the kernel offers none); null when there is no memory. Freed with std::free.
void* AllocateHugePageBlock(std::size_t bytes);
