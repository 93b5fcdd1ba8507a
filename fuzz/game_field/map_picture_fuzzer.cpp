// Feeds map picture files ("Map\Map001.img") to the block-table parse and to a map load that
// decodes every block into the picture and draws nothing. The first byte picks the block grid
// (1..4 across and down) and the block side (8, 16, 32 or 64 pixels) of a matching map data file; the
// rest is the picture file. Bad tables and blocks end in the fatal exit report (thrown here);
// nothing may read outside the file or write outside the picture.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_field/map_fuzz_files.h"
#include "game/core/game3d_config.h"
#include "game/field/map_class.h"
#include "game/field/map_data_file.h"
#include "game/field/map_picture_file.h"

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace map_picture_fuzz {

// A packed map data file of a map whose blocks are side x side, across x down of them; the
// map is one pixel narrower and lower than its blocks so that edge blocks are clipped.
void HoldMapData(int nAcross, int nDown, int nSide) {
  const std::int32_t w = std::max(1, nAcross * nSide - 1), h = std::max(1, nDown * nSide - 1);
  const std::int32_t words[10] = {w, h, nSide, nSide, nAcross, nDown, 0, 0, 0, 0};
  std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
  bytes.resize(MapDataFileSize(w, h, false, false), '\0');
  uLongf nPacked = compressBound(static_cast<uLong>(bytes.size()));
  std::string block(8 + nPacked, '\0');
  compress2(reinterpret_cast<Bytef*>(block.data() + 8), &nPacked, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), 1);
  const auto nSize = static_cast<std::uint32_t>(bytes.size()), nZip = static_cast<std::uint32_t>(nPacked);
  std::memcpy(block.data(), &nSize, 4);
  std::memcpy(block.data() + 4, &nZip, 4);
  block.resize(8 + nPacked);
  HoldFuzzFile("Map/Map001.bin", reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
}

}  // namespace map_picture_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpMapFuzzFolder();
  HoldValidMapTables();
  g_Game3DConfig.MapMakeAllBock = 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace map_picture_fuzz;
  if (size < 1) return 0;
  const int nAcross = 1 + (data[0] & 3), nDown = 1 + ((data[0] >> 2) & 3), nSide = 8 << ((data[0] >> 4) & 3);
  MapPictureView view{};
  ParseMapPicture(data + 1, size - 1, static_cast<std::size_t>(nAcross) * nDown, &view);
  HoldMapData(nAcross, nDown, nSide);
  HoldFuzzFile("Map/Map001.img", data + 1, size - 1);
  MapLinkTable links;
  MapClass map(&links, 0);
  try {
    if (map.LoadMap(1)) {
      map.SetViewOrigin(0, 0);
      map.ResetDecodedBlocks();
      map.DecodeVisibleBlocks();
    }
  } catch (const ExitGameException&) {
  }
  return 0;
}
