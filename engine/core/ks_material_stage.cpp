// Material stage states, texture-coordinate transforms and texture animation.
#include <algorithm>
#include <cmath>

#include "engine/core/kestrel_text.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"

namespace {

// Turns filter and address words into codes, stores them per stage, builds each stage's
// texture-coordinate matrix and steps the frame animation. The matrices belong to the stage and
// not to a frame, so all frames share them. The UV methods combine a new transform with the stored
// one by mode, and both SetMapKind and the scroll work through them. NextFrame moves a fractional
// frame position that GetCurrentFrame turns into a frame.
struct Keyword {
  const char* Word;
  int Code;
};

constexpr Keyword kFilters[] = {{"None", 0}, {"Point", 1}, {"Linear", 2}, {"Anisotropic", 3}, {"Flat", 4}, {"Gaussian", 5}};
constexpr Keyword kAddresses[] = {{"Wrap", 0}, {"Mirror", 1}, {"Clamp", 2}, {"Border", 3}, {"MirrorOnce", 4}};

template <size_t N>
int CodeOf(const Keyword (&table)[N], const char* word, int otherwise) {
  for (const Keyword& k : table)
    if (KSStringCompare(word, k.Word, 1)) return k.Code;
  // Unknown words do not fail: a filter falls back to 2 (Linear) and an address to 0 (Wrap), the
  // same values the getters give for a bad stage.
  return otherwise;
}

bool IsStage(int stage) { return stage >= 0 && stage < KS_MATERIAL_STAGES; }

// The degrees-to-radians constant of the model files' rotations.
constexpr float kRotationPi = 3.14159f;

// m = combined by mode with t: 0 replaces, 1 puts t first, 2 puts t last; others nothing.
void Combine(float* m, const float* t, int mode) {
  // Modes 1 and 2 pass m as both result and operand, so KSMatrix3x4Multiply has to work in place.
  if (mode == 0)
    std::copy(t, t + 12, m);
  else if (mode == 1)
    KSMatrix3x4Multiply(m, t, m);
  else if (mode == 2)
    KSMatrix3x4Multiply(m, m, t);
}

}  // namespace

int KSParseFilterKeyword(const char* word) { return CodeOf(kFilters, word, 2); }
int KSParseAddressKeyword(const char* word) { return CodeOf(kAddresses, word, 0); }

void KsMaterial::SetFilter(int stage, int code) {
  if (IsStage(stage)) m_Filter[stage] = code;
}
int KsMaterial::GetFilter(int stage) const { return IsStage(stage) ? m_Filter[stage] : 2; }
void KsMaterial::SetAddressMode(int stage, int code) {
  if (IsStage(stage)) m_Address[stage] = code;
}
int KsMaterial::GetAddressMode(int stage) const { return IsStage(stage) ? m_Address[stage] : 0; }

// The device layer needs no notice of a stage change: states are sent at binding.
void KsMaterial::UpdateStageStates() {}

void KsMaterial::SetColorOperation(int frame, int stage, int op, int arg1, int arg2, int texCoordSet) {
  if (KsStageTexture* t = GetTexture(frame, stage)) {
    t->ColorOp = op;
    t->ColorArg1 = arg1;
    t->ColorArg2 = arg2;
    t->TexCoordSet = texCoordSet;
  }
}

void KsMaterial::SetAlphaOperation(int frame, int stage, int op, int arg1, int arg2) {
  if (KsStageTexture* t = GetTexture(frame, stage)) {
    t->AlphaOp = op;
    t->AlphaArg1 = arg1;
    t->AlphaArg2 = arg2;
  }
}

void KsMaterial::SetMapKind(int frame, int stage, int kind, float param1, float param2) {
  KsStageTexture* t = GetTexture(frame, stage);
  if (!t) return;
  t->MapKind = kind;
  t->MapParams[0] = param1;
  t->MapParams[1] = param2;
  if (kind == 4) {
    // Kind 4 replaces the stage's matrix with a uniform scale by param1, then rotates by param2
    // degrees. The order matters: the scale in mode 0 wipes earlier transforms, so it must come
    // first.
    ScaleUV(stage, param1, param1, 0);
    RotateUV(stage, param2, 2);
  }
}

int KsMaterial::GetMapKind(int frame, int stage) const {
  const KsStageTexture* t = GetTexture(frame, stage);
  return t ? t->MapKind : 0;
}

void KsMaterial::TranslateUV(int stage, float u, float v, int mode) {
  if (!IsStage(stage)) return;
  float* m = m_UVMatrix[stage];
  if (mode == 0) {
    KSMatrix3x4Identity(m);
    m[6] = u;
    m[7] = v;
  } else if (mode == 1) {
    // Translating first sends the offset through the existing matrix: with a scale of 2, u = 0.25
    // moves the result by 0.5, while mode 2 moves it by 0.25.
    m[6] += u * m[0] + v * m[3];
    m[7] += u * m[1] + v * m[4];
  } else if (mode == 2) {
    m[6] += u;
    m[7] += v;
  }
}

void KsMaterial::RotateUV(int stage, float degrees, int mode) {
  if (!IsStage(stage)) return;
  const float a = degrees * kRotationPi / 180.0f;
  float r[12];
  KSMatrix3x4Identity(r);
  // Coordinates are row vectors, so at 90 degrees (1, 0) goes to about (0, 1).
  r[0] = std::cos(a);
  r[1] = std::sin(a);
  r[3] = -r[1];
  r[4] = r[0];
  Combine(m_UVMatrix[stage], r, mode);
}

void KsMaterial::ScaleUV(int stage, float su, float sv, int mode) {
  if (!IsStage(stage)) return;
  float s[12];
  KSMatrix3x4Identity(s);
  s[0] = su;
  s[4] = sv;
  Combine(m_UVMatrix[stage], s, mode);
}

const float* KsMaterial::GetUVMatrix(int stage) const { return IsStage(stage) ? m_UVMatrix[stage] : nullptr; }

void KsMaterial::SetUVScroll(int stage, const float* steps) {
  if (!IsStage(stage) || !steps) return;
  // A material has one scroll record, allocated on first use; a later call for another stage
  // replaces the earlier scroll.
  if (!m_pScroll) {
    m_pScroll = static_cast<KsUVScroll*>(KSMemAllocStatic(sizeof(KsUVScroll), "KsMaterial", __LINE__));
    if (!m_pScroll) return;
  }
  *m_pScroll = {1, stage, steps[0], steps[1]};
}

void KsMaterial::ApplyUVScroll() {
  // Mode 2 adds the steps straight to the offset, whatever the scale or rotation: ten calls with a
  // step of 0.01 move it by 0.1.
  if (m_pScroll && m_pScroll->Active) TranslateUV(m_pScroll->Stage, m_pScroll->StepU, m_pScroll->StepV, 2);
}

int KsMaterial::NextFrame(int ticks, int mode) {
  // Past this test there is at least one frame and the position is in range, so count - 1 below
  // cannot be negative.
  if (!GetCurrentFrame()) return 0;
  const auto count = static_cast<float>(m_nFrameCount);
  const float speed = m_fFrameSpeed;
  float& p = m_fFramePosition;
  float a = static_cast<float>(ticks) * speed;
  // Zero ticks rewinds to the first frame in any mode.
  if (ticks == 0) {
    p = 0.0f;
    return 1;
  }
  switch (mode) {
    case 0:
      // Mode 0 sets the position from the ticks alone: 3 ticks at speed 0.5 give 1.5, which is
      // frame 1. Outside the range it rewinds and returns 0.
      p = a;
      if (!(p < count) || p < 0.0f) {
        p = 0.0f;
        return 0;
      }
      return 1;
    case 1:
      // Mode 1 advances from the current position: from 2.0, 3 ticks at speed 0.5 reach 3.5. With
      // 4 frames that is still frame 3, so the result is 1.
      while (a > 0.0f && p < count && a - speed < a) {
        p += speed;
        a -= speed;
      }
      if (!(p < count)) {
        p = count - 1.0f;  // ended on the last frame
        return 0;
      }
      return 1;
    case 2:
      // A step too small to lower the rest ends the walk instead of spinning forever.
      while (a > 0.0f && a - speed < a) {
        if (!(p < count))
          p = 0.0f;
        else
          p += speed;
        a -= speed;
      }
      // The last step can land on count itself, where GetCurrentFrame finds no frame, so the
      // position wraps to 0 before returning.
      if (!(p < count)) p = 0.0f;
      return 1;
    default: return 0;
  }
}

KsTextureFrame* KsMaterial::GetCurrentFrame() const {
  // The negated comparisons also reject a position that is not a number, which must not reach the
  // integer cast.
  if (!m_ppFrames || !(m_fFramePosition >= 0.0f) || !(m_fFramePosition < static_cast<float>(m_nFrameCount)))
    return nullptr;
  // The cast drops the fraction, so 2.9 still shows frame 2.
  return m_ppFrames[static_cast<int>(m_fFramePosition)];
}
