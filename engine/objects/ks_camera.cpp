// Cameras: lens and field of view, the two projections, field-of-view keys and the clone.
#include "engine/objects/ks_camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/ks_matrix.h"
#include "engine/core/ks_quaternion.h"
#include "engine/core/ks_scene.h"

namespace {

// Keeps a camera's lens, field of view and projection matrix in step. Setters for lens, planes,
// range and type store their value, derive the partner value where lens, aperture or angle is
// involved, and end in RebuildProjection, which rewrites the whole matrix from the stored fields.
// Playing a field-of-view key takes the same path through SetFOV, and Clone replays the setters on
// a new camera before copying the keys.
constexpr float kMillimetresPerInch = 25.4f;

// Twice the angle whose tangent is half the aperture over the lens in inches; the factor 360 / pi
// holds both the doubling and the change to degrees. Lens 50 and aperture 0.86 give atan(0.43 /
// 1.9685), about 24.6 degrees.
float FovFromLens(float lens, float aperture) {
  return std::atan((aperture * 0.5f) / (lens / kMillimetresPerInch)) * 360.0f / KS_PI;
}

float LensFromFov(float fov, float aperture) {
  return aperture * kMillimetresPerInch * 0.5f / std::tan(fov * 0.5f * KS_PI / 180.0f);
}

}  // namespace

KsCamera::KsCamera() {
  SetKind(KS_OBJECT_CAMERA);
  SetName("cam");
  SetAxisCodes(5, 1);
  m_fFOV = FovFromLens(m_fLens, m_fAperture);
  RebuildProjection();
}

KsCamera::~KsCamera() { FreeFovKeys(); }

void KsCamera::FreeFovKeys() {
  delete[] m_pFovKeys;
  m_pFovKeys = nullptr;
  m_nFovKeyStorage = 0;
}

void KsCamera::SetProjectionMatrix(const float* m) {
  std::copy(m, m + 16, m_Projection);
  m_bProjectionChanged = 1;
}

void KsCamera::RebuildProjection() {
  m_bProjectionChanged = 1;
  float* m = m_Projection;
  // Later lines write only the non-zero terms; the perspective branch relies on m[15] being 0
  // here.
  std::memset(m, 0, sizeof m_Projection);
  const float n = m_fNear;
  const float f = m_fFar;
  if (m_nProjectionType == 2) {
    // The visible width equals the ortho scale. Depth runs from 0 at the near plane to 1 at the
    // far plane, and the screen range plays no part.
    const float k = 1.0f / m_fOrthoScale;
    m[0] = 2.0f * k;
    m[5] = 2.0f * m_fAspect * k;
    m[10] = 1.0f / (n - f);
    m[14] = n / (n - f);
    m[15] = 1.0f;
    return;
  }
  const float right = m_fAperture * n / (2.0f * m_fLens / kMillimetresPerInch);
  const float left = -right;
  const float top = right / m_fAspect;
  const float bottom = -top;
  const float* s = m_ScreenRange;
  // Maps the range from -1..1 onto the near-plane window. The default (-1, -1, 2, 2) gives back
  // left and right; x = 0 with width 1 gives l = 0 and r = right, the right half.
  const float l = (s[0] + 1.0f) * 0.5f * (right - left) + left;
  const float r = (s[0] + s[2] + 1.0f) * 0.5f * (right - left) + left;
  const float b = (s[1] + 1.0f) * 0.5f * (top - bottom) + bottom;
  const float t = (s[1] + s[3] + 1.0f) * 0.5f * (top - bottom) + bottom;
  m[0] = 2.0f * n / (r - l);
  m[5] = 2.0f * n / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = f / (n - f);
  m[11] = -1.0f;
  m[14] = n * f / (n - f);
}

void KsCamera::SetProjectionType(int type) {
  m_nProjectionType = type;
  RebuildProjection();
}

void KsCamera::SetAspectRatio(float aspect) {
  m_fAspect = aspect;
  RebuildProjection();
}

void KsCamera::SetLens(float lens) {
  m_fLens = lens;
  m_fFOV = FovFromLens(m_fLens, m_fAperture);
  RebuildProjection();
}

void KsCamera::SetAperture(float aperture) {
  m_fAperture = aperture;
  m_fFOV = FovFromLens(m_fLens, m_fAperture);
  RebuildProjection();
}

void KsCamera::SetFOV(float degrees) {
  m_fFOV = degrees;
  m_fLens = LensFromFov(m_fFOV, m_fAperture);
  RebuildProjection();
}

void KsCamera::SetNearPlane(float distance) {
  m_fNear = distance;
  RebuildProjection();
}

void KsCamera::SetFarPlane(float distance) {
  m_fFar = distance;
  RebuildProjection();
}

void KsCamera::SetScreenRange(float x, float y, float width, float height) {
  m_ScreenRange[0] = x;
  m_ScreenRange[1] = y;
  m_ScreenRange[2] = width;
  m_ScreenRange[3] = height;
  RebuildProjection();
}

void KsCamera::GetScreenRange(float* x, float* y, float* width, float* height) const {
  if (x) *x = m_ScreenRange[0];
  if (y) *y = m_ScreenRange[1];
  if (width) *width = m_ScreenRange[2];
  if (height) *height = m_ScreenRange[3];
}

void KsCamera::SetOrthoScale(float scale) {
  m_fOrthoScale = scale;
  RebuildProjection();
}

void KsCamera::GetViewMatrix(float* out) {
  if (out) KSMatrixToViewMatrix(GetWorldMatrix(), out);
}

void KsCamera::SetFovKeys(const float* keys, int n, int append) {
  if (n < 0) n = 0;
  if (!append) {
    FreeFovKeys();
    m_nFovKeyCount = 0;
  }
  const int start = m_nFovKeyCount;
  m_nFovKeyCount += n;
  if (!keys) return;
  // The keys land at the end of the (new) count; the array holds every index below it.
  auto* grown = new float[m_nFovKeyCount]();
  for (int i = 0; i < m_nFovKeyStorage && i < start; ++i) grown[i] = m_pFovKeys[i];
  for (int i = 0; i < n; ++i) grown[start + i] = keys[i];
  // Freed only after both copies, so the camera's own key array may be passed in for appending.
  delete[] m_pFovKeys;
  m_pFovKeys = grown;
  m_nFovKeyStorage = m_nFovKeyCount;
}

int KsCamera::PlayFovAnimation(float frame) {
  if (!m_pFovKeys || frame < 0.0f || frame >= static_cast<float>(m_nFovKeyCount)) return 0;
  // Only keys actually held are read (the count may run ahead of the array).
  const int last = m_nFovKeyStorage - 1;
  int i = static_cast<int>(frame);
  if (i > last) i = last;
  const float t = frame - static_cast<float>(i);
  // Keys 40 and 60 at frame 0.25 give 45. When i was clamped, t can exceed 1, and the i < last
  // test then selects the last key alone.
  if (t > 0.000001f && i < last)
    SetFOV((1.0f - t) * m_pFovKeys[i] + t * m_pFovKeys[i + 1]);
  else
    SetFOV(m_pFovKeys[i]);
  return 1;
}

KsID KsCamera::Clone(int) {
  const KsID id = CloneInOwnGroup(&Ks3DScene::CreateCamera);
  auto* copy = static_cast<KsCamera*>(KsGetObject(id));
  if (!copy) return id;
  copy->SetProjectionType(m_nProjectionType);
  copy->SetAspectRatio(m_fAspect);
  copy->SetLens(m_fLens);
  copy->SetAperture(m_fAperture);
  copy->SetNearPlane(m_fNear);
  copy->SetFarPlane(m_fFar);
  copy->SetScreenRange(m_ScreenRange[0], m_ScreenRange[1], m_ScreenRange[2], m_ScreenRange[3]);
  copy->SetOrthoScale(m_fOrthoScale);
  copy->SetFovKeys(nullptr, 0, 0);
  // Passes only the keys held; the next line then restores a count that may be larger.
  if (m_pFovKeys) copy->SetFovKeys(m_pFovKeys, m_nFovKeyStorage, 0);
  copy->m_nFovKeyCount = m_nFovKeyCount;
  return id;
}
