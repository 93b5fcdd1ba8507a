// Feeds arbitrary bytes to both shader description readers, from a file and from the engine
// text buffer, and frees what they read; a reading that fails must leave nothing behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/render/ks_shader_description.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Runs both readers over the same text, taken from the file or, when file is null, from the
// engine's text buffer. The layout filled by the effect reader is handed on to the shader reader,
// so the order of the two calls matters.
void ReadBoth(FILE* file, const char* text, int pixelShaders) {
  KSEffectRecord effect{};
  KSVertexLayout layout;
  if (KSParseEffectDescription(file, &effect, &layout) != KSDescriptionError::None)
    Check(!effect.ppTechniques && !effect.pBindings);
  Check(layout.Count >= 0 && layout.Count <= KS_MAX_LAYOUT);
  KSFreeEffectParts(&effect);
  // The first reader has moved through the input, so it is set back to the start for the second.
  if (file) std::rewind(file);
  else KSSetTextBuffer(text, 0);
  KSShaderRecord shader{};
  KSShaderSource source{};
  if (KSParseShaderDescription(file, &shader, &layout, &source, pixelShaders) != KSDescriptionError::None)
    Check(!shader.pBindings && !source.pVertexCode && !source.pPixelCode);
  // Freeing follows a failed reading as well as a good one, so both paths are exercised.
  KSFreeShaderBindings(&shader);
  KSFreeShaderSource(&source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A static initialiser runs once per process, so the heaps are made on the first input and
  // shared by later ones.
  static const bool heaps = [] {
    KSMemCreateHeap(KS_HEAP_STATIC, 1 << 24, 1 << 16, "Static Heap");
    KSMemCreateHeap(KS_HEAP_BUFFER, 1 << 22, 4096, "Buffer Heap");
    return true;
  }();
  (void)heaps;
  if (size == 0) return 0;
  const int pixelShaders = data[0] & 1;
  if (FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {
    ReadBoth(file, nullptr, pixelShaders);
    std::fclose(file);
  }
  // The string adds the closing NUL that the raw input lacks.
  const std::string text(reinterpret_cast<const char*>(data), size);
  KSSetTextBuffer(text.c_str(), 0);
  ReadBoth(nullptr, text.c_str(), pixelShaders);
  return 0;
}
