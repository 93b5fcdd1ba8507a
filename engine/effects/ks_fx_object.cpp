/*
 * Supplies the state and the step that the effect kinds build on. Update advances the frame,
 * settles whether the object is enabled, then applies transform keys and visibility to the engine
 * object; CountLifeDown closes the step and marks the object dead when its life runs out. Reset
 * puts the countdown, frame, visibility and enable switch back to their starting values. The free
 * functions copy text, delete engine objects, list materials and set blend options for the kinds.
 */
#include "engine/effects/ks_fx_object.h"

#include <cmath>
#include <cstring>

#include "engine/core/ks_matrix.h"
#include "engine/effects/ks_fx_blend.h"
#include "engine/effects/ks_fx_handles.h"

namespace {

// The common channels in the order their keys are counted and listed: code, value count.
constexpr int kCommonChannels[8][2] = {
    {KS_FX_LOCAL_ROTATION, 4},     {KS_FX_LOCAL_TRANSLATION, 3}, {KS_FX_LOCAL_SCALE, 3}, {KS_FX_GLOBAL_ROTATION, 4},
    {KS_FX_GLOBAL_TRANSLATION, 3}, {KS_FX_GLOBAL_SCALE, 3},      {KS_FX_VISIBILITY, 1},  {KS_FX_ENABLE, 1},
};

// The effect files have always used this value of pi for the rotation keys.
constexpr float kFXPi = 3.14159f;

// Turns by a rotation key (axis x, y, z, angle in degrees) on the given side.
void RotateByKey(const KsObjectHandle& object, const float* key, int mode) {
  // A quaternion takes half the angle: a key of 90 degrees gives h of about 0.785, and sine and
  // cosine of about 0.707. The axis must have length 1 for the result to be a pure rotation, which
  // AddKey arranges.
  const float h = key[3] * 0.5f * kFXPi / 180.0f;
  const float s = std::sin(h);
  object.SetQuaternion(std::cos(h), s * key[0], s * key[1], s * key[2], mode);
}

}  // namespace

int KSFXCopyText(char* out, int size, const char* text) {
  if (!out || !text || size <= 0) return 0;
  const size_t length = std::strlen(text);
  // The terminator needs a byte too, so 63 characters fit a size of 64 and 64 do not. Refusing
  // instead of cutting keeps a shortened name from matching something else.
  if (length >= static_cast<size_t>(size)) return 0;
  std::memcpy(out, text, length + 1);
  return 1;
}

void KSFXDeleteEngineObject(KsID id) {
  const KsObjectHandle object = FXObjectHandle(id);
  const KsSceneHandle scene = FXSceneHandle(object.GetScene());
  // Each kind has its own delete call in the scene; whatever is not a light, particle system or
  // force goes as a plain object.
  switch (object.GetKind()) {
    case 3: scene.DeleteLight(id); break;
    case 6: scene.DeleteParticleSystem(id); break;
    case 7: scene.DeleteForce(id); break;
    default: scene.DeleteObject(id); break;
  }
}

std::vector<int> KSFXObjectMaterials(KsID id) {
  const KsObjectHandle object = FXObjectHandle(id);
  std::vector<int> materials(static_cast<size_t>(object.GetMaterialCount()));
  // The array is sized by the reported count, then cut to the number actually written, so callers
  // never see unfilled entries.
  if (!materials.empty()) materials.resize(static_cast<size_t>(object.GetMaterials(materials.data())));
  return materials;
}

KsFXObject::KsFXObject() : KsFXObject(KS_FX_NONE) {}
KsFXObject::KsFXObject(int kind) : m_nKind(kind), m_Common(kCommonChannels, 8) {}

KsFXObject::~KsFXObject() {
  // Kinds that are not listed, such as sound, delete no engine object here. For the listed ones,
  // m_ObjectID must not be shared with another effect object, or both would delete it.
  switch (m_nKind) {
    case KS_FX_BILLBOARD:
    case KS_FX_PARTICLES:
    case KS_FX_FORCE:
    case KS_FX_MODEL:
    case KS_FX_LIGHT:
    case KS_FX_SWORD:
    case KS_FX_SPHERE:
    case KS_FX_FIREFLY:
      if (m_ObjectID) KSFXDeleteEngineObject(m_ObjectID);
      break;
    default: break;
  }
}

void KsFXObject::SetRenderGroup(int group) {
  FXObjectHandle(m_ObjectID).SetRenderGroup(group);
  m_nRenderGroup = group;
}

void KsFXObject::ApplyZMode() { KSFXApplyZModeTo(m_ObjectID, m_nZMode); }


void KsFXObject::Reset() { Reset(1); }

int KsFXObject::Play(float step, float) {
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, 1)) return 0;
  return CountLifeDown(step);
}

KsFXObject* KsFXObject::Clone(int) { return nullptr; }

void KsFXObject::SetName(const char* name) {
  // A refused name reaches neither the member nor the engine object, so the two stay the same.
  if (KSFXCopyText(m_szName, KS_FX_NAME_LENGTH, name)) FXObjectHandle(m_ObjectID).SetName(m_szName);
}

void KsFXObject::SetPosition(float x, float y, float z) {
  m_fInitPosition[0] = x, m_fInitPosition[1] = y, m_fInitPosition[2] = z;
  // The initial value is stored even when the engine object keeps its placement; only the
  // immediate move is skipped.
  if (!KeepsPlacement()) FXObjectHandle(m_ObjectID).SetPosition(x, y, z);
}
void KsFXObject::SetFaceDirection(float x, float y, float z) {
  m_fInitFaceDirection[0] = x, m_fInitFaceDirection[1] = y, m_fInitFaceDirection[2] = z;
  float face[3] = {x, y, z};
  if (!KeepsPlacement()) FXObjectHandle(m_ObjectID).SetDirection(face, nullptr);
}
void KsFXObject::SetUpDirection(float x, float y, float z) {
  m_fInitUpDirection[0] = x, m_fInitUpDirection[1] = y, m_fInitUpDirection[2] = z;
  float up[3] = {x, y, z};
  if (!KeepsPlacement()) FXObjectHandle(m_ObjectID).SetDirection(nullptr, up);
}
void KsFXObject::GetInitPosition(float* out) const { std::memcpy(out, m_fInitPosition, sizeof m_fInitPosition); }
void KsFXObject::GetInitFaceDirection(float* out) const {
  std::memcpy(out, m_fInitFaceDirection, sizeof m_fInitFaceDirection);
}
void KsFXObject::GetInitUpDirection(float* out) const {
  std::memcpy(out, m_fInitUpDirection, sizeof m_fInitUpDirection);
}

void KsFXObject::ApplyInitialPlacement() const {
  if (KeepsPlacement()) return;
  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  object.SetPosition(m_fInitPosition[0], m_fInitPosition[1], m_fInitPosition[2]);
  float face[3] = {m_fInitFaceDirection[0], m_fInitFaceDirection[1], m_fInitFaceDirection[2]};
  float up[3] = {m_fInitUpDirection[0], m_fInitUpDirection[1], m_fInitUpDirection[2]};
  object.SetDirection(face, nullptr);
  object.SetDirection(nullptr, up);
}

void KsFXObject::SetParent(KsFXObject* parent) {
  m_pParent = parent;
  if (parent) FXObjectHandle(m_ObjectID).SetParent(parent->GetObjectID());
}

void KsFXObject::SetHostObject(KsID host) {
  // The effect parent is cleared first because the engine object is about to hang from the host,
  // and m_pParent would otherwise still name the old one.
  SetParent(nullptr);
  m_HostObject = host;
  FXObjectHandle(m_ObjectID).SetParent(host);
}

void KsFXObject::SetVisible(int visible) {
  m_bVisible = visible;
  FXObjectHandle(m_ObjectID).Show(visible);
}

void KsFXObject::SetLife(int life) { m_nLife = m_nRemainingLife = life; }

void KsFXObject::AddKey(int code, int frame, float* values, int n) {
  if (!m_Common.Find(code)) return;
  // Only the first three values are normalised, so the angle in the fourth is kept: (0, 0, 2, 90)
  // becomes (0, 0, 1, 90).
  if ((code == KS_FX_LOCAL_ROTATION || code == KS_FX_GLOBAL_ROTATION) && values && n >= 3) KSVec3Normalize(values);
  m_Common.AddKey(code, frame, values, n);
}

void KsFXObject::CopyCommonKeysTo(KsFXObject* target) const {
  // Keys pass through a local array, so the normalising in AddKey cannot touch the source's keys.
  float values[KS_FX_KEY_VALUES];
  for (int n = 0; n < GetTotalKeyCount(); ++n) {
    int code = 0, frame = 0, count = 0;
    GetKeyByIndex(n, &code, &frame, values, &count);
    target->AddKey(code, frame, values, count);
  }
}

int KsFXObject::Update(float step, int applyTransforms) {
  // The frame advances before the enable tests, so a disabled object still moves along its
  // timeline and a later Enable key can switch it on.
  m_fFrame += step;
  const float f = m_fFrame;
  // The initial switch outranks the keys: when it is 0, no Enable key is even looked at.
  if (!m_bInitEnable) return 0;
  // Values just under 1 count as on: 0.9995 enables, 0.5 disables. Without a key in effect the
  // switch keeps its last state.
  if (const KsFXKey* key = m_Common.KeyAt(KS_FX_ENABLE, f)) m_bEnable = key->fValues[0] > 0.999f ? 1 : 0;
  if (!m_bEnable) return 0;

  const KsObjectHandle object = FXObjectHandle(m_ObjectID);
  if (applyTransforms) {
    // Rotations, then translations, then scales; world side before object side in each.
    if (const KsFXKey* key = m_Common.KeyAt(KS_FX_GLOBAL_ROTATION, f)) RotateByKey(object, key->fValues, 2);
    if (const KsFXKey* key = m_Common.KeyAt(KS_FX_LOCAL_ROTATION, f)) RotateByKey(object, key->fValues, 1);
    if (const KsFXKey* key = m_Common.KeyAt(KS_FX_GLOBAL_TRANSLATION, f))
      object.Translate(key->fValues[0], key->fValues[1], key->fValues[2], 2);
    if (const KsFXKey* key = m_Common.KeyAt(KS_FX_LOCAL_TRANSLATION, f))
      object.Translate(key->fValues[0], key->fValues[1], key->fValues[2], 1);
    if (const KsFXKey* key = m_Common.KeyAt(KS_FX_GLOBAL_SCALE, f))
      object.Scale(key->fValues[0], key->fValues[1], key->fValues[2], 2);
    if (const KsFXKey* key = m_Common.KeyAt(KS_FX_LOCAL_SCALE, f))
      object.Scale(key->fValues[0], key->fValues[1], key->fValues[2], 1);
  }

  // m_bVisible off wins over the Visibility keys. The keys show or hide only the engine object and
  // leave m_bVisible alone, so they cannot undo a SetVisible(0).
  if (!m_bVisible)
    object.Show(0);
  else if (const KsFXKey* key = m_Common.KeyAt(KS_FX_VISIBILITY, f))
    object.Show(key->fValues[0] > 0.999f ? 1 : 0);
  return 1;
}

void KsFXObject::Reset(int applyInitialTransform) {
  m_nRemainingLife = m_nLife;
  m_fFrame = 0.0f;
  if (applyInitialTransform) {
    FXObjectHandle(m_ObjectID).Translate(0, 0, 0, 0);
    ApplyInitialPlacement();
  }
  // Goes through SetVisible so that the stored switch and the engine object, which a Visibility
  // key may have hidden, agree again.
  SetVisible(m_bInitVisible);
  m_bEnable = m_bInitEnable;
}

int KsFXObject::CountLifeDown(float step) {
  // This test must come first: the endless-life code is itself negative and would be taken for an
  // expired life below.
  if (m_nRemainingLife == KS_FX_LONG_LIFE) return 1;
  // A step of 1.5 takes 1 and a step of 0.5 takes nothing. Life 2 with steps of 1 goes to 1, then
  // 0, and ends on the third step, since 0 still counts as alive. A double holds each int exactly,
  // which a float would not for large lives.
  const double left = static_cast<double>(m_nRemainingLife) - std::trunc(static_cast<double>(step));
  if (left < 0.0) {
    m_nRemainingLife = KS_FX_DEAD_LIFE;
    return 0;
  }
  m_nRemainingLife = static_cast<int>(left);
  return 1;
}

int KSFXApplyBlendMode(KsID drawingObject, int mode, int depthWriteOff) {
  // Source and destination blend values: 1 ZERO, 2 ONE, 3 SRC_COLOR, 4 INV_SRC_COLOR, 5
  // SRC_ALPHA, 6 INV_SRC_ALPHA.
  static constexpr int kBlends[3][2] = {{5, 6}, {3, 2}, {1, 4}};
  // Folding other modes into Subtract also keeps the table index within 0 to 2; mode 7 becomes 2.
  const int stored = mode == KS_FX_BLEND_ALPHA || mode == KS_FX_BLEND_ADD ? mode : KS_FX_BLEND_SUBTRACT;
  const KsObjectHandle object = FXObjectHandle(drawingObject);
  // With the usual adding of both terms, source 0.5, target 0.4 and source alpha 0.25 give 0.425
  // for Alpha (0.125 + 0.3), 0.65 for Add (0.25 + 0.4) and 0.2 for Subtract (0 + 0.2).
  object.SetRenderOption(8, kBlends[stored][0]);
  object.SetRenderOption(9, kBlends[stored][1]);
  // With the switch off the option is left as it was; depth writing is not turned back on.
  if (depthWriteOff) object.SetRenderOption(2, 0);
  return stored;
}
