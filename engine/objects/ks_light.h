// KsLight: the scene-object kind 3 whose world matrix places and aims a light. Scenes create
// lights (Ks3DScene::CreateLight) and list them; the renderer turns types 1 point, 2
// directional and 3 spot into device lights (colour x intensity, range, cone angles in
// degrees); type 4 is a textured light with a material of its own in the scene's world
// (shininess 20, opacity 1), made once and released with the light. The lighting coefficients are nine spherical-harmonics values sampled over
// the lit side of a direction.
#pragma once

#include "engine/objects/ks_object.h"

class KsLight : public KsObject {
 public:
  KsLight();
  ~KsLight() override;

  // A new light in the same render group with this light's settings and a copy of its
  // texture material.
  KsID Clone(int cloneMaterials) override;

  // Type 4 makes the texture material when the light has none.
  void SetType(int type);
  int GetType() const { return m_nType; }
  void TurnOn(int on) { m_bOn = on; }
  int IsOn() const { return m_bOn; }
  void SetColor(float r, float g, float b);
  void GetColor(float* r, float* g, float* b) const;
  void SetIntensity(float intensity) { m_fIntensity = intensity; }
  float GetIntensity() const { return m_fIntensity; }
  void SetRange(float range) { m_fRange = range; }
  float GetRange() const { return m_fRange; }
  void SetConeAngles(float inner, float outer, float falloff);
  void GetConeAngles(float* inner, float* outer, float* falloff) const;
  void SetShadowFlag(int flag) { m_bShadow = flag; }
  int GetShadowFlag() const { return m_bShadow; }
  void SetTextureMaterial(int material) { m_nTextureMaterial = material; }
  int GetTextureMaterial() const { return m_nTextureMaterial; }
  // 1 when the file loaded into the texture material; 0 without one or on failure.
  int LoadTexture(const char* file);
  // Samples an n x n grid on each cube face (jitter 0.2) on the lit side of the direction;
  // the coefficients stay 0 when no direction is sampled.
  void ComputeLightingCoefficients(const float* direction, int n);
  const float* GetLightingCoefficients() const { return m_Coefficients; }

 private:
  KsWorld* GetWorld() const;
  void ReleaseTextureMaterial();

  int m_nType = 1;
  int m_bOn = 1;
  float m_Color[3] = {0.7f, 0.7f, 0.7f};
  float m_fIntensity = 1.0f;
  float m_fRange = 3000.0f;
  float m_fInnerCone = 90.0f;
  float m_fOuterCone = 120.0f;
  float m_fFalloff = 1.0f;
  int m_bShadow = 1;
  float m_Coefficients[9] = {};
  int m_nTextureMaterial = -1;
};
