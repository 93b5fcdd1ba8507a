/*
 * Builds the man tables and picture files as byte strings in memory and returns them as path and
 * content pairs. The small record functions fill a spec, which becomes a binary record; the
 * records are then joined behind an offset directory. Pictures start as painted frames of palette
 * indices and alpha, are coded as RLX streams, laid out behind a patched header and finally
 * zlib-packed. Tables, records and pictures refer to one another by position alone, so the order
 * in which records, file names and frames are added is part of the data.
 */
#include "apps/sampledata/man_tables.h"

#include <cstdlib>

#include "apps/sampledata/le_append.h"
#include "apps/sampledata/mark_images.h"
#include "base/core/memory_tracker.h"
#include "base/file/zlib_block.h"
#include "base/gfx/rlx_codec.h"

namespace sampledata {
namespace {

// Cuts the text to width - 1 bytes and pads with zeros, so the field has a fixed size and still
// ends in a zero when the text is too long.
void PutField(std::string& out, std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width - 1));
  field.resize(width, '\0');
  out += field;
}
// Overwrites four bytes in place, low byte first, so out must already reach at + 4. The cast to
// unsigned makes the shifts work on the plain bit pattern for negative values too.
void PatchI32(std::string& out, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
}

// A key-frame RLX stream (its leading 6, then the packets) of width x height bytes.
std::string RlxStream(const std::vector<std::uint8_t>& bytes, int width, int height) {
  // The codec reports the stream's length through size. Its buffer is released with FreeMemory, so
  // the bytes are copied into the string before that.
  int size = 0;
  BYTE* stream = DXCompRLX_8(bytes.data(), width, height, &size);
  std::string out(reinterpret_cast<const char*>(stream), static_cast<std::size_t>(size));
  FreeMemory(stream);
  return out;
}

constexpr const char* kEditId = "WQ7 ManEdit";
constexpr const char* kImageId = "WQ7 ManImage";  // the design value ManImageFileIdStr

// Sample heroes, pets and people share the jointed figure: 8 standing actions (engine action
// 1) and 8 walking actions (engine action 2, 6-pixel steps); running uses the walking ones.
// Actions 17..24 are spare standing ones and 25..32 the idle actions of the standing ones
// (action + 24: the figure stands on, a slower beat).
std::string FigureRecord() {
  ManImageRecordSpec spec;
  spec.nBoxWidth = 48;
  spec.nBoxHeight = 24;
  // Picture files count from 1 in the order of the names given to MakeManImageTable: 1 is the
  // figure here and 2 the torch.
  spec.nImageFileIndex = 1;
  spec.nStandDirs = 8;
  spec.nWalkDirs = 8;
  // A row is first sequence position, frame count, frame time, step length, direction, 3D action.
  // Action n is row n - 1, so the order of these four loops fixes the action numbers: action 3 is
  // row 2 (direction 2), and its idle action 27 is row 26, again direction 2.
  for (int d = 0; d < 8; ++d) spec.actions.push_back({0, 1, 100, 0, d, 1});
  for (int d = 0; d < 8; ++d) spec.actions.push_back({0, 1, 80, 6, d, 2});
  for (int d = 0; d < 8; ++d) spec.actions.push_back({0, 1, 100, 0, d, 1});
  for (int d = 0; d < 8; ++d) spec.actions.push_back({0, 1, 200, 0, d, 1});
  // The closing 0 ends the sequence and is not counted as a frame.
  spec.sequence = {1, 0};
  return MakeManImageRecord(spec);
}

// The torch effect: one action.
std::string EffectRecord() {
  ManImageRecordSpec spec;
  spec.nBoxWidth = spec.nBoxHeight = 32;
  spec.nImageFileIndex = 2;
  spec.actions = {{0, 1, 10, 0, 0, 1}};
  spec.sequence = {1, 0};
  return MakeManImageRecord(spec);
}

// The lantern: one action of four frames, 120 ms each.
std::string LanternRecord() {
  ManImageRecordSpec spec;
  spec.nBoxWidth = 16;
  spec.nBoxHeight = 8;
  spec.nImageFileIndex = 1;
  spec.actions = {{0, 4, 120, 0, 0, 0}};
  spec.sequence = {1, 2, 3, 4, 0};
  return MakeManImageRecord(spec);
}

// Map-event marker k (1..3): one still frame, frame k of the marker picture.
std::string MarkerRecord(int k) {
  ManImageRecordSpec spec;
  spec.nBoxWidth = 16;
  spec.nBoxHeight = 8;
  spec.nImageFileIndex = 2;
  spec.actions = {{0, 1, 200, 0, 0, 0}};
  spec.sequence = {k, 0};
  return MakeManImageRecord(spec);
}

// The role marks (picture file 4): the warding light (image 5031) and the healing marker
// (5032), one still frame each, after the marks over people (5005..5030). The pet's smoke is
// the torch effect (image 40).
std::string RoleMarkRecord(int nFirst, int nFrames, int nFrameTime) {
  ManImageRecordSpec spec;
  spec.nBoxWidth = 16;
  spec.nBoxHeight = 8;
  spec.nImageFileIndex = 4;
  spec.actions = {{0, nFrames, nFrameTime, 0, 0, 0}};
  // Frame numbers count from 1 within the picture file: nFirst 2 with one frame gives the sequence
  // 2, 0.
  for (int f = 0; f < nFrames; ++f) spec.sequence.push_back(nFirst + f);
  spec.sequence.push_back(0);
  return MakeManImageRecord(spec);
}

constexpr int kFigureRecords = 39;  // image ids 1..39; 40 is the torch

}  // namespace

std::string MakeManImageRecord(const ManImageRecordSpec& spec) {
  std::string out;
  // The box size is written twice. The sequence length leaves out the closing 0, so spec.sequence
  // must hold at least that entry: the lantern's 1, 2, 3, 4, 0 is stored as 4. An empty sequence
  // would be stored as -1.
  const std::int32_t head[10] = {spec.nBoxWidth,  spec.nBoxHeight, spec.nBoxWidth,
                                 spec.nBoxHeight, spec.nImageFileIndex,
                                 static_cast<std::int32_t>(spec.sequence.size()) - 1,
                                 static_cast<std::int32_t>(spec.actions.size()),
                                 spec.nStandDirs, spec.nWalkDirs, spec.nRunDirs};
  for (std::int32_t w : head) PutLe32(out, w);
  for (const ManActionRow& a : spec.actions)
    for (std::int32_t w : {a.nFirstSeqPos, a.nFrameCount, a.nFrameTime, a.nStepLength, a.nDir, a.n3DActionID})
      PutLe32(out, w);
  // The closing 0 is written as well, though the header does not count it. The lantern record thus
  // takes 40 + 24 + 5 * 4 = 84 bytes.
  for (std::int32_t f : spec.sequence) PutLe32(out, f);
  return out;
}

std::string MakeManEditTable(const std::vector<std::string>& records) {
  std::string out;
  PutField(out, kEditId, 40);
  PutLe32(out, static_cast<std::int32_t>(records.size()));
  // Offsets count from the start of the table: 40 bytes of id, 4 of count, then 8 per directory
  // entry. With 40 records the first one starts at 44 + 320 = 364, and a first record of 816 bytes
  // puts the second at 1180.
  std::size_t offset = 44 + 8 * records.size();
  for (const std::string& r : records) {
    PutLe32(out, static_cast<std::int32_t>(offset));
    PutLe32(out, static_cast<std::int32_t>(r.size()));
    offset += r.size();
  }
  // The records must follow in the order of the directory loop with nothing between them, or the
  // offsets written above no longer fit.
  for (const std::string& r : records) out += r;
  return out;
}

std::string MakeManImageTable(std::string_view id, const std::vector<std::string>& names, int recordSize) {
  std::string out;
  PutField(out, id, 40);
  PutLe32(out, static_cast<std::int32_t>(names.size()));
  for (const std::string& name : names) {
    // The name fills the last 100 bytes of a row and zeros fill the rest: 8 bytes for a record
    // size of 108, none for 100. A recordSize below 100 would turn into a huge count in the cast.
    out.append(static_cast<std::size_t>(recordSize - 100), '\0');
    PutField(out, name, 100);
  }
  return out;
}

std::string MakeMan2DImageData(const std::vector<Man2DFrameSpec>& frames) {
  const std::int32_t count = static_cast<std::int32_t>(frames.size());
  std::string pixels, alphas, table;
  for (const Man2DFrameSpec& f : frames) {
    const std::string p = RlxStream(f.index, f.nWidth, f.nHeight);
    const std::string a = RlxStream(f.alpha, f.nWidth, f.nHeight);
    // The last two values are where this frame's streams start inside the pixel and alpha
    // sections, not in the file. They are read before the streams are appended below; the other
    // way round they would point at the next frame.
    for (std::int32_t w : {f.nOffsetX, f.nOffsetY, f.nWidth, f.nHeight, static_cast<std::int32_t>(p.size()),
                           static_cast<std::int32_t>(a.size()), static_cast<std::int32_t>(pixels.size()),
                           static_cast<std::int32_t>(alphas.size())})
      PutLe32(table, w);
    pixels += p;
    alphas += a;
  }
  // Forty zero bytes hold the header's place, since the section positions are known only once the
  // sections are appended.
  std::string out(40, '\0');
  const std::size_t tableAt = out.size();
  out += table;
  const std::size_t paletteAt = out.size();
  for (const Man2DFrameSpec& f : frames) {
    std::string palette(f.palette.begin(), f.palette.end());
    // Palettes have no offsets of their own, so they need one fixed size, 256 entries of 3 bytes.
    // With four frames the palettes start at 40 + 4 * 32 = 168 and the pixels at 168 + 4 * 768 =
    // 3240.
    palette.resize(768, '\0');
    out += palette;
  }
  const std::size_t pixelAt = out.size();
  out += pixels;
  const std::size_t alphaAt = out.size();
  out += alphas;
  PatchI32(out, 12, count);
  PatchI32(out, 24, static_cast<std::int32_t>(pixelAt));
  PatchI32(out, 28, static_cast<std::int32_t>(tableAt));
  PatchI32(out, 32, static_cast<std::int32_t>(paletteAt));
  PatchI32(out, 36, static_cast<std::int32_t>(alphaAt));
  return out;
}

std::string PackManImageBlock(const std::string& data) {
  // size goes in as the raw length and comes back as the packed length without the block header,
  // which is why the header's size is added when copying.
  DWORD size = static_cast<DWORD>(data.size());
  BYTE* block = ZipLib_Compress(data.data(), &size);
  if (!block) std::abort();  // the writers only pack data that compresses
  std::string out(reinterpret_cast<const char*>(block), sizeof(ZipLibBlockHeader) + size);
  FreeMemory(block);
  return out;
}

std::vector<Man2DFrameSpec> SampleLanternFrames() {
  constexpr int w = 16, h = 24;
  std::vector<Man2DFrameSpec> frames;
  for (int f = 0; f < 4; ++f) {
    Man2DFrameSpec frame;
    frame.nOffsetX = -w / 2;
    // Rows run from 20 pixels above the foot to 3 below it.
    frame.nOffsetY = -h + 4;
    frame.nWidth = w;
    frame.nHeight = h;
    frame.index.assign(w * h, 0);
    frame.alpha.assign(w * h, 0);
    // Gives heights 5, 7, 6 and 8 for the four frames. In frame 0 the flame starts at row 7 - 5 =
    // 2, which is drawn fainter than the rows under it.
    const int flame = 5 + (f % 2) * 2 + f / 2;  // the flame's height flickers
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int i = y * w + x;
        // Tested before the housing because the two overlap in row 10, where columns 7 and 8
        // belong to the post.
        if (x >= 7 && x <= 8 && y >= 10) {  // the post
          frame.index[i] = 1;
          frame.alpha[i] = 255;
        } else if (y >= 7 && y <= 10 && x >= 4 && x <= 11) {  // the lamp housing
          frame.index[i] = 2;
          frame.alpha[i] = (x == 4 || x == 11) ? 128 : 255;
        } else if (y < 7 && y >= 7 - flame && x >= 6 && x <= 9) {  // the flame
          frame.index[i] = 3;
          frame.alpha[i] = y == 7 - flame ? 96 : 200;
        }
      }
    frame.palette.assign(768, 0);
    // The flame's green rises from 160 to 220 over the frames, so the palettes differ although the
    // indices mean the same parts.
    const std::uint8_t colours[4][3] = {{0, 0, 0}, {40, 60, 80}, {30, 90, 150}, {20, static_cast<std::uint8_t>(160 + 20 * f), 250}};  // B, G, R
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 3; ++k) frame.palette[3 * c + k] = colours[c][k];
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<Man2DFrameSpec> SampleMarkerFrames() {
  constexpr int w = 16, h = 16;
  // Yellow, green and red diamonds (B, G, R), their rims darker, floating 24 pixels above the foot.
  const std::uint8_t colours[3][3] = {{40, 220, 250}, {60, 200, 40}, {40, 40, 230}};
  std::vector<Man2DFrameSpec> frames;
  for (int f = 0; f < 3; ++f) {
    Man2DFrameSpec frame;
    frame.nOffsetX = -w / 2;
    frame.nOffsetY = -h - 24;
    frame.nWidth = w;
    frame.nHeight = h;
    frame.index.assign(w * h, 0);
    frame.alpha.assign(w * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Doubling keeps the centre, which lies between pixels 7 and 8, in whole numbers. Pixel
        // (0, 7) gives 15 + 1 = 16 and is just inside; the corner (0, 0) gives 30 and stays
        // transparent.
        const int d = std::abs(2 * x + 1 - w) + std::abs(2 * y + 1 - h);  // twice the distance from the centre
        if (d > w) continue;
        // The sum of two odd numbers is even, so the rim is the pixels with d of 14 or 16.
        frame.index[y * w + x] = d > w - 4 ? 2 : 1;
        frame.alpha[y * w + x] = 255;
      }
    frame.palette.assign(768, 0);
    for (int k = 0; k < 3; ++k) {
      frame.palette[3 + k] = colours[f][k];
      frame.palette[6 + k] = static_cast<std::uint8_t>(colours[f][k] / 2);
    }
    frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<Man2DFrameSpec> SampleRoleMarkFrames() {
  constexpr int w = 32, h = 32;
  std::vector<Man2DFrameSpec> frames;
  // Sets up a blank, fully transparent frame before paint runs, so a painter writes only its
  // visible pixels and palette entry 1. The order of the calls below gives the frame numbers that
  // RoleMarkRecord refers to.
  auto Frame = [&](auto paint) {
    Man2DFrameSpec frame;
    frame.nOffsetX = -w / 2;
    frame.nOffsetY = -h;
    frame.nWidth = w;
    frame.nHeight = h;
    frame.index.assign(w * h, 0);
    frame.alpha.assign(w * h, 0);
    frame.palette.assign(768, 0);
    paint(frame);
    frames.push_back(std::move(frame));
  };
  // The warding light: a pale yellow glow.
  Frame([&](Man2DFrameSpec& frame) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
        // Both sides are in doubled units, so the radius is 10 pixels. In row 15, column 6 gives
        // 361 + 1 = 362 and is painted, while column 5 gives 441 + 1 and is not.
        if (dx * dx + dy * dy > 20 * 20) continue;
        frame.index[y * w + x] = 1;
        frame.alpha[y * w + x] = 180;
      }
    frame.palette[3] = 120, frame.palette[4] = 240, frame.palette[5] = 250;
  });
  // The healing marker: a green cross.
  Frame([&](Man2DFrameSpec& frame) {
    for (int y = 4; y < h - 4; ++y)
      for (int x = 4; x < w - 4; ++x) {
        // Skips pixels outside both bars, each 8 pixels wide and 24 long: (4, 15) is painted, (4,
        // 4) is not.
        if (!(x >= 12 && x < 20) && !(y >= 12 && y < 20)) continue;
        frame.index[y * w + x] = 1;
        frame.alpha[y * w + x] = 255;
      }
    frame.palette[3] = 60, frame.palette[4] = 200, frame.palette[5] = 40;
  });
  return frames;
}

std::vector<std::pair<std::string, std::string>> ManSampleFiles() {
  std::vector<std::string> records3D(kFigureRecords, FigureRecord());
  // Must come right after the figures, as its place in the table makes it image 40.
  records3D.push_back(EffectRecord());
  const std::string edit3D = MakeManEditTable(records3D);
  const std::string image3D = MakeManImageTable(kImageId, {"Char\\Figure.BWC", "Effect\\Torch.cfx"}, 108);
  std::vector<std::string> records2D = {LanternRecord(), MarkerRecord(1), MarkerRecord(2), MarkerRecord(3)};
  // The marks go between the markers and the role marks. Four records stand before them, so the
  // first is the 5th (image 5005), and there must be 26 for the role marks to land on 5031 and
  // 5032.
  for (std::string& r : SampleMarkRecords()) records2D.push_back(std::move(r));
  records2D.push_back(RoleMarkRecord(1, 1, 200));
  records2D.push_back(RoleMarkRecord(2, 1, 200));
  const std::string edit2D = MakeManEditTable(records2D);
  // The order matches the nImageFileIndex values 1, 2 and 4 of the lantern, marker and role mark
  // records, and the names match the paths of the pictures added below.
  const std::string image2D = MakeManImageTable(
      kImageId, {"Object\\Lantern.img", "Object\\Marker.img", "Object\\Mark.img", "Object\\RoleMarks.img"}, 100);
  std::vector<std::pair<std::string, std::string>> files;
  // Both folders get identical copies of the four tables; the pictures are added once, outside the
  // loop, which makes twelve files in total.
  for (const char* folder : {"Data\\", "ZV\\Data\\"}) {
    files.emplace_back(std::string(folder) + "ManEdit.dat", edit3D);
    files.emplace_back(std::string(folder) + "ManImage.dat", image3D);
    files.emplace_back(std::string(folder) + "ManEdit2D.dat", edit2D);
    files.emplace_back(std::string(folder) + "ManImage2D.dat", image2D);
  }
  files.emplace_back("Object\\Lantern.img", PackManImageBlock(MakeMan2DImageData(SampleLanternFrames())));
  files.emplace_back("Object\\Marker.img", PackManImageBlock(MakeMan2DImageData(SampleMarkerFrames())));
  files.emplace_back("Object\\Mark.img", PackManImageBlock(MakeMan2DImageData(SampleMarkFrames())));
  files.emplace_back("Object\\RoleMarks.img", PackManImageBlock(MakeMan2DImageData(SampleRoleMarkFrames())));
  return files;
}

}  // namespace sampledata
