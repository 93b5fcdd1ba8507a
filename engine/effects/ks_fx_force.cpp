/*
 * Wraps one engine force whose type and magnitude are stored here and mirrored to the engine at
 * once. Play only keeps the object's state and life; its 0 tells KsFXExt::PlayFrom to take the
 * force out of the group.
 */
#include "engine/effects/ks_fx_force.h"

#include "engine/effects/ks_fx.h"
#include "engine/effects/ks_fx_handles.h"

KsFXForce::KsFXForce() : KsFXObject(KS_FX_FORCE) { m_bVisible = 0; }

void KsFXForce::SetForceType(int type) {
  m_nForceType = type;
  FXForceHandle(m_ObjectID).SetForceType(type);
}

void KsFXForce::SetMagnitude(float magnitude) {
  m_fMagnitude = magnitude;
  FXForceHandle(m_ObjectID).SetMagnitude(magnitude);
}

void KsFXForce::Reset() { KsFXObject::Reset(1); }

int KsFXForce::Play(float step, float) {
  if (m_nRemainingLife == KS_FX_DEAD_LIFE || !Update(step, 1)) return 0;
  return CountLifeDown(step);
}

KsFXObject* KsFXForce::Clone(int addToList) {
  if (!m_pOwner) return nullptr;
  auto* copy = static_cast<KsFXForce*>(m_pOwner->NewObject(-1, KS_FX_FORCE, 0, addToList));
  if (!copy) return nullptr;

  KSFXDeleteEngineObject(copy->GetObjectID());
  // Has to precede SetForceType and SetMagnitude, which write to whatever engine force the ID
  // names at that moment.
  copy->SetObjectID(FXSceneHandle(m_pOwner->GetScene()).CreateForce(copy->GetHostObject()));
  // The replacement force is a new engine object, so it is entered in the group itself, and only
  // when the copy joins the owner's list.
  if (addToList) FXGroupHandle(m_pOwner->GetGroup()).AddMember(copy->GetObjectID());

  copy->SetName(m_szName);
  copy->SetLife(m_nLife);
  copy->SetPosition(m_fInitPosition[0], m_fInitPosition[1], m_fInitPosition[2]);
  copy->SetFaceDirection(m_fInitFaceDirection[0], m_fInitFaceDirection[1], m_fInitFaceDirection[2]);
  copy->SetUpDirection(m_fInitUpDirection[0], m_fInitUpDirection[1], m_fInitUpDirection[2]);
  copy->SetForceType(m_nForceType);
  copy->SetMagnitude(m_fMagnitude);
  copy->SetInitEnable(GetEnable());
  CopyCommonKeysTo(copy);
  // Only the names are copied here; KsFXExt::Clone sets the parent pointers once all copies exist.
  copy->SetParentName(m_szParentName);
  copy->SetParentLink(m_szParentLink);
  return copy;
}
