// Handles on engine entities by ID, so that the effect code reads as one call per engine
// operation. A handle owns nothing; a stale ID makes its operations do nothing.
#pragma once

#include "engine/core/ks_animation_handles.h"
#include "engine/core/ks_kind_handles.h"
#include "engine/core/ks_object_handle.h"
#include "engine/core/ks_scene_handle.h"

inline KsObjectHandle FXObjectHandle(KsID id) {
  KsObjectHandle handle;
  handle.SetID(id);
  return handle;
}
inline KsSceneHandle FXSceneHandle(KsID id) {
  KsSceneHandle handle;
  handle.SetID(id);
  return handle;
}
inline KsGroupHandle FXGroupHandle(KsID id) {
  KsGroupHandle handle;
  handle.SetID(id);
  return handle;
}
inline KsParticleSystemHandle FXSystemHandle(KsID id) {
  KsParticleSystemHandle handle;
  handle.SetID(id);
  return handle;
}
inline KsForceHandle FXForceHandle(KsID id) {
  KsForceHandle handle;
  handle.SetID(id);
  return handle;
}
