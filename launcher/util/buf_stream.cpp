/*
 * Queues bytes as blocks in arrival order; GetBuffer peeks at the front and DelBuffer removes it,
 * so a reader calls them in that order.
 */
#include "launcher/util/buf_stream.h"

#include <cstring>

void hBufStream::AddBuffer(int length, const void* bytes) {
  if (length < 0 || (length > 0 && bytes == nullptr)) return;
  const auto* p = static_cast<const unsigned char*>(bytes);
  m_Blocks.push_back(Block{length, std::vector<unsigned char>(p, p + length)});
}

int hBufStream::GetSize() const {
  std::int64_t total = 0;
  for (const Block& block : m_Blocks) total += block.nLength;
  return static_cast<int>(total);
}

bool hBufStream::GetBuffer(int length, void* out) const {
  // Checked before copying, so a refused call leaves out untouched.
  if (length < 0 || length > GetSize()) return false;
  auto* dest = static_cast<unsigned char*>(out);
  int left = length;
  for (const Block& block : m_Blocks) {
    if (left == 0) break;
    const int take = block.nLength < left ? block.nLength : left;
    // An empty block may have a null data pointer, so it is not passed to memcpy.
    if (take > 0) std::memcpy(dest, block.bytes.data(), static_cast<size_t>(take));
    dest += take;
    left -= take;
  }
  return true;
}

bool hBufStream::DelBuffer(int length) {
  if (length < 0 || length > GetSize()) return false;
  int left = length;
  while (left > 0) {
    Block& front = m_Blocks.front();
    // With blocks of 3 and 5 bytes, removing 4 drops the first and trims 1 byte from the second,
    // leaving 4.
    if (front.nLength <= left) {
      left -= front.nLength;
      m_Blocks.pop_front();
    } else {
      front.bytes.erase(front.bytes.begin(), front.bytes.begin() + left);
      front.nLength -= left;
      left = 0;
    }
  }
  return true;
}

void hBufStream::Reset() {
  m_Blocks.clear();
  m_bStop = false;
  m_nProgressKind = PROGRESS_NONE;
  // Only detached, not freed: the record belongs to the download.
  m_pProgress = nullptr;
}
