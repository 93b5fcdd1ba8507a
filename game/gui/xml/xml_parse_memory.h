// XMLParseMemory: the memory manager that XMLReader (xml_reader.h) gives its DOM parser. A
// document of the game's largest layout takes some 35 MB of DOM nodes, which the parser asks for
// in blocks of up to half a megabyte; from the process heap the kernel hands them out a page at
// a time as they are first written, a large part of the game's start.
//
// Rules a caller relies on:
// - Blocks of kLargeBlock bytes or more are cut from regions of at least kRegion bytes that
//   start on a 2 MB boundary and are marked for huge pages (where the kernel has them; else
//   they behave as ordinary pages). A region is unmapped once its last block is freed; the one
//   being filled is reused from its start instead. Smaller blocks come from the process heap.
// - Under the address sanitizer, a region's bytes outside its live blocks are poisoned, and 64
//   bytes after each block stay so: the sanitizer reports a write past a large block, or a read
//   of one after it is freed, as it does for a heap block.
// - Blocks are aligned to 16 bytes. A failure throws xercesc::OutOfMemoryException, as Xerces'
//   own manager does.
// - Every block must be freed before the manager is destroyed. One parser's; not thread-safe.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>

inline namespace game_xml {

class XMLParseMemory : public xercesc::MemoryManager {
 public:
  static constexpr std::size_t kLargeBlock = 16384;
  static constexpr std::size_t kRegion = std::size_t{8} << 20;

  XMLParseMemory() = default;
  ~XMLParseMemory() override;
  XMLParseMemory(const XMLParseMemory&) = delete;
  XMLParseMemory& operator=(const XMLParseMemory&) = delete;

  xercesc::MemoryManager* getExceptionMemoryManager() override;
  void* allocate(XMLSize_t nSize) override;
  void deallocate(void* p) override;

  // How many regions are mapped now (for tests).
  std::size_t RegionCount() const { return m_nRegions; }

 private:
  struct Region;
  void Release(Region* pRegion);

  Region* m_pCurrent = nullptr;  // the region large blocks are cut from
  std::size_t m_nRegions = 0;
};

}  // namespace game_xml
