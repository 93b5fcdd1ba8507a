// D3DX image files and surface loading: BMP, TGA, JPEG and PNG through stb_image and
// stb_image_write, DDS read and written here; format conversion, colour keys, scaling and mip
// levels on A8R8G8B8 pixels. Files are outside input: every size and offset is checked.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/pixel_format.h"
#include "platform/win32/win_path.h"

namespace {

// Result of a parse. After a header-only parse Faces is empty and only the describing fields may
// be read. After a full parse each face holds Width * Height pixels as A8R8G8B8, row after row
// without padding.
struct Image {
  UINT Width = 0, Height = 0;
  std::vector<std::vector<DWORD>> Faces;  // 1, or 6 for a cube map (level 0 of each)
  // The count a DDS header declares, or 1 for the other file types. It serves D3DXIMAGE_INFO and
  // D3DX_FROM_FILE; the pixels of the lower levels are not kept.
  UINT MipLevels = 1;
  // How the file stores its pixels, not how Faces holds them. TextureFormatFor derives the default
  // texture format from it.
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE Type = D3DRTYPE_TEXTURE;
  D3DXIMAGE_FILEFORMAT FileFormat = D3DXIFF_BMP;
};

constexpr UINT kMaxImageSide = 8192;  // the largest texture side the caps offer
// The most pixels a compressed picture file (BMP, TGA, JPEG, PNG, HDR) may declare: a 4096 x
// 4096 texture, beyond any picture of the game's data. stb_image allocates from the header
// before it reads the data (a 16-bit PNG 8 bytes a pixel, a progressive JPEG 6 more), and a
// JPEG cut short still decodes whole, so the header is all that bounds it.
constexpr std::uint64_t kMaxDecodedImagePixels = 4096 * 4096;

// Reads byte by byte, so p needs no alignment: 78 56 34 12 gives 0x12345678. The top byte is
// widened before its shift because it would otherwise promote to a signed int, which cannot hold
// 0x80 << 24.
DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }

// DDS: "DDS " then a 124-byte header.
constexpr DWORD kDdpfAlphaPixels = 0x1, kDdpfAlpha = 0x2, kDdpfFourCC = 0x4, kDdpfRgb = 0x40, kDdpfLuminance = 0x20000;
constexpr DWORD kDdsCaps2Cubemap = 0x200;

// Maps the pixel format block of a DDS header (pf points at its start) to a D3DFORMAT. A layout
// without a match gives D3DFMT_UNKNOWN, which ParseDds turns into an error.
D3DFORMAT DdsFormat(const BYTE* pf) {
  DWORD flags = Le32(pf + 4), fourCC = Le32(pf + 8), bits = Le32(pf + 12);
  DWORD r = Le32(pf + 16), g = Le32(pf + 20), b = Le32(pf + 24), a = Le32(pf + 28);
  if (flags & kDdpfFourCC) {
    // The compressed D3DFORMAT values are the four character codes themselves, and the float
    // formats are stored in this field by their D3DFORMAT number, so a listed value needs only a
    // cast.
    switch (fourCC) {
      case D3DFMT_DXT1: case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
        return static_cast<D3DFORMAT>(fourCC);
      case D3DFMT_A16B16G16R16F: case D3DFMT_R32F: case D3DFMT_G16R16F: case D3DFMT_A32B32G32R32F:
      case D3DFMT_R16F:
        return static_cast<D3DFORMAT>(fourCC);
      default: return D3DFMT_UNKNOWN;
    }
  }
  if (flags & kDdpfRgb) {
    if (bits == 32 && r == 0xff0000 && g == 0xff00 && b == 0xff)
      return (flags & kDdpfAlphaPixels) && a == 0xff000000 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (bits == 32 && r == 0xff && g == 0xff00 && b == 0xff0000)
      return (flags & kDdpfAlphaPixels) ? D3DFMT_A8B8G8R8 : D3DFMT_X8B8G8R8;
    // From here the red mask alone tells the layouts apart: at 16 bits, 0xf800 is five red bits
    // above eleven others, 0x7c00 five above ten, and 0xf00 four above eight.
    if (bits == 24 && r == 0xff0000) return D3DFMT_R8G8B8;
    if (bits == 16 && r == 0xf800) return D3DFMT_R5G6B5;
    if (bits == 16 && r == 0x7c00) return (flags & kDdpfAlphaPixels) ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
    if (bits == 16 && r == 0xf00) return (flags & kDdpfAlphaPixels) ? D3DFMT_A4R4G4B4 : D3DFMT_X4R4G4B4;
  }
  if ((flags & kDdpfLuminance) && bits == 8) return D3DFMT_L8;
  if ((flags & kDdpfLuminance) && bits == 16 && (flags & kDdpfAlphaPixels)) return D3DFMT_A8L8;
  if ((flags & kDdpfAlpha) && bits == 8) return D3DFMT_A8;
  return D3DFMT_UNKNOWN;
}

// Expects the caller to have matched the "DDS " magic. Faces lie one after another, each with its
// whole mip chain, so the walk steps over the lower levels to reach the next face although it
// decodes level 0 alone.
HRESULT ParseDds(const BYTE* data, size_t size, Image& img, bool headerOnly) {
  // 128 is the 4-byte magic plus the 124-byte header. This test comes first because the reads
  // below go up to byte 115.
  if (size < 128 || Le32(data + 4) != 124) return D3DXERR_INVALIDDATA;
  UINT h = Le32(data + 12), w = Le32(data + 16), mips = Le32(data + 28);
  D3DFORMAT f = DdsFormat(data + 76);
  DWORD caps2 = Le32(data + 112);
  // Bounding both sides here keeps the pixel allocation and the level arithmetic below bounded
  // too.
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide || f == D3DFMT_UNKNOWN) return D3DXERR_INVALIDDATA;
  img.Width = w;
  img.Height = h;
  img.Format = f;
  // A declared count of 0 means one level. The cap of 16 bounds the loop and still exceeds the 14
  // levels of an 8192 texel side.
  img.MipLevels = std::max(1u, std::min(mips, 16u));
  img.FileFormat = D3DXIFF_DDS;
  bool cube = (caps2 & kDdsCaps2Cubemap) != 0;
  img.Type = cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
  // Returns before the pixel data is measured, so a file cut short after its header can still be
  // described.
  if (headerOnly) return D3D_OK;
  int faces = cube ? 6 : 1;
  size_t offset = 128;
  for (int face = 0; face < faces; ++face) {
    UINT lw = w, lh = h;
    for (UINT level = 0; level < img.MipLevels; ++level) {
      size_t bytes = static_cast<size_t>(FormatPitch(f, lw)) * FormatRowCount(f, lh);
      // Comparing with the bytes that remain avoids adding untrusted sizes. The offset starts at
      // 128, which is at most size, and grows only by amounts that passed this test, so the
      // subtraction does not wrap.
      if (bytes > size - offset || offset > size) return D3DXERR_INVALIDDATA;
      if (level == 0) {
        std::vector<DWORD> px(static_cast<size_t>(w) * h);
        if (!DecodeImage(f, data + offset, static_cast<INT>(FormatPitch(f, lw)), lw, lh, px.data()))
          return D3DXERR_INVALIDDATA;
        img.Faces.push_back(std::move(px));
      }
      // Advances for the skipped levels as well, since the next face starts after the last of
      // them.
      offset += bytes;
      // A side stops at 1 while the other goes on halving: 8 x 2 is followed by 4 x 1, 2 x 1 and 1
      // x 1.
      lw = std::max(1u, lw / 2);
      lh = std::max(1u, lh / 2);
    }
  }
  return D3D_OK;
}

// A PNG's chunks each lie inside the file: stb_image grows its buffer to a chunk's declared
// length before it reads the chunk.
bool PngChunksInsideFile(const BYTE* data, size_t size) {
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Anything without the PNG signature passes, so the caller can run this on every file type.
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return true;
  // A round needs 8 bytes for the length and type. The test of at against size must come first: a
  // last chunk whose checksum is cut off can put at up to 4 bytes past the end, where size - at
  // would wrap.
  for (size_t at = 8; at <= size && size - at >= 8;) {
    // PNG lengths are big-endian, unlike the fields Le32 reads: 00 00 00 0d is 13.
    const size_t length = static_cast<size_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
    if (length > size - at - 8) return false;
    // The end chunk closes the picture, so bytes after it are not examined.
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
    // Besides its data a chunk has 4 bytes of length, 4 of type and 4 of checksum.
    at += 12 + length;
  }
  return true;
}

// Common entry for every file type. On failure img may already be partly filled, so callers must
// test the result before using it.
HRESULT ParseImage(const void* pData, size_t size, Image& img, bool headerOnly = false) {
  // Four bytes are the least the signature tests below read, and the upper bound keeps the size
  // within the int that stb_image takes.
  if (!pData || size < 4 || size > 0x7fffffff) return D3DERR_INVALIDCALL;
  const BYTE* data = static_cast<const BYTE*>(pData);
  if (std::memcmp(data, "DDS ", 4) == 0) return ParseDds(data, size, img, headerOnly);
  int w = 0, h = 0, comp = 0;
  // Reads the header only, so an oversized picture is refused before its pixels are allocated. The
  // area limit is stricter than the side limits: 8192 x 2048 just passes, 8192 x 4096 does not.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp) || w <= 0 || h <= 0 ||
      static_cast<UINT>(w) > kMaxImageSide || static_cast<UINT>(h) > kMaxImageSide ||
      static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > kMaxDecodedImagePixels)
    return D3DXERR_INVALIDDATA;
  img.Width = static_cast<UINT>(w);
  img.Height = static_cast<UINT>(h);
  // The type is told from the leading bytes. TGA has no signature at its start, so it is the
  // answer for whatever else stb_image accepted.
  if (data[0] == 'B' && data[1] == 'M')
    img.FileFormat = D3DXIFF_BMP;
  else if (data[0] == 0xff && data[1] == 0xd8)
    img.FileFormat = D3DXIFF_JPG;
  else if (data[0] == 0x89 && data[1] == 'P')
    img.FileFormat = D3DXIFF_PNG;
  else if (data[0] == '#' && data[1] == '?')
    img.FileFormat = D3DXIFF_HDR;
  else
    img.FileFormat = D3DXIFF_TGA;
  // Follows the channel count in the file and describes the source only: the load below asks for
  // four channels whatever is chosen here.
  if (comp == 1)
    img.Format = D3DFMT_L8;
  else if (comp == 2)
    img.Format = D3DFMT_A8L8;
  else if (comp == 4)
    img.Format = D3DFMT_A8R8G8B8;
  else
    img.Format = img.FileFormat == D3DXIFF_JPG ? D3DFMT_X8R8G8B8 : D3DFMT_R8G8B8;
  if (img.FileFormat == D3DXIFF_HDR) img.Format = D3DFMT_A32B32G32R32F;
  if (headerOnly) return D3D_OK;
  if (!PngChunksInsideFile(data, size)) return D3DXERR_INVALIDDATA;
  int n = 0;
  // The final 4 makes stb_image expand grey and RGB pictures to R, G, B, A with opaque alpha, so
  // the loop below can step four bytes a pixel.
  stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!rgba) return D3DXERR_INVALIDDATA;
  // R, G, B, A bytes read as one little-endian word are A8B8G8R8: swapping red and blue gives
  // A8R8G8B8. Filled as it is converted, never cleared first.
  const size_t count = static_cast<size_t>(w) * h;
  std::vector<DWORD> px;
  px.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const DWORD c = Le32(rgba + i * 4);
    // Alpha and green stay in place while red and blue trade ends: bytes 11 22 33 44 read as
    // 0x44332211 and become 0x44112233.
    px.push_back((c & 0xff00ff00u) | ((c & 0xffu) << 16) | ((c >> 16) & 0xffu));
  }
  stbi_image_free(rgba);
  img.Faces.push_back(std::move(px));
  return D3D_OK;
}

// Reads a whole file into out. When it returns false, out may already be resized and its contents
// mean nothing.
bool ReadFileBytes(LPCSTR path, std::vector<BYTE>& out) {
  if (!path) return false;
  FILE* f = Win32Fopen(path, "rb");
  if (!f) return false;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // Refuses an empty file, one of 1 GiB or more, and the -1 that ftell gives on failure.
  bool ok = n > 0 && n < 0x40000000;
  if (ok) {
    out.resize(static_cast<size_t>(n));
    ok = std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

// Compares all 32 bits, alpha included: the key 0xffff00ff clears opaque magenta, while 0x00ff00ff
// leaves it alone. A key of 0 means no keying. It has to run before Resample, because averaging
// blends key pixels with their neighbours and they would no longer match.
void ApplyColorKey(std::vector<DWORD>& px, D3DCOLOR key) {
  if (key == 0) return;
  for (DWORD& c : px)
    if (c == key) c = 0;
}

// The source span [first, last) that each destination column (or row) of a box reduction
// averages: from i * n / dn to (i + 1) * n / dn, at least one texel, never past the source.
struct Span {
  // Half open: last is one past the final texel.
  UINT first, last;
};
// Reducing 5 to 2 gives [0, 2) and [2, 5). Enlarging 2 to 4 gives the starts 0, 0, 1, 1 with one
// texel each, so source texels repeat.
std::vector<Span> BoxSpans(UINT n, UINT dn) {
  std::vector<Span> spans(dn);
  for (UINT i = 0; i < dn; ++i) {
    const UINT first = i * n / dn;
    // The inner max keeps a span from being empty when i * n / dn does not advance, and the outer
    // min holds both ends within the source.
    spans[i] = {std::min(first, n), std::min(std::max(first + 1, (i + 1) * n / dn), n)};
  }
  return spans;
}

// Each channel of the four texels, averaged with rounding ((sum + 2) / 4): two channels at a
// time in 16-bit lanes, which hold the sum of four bytes.
DWORD Average4(DWORD a, DWORD b, DWORD c, DWORD d) {
  constexpr DWORD kLanes = 0x00ff00ffu;
  // Each lane reaches at most 4 * 255 + 2 = 1022, so nothing carries into the neighbouring lane.
  // The constant adds the rounding 2 to both lanes at once: 1, 2, 2, 2 sum to 7, and (7 + 2) / 4
  // is 2.
  const DWORD even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + 0x00020002u;
  const DWORD odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes) + 0x00020002u;
  // The shift moves the low bits of the upper lane into the top of the lower one; the mask removes
  // them.
  return ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
}

// The box average of every destination texel over its source footprint, the spans of
// BoxSpans in both directions: each channel's sum over the footprint, rounded to nearest
// ((sum + n / 2) / n for n texels). A halving (the step of a mip chain) averages 2 x 2 texels;
// a footprint of one texel everywhere (an enlargement) copies; any other size sums each
// destination row's source rows per column first, then the columns of each footprint.
void BoxReduce(const std::vector<DWORD>& src, UINT w, UINT h, UINT dw, UINT dh, std::vector<DWORD>& out) {
  // A shortcut with the same result as the general path, whose rounding for four texels is also
  // (sum + 2) / 4. The caller must have sized out to dw * dh in every case.
  if (w == 2 * dw && h == 2 * dh) {
    for (UINT y = 0; y < dh; ++y) {
      const DWORD* row0 = &src[static_cast<size_t>(2 * y) * w];
      const DWORD* row1 = row0 + w;
      DWORD* to = &out[static_cast<size_t>(y) * dw];
      for (UINT x = 0; x < dw; ++x) to[x] = Average4(row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]);
    }
    return;
  }
  const std::vector<Span> columns = BoxSpans(w, dw), rows = BoxSpans(h, dh);
  // With neither side shrinking, every span is one texel, so first alone is enough. If one side
  // shrinks and the other grows, the general path below runs.
  if (dw >= w && dh >= h) {
    for (UINT y = 0; y < dh; ++y) {
      const DWORD* from = &src[static_cast<size_t>(rows[y].first) * w];
      DWORD* to = &out[static_cast<size_t>(y) * dw];
      for (UINT x = 0; x < dw; ++x) to[x] = from[columns[x].first];
    }
    return;
  }
  // Four running channel sums for each source column, cleared for every destination row. Summing
  // down the columns first means the source is walked row by row in memory order.
  std::vector<DWORD> sums(static_cast<size_t>(w) * 4);
  for (UINT y = 0; y < dh; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (UINT sy = rows[y].first; sy < rows[y].last; ++sy) {
      const DWORD* from = &src[static_cast<size_t>(sy) * w];
      for (UINT sx = 0; sx < w; ++sx) {
        const DWORD c = from[sx];
        // Channel k is byte k of the pixel: blue, green, red, alpha.
        for (int k = 0; k < 4; ++k) sums[sx * 4 + k] += (c >> (8 * k)) & 255;
      }
    }
    const DWORD nRows = rows[y].last - rows[y].first;
    DWORD* to = &out[static_cast<size_t>(y) * dw];
    for (UINT x = 0; x < dw; ++x) {
      DWORD sum[4] = {};
      for (UINT sx = columns[x].first; sx < columns[x].last; ++sx)
        for (int k = 0; k < 4; ++k) sum[k] += sums[sx * 4 + k];
      const DWORD n = nRows * (columns[x].last - columns[x].first);
      DWORD c = 0;
      // Adding n / 2 rounds to nearest: three texels summing to 5 give (5 + 1) / 3 = 2. The max
      // keeps an empty footprint from dividing by zero.
      for (int k = 0; k < 4; ++k) c |= ((sum[k] + n / 2) / std::max<DWORD>(n, 1)) << (8 * k);
      to[x] = c;
    }
  }
}

// Resamples w x h pixels to dw x dh. Without filtering the image lands unscaled in the top-left
// corner and the rest is transparent black; a point filter takes the texel at each destination
// texel's scaled position; every other filter averages the box footprint (BoxReduce).
std::vector<DWORD> Resample(std::vector<DWORD> src, UINT w, UINT h, UINT dw, UINT dh, DWORD filter) {
  // An equal size passes the pixels through unchanged, whatever the filter. FillLevels and
  // LoadPixels rely on this to call it without a check of their own.
  if (w == dw && h == dh) return src;
  std::vector<DWORD> out(static_cast<size_t>(dw) * dh, 0);
  // The filter kind is in the low byte; flags above it, such as D3DX_FILTER_DITHER, have no effect
  // on the result here.
  DWORD kind = filter & 0xff;
  if (kind == D3DX_FILTER_NONE) {
    // The smaller of each pair of sides is copied, so a larger source is cut at the right and
    // bottom.
    for (UINT y = 0; y < std::min(h, dh); ++y)
      std::memcpy(&out[static_cast<size_t>(y) * dw], &src[static_cast<size_t>(y) * w], std::min(w, dw) * 4);
    return out;
  }
  if (kind == D3DX_FILTER_POINT) {
    std::vector<UINT> columns(dw);
    // The column positions are the same for every row, so they are worked out once. From 4 to 2
    // texels they are 0 and 2.
    for (UINT x = 0; x < dw; ++x) columns[x] = x * w / dw;
    for (UINT y = 0; y < dh; ++y) {
      const DWORD* from = &src[static_cast<size_t>(y * h / dh) * w];
      DWORD* to = &out[static_cast<size_t>(y) * dw];
      for (UINT x = 0; x < dw; ++x) to[x] = from[columns[x]];
    }
    return out;
  }
  BoxReduce(src, w, h, dw, dh, out);
  return out;
}

// Smallest power of two not below v: 0 and 1 give 1, 256 stays 256, 300 gives 512. SizeFor passes
// image sides, which ParseImage limits to 8192, so the shift does not run out of bits.
UINT NextPow2(UINT v) {
  UINT p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Reads a whole surface as A8R8G8B8; render targets that cannot be locked are copied out.
HRESULT ReadSurface(IDirect3DSurface9* s, std::vector<DWORD>& px, D3DSURFACE_DESC& desc) {
  if (!s) return D3DERR_INVALIDCALL;
  // Callers use desc afterwards to check their rectangle against the surface and to crop the
  // pixels.
  s->GetDesc(&desc);
  px.assign(static_cast<size_t>(desc.Width) * desc.Height, 0);
  D3DLOCKED_RECT lr;
  if (SUCCEEDED(s->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
    bool ok = DecodeImage(desc.Format, static_cast<BYTE*>(lr.pBits), lr.Pitch, desc.Width, desc.Height, px.data());
    s->UnlockRect();
    return ok ? D3D_OK : D3DERR_INVALIDCALL;
  }
  // The lock was refused, so the contents are fetched through the device. GetRenderTargetData
  // writes only to a system-memory surface, hence the pool of the copy.
  IDirect3DDevice9* device = nullptr;
  if (FAILED(s->GetDevice(&device))) return D3DERR_INVALIDCALL;
  IDirect3DSurface9* copy = nullptr;
  HRESULT hr = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr);
  if (SUCCEEDED(hr)) hr = device->GetRenderTargetData(s, copy);
  if (SUCCEEDED(hr)) hr = copy->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  if (SUCCEEDED(hr)) {
    DecodeImage(D3DFMT_A8R8G8B8, static_cast<BYTE*>(lr.pBits), lr.Pitch, desc.Width, desc.Height, px.data());
    copy->UnlockRect();
  }
  // Each step ran only if the one before succeeded, so hr holds the first failure and copy is null
  // if it was never made. GetDevice added a reference, which is given back too.
  if (copy) copy->Release();
  device->Release();
  return hr;
}

// Writes A8R8G8B8 pixels into a rectangle of a surface, converting to its format. Only that
// rectangle is locked, and nothing is read back as every pixel of it is replaced; DXT blocks are
// rewritten whole, so a compressed surface merges the rectangle into its decoded image. Surfaces
// that cannot be locked are written through a system-memory copy of the rectangle and UpdateSurface.
HRESULT WriteSurface(IDirect3DSurface9* s, const RECT& rc, const std::vector<DWORD>& px) {
  // Expects rc to lie inside the surface and px to hold exactly its pixels, row after row. Neither
  // is checked here: callers pass a rectangle from CheckRect or a level's full size.
  D3DSURFACE_DESC desc;
  s->GetDesc(&desc);
  if (!FormatIsSupportedColor(desc.Format)) return D3DERR_INVALIDCALL;
  UINT w = rc.right - rc.left, h = rc.bottom - rc.top;
  bool whole = w == desc.Width && h == desc.Height;
  if (FormatIsCompressed(desc.Format) && !whole) {
    D3DLOCKED_RECT lr;
    // Locked whole and without the discard flag, because the blocks are decoded before they are
    // written again.
    HRESULT hr = s->LockRect(&lr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* bits = static_cast<BYTE*>(lr.pBits);
    std::vector<DWORD> all(static_cast<size_t>(desc.Width) * desc.Height);
    DecodeImage(desc.Format, bits, lr.Pitch, desc.Width, desc.Height, all.data());
    // Lays each row of px at its place in the decoded image; the pixels around the rectangle keep
    // their decoded values.
    for (UINT y = 0; y < h; ++y)
      std::memcpy(&all[static_cast<size_t>(rc.top + y) * desc.Width + rc.left], &px[static_cast<size_t>(y) * w], w * 4);
    EncodeImage(desc.Format, all.data(), desc.Width, desc.Height, bits, lr.Pitch);
    return s->UnlockRect();
  }
  // Shared by the direct write and the fallback copy, so both encode to the format of the
  // destination surface. area must be w x h, with null standing for the whole target.
  auto fill = [&](IDirect3DSurface9* target, const RECT* area) -> HRESULT {
    D3DLOCKED_RECT lr;
    HRESULT hr = target->LockRect(&lr, area, D3DLOCK_DISCARD);
    if (FAILED(hr)) return hr;
    EncodeImage(desc.Format, px.data(), w, h, static_cast<BYTE*>(lr.pBits), lr.Pitch);
    return target->UnlockRect();
  };
  if (SUCCEEDED(fill(s, whole ? nullptr : &rc))) return D3D_OK;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(s->GetDevice(&device))) return D3DERR_INVALIDCALL;
  IDirect3DSurface9* copy = nullptr;
  // The copy is only as large as the rectangle and has the destination's format, as UpdateSurface
  // does not convert between formats.
  HRESULT hr = device->CreateOffscreenPlainSurface(w, h, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
  if (SUCCEEDED(hr)) hr = fill(copy, nullptr);
  // The copy starts at its own origin, so the rectangle's position is given as the destination
  // point.
  POINT at = {rc.left, rc.top};
  if (SUCCEEDED(hr)) hr = device->UpdateSurface(copy, nullptr, s, &at);
  if (copy) copy->Release();
  device->Release();
  return hr;
}

// Null selects the whole w x h area. Any other rectangle must be non-empty and wholly inside;
// right and bottom are exclusive and may equal w and h. It is refused rather than clipped, and out
// is then left untouched.
bool CheckRect(const RECT* r, UINT w, UINT h, RECT& out) {
  if (!r) {
    out = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    return true;
  }
  if (r->left < 0 || r->top < 0 || r->left >= r->right || r->top >= r->bottom || r->right > static_cast<LONG>(w) ||
      r->bottom > static_cast<LONG>(h))
    return false;
  out = *r;
  return true;
}

// Loads pixels (w x h, a sub-rectangle already cut) into a destination rectangle.
HRESULT LoadPixels(IDirect3DSurface9* pDest, const RECT* pDestRect, std::vector<DWORD> px, UINT w, UINT h,
                   DWORD filter, D3DCOLOR key) {
  if (!pDest) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc;
  pDest->GetDesc(&desc);
  RECT dr;
  if (!CheckRect(pDestRect, desc.Width, desc.Height, dr)) return D3DERR_INVALIDCALL;
  // The key must be applied while the pixels still have their source colours, before Resample
  // averages them.
  ApplyColorKey(px, key);
  // Triangle is neither none nor point, so Resample takes its box average for the default filter.
  if (filter == D3DX_DEFAULT) filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  UINT dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  return WriteSurface(pDest, dr, Resample(std::move(px), w, h, dw, dh, filter));
}

// Cuts r out of an image w pixels wide; r must already have passed CheckRect. px is taken by value
// so that a rectangle covering the whole image hands the same buffer back without copying.
std::vector<DWORD> Crop(std::vector<DWORD> px, UINT w, const RECT& r) {
  UINT cw = r.right - r.left, ch = r.bottom - r.top;
  if (r.left == 0 && r.top == 0 && cw == w && static_cast<size_t>(cw) * ch == px.size()) return px;
  std::vector<DWORD> out(static_cast<size_t>(cw) * ch);
  for (UINT y = 0; y < ch; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * cw], &px[static_cast<size_t>(r.top + y) * w + r.left], cw * 4);
  return out;
}

// Formats whose every bit is colour or alpha: their pixels decode and encode back to the same bytes.
bool EveryBitHeld(D3DFORMAT f) {
  // The X formats are left out: their spare bits carry no colour, and a raw copy would carry them
  // over where a conversion need not.
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_R5G6B5 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4;
}

// An unscaled load between two lockable surfaces of such a format copies the rectangle's bytes
// (what decoding and encoding would give). False when it does not apply or a lock fails: the
// caller then converts through A8R8G8B8 pixels.
bool CopySameFormat(IDirect3DSurface9* dst, const RECT* pDstRect, IDirect3DSurface9* src, const RECT* pSrcRect) {
  D3DSURFACE_DESC sd, dd;
  src->GetDesc(&sd);
  dst->GetDesc(&dd);
  RECT sr, dr;
  // Unequal sizes would need scaling. A bad rectangle also gives false, and the caller's slower
  // path then checks it again and reports the error.
  if (sd.Format != dd.Format || !EveryBitHeld(sd.Format) || !CheckRect(pSrcRect, sd.Width, sd.Height, sr) ||
      !CheckRect(pDstRect, dd.Width, dd.Height, dr) || sr.right - sr.left != dr.right - dr.left ||
      sr.bottom - sr.top != dr.bottom - dr.top)
    return false;
  D3DLOCKED_RECT from, to;
  if (FAILED(src->LockRect(&from, &sr, D3DLOCK_READONLY))) return false;
  // Every byte of the destination rectangle is replaced: nothing needs reading back.
  if (FAILED(dst->LockRect(&to, &dr, D3DLOCK_DISCARD))) {
    src->UnlockRect();
    return false;
  }
  // The four formats take 2 or 4 whole bytes a pixel, so the division is exact: 100 pixels of
  // R5G6B5 are 200 bytes. Rows advance by each surface's own pitch, which may be larger.
  const size_t rowBytes = static_cast<size_t>(sr.right - sr.left) * (FormatBitsPerPixel(sd.Format) / 8);
  for (LONG y = 0; y < sr.bottom - sr.top; ++y)
    std::memcpy(static_cast<BYTE*>(to.pBits) + y * to.Pitch, static_cast<const BYTE*>(from.pBits) + y * from.Pitch,
                rowBytes);
  src->UnlockRect();
  dst->UnlockRect();
  return true;
}

// Writes every level of a texture (or of one cube face) from level-0 pixels, each level a box
// reduction of the one above.
HRESULT FillLevels(UINT levels, UINT w, UINT h, std::vector<DWORD> px, DWORD mipFilter,
                   const std::function<IDirect3DSurface9*(UINT)>& level) {
  for (UINT l = 0; l < levels; ++l) {
    // The callback must hand over a reference, which is released below once the level is written.
    // Null stops the fill with an error.
    IDirect3DSurface9* s = level(l);
    if (!s) return D3DERR_INVALIDCALL;
    HRESULT hr = WriteSurface(s, {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)}, px);
    s->Release();
    if (FAILED(hr)) return hr;
    // The same halving, with a floor of 1, that Direct3D uses for its levels, so the rectangle
    // written matches each surface: 5 x 3, then 2 x 1, then 1 x 1.
    UINT nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    // Only a point filter is passed on; every other mip filter becomes a box. The last level needs
    // no successor, so the work is skipped there.
    if (l + 1 < levels) px = Resample(std::move(px), w, h, nw, nh, mipFilter == D3DX_FILTER_POINT ? D3DX_FILTER_POINT : D3DX_FILTER_BOX);
    w = nw;
    h = nh;
  }
  return D3D_OK;
}

// An explicit format wins, even with a colour key. Otherwise the file's format is adapted: a JPEG
// reported as X8R8G8B8 becomes A8R8G8B8 once a key is given, so that keyed pixels can be
// transparent.
D3DFORMAT TextureFormatFor(const Image& img, D3DFORMAT requested, D3DCOLOR key) {
  if (requested != D3DFMT_UNKNOWN && requested != D3DFMT_FROM_FILE) return requested;
  D3DFORMAT f = img.Format;
  if (f == D3DFMT_R8G8B8) f = D3DFMT_X8R8G8B8;  // not a texture format
  if (key != 0 && !FormatHasAlpha(f)) f = D3DFMT_A8R8G8B8;  // the key needs an alpha channel
  return f;
}

// Zero or D3DX_DEFAULT rounds the image side up to a power of two, 300 to 512. The two other
// special values keep the side as it is, and any other number is used directly.
UINT SizeFor(UINT requested, UINT image) {
  if (requested == 0 || requested == D3DX_DEFAULT) return NextPow2(image);
  if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) return image;
  return requested;
}

// Encodes w x h A8R8G8B8 pixels as a file image in memory. False means the format has no writer
// here or stb_image_write failed.
bool EncodeFile(D3DXIMAGE_FILEFORMAT fmt, const std::vector<DWORD>& px, UINT w, UINT h, std::vector<BYTE>& out) {
  // stb_image_write may deliver a file in several pieces, so each is appended. The vector travels
  // through ctx because a plain function pointer cannot carry a capture.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<BYTE>*>(ctx);
    v->insert(v->end(), static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
  };
  if (fmt == D3DXIFF_DDS) {
    // Fields not set below stay zero. The offsets match those ParseDds and DdsFormat read, with
    // the pixel format block at 76, so a saved file loads again as A8R8G8B8.
    out.assign(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    auto put = [&](size_t off, DWORD v) { std::memcpy(out.data() + off, &v, 4); };
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
    put(12, h);
    put(16, w);
    put(20, w * 4);
    put(28, 1);
    put(76, 32);
    put(80, kDdpfRgb | kDdpfAlphaPixels);
    put(88, 32);
    put(92, 0xff0000);
    put(96, 0xff00);
    put(100, 0xff);
    put(104, 0xff000000);
    put(108, 0x1000);  // texture
    // The masks above describe the pixels exactly as they lie in memory, so they are appended
    // without conversion or row padding.
    const BYTE* b = reinterpret_cast<const BYTE*>(px.data());
    out.insert(out.end(), b, b + px.size() * 4);
    return true;
  }
  if (fmt == D3DXIFF_HDR) {
    std::vector<float> rgb(px.size() * 3);
    // Shifts of 16, 8 and 0 pick red, green and blue, scaled so that 255 becomes 1.0. Alpha is
    // dropped.
    for (size_t i = 0; i < px.size(); ++i)
      for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = ((px[i] >> (16 - 8 * k)) & 255) / 255.f;
    return stbi_write_hdr_to_func(sink, &out, static_cast<int>(w), static_cast<int>(h), 3, rgb.data()) != 0;
  }
  // BMP, DIB and JPEG are written without alpha, TGA and PNG with it.
  int comp = (fmt == D3DXIFF_BMP || fmt == D3DXIFF_JPG || fmt == D3DXIFF_DIB) ? 3 : 4;
  std::vector<BYTE> rgba(static_cast<size_t>(w) * h * comp);
  for (size_t i = 0; i < px.size(); ++i) {
    DWORD c = px[i];
    BYTE* o = &rgba[i * comp];
    // stb_image_write expects red first, whereas a pixel in memory starts with blue.
    o[0] = static_cast<BYTE>(c >> 16);
    o[1] = static_cast<BYTE>(c >> 8);
    o[2] = static_cast<BYTE>(c);
    if (comp == 4) o[3] = static_cast<BYTE>(c >> 24);
  }
  int W = static_cast<int>(w), H = static_cast<int>(h);
  switch (fmt) {
    case D3DXIFF_BMP: case D3DXIFF_DIB: return stbi_write_bmp_to_func(sink, &out, W, H, comp, rgba.data()) != 0;
    case D3DXIFF_JPG: return stbi_write_jpg_to_func(sink, &out, W, H, comp, rgba.data(), 90) != 0;
    case D3DXIFF_TGA: return stbi_write_tga_to_func(sink, &out, W, H, comp, rgba.data()) != 0;
    case D3DXIFF_PNG: return stbi_write_png_to_func(sink, &out, W, H, comp, rgba.data(), W * comp) != 0;
    default: return false;
  }
}

HRESULT WriteFileBytes(LPCSTR path, const std::vector<BYTE>& data) {
  FILE* f = path ? Win32Fopen(path, "wb") : nullptr;
  if (!f) return D3DERR_INVALIDCALL;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose stands first in the expression so that it runs even after a short write. Its result
  // counts because buffered data may fail to reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  return ok ? D3D_OK : D3DERR_INVALIDCALL;
}

void FillInfo(const Image& img, D3DXIMAGE_INFO* info) {
  if (!info) return;
  *info = {img.Width, img.Height, 1, img.MipLevels, img.Format, img.Type, img.FileFormat};
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo) {
  if (!pSrcInfo) return D3DERR_INVALIDCALL;
  Image img;
  // Header-only, so no pixels are decoded, and pSrcInfo is written only on success.
  HRESULT hr = ParseImage(pSrcData, SrcDataSize, img, true);
  if (SUCCEEDED(hr)) FillInfo(img, pSrcInfo);
  return hr;
}

HRESULT D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo) {
  std::vector<BYTE> data;
  if (!ReadFileBytes(pSrcFile, data)) return D3DERR_INVALIDCALL;
  return D3DXGetImageInfoFromFileInMemory(data.data(), static_cast<UINT>(data.size()), pSrcInfo);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*, IDirect3DTexture9** ppTexture) {
  if (!pDevice || !ppTexture) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  Image img;
  HRESULT hr = ParseImage(pSrcData, SrcDataSize, img);
  if (FAILED(hr)) return hr;
  UINT w = SizeFor(Width, img.Width), h = SizeFor(Height, img.Height);
  // A count of 0 asks CreateTexture for the full chain down to 1 x 1. That is why the fill below
  // asks the texture for its level count instead of using this value.
  UINT levels = MipLevels == D3DX_FROM_FILE ? img.MipLevels : (MipLevels == D3DX_DEFAULT ? 0 : MipLevels);
  D3DFORMAT format = TextureFormatFor(img, Format, ColorKey);
  IDirect3DTexture9* tex = nullptr;
  hr = pDevice->CreateTexture(w, h, levels, Usage, format, Pool, &tex, nullptr);
  if (FAILED(hr)) return hr;
  std::vector<DWORD> px = std::move(img.Faces[0]);  // the image's other fields are still read below
  ApplyColorKey(px, ColorKey);
  if (Filter == D3DX_DEFAULT) Filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  px = Resample(std::move(px), img.Width, img.Height, w, h, Filter);
  // GetSurfaceLevel adds a reference that FillLevels releases. If it fails, s stays null and the
  // fill ends with an error.
  hr = FillLevels(tex->GetLevelCount(), w, h, std::move(px), MipFilter, [&](UINT l) {
    IDirect3DSurface9* s = nullptr;
    tex->GetSurfaceLevel(l, &s);
    return s;
  });
  // The caller gets either a completely filled texture or none: a half-filled one is released and
  // *ppTexture stays null.
  if (FAILED(hr)) {
    tex->Release();
    return hr;
  }
  FillInfo(img, pSrcInfo);
  *ppTexture = tex;
  return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                          IDirect3DTexture9** ppTexture) {
  // The defaults round each side up to a power of two, build a full mip chain and use no colour
  // key.
  return D3DXCreateTextureFromFileInMemoryEx(pDevice, pSrcData, SrcDataSize, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                             0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                             nullptr, ppTexture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                     PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture) {
  std::vector<BYTE> data;
  if (!ReadFileBytes(pSrcFile, data)) return D3DERR_INVALIDCALL;
  return D3DXCreateTextureFromFileInMemoryEx(pDevice, data.data(), static_cast<UINT>(data.size()), Width, Height,
                                             MipLevels, Usage, Format, Pool, Filter, MipFilter, ColorKey, pSrcInfo,
                                             pPalette, ppTexture);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, IDirect3DTexture9** ppTexture) {
  return D3DXCreateTextureFromFileExA(pDevice, pSrcFile, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, ppTexture);
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                                UINT Size, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                D3DPOOL Pool, DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                                D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY*,
                                                IDirect3DCubeTexture9** ppCubeTexture) {
  if (!pDevice || !ppCubeTexture) return D3DERR_INVALIDCALL;
  *ppCubeTexture = nullptr;
  Image img;
  HRESULT hr = ParseImage(pSrcData, SrcDataSize, img);
  if (FAILED(hr)) return hr;
  // Cube faces are square and the edge comes from the width alone, so a picture that is not square
  // is scaled to edge x edge.
  UINT edge = SizeFor(Size, img.Width);
  UINT levels = MipLevels == D3DX_FROM_FILE ? img.MipLevels : (MipLevels == D3DX_DEFAULT ? 0 : MipLevels);
  IDirect3DCubeTexture9* cube = nullptr;
  hr = pDevice->CreateCubeTexture(edge, levels, Usage, TextureFormatFor(img, Format, ColorKey), Pool, &cube, nullptr);
  if (FAILED(hr)) return hr;
  if (Filter == D3DX_DEFAULT) Filter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;
  // Testing hr in the condition ends the loop at the first face that fails, and the cube is then
  // released below.
  for (int face = 0; face < 6 && SUCCEEDED(hr); ++face) {
    // A plain image (not a cube map file) gives each face the same picture.
    std::vector<DWORD> px = img.Faces[img.Faces.size() == 6 ? face : 0];
    // px is a copy, not a move, because one picture may have to serve all six faces.
    ApplyColorKey(px, ColorKey);
    px = Resample(std::move(px), img.Width, img.Height, edge, edge, Filter);
    hr = FillLevels(cube->GetLevelCount(), edge, edge, std::move(px), MipFilter, [&](UINT l) {
      IDirect3DSurface9* s = nullptr;
      cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), l, &s);
      return s;
    });
  }
  if (FAILED(hr)) {
    cube->Release();
    return hr;
  }
  FillInfo(img, pSrcInfo);
  *ppCubeTexture = cube;
  return D3D_OK;
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDestSurface, const PALETTEENTRY*, const RECT* pDestRect,
                                   IDirect3DSurface9* pSrcSurface, const PALETTEENTRY*, const RECT* pSrcRect,
                                   DWORD Filter, D3DCOLOR ColorKey) {
  if (!pDestSurface || !pSrcSurface) return D3DERR_INVALIDCALL;
  // A key has to be compared pixel by pixel, so only an unkeyed load may take the byte copy.
  // Filter plays no part there because the sizes are equal.
  if (ColorKey == 0 && CopySameFormat(pDestSurface, pDestRect, pSrcSurface, pSrcRect)) return D3D_OK;
  std::vector<DWORD> px;
  D3DSURFACE_DESC desc;
  // The whole surface is decoded and then cropped, since compressed blocks cannot be cut at an
  // arbitrary pixel.
  HRESULT hr = ReadSurface(pSrcSurface, px, desc);
  if (FAILED(hr)) return hr;
  RECT sr;
  if (!CheckRect(pSrcRect, desc.Width, desc.Height, sr)) return D3DERR_INVALIDCALL;
  return LoadPixels(pDestSurface, pDestRect, Crop(std::move(px), desc.Width, sr), sr.right - sr.left, sr.bottom - sr.top, Filter,
                    ColorKey);
}

HRESULT D3DXLoadSurfaceFromMemory(IDirect3DSurface9* pDestSurface, const PALETTEENTRY*, const RECT* pDestRect,
                                  LPCVOID pSrcMemory, D3DFORMAT SrcFormat, UINT SrcPitch, const PALETTEENTRY*,
                                  const RECT* pSrcRect, DWORD Filter, D3DCOLOR ColorKey) {
  // The source rectangle is required: plain memory has no size of its own, so w and h come from
  // nowhere else. The caller vouches that the memory covers it.
  if (!pDestSurface || !pSrcMemory || !pSrcRect || pSrcRect->left < 0 || pSrcRect->top < 0 ||
      pSrcRect->left >= pSrcRect->right || pSrcRect->top >= pSrcRect->bottom || !FormatIsSupportedColor(SrcFormat))
    return D3DERR_INVALIDCALL;
  // The rectangle is given within the source memory: decode from its first row and column.
  UINT w = pSrcRect->right - pSrcRect->left, h = pSrcRect->bottom - pSrcRect->top;
  const BYTE* base = static_cast<const BYTE*>(pSrcMemory);
  std::vector<DWORD> px(static_cast<size_t>(w) * h);
  if (FormatIsCompressed(SrcFormat)) {
    // DXT blocks are 4 x 4 texels, so decoding can only start at a block corner. Joining left and
    // top with OR tests both at once.
    if ((pSrcRect->left | pSrcRect->top) & 3) return D3DERR_INVALIDCALL;
    // SrcPitch covers a row of blocks here. For DXT1 with left 8 and top 4 the start is one pitch
    // plus two blocks of 8 bytes.
    base += static_cast<size_t>(pSrcRect->top / 4) * SrcPitch + (pSrcRect->left / 4) * (SrcFormat == D3DFMT_DXT1 ? 8 : 16);
  } else {
    // For R5G6B5 with a pitch of 64, left 3 and top 2 start at 2 * 64 + 3 * 2 = 134.
    base += static_cast<size_t>(pSrcRect->top) * SrcPitch + pSrcRect->left * (FormatBitsPerPixel(SrcFormat) / 8);
  }
  DecodeImage(SrcFormat, base, static_cast<INT>(SrcPitch), w, h, px.data());
  return LoadPixels(pDestSurface, pDestRect, std::move(px), w, h, Filter, ColorKey);
}

HRESULT D3DXLoadSurfaceFromFileInMemory(IDirect3DSurface9* pDestSurface, const PALETTEENTRY*, const RECT* pDestRect,
                                        LPCVOID pSrcData, UINT SrcDataSize, const RECT* pSrcRect, DWORD Filter,
                                        D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo) {
  if (!pDestSurface) return D3DERR_INVALIDCALL;
  Image img;
  HRESULT hr = ParseImage(pSrcData, SrcDataSize, img);
  if (FAILED(hr)) return hr;
  RECT sr;
  if (!CheckRect(pSrcRect, img.Width, img.Height, sr)) return D3DERR_INVALIDCALL;
  // Filled once the file and the source rectangle are accepted, so the caller may have the
  // information even when the load below fails.
  FillInfo(img, pSrcInfo);
  return LoadPixels(pDestSurface, pDestRect, Crop(img.Faces[0], img.Width, sr), sr.right - sr.left, sr.bottom - sr.top,
                    Filter, ColorKey);
}

HRESULT D3DXLoadSurfaceFromFileA(IDirect3DSurface9* pDestSurface, const PALETTEENTRY* pDestPalette,
                                 const RECT* pDestRect, LPCSTR pSrcFile, const RECT* pSrcRect, DWORD Filter,
                                 D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo) {
  std::vector<BYTE> data;
  if (!ReadFileBytes(pSrcFile, data)) return D3DERR_INVALIDCALL;
  return D3DXLoadSurfaceFromFileInMemory(pDestSurface, pDestPalette, pDestRect, data.data(),
                                         static_cast<UINT>(data.size()), pSrcRect, Filter, ColorKey, pSrcInfo);
}

HRESULT D3DXSaveSurfaceToFileA(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               const PALETTEENTRY*, const RECT* pSrcRect) {
  std::vector<DWORD> px;
  D3DSURFACE_DESC desc;
  HRESULT hr = ReadSurface(pSrcSurface, px, desc);
  if (FAILED(hr)) return hr;
  RECT sr;
  if (!CheckRect(pSrcRect, desc.Width, desc.Height, sr)) return D3DERR_INVALIDCALL;
  // A format without alpha has no meaningful value there, so it is made opaque; PNG, TGA and DDS
  // files would otherwise store it.
  if (!FormatHasAlpha(desc.Format))
    for (DWORD& c : px) c |= 0xff000000;
  std::vector<BYTE> file;
  if (!EncodeFile(DestFormat, Crop(std::move(px), desc.Width, sr), sr.right - sr.left, sr.bottom - sr.top, file))
    return D3DERR_INVALIDCALL;
  // The file is opened only after encoding succeeded, so an unsupported format leaves an existing
  // file untouched.
  return WriteFileBytes(pDestFile, file);
}

HRESULT D3DXSaveTextureToFileA(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DBaseTexture9* pSrcTexture,
                               const PALETTEENTRY* pSrcPalette) {
  if (!pSrcTexture) return D3DERR_INVALIDCALL;
  IDirect3DSurface9* level = nullptr;
  // The top level (of the first face for a cube map) is saved.
  if (pSrcTexture->GetType() == D3DRTYPE_CUBETEXTURE)
    static_cast<IDirect3DCubeTexture9*>(pSrcTexture)->GetCubeMapSurface(D3DCUBEMAP_FACE_POSITIVE_X, 0, &level);
  else if (pSrcTexture->GetType() == D3DRTYPE_TEXTURE)
    static_cast<IDirect3DTexture9*>(pSrcTexture)->GetSurfaceLevel(0, &level);
  // Other texture types, such as volume textures, match neither branch and end here.
  if (!level) return D3DERR_INVALIDCALL;
  HRESULT hr = D3DXSaveSurfaceToFileA(pDestFile, DestFormat, level, pSrcPalette, nullptr);
  level->Release();
  return hr;
}

namespace {
// Packs x, y, z, w as red, green, blue, alpha. Each is clamped to 0..1 and rounded: 0.5 gives
// 127.5 + 0.5 = 128.
DWORD VectorToArgb(const D3DXVECTOR4& v) {
  auto c = [](float f) { return static_cast<DWORD>(f <= 0.f ? 0 : f >= 1.f ? 255 : f * 255.f + 0.5f); };
  return (c(v.w) << 24) | (c(v.x) << 16) | (c(v.y) << 8) | c(v.z);
}
}  // namespace

HRESULT D3DXFillTexture(IDirect3DTexture9* pTexture, LPD3DXFILL2D pFunction, LPVOID pData) {
  if (!pTexture || !pFunction) return D3DERR_INVALIDCALL;
  // The function is evaluated anew for each level at that level's own resolution; lower levels are
  // not reduced from the one above.
  for (UINT l = 0; l < pTexture->GetLevelCount(); ++l) {
    D3DSURFACE_DESC desc;
    pTexture->GetLevelDesc(l, &desc);
    std::vector<DWORD> px(static_cast<size_t>(desc.Width) * desc.Height);
    // The extent of one texel in texture coordinates, passed to the callback beside the position.
    D3DXVECTOR2 size(1.f / desc.Width, 1.f / desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
      for (UINT x = 0; x < desc.Width; ++x) {
        // The half addresses texel centres: in a level 4 wide, x = 0 gives 0.125 and x = 3 gives
        // 0.875.
        D3DXVECTOR2 coord((x + 0.5f) / desc.Width, (y + 0.5f) / desc.Height);
        D3DXVECTOR4 out(0, 0, 0, 0);
        pFunction(&out, &coord, &size, pData);
        px[y * desc.Width + x] = VectorToArgb(out);
      }
    IDirect3DSurface9* s = nullptr;
    pTexture->GetSurfaceLevel(l, &s);
    HRESULT hr = WriteSurface(s, {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)}, px);
    s->Release();
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

HRESULT D3DXFillCubeTexture(IDirect3DCubeTexture9* pCubeTexture, LPD3DXFILL3D pFunction, LPVOID pData) {
  if (!pCubeTexture || !pFunction) return D3DERR_INVALIDCALL;
  for (int face = 0; face < 6; ++face) {
    for (UINT l = 0; l < pCubeTexture->GetLevelCount(); ++l) {
      D3DSURFACE_DESC desc;
      pCubeTexture->GetLevelDesc(l, &desc);
      std::vector<DWORD> px(static_cast<size_t>(desc.Width) * desc.Height);
      // A face spans -1 to 1, twice the range of a texture coordinate, so one texel measures 2 /
      // Width.
      D3DXVECTOR3 size(2.f / desc.Width, 2.f / desc.Height, 0.f);
      for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x) {
          // Texel centres mapped to -1..1: at a width of 4, x = 0 gives -0.75 and x = 3 gives
          // 0.75. t grows downwards with the rows.
          float s = 2.f * (x + 0.5f) / desc.Width - 1.f, t = 2.f * (y + 0.5f) / desc.Height - 1.f;
          D3DXVECTOR3 dir;
          // Faces follow the D3DCUBEMAP_FACES order: +X, -X, +Y, -Y, +Z, -Z. The face's own axis
          // is 1 or -1 and the other two come from s and t, so the direction is not of unit
          // length.
          switch (face) {
            case 0: dir = D3DXVECTOR3(1.f, -t, -s); break;
            case 1: dir = D3DXVECTOR3(-1.f, -t, s); break;
            case 2: dir = D3DXVECTOR3(s, 1.f, t); break;
            case 3: dir = D3DXVECTOR3(s, -1.f, -t); break;
            case 4: dir = D3DXVECTOR3(s, -t, 1.f); break;
            default: dir = D3DXVECTOR3(-s, -t, -1.f); break;
          }
          D3DXVECTOR4 out(0, 0, 0, 0);
          pFunction(&out, &dir, &size, pData);
          px[y * desc.Width + x] = VectorToArgb(out);
        }
      IDirect3DSurface9* surf = nullptr;
      pCubeTexture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), l, &surf);
      HRESULT hr = WriteSurface(surf, {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)}, px);
      surf->Release();
      // Stops at the first failure; faces and levels written before it keep their new contents.
      if (FAILED(hr)) return hr;
    }
  }
  return D3D_OK;
}
