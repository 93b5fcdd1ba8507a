// Tracked creation and deletion of the toolkit's heap objects (nodes, elements, controls, list
// items): each is registered with the memory tracker under the caller's source file and line
// right after it is made, and unregistered right before it is deleted.
#pragma once

#include <new>
#include <utility>

#include "base/core/memory_tracker.h"

// Null when the object cannot be allocated.
template <class T, class... Args>
T* GUINew(const char* file, int line, Args&&... args) {
  T* p = new (std::nothrow) T(std::forward<Args>(args)...);
  if (p) TrackMemory(p, static_cast<int>(sizeof(T)), file, line);
  return p;
}

// Null does nothing.
template <class T>
void GUIDelete(T* p) {
  if (!p) return;
  UntrackMemory(p);
  delete p;
}
