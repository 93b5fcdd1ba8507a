/*
 * Converts pixels between Direct3D 9 surface formats and 32-bit A8R8G8B8, and works out the row
 * and block sizes needed to find them. DecodeImage and EncodeImage drive the conversion: both
 * first ask FormatIsSupportedColor, then go block by block for DXT and row by row otherwise. Some
 * formats have row loops of their own and the rest pass through DecodePixel and EncodePixel, so
 * both routes must agree. R5G6B5 also has two entry points for red-first DWORDs, built on the same
 * row templates. No state is kept between calls, so they need no order.
 */
#include "platform/d3d9/pixel_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <stb/stb_dxt.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline DWORD Expand(DWORD v, int bits) {
  // Scales an n-bit channel to 8 bits by bit replication (0 stays 0, max becomes 255).
  if (bits >= 8) return v >> (bits - 8);
  DWORD r = v << (8 - bits);
  // With 5 bits, 16 becomes 128 | 4 = 132. With 2 bits, 1 grows from 64 to 80, 84 and 85 as the
  // loop fills the byte. v must already be masked to its width, or stray high bits spill into the
  // result.
  for (int shift = bits; shift < 8; shift += bits) r |= r >> bits;
  return r & 0xff;
}

inline DWORD Argb(DWORD a, DWORD r, DWORD g, DWORD b) { return (a << 24) | (r << 16) | (g << 8) | b; }

inline BYTE FloatToByte(float f) {
  // The negated test also catches NaN, which compares false with everything, and sends it to 0
  // with the negatives.
  if (!(f > 0.f)) return 0;
  if (f >= 1.f) return 255;
  // Rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
  return static_cast<BYTE>(f * 255.f + 0.5f);
}

// Built from single bytes, so p needs no alignment and the low byte comes first on any host.
inline WORD Read16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
// The top byte is widened before its shift, because 128 or more shifted by 24 does not fit an int.
inline DWORD Read32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
inline void Write16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void Write32(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
  p[2] = static_cast<BYTE>(v >> 16);
  p[3] = static_cast<BYTE>(v >> 24);
}
inline float ReadF(const BYTE* p) {
  // Copied rather than read through a cast pointer, since p need not be aligned for a float.
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
inline void WriteF(BYTE* p, float f) { std::memcpy(p, &f, 4); }

// Decodes the 8-byte colour part of a block: two R5G6B5 endpoints, then two index bits per texel
// with the first texel in the lowest bits. Without dxt1 the endpoint order is ignored and the
// colours come out opaque, for DecodeDxtBlock to replace their alpha.
void DecodeColorBlock(const BYTE* block, DWORD out[16], bool dxt1) {
  WORD c0 = Read16(block), c1 = Read16(block + 2);
  DWORD colors[4];
  auto rgb = [](WORD c, DWORD* r, DWORD* g, DWORD* b) {
    *r = Expand((c >> 11) & 31, 5);
    *g = Expand((c >> 5) & 63, 6);
    *b = Expand(c & 31, 5);
  };
  DWORD r0, g0, b0, r1, g1, b1;
  rgb(c0, &r0, &g0, &b0);
  rgb(c1, &r1, &g1, &b1);
  colors[0] = Argb(255, r0, g0, b0);
  colors[1] = Argb(255, r1, g1, b1);
  // The raw 16-bit words are compared. Red 0xF800 before blue 0x001F gives the mixes (170,0,85)
  // and (85,0,170). The reverse order in DXT1 gives one mix, (127,0,127), and transparent black.
  if (c0 > c1 || !dxt1) {
    colors[2] = Argb(255, (2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3);
    colors[3] = Argb(255, (r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3);
  } else {
    colors[2] = Argb(255, (r0 + r1) / 2, (g0 + g1) / 2, (b0 + b1) / 2);
    colors[3] = 0;  // transparent black
  }
  DWORD bits = Read32(block + 4);
  for (int i = 0; i < 16; ++i) out[i] = colors[(bits >> (2 * i)) & 3];
}

void DecodeDxtBlock(D3DFORMAT format, const BYTE* block, DWORD out[16]) {
  if (format == D3DFMT_DXT1) {
    DecodeColorBlock(block, out, true);
    return;
  }
  // The other formats use 16-byte blocks, alpha in the first half and colour in the second. Colour
  // goes first because the alpha loops below keep its RGB and replace only the top byte.
  DecodeColorBlock(block + 8, out, false);
  if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
    for (int i = 0; i < 16; ++i) {
      // Two texels share a byte, the even one in the low nibble. Texel 5 is the high nibble of
      // block[2], and a value of 8 there expands to 0x88.
      DWORD a = (block[i / 2] >> ((i & 1) * 4)) & 15;
      out[i] = (out[i] & 0xffffff) | (Expand(a, 4) << 24);
    }
  } else {
    DWORD a0 = block[0], a1 = block[1];
    DWORD alphas[8] = {a0, a1};
    // The endpoint order picks the palette. 255 and 0 give six steps between them, from 218 down
    // to 36. 0 and 255, or equal endpoints, give four steps (here 51 to 204) plus fixed 0 and 255.
    if (a0 > a1) {
      for (int i = 1; i < 7; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
      for (int i = 1; i < 5; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
      alphas[6] = 0;
      alphas[7] = 255;
    }
    // Sixteen 3-bit indices take 48 bits, and texel 10 uses bits 30 to 32, so a 32-bit accumulator
    // would not do.
    ULONGLONG bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<ULONGLONG>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i] = (out[i] & 0xffffff) | (alphas[(bits >> (3 * i)) & 7] << 24);
  }
}

}  // namespace

// Scales the integer mantissa by a power of two: 0x3C00 has exponent 15 and mantissa 0, so it is
// 1024 * 2^-10 = 1. Exponent 0 has no implied top bit, which covers zero and subnormals. The sign
// goes on last, so 0x8000 gives -0.
float HalfToFloat(WORD h) {
  DWORD sign = (h >> 15) & 1, exp = (h >> 10) & 31, mant = h & 1023;
  float f;
  if (exp == 0)
    f = std::ldexp(static_cast<float>(mant), -24);
  else if (exp == 31)
    f = mant ? NAN : INFINITY;
  else
    f = std::ldexp(static_cast<float>(mant | 1024), static_cast<int>(exp) - 25);
  return sign ? -f : f;
}

WORD FloatToHalf(float f) {
  DWORD bits;
  std::memcpy(&bits, &f, 4);
  DWORD sign = (bits >> 16) & 0x8000;
  int exp = static_cast<int>((bits >> 23) & 0xff) - 127 + 15;
  DWORD mant = bits & 0x7fffff;
  // Has to precede the range test, which would turn NaN into infinity. One mantissa bit is set to
  // keep a NaN a NaN.
  if (((bits >> 23) & 0xff) == 0xff) return static_cast<WORD>(sign | 0x7c00 | (mant ? 0x200 : 0));
  if (exp >= 31) return static_cast<WORD>(sign | 0x7c00);
  if (exp <= 0) {
    // Nothing but the sign is left at this size, and much smaller exponents would make the shift
    // below 32 or more, which is undefined.
    if (exp < -10) return static_cast<WORD>(sign);
    // A subnormal half has no implied one, so it is made explicit before the shift. 2^-15 arrives
    // with exp 0 and becomes 0x800000 >> 14 = 0x200.
    mant |= 0x800000;
    return static_cast<WORD>(sign | (mant >> (14 - exp)));
  }
  return static_cast<WORD>(sign | (exp << 10) | (mant >> 13));
}

// The table also sizes depth, index, palette and signed formats that the converters refuse, so a
// non-zero result does not mean DecodeImage accepts the format.
UINT FormatBitsPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8:
    case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10: case D3DFMT_G16R16: case D3DFMT_D32:
    case D3DFMT_D24S8: case D3DFMT_D24X8: case D3DFMT_D24X4S4: case D3DFMT_D24FS8: case D3DFMT_D32F_LOCKABLE:
    case D3DFMT_R32F: case D3DFMT_G16R16F: case D3DFMT_INDEX32: case D3DFMT_X8L8V8U8: case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16: case D3DFMT_A2W10V10U10:
      return 32;
    case D3DFMT_R8G8B8:
      return 24;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4:
    case D3DFMT_A8R3G3B2: case D3DFMT_A8L8: case D3DFMT_A8P8: case D3DFMT_L16: case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D15S1: case D3DFMT_R16F: case D3DFMT_INDEX16: case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
      return 16;
    case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_A4L4: case D3DFMT_R3G3B2: case D3DFMT_P8:
      return 8;
    case D3DFMT_A16B16G16R16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F: case D3DFMT_Q16W16V16U16:
      return 64;
    case D3DFMT_A32B32G32R32F:
      return 128;
    // An 8-byte block over 16 texels. For the size of a DXT row use FormatPitch, which rounds up
    // to whole blocks.
    case D3DFMT_DXT1:
      return 4;
    case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
      return 8;
    default:
      return 0;
  }
}

bool FormatIsCompressed(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

bool FormatIsDepth(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16_LOCKABLE: case D3DFMT_D32: case D3DFMT_D15S1: case D3DFMT_D24S8: case D3DFMT_D24X8:
    case D3DFMT_D24X4S4: case D3DFMT_D16: case D3DFMT_D32F_LOCKABLE: case D3DFMT_D24FS8:
      return true;
    default:
      return false;
  }
}

// DXT1 counts because its three-colour blocks can hold transparent texels.
bool FormatHasAlpha(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_A8: case D3DFMT_A8R3G3B2:
    case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8: case D3DFMT_A2R10G10B10: case D3DFMT_A16B16G16R16:
    case D3DFMT_A8L8: case D3DFMT_A4L4: case D3DFMT_DXT1: case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4:
    case D3DFMT_DXT5: case D3DFMT_A16B16G16R16F: case D3DFMT_A32B32G32R32F: case D3DFMT_A8P8:
      return true;
    default:
      return false;
  }
}

// Gate of both image converters. An uncompressed format added here also needs a size in
// FormatBitsPerPixel and a case in DecodePixel and EncodePixel, or the converters return true
// without having converted it.
bool FormatIsSupportedColor(D3DFORMAT format) {
  if (FormatIsCompressed(format)) return true;
  switch (format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8: case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4:
    case D3DFMT_R3G3B2: case D3DFMT_A8R3G3B2: case D3DFMT_A2B10G10R10: case D3DFMT_A2R10G10B10:
    case D3DFMT_G16R16: case D3DFMT_A16B16G16R16: case D3DFMT_A8: case D3DFMT_L8: case D3DFMT_A8L8:
    case D3DFMT_A4L4: case D3DFMT_L16: case D3DFMT_R16F: case D3DFMT_G16R16F: case D3DFMT_A16B16G16R16F:
    case D3DFMT_R32F: case D3DFMT_G32R32F: case D3DFMT_A32B32G32R32F:
      return true;
    default:
      return false;
  }
}

// Rows are packed with no padding: 5 pixels of R8G8B8 take 15 bytes, and 5 pixels of DXT1 take 2
// blocks, so 16 bytes. An unknown format gives 0.
UINT FormatPitch(D3DFORMAT format, UINT width) {
  if (FormatIsCompressed(format)) return ((width + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
  return (width * FormatBitsPerPixel(format) + 7) / 8;
}

UINT FormatRowCount(D3DFORMAT format, UINT height) { return FormatIsCompressed(format) ? (height + 3) / 4 : height; }

// Colour channels that a format lacks read as 255, except in A8, whose colour is black. Luminance
// is copied to red, green and blue. Channels of 10 and 16 bits keep their top 8, and floats are
// clamped to 0..1. DXT and other unlisted formats give 0.
DWORD DecodePixel(D3DFORMAT format, const BYTE* p) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return Read32(p);
    case D3DFMT_X8R8G8B8: return Read32(p) | 0xff000000;
    // Red and blue trade places while alpha and green stay: 0xFF112233 becomes 0xFF332211.
    case D3DFMT_A8B8G8R8: { DWORD v = Read32(p); return (v & 0xff00ff00) | ((v & 0xff) << 16) | ((v >> 16) & 0xff); }
    case D3DFMT_X8B8G8R8: { DWORD v = Read32(p); return 0xff000000 | (v & 0xff00) | ((v & 0xff) << 16) | ((v >> 16) & 0xff); }
    case D3DFMT_R8G8B8: return Argb(255, p[2], p[1], p[0]);
    case D3DFMT_R5G6B5: { WORD v = Read16(p); return Argb(255, Expand(v >> 11, 5), Expand((v >> 5) & 63, 6), Expand(v & 31, 5)); }
    case D3DFMT_X1R5G5B5: { WORD v = Read16(p); return Argb(255, Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5)); }
    case D3DFMT_A1R5G5B5: { WORD v = Read16(p); return Argb((v & 0x8000) ? 255 : 0, Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5)); }
    case D3DFMT_A4R4G4B4: { WORD v = Read16(p); return Argb(Expand(v >> 12, 4), Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4)); }
    case D3DFMT_X4R4G4B4: { WORD v = Read16(p); return Argb(255, Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4)); }
    case D3DFMT_R3G3B2: return Argb(255, Expand(p[0] >> 5, 3), Expand((p[0] >> 2) & 7, 3), Expand(p[0] & 3, 2));
    case D3DFMT_A8R3G3B2: { WORD v = Read16(p); return Argb(v >> 8, Expand((v >> 5) & 7, 3), Expand((v >> 2) & 7, 3), Expand(v & 3, 2)); }
    case D3DFMT_A2B10G10R10: { DWORD v = Read32(p); return Argb(Expand(v >> 30, 2), (v >> 2) & 0xff, (v >> 12) & 0xff, (v >> 22) & 0xff); }
    case D3DFMT_A2R10G10B10: { DWORD v = Read32(p); return Argb(Expand(v >> 30, 2), (v >> 22) & 0xff, (v >> 12) & 0xff, (v >> 2) & 0xff); }
    case D3DFMT_G16R16: return Argb(255, p[1], p[3], 255);
    case D3DFMT_A16B16G16R16: return Argb(p[7], p[1], p[3], p[5]);
    case D3DFMT_A8: return Argb(p[0], 0, 0, 0);
    case D3DFMT_L8: return Argb(255, p[0], p[0], p[0]);
    case D3DFMT_A8L8: return Argb(p[1], p[0], p[0], p[0]);
    case D3DFMT_A4L4: { DWORD l = Expand(p[0] & 15, 4); return Argb(Expand(p[0] >> 4, 4), l, l, l); }
    case D3DFMT_L16: return Argb(255, p[1], p[1], p[1]);
    case D3DFMT_R16F: return Argb(255, FloatToByte(HalfToFloat(Read16(p))), 255, 255);
    case D3DFMT_G16R16F: return Argb(255, FloatToByte(HalfToFloat(Read16(p))), FloatToByte(HalfToFloat(Read16(p + 2))), 255);
    case D3DFMT_A16B16G16R16F:
      return Argb(FloatToByte(HalfToFloat(Read16(p + 6))), FloatToByte(HalfToFloat(Read16(p))),
                  FloatToByte(HalfToFloat(Read16(p + 2))), FloatToByte(HalfToFloat(Read16(p + 4))));
    case D3DFMT_R32F: return Argb(255, FloatToByte(ReadF(p)), 255, 255);
    case D3DFMT_G32R32F: return Argb(255, FloatToByte(ReadF(p)), FloatToByte(ReadF(p + 4)), 255);
    case D3DFMT_A32B32G32R32F:
      return Argb(FloatToByte(ReadF(p + 12)), FloatToByte(ReadF(p)), FloatToByte(ReadF(p + 4)), FloatToByte(ReadF(p + 8)));
    default: return 0;
  }
}

namespace {

// R5G6B5 rows, the back buffer's format, eight pixels at a time where SSE2 is there (a lock of
// the screen encodes every pixel it reads back, its unlock decodes what it sends), from and to
// A8R8G8B8 or (kRgba) DWORDs of GL's RGBA byte order. The same values as EncodePixel and
// DecodePixel.
template <bool kRgba>
WORD Encode565(DWORD c) {
  // Each channel needs one shift and a mask, and green sits in the same place in both orders. As
  // A8R8G8B8, 0xFF123456 gives 0x1000 | 0x01A0 | 0x000A = 0x11AA.
  if constexpr (kRgba) return static_cast<WORD>(((c << 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 19) & 0x001F));
  return static_cast<WORD>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

template <bool kRgba>
void EncodeRow565(const DWORD* in, UINT width, BYTE* row) {
  UINT x = 0;
#if defined(__SSE2__)
  const __m128i red = _mm_set1_epi32(0xF800), green = _mm_set1_epi32(0x07E0), blue = _mm_set1_epi32(0x001F);
  // The shifts and masks of Encode565 on four pixels at once. The two must change together,
  // because the tail of a row goes through Encode565.
  auto encode = [&](__m128i c) {
    const __m128i r = kRgba ? _mm_slli_epi32(c, 8) : _mm_srli_epi32(c, 8);
    const __m128i b = kRgba ? _mm_srli_epi32(c, 19) : _mm_srli_epi32(c, 3);
    const __m128i w = _mm_or_si128(_mm_or_si128(_mm_and_si128(r, red), _mm_and_si128(_mm_srli_epi32(c, 5), green)),
                                   _mm_and_si128(b, blue));
    // Pure red, 0xF800, is 63488 as a 32-bit number and would be clamped to 0x7FFF. As -2048 it
    // packs back to 0xF800.
    return _mm_srai_epi32(_mm_slli_epi32(w, 16), 16);  // sign-extended: the signed pack keeps the 16 bits
  };
  // A width of 13 takes one group of eight here and leaves five pixels to the scalar loop, so
  // nothing is read or written past the row. Rows promise no alignment, hence the unaligned loads
  // and stores.
  for (; x + 8 <= width; x += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x + 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * x), _mm_packs_epi32(encode(a), encode(b)));
  }
#endif
  for (; x < width; ++x) {
    const WORD w = Encode565<kRgba>(in[x]);
    std::memcpy(row + 2 * x, &w, 2);
  }
}

template <bool kRgba>
void DecodeRow565(const BYTE* row, UINT width, DWORD* out) {
  UINT x = 0;
#if defined(__SSE2__)
  const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63), alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  for (; x + 8 <= width; x += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * x));
    const __m128i r = _mm_srli_epi16(v, 11);
    const __m128i g = _mm_and_si128(_mm_srli_epi16(v, 5), low6);
    const __m128i b = _mm_and_si128(v, low5);
    // Expand's bit replication written out: a 5-bit 16 gives 128 | 4 = 132, and green repeats its
    // top two bits.
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r, 3), _mm_srli_epi16(r, 2));
    const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g, 2), _mm_srli_epi16(g, 4));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b, 3), _mm_srli_epi16(b, 2));
    // Each pixel's low and high halves: blue and green, red and alpha (RGBA: red and green, blue and alpha).
    const __m128i low = _mm_or_si128(kRgba ? r8 : b8, _mm_slli_epi16(g8, 8));
    const __m128i high = _mm_or_si128(kRgba ? b8 : r8, alpha);
    // Interleaving the halves joins them into DWORDs, pixels 0 to 3 here and 4 to 7 in the next
    // store.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4), _mm_unpackhi_epi16(low, high));
  }
#endif
  for (; x < width; ++x) {
    const DWORD v = Read16(row + 2 * x);
    const DWORD r = Expand(v >> 11, 5), g = Expand((v >> 5) & 63, 6), b = Expand(v & 31, 5);
    out[x] = kRgba ? Argb(255, b, g, r) : Argb(255, r, g, b);
  }
}

// A row of a 16-bit format decoded with the format fixed at compile time.
template <D3DFORMAT kFormat>
void DecodeRow(const BYTE* row, UINT width, DWORD* out) {
  for (UINT x = 0; x < width; ++x) {
    const DWORD v = Read16(row + 2 * x);
    // The final branch treats whatever is not named before it as A4R4G4B4, so a new format needs
    // its own branch.
    if constexpr (kFormat == D3DFMT_X1R5G5B5)
      out[x] = Argb(255, Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5));
    else if constexpr (kFormat == D3DFMT_A1R5G5B5)
      out[x] = Argb((v & 0x8000) ? 255 : 0, Expand((v >> 10) & 31, 5), Expand((v >> 5) & 31, 5), Expand(v & 31, 5));
    else
      out[x] = Argb(Expand(v >> 12, 4), Expand((v >> 8) & 15, 4), Expand((v >> 4) & 15, 4), Expand(v & 15, 4));
  }
}

}  // namespace

// Narrow channels are cut, not rounded. As Expand keeps the original bits on top, decoding a
// 16-bit colour and encoding it again returns the same colour bits. Unused X bits are written as
// ones, and an unlisted format writes nothing.
void EncodePixel(D3DFORMAT format, DWORD c, BYTE* p) {
  DWORD a = c >> 24, r = (c >> 16) & 0xff, g = (c >> 8) & 0xff, b = c & 0xff;
  // The weights add up to 256, so white stays 255 and a grey of 100 stays 100.
  DWORD l = (r * 77 + g * 150 + b * 29) >> 8;
  switch (format) {
    case D3DFMT_A8R8G8B8: Write32(p, c); break;
    case D3DFMT_X8R8G8B8: Write32(p, c | 0xff000000); break;
    case D3DFMT_A8B8G8R8: Write32(p, (a << 24) | (b << 16) | (g << 8) | r); break;
    case D3DFMT_X8B8G8R8: Write32(p, 0xff000000 | (b << 16) | (g << 8) | r); break;
    case D3DFMT_R8G8B8: p[0] = static_cast<BYTE>(b); p[1] = static_cast<BYTE>(g); p[2] = static_cast<BYTE>(r); break;
    case D3DFMT_R5G6B5: Write16(p, static_cast<WORD>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))); break;
    case D3DFMT_X1R5G5B5: Write16(p, static_cast<WORD>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))); break;
    case D3DFMT_A1R5G5B5: Write16(p, static_cast<WORD>((a >= 128 ? 0x8000 : 0) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))); break;
    case D3DFMT_A4R4G4B4: Write16(p, static_cast<WORD>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4))); break;
    case D3DFMT_X4R4G4B4: Write16(p, static_cast<WORD>(0xf000 | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4))); break;
    case D3DFMT_R3G3B2: p[0] = static_cast<BYTE>(((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6)); break;
    case D3DFMT_A8R3G3B2: Write16(p, static_cast<WORD>((a << 8) | ((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6))); break;
    // 128 is stored as 513 and 255 as 1023, and the top eight bits give the old value back. Alpha
    // keeps two bits: 200 is stored as 3 and reads back as 255.
    case D3DFMT_A2B10G10R10: Write32(p, ((a >> 6) << 30) | ((b * 1023 / 255) << 20) | ((g * 1023 / 255) << 10) | (r * 1023 / 255)); break;
    case D3DFMT_A2R10G10B10: Write32(p, ((a >> 6) << 30) | ((r * 1023 / 255) << 20) | ((g * 1023 / 255) << 10) | (b * 1023 / 255)); break;
    // Multiplying by 257 repeats the byte, 0xAB to 0xABAB, so 255 reaches 65535 and the high byte
    // is the original value.
    case D3DFMT_G16R16: Write16(p, static_cast<WORD>(r * 257)); Write16(p + 2, static_cast<WORD>(g * 257)); break;
    case D3DFMT_A16B16G16R16:
      Write16(p, static_cast<WORD>(r * 257)); Write16(p + 2, static_cast<WORD>(g * 257));
      Write16(p + 4, static_cast<WORD>(b * 257)); Write16(p + 6, static_cast<WORD>(a * 257));
      break;
    case D3DFMT_A8: p[0] = static_cast<BYTE>(a); break;
    case D3DFMT_L8: p[0] = static_cast<BYTE>(l); break;
    case D3DFMT_A8L8: p[0] = static_cast<BYTE>(l); p[1] = static_cast<BYTE>(a); break;
    case D3DFMT_A4L4: p[0] = static_cast<BYTE>(((a >> 4) << 4) | (l >> 4)); break;
    case D3DFMT_L16: Write16(p, static_cast<WORD>(l * 257)); break;
    case D3DFMT_R16F: Write16(p, FloatToHalf(r / 255.f)); break;
    case D3DFMT_G16R16F: Write16(p, FloatToHalf(r / 255.f)); Write16(p + 2, FloatToHalf(g / 255.f)); break;
    case D3DFMT_A16B16G16R16F:
      Write16(p, FloatToHalf(r / 255.f)); Write16(p + 2, FloatToHalf(g / 255.f));
      Write16(p + 4, FloatToHalf(b / 255.f)); Write16(p + 6, FloatToHalf(a / 255.f));
      break;
    case D3DFMT_R32F: WriteF(p, r / 255.f); break;
    case D3DFMT_G32R32F: WriteF(p, r / 255.f); WriteF(p + 4, g / 255.f); break;
    case D3DFMT_A32B32G32R32F: WriteF(p, r / 255.f); WriteF(p + 4, g / 255.f); WriteF(p + 8, b / 255.f); WriteF(p + 12, a / 255.f); break;
    default: break;
  }
}

// argb receives width * height DWORDs without padding, while pitch is the distance in bytes
// between source rows, or between rows of blocks for DXT. An unsupported format returns before
// anything is written.
bool DecodeImage(D3DFORMAT format, const BYTE* src, INT pitch, UINT width, UINT height, DWORD* argb) {
  if (!FormatIsSupportedColor(format)) return false;
  if (FormatIsCompressed(format)) {
    UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    for (UINT by = 0; by < (height + 3) / 4; ++by) {
      for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
        DWORD texels[16];
        DecodeDxtBlock(format, src + by * pitch + bx * blockBytes, texels);
        // Edge blocks can hang over the image: 5x5 pixels need 2x2 blocks, and the last one
        // supplies a single texel. Without the test the others would land in the next row or past
        // the end.
        for (UINT y = 0; y < 4; ++y)
          for (UINT x = 0; x < 4; ++x)
            if (by * 4 + y < height && bx * 4 + x < width)
              argb[(by * 4 + y) * width + bx * 4 + x] = texels[y * 4 + x];
      }
    }
    return true;
  }
  UINT bpp = FormatBitsPerPixel(format) / 8;
  for (UINT y = 0; y < height; ++y) {
    const BYTE* row = src + static_cast<ptrdiff_t>(y) * pitch;
    DWORD* out = argb + static_cast<size_t>(y) * width;
    // The common formats in loops of their own, the format's test out of the pixel loop; the
    // same values as DecodePixel.
    switch (format) {
      case D3DFMT_A8R8G8B8: std::memcpy(out, row, width * 4); break;
      case D3DFMT_R5G6B5: DecodeRow565<false>(row, width, out); break;
      case D3DFMT_X1R5G5B5: DecodeRow<D3DFMT_X1R5G5B5>(row, width, out); break;
      case D3DFMT_A1R5G5B5: DecodeRow<D3DFMT_A1R5G5B5>(row, width, out); break;
      case D3DFMT_A4R4G4B4: DecodeRow<D3DFMT_A4R4G4B4>(row, width, out); break;
      case D3DFMT_X8R8G8B8:
        for (UINT x = 0; x < width; ++x) out[x] = Read32(row + 4 * x) | 0xff000000;
        break;
      default:
        for (UINT x = 0; x < width; ++x) out[x] = DecodePixel(format, row + x * bpp);
        break;
    }
  }
  return true;
}

bool EncodeImage(D3DFORMAT format, const DWORD* argb, UINT width, UINT height, BYTE* dst, INT pitch) {
  if (!FormatIsSupportedColor(format)) return false;
  if (FormatIsCompressed(format)) {
    UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    for (UINT by = 0; by < (height + 3) / 4; ++by) {
      for (UINT bx = 0; bx < (width + 3) / 4; ++bx) {
        BYTE rgba[64];
        for (UINT y = 0; y < 4; ++y) {
          for (UINT x = 0; x < 4; ++x) {
            // Texels beyond the edge repeat the last column or row: at width 5 the second block
            // reads column 4 four times. With a width or height of 0 the loops do not run, so the
            // subtraction cannot wrap.
            UINT sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
            DWORD c = argb[sy * width + sx];
            BYTE* t = rgba + (y * 4 + x) * 4;
            // stb_dxt takes bytes in red, green, blue, alpha order, so the DWORD is taken apart by
            // shifts.
            t[0] = static_cast<BYTE>(c >> 16);
            t[1] = static_cast<BYTE>(c >> 8);
            t[2] = static_cast<BYTE>(c);
            t[3] = static_cast<BYTE>(c >> 24);
          }
        }
        BYTE* out = dst + by * pitch + bx * blockBytes;
        if (format == D3DFMT_DXT1) {
          // With the alpha argument 0, stb_dxt writes just the 8-byte colour block.
          stb_compress_dxt_block(out, rgba, 0, STB_DXT_NORMAL);
        } else if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
          // Four bits of alpha per texel, laid out as DecodeDxtBlock reads them: alphas 0x80 and
          // 0xFF make the byte 0xF8.
          for (int i = 0; i < 8; ++i)
            out[i] = static_cast<BYTE>((rgba[(2 * i) * 4 + 3] >> 4) | ((rgba[(2 * i + 1) * 4 + 3] >> 4) << 4));
          stb_compress_dxt_block(out + 8, rgba, 0, STB_DXT_NORMAL);
        } else {
          stb_compress_dxt_block(out, rgba, 1, STB_DXT_NORMAL);
        }
      }
    }
    return true;
  }
  UINT bpp = FormatBitsPerPixel(format) / 8;
  for (UINT y = 0; y < height; ++y) {
    BYTE* row = dst + static_cast<ptrdiff_t>(y) * pitch;
    const DWORD* in = argb + static_cast<size_t>(y) * width;
    if (format == D3DFMT_A8R8G8B8) {
      std::memcpy(row, in, width * 4);
      continue;
    }
    // The back buffers' 16-bit formats in loops of their own (a lock of the screen encodes every
    // pixel it reads back); the same values as EncodePixel.
    if (format == D3DFMT_R5G6B5) {
      EncodeRow565<false>(in, width, row);
      continue;
    }
    if (format == D3DFMT_X1R5G5B5) {
      for (UINT x = 0; x < width; ++x) {
        const DWORD c = in[x];
        // Red moves from bits 19-23 to 10-14, green from 11-15 to 5-9 and blue from 3-7 to 0-4.
        const WORD w = static_cast<WORD>(0x8000 | ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) | ((c >> 3) & 0x001F));
        std::memcpy(row + 2 * x, &w, 2);
      }
      continue;
    }
    for (UINT x = 0; x < width; ++x) EncodePixel(format, in[x], row + x * bpp);
  }
  return true;
}

// No format is checked here. Rows of rgba are packed, and dst advances by a signed pitch, so a
// negative one walks backwards from the row dst points to.
void Encode565FromRgba(const DWORD* rgba, UINT width, UINT height, BYTE* dst, INT pitch) {
  for (UINT y = 0; y < height; ++y)
    EncodeRow565<true>(rgba + static_cast<size_t>(y) * width, width, dst + static_cast<ptrdiff_t>(y) * pitch);
}

void Decode565ToRgba(const BYTE* src, INT pitch, UINT width, UINT height, DWORD* rgba) {
  for (UINT y = 0; y < height; ++y)
    DecodeRow565<true>(src + static_cast<ptrdiff_t>(y) * pitch, width, rgba + static_cast<size_t>(y) * width);
}
