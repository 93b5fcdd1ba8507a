// Characters: the bone-segment table, the update switches and the shared blend tree.
#include "engine/objects/ks_character.h"

#include <cstring>

#include "engine/core/ks_matrix.h"
#include "engine/core/ks_mem_sys.h"
#include "engine/objects/ks_blend_tree.h"
#include "engine/objects/ks_object.h"

namespace {

constexpr int kFirstBoneCapacity = 128;
constexpr int kBoneGrowStep = 4;

}  // namespace

KsCharacter::KsCharacter(Ks3DScene* scene) : m_pScene(scene) { GrowBones(kFirstBoneCapacity); }

KsCharacter::~KsCharacter() {
  ReleaseBlendTree();
  for (int i = 0; i < m_nBoneCapacity; ++i)
    if (m_ppBones[i]) KSMemFree(m_ppBones[i]);
  if (m_ppBones) KSMemFree(m_ppBones);
}

bool KsCharacter::GrowBones(int capacity) {
  auto** bones = static_cast<KsBoneSegment**>(
      KSMemRealloc(m_ppBones, capacity * static_cast<int>(sizeof(KsBoneSegment*)), "KsCharacter", __LINE__));
  if (!bones) return false;
  for (int i = m_nBoneCapacity; i < capacity; ++i) bones[i] = nullptr;
  m_ppBones = bones;
  m_nBoneCapacity = capacity;
  return true;
}

int KsCharacter::AddBoneSegment(int index, KsID objectID, DWORD visible) {
  KsObject* object = objectID ? KsGetObject(objectID) : nullptr;
  if (!object) return -1;
  if (index < 0) {
    for (int i = 0; i < m_nBoneCount && index < 0; ++i)
      if (!m_ppBones[i]) index = i;
    if (index < 0) {
      if (m_nBoneCount + 1 >= m_nBoneCapacity && !GrowBones(m_nBoneCapacity + kBoneGrowStep)) return -1;
      index = m_nBoneCount;
    }
  } else if (index >= m_nBoneCapacity && !GrowBones(index + 1)) {
    return -1;
  }
  if (index >= m_nBoneCount) m_nBoneCount = index + 1;

  KsBoneSegment*& segment = m_ppBones[index];
  if (!segment)
    segment = static_cast<KsBoneSegment*>(KSMemAlloc(static_cast<int>(sizeof(KsBoneSegment)), "KsCharacter", __LINE__));
  if (!segment) return -1;
  segment->pObject = object;
  segment->nVisible = visible;
  segment->bAnimated = 1;
  KSMatrix4x4Identity(segment->InverseBind);
  KSMatrix4x4Identity(segment->SkinMatrix);
  return index;
}

const KsBoneSegment* KsCharacter::GetBoneSegment(int i) const {
  if (!m_ppBones || i < 0 || i >= m_nBoneCount) return nullptr;
  return m_ppBones[i];
}

KsBoneSegment* KsCharacter::GetBoneSegment(int i) {
  return const_cast<KsBoneSegment*>(static_cast<const KsCharacter*>(this)->GetBoneSegment(i));
}

KsID KsCharacter::GetBoneID(int i) const {
  const KsBoneSegment* segment = GetBoneSegment(i);
  return segment ? KsGetObjectID(segment->pObject) : 0;
}

const float* KsCharacter::GetSkinMatrix(int i) const {
  const KsBoneSegment* segment = GetBoneSegment(i);
  return segment ? segment->SkinMatrix : nullptr;
}

void KsCharacter::SetUpdateMode(int shaderSkinning, int deformNormals) {
  m_bShaderSkinning = shaderSkinning;
  m_bDeformNormals = deformNormals;
}

void KsCharacter::SetBlendTree(KsBlendTree* tree) {
  if (tree == m_pBlendTree) return;
  ReleaseBlendTree();
  m_pBlendTree = tree;
  if (tree) tree->AddUser();
}

void KsCharacter::ReleaseBlendTree() {
  KsBlendTree* tree = m_pBlendTree;
  m_pBlendTree = nullptr;
  if (tree) tree->ReleaseUser();
}
