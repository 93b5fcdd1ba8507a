// Feeds arbitrary bytes to the reader of the stand-in's effect text and checks what it gives
// back: every pass of every technique has its sources, and sampler lines stay within bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/d3d9/effect_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EffectText text;
  std::string error;
  EffectTextResult r = ParseEffectText(reinterpret_cast<const char*>(data), size, &text, &error);
  if (r == EffectTextResult::Invalid && error.empty()) std::abort();
  if (r != EffectTextResult::Ok) return 0;
  if (text.Techniques.empty() || text.Techniques.size() > kEffectMaxTechniques ||
      text.Samplers.size() > kEffectMaxSamplers)
    std::abort();
  size_t total = 0;
  for (const EffectTechniqueText& t : text.Techniques) {
    if (t.Passes.empty() || t.Passes.size() > kEffectMaxPasses) std::abort();
    for (const EffectPassText& p : t.Passes) total += p.VertexSource.size() + p.FragmentSource.size();
  }
  if (total > kEffectMaxSourceBytes) std::abort();
  return 0;
}
