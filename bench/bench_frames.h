// Frames of the benchmarks that race two ways of drawing one picture (the Direct3D stand-in
// against plain OpenGL, the game against the engine handles): rows of 0xAARRGGBB (top row first)
// read from a device's back buffer, compared channel by channel, and saved as PNG files for
// looking at them. Used by bench/d3d9/scene_bench.cpp, bench/engine/scene_pass_bench.cpp and
// bench/battle/battle_frame_budget_bench.cpp; the programs link zlib.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

namespace bench_frames {

// The device's back buffer (width x height) as rows of 0xAARRGGBB, top row first; empty when it
// cannot be read.
inline std::vector<std::uint32_t> ReadBackBuffer(IDirect3DDevice9* d, unsigned width, unsigned height) {
  std::vector<std::uint32_t> px;
  IDirect3DSurface9 *back = nullptr, *copy = nullptr;
  d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  d->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
  D3DLOCKED_RECT lr;
  if (back && copy && SUCCEEDED(d->GetRenderTargetData(back, copy)) &&
      SUCCEEDED(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
    px.resize(static_cast<std::size_t>(width) * height);
    for (unsigned y = 0; y < height; ++y)
      std::memcpy(&px[static_cast<std::size_t>(y) * width], static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch,
                  width * 4);
    copy->UnlockRect();
  }
  if (copy) copy->Release();
  if (back) back->Release();
  return px;
}

// How far two frames are apart: pixels whose largest channel difference (alpha aside) is over
// kChannelTolerance, and the largest difference seen. Frames agree when at most one pixel in
// kOffShare is off: rasterisation and lighting rounding move a few units, while a frame drawn
// with a stale or missing state, or another picture, differs on far more.
constexpr int kChannelTolerance = 8;
constexpr std::size_t kOffShare = 200;  // 0.5 %

struct Difference {
  std::size_t Off = 0, Pixels = 0;
  int Worst = 0;
  bool Agree() const { return Pixels > 0 && Off * kOffShare <= Pixels; }
};

// Compares two frames of the same size; marks (when given) gets red where they are off.
inline Difference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                          std::vector<std::uint32_t>* marks = nullptr) {
  Difference d;
  if (a.size() != b.size() || a.empty()) return d;
  d.Pixels = a.size();
  if (marks) marks->assign(a.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    int diff = 0;
    for (int shift = 0; shift < 24; shift += 8)
      diff = std::max(diff, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                     static_cast<int>((b[i] >> shift) & 255)));
    d.Worst = std::max(d.Worst, diff);
    if (diff > kChannelTolerance) {
      ++d.Off;
      if (marks) (*marks)[i] = 0xffff0000;
    }
  }
  return d;
}

// A PNG of the frame (alpha dropped).
inline void SavePng(const std::string& path, const std::vector<std::uint32_t>& px, unsigned width, unsigned height) {
  if (px.size() != static_cast<std::size_t>(width) * height) return;
  std::vector<unsigned char> raw;
  raw.reserve(px.size() * 3 + height);
  for (unsigned y = 0; y < height; ++y) {
    raw.push_back(0);
    for (unsigned x = 0; x < width; ++x) {
      const std::uint32_t c = px[static_cast<std::size_t>(y) * width + x];
      raw.insert(raw.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                             static_cast<unsigned char>(c)});
    }
  }
  uLongf packedSize = compressBound(raw.size());
  std::vector<unsigned char> packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), raw.size());
  packed.resize(packedSize);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  auto put32 = [f](std::uint32_t v) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    std::fwrite(bytes, 1, 4, f);
  };
  auto chunk = [f, &put32](const char* type, const std::vector<unsigned char>& body) {
    put32(static_cast<std::uint32_t>(body.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    std::fwrite(typed.data(), 1, typed.size(), f);
    put32(static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
  };
  std::fwrite("\x89PNG\r\n\x1a\n", 1, 8, f);
  chunk("IHDR", {static_cast<unsigned char>(width >> 24), static_cast<unsigned char>(width >> 16),
                 static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
                 static_cast<unsigned char>(height >> 24), static_cast<unsigned char>(height >> 16),
                 static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height), 8, 2, 0, 0, 0});
  chunk("IDAT", packed);
  chunk("IEND", {});
  std::fclose(f);
}

// Saves the frame as <folder>/<name>.png when WQ7_BENCH_FRAMES names a folder.
inline void SaveWhenAsked(const std::string& name, const std::vector<std::uint32_t>& px, unsigned width,
                          unsigned height) {
  if (const char* folder = std::getenv("WQ7_BENCH_FRAMES"))
    SavePng(std::string(folder) + "/" + name + ".png", px, width, height);
}

}  // namespace bench_frames
