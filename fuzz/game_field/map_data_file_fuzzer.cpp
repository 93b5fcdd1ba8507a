// Feeds map data files to a map load and every grid query. The first byte picks the form: the
// rest as the unpacked file itself, or as the grids behind a header built from the next bytes
// (a small map of matching size, so that the queries run on most inputs). Either is packed as
// the ZipLib block the game reads. A file that does not fit its header ends in the fatal exit
// report (thrown here); nothing may read outside the grids.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "base/core/clock.h"
#include "base/core/error_log.h"
#include "fuzz/base/fuzz_file.h"
#include "fuzz/game_field/map_fuzz_files.h"
#include "game/field/map_class.h"
#include "game/field/map_data_file.h"
#include "game/field/map_light.h"

// Any undefined behaviour ends the run, so that a wrapped count or index is reported as a crash.
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

namespace map_data_fuzz {

void HoldPacked(const std::string& bytes) {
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

// A header for a map of 1..64 x 1..64 pixels with the switches of the flag byte, then the
// input as the grids, cut or padded to the size the header needs.
std::string Shaped(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return {};
  const std::int32_t w = 1 + data[0] % 64, h = 1 + data[1] % 64, flags = data[2];
  const std::int32_t words[10] = {w, h, 1 + (flags >> 4), 1 + (flags >> 4), 1, 1, 0, flags & 1, (flags >> 1) & 1,
                                  (flags >> 2) & 1};
  std::string out(reinterpret_cast<const char*>(words), sizeof words);
  out.append(reinterpret_cast<const char*>(data + 3), size - 3);
  out.resize(MapDataFileSize(w, h, words[8] != 0, words[9] != 0), '\0');
  return out;
}

void Query(MapClass& map) {
  const int w = map.GetWidth(), h = map.GetHeight();
  volatile int sink = 0;
  for (int y = -2; y <= h + 2; y += 3)
    for (int x = -2; x <= w + 2; x += 3) {
      sink = sink + map.CheckStopArea(x, y, 0, 0, 6, 4) + map.GetAreaCoverFlags(x, y, 5, 7) +
             map.IsLineBlocked(x, y, w - x, h / 2) + map.IsWalkableAt(x, y);
      const MapLightStruct light = GetMapLight(map, x, y);
      sink = sink + light.nRed;
    }
  map.InitAppearArea();
  int px = 0, py = 0;
  map.GetRandomAppearPosition(&px, &py, RECT{0, 0, 0, 0});
  map.GetRandomAppearPosition(&px, &py, RECT{-5, -5, w + 5, 0});
  int target = 0, open = 0;
  sink = sink + map.CheckLinkArea(0, 0, w, h, &target, &open) + map.GetEntryPosition(&px, &py, 0, 0, 8, 8, 0);
  (void)sink;
}

}  // namespace map_data_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpMapFuzzFolder();
  HoldValidMapTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace map_data_fuzz;
  if (size < 1) return 0;
  const std::string bytes =
      data[0] & 1 ? Shaped(data + 1, size - 1) : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
  MapDataView view{};
  // A picture that fits the header, so that the load goes on to the grids.
  if (ParseMapData(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &view) == MapDataFault::kNone &&
      view.nBlocksAcross * view.nBlocksDown <= 64 && view.nBlockWidth <= 64 && view.nBlockHeight <= 64)
    HoldMapFuzzPicture(view.nBlocksAcross * view.nBlocksDown, view.nBlockWidth, view.nBlockHeight);
  HoldPacked(bytes);
  ResetRandomSeed();
  MapLinkTable links;
  MapClass map(&links, 0);
  try {
    if (map.LoadMap(1)) Query(map);
  } catch (const ExitGameException&) {
  }
  return 0;
}
