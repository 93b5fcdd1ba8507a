// Line reading shared by the exported and interchange text model readers (lz3, DirectX text,
// Wavefront OBJ): cleaned, blank-separated words of the next line that is neither empty nor a
// comment, from a loose file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/kestrel_text.h"
#include "engine/objects/ks_motion.h"

// Polygons of the text model files keep at most this many corners.
constexpr int kModelMaxCorners = 64;
// Counts the character text files may give at most (bones, frames of a motion, pose indices):
// far above any figure, far below memory trouble.
constexpr int kTextMaxBones = 4096;
constexpr int kTextMaxFrames = kKsMaxMotionFrames;
constexpr int kTextMaxPoseIndex = 4096;

class KsTextWords {
 public:
  static constexpr int kLineLength = 4096;

  // plain: physical lines (no continuation, "/" kept); otherwise the engine's logical lines.
  // extraComment: a further comment marker ("//" of DirectX files) or null.
  bool Next(FILE* file, bool plain, const char* extraComment = nullptr);
  // The next logical line as it comes, empty or not; false at the end of the file.
  bool NextAny(FILE* file);
  // The line as cleaned, before it was split (for readers that split it their own way).
  const char* Text() const { return m_Cleaned; }
  size_t Size() const { return m_Words.size(); }
  const char* operator[](size_t i) const { return i < m_Words.size() ? m_Words[i] : ""; }
  bool Is(size_t i, const char* word) const { return i < m_Words.size() && KSStringCompare(m_Words[i], word, 1); }
  float F(size_t i) const { return i < m_Words.size() ? static_cast<float>(std::atof(m_Words[i])) : 0.0f; }
  int I(size_t i) const { return i < m_Words.size() ? std::atoi(m_Words[i]) : 0; }

 private:
  void Split();

  char m_Text[kLineLength];
  char m_Cleaned[kLineLength];
  std::vector<const char*> m_Words;
};
