// Feeds merged image files (the map's "MergeImage\BottomLayer.Img" and "PreviewMap.Img") to
// the in-memory image read for images 1..3, and as the bottom-layer file to a map whose record
// names image 1 as its bottom and top layer and whose preview is image 1. A wrong ID, an entry
// or packed image outside the file, or a block that does not unpack to width x height x 4
// bytes ends in the fatal exit report (thrown here); nothing may read outside the file.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_field/map_fuzz_files.h"
#include "game/core/game_state.h"
#include "game/field/map_class.h"
#include "game/field/map_merged_image.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace map_merged_fuzz {

// The valid one-map link table with bottom and top layer image 1.
std::string LayeredLinkTable() {
  std::string table = ValidMapLinkTable();
  const std::int32_t one = 1;
  std::memcpy(table.data() + 44 + 310 * 4, &one, 4);  // word 310: bottom layer
  std::memcpy(table.data() + 44 + 311 * 4, &one, 4);  // word 311: top layer
  return table;
}

}  // namespace map_merged_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpMapFuzzFolder();
  HoldValidMapTables();
  const std::string table = map_merged_fuzz::LayeredLinkTable();
  HoldFuzzFile("link.bin", reinterpret_cast<const std::uint8_t*>(table.data()), table.size());
  g_GameState.EffectsShown = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (int i = 1; i <= 3; ++i) {
    MergedImageEntry entry{};
    BYTE* pPixels = nullptr;
    ReadMergedImageFromMemory(data, size, i, &entry, &pPixels);
    FreeMemory(pPixels);
  }
  // The input behind each file's own ID, so that the map gets past its header checks.
  for (auto [pszFile, pszId] : {std::pair{"MergeImage/BottomLayer.Img", "WQ7MapBottomLayer"},
                                {"MergeImage/PreviewMap.Img", "WQ7PreviewMap"}}) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() < 40) bytes.resize(40, '\0');
    std::memset(bytes.data(), 0, 40);
    std::memcpy(bytes.data(), pszId, std::strlen(pszId));
    HoldFuzzFile(pszFile, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  try {
    MapLinkTable links;
    MapClass map(&links, 0);
    map.m_pMapRecord = links.GetMapRecord(1);
    map.LoadBottomLayer();
    map.LoadTopLayer();
    map.LoadPreviewImage(1);
  } catch (const ExitGameException&) {
  }
  return 0;
}
