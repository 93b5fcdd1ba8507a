// Skins: the skin record, the bone list built from the influences, and CPU deformation from
// the character's skin matrices.
#include <cstring>

#include "engine/core/ks_mem_sys.h"
#include "engine/objects/ks_character.h"
#include "engine/objects/ks_geometry_element.h"
#include "engine/objects/ks_object.h"
#include "engine/objects/ks_skin.h"

namespace {

bool HasInfluences(const KsMeshData* mesh) { return mesh && mesh->WeightCount > 0 && !mesh->Weights.empty(); }

// Adds w·(p·B) to out: a point with translation, or a direction (3x3 part only).
inline void AddTransformed(float* out, const float* p, const float* b, float w, bool point) {
  for (int c = 0; c < 3; ++c) {
    float v = p[0] * b[c] + p[1] * b[4 + c] + p[2] * b[8 + c];
    if (point) v += b[12 + c];
    out[c] += w * v;
  }
}

// A record with deformation pending and no bones.
KsSkinRecord* NewSkinRecord() {
  auto* record = static_cast<KsSkinRecord*>(KSMemAlloc(static_cast<int>(sizeof(KsSkinRecord)), "KsSkin", __LINE__));
  if (record) *record = KsSkinRecord{1, nullptr, 0, nullptr};
  return record;
}

}  // namespace

void KsObject::FreeSkinRecord() {
  if (!m_pSkinRecord) return;
  if (m_pSkinRecord->pBones) KSMemFree(m_pSkinRecord->pBones);
  KSMemFree(m_pSkinRecord);
  m_pSkinRecord = nullptr;
}

void KsObject::SetSkinCharacter(KsCharacter* character) {
  if (!character && !m_pSkinRecord) return;
  if (!m_pSkinRecord) m_pSkinRecord = NewSkinRecord();
  if (m_pSkinRecord) m_pSkinRecord->pCharacter = character;
}

void KsObject::AttachSkin(KsCharacter* character) {
  if (!m_pSkinRecord) {
    m_pSkinRecord = NewSkinRecord();
    if (!m_pSkinRecord) return;
  } else if (m_pSkinRecord->pBones) {
    KSMemFree(m_pSkinRecord->pBones);
    m_pSkinRecord->pBones = nullptr;
    m_pSkinRecord->nBoneCount = 0;
  }
  m_pSkinRecord->bDeformPending = 1;
  m_pSkinRecord->pCharacter = character;
  if (!character) return;

  int bones[KS_MAX_SKIN_BONES];
  int count = 0;
  for (KsGeometry* element = m_pGeometryHead; element && count < KS_MAX_SKIN_BONES; element = element->pNext) {
    const KsMeshData* mesh = element->Mesh();
    if (!HasInfluences(mesh)) continue;
    const size_t entries = static_cast<size_t>(mesh->VertexCount) * static_cast<size_t>(mesh->WeightCount);
    for (size_t i = 0; i < entries && i < mesh->Weights.size() && count < KS_MAX_SKIN_BONES; ++i) {
      const int bone = static_cast<int>(mesh->Weights[i].Bone);
      if (bone < 0) continue;
      bool known = false;
      for (int k = 0; k < count && !known; ++k) known = bones[k] == bone;
      if (!known) bones[count++] = bone;
    }
  }
  if (count == 0) return;
  m_pSkinRecord->pBones =
      static_cast<int*>(KSMemAlloc(count * static_cast<int>(sizeof(int)), "KsSkin", __LINE__));
  if (!m_pSkinRecord->pBones) return;
  std::memcpy(m_pSkinRecord->pBones, bones, sizeof(int) * static_cast<size_t>(count));
  m_pSkinRecord->nBoneCount = count;
}

KsCharacter* KsObject::GetSkinCharacter() const { return m_pSkinRecord ? m_pSkinRecord->pCharacter : nullptr; }

int KsObject::IsSkinned() const {
  const KsCharacter* character = GetSkinCharacter();
  return character && character->GetBoneCount() > 0 ? 1 : 0;
}

void KsObject::SetSkinPending() {
  if (m_pSkinRecord) m_pSkinRecord->bDeformPending = 1;
}

void KsObject::DeformSkin() {
  if (!m_pSkinRecord || !m_pSkinRecord->bDeformPending || !IsSkinned()) return;
  const KsCharacter* character = m_pSkinRecord->pCharacter;
  const bool deformNormals = character->GetDeformNormals() != 0;
  bool deformed = false;

  for (KsGeometry* element = m_pGeometryHead; element; element = element->pNext) {
    KsMeshData* mesh = element->Mesh();
    if (!element->Shown || !HasInfluences(mesh) || mesh->Frames.empty()) continue;
    const int stride = mesh->Stride;
    const int influences = mesh->WeightCount;
    if (static_cast<int>(mesh->Weights.size()) < mesh->VertexCount * influences) continue;
    if (mesh->Deformed.empty()) mesh->Deformed.assign(mesh->Frame(0), mesh->Frame(0) + mesh->FrameFloats());
    mesh->DrawnVertices = mesh->Deformed.data();

    const float* source = mesh->Frame(mesh->CurrentFrame);
    float* target = mesh->Deformed.data();
    const bool normals = deformNormals && mesh->Layout == KS_LAYOUT_NORMAL;
    const KsVertexWeight* weights = mesh->Weights.data();
    for (int v = 0; v < mesh->VertexCount; ++v) {
      const float* in = source + v * stride;
      float* out = target + v * stride;
      float position[3] = {0, 0, 0};
      float normal[3] = {0, 0, 0};
      for (int k = 0; k < influences; ++k) {
        const KsVertexWeight& influence = weights[v * influences + k];
        // Unused entries add nothing; so do bones the character lacks.
        const float* b = static_cast<int>(influence.Bone) < 0
                             ? nullptr
                             : character->GetSkinMatrix(static_cast<int>(influence.Bone));
        if (!b) continue;
        AddTransformed(position, in, b, influence.Weight, true);
        if (normals) AddTransformed(normal, in + 3, b, influence.Weight, false);
      }
      std::memcpy(out, position, sizeof position);
      if (normals) std::memcpy(out + 3, normal, sizeof normal);
    }
    deformed = true;
  }

  if (deformed) {
    const DWORD mask = KS_CHANGE_POSITIONS | (deformNormals ? KS_CHANGE_NORMALS : 0u);
    for (KsGeometry* element = m_pGeometryHead; element; element = element->pNext) element->ChangeMask |= mask;
    m_bBuffersPending = 1;  // so the next buffer build takes the deformed vertices
  }
  m_pSkinRecord->bDeformPending = 0;
}
