// Feeds arbitrary bytes to the music list check behind a 40-byte ID text "ID": the count and
// every name must lie inside the image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/game_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> image(40, 0);
  image[0] = 'I';
  image[1] = 'D';
  image.insert(image.end(), data, data + size);
  int count = 0;
  if (ParseMusicList(image.data(), image.size(), "id", nullptr, &count) != MusicListError::kNone) return 0;
  std::vector<const char*> names(static_cast<std::size_t>(count));
  ParseMusicList(image.data(), image.size(), "id", names.data(), &count);
  std::size_t total = 0;
  for (const char* name : names) total += std::strlen(name);  // each must end inside the image
  return total > image.size() ? 1 : 0;
}
