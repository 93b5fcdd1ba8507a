// Shared by the handle sources only (never included by the game): the lookup-or-return step
// of every forwarding operation and the kind check of the kind handles.
#pragma once

#include "engine/objects/ks_object.h"

// Resolves the handle's ID with the lookup into `var`; returns `bad` (nothing for void) when
// it resolves to nothing.
#define KS_RESOLVE(type, var, lookup, ...) \
  type* var = lookup(m_ID);                \
  if (!var) return __VA_ARGS__

// The object of the ID when it is of that kind (kind handles refuse other kinds as bad IDs).
template <class T, int Kind>
T* KindOf(KsID id) {
  KsObject* object = KsGetObject(id);
  return object && object->GetKind() == Kind ? static_cast<T*>(object) : nullptr;
}
