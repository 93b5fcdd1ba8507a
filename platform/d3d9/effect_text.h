// The reader of the stand-in's effect text (the GLSL wrapper format described in d3dx9.h): turns
// the text into techniques, passes with their assembled GLSL sources, and sampler states. No GL
// is touched here. Internal to platform/d3d9.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9.h"

struct EffectSamplerText {
  std::string Uniform;
  std::vector<std::pair<D3DSAMPLERSTATETYPE, DWORD>> States;
};

struct EffectPassText {
  std::string VertexSource;
  std::string FragmentSource;
  int Line = 0;  // of the @pass directive, for error texts
};

struct EffectTechniqueText {
  std::string Name;
  std::vector<EffectPassText> Passes;
};

struct EffectText {
  std::vector<EffectTechniqueText> Techniques;
  std::vector<EffectSamplerText> Samplers;
};

enum class EffectTextResult {
  Ok,
  NotThisFormat,  // no "@effect 1" first: HLSL, assembly or anything else
  Invalid         // the format, malformed: *pError says where and what
};

inline constexpr size_t kEffectTextMaxBytes = 1 << 20;
inline constexpr size_t kEffectTextMaxLine = 4096;
inline constexpr size_t kEffectNameMax = 63;
inline constexpr size_t kEffectMaxBlocks = 64;
inline constexpr size_t kEffectMaxTechniques = 32;
inline constexpr size_t kEffectMaxPasses = 8;
inline constexpr size_t kEffectMaxSamplers = 16;
inline constexpr size_t kEffectMaxSourceBytes = 4 << 20;  // all pass sources together

// Reads size bytes of text. On Invalid, *pError is "effect(line): what".
EffectTextResult ParseEffectText(const char* text, size_t size, EffectText* pOut, std::string* pError);
