// Feeds arbitrary bytes to the annotation reader as a model text file, then looks the texts up
// with the first word of each and with a short output, as the effect layer does.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ks_annotation_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!file) return 0;
  const std::vector<std::string> texts = KSReadAnnotationTexts(file);
  std::fclose(file);
  std::vector<const char*> list;
  for (const std::string& text : texts) list.push_back(text.c_str());
  char out[KS_ANNOTATION_TEXT_LENGTH + 1];
  for (const std::string& text : texts) {
    const std::string keyword = text.substr(0, text.find(' '));
    const int n = KSCountAnnotations(list, keyword.c_str());
    for (int i = 0; i <= n; ++i) {
      KSGetAnnotation(list, keyword.c_str(), out, KS_ANNOTATION_TEXT_LENGTH, i);
      KSGetAnnotation(list, keyword.c_str(), out, 8, i);
    }
  }
  return 0;
}
