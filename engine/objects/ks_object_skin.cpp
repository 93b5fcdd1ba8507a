// Skins: the skin record, the bone list built from the influences, CPU deformation from the
// character's skin matrices, and the skin data that the object handle reads.
#include <algorithm>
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
  // B is a 4x4 matrix used with row vectors, its translation in elements 12 to 14. The translation
  // is weighted too, so influences whose weights sum to 1 add up to one full blended translation.
  for (int c = 0; c < 3; ++c) {
    float v = p[0] * b[c] + p[1] * b[4 + c] + p[2] * b[8 + c];
    if (point) v += b[12 + c];
    out[c] += w * v;
  }
}

// Blends p (a position, or without `point` a normal) over the influences into out (3 floats):
// w·(p·B) summed over the influences whose bone the character has.
void BlendInfluences(const KsCharacter* character, const KsVertexWeight* influences, int count, const float* p,
                     bool point, float* out) {
  // The output is cleared before p is read, so p and out must not overlap. The weights are used as
  // they come, without bringing their sum to 1.
  out[0] = out[1] = out[2] = 0;
  for (int k = 0; k < count; ++k) {
    // Unused entries add nothing; so do bones the character lacks.
    const int bone = static_cast<int>(influences[k].Bone);
    if (const float* b = bone < 0 ? nullptr : character->GetSkinMatrix(bone))
      AddTransformed(out, p, b, influences[k].Weight, point);
  }
}

// A record with deformation pending and no bones.
KsSkinRecord* NewSkinRecord() {
  auto* record = static_cast<KsSkinRecord*>(KSMemAlloc(static_cast<int>(sizeof(KsSkinRecord)), "KsSkin", __LINE__));
  if (record) *record = KsSkinRecord{1, nullptr, 0, nullptr};
  return record;
}

}  // namespace

// The record owns its bone list but not the character, which is left alone.
void KsObject::FreeSkinRecord() {
  if (!m_pSkinRecord) return;
  if (m_pSkinRecord->pBones) KSMemFree(m_pSkinRecord->pBones);
  KSMemFree(m_pSkinRecord);
  m_pSkinRecord = nullptr;
}

// Changes only the character: unlike AttachSkin it neither rebuilds the bone list nor marks an
// existing record for deformation. Clearing the character of an object without a record does not
// create one.
void KsObject::SetSkinCharacter(KsCharacter* character) {
  if (!character && !m_pSkinRecord) return;
  if (!m_pSkinRecord) m_pSkinRecord = NewSkinRecord();
  if (m_pSkinRecord) m_pSkinRecord->pCharacter = character;
}

// Starts the skin afresh, reusing a record that exists, and lists each bone named by the
// influences once, in the order first met. Bones 3, 3, 7, -1, 3 give the list 3, 7. A null
// character leaves a record without bones.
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
    // Bounded by the entries the vertices call for, by the weights really there, and by the room
    // in the local array.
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
  // Set only once the list is allocated and filled, so a failed allocation leaves a null list with
  // a count of 0.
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

// Runs only when a deformation is pending, so calling it again without SetSkinPending or
// AttachSkin costs almost nothing. An object that is not skinned yet keeps its pending flag for
// later.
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
    // Too few weights for the vertex count would make the loop below read past the array, so such
    // an element is skipped.
    if (static_cast<int>(mesh->Weights.size()) < mesh->VertexCount * influences) continue;
    // The buffer starts as a full copy of frame 0, because the loop writes only positions and
    // perhaps normals; other floats of each vertex keep the copied values.
    if (mesh->Deformed.empty()) mesh->Deformed.assign(mesh->Frame(0), mesh->Frame(0) + mesh->FrameFloats());
    mesh->DrawnVertices = mesh->Deformed.data();

    // Reading from the undeformed frame instead of the last result keeps deformations from piling
    // up.
    const float* source = mesh->Frame(mesh->CurrentFrame);
    float* target = mesh->Deformed.data();
    const bool normals = deformNormals && mesh->Layout == KS_LAYOUT_NORMAL;
    const KsVertexWeight* weights = mesh->Weights.data();
    for (int v = 0; v < mesh->VertexCount; ++v) {
      const float* in = source + v * stride;
      float* out = target + v * stride;
      BlendInfluences(character, weights + v * influences, influences, in, true, out);
      // In this layout the normal follows the position, at floats 3 to 5. It is blended without
      // translation and is not normalised here.
      if (normals) BlendInfluences(character, weights + v * influences, influences, in + 3, false, out + 3);
    }
    deformed = true;
  }

  if (deformed) {
    const DWORD mask = KS_CHANGE_POSITIONS | (deformNormals ? KS_CHANGE_NORMALS : 0u);
    // Every element is marked once one has been deformed, including those skipped above.
    for (KsGeometry* element = m_pGeometryHead; element; element = element->pNext) element->ChangeMask |= mask;
    m_bBuffersPending = 1;  // so the next buffer build takes the deformed vertices
  }
  m_pSkinRecord->bDeformPending = 0;
}

// Builds the data on first use by joining the influences of all usable elements. Elements without
// enough weights add no entries, so an entry number matches a vertex number only within the joined
// list.
KsSkinData* KsObject::SkinData() {
  if (m_pSkinData) return m_pSkinData;
  m_pSkinData = new KsSkinData;
  for (const KsGeometry* element = m_pGeometryHead; element; element = element->pNext) {
    const KsMeshData* mesh = element->Mesh();
    if (!HasInfluences(mesh) || static_cast<int>(mesh->Weights.size()) < mesh->VertexCount * mesh->WeightCount)
      continue;
    // Weights beyond what the vertices need are left out, so that the offsets in Start stay in
    // step with Influences. Three vertices with 2 weights each extend Start from 0 by 2, 4 and 6.
    const auto end = mesh->Weights.begin() + mesh->VertexCount * mesh->WeightCount;
    m_pSkinData->Influences.insert(m_pSkinData->Influences.end(), mesh->Weights.begin(), end);
    for (int v = 0; v < mesh->VertexCount; ++v)
      m_pSkinData->Start.push_back(m_pSkinData->Start.back() + mesh->WeightCount);
  }
  return m_pSkinData;
}

// The data may have several users, and the last one deletes it. This object's pointer is cleared
// either way, so SkinData would build it again.
void KsObject::ReleaseSkinData() {
  if (m_pSkinData && --m_pSkinData->Users < 1) delete m_pSkinData;
  m_pSkinData = nullptr;
}

void KsObject::ResetSkinData() {
  ReleaseSkinData();
  // An empty record is put in place so that SkinData returns it and does not rebuild the data from
  // the meshes.
  m_pSkinData = new KsSkinData;
}

int KsObject::GetSkinDataCount() { return SkinData()->Count(); }

// Sets count only on success. The pointer leads into the influence array itself, so it holds only
// until that data is changed or released.
const KsVertexWeight* KsObject::SkinDataEntry(int entry, int* count) {
  const KsSkinData* data = SkinData();
  if (entry < 0 || entry >= data->Count()) return nullptr;
  const int first = data->Start[static_cast<size_t>(entry)];
  *count = data->Start[static_cast<size_t>(entry) + 1] - first;
  return data->Influences.data() + first;
}

// Writes bone and weight in turn and returns how many floats were written. With two influences, n
// = 3 gives the first bone, its weight and the second bone, and n = 10 is cut to 4.
int KsObject::CopySkinDataEntry(int entry, float* out, int n) {
  int count = 0;
  const KsVertexWeight* influences = SkinDataEntry(entry, &count);
  if (!influences || !out) return 0;
  const int values = std::clamp(n, 0, 2 * count);
  for (int i = 0; i < values; ++i) {
    const KsVertexWeight& influence = influences[i / 2];
    out[i] = i % 2 ? influence.Weight : static_cast<float>(static_cast<int>(influence.Bone));
  }
  return values;
}

// Covers the first two influences at most. If the entry has only one, out2 and out3 are left as
// they were, yet the result is still 1.
int KsObject::GetSkinDataEntry(int entry, float* out0, float* out1, float* out2, float* out3) {
  float values[4];
  int count = 0;
  if (!SkinDataEntry(entry, &count)) return 0;
  float* outs[4] = {out0, out1, out2, out3};
  for (int i = 0, n = CopySkinDataEntry(entry, values, 4); i < n; ++i)
    if (outs[i]) *outs[i] = values[i];
  return 1;
}

int KsObject::DeformSkinData(float* vector, int entry, int mode) {
  int count = 0;
  const KsVertexWeight* influences = SkinDataEntry(entry, &count);
  if (!vector || !influences || !IsSkinned()) return 0;
  // Copied because the result goes back into the same vector, which BlendInfluences clears first.
  // Mode 0 treats the vector as a point, and other modes as a direction without translation.
  const float in[3] = {vector[0], vector[1], vector[2]};
  BlendInfluences(GetSkinCharacter(), influences, count, in, mode == 0, vector);
  return 1;
}
