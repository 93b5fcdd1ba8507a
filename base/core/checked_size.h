// Byte sizes of blocks whose counts come from files: products in size_t that report overflow
// instead of wrapping. Readers bound each count on its own first (against the bytes left or a
// stated limit); allocators compute their sizes through here so that no bound can be missed.
#pragma once

#include <cstddef>
#include <limits>

// count * each into *out; false (and *out untouched) when the product does not fit in size_t
// or exceeds limit.
inline bool CheckedByteSize(std::size_t count, std::size_t each, std::size_t* out,
                            std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  std::size_t product = 0;
  if (__builtin_mul_overflow(count, each, &product) || product > limit) return false;
  *out = product;
  return true;
}

// The same for the engine's and the base library's allocators, which take an int size.
inline bool CheckedIntByteSize(std::size_t count, std::size_t each, int* out) {
  std::size_t bytes = 0;
  if (!CheckedByteSize(count, each, &bytes, static_cast<std::size_t>(std::numeric_limits<int>::max()))) return false;
  *out = static_cast<int>(bytes);
  return true;
}
