// Lights: settings, the textured light's material, lighting coefficients and the clone.
#include "engine/objects/ks_light.h"

#include "engine/core/ks_geometry.h"
#include "engine/core/ks_id.h"
#include "engine/core/ks_material.h"
#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/core/ks_scene.h"
#include "engine/core/ks_world.h"

// Holds a light's settings, manages the one material a textured light needs, and turns a direction
// into nine lighting coefficients. The world is reached through the scene, so without a scene no
// material is created or released. SetType(4) has to supply a material, or SetTextureMaterial an
// index, before LoadTexture can succeed.
KsLight::KsLight() { SetKind(KS_OBJECT_LIGHT); }

KsLight::~KsLight() { ReleaseTextureMaterial(); }

// The index is forgotten even without a world, so a repeated call does nothing and SetType can
// make a new material.
void KsLight::ReleaseTextureMaterial() {
  if (m_nTextureMaterial >= 0 && GetWorld()) GetWorld()->ReleaseMaterial(m_nTextureMaterial);
  m_nTextureMaterial = -1;
}

KsWorld* KsLight::GetWorld() const {
  return GetScenePointer() ? GetScenePointer()->GetWorldPointer() : nullptr;
}

void KsLight::SetType(int type) {
  m_nType = type;
  // Repeated calls with type 4 keep the existing material, and changing to another type does not
  // release it.
  if (type == 4 && m_nTextureMaterial < 0 && GetWorld())
    m_nTextureMaterial = GetWorld()->CreateMaterial(nullptr, nullptr, nullptr, 20.0f, nullptr, 1.0f, 0);
}

void KsLight::SetColor(float r, float g, float b) {
  m_Color[0] = r;
  m_Color[1] = g;
  m_Color[2] = b;
}

void KsLight::GetColor(float* r, float* g, float* b) const {
  if (r) *r = m_Color[0];
  if (g) *g = m_Color[1];
  if (b) *b = m_Color[2];
}

void KsLight::SetConeAngles(float inner, float outer, float falloff) {
  m_fInnerCone = inner;
  m_fOuterCone = outer;
  m_fFalloff = falloff;
}

void KsLight::GetConeAngles(float* inner, float* outer, float* falloff) const {
  if (inner) *inner = m_fInnerCone;
  if (outer) *outer = m_fOuterCone;
  if (falloff) *falloff = m_fFalloff;
}

int KsLight::LoadTexture(const char* file) {
  KsMaterial* material = KSGetMaterial(m_nTextureMaterial);
  if (!material || !file) return 0;
  return material->LoadTexture(0, 0, file, 0, 0, 0, 0, 1, 0, 0, nullptr) >= 0 ? 1 : 0;
}

void KsLight::ComputeLightingCoefficients(const float* direction, int n) {
  for (float& c : m_Coefficients) c = 0.0f;
  if (!direction || n < 1) return;
  // Room for n x n samples on six cube faces: n = 4 gives 96 directions of three floats.
  const int capacity = 6 * n * n;
  auto* directions = static_cast<float*>(
      KSMemAllocBuffer(capacity * 3 * static_cast<int>(sizeof(float)), "KsLight", __LINE__));
  if (!directions) return;
  const int m = KSSampleDirections(direction, directions, n, 0.2f);
  if (m > 0) {
    // Dividing by the number of samples kept makes the result independent of grid size; intensity
    // 1 with 50 directions scales by 0.08.
    const float s = m_fIntensity * 4.0f / static_cast<float>(m);
    for (int k = 0; k < m; ++k) {
      const float* d = directions + k * 3;
      // This is the cosine of the angle only if both vectors have unit length, so pass a
      // normalised direction.
      const float w = KSVec3Dot(d, direction);
      for (int i = 0; i < 9; ++i) m_Coefficients[i] += KSSHBasis(d, i) * w;
    }
    for (float& c : m_Coefficients) c *= s;
  }
  KSMemFreeBuffer(directions);
}

KsID KsLight::Clone(int) {
  const KsID id = CloneInOwnGroup(&Ks3DScene::CreateLight);
  auto* copy = static_cast<KsLight*>(KsGetObject(id));
  if (!copy) return id;
  copy->SetType(m_nType);
  copy->SetColor(m_Color[0], m_Color[1], m_Color[2]);
  copy->SetIntensity(m_fIntensity);
  copy->SetRange(m_fRange);
  copy->SetConeAngles(m_fInnerCone, m_fOuterCone, m_fFalloff);
  if (m_nTextureMaterial >= 0) {
    // The material SetType made is replaced by the copy: release it rather than leak it.
    copy->ReleaseTextureMaterial();
    // The clone gets a material of its own, so destroying either light releases a different index.
    // A failed lookup leaves the clone with -1.
    KsMaterial* material = KSGetMaterial(m_nTextureMaterial);
    copy->m_nTextureMaterial = material ? material->Clone() : -1;
  }
  return id;
}
