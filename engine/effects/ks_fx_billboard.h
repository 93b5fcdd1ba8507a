// KsFXBillboard (kind 1): one camera-facing quad, billboard element 0 of a model object under
// the effect's root, whose size, colour, opacity and texture coordinates its own key channels
// change at every play step on top of the common channels. The effect's factory makes it, the
// effect file reader or a copy fills its fields, and the effect resets and plays it.
//
// The plain setters only store: the picture takes them at the next reset (the offset only when
// the element is built). Own key channels, listed in this order: UV_Translate, UV_Rotate,
// UV_Scale, Opacity, VertexColor, Resize; each key in effect adds its values once per step.
#pragma once

#include "platform/win32/win_types.h"
#include "engine/effects/ks_fx_object.h"

class KsFXBillboard : public KsFXObject {
 public:
  KsFXBillboard();

  void Reset() override;
  int Play(float step, float effectFrame) override;
  KsFXObject* Clone(int addToList) override;

  // Stores the opacity and sets the engine object's.
  void SetOpacity(float opacity);
  float GetOpacity() const { return m_fOpacity; }
  // Stores n and sets the frame speed 1/n on the engine object's first material (none for n
  // below 1: no speed to give).
  void SetTextureStep(int n);
  int GetTextureStep() const { return m_nTextureStep; }

  void SetOffset(float x, float y, float z);
  void GetOffset(float* out) const;
  void SetSize(float width, float height);
  void GetSize(float* width, float* height) const;
  void SetColor(float r, float g, float b);
  void GetColor(float* out) const;
  // Frame count, name (at most 63 characters, else nothing is set) and texture kind.
  void SetTexture(int frames, const char* name, int textureKind);
  int GetFrameCount() const { return m_nFrameCount; }
  const char* GetTextureName() const { return m_szTextureName; }
  int GetTextureKind() const { return m_nTextureKind; }
  void SetColorKeyEnable(int enable) { m_bColorKey = enable; }
  int GetColorKeyEnable() const { return m_bColorKey; }
  void SetColorKey(const BYTE* key);
  const BYTE* GetColorKey() const { return m_ColorKey; }
  void SetBlendMode(int mode) { m_nBlendMode = mode; }
  int GetBlendMode() const { return m_nBlendMode; }
  void SetTexturePlayMode(int mode) { m_nTexturePlayMode = mode; }
  int GetTexturePlayMode() const { return m_nTexturePlayMode; }

  // Billboard element 0 from the fields (engine flags 0 and 1).
  void BuildPicture() const;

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

 private:
  int m_nFrameCount = 0;
  char m_szTextureName[KS_FX_NAME_LENGTH] = {};
  int m_nTextureKind = 1;
  int m_nBlendMode = KS_FX_BLEND_ADD;
  int m_nTexturePlayMode = 2;
  int m_bColorKey = 0;
  BYTE m_ColorKey[4] = {0, 0, 0, 255};
  int m_nTextureStep = 1;
  float m_fOffset[3] = {0, 0, 0};
  float m_fSize[2] = {10, 10};
  float m_fColor[3] = {1, 1, 1};
  float m_fOpacity = 1.0f;
  KsFXChannelSet m_Own;
};
