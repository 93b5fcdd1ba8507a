// The edit file's check (martial_art_edit.h).
#include "game/battle/stage/martial_art_edit.h"

#include <cstring>

// Zero is a valid result, a header with no records; only a negative return means rejection.
int ParseMartialArtEditFile(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kMartialArtEditHeader) return -1;
  if (std::memcmp(data, kMartialArtEditId, sizeof kMartialArtEditId) != 0) return -1;
  std::int32_t count;
  // Copied bytewise because data carries no alignment guarantee.
  std::memcpy(&count, data + 40, sizeof count);
  if (count < 0) return -1;
  // Dividing the bytes left avoids the overflow that multiplying count could cause; surplus
  // trailing bytes are accepted.
  if (static_cast<std::size_t>(count) > (size - kMartialArtEditHeader) / sizeof(MartialArtEditRecord)) return -1;
  return count;
}
