// KsCharacter: a skeletal figure of a scene. This holds the skeleton's bone-segment table, the
// shared blend tree and the update switches that the skins read; each bone segment wraps one
// bone object with its inverse bind matrix and skin matrix (4x4, rows, identity when made).
// The character's tables live in the selected heap. Main thread only.
#pragma once

#include "engine/core/ks_id.h"

class Ks3DScene;
class KsObject;
class KsBlendTree;

constexpr int KS_CHARACTER_NAME_LENGTH = 64;

struct KsBoneSegment {
  KsObject* pObject;
  DWORD nVisible;   // set: a visible segment; clear: a helper bone
  DWORD bAnimated;  // 1: posed from the motions when an action plays
  float InverseBind[16];
  float SkinMatrix[16];
};

class KsCharacter {
 public:
  explicit KsCharacter(Ks3DScene* scene);
  ~KsCharacter();
  KsCharacter(const KsCharacter&) = delete;
  KsCharacter& operator=(const KsCharacter&) = delete;

  // Index -1 takes the first empty slot below the count, else appends (the capacity growing
  // by 4 when count + 1 reaches it); an explicit index past the capacity makes it index + 1.
  // The index, or -1 for an ID of no object.
  int AddBoneSegment(int index, KsID object, DWORD visible);
  const KsBoneSegment* GetBoneSegment(int i) const;
  KsBoneSegment* GetBoneSegment(int i);
  KsID GetBoneID(int i) const;
  int GetBoneCount() const { return m_nBoneCount; }
  int GetBoneCapacity() const { return m_nBoneCapacity; }
  // The skin matrix of segment i, or null for an empty or missing slot.
  const float* GetSkinMatrix(int i) const;

  // Shader skinning: the renderer deforms the skins; otherwise the CPU does, normals too with
  // deform normals set.
  void SetUpdateMode(int shaderSkinning, int deformNormals);
  int GetShaderSkinning() const { return m_bShaderSkinning; }
  int GetDeformNormals() const { return m_bDeformNormals; }

  // Counted use of a shared tree; the last release has the world delete it.
  void SetBlendTree(KsBlendTree* tree);
  void ReleaseBlendTree();
  KsBlendTree* GetBlendTree() const { return m_pBlendTree; }

  Ks3DScene* GetScene() const { return m_pScene; }
  float GetFrameRate() const { return m_fFrameRate; }
  const char* GetName() const { return m_szName; }

 private:
  bool GrowBones(int capacity);

  char m_szName[KS_CHARACTER_NAME_LENGTH] = {};
  float m_fFrameRate = 30.0f;
  Ks3DScene* m_pScene;
  int m_nBoneCount = 0;
  int m_nBoneCapacity = 0;
  KsBoneSegment** m_ppBones = nullptr;
  KsBlendTree* m_pBlendTree = nullptr;
  int m_bShaderSkinning = 0;
  int m_bDeformNormals = 0;
};
