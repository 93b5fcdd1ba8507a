// RLX compression, decoding and the animation file writer. The 16- and 8-bit families share
// one template per algorithm; pixels inside streams are little-endian and unaligned.
#include "base/gfx/rlx_codec.h"

#include <cstdio>
#include <cstring>

#include "base/core/error_log.h"
#include "base/core/memory_tracker.h"
#include "base/gfx/pixel_convert_inline.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_input.h"
#include "platform/win32/win_path.h"

namespace {

// Packs frames of 16- or 8-bit pixels into packet streams, unpacks or draws them, rewrites pixels
// inside packed 16-bit streams and writes a set of streams to a file. A stream is a null frame of
// one byte, a key frame (a lead byte, then packets with a signed control byte) or a delta frame of
// code-and-count packets that makes sense only on top of the frame before it. Delta frames
// therefore have to be decoded in order, into memory that still holds the preceding picture.
// Compressed streams come from AllocateMemory and belong to the caller. The decoders return 0 at a
// packet they find cut off or too long for the frame.
template <typename Pixel>
struct Px;
template <>
struct Px<WORD> {
  // Pixels go through Load and Store because the control bytes in front of them can put 16-bit
  // pixels at odd addresses.
  static constexpr int kBytes = 2;
  static WORD Load(const BYTE* p) { return LoadPixel(p); }
  static void Store(BYTE* p, WORD v) { StorePixel(p, v); }
};
template <>
struct Px<BYTE> {
  static constexpr int kBytes = 1;
  static BYTE Load(const BYTE* p) { return *p; }
  static void Store(BYTE* p, BYTE v) { *p = v; }
};

// A request for 0 bytes asks for 1. Callers use the result without a null test, so they rely on
// ExitGameReport() not returning.
BYTE* AllocateOrExit(size_t bytes, const char* name, int line) {
  BYTE* block = static_cast<BYTE*>(AllocateMemory(bytes ? bytes : 1, 1, "_qkcomprlx", line));
  if (!block) ExitGameReport(__FILE__, line, name, FILE_ERROR_MEMORY);
  return block;
}

// ---- Compression ----

template <typename Pixel>
size_t CompressKeyRows(const Pixel* pixels, int width, int height, BYTE* out) {
  // Packets never cross a row end. A control byte of 0..127 announces control + 1 literal pixels;
  // -1..-127 announces one stored pixel repeated 1 - control times. The row 5 5 5 7 8 gives
  // control -2 with pixel 5, then control 1 with pixels 7 and 8, which is 8 bytes for 16-bit
  // pixels. A row of 129 equal pixels becomes a run of 128 and a literal of one.
  BYTE* o = out;
  for (int y = 0; y < height; ++y) {
    const Pixel* row = pixels + static_cast<size_t>(y) * width;
    int x = 0;
    while (x < width) {
      int len;
      if (x + 1 < width && row[x] == row[x + 1]) {
        len = 2;
        while (x + len < width && len < 128 && row[x + len] == row[x]) ++len;
        *o++ = static_cast<BYTE>(-(len - 1));
        Px<Pixel>::Store(o, row[x]);
        o += Px<Pixel>::kBytes;
      } else {
        // A pixel that equals its right neighbour starts the next run.
        len = 1;
        while (x + len < width && len < 128 && !(x + len + 1 < width && row[x + len] == row[x + len + 1])) ++len;
        *o++ = static_cast<BYTE>(len - 1);
        std::memcpy(o, row + x, static_cast<size_t>(len) * Px<Pixel>::kBytes);
        o += static_cast<size_t>(len) * Px<Pixel>::kBytes;
      }
      x += len;
    }
  }
  return static_cast<size_t>(o - out);
}

template <typename Pixel>
size_t CompressDeltaRows(const Pixel* previous, const Pixel* current, int width, int height, BYTE* out) {
  // Works out what changed since the preceding frame. If that held only 1s and the last row is now
  // 1 1 4 4 6 7, its packets are skip 2, run 2 of pixel 4, and literal 2 with 6 and 7: 12 bytes
  // for 16-bit pixels.
  BYTE* o = out;
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(Pixel);
  const size_t total = static_cast<size_t>(width) * height;
  auto rowEqual = [&](int y) {
    return std::memcmp(previous + static_cast<size_t>(y) * width, current + static_cast<size_t>(y) * width,
                       rowBytes) == 0;
  };
  // The pixel after index i in frame order; after the last one there is none (unequal).
  auto equalsNext = [&](size_t i) { return i + 1 < total && current[i + 1] == current[i]; };
  int y = 0;
  while (y < height) {
    if (rowEqual(y)) {
      // The count is one byte, so 300 equal rows take two packets, 255 and 45.
      int n = 1;
      while (n < 255 && y + n < height && rowEqual(y + n)) ++n;
      *o++ = RLX_CODE_SKIP_ROWS;
      *o++ = static_cast<BYTE>(n);
      y += n;
      continue;
    }
    const size_t base = static_cast<size_t>(y) * width;
    int x = 0;
    while (x < width) {
      // Unchanged pixels are tested first, and a run or literal ends where the old picture already
      // fits. equalsNext looks past the row end but packets do not cross it: a changed last pixel
      // equal to the first pixel of the next row becomes a run of one. So does a changed pixel
      // whose equal right neighbour is unchanged.
      size_t i = base + x;
      int n = 1;
      if (current[i] == previous[i]) {
        while (n < 255 && x + n < width && current[i + n] == previous[i + n]) ++n;
        *o++ = RLX_CODE_SKIP_PIXELS;
        *o++ = static_cast<BYTE>(n);
      } else if (equalsNext(i)) {
        while (n < 255 && x + n < width && current[i + n] == current[i] && current[i + n] != previous[i + n]) ++n;
        *o++ = RLX_CODE_RUN;
        *o++ = static_cast<BYTE>(n);
        Px<Pixel>::Store(o, current[i]);
        o += Px<Pixel>::kBytes;
      } else {
        while (n < 255 && x + n < width && current[i + n] != previous[i + n] && !equalsNext(i + n)) ++n;
        *o++ = RLX_CODE_LITERAL;
        *o++ = static_cast<BYTE>(n);
        std::memcpy(o, current + i, static_cast<size_t>(n) * sizeof(Pixel));
        o += static_cast<size_t>(n) * Px<Pixel>::kBytes;
      }
      x += n;
    }
    ++y;
  }
  return static_cast<size_t>(o - out);
}

BYTE* NullFrame(int* size, const char* name, int line) {
  BYTE* stream = AllocateOrExit(1, name, line);
  stream[0] = RLX_NULL_FRAME;
  *size = 1;
  return stream;
}

template <typename Pixel>
BYTE* KeyFrame(const Pixel* pixels, int width, int height, int* size, const char* name, int line) {
  size_t pixelsCount = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
  // A literal pixel costs at most 1 + bytes per pixel; twice the pixel bytes (16-bit) or
  // two bytes per pixel (8-bit) always holds the packets.
  BYTE* work = AllocateOrExit(pixelsCount * 2 * sizeof(Pixel) + 2, name, line);
  size_t packets = pixelsCount ? CompressKeyRows(pixels, width, height, work) : 0;
  // The work buffer has worst-case size, 402 bytes for 10 x 10 16-bit pixels, so the result moves
  // into a block of its exact length. AllocateMemory is called directly to let work be freed
  // before the exit. A frame of no pixels ends up as the lead byte alone.
  BYTE* stream = static_cast<BYTE*>(AllocateMemory(packets + 1, 1, "_qkcomprlx", line));
  if (!stream) {
    FreeMemory(work);
    ExitGameReport(__FILE__, line, name, FILE_ERROR_MEMORY);
  }
  stream[0] = RLX_KEY_FRAME;
  std::memcpy(stream + 1, work, packets);
  FreeMemory(work);
  *size = static_cast<int>(packets + 1);
  return stream;
}

template <typename Pixel>
void DeltaFrame(const Pixel* previous, const Pixel* current, int width, int height, int* size, BYTE** stream,
                const char* nullName, const char* name, const char* keyName, int line) {
  // A missing current frame wins over a missing previous one, as a null frame needs nothing to
  // build on. Without a previous frame there is nothing to compare with, so the picture is stored
  // as a key frame.
  if (!current) {
    *stream = NullFrame(size, nullName, line);
    return;
  }
  if (!previous) {
    *stream = KeyFrame(current, width, height, size, keyName, line);
    return;
  }
  size_t pixelsCount = width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0;
  // Worst case per pixel: 4 bytes for 16-bit (a one-pixel run), 3 bytes for 8-bit. The 8-bit
  // work buffer is sized for that rather than two bytes per pixel, which a frame of one-pixel
  // runs would overflow.
  size_t capacity = pixelsCount * (sizeof(Pixel) == 2 ? 4 : 3);
  BYTE* work = AllocateOrExit(capacity, name, line);
  std::memset(work, 0, capacity ? capacity : 1);
  // The work buffer itself is handed out, not cut to length: a 640 x 480 16-bit frame holds on to
  // 1228800 bytes, and only *size tells how many count. Two equal frames still give row-skip
  // packets, not an empty stream.
  size_t bytes = pixelsCount ? CompressDeltaRows(previous, current, width, height, work) : 0;
  *stream = work;
  *size = static_cast<int>(bytes);
}

// ---- Decoding ----

// Write position inside a frame of height rows of width pixels, rows pitch bytes apart.
struct FrameCursor {
  BYTE* base;
  size_t pitch;
  int width;
  int height;
  int row = 0;
  int col = 0;
  BYTE* At(int pixelBytes) const { return base + row * pitch + static_cast<size_t>(col) * pixelBytes; }
  // Pixels that fit before the row end, 0 when the frame is full.
  int Room() const { return row < height ? width - col : 0; }
  // k must not exceed Room(), so that col reaches width exactly and a segment never spans two
  // rows.
  void Advance(int k) {
    col += k;
    if (col >= width) {
      col = 0;
      ++row;
    }
  }
};

// Writes n copies of the pixel at value (run) or n pixels from src (literal), splitting at row
// ends; false when the frame ends first.
template <typename Pixel>
bool WritePixels(FrameCursor& c, const BYTE* src, int n, bool run) {
  // The caller has checked that src holds the pixels. Each pass takes what fits in the current
  // row: 10 pixels at column 95 of a 100-wide frame become 5 and 5. On false, the pixels up to the
  // frame end are already written.
  constexpr int kB = Px<Pixel>::kBytes;
  Pixel value = run ? Px<Pixel>::Load(src) : Pixel{};
  while (n > 0) {
    int k = c.Room();
    if (k == 0) return false;
    if (k > n) k = n;
    BYTE* d = c.At(kB);
    if (run) {
      if constexpr (kB == 1) {
        std::memset(d, value, static_cast<size_t>(k));
      } else {
        for (int i = 0; i < k; ++i) Px<Pixel>::Store(d + i * kB, value);
      }
    } else {
      std::memcpy(d, src, static_cast<size_t>(k) * kB);
      src += static_cast<size_t>(k) * kB;
    }
    c.Advance(k);
    n -= k;
  }
  return true;
}

// Moves without writing, so the picture already in the frame stays visible there.
bool SkipPixels(FrameCursor& c, int n) {
  while (n > 0) {
    int k = c.Room();
    if (k == 0) return false;
    if (k > n) k = n;
    c.Advance(k);
    n -= k;
  }
  return true;
}

template <typename Pixel>
int DecodeKeyPackets(const BYTE* stream, int size, FrameCursor c) {
  // Works on the packets after the lead byte. The cursor is passed by value, so the caller's does
  // not move. An empty stream is a success, and one that ends early between packets leaves the
  // remaining pixels as they were and still returns 1.
  constexpr int kB = Px<Pixel>::kBytes;
  if (!stream && size > 0) return 0;
  int pos = 0;
  while (pos < size) {
    int control = static_cast<signed char>(stream[pos]);
    if (control >= 0) {
      int n = control + 1;
      if (size - pos - 1 < n * kB) return 0;
      if (!WritePixels<Pixel>(c, stream + pos + 1, n, false)) return 0;
      pos += 1 + n * kB;
    } else {
      if (size - pos - 1 < kB) return 0;
      // Control -2 repeats the pixel 3 times. -128 gives 129, one more than CompressKeyRows()
      // writes, and is accepted.
      if (!WritePixels<Pixel>(c, stream + pos + 1, 1 - control, true)) return 0;
      pos += 1 + kB;
    }
  }
  return 1;
}

template <typename Pixel>
int DecodeDelta(const BYTE* stream, int size, FrameCursor c, BYTE nullFill) {
  // The frame must still hold the preceding picture, since skip packets leave it in place.
  // nullFill is the byte a null frame spreads over the pixels; padding between rows is not
  // touched.
  constexpr int kB = Px<Pixel>::kBytes;
  if (!stream && size > 0) return 0;
  int pos = 0;
  while (pos < size) {
    BYTE code = stream[pos];
    if (code == RLX_NULL_FRAME) {
      for (int y = 0; y < c.height; ++y) std::memset(c.base + y * c.pitch, nullFill, static_cast<size_t>(c.width) * kB);
      return 1;
    }
    if (code == RLX_KEY_FRAME) {
      // A key frame replaces the whole picture, so it starts again at the top left and takes the
      // rest of the stream.
      c.row = c.col = 0;
      return DecodeKeyPackets<Pixel>(stream + pos + 1, size - pos - 1, c);
    }
    if (code < RLX_CODE_SKIP_ROWS || code > RLX_CODE_LITERAL) return 0;
    if (size - pos < 2) return 0;
    int n = stream[pos + 1];
    switch (code) {
      case RLX_CODE_SKIP_ROWS:
        // Whole rows, only at the start of a row.
        if (c.col != 0 || n > c.height - c.row) return 0;
        c.row += n;
        pos += 2;
        break;
      case RLX_CODE_SKIP_PIXELS:
        if (!SkipPixels(c, n)) return 0;
        pos += 2;
        break;
      case RLX_CODE_RUN:
        if (size - pos - 2 < kB) return 0;
        if (!WritePixels<Pixel>(c, stream + pos + 2, n, true)) return 0;
        pos += 2 + kB;
        break;
      default:  // RLX_CODE_LITERAL
        if (size - pos - 2 < n * kB) return 0;
        if (!WritePixels<Pixel>(c, stream + pos + 2, n, false)) return 0;
        pos += 2 + n * kB;
        break;
    }
  }
  return 1;
}

// A negative rowExtra is refused because it would make rows overlap.
bool FrameOk(const void* destination, int width, int height, int rowExtra) {
  return destination && width > 0 && height > 0 && rowExtra >= 0;
}

}  // namespace

// ---- 16-bit family ----

BYTE* CompNULLFrame(int* size) { return NullFrame(size, "CompNULLFrame", __LINE__); }

BYTE* DXCompRLX(const WORD* pixels, int width, int height, int* size) {
  return KeyFrame(pixels, width, height, size, "DXCompRLX", __LINE__);
}

void DXCompRLXOut(const WORD* pixels, int width, int height, int* size, BYTE** stream) {
  *stream = DXCompRLX(pixels, width, height, size);
}

void CompFrame(const WORD* previous, const WORD* current, int width, int height, int* size, BYTE** stream) {
  DeltaFrame(previous, current, width, height, size, stream, "CompNULLFrame", "CompFrame", "DXCompRLX", __LINE__);
}

void CompRLXFrames(const WORD* const* frames, int width, int height, int count, BYTE** streams, int* sizes) {
  // The first frame becomes a key frame and the others differences from the one before, so streams
  // and sizes need count entries each. A null entry after the first gives a null frame, and a
  // picture following it is stored as a key frame again.
  for (int i = 1; i < count; ++i) CompFrame(frames[i - 1], frames[i], width, height, &sizes[i], &streams[i]);
  if (count > 0) streams[0] = DXCompRLX(frames[0], width, height, &sizes[0]);
}

namespace {

template <typename Pixel>
int CompressAndWrite(const Pixel* const* frames, int width, int height, int count, const char* fileName,
                     void (*compress)(const Pixel* const*, int, int, int, BYTE**, int*), const char* name,
                     int line) {
  if (count < 0) count = 0;
  BYTE** streams = reinterpret_cast<BYTE**>(AllocateOrExit(sizeof(BYTE*) * count, name, line));
  int* sizes = reinterpret_cast<int*>(AllocateMemory(count ? count : 1, sizeof(int), "_qkcomprlx", line));
  if (!sizes) {
    FreeMemory(streams);
    ExitGameReport(__FILE__, line, name, FILE_ERROR_MEMORY);
  }
  for (int i = 0; i < count; ++i) streams[i] = nullptr;
  compress(frames, width, height, count, streams, sizes);
  int ok = DXOutput(streams, sizes, width, height, count, fileName);
  for (int i = 0; i < count; ++i) FreeMemory(streams[i]);
  FreeMemory(streams);
  FreeMemory(sizes);
  return ok;
}

void WriteU32(BYTE* p, DWORD v) {
  // Low byte first whatever the machine: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

}  // namespace

int CompDX(const WORD* const* frames, int width, int height, int count, const char* fileName) {
  return CompressAndWrite<WORD>(frames, width, height, count, fileName, CompRLXFrames, "CompDX", __LINE__);
}

int DXOutput(BYTE* const* streams, const int* sizes, int width, int height, int count, const char* fileName) {
  FILE* file = Win32Fopen(fileName, "wb");
  if (!file) {
    // "開啟輸出檔失敗" (the output file cannot be opened)
    MessageBoxA(nullptr, "\xb6\x7d\xb1\xd2\xbf\xe9\xa5\x58\xc0\xc9\xa5\xa2\xb1\xd1", nullptr, MB_OK);
    return 0;
  }
  HCURSOR previousCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (count < 0) count = 0;
  size_t indexBytes = static_cast<size_t>(count) * 8;
  BYTE* index = static_cast<BYTE*>(AllocateMemory(indexBytes ? indexBytes : 1, 1, "_qkcomprlx", __LINE__));
  if (!index) {
    std::fclose(file);
    ExitGameReport(__FILE__, __LINE__, "DXOutput", FILE_ERROR_MEMORY);
  }
  const long dataStart = 12 + static_cast<long>(indexBytes);
  // The streams are written first and the header and index last, because the offsets are known
  // only once the streams are out. Three frames put the data at 12 + 24 = 36.
  bool ok = std::fseek(file, dataStart, SEEK_SET) == 0;
  for (int i = 0; i < count && ok; ++i) {
    // Offsets count from the start of the data, not of the file: streams of 100, 50 and 70 bytes
    // get 0, 100 and 150. A null stream is listed with size 0.
    long offset = std::ftell(file) - dataStart;
    int size = streams[i] ? sizes[i] : 0;
    if (size > 0) ok = std::fwrite(streams[i], 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    WriteU32(index + i * 8, static_cast<DWORD>(offset));
    WriteU32(index + i * 8 + 4, static_cast<DWORD>(size));
  }
  BYTE header[12];
  WriteU32(header, static_cast<DWORD>(count));
  WriteU32(header + 4, static_cast<DWORD>(width));
  WriteU32(header + 8, static_cast<DWORD>(height));
  // The chain stops at the first failure, so index entries left unfilled by a broken loop are not
  // written.
  ok = ok && std::fseek(file, 0, SEEK_SET) == 0 && std::fwrite(header, 1, 12, file) == 12 &&
       std::fwrite(index, 1, indexBytes, file) == indexBytes;
  FreeMemory(index);
  // A write that did not reach the disk is not reported as a written file.
  ok = std::fclose(file) == 0 && ok;
  SetCursor(previousCursor);
  return ok ? 1 : 0;
}

// For a delta stream, destination must hold the preceding frame. rowExtra is the number of bytes
// between the rows: width 100 in a surface of pitch 256 takes 56.
int UnCompDx(BYTE* destination, int rowExtra, const BYTE* stream, int size, int width, int height) {
  if (!FrameOk(destination, width, height, rowExtra)) return 0;
  FrameCursor c{destination, static_cast<size_t>(width) * 2 + rowExtra, width, height};
  return DecodeDelta<WORD>(stream, size, c, 0);
}

// Expects bare packets: for a stream from DXCompRLX() pass stream + 1 and size - 1, as the lead
// byte would otherwise be read as a control byte.
int UnCompKeyFrame(const BYTE* stream, int rowExtra, BYTE* destination, int width, int height, int size) {
  if (!FrameOk(destination, width, height, rowExtra)) return 0;
  FrameCursor c{destination, static_cast<size_t>(width) * 2 + rowExtra, width, height};
  return DecodeKeyPackets<WORD>(stream, size, c);
}

int UnCompKeyFrameLinear(const BYTE* stream, BYTE* destination, int width, int height, int size) {
  return UnCompKeyFrame(stream, 0, destination, width, height, size);
}

// ---- 8-bit family ----

BYTE* CompNULLFrame_8(int* size) { return NullFrame(size, "CompNULLFrame_8", __LINE__); }

BYTE* DXCompRLX_8(const BYTE* pixels, int width, int height, int* size) {
  return KeyFrame(pixels, width, height, size, "DXCompRLX_8", __LINE__);
}

void DXCompRLXOut_8(const BYTE* pixels, int width, int height, int* size, BYTE** stream) {
  *stream = DXCompRLX_8(pixels, width, height, size);
}

void CompFrame_8(const BYTE* previous, const BYTE* current, int width, int height, int* size, BYTE** stream) {
  DeltaFrame(previous, current, width, height, size, stream, "CompNULLFrame_8", "CompFrame_8", "DXCompRLX_8",
             __LINE__);
}

void CompRLXFrames_8(const BYTE* const* frames, int width, int height, int count, BYTE** streams, int* sizes) {
  for (int i = 1; i < count; ++i) CompFrame_8(frames[i - 1], frames[i], width, height, &sizes[i], &streams[i]);
  if (count > 0) streams[0] = DXCompRLX_8(frames[0], width, height, &sizes[0]);
}

int CompDX_8(const BYTE* const* frames, int width, int height, int count, const char* fileName) {
  return CompressAndWrite<BYTE>(frames, width, height, count, fileName, CompRLXFrames_8, "CompDX_8", __LINE__);
}

// Rows follow each other without padding. A null frame fills with 0xFF here, but with 0 in the
// 16-bit UnCompDx().
int UnCompDx_8(BYTE* destination, const BYTE* stream, int size, int width, int height) {
  if (!FrameOk(destination, width, height, 0)) return 0;
  FrameCursor c{destination, static_cast<size_t>(width), width, height};
  return DecodeDelta<BYTE>(stream, size, c, 0xFF);
}

// Like UnCompKeyFrame(), takes the packets without the lead byte.
int UnCompKeyFrame_8(const BYTE* stream, BYTE* destination, int width, int height, int size) {
  if (!FrameOk(destination, width, height, 0)) return 0;
  FrameCursor c{destination, static_cast<size_t>(width), width, height};
  return DecodeKeyPackets<BYTE>(stream, size, c);
}

// ---- Surface player ----

namespace {

// Draws frame pixels [col, col + k) of row from the previous-frame memory onto the
// destination, inside the clip rectangle and the destination, skipping key pixels.
void DrawSegment(const RlxPixels& previous, const RlxPixels& destination, int row, int col, int k, int x, int y,
                 const RECT& clip, WORD key) {
  // clip is in frame coordinates and its top-left corner lands at (x, y): with clip.left 10 and x
  // 100, frame column 12 goes to destination column 102.
  if (row < clip.top || row >= clip.bottom) return;
  int from = col > clip.left ? col : clip.left;
  int to = col + k < clip.right ? col + k : clip.right;
  int dy = y + row - clip.top;
  if (dy < 0 || dy >= destination.nHeight) return;
  int dxFrom = x + from - clip.left;
  if (dxFrom < 0) {
    // dxFrom is negative, so this moves from to the right: at x = -4 the first 4 clipped columns
    // are dropped.
    from -= dxFrom;
    dxFrom = 0;
  }
  // When the start lies beyond the right edge, to falls below from and the next test ends the
  // call.
  if (dxFrom + (to - from) > destination.nWidth) to = from + (destination.nWidth - dxFrom);
  if (to <= from) return;
  const WORD* s = reinterpret_cast<const WORD*>(previous.pBits + static_cast<size_t>(row) * previous.nPitch) + from;
  WORD* d = reinterpret_cast<WORD*>(destination.pBits + static_cast<size_t>(dy) * destination.nPitch) + dxFrom;
  for (int i = 0; i < to - from; ++i)
    if (s[i] != key) d[i] = s[i];
}

// Frame pixels reach the previous frame (when new) and then the destination, row segment by
// row segment.
struct Player {
  const RlxPixels& previous;
  const RlxPixels& destination;
  int x, y;
  const RECT& clip;
  WORD key;
  int row = 0, col = 0;

  // A null pixels pointer means unchanged pixels: nothing is stored, but they are still drawn from
  // the previous frame, because the destination need not hold them. New pixels are stored first,
  // since DrawSegment() reads them from there.
  bool Emit(int n, const BYTE* pixels, bool run) {
    while (n > 0) {
      if (row >= previous.nHeight) return false;
      int k = previous.nWidth - col;
      if (k > n) k = n;
      if (pixels) {
        BYTE* p = previous.pBits + static_cast<size_t>(row) * previous.nPitch + static_cast<size_t>(col) * 2;
        if (run) {
          WORD v = LoadPixel(pixels);
          for (int i = 0; i < k; ++i) StorePixel(p + i * 2, v);
        } else {
          std::memcpy(p, pixels, static_cast<size_t>(k) * 2);
          pixels += static_cast<size_t>(k) * 2;
        }
      }
      DrawSegment(previous, destination, row, col, k, x, y, clip, key);
      col += k;
      n -= k;
      if (col >= previous.nWidth) {
        col = 0;
        ++row;
      }
    }
    return true;
  }
};

}  // namespace

int DrawRLXFrameBits(const RlxPixels& previous, const RlxPixels& destination, const BYTE* stream, int size, int x,
                     int y, const RECT& clip, WORD key) {
  if (!stream || !previous.pBits || !destination.pBits || previous.nWidth <= 0 || previous.nHeight <= 0) return 0;
  Player player{previous, destination, x, y, clip, key};
  int pos = 0;
  // The lead byte is looked for only here, at the start; DecodeDelta() accepts it at a later
  // position too.
  bool key_frame = size > 0 && stream[0] == RLX_KEY_FRAME;
  if (size > 0 && stream[0] == RLX_NULL_FRAME) {
    for (int row = 0; row < previous.nHeight; ++row) {
      std::memset(previous.pBits + static_cast<size_t>(row) * previous.nPitch, 0,
                  static_cast<size_t>(previous.nWidth) * 2);
      // Clears the clipped area of the destination: the previous frame now holds zeros, drawn
      // with a key (1) that zero never matches.
      DrawSegment(previous, destination, row, 0, previous.nWidth, x, y, clip, 1);
    }
    return 1;
  }
  if (key_frame) pos = 1;
  // Stops once the frame is full and ignores what follows. A stream that ends early between
  // packets returns 1 with the rest not drawn. After a 0, segments handled before the bad packet
  // remain in both pictures.
  while (pos < size && player.row < previous.nHeight) {
    if (key_frame) {
      int control = static_cast<signed char>(stream[pos]);
      if (control >= 0) {
        int n = control + 1;
        if (size - pos - 1 < n * 2 || !player.Emit(n, stream + pos + 1, false)) return 0;
        pos += 1 + n * 2;
      } else {
        if (size - pos - 1 < 2 || !player.Emit(1 - control, stream + pos + 1, true)) return 0;
        pos += 3;
      }
      continue;
    }
    BYTE code = stream[pos];
    if (code < RLX_CODE_SKIP_ROWS || code > RLX_CODE_LITERAL || size - pos < 2) return 0;
    int n = stream[pos + 1];
    switch (code) {
      case RLX_CODE_SKIP_ROWS:
        if (player.col != 0 || n > previous.nHeight - player.row) return 0;
        // Skipped rows are drawn as one stretch of unchanged pixels: 3 rows of 100 make Emit(300).
        if (!player.Emit(n * previous.nWidth, nullptr, false)) return 0;
        pos += 2;
        break;
      case RLX_CODE_SKIP_PIXELS:
        if (!player.Emit(n, nullptr, false)) return 0;
        pos += 2;
        break;
      case RLX_CODE_RUN:
        if (size - pos - 2 < 2 || !player.Emit(n, stream + pos + 2, true)) return 0;
        pos += 4;
        break;
      default:
        if (size - pos - 2 < n * 2 || !player.Emit(n, stream + pos + 2, false)) return 0;
        pos += 2 + n * 2;
        break;
    }
  }
  return 1;
}

// ---- Stream conversions ----

namespace {

// Applies op to every pixel of a key-frame stream (after its 6), inside size bytes.
template <typename Op>
void ForEachKeyPixel(BYTE* stream, int size, Op op) {
  int pos = 0;
  while (pos < size) {
    // A run stores a single pixel, so op sees it once however often it repeats.
    int control = static_cast<signed char>(stream[pos++]);
    int n = control >= 0 ? control + 1 : 1;
    // A packet cut off by the end of the stream ends the walk after its last whole pixel.
    if (size - pos < n * 2) {
      // With 4 pixels announced and 5 bytes left, n becomes 2 and size moves to the end of the
      // second pixel, which also ends the outer loop.
      n = (size - pos) / 2;
      size = pos + n * 2;
    }
    for (int i = 0; i < n; ++i, pos += 2) op(stream + pos);
  }
}

// Applies op to every pixel of a 16-bit frame; key frames go to keyOp. Unknown codes end the
// program with errorText; a packet cut off by the end of the stream ends the walk.
template <typename Op, typename KeyOp>
void ForEachFramePixel(BYTE* stream, int size, Op op, KeyOp keyOp, const char* errorText, int line) {
  // The ops passed in overwrite one pixel in place, so packet lengths and the caller's size stay
  // valid.
  int pos = 0;
  while (pos < size) {
    BYTE code = stream[pos];
    if (code == RLX_NULL_FRAME) return;
    if (code == RLX_KEY_FRAME) {
      keyOp(stream + pos + 1, size - pos - 1);
      return;
    }
    if (code < RLX_CODE_SKIP_ROWS || code > RLX_CODE_LITERAL) ExitGame(__FILE__, line, errorText);
    if (size - pos < 2) return;
    int n = stream[pos + 1];
    if (code == RLX_CODE_RUN) {
      if (size - pos < 4) return;
      op(stream + pos + 2);
      pos += 4;
    } else if (code == RLX_CODE_LITERAL) {
      for (int i = 0; i < n; ++i) {
        // Tested per pixel, so the whole pixels of a cut-off literal are still handled before the
        // walk ends.
        if (size - pos - 2 - i * 2 < 2) return;
        op(stream + pos + 2 + i * 2);
      }
      pos += 2 + n * 2;
    } else {
      pos += 2;
    }
  }
}

}  // namespace

void ConverFrom555To565RLX(BYTE* stream, int size) {
  // Run this once per stream: nothing in the stream records its pixel format, and a second pass
  // would convert 5-6-5 pixels again. Like the other functions built on ForEachKeyPixel, it takes
  // key packets without the lead byte.
  int remap = IsColorKeyRemapped();
  ForEachKeyPixel(stream, size, [remap](BYTE* p) { StorePixel(p, Pixel555To565(LoadPixel(p), remap)); });
}

void ReplaceColorKey555RLX(BYTE* stream, int size, WORD key) {
  ForEachKeyPixel(stream, size, [key](BYTE* p) {
    // 0x03E0 is green 31 with no red or blue in 5-5-5, so this has to run while the pixels are
    // still in that format.
    if (LoadPixel(p) == 0x03E0) StorePixel(p, key);
  });
}

void ReplaceColorKey565RLX(BYTE* stream, int size, WORD key) {
  ForEachKeyPixel(stream, size, [key](BYTE* p) {
    // 0x07C0 is green 62 of 63 in 5-6-5, which is the 5-bit green 31 moved up one bit; 0x07E0,
    // green 63, is not matched.
    if (LoadPixel(p) == 0x07C0) StorePixel(p, key);
  });
}

// For unpacked pixels; count is in pixels, not bytes, and zero or less changes nothing.
void ReplaceColorKey555(WORD* pixels, int count, WORD key) {
  for (int i = 0; i < count; ++i)
    if (pixels[i] == 0x03E0) pixels[i] = key;
}

void ReplaceColorKey565(WORD* pixels, int count, WORD key) {
  for (int i = 0; i < count; ++i)
    if (pixels[i] == 0x07C0) pixels[i] = key;
}

// Takes a whole stream with its lead byte, unlike ConverFrom555To565RLX(), to which it passes the
// packets of a key frame.
void ConverFrom555To565DX(BYTE* stream, int size) {
  int remap = IsColorKeyRemapped();
  ForEachFramePixel(
      stream, size, [remap](BYTE* p) { StorePixel(p, Pixel555To565(LoadPixel(p), remap)); },
      [](BYTE* s, int n) { ConverFrom555To565RLX(s, n); }, "ConverFrom555To565DX Error", __LINE__);
}

void ConverFrom555To565DXColorKey(BYTE* stream, int size, WORD key) {
  int remap = IsColorKeyRemapped();
  ForEachFramePixel(
      stream, size,
      [remap, key](BYTE* p) {
        // Converted first, since the value it is compared with is a 5-6-5 one; key is stored as
        // given and so must be 5-6-5 as well.
        WORD v = Pixel555To565(LoadPixel(p), remap);
        StorePixel(p, v == 0x07C0 ? key : v);
      },
      [key](BYTE* s, int n) {
        // The reverse order would compare 5-5-5 pixels with a 5-6-5 value.
        ConverFrom555To565RLX(s, n);
        ReplaceColorKey565RLX(s, n, key);
      },
      "ConverFrom555To565DXColorKey Error", __LINE__);
}

// The pixels stay in 5-5-5 and only the key colour is exchanged, so key must be a 5-5-5 value.
void Conver555DXColorKey(BYTE* stream, int size, WORD key) {
  ForEachFramePixel(
      stream, size,
      [key](BYTE* p) {
        if (LoadPixel(p) == 0x03E0) StorePixel(p, key);
      },
      [key](BYTE* s, int n) { ReplaceColorKey555RLX(s, n, key); }, "Conver555DXColorKey Error", __LINE__);
}

int DrawRLXFrame(CQKSurface* previousFrame, CQKSurface* destination, const BYTE* stream, int size, int x, int y,
                 const RECT* clipRect) {
  if (!previousFrame || !destination || !clipRect) return 0;
  QKSurfaceDesc p{}, d{};
  if (!LockSurface(previousFrame, &p, nullptr)) return 0;
  if (!LockSurface(destination, &d, nullptr)) {
    previousFrame->Unlock();
    return 0;
  }
  RlxPixels previous{static_cast<BYTE*>(p.pBits), p.nPitch, p.nWidth, p.nHeight};
  RlxPixels target{static_cast<BYTE*>(d.pBits), d.nPitch, d.nWidth, d.nHeight};
  // previousFrame is written as well as read: it takes over the new picture, which the next delta
  // frame builds on. Both surfaces are unlocked afterwards, also when the stream was refused.
  int ok = DrawRLXFrameBits(previous, target, stream, size, x, y, *clipRect, GetColorKey());
  destination->Unlock();
  previousFrame->Unlock();
  return ok;
}
