/*
 * Reads a line into one fixed buffer, cleans it and cuts it in place, so the words last only until
 * the next read.
 */
#include "engine/objects/ks_model_text_common.h"

#include <cstring>

bool KsTextWords::Next(FILE* file, bool plain, const char* extraComment) {
  for (;;) {
    const int n = plain ? KSReadPlainLine(file, m_Text, kLineLength) : KSReadLine(file, m_Text, kLineLength);
    if (n < 0) return false;
    KSCleanLine(m_Text);
    if (!m_Text[0] || m_Text[0] == '#') continue;
    if (extraComment && std::strncmp(m_Text, extraComment, std::strlen(extraComment)) == 0) continue;
    Split();
    return true;
  }
}

bool KsTextWords::NextAny(FILE* file) {
  if (KSReadLine(file, m_Text, kLineLength) < 0) return false;
  KSCleanLine(m_Text);
  Split();
  return true;
}

void KsTextWords::Split() {
  // Copied before strtok_r writes terminators into m_Text; a later copy would end after the first
  // word.
  std::memcpy(m_Cleaned, m_Text, sizeof m_Cleaned);
  m_Words.clear();
  char* rest = nullptr;
  for (char* w = strtok_r(m_Text, " ", &rest); w; w = strtok_r(nullptr, " ", &rest)) m_Words.push_back(w);
}
