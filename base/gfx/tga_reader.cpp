// TGA reading: header, optional colour map skipped, uncompressed and run-length pixels.
#include "base/gfx/tga_reader.h"

#include <cstdio>
#include <cstring>

#include "base/core/memory_tracker.h"
#include "base/gfx/qk_surface.h"
#include "base/gfx/screen_layer.h"
#include "base/gfx/surface_ops.h"
#include "platform/d3d9/dxerr.h"
#include "platform/win32/win_dialog.h"
#include "platform/win32/win_path.h"

namespace {

constexpr const char* kTgaSource = "_qkddx";
// The most pixels a picture may have: a 4096 x 4096 surface, beyond any picture the game draws.
// A run-length file declares up to 128 pixels for every two of its bytes.
constexpr size_t kMaxTgaPixels = size_t{4096} * 4096;

// Reads a whole file into a tracked buffer.
BYTE* ReadFileBytes(const char* name, size_t* size) {
  FILE* file = Win32Fopen(name, "rb");
  if (!file) return nullptr;
  BYTE* data = nullptr;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long length = std::ftell(file);
    if (length >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
      data = static_cast<BYTE*>(AllocateMemory(length > 0 ? static_cast<size_t>(length) : 1, 1, kTgaSource, __LINE__));
      if (data && std::fread(data, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        FreeMemory(data);
        data = nullptr;
      }
      *size = static_cast<size_t>(length);
    }
  }
  std::fclose(file);
  return data;
}

// One file pixel of bytesIn bytes as R, G, B, A.
void ToRgba(const BYTE* p, int bytesIn, BYTE* out) {
  if (bytesIn == 2) {
    WORD v = static_cast<WORD>(p[0] | p[1] << 8);
    out[0] = static_cast<BYTE>(((v >> 10) & 31) * 8);
    out[1] = static_cast<BYTE>(((v >> 5) & 31) * 8);
    out[2] = static_cast<BYTE>((v & 31) * 8);
    out[3] = 255;
  } else {
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
    out[3] = bytesIn == 4 ? p[3] : ((p[0] | p[1] | p[2]) ? 255 : 0);
  }
}

// Decodes the picture's pixels into out (already zeroed, top-down); false when the data ends
// before the picture does.
bool Decode(const BYTE* data, size_t size, size_t offset, int type, int bpp, int width, int height, int to32,
            BYTE* out) {
  const int bytesIn = (bpp + 7) / 8;
  const size_t pixels = static_cast<size_t>(width) * height;
  const int bytesOut = bpp == 8 ? 1 : (to32 ? 4 : 3);
  auto target = [&](size_t index) {
    size_t row = index / width, col = index % width;
    return out + ((height - 1 - row) * width + col) * bytesOut;
  };
  if (type == 1 || type == 2) {
    // Only the kinds the reader converts; others leave the zeroed buffer.
    bool converts = to32 ? (type == 1 ? bpp == 8 : (bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32))
                         : (type == 2 && bpp == 24);
    if (!converts) return true;
    if (offset > size || (size - offset) / bytesIn < pixels) return false;
    const BYTE* p = data + offset;
    for (size_t i = 0; i < pixels; ++i, p += bytesIn) {
      BYTE* o = target(i);
      if (bpp == 8)
        o[0] = p[0];
      else if (!to32)
        std::memcpy(o, p, 3);
      else
        ToRgba(p, bytesIn, o);
    }
    return true;
  }
  if (type == 10) {
    if (!to32 || (bpp != 16 && bpp != 24 && bpp != 32)) return true;
    size_t pos = offset, i = 0;
    while (i < pixels) {
      if (pos >= size) return false;
      BYTE header = data[pos++];
      size_t count = (header & 0x7F) + 1;
      if (header & 0x80) {
        if (size - pos < static_cast<size_t>(bytesIn)) return false;
        BYTE rgba[4];
        ToRgba(data + pos, bytesIn, rgba);
        pos += bytesIn;
        // Runs may continue across rows; the last row full ends the picture.
        for (size_t k = 0; k < count && i < pixels; ++k, ++i) std::memcpy(target(i), rgba, 4);
      } else {
        if ((size - pos) / bytesIn < count) return false;
        for (size_t k = 0; k < count && i < pixels; ++k, ++i, pos += bytesIn) ToRgba(data + pos, bytesIn, target(i));
      }
    }
    return true;
  }
  return true;
}

// The reader on the file's bytes; bpp receives the file's pixel depth.
int ReadTgaBytes(const BYTE* data, size_t size, BYTE** pixels, int* width, int* height, int to32, int* bppOut) {
  if (size < 18) return 0;
  int idLength = data[0], colorMapType = data[1], type = data[2];
  int mapLength = data[5] | data[6] << 8, mapEntryBits = data[7];
  int w = data[12] | data[13] << 8, h = data[14] | data[15] << 8, bpp = data[16];
  size_t offset = 18 + static_cast<size_t>(idLength);
  // A colour map lies between the ID field and the pixels.
  if (colorMapType == 1) offset += static_cast<size_t>(mapLength) * ((mapEntryBits + 7) / 8);
  if (width) *width = w;
  if (height) *height = h;
  if (bppOut) *bppOut = bpp;
  if (w <= 0 || h <= 0) return 0;
  const int bytesOut = bpp == 8 ? 1 : (to32 ? 4 : 3);
  const int bytesIn = bpp > 0 ? (bpp + 7) / 8 : 1;
  const size_t count = static_cast<size_t>(w) * h;
  if (count > kMaxTgaPixels) return 0;
  // A picture larger than its data could describe is refused before the buffer is made:
  // uncompressed pixels must all be there, and a run-length packet of 1 + pixel bytes covers
  // at most 128 pixels (the bound taken for kinds the reader does not convert as well).
  size_t available = size > offset ? size - offset : 0;
  if (type == 1 || type == 2 ? available / bytesIn < count : count / 128 > available / (1 + bytesIn)) return 0;
  BYTE* out = static_cast<BYTE*>(AllocateMemory(count, static_cast<size_t>(bytesOut), kTgaSource, __LINE__));
  if (!out) return 0;
  std::memset(out, 0, count * bytesOut);
  if (!Decode(data, size, offset, type, bpp, w, h, to32, out)) {
    FreeMemory(out);
    return 0;
  }
  *pixels = out;
  return 1;
}

}  // namespace

int ReadTGA(const void* source, BYTE** pixels, int* width, int* height, int to32, int fromMemory, size_t sourceSize) {
  if (!source || !pixels) return 0;
  if (fromMemory)
    return ReadTgaBytes(static_cast<const BYTE*>(source), sourceSize, pixels, width, height, to32, nullptr);
  size_t size = 0;
  BYTE* data = ReadFileBytes(static_cast<const char*>(source), &size);
  if (!data) return 0;
  int ok = ReadTgaBytes(data, size, pixels, width, height, to32, nullptr);
  FreeMemory(data);
  return ok;
}

CQKSurface* LoadTGA(const void* source, int drawWidth, int drawHeight, int fromMemory, int useColorKey,
                    size_t sourceSize) {
  BYTE* pixels = nullptr;
  int width = 0, height = 0, bpp = 0, ok = 0;
  if (source && fromMemory) {
    ok = ReadTgaBytes(static_cast<const BYTE*>(source), sourceSize, &pixels, &width, &height, 0, &bpp);
  } else if (source) {
    size_t size = 0;
    BYTE* data = ReadFileBytes(static_cast<const char*>(source), &size);
    if (data) ok = ReadTgaBytes(data, size, &pixels, &width, &height, 0, &bpp);
    FreeMemory(data);
  }
  // An 8-bit picture has one byte per pixel and cannot be drawn as 24-bit rows.
  if (!ok || bpp == 8) {
    FreeMemory(pixels);
    DXTrace(__FILE__, __LINE__, E_FAIL, "LoadTGA error", FALSE);
    MessageBoxA(nullptr, "LoadTGA error", nullptr, MB_OK);
    return nullptr;
  }
  CQKGraphics* graphics = GetQKGraphics();
  CQKSurface* surface = nullptr;
  QKSizeRecord size{height, width};
  if (!graphics || FAILED(graphics->CreateSurface(&size, &surface, QK_SURFACE_16BIT, 0, nullptr))) {
    if (surface) surface->Release();
    FreeMemory(pixels);
    return nullptr;
  }
  if (useColorKey) surface->SetColorKey(GetColorKey());
  TrackSurface(surface, width * height * 2, "", 0);
  // The drawn part never reaches past the picture's own rows.
  int w = drawWidth > 0 && drawWidth < width ? drawWidth : width;
  int h = drawHeight > 0 && drawHeight < height ? drawHeight : height;
  // A narrower part is the picture's left columns: its rows close up to the drawn width, which
  // is the row length the drawing reads (rows a picture's width apart would come out skewed).
  for (int row = 1; w < width && row < h; ++row)
    std::memmove(pixels + static_cast<size_t>(row) * w * 3, pixels + static_cast<size_t>(row) * width * 3,
                 static_cast<size_t>(w) * 3);
  DrawBits24ToSurface(w, h, pixels, surface);
  FreeMemory(pixels);
  return surface;
}
