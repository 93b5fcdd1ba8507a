// KsFXModel (kind 4): a model file shown inside an effect (a ring, a blade, a rune). It can
// play the file's own motion (then its placement follows the motion, not the transform keys),
// its vertex animation and its animated textures; its own key channels fade it, tint the
// vertex colours of its first element and move, turn and scale the texture coordinates of
// every material. The effect file reader loads the model file into its engine object.
//
// Own key channels, listed in this order: UV_Translate, UV_Rotate, UV_Scale, Opacity,
// VertexColor; each key in effect adds its values once per step.
#pragma once

#include "platform/win32/win_types.h"
#include "engine/effects/ks_fx_object.h"

constexpr int KS_FX_SOURCE_LENGTH = 128;

class KsFXModel : public KsFXObject {
 public:
  KsFXModel();

  void Reset() override;
  int Play(float step, float effectFrame) override;
  // A copy that shares the source's materials, reset at once.
  KsFXObject* Clone(int addToList) override;

  // Stores the opacity and sets the engine object's.
  void SetOpacity(float opacity);
  float GetOpacity() const { return m_fOpacity; }
  // Stores n and sets the frame speed 1/n on the engine object's first material (none for n
  // below 1).
  void SetTextureStep(int n);
  int GetTextureStep() const { return m_nTextureStep; }

  // At most 127 characters, else nothing is set.
  void SetSourceName(const char* name) { KSFXCopyText(m_szSourceName, KS_FX_SOURCE_LENGTH, name); }
  const char* GetSourceName() const { return m_szSourceName; }
  // 1: the model plays its file's motion and keeps the placement the motion gives it.
  void SetUseAnimation(int use) { m_bUseAnimation = use; }
  int GetUseAnimation() const { return m_bUseAnimation; }
  // 1 plays the motion once, 2 loops it.
  void SetPlayMode(int mode) { m_nPlayMode = mode; }
  int GetPlayMode() const { return m_nPlayMode; }
  // Only stores: the file reader and the copies apply it.
  void SetBlendMode(int mode) { m_nBlendMode = mode; }
  int GetBlendMode() const { return m_nBlendMode; }
  void SetColor(float r, float g, float b) { m_fColor[0] = r, m_fColor[1] = g, m_fColor[2] = b; }
  void GetColor(float* out) const;
  // 1 when element 0 carries vertex colours.
  void SetVertexLayoutMark(int mark) { m_bVertexColors = mark; }
  int GetVertexLayoutMark() const { return m_bVertexColors; }
  int GetVertexAnimationMark() const { return m_bVertexAnimation; }
  int GetTextureAnimationMark() const { return m_bTextureAnimation; }
  // Frame count, name (at most 63 characters, else nothing is set) and texture kind.
  void SetTexture(int frames, const char* name, int textureKind);
  int GetFrameCount() const { return m_nFrameCount; }
  const char* GetTextureName() const { return m_szTextureName; }
  int GetTextureKind() const { return m_nTextureKind; }
  void SetColorKeyEnable(int enable) { m_bColorKey = enable; }
  int GetColorKeyEnable() const { return m_bColorKey; }
  void SetColorKey(const BYTE* key);
  const BYTE* GetColorKey() const { return m_ColorKey; }

  // Key operations on the own channels (GetTotalKeyCount counts the common keys too).
  int GetKeyCount(int code) const { return m_Own.GetKeyCount(code); }
  int GetKey(int code, int position, float* values, int* frame) const {
    return m_Own.GetKey(code, position, values, frame);
  }
  void GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
    m_Own.GetKeyByIndex(n, code, frame, values, valueCount);
  }
  void AddKey(int code, int frame, float* values, int n) { m_Own.AddKey(code, frame, values, n); }
  void RemoveKey(int code, int frame) { m_Own.RemoveKey(code, frame); }
  int GetTotalKeyCount() const { return KsFXObject::GetTotalKeyCount() + m_Own.GetTotalKeyCount(); }

 protected:
  int KeepsPlacement() const override { return m_bUseAnimation; }

 private:
  // Adds the key's colour to vertex 0's and gives the sum to every vertex of element 0
  // (vertex-colour layouts only).
  void TintVertices(const float* add) const;

  char m_szSourceName[KS_FX_SOURCE_LENGTH] = {};
  int m_bUseAnimation = 0;
  int m_bVertexAnimation = 0;
  int m_bTextureAnimation = 0;
  int m_nPlayMode = 1;
  int m_nBlendMode = KS_FX_BLEND_ALPHA;
  int m_nFrameCount = 0;
  char m_szTextureName[KS_FX_NAME_LENGTH] = {};
  int m_nTextureKind = 1;
  int m_bColorKey = 0;
  BYTE m_ColorKey[4] = {0, 0, 0, 255};
  int m_nTextureStep = 1;
  float m_fOpacity = 1.0f;
  int m_bVertexColors = 1;
  float m_fColor[3] = {1, 1, 1};
  KsFXChannelSet m_Own;
};
