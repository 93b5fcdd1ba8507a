// Scratch memory of its own anonymous mapping, for the device's screen-sized working buffers:
// released, its pages go back to the kernel at once. A block of the C heap would not: the heap
// keeps its freed pages resident, so a buffer kept for the next use and one freed after it
// weigh the same there.
#pragma once

#include <cstddef>

class ScratchPages {
 public:
  ScratchPages() = default;
  ~ScratchPages() { Release(); }
  ScratchPages(const ScratchPages&) = delete;
  ScratchPages& operator=(const ScratchPages&) = delete;

  // At least `bytes` (at least one byte), valid until the next larger request or Release. A
  // request that fits keeps the contents; a larger one gives a fresh mapping (zero bytes).
  // Null when the kernel gives no memory.
  void* Get(std::size_t bytes);
  // Unmaps the pages; the next Get maps new ones.
  void Release();
  std::size_t Capacity() const { return m_nBytes; }

 private:
  void* m_pBlock = nullptr;
  std::size_t m_nBytes = 0;  // mapped
};

// A ScratchPages used between presents: released at a present when the largest request since
// the present before needed at most half of it (or there was none), so that a buffer the frames
// keep needing stays mapped, and one that a single frame needed goes with it.
class FrameScratch {
 public:
  void* Get(std::size_t bytes) {
    if (bytes > m_nLargest) m_nLargest = bytes;
    return m_Pages.Get(bytes);
  }
  // At each present.
  void OnPresent() {
    if (m_nLargest <= m_Pages.Capacity() / 2) m_Pages.Release();
    m_nLargest = 0;
  }
  std::size_t Capacity() const { return m_Pages.Capacity(); }

 private:
  ScratchPages m_Pages;
  std::size_t m_nLargest = 0;  // the largest request since the last present
};
