/*
 * Extends the model step with blend keys and a ring of still images. Play runs the base step
 * first, lets the blend channels override its colour and opacity, then leaves an image where the
 * model stands and hides those whose life is over. The ring shares m_nStillCount, m_nNextStill and
 * the birth frames; BuildStillImages must have filled it before an image can be shown, which each
 * Reset sees to.
 */
#include "engine/effects/ks_fx_model_ext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/ks_geometry_handle.h"
#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"

namespace {

constexpr int kModelBlends[3] = {KS_FX_OPACITY_BLEND, KS_FX_VERTEX_COLOR_BLEND, KS_FX_STILL_IMAGE_BLEND};

}  // namespace

void KSFXSetVertexColor(KsID object, const float* color) {
  KsMeshHandle mesh(object, 0);
  // The current vertex array (frame -1) takes the colour; a mesh that reports no morph frames is
  // left as it is. Every frame's pass would write the same array again, so one pass does.
  if (mesh.GetMorphFrameCount() <= 0) return;
  for (int v = 0; v < mesh.GetVertexCount(); ++v) mesh.SetVertexColor(v, color[0], color[1], color[2], -1);
}

KsFXModelExt::KsFXModelExt() : m_Blend(kModelBlends, 3) {}

KsFXModelExt::~KsFXModelExt() {
  // The base destructor runs after this one and deletes the model's own engine object, so only the
  // ring is released here.
  for (int i = 0; i < m_nStillCount; ++i) KSFXDeleteEngineObject(m_StillImages[i]);
}

int KsFXModelExt::HasKeyAt(int code, int frame) const {
  switch (code) {
    case KS_FX_ENABLE:
    // The cast picks the object's common keys; passing the model itself, as below, reaches its own
    // channels, because the key methods are not virtual.
    case KS_FX_VISIBILITY: return KSFXHasKeyAt(static_cast<const KsFXObject&>(*this), code, frame);
    case KS_FX_UV_TRANSLATE:
    case KS_FX_UV_ROTATE:
    case KS_FX_UV_SCALE:
    case KS_FX_OPACITY:
    case KS_FX_VERTEX_COLOR: return KSFXHasKeyAt(*this, code, frame);
    default: return m_Blend.HasKeyAt(code, frame);
  }
}

void KsFXModelExt::GetKeyByIndex(int n, int* code, int* frame, float* values, int* valueCount) const {
  // The model's total includes the common keys, so subtracting them leaves its own. With 3 own
  // keys, n = 2 is the last of those and n = 4 is blend key 1.
  const int own = KsFXModel::GetTotalKeyCount() - KsFXObject::GetTotalKeyCount();
  if (n < own)
    KsFXModel::GetKeyByIndex(n, code, frame, values, valueCount);
  else
    m_Blend.GetKeyByIndex(n - own, code, frame, values, valueCount);
}

void KsFXModelExt::BuildStillImages() {
  if (m_nStillInterval <= 0 || m_nStillLife <= 0) return;
  for (int i = 0; i < m_nStillCount; ++i) {
    KSFXDeleteEngineObject(m_StillImages[i]);
    m_StillImages[i] = 0;
    m_fBirthFrames[i] = 0;
  }
  // The extra slot keeps an image from being reused while it is alive: life 20 and interval 5 give
  // 5 slots, so a slot comes round after 25 frames. At the cap this no longer holds: life 100 and
  // interval 2 would need 51, and with 31 a slot is reused after 62 frames.
  m_nStillCount = std::min(m_nStillLife / m_nStillInterval + 1, KS_FX_MAX_STILL_IMAGES);
  m_nNextStill = 0;
  const float factor[3] = {m_fStillOpacity, m_fStillOpacity, m_fStillOpacity};
  for (int i = 0; i < m_nStillCount; ++i) {
    const KsID copy = FXObjectHandle(m_ObjectID).Clone(1);
    m_StillImages[i] = copy;
    FXObjectHandle(copy).Show(0);
    KSFXApplyBlendMode(copy, GetBlendMode(), 0);
    // Added and subtracted copies fade through their colour, blended ones through opacity.
    if (GetBlendMode() == KS_FX_BLEND_ALPHA)
      FXObjectHandle(copy).SetOpacity(m_fStillOpacity);
    else
      KSFXSetVertexColor(copy, factor);
  }
}

void KsFXModelExt::Reset() {
  // The base reset comes first because the ring is cloned from the engine object as it then
  // stands.
  KsFXModel::Reset();
  BuildStillImages();
}

void KsFXModelExt::HideStillImages() {
  for (int i = 0; i < m_nStillCount; ++i) {
    FXObjectHandle(m_StillImages[i]).Show(0);
    m_fBirthFrames[i] = 0;
  }
}

int KsFXModelExt::Play(float step, float effectFrame) {
  // When the model ends or is disabled, its images vanish at once instead of living out their
  // time.
  if (!KsFXModel::Play(step, effectFrame)) {
    HideStillImages();
    return 0;
  }
  const float f = m_fFrame;
  // A red of -1 means that no blend colour was found in this step; LeaveStillImage tests for it.
  float stepColor[3] = {-1, -1, -1};
  KSFXStepTexture(m_ObjectID, f, m_fNextTextureDelay, 2);
  float v[4];
  if (m_Blend.ValueAt(KS_FX_VERTEX_COLOR_BLEND, f, v)) {
    std::copy(v, v + 3, stepColor);
    KSFXSetVertexColor(m_ObjectID, stepColor);
  }
  // This sets the opacity and runs after the base step, so it replaces whatever an Opacity key has
  // just added.
  if (m_Blend.ValueAt(KS_FX_OPACITY_BLEND, f, v)) FXObjectHandle(m_ObjectID).SetOpacity(std::clamp(v[0], 0.0f, 1.0f));

  // Only the whole part of the frame reached is tested: with interval 5 and steps of 2, images
  // fall on frames 10 and 20, not 5 or 15.
  const bool onInterval = m_nStillInterval > 0 && static_cast<int>(f) % m_nStillInterval == 0;
  const KsFXKeyChannel* still = m_Blend.Find(KS_FX_STILL_IMAGE_BLEND);
  // Without switch keys, images are left on each interval. With keys but none in effect, this step
  // neither leaves nor hides any.
  if (still->GetCount() == 0) {
    if (onInterval) LeaveStillImage(f, stepColor);
    FadeStillImages(f);
  } else if (const int at = m_Blend.KeyInEffect(KS_FX_STILL_IMAGE_BLEND, f); at >= 0) {
    // The key's own value switches, not the interpolated one.
    if (still->GetKey(at)->fValues[4] != 0.0f && onInterval) LeaveStillImage(f, stepColor);
    FadeStillImages(f);
  }
  return 1;
}

void KsFXModelExt::LeaveStillImage(float frame, const float* stepColor) {
  const KsObjectHandle model = FXObjectHandle(m_ObjectID);
  const KsObjectHandle image = FXObjectHandle(m_StillImages[m_nNextStill]);
  float matrix[12] = {};
  if (const float* local = model.GetMatrix(0)) std::copy(local, local + 12, matrix);
  float place[9] = {};
  model.GetWorldPosition(&place[0], &place[1], &place[2]);
  model.GetWorldDirection(place + 3, place + 6);
  image.SetMatrix(matrix, 0);
  image.SetWorldDirection(place + 3, place + 6);
  image.SetWorldPosition(place[0], place[1], place[2]);
  // A model that stood still since the last call leaves no image, which would only pile up in one
  // place. The comparison is exact, and the stored placement is updated even when no image
  // follows.
  const bool moved = std::memcmp(matrix, m_fLastMatrix, sizeof matrix) != 0 || std::memcmp(place, m_fLastPlace, sizeof place) != 0;
  std::copy(matrix, matrix + 12, m_fLastMatrix);
  std::copy(place, place + 9, m_fLastPlace);
  if (!moved || frame <= 0.01f || !model.IsVisible() || m_nStillCount == 0) return;
  image.Show(1);
  m_fBirthFrames[m_nNextStill] = frame;
  if (stepColor[0] > -1.0f) KSFXSetVertexColor(m_StillImages[m_nNextStill], stepColor);
  // The image fades in proportion to the model: opacity 0.5 with a factor of 0.4 gives 0.2.
  image.SetOpacity(model.GetOpacity() * m_fStillOpacity);
  m_nNextStill = (m_nNextStill + 1) % m_nStillCount;
}

void KsFXModelExt::FadeStillImages(float frame) {
  const float life = static_cast<float>(m_nStillLife);
  for (int i = 0; i < m_nStillCount; ++i) {
    const float age = frame - m_fBirthFrames[i];
    // The tolerance absorbs rounding in summed steps: an age of 19.995 counts as a life of 20.
    if (std::fabs(age - life) < 0.01f || age > life) {
      FXObjectHandle(m_StillImages[i]).Show(0);
      m_fBirthFrames[i] = 0;
    }
  }
}

KsFXObject* KsFXModelExt::Clone(int addToList) {
  // The cast requires the owner's factory to make a KsFXModelExt for the model kind. The base copy
  // already resets once, before the still-image fields below are set, hence the second reset at
  // the end.
  auto* copy = static_cast<KsFXModelExt*>(KsFXModel::Clone(addToList));
  if (!copy) return nullptr;
  FXObjectHandle(copy->GetObjectID()).SetRenderOption(4, 0);
  copy->SetInitVisible(m_bInitVisible);
  copy->m_Blend = m_Blend;
  copy->SetNextTextureDelay(m_fNextTextureDelay);
  KSFXCopyExtendedFields(*this, copy);
  copy->SetStillImageInterval(m_nStillInterval);
  copy->SetStillImageOpacity(m_fStillOpacity);
  copy->SetStillImageLife(m_nStillLife);
  // The reset builds the ring.
  copy->Reset();
  return copy;
}
