// Annotation lines of model text files and their lookups.
#include "engine/core/ks_annotation_reader.h"

#include <cstring>

#include "engine/core/kestrel_text.h"

namespace {

// The blank-separated words of a line.
std::vector<std::string> Words(const char* line) {
  std::vector<std::string> words;
  for (const char* p = line; *p;) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

// The words of a cleaned copy of the text.
std::vector<std::string> CleanWords(const char* text) {
  std::string copy(text);
  KSCleanLine(copy.data());
  return Words(copy.c_str());
}

// Words from `first` on, each followed by one blank; cut before the word that would pass
// `limit` characters when a limit is given.
std::string JoinFrom(const std::vector<std::string>& words, size_t first, size_t limit = std::string::npos) {
  std::string out;
  for (size_t i = first; i < words.size(); ++i) {
    if (out.size() + words[i].size() + 1 > limit) break;
    out += words[i];
    out += ' ';
  }
  return out;
}

}  // namespace

std::vector<std::string> KSReadAnnotationTexts(FILE* file) {
  std::vector<std::string> texts;
  char line[KS_ANNOTATION_LINE_LENGTH + 1];
  int length;
  while ((length = KSReadLine(file, line, sizeof line)) >= 0) {
    if (length == 0) continue;
    KSCleanLine(line);
    if (line[0] == '#' || line[0] == '\0') continue;
    const std::vector<std::string> words = Words(line);
    if (words.empty() || !KSStringCompare(words[0].c_str(), "Annotation", 1)) continue;
    if (static_cast<int>(texts.size()) == KS_ANNOTATION_MAX_PER_READ) break;
    texts.push_back(JoinFrom(words, 1, KS_ANNOTATION_TEXT_LENGTH));
  }
  return texts;
}

int KSCountAnnotations(const std::vector<const char*>& texts, const char* keyword) {
  int n = 0;
  for (const char* text : texts) {
    if (!text) continue;
    const std::vector<std::string> words = CleanWords(text);
    if (!words.empty() && KSStringCompare(words[0].c_str(), keyword, 1)) ++n;
  }
  return n;
}

int KSGetAnnotation(const std::vector<const char*>& texts, const char* keyword, char* out, int maximum, int index) {
  for (const char* text : texts) {
    if (!text) continue;
    const std::vector<std::string> words = CleanWords(text);
    if (words.empty() || !KSStringCompare(words[0].c_str(), keyword, 1) || index-- > 0) continue;
    const std::string joined = JoinFrom(words, 1);
    if (static_cast<int>(joined.size()) > maximum) return 0;
    std::memcpy(out, joined.c_str(), joined.size() + 1);
    return 1;
  }
  return 0;
}
