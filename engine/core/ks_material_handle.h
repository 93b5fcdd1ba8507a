// The material handle: one material of the global material table by its plain index (-1 at
// construction, resolving to nothing). The game, the effect system and the game-side resource
// cache set colours, textures, frames and effect values through it. Bad index: -1 for
// LoadTexture, CreateViewportRenderTarget and CreateCubeRenderTarget, 0 for the other value
// operations, no effect for the rest. Also the two texture tests that the object code sorts by.
#pragma once

#include "platform/win32/win_types.h"

using KsID = DWORD;
class KsMaterial;
struct D3DXVECTOR2;
struct D3DXVECTOR3;
struct D3DXVECTOR4;

class KsMaterialHandle {
 public:
  void SetID(int index) { m_nIndex = index; }
  int GetID() const { return m_nIndex; }

  void SetAmbient(float r, float g, float b) const;
  void SetDiffuse(float r, float g, float b) const;
  void SetSpecular(float r, float g, float b) const;
  void SetEmissive(float r, float g, float b) const;
  void SetPower(float power) const;
  void SetOpacity(float opacity) const;
  // An empty name keeps the old one.
  void SetName(const char* name) const;
  const char* GetName() const;
  void SetDrawFlag(int flag) const;
  int ReserveEffectData(int n) const;
  void SetEffectData(int index, float value) const;
  float GetEffectData(int index) const;

  // Refused when the material already has frames.
  void CreateTextureFrames(int frames, int stagesPerFrame) const;
  // The texture code; the frame digits become 1.
  int LoadTexture(int frame, int stage, const char* file, int mipLevels, int colorKeyed, BYTE r, BYTE g,
                  BYTE b) const;
  int ShareTexture(int frame, int stage, int deviceIndex) const;
  int CreateRenderTarget(int frame, int stage, int width, int height, const char* name, int kind, int alpha) const;
  // A render target of the viewport's size; -1 when the viewport or the material is refused.
  int CreateViewportRenderTarget(int frame, int stage, const char* name, int kind, KsID viewport, int alpha) const;
  // A cube render target of edge x edge texels per face (render-target format kind 1 to 10),
  // named "RTEnv_" and a random number from 0 to 10000; the frame digits become 1. The texture
  // code, -1 when refused.
  int CreateCubeRenderTarget(int frame, int stage, int kind, int edge) const;
  void RenderToTexture(int frame, int stage, KsID camera, KsID viewport, int clearColor) const;
  void RenderCubeMap(int frame, int stage, const float* position, KsID scene) const;
  void RenderEffectsToTexture(int frame, int stage, KsID object, KsID viewport) const;
  // From the first texture of frame 0: the name (frame digits cut when they are not 1), the
  // digits and, when both key outputs are given, the colour-key flag and key. The frame count,
  // or 0 when the digits are 1 or there is no texture (the name output is then empty).
  int GetTextureInfo(char* name, int* frameDigits, int* colorKeyed, BYTE* key) const;
  void* LockTexture(int frame, int stage, int* pitch) const;
  void UnlockTexture(int frame, int stage) const;
  void SaveTexture(const char* file, int frame, int stage, int format) const;
  // Refills every texel of (frame, stage) through the callback (a cube texture face by face
  // through the cube callback).
  void FillTexture(int frame, int stage,
                   void (*callback)(D3DXVECTOR4*, const D3DXVECTOR2*, const D3DXVECTOR2*, void*),
                   void (*cubeCallback)(D3DXVECTOR4*, const D3DXVECTOR3*, const D3DXVECTOR3*, void*) = nullptr) const;
  int HasCubeRenderTarget() const;
  void SetFrameSpeed(float framesPerTick) const;
  int NextFrame(int ticks, int mode) const;
  void SetAddressMode(int stage, int value) const;
  void SetFilter(int stage, int value) const;
  void TranslateUV(int stage, float u, float v, int mode) const;
  void RotateUV(int stage, float degrees, int mode) const;
  void ScaleUV(int stage, float u, float v, int mode) const;
  // Shaders: attaching gives back the previously attached shader's ID (an ID of no shader
  // detaches); by name, the new shader's ID or 0 (the material then has none).
  KsID SetShader(KsID shader) const;
  // The attached shader's ID, 0 when none.
  KsID GetShaderID() const;
  void LoadShader(const char* file) const;
  KsID SetShaderByName(const char* name, const char* technique) const;
  void ReleaseShader() const;
  // The word of an effect parameter of the attached effect (KsMaterial::SetEffectParameterWord).
  void SetEffectParameterWord(int parameter, int value) const;

 protected:
  KsMaterial* Material() const;

  int m_nIndex = -1;
};

// 1 when a texture of any frame (frame 0 at least) has alpha and no colour key; 0 for none.
int KSHasAlphaTexture(const KsMaterial* material);
// 1 when a texture of any frame uses a colour key.
int KSHasColorKeyTexture(const KsMaterial* material);
