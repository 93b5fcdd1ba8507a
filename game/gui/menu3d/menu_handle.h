// A handle of the wanted class bound to an engine id: the menu 3D code and its tests reach
// every engine object this way.
#pragma once

#include "engine/core/ks_handle.h"

template <class H>
H MenuHandle(KsID id) {
  H h;
  h.SetID(id);
  return h;
}
