// Clearing large blocks without making them resident: the whole pages inside a block are given
// back to the kernel, which maps zero pages in again only where the block is next touched. For
// records of megabytes that are cleared often and used only in part.
#pragma once

#include <cstddef>

// A block of bytes starting on a page boundary; null when there is no memory. Freed with
// std::free.
void* AllocatePageBlock(std::size_t bytes);

// Sets bytes of block to zero: the parts of its first and last pages that it shares with other
// memory are written, its whole pages are dropped (they read as zero and take no memory until
// written). The block must be private memory of this process (heap or anonymous mapping).
void ZeroPages(void* block, std::size_t bytes);
