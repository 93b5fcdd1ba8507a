/*
 * Runs a model's engine object: Reset starts its animations and restores its opacity and texture
 * offset, Play advances it one step, and Clone builds a second model from it. A step goes through
 * the common Update first, then the motion and vertex animation, then the own key channels, and
 * counts life down last. Opacity keys work on the engine object's live value, while m_fOpacity
 * keeps the value that the next reset starts from.
 */
#include "engine/effects/ks_fx_model.h"

#include <algorithm>
#include <vector>

#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material_handle.h"
#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"

namespace {

// The own channels in listing order: code, value count.
constexpr int kModelChannels[5][2] = {
    {KS_FX_UV_TRANSLATE, 2}, {KS_FX_UV_ROTATE, 1}, {KS_FX_UV_SCALE, 2}, {KS_FX_OPACITY, 1}, {KS_FX_VERTEX_COLOR, 3},
};

constexpr int kColorLayout = 0x300, kScreenLayout = 0x400;

// Where a vertex's colour starts among its values; -1 for a layout without vertex colours.
int ColorOffset(int layout) { return layout == kColorLayout ? 3 : layout == kScreenLayout ? 4 : -1; }

}  // namespace

KsFXModel::KsFXModel() : KsFXObject(KS_FX_MODEL), m_Own(kModelChannels, 5) {}

void KsFXModel::SetOpacity(float opacity) {
  m_fOpacity = opacity;
  FXObjectHandle(m_ObjectID).SetOpacity(opacity);
}

// The number is stored even when it is below 1 or the model has no material; the engine speed then
// stays as it was. With n = 4 the speed becomes 0.25.
void KsFXModel::SetTextureStep(int n) {
  m_nTextureStep = n;
  const std::vector<int> materials = KSFXObjectMaterials(m_ObjectID);
  if (n < 1 || materials.empty()) return;
  KsMaterialHandle material;
  material.SetID(materials[0]);
  material.SetFrameSpeed(1.0f / static_cast<float>(n));
}

void KsFXModel::GetColor(float* out) const { std::copy(m_fColor, m_fColor + 3, out); }

void KsFXModel::SetTexture(int frames, const char* name, int textureKind) {
  // The name is copied first because it is the only part that can be refused; a refusal then
  // leaves the count and kind matching the old name.
  if (!KSFXCopyText(m_szTextureName, KS_FX_NAME_LENGTH, name)) return;
  m_nFrameCount = frames;
  m_nTextureKind = textureKind;
}

void KsFXModel::SetColorKey(const BYTE* key) { std::copy(key, key + 4, m_ColorKey); }

void KsFXModel::Reset() {
  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  m_bVertexAnimation = object.HasVertexAnimation();
  if (m_bVertexAnimation) object.PlayVertexAnimation(0, 2);
  m_bTextureAnimation = object.HasAnimatedTexture();
  if (m_bTextureAnimation) object.PlayTextureAnimation(0, 2);
  if (m_bUseAnimation) object.PlayMotion(0.0f);
  object.SetOpacity(m_fOpacity);
  KsMaterialHandle material;
  for (int id : KSFXObjectMaterials(m_ObjectID)) {
    material.SetID(id);
    material.TranslateUV(0, 0, 0, 0);
  }
  // A model that plays its motion skips the initial placement, which would otherwise overwrite the
  // one the motion gives it.
  KsFXObject::Reset(m_bUseAnimation ? 0 : 1);
  // Kept on purpose: a model that starts hidden starts transparent from its second playback
  // on (the engine keeps this playback's opacity).
  if (!m_bInitVisible) m_fOpacity = 0.0f;
}

void KsFXModel::TintVertices(const float* add) const {
  KsMeshHandle mesh(m_ObjectID, 0);
  const int at = ColorOffset(mesh.GetVertexLayout());
  if (at < 0) return;
  // The buffer holds at least the three colour floats after the offset, so the reads below stay
  // inside it whatever stride the mesh reports.
  std::vector<float> vertex(static_cast<size_t>(std::max(mesh.GetStride(), at + 3)));
  mesh.GetVertex(0, vertex.data(), 1);
  float color[3];
  // Vertex 0 alone supplies the base colour, so differing vertex colours become one: 0.2 in vertex
  // 0 with a key value of 0.1 gives about 0.3 everywhere.
  for (int c = 0; c < 3; ++c) color[c] = vertex[static_cast<size_t>(at + c)] + add[c];
  for (int v = 0; v < mesh.GetVertexCount(); ++v) mesh.SetVertexColor(v, color[0], color[1], color[2], -1);
}

int KsFXModel::Play(float step, float) {
  // The dead test comes first so that a finished model's frame no longer advances. A disabled
  // model also returns here, before its life is counted down.
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, m_bUseAnimation ? 0 : 1)) return 0;
  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  // A motion played once leaves m_bUseAnimation set when it ends, so the transform keys stay
  // switched off and the model keeps its last placement.
  if (m_bUseAnimation && !object.PlayMotion(object.GetMotionLength() + step) && m_nPlayMode == 2)
    object.PlayMotion(0.0f);
  if (m_bVertexAnimation) object.PlayVertexAnimation(static_cast<int>(step), 2);

  // Update has already added the step, so the keys are looked up at the new frame.
  const float f = m_fFrame;
  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_OPACITY, f))
    object.SetOpacity(std::clamp(object.GetOpacity() + key->fValues[0], 0.0f, 1.0f));
  const KsFXKey* move = m_Own.KeyAt(KS_FX_UV_TRANSLATE, f);
  const KsFXKey* turn = m_Own.KeyAt(KS_FX_UV_ROTATE, f);
  const KsFXKey* scale = m_Own.KeyAt(KS_FX_UV_SCALE, f);
  // The material list is built only when a texture key is in effect, which spares the other steps
  // the queries.
  if (move || turn || scale) {
    KsMaterialHandle material;
    for (int id : KSFXObjectMaterials(m_ObjectID)) {
      material.SetID(id);
      if (move) material.TranslateUV(0, move->fValues[0], move->fValues[1], 2);
      if (turn) material.RotateUV(0, turn->fValues[0], 2);
      if (scale) material.ScaleUV(0, scale->fValues[0], scale->fValues[1], 2);
    }
  }
  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_VERTEX_COLOR, f); key && m_bVertexColors == 1) TintVertices(key->fValues);
  return CountLifeDown(step);
}

KsFXObject* KsFXModel::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  auto* copy = static_cast<KsFXModel*>(m_pOwner->NewObject(-1, KS_FX_MODEL, 0, addToList));
  if (!copy) return nullptr;

  // Any engine object the new model came with is deleted before its ID is overwritten; afterwards
  // nothing here could reach it. The new ID must be in place before the setters below, since
  // several of them act on the engine object at once.
  KSFXDeleteEngineObject(copy->GetObjectID());
  const KsID engine = FXObjectHandle(m_ObjectID).Clone();
  copy->SetObjectID(engine);
  FXObjectHandle(engine).SetParent(copy->GetHostObject());

  copy->SetSourceName(m_szSourceName);
  copy->SetName(m_szName);
  copy->SetLife(m_nLife);
  copy->SetVertexLayoutMark(ColorOffset(KsMeshHandle(engine, 0).GetVertexLayout()) >= 0 ? 1 : 0);
  const std::vector<int> materials = KSFXObjectMaterials(engine);
  if (materials.empty()) {
    copy->SetTexture(0, "", 1);
    copy->SetColorKeyEnable(0);
  } else {
    KsMaterialHandle material;
    material.SetID(materials[0]);
    char name[KS_FX_PATH_LENGTH] = {};
    int kind = 1, colorKey = 0;
    BYTE key[4] = {0, 0, 0, 255};
    const int frames = material.GetTextureInfo(name, &kind, &colorKey, key);
    copy->SetTexture(frames, name, kind);
    copy->SetColorKeyEnable(colorKey);
    copy->SetColorKey(key);
  }
  copy->SetOpacity(m_fOpacity);
  copy->SetColor(m_fColor[0], m_fColor[1], m_fColor[2]);
  copy->SetPosition(m_fInitPosition[0], m_fInitPosition[1], m_fInitPosition[2]);
  copy->SetFaceDirection(m_fInitFaceDirection[0], m_fInitFaceDirection[1], m_fInitFaceDirection[2]);
  copy->SetUpDirection(m_fInitUpDirection[0], m_fInitUpDirection[1], m_fInitUpDirection[2]);
  // The copy stores the returned mode, which is 0, 1 or 2 even if the source holds another number.
  copy->SetBlendMode(KSFXApplyBlendMode(engine, m_nBlendMode, 0));
  copy->SetPlayMode(m_nPlayMode);
  copy->SetVisible(m_bVisible);
  copy->SetInitEnable(GetEnable());
  copy->SetUseAnimation(m_bUseAnimation);
  copy->SetTextureStep(m_nTextureStep);

  // Two passes are needed because AddKey is not virtual: through a KsFXObject pointer it fills the
  // common channels, through a KsFXModel pointer the model's own.
  CopyCommonKeysTo(copy);
  float values[KS_FX_KEY_VALUES];
  for (int n = 0; n < m_Own.GetTotalKeyCount(); ++n) {
    int code = 0, frame = 0, count = 0;
    m_Own.GetKeyByIndex(n, &code, &frame, values, &count);
    copy->AddKey(code, frame, values, count);
  }
  copy->Reset();
  return copy;
}
