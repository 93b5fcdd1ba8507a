// A handle of the wanted class on an engine ID, for the field's 3D side (resource and people
// managers, persons), so that each engine call reads as one line.
#pragma once

#include "engine/core/ks_handle.h"

template <class Handle>
Handle Field3DHandle(KsID id) {
  Handle handle;
  handle.SetID(id);
  return handle;
}
