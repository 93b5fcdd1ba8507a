// The field characters' image files: writers of the man edit tables (image records with their
// actions and frame sequences), the man image tables and the zlib-packed 2D image data (frame
// table, palettes, RLX pixel and alpha streams), and the sample set's files: 3D records of the
// sample heroes, pets and people, a 3D effect record, and a 2D animated lantern (image 5001)
// and three map-event markers (images 5002..5004); the marks over people (5005..5030) come from
// mark_images.cpp; the role marks (light and healing marker, 5031 and 5032) follow them.
// The game data tests build their fixtures with the same writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/sampledata/sample_data_set.h"

namespace sampledata {

struct ManActionRow {
  std::int32_t nFirstSeqPos, nFrameCount, nFrameTime, nStepLength, nDir, n3DActionID;
};

struct ManImageRecordSpec {
  std::int32_t nBoxWidth = 0, nBoxHeight = 0;
  std::int32_t nImageFileIndex = 1;
  std::int32_t nStandDirs = 8, nWalkDirs = 0, nRunDirs = 0;
  std::vector<ManActionRow> actions;
  std::vector<std::int32_t> sequence;  // the last valid position is its last word
};

// One image record: head, action table, frame sequence.
std::string MakeManImageRecord(const ManImageRecordSpec& spec);
// A man edit table: ID field, count, {offset, size} index, the records.
std::string MakeManEditTable(const std::vector<std::string>& records);
// A man image table of records of recordSize bytes (100: 2D files; 108: two words, then the
// 3D file), one file name each.
std::string MakeManImageTable(std::string_view id, const std::vector<std::string>& names, int recordSize);

struct Man2DFrameSpec {
  std::int32_t nOffsetX = 0, nOffsetY = 0, nWidth = 0, nHeight = 0;
  std::vector<std::uint8_t> index;    // width x height palette indices
  std::vector<std::uint8_t> alpha;    // width x height alpha bytes
  std::vector<std::uint8_t> palette;  // 256 x {blue, green, red}
};
// The unpacked 2D image data: head, frame table, palettes, pixel streams, alpha streams.
std::string MakeMan2DImageData(const std::vector<Man2DFrameSpec>& frames);
// The data as one zlib block {unpacked size, packed size, stream}.
std::string PackManImageBlock(const std::string& data);

// The sample set's files {Windows path, bytes}, both editions.
std::vector<std::pair<std::string, std::string>> ManSampleFiles();
// The sample lantern's frames (image 5001, 2D record 1).
std::vector<Man2DFrameSpec> SampleLanternFrames();
// The map-event markers' frames (images 5002..5004, 2D records 2..4: frame 1, 2 or 3).
std::vector<Man2DFrameSpec> SampleMarkerFrames();
// The warding light (frame 1) and the healing marker (frame 2).
std::vector<Man2DFrameSpec> SampleRoleMarkFrames();

}  // namespace sampledata

inline void WriteManTables(SampleDataSet& set) {
  for (const auto& [path, bytes] : sampledata::ManSampleFiles()) set.WriteFile(path, bytes);
}
