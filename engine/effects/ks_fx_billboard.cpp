/*
 * Keeps a billboard's starting look in fields and its running look in the engine. BuildPicture
 * makes the element from the fields, Reset writes the fields back over it, and Play reads the
 * present size, colour and opacity from the engine and adds key values to them. The sums live in
 * the engine object between steps, so a playback must begin with Reset to drop those of the one
 * before. Clone rebuilds the picture from copied fields, then copies the keys.
 */
#include "engine/effects/ks_fx_billboard.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ks_geometry_handle.h"
#include "engine/core/ks_material_handle.h"
#include "engine/effects/ks_fx_handles.h"
#include "engine/effects/ks_fx.h"

namespace {

// The own channels in listing order: code, value count.
constexpr int kBillboardChannels[6][2] = {
    {KS_FX_UV_TRANSLATE, 2}, {KS_FX_UV_ROTATE, 1},    {KS_FX_UV_SCALE, 2},
    {KS_FX_OPACITY, 1},      {KS_FX_VERTEX_COLOR, 3}, {KS_FX_RESIZE, 2},
};

// Room for every distinct material of an object.
constexpr int kMaxObjectMaterials = 1024;

}  // namespace

KsFXBillboard::KsFXBillboard() : KsFXObject(KS_FX_BILLBOARD), m_Own(kBillboardChannels, 6) {}

void KsFXBillboard::SetOpacity(float opacity) {
  m_fOpacity = opacity;
  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  object.SetOpacity(opacity);
}

void KsFXBillboard::SetTextureStep(int n) {
  m_nTextureStep = n;
  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  int materials[kMaxObjectMaterials];
  // The test for n guards the division below, and with no materials materials[0] is unset and must
  // not be read. With n = 4 the first material gets a frame speed of 0.25.
  if (n < 1 || object.GetMaterials(materials) == 0) return;
  KsMaterialHandle material;
  material.SetID(materials[0]);
  material.SetFrameSpeed(1.0f / static_cast<float>(n));
}

void KsFXBillboard::SetOffset(float x, float y, float z) { m_fOffset[0] = x, m_fOffset[1] = y, m_fOffset[2] = z; }
void KsFXBillboard::GetOffset(float* out) const { std::copy(m_fOffset, m_fOffset + 3, out); }
void KsFXBillboard::SetSize(float width, float height) { m_fSize[0] = width, m_fSize[1] = height; }
void KsFXBillboard::GetSize(float* width, float* height) const { *width = m_fSize[0], *height = m_fSize[1]; }
void KsFXBillboard::SetColor(float r, float g, float b) { m_fColor[0] = r, m_fColor[1] = g, m_fColor[2] = b; }
void KsFXBillboard::GetColor(float* out) const { std::copy(m_fColor, m_fColor + 3, out); }
void KsFXBillboard::SetColorKey(const BYTE* key) { std::copy(key, key + 4, m_ColorKey); }

void KsFXBillboard::SetTexture(int frames, const char* name, int textureKind) {
  if (!KSFXCopyText(m_szTextureName, KS_FX_NAME_LENGTH, name)) return;
  m_nFrameCount = frames;
  m_nTextureKind = textureKind;
}

// Reset and Play address the quad as element 0, so this must run on an object that has no
// billboard yet. An empty texture name is passed as a null pointer.
void KsFXBillboard::BuildPicture() const {
  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  object.AddBillboard(m_fOffset[0], m_fOffset[1], m_fOffset[2], m_fSize[0], m_fSize[1],
                      m_szTextureName[0] ? m_szTextureName : nullptr, m_nFrameCount, m_fColor[0], m_fColor[1],
                      m_fColor[2], m_bColorKey, m_ColorKey[0], m_ColorKey[1], m_ColorKey[2], 0, 1, m_nTextureKind);
}

void KsFXBillboard::Reset() {
  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  object.Show(1);
  // Zero ticks: with the default loop mode every material keeps its texture frame.
  object.PlayTextureAnimation(0, m_nTexturePlayMode);
  KsBillboardHandle element(m_ObjectID, 0);
  element.SetSize(m_fSize[0], m_fSize[1]);
  element.SetColor(m_fColor[0], m_fColor[1], m_fColor[2]);
  object.SetOpacity(m_fOpacity);
  int materials[kMaxObjectMaterials];
  const int count = object.GetMaterials(materials);
  for (int i = 0; i < count; ++i) {
    KsMaterialHandle material;
    material.SetID(materials[i]);
    material.TranslateUV(0, 0, 0, 0);
  }
  KsFXObject::Reset(1);
  // Kept on purpose: a billboard that starts hidden starts transparent from its second
  // playback on (the engine keeps this playback's opacity).
  if (!m_bInitVisible) m_fOpacity = 0.0f;
}

// Key values are added once per call and not multiplied by step: a 10 x 10 quad with a Resize key
// of (1, 0.5) in effect is 13 x 11.5 after three calls. Returns 0 once the life is used up or
// Update refuses the step.
int KsFXBillboard::Play(float step, float) {
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, 1)) return 0;
  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  KsBillboardHandle element(m_ObjectID, 0);
  KsMaterialHandle material;
  material.SetID(element.GetMaterial());
  const float f = m_fFrame;

  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_RESIZE, f)) {
    float width = 0, height = 0;
    element.GetSize(&width, &height);
    element.SetSize(width + key->fValues[0], height + key->fValues[1]);
  }
  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_UV_TRANSLATE, f)) material.TranslateUV(0, key->fValues[0], key->fValues[1], 2);
  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_UV_ROTATE, f)) material.RotateUV(0, key->fValues[0], 2);
  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_UV_SCALE, f)) material.ScaleUV(0, key->fValues[0], key->fValues[1], 2);
  // The sum starts from the clamped value of the step before, so any excess is lost: 0.9 plus a
  // key of 0.25 becomes 1, and a later key of -0.25 then gives 0.75.
  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_OPACITY, f))
    object.SetOpacity(std::clamp(object.GetOpacity() + key->fValues[0], 0.0f, 1.0f));
  if (const KsFXKey* key = m_Own.KeyAt(KS_FX_VERTEX_COLOR, f)) {
    float rgb[3] = {0, 0, 0};
    element.GetColor(&rgb[0], &rgb[1], &rgb[2]);
    for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(rgb[c] + key->fValues[c], 0.0f, 1.0f);
    element.SetColor(rgb[0], rgb[1], rgb[2]);
  }

  // Life is counted after the keys, so the last step still changes the picture before the object
  // is hidden.
  if (!CountLifeDown(step)) {
    object.Show(0);
    return 0;
  }
  return 1;
}

// The cast relies on the owner's factory giving a KsFXBillboard for KS_FX_BILLBOARD. The copy gets
// the starting values held in the fields, not the sums a running playback has reached; without an
// owner the result is null.
KsFXObject* KsFXBillboard::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  auto* copy = static_cast<KsFXBillboard*>(m_pOwner->NewObject(-1, KS_FX_BILLBOARD, 0, addToList));
  if (!copy) return nullptr;

  KSFXDeleteEngineObject(copy->GetObjectID());
  const KsSceneHandle scene = FXSceneHandle(m_pOwner->GetScene());
  copy->SetObjectID(scene.CreateObject(copy->GetHostObject()));

  copy->SetName(m_szName);
  copy->SetLife(m_nLife);
  // Offset, size, colour, texture and colour key must be stored before BuildPicture reads them.
  // Opacity, blend mode and texture step act on the engine object or its materials, so they follow
  // it.
  copy->SetOffset(m_fOffset[0], m_fOffset[1], m_fOffset[2]);
  copy->SetSize(m_fSize[0], m_fSize[1]);
  copy->SetColor(m_fColor[0], m_fColor[1], m_fColor[2]);
  copy->SetTexture(m_nFrameCount, m_szTextureName, m_nTextureKind);
  copy->SetColorKeyEnable(m_bColorKey);
  copy->SetColorKey(m_ColorKey);
  copy->BuildPicture();
  copy->SetOpacity(m_fOpacity);
  copy->SetPosition(m_fInitPosition[0], m_fInitPosition[1], m_fInitPosition[2]);
  copy->m_nBlendMode = KSFXApplyBlendMode(copy->GetObjectID(), m_nBlendMode, 0);
  copy->SetTexturePlayMode(m_nTexturePlayMode);
  copy->SetVisible(m_bVisible);
  copy->SetTextureStep(m_nTextureStep);
  copy->SetInitEnable(GetInitEnable());

  CopyCommonKeysTo(copy);
  float values[KS_FX_KEY_VALUES];
  // Only m_Own is counted here: the class's own GetTotalKeyCount adds the common keys, which
  // CopyCommonKeysTo handles, and would run n past the own channels.
  for (int n = 0; n < m_Own.GetTotalKeyCount(); ++n) {
    int code = 0, frame = 0, count = 0;
    m_Own.GetKeyByIndex(n, &code, &frame, values, &count);
    copy->AddKey(code, frame, values, count);
  }
  return copy;
}
