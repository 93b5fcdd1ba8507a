/*
 * Builds small, well-formed map files in memory and holds them under the names that the map code
 * opens, so that a fuzzer can replace one table while the others still load. The folder set-up
 * comes first, since it sets the table names and IDs that the held files must match. The tables
 * share one header, and their words are stored in the host's byte order.
 */
#include "fuzz/game_field/map_fuzz_files.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/core/error_log.h"
#include "base/file/jpeg_file.h"
#include "fuzz/base/fuzz_file.h"
#include "game/core/all_design_file.h"

namespace {

// The ID fills a zero-padded 40-byte field and the count follows at byte 40, so records start at
// byte 44.
std::string MapFuzzHeader(std::int32_t count) {
  std::string out(44, '\0');
  out[0] = 'I', out[1] = 'D';
  std::memcpy(out.data() + 40, &count, 4);
  return out;
}

void MapFuzzWords(std::string& out, std::initializer_list<std::int32_t> words) {
  for (std::int32_t w : words) out.append(reinterpret_cast<const char*>(&w), 4);
}

void MapFuzzHold(const char* pszName, const std::string& bytes) {
  HoldFuzzFile(pszName, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

void SetUpMapFuzzFolder() {
  SetUpFuzzFolder();
  SetExitGameThrows(true);
  std::strcpy(SmallMapLinkFileName, "link.bin");
  std::strcpy(BigMapLinkFileName, "world.bin");
  std::strcpy(MapEventFileName, "event.bin");
  std::strcpy(MapJumpFileName, "jump.bin");
  for (char* id : {SmallMapLinkFileIdStr, BigMapLinkFileIdStr, MapEventFileIdStr, MapJumpFileIdStr})
    std::strcpy(id, "ID");
  for (const char* pszId : {"WQ7MapBottomLayer", "WQ7PreviewMap"}) {
    std::string header(44, '\0');
    std::memcpy(header.data(), pszId, std::strlen(pszId));
    // The fourth letter tells the two IDs apart: M picks the bottom layer, P the preview.
    MapFuzzHold(pszId[3] == 'M' ? "MergeImage/BottomLayer.Img" : "MergeImage/PreviewMap.Img", header);
  }
}

void HoldMapFuzzPicture(int nBlocks, int bw, int bh) {
  std::vector<BYTE> rgb(static_cast<std::size_t>(bw) * bh * 3, 128);
  BYTE* pJpeg = nullptr;
  const DWORD dwSize = EncodeJpegToMemory(bw, bh, 50, rgb.data(), &pJpeg);
  std::string out;
  // Every block gets the same 12-byte entry, so all share the single JPEG behind the entries; with
  // 4 blocks it starts at byte 48.
  for (int k = 0; k < nBlocks; ++k) MapFuzzWords(out, {0, 0, static_cast<std::int32_t>(dwSize)});
  out.append(reinterpret_cast<const char*>(pJpeg), dwSize);
  std::free(pJpeg);
  MapFuzzHold("Map/Map001.img", out);
}

std::string ValidMapLinkTable() {
  std::string out = MapFuzzHeader(1), record(1268, '\0');
  std::memcpy(record.data(), "Map001.bin", 10);
  const std::int32_t link[] = {1, 0, 0, 10, 10, 20, 20};
  const std::int32_t linkCount = 1;
  std::memcpy(record.data() + 76, &linkCount, 4);
  std::memcpy(record.data() + 80, link, sizeof link);
  const std::int32_t world[] = {1, 0, 0, 0, 0, 8, 8};
  std::memcpy(record.data() + 1200, world, sizeof world);
  return out + record;
}

// The 56 is where the last nine words start: 44 header bytes plus 12 for the first three words. It
// must change if either part grows.
std::string ValidMapEventTable() {
  std::string out = MapFuzzHeader(1);
  MapFuzzWords(out, {1, 56, 0, 0, 0, 40, 40, 0, 0, 0, 5, 0});
  return out;
}

std::string ValidWorldLinkTable() {
  std::string out = MapFuzzHeader(2);
  for (std::int32_t map : {1, 2}) {
    std::string record(108, '\0');
    std::memcpy(record.data() + 56, &map, 4);
    out += record;
  }
  return out;
}

std::string ValidMapJumpTable() {
  std::string out = MapFuzzHeader(2);
  MapFuzzWords(out, {0, 5, 1, 0});
  return out;
}

// Call again before each input that replaces a table, or the previous input's bytes stay held.
void HoldValidMapTables() {
  MapFuzzHold("link.bin", ValidMapLinkTable());
  MapFuzzHold("world.bin", ValidWorldLinkTable());
  MapFuzzHold("event.bin", ValidMapEventTable());
  MapFuzzHold("jump.bin", ValidMapJumpTable());
}

void HoldMapTableInput(const char* pszName, const std::uint8_t* data, std::size_t size, bool bWithId) {
  if (bWithId)
    HoldFuzzFileWithId(pszName, data, size);
  else
    HoldFuzzFile(pszName, data, size);
}
