// XMLParseMemory: large blocks cut from huge-page regions, small ones from the heap.
#include "game/gui/xml/xml_parse_memory.h"

#include <sys/mman.h>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/core/address_sanitizer.h"

namespace {

constexpr std::size_t kAlign = 16;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Poisoned bytes after each large block under the sanitizer, as after a heap block.
constexpr std::size_t kRedzone = WQ7_ADDRESS_SANITIZER ? 64 : 0;

constexpr std::size_t Align(std::size_t n, std::size_t to) { return (n + to - 1) & ~(to - 1); }

}  // namespace

inline namespace game_xml {

struct XMLParseMemory::Region {
  std::size_t nSize;  // mapped bytes, this record included
  std::size_t nUsed;
  std::size_t nLive;  // blocks handed out and not yet freed
};

namespace {

// Written just before each block; poisoned between calls for a block cut from a region.
struct BlockHeader {
  void* pRegion;      // null for a block from the heap
  std::size_t nSize;  // the size asked for
};
constexpr std::size_t kHeader = Align(sizeof(BlockHeader), kAlign);

}  // namespace

XMLParseMemory::~XMLParseMemory() {
  if (m_pCurrent && m_pCurrent->nLive == 0) Release(m_pCurrent);
}

xercesc::MemoryManager* XMLParseMemory::getExceptionMemoryManager() {
  return xercesc::XMLPlatformUtils::fgMemoryManager;
}

void* XMLParseMemory::allocate(XMLSize_t nSize) {
  if (nSize > SIZE_MAX / 2) throw xercesc::OutOfMemoryException();
  if (nSize < kLargeBlock) {
    auto* pHeader = static_cast<BlockHeader*>(std::malloc(kHeader + nSize));
    if (!pHeader) throw xercesc::OutOfMemoryException();
    *pHeader = BlockHeader{nullptr, nSize};
    return reinterpret_cast<char*>(pHeader) + kHeader;
  }
  const std::size_t nNeed = Align(kHeader + nSize, kAlign) + kRedzone;
  const std::size_t nRecord = Align(sizeof(Region), kAlign);
  if (!m_pCurrent || m_pCurrent->nSize - m_pCurrent->nUsed < nNeed) {
    if (m_pCurrent && m_pCurrent->nLive == 0) Release(m_pCurrent);
    m_pCurrent = nullptr;
    // Map more than asked and keep the part that starts on a huge-page boundary.
    const std::size_t nSizeWanted = Align(std::max(nRecord + nNeed, kRegion), kHugePage);
    void* pMap = mmap(nullptr, nSizeWanted + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMap == MAP_FAILED) throw xercesc::OutOfMemoryException();
    const auto nStart = reinterpret_cast<std::uintptr_t>(pMap);
    const std::uintptr_t nAligned = Align(nStart, kHugePage);
    if (nAligned > nStart) munmap(pMap, nAligned - nStart);
    const std::size_t nTail = kHugePage - (nAligned - nStart);
    if (nTail > 0) munmap(reinterpret_cast<void*>(nAligned + nSizeWanted), nTail);
    madvise(reinterpret_cast<void*>(nAligned), nSizeWanted, MADV_HUGEPAGE);
    m_pCurrent = reinterpret_cast<Region*>(nAligned);
    *m_pCurrent = Region{nSizeWanted, nRecord, 0};
    SanitizerPoison(reinterpret_cast<char*>(m_pCurrent) + nRecord, nSizeWanted - nRecord);
    ++m_nRegions;
  }
  auto* pHeader = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(m_pCurrent) + m_pCurrent->nUsed);
  m_pCurrent->nUsed += nNeed;
  ++m_pCurrent->nLive;
  SanitizerUnpoison(pHeader, kHeader + nSize);
  *pHeader = BlockHeader{m_pCurrent, nSize};
  SanitizerPoison(pHeader, kHeader);
  return reinterpret_cast<char*>(pHeader) + kHeader;
}

void XMLParseMemory::deallocate(void* p) {
  if (!p) return;
  auto* pHeader = reinterpret_cast<BlockHeader*>(static_cast<char*>(p) - kHeader);
  SanitizerUnpoison(pHeader, kHeader);  // a heap block's header is open already
  const BlockHeader header = *pHeader;
  if (!header.pRegion) {
    std::free(pHeader);
    return;
  }
  SanitizerPoison(pHeader, kHeader + header.nSize);
  auto* pRegion = static_cast<Region*>(header.pRegion);
  if (--pRegion->nLive > 0) return;
  if (pRegion == m_pCurrent)
    pRegion->nUsed = Align(sizeof(Region), kAlign);
  else
    Release(pRegion);
}

void XMLParseMemory::Release(Region* pRegion) {
  if (pRegion == m_pCurrent) m_pCurrent = nullptr;
  --m_nRegions;
  const std::size_t nSize = pRegion->nSize;
  SanitizerUnpoison(pRegion, nSize);  // a later mapping at these addresses starts open
  munmap(pRegion, nSize);
}

}  // namespace game_xml
